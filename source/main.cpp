// The module's entry hooks: the host starts the module (PluginStart), sends it messages
// (PluginMessage) and ends it (PluginEnd). Everything else goes through the command that the
// start registers and the manager it opens.
#include "sibl.h"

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
