// The preferences store: the collection list, the sIBL-Edit folder and seven options in one
// container of the host's world plug-in data under the command id. A full save replaces the
// container, the merge updates only the collections and the sIBL-Edit folder, and the load reads
// it back with its defaults and clamps and shows it in the manager's gadgets.
#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
enum : Int32
{
	PREFS_SIBLEDIT_FOLDER = 1205,
	PREFS_COLLECTION_COUNT = 1207,
	PREFS_CURRENT_COLLECTION = 1208,
	PREFS_USE_SPHERES = 1210,
	PREFS_SPHERE_RADIUS = 1215,
	PREFS_SAVE_ON_CLOSE = 1220,
	PREFS_PREVIEW_SIZE = 1225,
	PREFS_SUN_FROM_LIGHTS = 1232,
	PREFS_CONFIRM_CLEAR = 1238,
	PREFS_LIGHTSMITH_SCALE = 1270,
	// Collection i < 10 keeps its folder at 1250 + 2i and its name at 1251 + 2i; the eleventh
	// folder key would be the Lightsmith scale's. Collections from the eleventh on go to a range
	// of their own, far above every other key, in the same folder-then-name pairs.
	PREFS_FIRST_COLLECTION = 1250,
	PREFS_COLLECTIONS_IN_FIRST_RANGE = 10,
	PREFS_MORE_COLLECTIONS = 100000,
};

// Room for as many collections as an Int32 count can hold keys for in the second range.
constexpr Int32 MAX_STORED_COLLECTIONS =
	PREFS_COLLECTIONS_IN_FIRST_RANGE + (maxon::LIMIT<Int32>::MAX - PREFS_MORE_COLLECTIONS) / 2;

constexpr Int32 DEFAULT_PREVIEW_SIZE = 7000;
constexpr Float64 DEFAULT_SPHERE_RADIUS = 5000.0;
// A container without the scale (one written by the merge alone) gets the larger card size.
constexpr Float64 STORED_DEFAULT_LIGHTSMITH_SCALE = 100.0;
constexpr Float64 NUMBER_MAX = maxon::LIMIT<Float64>::MAX;

const String SAVE_FAILED_MESSAGE = "Velkin: failed to save preferences correctly."_s;

Int32 FolderKey(Int32 collection)
{
	if (collection < PREFS_COLLECTIONS_IN_FIRST_RANGE)
		return PREFS_FIRST_COLLECTION + 2 * collection;
	return PREFS_MORE_COLLECTIONS + 2 * (collection - PREFS_COLLECTIONS_IN_FIRST_RANGE);
}

Int32 NameKey(Int32 collection)
{
	return FolderKey(collection) + 1;
}

// 1207 and every collection pair, in list order.
void WriteCollections(BaseContainer& prefs, const CollectionArray& collections, Int32 count)
{
	prefs.SetInt32(PREFS_COLLECTION_COUNT, count);
	for (Int32 i = 0; i < count; ++i)
	{
		prefs.SetFilename(FolderKey(i), collections[i].folder);
		prefs.SetString(NameKey(i), collections[i].name);
	}
}

// The number of collections to load: the stored count, but no more than the container holds
// entries. Every collection written takes two, so a larger count comes from a damaged file; the
// pairs it lacks still load as empty collections, while a wild count cannot make the manager
// build millions of them.
Int32 LoadedCount(const BaseContainer& prefs)
{
	const Int32 count = prefs.GetInt32(PREFS_COLLECTION_COUNT, 0);
	Int32 entries = 0;
	while (entries < count && prefs.GetIndexId(entries) != NOTOK)
		++entries;
	return count < entries ? count : entries;
}

// The number of collections to store: the list's, within what the keys can address.
Int32 StoredCount(const CollectionArray& collections)
{
	const Int count = collections.GetCount();
	return count < MAX_STORED_COLLECTIONS ? static_cast<Int32>(count) : MAX_STORED_COLLECTIONS;
}
}  // namespace

Bool SIBLDialog::SavePreferences()
{
	ReadSettingsFromGadgets();

	BaseContainer prefs;
	WriteCollections(prefs, collections, StoredCount(collections));
	prefs.SetFilename(PREFS_SIBLEDIT_FOLDER, sibleditFolder);
	prefs.SetBool(PREFS_USE_SPHERES, settings.useSpheres);
	prefs.SetFloat(PREFS_SPHERE_RADIUS, settings.sphereRadius);
	prefs.SetInt32(PREFS_PREVIEW_SIZE, settings.backgroundPreviewSize);
	prefs.SetBool(PREFS_SAVE_ON_CLOSE, settings.savePrefsOnClose);
	prefs.SetBool(PREFS_SUN_FROM_LIGHTS, settings.takeSunFromLights);
	prefs.SetBool(PREFS_CONFIRM_CLEAR, settings.confirmClear);
	if (settings.rememberCollection)
		prefs.SetInt32(PREFS_CURRENT_COLLECTION, currentCollection);
	prefs.SetFloat(PREFS_LIGHTSMITH_SCALE, settings.lightsmithScale);

	if (SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false))
		return true;
	MessageDialog(SAVE_FAILED_MESSAGE);
	return false;
}

Bool SIBLDialog::SaveCollections()
{
	BaseContainer prefs;
	WriteCollections(prefs, collections, StoredCount(collections));
	prefs.SetFilename(PREFS_SIBLEDIT_FOLDER, sibleditFolder);
	return SetWorldPluginData(VELKIN_COMMAND_ID, prefs, true);
}

void SIBLDialog::StorePreferencesOnClose()
{
	if (settings.savePrefsOnClose)
		SavePreferences();
	else if (!SaveCollections())
		MessageDialog(SAVE_FAILED_MESSAGE);
}

Bool SIBLDialog::LoadPreferences()
{
	collections.Reset();
	collectionCount = 0;

	const BaseContainer* stored = GetWorldPluginData(VELKIN_COMMAND_ID);
	if (stored == nullptr)
	{
		currentCollection = -1;
		return false;
	}
	const BaseContainer& prefs = *stored;

	const Int32 count = LoadedCount(prefs);
	for (Int32 i = 0; i < count; ++i)
	{
		const Int held = collections.GetCount();
		Collection* slot = collections.Grow(1);
		if (slot == nullptr)
			continue;  // dropped: the count stays the number of records held
		new (slot) Collection{prefs.GetString(NameKey(i)), prefs.GetFilename(FolderKey(i))};
		collections.SetCount(held + 1);
	}
	collectionCount = static_cast<Int32>(collections.GetCount());
	if (count < 1)
	{
		currentCollection = -1;
	}
	else
	{
		currentCollection = prefs.GetInt32(PREFS_CURRENT_COLLECTION, 0);
		if (currentCollection < 0 || currentCollection >= collectionCount)
			currentCollection = collectionCount > 0 ? 0 : -1;
	}

	sibleditFolder = prefs.GetFilename(PREFS_SIBLEDIT_FOLDER);
	settings.useSpheres = prefs.GetBool(PREFS_USE_SPHERES, false);
	settings.sphereRadius = prefs.GetFloat(PREFS_SPHERE_RADIUS, DEFAULT_SPHERE_RADIUS);
	settings.backgroundPreviewSize = prefs.GetInt32(PREFS_PREVIEW_SIZE, DEFAULT_PREVIEW_SIZE);
	if (settings.backgroundPreviewSize < DEFAULT_PREVIEW_SIZE)
		settings.backgroundPreviewSize = DEFAULT_PREVIEW_SIZE;
	settings.savePrefsOnClose = prefs.GetBool(PREFS_SAVE_ON_CLOSE, false);
	settings.takeSunFromLights = prefs.GetBool(PREFS_SUN_FROM_LIGHTS, true);
	settings.confirmClear = prefs.GetBool(PREFS_CONFIRM_CLEAR, true);
	settings.lightsmithScale = prefs.GetFloat(PREFS_LIGHTSMITH_SCALE, STORED_DEFAULT_LIGHTSMITH_SCALE);

	if (sibleditFolderGui != nullptr)
		sibleditFolderGui->SetData(GeData(sibleditFolder));
	FreeChildren(IDC_COLLECTION);
	FreeChildren(IDC_PREFS_COLLECTION);
	for (Int32 i = 0; i < collectionCount; ++i)
	{
		AddChild(IDC_COLLECTION, i, collections[i].name);
		AddChild(IDC_PREFS_COLLECTION, i, collections[i].name);
	}
	if (currentCollection >= 0)
	{
		SetInt32(IDC_COLLECTION, currentCollection);
		SetInt32(IDC_PREFS_COLLECTION, currentCollection);
	}
	SetBool(IDC_USE_SPHERES, settings.useSpheres);
	SetMeter(IDC_SPHERE_RADIUS, settings.sphereRadius, 0.0, NUMBER_MAX, 1.0);
	Enable(IDC_SPHERE_RADIUS, settings.useSpheres);
	SetInt32(IDC_BG_PREVIEW_SIZE, settings.backgroundPreviewSize);
	SetBool(IDC_SAVE_ON_CLOSE, settings.savePrefsOnClose);
	SetBool(IDC_SUN_FROM_LIGHTS, settings.takeSunFromLights);
	SetBool(IDC_CONFIRM_CLEAR, settings.confirmClear);
	SetBool(IDC_REMEMBER_COLLECTION, settings.rememberCollection);
	SetFloat(IDC_LIGHTSMITH_SCALE, settings.lightsmithScale, 0.0, NUMBER_MAX, 0.1, FORMAT_FLOAT);
	return true;
}
