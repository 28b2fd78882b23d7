// The preview dialog: the selected set's preview picture in a window titled with the set's name.
#include "preview.h"

#include "../res/c4d_symbols.h"

PreviewDialog::PreviewDialog()
	: ResourceModalDialog(DLG_VELKIN_PREVIEW, "Velkin: could not load resource file for Preview dialog box.") {}

void PreviewDialog::SetImageFile(const Filename& path)
{
	// Only an existing file is kept; otherwise an empty Filename, which CreateLayout's IsPopulated
	// test reads as no picture to show.
	imageFile = GeFExist(path, false) ? path : Filename();
}

void PreviewDialog::SetPresetName(const String& name)
{
	presetName = name;
}

Bool PreviewDialog::CreateLayout()
{
	if (!ResourceModalDialog::CreateLayout())
		return false;
	Bool result = true;
	// Looked up at every layout build, since each opening builds the window anew.
	imageGui = static_cast<BitmapButtonCustomGui*>(FindCustomGui(IDC_PREVIEW_IMAGE, CUSTOMGUI_BITMAPBUTTON));
	if (imageGui == nullptr)
	{
		ApplicationOutput("Velkin: error in creating interface, thumbnails will not be visible!");
		// A missing gadget fails the layout, but the title below is still set first.
		result = false;
	}
	else if (imageFile.IsPopulated())
	{
		imageGui->SetImage(imageFile, false);
	}
	// An empty name gives "Preview"; "Sunset" gives "Preview of Sunset".
	SetTitle(presetName.IsPopulated() ? "Preview of "_s + presetName : "Preview"_s);
	return result;
}

Bool PreviewDialog::Command(Int32 id, const BaseContainer& /*msg*/)
{
	return CloseOn(IDC_PREVIEW_CLOSE, id);
}
