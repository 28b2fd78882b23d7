// velkin-host run with the Bitmap Transform shader, end to end: a user tries the shader with and
// without flips and without a child after the module's start, sees the material it made in the
// scene, and a line with wrong flips stops the script.
#include <nlohmann/json.hpp>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;
using json = nlohmann::json;

HostRun RunScript(const testutil::TempDir& dir, const std::string& script)
{
	return hostrun::RunVelkinHost(dir, {"run", dir.Write("session.txt", script)});
}
}  // namespace

TEST(SessionShader, AUserTriesTheBitmapTransformShader)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir,
		"start\n"
		"bitmap-transform true false 0.25 0.5\n"
		"bitmap-transform false true 0.3 1.0 0.2\n"
		"bitmap-transform true true 1.5 -0.25 7\n"
		"bitmap-transform false false 0.1 0.2 0.3\n"
		"bitmap-transform none 0.25 0.5\n"
		"dump scene\n"
		"bitmap-transform maybe false 0.25 0.5\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") +
						   ":8: bitmap-transform: expects FLIPU FLIPV U V [W] (flips true or false, or none in their place)\n");
	const std::vector<std::string> lines = run.Lines();
	ASSERT_EQ(lines.size(), 9u) << run.out;
	EXPECT_EQ(lines[1], "Velkin successfully loaded.");
	const std::vector<std::string> expected = {
		R"({"flipU":true,"flipV":false,"child":true,"uvw":[0.25,0.5,0.0],"colour":[0.75,0.5,0.0],"uvwAfter":[0.25,0.5,0.0]})",
		R"({"flipU":false,"flipV":true,"child":true,"uvw":[0.3,1.0,0.2],"colour":[0.3,0.0,0.2],"uvwAfter":[0.3,1.0,0.2]})",
		R"({"flipU":true,"flipV":true,"child":true,"uvw":[1.5,-0.25,7.0],"colour":[-0.5,1.25,7.0],"uvwAfter":[1.5,-0.25,7.0]})",
		R"({"flipU":false,"flipV":false,"child":true,"uvw":[0.1,0.2,0.3],"colour":[0.1,0.2,0.3],"uvwAfter":[0.1,0.2,0.3]})",
		R"({"flipU":false,"flipV":false,"child":false,"uvw":[0.25,0.5,0.0],"colour":[0.0,0.0,0.0],"uvwAfter":[0.25,0.5,0.0]})",
	};
	EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 8), expected);

	// Each new material goes first in the list: the last one made, without a child, leads.
	const json scene = json::parse(lines[8]);
	ASSERT_EQ(scene.at("materials").size(), 5u);
	EXPECT_TRUE(scene.at("materials").at(0).at("shaders").at(0).at("shaders").empty()) << "none: no child";
	const json& first = scene.at("materials").at(4);
	EXPECT_EQ(first.at("name"), "Bitmap Transform");
	EXPECT_EQ(first.at("params").at("entries").at(0), json::parse(R"({"id":8000,"type":"Link","value":{"type":1025517,"name":"","at":"/materials/4/shaders/0"}})"));
	const json& shader = first.at("shaders").at(0);
	EXPECT_EQ(shader.at("type"), 1025517);
	EXPECT_EQ(shader.at("params").at("entries"), json::parse(R"([{"id":1000,"type":"Link","value":{"type":1099101,"name":"","at":"/materials/4/shaders/0/shaders/0"}},)"
												   R"({"id":1010,"type":"Int32","value":1},{"id":1020,"type":"Int32","value":0}])"));
	EXPECT_EQ(shader.at("shaders").at(0).at("type"), 1099101) << "the harness's UVW shader is the child";
}
