// Earlier sets: hiding them before a build (with undo entries), removing them with the module's
// materials (without), the order and reach of freeing a set's tree (also 100,000 wide or deep),
// and the manager's clear command with its question.
#include <functional>
#include <random>

#include "hosttest/redshift.h"
#include "scene_walks.h"
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;

// The scene fixture unchanged; its document, build, pick, dump and undo helpers serve every test
// here.
class EarlierSetsTest : public SceneFixture
{
};

// The preset most tests build or pick before calling the manager's scene methods.
const char* const kThreeImages = "three_images_sun_two_lights";
// Gadget id of the render engine option; ClearSceneForRenderer acts only on the values 0 and 1, as
// OnlyTheTwoEnginesClear checks.
constexpr Int32 kRenderEngine = 10040;

// ---- hiding -----------------------------------------------------------------------------------------

TEST_F(EarlierSetsTest, ABuildHidesEveryEarlierSetWithTwoUndoEntriesEach)
{
	AddEarlierSet(Doc(), "First");
	AddEarlierSet(Doc(), "Second");
	AddEarlierSet(Doc(), "Third");
	// Three earlier sets plus the built one give four sets at the top; the new one comes first, so
	// index 0 is the new set and 1 to 3 are the earlier ones.
	Build(kThreeImages);
	const ojson objects = Dump(Doc())["objects"];
	ASSERT_EQ(NamesOf(objects), (std::vector<std::string>{"sIBL_Set", "sIBL_Set", "sIBL_Set", "sIBL_Set"}));
	EXPECT_EQ(objects[0]["editorMode"], MODE_UNDEF) << "the new set is visible";
	EXPECT_EQ(objects[0]["renderMode"], MODE_UNDEF);
	for (int i = 1; i <= 3; ++i)
	{
		EXPECT_EQ(objects[i]["editorMode"], MODE_OFF);
		EXPECT_EQ(objects[i]["renderMode"], MODE_OFF);
		EXPECT_EQ(objects[i]["children"][1]["editorMode"], MODE_UNDEF) << "what lies below a set stays";
	}
	// The earlier sets' suns are switched off first, then the sets hidden, then the new set made.
	const std::vector<std::string> entries = UndoLines(Doc())[0];
	// Entries read as kind, type and name. The first ten are 3 sun changes, 2 hiding changes for
	// each of the 3 earlier sets (6), then the new set: 3 + 6 + 1 = 10.
	const std::string sun = "CHANGE " + std::to_string(Olight) + " sIBL_Sun";
	const std::string hide = "CHANGE " + std::to_string(Onull) + " sIBL_Set";
	EXPECT_EQ(std::vector<std::string>(entries.begin(), entries.begin() + 10),
		(std::vector<std::string>{sun, sun, sun, hide, hide, hide, hide, hide, hide, "NEWOBJ " + std::to_string(Onull) + " sIBL_Set"}));
	// The first earlier set, right after the new one, receives exactly one update message from
	// being hidden.
	BaseObject* earlier = Doc()->GetFirstObject()->GetNext();
	EXPECT_EQ(hosttest::MessageCount(earlier, MSG_UPDATE), 1);
}

TEST_F(EarlierSetsTest, HidingFindsSetsInGroupsButNotInsideSetsAndNotByAnotherCase)
{
	BaseObject* group = AddObject(Doc(), Onull, "Group");
	BaseObject* inGroup = AddEarlierSet(Doc(), "In a group", group);
	BaseObject* outer = AddEarlierSet(Doc(), "Outer");
	BaseObject* inner = AddEarlierSet(Doc(), "Inner", outer);
	BaseObject* lower = AddObject(Doc(), Onull, "sibl_set");
	BaseObject* upper = AddObject(Doc(), Onull, "SIBL_SET");
	Pick(kThreeImages);
	Doc()->StartUndo();
	// The walk starts at the first object, goes into ordinary groups but not below a set null, and
	// compares names with their case, so sibl_set and SIBL_SET stay visible.
	manager.HidePresetSets(Doc(), Doc()->GetFirstObject());
	Doc()->EndUndo();
	EXPECT_EQ(inGroup->GetEditorMode(), MODE_OFF);
	EXPECT_EQ(outer->GetRenderMode(), MODE_OFF);
	EXPECT_EQ(inner->GetEditorMode(), MODE_UNDEF) << "below a set null nothing is visited";
	EXPECT_EQ(lower->GetEditorMode(), MODE_UNDEF);
	EXPECT_EQ(upper->GetEditorMode(), MODE_UNDEF);
	EXPECT_EQ(group->GetEditorMode(), MODE_UNDEF);
	// Two sets are hidden (the one in the group and Outer), with two entries each: four.
	EXPECT_EQ(UndoLines(Doc())[0].size(), 4u);
}

TEST_F(EarlierSetsTest, AHiddenSetIsHiddenAgainWithTwoMoreEntries)
{
	BaseObject* set = AddEarlierSet(Doc(), "Earlier");
	// The set is already hidden, yet hiding it again still adds its two change entries; the
	// current modes are not checked first.
	set->SetEditorMode(MODE_OFF);
	set->SetRenderMode(MODE_OFF);
	Pick(kThreeImages);
	Doc()->StartUndo();
	manager.HidePresetSets(Doc(), set);
	Doc()->EndUndo();
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"CHANGE 5140 sIBL_Set", "CHANGE 5140 sIBL_Set"}}));
}

TEST_F(EarlierSetsTest, TwoBuildsInTurnLeaveBothSetsTheOlderHidden)
{
	Build(kThreeImages);
	// The second build hides the first set instead of removing it, and each build leaves one undo
	// group, two in all.
	Build("missing_images");
	const ojson objects = Dump(Doc())["objects"];
	ASSERT_EQ(NamesOf(objects), (std::vector<std::string>{"sIBL_Set", "sIBL_Set"}));
	EXPECT_EQ(objects[0]["children"][2]["name"], "Missing images");
	EXPECT_EQ(objects[0]["editorMode"], MODE_UNDEF);
	EXPECT_EQ(objects[1]["children"][2]["name"], "Three images, sun, two lights");
	EXPECT_EQ(objects[1]["editorMode"], MODE_OFF);
	EXPECT_EQ(objects[1]["renderMode"], MODE_OFF);
	EXPECT_EQ(UndoLines(Doc()).size(), 2u);
}

// ---- removing -----------------------------------------------------------------------------------------

TEST_F(EarlierSetsTest, RemovalTakesEverySetAndTheModulesMaterialsAndNothingElse)
{
	AddEarlierSet(Doc(), "First");
	BaseObject* group = AddObject(Doc(), Onull, "Group");
	AddEarlierSet(Doc(), "In a group", group);
	AddObject(Doc(), Osky, "sIBL_BGSky");
	AddObject(Doc(), Olight, "sIBL_Sun", group);
	AddObject(Doc(), Onull, "sibl_set");
	// Nine materials: seven match the names the removal takes, including the duplicate sIBL_RESky,
	// while Wood and the lower-case sibl_bgsky stay.
	for (const char* name : {"sIBL LS frame", "Wood", "sIBL_RESky", "sIBL_Vray_editorBG", "sIBL_RESky", "sIBL LS illum.",
			 "sIBL_BGSky", "sIBL_ENSky", "sibl_bgsky"})
		AddMaterial(Doc(), name);
	Pick(kThreeImages);
	const long long nodes = hosttest::LiveNodeCount();
	manager.RemovePresetSets(Doc());
	const ojson dump = Dump(Doc());
	EXPECT_EQ(NamesOf(dump["objects"]), (std::vector<std::string>{"Group", "sIBL_BGSky", "sibl_set"}));
	EXPECT_EQ(NamesOf(dump["objects"][0]["children"]), std::vector<std::string>{"sIBL_Sun"});
	EXPECT_EQ(NamesOf(dump["materials"]), (std::vector<std::string>{"Wood", "sibl_bgsky"}));
	// The seven removed materials plus the eight object nodes of the two removed sets and what
	// lies below them; the group, sky, sun and sibl_set stay.
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes - 8 - 7);
	// The removal records no undo entry and sends no refresh event; the clear command sends its
	// own refresh.
	EXPECT_EQ(dump["undo"], ojson::array());
	EXPECT_EQ(hosttest::EventCount(), 0) << "no refresh of its own";
}

TEST_F(EarlierSetsTest, UndoAfterARemovingBuildKeepsTheRemovedSetsGoneAndTheRestWhole)
{
	Build(kThreeImages);
	AddObject(Doc(), Ocube, "User's cube");
	// With kRemoveOldSets on, the second build frees the first set instead of hiding it, while the
	// user's cube stays.
	Build("missing_images", {{kRemoveOldSets, "true"}});
	ojson dump = Dump(Doc());
	ASSERT_EQ(NamesOf(dump["objects"]), (std::vector<std::string>{"sIBL_Set", "User's cube"}));
	EXPECT_EQ(dump["objects"][0]["children"][2]["name"], "Missing images");
	// The first build's entries for the freed nodes are gone; its entry for the GI post stays.
	EXPECT_EQ(UndoLines(Doc())[0], (std::vector<std::string>{"NEWOBJ " + std::to_string(VPglobalillumination) + " "}));

	// The first undo takes back the second build as a whole: its set and materials go, the cube
	// added outside any build stays, and the first build's GI post remains.
	ASSERT_TRUE(hosttest::Undo(Doc()));
	dump = Dump(Doc());
	EXPECT_EQ(NamesOf(dump["objects"]), std::vector<std::string>{"User's cube"});
	EXPECT_EQ(dump["materials"], ojson::array());
	EXPECT_EQ(dump["renderData"]["videoPosts"].size(), 1u);
	ASSERT_TRUE(hosttest::Undo(Doc())) << "what is left of the first build";
	EXPECT_EQ(Dump(Doc())["renderData"]["videoPosts"], ojson::array());
	// Only two undo groups existed, so a third undo finds nothing and the cube is still there.
	EXPECT_FALSE(hosttest::Undo(Doc()));
	EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"User's cube"});
}

// ---- the order of freeing -------------------------------------------------------------------------------

// A tree of plain nodes, to watch the order in which the walk hands nodes over.
struct TestNode
{
	int id = 0;
	TestNode* up = nullptr;
	TestNode* down = nullptr;
	TestNode* next = nullptr;
	TestNode* pred = nullptr;
	// Set by the release callback; from then on every link getter fails the test if the walk calls
	// it.
	bool released = false;

	// The walk reaches links only through these getters, so each read after a release is caught.
	TestNode* GetUp() const { return Check(up); }
	TestNode* GetDown() const { return Check(down); }
	TestNode* GetNext() const { return Check(next); }
	TestNode* GetPred() const { return Check(pred); }

	// The walk reads no link of a node it has handed over.
	TestNode* Check(TestNode* link) const
	{
		EXPECT_FALSE(released) << "node " << id << " read after release";
		return link;
	}
};

struct TestTree
{
	// Owns the nodes; a node's index in nodes equals its id, which is how the tests pick the start
	// node.
	std::vector<std::unique_ptr<TestNode>> nodes;

	// Puts the new node right after `after`, or first below parent when after is null, mending
	// next and pred on both sides; with both null the node is a loose root.
	TestNode* Add(TestNode* parent, TestNode* after)
	{
		nodes.push_back(std::make_unique<TestNode>());
		TestNode* node = nodes.back().get();
		node->id = static_cast<int>(nodes.size()) - 1;
		node->up = parent;
		node->pred = after;
		if (after != nullptr)
		{
			node->next = after->next;
			after->next = node;
		}
		else if (parent != nullptr)
		{
			node->next = parent->down;
			parent->down = node;
		}
		if (node->next != nullptr)
			node->next->pred = node;
		return node;
	}
};

// Takes a node out of its list, as freeing does.
void Unlink(TestNode* node)
{
	// Mends only the siblings and the parent's down pointer; the node's own links and its children
	// stay as they are.
	if (node->pred != nullptr)
		node->pred->next = node->next;
	else if (node->up != nullptr)
		node->up->down = node->next;
	if (node->next != nullptr)
		node->next->pred = node->pred;
}

// Freeing exactly as described: below first (while there is a first child, free it the same
// way with the flag off), then the following sibling unless spared, last the node itself.
void ReferenceOrder(TestNode* node, bool spare, std::vector<int>& order)
{
	// Each call unlinks the node it frees, so node->down moves to the next child until none is
	// left.
	while (node->down != nullptr)
		ReferenceOrder(node->down, false, order);
	// Following siblings are freed through next before the node itself, so a row 1, 2, 3 with no
	// children started at 1 is freed as 3, 2, 1.
	if (!spare && node->next != nullptr)
		ReferenceOrder(node->next, false, order);
	order.push_back(node->id);
	Unlink(node);
}

// A random tree of n nodes under one root (node 0), children appended in order.
void RandomTree(TestTree& tree, int n, std::mt19937& random)
{
	// Node 0 is the root; every later node is appended after the last child of a node picked by
	// random() % all.size(), so shapes range from wide to deep.
	TestNode* root = tree.Add(nullptr, nullptr);
	std::vector<TestNode*> all{root};
	for (int i = 1; i < n; ++i)
	{
		TestNode* parent = all[random() % all.size()];
		TestNode* last = parent->down;
		while (last != nullptr && last->next != nullptr)
			last = last->next;
		all.push_back(tree.Add(parent, last));
	}
}

TEST_F(EarlierSetsTest, FreeingKeepsTheOrderOfTheDescribedRecursion)
{
	// A fixed seed, so a failing round repeats with the same trees.
	std::mt19937 random(20241217);
	for (int round = 0; round < 300; ++round)
	{
		// Between 1 and 40 nodes per round.
		const int n = 1 + static_cast<int>(random() % 40);
		TestTree reference, walked;
		// Two generators in the same state build the same tree twice, one for the expected order
		// and one for the walk.
		std::mt19937 shape(random());
		std::mt19937 same = shape;
		RandomTree(reference, n, shape);
		RandomTree(walked, n, same);
		// Start at any node but the root, sparing its siblings or not.
		const int start = n == 1 ? 0 : 1 + static_cast<int>(random() % (n - 1));
		const bool spare = random() % 2 == 0;
		SCOPED_TRACE(testing::Message() << "round " << round << ", " << n << " nodes, start " << start << (spare ? ", spare" : ""));

		std::vector<int> expected, order;
		ReferenceOrder(reference.nodes[start].get(), spare, expected);
		// The callback demands that a node be handed over only after all its children, then marks
		// it released and unlinks it, as freeing would.
		ReleaseInFreeOrder(walked.nodes[start].get(), spare, [&](TestNode* node) {
			EXPECT_EQ(node->down, nullptr) << "released with children left";
			order.push_back(node->id);
			node->released = true;
			Unlink(node);
		});
		ASSERT_EQ(order, expected);
	}
}

TEST_F(EarlierSetsTest, FreeingATreeSparesThePrecedingSiblingsTheParentAndOnRequestTheFollowingOnes)
{
	BaseObject* parent = AddObject(Doc(), Onull, "Parent");
	AddObject(Doc(), Onull, "Before", parent);
	BaseObject* start = AddObject(Doc(), Onull, "Start", parent);
	AddObject(Doc(), Olight, "Below start", start);
	AddObject(Doc(), Onull, "After", parent);
	AddObject(Doc(), Onull, "Last", parent);
	Pick(kThreeImages);
	const long long nodes = hosttest::LiveNodeCount();
	// With following siblings spared, Start and its light go (2 nodes), and Before, After and Last
	// stay.
	manager.FreeObjectTree(Doc(), start, true);
	EXPECT_EQ(NamesOf(Dump(Doc())["objects"][0]["children"]), (std::vector<std::string>{"Before", "After", "Last"}));
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes - 2);
	// Started at After, now the second child, without sparing: After and Last go, the earlier
	// Before and the parent stay, 4 nodes fewer in all.
	manager.FreeObjectTree(Doc(), parent->GetDown()->GetNext(), false);
	EXPECT_EQ(NamesOf(Dump(Doc())["objects"][0]["children"]), std::vector<std::string>{"Before"});
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes - 4);
}

// A set null with count nulls below it: all children of it (wide) or each inside the one before (deep).
BaseObject* MakeBigSet(BaseDocument* doc, int count, bool deep)
{
	BaseObject* set = AddObject(doc, Onull, "sIBL_Set");
	BaseObject* parent = set;
	BaseObject* pred = nullptr;
	for (int i = 0; i < count; ++i)
	{
		// Alternates null and light objects.
		BaseObject* op = BaseObject::Alloc(i % 2 == 0 ? Onull : Olight);
		EXPECT_NE(op, nullptr);
		if (op == nullptr)
			break;
		// Wide puts each object after the previous one under the set; deep puts each inside the
		// previous one.
		doc->InsertObject(op, parent, pred, false);
		if (deep)
			parent = op;
		else
			pred = op;
	}
	return set;
}

TEST_F(EarlierSetsTest, SetsOf100000ObjectsWideOrDeepAreRemovedAndHiddenWithoutRecursion)
{
	// kCount objects hang below one set, either as a single row or as a chain kCount deep.
	constexpr int kCount = 100000;
	Pick(kThreeImages);
	for (const bool deep : {false, true})
	{
		SCOPED_TRACE(deep ? "deep" : "wide");
		hosttest::NewActiveDocument();
		const long long empty = hosttest::LiveNodeCount();
		// The set to hide sits at the bottom of a deep chain, or after a wide row of objects.
		BaseObject* holder = MakeBigSet(Doc(), kCount, deep);
		holder->SetName("Holder"_s);
		BaseObject* bottom = holder;
		// bottom ends at the chain's deepest object, or at the row's last object, where the set to
		// hide is placed.
		while (bottom->GetDown() != nullptr)
			bottom = deep ? bottom->GetDown() : bottom->GetDownLast();
		BaseObject* hidden = AddObject(Doc(), Onull, "sIBL_Set", bottom);
		Doc()->StartUndo();
		manager.HidePresetSets(Doc(), Doc()->GetFirstObject());
		Doc()->EndUndo();
		EXPECT_EQ(hidden->GetEditorMode(), MODE_OFF);
		// The holder was renamed, so only the buried set is hidden, with its two entries.
		EXPECT_EQ(hosttest::UndoGroups(Doc())[0].size(), 2u);

		// A second big set under the real name; the removal takes it with its kCount objects, and
		// the buried set as well.
		MakeBigSet(Doc(), kCount, deep);
		manager.RemovePresetSets(Doc());
		EXPECT_EQ(Doc()->SearchObject("sIBL_Set"_s), nullptr);
		// What stays is the holder and its kCount objects: empty + 1 + kCount nodes.
		EXPECT_EQ(hosttest::LiveNodeCount(), empty + 1 + kCount);
		hosttest::NewActiveDocument();
	}
}

// ---- the clear command ----------------------------------------------------------------------------------

const char* const kClearQuestion =
	"This will clear any sIBL preset(s) from the scene for the currently selected render engine. This option cannot "
	"be undone. \n\nAre you sure you want to proceed?";

// A set as the Redshift builder leaves it, with its Lightsmith materials, and a set of this module.
void AddSetsOfBothEngines(BaseDocument* doc)
{
	BaseObject* redshift = AddEarlierSet(doc, "Built for Redshift");
	AddObject(doc, Onull, "Using Redshift", redshift);
	AddEarlierSet(doc, "Built for the standard renderer");
	AddObject(doc, Ocube, "Table");
	AddMaterial(doc, "sIBL LS illum.");
	AddMaterial(doc, "sIBL LS frame");
	AddMaterial(doc, "sIBL_BGSky");
	AddMaterial(doc, "Wood");
}

TEST_F(EarlierSetsTest, ClearingAnsweredNoChangesNothingAndKeepsTheManagerOpen)
{
	AddSetsOfBothEngines(Doc());
	const std::string before = hosttest::SceneJson(Doc());
	OpenManager();
	hosttest::QueueAnswer(false);
	EXPECT_EQ(Click(kClear), "");
	EXPECT_EQ(BoxTexts(), std::vector<std::string>{kClearQuestion});
	EXPECT_EQ(hosttest::Boxes()[0].kind, "question");
	// The scene's JSON is unchanged and the manager dialog is still registered under its command
	// id.
	EXPECT_EQ(hosttest::SceneJson(Doc()), before);
	EXPECT_EQ(hosttest::FindDialog(VELKIN_COMMAND_ID), &manager);
}

TEST_F(EarlierSetsTest, ClearingAnsweredYesRemovesTheSetsOfEitherEngineRefreshesAndCloses)
{
	AddSetsOfBothEngines(Doc());
	OpenManager();
	hosttest::QueueAnswer(true);
	EXPECT_EQ(Click(kClear), "");
	const ojson dump = Dump(Doc());
	EXPECT_EQ(NamesOf(dump["objects"]), std::vector<std::string>{"Table"});
	EXPECT_EQ(NamesOf(dump["materials"]), std::vector<std::string>{"Wood"});
	// One refresh event, the manager closed, and no undo step recorded.
	EXPECT_EQ(hosttest::EventCount(), 1);
	EXPECT_EQ(hosttest::FindDialog(VELKIN_COMMAND_ID), nullptr);
	EXPECT_FALSE(hosttest::Undo(Doc())) << "a clear records nothing to undo";
}

TEST_F(EarlierSetsTest, UndoAfterAClearDoesNotBringTheSetBack)
{
	Build(kThreeImages);
	OpenManager();
	hosttest::QueueAnswer(true);
	EXPECT_EQ(Click(kClear), "");
	EXPECT_EQ(Dump(Doc())["objects"], ojson::array());
	// An undo step remains from the build, but undoing it brings back no object or material.
	EXPECT_TRUE(hosttest::Undo(Doc())) << "what is left of the build: its GI post";
	const ojson dump = Dump(Doc());
	EXPECT_EQ(dump["objects"], ojson::array());
	EXPECT_EQ(dump["materials"], ojson::array());
}

TEST_F(EarlierSetsTest, WithoutTheQuestionOptionClearingAsksNothing)
{
	AddSetsOfBothEngines(Doc());
	OpenManager();
	// Option stores the value through the gadget's command, unlike SetValueOnly used further down.
	Option(kConfirmClear, "false");
	EXPECT_EQ(Click(kClear), "");
	EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
	EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"Table"});
}

TEST_F(EarlierSetsTest, ClearingWithoutADocumentStillRefreshesAndCloses)
{
	OpenManager();
	// With no active document the clear still sends its refresh and closes the manager.
	hosttest::SetActiveDocument(nullptr);
	hosttest::QueueAnswer(true);
	EXPECT_EQ(Click(kClear), "");
	EXPECT_EQ(hosttest::EventCount(), 1);
	EXPECT_EQ(hosttest::FindDialog(VELKIN_COMMAND_ID), nullptr);
}

TEST_F(EarlierSetsTest, OnlyTheTwoEnginesClear)
{
	Pick(kThreeImages);
	// Every engine value other than 0 and 1 leaves the scene as it was.
	for (const Int32 engine : {-1, 2, 1036219})
	{
		AddSetsOfBothEngines(Doc());
		const std::string before = hosttest::SceneJson(Doc());
		manager.ClearSceneForRenderer(Doc(), engine);
		EXPECT_EQ(hosttest::SceneJson(Doc()), before) << engine;
		hosttest::NewActiveDocument();
	}
	for (const Int32 engine : {0, 1})
	{
		AddSetsOfBothEngines(Doc());
		manager.ClearSceneForRenderer(Doc(), engine);
		EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"Table"}) << engine;
		hosttest::NewActiveDocument();
	}
}

// The standard renderer's global illumination post and, after it, Redshift's post.
struct PostsOfBothEngines
{
	BaseVideoPost* gi = nullptr;
	BaseVideoPost* redshift = nullptr;
};

PostsOfBothEngines AddPostsOfBothEngines(BaseDocument* doc)
{
	// The GI post goes in first and engine 1's post after it, so each test can count messages to
	// each post separately.
	PostsOfBothEngines posts{BaseVideoPost::Alloc(VPglobalillumination), BaseVideoPost::Alloc(Redshift::VIDEOPOST)};
	EXPECT_NE(posts.gi, nullptr);
	EXPECT_NE(posts.redshift, nullptr) << "Redshift is installed";
	RenderData* renderData = doc->GetActiveRenderData();
	renderData->InsertVideoPost(posts.gi, nullptr);
	renderData->InsertVideoPost(posts.redshift, posts.gi);
	return posts;
}

// A new active document with the sets and the video posts of both engines.
PostsOfBothEngines NewDocumentOfBothEngines()
{
	hosttest::NewActiveDocument();
	AddSetsOfBothEngines(GetActiveDocument());
	return AddPostsOfBothEngines(GetActiveDocument());
}

TEST_F(EarlierSetsTest, ClearingUpdatesRedshiftsVideoPostOnlyWithRedshiftChosenAndInstalled)
{
	const struct
	{
		const char* what;
		const char* engine;
		bool installed;  // as the manager found it when it opened
		long long updates;
	} cases[] = {
		{"Redshift chosen and installed", "1", true, 1},
		{"Redshift chosen, not installed", "1", false, 0},
		{"standard renderer chosen", "0", true, 0},
	};
	hosttest::InstallRedshift();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const PostsOfBothEngines posts = NewDocumentOfBothEngines();
		OpenManager();
		Option(kRenderEngine, c.engine);
		// Overwritten after opening, so this flag, not what was found installed, decides whether
		// engine 1's post is updated.
		manager.redshiftInstalled = c.installed;
		hosttest::QueueAnswer(true);
		EXPECT_EQ(Click(kClear), "");
		// The sets go in every case; engine 1's post gets one update only when engine 1 is chosen
		// and flagged installed, and the GI post never gets one.
		EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"Table"}) << "removed with either engine";
		EXPECT_EQ(hosttest::MessageCount(posts.redshift, MSG_UPDATE), c.updates);
		EXPECT_EQ(hosttest::MessageCount(posts.gi, MSG_UPDATE), 0);
	}
}

// The clear takes the options as they were stored when their gadgets changed: a gadget given a
// value without its command changes neither the question nor the engine.
TEST_F(EarlierSetsTest, ClearingActsOnTheStoredOptionsNotOnWhatTheGadgetsHoldNow)
{
	const struct
	{
		const char* what;
		const char* confirmStored;
		const char* confirmShown;
		const char* engineStored;
		const char* engineShown;
		bool asked;
		long long updates;
	} cases[] = {
		{"question on, its box since unticked", "true", "false", "1", "1", true, 1},
		{"question off, its box since ticked", "false", "true", "1", "1", false, 1},
		{"standard renderer, Redshift since shown", "false", "false", "0", "1", false, 0},
		{"Redshift, the standard renderer since shown", "false", "false", "1", "0", false, 1},
	};
	hosttest::InstallRedshift();
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const PostsOfBothEngines posts = NewDocumentOfBothEngines();
		OpenManager();
		Option(kConfirmClear, c.confirmStored);
		Option(kRenderEngine, c.engineStored);
		// SetValueOnly changes what the gadget shows without its command, so the stored options
		// stay as set above.
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kConfirmClear, c.confirmShown), "");
		ASSERT_EQ(hosttest::SetValueOnly(&manager, kRenderEngine, c.engineShown), "");
		hosttest::ClearBoxes();
		// A yes is queued only when the question is expected, and the recorded boxes then show
		// whether it was asked.
		if (c.asked)
			hosttest::QueueAnswer(true);
		EXPECT_EQ(Click(kClear), "");
		EXPECT_EQ(BoxTexts(), c.asked ? std::vector<std::string>{kClearQuestion} : std::vector<std::string>{});
		EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"Table"});
		EXPECT_EQ(hosttest::MessageCount(posts.redshift, MSG_UPDATE), c.updates);
	}
}

TEST_F(EarlierSetsTest, ClearingForRedshiftWithoutItsPostOrRenderDataStillRemovesTheSets)
{
	hosttest::InstallRedshift();
	OpenManager();
	Option(kRenderEngine, "1");
	// Once with the document's render data and once without it; neither has engine 1's post, and
	// the sets must still be removed.
	for (const bool renderData : {true, false})
	{
		hosttest::NewActiveDocument();
		if (!renderData)
			hosttest::RemoveActiveRenderData();
		AddSetsOfBothEngines(Doc());
		manager.ClearSceneForRenderer(Doc(), 1);
		EXPECT_EQ(NamesOf(Dump(Doc())["objects"]), std::vector<std::string>{"Table"}) << renderData;
	}
}
}  // namespace
