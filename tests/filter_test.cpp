// The keyword filter: how the filter text becomes keywords, matching any or all of them in names
// or comments, the messages when nothing can be filtered, the round trip through the backup list,
// the enable states and status note, and the filter across reloads and removals.
#include <string>
#include <vector>

#include "support/manager_fixture.h"

namespace
{
using namespace managertest;

// The single message box Apply shows when the keyword gadget holds no text, as in the "no
// keywords" case of AFailedApplyNamesItsReasonAndChangesNothing.
const char* const kNoKeywords = "Please enter one or more comma-separated keywords to search by.";
// The no-match wording used when all collections are searched, and also when no collection is
// loaded at all (NoMatchWithoutAnyCollection...); a search of only the current collection names
// that collection instead.
const char* const kNoMatchAnywhere = "No presets matching the filter string were found in the sIBL collections.";

// Sets named for the keyword table.
const char* const kNamed[] = {"q", "w", "qw", "Blue Sky", "sunset beach", "Sunset  Beach", "j"};

// Builds on ManagerFixture with two helpers: OpenNamed loads the seven kNamed sets as one
// collection, and FilterGadgetsEnabled reads the five filter gadgets in the fixed order that
// kFilterOff and kFilterOn compare against.
class FilterTest : public ManagerFixture
{
protected:
	// The sets of kNamed in one collection "Named", loaded and shown.
	void OpenNamed()
	{
		// Each comment contains its set's name, but the keyword cases pass true as Filter's second
		// argument, which searches names and not comments (see
		// CommentsAreSearchedUnlessNamesAreChosen).
		for (const char* name : kNamed)
			WriteSet(dir, "named", name, std::string("comment of ") + name);
		// Open comes before AddCollection so the collection is added to the dialog that is already
		// shown.
		Open();
		AddCollection("Named", dir.Path("named"));
		// An ASSERT in a void helper only returns from the helper, so the calling test goes on
		// even if fewer than seven sets were shown.
		ASSERT_EQ(Shown().size(), std::size(kNamed));
	}

	// Filter gadgets that are enabled: keywords, match, search-in, apply, clear.
	std::vector<bool> FilterGadgetsEnabled()
	{
		std::vector<bool> enabled;
		// The order here must match kFilterOff and kFilterOn position by position.
		for (Int32 id : {kKeywords, kMatch, kSearchIn, kApplyFilter, kClearFilter})
			enabled.push_back(Gadget(id).enabled);
		return enabled;
	}
};

// With the filter off, the four inputs and Apply are enabled and Clear is not; kFilterOn is the
// exact reverse.
const std::vector<bool> kFilterOff = {true, true, true, true, false};
const std::vector<bool> kFilterOn = {false, false, false, false, true};

// One row of the keyword table; kept holds names in the list's byte order, not in the order the
// keywords were given.
struct KeywordCase
{
	const char* text;
	// False keeps a set matching any keyword, and true keeps it only if it matches every keyword:
	// "q,w" keeps q, qw and w with false but only qw with true.
	bool matchAll;
	std::vector<std::string> kept;  // in list order; empty when nothing matches
};

// Folders list in byte order: "Blue Sky", "Sunset  Beach", "j", "q", "qw", "sunset beach", "w".
const KeywordCase kKeywordCases[] = {
	{"sky", false, {"Blue Sky"}},
	{"SKY", false, {"Blue Sky"}},
	{"q,w", false, {"q", "qw", "w"}},
	{"q,w,", false, {"q", "qw", "w"}},
	{"q,w", true, {"qw"}},
	{" \tQ ,\r\n W \n", true, {"qw"}},
	{"sky, blue", true, {"Blue Sky"}},
	{"sunset beach", false, {"sunset beach"}},
	{"j,sky", false, {"Blue Sky", "j"}},
	// The host's substring search finds an empty keyword nowhere.
	{",j", false, {"j"}},
	{",j", true, {}},
	{"j,,j", true, {}},
	{"   ", false, {}},
	{"zebra", false, {}},
};
}  // namespace

TEST_F(FilterTest, KeywordsAreTheTrimmedLowerCasedPartsBetweenCommas)
{
	OpenNamed();
	// Worked example: " \tQ ,\r\n W \n" is split at the comma, trimmed and lower-cased to "q" and
	// "w", so with matchAll it keeps only "qw". In ",j", the empty first part matches nothing, so
	// "any" still keeps j but "all" keeps nothing.
	for (const KeywordCase& c : kKeywordCases)
	{
		// Clearing the boxes means BoxTexts shows only this case's message.
		hosttest::ClearBoxes();
		Filter(c.text, true, c.matchAll);
		// An empty kept list means the apply failed: the filter stays off and a single box uses
		// the current collection's wording.
		if (c.kept.empty())
		{
			EXPECT_FALSE(manager.filterActive) << '"' << c.text << '"';
			EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No presets matching the filter string were found in the collection Named."})
				<< '"' << c.text << '"';
			continue;
		}
		EXPECT_EQ(Shown(), c.kept) << '"' << c.text << '"' << (c.matchAll ? " all" : " any");
		EXPECT_EQ(Rows(), c.kept) << '"' << c.text << '"';
		EXPECT_TRUE(BoxTexts().empty()) << '"' << c.text << '"';
		// Each case must start again from all seven sets. An apply while the filter is on does
		// nothing (TheButtonOfTheOtherStateDoesNothing), so the filter is cleared here.
		ASSERT_EQ(Click(kClearFilter), "") << '"' << c.text << '"';
	}
}

TEST_F(FilterTest, CommentsAreSearchedUnlessNamesAreChosen)
{
	WriteSet(dir, "c", "Beach", "evening sky");
	WriteSet(dir, "c", "Sky Dome", "bright noon");
	Open();
	AddCollection("Mine", dir.Path("c"));

	// "Beach" has "sky" only in its comment and "Sky Dome" only in its name, so each search mode
	// keeps a different set.
	Filter("sky", false, false);
	EXPECT_EQ(Shown(), std::vector<std::string>{"Beach"});
	ASSERT_EQ(Click(kClearFilter), "");

	Filter("sky", true, false);
	EXPECT_EQ(Shown(), std::vector<std::string>{"Sky Dome"});
}

TEST_F(FilterTest, ApplyingShowsTheMatchesWithTheNoteAndClearingBringsBackEverySetIntact)
{
	WriteSet(dir, "c", "Alpha", "night");
	WriteSet(dir, "c", "Bravo", "noon", true);
	WriteSet(dir, "c", "Charlie", "noon");
	Open();
	AddCollection("Mine", dir.Path("c"));
	// Charlie (row 2) and the preset page are chosen first, so the checks can show that applying
	// moves the selection to the first match and switches to the thumbnail page.
	ASSERT_EQ(hosttest::SelectRow(&manager, kList, 2), "");
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");
	EXPECT_EQ(FilterGadgetsEnabled(), kFilterOff);

	Filter("noon", false, false);

	EXPECT_TRUE(manager.filterActive);
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Bravo", "Charlie"}));
	EXPECT_EQ(Names(PresetLibrary::backup), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
	EXPECT_EQ(manager.presetCount, 2);
	EXPECT_EQ(manager.fullPresetCount, 3);
	// The shown list is sized exactly to the two matches, while backup keeps all three sets and
	// fullPresetCount records 3.
	EXPECT_EQ(PresetLibrary::presets.GetCapacity(), 2);
	EXPECT_EQ(Rows(), Shown());
	EXPECT_EQ(Thumbnails(), 2u);
	EXPECT_EQ(Status(), std::string("2") + kFiltered);
	EXPECT_EQ(manager.currentPreset, 0);
	EXPECT_EQ(ShownName(), "Bravo");
	EXPECT_EQ(Tab(), kThumbnailPage);
	EXPECT_EQ(FilterGadgetsEnabled(), kFilterOn);
	// The filtered copy of Bravo (written with the extra true) brings its light list along with
	// it.
	EXPECT_EQ(PresetLibrary::presets[0].lights.GetCount(), 1);

	// Returning to the preset page before clearing shows that Clear also switches back to the
	// thumbnail page (checked at 148).
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");
	ASSERT_EQ(Click(kClearFilter), "");

	EXPECT_FALSE(manager.filterActive);
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
	EXPECT_EQ(manager.presetCount, 3);
	// Once cleared, fullPresetCount drops to 0 and backup is emptied, so nothing is held for a
	// later clear.
	EXPECT_EQ(manager.fullPresetCount, 0);
	EXPECT_EQ(PresetLibrary::backup.GetCount(), 0);
	EXPECT_EQ(Rows(), Shown());
	EXPECT_EQ(Status(), "3 preset(s) loaded");
	EXPECT_EQ(ShownName(), "Alpha");
	EXPECT_EQ(Tab(), kThumbnailPage);
	EXPECT_EQ(FilterGadgetsEnabled(), kFilterOff);
	// Index 1 is Bravo again because clearing restores the original order Alpha, Bravo, Charlie;
	// its light and sun values must match what WriteSet wrote.
	const Preset& bravo = PresetLibrary::presets[1];
	ASSERT_EQ(bravo.lightCount, 1);
	ASSERT_EQ(bravo.lights.GetCount(), 1);
	EXPECT_EQ(bravo.lights[0].lightname.GetUtf8(), "Key");
	EXPECT_EQ(bravo.lights[0].lightcolor, Vector(1.0, 128 / 255.0, 0.0));
	EXPECT_TRUE(bravo.hasSun);
	EXPECT_EQ(bravo.suncolor, Vector(1.0, 1.0, 0.2));
}

TEST_F(FilterTest, TheButtonOfTheOtherStateDoesNothing)
{
	WriteSet(dir, "c", "Alpha", "night");
	Open();
	AddCollection("Mine", dir.Path("c"));
	// A clear while the filter is off leaves the status line as loading set it.
	manager.ClearFilter(true);
	EXPECT_EQ(Status(), "1 preset(s) loaded");

	Filter("night", false, false);
	// A second apply while filtered must not overwrite backup with the filtered list; it still
	// holds the one full set.
	manager.ApplyFilter(true);
	EXPECT_EQ(Names(PresetLibrary::backup), std::vector<std::string>{"Alpha"});
}

struct FailedApplyCase
{
	const char* what;
	bool allCollections;
	const char* keywords;
	const char* message;
};

TEST_F(FilterTest, AFailedApplyNamesItsReasonAndChangesNothing)
{
	WriteSet(dir, "c", "Alpha", "night");
	WriteSet(dir, "c", "Bravo", "noon");
	Open();
	AddCollection("Mine", dir.Path("c"));
	// Bravo (row 1) is selected so that each case can check the selection survives the failed
	// apply.
	ASSERT_EQ(hosttest::SelectRow(&manager, kList, 1), "");

	const FailedApplyCase cases[] = {
		{"no keywords", false, "", kNoKeywords},
		{"no match in the current collection", false, "dusk", "No presets matching the filter string were found in the collection Mine."},
		{"no match in all collections", true, "dusk", kNoMatchAnywhere},
	};
	for (const FailedApplyCase& c : cases)
	{
		hosttest::ClearBoxes();
		ASSERT_EQ(Set(kAllCollections, c.allCollections ? "true" : "false"), "") << c.what;
		ASSERT_EQ(hosttest::SelectRow(&manager, kList, 1), "") << c.what;
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kKeywords, c.keywords), "") << c.what;
		ASSERT_EQ(Click(kApplyFilter), "") << c.what;

		// Each failure shows exactly one box, of kind "message", carrying the reason.
		EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << c.what;
		EXPECT_EQ(hosttest::Boxes()[0].kind, "message") << c.what;
		EXPECT_FALSE(manager.filterActive) << c.what;
		EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Bravo"})) << c.what;
		EXPECT_EQ(Rows(), Shown()) << c.what;
		EXPECT_EQ(manager.currentPreset, 1) << c.what;
		EXPECT_EQ(ShownName(), "Bravo") << c.what;
		EXPECT_EQ(FilterGadgetsEnabled(), kFilterOff) << c.what;
	}
}

TEST_F(FilterTest, NoMatchWithoutAnyCollectionUsesTheWordingForAllCollections)
{
	Open();
	Filter("dusk", false, false);
	EXPECT_EQ(BoxTexts(), std::vector<std::string>{kNoMatchAnywhere});
	EXPECT_FALSE(manager.filterActive);
}

TEST_F(FilterTest, NoMemoryForTheKeywordsOrTheMatchesLeavesTheFilterOff)
{
	WriteSet(dir, "c", "Alpha", "night");
	WriteSet(dir, "c", "Bravo", "night");
	Open();
	AddCollection("Mine", dir.Path("c"));
	// The keywords are set once and each Apply click reuses them; both sets match "night", so only
	// the injected fault can stop the filter.
	ASSERT_EQ(Set(kKeywords, "night"), "");

	struct Case
	{
		int skip;  // host blocks that succeed first: the keywords, the matches' block, each copy's lists
		const char* line;
	};
	const Case cases[] = {
		{0, "ApplyFilter: could not allocate memory for tokens."},
		{1, "ApplyFilter: could not allocate memory for the filtered presets."},
		{3, "ApplyFilter: could not allocate memory for the filtered presets."},
	};
	for (const Case& c : cases)
	{
		hosttest::ClearConsole();
		// The skip count lets that many host allocations succeed before one fails: 0 fails the
		// keywords' block, and 1 or 3 fail a block made later for the matches.
		hosttest::FailNext(hosttest::FaultKind::Memory, 1, c.skip);
		ASSERT_EQ(Click(kApplyFilter), "") << c.skip;
		// The fault is cleared so it cannot hit the allocations made by the checks that follow.
		hosttest::ClearFaults();

		EXPECT_CONSOLE_LINE(c.line);
		EXPECT_FALSE(manager.filterActive) << c.skip;
		EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Bravo"})) << c.skip;
		// The shown list, including the first set's light list, is left as it was, so a half-made
		// copy never replaces it.
		EXPECT_EQ(PresetLibrary::presets[0].lights.GetCount(), 1) << c.skip;
		EXPECT_EQ(PresetLibrary::backup.GetCount(), 0) << c.skip;
		EXPECT_EQ(Status(), "2 preset(s) loaded") << c.skip;
		EXPECT_TRUE(BoxTexts().empty()) << c.skip;
	}
}

TEST_F(FilterTest, AReloadKeepsTheFilterOnTheNewSetsWhenSomeMatch)
{
	WriteSet(dir, "one", "Alpha", "noon");
	WriteSet(dir, "one", "Bravo", "night");
	WriteSet(dir, "two", "Charlie", "noon");
	WriteSet(dir, "two", "Delta", "noon");
	WriteSet(dir, "two", "Echo", "dusk");
	Open();
	AddCollection("One", dir.Path("one"));
	AddCollection("Two", dir.Path("two"));
	// Collection 0 is chosen so the filter starts on One, where only Alpha matches "noon".
	ASSERT_EQ(Set(kCollection, "0"), "");
	Filter("noon", false, false);
	ASSERT_EQ(Shown(), std::vector<std::string>{"Alpha"});

	// Choosing collection Two in the preferences reloads the list while the filter is on. Charlie
	// and Delta match and Echo does not, and backup becomes Two's three sets.
	ASSERT_EQ(Set(kPrefsCollection, "1"), "");

	EXPECT_TRUE(manager.filterActive);
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Charlie", "Delta"}));
	EXPECT_EQ(Names(PresetLibrary::backup), (std::vector<std::string>{"Charlie", "Delta", "Echo"}));
	EXPECT_EQ(Status(), std::string("2") + kFiltered);
	EXPECT_EQ(ShownName(), "Charlie");

	ASSERT_EQ(Click(kClearFilter), "");
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Charlie", "Delta", "Echo"}));
}

TEST_F(FilterTest, AReloadWhoseSetsDoNotMatchShowsThemWithTheFilterOff)
{
	WriteSet(dir, "one", "Alpha", "noon");
	WriteSet(dir, "two", "Bravo", "night");
	WriteSet(dir, "two", "Charlie", "dusk");
	Open();
	AddCollection("One", dir.Path("one"));
	Filter("noon", false, false);
	ASSERT_TRUE(manager.filterActive);

	// Adding Two loads its sets while "noon" is active. Neither Bravo nor Charlie matches, so the
	// message names Two and both sets are shown with the filter off.
	AddCollection("Two", dir.Path("two"));

	EXPECT_EQ(BoxTexts(), std::vector<std::string>{"No presets matching the filter string were found in the collection Two."});
	EXPECT_FALSE(manager.filterActive);
	EXPECT_EQ(PresetLibrary::backup.GetCount(), 0);
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Bravo", "Charlie"}));
	EXPECT_EQ(Rows(), Shown());
	EXPECT_EQ(Thumbnails(), 2u);
	EXPECT_EQ(Status(), "2 preset(s) loaded");
	EXPECT_EQ(manager.currentPreset, 0);
	EXPECT_EQ(ShownName(), "Bravo");
	EXPECT_EQ(FilterGadgetsEnabled(), kFilterOff);
}

TEST_F(FilterTest, RemovingTheLastCollectionTurnsTheFilterOffForGood)
{
	WriteSet(dir, "one", "Alpha", "noon");
	WriteSet(dir, "one", "Bravo", "night");
	WriteSet(dir, "two", "Charlie", "dusk");
	Open();
	AddCollection("One", dir.Path("one"));
	Filter("noon", false, false);
	ASSERT_TRUE(manager.filterActive);

	// This answers yes to the confirmation box whose text is checked at the end of the test.
	hosttest::QueueAnswer(true);
	ASSERT_EQ(Click(kRemoveCollection), "");

	EXPECT_FALSE(manager.filterActive);
	EXPECT_EQ(PresetLibrary::backup.GetCount(), 0);
	EXPECT_EQ(manager.fullPresetCount, 0);
	EXPECT_TRUE(Shown().empty());
	EXPECT_EQ(FilterGadgetsEnabled(), kFilterOff);

	// A clear has nothing to bring back, and the next collection shows its own sets unfiltered.
	manager.ClearFilter(true);
	EXPECT_TRUE(Shown().empty());
	AddCollection("Two", dir.Path("two"));
	EXPECT_EQ(Shown(), std::vector<std::string>{"Charlie"});
	EXPECT_EQ(Status(), "1 preset(s) loaded");
	EXPECT_EQ(BoxTexts(), std::vector<std::string>{
		"Are you sure you want to remove this collection of sIBL sets from the list of collections?"});
}

TEST_F(FilterTest, ASetReloadedWhileFilteredComesBackAsFirstReadWhenCleared)
{
	// WriteSet returns the file's path, so the test can rewrite Alpha in place.
	const std::string file = WriteSet(dir, "c", "Alpha", "noon");
	WriteSet(dir, "c", "Bravo", "night");
	Open();
	AddCollection("Mine", dir.Path("c"));
	Filter("noon", false, false);

	testutil::WriteFile(file, IblText("Alpha edited", "noon"));
	// The reload replaces only the filtered copy; backup keeps the version read before the edit,
	// which is why Clear brings back "Alpha".
	ASSERT_EQ(Click(kReloadPreset), "");
	EXPECT_EQ(ShownName(), "Alpha edited");

	ASSERT_EQ(Click(kClearFilter), "");
	EXPECT_EQ(Shown(), (std::vector<std::string>{"Alpha", "Bravo"}));
}
