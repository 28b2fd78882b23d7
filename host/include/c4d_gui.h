// Dialogs of the host API. The GUI side of the stand-in (gadgets, layouts, menus, custom GUIs,
// user areas, modal dialogs) builds on this header.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"

// A non-modal or modal window whose gadgets the module addresses by numeric id.
class GeDialog
{
public:
	GeDialog() = default;
	virtual ~GeDialog() = default;
	GeDialog(const GeDialog&) = delete;
	GeDialog& operator=(const GeDialog&) = delete;

	virtual Bool CreateLayout() { return true; }
	virtual Bool InitValues() { return true; }
	virtual Bool CoreMessage(Int32 /*id*/, const BaseContainer& /*msg*/) { return true; }
	virtual Bool Command(Int32 /*id*/, const BaseContainer& /*msg*/) { return true; }
	virtual Bool AskClose() { return false; }
	virtual Int32 Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return 0; }
	virtual void Timer(const BaseContainer& /*msg*/) {}
	virtual void DestroyWindow() {}
};
