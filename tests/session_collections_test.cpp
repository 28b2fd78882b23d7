// Collections end to end through velkin-host, as a user works: two sessions' scripts
// (tests/scripts/collections*.vks) on generated collections, with the same preferences file.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;

HostRun RunScriptFile(const testutil::TempDir& dir, const std::string& script)
{
	return hostrun::RunVelkinHost(dir, {"run", script});
}

// The checked-in script with @DIR@ and @PREFS@ filled in, written into dir.
std::string PrepareScript(const testutil::TempDir& dir, const std::string& name)
{
	std::string text = testutil::ReadFile(testutil::SourceDir() + "/tests/scripts/" + name);
	EXPECT_FALSE(text.empty()) << name;
	const auto replaceAll = [&text](const std::string& from, const std::string& to) {
		for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
			text.replace(at, from.size(), to);
	};
	replaceAll("@DIR@", dir.Path());
	replaceAll("@PREFS@", dir.Path("prefs.json"));
	return dir.Write(name, text);
}

void WriteSet(const testutil::TempDir& dir, const std::string& collection, const std::string& name, const std::string& comment)
{
	dir.Write(collection + "/" + name + "/" + name + ".ibl",
		"[Header]\r\nName = \"" + name + "\"\r\nComment = \"" + comment + "\"\r\n");
}

// The manager dumps of a run, in order.
std::vector<nlohmann::json> ManagerDumps(const std::string& out)
{
	std::vector<nlohmann::json> dumps;
	std::size_t start = 0;
	while (start < out.size())
	{
		std::size_t end = out.find('\n', start);
		if (end == std::string::npos)
			end = out.size();
		const std::string line = out.substr(start, end - start);
		if (line.rfind("{\"title\"", 0) == 0)
			dumps.push_back(nlohmann::json::parse(line));
		start = end + 1;
	}
	return dumps;
}

std::vector<std::string> RowNames(const nlohmann::json& dump)
{
	std::vector<std::string> names;
	for (const nlohmann::json& row : dump["rows"])
		names.push_back(row["columns"]["name"].get<std::string>());
	return names;
}

std::vector<std::string> Entries(const nlohmann::json& gadget)
{
	std::vector<std::string> texts;
	for (const nlohmann::json& entry : gadget.value("entries", nlohmann::json::array()))
		texts.push_back(entry["text"].get<std::string>());
	return texts;
}

struct Screen
{
	const char* step;
	std::string status;
	std::vector<std::string> rows;
	const char* shown;  // the information panel's name
	std::vector<std::string> collections;
	int current;
};

const char* const kFiltered = " preset(s) loaded (*** note: filter is ON ***)";

class SessionCollections : public ::testing::Test
{
protected:
	void SetUp() override
	{
		WriteSet(dir, "one", "Alpha", "noon beach");
		WriteSet(dir, "one", "Bravo", "night city");
		WriteSet(dir, "one", "Charlie", "noon city");
		WriteSet(dir, "two", "Delta", "dusk beach");
		WriteSet(dir, "two", "Echo", "noon field");
	}

	void ExpectScreens(const std::vector<nlohmann::json>& dumps, const std::vector<Screen>& screens)
	{
		ASSERT_EQ(dumps.size(), screens.size());
		for (std::size_t i = 0; i < screens.size(); ++i)
		{
			const Screen& s = screens[i];
			const nlohmann::json& gadgets = dumps[i]["gadgets"];
			EXPECT_EQ(dumps[i]["status"], s.status) << s.step;
			EXPECT_EQ(RowNames(dumps[i]), s.rows) << s.step;
			EXPECT_EQ(gadgets["10014"]["text"], s.shown) << s.step;
			EXPECT_EQ(Entries(gadgets["10005"]), s.collections) << s.step;
			EXPECT_EQ(Entries(gadgets["10061"]), s.collections) << s.step;
			EXPECT_EQ(gadgets["10005"]["value"], s.current) << s.step;
			EXPECT_EQ(gadgets["10061"]["value"], s.current) << s.step;
		}
	}

	testutil::TempDir dir;
};
}  // namespace

TEST_F(SessionCollections, AUserWorksWithTwoCollectionsAndFindsThemInTheNextSessions)
{
	const HostRun first = RunScriptFile(dir, PrepareScript(dir, "collections.vks"));
	ASSERT_EQ(first.status, 0) << first.err << first.out;
	EXPECT_EQ(first.err, "");
	const std::vector<std::string> one = {"One", "Two"};
	ExpectScreens(ManagerDumps(first.out), {
		{"second collection added", "2 preset(s) loaded", {"Delta", "Echo"}, "Delta", one, 1},
		{"first collection chosen", "3 preset(s) loaded", {"Alpha", "Bravo", "Charlie"}, "Alpha", one, 0},
		{"all collections", "5 preset(s) loaded", {"Alpha", "Bravo", "Charlie", "Delta", "Echo"}, "Alpha", one, 0},
		{"names, any", std::string("2") + kFiltered, {"Alpha", "Echo"}, "Alpha", one, 0},
		{"comments, all", std::string("1") + kFiltered, {"Charlie"}, "Charlie", one, 0},
		{"filter cleared, all collections off", "3 preset(s) loaded", {"Alpha", "Bravo", "Charlie"}, "Alpha", one, 0},
		{"edited set reloaded", "3 preset(s) loaded", {"Alpha", "Bravo", "Charlie"}, "Bravo renamed", one, 0},
		{"first collection removed", "2 preset(s) loaded", {"Delta", "Echo"}, "Delta", {"Two"}, 0},
	});
	EXPECT_NE(first.out.find("[question] Are you sure you want to remove this collection of sIBL sets from the list of "
							 "collections? -> yes\n"),
		std::string::npos);

	const HostRun next = RunScriptFile(dir, PrepareScript(dir, "collections_restart.vks"));
	ASSERT_EQ(next.status, 0) << next.err << next.out;
	const std::vector<nlohmann::json> dumps = ManagerDumps(next.out);
	ExpectScreens(dumps, {
		{"next session", "2 preset(s) loaded", {"Delta", "Echo"}, "Delta", {"Two"}, 0},
		{"after a full save on closing", "2 preset(s) loaded", {"Delta", "Echo"}, "Delta", {"Two"}, 0},
	});
	ASSERT_EQ(dumps.size(), 2u);

	struct Option
	{
		const char* gadget;
		nlohmann::json merged;  // after closing with save-on-close off: the load defaults
		nlohmann::json saved;   // after closing with it on
	};
	const Option options[] = {
		{"10068", false, true},
		{"10069", 5000.0, 1234.5},
		{"10071", 7000, 7000},
		{"10074", false, true},
		{"10067", true, true},
		{"10072", true, false},
		{"10062", false, false},  // never stored
		{"10070", 100.0, 100.0},
	};
	for (const Option& option : options)
	{
		EXPECT_EQ(dumps[0]["gadgets"][option.gadget]["value"], option.merged) << option.gadget;
		EXPECT_EQ(dumps[1]["gadgets"][option.gadget]["value"], option.saved) << option.gadget;
	}
	for (const nlohmann::json& dump : dumps)
		EXPECT_EQ(dump["gadgets"]["10066"]["filename"], dir.Path("sibledit"));
}

// A collection folder and the sIBL-Edit folder typed as relative paths are stored as the absolute
// folders they name, as a host's folder chooser gives them: after a restart in another working
// folder the collection still shows its set, and sIBL-Edit gets the set file by its absolute
// path, not as "-dashcoll/s/s.ibl", which it would read as an option.
TEST_F(SessionCollections, RelativeFoldersAreStoredAbsoluteAndHandedOnAsPaths)
{
	WriteSet(dir, "-dashcoll", "s", "");
	dir.MakeDir("tools");
	dir.MakeDir("elsewhere");
	const std::string prefs = dir.Path("prefs.json");
	const std::string first = dir.Write("first.vks",
		"prefs " + prefs + "\nos windows\nstart\nexecute 1025128\nset 10066 tools\n"
		"modal-set 10089 Dash\nmodal-set 10090 -dashcoll\nmodal-click 1\nclick 6003\nclick 10028\nquit\n");
	const HostRun added = hostrun::RunVelkinHost(dir, {"run", first}, "", dir.Path());
	ASSERT_EQ(added.status, 0) << added.err << added.out;
	const std::string started = "[execute program] " + nlohmann::json(dir.Path("tools/sibledit.exe")).dump() + " " +
		nlohmann::json(dir.Path("-dashcoll/s/s.ibl")).dump() + "\n";
	EXPECT_NE(added.out.find(started), std::string::npos) << added.out;

	const std::string next = dir.Write("next.vks", "prefs " + prefs + "\nstart\nexecute 1025128\ndump manager\nquit\n");
	const HostRun restarted = hostrun::RunVelkinHost(dir, {"run", next}, "", dir.Path("elsewhere"));
	ASSERT_EQ(restarted.status, 0) << restarted.err << restarted.out;
	const std::vector<nlohmann::json> dumps = ManagerDumps(restarted.out);
	ASSERT_EQ(dumps.size(), 1u);
	EXPECT_EQ(RowNames(dumps[0]), std::vector<std::string>{"s"});
	EXPECT_EQ(Entries(dumps[0]["gadgets"]["10005"]), std::vector<std::string>{"Dash"});
	EXPECT_EQ(dumps[0]["gadgets"]["10066"]["filename"], dir.Path("tools"));
}

// Names that are not UTF-8 (Latin-1 "é", the byte E9): a collection folder chosen in the dialog,
// a set folder and a set file. Each set loads and reloads from its file, the collection comes
// back after a restart, and the preferences keep the folder's exact bytes beside its text.
TEST_F(SessionCollections, NamesThatAreNotUtf8LoadReloadAndComeBackAfterARestart)
{
	const std::string collection = dir.Path("coll\xE9");
	// Set files of that age spell their names in Latin-1 too.
	dir.Write("coll\xE9/caf\xE9/set.ibl", "[Header]\r\nName = \"Folder Caf\xE9\"\r\n");
	dir.Write("coll\xE9/plain/caf\xE9.ibl", "[Header]\r\nName = \"File Caf\xE9\"\r\n");
	const std::string prefs = dir.Path("prefs.json");
	const std::string script = dir.Write("latin1.vks",
		"prefs " + prefs + "\nstart\nexecute 1025128\nmodal-set 10089 Old\nmodal-set 10090 " + collection +
			"\nmodal-click 1\nclick 6003\nselect-row 1\nclick 10027\ndump manager\nquit\n"
			"start\nexecute 1025128\ndump manager\ndump prefs\nquit\n");
	const HostRun run = RunScriptFile(dir, script);
	ASSERT_EQ(run.status, 0) << run.err << run.out;
	EXPECT_EQ(run.out.find("[message]"), std::string::npos) << run.out;
	const std::vector<nlohmann::json> dumps = ManagerDumps(run.out);
	ASSERT_EQ(dumps.size(), 2u);
	for (const nlohmann::json& dump : dumps)
		EXPECT_EQ(RowNames(dump), (std::vector<std::string>{"Folder Caf\xC3\xA9", "File Caf\xC3\xA9"}));
	EXPECT_EQ(dumps[0]["gadgets"]["10014"]["text"], "File Caf\xC3\xA9") << "reloaded from its file";

	// The stored folder: its text as people read it, its bytes exactly.
	std::string hex;
	for (const unsigned char c : collection)
		hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
	const nlohmann::json stored = nlohmann::json::parse(testutil::ReadFile(prefs));
	const nlohmann::json folder = stored["plugins"][0]["container"]["entries"][1];
	EXPECT_EQ(folder["id"], 1250);
	EXPECT_EQ(folder["value"], dir.Path("coll\xC3\xA9"));
	EXPECT_EQ(folder["bytes"], hex);
}

// A start and a quit with a preferences file that holds what the host cannot read: another
// plug-in's entry of a type it does not know is written back as it was beside the module's
// collections, a collection whose folder's "bytes" are damaged is read from its text; a file cut
// short is moved aside whole, and the console says where.
TEST_F(SessionCollections, StartAndQuitKeepWhatThePreferencesHold)
{
	const std::string velkin = R"({"plugin":1025128,"container":{"id":0,"entries":[{"id":1207,"type":"Int32","value":1},)"
							   R"({"id":1250,"type":"Filename","value":")" + dir.Path("one") +
		R"(","bytes":"zz1"},{"id":1251,"type":"String","value":"One"}]}})";
	const std::string other = R"({"plugin":77,"container":{"id":0,"entries":[{"id":1,"type":"Bool","value":true}]}})";
	const std::string whole = R"({"format":"velkin-host-preferences","version":1,"plugins":[)" + other + "," + velkin + "]}\n";
	const std::string prefs = dir.Path("prefs.json");
	const std::string script = dir.Write("start_quit.vks", "prefs " + prefs + "\nstart\nquit\nstart\nexecute 1025128\ndump manager\nquit\n");

	dir.Write("prefs.json", whole);
	const HostRun kept = RunScriptFile(dir, script);
	ASSERT_EQ(kept.status, 0) << kept.err << kept.out;
	const nlohmann::json stored = nlohmann::json::parse(testutil::ReadFile(prefs));
	EXPECT_EQ(stored["plugins"][0], nlohmann::json::parse(other));
	EXPECT_EQ(stored["plugins"][1]["container"]["entries"][1]["value"], dir.Path("one"));
	EXPECT_EQ(stored["plugins"][1]["container"]["entries"][2]["value"], "One");
	EXPECT_EQ(RowNames(ManagerDumps(kept.out).at(0)), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));

	const std::string cut = whole.substr(0, whole.size() - 3);
	dir.Write("prefs.json", cut);
	const HostRun movedAside = RunScriptFile(dir, script);
	ASSERT_EQ(movedAside.status, 0) << movedAside.err << movedAside.out;
	EXPECT_EQ(testutil::ReadFile(prefs + ".bad-1"), cut);
	EXPECT_NE(movedAside.out.find("The preferences file " + prefs + " cannot be read; it was moved to " + prefs +
				  ".bad-1 and the preferences start empty.\n"),
		std::string::npos)
		<< movedAside.out;
}
