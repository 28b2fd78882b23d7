// The module's one command, Velkin, and its registration. The command object owns the manager, so
// the manager's options outlast a closed window for as long as the host runs the module.
#include <new>

#include "sibl.h"

namespace
{
const String COMMAND_NAME = "Velkin"_s;
const String COMMAND_HELP = "Loads and applies sIBL image sets"_s;
const String COMMAND_ICON = "velkin.tif"_s;
}  // namespace

Bool Velkin::Execute(BaseDocument* /*doc*/, GeDialog* /*parentManager*/)
{
	return dialog.Open(DLG_TYPE::ASYNC, VELKIN_COMMAND_ID, -1, -1, 0, 0, 0, OPENDIALOGFLAGS::NONE);
}

Int32 Velkin::GetState(BaseDocument* /*doc*/, GeDialog* /*parentManager*/)
{
	return CMD_ENABLED;
}

Bool RegisterManagerCommand()
{
	// The host frees the object with its allocator, so it is made on that allocator.
	Velkin* command = nullptr;
	if (void* memory = maxon::DefaultAllocator::AllocClear(static_cast<Int>(sizeof(Velkin))))
		command = new (memory) Velkin();
	AutoBitmap icon(COMMAND_ICON, 1.0);
	return RegisterCommandPlugin(VELKIN_COMMAND_ID, COMMAND_NAME, 0, icon, COMMAND_HELP, command);
}
