// The preferences store: what a full save and the merge write, what the load reads back with its
// defaults and clamps and shows in the gadgets, more than ten collections, and the same through a
// restart of the host with its preferences file.
#include <string>
#include <vector>

#include "support/manager_fixture.h"

namespace
{
using namespace managertest;

// Preferences-page gadget ids, and the menu command that runs a full save.
constexpr Int32 kSiblEditFolder = 10066;
constexpr Int32 kSunFromLights = 10067;
constexpr Int32 kSpheres = 10068;
constexpr Int32 kRadius = 10069;
constexpr Int32 kLightsmithScale = 10070;
constexpr Int32 kPreviewSize = 10071;
constexpr Int32 kConfirmClear = 10072;
constexpr Int32 kSaveOnClose = 10074;
constexpr Int32 kSavePreferences = 6007;
constexpr Int32 kRemember = 10062;

// Every stored entry as "id type value", in stored order.
std::vector<std::string> Stored()
{
	// Entries are listed in index order. A value stored with SetBool reads back as Int32, so 1210
	// set true appears as "1210 Int32 1".
	std::vector<std::string> entries;
	const BaseContainer* prefs = GetWorldPluginData(VELKIN_COMMAND_ID);
	// No container means nothing stored, so the list is empty.
	if (prefs == nullptr)
		return entries;
	for (Int i = 0; i < prefs->GetEntryCount(); ++i)
	{
		const GeData& data = *prefs->GetIndexData(i);
		std::string entry = std::to_string(prefs->GetIndexId(i));
		switch (data.GetType())
		{
			case DA_LONG: entry += " Int32 " + std::to_string(data.GetInt32()); break;
			// std::to_string gives six decimals, so 42.5 appears as "42.500000".
			case DA_REAL: entry += " Float " + std::to_string(data.GetFloat()); break;
			case DA_STRING: entry += " String " + data.GetString().GetUtf8(); break;
			case DA_FILENAME: entry += " Filename " + data.GetFilename().GetString().GetUtf8(); break;
			// Any other type shows its type number, so a wrongly typed entry fails the comparison.
			default: entry += " type " + std::to_string(data.GetType()); break;
		}
		entries.push_back(entry);
	}
	return entries;
}

std::vector<std::string> EntryTexts(const hosttest::GadgetInfo& gadget)
{
	std::vector<std::string> texts;
	for (const hosttest::Entry& entry : gadget.entries)
		texts.push_back(std::to_string(entry.id) + " " + entry.text);
	return texts;
}

class PrefsTest : public ManagerFixture
{
protected:
	// Options as the user leaves them on the preferences page; 10070 and 10071 reach the
	// settings only when the gadgets are read.
	void ChangeEveryStoredOption()
	{
		ASSERT_EQ(Set(kSpheres, "true"), "");
		ASSERT_EQ(Set(kRadius, "1234.5"), "");
		// SetValueOnly writes only the gadget. These values still reach a full save, because the
		// save reads the gadgets.
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kPreviewSize, "7003"), "");
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kSaveOnClose, "true"), "");
		ASSERT_EQ(Set(kSunFromLights, "false"), "");
		ASSERT_EQ(Set(kConfirmClear, "false"), "");
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kLightsmithScale, "42.5"), "");
	}

	// The host quits and starts again with the same preferences file.
	void RestartHost(const std::string& file)
	{
		// Dropping the in-memory preferences makes the next Open read only what the file kept.
		hosttest::ClearPreferences();
		hosttest::SetPreferencesFile(file);
	}
};
}  // namespace

TEST_F(PrefsTest, AFullSaveWritesEveryKeyInOrderFromTheGadgets)
{
	manager.isWindows = true;  // the sIBL-Edit folder field is enabled on Windows only
	Open();
	AddCollection("One", dir.Path("one"));
	AddCollection("Two", dir.Path("two"));
	ASSERT_EQ(Set(kSiblEditFolder, dir.Path("sibledit")), "");
	ChangeEveryStoredOption();

	ASSERT_EQ(hosttest::ClickMenu(&manager, kSavePreferences), "");

	// The count 1207 comes first, then the folder and name pairs from 1250 in steps of two, then
	// 1205, then the options, with 1270 last. That makes thirteen entries for two collections.
	EXPECT_EQ(Stored(), (std::vector<std::string>{
		"1207 Int32 2",
		"1250 Filename " + dir.Path("one"),
		"1251 String One",
		"1252 Filename " + dir.Path("two"),
		"1253 String Two",
		"1205 Filename " + dir.Path("sibledit"),
		"1210 Int32 1",
		"1215 Float 1234.500000",
		"1225 Int32 7003",
		"1220 Int32 1",
		"1232 Int32 0",
		"1238 Int32 0",
		"1270 Float 42.500000",
	}));
	// A successful save shows no message box.
	EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(PrefsTest, TheCurrentCollectionIsStoredOnlyWhileRememberIsOn)
{
	Open();
	AddCollection("One", dir.Path("one"));
	AddCollection("Two", dir.Path("two"));
	ASSERT_EQ(Set(kRemember, "true"), "");
	ASSERT_EQ(hosttest::ClickMenu(&manager, kSavePreferences), "");
	// With remember on, 1208 holds current collection 1 and sits just before 1270, making fourteen
	// entries.
	const std::vector<std::string> withRemember = Stored();
	ASSERT_EQ(withRemember.size(), 14u);
	EXPECT_EQ(withRemember[12], "1208 Int32 1");

	ASSERT_EQ(Set(kRemember, "false"), "");
	ASSERT_EQ(hosttest::ClickMenu(&manager, kSavePreferences), "");
	// With remember off, the save leaves 1208 out, and the reopened dialog starts on collection 0.
	ASSERT_EQ(Stored().size(), 13u);
	ASSERT_EQ(hosttest::CloseDialog(&manager), "");
	Open();
	EXPECT_EQ(manager.currentCollection, 0);
}

TEST_F(PrefsTest, ClosingWithSaveOnCloseOffMergesOnlyTheCollectionsAndTheSiblEditFolder)
{
	// Three collections, spheres on, current collection 1 and scale 7.5. The merge must keep each
	// of these option keys as stored.
	BaseContainer earlier;
	earlier.SetInt32(1207, 3);
	for (Int32 i = 0; i < 3; ++i)
	{
		earlier.SetFilename(1250 + 2 * i, Filename(dir.Path("c" + std::to_string(i)).c_str()));
		earlier.SetString(1251 + 2 * i, String(("C" + std::to_string(i)).c_str()));
	}
	earlier.SetBool(1210, true);
	earlier.SetInt32(1208, 1);
	earlier.SetFloat(1270, 7.5);
	ASSERT_TRUE(SetWorldPluginData(VELKIN_COMMAND_ID, earlier, false));
	manager.isWindows = true;
	Open();
	ASSERT_EQ(manager.currentCollection, 1);
	ASSERT_EQ(Set(kSiblEditFolder, dir.Path("sibledit")), "");
	// This change is not stored: the merge leaves 1210 at 1.
	ASSERT_EQ(Set(kSpheres, "false"), "");
	// Answers the removal's question with yes.
	hosttest::QueueAnswer(true);
	// Removes current collection 1 (C1), so C2 takes index 1.
	ASSERT_EQ(Click(kRemoveCollection), "");

	ASSERT_EQ(hosttest::CloseDialog(&manager), "");

	// The merge rewrites the count and the pairs within it, and appends 1205. The keys it does not
	// write keep their place and value.
	EXPECT_EQ(Stored(), (std::vector<std::string>{
		"1207 Int32 2",
		"1250 Filename " + dir.Path("c0"),
		"1251 String C0",
		"1252 Filename " + dir.Path("c2"),
		"1253 String C2",
		"1254 Filename " + dir.Path("c2"),  // beyond the new count: kept, never read
		"1255 String C2",
		"1210 Int32 1",
		"1208 Int32 1",
		"1270 Float 7.500000",
		"1205 Filename " + dir.Path("sibledit"),
	}));
	// Only the two pairs within the new count are read.
	Open();
	EXPECT_EQ(EntryTexts(Gadget(kCollection)), (std::vector<std::string>{"0 C0", "1 C2"}));
}

TEST_F(PrefsTest, TheLoadShowsEveryStoredValueInItsGadget)
{
	BaseContainer prefs;
	prefs.SetInt32(1207, 2);
	prefs.SetFilename(1250, Filename(dir.Path("one").c_str()));
	prefs.SetString(1251, "One"_s);
	prefs.SetFilename(1252, Filename(dir.Path("two").c_str()));
	prefs.SetString(1253, "Two"_s);
	prefs.SetFilename(1205, Filename(dir.Path("sibledit").c_str()));
	prefs.SetBool(1210, true);
	prefs.SetFloat(1215, 250.0);
	prefs.SetInt32(1225, 7008);
	prefs.SetBool(1220, true);
	prefs.SetBool(1232, false);
	prefs.SetBool(1238, false);
	prefs.SetInt32(1208, 1);
	prefs.SetFloat(1270, 12.5);
	ASSERT_TRUE(SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false));

	Open();

	EXPECT_EQ(EntryTexts(Gadget(kCollection)), (std::vector<std::string>{"0 One", "1 Two"}));
	EXPECT_EQ(EntryTexts(Gadget(kPrefsCollection)), (std::vector<std::string>{"0 One", "1 Two"}));
	// Both collection popups select the stored current collection, 1.
	EXPECT_EQ(Gadget(kCollection).value.GetInt32(), 1);
	EXPECT_EQ(Gadget(kPrefsCollection).value.GetInt32(), 1);
	EXPECT_EQ(manager.collectionCount, 2);
	EXPECT_EQ(manager.collections[1].folder.GetString().GetUtf8(), dir.Path("two"));
	EXPECT_EQ(Gadget(kSiblEditFolder).filename, dir.Path("sibledit"));
	EXPECT_EQ(manager.sibleditFolder.GetString().GetUtf8(), dir.Path("sibledit"));
	EXPECT_TRUE(Gadget(kSpheres).value.GetBool());
	EXPECT_EQ(Gadget(kRadius).value.GetFloat(), 250.0);
	EXPECT_TRUE(Gadget(kRadius).meter);
	// Enabled because spheres are on with the default engine.
	EXPECT_TRUE(Gadget(kRadius).enabled);
	EXPECT_EQ(Gadget(kPreviewSize).value.GetInt32(), 7008);
	EXPECT_TRUE(Gadget(kSaveOnClose).value.GetBool());
	EXPECT_FALSE(Gadget(kSunFromLights).value.GetBool());
	EXPECT_FALSE(Gadget(kConfirmClear).value.GetBool());
	// The stored 1208 selects collection 1 but leaves remember unticked.
	EXPECT_FALSE(Gadget(kRemember).value.GetBool());
	EXPECT_EQ(Gadget(kLightsmithScale).value.GetFloat(), 12.5);
	// The load also copies the scale into the settings, which values written with SetValueOnly
	// reach only when the gadgets are read.
	EXPECT_EQ(Gadget(kLightsmithScale).format, FORMAT_FLOAT);
	EXPECT_EQ(manager.settings.lightsmithScale, 12.5);
	EXPECT_FALSE(manager.settings.takeSunFromLights);
}

TEST_F(PrefsTest, AFirstCloseStoresTheCollectionsAloneAndTheNextOpeningTakesTheLoadDefaults)
{
	Open();
	// The settings start at 50.0, yet a load without key 1270 shows 100.0: the load's default
	// differs from this initial value.
	EXPECT_EQ(manager.settings.lightsmithScale, 50.0);
	EXPECT_TRUE(Gadget(kCollection).entries.empty());
	AddCollection("One", dir.Path("one"));
	ChangeEveryStoredOption();
	// With save on close off, closing only merges.
	ASSERT_EQ(hosttest::SetValueOnly(&manager, kSaveOnClose, "false"), "");
	ASSERT_EQ(hosttest::CloseDialog(&manager), "");
	// 1205 is stored empty because no folder was set.
	ASSERT_EQ(Stored(), (std::vector<std::string>{
		"1207 Int32 1",
		"1250 Filename " + dir.Path("one"),
		"1251 String One",
		"1205 Filename ",
	}));

	// No option key is stored, so every option takes the load's defaults. The preview size is
	// 7000, and the radius, at 5000, is disabled because spheres are off.
	Open();

	EXPECT_EQ(manager.currentCollection, 0);
	EXPECT_EQ(Gadget(kCollection).value.GetInt32(), 0);
	EXPECT_FALSE(Gadget(kSpheres).value.GetBool());
	EXPECT_FALSE(Gadget(kRadius).enabled);
	EXPECT_EQ(Gadget(kRadius).value.GetFloat(), 5000.0);
	EXPECT_EQ(Gadget(kPreviewSize).value.GetInt32(), 7000);
	EXPECT_FALSE(Gadget(kSaveOnClose).value.GetBool());
	EXPECT_TRUE(Gadget(kSunFromLights).value.GetBool());
	EXPECT_TRUE(Gadget(kConfirmClear).value.GetBool());
	EXPECT_EQ(Gadget(kLightsmithScale).value.GetFloat(), 100.0);
}

TEST_F(PrefsTest, NothingStoredLoadsNothingAndTouchesNoGadget)
{
	Open();
	// A popup child and a current index set by hand show that a load with nothing stored leaves
	// the popup alone. It still returns false, sets the count to 0 and sets current to -1.
	ASSERT_EQ(manager.AddChild(kCollection, 5, "left alone"_s), true);
	manager.currentCollection = 3;

	EXPECT_FALSE(manager.LoadPreferences());

	EXPECT_EQ(manager.collectionCount, 0);
	EXPECT_EQ(manager.currentCollection, -1);
	EXPECT_EQ(EntryTexts(Gadget(kCollection)), std::vector<std::string>{"5 left alone"});
	EXPECT_EQ(manager.settings.lightsmithScale, 50.0);
}

TEST_F(PrefsTest, PreviewSizeAndCurrentCollectionAreClampedOnLoad)
{
	struct Case
	{
		Int32 count, current, preview;
		Int32 wantCurrent, wantPreview;
	};
	// A current index outside 0 to count-1 (-3, 3 and 7) becomes 0, and a count of 0 gives -1. A
	// preview below 7000 (0 and 6999) becomes 7000, while 7001, 7008 and 9000 are kept.
	const Case cases[] = {
		{3, 2, 0, 2, 7000},
		{3, -3, 6999, 0, 7000},
		{3, 3, 7008, 0, 7008},
		{3, 7, 9000, 0, 9000},
		{0, 2, 7001, -1, 7001},
	};
	Open();
	for (const Case& c : cases)
	{
		BaseContainer prefs;
		prefs.SetInt32(1207, c.count);
		prefs.SetInt32(1208, c.current);
		prefs.SetInt32(1225, c.preview);
		ASSERT_TRUE(SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false));
		// Set to 99 first, so the count-0 case can show the load leaves the popup untouched.
		manager.SetInt32(kCollection, 99);

		EXPECT_TRUE(manager.LoadPreferences());

		EXPECT_EQ(manager.currentCollection, c.wantCurrent) << "stored " << c.current << " of " << c.count;
		EXPECT_EQ(manager.settings.backgroundPreviewSize, c.wantPreview) << "stored " << c.preview;
		EXPECT_EQ(Gadget(kPreviewSize).value.GetInt32(), c.wantPreview) << "stored " << c.preview;
		EXPECT_EQ(Gadget(kCollection).value.GetInt32(), c.count > 0 ? c.wantCurrent : 99) << "stored " << c.current;
		// Collections without stored pairs come back nameless and without folder.
		EXPECT_EQ(manager.collectionCount, c.count);
		// None of these cases stores a pair.
		for (const Collection& collection : manager.collections)
			EXPECT_TRUE(collection.name.IsEmpty() && collection.folder.IsEmpty());
	}
}

TEST_F(PrefsTest, AWildCollectionCountLoadsNoMoreCollectionsThanTheContainerHolds)
{
	Open();
	for (const Int32 count : {maxon::LIMIT<Int32>::MAX, 1000000})
	{
		BaseContainer prefs;
		// The container holds three entries in all: 1207 and one pair. Both counts are held to
		// that number.
		prefs.SetInt32(1207, count);
		prefs.SetFilename(1250, dir.Name("one"));
		prefs.SetString(1251, "One"_s);
		ASSERT_TRUE(SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false));

		EXPECT_TRUE(manager.LoadPreferences());

		// Three entries: the stored collection and two that its count claims without pairs.
		ASSERT_EQ(manager.collectionCount, 3) << "stored count " << count;
		EXPECT_EQ(manager.collections[0].name, "One"_s);
		EXPECT_TRUE(manager.collections[2].name.IsEmpty() && manager.collections[2].folder.IsEmpty());
		EXPECT_THAT(EntryTexts(Gadget(kCollection)), testing::ElementsAre("0 One", "1 ", "2 "));
	}
}

// A wild count over a container of many pairs (a damaged file): every pair it holds loads, and
// the count's further collections load empty, each looked up once, in time linear in the pairs.
TEST_F(PrefsTest, AWildCountOverThirtyThousandPairsLoadsEveryPair)
{
	constexpr Int32 kPairs = 30000;
	BaseContainer prefs;
	prefs.SetInt32(1207, maxon::LIMIT<Int32>::MAX);
	for (Int32 i = 0; i < kPairs; ++i)
	{
		// The first ten pairs sit at 1250 to 1269, and the rest run from 100000 in steps of two.
		// For example, pair 29999 is at 100000 + 2 × 29989 = 159978 and 159979.
		const Int32 folderKey = i < 10 ? 1250 + 2 * i : 100000 + 2 * (i - 10);
		prefs.SetFilename(folderKey, dir.Name("c" + std::to_string(i)));
		prefs.SetString(folderKey + 1, String(("C" + std::to_string(i)).c_str()));
	}
	ASSERT_TRUE(SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false));

	Open();

	// The container holds 1 + 60000 entries, so the count becomes 60001: 30000 loaded pairs and
	// 30001 empty collections.
	ASSERT_EQ(manager.collectionCount, 2 * kPairs + 1) << "the count is held to the entries";
	EXPECT_EQ(manager.collections[0].name, "C0"_s);
	EXPECT_EQ(manager.collections[kPairs - 1].name, "C29999"_s);
	EXPECT_EQ(manager.collections[kPairs - 1].folder, dir.Name("c29999"));
	EXPECT_TRUE(manager.collections[kPairs].name.IsEmpty() && manager.collections[kPairs].folder.IsEmpty());
}

TEST_F(PrefsTest, TwentyFiveCollectionsSurviveSaveMergeLoadAndRestarts)
{
	const std::string file = dir.Path("prefs.json");
	// A file-backed store, so the restarts below read what was written.
	hosttest::SetPreferencesFile(file);
	Open();
	std::vector<std::string> entries;
	for (int i = 0; i < 25; ++i)
	{
		const std::string number = std::to_string(i);
		AddCollection("C" + number, dir.Path("c" + number));
		entries.push_back(std::to_string(i) + " C" + std::to_string(i));
	}
	ASSERT_EQ(hosttest::SetValueOnly(&manager, kLightsmithScale, "42.5"), "");
	ASSERT_EQ(hosttest::ClickMenu(&manager, kSavePreferences), "");

	const std::vector<std::string> saved = Stored();
	// One count, 25 pairs, the seven option keys 1205 to 1238, and 1270.
	ASSERT_EQ(saved.size(), 1u + 50u + 7u + 1u);
	// The tenth pair ends the 1250 range at 1268 and 1269. The eleventh starts at 100000, and the
	// last name is at 100000 + 2 × 14 + 1 = 100029.
	EXPECT_EQ(saved[19], "1268 Filename " + dir.Path("c9"));
	EXPECT_EQ(saved[20], "1269 String C9");
	EXPECT_EQ(saved[21], "100000 Filename " + dir.Path("c10"));
	EXPECT_EQ(saved[50], "100029 String C24");
	EXPECT_EQ(saved.back(), "1270 Float 42.500000");

	ASSERT_EQ(hosttest::CloseDialog(&manager), "");  // the merge
	// Only the file survives, so the reopened dialog shows what the merge wrote.
	RestartHost(file);
	Open();
	EXPECT_EQ(EntryTexts(Gadget(kCollection)), entries);
	EXPECT_EQ(EntryTexts(Gadget(kPrefsCollection)), entries);
	EXPECT_EQ(manager.collections[24].folder.GetString().GetUtf8(), dir.Path("c24"));
	EXPECT_EQ(Gadget(kLightsmithScale).value.GetFloat(), 42.5);

	// Removing the first collection shifts every later one down a place, across both ranges.
	hosttest::QueueAnswer(true);
	// Selects collection 0 so the removal takes C0.
	ASSERT_EQ(manager.SetInt32(kCollection, 0), true);
	ASSERT_EQ(Click(kRemoveCollection), "");
	ASSERT_EQ(hosttest::CloseDialog(&manager), "");
	RestartHost(file);
	Open();

	entries.clear();
	for (int i = 1; i < 25; ++i)
		entries.push_back(std::to_string(i - 1) + " C" + std::to_string(i));
	EXPECT_EQ(EntryTexts(Gadget(kCollection)), entries);
	// C10 moved down from 100000 into 1268, so the shift crosses the two key ranges.
	EXPECT_EQ(manager.collections[9].folder.GetString().GetUtf8(), dir.Path("c10"));
	EXPECT_EQ(manager.collections[10].folder.GetString().GetUtf8(), dir.Path("c11"));
	EXPECT_EQ(Gadget(kLightsmithScale).value.GetFloat(), 42.5);
}

// The merge itself is silent, but a close whose store is refused says so, whichever store it ran:
// the collections added since the last save are not stored, and closing still closes.
TEST_F(PrefsTest, ARefusedSaveIsReportedAndSoIsARefusedStoreAtClose)
{
	// The one message each refused save or close must show.
	const std::vector<std::string> refused{"Velkin: failed to save preferences correctly."};
	Open();
	AddCollection("One", dir.Path("one"));

	// The next store is refused, so SavePreferences returns false and shows the message.
	hosttest::FailNext(hosttest::FaultKind::Preferences);
	EXPECT_FALSE(manager.SavePreferences());
	EXPECT_EQ(BoxTexts(), refused);

	hosttest::ClearBoxes();
	hosttest::FailNext(hosttest::FaultKind::Preferences);
	// Refused on its own, the merge returns false without a message and stores nothing.
	EXPECT_FALSE(manager.SaveCollections());
	EXPECT_TRUE(BoxTexts().empty());
	EXPECT_TRUE(Stored().empty());

	// Both close paths are run: "false" merges and "true" runs a full save.
	for (const char* saveOnClose : {"false", "true"})
	{
		SCOPED_TRACE(std::string("save on close ") + saveOnClose);
		// The first pass leaves the dialog closed, so the second reopens it and adds the
		// collection again.
		if (!manager.IsOpen())
		{
			Open();
			AddCollection("One", dir.Path("one"));
		}
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kSaveOnClose, saveOnClose), "");
		hosttest::ClearBoxes();
		hosttest::FailNext(hosttest::FaultKind::Preferences);
		ASSERT_EQ(hosttest::CloseDialog(&manager), "");
		EXPECT_EQ(BoxTexts(), refused);
		// The refused store does not stop the close, which empties the collections.
		EXPECT_EQ(manager.collections.GetCount(), 0) << "closed all the same";
		EXPECT_TRUE(Stored().empty());
	}
}
