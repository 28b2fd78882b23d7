// The manager's handlers once its window is built: filling a new window (InitValues), every menu
// entry, button, option gadget, list event and thumbnail click (Command), and closing (AskClose).
// Loading, the keyword filter, the preferences and the collection operations do the work; the
// handlers fix the order and the conditions.
#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
// Joined to sibleditFolder in StartSiblEdit to form the path of the program that gets started.
const String SIBLEDIT_PROGRAM = "sibledit.exe"_s;
// Looked up in the plugin's own folder (GeGetPluginPath) and opened with GeExecuteFile from the
// help menu entry.
const String HELP_FILE = "Velkin.pdf"_s;
const String REMOVE_COLLECTION_QUESTION =
	"Are you sure you want to remove this collection of sIBL sets from the list of collections?"_s;

// Check boxes whose branch only stores their value.
struct CheckBoxOption
{
	Int32 id;
	// A pointer to member, so the one loop in StoreOption can write any of these Bool settings
	// through settings.*field without a branch per gadget.
	Bool ManagerSettings::*field;
};

// An id listed here is handled by the loop in StoreOption before its switch is reached, so a case
// for the same id in that switch would never run.
const CheckBoxOption CHECK_BOX_OPTIONS[] = {
	{IDC_ENABLE_GI, &ManagerSettings::enableGI},
	{IDC_CREATE_BACKGROUND, &ManagerSettings::createBackground},
	{IDC_CREATE_LIGHTING, &ManagerSettings::createLighting},
	{IDC_CREATE_REFLECTION, &ManagerSettings::createReflection},
	{IDC_CREATE_SUN, &ManagerSettings::createSun},
	{IDC_CREATE_LIGHTS, &ManagerSettings::createLights},
	{IDC_SWITCH_OFF_LIGHTS, &ManagerSettings::switchOffLights},
	{IDC_ROTATE_TO_NORTH, &ManagerSettings::rotateToNorth},
	{IDC_REMOVE_OLD_SETS, &ManagerSettings::removeOldSets},
	{IDC_REMEMBER_COLLECTION, &ManagerSettings::rememberCollection},
	{IDC_SUN_FROM_LIGHTS, &ManagerSettings::takeSunFromLights},
	{IDC_USE_SPHERES, &ManagerSettings::useSpheres},
	{IDC_CONFIRM_CLEAR, &ManagerSettings::confirmClear},
};

// The selected set, or nullptr when none is selected.
const Preset* SelectedPreset(const SIBLDialog& manager)
{
	const Int32 index = manager.currentPreset;
	// Both bounds are checked because presetCount and the library's length are kept separately;
	// with presetCount 5 and 3 sets held, index 4 gives nullptr.
	if (index < 0 || index >= manager.presetCount || index >= PresetLibrary::presets.GetCount())
		return nullptr;
	return &PresetLibrary::presets[index];
}

// Highlights row (the set's index) in the list.
void SelectListRow(SIBLDialog& manager, Int32 row)
{
	// A fresh selection holding only row replaces the list's selection, so an earlier highlight is
	// dropped; if the allocation fails the list keeps its old highlight.
	BaseSelect* selection = BaseSelect::Alloc();
	if (selection == nullptr)
		return;
	selection->DeselectAll();
	selection->Select(row);
	manager.presetListView.SetSelection(selection);
	manager.presetListView.DataChanged();
	BaseSelect::Free(selection);
}

void AddCollection(SIBLDialog& manager)
{
	manager.addCollDialog.Open(-1, -1, 0, 0, false);
	// The dialog's result is read right after Open returns, through accepted, name and folder.
	if (!manager.addCollDialog.accepted)
		return;

	const Int count = manager.collections.GetCount();
	// Grow makes room without changing the count; the Collection is built in place and counted
	// only afterwards, so a failed Grow leaves the list as it was.
	Collection* slot = manager.collections.Grow(1);
	if (slot == nullptr)
		return;
	new (slot) Collection{manager.addCollDialog.name, manager.addCollDialog.folder};
	manager.collections.SetCount(count + 1);

	// The new entry's id is the old collectionCount, which is also its index in collections while
	// the two counts agree; both combo boxes get it so they stay in step.
	manager.AddChild(IDC_COLLECTION, manager.collectionCount, manager.addCollDialog.name);
	manager.AddChild(IDC_PREFS_COLLECTION, manager.collectionCount, manager.addCollDialog.name);
	manager.currentCollection = manager.collectionCount;
	++manager.collectionCount;
	manager.SetInt32(IDC_COLLECTION, manager.currentCollection);
	manager.SetInt32(IDC_PREFS_COLLECTION, manager.currentCollection);

	// With a filter on, the new collection's sets are filtered as well; the tab switches to the
	// thumbnails only when some set is shown.
	manager.ReloadThroughFilter();
	if (manager.presetCount > 0)
	{
		manager.SelectFirstPreset();
		manager.SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
	}
}

// Builds the selected set and closes the manager, whatever the builder reports. With no set
// loaded only the options are read and the window stays open. Redshift chosen but not installed
// builds for the standard renderer.
void ApplySelectedPreset(SIBLDialog& manager)
{
	// The gadget values are read first, so they are stored even when no set is loaded and nothing
	// gets built.
	manager.ReadSettingsFromGadgets();
	if (manager.presetCount <= 0)
		return;
	// A renderEngine of 1 picks the Redshift builder only when Redshift is installed; every other
	// case falls back to the standard builder.
	if (manager.settings.renderEngine == 1 && manager.redshiftInstalled)
		manager.ApplyPresetRedshift();
	else
		manager.ApplyPresetStandard();
	manager.Close();
}

void StartSiblEdit(SIBLDialog& manager)
{
	// An empty folder means no editor location has been set, and the command does nothing.
	if (manager.sibleditFolder.GetString() == ""_s)
		return;
	// Stays an empty Filename when no set is selected, so the editor is started without a set
	// file.
	Filename argument;
	if (manager.presetCount > 0)
	{
		if (const Preset* preset = SelectedPreset(manager))
			argument = preset->folder + preset->iblFile;
	}
	GeExecuteProgram(manager.sibleditFolder + Filename(SIBLEDIT_PROGRAM), argument);
}

void ChooseCollection(SIBLDialog& manager, Int32 id)
{
	// The index comes from whichever combo box was used and is mirrored to the other one, so the
	// main and the preferences boxes show the same collection.
	manager.GetInt32(id, manager.currentCollection);
	manager.SetInt32(id == IDC_COLLECTION ? IDC_PREFS_COLLECTION : IDC_COLLECTION, manager.currentCollection);
	manager.CollectionChanged();
}

void SwitchAllCollections(SIBLDialog& manager)
{
	manager.GetBool(IDC_ALL_COLLECTIONS, manager.settings.allCollections);
	// The enable states follow the check box even when there is no collection; loading happens
	// only for a valid current index.
	manager.Enable(IDC_COLLECTION, !manager.settings.allCollections);
	manager.Enable(IDC_PREFS_COLLECTION, !manager.settings.allCollections);
	if (manager.collectionCount < 1 || manager.currentCollection < 0 || manager.currentCollection >= manager.collectionCount)
		return;
	manager.ReloadThroughFilter();
	manager.SelectFirstPreset();
}

void ListEvent(SIBLDialog& manager, const BaseContainer& msg)
{
	if (msg.GetInt32(BFM_ACTION_VALUE) != LV_SIMPLE_SELECTIONCHANGED)
		return;
	const Int32 row = msg.GetInt32(LV_SIMPLE_ITEM_ID, -1);
	// The row id is the set's index, so it is checked against presetCount before it becomes
	// currentPreset.
	if (row < 0 || row >= manager.presetCount)
		return;
	manager.currentPreset = row;
	manager.ShowPresetInfo(row);
}

Bool IsThumbnail(const SIBLDialog& manager, Int32 id)
{
	// With presetCount 3, the ids THUMBNAIL_FIRST_ID to THUMBNAIL_FIRST_ID + 2 are thumbnails;
	// THUMBNAIL_FIRST_ID + 3 is not and goes on to StoreOption.
	return id >= THUMBNAIL_FIRST_ID && id - THUMBNAIL_FIRST_ID < manager.presetCount;
}

void ThumbnailClicked(SIBLDialog& manager, Int32 id)
{
	const Int32 index = id - THUMBNAIL_FIRST_ID;
	manager.currentPreset = index;
	manager.ShowPresetInfo(index);
	// Opens the set's page and highlights the same row, so the list and the clicked thumbnail
	// agree.
	manager.SetInt32(IDC_BROWSER_TABS, IDC_PAGE_PRESET);
	SelectListRow(manager, index);
}

void ShowPreview(SIBLDialog& manager)
{
	// The panel enables the button only while a set is shown.
	const Preset* preset = SelectedPreset(manager);
	if (preset == nullptr)
		return;
	manager.previewDialog.SetImageFile(preset->folder + Filename(preset->previewfile));
	manager.previewDialog.SetPresetName(preset->name);
	manager.previewDialog.Open(-1, -1, 0, 0, false);
}

void ChooseEngine(SIBLDialog& manager)
{
	ManagerSettings& settings = manager.settings;
	Int32 previous = settings.renderEngine;
	// A stored 1 without Redshift counts as 0, so a refused choice falls back to the standard
	// renderer. Example: stored 1, no Redshift, user picks 1, and both the setting and the gadget
	// become 0.
	if (previous == 1 && !manager.redshiftInstalled)
		previous = 0;
	manager.GetInt32(IDC_RENDER_ENGINE, settings.renderEngine);
	if (settings.renderEngine == 1 && !manager.redshiftInstalled)
	{
		settings.renderEngine = previous;
		manager.SetInt32(IDC_RENDER_ENGINE, previous);
	}
	manager.UpdateRendererGadgets(settings.renderEngine);
}

// Option gadgets store their value at once; some change enable states. False for other ids.
Bool StoreOption(SIBLDialog& manager, Int32 id)
{
	ManagerSettings& settings = manager.settings;
	for (const CheckBoxOption& option : CHECK_BOX_OPTIONS)
	{
		if (option.id != id)
			continue;
		Bool& field = settings.*option.field;
		manager.GetBool(id, field);
		// The two notes are enabled only when they apply: the background note when Redshift is
		// installed, the reflection note when renderEngine is 1.
		if (id == IDC_CREATE_BACKGROUND && manager.redshiftInstalled)
			manager.Enable(IDC_BACKGROUND_NOTE, field);
		else if (id == IDC_CREATE_REFLECTION && settings.renderEngine == 1)
			manager.Enable(IDC_REFLECTION_NOTE, field);
		else if (id == IDC_CREATE_LIGHTS)
			manager.Enable(IDC_LIGHT_TYPE, field);
		else if (id == IDC_USE_SPHERES)
			manager.Enable(IDC_SPHERE_RADIUS, field);
		return true;
	}

	switch (id)
	{
		case IDC_LIGHT_TYPE:
			manager.GetInt32(id, settings.lightType);
			return true;
		case IDC_RENDER_ENGINE:
			ChooseEngine(manager);
			return true;
		case IDC_FILTER_SEARCH_IN:
		case IDC_FILTER_MATCH:
		{
			Int32 value = 0;
			manager.GetInt32(id, value);
			// The radio groups give the id of the chosen entry; only whether it is the names
			// entry, or the match-all entry, is kept as a Bool.
			if (id == IDC_FILTER_SEARCH_IN)
				settings.filterByName = value == IDC_FILTER_IN_NAMES;
			else
				settings.filterMatchAll = value == IDC_FILTER_MATCH_ALL;
			return true;
		}
		case IDC_SPHERE_RADIUS:
			manager.GetFloat(id, settings.sphereRadius);
			return true;
		default:
			// Command ignores this result and returns true in any case.
			return false;
	}
}
}  // namespace

Bool SIBLDialog::InitValues()
{
	if (!GeDialog::InitValues())
		return false;

	// State is reset on every InitValues because AskClose frees the sets while the dialog object
	// lives on, so a reopened window starts empty.
	collectionCount = 0;
	sibleditFolder = Filename();
	presetCount = 0;
	currentPreset = -1;
	PresetLibrary::presets.Reset();
	PresetLibrary::backup.Reset();
	fullPresetCount = 0;
	filterActive = false;

	BaseContainer columns;
	columns.SetInt32(LIST_COLUMN_NAME, LV_COLUMN_TEXT);
	// A single text column holding the set names.
	presetListView.SetLayout(1, columns);

	// LoadPreferences sets collectionCount; sets are loaded only when it leaves at least one
	// collection.
	LoadPreferences();
	if (collectionCount > 0)
	{
		LoadPresets(true);
		SelectFirstPreset();
	}
	return true;
}

Bool SIBLDialog::Command(Int32 id, const BaseContainer& msg)
{
	switch (id)
	{
		case IDM_ADD_COLLECTION:
		case IDC_ADD_COLLECTION:
			AddCollection(*this);
			break;
		case IDM_REMOVE_COLLECTION:
		case IDC_REMOVE_COLLECTION:
			// The collection is removed only after the user confirms.
			if (QuestionDialog(REMOVE_COLLECTION_QUESTION))
				RemoveCollection();
			break;
		case IDM_RELOAD_COLLECTION:
		case IDC_RELOAD_COLLECTION:
			// Nothing is loaded when no collection exists.
			if (collectionCount >= 1)
			{
				ReloadThroughFilter();
				SelectFirstPreset();
			}
			break;
		case IDM_RELOAD_PRESET:
		case IDC_RELOAD_PRESET:
			ReloadPreset();
			break;
		case IDM_SAVE_PREFERENCES:
		case IDC_SAVE_PREFERENCES:
			SavePreferences();
			break;
		case IDM_CLOSE:
		case IDC_CLOSE:
			Close();
			break;
		case IDM_APPLY_PRESET:
		case IDC_APPLY_PRESET:
			ApplySelectedPreset(*this);
			break;
		case IDM_CLEAR_SCENE:
		case IDC_CLEAR_SCENE:
			ClearPresetSetsCommand();
			break;
		case IDM_SIBLEDIT:
		case IDC_SIBLEDIT:
			StartSiblEdit(*this);
			break;
		case IDM_HELP:
			GeExecuteFile(GeGetPluginPath() + Filename(HELP_FILE));
			break;
		case IDM_ABOUT:
			aboutDialog.Open(-1, -1, 0, 0, false);
			break;
		case IDC_COLLECTION:
		case IDC_PREFS_COLLECTION:
			ChooseCollection(*this, id);
			break;
		case IDC_ALL_COLLECTIONS:
			SwitchAllCollections(*this);
			break;
		case IDC_PRESET_LIST:
			ListEvent(*this, msg);
			break;
		case IDC_PREVIEW:
			ShowPreview(*this);
			break;
		case IDC_APPLY_FILTER:
			// The checks keep a second apply or clear from running; ApplyFilter and ClearFilter
			// make the same check again themselves.
			if (!filterActive)
				ApplyFilter(true);
			break;
		case IDC_CLEAR_FILTER:
			if (filterActive)
				ClearFilter(true);
			break;
		case IDC_SIBLEDIT_FOLDER:
			// The folder gadget may not exist, and then the stored folder stays as it was.
			if (sibleditFolderGui != nullptr)
				sibleditFolder = sibleditFolderGui->GetData().GetValue().GetFilename();
			break;
		default:
			// Thumbnails live in a range of their own, so no fixed id above can shadow them.
			if (IsThumbnail(*this, id))
				ThumbnailClicked(*this, id);
			else
				StoreOption(*this, id);
			break;
	}
	// Every id counts as handled, including the ones that StoreOption does not know.
	return true;
}

Bool SIBLDialog::AskClose()
{
	// Settings are read before StorePreferencesOnClose saves them, and the rows are removed before
	// FreeAllPresets frees the sets they show.
	ReadSettingsFromGadgets();
	RemovePresetRows();
	StorePreferencesOnClose();
	FreeAllPresets();
	// The filter's backup list is gone with the rest, so the next window must not start with the
	// filter gadgets of a filter that is on.
	filterActive = false;
	// Returning false lets the window close.
	return false;
}
