// The manager's object and window: construction with the option defaults, destruction, and the
// layout that the host builds at every opening (layout resource, title, custom gadgets, list view,
// user areas, menu bar, fixed drop-downs, options, empty panel).
#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
// A video-post plug-in registered under this id means Redshift is installed.
constexpr Int32 REDSHIFT_PLUGIN_ID = 1036219;

const String MANAGER_TITLE = "Velkin for Cinema 4D, version 2.0"_s;

struct MenuItem
{
	Int32 id;           // 0 for a separator
	Int32 text;         // global string id
	Bool windowsOnly;
};

const MenuItem FILE_MENU[] = {
	{IDM_APPLY_PRESET, IDS_MENU_APPLY_PRESET, false},
	{IDM_CLEAR_SCENE, IDS_MENU_CLEAR_SCENE, false},
	{IDM_SIBLEDIT, IDS_MENU_SIBLEDIT, true},
	{0, 0, false},
	{IDM_ADD_COLLECTION, IDS_MENU_ADD_COLLECTION, false},
	{IDM_REMOVE_COLLECTION, IDS_MENU_REMOVE_COLLECTION, false},
	{IDM_RELOAD_COLLECTION, IDS_MENU_RELOAD_COLLECTION, false},
	{IDM_RELOAD_PRESET, IDS_MENU_RELOAD_PRESET, false},
	{0, 0, false},
	{IDM_SAVE_PREFERENCES, IDS_MENU_SAVE_PREFERENCES, false},
	{IDM_CLOSE, IDS_MENU_CLOSE, false},
};

const MenuItem HELP_MENU[] = {
	{IDM_HELP, IDS_MENU_SHOW_HELP, false},
	{IDM_ABOUT, IDS_MENU_ABOUT, false},
};

struct DropDownEntry
{
	Int32 gadget;
	Int32 value;
	Int32 text;  // global string id
	Bool redshiftOnly;
};

// In the order the drop-downs are filled; the values are the options' values.
const DropDownEntry DROP_DOWN_ENTRIES[] = {
	{IDC_BG_PREVIEW_SIZE, 7000, IDS_PREVIEW_SIZE_DEFAULT, false},
	{IDC_BG_PREVIEW_SIZE, 7001, IDS_PREVIEW_SIZE_64, false},
	{IDC_BG_PREVIEW_SIZE, 7002, IDS_PREVIEW_SIZE_128, false},
	{IDC_BG_PREVIEW_SIZE, 7003, IDS_PREVIEW_SIZE_256, false},
	{IDC_BG_PREVIEW_SIZE, 7004, IDS_PREVIEW_SIZE_512, false},
	{IDC_BG_PREVIEW_SIZE, 7005, IDS_PREVIEW_SIZE_1024, false},
	{IDC_BG_PREVIEW_SIZE, 7006, IDS_PREVIEW_SIZE_2048, false},
	{IDC_BG_PREVIEW_SIZE, 7007, IDS_PREVIEW_SIZE_4096, false},
	{IDC_BG_PREVIEW_SIZE, 7008, IDS_PREVIEW_SIZE_8192, false},
	{IDC_LIGHT_TYPE, 0, IDS_LIGHT_SPOTS, false},
	{IDC_LIGHT_TYPE, 1, IDS_LIGHT_OMNIS, false},
	{IDC_RENDER_ENGINE, 0, IDS_ENGINE_STANDARD, false},
	{IDC_RENDER_ENGINE, 1, IDS_ENGINE_REDSHIFT, true},
};
}  // namespace

SIBLDialog::SIBLDialog()
{
	isWindows = GeGetCurrentOS() == OPERATINGSYSTEM::WIN;
	currentCollection = -1;
}

SIBLDialog::~SIBLDialog()
{
	FreeAllPresets();
	dialogResource.Free();
	collections.Reset();
}

Bool SIBLDialog::CreateLayout()
{
	// Tested at every opening: Redshift may have been installed or removed meanwhile.
	redshiftInstalled = FindPlugin(REDSHIFT_PLUGIN_ID, PLUGINTYPE::VIDEOPOST) != nullptr;

	GeDialog::CreateLayout();
	dialogResource.Init(GeGetPluginPath(), true);
	if (!LoadDialogResource(DLG_VELKIN_MANAGER, &dialogResource, 0))
	{
		ApplicationOutput("Velkin: could not load resource file."_s);
		return false;
	}
	SetTitle(MANAGER_TITLE);

	thumbnailGui = static_cast<BitmapButtonCustomGui*>(FindCustomGui(IDC_INFO_IMAGE, CUSTOMGUI_BITMAPBUTTON));
	if (thumbnailGui == nullptr)
		ApplicationOutput("Velkin: error in creating interface, thumbnails will not be visible!"_s);
	linkGui = static_cast<HyperLinkCustomGui*>(FindCustomGui(IDC_INFO_LINK, CUSTOMGUI_HYPER_LINK_STATIC));
	if (linkGui == nullptr)
		ApplicationOutput("Velkin: error in creating interface, hyperlinks will not be visible!"_s);
	sibleditFolderGui = static_cast<BaseCustomGuiLib*>(FindCustomGui(IDC_SIBLEDIT_FOLDER, CUSTOMGUI_FILENAME));

	presetListView.AttachListView(this, IDC_PRESET_LIST);
	AttachUserArea(banner, IDC_BANNER, USERAREAFLAGS::COREMESSAGE);
	AttachUserArea(commentField, IDC_INFO_COMMENT, USERAREAFLAGS::COREMESSAGE);
	AttachUserArea(sunColorField, IDC_INFO_SUN_COLOR, USERAREAFLAGS::COREMESSAGE);

	MenuFlushAll();
	const auto addMenu = [this](Int32 title, const auto& items) {
		MenuSubBegin(dialogResource.LoadString(title));
		for (const MenuItem& item : items)
		{
			if (item.windowsOnly && !isWindows)
				continue;
			if (item.id == 0)
				MenuAddSeparator();
			else
				MenuAddString(item.id, dialogResource.LoadString(item.text));
		}
		MenuSubEnd();
	};
	addMenu(IDS_MENU_FILE, FILE_MENU);
	addMenu(IDS_MENU_HELP, HELP_MENU);
	MenuFinished();

	Int32 flushed = 0;
	for (const DropDownEntry& entry : DROP_DOWN_ENTRIES)
	{
		if (entry.gadget != flushed)
		{
			FreeChildren(entry.gadget);
			flushed = entry.gadget;
		}
		if (entry.redshiftOnly && !redshiftInstalled)
			continue;
		AddChild(entry.gadget, entry.value, dialogResource.LoadString(entry.text));
	}

	SetInt32(IDC_FILTER_MATCH, IDC_FILTER_MATCH_ANY);
	SetInt32(IDC_FILTER_SEARCH_IN, IDC_FILTER_IN_COMMENTS);
	WriteSettingsToGadgets();
	ResetPresetDisplay();
	return true;
}
