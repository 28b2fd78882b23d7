// The Redshift stand-in: present only while the harness installs it, with its plug-in, its video
// post and light object with their parameters, and its node space, whose default graph has the
// shape the module's node materials start from.
#include <nlohmann/json.hpp>

#include "hosttest/nodes.h"
#include "hosttest/plugin.h"
#include "hosttest/redshift.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
// Node space id handed to NewGraph; while Redshift is not installed, NewGraph returns null for it.
const char* const kSpace = "com.redshift3d.redshift4c4d.class.nodespace";
// The trailing dot lets asset ids and port ids be built by appending, e.g. kCore + "material" and
// kCore + "material.diffuse_color".
const std::string kCore = "com.redshift3d.redshift4c4d.nodes.core.";

// Empty: each test gets testutil::HostTest's setup and teardown unchanged.
class HostRedshift : public testutil::HostTest
{
};

// Collects the "id" member of each element in list order; an empty list gives an empty vector.
std::vector<std::string> Ids(const nlohmann::json& list)
{
	std::vector<std::string> ids;
	for (const nlohmann::json& item : list)
		ids.push_back(item["id"]);
	return ids;
}

// Installing and uninstalling must flip all three views together: the installed flag, the video
// post plug-in and the node space.
TEST_F(HostRedshift, IsThereOnlyWhileInstalled)
{
	EXPECT_FALSE(hosttest::RedshiftInstalled());
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::VIDEOPOST), nullptr);
	EXPECT_TRUE(hosttest::NewGraph(kSpace) == nullptr);

	hosttest::InstallRedshift();
	EXPECT_TRUE(hosttest::RedshiftInstalled());
	const BasePlugin* plugin = FindPlugin(1036219, PLUGINTYPE::VIDEOPOST);
	ASSERT_NE(plugin, nullptr);
	EXPECT_EQ(plugin->GetPluginType(), PLUGINTYPE::VIDEOPOST);
	EXPECT_TRUE(hosttest::NewGraph(kSpace) != nullptr);

	hosttest::UninstallRedshift();
	// Searched with PLUGINTYPE::ANY, so no registration under any other plug-in type may survive
	// the uninstall either.
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);
	EXPECT_TRUE(hosttest::NewGraph(kSpace) == nullptr);

	hosttest::InstallRedshift();
	// ResetHost removes the installation on its own, without UninstallRedshift.
	hosttest::ResetHost();
	EXPECT_FALSE(hosttest::RedshiftInstalled());
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);
}

// Allocation by type id fails, with nullptr, both before the install and after the uninstall.
TEST_F(HostRedshift, ItsVideoPostAndLightObjectAreMadeOnlyWhileInstalled)
{
	EXPECT_EQ(BaseVideoPost::Alloc(1036219), nullptr);
	EXPECT_EQ(BaseObject::Alloc(1036751), nullptr);
	hosttest::InstallRedshift();
	BaseVideoPost* post = BaseVideoPost::Alloc(1036219);
	BaseObject* light = BaseObject::Alloc(1036751);
	ASSERT_NE(post, nullptr);
	ASSERT_NE(light, nullptr);
	EXPECT_EQ(post->GetType(), 1036219);
	EXPECT_EQ(light->GetType(), 1036751);
	// Freed while still installed, before the types go away.
	BaseVideoPost::Free(post);
	BaseObject::Free(light);

	hosttest::UninstallRedshift();
	EXPECT_EQ(BaseVideoPost::Alloc(1036219), nullptr);
	EXPECT_EQ(BaseObject::Alloc(1036751), nullptr);
}

// Builds the two-level id of the dome's texture path; with the defaults it is the one id the light
// accepts. Each argument changes one part, e.g. TexturePath(DTYPE_STRING) alters only the first
// level's data type, to show each part is checked.
DescID TexturePath(Int32 dtype = 1036765, Int32 creator = 1036751, Int32 stringType = DTYPE_STRING)
{
	return DescID(DescLevel(12000, dtype, creator), DescLevel(1000, stringType, 0));
}

TEST_F(HostRedshift, LightObjectTakesItsParametersWithTheirTypes)
{
	hosttest::InstallRedshift();
	BaseDocument* doc = GetActiveDocument();
	BaseObject* dome = BaseObject::Alloc(1036751);
	ASSERT_NE(dome, nullptr);
	dome->SetName("sIBL_ENSky"_s);
	doc->InsertObject(dome, nullptr, nullptr);

	// taken is what SetParameter must return: true where the value's type matches the parameter's,
	// false where it does not.
	const struct
	{
		Int32 id;
		GeData value;
		bool taken;
	} rows[] = {
		{10000, GeData(Int32(4)), true}, {10009, GeData(Int32(1)), true}, {12004, GeData(Int32(0)), true},
		{10011, GeData(0.5), true}, {11004, GeData(500000.0), true}, {12002, GeData(2.2), true}, {12024, GeData(1.5), true},
		{10005, GeData(1.0), true}, {10007, GeData(1.0), true}, {10028, GeData(1.0), true}, {10029, GeData(1.0), true},
		{10031, GeData(1.0), true}, {10034, GeData(0.0), true}, {10035, GeData(1.0), true},
		{11000, GeData(Vector(1.0, 0.5, 0.25)), true},
		// Another type than Redshift's is refused.
		{10000, GeData(4.0), false}, {11004, GeData(Int32(500000)), false}, {11000, GeData(1.0), false},
		// A parameter the stand-in does not list is written as it comes.
		{10050, GeData("any"), true},
	};
	// Streaming row.id names the failing row, because one id such as 10000 appears in both the
	// accepted and the refused rows.
	for (const auto& row : rows)
		EXPECT_EQ(dome->SetParameter(DescID(row.id), row.value, DESCFLAGS_SET::NONE), row.taken) << row.id;

	// Set once before the refused rows run; the GetParameter below proves that no refused write
	// replaced it.
	EXPECT_TRUE(dome->SetParameter(TexturePath(), GeData("/sets/a/ev.hdr"_s), DESCFLAGS_SET::NONE));
	// Each row differs from the accepted id or value in exactly one respect: the value's type, the
	// first level's type or creator, the second level's type, a missing second level, or a second
	// level id of 1001.
	const struct
	{
		DescID id;
		GeData value;
	} refused[] = {
		{TexturePath(), GeData(Filename("/sets/a/x.hdr"))},  // a Filename, not a String
		{TexturePath(DTYPE_STRING), GeData("/x"_s)},           // the first level's data type
		{TexturePath(1036765, 0), GeData("/x"_s)},             // the first level's creator
		{TexturePath(1036765, 1036751, DTYPE_FILENAME), GeData("/x"_s)},
		{DescID(12000), GeData("/x"_s)},
		{DescID(DescLevel(12000, 1036765, 1036751), DescLevel(1001, DTYPE_STRING, 0)), GeData("/x"_s)},
	};
	for (const auto& row : refused)
		EXPECT_FALSE(dome->SetParameter(row.id, row.value, DESCFLAGS_SET::NONE));

	// The read uses the same two-level id the write used.
	GeData path;
	EXPECT_TRUE(dome->GetParameter(TexturePath(), path, DESCFLAGS_GET::NONE));
	EXPECT_EQ(path.GetString(), "/sets/a/ev.hdr"_s);

	// The dump shows the values with their types; the path below 12000.
	const nlohmann::json scene = nlohmann::json::parse(hosttest::SceneJson(doc));
	// The dome is the only object inserted, so it is objects[0] in the dump.
	const nlohmann::json& params = scene["objects"][0]["params"];
	EXPECT_EQ(scene["objects"][0]["type"], 1036751);
	// Searches the whole params dump rather than a fixed key path, so the check holds however the
	// nested entry below 12000 is laid out; the refused Filename value must be absent.
	EXPECT_NE(params.dump().find("/sets/a/ev.hdr"), std::string::npos) << params.dump();
	EXPECT_EQ(params.dump().find("/sets/a/x.hdr"), std::string::npos) << params.dump();
}

// RefuseDomeTexturePath makes both the set and the get of the texture path fail, while other
// parameters such as 10000 are still taken.
TEST_F(HostRedshift, TheDomeTexturePathCanBeRefused)
{
	hosttest::InstallRedshift();
	hosttest::RefuseDomeTexturePath();
	BaseObject* dome = BaseObject::Alloc(1036751);
	ASSERT_NE(dome, nullptr);
	EXPECT_FALSE(dome->SetParameter(TexturePath(), GeData("/sets/a/bg.jpg"_s), DESCFLAGS_SET::NONE));
	GeData path;
	EXPECT_FALSE(dome->GetParameter(TexturePath(), path, DESCFLAGS_GET::NONE));
	EXPECT_TRUE(dome->SetParameter(DescID(10000), GeData(Int32(4)), DESCFLAGS_SET::NONE)) << "other parameters still go in";
	BaseObject::Free(dome);

	// ResetHost clears the refusal as well: after reinstalling, the same path is taken again.
	hosttest::ResetHost();
	hosttest::InstallRedshift();
	BaseObject* again = BaseObject::Alloc(1036751);
	EXPECT_TRUE(again->SetParameter(TexturePath(), GeData("/sets/a/bg.jpg"_s), DESCFLAGS_SET::NONE));
	BaseObject::Free(again);
}

// Parameter 60007 accepts only an Int32; the refused Float write leaves the earlier value 1 in
// place.
TEST_F(HostRedshift, VideoPostTakesItsGlobalIlluminationSwitchAsAnInteger)
{
	hosttest::InstallRedshift();
	BaseVideoPost* post = BaseVideoPost::Alloc(1036219);
	ASSERT_NE(post, nullptr);
	EXPECT_TRUE(post->SetParameter(DescID(60007), GeData(Int32(1)), DESCFLAGS_SET::NONE));
	EXPECT_FALSE(post->SetParameter(DescID(60007), GeData(1.0), DESCFLAGS_SET::NONE));
	GeData on;
	EXPECT_TRUE(post->GetParameter(DescID(60007), on, DESCFLAGS_GET::NONE));
	EXPECT_EQ(on.GetInt32(), 1);
	BaseVideoPost::Free(post);
}

// The file stores the light's type 1036751, so loading it needs that type registered. The same
// file loads while installed and is refused after UninstallRedshift.
TEST_F(HostRedshift, ASceneWithRedshiftNodesIsNotReadWithoutRedshift)
{
	testutil::TempDir dir;
	hosttest::InstallRedshift();
	BaseObject* light = BaseObject::Alloc(1036751);
	ASSERT_NE(light, nullptr);
	GetActiveDocument()->InsertObject(light, nullptr, nullptr);
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("rs.c4d")));
	EXPECT_TRUE(hosttest::LoadActiveScene(dir.Path("rs.c4d")));
	hosttest::UninstallRedshift();
	EXPECT_FALSE(hosttest::LoadActiveScene(dir.Path("rs.c4d")));
}

// ordered_json makes member order part of the comparison. Parsing the golden file with exceptions
// off turns malformed text into a discarded value, so the test fails on the comparison and prints
// the graph instead of throwing.
TEST_F(HostRedshift, DefaultGraphIsTheGoldenOne)
{
	hosttest::InstallRedshift();
	const nlohmann::ordered_json graph = nlohmann::ordered_json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	const std::string goldenFile = testutil::FixtureDir() + "/golden/redshift_default_graph.json";
	const nlohmann::ordered_json golden = nlohmann::ordered_json::parse(testutil::ReadFile(goldenFile), nullptr, false);
	// The graph is printed with one tab per level, in the same shape as the golden file.
	EXPECT_EQ(graph, golden) << goldenFile << " differs from:\n" << graph.dump(1, '\t');
}

// The default graph has three nodes: a non-material node first, the material second and the output
// third. The first wire runs from the material to the output's surface input.
TEST_F(HostRedshift, DefaultGraphHoldsTheMaterialAndOutputNodesAmongOthers)
{
	hosttest::InstallRedshift();
	const nlohmann::json graph = nlohmann::json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	ASSERT_EQ(graph["nodes"].size(), 3u);
	EXPECT_NE(graph["nodes"][0]["asset"], kCore + "material") << "the material node is not the graph's first node";
	const nlohmann::json& material = graph["nodes"][1];
	EXPECT_EQ(material["asset"], kCore + "material");
	EXPECT_THAT(Ids(material["inputs"]), ::testing::Contains(kCore + "material.diffuse_color"));
	EXPECT_FALSE(material["outputs"].empty());
	const nlohmann::json& output = graph["nodes"][2];
	EXPECT_EQ(output["asset"], "com.redshift3d.redshift4c4d.node.output");
	EXPECT_THAT(Ids(output["inputs"]), ::testing::Contains("com.redshift3d.redshift4c4d.node.output.surface"));
	// A wire end is a two-element array of node id and port id.
	EXPECT_EQ(graph["wires"][0]["to"], (nlohmann::json{output["id"], "com.redshift3d.redshift4c4d.node.output.surface"}));
	EXPECT_EQ(graph["wires"][0]["from"][0], material["id"]);
}

// Nodes are added inside an open transaction; each maxon result is unwrapped with GetValue.
TEST_F(HostRedshift, AddedNodesHaveThePortsTheMaterialsUse)
{
	hosttest::InstallRedshift();
	const maxon::nodes::NodesGraphModelRef graph = hosttest::NewGraph(kSpace);
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// Looks up a port by id among a node's inputs or outputs, depending on input.
	const auto port = [](const maxon::GraphNode& node, bool input, const std::string& id) {
		const maxon::GraphNode list = (input ? node.GetInputs() : node.GetOutputs()).GetValue();
		return list.FindChild(maxon::Id(id.c_str())).GetValue();
	};
	const maxon::GraphNode standard = graph.AddChild(maxon::Id(), maxon::Id((kCore + "standardmaterial").c_str())).GetValue();
	for (const char* input : {"base_color", "emission_color", "emission_weight", "opacity_color"})
		EXPECT_TRUE(port(standard, true, kCore + "standardmaterial." + input).IsValid()) << input;
	EXPECT_TRUE(port(standard, false, kCore + "standardmaterial.outcolor").IsValid());

	const maxon::GraphNode sampler = graph.AddChild(maxon::Id(), maxon::Id((kCore + "texturesampler").c_str())).GetValue();
	const maxon::GraphNode tex0 = port(sampler, true, kCore + "texturesampler.tex0");
	ASSERT_TRUE(tex0.IsValid());
	EXPECT_TRUE(tex0.FindChild(maxon::Id("path")).GetValue().IsValid());
	EXPECT_TRUE(port(sampler, false, kCore + "texturesampler.outcolor").IsValid());
	// The standard material took the first number, so the sampler, added second, gets @2. The
	// counter is shared across asset types, not kept per asset.
	EXPECT_EQ(sampler.GetId(), maxon::Id("texturesampler@2")) << "the count goes on over assets";
}

// The material node count is set before the install; the second material node gets the id
// "material2". The callback returns true so the search goes on past the first match.
TEST_F(HostRedshift, DefaultGraphCanHoldTwoMaterialNodes)
{
	hosttest::SetRedshiftMaterialNodes(2);
	hosttest::InstallRedshift();
	std::vector<std::string> found;
	EXPECT_OK(maxon::GraphModelHelper::FindNodesByAssetId(hosttest::NewGraph(kSpace), maxon::Id((kCore + "material").c_str()),
		false, [&](const maxon::GraphNode& node) {
			found.push_back(node.GetId().GetCString());
			return true;
		}));
	EXPECT_EQ(found, (std::vector<std::string>{"material", "material2"}));

	// Set after the install, the count still applies to the next NewGraph, which is back to three
	// nodes.
	hosttest::SetRedshiftMaterialNodes(1);
	const nlohmann::json graph = nlohmann::json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	EXPECT_EQ(graph["nodes"].size(), 3u);
}
}  // namespace
