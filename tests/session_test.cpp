// velkin-host run: session scripts played end to end, as a user runs them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/ordinary_user.h"
#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;

// Runs `velkin-host run ARGS...` with `input` on standard input.
HostRun RunSession(const testutil::TempDir& dir, const std::vector<std::string>& args, const std::string& input = "")
{
	std::vector<std::string> words{"run"};
	words.insert(words.end(), args.begin(), args.end());
	return hostrun::RunVelkinHost(dir, words, dir.Write("session.in", input));
}

HostRun RunScript(const testutil::TempDir& dir, const std::string& script)
{
	return RunSession(dir, {dir.Write("session.txt", script)});
}
}  // namespace

TEST(Session, ScriptErrorsStopWithTheLineNumber)
{
	struct Row
	{
		std::string script;
		std::string error;  // after "velkin-host: SCRIPT:"
	};
	const Row rows[] = {
		{"frobnicate\n", "1: frobnicate: unknown action"},
		{"# a comment\n\n  execute abc\n", "3: execute: expects a command id"},
		{"os mac\n", "1: os: expects windows or other"},
		{"redshift maybe\n", "1: redshift: expects on or off"},
		{"answer perhaps\n", "1: answer: expects yes or no"},
		{"material-preview runing\n", "1: material-preview: expects running or finished"},
		{"set 10057\n", "1: set: expects a gadget id and a value"},
		{"set 10057 \"open\n", "1: set: expects a gadget id and a value"},
		{"select-row -1\n", "1: select-row: expects a row number from 0"},
		{"start now\n", "1: start: takes no arguments"},
		{"dump everything\n", "1: dump: expects manager, modal, console, prefs or scene"},
		{"execute 1025128\n", "1: execute: the module is not started"},
		{"close\n", "1: close: the manager is not open"},
		{"dump manager\n", "1: dump: the manager has not been opened"},
		{"quit\n", "1: quit: the module is not started"},
		{"undo\n", "1: undo: nothing to undo"},
		{"undo twice\n", "1: undo: takes no arguments"},
		{"load-scene\n", "1: load-scene: expects a file"},
		{"save-scene\n", "1: save-scene: expects a file"},
		{"answer yes\n# never asked\n", "2: queued input was never used (0 for modal dialogs, 1 answers)"},
		{"modal-click 1\n", "1: queued input was never used (1 for modal dialogs, 0 answers)"},
		{"# the last line has no line end\nos mac", "2: os: expects windows or other"},
		{"# then a line of more than the 64 MiB a line may hold\n" + std::string((64 << 20) + 1, 'x'), "2: a line longer than 64 MiB"},
	};
	for (const Row& row : rows)
	{
		testutil::TempDir dir;
		const std::string script = dir.Path("session.txt");
		const HostRun run = RunScript(dir, row.script);
		EXPECT_EQ(run.status, 1) << row.script.substr(0, 100);
		EXPECT_EQ(run.err, "velkin-host: " + script + ":" + row.error + "\n") << row.script.substr(0, 100);
	}
}

TEST(Session, UsageErrors)
{
	testutil::TempDir dir;
	EXPECT_EQ(RunSession(dir, {}).status, 2);
	EXPECT_EQ(RunSession(dir, {"a.txt", "b.txt"}).status, 2);
	const HostRun missing = RunSession(dir, {dir.Path("absent.txt")});
	EXPECT_EQ(missing.status, 1);
	EXPECT_THAT(missing.err, testing::HasSubstr("cannot read the script"));
}

// A script that cannot be read stops the run with the system's reason, having played nothing.
// What is no regular file is not opened for reading: a FIFO would wait for a writer (here one
// waits to be let go, so that a run that opened it would play its line and end instead).
TEST(Session, AScriptThatCannotBeReadIsAnError)
{
	testutil::TempDir dir;
	const std::string folder = dir.MakeDir("folder");
	const std::string fifo = dir.Path("fifo");
	ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
	const pid_t writer = ::fork();
	if (writer == 0)
	{
		const int fd = ::open(fifo.c_str(), O_WRONLY);
		const char line[] = "dump prefs\n";
		::_exit(fd >= 0 && ::write(fd, line, sizeof line - 1) > 0 ? 0 : 1);
	}
	ASSERT_GT(writer, 0);
	struct Row
	{
		const char* what;
		std::vector<std::string> args;
		hostrun::HostStart start;
		std::string error;
	};
	const std::string typed = dir.Write("typed.txt", "dump prefs\n");
	const std::string cannotRead = "velkin-host: cannot read the script ";
	const Row rows[] = {
		{"a missing script", {"run", dir.Path("absent.txt")}, {}, cannotRead + dir.Path("absent.txt") + ": No such file or directory"},
		{"a folder", {"run", folder}, {}, cannotRead + folder + ": Is a directory"},
		{"a folder as standard input", {"run", "-"}, {folder}, cannotRead + "stdin: Is a directory"},
		{"standard input closed", {"run", "-"}, {.closed = {0}}, cannotRead + "stdin: Bad file descriptor"},
		{"a FIFO", {"run", fifo}, {}, cannotRead + fifo + ": not a regular file"},
		{"a device", {"run", "/dev/null"}, {}, cannotRead + "/dev/null: not a regular file"},
		// The script is played; its output finds standard output as closed as it was.
		{"standard output closed", {"run", "-"}, {.inputFile = typed, .closed = {1}}, "velkin-host: write error: Bad file descriptor"},
	};
	for (const Row& row : rows)
	{
		const HostRun run = hostrun::RunVelkinHost(dir, row.args, row.start);
		EXPECT_EQ(run.status, 1) << row.what;
		EXPECT_EQ(run.err, row.error + "\n") << row.what;
		EXPECT_EQ(run.out, "") << row.what;
	}
	// The writer is let go: it still waits, since no run opened the FIFO.
	const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
	int status = 0;
	EXPECT_EQ(::waitpid(writer, &status, 0), writer);
	if (reader >= 0)
		::close(reader);
}

// write-file, the user's editor, writes as the host writes its files: whole or not at all (here
// where files may not grow past 4,096 bytes), never into a FIFO, a file named in quotes read as a
// JSON string.
TEST(Session, WriteFileWritesAFileWholeOrLeavesItAsItWas)
{
	struct Row
	{
		const char* what;
		std::string line;
		std::string error;    // after "velkin-host: SCRIPT:1: write-file: "; empty: written
		std::string file;     // afterwards it holds
		std::string content;  // this
	};
	const std::string old = "the notes as they were\n";
	const Row rows[] = {
		{"a name with a blank, in quotes", R"(write-file "files/my notes.txt" "hello")", "", "files/my notes.txt", "hello"},
		{"an empty text", R"(write-file files/old.txt "")", "", "files/old.txt", ""},
		{"no text", "write-file files/old.txt", "expects a file and a text", "files/old.txt", old},
		{"a quoted name without its end", R"(write-file "files/old.txt hello)", "expects a file and a text", "files/old.txt", old},
		{"past the file size limit", "write-file files/old.txt \"" + std::string(6000, 'n') + "\"",
			"cannot write files/old.txt: File too large", "files/old.txt", old},
		{"a FIFO", R"(write-file files/fifo "x")", "cannot write files/fifo: not a regular file", "files/old.txt", old},
	};
	for (const Row& row : rows)
	{
		testutil::TempDir dir;
		dir.Write("files/old.txt", old);
		const std::string fifo = dir.Path("files/fifo");
		ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
		// Held open both ways while the script runs: a write that went into the FIFO would not wait.
		const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
		const std::string script = dir.Write("session.txt", row.line + "\n");
		const HostRun run = hostrun::RunVelkinHost(dir, {"run", script}, hostrun::HostStart{.workingFolder = dir.Path(), .fileSizeLimit = 4096});
		char buffer[16];
		EXPECT_EQ(::read(held, buffer, sizeof buffer), -1) << row.what << ": nothing went into the FIFO";
		::close(held);
		EXPECT_EQ(run.status, row.error.empty() ? 0 : 1) << row.what;
		EXPECT_EQ(run.err, row.error.empty() ? "" : "velkin-host: " + script + ":1: write-file: " + row.error + "\n") << row.what;
		EXPECT_EQ(testutil::ReadFile(dir.Path(row.file)), row.content) << row.what;
		std::vector<std::string> files;
		for (const auto& entry : std::filesystem::directory_iterator(dir.Path("files")))
			files.push_back(entry.path().filename().string());
		std::vector<std::string> expected{"fifo", "old.txt"};
		if (row.file != "files/old.txt")
			expected.push_back(std::filesystem::path(row.file).filename().string());
		std::sort(files.begin(), files.end());
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(files, expected) << row.what << ": no other file is left";
	}
}

TEST(Session, DumpsPreferencesFileAndConsoleFromStandardInput)
{
	testutil::TempDir dir;
	const std::string prefs = dir.Write("prefs.json",
		R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":1025128,)"
		R"("container":{"id":0,"entries":[{"id":1205,"type":"Int32","value":1}]}}]})");
	const HostRun run = RunSession(dir, {"-"}, "prefs " + prefs + "\ndump prefs\ndump console\n");
	ASSERT_EQ(run.status, 0) << run.err;

	std::istringstream lines(run.out);
	std::string first;
	std::string second;
	std::getline(lines, first);
	std::getline(lines, second);
	const nlohmann::json stored = nlohmann::json::parse(first);
	EXPECT_EQ(stored["plugins"][0]["plugin"], 1025128) << first;
	EXPECT_EQ(stored["plugins"][0]["container"]["entries"][0]["value"], 1) << first;
	EXPECT_EQ(nlohmann::json::parse(second), nlohmann::json::array()) << second;
}

// ---- with the module -----------------------------------------------------------------------------

namespace
{
std::vector<std::string> Lines(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

bool MenuHas(const nlohmann::json& entries, int id)
{
	for (const nlohmann::json& entry : entries)
	{
		if (entry.value("id", 0) == id || (entry.contains("children") && MenuHas(entry["children"], id)))
			return true;
	}
	return false;
}
}  // namespace

TEST(Session, StartOpensTheManagerAndQuitEndsTheModule)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir, "start\nexecute 1025128\ndump manager\nclose\ndump manager\ndump console\nquit\n");
	ASSERT_EQ(run.status, 0) << run.err;
	const std::vector<std::string> lines = Lines(run.out);
	ASSERT_EQ(lines.size(), 6u) << run.out;
	EXPECT_EQ(lines[0], " ");
	EXPECT_EQ(lines[1], "Velkin successfully loaded.");
	EXPECT_EQ(lines[2], " ");
	const nlohmann::json opened = nlohmann::json::parse(lines[3]);
	EXPECT_EQ(opened["title"], "Velkin for Cinema 4D, version 2.0");
	EXPECT_EQ(opened["open"], true);
	EXPECT_EQ(opened["pluginId"], 1025128);
	EXPECT_EQ(nlohmann::json::parse(lines[4])["open"], false);
	EXPECT_EQ(nlohmann::json::parse(lines[5]), nlohmann::json::parse(R"([{"text":" "},{"text":"Velkin successfully loaded."},{"text":" "}])"));
}

TEST(Session, HostSettingsReachTheManager)
{
	struct Row
	{
		const char* setting;
		bool siblEditEntry;  // menu entry 6014, offered on Windows only
		bool redshiftEntry;  // "Redshift" in the engine drop-down 10040, offered when installed
	};
	const Row rows[] = {
		{"os windows", true, false},
		{"os other", false, false},
		{"redshift on", false, true},
		{"redshift on\nredshift off", false, false},
	};
	for (const Row& row : rows)
	{
		testutil::TempDir dir;
		const HostRun run = RunScript(dir, std::string(row.setting) + "\nstart\nexecute 1025128\ndump manager\n");
		ASSERT_EQ(run.status, 0) << row.setting << "\n" << run.err;
		const nlohmann::json manager = nlohmann::json::parse(Lines(run.out).back());
		EXPECT_EQ(MenuHas(manager["menus"], 6014), row.siblEditEntry) << row.setting;
		bool redshift = false;
		for (const nlohmann::json& entry : manager["gadgets"]["10040"]["entries"])
			redshift = redshift || entry["text"] == "Redshift";
		EXPECT_EQ(redshift, row.redshiftEntry) << row.setting;
	}
}

TEST(Session, ModalDumpShowsTheNextModalDialogWhileItIsOpen)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir, "start\nexecute 1025128\ndump modal\nmodal-click 10087\nclick 6030\nquit\n");
	ASSERT_EQ(run.status, 0) << run.err;
	const nlohmann::json about = nlohmann::json::parse(Lines(run.out).back());
	EXPECT_EQ(about["title"], "About Velkin");
	EXPECT_EQ(about["open"], true);
	EXPECT_EQ(about["modal"], true);
}

TEST(Session, BoxesAndStartRequestsArePrintedAsTheyHappen)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir, "start\nexecute 1025128\nanswer no\nclick 6004\nclick 6020\nquit\n");
	ASSERT_EQ(run.status, 0) << run.err;
	const std::vector<std::string> lines = Lines(run.out);
	ASSERT_EQ(lines.size(), 5u) << run.out;
	EXPECT_EQ(lines[3],
		"[question] Are you sure you want to remove this collection of sIBL sets from the list of collections? -> no");
	EXPECT_EQ(lines[4], "[execute file] " + nlohmann::json(testutil::SourceDir() + "/Velkin.pdf").dump());
}

// Programs and files started from folders whose names are not UTF-8 (the byte E9, Latin-1 "é"):
// sIBL-Edit from its folder, the help file from the plug-in folder. The start requests name the
// folders' own bytes and print as their characters, and the session ends as it should, its
// preferences written.
TEST(Session, StartsFromFoldersWhoseNamesAreNotUtf8PrintAndTheSessionGoesOn)
{
	testutil::TempDir dir;
	const std::string tools = dir.MakeDir("tool\xE9");
	const std::string plugin = dir.MakeDir("plug\xE9");
	std::filesystem::copy(testutil::SourceDir() + "/res", plugin + "/res", std::filesystem::copy_options::recursive);
	const std::string prefs = dir.Path("prefs.json");
	const HostRun run = RunScript(dir, "plugin " + plugin + "\nprefs " + prefs +
		"\nos windows\nstart\nexecute 1025128\nset 10066 " + tools + "\nclick 10028\nclick 6020\nquit\n");
	ASSERT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.err, "");
	const std::vector<std::string> lines = Lines(run.out);
	ASSERT_EQ(lines.size(), 5u) << run.out;
	EXPECT_EQ(lines[3], "[execute program] \"" + dir.Path("tool\xC3\xA9") + "/sibledit.exe\" \"\"");
	EXPECT_EQ(lines[4], "[execute file] \"" + dir.Path("plug\xC3\xA9") + "/Velkin.pdf\"");
	EXPECT_THAT(testutil::ReadFile(prefs), ::testing::HasSubstr("\"value\": \"" + dir.Path("tool\xC3\xA9") + "\""));
}

TEST(Session, UnansweredQuestionStopsTheScript)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir, "start\nexecute 1025128\nclick 6004\nquit\n");
	EXPECT_EQ(run.status, 1);
	EXPECT_THAT(run.out, testing::HasSubstr("[error] unanswered question"));
	EXPECT_THAT(run.err, testing::HasSubstr("session.txt:3: click: unanswered question"));
}

TEST(Session, UserInputReachesTheManagerAndItsModalDialogs)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir,
		"start\nexecute 1025128\nset 10038 false\nclose\nexecute 1025128\n"
		"modal-set 10089 Samples\nmodal-set 10090 " + testutil::SourceDir() + "/samples\nmodal-click 1\nclick 6003\n"
		"select-row 1\ndump manager\nquit\n");
	ASSERT_EQ(run.status, 0) << run.err;
	const nlohmann::json manager = nlohmann::json::parse(Lines(run.out).back());
	EXPECT_EQ(manager["gadgets"]["10038"]["value"], false) << "the manager object lives on between openings";
	EXPECT_EQ(manager["gadgets"]["10005"]["entries"][0]["text"], "Samples");
	ASSERT_GE(manager["rows"].size(), 2u);
	EXPECT_EQ(manager["rows"][1]["selected"], true);
}

TEST(Session, QuitWritesThePreferencesFileAndARestartFindsThem)
{
	testutil::TempDir dir;
	const HostRun run = RunScript(dir,
		"prefs " + dir.Path("prefs.json") + "\nstart\nexecute 1025128\n"
		"modal-set 10089 Samples\nmodal-set 10090 " + testutil::SourceDir() + "/samples\nmodal-click 1\nclick 6003\n"
		"quit\nstart\nexecute 1025128\ndump manager\n");
	ASSERT_EQ(run.status, 0) << run.err;
	const nlohmann::json manager = nlohmann::json::parse(Lines(run.out).back());
	EXPECT_EQ(manager["gadgets"]["10005"]["entries"], nlohmann::json::parse(R"([{"id":0,"text":"Samples"}])"));
	EXPECT_THAT(testutil::ReadFile(dir.Path("prefs.json")), testing::HasSubstr("\"Samples\""));
}

// A preferences path where no file can be stops the script at once with the reason: nothing is
// read or written there, and no later start or quit says more. A file that is there but may not be
// read is no damaged file: the script stops with the system's reason where the host reads it, at
// prefs or at the start that reads it again, and the file is left as it is.
TEST(Session, APreferencesPathWhereNoFileCanBeStopsTheScript)
{
	testutil::TempDir dir;
	ASSERT_EQ(::mkfifo(dir.Path("fifo").c_str(), 0600), 0);
	ASSERT_EQ(::symlink("loop", dir.Path("loop").c_str()), 0);
	const struct
	{
		std::string path;
		const char* reason;
		std::filesystem::file_type kind;  // what is there before and after
	} rows[] = {
		{dir.MakeDir("folder"), "a folder, not a file", std::filesystem::file_type::directory},
		{dir.Path("fifo"), "not a regular file", std::filesystem::file_type::fifo},
		{dir.Path("loop"), "Too many levels of symbolic links", std::filesystem::file_type::symlink},
	};
	for (const auto& row : rows)
	{
		const HostRun run = RunScript(dir, "prefs " + row.path + "\nstart\nquit\n");
		EXPECT_EQ(run.status, 1) << row.path;
		EXPECT_EQ(run.err, "velkin-host: " + dir.Path("session.txt") + ":1: prefs: " + row.path + ": " + row.reason + "\n");
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(std::filesystem::symlink_status(row.path).type(), row.kind);
	}

	// Root reads any file, so these run as an ordinary user; the umask 0777 makes the file that
	// write-file creates one that its own user may not read, for the start that follows.
	const std::string document = R"({"format":"velkin-host-preferences","version":1,"plugins":[]})";
	const struct
	{
		std::string script;  // @ stands for the preferences file
		const char* error;   // after "velkin-host: SCRIPT:"
		int fileModeMask;
	} unreadable[] = {
		{"prefs @\nstart\nquit\n", "1: prefs: @: Permission denied", -1},
		{"prefs @\nwrite-file @ " + nlohmann::json(document).dump() + "\nstart\nquit\n", "3: start: @: Permission denied", 0777},
	};
	for (const auto& row : unreadable)
	{
		SCOPED_TRACE(row.script);
		testutil::TempDir own;
		const std::string prefs = own.Path("prefs.json");
		if (row.fileModeMask < 0)
		{
			own.Write("prefs.json", document);
			ASSERT_EQ(::chmod(prefs.c_str(), 0), 0);
		}
		const auto fill = [&prefs](std::string text) {
			for (std::size_t at; (at = text.find('@')) != std::string::npos;)
				text.replace(at, 1, prefs);
			return text;
		};
		const std::string script = own.Write("session.txt", fill(row.script));
		if (!ordinaryuser::Prepare(own))
			GTEST_SKIP() << "a file that may not be read: " << ordinaryuser::kNoUser;
		hostrun::HostStart start;
		start.ordinaryUser = true;
		start.fileModeMask = row.fileModeMask;
		const HostRun run = hostrun::RunVelkinHost(own, {"run", script}, start);
		EXPECT_EQ(run.status, 1);
		EXPECT_EQ(run.err, "velkin-host: " + script + ":" + fill(row.error) + "\n");
		std::vector<std::string> names;
		for (const auto& entry : std::filesystem::directory_iterator(own.Path()))
			names.push_back(entry.path().filename().string());
		std::sort(names.begin(), names.end());
		EXPECT_EQ(names, (std::vector<std::string>{"prefs.json", "session.txt", "velkin-host.err", "velkin-host.out"}));
		ASSERT_EQ(::chmod(prefs.c_str(), 0600), 0);
		EXPECT_EQ(testutil::ReadFile(prefs), document);
	}
}
