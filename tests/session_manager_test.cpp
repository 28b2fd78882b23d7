// The manager's first meeting with a user, played end to end by velkin-host from
// tests/scripts/manager_basic.vks: start, open the manager, the About box, close, quit; then a
// restart on a Windows host with Redshift.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
// Parses without throwing, so a line that is not JSON comes back as a discarded value, which the
// callers check with is_discarded before looking inside.
nlohmann::json Json(const std::string& line)
{
	return nlohmann::json::parse(line, nullptr, false);
}

// "File", "  Apply preset", "---", ...
std::vector<std::string> MenuTexts(const nlohmann::json& menus)
{
	// Flattens the menu bar in order: each submenu's own text, then each child indented by two
	// spaces, with a separator written as "---" and a missing text read as "".
	std::vector<std::string> texts;
	for (const auto& sub : menus)
	{
		texts.push_back(sub.value("text", ""));
		for (const auto& entry : sub["children"])
			texts.push_back(entry["kind"] == "separator" ? "---" : "  " + entry.value("text", ""));
	}
	return texts;
}

const std::vector<std::string> kStartLines = {" ", "Velkin successfully loaded.", " "};

// The full menu list a Windows host shows; other hosts are expected to show it without the
// sIBL-Edit entry.
const std::vector<std::string> kWindowsMenus = {"File", "  Apply preset", "  Clear sIBL preset from scene",
	"  Edit with sIBL-Edit", "---", "  Add new collection...", "  Remove current collection...", "  Reload collection",
	"  Reload preset", "---", "  Save preferences", "  Close Manager", "Help", "  Show help file (PDF)", "  About..."};

std::vector<std::string> WithoutSiblEdit(std::vector<std::string> menus)
{
	// Index 3 is "  Edit with sIBL-Edit" (0 "File", 1 "Apply preset", 2 "Clear..."), so removing
	// it gives the non-Windows menu; the vector is taken by value so the constant stays whole.
	menus.erase(menus.begin() + 3);
	return menus;
}

std::vector<std::string> EntryTexts(const nlohmann::json& gadget)
{
	std::vector<std::string> texts;
	// Each entry becomes "id text", e.g. {"id":7001,"text":"64 x 64"} gives "7001 64 x 64"; an
	// entry without an integer id or a string text makes get throw.
	for (const auto& entry : gadget["entries"])
		texts.push_back(std::to_string(entry["id"].get<int>()) + " " + entry["text"].get<std::string>());
	return texts;
}
}  // namespace

TEST(SessionManager, BasicScriptShowsTheManagerAndTheAboutBoxOnBothHosts)
{
	testutil::TempDir dir;
	const hostrun::HostRun run =
		hostrun::RunVelkinHost(dir, {"run", testutil::SourceDir() + "/tests/scripts/manager_basic.vks"});
	ASSERT_EQ(run.status, 0) << run.err;
	const std::vector<std::string> lines = run.Lines();
	// Ten lines: three start lines, the manager dump, the About box dump, the console dump, three
	// start lines for the restart, and the Windows manager dump.
	ASSERT_EQ(lines.size(), 10u) << run.out << run.err;

	// The start's console lines, as they happen.
	EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), kStartLines);

	const nlohmann::json manager = Json(lines[3]);
	ASSERT_FALSE(manager.is_discarded()) << lines[3];
	EXPECT_EQ(manager["title"], "Velkin for Cinema 4D, version 2.0");
	EXPECT_EQ(MenuTexts(manager["menus"]), WithoutSiblEdit(kWindowsMenus));
	const nlohmann::json& gadgets = manager["gadgets"];
	EXPECT_EQ(EntryTexts(gadgets["10040"]), std::vector<std::string>{"0 Standard renderer"});
	EXPECT_EQ(EntryTexts(gadgets["10036"]), (std::vector<std::string>{"0 Spots", "1 Omnis"}));
	EXPECT_EQ(EntryTexts(gadgets["10071"]),
		(std::vector<std::string>{"7000 Default", "7001 64 x 64", "7002 128 x 128", "7003 256 x 256", "7004 512 x 512",
			"7005 1024 x 1024", "7006 2048 x 2048", "7007 4096 x 4096", "7008 8192 x 8192"}));
	EXPECT_EQ(EntryTexts(gadgets["10050"]), (std::vector<std::string>{"10051 Comments", "10052 Names"}));
	EXPECT_EQ(EntryTexts(gadgets["10054"]), (std::vector<std::string>{"10055 Any keyword", "10056 All keywords"}));
	EXPECT_EQ(gadgets["10050"]["value"], 10051);
	EXPECT_EQ(gadgets["10054"]["value"], 10055);
	EXPECT_EQ(gadgets["10038"]["value"], true);
	EXPECT_EQ(gadgets["10068"]["value"], false);
	EXPECT_EQ(gadgets["10069"]["value"], 5000.0);
	EXPECT_EQ(gadgets["10069"]["format"], "fmet");
	EXPECT_EQ(gadgets["10070"]["value"], 50.0);
	EXPECT_EQ(gadgets["10070"]["format"], "frea");
	EXPECT_EQ(gadgets["10028"]["enabled"], false) << "sIBL-Edit is for Windows hosts";
	EXPECT_THAT(gadgets["10002"]["images"][0].get<std::string>(), testing::EndsWith("res/banner.tif"));
	EXPECT_THAT(gadgets["10101"]["children"], testing::Contains(10031)) << "the Build page holds the options";
	EXPECT_EQ(manager["status"], "");
	EXPECT_TRUE(manager["rows"].empty());

	const nlohmann::json about = Json(lines[4]);
	ASSERT_FALSE(about.is_discarded()) << lines[4];
	EXPECT_EQ(about["title"], "About Velkin");
	EXPECT_EQ(about["modal"], true);
	EXPECT_EQ(about["gadgets"]["10083"]["value"], "Current version: 2.0  (for Cinema 4D R26.1)");
	EXPECT_EQ(about["gadgets"]["10084"]["value"], "Copyright \u00a9 Tarnwick, September 2022");
	EXPECT_THAT(about["gadgets"]["10082"]["images"][0].get<std::string>(), testing::EndsWith("res/about.tif"));

	EXPECT_EQ(Json(lines[5]), nlohmann::json::parse(R"([{"text":" "},{"text":"Velkin successfully loaded."},{"text":" "}])"));

	// The restart on Windows with Redshift.
	EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.begin() + 9), kStartLines);
	const nlohmann::json windows = Json(lines[9]);
	ASSERT_FALSE(windows.is_discarded()) << lines[9];
	EXPECT_EQ(MenuTexts(windows["menus"]), kWindowsMenus);
	// On the Windows restart, Redshift appears as a second renderer with id 1 after the standard
	// one.
	EXPECT_EQ(EntryTexts(windows["gadgets"]["10040"]), (std::vector<std::string>{"0 Standard renderer", "1 Redshift"}));
	EXPECT_EQ(windows["gadgets"]["10028"]["enabled"], true);
}
