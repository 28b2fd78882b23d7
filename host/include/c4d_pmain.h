// The module entry. c4d_main is the one symbol the host looks up in a module; the framework
// (host/framework/c4d_pmain.cpp, compiled into the module) implements it and forwards to the
// three hooks that the module itself provides: PluginStart, PluginMessage and PluginEnd.
//
// The calls, by action (the first argument):
//
//   action                   p1                          p2                          p3               result
//   C4DPL_INIT_SYS (1)       host API version, as an     the module's folder, UTF-8  host table       1; -3 when the version is
//                            integer in the pointer      C text, copied               (non-null)       below 2023000 or p3 is null
//   C4DPL_MESSAGE (6)        message id, as an integer   message data                unused           1 when PluginMessage returns
//                            in the pointer                                                           true, -1 when false
//   C4DPL_INIT (2)           unused                      unused                      unused           PluginStart: 1 true, 0 false
//   C4DPL_INIT_VERSION (4)   unused                      unused                      unused           5
//   C4DPL_END (3)            unused                      unused                      unused           1
//   any other                                                                                        -1
//
// C4DPL_INIT_SYS is counted: only the first call does the work, a later one answers what the
// first answered. C4DPL_END counts down: only the call that matches the first C4DPL_INIT_SYS
// runs PluginEnd and then releases the module-wide resource g_resource and the kept folder.
//
// The module's folder: the host hands it in p2 and the framework keeps its own copy while the
// module is loaded. In the stand-in GeGetPluginPath is answered by the host from the same folder
// it handed over (the harness sets both from one value), so the module sees one folder.
#pragma once

#include "c4d_core.h"

#define MAXON_ATTRIBUTE_DLL_PUBLIC __attribute__((visibility("default")))

// Lowest host API version the module accepts.
#define C4D_MIN_API_VERSION 2023000

// The host's function table. The stand-in's module links the host API directly, so the table
// only identifies the host; the framework keeps the pointer while the module is loaded.
struct C4D_HostTable
{
	Int32 apiVersion;
	const Char* hostName;
};

extern "C" MAXON_ATTRIBUTE_DLL_PUBLIC Int32 c4d_main(Int32 action, void* p1, void* p2, void* p3);

// The module's hooks, provided by the module.
// PluginStart: register the module's plug-ins; false fails the start.
// PluginMessage: a host message (C4DPL_*); true when handled.
// PluginEnd: release what the module holds; the framework releases g_resource afterwards.
Bool PluginStart();
Bool PluginMessage(Int32 id, void* data);
void PluginEnd();
