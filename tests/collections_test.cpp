// Collection switching and removal: both drop-downs kept in step, the sets of the new current
// collection shown, which collection becomes current after a removal, and the empty manager
// after the last one goes.
#include <string>
#include <vector>

#include "support/manager_fixture.h"

namespace
{
using namespace managertest;

// The exact text of the question box that removing a collection asks; the removal test compares
// the recorded boxes against it, so each removal must ask exactly this question once.
const char* const kRemoveQuestion =
	"Are you sure you want to remove this collection of sIBL sets from the list of collections?";

// Adds to the manager fixture a three-collection setup and helpers that read both collection
// drop-downs. Every check can then compare the two drop-downs with manager.currentCollection.
class CollectionsTest : public ManagerFixture
{
protected:
	// Collections A, B and C with the sets A1, B1 B2 and C1, added in that order (C current).
	void OpenThree()
	{
		WriteSet(dir, "a", "A1");
		WriteSet(dir, "b", "B1");
		WriteSet(dir, "b", "B2");
		WriteSet(dir, "c", "C1");
		Open();
		for (const char* name : {"A", "B", "C"})
			AddCollection(name, dir.Path(std::string(1, static_cast<char>(name[0] - 'A' + 'a'))));
		// Every index used later assumes three entries, so the test stops here if any addition
		// failed.
		ASSERT_EQ(manager.collectionCount, 3);
	}

	// Renders each entry as its id, a space and its text, e.g. "0 A", so a test can check that the
	// entries left after a removal are numbered again from zero.
	std::vector<std::string> Entries(Int32 id)
	{
		std::vector<std::string> texts;
		for (const hosttest::Entry& entry : Gadget(id).entries)
			texts.push_back(std::to_string(entry.id) + " " + entry.text);
		return texts;
	}

	// Both drop-downs show current.
	void ExpectCurrent(Int32 current, const std::string& what)
	{
		EXPECT_EQ(manager.currentCollection, current) << what;
		EXPECT_EQ(Gadget(kCollection).value.GetInt32(), current) << what;
		EXPECT_EQ(Gadget(kPrefsCollection).value.GetInt32(), current) << what;
	}

	// The yes is queued before the click because the confirmation is asked during the click; the
	// click itself must report no error.
	void Remove()
	{
		hosttest::QueueAnswer(true);
		ASSERT_EQ(Click(kRemoveCollection), "");
	}
};
}  // namespace

TEST_F(CollectionsTest, ChoosingInEitherDropDownMovesTheOtherAndShowsTheFirstSet)
{
	OpenThree();
	struct Case
	{
		Int32 gadget, index;
		std::vector<std::string> sets;
	};
	const Case cases[] = {
		{kCollection, 1, {"B1", "B2"}},
		{kPrefsCollection, 0, {"A1"}},
		{kPrefsCollection, 2, {"C1"}},
		{kCollection, 1, {"B1", "B2"}},
	};
	for (const Case& c : cases)
	{
		const std::string what = std::to_string(c.gadget) + " -> " + std::to_string(c.index);
		// Each case starts from list row 0 on the preset page, so the later checks on preset 0 and
		// the thumbnail tab cannot pass on what the previous case left behind.
		ASSERT_EQ(hosttest::SelectRow(&manager, kList, 0), "") << what;
		ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "") << what;

		ASSERT_EQ(Set(c.gadget, std::to_string(c.index)), "") << what;

		ExpectCurrent(c.index, what);
		EXPECT_EQ(Shown(), c.sets) << what;
		EXPECT_EQ(Rows(), c.sets) << what;
		EXPECT_EQ(Status(), std::to_string(c.sets.size()) + kLoaded) << what;
		EXPECT_EQ(manager.currentPreset, 0) << what;
		EXPECT_EQ(ShownName(), c.sets[0]) << what;
		EXPECT_EQ(Tab(), kThumbnailPage) << what;
	}
}

TEST_F(CollectionsTest, ACurrentCollectionOutOfRangeChangesNothing)
{
	OpenThree();
	// -1 and 3 lie just outside the indices 0 to 2 of three collections; CollectionChanged must
	// keep C's single set and its status.
	for (Int32 current : {-1, 3})
	{
		manager.currentCollection = current;
		manager.CollectionChanged();
		EXPECT_EQ(Shown(), std::vector<std::string>{"C1"}) << current;
		EXPECT_EQ(Status(), "1 preset(s) loaded") << current;
	}
}

TEST_F(CollectionsTest, RemovalMakesTheFollowingCollectionCurrentOrTheFirstAfterTheLast)
{
	struct Case
	{
		Int32 removed;
		std::vector<std::string> entries;
		Int32 current;
		std::vector<std::string> sets;
	};
	// Removing index 0 or 1 makes the following collection current at the same index (B at 0, C at
	// 1); removing the last, index 2, falls back to index 0, A.
	const Case cases[] = {
		{0, {"0 B", "1 C"}, 0, {"B1", "B2"}},
		{1, {"0 A", "1 C"}, 1, {"C1"}},
		{2, {"0 A", "1 B"}, 0, {"A1"}},
	};
	for (const Case& c : cases)
	{
		const std::string what = "removing " + std::to_string(c.removed);
		OpenThree();
		ASSERT_EQ(Set(kCollection, std::to_string(c.removed)), "") << what;

		Remove();

		EXPECT_EQ(Entries(kCollection), c.entries) << what;
		EXPECT_EQ(Entries(kPrefsCollection), c.entries) << what;
		EXPECT_EQ(manager.collectionCount, 2) << what;
		EXPECT_EQ(manager.collections.GetCount(), 2) << what;
		ExpectCurrent(c.current, what);
		EXPECT_EQ(Shown(), c.sets) << what;
		EXPECT_EQ(ShownName(), c.sets[0]) << what;
		EXPECT_EQ(manager.currentPreset, 0) << what;
		EXPECT_EQ(BoxTexts(), std::vector<std::string>{kRemoveQuestion}) << what;

		// Each round opens three collections again, so the dialog is closed and the boxes and
		// stored preferences are cleared before the next round.
		ASSERT_EQ(hosttest::CloseDialog(&manager), "");
		hosttest::ClearBoxes();
		hosttest::ClearPreferences();
	}
}

TEST_F(CollectionsTest, RemovingTheOnlyCollectionEmptiesTheManager)
{
	WriteSet(dir, "a", "A1");
	Open();
	AddCollection("A", dir.Path("a"));
	ASSERT_EQ(Set(kTabs, std::to_string(kPresetPage)), "");
	// Counted before the removal: emptying the drop-down must cause exactly one more layout change
	// of it.
	const int dropDownLayouts = hosttest::LayoutChangedCount(&manager, kCollection);

	Remove();

	EXPECT_TRUE(Entries(kCollection).empty());
	EXPECT_TRUE(Entries(kPrefsCollection).empty());
	ExpectCurrent(-1, "only collection");
	EXPECT_EQ(manager.collectionCount, 0);
	EXPECT_EQ(manager.presetCount, 0);
	EXPECT_EQ(manager.currentPreset, -1);
	EXPECT_TRUE(Shown().empty());
	EXPECT_TRUE(Rows().empty());
	EXPECT_EQ(Thumbnails(), 0u);
	EXPECT_EQ(Status(), "");
	EXPECT_EQ(ShownName(), "");
	EXPECT_EQ(Tab(), kThumbnailPage);
	EXPECT_EQ(hosttest::LayoutChangedCount(&manager, kCollection), dropDownLayouts + 1);

	// Nothing left to remove: the question comes, the removal finds no entry.
	Remove();
	EXPECT_EQ(manager.collectionCount, 0);
	EXPECT_EQ(manager.currentCollection, -1);
}

TEST_F(CollectionsTest, AnsweringNoOrNoEntryChosenRemovesNothing)
{
	OpenThree();
	// A no answer must leave all three collections.
	hosttest::QueueAnswer(false);
	ASSERT_EQ(Click(kRemoveCollection), "");
	EXPECT_EQ(manager.collectionCount, 3);

	// With no drop-down entry chosen (-1), calling the removal directly finds nothing to take, and
	// C's set stays shown.
	manager.SetInt32(kCollection, -1);
	manager.RemoveCollection();
	EXPECT_EQ(manager.collectionCount, 3);
	EXPECT_EQ(Shown(), std::vector<std::string>{"C1"});
}

TEST_F(CollectionsTest, WithAllCollectionsOnTheRemovalTakesTheShownEntryAndReloadsTheRest)
{
	OpenThree();
	// B is chosen before all collections are shown; the disabled drop-down still holds index 1,
	// and the removal takes that entry.
	ASSERT_EQ(Set(kCollection, "1"), "");
	ASSERT_EQ(Set(kAllCollections, "true"), "");
	ASSERT_EQ(Shown(), (std::vector<std::string>{"A1", "B1", "B2", "C1"}));
	ASSERT_FALSE(Gadget(kCollection).enabled);

	Remove();

	// B is gone and C moves to index 1; the shown sets are loaded again from the two collections
	// left, still all of them, and both drop-downs stay disabled.
	EXPECT_EQ(Entries(kCollection), (std::vector<std::string>{"0 A", "1 C"}));
	ExpectCurrent(1, "all collections");
	EXPECT_EQ(Shown(), (std::vector<std::string>{"A1", "C1"}));
	EXPECT_EQ(Status(), "2 preset(s) loaded");
	EXPECT_FALSE(Gadget(kCollection).enabled);
	EXPECT_FALSE(Gadget(kPrefsCollection).enabled);
}
