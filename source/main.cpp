// The module's entry hooks and its one command. The host starts the module (PluginStart), sends
// it messages (PluginMessage) and ends it (PluginEnd); everything else goes through the manager
// that the command opens.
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

Bool PluginStart()
{
	GePrint(" "_s);
	const Bool registered = RegisterManagerCommand();
	GePrint(registered ? "Velkin successfully loaded."_s : "Failed to register Velkin"_s);
	GePrint(" "_s);
	return registered;
}

Bool PluginMessage(Int32 id, void* /*data*/)
{
	switch (id)
	{
		case 0:
			return true;
		case C4DPL_INIT_SYS:
			return g_resource.Init();
		default:
			return false;
	}
}

void PluginEnd()
{
}
