// The preset browser panel of the manager: thumbnails and list rows of the shown sets with the
// status line, and the information panel of one set (or its empty state). It handles no input;
// the command handler records the selection and calls in here.
#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
// The information texts that a reset empties.
const Int32 INFO_TEXTS[] = {IDC_INFO_NAME, IDC_INFO_AUTHOR, IDC_INFO_LOCATION, IDC_INFO_LATITUDE, IDC_INFO_LONGITUDE,
	IDC_INFO_DATE, IDC_INFO_TIME, IDC_INFO_LIGHTS, IDC_INFO_LIGHTSMITH};

constexpr Int32 THUMBNAIL_SIZE = 48;

void SetStatusLine(GeDialog& dialog, const String& text)
{
	BaseContainer msg(BFM_SETSTATUSBAR);
	msg.SetString(BFM_STATUSBAR_TXT, text);
	dialog.SendMessage(IDC_THUMBNAIL_SCROLL, msg);
}

Filename ImageFile(const Preset& preset)
{
	return preset.folder + Filename(preset.icofile);
}
}  // namespace

void SIBLDialog::ResetPresetDisplay()
{
	Enable(IDC_SIBLEDIT, isWindows);
	Enable(IDC_SIBLEDIT_FOLDER, isWindows);

	UpdateRendererGadgets(settings.renderEngine);
	// The radius field follows the spheres option here as it does everywhere else, rather than
	// keeping whatever state the last engine update happened to leave.
	Enable(IDC_SPHERE_RADIUS, settings.renderEngine != 1 && settings.useSpheres);

	Enable(IDC_COLLECTION, !settings.allCollections);
	Enable(IDC_PREFS_COLLECTION, !settings.allCollections);

	Enable(IDC_CLEAR_FILTER, filterActive);
	Enable(IDC_APPLY_FILTER, !filterActive);
	Enable(IDC_FILTER_KEYWORDS, !filterActive);
	Enable(IDC_FILTER_MATCH, !filterActive);
	Enable(IDC_FILTER_SEARCH_IN, !filterActive);

	// The areas show these at their next paint.
	commentField.text = String();
	sunColorField.colour = BackgroundColour(*this);

	Enable(IDC_PREVIEW, false);
	if (thumbnailGui != nullptr)
		thumbnailGui->SetImage(nullptr, false, false);
	if (linkGui != nullptr)
	{
		const String empty;
		linkGui->SetLinkString(&empty, &empty);
	}
	for (Int32 id : INFO_TEXTS)
		SetString(id, String());
	SetStatusLine(*this, String());
}

void SIBLDialog::FillPresetBrowser(Int32 count, String message)
{
	// Never past the shown list, whatever the caller counted.
	if (count > PresetLibrary::presets.GetCount())
		count = static_cast<Int32>(PresetLibrary::presets.GetCount());

	BaseContainer thumbnailSettings;
	thumbnailSettings.SetInt32(BITMAPBUTTON_BORDER, BORDER_OUT);
	thumbnailSettings.SetBool(BITMAPBUTTON_BUTTON, true);

	BaseContainer row;  // the list view keeps a copy of each row
	for (Int32 i = 0; i < count; ++i)
	{
		const Preset& preset = PresetLibrary::presets[i];
		row.SetString(LIST_COLUMN_NAME, preset.name);
		presetListView.SetItem(i, row);

		if (i >= THUMBNAIL_MAX_COUNT)
			continue;
		const Int32 id = THUMBNAIL_FIRST_ID + i;
		thumbnailSettings.SetString(BITMAPBUTTON_TOOLTIP, preset.name);
		AddCustomGui(id, CUSTOMGUI_BITMAPBUTTON, String(), 0, THUMBNAIL_SIZE, THUMBNAIL_SIZE, thumbnailSettings);
		auto* thumbnail = static_cast<BitmapButtonCustomGui*>(FindCustomGui(id, CUSTOMGUI_BITMAPBUTTON));
		const Filename image = ImageFile(preset);
		if (thumbnail != nullptr && GeFExist(image, false))
			thumbnail->SetImage(image, false);
	}

	SetStatusLine(*this, String::IntToString(count) + message);
	LayoutChanged(IDC_THUMBNAIL_GROUP);

	if (presetListView.GetItemCount() == 0)
	{
		presetListView.DataChanged();
		return;
	}
	BaseSelect* selection = BaseSelect::Alloc();
	if (selection == nullptr)
		return;
	selection->DeselectAll();
	selection->Select(0);
	presetListView.SetSelection(selection);
	BaseSelect::Free(selection);
	presetListView.DataChanged();
}

void SIBLDialog::RemovePresetRows()
{
	// Backwards, so that each removal leaves the lines still to visit where they were.
	for (Int32 line = presetListView.GetItemCount() - 1; line >= 0; --line)
	{
		Int32 rowId = 0;
		if (presetListView.GetItemLine(line, &rowId, nullptr))
			presetListView.RemoveItem(rowId);
	}
}

void SIBLDialog::ShowPresetInfo(Int32 index)
{
	const Preset* preset = PresetAt(index);
	if (preset == nullptr)
		return;

	if (thumbnailGui != nullptr)
	{
		const Filename image = ImageFile(*preset);
		if (GeFExist(image, false))
			thumbnailGui->SetImage(image, false);
		else
			thumbnailGui->SetImage(nullptr, false, false);
	}
	if (linkGui != nullptr)
		linkGui->SetLinkString(&preset->link, &preset->link);
	Enable(IDC_PREVIEW, preset->previewfile.IsPopulated());

	SetString(IDC_INFO_NAME, preset->name);
	SetString(IDC_INFO_AUTHOR, preset->author);
	SetString(IDC_INFO_LOCATION, preset->location);

	commentField.text = preset->comment;
	commentField.Redraw(false);

	SetString(IDC_INFO_LATITUDE, FormatGeoCoordinate(preset->geolat, true));
	SetString(IDC_INFO_LONGITUDE, FormatGeoCoordinate(preset->geolong, false));
	SetString(IDC_INFO_DATE, FormatDate(preset->date));
	SetString(IDC_INFO_TIME, FormatTime(preset->time));
	SetString(IDC_INFO_LIGHTS, String::IntToString(preset->lightCount));
	SetString(IDC_INFO_LIGHTSMITH, String::IntToString(preset->lightsmithCount));

	sunColorField.colour = preset->hasSun ? preset->suncolor : BackgroundColour(*this);
	sunColorField.Redraw(false);
}
