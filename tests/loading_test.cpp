// Set loading: which sub-folders are sets, the order of the records from one collection or all,
// the browser after a load, the records' block, a set read again, and what a missing folder, a
// missing file or missing memory leave behind. Also 10,000 sets through load, filter and clear.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/manager_fixture.h"

namespace
{
using namespace managertest;

// Adds nothing to ManagerFixture; every test below uses its `manager`, `dir` and helpers directly.
class LoadingTest : public ManagerFixture
{
};

// One collection folder to build on disk, paired with the number of sets CountPresetsInFolder must
// find in it.
struct FolderLayout
{
	// Label streamed with a failed expectation, so the report names the layout that went wrong.
	const char* what;
	std::vector<const char*> files;  // relative to the collection; a trailing "/" makes a folder
	// Expected count: one per direct sub-folder that holds at least one .ibl entry, however many
	// it holds.
	Int32 sets;
};

// The cases pin down the rules of the count. Only direct sub-folders of the collection are looked
// into, so "A/B/b.ibl" gives 0. Files lying in the collection folder itself give 0. The suffix
// matches in capitals too. An entry named x.ibl counts even when it is a folder. Stray files such
// as notes.txt are ignored.
const FolderLayout kLayouts[] = {
	{"one set", {"A/a.ibl"}, 1},
	{"two .ibl files in one set folder", {"A/a.ibl", "A/b.ibl"}, 1},
	{"no .ibl in the sub-folder", {"A/readme.txt", "A/a.ibl.txt"}, 0},
	{".ibl directly in the collection folder", {"loose.ibl"}, 0},
	{"set folder two levels deep", {"A/B/b.ibl"}, 0},
	{"folder named x.ibl", {"A/x.ibl/"}, 1},
	{"suffix in capitals", {"A/a.IBL"}, 1},
	{"three sets and a stray file", {"A/a.ibl", "B/b.ibl", "C/c.ibl", "notes.txt"}, 3},
	{"empty collection", {}, 0},
};
}  // namespace

TEST_F(LoadingTest, CountsOneSetPerSubFolderHoldingAnIblEntry)
{
	// Each layout gets its own fresh TempDir, so files from one case never add to the count of the
	// next.
	for (const FolderLayout& layout : kLayouts)
	{
		testutil::TempDir collection;
		for (const char* file : layout.files)
		{
			const std::string path = file;
			// A trailing "/" makes the entry a folder; any other entry becomes a file with minimal
			// .ibl text.
			if (path.back() == '/')
				collection.MakeDir(path);
			else
				collection.Write(path, IblText("x", ""));
		}
		EXPECT_EQ(manager.CountPresetsInFolder(collection.Name()), layout.sets) << layout.what;
	}
	// A folder that does not exist counts as 0 sets rather than failing.
	EXPECT_EQ(manager.CountPresetsInFolder(dir.Name("no such folder")), 0);
}

TEST_F(LoadingTest, TheCurrentCollectionLoadsInListingOrderIntoOneExactBlock)
{
	// The sets are written out of name order; the default host listing returns them by name, so
	// the records come out Alpha, Beta, Gamma.
	WriteSet(dir, "c", "Beta", "Beta set");
	WriteSet(dir, "c", "Alpha", "Alpha set");
	WriteSet(dir, "c", "Gamma", "Gamma set");
	Open();
	// Turning to the preset page first lets the last check show that a load switches to the
	// thumbnail page.
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");

	AddCollection("Mine", dir.Path("c"));

	EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
	// The capacity equals the count, so the records' block is sized exactly, with no spare slots.
	EXPECT_EQ(PresetLibrary::presets.GetCapacity(), 3);
	EXPECT_EQ(manager.presetCount, 3);
	// Record 1 is Beta. Its folder is the full path of the set folder, while iblFile holds only
	// the file name.
	EXPECT_EQ(PresetLibrary::presets[1].folder.GetString().GetUtf8(), dir.Path("c/Beta"));
	EXPECT_EQ(PresetLibrary::presets[1].iblFile.GetString().GetUtf8(), "Beta.ibl");
	EXPECT_EQ(Rows(), Shown());
	EXPECT_EQ(Thumbnails(), 3u);
	EXPECT_EQ(Status(), "3 preset(s) loaded");
	EXPECT_EQ(manager.currentPreset, 0);
	EXPECT_EQ(ShownName(), "Alpha");
	EXPECT_EQ(Tab(), kThumbnailPage);
}

TEST_F(LoadingTest, AllCollectionsLoadInListOrderEachFromItsOwnIndex)
{
	for (const char* set : {"A1", "A2", "A3"})
		WriteSet(dir, "first", set, "");
	for (const char* set : {"B1", "B2"})
		WriteSet(dir, "second", set, "");
	Open();
	AddCollection("First", dir.Path("first"));
	AddCollection("Second", dir.Path("second"));
	// Until all collections are loaded, only the current collection is shown, which is the one
	// added last.
	EXPECT_EQ(Shown(), (std::vector<std::string>{"B1", "B2"}));

	ASSERT_EQ(Set(kAllCollections, "true"), "");

	// Collections load in list order, First then Second, and each one fills from the index where
	// the previous one ended.
	EXPECT_EQ(Shown(), (std::vector<std::string>{"A1", "A2", "A3", "B1", "B2"}));
	EXPECT_EQ(Status(), "5 preset(s) loaded");
	EXPECT_EQ(ShownName(), "A1");
	// Both collection pickers are disabled while all collections are loaded.
	EXPECT_FALSE(Gadget(kCollection).enabled);
	EXPECT_FALSE(Gadget(kPrefsCollection).enabled);
}

// A host that lists folders in the file system's own order, read as the listing goes (large
// folders in several reads), loads the same sets, each collection's from its own index.
TEST_F(LoadingTest, AListingInTheFileSystemsOrderLoadsTheSameSets)
{
	std::vector<std::string> first;
	// Long names across 700 sets make the listing span several reads. Each thumb.jpg adds an entry
	// that is not a set.
	for (int i = 0; i < 700; ++i)
	{
		first.push_back("A set with a name long enough to fill blocks " + std::to_string(i));
		WriteSet(dir, "first", first.back(), "");
		dir.Write("first/" + first.back() + "/thumb.jpg", "");
	}
	const std::vector<std::string> second{"B1", "B2", "B3"};
	for (const std::string& set : second)
		WriteSet(dir, "second", set, "");
	std::sort(first.begin(), first.end());
	Open();
	AddCollection("First", dir.Path("first"));
	AddCollection("Second", dir.Path("second"));
	ASSERT_EQ(Set(kAllCollections, "true"), "");
	std::vector<std::string> byName = first;
	byName.insert(byName.end(), second.begin(), second.end());
	ASSERT_EQ(Shown(), byName);

	// With the file system's order, names within a collection may come in any order. Sorting the
	// first 700 and the last 3 separately therefore checks two things: the same sets are loaded,
	// and each collection's records stay inside its own index range.
	hosttest::SetListingOrder(hosttest::ListingOrder::FileSystem);
	ASSERT_EQ(Click(kReloadCollection), "");

	std::vector<std::string> shown = Shown();
	ASSERT_EQ(shown.size(), byName.size());
	EXPECT_EQ(Rows(), shown);
	EXPECT_EQ(Status(), "703 preset(s) loaded");
	std::sort(shown.begin(), shown.begin() + 700);
	std::sort(shown.begin() + 700, shown.end());
	EXPECT_EQ(shown, byName);
}

// Thumbnails of a few hundred bytes that claim the largest picture a set holds are sized from
// their headers: the manager opens on them, and shows a set's picture in its panel, without
// decoding any.
TEST_F(LoadingTest, ThumbnailsThatClaimHugePicturesOpenWithoutDecodingAny)
{
	// A few hundred bytes whose header claims an 8192 by 4096 picture.
	const std::string claims = testutil::ClaimingJpeg(8192, 4096);
	for (int i = 0; i < 40; ++i)
	{
		const std::string name = "Set " + std::to_string(100 + i);
		WriteSet(dir, "c", name, "");
		dir.Write("c/" + name + "/thumb.jpg", claims);
	}
	Open();
	// The banner is decoded during Open. The count taken here is the baseline, and the last check
	// shows no later decode.
	const int banner = hosttest::PictureDecodes();  // the window's own banner
	AddCollection("Claims", dir.Path("c"));
	ASSERT_EQ(Thumbnails(), 40u);
	for (Int32 i = 0; i < 40; ++i)
	{
		// Thumbnail gadget ids run consecutively from THUMBNAIL_FIRST_ID, one per record.
		const hosttest::GadgetInfo thumbnail = Gadget(THUMBNAIL_FIRST_ID + i);
		EXPECT_TRUE(thumbnail.hasImage) << i;
		EXPECT_EQ(thumbnail.imageWidth, 8192) << i;
		EXPECT_EQ(thumbnail.imageHeight, 4096) << i;
	}
	// Selecting row 39 shows "Set 139" in the panel, still without a decode.
	ASSERT_EQ(hosttest::SelectRow(&manager, kList, 39), "");
	EXPECT_EQ(ShownName(), "Set 139");
	EXPECT_EQ(hosttest::PictureDecodes(), banner);
}

// A set file that is a named pipe which another program holds open and never writes to: a read
// would wait for ever. The set is listed, as its folder holds an .ibl entry, but nothing is read.
TEST_F(LoadingTest, ASetFileThatIsAPipeHeldOpenIsNotWaitedOn)
{
	WriteSet(dir, "c", "Alpha", "");
	dir.MakeDir("c/Piped");
	ASSERT_EQ(::mkfifo(dir.Path("c/Piped/x.ibl").c_str(), 0600), 0);
	// O_RDWR opens the FIFO without waiting for a reader and keeps a writer on it. Any read by the
	// loader would therefore block instead of seeing end of file.
	const int writer = ::open(dir.Path("c/Piped/x.ibl").c_str(), O_RDWR | O_CLOEXEC);
	ASSERT_GE(writer, 0);
	Open();
	AddCollection("Mine", dir.Path("c"));
	// The piped set is listed after Alpha with an empty name, since its file is never read.
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", ""}));
	EXPECT_EQ(Status(), "2 preset(s) loaded");
	::close(writer);
}

TEST_F(LoadingTest, AFolderNamedLikeASetFileIsASetWithoutName)
{
	// MakeDir creates the whole path, so odd.ibl is a folder inside the set folder Odd.
	dir.MakeDir("c/Odd/odd.ibl");
	WriteSet(dir, "c", "Plain", "Plain");
	Open();
	AddCollection("Mine", dir.Path("c"));

	// Odd's record comes first with an empty name, yet it still holds the entry's name and its
	// folder.
	ASSERT_EQ(Shown(), (std::vector<std::string>{"", "Plain"}));
	EXPECT_EQ(PresetLibrary::presets[0].iblFile.GetString().GetUtf8(), "odd.ibl");
	EXPECT_EQ(PresetLibrary::presets[0].folder.GetString().GetUtf8(), dir.Path("c/Odd"));
	EXPECT_EQ(Status(), "2 preset(s) loaded");
}

TEST_F(LoadingTest, ACollectionWithoutSetsShowsNothingAndTurnsToTheThumbnails)
{
	dir.MakeDir("empty");
	Open();
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");

	AddCollection("Empty", dir.Path("empty"));

	EXPECT_EQ(manager.presetCount, 0);
	// With no sets, currentPreset is -1 rather than 0.
	EXPECT_EQ(manager.currentPreset, -1);
	EXPECT_TRUE(Rows().empty());
	EXPECT_EQ(Thumbnails(), 0u);
	EXPECT_EQ(Status(), "");
	EXPECT_EQ(Tab(), kThumbnailPage);
	EXPECT_EQ(Gadget(kCollection).value.GetInt32(), 0);
}

TEST_F(LoadingTest, NoMemoryForTheRecordsLeavesTheListEmptyWithAConsoleLine)
{
	WriteSet(dir, "c", "One", "");
	Open();
	AddCollection("Mine", dir.Path("c"));
	ASSERT_EQ(manager.presetCount, 1);
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");

	// The armed fault makes the reload's first allocation fail, which is the records' block.
	hosttest::FailNext(hosttest::FaultKind::Memory);
	ASSERT_EQ(Click(kReloadCollection), "");

	EXPECT_CONSOLE_LINE("Failed to allocate memory for preset files.");
	EXPECT_EQ(manager.presetCount, 0);
	EXPECT_EQ(PresetLibrary::presets.GetCount(), 0);
	EXPECT_TRUE(Rows().empty());
	EXPECT_EQ(Status(), "");
	// Unlike a successful load, the failed reload leaves the tab on the preset page. The failure
	// goes only to the console, with no message box.
	EXPECT_EQ(Tab(), kPresetPage);
	EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoadingTest, NoMemoryForOneCollectionsBufferLeavesItsRecordsEmptyAndFillsTheNext)
{
	WriteSet(dir, "first", "A1", "");
	WriteSet(dir, "first", "A2", "");
	WriteSet(dir, "second", "B1", "");
	StoreCollections({{"First", dir.Path("first")}, {"Second", dir.Path("second")}});
	Open();
	ASSERT_EQ(Set(kAllCollections, "true"), "");
	ASSERT_EQ(Shown(), (std::vector<std::string>{"A1", "A2", "B1"}));

	// The records' block is the load's first host block, the first collection's buffer its second.
	hosttest::FailNext(hosttest::FaultKind::Memory, 1, 1);
	ASSERT_EQ(Click(kReloadCollection), "");

	// The first collection's two records stay as constructed, with empty names, but they are still
	// counted. B1 fills index 2 from its own starting index.
	EXPECT_EQ(Shown(), (std::vector<std::string>{"", "", "B1"}));
	EXPECT_EQ(Status(), "3 preset(s) loaded");
}

TEST_F(LoadingTest, AFillNeverPassesTheRecordsAndLeavesUnfilledOnesAsMade)
{
	for (const char* set : {"S1", "S2", "S3"})
		WriteSet(dir, "c", set, "");
	// A records block built by hand at a size that differs from the folder's three sets.
	struct Case
	{
		Int records;
		std::vector<std::string> names;
	};
	const Case cases[] = {
		{2, {"S1", "S2"}},            // a set folder added after the count
		{4, {"S1", "S2", "S3", ""}},  // one removed after the count
	};
	for (const Case& c : cases)
	{
		PresetLibrary::presets.Reset();
		// The records are grown, constructed and counted by hand, standing for a block sized by a
		// count taken before the folder changed.
		Preset* first = PresetLibrary::presets.Grow(c.records, true);
		ASSERT_NE(first, nullptr);
		ConstructPresetRange(first, c.records);
		PresetLibrary::presets.SetCount(c.records);

		// The fill returns the 3 sets found in both cases. With 2 records it writes only those 2.
		// With 4, the fourth keeps its empty constructed name.
		EXPECT_EQ(manager.FillPresetsFromCollection(dir.Name("c"), 0), 3) << c.records << " records";
		EXPECT_EQ(Shown(), c.names) << c.records << " records";
	}
}

TEST_F(LoadingTest, AVanishedCollectionFolderReloadsAsEmpty)
{
	WriteSet(dir, "c", "One", "");
	Open();
	AddCollection("Mine", dir.Path("c"));
	ASSERT_EQ(manager.presetCount, 1);

	// Removing the folder after a load makes the reload find nothing. It empties the list and
	// panel and shows no message box.
	std::filesystem::remove_all(dir.Path("c"));
	ASSERT_EQ(Click(kReloadCollection), "");

	EXPECT_EQ(manager.presetCount, 0);
	EXPECT_TRUE(Rows().empty());
	EXPECT_EQ(ShownName(), "");
	EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoadingTest, NoListerMeansNoSets)
{
	WriteSet(dir, "c", "One", "");
	// The first lister fails, so nothing is counted.
	hosttest::FailNext(hosttest::FaultKind::BrowseFiles);
	EXPECT_EQ(manager.CountPresetsInFolder(dir.Name("c")), 0);
	// Without the second lister the sub-folders cannot be looked into.
	hosttest::FailNext(hosttest::FaultKind::BrowseFiles, 1, 1);
	EXPECT_EQ(manager.CountPresetsInFolder(dir.Name("c")), 0);
	// With no fault armed, the same call finds the set, so each armed fault covers only the calls
	// it names.
	EXPECT_EQ(manager.CountPresetsInFolder(dir.Name("c")), 1);
}

TEST_F(LoadingTest, ReloadingASetShowsItsEditedFileInThePanelOnly)
{
	// WriteSet returns the path of the set's .ibl file.
	const std::string file = WriteSet(dir, "c", "One", "first comment");
	WriteSet(dir, "c", "Two", "");
	Open();
	AddCollection("Mine", dir.Path("c"));
	ASSERT_EQ(hosttest::SelectRow(&manager, kList, 1), "");

	// Row 1 is selected before the file is edited, then row 0 is selected again before the reload.
	testutil::WriteFile(file, IblText("Two renamed", "second comment"));
	ASSERT_EQ(hosttest::SelectRow(&manager, kList, 0), "");
	ASSERT_EQ(Click(kReloadPreset), "");

	// The panel shows the edited name and comment, while the list rows keep the names from the
	// load.
	EXPECT_EQ(ShownName(), "Two renamed");
	EXPECT_EQ(manager.commentField.text.GetUtf8(), "second comment");
	EXPECT_EQ(Rows(), (std::vector<std::string>{"One", "Two"}));
	EXPECT_EQ(Status(), "2 preset(s) loaded");
	EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoadingTest, ReloadingADeletedSetFileSaysSoAndKeepsTheName)
{
	const std::string file = WriteSet(dir, "c", "One", "");
	Open();
	AddCollection("Mine", dir.Path("c"));

	std::filesystem::remove(file);
	ASSERT_EQ(Click(kReloadPreset), "");

	// A missing file is reported in one message box.
	EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Velkin failed to reload the preset file. Has it been moved to another location?"}));
	EXPECT_EQ(hosttest::Boxes()[0].kind, "message");
	EXPECT_EQ(ShownName(), "One");
	// The record keeps its name, but its light count is 0 after the failed reload.
	EXPECT_EQ(PresetLibrary::presets[0].lightCount, 0);
}

TEST_F(LoadingTest, ReloadingGivesTheSameSunAndLightsAsLoading)
{
	// The final argument writes a light named "Sun" besides the light "Key".
	WriteSet(dir, "c", "Sunny", "", true);
	Open();
	AddCollection("Mine", dir.Path("c"));
	const Preset& loaded = PresetLibrary::presets[0];
	// The light named "Sun" became the sun and left the lights.
	ASSERT_TRUE(loaded.hasSun);
	ASSERT_EQ(loaded.suncolor, Vector(1.0, 1.0, 0.2));
	ASSERT_EQ(loaded.lightCount, 1);

	ASSERT_EQ(Click(kReloadPreset), "");

	const Preset& reloaded = PresetLibrary::presets[0];
	// The reload must split out the sun exactly as the load did, down to its colour, multiplier
	// and position, and leave only "Key" in the lights.
	EXPECT_TRUE(reloaded.hasSun);
	EXPECT_EQ(reloaded.suncolor, Vector(1.0, 1.0, 0.2));
	EXPECT_EQ(reloaded.sunmulti, 2.0);
	EXPECT_EQ(reloaded.sunu, 0.25);
	ASSERT_EQ(reloaded.lightCount, 1);
	ASSERT_EQ(reloaded.lights.GetCount(), 1);
	EXPECT_EQ(reloaded.lights[0].lightname.GetUtf8(), "Key");
}

// Right after Open no set is selected, so the reload click neither reads nor reports anything.
TEST_F(LoadingTest, ReloadingWithoutASelectedSetDoesNothing)
{
	Open();
	ASSERT_EQ(Click(kReloadPreset), "");
	EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(LoadingTest, TenThousandSetsLoadFilterAndClear)
{
	constexpr int kSets = 10000;
	// /dev/shm is a memory-backed file system on Linux.
	const TempBase memory("/dev/shm");
	const testutil::TempDir big;
	std::vector<std::string> names;
	for (int i = 0; i < kSets; ++i)
	{
		char folder[16];
		// Zero padding keeps name order equal to numeric order. For example, i = 42 gives the
		// folder "S00042" and the set name "Set 00042", taken from the folder name after its "S".
		std::snprintf(folder, sizeof folder, "S%05d", i);
		names.push_back(std::string("Set ") + (folder + 1));
		// Every seventh set, starting at i = 0, gets the comment "seventh". Filtering on it keeps
		// i = 0, 7, …, 9996, which is 1429 sets.
		WriteNamedSet(big, "big", folder, names.back(), i % 7 == 0 ? "seventh" : "other");
	}
	Open();
	AddCollection("Big", big.Path("big"));
	ASSERT_EQ(Shown(), names);
	EXPECT_EQ(Rows().size(), static_cast<std::size_t>(kSets));
	EXPECT_EQ(Status(), "10000 preset(s) loaded");

	Filter("seventh", false, false);
	std::vector<std::string> kept;
	for (int i = 0; i < kSets; i += 7)
		kept.push_back(names[i]);
	EXPECT_EQ(Shown(), kept);
	EXPECT_EQ(Rows(), kept);
	EXPECT_EQ(Status(), std::to_string(kept.size()) + kFiltered);
	// While a filter is on, fullPresetCount holds the unfiltered count.
	EXPECT_EQ(manager.fullPresetCount, kSets);

	ASSERT_EQ(Click(kClearFilter), "");
	EXPECT_EQ(Shown(), names);
	EXPECT_EQ(Status(), "10000 preset(s) loaded");
	// After clearing the filter, every record still holds its one "Key" light.
	for (const Preset& preset : PresetLibrary::presets)
	{
		ASSERT_EQ(preset.lightCount, 1) << preset.name.GetUtf8();
		ASSERT_EQ(preset.lights.GetCount(), 1) << preset.name.GetUtf8();
		ASSERT_EQ(preset.lights[0].lightname.GetUtf8(), "Key");
	}
	// Clearing resets fullPresetCount to 0 and empties the backup.
	EXPECT_EQ(manager.fullPresetCount, 0);
	EXPECT_EQ(PresetLibrary::backup.GetCount(), 0);
}
