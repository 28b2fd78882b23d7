// The Redshift stand-in: present only while the harness installs it, with its plug-in and its
// node space, whose default graph has the shape the module's node materials start from.
#include <nlohmann/json.hpp>

#include "hosttest/plugin.h"
#include "hosttest/nodes.h"
#include "hosttest/redshift.h"
#include "testutil.h"

namespace
{
const char* const kSpace = "com.redshift3d.redshift4c4d.class.nodespace";
const std::string kCore = "com.redshift3d.redshift4c4d.nodes.core.";

class HostRedshift : public testutil::HostTest
{
};

std::vector<std::string> Ids(const nlohmann::json& list)
{
	std::vector<std::string> ids;
	for (const nlohmann::json& item : list)
		ids.push_back(item["id"]);
	return ids;
}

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
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);
	EXPECT_TRUE(hosttest::NewGraph(kSpace) == nullptr);

	hosttest::InstallRedshift();
	hosttest::ResetHost();
	EXPECT_FALSE(hosttest::RedshiftInstalled());
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);
}

TEST_F(HostRedshift, DefaultGraphIsTheGoldenOne)
{
	hosttest::InstallRedshift();
	const nlohmann::ordered_json graph = nlohmann::ordered_json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	const std::string goldenFile = testutil::FixtureDir() + "/golden/redshift_default_graph.json";
	const nlohmann::ordered_json golden = nlohmann::ordered_json::parse(testutil::ReadFile(goldenFile), nullptr, false);
	EXPECT_EQ(graph, golden) << goldenFile << " differs from:\n" << graph.dump(1, '\t');
}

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
	EXPECT_EQ(graph["wires"][0]["to"], (nlohmann::json{output["id"], "com.redshift3d.redshift4c4d.node.output.surface"}));
	EXPECT_EQ(graph["wires"][0]["from"][0], material["id"]);
}

TEST_F(HostRedshift, AddedNodesHaveThePortsTheMaterialsUse)
{
	hosttest::InstallRedshift();
	const maxon::nodes::NodesGraphModelRef graph = hosttest::NewGraph(kSpace);
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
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
	EXPECT_EQ(sampler.GetId(), maxon::Id("texturesampler@2")) << "the count goes on over assets";
}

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

	hosttest::SetRedshiftMaterialNodes(1);
	const nlohmann::json graph = nlohmann::json::parse(hosttest::GraphJson(hosttest::NewGraph(kSpace)));
	EXPECT_EQ(graph["nodes"].size(), 3u);
}
}  // namespace
