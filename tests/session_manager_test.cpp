// The manager's first meeting with a user, played end to end by velkin-host from
// tests/scripts/manager_basic.vks: start, open the manager, the About box, close, quit.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testutil.h"

extern char** environ;

namespace
{
struct HostRun
{
	int status = -1;  // exit status, -1 when velkin-host did not exit normally
	std::vector<std::string> lines;
	std::string err;
};

// `velkin-host run SCRIPT`, started from an argument vector; its output split into lines.
HostRun RunScript(const std::string& script)
{
	HostRun run;
	const char* host = std::getenv("VELKIN_HOST");
	EXPECT_NE(host, nullptr) << "VELKIN_HOST names the velkin-host under test";
	if (host == nullptr)
		return run;
	testutil::TempDir dir;
	const std::string out = dir.Path("session.out");
	const std::string err = dir.Path("session.err");
	std::vector<std::string> words{host, "run", script};
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, host, &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	EXPECT_EQ(spawned, 0) << "cannot start " << host;
	int status = 0;
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	std::istringstream text(testutil::ReadFile(out));
	for (std::string line; std::getline(text, line);)
		run.lines.push_back(line);
	run.err = testutil::ReadFile(err);
	return run;
}

nlohmann::json Json(const std::string& line)
{
	return nlohmann::json::parse(line, nullptr, false);
}

std::vector<std::string> MenuTexts(const nlohmann::json& menus)
{
	std::vector<std::string> texts;
	for (const auto& sub : menus)
	{
		texts.push_back(sub.value("text", ""));
		for (const auto& entry : sub["children"])
			texts.push_back(entry["kind"] == "separator" ? "---" : "  " + entry.value("text", ""));
	}
	return texts;
}
}  // namespace

TEST(SessionManager, BasicScriptShowsTheManagerAndTheAboutBox)
{
	const HostRun run = RunScript(testutil::SourceDir() + "/tests/scripts/manager_basic.vks");
	ASSERT_EQ(run.status, 0) << run.err;
	ASSERT_EQ(run.lines.size(), 6u) << run.err;

	// The start's console lines, as they happen.
	EXPECT_EQ(run.lines[0], " ");
	EXPECT_EQ(run.lines[1], "Velkin successfully loaded.");
	EXPECT_EQ(run.lines[2], " ");

	const nlohmann::json manager = Json(run.lines[3]);
	ASSERT_FALSE(manager.is_discarded()) << run.lines[3];
	EXPECT_EQ(manager["title"], "Velkin for Cinema 4D, version 2.0");
	EXPECT_EQ(MenuTexts(manager["menus"]),
		(std::vector<std::string>{"File", "  Apply preset", "  Clear sIBL preset from scene", "---",
			"  Add new collection...", "  Remove current collection...", "  Reload collection", "  Reload preset", "---",
			"  Save preferences", "  Close Manager", "Help", "  Show help file (PDF)", "  About..."}));
	const nlohmann::json& gadgets = manager["gadgets"];
	EXPECT_EQ(gadgets["10040"]["entries"], nlohmann::json::parse(R"([{"id":0,"text":"Standard renderer"}])"));
	EXPECT_EQ(gadgets["10036"]["entries"].size(), 2u);
	EXPECT_EQ(gadgets["10071"]["entries"].size(), 9u);
	EXPECT_EQ(gadgets["10050"]["value"], 10051);
	EXPECT_EQ(gadgets["10054"]["value"], 10055);
	EXPECT_EQ(gadgets["10038"]["value"], true);
	EXPECT_EQ(gadgets["10068"]["value"], false);
	EXPECT_EQ(gadgets["10069"]["value"], 5000.0);
	EXPECT_EQ(gadgets["10070"]["value"], 50.0);
	EXPECT_EQ(gadgets["10028"]["enabled"], false) << "sIBL-Edit is for Windows hosts";
	EXPECT_EQ(manager["status"], "");
	EXPECT_TRUE(manager["rows"].empty());

	const nlohmann::json about = Json(run.lines[4]);
	ASSERT_FALSE(about.is_discarded()) << run.lines[4];
	EXPECT_EQ(about["title"], "About Velkin");
	EXPECT_EQ(about["modal"], true);
	EXPECT_EQ(about["gadgets"]["10083"]["value"], "Current version: 2.0  (for Cinema 4D R26.1)");
	EXPECT_THAT(about["gadgets"]["10084"]["value"].get<std::string>(), testing::EndsWith(", September 2022"));

	EXPECT_EQ(Json(run.lines[5]), nlohmann::json::parse(R"([{"text":" "},{"text":"Velkin successfully loaded."},{"text":" "}])"));
}
