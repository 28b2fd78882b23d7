// Skies of the standard build: sky objects or spheres, the sky materials with their bitmap shaders,
// and the texture and compositing tags, through the manager and through the operations themselves.
#include "support/scene_fixture.h"

namespace
{
using namespace scenetest;
using hosttest::FaultKind;

// Helpers that read the SceneFixture's JSON dump of the document, used to check names, tags and
// parameters after a build.
class SkiesTest : public SceneFixture
{
protected:
	// The dumped sky object of that name under the first set null.
	static ojson Sky(const std::string& name) { return NodeNamed(FirstSet()["children"], name); }
	// The material of that name in the dumped document's material list.
	static ojson Material(const std::string& name) { return NodeNamed(Dump(Doc())["materials"], name); }

	// The type ids of the object's tags in dump order, used to check the order in which tags were
	// inserted.
	static std::vector<Int32> TagTypes(const ojson& object)
	{
		std::vector<Int32> types;
		for (const ojson& tag : object["tags"])
			types.push_back(tag["type"].get<Int32>());
		return types;
	}
};

// A scene set used by most tests here, giving all three skies.
const char* const kThreeImages = "three_images_sun_two_lights";

// Each sky is an Osky with no parameters of its own, a compositing tag first and a texture tag
// second, whose material link names the same-named material.
TEST_F(SkiesTest, EachSkyCarriesItsCompositingTagThenItsTextureTagLinkedToItsMaterial)
{
	Build(kThreeImages);
	const std::pair<const char*, const char*> skies[] = {
		{"sIBL_BGSky", "/materials/2"}, {"sIBL_ENSky", "/materials/1"}, {"sIBL_RESky", "/materials/0"}};
	for (const auto& [name, material] : skies)
	{
		SCOPED_TRACE(name);
		const ojson sky = Sky(name);
		EXPECT_EQ(sky["type"], Osky);
		EXPECT_EQ(sky["params"]["entries"], ojson::array()) << "a sky object gets no parameters";
		EXPECT_EQ(TagTypes(sky), (std::vector<Int32>{Tcompositing, Ttexture}));
		const ojson texture = sky["tags"][1];
		// The texture tag must have exactly these three parameters: material, projection 0 and
		// parameter 1014 set to -1.0.
		EXPECT_EQ(ParamIds(texture), (std::vector<Int32>{TEXTURETAG_MATERIAL, TEXTURETAG_PROJECTION, 1014}));
		EXPECT_EQ(Param(texture, TEXTURETAG_MATERIAL)["value"], (ojson{{"type", Mmaterial}, {"name", name}, {"at", material}}));
		EXPECT_EQ(Param(texture, TEXTURETAG_PROJECTION), (ojson{{"type", "Int32"}, {"value", 0}}));
		EXPECT_EQ(Param(texture, 1014), (ojson{{"type", "Float"}, {"value", -1.0}}));
	}
	// Made in the order BG, EN, RE, each inserted in front, so the dump lists RE, EN, BG.
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), (std::vector<std::string>{"sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}));
}

// Materials already in the document keep their own order behind the three new sky materials.
TEST_F(SkiesTest, NewSkyMaterialsGoFirstBeforeTheDocumentsOwn)
{
	AddMaterial(Doc(), "Wood");
	AddMaterial(Doc(), "Glass");
	Build(kThreeImages);
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]),
		(std::vector<std::string>{"sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky", "Wood", "Glass"}));
}

// What MakeSkyMaterial must give for one kind: the on/off state of channels 0, 1 and 8, the
// parameter id that links the shader, the shader's gamma and the full list of material parameter
// ids.
struct MaterialCase
{
	Int32 kind;
	const char* name;
	ojson channels;
	Int32 link;
	ojson gamma;  // null: not set
	std::vector<Int32> materialIds;
};

TEST_F(SkiesTest, EachRoleHasItsChannelsShaderLinkAndGamma)
{
	// Background and reflection link the shader at 8000 with channel 0 on; lighting links at 8002
	// with channel 1 on. Only background gets parameter 500, and only lighting (2.2) and
	// reflection (1.8) get a gamma. The unknown kind 4711 is made like the background material,
	// but with no parameter 500.
	const MaterialCase cases[] = {
		{SkyKind::Background, "sIBL_BGSky", {{"0", true}, {"1", false}, {"8", false}}, 8000, nullptr, {8000, 500}},
		{SkyKind::Lighting, "sIBL_ENSky", {{"0", false}, {"1", true}, {"8", false}}, 8002, 2.2, {8002}},
		{SkyKind::Reflection, "sIBL_RESky", {{"0", true}, {"1", false}, {"8", false}}, 8000, 1.8, {8000}},
		{4711, "unknown role", {{"0", true}, {"1", false}, {"8", false}}, 8000, nullptr, {8000}},
	};
	Pick(kThreeImages);
	// One undo group around all four calls, so UndoLines gives one list with a NEWOBJ line for
	// each material, in the order they were made.
	Doc()->StartUndo();
	for (const MaterialCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Each new material must be placed first in the document and updated once, and its shader
		// must receive one MSG_UPDATE.
		BaseMaterial* made = manager.MakeSkyMaterial(Doc(), "env.hdr"_s, String(c.name), c.kind);
		ASSERT_NE(made, nullptr);
		EXPECT_EQ(Doc()->GetFirstMaterial(), made);
		EXPECT_EQ(hosttest::MaterialUpdates(made), 1);
		EXPECT_EQ(hosttest::MessageCount(made, MSG_UPDATE), 1);
		EXPECT_EQ(hosttest::MessageCount(made->GetFirstShader(), MSG_UPDATE), 1);
		// Index 0 is always the material just made, since new ones go in front.
		const ojson material = Dump(Doc())["materials"][0];
		EXPECT_EQ(material["name"], c.name);
		EXPECT_EQ(material["channels"], c.channels) << "other channels keep the host's defaults";
		EXPECT_EQ(ParamIds(material), c.materialIds);
		ASSERT_EQ(material["shaders"].size(), 1u);
		const ojson shader = material["shaders"][0];
		EXPECT_EQ(shader["type"], Xbitmap);
		EXPECT_EQ(Param(material, c.link)["value"], (ojson{{"type", Xbitmap}, {"name", ""}, {"at", "/materials/0/shaders/0"}}));
		// The bare file name is resolved against the set's folder:
		// SceneSetsDir()/three_images_sun_two_lights/env.hdr.
		EXPECT_EQ(Param(shader, BITMAPSHADER_FILENAME)["value"], SceneSetsDir() + "/" + kThreeImages + "/env.hdr");
		// Parameter 2011 may be absent; it then compares as null, matching cases without a gamma.
		EXPECT_EQ(Param(shader, 2011).is_null() ? ojson() : Param(shader, 2011)["value"], c.gamma);
	}
	Doc()->EndUndo();
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"NEWOBJ 5703 sIBL_BGSky", "NEWOBJ 5703 sIBL_ENSky",
									"NEWOBJ 5703 sIBL_RESky", "NEWOBJ 5703 unknown role"}}));
}

// A missing image still gives each sky its material, its linked shader and both tags; only the
// shader's file name is left unset.
TEST_F(SkiesTest, AnImageThatDoesNotExistLeavesALinkedShaderWithoutAFile)
{
	Build("missing_images");
	for (const char* name : {"sIBL_BGSky", "sIBL_ENSky", "sIBL_RESky"})
	{
		SCOPED_TRACE(name);
		const ojson material = Material(name);
		ASSERT_EQ(material["shaders"].size(), 1u);
		EXPECT_TRUE(Param(material["shaders"][0], BITMAPSHADER_FILENAME).is_null());
		EXPECT_EQ(TagTypes(Sky(name)), (std::vector<Int32>{Tcompositing, Ttexture}));
	}
	EXPECT_EQ(testutil::Console(), std::vector<std::string>{}) << "a missing image is not reported";
}

// The drop-down value stored in backgroundPreviewSize and the value parameter 500 must then have.
struct PreviewCase
{
	Int32 choice;
	Int32 size;
};

TEST_F(SkiesTest, TheBackgroundPreviewSizeFollowsTheDropDown)
{
	// 7000 gives 0 and 7001 to 7008 give 6 to 13, so 7005 gives 10; every value outside 7000 to
	// 7008, as 6999, 7009, 0 or -7003, gives 0.
	const PreviewCase cases[] = {{7000, 0}, {7001, 6}, {7002, 7}, {7003, 8}, {7004, 9}, {7005, 10}, {7006, 11}, {7007, 12},
		{7008, 13}, {6999, 0}, {7009, 0}, {0, 0}, {-7003, 0}};
	Pick(kThreeImages);
	for (const PreviewCase& c : cases)
	{
		SCOPED_TRACE(c.choice);
		manager.settings.backgroundPreviewSize = c.choice;
		for (const Int32 kind : {SkyKind::Background, SkyKind::Lighting, SkyKind::Reflection})
		{
			const BaseMaterial* made = manager.MakeSkyMaterial(Doc(), "bg.jpg"_s, "sky"_s, kind);
			ASSERT_NE(made, nullptr);
			// Parameter 500 of the newest material, which dumps first.
			const ojson size = Param(Dump(Doc())["materials"][0], 500);
			if (kind == SkyKind::Background)
				EXPECT_EQ(size, (ojson{{"type", "Int32"}, {"value", c.size}}));
			else
				EXPECT_TRUE(size.is_null()) << "only the background material gets a preview size";
		}
	}
}

// The same mapping reached through the manager's option: 7005 gives 10, as in the table above.
TEST_F(SkiesTest, ThePreviewSizeChosenInTheManagerReachesTheBackgroundMaterial)
{
	Build(kThreeImages, {{kPreviewSize, "7005"}});
	EXPECT_EQ(Param(Material("sIBL_BGSky"), 500)["value"], 10);
}

// The (id, value) pairs the compositing tag must hold, in the order the dump lists them; empty
// means a tag with no parameters.
struct CompositingCase
{
	Int32 kind;
	std::vector<std::pair<Int32, Int32>> switches;  // in the order written
};

TEST_F(SkiesTest, TheCompositingTagSwitchesFollowTheRole)
{
	// Background writes nine switches, lighting six and reflection nine; kinds 0 and 5103 still
	// get a tag, but with nothing written.
	const CompositingCase cases[] = {
		{SkyKind::Background,
			{{1000, 0}, {1001, 0}, {1002, 1}, {1003, 1}, {1017, 0}, {1127, 1}, {1128, 0}, {1129, 1}, {1142, 1}}},
		{SkyKind::Lighting, {{1000, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1017, 1}, {1127, 0}}},
		{SkyKind::Reflection,
			{{1000, 0}, {1001, 0}, {1002, 0}, {1003, 1}, {1017, 0}, {1127, 0}, {1128, 1}, {1129, 0}, {1142, 0}}},
		{0, {}},
		{5103, {}},
	};
	Pick(kThreeImages);
	for (const CompositingCase& c : cases)
	{
		SCOPED_TRACE(c.kind);
		// A new document for each case, so objects[0] is this sky and the undo list holds only
		// this case's entry.
		hosttest::NewActiveDocument();
		BaseObject* sky = AddObject(Doc(), Osky, "Sky");
		Doc()->StartUndo();
		// True even for the two kinds that write no switches; in each case the sky gets one CHANGE
		// undo line and one MSG_UPDATE.
		EXPECT_TRUE(manager.AddCompositingTag(Doc(), sky, c.kind));
		Doc()->EndUndo();
		const ojson tag = Dump(Doc())["objects"][0]["tags"][0];
		EXPECT_EQ(tag["type"], Tcompositing);
		std::vector<std::pair<Int32, Int32>> written;
		for (const ojson& entry : tag["params"]["entries"])
		{
			EXPECT_EQ(entry["type"], "Int32");
			written.emplace_back(entry["id"].get<Int32>(), entry["value"].get<Int32>());
		}
		EXPECT_EQ(written, c.switches);
		EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"CHANGE 5105 Sky"}}));
		EXPECT_EQ(hosttest::MessageCount(sky, MSG_UPDATE), 1);
	}
}

// Each tag is inserted in front of the earlier ones, so texture comes before compositing in the
// dump.
TEST_F(SkiesTest, TagsGoInFirstWithAnUndoEntryForTheSkyAndFalseWhenTheyCannotBeMade)
{
	Pick(kThreeImages);
	BaseObject* sky = AddObject(Doc(), Osky, "Sky");
	BaseMaterial* material = AddMaterial(Doc(), "Mat");
	Doc()->StartUndo();
	EXPECT_TRUE(manager.AddCompositingTag(Doc(), sky, SkyKind::Background));
	EXPECT_TRUE(manager.AddTextureTag(Doc(), material, sky));
	// The next two tag allocations fail: both calls must return false and add no tag, no undo line
	// and no update.
	hosttest::FailNext(FaultKind::BaseTag, 2);
	EXPECT_FALSE(manager.AddTextureTag(Doc(), material, sky));
	EXPECT_FALSE(manager.AddCompositingTag(Doc(), sky, SkyKind::Background));
	Doc()->EndUndo();
	EXPECT_EQ(TagTypes(Dump(Doc())["objects"][0]), (std::vector<Int32>{Ttexture, Tcompositing}));
	EXPECT_EQ(UndoLines(Doc()), (std::vector<std::vector<std::string>>{{"CHANGE 5105 Sky", "CHANGE 5105 Sky"}}));
	EXPECT_EQ(hosttest::MessageCount(sky, MSG_UPDATE), 2);
}

// Neither failure may leave a node behind: the live node count and the empty material list show
// that the material made before its failed shader was freed.
TEST_F(SkiesTest, AMaterialWhoseShaderCannotBeMadeIsFreedAgain)
{
	Pick(kThreeImages);
	ASSERT_NE(Doc(), nullptr);
	// Taken after the document exists, so only nodes made by the two calls below could change it.
	const long long nodes = hosttest::LiveNodeCount();
	hosttest::FailNext(FaultKind::Shader);
	EXPECT_EQ(manager.MakeSkyMaterial(Doc(), "bg.jpg"_s, "sIBL_BGSky"_s, SkyKind::Background), nullptr);
	hosttest::FailNext(FaultKind::Material);
	EXPECT_EQ(manager.MakeSkyMaterial(Doc(), "bg.jpg"_s, "sIBL_BGSky"_s, SkyKind::Background), nullptr);
	EXPECT_EQ(hosttest::LiveNodeCount(), nodes);
	EXPECT_EQ(Doc()->GetFirstMaterial(), nullptr);
}

// A set without a lighting image gets a "No lighting image" null, and its sIBL_ENSky object is
// still made, but with no tags and no material.
TEST_F(SkiesTest, ASkyWithoutAnImageFileKeepsNoMaterialAndNoTags)
{
	Build("no_lighting_image");
	EXPECT_EQ(NamesOf(FirstSet()["children"]),
		(std::vector<std::string>{kWarningNull, kStandardEngineNull, "No lighting image", "sIBL_RESky", "sIBL_ENSky",
			"sIBL_BGSky"}));
	EXPECT_EQ(TagTypes(Sky("sIBL_ENSky")), std::vector<Int32>{});
	EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), (std::vector<std::string>{"sIBL_RESky", "sIBL_BGSky"}));
}

// The manager options for one build, and the sky objects and materials expected afterwards.
struct OptionCase
{
	const char* what;
	std::vector<std::pair<Int32, std::string>> options;
	std::vector<std::string> skies;  // newest first
	std::vector<std::string> materials;
};

// Each case builds in a new document with some sky options turned off, and only the skies still
// enabled may appear, each with its material.
TEST_F(SkiesTest, EachSkyFollowsItsOption)
{
	const OptionCase cases[] = {
		{"background off", {{kBackground, "false"}}, {"sIBL_RESky", "sIBL_ENSky"}, {"sIBL_RESky", "sIBL_ENSky"}},
		{"lighting off", {{kLighting, "false"}}, {"sIBL_RESky", "sIBL_BGSky"}, {"sIBL_RESky", "sIBL_BGSky"}},
		{"reflection off", {{kReflection, "false"}}, {"sIBL_ENSky", "sIBL_BGSky"}, {"sIBL_ENSky", "sIBL_BGSky"}},
		{"all off", {{kBackground, "false"}, {kLighting, "false"}, {kReflection, "false"}}, {}, {}},
	};
	for (const OptionCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		hosttest::NewActiveDocument();
		Build(kThreeImages, c.options);
		std::vector<std::string> skies;
		for (const std::string& name : NamesOf(FirstSet()["children"]))
			if (name.rfind("sIBL_", 0) == 0 && name.find("Sky") != std::string::npos)
				skies.push_back(name);
		EXPECT_EQ(skies, c.skies);
		EXPECT_EQ(NamesOf(Dump(Doc())["materials"]), c.materials);
		// The next build starts from the manager's defaults again.
		for (const auto& option : c.options)
		{
			// Each option is reset to true by opening the manager, setting it and closing the
			// dialog, which must succeed.
			Open();
			Option(option.first, "true");
			ASSERT_EQ(hosttest::CloseDialog(&manager), "");
		}
	}
}

// With spheres on, each sky is an Osphere with the radius from the option; parameter 1113 is set
// only on the reflection sphere.
TEST_F(SkiesTest, SpheresCarryTheRadiusAndTheirRolesExtras)
{
	Build(kThreeImages, {{kSpheres, "true"}, {kSphereRadius, "1234.5"}});
	for (const char* name : {"sIBL_BGSky", "sIBL_ENSky", "sIBL_RESky"})
	{
		SCOPED_TRACE(name);
		const ojson sphere = Sky(name);
		EXPECT_EQ(sphere["type"], Osphere);
		EXPECT_EQ(Param(sphere, PRIM_SPHERE_RAD), (ojson{{"type", "Float"}, {"value", 1234.5}}));
		const bool reflection = std::string(name) == "sIBL_RESky";
		EXPECT_EQ(Param(sphere, 1113), reflection ? (ojson{{"type", "Int32"}, {"value", 0}}) : ojson()) << "only the reflection sphere";
	}
	// Only the background sphere gets a third tag, a Phong tag with parameter 1001 set to 1.
	EXPECT_EQ(TagTypes(Sky("sIBL_BGSky")), (std::vector<Int32>{Tcompositing, Ttexture, Tphong}));
	EXPECT_EQ(Param(Sky("sIBL_BGSky")["tags"][2], 1001), (ojson{{"type", "Int32"}, {"value", 1}}));
	EXPECT_EQ(TagTypes(Sky("sIBL_ENSky")), (std::vector<Int32>{Tcompositing, Ttexture}));
	EXPECT_EQ(TagTypes(Sky("sIBL_RESky")), (std::vector<Int32>{Tcompositing, Ttexture}));
}

// The single tag failure lands on the Phong tag: the background sphere is still built with its
// other two tags.
TEST_F(SkiesTest, ABackgroundSphereWhosePhongTagCannotBeMadeIsBuiltWithoutIt)
{
	Pick(kThreeImages);
	Option(kSpheres, "true");
	hosttest::FailNext(FaultKind::BaseTag);
	Apply();
	EXPECT_EQ(TagTypes(Sky("sIBL_BGSky")), (std::vector<Int32>{Tcompositing, Ttexture}));
}

// A set with Lightsmith entries makes no sky objects, yet its three sky materials are still made,
// each with its own NEWOBJ undo line.
TEST_F(SkiesTest, ASetWithLightsmithEntriesGetsItsMaterialsUnassignedWithUndoEntries)
{
	Build("lightsmith_entries");
	const ojson dump = Dump(Doc());
	// The card's and frame's materials, made after the skies', stand above them.
	EXPECT_EQ(NamesOf(dump["materials"]),
		(std::vector<std::string>{"sIBL LS frame", "sIBL LS illum.", "sIBL_RESky", "sIBL_ENSky", "sIBL_BGSky"}));
	for (const std::string& name : NamesOf(FirstSet()["children"]))
		EXPECT_EQ(name.find("Sky"), std::string::npos) << name;
	int materialEntries = 0;
	const std::vector<std::string> entries = UndoLines(Doc())[0];
	for (const std::string& line : entries)
		materialEntries += line.rfind("NEWOBJ 5703 sIBL_", 0) == 0;
	EXPECT_EQ(materialEntries, 3);
}
}  // namespace
