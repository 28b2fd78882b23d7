// The standard builder, driven through the manager as the user drives it: golden dumps of
// representative sets, the frame, the render engine, global illumination, the north turn, the
// light switch-off, one undo step per build, and what a build leaves when an allocation fails.
#include <functional>

#include "hosttest/redshift.h"
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;
using hosttest::FaultKind;

// An empty subclass that gives these tests their own suite name while keeping the fixture's
// helpers (Build, Pick, Apply, Doc, manager and the dump readers).
class SceneStandardTest : public SceneFixture
{
};

// The fixture set most tests build, passed to Build and Pick; kThreeImagesName is the name the
// build gives that set's name null, as the dumps and undo lines show.
const char* const kThreeImages = "three_images_sun_two_lights";
const char* const kThreeImagesName = "Three images, sun, two lights";

// ---- golden dumps ----------------------------------------------------------------------------------

class SceneGoldenTest : public SceneFixture, public testing::WithParamInterface<GoldenCase>
{
};

// The whole document a build leaves, compared with its golden file (tests/golden/README.md says
// how to write them anew on purpose).
TEST_P(SceneGoldenTest, BuildMatchesItsGoldenDump)
{
	const GoldenCase& c = GetParam();
	// Builds the case's set with its option overrides on top of the defaults, then compares the
	// text form of the whole document with the golden file the case names.
	Build(c.set, c.options);
	ExpectGolden(c.golden, GoldenText(Doc()));
}

// Five cases: "spheres" and "omnis" rebuild the three-image set with only their options changed,
// so they differ from the first golden by those options alone; GoldenName turns each case into its
// instance name.
INSTANTIATE_TEST_SUITE_P(Sets, SceneGoldenTest,
	testing::Values(GoldenCase{"three_images_sun_two_lights", kThreeImages, {}},
		GoldenCase{"spheres", kThreeImages, {{kSpheres, "true"}, {kSphereRadius, "2500"}, {kPreviewSize, "7003"}}},
		GoldenCase{"missing_images", "missing_images", {}}, GoldenCase{"omnis", kThreeImages, {{kLightType, "1"}}},
		GoldenCase{"lightsmith_entries", "lightsmith_entries", {}}),
	GoldenName);

// ---- the frame and its undo step -------------------------------------------------------------------

TEST_F(SceneStandardTest, TheSetNullReadsFrameThenNewestObjectsFirst)
{
	Build(kThreeImages);
	// Only the set null stands at the top level of a fresh document; everything the build makes
	// hangs under it.
	const ojson objects = Dump(Doc())["objects"];
	ASSERT_EQ(NamesOf(objects), std::vector<std::string>{"sIBL_Set"});
	EXPECT_EQ(objects[0]["type"], Onull);
	// Each new child is inserted first, so children read in reverse order of creation: the frame
	// is made as name, engine, warning and reads warning, engine, name; the skies and lights are
	// made BGSky to Rim and read Rim to BGSky.
	EXPECT_EQ(NamesOf(objects[0]["children"]),
		(std::vector<std::string>{kWarningNull, kStandardEngineNull, kThreeImagesName, "Rim", "Key", "sIBL_Sun", "sIBL_RESky",
			"sIBL_ENSky", "sIBL_BGSky"}));
	std::vector<Int32> types;
	for (const ojson& child : objects[0]["children"])
		types.push_back(child["type"].get<Int32>());
	// Parallel to the names above: three nulls, then the two lights and the sun, then the three
	// skies.
	EXPECT_EQ(types, (std::vector<Int32>{Onull, Onull, Onull, Olight, Olight, Olight, Osky, Osky, Osky}));
}

TEST_F(SceneStandardTest, ABuildIsOneUndoStepWithAnEntryPerChangeAndInsertion)
{
	Build(kThreeImages);
	// Object types as decimal strings, because each undo line reads "KIND type name".
	const std::string set = std::to_string(Onull), sky = std::to_string(Osky), mat = std::to_string(Mmaterial),
					  light = std::to_string(Olight);
	// One outer entry, so one undo group of 27 entries in creation order: the four nulls, the
	// three skies, then each sky's material followed by two changes of that sky, the sun, the
	// global illumination post (empty name), the two lights, and a final change of the set null.
	const std::vector<std::vector<std::string>> expected = {{
		"NEWOBJ " + set + " sIBL_Set",
		"NEWOBJ " + set + " " + kThreeImagesName,
		"NEWOBJ " + set + " " + kStandardEngineNull,
		"NEWOBJ " + set + " " + kWarningNull,
		"NEWOBJ " + sky + " sIBL_BGSky",
		"NEWOBJ " + sky + " sIBL_ENSky",
		"NEWOBJ " + sky + " sIBL_RESky",
		"NEWOBJ " + mat + " sIBL_BGSky",
		"CHANGE " + sky + " sIBL_BGSky",
		"CHANGE " + sky + " sIBL_BGSky",
		"NEWOBJ " + mat + " sIBL_ENSky",
		"CHANGE " + sky + " sIBL_ENSky",
		"CHANGE " + sky + " sIBL_ENSky",
		"NEWOBJ " + mat + " sIBL_RESky",
		"CHANGE " + sky + " sIBL_RESky",
		"CHANGE " + sky + " sIBL_RESky",
		"NEWOBJ " + light + " sIBL_Sun",
		"CHANGE " + light + " sIBL_Sun",
		"CHANGE " + light + " sIBL_Sun",
		"NEWOBJ " + std::to_string(VPglobalillumination) + " ",
		"NEWOBJ " + light + " Key",
		"CHANGE " + light + " Key",
		"CHANGE " + light + " Key",
		"NEWOBJ " + light + " Rim",
		"CHANGE " + light + " Rim",
		"CHANGE " + light + " Rim",
		"CHANGE " + set + " sIBL_Set",
	}};
	EXPECT_EQ(UndoLines(Doc()), expected);
	// The whole build counts as exactly one event, however many nodes it makes.
	EXPECT_EQ(hosttest::EventCount(), 1);
}

// A user's scene: lights nested in groups (one already off), a null whose name differs from a set
// null's in case alone, an earlier set, a user material and one of the module's names, render
// data of another engine with a disabled global illumination post and a setting of its own.
void MakeUserScene(BaseDocument* doc)
{
	BaseObject* studio = AddObject(doc, Onull, "Studio");
	// Three levels of nulls put "Desk lamp" four deep, so switching off has to descend past the
	// top level.
	BaseObject* rig = AddObject(doc, Onull, "Rig", studio);
	BaseObject* stand = AddObject(doc, Onull, "Stand", rig);
	AddObject(doc, Olight, "Desk lamp", stand);
	BaseObject* ceiling = AddObject(doc, Olight, "Ceiling");
	// The light's on state is its deform mode (as Lights reads it); "Ceiling" starts off.
	ceiling->SetDeformMode(false);
	// Differs from "sIBL_Set" only in case: the builder treats its lamp as one of the user's
	// lights, and WithoutEarlierSets keeps it.
	BaseObject* lower = AddObject(doc, Onull, "sibl_set");
	AddObject(doc, Olight, "Lamp in lower-case set", lower);
	// Per the node count checked below, an earlier set adds four objects and one material.
	AddEarlierSet(doc, "Earlier set");
	AddObject(doc, Ocube, "Table");
	AddMaterial(doc, "Wood");
	// A user material that carries one of the module's sky names.
	AddMaterial(doc, "sIBL_ENSky");

	RenderData* renderData = doc->GetActiveRenderData();
	BaseContainer data = renderData->GetData();
	// An engine id other than the standard one, so a build has to switch it.
	data.SetInt32(RDATA_RENDERENGINE, 1036219);
	// A setting of the render data's own, which must survive the engine switch.
	data.SetFloat(1234, 0.5);
	renderData->SetData(data, false);
	BaseVideoPost* gi = BaseVideoPost::Alloc(VPglobalillumination);
	ASSERT_NE(gi, nullptr);
	gi->SetAllBits(BIT_VPDISABLED);
	// A disabled global illumination post, inserted with no predecessor so it stands first.
	renderData->InsertVideoPost(gi, nullptr);
}

// The dump with every top-level set null and every material of the module's names taken out:
// what a build that removes earlier sets cannot give back.
ojson WithoutEarlierSets(ojson dump)
{
	// Every material name the module makes; a removing build takes out all materials so named, the
	// user's "sIBL_ENSky" among them.
	const std::vector<std::string> materials = {"sIBL_BGSky", "sIBL_ENSky", "sIBL_RESky", "sIBL_Vray_editorBG",
		"sIBL LS illum.", "sIBL LS frame"};
	ojson objects = ojson::array(), kept = ojson::array();
	// Only top-level objects named exactly "sIBL_Set" are dropped; the lower-case "sibl_set"
	// stays.
	for (const ojson& object : dump["objects"])
		if (object["name"] != "sIBL_Set")
			objects.push_back(object);
	for (const ojson& material : dump["materials"])
		if (std::find(materials.begin(), materials.end(), material["name"].get<std::string>()) == materials.end())
			kept.push_back(material);
	dump["objects"] = objects;
	dump["materials"] = kept;
	return dump;
}

struct UndoCase
{
	// The label SCOPED_TRACE prints when the case fails.
	const char* what;
	bool userScene;
	bool standardEngine;  // the user's scene already renders with the standard engine
	// Option key and value overrides handed to Build.
	std::vector<std::pair<Int32, std::string>> options;
	bool removes;  // the build removes earlier sets, which undo does not bring back
};

TEST_F(SceneStandardTest, UndoAfterABuildGivesBackTheDocumentAsItWas)
{
	const UndoCase cases[] = {
		{"empty document, default options", false, false, {}, false},
		{"user's scene, default options", true, false, {}, false},
		{"user's scene, spheres, omnis, no GI, no north", true, false,
			{{kSpheres, "true"}, {kLightType, "1"}, {kEnableGI, "false"}, {kNorth, "false"}}, false},
		{"user's scene, lights left on", true, false, {{kSwitchOffLights, "false"}}, false},
		// No undo entry for the render data then: the GI post's own entry gives its state back.
		{"user's scene with the standard engine", true, true, {}, false},
		{"user's scene, earlier sets removed", true, false, {{kRemoveOldSets, "true"}}, true},
	};
	for (const UndoCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		// A fresh document and fresh manager settings each case, so no case sees the scene or
		// options of the one before.
		hosttest::NewActiveDocument();
		manager.settings = ManagerSettings();
		if (c.userScene)
			MakeUserScene(Doc());
		if (c.standardEngine)
		{
			BaseContainer data = Doc()->GetActiveRenderData()->GetData();
			data.SetInt32(RDATA_RENDERENGINE, RDATA_RENDERENGINE_STANDARD);
			// Sets the standard engine before the build, so the build has no engine change to
			// record.
			Doc()->GetActiveRenderData()->SetData(data, true);
		}
		const ojson before = DumpWithoutEvents(Doc());
		// Taken before the build, so the check after undo shows whether undo freed every node the
		// build allocated.
		const long long nodes = hosttest::LiveNodeCount();
		Build(kThreeImages, c.options);
		// The build must have left exactly one undo group, whatever the options.
		ASSERT_EQ(UndoLines(Doc()).size(), 1u);
		ASSERT_TRUE(hosttest::Undo(Doc()));
		// With removal, undo restores everything except the earlier sets and module-named
		// materials, which WithoutEarlierSets strips from the "before" dump.
		EXPECT_EQ(DumpWithoutEvents(Doc()), c.removes ? WithoutEarlierSets(before) : before);
		// With removal the live count ends five below the start; otherwise it matches exactly.
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes - (c.removes ? 5 : 0)) << "the earlier set's 4 objects, 1 material";
		// A second undo finds nothing left, because the build's group was the only one.
		EXPECT_FALSE(hosttest::Undo(Doc())) << "a build is one undo step";
	}
}

// ---- the apply command -------------------------------------------------------------------------------

TEST_F(SceneStandardTest, ApplyWithNoSetLoadedReadsTheOptionsBuildsNothingAndStaysOpen)
{
	Open();
	// An empty string from SetValueOnly or Click means no error was reported.
	ASSERT_EQ(hosttest::SetValueOnly(&manager, kNorth, "false"), "");
	EXPECT_EQ(Click(kApply), "");
	EXPECT_FALSE(manager.settings.rotateToNorth) << "the options are read all the same";
	// The manager is still the dialog registered under the command id, so apply without a set
	// leaves it open.
	EXPECT_EQ(hosttest::FindDialog(VELKIN_COMMAND_ID), &manager);
	EXPECT_EQ(Dump(Doc())["objects"], ojson::array());
}

TEST_F(SceneStandardTest, ApplyClosesTheManagerAlsoWhenNothingCouldBeBuilt)
{
	Pick(kThreeImages);
	// With no active document, apply has nowhere to build, so no event is counted.
	hosttest::SetActiveDocument(nullptr);
	Apply();
	EXPECT_EQ(hosttest::EventCount(), 0);
}

TEST_F(SceneStandardTest, ApplyBuildsTheSetWithTheOptionsTheGadgetsShow)
{
	Pick(kThreeImages);
	// Typed into the gadget without its command reaching the manager: apply reads it anyway.
	ASSERT_EQ(hosttest::SetValueOnly(&manager, kLightType, "1"), "");
	Apply();
	EXPECT_EQ(Param(NodeNamed(FirstSet()["children"], "Key"), LIGHT_TYPE)["value"], LIGHT_TYPE_OMNI);
}

// Redshift chosen while the manager found it missing (a choice stored while it was there): the
// standard builder builds the set, and no message box comes.
TEST_F(SceneStandardTest, ApplyWithRedshiftChosenButNotInstalledBuildsForTheStandardRendererAndCloses)
{
	hosttest::InstallRedshift();
	Pick(kThreeImages);
	// Entry 1 of the renderer drop-down selects Redshift while it is installed; dropping
	// redshiftInstalled afterwards leaves that stored choice behind.
	Option(10040, "1");
	ASSERT_EQ(manager.settings.renderEngine, 1);
	manager.redshiftInstalled = false;
	Apply();
	// The standard engine null at index one shows the standard builder ran.
	EXPECT_EQ(NamesOf(FirstSet()["children"])[1], kStandardEngineNull);
	EXPECT_EQ(hosttest::Boxes().size(), 0u);
}

// ---- render engine and global illumination --------------------------------------------------------

TEST_F(SceneStandardTest, AnotherRenderEngineBecomesTheStandardOneWithAnUndoEntryAndANotification)
{
	MakeUserScene(Doc());
	RenderData* renderData = Doc()->GetActiveRenderData();
	Build(kThreeImages);
	// Reads with -1 as the fallback, so a missing engine entry cannot pass as standard.
	EXPECT_EQ(renderData->GetData().GetInt32(RDATA_RENDERENGINE, -1), RDATA_RENDERENGINE_STANDARD);
	EXPECT_EQ(renderData->GetData().GetFloat(1234), 0.5) << "the engine is merged into the settings";
	// The render data change is the group's first entry, before any object is made; Rbase with an
	// empty name.
	EXPECT_EQ(UndoLines(Doc())[0][0], "CHANGE " + std::to_string(Rbase) + " ");
	EXPECT_EQ(hosttest::RenderDataNotifications(), 1);
	EXPECT_EQ(hosttest::MessageCount(renderData, MSG_UPDATE), 1);
}

TEST_F(SceneStandardTest, TheStandardEngineAlreadyChosenGetsNoUndoEntryAndNoNotification)
{
	RenderData* renderData = Doc()->GetActiveRenderData();
	Build(kThreeImages);
	const std::vector<std::string> entries = UndoLines(Doc())[0];
	for (const std::string& line : entries)
		EXPECT_NE(line.rfind("CHANGE " + std::to_string(Rbase), 0), 0u) << line;
	EXPECT_EQ(hosttest::RenderDataNotifications(), 0);
	// The one update comes from the global illumination post that the build adds.
	EXPECT_EQ(hosttest::MessageCount(renderData, MSG_UPDATE), 1);
}

struct GiCase
{
	const char* what;
	// post is the global illumination post's state before the build, postAfter its state after; -1
	// means there is no such post.
	int post;  // -1 none, 0 enabled, 1 disabled
	bool on;
	int postAfter;  // -1 none, 0 enabled, 1 disabled
	// Whether the build's undo group has an entry naming the global illumination post type.
	bool undoEntry;
	bool otherPost = false;  // another video post (Redshift's) stands first before the build
};

// The types of the render data's video posts, in their order.
std::vector<Int32> PostTypes(const RenderData* renderData)
{
	// Walks the post list from its head to the end, in list order.
	std::vector<Int32> types;
	for (const BaseVideoPost* post = renderData->GetFirstVideoPost(); post != nullptr; post = post->GetNext())
		types.push_back(post->GetType());
	return types;
}

TEST_F(SceneStandardTest, GlobalIlluminationIsSwitchedByThePostsBit)
{
	const GiCase cases[] = {
		{"no post, on: one is added first, enabled", -1, true, 0, true},
		{"no post, off: nothing is added", -1, false, -1, false},
		{"disabled post, on: enabled, with an undo entry", 1, true, 0, true},
		{"enabled post, off: disabled, with an undo entry", 0, false, 1, true},
		{"enabled post, on: stays", 0, true, 0, false},
		{"disabled post, off: stays", 1, false, 1, false},
		{"another post only, on: the new one goes before it", -1, true, 0, true, true},
		{"another post only, off: nothing is added", -1, false, -1, false, true},
		{"disabled post after another, on: found and enabled where it stands", 1, true, 0, true, true},
	};
	// Installed once before the loop, as the otherPost cases allocate Redshift's video post.
	hosttest::InstallRedshift();
	for (const GiCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		RenderData* renderData = Doc()->GetActiveRenderData();
		std::vector<Int32> types;
		if (c.otherPost)
		{
			BaseVideoPost* other = BaseVideoPost::Alloc(Redshift::VIDEOPOST);
			ASSERT_NE(other, nullptr);
			renderData->InsertVideoPost(other, nullptr);
			// types holds the expected post order, built up as posts are inserted.
			types.push_back(Redshift::VIDEOPOST);
		}
		if (c.post >= 0)
		{
			BaseVideoPost* post = BaseVideoPost::Alloc(VPglobalillumination);
			ASSERT_NE(post, nullptr);
			// An extra bit alongside the disabled bit, to show the build changes only the disabled
			// bit.
			post->SetAllBits(c.post == 1 ? BIT_VPDISABLED | 16 : 16);
			// Inserted after the current first post: behind Redshift's when otherPost is set, at
			// the head when the list is empty.
			renderData->InsertVideoPost(post, renderData->GetFirstVideoPost());
			types.push_back(VPglobalillumination);
		}
		Build(kThreeImages, {{kEnableGI, c.on ? "true" : "false"}});
		// A post the build adds goes to the head, before any existing post.
		if (c.post < 0 && c.postAfter >= 0)
			types.insert(types.begin(), VPglobalillumination);
		EXPECT_EQ(PostTypes(renderData), types);
		// Searched for wherever it stands, since an existing post may sit behind another.
		const BaseVideoPost* post = renderData->GetFirstVideoPost();
		while (post != nullptr && post->GetType() != VPglobalillumination)
			post = post->GetNext();
		if (c.postAfter < 0)
		{
			EXPECT_EQ(post, nullptr);
			continue;
		}
		ASSERT_NE(post, nullptr);
		EXPECT_EQ(post->GetBit(BIT_VPDISABLED), c.postAfter == 1);
		if (c.post >= 0)
		{
			// Checked only for a post that existed before the build, the only kind carrying the
			// extra bit.
			EXPECT_TRUE(post->GetBit(16)) << "the other bits stay";
		}
		bool entry = false;
		const std::vector<std::string> entries = UndoLines(Doc())[0];
		for (const std::string& line : entries)
			entry = entry || line.rfind(std::to_string(VPglobalillumination)) != std::string::npos;
		EXPECT_EQ(entry, c.undoEntry);
	}
}

TEST_F(SceneStandardTest, WithoutRenderDataTheBuildSaysSoOnceAndBuildsTheRest)
{
	Pick(kThreeImages);
	// The console is cleared after picking, so the one expected line is the first.
	hosttest::RemoveActiveRenderData();
	hosttest::ClearConsole();
	// The build still reports success without render data; only the global illumination step is
	// skipped.
	EXPECT_TRUE(manager.ApplyPresetStandard());
	EXPECT_CONSOLE("Velkin: Error - could not obtain the active render data to set up GI.");
	EXPECT_EQ(hosttest::ConsoleLines()[0].fromLogger, true);
	// All nine children of the set are still built.
	EXPECT_EQ(NamesOf(FirstSet()["children"]).size(), 9u);
	EXPECT_EQ(Dump(Doc())["renderData"], nullptr);
}

TEST_F(SceneStandardTest, NoSelectedSetOrNoDocumentBuildsNothing)
{
	Pick(kThreeImages);
	const std::string before = hosttest::SceneJson(Doc());
	// -1 stands for no selected set: the build returns false and the scene stays the same.
	manager.currentPreset = -1;
	EXPECT_FALSE(manager.ApplyPresetStandard());
	EXPECT_EQ(hosttest::SceneJson(Doc()), before);
	manager.currentPreset = 0;
	// A selected set but no document: nothing is built, no event is counted and no message box
	// appears.
	hosttest::SetActiveDocument(nullptr);
	EXPECT_FALSE(manager.ApplyPresetStandard());
	EXPECT_EQ(hosttest::EventCount(), 0);
	EXPECT_EQ(hosttest::Boxes().size(), 0u);
}

// ---- north -----------------------------------------------------------------------------------------

struct NorthCase
{
	// The set's north as a fraction of a full turn; heading is the expected rotation in radians.
	double north;
	double heading;  // as the Part states it
};

TEST_F(SceneStandardTest, TheSetTurnsToItsNorthWithAnUndoEntryAndAnUpdate)
{
	// heading = (north - 0.25) * 2π - π: north 0.75 gives 0, 0.5 gives -π/2, 0 gives -3π/2.
	const NorthCase cases[] = {
		{0.75, 0.0},
		{0.5, -1.5707963267948966},
		{0.0, -4.71238898038469},
		{0.3, (0.3 - 0.25) * 6.283185307179586 - 3.141592653589793},
	};
	for (const NorthCase& c : cases)
	{
		SCOPED_TRACE(c.north);
		hosttest::NewActiveDocument();
		Pick(kThreeImages);
		// Overrides the picked set's north before apply reads it.
		Selected().north = c.north;
		Apply();
		BaseObject* set = Doc()->GetFirstObject();
		// Only the heading component turns; the other two stay zero.
		EXPECT_EQ(set->GetRelRot(), Vector(c.heading, 0.0, 0.0));
		EXPECT_EQ(FirstSet()["rot"], ojson::parse("[" + ojson(c.heading).dump() + ",0.0,0.0]"));
		// The turn is the last entry of the build's undo group.
		EXPECT_EQ(UndoLines(Doc())[0].back(), "CHANGE " + std::to_string(Onull) + " sIBL_Set");
		EXPECT_EQ(hosttest::MessageCount(set, MSG_UPDATE), 1);
	}
}

TEST_F(SceneStandardTest, WithoutTheNorthOptionTheSetStaysUnturned)
{
	Build(kThreeImages, {{kNorth, "false"}});
	BaseObject* set = Doc()->GetFirstObject();
	EXPECT_EQ(set->GetRelRot(), Vector(0.0, 0.0, 0.0));
	EXPECT_EQ(hosttest::MessageCount(set, MSG_UPDATE), 0);
	// Without the turn, the group ends with Rim's last change.
	EXPECT_EQ(UndoLines(Doc())[0].back(), "CHANGE " + std::to_string(Olight) + " Rim");
}

TEST_F(SceneStandardTest, ASetWithLightsmithEntriesGetsNoSkiesAndNoTurnButItsSkyMaterials)
{
	Build("lightsmith_entries");
	const ojson dump = Dump(Doc());
	// No skies among the children, only Lightsmith objects and lights; the loaded objects sit
	// under "Lightsmith objects".
	EXPECT_EQ(NamesOf(dump["objects"][0]["children"]), (std::vector<std::string>{kWarningNull, kStandardEngineNull,
		"Lightsmith entries", "Lightsmith objects", "Fill", "sIBL_Sun"}));
	EXPECT_EQ(NamesOf(dump["objects"][0]["children"][3]["children"]),
		(std::vector<std::string>{"softbox_frame", "softbox_object"}));
	// No turn, although the north option keeps its default.
	EXPECT_EQ(dump["objects"][0]["rot"], ojson::parse("[0.0,0.0,0.0]"));
	EXPECT_EQ(NamesOf(dump["materials"]),
		(std::vector<std::string>{"sIBL LS frame", "sIBL LS illum.", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}));
	for (const ojson& child : dump["objects"][0]["children"])
		EXPECT_EQ(child["tags"], ojson::array()) << "the sky materials stay unassigned";
}

// ---- switching off the scene's lights --------------------------------------------------------------

// Every light of the document, depth first, as name -> on.
std::vector<std::pair<std::string, bool>> Lights(BaseDocument* doc)
{
	// Iterative depth-first walk: descend to the first child, else climb until some node has a
	// next sibling and step to it; it ends once climbing passes the top level.
	std::vector<std::pair<std::string, bool>> lights;
	BaseObject* op = doc->GetFirstObject();
	while (op != nullptr)
	{
		if (op->GetType() == Olight)
			lights.emplace_back(op->GetName().GetUtf8(), op->GetDeformMode());
		if (op->GetDown() != nullptr)
			op = op->GetDown();
		else
		{
			while (op != nullptr && op->GetNext() == nullptr)
				op = op->GetUp();
			if (op != nullptr)
				op = op->GetNext();
		}
	}
	return lights;
}

TEST_F(SceneStandardTest, SwitchingOffReachesEveryLightOfTheSceneWithAnUndoEntryEach)
{
	MakeUserScene(Doc());
	Build(kThreeImages);
	using L = std::pair<std::string, bool>;
	// The new set's lights come first and stay on; each user light is off, the earlier set's sun
	// included.
	EXPECT_EQ(Lights(Doc()), (std::vector<L>{{"Rim", true}, {"Key", true}, {"sIBL_Sun", true}, {"Desk lamp", false},
								 {"Ceiling", false}, {"Lamp in lower-case set", false}, {"sIBL_Sun", false}}));
	std::vector<std::string> changes;
	const std::vector<std::string> entries = UndoLines(Doc())[0];
	for (const std::string& line : entries)
		if (line.rfind("CHANGE " + std::to_string(Olight), 0) == 0)
			changes.push_back(line);
	// Prefix of a light's change line, with the trailing space before the name.
	const std::string light = "CHANGE " + std::to_string(Olight) + " ";
	// The ceiling light was off already and gets its entry all the same; then the build's own.
	EXPECT_EQ(std::vector<std::string>(changes.begin(), changes.begin() + 4),
		(std::vector<std::string>{light + "Desk lamp", light + "Ceiling", light + "Lamp in lower-case set", light + "sIBL_Sun"}));
	// Four entries for the user's lights in walk order, "Ceiling" included though it was off
	// already, then two for each of the build's three lights.
	EXPECT_EQ(changes.size(), 4u + 6u);
}

TEST_F(SceneStandardTest, LeftOnTheScenesLightsKeepTheirStateWithoutEntries)
{
	MakeUserScene(Doc());
	Build(kThreeImages, {{kSwitchOffLights, "false"}});
	using L = std::pair<std::string, bool>;
	EXPECT_EQ(Lights(Doc()), (std::vector<L>{{"Rim", true}, {"Key", true}, {"sIBL_Sun", true}, {"Desk lamp", true},
								 {"Ceiling", false}, {"Lamp in lower-case set", true}, {"sIBL_Sun", true}}));
}

TEST_F(SceneStandardTest, TheRedshiftSwitchOffLeavesTheHostsLightsAlone)
{
	MakeUserScene(Doc());
	Pick(kThreeImages);
	Doc()->StartUndo();
	// With the flag true the walk looks for Redshift lights only, so host lights get no change and
	// the group stays empty.
	manager.SwitchOffLights(Doc(), Doc()->GetFirstObject(), true);
	Doc()->EndUndo();
	EXPECT_EQ(UndoLines(Doc()), std::vector<std::vector<std::string>>{});
	EXPECT_EQ(Lights(Doc())[0], (std::pair<std::string, bool>{"Desk lamp", true}));
}

TEST_F(SceneStandardTest, TheRedshiftSwitchOffReachesRedshiftLightsOnly)
{
	hosttest::InstallRedshift();
	BaseObject* group = AddObject(Doc(), Onull, "Group");
	BaseObject* redshift = AddObject(Doc(), Redshift::LIGHT, "Redshift area", group);
	BaseObject* host = AddObject(Doc(), Olight, "Host light", group);
	Pick(kThreeImages);
	// First pass with false: the host light goes off and the Redshift one stays on. Second pass
	// with true: the Redshift light goes off, and the host light stays off from the first pass.
	for (const bool flag : {false, true})
	{
		Doc()->StartUndo();
		manager.SwitchOffLights(Doc(), Doc()->GetFirstObject(), flag);
		Doc()->EndUndo();
		EXPECT_EQ(redshift->GetDeformMode(), !flag);
		EXPECT_FALSE(host->GetDeformMode());
	}
}

// A document of count lights, all under one group (wide) or each inside the one before (deep).
void MakeLightTree(BaseDocument* doc, int count, bool deep)
{
	// Every light hangs under one null group.
	BaseObject* parent = AddObject(doc, Onull, "Group");
	BaseObject* pred = nullptr;
	for (int i = 0; i < count; ++i)
	{
		BaseObject* light = BaseObject::Alloc(Olight);
		ASSERT_NE(light, nullptr);
		// Wide: pred is the last light, so each new light goes after it. Deep: pred stays null and
		// each light becomes the next one's parent.
		doc->InsertObject(light, parent, pred, false);
		if (deep)
			parent = light;
		else
			pred = light;
	}
}

TEST_F(SceneStandardTest, SwitchingOffWalksA100000WideOrDeepSceneWithoutRecursion)
{
	// Deep enough that a recursive walk would risk the stack.
	constexpr int kCount = 100000;
	for (const bool deep : {false, true})
	{
		SCOPED_TRACE(deep ? "deep" : "wide");
		hosttest::NewActiveDocument();
		MakeLightTree(Doc(), kCount, deep);
		Pick(kThreeImages);
		Doc()->StartUndo();
		manager.SwitchOffLights(Doc(), Doc()->GetFirstObject(), false);
		Doc()->EndUndo();
		int on = 0;
		for (const auto& light : Lights(Doc()))
			on += light.second;
		EXPECT_EQ(on, 0);
		ASSERT_EQ(hosttest::UndoGroups(Doc()).size(), 1u);
		// One undo entry per light, all in a single group.
		EXPECT_EQ(hosttest::UndoGroups(Doc())[0].size(), static_cast<std::size_t>(kCount));
		// Drops the large document before the next case or teardown.
		hosttest::NewActiveDocument();
	}
}

// ---- allocations that fail --------------------------------------------------------------------------

struct FailureCase
{
	const char* what;
	FaultKind kind;
	// How many allocations of that kind succeed before the one that fails.
	int skip;
	std::vector<std::string> children;  // of the new set null; {"(no set)"} when there is none
	std::vector<std::string> materials;
	// The tag types on the background sky, in their dump order.
	std::vector<Int32> backgroundSkyTags;  // {} also when there is no background sky
	// Whether the global illumination post is expected in the render data.
	bool giPost;
};

TEST_F(SceneStandardTest, AFailedAllocationLeavesOutItsNodeAndTheUndoStepRevertsTheRest)
{
	const std::vector<std::string> frame = {kWarningNull, kStandardEngineNull, kThreeImagesName};
	// Puts the three frame nulls in front of the given children.
	const auto withFrame = [&](std::vector<std::string> rest) {
		rest.insert(rest.begin(), frame.begin(), frame.end());
		return rest;
	};
	const std::vector<std::string> allMaterials = {"sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"};
	const std::vector<std::string> allChildren =
		withFrame({"Rim", "Key", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"});
	const std::vector<Int32> bothTags = {Tcompositing, Ttexture};
	// Object allocations of the build: set null, name, engine and warning nulls, the three skies,
	// the sun, the two lights. Materials, shaders and tags: background, lighting, reflection;
	// tags texture then compositing for each.
	const FailureCase cases[] = {
		{"set null", FaultKind::BaseObject, 0, {"(no set)"}, {}, {}, false},
		{"name null", FaultKind::BaseObject, 1, {"Rim", "Key", "sIBL_Sun"}, allMaterials, {}, true},
		{"engine null", FaultKind::BaseObject, 2,
			{kWarningNull, kThreeImagesName, "Rim", "Key", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}, allMaterials,
			bothTags, true},
		{"warning null", FaultKind::BaseObject, 3,
			{kStandardEngineNull, kThreeImagesName, "Rim", "Key", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"},
			allMaterials, bothTags, true},
		{"background sky", FaultKind::BaseObject, 4, withFrame({"Rim", "Key", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky"}),
			allMaterials, {}, true},
		{"sun", FaultKind::BaseObject, 7, withFrame({"Rim", "Key", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}), allMaterials,
			bothTags, true},
		{"first light", FaultKind::BaseObject, 8, withFrame({"Rim", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}),
			allMaterials, bothTags, true},
		{"background material", FaultKind::Material, 0, allChildren, {"sIBL_RESky", "sIBL_ENSky"}, {Tcompositing}, true},
		{"background material's shader", FaultKind::Shader, 0, allChildren, {"sIBL_RESky", "sIBL_ENSky"}, {Tcompositing},
			true},
		{"lighting material's shader", FaultKind::Shader, 1, allChildren, {"sIBL_RESky", "sIBL_BGSky"}, bothTags, true},
		{"background texture tag", FaultKind::BaseTag, 0, allChildren, allMaterials, {Tcompositing}, true},
		{"background compositing tag", FaultKind::BaseTag, 1, allChildren, allMaterials, {Ttexture}, true},
		{"global illumination post", FaultKind::VideoPost, 0, allChildren, allMaterials, bothTags, false},
	};
	for (const FailureCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		AddEarlierSet(Doc(), "Earlier set");
		const ojson before = DumpWithoutEvents(Doc());
		const long long nodes = hosttest::LiveNodeCount();
		Pick(kThreeImages);
		// Fails one allocation of the case's kind after skip successes, e.g. kind BaseObject with
		// skip 7 fails the sun.
		hosttest::FailNext(c.kind, 1, c.skip);
		Apply();
		// Faults are cleared at once, so the dump, the undo and later cases allocate normally.
		hosttest::ClearFaults();

		const ojson dump = Dump(Doc());
		const ojson& set = dump["objects"][0];
		// The "(no set)" sentinel: the build left no set null, so the only top-level object is the
		// earlier set.
		if (c.children == std::vector<std::string>{"(no set)"})
			EXPECT_EQ(NamesOf(dump["objects"]), std::vector<std::string>{"sIBL_Set"}) << "only the earlier set";
		else
			EXPECT_EQ(NamesOf(set["children"]), c.children);
		EXPECT_EQ(NamesOf(dump["materials"]), c.materials);
		std::vector<Int32> tags;
		// A one-entry list is only the sentinel, so the background sky is looked up only when
		// there is a set.
		const ojson sky = c.children.size() > 1 ? NodeNamed(set["children"], "sIBL_BGSky") : ojson();
		if (!sky.is_null())
		{
			for (const ojson& tag : sky["tags"])
				tags.push_back(tag["type"].get<Int32>());
		}
		EXPECT_EQ(tags, c.backgroundSkyTags);
		EXPECT_EQ(dump["renderData"]["videoPosts"].size(), c.giPost ? 1u : 0u);
		// The earlier set stays at the end and is hidden, whichever allocation failed.
		EXPECT_EQ(dump["objects"].back()["editorMode"], MODE_OFF) << "the earlier set is hidden";

		// The group is closed (undo works) and takes back everything the build made.
		ASSERT_TRUE(hosttest::Undo(Doc()));
		EXPECT_EQ(DumpWithoutEvents(Doc()), before);
		// The live count returns to its value before the build, so no half-built node is left
		// behind.
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes) << "nothing left behind";
	}
}
}  // namespace
