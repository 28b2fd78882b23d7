// The manager's object and window: construction with the option defaults, destruction, and the
// layout that the host builds at every opening (layout resource, title, custom gadgets, list view,
// user areas, menu bar, fixed drop-downs, options, empty panel).
#include <cstddef>

#include "sibl.h"

#include "../res/c4d_symbols.h"
#include "dialog_resource.h"

namespace
{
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
	Int32 value;  // the option's value
	Int32 text;   // global string id
	Bool redshiftOnly;
};

const DropDownEntry PREVIEW_SIZES[] = {
	{7000, IDS_PREVIEW_SIZE_DEFAULT, false},
	{7001, IDS_PREVIEW_SIZE_64, false},
	{7002, IDS_PREVIEW_SIZE_128, false},
	{7003, IDS_PREVIEW_SIZE_256, false},
	{7004, IDS_PREVIEW_SIZE_512, false},
	{7005, IDS_PREVIEW_SIZE_1024, false},
	{7006, IDS_PREVIEW_SIZE_2048, false},
	{7007, IDS_PREVIEW_SIZE_4096, false},
	{7008, IDS_PREVIEW_SIZE_8192, false},
};

const DropDownEntry LIGHT_TYPES[] = {
	{0, IDS_LIGHT_SPOTS, false},
	{1, IDS_LIGHT_OMNIS, false},
};

const DropDownEntry RENDER_ENGINES[] = {
	{0, IDS_ENGINE_STANDARD, false},
	{1, IDS_ENGINE_REDSHIFT, true},
};

// The menu and drop-down texts are global strings of the manager's own resource holder.
template <std::size_t N>
void AddMenu(SIBLDialog& manager, Int32 title, const MenuItem (&items)[N])
{
	manager.MenuSubBegin(manager.dialogResource.LoadString(title));
	for (const MenuItem& item : items)
	{
		if (item.windowsOnly && !manager.isWindows)
			continue;
		if (item.id == 0)
			manager.MenuAddSeparator();
		else
			manager.MenuAddString(item.id, manager.dialogResource.LoadString(item.text));
	}
	manager.MenuSubEnd();
}

void BuildMenuBar(SIBLDialog& manager)
{
	manager.MenuFlushAll();
	AddMenu(manager, IDS_MENU_FILE, FILE_MENU);
	AddMenu(manager, IDS_MENU_HELP, HELP_MENU);
	manager.MenuFinished();
}

// Replaces the entries; "Redshift" is offered only while it is installed.
template <std::size_t N>
void FillDropDown(SIBLDialog& manager, Int32 gadget, const DropDownEntry (&entries)[N])
{
	manager.FreeChildren(gadget);
	for (const DropDownEntry& entry : entries)
	{
		if (entry.redshiftOnly && !manager.redshiftInstalled)
			continue;
		manager.AddChild(gadget, entry.value, manager.dialogResource.LoadString(entry.text));
	}
}

// Custom gadgets of the open window; a missing image or link gadget is reported, the panel then
// goes without it.
void FindCustomGadgets(SIBLDialog& manager)
{
	manager.thumbnailGui =
		static_cast<BitmapButtonCustomGui*>(manager.FindCustomGui(IDC_INFO_IMAGE, CUSTOMGUI_BITMAPBUTTON));
	if (manager.thumbnailGui == nullptr)
		ApplicationOutput("Velkin: error in creating interface, thumbnails will not be visible!"_s);
	manager.linkGui =
		static_cast<HyperLinkCustomGui*>(manager.FindCustomGui(IDC_INFO_LINK, CUSTOMGUI_HYPER_LINK_STATIC));
	if (manager.linkGui == nullptr)
		ApplicationOutput("Velkin: error in creating interface, hyperlinks will not be visible!"_s);
	manager.sibleditFolderGui =
		static_cast<BaseCustomGuiLib*>(manager.FindCustomGui(IDC_SIBLEDIT_FOLDER, CUSTOMGUI_FILENAME));
}

void AttachListAndUserAreas(SIBLDialog& manager)
{
	manager.presetListView.AttachListView(&manager, IDC_PRESET_LIST);
	manager.AttachUserArea(manager.banner, IDC_BANNER, USERAREAFLAGS::COREMESSAGE);
	manager.AttachUserArea(manager.commentField, IDC_INFO_COMMENT, USERAREAFLAGS::COREMESSAGE);
	manager.AttachUserArea(manager.sunColorField, IDC_INFO_SUN_COLOR, USERAREAFLAGS::COREMESSAGE);
}
}  // namespace

SIBLDialog::SIBLDialog()
{
	isWindows = GeGetCurrentOS() == OPERATINGSYSTEM::WIN;
}

SIBLDialog::~SIBLDialog()
{
	FreeAllPresets();
	dialogResource.Free();
	collections.Reset();
}

Bool SIBLDialog::CreateLayout()
{
	// Redshift is installed when its video post is registered; tested at every opening, as it may
	// have been installed or removed meanwhile.
	redshiftInstalled = FindPlugin(Redshift::VIDEOPOST, PLUGINTYPE::VIDEOPOST) != nullptr;

	if (!LoadDialogLayout(*this, dialogResource, DLG_VELKIN_MANAGER, "Velkin: could not load resource file."_s))
		return false;
	SetTitle(MANAGER_TITLE);
	FindCustomGadgets(*this);
	AttachListAndUserAreas(*this);
	BuildMenuBar(*this);
	FillDropDown(*this, IDC_BG_PREVIEW_SIZE, PREVIEW_SIZES);
	FillDropDown(*this, IDC_LIGHT_TYPE, LIGHT_TYPES);
	FillDropDown(*this, IDC_RENDER_ENGINE, RENDER_ENGINES);
	SetInt32(IDC_FILTER_MATCH, IDC_FILTER_MATCH_ANY);
	SetInt32(IDC_FILTER_SEARCH_IN, IDC_FILTER_IN_COMMENTS);
	WriteSettingsToGadgets();
	ResetPresetDisplay();
	return true;
}
