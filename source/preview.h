// The modal dialog that shows the selected set's preview picture, titled with the set's name
// (layout resource 10078). The manager sets the file and the name, then opens it.
#pragma once

#include "c4d.h"
#include "dialog_resource.h"

class PreviewDialog : public ResourceModalDialog
{
public:
	PreviewDialog();

	// False when the layout resource does not load or lacks the image gadget (console line).
	Bool CreateLayout() override;
	// The close button (10080) closes the dialog.
	Bool Command(Int32 id, const BaseContainer& msg) override;

	// Keeps path when a file exists there, otherwise remembers that there is no picture.
	void SetImageFile(const Filename& path);
	void SetPresetName(const String& name);

	BitmapButtonCustomGui* imageGui = nullptr;  // gadget 10079 of the open window; not owned
	Filename imageFile;  // empty when there is no picture to show
	String presetName;
};
