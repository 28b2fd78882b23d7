// The Redshift builder, driven through the manager with Redshift installed and chosen in the engine
// drop-down: golden dumps of representative sets, the frame and its undo step, the render set-up
// (engine, video post, global illumination switch), the domes, the sun and the lights, and what a
// build leaves when Redshift is missing, the render data is missing or an allocation or write fails.
#include <cmath>

#include "hosttest/redshift.h"
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;
using hosttest::FaultKind;
namespace P = Redshift::LightParam;

// Ids given to Option(); choosing "1" for kEngine makes manager.settings.renderEngine 1, which
// BuildRedshift asserts before it sets any other option.
constexpr Int32 kEngine = 10040;
// In the sun test, a sun setting of "2.5" shows up unscaled as the sun's P10011, while its
// INTENSITY stays 1.5.
constexpr Int32 kRedshiftSunSetting = 10048;
// A light setting of 0.75 shows up as P10011 on every spot and omni, apart from the intensity
// scaling.
constexpr Int32 kRedshiftLightSetting = 10077;

// The folder of the set most tests build: three images, a sun and two lights, Key and Rim.
const char* const kThreeImages = "three_images_sun_two_lights";
// This set's display name, which the build gives to the third frame null under the set null.
const char* const kThreeImagesName = "Three images, sun, two lights";
// The name of the second child of a Redshift build's set null; the branch test compares it against
// kStandardEngineNull to tell which builder ran.
const char* const kRedshiftEngineNull = "Using Redshift";
// The console line a build writes when the document has no active render data.
const char* const kNoRenderData = "Velkin: Error - could not obtain the active render data to set up Redshift.";
// Written once for each dome whose texture path is refused, so three times for the three domes of
// kThreeImages.
const char* const kPathRefused = "Failed to write Texture.Path component in RS DomeLight.";

class SceneRedshiftTest : public SceneFixture
{
protected:
	// The fixture runs first and Redshift is installed after it, so every test starts with
	// Redshift present; tests that need it absent uninstall it or clear manager.redshiftInstalled.
	void SetUp() override
	{
		SceneFixture::SetUp();
		hosttest::InstallRedshift();
	}

	// Picks the set, chooses Redshift in the engine drop-down, sets the options and applies.
	void BuildRedshift(const std::string& folder, const std::vector<std::pair<Int32, std::string>>& options = {})
	{
		// Options are applied in the given order, so a later pair for the same id overrides an
		// earlier one; the domes test relies on this when it appends its overrides to allOn.
		Pick(folder);
		Option(kEngine, "1");
		ASSERT_EQ(manager.settings.renderEngine, 1);
		for (const auto& [id, value] : options)
			Option(id, value);
		Apply();
	}

	// Picks the set with Redshift chosen, for tests that call the builder themselves.
	void PickForRedshift(const std::string& folder)
	{
		// Unlike BuildRedshift this does not apply, so the test can change Selected() or the
		// settings first, then call ApplyPresetRedshift or MakeRedshiftDome itself.
		Pick(folder);
		Option(kEngine, "1");
	}
};

// Used to spell the node type in undo lines, such as "NEWOBJ " + Str(Onull) + " sIBL_Set".
std::string Str(Int32 n) { return std::to_string(n); }

// The value of a dumped parameter, null when it is not written.
ojson Value(const ojson& node, Int32 id) { return Param(node, id)["value"]; }

// ---- golden dumps ----------------------------------------------------------------------------------

class SceneRedshiftGoldenTest : public SceneRedshiftTest, public testing::WithParamInterface<GoldenCase>
{
};

// Each case builds its set with its options and compares the document's golden text with the
// stored file of the case's golden name.
TEST_P(SceneRedshiftGoldenTest, BuildMatchesItsGoldenDump)
{
	const GoldenCase& c = GetParam();
	BuildRedshift(c.set, c.options);
	ExpectGolden(c.golden, GoldenText(Doc()));
}

// Four cases: the first also sets the sun and light settings, "redshift_omnis" switches kLightType
// to 1, and the last two cover a set without a lighting image and a set with lightsmith entries.
INSTANTIATE_TEST_SUITE_P(Sets, SceneRedshiftGoldenTest,
	testing::Values(GoldenCase{"redshift_three_images_sun_two_lights", kThreeImages,
						{{kRedshiftSunSetting, "2.5"}, {kRedshiftLightSetting, "0.75"}}},
		GoldenCase{"redshift_omnis", kThreeImages, {{kLightType, "1"}}},
		GoldenCase{"redshift_no_lighting_image", "no_lighting_image", {}},
		GoldenCase{"redshift_lightsmith_entries", "lightsmith_entries", {}}),
	GoldenName);

// ---- the apply command -------------------------------------------------------------------------------

struct BranchCase
{
	// Shown in SCOPED_TRACE so a failure names its case.
	const char* what;
	// When false, the loop uninstalls Redshift before the build and reinstalls it afterwards, so
	// the next case starts with Redshift installed again.
	bool installed;  // when the manager opens
	const char* engine;
	const char* engineNull;
};

// Each case builds in a fresh document; the name of the set null's second child tells which
// builder ran, and no message box may be left open in any case.
TEST_F(SceneRedshiftTest, ApplyBuildsForRedshiftOnlyWhenChosenAndInstalledAndAlwaysCloses)
{
	// Only "1" with Redshift installed yields the Redshift null; the uninstalled case chooses "0"
	// and gets the standard build.
	const BranchCase cases[] = {
		{"standard chosen, Redshift installed", true, "0", kStandardEngineNull},
		{"Redshift chosen and installed", true, "1", kRedshiftEngineNull},
		{"Redshift not installed", false, "0", kStandardEngineNull},
	};
	for (const BranchCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		if (!c.installed)
			hosttest::UninstallRedshift();
		Build(kThreeImages, {{kEngine, c.engine}});
		EXPECT_EQ(NamesOf(FirstSet()["children"])[1], c.engineNull);
		EXPECT_TRUE(hosttest::Boxes().empty());
		hosttest::InstallRedshift();
	}
}

// With no render data, ApplyPresetRedshift returns false, yet all nine children are built and no
// render data is created; the message comes from the logger.
TEST_F(SceneRedshiftTest, WithoutRenderDataTheBuildSaysSoBuildsTheRestAndTheManagerCloses)
{
	PickForRedshift(kThreeImages);
	hosttest::RemoveActiveRenderData();
	hosttest::ClearConsole();
	EXPECT_FALSE(manager.ApplyPresetRedshift());
	EXPECT_CONSOLE(kNoRenderData);
	EXPECT_TRUE(hosttest::ConsoleLines()[0].fromLogger);
	EXPECT_EQ(NamesOf(FirstSet()["children"]).size(), 9u);
	EXPECT_EQ(Dump(Doc())["renderData"], nullptr);

	// Through Apply, the missing render data still leaves a Redshift build behind, its engine null
	// in second place.
	hosttest::NewActiveDocument();
	hosttest::RemoveActiveRenderData();
	Apply();
	EXPECT_EQ(NamesOf(FirstSet()["children"])[1], kRedshiftEngineNull);
}

// currentPreset is -1 as well, so the installation message must appear before any check of the
// selection; the scene, the event count and the console all stay as they were.
TEST_F(SceneRedshiftTest, WithoutRedshiftTheBuilderSaysSoAndChangesNothing)
{
	PickForRedshift(kThreeImages);
	manager.redshiftInstalled = false;
	manager.currentPreset = -1;  // the installed test comes before every other
	const std::string before = hosttest::SceneJson(Doc());
	hosttest::ClearConsole();
	EXPECT_FALSE(manager.ApplyPresetRedshift());
	EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Redshift does not appear to be installed on this machine. The "
												   "render engine has not been changed."});
	EXPECT_EQ(hosttest::SceneJson(Doc()), before);
	EXPECT_EQ(hosttest::EventCount(), 0);
	EXPECT_TRUE(hosttest::ConsoleLines().empty());
}

// Two early exits, no selected preset and no active document; neither changes the scene, sends an
// event or opens a box.
TEST_F(SceneRedshiftTest, NoSelectedSetOrNoDocumentBuildsNothingAndSaysNothing)
{
	PickForRedshift(kThreeImages);
	const std::string before = hosttest::SceneJson(Doc());
	manager.currentPreset = -1;
	EXPECT_FALSE(manager.ApplyPresetRedshift());
	EXPECT_EQ(hosttest::SceneJson(Doc()), before);
	manager.currentPreset = 0;
	hosttest::SetActiveDocument(nullptr);
	EXPECT_FALSE(manager.ApplyPresetRedshift());
	EXPECT_EQ(hosttest::EventCount(), 0);
	EXPECT_TRUE(hosttest::Boxes().empty());
}

// ---- the frame and its undo step -------------------------------------------------------------------

TEST_F(SceneRedshiftTest, TheSetNullReadsFrameThenNewestObjectsFirstAllRedshiftLights)
{
	// The children read newest first: the undo test shows sIBL_BGSky made first among the lights,
	// and here it comes last; every light, the sun and the three domes are Redshift lights.
	BuildRedshift(kThreeImages);
	const ojson set = FirstSet();
	EXPECT_EQ(NamesOf(set["children"]), (std::vector<std::string>{kWarningNull, kRedshiftEngineNull, kThreeImagesName,
											"Rim", "Key", "sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}));
	std::vector<Int32> types;
	for (const ojson& child : set["children"])
		types.push_back(child["type"].get<Int32>());
	const Int32 rs = Redshift::LIGHT;
	EXPECT_EQ(types, (std::vector<Int32>{Onull, Onull, Onull, rs, rs, rs, rs, rs, rs}));
	EXPECT_EQ(Dump(Doc())["materials"], ojson::array()) << "domes carry their images: no sky material";
	EXPECT_TRUE(hosttest::Boxes().empty());
}

// One undo group, in creation order: the render data change, the post's insertion and change, the
// set and frame nulls, the six lights, and last the set null's change.
TEST_F(SceneRedshiftTest, ABuildIsOneUndoStepWithAnEntryPerChangeAndInsertion)
{
	BuildRedshift(kThreeImages);
	const std::string set = Str(Onull), rs = Str(Redshift::LIGHT), post = Str(Redshift::VIDEOPOST);
	const std::vector<std::vector<std::string>> expected = {{
		"CHANGE " + Str(Rbase) + " ",
		"NEWOBJ " + post + " ",
		"CHANGE " + post + " ",
		"NEWOBJ " + set + " sIBL_Set",
		"NEWOBJ " + set + " " + kThreeImagesName,
		"NEWOBJ " + set + " " + kRedshiftEngineNull,
		"NEWOBJ " + set + " " + kWarningNull,
		"NEWOBJ " + rs + " sIBL_BGSky",
		"NEWOBJ " + rs + " sIBL_ENSky",
		"NEWOBJ " + rs + " sIBL_RESky",
		"NEWOBJ " + rs + " sIBL_Sun",
		"NEWOBJ " + rs + " Key",
		"NEWOBJ " + rs + " Rim",
		"CHANGE " + set + " sIBL_Set",
	}};
	EXPECT_EQ(UndoLines(Doc()), expected);
	// The post's insertion, each dome and the end of the build ask for a refresh.
	EXPECT_EQ(hosttest::EventCount(), 5);
	// The render data is notified once and gets one MSG_UPDATE, however many of its parts changed.
	EXPECT_EQ(hosttest::RenderDataNotifications(), 1);
	EXPECT_EQ(hosttest::MessageCount(Doc()->GetActiveRenderData(), MSG_UPDATE), 1);
}

// A user's scene: a group with a Redshift light and a host light, an earlier set with a Redshift
// light of its own, render data of the standard engine with an enabled global illumination post.
void MakeUserScene(BaseDocument* doc)
{
	// The group holds one Redshift light and one host light, so the switch-off test can tell the
	// two kinds apart.
	BaseObject* group = AddObject(doc, Onull, "Group");
	AddObject(doc, Redshift::LIGHT, "Area", group);
	AddObject(doc, Olight, "Desk lamp", group);
	BaseObject* earlier = AddEarlierSet(doc, "Earlier set");
	AddObject(doc, Redshift::LIGHT, "Earlier key", earlier);
	AddMaterial(doc, "Wood");
	// The global illumination post is inserted with no bits set, so it starts enabled.
	BaseVideoPost* gi = BaseVideoPost::Alloc(VPglobalillumination);
	ASSERT_NE(gi, nullptr);
	doc->GetActiveRenderData()->InsertVideoPost(gi, nullptr);
}

// Puts a Redshift post first in the render data, with those bits, and Redshift as the engine.
void AddRedshiftPost(BaseDocument* doc, Int32 bits)
{
	// SetAllBits replaces all of the post's bits with the given value, and the engine is set to
	// the post's type, so the render data selects Redshift from then on.
	RenderData* renderData = doc->GetActiveRenderData();
	BaseVideoPost* post = BaseVideoPost::Alloc(Redshift::VIDEOPOST);
	ASSERT_NE(post, nullptr);
	post->SetAllBits(bits);
	renderData->InsertVideoPost(post, nullptr);
	BaseContainer data = renderData->GetData();
	data.SetInt32(RDATA_RENDERENGINE, Redshift::VIDEOPOST);
	renderData->SetData(data, true);
}

TEST_F(SceneRedshiftTest, UndoAfterABuildGivesBackTheDocumentAsItWas)
{
	// Each case is built in a fresh document, then undone once.
	const struct
	{
		const char* what;
		bool userScene;
		// A value of 0 or more adds a Redshift post with exactly these bits before the build.
		int redshiftPostBits;  // -1: none
		std::vector<std::pair<Int32, std::string>> options;
	} cases[] = {
		{"empty document", false, -1, {}},
		{"user's scene", true, -1, {}},
		{"user's scene, omnis, no GI, no north, lights left on", true, -1,
			{{kLightType, "1"}, {kEnableGI, "false"}, {kNorth, "false"}, {kSwitchOffLights, "false"}}},
		{"Redshift already set up, its post enabled", true, 16, {}},
		{"Redshift already set up, its post disabled", true, BIT_VPDISABLED | 16, {}},
		{"a set with an empty lighting file", false, -1, {}},
	};
	// The dump and the live node count are taken before the build; after one undo both must match,
	// so nothing the build allocated is still held.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		if (c.userScene)
			MakeUserScene(Doc());
		if (c.redshiftPostBits >= 0)
			AddRedshiftPost(Doc(), c.redshiftPostBits);
		const ojson before = DumpWithoutEvents(Doc());
		const long long nodes = hosttest::LiveNodeCount();
		// The case that uses the set without a lighting image is picked by searching its
		// description for "empty lighting".
		BuildRedshift(std::string(c.what).find("empty lighting") != std::string::npos ? "no_lighting_image" : kThreeImages,
			c.options);
		// The whole build must form one undo group, and a second undo must then fail.
		ASSERT_EQ(UndoLines(Doc()).size(), 1u);
		ASSERT_TRUE(hosttest::Undo(Doc()));
		EXPECT_EQ(DumpWithoutEvents(Doc()), before);
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes);
		EXPECT_FALSE(hosttest::Undo(Doc())) << "a build is one undo step";
	}
}

// ---- render set-up ---------------------------------------------------------------------------------

struct RenderCase
{
	// Shown in SCOPED_TRACE so a failure names its case.
	const char* what;
	// When false while postBits is 0 or more, the engine is reset to 0 after AddRedshiftPost has
	// set it.
	bool redshiftEngine;  // the render data selects Redshift already
	int postBits;  // -1: no Redshift post
	bool gi;
	bool engineEntry;  // an undo entry for the render data
	std::vector<std::string> postEntries;  // the undo entries for the Redshift post
};

TEST_F(SceneRedshiftTest, TheRenderSetUpChangesOnlyWhatDiffersButAlwaysWritesTheSwitch)
{
	// With no post, one is inserted and then changed; an existing post is only changed, a disabled
	// one twice; only a case whose engine was not yet Redshift records an entry for the render
	// data.
	const RenderCase cases[] = {
		{"nothing set up, GI on", false, -1, true, true, {"NEWOBJ", "CHANGE"}},
		{"nothing set up, GI off", false, -1, false, true, {"NEWOBJ", "CHANGE"}},
		{"set up, post enabled", true, 16, true, false, {"CHANGE"}},
		{"set up, post disabled: enabled by its bit", true, BIT_VPDISABLED | 16, false, false, {"CHANGE", "CHANGE"}},
		{"another engine, post enabled", false, 16, true, true, {"CHANGE"}},
	};
	for (const RenderCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		RenderData* renderData = Doc()->GetActiveRenderData();
		// The standard renderer's post, which a Redshift build leaves alone, enabled and disabled.
		BaseVideoPost* gi = BaseVideoPost::Alloc(VPglobalillumination);
		ASSERT_NE(gi, nullptr);
		// The standard post is disabled when the case asks for GI and enabled otherwise, so the
		// untouched check covers both states.
		gi->SetAllBits(c.gi ? BIT_VPDISABLED : 0);
		renderData->InsertVideoPost(gi, nullptr);
		if (c.postBits >= 0)
		{
			AddRedshiftPost(Doc(), c.postBits);
			if (!c.redshiftEngine)
			{
				BaseContainer data = renderData->GetData();
				data.SetInt32(RDATA_RENDERENGINE, 0);
				renderData->SetData(data, true);
			}
		}
		// The Redshift post is placed first, so the last post in the dump is this standard one.
		const ojson giBefore = Dump(Doc())["renderData"]["videoPosts"].back();
		const long long notifications = hosttest::RenderDataNotifications();
		BuildRedshift(kThreeImages, {{kEnableGI, c.gi ? "true" : "false"}});

		// Whatever the start, the build ends with Redshift as the engine and its post first and
		// enabled.
		EXPECT_EQ(renderData->GetData().GetInt32(RDATA_RENDERENGINE), Redshift::VIDEOPOST);
		BaseVideoPost* post = renderData->GetFirstVideoPost();
		ASSERT_NE(post, nullptr);
		EXPECT_EQ(post->GetType(), Redshift::VIDEOPOST) << "first among the posts";
		EXPECT_FALSE(post->GetBit(BIT_VPDISABLED));
		if (c.postBits >= 0)
		{
			// Only the disabling bit is cleared; the preset bit 16 must survive.
			EXPECT_TRUE(post->GetBit(16)) << "the other bits stay";
		}
		GeData gi60007;
		// The GI switch is written in every case as a DA_LONG of 1 or 0, even when the post
		// already existed.
		ASSERT_TRUE(post->GetParameter(DescID(Redshift::VIDEOPOST_GI), gi60007, DESCFLAGS_GET::NONE));
		EXPECT_EQ(gi60007.GetType(), DA_LONG);
		EXPECT_EQ(gi60007.GetInt32(), c.gi ? 1 : 0);
		EXPECT_EQ(Dump(Doc())["renderData"]["videoPosts"].back(), giBefore) << "the standard GI post is untouched";

		bool engineEntry = false;
		std::vector<std::string> postEntries;
		// Render data entries are recognised by node type Rbase; the standard GI post must never
		// appear in the group.
		const std::vector<std::vector<hosttest::UndoRecord>> groups = hosttest::UndoGroups(Doc());
		ASSERT_EQ(groups.size(), 1u);
		for (const hosttest::UndoRecord& entry : groups[0])
		{
			engineEntry = engineEntry || entry.nodeType == Rbase;
			if (entry.nodeType == Redshift::VIDEOPOST)
				postEntries.push_back(entry.type == UNDOTYPE::NEWOBJ ? "NEWOBJ" : "CHANGE");
			EXPECT_NE(entry.nodeType, VPglobalillumination);
		}
		EXPECT_EQ(engineEntry, c.engineEntry);
		EXPECT_EQ(postEntries, c.postEntries);
		// Each build sends exactly one render data notification.
		EXPECT_EQ(hosttest::RenderDataNotifications(), notifications + 1);
	}
}

// With post creation failing, the build still returns true: the render data has no posts at all,
// yet its engine is Redshift, no notification or update is sent, all nine children are built and
// one undo restores the document.
TEST_F(SceneRedshiftTest, AVideoPostThatCannotBeMadeLeavesTheSwitchUnwrittenAndTheBuildSucceeds)
{
	PickForRedshift(kThreeImages);
	const ojson before = DumpWithoutEvents(Doc());
	hosttest::FailNext(FaultKind::VideoPost, 1);
	EXPECT_TRUE(manager.ApplyPresetRedshift());
	hosttest::ClearFaults();
	const ojson dump = Dump(Doc());
	EXPECT_EQ(dump["renderData"]["videoPosts"], ojson::array());
	EXPECT_EQ(Doc()->GetActiveRenderData()->GetData().GetInt32(RDATA_RENDERENGINE), Redshift::VIDEOPOST);
	EXPECT_EQ(hosttest::RenderDataNotifications(), 0);
	EXPECT_EQ(hosttest::MessageCount(Doc()->GetActiveRenderData(), MSG_UPDATE), 0);
	EXPECT_EQ(NamesOf(dump["objects"][0]["children"]).size(), 9u);
	ASSERT_TRUE(hosttest::Undo(Doc()));
	EXPECT_EQ(DumpWithoutEvents(Doc()), before);
}

// ---- domes ----------------------------------------------------------------------------------------

TEST_F(SceneRedshiftTest, DomesCarryTheirImagePathsAndTheirRolesColumn)
{
	// The path is read from the real objects through GetParameter, so each dome is found by
	// walking the set null's children.
	BuildRedshift(kThreeImages);
	const ojson children = FirstSet()["children"];
	const std::string folder = SceneSetsDir() + "/" + kThreeImages + "/";
	const struct
	{
		const char* name;
		const char* file;
		// p10009 is 1 only on the environment dome, background only on the background dome.
		Int32 background, p10009;
		ojson multiplier, gamma;
		double switches, reflection;
	} domes[] = {
		{"sIBL_BGSky", "bg.jpg", 1, 0, nullptr, nullptr, 0.0, 0.0},
		// The set's two multipliers and two gammas differ from each other and from the defaults.
		{"sIBL_ENSky", "env.hdr", 0, 1, 1.25, 2.2, 1.0, 0.0},
		{"sIBL_RESky", "ref.hdr", 0, 0, 0.75, 1.8, 0.0, 1.0},
	};
	// Each dome is expected turned by pi, at the origin, and with no MSG_UPDATE.
	const double pi = 3.141592653589793;
	for (const auto& d : domes)
	{
		SCOPED_TRACE(d.name);
		const ojson dome = NodeNamed(children, d.name);
		ASSERT_FALSE(dome.is_null());
		BaseObject* object = Doc()->GetFirstObject()->GetDown();
		while (object != nullptr && object->GetName() != String(d.name))
			object = object->GetNext();
		ASSERT_NE(object, nullptr);
		GeData path;
		ASSERT_TRUE(object->GetParameter(Redshift::DomeTexturePathId(), path, DESCFLAGS_GET::NONE));
		EXPECT_EQ(path.GetString().GetUtf8(), folder + d.file);
		// Every dome is written as type 4, whatever its role.
		EXPECT_EQ(Param(dome, P::TYPE), (ojson{{"type", "Int32"}, {"value", 4}}));
		EXPECT_EQ(Value(dome, P::DOME_BACKGROUND), d.background);
		EXPECT_EQ(Value(dome, P::P10009), d.p10009);
		EXPECT_EQ(Value(dome, P::DOME_MULTIPLIER), d.multiplier);
		EXPECT_EQ(Value(dome, P::DOME_GAMMA), d.gamma);
		// The six switch parameters share one float: 1.0 only on the environment dome, and
		// REFLECTION is 1.0 only on the reflection dome.
		for (const Int32 id : {P::P10005, P::P10007, P::P10028, P::P10029, P::P10031, P::P10035})
			EXPECT_EQ(Param(dome, id), (ojson{{"type", "Float"}, {"value", d.switches}})) << id;
		EXPECT_EQ(Value(dome, P::REFLECTION), d.reflection);
		EXPECT_EQ(object->GetRelRot(), Vector(pi, 0.0, 0.0));
		EXPECT_EQ(object->GetRelPos(), Vector(0.0, 0.0, 0.0));
		EXPECT_EQ(hosttest::MessageCount(object, MSG_UPDATE), 0);
	}
}

TEST_F(SceneRedshiftTest, ADomeWithAnEmptyFileKeyTakesTheSetsFolder)
{
	// The set has an empty lighting file key, so the environment dome's path is the set's folder
	// itself, without a trailing slash.
	BuildRedshift("no_lighting_image");
	BaseObject* dome = Doc()->GetFirstObject()->GetDown();
	while (dome != nullptr && dome->GetName() != "sIBL_ENSky"_s)
		dome = dome->GetNext();
	ASSERT_NE(dome, nullptr);
	GeData path;
	ASSERT_TRUE(dome->GetParameter(Redshift::DomeTexturePathId(), path, DESCFLAGS_GET::NONE));
	EXPECT_EQ(path.GetString().GetUtf8(), SceneSetsDir() + "/no_lighting_image");
}

TEST_F(SceneRedshiftTest, DomesSunAndLightsFollowTheirOptionsAndASetWithLightsmithEntriesGetsNoDomes)
{
	// Each case lists, in newest-first order, the children expected after the three frame nulls.
	const struct
	{
		const char* what;
		std::vector<std::pair<Int32, std::string>> options;
		std::vector<std::string> built;  // below the frame's three nulls
	} cases[] = {
		{"no background, no reflection", {{kBackground, "false"}, {kReflection, "false"}},
			{"Rim", "Key", "sIBL_Sun", "sIBL_ENSky"}},
		{"no sun", {{kSun, "false"}}, {"Rim", "Key", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}},
		{"no lights", {{kLights, "false"}}, {"sIBL_Sun", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}},
		{"neither sun nor lights", {{kSun, "false"}, {kLights, "false"}}, {"sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}},
	};
	// The manager keeps its options from one opening to the next: each build sets all four.
	const std::vector<std::pair<Int32, std::string>> allOn = {
		{kBackground, "true"}, {kReflection, "true"}, {kSun, "true"}, {kLights, "true"}};
	// Each case starts from all four options on and appends its own overrides, which win because
	// they are applied later.
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		std::vector<std::pair<Int32, std::string>> options = allOn;
		options.insert(options.end(), c.options.begin(), c.options.end());
		BuildRedshift(kThreeImages, options);
		std::vector<std::string> expected = {kWarningNull, kRedshiftEngineNull, kThreeImagesName};
		expected.insert(expected.end(), c.built.begin(), c.built.end());
		EXPECT_EQ(NamesOf(FirstSet()["children"]), expected);
	}

	// A set with lightsmith entries gets no domes and no sky materials, and its set null keeps a
	// zero rotation.
	hosttest::NewActiveDocument();
	BuildRedshift("lightsmith_entries", allOn);
	const ojson dump = Dump(Doc());
	EXPECT_EQ(NamesOf(dump["objects"][0]["children"]),
		(std::vector<std::string>{
			kWarningNull, kRedshiftEngineNull, "Lightsmith entries", "Lightsmith objects", "Fill", "sIBL_Sun"}));
	EXPECT_EQ(dump["objects"][0]["rot"], ojson::parse("[0.0,0.0,0.0]")) << "no north turn";
	for (const char* sky : {"sIBL_BGSky", "sIBL_ENSky", "sIBL_RESky"})
		EXPECT_TRUE(NodeNamed(dump["materials"], sky).is_null()) << sky;
}

// Kind 42 is a kind the builder has no case for. With null pointers the call still returns true,
// writes only TYPE and DOME_TEXTURE, sets an empty path and the pi turn, and records one NEWOBJ
// with an empty name.
TEST_F(SceneRedshiftTest, ADomeOfAnUnknownKindGetsItsTypeAnEmptyPathAndItsTurnAlone)
{
	PickForRedshift(kThreeImages);
	// The call is made outside a build, so the test opens and closes the undo group itself.
	Doc()->StartUndo();
	EXPECT_TRUE(manager.MakeRedshiftDome(Doc(), nullptr, nullptr, 42));
	Doc()->EndUndo();
	BaseObject* dome = Doc()->GetFirstObject();
	ASSERT_NE(dome, nullptr);
	EXPECT_EQ(ParamIds(Dump(Doc())["objects"][0]), (std::vector<Int32>{P::TYPE, P::DOME_TEXTURE}));
	GeData path;
	ASSERT_TRUE(dome->GetParameter(Redshift::DomeTexturePathId(), path, DESCFLAGS_GET::NONE));
	EXPECT_EQ(path.GetString().GetUtf8(), "");
	EXPECT_EQ(dome->GetRelRot(), Vector(3.141592653589793, 0.0, 0.0));
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"NEWOBJ " + Str(Redshift::LIGHT) + " "}}));
}

TEST_F(SceneRedshiftTest, ADomeWhosePathIsRefusedIsLeftOutAndTheBuildGoesOn)
{
	// The refusal is set before the pick, so it covers all three domes of the build.
	hosttest::RefuseDomeTexturePath();
	PickForRedshift(kThreeImages);
	const ojson before = DumpWithoutEvents(Doc());
	const long long nodes = hosttest::LiveNodeCount();
	hosttest::ClearConsole();
	EXPECT_TRUE(manager.ApplyPresetRedshift());
	EXPECT_CONSOLE(kPathRefused, kPathRefused, kPathRefused);
	EXPECT_EQ(NamesOf(FirstSet()["children"]),
		(std::vector<std::string>{kWarningNull, kRedshiftEngineNull, kThreeImagesName, "Rim", "Key", "sIBL_Sun"}));
	ASSERT_TRUE(hosttest::Undo(Doc()));
	EXPECT_EQ(DumpWithoutEvents(Doc()), before);
	// The refused domes are absent from the set null, and their nodes are gone from the live
	// count, so they were freed and not only left out.
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes) << "the refused domes are freed";
}

// ---- sun and lights --------------------------------------------------------------------------------

// The placement the sun and lights take from u, v, as written for them: heading π − (u + 0.25)·2π,
// pitch −(π/2 − π·v), height −500·sin(pitch).
Vector Rotation(double u, double v)
{
	// Worked example: u = 0 and v = 0.5 give heading π − 0.25·2π = π/2, pitch 0 and height 0.
	const double pi = 3.141592653589793;
	return Vector(pi - (u + 0.25) * (2.0 * pi), -(pi / 2.0 - pi * v), 0.0);
}

// Searches only the direct children of the first top-level object and returns null when none has
// the name; it expects the document to have a first object.
BaseObject* ChildNamed(BaseDocument* doc, const char* name)
{
	BaseObject* op = doc->GetFirstObject()->GetDown();
	while (op != nullptr && op->GetName() != String(name))
		op = op->GetNext();
	return op;
}

// Exact sun coordinates are set on the selected set before Apply, so the rotation and height can
// be compared at full precision.
TEST_F(SceneRedshiftTest, TheSunIsARedshiftSunWithItsMultiplierUnscaled)
{
	PickForRedshift(kThreeImages);
	Option(kRedshiftSunSetting, "2.5");
	Option(kRedshiftLightSetting, "0.75");
	Selected().sunu = 0.123456789012345;
	Selected().sunv = 0.3141592653589793;
	Selected().suncolor = Vector(1.0, 0.25, 0.125);
	Apply();
	const ojson sun = NodeNamed(FirstSet()["children"], "sIBL_Sun");
	// The sun writes exactly these five parameters: type 0, intensity 1.5 and the set's colour,
	// with the sun setting unscaled in P10011.
	EXPECT_EQ(ParamIds(sun), (std::vector<Int32>{P::TYPE, P::INTENSITY, P::COLOR, P::P10009, P::P10011}));
	EXPECT_EQ(Param(sun, P::TYPE), (ojson{{"type", "Int32"}, {"value", 0}}));
	EXPECT_EQ(Param(sun, P::INTENSITY), (ojson{{"type", "Float"}, {"value", 1.5}}));
	EXPECT_EQ(Value(sun, P::COLOR), ojson::parse("[1.0,0.25,0.125]"));
	EXPECT_EQ(Value(sun, P::P10009), 1);
	EXPECT_EQ(Value(sun, P::P10011), 2.5);
	BaseObject* object = ChildNamed(Doc(), "sIBL_Sun");
	const Vector rot = Rotation(0.123456789012345, 0.3141592653589793);
	EXPECT_EQ(object->GetRelRot(), rot);
	// The height is −500·sin(pitch), taken from the rotation's y, and the sun gets no MSG_UPDATE.
	EXPECT_EQ(object->GetRelPos(), Vector(0.0, -500.0 * std::sin(rot.y), 0.0));
	EXPECT_EQ(hosttest::MessageCount(object, MSG_UPDATE), 0);
}

// Case fields: the light type given to the manager, the set's multiplier, and the type, intensity
// and rotation that the Key light should get.
struct LightCase
{
	const char* what;
	Int32 lightType;
	double multi;
	Int32 type;
	double intensity;
	bool rotated;
};

TEST_F(SceneRedshiftTest, SpotsAndOmnisTakeTheirTypeScaledIntensityAndPlacement)
{
	// Intensity scales with the multiplier: a spot gives 500000 at 1.0 and 250000 at 0.5, an omni
	// 1000000 and 500000; type 7 falls to omni.
	const LightCase cases[] = {
		{"spot", 0, 1.0, 2, 500000.0, true},
		{"spot, half", 0, 0.5, 2, 250000.0, true},
		{"omni", 1, 1.0, 1, 1000000.0, false},
		{"omni, half", 1, 0.5, 1, 500000.0, false},
		{"any other type reads as omni", 7, 1.0, 1, 1000000.0, false},
	};
	const double u = 0.6180339887498949, v = 0.7071067811865476;
	for (const LightCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		PickForRedshift(kThreeImages);
		// The settings and the selected set's first light are changed directly on the manager,
		// with no option parsing, before the builder is called.
		manager.settings.redshiftLightSetting = 0.75;
		manager.settings.lightType = c.lightType;
		Selected().lights[0].lightmulti = c.multi;
		Selected().lights[0].lightu = u;
		Selected().lights[0].lightv = v;
		ASSERT_TRUE(manager.ApplyPresetRedshift());
		const ojson key = NodeNamed(FirstSet()["children"], "Key");
		EXPECT_EQ(ParamIds(key), (std::vector<Int32>{P::TYPE, P::INTENSITY, P::COLOR, P::P10009, P::P10011}));
		EXPECT_EQ(Value(key, P::TYPE), c.type);
		EXPECT_EQ(Param(key, P::INTENSITY), (ojson{{"type", "Float"}, {"value", c.intensity}}));
		EXPECT_EQ(Value(key, P::P10009), 1);
		EXPECT_EQ(Value(key, P::P10011), 0.75);
		BaseObject* light = ChildNamed(Doc(), "Key");
		const Vector rot = Rotation(u, v);
		// Only spots are turned; omnis keep a zero rotation but still take the same height, and
		// each light gets one MSG_UPDATE.
		EXPECT_EQ(light->GetRelRot(), c.rotated ? rot : Vector(0.0, 0.0, 0.0));
		EXPECT_EQ(light->GetRelPos(), Vector(0.0, -500.0 * std::sin(rot.y), 0.0)) << "at full double precision";
		EXPECT_EQ(hosttest::MessageCount(light, MSG_UPDATE), 1);
	}
}

// Redshift lights anywhere in the user's scene are switched off, the host's own light stays on,
// the earlier set is hidden, and its sIBL_Sun child stays enabled.
TEST_F(SceneRedshiftTest, EarlierRedshiftLightsAreSwitchedOffAndTheHostsLightsStayOn)
{
	MakeUserScene(Doc());
	BuildRedshift(kThreeImages);
	const ojson dump = Dump(Doc());
	const ojson group = NodeNamed(dump["objects"], "Group");
	EXPECT_FALSE(NodeNamed(group["children"], "Area")["enabled"].get<bool>());
	EXPECT_TRUE(NodeNamed(group["children"], "Desk lamp")["enabled"].get<bool>());
	// The build puts its set null first among the top-level objects, so the earlier set ends up
	// last.
	const ojson earlier = dump["objects"].back();
	EXPECT_EQ(earlier["editorMode"], MODE_OFF) << "the earlier set is hidden";
	EXPECT_FALSE(NodeNamed(earlier["children"], "Earlier key")["enabled"].get<bool>());
	EXPECT_TRUE(NodeNamed(earlier["children"], "sIBL_Sun")["enabled"].get<bool>());
	const ojson built = dump["objects"][0];
	ASSERT_EQ(built["name"], "sIBL_Set");
	for (const ojson& light : built["children"])
		EXPECT_TRUE(light["enabled"].get<bool>()) << light["name"];
}

// ---- allocations that fail --------------------------------------------------------------------------

TEST_F(SceneRedshiftTest, AFailedAllocationLeavesOutItsObjectAndTheUndoStepRevertsTheRest)
{
	// The names as they come out in newest-first order under the set null.
	const std::vector<std::string> lights = {"Rim", "Key", "sIBL_Sun"};
	const std::vector<std::string> domes = {"sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"};
	// Takes its first list by value, so nesting calls builds each expected list without touching
	// the originals.
	const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
		a.insert(a.end(), b.begin(), b.end());
		return a;
	};
	const std::vector<std::string> frame = {kWarningNull, kRedshiftEngineNull, kThreeImagesName};
	// Object allocations of the build: set null, name, engine and warning nulls, the three domes,
	// the sun, the two lights.
	const struct
	{
		const char* what;
		int skip;
		// The "(no set)" marker stands for a case in which no set null is built.
		std::vector<std::string> children;  // {"(no set)"} when there is no set null
	} cases[] = {
		{"set null", 0, {"(no set)"}},
		// Without a name null the domes are still made; all goes in first under the set null.
		{"name null", 1, join(lights, domes)},
		{"background dome", 4, join(join(frame, lights), {"sIBL_RESky", "sIBL_ENSky"})},
		{"sun", 7, join(join(frame, {"Rim", "Key"}), domes)},
		{"first light", 8, join(join(frame, {"Rim", "sIBL_Sun"}), domes)},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		AddEarlierSet(Doc(), "Earlier set");
		const ojson before = DumpWithoutEvents(Doc());
		const long long nodes = hosttest::LiveNodeCount();
		PickForRedshift(kThreeImages);
		// Fails one BaseObject allocation after c.skip successful ones; faults are cleared right
		// after Apply so the checks and the undo allocate normally.
		hosttest::FailNext(FaultKind::BaseObject, 1, c.skip);
		Apply();
		hosttest::ClearFaults();

		const ojson dump = Dump(Doc());
		// Without its set null the build leaves no object, so only the earlier set remains at the
		// top level.
		if (c.children == std::vector<std::string>{"(no set)"})
			EXPECT_EQ(NamesOf(dump["objects"]), std::vector<std::string>{"sIBL_Set"}) << "only the earlier set";
		else
			EXPECT_EQ(NamesOf(dump["objects"][0]["children"]), c.children);
		// The render set-up runs before any object is made, so the Redshift post is there even
		// when the set null fails.
		EXPECT_EQ(dump["renderData"]["videoPosts"].size(), 1u) << "the render set-up comes first";
		ASSERT_TRUE(hosttest::Undo(Doc()));
		EXPECT_EQ(DumpWithoutEvents(Doc()), before);
		// After the undo the dump and the node count match the start, so the objects made before
		// and after the failure are all freed.
		EXPECT_EQ(hosttest::LiveNodeCount(), nodes) << "nothing left behind";
	}
}
}  // namespace
