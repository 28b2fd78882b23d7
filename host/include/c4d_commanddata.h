// Command plug-ins: the CommandData class a module derives from, its state bits and the
// registration call.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_plugin.h"

class BaseBitmap;
class BaseDocument;
class GeDialog;

// Bits of CommandData::GetState (CMD_ENABLED is the host's value; the other two are the stand-in's).
#define CMD_ENABLED 0x40000000
#define CMD_VALUE 0x20000000
#define CMD_HIDDEN 0x10000000

// A command of the host's menus. The module overrides what it needs; the defaults are the
// host's: nothing is executed, the command is enabled, a saved layout is not restored.
class CommandData : public BaseData
{
public:
	// Runs the command; doc is the active document (may be nullptr), parentManager the
	// window the command was started from (nullptr for menus and scripts).
	virtual Bool Execute(BaseDocument* /*doc*/, GeDialog* /*parentManager*/) { return false; }
	virtual Bool ExecuteSubID(BaseDocument* /*doc*/, Int32 /*subid*/, GeDialog* /*parentManager*/) { return false; }
	virtual Bool ExecuteOptionID(BaseDocument* /*doc*/, Int32 /*plugid*/, Int32 /*subid*/, GeDialog* /*parentManager*/)
	{
		return false;
	}
	virtual Int32 GetState(BaseDocument* /*doc*/, GeDialog* /*parentManager*/) { return CMD_ENABLED; }
	// Reopening an asynchronous dialog from a saved window layout; declined by default.
	virtual Bool RestoreLayout(void* /*secret*/) { return false; }
	virtual Bool GetSubContainer(BaseDocument* /*doc*/, BaseContainer& /*submenu*/, GeDialog* /*parentManager*/)
	{
		return false;
	}
	virtual Bool GetScriptName(Int32 /*subid*/, maxon::String& /*name*/) { return false; }
	virtual Bool Message(Int32 /*type*/, void* /*data*/) { return true; }
};

// Registers a command under `id` with its menu name, info flags (PLUGINFLAG_COMMAND_*), icon
// and help text.
// - dat nullptr: false, nothing is registered.
// - The icon is copied; the caller keeps its bitmap (nullptr: no icon).
// - From this call on, dat belongs to the host, also when the registration is refused (an id
//   that is already registered gives false). The host destroys it when the module is unloaded,
//   with its virtual destructor and then DefaultAllocator::Free, so dat must be an object
//   constructed in memory of the host's allocator (NewObj / NewObjClear, or
//   DefaultAllocator::AllocClear and placement new).
Bool RegisterCommandPlugin(Int32 id, const maxon::String& str, Int32 info, BaseBitmap* icon, const maxon::String& help,
	CommandData* dat);
