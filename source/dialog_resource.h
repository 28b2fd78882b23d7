// The first steps of every dialog's CreateLayout: the dialog's own resource holder bound to the
// plug-in folder, and its layout built from it.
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
