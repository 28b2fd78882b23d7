// The modal dialog that asks for a new collection's folder and name (layout resource 10088).
// The manager opens the same object each time and reads accepted, folder and name once Open
// has returned.
#pragma once

#include "c4d.h"
#include "dialog_resource.h"

class AddCollDialog : public ResourceModalDialog
{
public:
	AddCollDialog();

	// False when the layout resource does not load (console line).
	Bool CreateLayout() override;
	// Clears accepted; folder and name keep the previous opening's values.
	Bool InitValues() override;
	// OK reads folder and name and closes only when both are given; any other id clears accepted.
	Bool Command(Int32 id, const BaseContainer& msg) override;

	FilenameCustomGui* folderGui = nullptr;  // gadget 10090 of the open window; not owned
	Filename folder;
	String name;
	Bool accepted = false;  // true only after an OK that gave a folder and a name
};
