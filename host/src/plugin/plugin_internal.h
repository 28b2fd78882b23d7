// What the plug-in services' files share beyond the host API: the plug-in list and the system
// state that their harness (harness.cpp) reads and sets, with the API file that owns each, and
// the reset step of the area. Only the stand-in's own files include it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "c4d_commanddata.h"
#include "c4d_plugin.h"
#include "hosttest/harness.h"
#include "hosttest/plugin.h"

namespace hostplugin
{
// ---- the plug-in list (registry.cpp) -------------------------------------------------------

struct CommandEntry
{
	std::unique_ptr<BasePlugin> plugin;
	std::string name;
	std::string help;
	CommandData* object = nullptr;
	BaseBitmap* icon = nullptr;  // the host's copy
};

struct Registry
{
	std::vector<CommandEntry> commands;
	std::vector<std::unique_ptr<BasePlugin>> others;
	// Objects of refused registrations: the host owns them as well and destroys them with the rest.
	std::vector<CommandData*> refused;
};

Registry& TheRegistry();

// ---- the host's system (system.cpp) --------------------------------------------------------

extern OPERATINGSYSTEM g_os;
extern std::vector<hosttest::StartRequest> g_requests;  // every start request, in order
extern bool g_allowStart;                               // really start programs and files
extern bool g_echo;                                     // print each start request as it comes

// Collects started programs that have ended, without waiting for the others.
void ReapChildren();

// ---- the host's clock (clock.cpp) ----------------------------------------------------------

struct ClockState
{
	std::mutex mutex;
	bool held = false;
	Float64 now = 0.0;     // a held clock's time, in milliseconds
	Float64 offset = 0.0;  // a running clock's time less the real time since the start
	long long sleeps = 0;  // GeSleep calls
};
extern ClockState g_clock;
// Milliseconds of real time since the host started.
Float64 RealMilliseconds();

// ---- reset ---------------------------------------------------------------------------------

// Adds ResetPlugins to ResetHost, once; every entry point of the area calls it first.
void UsePluginState();
// Back to no plug-ins and the system's defaults: the OS, no start requests, no real starts, a
// running clock (harness.cpp).
void ResetPlugins();
}  // namespace hostplugin
