// Building sets end to end through velkin-host, as a user works: the session scripts
// tests/scripts/builder_*.vks on the fixture sets, with the scene dumped after each step.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;
using ojson = nlohmann::ordered_json;

const std::string kSets = testutil::FixtureDir() + "/scene_sets";
const std::string kScenes = testutil::FixtureDir() + "/scenes";

// Runs the checked-in script with @SETS@, @SCENES@ and @PREFS@ filled in.
HostRun RunScript(const testutil::TempDir& dir, const std::string& name)
{
	std::string text = testutil::ReadFile(testutil::SourceDir() + "/tests/scripts/" + name);
	EXPECT_FALSE(text.empty()) << name;
	const auto replaceAll = [&text](const std::string& from, const std::string& to) {
		for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
			text.replace(at, from.size(), to);
	};
	replaceAll("@SETS@", kSets);
	replaceAll("@SCENES@", kScenes);
	replaceAll("@PREFS@", dir.Path("prefs.json"));
	return hostrun::RunVelkinHost(dir, {"run", dir.Write(name, text)});
}

// The scene dumps of a run, in order, without their refresh counts.
std::vector<ojson> SceneDumps(const HostRun& run)
{
	std::vector<ojson> dumps;
	for (const std::string& line : run.Lines())
	{
		if (line.rfind("{\"objects\"", 0) != 0)
			continue;
		dumps.push_back(ojson::parse(line));
		dumps.back().erase("events");
	}
	return dumps;
}

// A script's run and its scene dumps.
struct Session
{
	HostRun run;
	std::vector<ojson> dumps;
};

Session Play(const std::string& script)
{
	const testutil::TempDir dir;
	Session session;
	session.run = RunScript(dir, script);
	EXPECT_EQ(session.run.status, 0) << session.run.err << session.run.out;
	session.dumps = SceneDumps(session.run);
	return session;
}

std::vector<std::string> Names(const ojson& nodes)
{
	std::vector<std::string> names;
	for (const ojson& node : nodes)
		names.push_back(node["name"].get<std::string>());
	return names;
}

// Every light of the dumped objects, depth first, as name -> enabled; with insideSets false the
// set nulls' lights are left out.
void CollectLights(const ojson& nodes, bool insideSets, std::vector<std::pair<std::string, bool>>& lights)
{
	for (const ojson& node : nodes)
	{
		if (!insideSets && node["name"] == "sIBL_Set")
			continue;
		if (node["type"] == 5102)
			lights.emplace_back(node["name"].get<std::string>(), node["enabled"].get<bool>());
		CollectLights(node["children"], insideSets, lights);
	}
}

// The golden dump tests/golden/<name>.json with the fixture sets' path in place, without its
// refresh count.
ojson Golden(const std::string& name)
{
	std::string text = testutil::ReadFile(testutil::SourceDir() + "/tests/golden/" + name + ".json");
	for (std::size_t at = text.find("<scene_sets>"); at != std::string::npos; at = text.find("<scene_sets>", at))
		text.replace(at, 12, kSets);
	ojson golden = ojson::parse(text);
	golden.erase("events");
	return golden;
}

TEST(SessionBuilder, ANewUserAppliesASetAndUndoesIt)
{
	const Session session = Play("builder_first_apply.vks");
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 2u) << session.run.out;

	// The scene is the one the golden file holds for this set.
	EXPECT_EQ(dumps[0], Golden("three_images_sun_two_lights"));

	EXPECT_EQ(dumps[1]["objects"], ojson::array());
	EXPECT_EQ(dumps[1]["materials"], ojson::array());
	EXPECT_EQ(dumps[1]["renderData"]["videoPosts"], ojson::array());
	EXPECT_EQ(dumps[1]["undo"], ojson::array());
}

TEST(SessionBuilder, AUsersLightsInGroupsAreSwitchedOffAndUndoSwitchesThemOnAgain)
{
	const Session session = Play("builder_switch_off_lights.vks");
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 3u) << session.run.out;

	std::vector<std::pair<std::string, bool>> before, after;
	CollectLights(dumps[0]["objects"], false, before);
	CollectLights(dumps[1]["objects"], false, after);
	ASSERT_GE(before.size(), 2u) << "the scene holds the user's lights";
	ASSERT_EQ(after.size(), before.size());
	std::size_t changes = 0;
	for (const ojson& entry : dumps[1]["undo"].back())
		changes += entry["undo"] == "CHANGE" && entry["type"] == 5102;
	for (std::size_t i = 0; i < after.size(); ++i)
	{
		EXPECT_EQ(after[i].first, before[i].first);
		EXPECT_FALSE(after[i].second) << after[i].first;
	}
	// One entry for each of the user's lights, two for each light of the new set (sun, two lights).
	EXPECT_EQ(changes, before.size() + 6);
	std::vector<std::pair<std::string, bool>> built;
	CollectLights(ojson::array({dumps[1]["objects"][0]}), true, built);
	for (const auto& light : built)
		EXPECT_TRUE(light.second) << "the new set's " << light.first << " is on";

	EXPECT_EQ(dumps[2], dumps[0]) << "undo gives back the user's scene as it was";
}

TEST(SessionBuilder, ASecondSetHidesTheFirstOrRemovesIt)
{
	const Session session = Play("builder_second_set.vks");
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 4u) << session.run.out;

	// Remove off: both sets, the newer first and visible, the older hidden in viewport and render.
	const ojson& both = dumps[0];
	ASSERT_EQ(Names(both["objects"]), (std::vector<std::string>{"sIBL_Set", "sIBL_Set"}));
	EXPECT_EQ(both["objects"][0]["children"][2]["name"], "Missing images");
	EXPECT_EQ(both["objects"][0]["editorMode"], 2);
	EXPECT_EQ(both["objects"][1]["children"][2]["name"], "Three images, sun, two lights");
	EXPECT_EQ(both["objects"][1]["editorMode"], 1);
	EXPECT_EQ(both["objects"][1]["renderMode"], 1);
	EXPECT_EQ(both["materials"].size(), 6u);

	// Undo: the first set alone, visible again.
	ASSERT_EQ(Names(dumps[1]["objects"]), std::vector<std::string>{"sIBL_Set"});
	EXPECT_EQ(dumps[1]["objects"][0]["editorMode"], 2);
	EXPECT_EQ(dumps[1]["objects"][0]["children"][2]["name"], "Three images, sun, two lights");
	EXPECT_EQ(dumps[1]["materials"].size(), 3u);

	// Remove on: the first set and its materials are gone, the new set stands alone.
	ASSERT_EQ(Names(dumps[2]["objects"]), std::vector<std::string>{"sIBL_Set"});
	EXPECT_EQ(dumps[2]["objects"][0]["children"][2]["name"], "Missing images");
	EXPECT_EQ(dumps[2]["materials"].size(), 3u);
	for (const ojson& material : dumps[2]["materials"])
		EXPECT_TRUE(material["shaders"][0]["params"]["entries"].empty() ||
			material["shaders"][0]["params"]["entries"][0]["id"] != 1000)
			<< "only the new set's materials, whose images do not exist";

	// Undo: the new set goes; the removed one does not come back.
	EXPECT_EQ(dumps[3]["objects"], ojson::array());
	EXPECT_EQ(dumps[3]["materials"], ojson::array());
}

TEST(SessionBuilder, ClearingAnsweredNoThenYesWithAnUndoAfterEach)
{
	const Session session = Play("builder_clear.vks");
	EXPECT_NE(session.run.out.find("This will clear any sIBL preset(s) from the scene"), std::string::npos)
		<< session.run.out;
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 4u) << session.run.out;

	// No: the set stays (the script goes on in the open manager); undo takes the build back.
	EXPECT_EQ(Names(dumps[0]["objects"]), std::vector<std::string>{"sIBL_Set"});
	EXPECT_EQ(dumps[0]["materials"].size(), 3u);
	EXPECT_EQ(dumps[1]["objects"], ojson::array());
	EXPECT_EQ(dumps[1]["materials"], ojson::array());

	// Yes: the set and its materials go; undo does not bring them back.
	EXPECT_EQ(dumps[2]["objects"], ojson::array());
	EXPECT_EQ(dumps[2]["materials"], ojson::array());
	EXPECT_EQ(dumps[3]["objects"], ojson::array());
	EXPECT_EQ(dumps[3]["materials"], ojson::array());
}
TEST(SessionBuilder, WithRedshiftInstalledAUserBuildsForItUndoesAppliesAgainAndClears)
{
	const Session session = Play("builder_redshift.vks");
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 4u) << session.run.out;

	// Redshift chosen in the drop-down: the scene is the one the Redshift golden file holds.
	EXPECT_EQ(dumps[0], Golden("redshift_three_images_sun_two_lights"));

	// Undo: the empty document with its render settings as they were.
	EXPECT_EQ(dumps[1]["objects"], ojson::array());
	EXPECT_EQ(dumps[1]["renderData"]["params"]["entries"], ojson::array());
	EXPECT_EQ(dumps[1]["renderData"]["videoPosts"], ojson::array());
	EXPECT_EQ(dumps[1]["undo"], ojson::array());

	// Applied again from the reopened manager, which keeps the choice: the same build.
	EXPECT_EQ(dumps[2]["objects"], dumps[0]["objects"]);
	EXPECT_EQ(dumps[2]["renderData"], dumps[0]["renderData"]);

	// Cleared: the set goes, Redshift stays the engine with its post.
	EXPECT_EQ(dumps[3]["objects"], ojson::array());
	EXPECT_EQ(dumps[3]["renderData"], dumps[0]["renderData"]);

	// Started again without Redshift: the drop-down offers the standard renderer alone.
	std::vector<ojson> managers;
	for (const std::string& line : session.run.Lines())
		if (line.rfind("{\"title\"", 0) == 0)
			managers.push_back(ojson::parse(line));
	ASSERT_EQ(managers.size(), 1u) << session.run.out;
	EXPECT_EQ(managers[0]["gadgets"]["10040"]["entries"], ojson::parse(R"([{"id":0,"text":"Standard renderer"}])"));
	EXPECT_EQ(managers[0]["gadgets"]["10040"]["value"], 0);
}

TEST(SessionBuilder, ALightCardBuiltForRedshiftThenForTheStandardRenderer)
{
	const Session session = Play("builder_lightsmith.vks");
	const std::vector<ojson>& dumps = session.dumps;
	ASSERT_EQ(dumps.size(), 5u) << session.run.out;

	// Redshift chosen: the card and frame with their node materials, as the Redshift golden holds.
	EXPECT_EQ(dumps[0], Golden("redshift_lightsmith_entries"));

	// Undo takes the whole build back, the loaded objects and their materials with it.
	EXPECT_EQ(dumps[1]["objects"], ojson::array());
	EXPECT_EQ(dumps[1]["materials"], ojson::array());
	EXPECT_EQ(dumps[1]["undo"], ojson::array());

	// Applied again: the same build; cleared: the set and the module's materials go.
	EXPECT_EQ(dumps[2]["objects"], dumps[0]["objects"]);
	EXPECT_EQ(dumps[2]["materials"], dumps[0]["materials"]);
	EXPECT_EQ(dumps[3]["objects"], ojson::array());
	EXPECT_EQ(dumps[3]["materials"], ojson::array());

	// The standard renderer chosen: the same objects, with the standard Lightsmith materials (and
	// the unassigned sky materials) of the standard golden.
	const ojson standard = Golden("lightsmith_entries");
	EXPECT_EQ(dumps[4]["objects"], standard["objects"]);
	EXPECT_EQ(dumps[4]["materials"], standard["materials"]);
	// The engine goes back from Redshift to the standard renderer.
	EXPECT_EQ(dumps[4]["renderData"]["params"]["entries"], ojson::parse(R"([{"id":5300,"type":"Int32","value":0}])"));
}
}  // namespace

TEST(SessionBuilder, AMaterialPreviewThatDoesNotFinishLeavesTheFrameWithoutItsMaterialAndSaysSoOnce)
{
	const Session session = Play("builder_material_preview.vks");
	ASSERT_EQ(session.dumps.size(), 2u) << session.run.out;
	const std::string gaveUp =
		"Velkin: Error - the material preview did not finish, so the Lightsmith frame materials were not made.";
	const std::vector<std::string> lines = session.run.Lines();
	const auto said = std::find(lines.begin(), lines.end(), gaveUp);
	const auto firstDump = std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("{\"objects\"", 0) == 0; });
	EXPECT_LT(said, firstDump) << "the first build says so";
	EXPECT_EQ(std::count(lines.begin(), lines.end(), gaveUp), 1) << session.run.out;

	// The first build's card has its illumination material and its frame none; the second adds both.
	EXPECT_EQ(Names(session.dumps[0]["materials"]), std::vector<std::string>{"sIBL LS illum."});
	EXPECT_EQ(Names(session.dumps[1]["materials"]), (std::vector<std::string>{"sIBL LS frame", "sIBL LS illum.", "sIBL LS illum."}));
}
