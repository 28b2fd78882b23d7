// What the plug-in services' files share beyond the host API: the plug-in list and the system
// state that their harness (harness.cpp) reads and sets, with the API file that owns each, and
// the reset step of the area. Only the stand-in's own files include it.
#pragma once

#include <memory>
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

// ---- reset ---------------------------------------------------------------------------------

// Adds ResetPlugins to ResetHost, once; every entry point of the area calls it first.
void UsePluginState();
// Back to no plug-ins and the system's defaults: the OS, no start requests, no real starts
// (harness.cpp).
void ResetPlugins();
}  // namespace hostplugin
