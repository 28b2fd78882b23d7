// Lightsmith objects and their standard materials: the cards and frames of a set's scene files
// moved under "Lightsmith objects" nulls, scaled, with a material and a texture tag each; and a
// Redshift build whose first card gets no node material.
// The sets are tests/fixtures/lightsmith_sets; two_cards has two entries whose card files are
// cards/softbox.c4d (its first object carries two texture tags) and strip.c4d, both framed by
// frame.c4d, with the first entry's image and mask present and the second entry's missing.
#include <pthread.h>

#include <string>
#include <vector>

#include "hosttest/redshift.h"
#include "hosttest/scene.h"
#include "support/scene_fixture.h"
#include "testutil.h"

namespace
{
using scenetest::Dump;
using scenetest::NamesOf;
using scenetest::ojson;
using scenetest::Param;
using scenetest::ParamIds;

constexpr Int32 kLightsmithScale = 10070;
constexpr Int32 kRenderEngine = 10040;
const char* const kIllumination = "sIBL LS illum.";
const char* const kFrame = "sIBL LS frame";

std::string SetDir() { return testutil::FixtureDir() + "/lightsmith_sets/two_cards"; }

// "type name" of each dumped tag of a node.
std::vector<std::string> TagsOf(const ojson& node)
{
	std::vector<std::string> tags;
	for (const ojson& tag : node["tags"])
		tags.push_back(std::to_string(tag["type"].get<Int32>()) + " " + tag["name"].get<std::string>());
	return tags;
}

// The name of the material that the object's first tag binds; "" when that is no texture tag
// bound to a material.
std::string BoundMaterial(BaseObject* op)
{
	BaseTag* tag = op->GetFirstTag();
	if (tag == nullptr || tag->GetType() != Ttexture)
		return "";
	BaseMaterial* mat = static_cast<TextureTag*>(tag)->GetMaterial();
	return mat != nullptr ? mat->GetName().GetUtf8() : "";
}

// Runs f on a thread whose stack is 1 MB, as small as a host's main thread may have: a walk that
// recursed once per sibling of a wide tree would overflow it. f runs to its end before this returns.
template <typename F>
void OnSmallStack(F f)
{
	pthread_attr_t attr;
	ASSERT_EQ(pthread_attr_init(&attr), 0);
	ASSERT_EQ(pthread_attr_setstacksize(&attr, 1 << 20), 0);
	pthread_t thread;
	void* (*run)(void*) = [](void* arg) -> void* {
		(*static_cast<F*>(arg))();
		return nullptr;
	};
	const int created = pthread_create(&thread, &attr, run, &f);
	pthread_attr_destroy(&attr);
	ASSERT_EQ(created, 0);
	pthread_join(thread, nullptr);
}

class LightsmithTest : public scenetest::SceneFixture
{
protected:
	std::string CollectionDir() const override { return testutil::FixtureDir() + "/lightsmith_sets"; }

	// Picks two_cards and lets the test change its record (entries, settings) before MakeObjects.
	void SetUp() override
	{
		SceneFixture::SetUp();
		Pick("two_cards");
	}

	LightsmithEntry& Entry(Int32 i) { return Selected().lightsmiths[i]; }

	// The Lightsmith step alone, as a builder runs it: under a set null and its name null of the
	// active document, inside one undo group.
	void MakeObjects()
	{
		BaseDocument* doc = Doc();
		BaseObject* set = scenetest::AddObject(doc, Onull, "sIBL_Set");
		BaseObject* name = scenetest::AddObject(doc, Onull, "Two cards", set);
		doc->StartUndo();
		EXPECT_FALSE(manager.MakeLightsmithObjects(doc, set, name));
		doc->EndUndo();
	}

	// The dumped "Lightsmith objects" nulls, first first (the set null's children after its name null).
	static std::vector<ojson> Nulls()
	{
		const ojson children = Dump(Doc())["objects"][0]["children"];
		std::vector<ojson> nulls;
		for (const ojson& child : children)
			if (child["name"] == "Lightsmith objects")
				nulls.push_back(child);
		return nulls;
	}

	// The children's names of every Lightsmith null, first null first.
	static std::vector<std::vector<std::string>> NullContents()
	{
		std::vector<std::vector<std::string>> contents;
		for (const ojson& null : Nulls())
			contents.push_back(NamesOf(null["children"]));
		return contents;
	}

	static ojson Materials() { return Dump(Doc())["materials"]; }
};

// ---- the objects -----------------------------------------------------------------------------------------

TEST_F(LightsmithTest, TwoEntriesGiveTwoNullsLastEntryFirstEachWithItsFrameBeforeItsCard)
{
	const ojson before = Dump(Doc());
	// The manager lets its sets go when it closes after the build.
	const Vector colours[2][2] = {{Entry(0).lscolor, Entry(0).lsframecolor}, {Entry(1).lscolor, Entry(1).lsframecolor}};
	Apply();
	const ojson set = FirstSet();
	EXPECT_EQ(NamesOf(set["children"]),
		(std::vector<std::string>{scenetest::kWarningNull, scenetest::kStandardEngineNull, "Two cards",
			"Lightsmith objects", "Lightsmith objects"}));
	EXPECT_EQ(NullContents(), (std::vector<std::vector<std::string>>{{"frame", "strip"}, {"frame", "softbox"}}));
	for (const ojson& null : Nulls())
	{
		EXPECT_EQ(null["scale"], ojson::parse("[1.0,1.0,1.0]")) << "the null itself is not scaled";
		EXPECT_EQ(null["tags"], ojson::array());
	}
	EXPECT_EQ(set["rot"], ojson::parse("[0.0,0.0,0.0]")) << "a set with Lightsmith entries is not turned";

	// Each object got a material of its own; the last made stands first.
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]),
		(std::vector<std::string>{kFrame, kIllumination, kFrame, kIllumination}));
	for (BaseObject* null = Doc()->GetFirstObject()->GetDown()->GetNext()->GetNext()->GetNext(); null != nullptr;
		 null = null->GetNext())
	{
		const Int32 entry = null->GetNext() != nullptr ? 1 : 0;
		for (BaseObject* op = null->GetDown(); op != nullptr; op = op->GetNext())
		{
			const bool frame = op->GetName() == "frame"_s;
			auto* tag = static_cast<TextureTag*>(op->GetFirstTag());
			ASSERT_NE(tag, nullptr) << op->GetName().GetUtf8();
			ASSERT_EQ(tag->GetType(), Ttexture);
			BaseMaterial* mat = tag->GetMaterial();
			ASSERT_NE(mat, nullptr) << op->GetName().GetUtf8();
			EXPECT_EQ(mat->GetName(), String(frame ? kFrame : kIllumination));
			EXPECT_EQ(mat->GetDataInstance()->GetVector(2100), colours[entry][frame ? 1 : 0])
				<< "entry " << entry << " " << op->GetName().GetUtf8();
		}
	}

	// No undo entry for the nulls and the moved objects; NEWOBJ for each material, CHANGE for
	// each object before its tag.
	const std::vector<std::string> group = scenetest::UndoLines(Doc()).back();
	ASSERT_GE(group.size(), 8u);
	const std::string illum = "NEWOBJ 5703 sIBL LS illum.", frame = "NEWOBJ 5703 sIBL LS frame";
	EXPECT_EQ(std::vector<std::string>(group.end() - 8, group.end()),
		(std::vector<std::string>{illum, "CHANGE 5168 softbox", frame, "CHANGE 5159 frame", illum, "CHANGE 5168 strip",
			frame, "CHANGE 5159 frame"}));

	EXPECT_TRUE(hosttest::Undo(Doc()));
	const ojson after = Dump(Doc());
	EXPECT_EQ(after["objects"], before["objects"]);
	EXPECT_EQ(after["materials"], before["materials"]);
}

TEST_F(LightsmithTest, EveryEntryAsksForOneRefreshAndNothingIsReported)
{
	const long long events = hosttest::EventCount();
	MakeObjects();
	EXPECT_EQ(hosttest::EventCount() - events, 2);
	EXPECT_CONSOLE();
}

TEST_F(LightsmithTest, ObjectsAreScaledByLightsmithScaleTimesLsmultiWhateverLsscaleSays)
{
	struct Case
	{
		const char* scale;  // the manager's Lightsmith scale, as the user types it
		Float64 lsmulti;
		Float64 lsscale;
		Float64 expected;
	} const cases[] = {
		{"50", 2.0, 7.0, 100.0},
		{"12.5", 2.0, 0.0, 25.0},
		{"50", 0.5, 1.0, 25.0},
		{"3", -1.5, 2.0, -4.5},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::string(c.scale) + " x " + std::to_string(c.lsmulti));
		hosttest::NewActiveDocument();
		if (hosttest::FindDialog(VELKIN_COMMAND_ID) == nullptr)
			Pick("two_cards");  // the apply before closed the manager
		Option(kLightsmithScale, c.scale);
		Entry(0).lsmulti = c.lsmulti;
		Entry(0).lsscale = c.lsscale;
		Apply();
		const ojson expected = ojson::array({c.expected, c.expected, c.expected});
		const ojson objects = Nulls().back()["children"];
		for (const ojson& op : objects)
			EXPECT_EQ(op["scale"], expected) << op["name"];
		for (const ojson& child : objects[0]["children"])
			EXPECT_EQ(child["scale"], ojson::parse("[1.0,1.0,1.0]")) << "children keep their own scale";
	}
}

TEST_F(LightsmithTest, TheFirstObjectKeepsItsTreeAndLosesOnlyItsFirstTextureTag)
{
	MakeObjects();
	const ojson softbox = Nulls().back()["children"][1];
	ASSERT_EQ(softbox["name"], "softbox") << "named after the key's file part, without folder and suffix";
	EXPECT_EQ(softbox["type"], Oplane);
	EXPECT_EQ(TagsOf(softbox), (std::vector<std::string>{"5616 ", "5612 phong", "5616 second texture"}));
	ASSERT_EQ(NamesOf(softbox["children"]), std::vector<std::string>{"Card back"});
	EXPECT_EQ(TagsOf(softbox["children"][0]), std::vector<std::string>{"5616 back texture"});
	const ojson frame = Nulls().back()["children"][0];
	EXPECT_EQ(frame["type"], Ocube);
	EXPECT_EQ(NamesOf(frame["children"]), std::vector<std::string>{"Frame hinge"});
	EXPECT_EQ(Doc()->SearchObject("Stray"_s), nullptr) << "the file's other top-level objects are not taken";
	EXPECT_EQ(hosttest::MessageCount(Doc()->SearchObject("softbox"_s), MSG_UPDATE), 2) << "one for the tag, one for the move";
}

// Each half of an entry that does not yield a first object adds nothing: both halves of both
// entries named so leave two empty nulls, and the temporary documents are gone.
TEST_F(LightsmithTest, AFileThatYieldsNoObjectAddsNothing)
{
	const char* const cases[] = {
		"missing.c4d",      // no such file
		"",                 // the set's folder itself
		"cards",            // a folder
		"not_a_scene.c4d",  // text that is not a scene file
		"empty.c4d",        // a scene file without objects
	};
	for (const char* file : cases)
	{
		SCOPED_TRACE(file);
		hosttest::NewActiveDocument();
		for (Int32 i = 0; i < 2; ++i)
		{
			Entry(i).lsobjectfile = String(file);
			Entry(i).lsframefile = String(file);
		}
		const long long nodes = hosttest::LiveNodeCount();
		MakeObjects();
		EXPECT_EQ(NullContents(), (std::vector<std::vector<std::string>>{{}, {}}));
		EXPECT_EQ(Materials(), ojson::array());
		EXPECT_EQ(hosttest::LiveNodeCount() - nodes, 4) << "the set null, the name null and two empty nulls";
		EXPECT_CONSOLE();
	}
}

// ---- the standard materials --------------------------------------------------------------------------------

TEST_F(LightsmithTest, TheIlluminationMaterialTakesTheImageAndMaskThatExist)
{
	const std::string image = SetDir() + "/softbox.jpg", mask = SetDir() + "/softbox_mask.png";
	const ojson imageShader = {{"id", 0},
		{"entries", {{{"id", 1000}, {"type", "Filename"}, {"value", image}}, {{"id", 2017}, {"type", "Int32"}, {"value", 2}}}}};
	const ojson maskShader = {{"id", 0}, {"entries", {{{"id", 1000}, {"type", "Filename"}, {"value", mask}}}}};
	const ojson noFile = {{"id", 0}, {"entries", ojson::array()}};
	struct Case
	{
		const char* what;
		const char* lsfile;
		const char* lsmaskfile;
		const char* channels;
		std::vector<Int32> params;
		std::vector<ojson> shaders;  // the material's shaders' containers, first first: the mask's before the image's
	} const cases[] = {
		{"image and mask", "softbox.jpg", "softbox_mask.png", R"({"0":true,"1":true,"7":true,"8":false})",
			{8002, 8007, 2100, 1112}, {maskShader, imageShader}},
		{"image, no mask", "softbox.jpg", "", R"({"0":true,"1":true,"8":false})", {8002, 2100, 1112}, {imageShader}},
		{"image missing, mask missing", "strip.jpg", "strip_mask.png", R"({"0":true,"1":true,"7":true,"8":false})",
			{2100, 1112}, {noFile, noFile}},
		{"image missing, mask present", "strip.jpg", "softbox_mask.png", R"({"0":true,"1":true,"7":true,"8":false})",
			{8007, 2100, 1112}, {maskShader, noFile}},
		{"no image named", "", "", R"({"0":true,"1":true,"8":false})", {2100, 1112}, {noFile}},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		Entry(0).lsfile = String(c.lsfile);
		Entry(0).lsmaskfile = String(c.lsmaskfile);
		MakeObjects();
		const ojson materials = Materials();
		ASSERT_EQ(materials.size(), 4u);
		const ojson& mat = materials[3];  // the first entry's card material, made first
		ASSERT_EQ(mat["name"], kIllumination);
		EXPECT_EQ(mat["channels"], ojson::parse(c.channels));
		EXPECT_EQ(ParamIds(mat), c.params);
		ASSERT_EQ(mat["shaders"].size(), c.shaders.size());
		for (std::size_t i = 0; i < c.shaders.size(); ++i)
		{
			EXPECT_EQ(mat["shaders"][i]["type"], Xbitmap) << i;
			EXPECT_EQ(mat["shaders"][i]["params"], c.shaders[i]) << i;
		}
		EXPECT_EQ(Param(mat, 2100), ojson::parse(R"({"type":"Vector","value":[1.0,1.0,0.0]})"));
		EXPECT_EQ(Param(mat, 1112), ojson::parse(R"({"type":"Float","value":2.0})"));
		// The image's shader is the last, the mask's the first.
		const std::string image = "/materials/3/shaders/" + std::to_string(c.shaders.size() - 1);
		for (const auto& [id, at] : {std::pair<Int32, std::string>{8002, image}, {8007, "/materials/3/shaders/0"}})
		{
			if (!Param(mat, id).is_null())
			{
				EXPECT_EQ(Param(mat, id), (ojson{{"type", "Link"}, {"value", {{"type", 5833}, {"name", ""}, {"at", at}}}})) << id;
			}
		}
	}
	// The links are the material's own shaders.
	hosttest::NewActiveDocument();
	Entry(0).lsfile = "softbox.jpg"_s;
	Entry(0).lsmaskfile = "softbox_mask.png"_s;
	MakeObjects();
	BaseMaterial* mat = Doc()->GetFirstMaterial()->GetNext()->GetNext()->GetNext();
	BaseShader* maskShaderNode = mat->GetFirstShader();
	ASSERT_NE(maskShaderNode, nullptr);
	EXPECT_EQ(mat->GetDataInstance()->GetLink(8007, Doc()), maskShaderNode);
	EXPECT_EQ(mat->GetDataInstance()->GetLink(8002, Doc()), maskShaderNode->GetNext());
	EXPECT_EQ(hosttest::MessageCount(maskShaderNode, MSG_UPDATE), 1);
	EXPECT_EQ(hosttest::MessageCount(maskShaderNode->GetNext(), MSG_UPDATE), 1);
}

TEST_F(LightsmithTest, TheFrameMaterialTakesTheFrameColourOnly)
{
	MakeObjects();
	const ojson mat = Materials()[2];
	ASSERT_EQ(mat["name"], kFrame);
	EXPECT_EQ(mat["channels"], ojson::parse(R"({"0":true,"1":false,"8":true})"));
	EXPECT_EQ(mat["params"], ojson::parse(R"({"id":0,"entries":[{"id":2100,"type":"Vector","value":[0.0,0.0,1.0]}]})"));
	EXPECT_EQ(mat["shaders"], ojson::array());
}

TEST_F(LightsmithTest, EachMaterialIsUpdatedAndBoundByAUvwTextureTag)
{
	MakeObjects();
	for (BaseMaterial* mat = Doc()->GetFirstMaterial(); mat != nullptr; mat = mat->GetNext())
	{
		EXPECT_EQ(hosttest::MessageCount(mat, MSG_UPDATE), 1) << mat->GetName().GetUtf8();
		EXPECT_EQ(hosttest::MaterialUpdates(mat), 1) << mat->GetName().GetUtf8();
	}
	const ojson objects = Nulls()[0]["children"];
	for (const ojson& op : objects)
	{
		const ojson tag = op["tags"][0];
		EXPECT_EQ(tag["type"], Ttexture);
		EXPECT_EQ(ParamIds(tag), (std::vector<Int32>{TEXTURETAG_MATERIAL, TEXTURETAG_PROJECTION})) << op["name"];
		EXPECT_EQ(Param(tag, TEXTURETAG_PROJECTION), ojson::parse(R"({"type":"Int32","value":6})"));
	}
}

// ---- failures ------------------------------------------------------------------------------------------------

// Each allocation that fails leaves out what failed and what would hang on it; the rest is built.
TEST_F(LightsmithTest, AFailedAllocationLeavesOutWhatFailed)
{
	using hosttest::FaultKind;
	using Contents = std::vector<std::vector<std::string>>;
	const std::vector<std::string> allMaterials{kFrame, kIllumination, kFrame, kIllumination};
	struct Case
	{
		const char* what;
		FaultKind kind;
		int skip;
		Contents nulls;
		std::vector<std::string> materials;
		std::vector<std::string> softboxTags;       // of the first entry's card, when it is there
		std::vector<Int32> illuminationParams;      // of the first entry's card material, when it is there
		std::size_t illuminationShaders;
		long long refreshes = 2;                    // one per entry that got its null
	} const cases[] = {
		{"the first entry's null", FaultKind::BaseObject, 0, {{"frame", "strip"}}, {kFrame, kIllumination}, {}, {}, 0, 1},
		{"the first card's scene file", FaultKind::Document, 0, {{"frame", "strip"}, {"frame"}},
			{kFrame, kIllumination, kFrame}, {}, {}, 0},
		{"the first card's material", FaultKind::Material, 0, {{"frame", "strip"}, {"frame", "softbox"}},
			{kFrame, kIllumination, kFrame}, {"5612 phong", "5616 second texture"}, {}, 0},
		{"the image shader", FaultKind::Shader, 0, {{"frame", "strip"}, {"frame", "softbox"}}, allMaterials,
			{"5616 ", "5612 phong", "5616 second texture"}, {8007, 2100, 1112}, 1},
		{"the mask shader", FaultKind::Shader, 1, {{"frame", "strip"}, {"frame", "softbox"}}, allMaterials,
			{"5616 ", "5612 phong", "5616 second texture"}, {8002, 2100, 1112}, 1},
		{"the first card's texture tag", FaultKind::BaseTag, 0, {{"frame", "strip"}, {"frame", "softbox"}}, allMaterials,
			{"5612 phong", "5616 second texture"}, {8002, 8007, 2100, 1112}, 2},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		// The test's set and name nulls come first.
		hosttest::FailNext(c.kind, 1, c.skip + (c.kind == FaultKind::BaseObject ? 2 : 0));
		const long long events = hosttest::EventCount();
		MakeObjects();
		hosttest::ClearFaults();
		EXPECT_EQ(hosttest::EventCount() - events, c.refreshes);
		EXPECT_EQ(NullContents(), c.nulls);
		const ojson materials = Materials();
		EXPECT_EQ(NamesOf(materials), c.materials);
		if (!c.softboxTags.empty())
		{
			EXPECT_EQ(TagsOf(Nulls().back()["children"][1]), c.softboxTags);
		}
		if (!c.illuminationParams.empty())
		{
			const ojson& mat = materials.back();
			EXPECT_EQ(ParamIds(mat), c.illuminationParams);
			EXPECT_EQ(mat["shaders"].size(), c.illuminationShaders);
			EXPECT_EQ(mat["channels"]["7"], true) << "the mask is named";
		}
		EXPECT_CONSOLE();
	}
}

// A Redshift build whose first card gets no node material: that card stays, scaled, without a
// material's tag; its frame and the second entry (given an image that exists) are built whole.
TEST_F(LightsmithTest, ARedshiftCardWithoutItsNodeMaterialStaysScaledAndTheRestIsBuilt)
{
	const struct
	{
		const char* what;
		const char* firstImage;
		bool graphFails;  // the first graph commit of the build, the first card's
	} cases[] = {
		{"the first card's image is missing", "no_such_card.jpg", false},
		{"the first card's graph cannot be committed", "softbox.jpg", true},
	};
	hosttest::InstallRedshift();
	hosttest::CloseDialog(&manager);  // opened without Redshift: it is looked for at every opening
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		Pick("two_cards");
		Option(kRenderEngine, "1");
		Option(kLightsmithScale, "50");
		Entry(0).lsfile = String(c.firstImage);
		Entry(1).lsfile = "softbox.jpg"_s;
		if (c.graphFails)
			hosttest::FailNext(hosttest::FaultKind::GraphCommit, 1);
		Apply();
		hosttest::ClearFaults();

		ASSERT_EQ(NamesOf(FirstSet()["children"]),
			(std::vector<std::string>{
				scenetest::kWarningNull, "Using Redshift", "Two cards", "Lightsmith objects", "Lightsmith objects"}));
		ASSERT_EQ(NullContents(), (std::vector<std::vector<std::string>>{{"frame", "strip"}, {"frame", "softbox"}}));
		EXPECT_EQ(NamesOf(Materials()), (std::vector<std::string>{kFrame, kIllumination, kFrame}));
		const std::vector<ojson> nulls = Nulls();
		const ojson firstCard = nulls.back()["children"][1];
		EXPECT_EQ(TagsOf(firstCard), (std::vector<std::string>{"5612 phong", "5616 second texture"}));
		EXPECT_EQ(firstCard["scale"], ojson::parse("[100.0,100.0,100.0]"));
		EXPECT_EQ(nulls.front()["children"][1]["scale"], ojson::parse("[25.0,25.0,25.0]"));

		BaseObject* secondNull = Doc()->GetFirstObject()->GetDown()->GetNext()->GetNext()->GetNext();
		BaseObject* firstNull = secondNull->GetNext();
		EXPECT_EQ(BoundMaterial(firstNull->GetDown()), kFrame);
		EXPECT_EQ(BoundMaterial(firstNull->GetDown()->GetNext()), "") << "the file's own texture tag is the second";
		EXPECT_EQ(BoundMaterial(secondNull->GetDown()), kFrame);
		EXPECT_EQ(BoundMaterial(secondNull->GetDown()->GetNext()), kIllumination);
		EXPECT_TRUE(Materials()[1]["graphs"].contains(Redshift::Nodes::SPACE)) << "the second card's node material";
		EXPECT_CONSOLE();
	}
}

TEST_F(LightsmithTest, AnUnassignedMaterialStillHasItsUndoEntry)
{
	hosttest::FailNext(hosttest::FaultKind::BaseTag, 1);
	MakeObjects();
	const std::vector<std::string> group = scenetest::UndoLines(Doc()).back();
	EXPECT_EQ(group.front(), "NEWOBJ 5703 sIBL LS illum.");
	EXPECT_EQ(group[1], "NEWOBJ 5703 sIBL LS frame") << "no CHANGE for the card that got no tag";
}

// Without a material builder for the chosen engine the objects come, scaled, without materials.
TEST_F(LightsmithTest, AnEngineWithoutItsMaterialsGetsTheObjectsOnly)
{
	struct Case
	{
		Int32 engine;
		bool redshiftInstalled;
	} const cases[] = {{1, false}, {2, true}, {-1, false}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.engine) + (c.redshiftInstalled ? " with Redshift" : " without Redshift"));
		hosttest::NewActiveDocument();
		manager.settings.renderEngine = c.engine;
		manager.redshiftInstalled = c.redshiftInstalled;
		MakeObjects();
		EXPECT_EQ(NullContents(), (std::vector<std::vector<std::string>>{{"frame", "strip"}, {"frame", "softbox"}}));
		EXPECT_EQ(Materials(), ojson::array());
		EXPECT_EQ(TagsOf(Nulls().back()["children"][1]), (std::vector<std::string>{"5612 phong", "5616 second texture"}));
		EXPECT_EQ(Nulls().back()["children"][1]["scale"], ojson::parse("[100.0,100.0,100.0]"));
		EXPECT_EQ(scenetest::UndoLines(Doc()), std::vector<std::vector<std::string>>{});
	}
}

// ---- a card file of any size -----------------------------------------------------------------------------------

// Scene files have no size limit: a set whose card holds 100,000 objects under one parent is
// built, then removed by the next build on a small stack (freed without a recursion per sibling),
// and the undo of that build leaves it gone.
TEST_F(LightsmithTest, ACardOfAHundredThousandObjectsIsBuiltRemovedAndUndone)
{
	constexpr int kObjects = 100000;
	testutil::TempDir dir;
	std::string text = R"({"objects":[{"type":5140,"name":"Crowd","children":[)";
	for (int i = 0; i < kObjects; ++i)
		text += i == 0 ? R"({"type":5140,"name":"n"})" : R"(,{"type":5140,"name":"n"})";
	text += "]}]}";
	Entry(0).lsobjectfile = String(dir.Write("crowd.c4d", text).c_str());  // an absolute key replaces the folder
	const long long nodes = hosttest::LiveNodeCount();
	Apply();
	BaseObject* crowd = Doc()->SearchObject("crowd"_s);
	ASSERT_NE(crowd, nullptr);
	int count = 0;
	for (BaseObject* op = crowd->GetDown(); op != nullptr; op = op->GetNext())
		++count;
	EXPECT_EQ(count, kObjects);

	Pick("two_cards");
	Entry(0).lsobjectfile = "cards/softbox.c4d"_s;
	Option(scenetest::kRemoveOldSets, "true");
	OnSmallStack([this] {
		Apply();
		EXPECT_EQ(Doc()->SearchObject("crowd"_s), nullptr);
		EXPECT_TRUE(hosttest::Undo(Doc()));
	});
	EXPECT_EQ(Doc()->GetFirstObject(), nullptr) << "undo takes the second set; the removed first stays gone";
	EXPECT_EQ(Doc()->GetFirstMaterial(), nullptr);
	EXPECT_LT(hosttest::LiveNodeCount() - nodes, 100) << "the crowd is freed";
}
}  // namespace
