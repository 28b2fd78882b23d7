// The add-collection dialog: a name field and a folder field; OK accepts only when both are given.
#include "addcoll.h"

#include "../res/c4d_symbols.h"

AddCollDialog::AddCollDialog()
	: ResourceModalDialog(DLG_VELKIN_ADD_COLLECTION, "Velkin: could not load resource file for Add Collection dialog box.") {}

Bool AddCollDialog::CreateLayout()
{
	if (!ResourceModalDialog::CreateLayout())
		return false;
	SetTitle("Add an sIBL collection"_s);
	folderGui = static_cast<FilenameCustomGui*>(FindCustomGui(IDC_ADDCOLL_FOLDER, CUSTOMGUI_FILENAME));
	return true;
}

Bool AddCollDialog::InitValues()
{
	if (!GeModalDialog::InitValues())
		return false;
	accepted = false;
	return true;
}

Bool AddCollDialog::Command(Int32 id, const BaseContainer& /*msg*/)
{
	if (id != IDC_OK)
	{
		accepted = false;
		return false;
	}
	if (folderGui != nullptr)
		folder = folderGui->GetData().GetValue().GetFilename();
	GetString(IDC_ADDCOLL_NAME, name);
	// Exact comparisons: a name of blanks is a name.
	if (folder.GetString().IsEmpty() || name.IsEmpty())
	{
		MessageDialog("Please enter a path to an sIBL collection folder, and give the collection a name."_s);
		accepted = false;
		return false;
	}
	accepted = true;
	Close(true);
	return true;
}
