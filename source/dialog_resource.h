// What the module's dialogs share about their layouts: each has its own resource holder bound to
// the plug-in folder and builds its layout from it in CreateLayout. The modal dialogs also share
// the rest of that: the holder freed with the dialog, and a close button that ends the dialog.
#pragma once

#include "c4d.h"

// Runs the base CreateLayout, binds resource to the plug-in folder and loads layout id into
// dialog. When the layout does not load, writes failureLine to the console and returns false.
inline Bool LoadDialogLayout(GeDialog& dialog, GeResource& resource, Int32 id, const String& failureLine)
{
	dialog.GeDialog::CreateLayout();
	resource.Init(GeGetPluginPath(), true);
	if (dialog.LoadDialogResource(id, &resource, 0))
		return true;
	ApplicationOutput("@", failureLine);
	return false;
}

// A modal dialog whose layout is a resource of the plug-in folder. The manager opens the same
// object each time; every opening builds the window anew.
class ResourceModalDialog : public GeModalDialog
{
public:
	~ResourceModalDialog() override { dialogResource.Free(); }

	// Loads the layout; false after a console line with the failure text when it does not load.
	// A dialog's own CreateLayout calls this first and goes on only when it returns true.
	Bool CreateLayout() override { return LoadDialogLayout(*this, dialogResource, _layoutId, String(_failureLine)); }

	GeResource dialogResource;

protected:
	ResourceModalDialog(Int32 layoutId, const Char* failureLine) : _layoutId(layoutId), _failureLine(failureLine) {}

	// The Command of a dialog whose one command is its close button: closes the dialog with the
	// result true on closeId; every other id is not the dialog's (false).
	Bool CloseOn(Int32 closeId, Int32 id)
	{
		if (id != closeId)
			return false;
		Close(true);
		return true;
	}

private:
	Int32 _layoutId;
	const Char* _failureLine;
};
