// velkin-host run with scenes, end to end: a user's scene file loaded, dumped, saved and loaded
// again, and undo with nothing to undo; a file that is no scene, or a save that cannot be made,
// stops the script with the reason; a scene with Redshift's nodes and a node material's graph needs
// Redshift installed, and a graph with a second wire into an input stops the script too; under a
// file size limit a save fails as other saves do, and the program goes on to say so; in a folder
// deeper than a whole path may name, a file saved once is saved and loaded again.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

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

const std::string kLightsInGroups = testutil::FixtureDir() + "/scenes/lights_in_groups.c4d";
}  // namespace

TEST(SessionScene, AUserLoadsDumpsSavesAndReloadsAScene)
{
	testutil::TempDir dir;
	const std::string saved = dir.Path("saved.c4d");
	const HostRun run = RunScript(dir,
		"dump scene\n"
		"load-scene " + kLightsInGroups + "\n"
		"dump scene\n"
		"save-scene " + saved + "\n"
		"load-scene " + saved + "\n"
		"dump scene\n"
		"undo\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":7: undo: nothing to undo\n");
	const std::vector<std::string> lines = run.Lines();
	ASSERT_EQ(lines.size(), 3u) << run.out;

	const json empty = json::parse(lines[0]);
	EXPECT_EQ(empty["objects"], json::array());
	EXPECT_EQ(empty["undo"], json::array());

	const json loaded = json::parse(lines[1]);
	EXPECT_EQ(lines[2], lines[1]);
	// The file's own content, with the session's record after it.
	json file = json::parse(testutil::ReadFile(kLightsInGroups));
	file["undo"] = json::array();
	file["events"] = 0;
	EXPECT_EQ(loaded, file);
	EXPECT_EQ(loaded["objects"][0]["children"][0]["children"][1]["children"][0]["name"], "Fill light");
	EXPECT_EQ(loaded["objects"][1]["tags"][0]["params"]["entries"][0]["value"],
		json::parse(R"({"type":5703,"name":"Floor material","at":"/materials/0"})"));
}

TEST(SessionScene, AFileThatIsNoSceneStopsTheScript)
{
	testutil::TempDir dir;
	const std::string garbage = dir.Write("garbage.c4d", "QC4DC4D6 not ours");
	const HostRun run = RunScript(dir, "load-scene " + garbage + "\ndump scene\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":1: load-scene: cannot load " + garbage +
		": not a scene file (not JSON: line 1, column 1)\n");
	EXPECT_EQ(run.out, "");
}

TEST(SessionScene, ASaveThatCannotBeMadeStopsTheScriptWithItsReason)
{
	testutil::TempDir dir;
	const std::string folder = dir.MakeDir("scene.c4d");
	const std::string saved = dir.Write("saved.c4d", "a scene saved before\n");
	const HostRun run = RunScript(dir, "load-scene " + kLightsInGroups + "\nsave-scene " + folder + "\nsave-scene " + saved + "\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":2: save-scene: cannot write " + folder +
		": a folder, not a file\n");
	EXPECT_EQ(testutil::ReadFile(saved), "a scene saved before\n") << "the script stopped before the next save";
}

// velkin-host as a user starts it where files may not grow beyond 1,024 bytes (`ulimit -f 1`): a
// save of a larger scene, and the preferences written at quit, fail as other saves fail. The old
// file stays, no temporary file is left, and the script stops with the reason.
TEST(SessionScene, AFileSizeLimitFailsTheSaveNotTheProgram)
{
	testutil::TempDir dir;
	const std::string saves = dir.MakeDir("saves");
	const std::string scene = dir.Write("saves/scene.c4d", "a scene saved before\n");
	// Members the host does not know are kept and written back: they make the file large.
	const std::string prefsText =
		R"({"format":"velkin-host-preferences","version":1,"plugins":[],"padding":")" + std::string(3000, 'p') + "\"}\n";
	const std::string prefs = dir.Write("saves/prefs.json", prefsText);
	struct Row
	{
		const char* what;
		std::string script;
		std::string error;  // after "velkin-host: SCRIPT:"
	};
	const Row rows[] = {
		{"a scene", "load-scene " + kLightsInGroups + "\nsave-scene " + scene + "\n",
			"2: save-scene: cannot write " + scene + ": File too large"},
		{"the preferences at quit", "prefs " + prefs + "\nstart\nquit\n",
			"3: quit: the preferences file cannot be written: File too large"},
	};
	for (const Row& row : rows)
	{
		const std::string script = dir.Write("session.txt", row.script);
		const HostRun run = hostrun::RunVelkinHost(dir, {"run", script}, {"", "", 1024});
		EXPECT_EQ(run.signal, 0) << row.what;
		EXPECT_EQ(run.status, 1) << row.what;
		EXPECT_EQ(run.err, "velkin-host: " + script + ":" + row.error + "\n") << row.what;
		EXPECT_EQ(testutil::ReadFile(scene), "a scene saved before\n") << row.what;
		EXPECT_EQ(testutil::ReadFile(prefs), prefsText) << row.what;
		std::vector<std::string> left;
		for (const auto& entry : std::filesystem::directory_iterator(saves))
			left.push_back(entry.path().filename().string());
		std::sort(left.begin(), left.end());
		EXPECT_EQ(left, (std::vector<std::string>{"prefs.json", "scene.c4d"})) << row.what << ": no temporary file is left";
	}
}

// velkin-host started in a folder whose absolute path is longer than PATH_MAX (reached, as a user's
// shell reaches it, one folder at a time): the names it is given are relative, and every save and
// load of them works as the first did, the preferences written at each quit included.
TEST(SessionScene, InAFolderPastPathMaxEverySaveWorksAsTheFirst)
{
	testutil::TempDir dir;
	const std::string script = dir.Write("session.txt",
		"load-scene " + kLightsInGroups + "\n"
		"save-scene s.json\n"
		"save-scene s.json\n"
		"load-scene s.json\n"
		"dump scene\n"
		"prefs p.json\n"
		"start\n"
		"quit\n"
		"start\n"
		"quit\n");
	// Made and entered by descriptors; this process goes back to its own folder afterwards.
	const int own = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
	ASSERT_GE(own, 0);
	int folder = ::open(dir.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	std::size_t depth = dir.Path().size();
	const std::string name(255, 'd');
	for (; depth <= PATH_MAX && folder >= 0; depth += 1 + name.size())
	{
		const int next = ::mkdirat(folder, name.c_str(), 0700) == 0 ? ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
		::close(folder);
		folder = next;
	}
	ASSERT_GE(folder, 0);
	ASSERT_EQ(::fchdir(folder), 0);
	const HostRun run = hostrun::RunVelkinHost(dir, {"run", script});
	std::vector<std::string> left;
	for (const auto& entry : std::filesystem::directory_iterator("."))
		left.push_back(entry.path().filename().string());
	EXPECT_EQ(::fchdir(own), 0);
	::close(folder);
	::close(own);

	EXPECT_EQ(run.err, "");
	EXPECT_EQ(run.status, 0);
	const std::vector<std::string> lines = run.Lines();
	ASSERT_FALSE(lines.empty());
	EXPECT_EQ(json::parse(lines[0])["objects"], json::parse(testutil::ReadFile(kLightsInGroups))["objects"]);
	std::sort(left.begin(), left.end());
	EXPECT_EQ(left, (std::vector<std::string>{"p.json", "s.json"}));
}

TEST(SessionScene, ARedshiftSceneNeedsRedshift)
{
	testutil::TempDir dir;
	const std::string scene = testutil::FixtureDir() + "/scenes/redshift_dome_and_frame_material.c4d";
	const std::string saved = dir.Path("saved.c4d");
	const HostRun run = RunScript(dir,
		"redshift on\n"
		"load-scene " + scene + "\n"
		"dump scene\n"
		"save-scene " + saved + "\n"
		"load-scene " + saved + "\n"
		"dump scene\n"
		"redshift off\n"
		"load-scene " + saved + "\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":8: load-scene: cannot load " + saved +
		": node type 1036751 is not registered (in /objects/0)\n");
	const std::vector<std::string> lines = run.Lines();
	ASSERT_EQ(lines.size(), 2u) << run.out;
	// The dome with its texture path and the node material with its graph, as the file has them.
	json file = json::parse(testutil::ReadFile(scene));
	file["undo"] = json::array();
	file["events"] = 0;
	EXPECT_EQ(json::parse(lines[0]), file);
	EXPECT_EQ(lines[1], lines[0]) << "saved and loaded again, the scene is the same";
	// The saved file leaves out what a loaded node has anyway, and keeps the graph.
	const json written = json::parse(testutil::ReadFile(saved));
	EXPECT_EQ(written["renderData"], json::parse(R"({"type":5161,"name":""})"));
	EXPECT_EQ(written["materials"][0]["graphs"], file["materials"][0]["graphs"]);
	const json& graph = file["materials"][0]["graphs"]["com.redshift3d.redshift4c4d.class.nodespace"];
	EXPECT_EQ(graph["nodes"][1]["inputs"][0]["value"], json::parse(R"({"type":"Vector64","value":[1.0,0.5,0.0]})"));
}

TEST(SessionScene, AGraphWithASecondWireIntoAnInputStopsTheScript)
{
	testutil::TempDir dir;
	json file = json::parse(testutil::ReadFile(testutil::FixtureDir() + "/scenes/redshift_dome_and_frame_material.c4d"));
	json& wires = file["materials"][0]["graphs"]["com.redshift3d.redshift4c4d.class.nodespace"]["wires"];
	wires.push_back(wires[1]);
	wires.back()["to"] = wires[0]["to"];
	const std::string scene = dir.Write("two_wires.c4d", file.dump());
	const HostRun run = RunScript(dir, "redshift on\nload-scene " + scene + "\ndump scene\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":2: load-scene: cannot load " + scene +
		": a node graph is refused: a second wire into \"output.com.redshift3d.redshift4c4d.node.output.surface\", "
		"which takes one (in /materials/0)\n");
	EXPECT_EQ(run.out, "");
}
