// The preview dialog: the selected set's preview picture in a window titled with the set's name.
#include "preview.h"

#include "../res/c4d_symbols.h"
#include "dialog_resource.h"

PreviewDialog::~PreviewDialog()
{
	dialogResource.Free();
}

void PreviewDialog::SetImageFile(const Filename& path)
{
	imageFile = GeFExist(path, false) ? path : Filename();
}

void PreviewDialog::SetPresetName(const String& name)
{
	presetName = name;
}

Bool PreviewDialog::CreateLayout()
{
	if (!LoadDialogLayout(*this, dialogResource, DLG_VELKIN_PREVIEW,
			"Velkin: could not load resource file for Preview dialog box."_s))
		return false;
	Bool result = true;
	imageGui = static_cast<BitmapButtonCustomGui*>(FindCustomGui(IDC_PREVIEW_IMAGE, CUSTOMGUI_BITMAPBUTTON));
	if (imageGui == nullptr)
	{
		ApplicationOutput("Velkin: error in creating interface, thumbnails will not be visible!");
		result = false;
	}
	else if (imageFile.IsPopulated())
	{
		imageGui->SetImage(imageFile, false);
	}
	SetTitle(presetName.IsPopulated() ? "Preview of "_s + presetName : "Preview"_s);
	return result;
}

Bool PreviewDialog::InitValues()
{
	return GeModalDialog::InitValues();
}

Bool PreviewDialog::Command(Int32 id, const BaseContainer& /*msg*/)
{
	if (id != IDC_PREVIEW_CLOSE)
		return false;
	Close(true);
	return true;
}
