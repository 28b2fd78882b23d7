// Scene files read a node material's graphs in every program that reads scene files. This program
// calls nothing of the node-graph area (no graph, no node material call, no node space): the
// graphs are read only because the scene itself sets up node materials at its start, not because
// the linker kept the graph reader for another caller.
#include <nlohmann/json.hpp>

#include <string>

#include "c4d.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
using HostSceneFileGraphs = testutil::HostTest;
using json = nlohmann::json;

// A graph of two nodes: a texture whose output feeds the material's colour, with a value.
const std::string kGraph =
	R"({"nodes":[{"id":"tex","asset":"test.sampler","inputs":[{"id":"path","value":{"type":"String",)"
	R"("value":"/sets/a/card.hdr"},"children":[]}],"outputs":[{"id":"out","children":[]}]},)"
	R"({"id":"material","asset":"test.material","inputs":[{"id":"color","children":[]}],"outputs":[]}],)"
	R"("wires":[{"from":["tex","out"],"to":["material","color"],"modes":[16,16,16]}]})";

std::string SceneWithGraph(const std::string& graph)
{
	return R"({"objects":[],"materials":[{"type":5703,"name":"card","graphs":{"test.space":)" + graph + "}}]}";
}

TEST_F(HostSceneFileGraphs, AMaterialsGraphIsReadWhereNothingElseUsedNodeGraphs)
{
	testutil::TempDir dir;
	BaseDocument* doc = LoadDocument(Filename(dir.Write("card.c4d", SceneWithGraph(kGraph)).c_str()),
		SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr);
	ASSERT_NE(doc, nullptr);
	const json materials = json::parse(hosttest::SceneJson(doc))["materials"];
	ASSERT_EQ(materials.size(), 1u);
	ASSERT_TRUE(materials[0].contains("graphs")) << "the file's graph was left out";
	EXPECT_EQ(materials[0]["graphs"]["test.space"], json::parse(kGraph));
	const std::string tree = hosttest::SceneTree(doc);
	EXPECT_NE(tree.find("        color <- tex.out\n"), std::string::npos) << tree;
	KillDocument(doc);

	// The reader checks the graph, too: a wire to a port that is not there, a second wire into an
	// input or two ports of one id refuse the file, and the refusal says so and where.
	const struct
	{
		void (*change)(json& graph);
		const char* reason;
	} breaks[] = {
		{[](json& g) { g["wires"][0]["to"][1] = "nothing"; }, R"(a wire to "material.nothing", which is no input)"},
		{[](json& g) { g["wires"].push_back(g["wires"][0]); }, R"(the wire from "tex.out" to "material.color" comes twice)"},
		{[](json& g) {
			 g["nodes"][0]["outputs"].push_back({{"id", "alpha"}});
			 g["wires"].push_back({{"from", {"tex", "alpha"}}, {"to", {"material", "color"}}, {"modes", {16, 16, 16}}});
		 },
			R"(a second wire into "material.color", which takes one)"},
		{[](json& g) { g["nodes"][1]["inputs"].push_back(g["nodes"][1]["inputs"][0]); },
			R"(two inputs of "material" have the id "color")"},
	};
	for (const auto& b : breaks)
	{
		json broken = json::parse(kGraph);
		b.change(broken);
		maxon::String reason;
		EXPECT_EQ(LoadDocument(Filename(dir.Write("broken.c4d", SceneWithGraph(broken.dump())).c_str()),
					  SCENEFILTER::OBJECTS | SCENEFILTER::MATERIALS, nullptr, &reason),
			nullptr)
			<< b.reason;
		EXPECT_EQ(reason.GetUtf8(), std::string("a node graph is refused: ") + b.reason + " (in /materials/0)");
	}
}
}  // namespace
