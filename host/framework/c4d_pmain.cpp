// The framework's part of every module: the entry c4d_main that the host calls, which checks
// the host, keeps the module's folder, counts starts and ends and forwards to the module's
// PluginStart, PluginMessage and PluginEnd. Compiled into the module; it uses the host API only.
// The calls are described in c4d_pmain.h.
#include <cstdint>

#include "c4d.h"
#include "c4d_pmain.h"
#include "c4d_resource.h"

namespace
{
Int32 g_initCount = 0;
Int32 g_initResult = 0;  // what the first C4DPL_INIT_SYS answered; later ones answer the same
const C4D_HostTable* g_hostTable = nullptr;
Filename g_modulePath;

Int32 AsInt32(void* p)
{
	return static_cast<Int32>(reinterpret_cast<std::intptr_t>(p));
}

Int32 InitSys(void* version, void* path, void* table)
{
	if (++g_initCount > 1)
		return g_initResult;
	if (reinterpret_cast<std::intptr_t>(version) < C4D_MIN_API_VERSION || table == nullptr)
	{
		g_initResult = -3;
		return g_initResult;
	}
	g_hostTable = static_cast<const C4D_HostTable*>(table);
	g_modulePath = Filename(path != nullptr ? static_cast<const Char*>(path) : "");
	g_initResult = 1;
	return g_initResult;
}

Int32 End()
{
	if (g_initCount <= 0 || --g_initCount > 0)
		return 1;
	PluginEnd();
	g_resource.Free();
	g_modulePath = Filename();
	g_hostTable = nullptr;
	g_initResult = 0;
	return 1;
}
}  // namespace

extern "C" MAXON_ATTRIBUTE_DLL_PUBLIC Int32 c4d_main(Int32 action, void* p1, void* p2, void* p3)
{
	switch (action)
	{
		case C4DPL_INIT_SYS:
			return InitSys(p1, p2, p3);
		case C4DPL_MESSAGE:
			return PluginMessage(AsInt32(p1), p2) ? 1 : -1;
		case C4DPL_INIT:
			return PluginStart() ? 1 : 0;
		case C4DPL_INIT_VERSION:
			return 5;
		case C4DPL_END:
			return End();
		default:
			return -1;
	}
}
