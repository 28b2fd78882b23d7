// velkin-host given the paths a careless or hostile user gives: every command, and every action of
// `run` that takes a file or a folder, against a name that is not UTF-8, a NUL, a folder, a FIFO, a
// link that leads nowhere, a link to itself, a name of 256 bytes and a path past PATH_MAX; and each
// reader against nesting past its depth limit and a file past its size limit. Every row expects no
// signal and no hang, the exit status the README gives, one line with the reason, and no file
// touched but the one the command writes. One table: a new command or action is one more caller.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
namespace fs = std::filesystem;
using hostrun::HostRun;
using testutil::TempDir;

// How velkin-host is handed the path.
enum class Caller
{
	ReadIbl,    // velkin-host read-ibl PATH
	Demo,       // velkin-host demo PATH
	Run,        // velkin-host run PATH
	IniLister,  // velkin-host ini-lister, in the folder of PATH, which is its test.ibl
	Plugin,     // run: plugin PATH, start, execute 1025128
	Prefs,      // run: prefs PATH, start, dump prefs, quit
	LoadScene,  // run: load-scene PATH, dump scene
	SaveScene,  // run: save-scene PATH
	WriteFile,  // run: write-file PATH "written"
};

// What the path is.
enum class Given
{
	NotUtf8,       // "caf\xE9" (Latin-1), beside its UTF-8 twin "café": the caller takes it, not the twin
	Nul,           // "a<NUL>b", where "a" is what the path cut at its NUL would reach (scripts only)
	Folder,
	Fifo,          // nothing may wait on it
	DanglingLink,  // a link to nothing
	LinkLoop,      // a link to itself
	LongName,      // a name of 256 bytes, one past the file system's limit
	PastPathMax,   // "./" repeated to past PATH_MAX, ending in "a", which is there
	TooDeep,       // a file nested past the reader's depth limit
	DeepValue,     // a node graph's value nested past the graph reader's limit
	TooLarge,      // a file past the reader's size limit (sparse: it takes no room)
};

const char* CallerName(Caller caller)
{
	static const char* const names[] = {"read-ibl", "demo", "run", "ini-lister", "plugin", "prefs", "load-scene", "save-scene",
		"write-file"};
	return names[static_cast<int>(caller)];
}

const char* GivenName(Given given)
{
	static const char* const names[] = {"a name that is not UTF-8", "a NUL", "a folder", "a FIFO", "a dangling link",
		"a link loop", "a name of 256 bytes", "a path past PATH_MAX", "nesting past the depth limit",
		"a graph value nested past the limit", "a file past the size limit"};
	return names[static_cast<int>(given)];
}

bool Writes(Caller caller) { return caller == Caller::SaveScene || caller == Caller::WriteFile; }

// Where the expected line is.
enum class On
{
	Err,  // the one line on standard error
	Out,  // a line on standard output (the console), standard error empty
};

struct Row
{
	Caller caller;
	Given given;
	int status;
	On on;
	// The line; "@P@" stands for the path as shown, "@S@" for the script's path. Empty for a row that
	// succeeds: then what it read or wrote is checked.
	const char* line;
};

// clang-format off
const Row kRows[] = {
	{Caller::ReadIbl, Given::NotUtf8, 0, On::Err, ""},
	{Caller::ReadIbl, Given::Folder, 1, On::Err, "velkin-host: nothing read from @P@: a folder, not a file"},
	{Caller::ReadIbl, Given::Fifo, 1, On::Err, "velkin-host: nothing read from @P@: not a regular file"},
	{Caller::ReadIbl, Given::DanglingLink, 1, On::Err, "velkin-host: nothing read from @P@: no such file"},
	{Caller::ReadIbl, Given::LinkLoop, 1, On::Err, "velkin-host: nothing read from @P@: Too many levels of symbolic links"},
	{Caller::ReadIbl, Given::LongName, 1, On::Err, "velkin-host: nothing read from @P@: File name too long"},
	{Caller::ReadIbl, Given::PastPathMax, 1, On::Err, "velkin-host: nothing read from @P@: File name too long"},
	// The set reader reads the first 25,000 bytes of any size of file.
	{Caller::ReadIbl, Given::TooLarge, 0, On::Err, ""},

	{Caller::Demo, Given::NotUtf8, 0, On::Err, ""},
	{Caller::Demo, Given::Fifo, 1, On::Err, "velkin-host: demo: no collection folder @P@: not a folder"},
	{Caller::Demo, Given::DanglingLink, 1, On::Err, "velkin-host: demo: no collection folder @P@: no such folder"},
	{Caller::Demo, Given::LinkLoop, 1, On::Err, "velkin-host: demo: no collection folder @P@: Too many levels of symbolic links"},
	{Caller::Demo, Given::LongName, 1, On::Err, "velkin-host: demo: no collection folder @P@: File name too long"},
	{Caller::Demo, Given::PastPathMax, 1, On::Err, "velkin-host: demo: no collection folder @P@: File name too long"},

	{Caller::Run, Given::NotUtf8, 0, On::Err, ""},
	{Caller::Run, Given::Folder, 1, On::Err, "velkin-host: cannot read the script @P@: Is a directory"},
	{Caller::Run, Given::Fifo, 1, On::Err, "velkin-host: cannot read the script @P@: not a regular file"},
	{Caller::Run, Given::DanglingLink, 1, On::Err, "velkin-host: cannot read the script @P@: No such file or directory"},
	{Caller::Run, Given::LinkLoop, 1, On::Err, "velkin-host: cannot read the script @P@: Too many levels of symbolic links"},
	{Caller::Run, Given::LongName, 1, On::Err, "velkin-host: cannot read the script @P@: File name too long"},
	{Caller::Run, Given::PastPathMax, 1, On::Err, "velkin-host: cannot read the script @P@: File name too long"},
	{Caller::Run, Given::TooLarge, 1, On::Err, "velkin-host: @P@:1: a line longer than 64 MiB"},

	// The lister's own answer for a test.ibl it cannot open; it asks on until the empty section line.
	{Caller::IniLister, Given::NotUtf8, 0, On::Out, ""},
	{Caller::IniLister, Given::Folder, 0, On::Out, "Error in opening file."},
	{Caller::IniLister, Given::Fifo, 0, On::Out, "Error in opening file."},
	{Caller::IniLister, Given::DanglingLink, 0, On::Out, "Error in opening file."},
	{Caller::IniLister, Given::LinkLoop, 0, On::Out, "Error in opening file."},

	{Caller::Plugin, Given::NotUtf8, 0, On::Err, ""},
	{Caller::Plugin, Given::Nul, 1, On::Err, "velkin-host: @S@:1: plugin: a file name with a NUL in it"},
	{Caller::Plugin, Given::Fifo, 1, On::Err, "velkin-host: @S@:1: plugin: @P@: not a folder"},
	{Caller::Plugin, Given::DanglingLink, 1, On::Err, "velkin-host: @S@:1: plugin: @P@: no such folder"},
	{Caller::Plugin, Given::LinkLoop, 1, On::Err, "velkin-host: @S@:1: plugin: @P@: Too many levels of symbolic links"},
	{Caller::Plugin, Given::LongName, 1, On::Err, "velkin-host: @S@:1: plugin: @P@: File name too long"},
	{Caller::Plugin, Given::PastPathMax, 1, On::Err, "velkin-host: @S@:1: plugin: File name too long"},
	{Caller::Plugin, Given::TooLarge, 1, On::Err,
		"velkin-host: @S@:2: start: the module could not initialise its resources (message C4DPL_INIT_SYS answered -1): "
		"@P@/res/c4d_symbols.h: larger than the stand-in reads (32 MiB)"},

	{Caller::Prefs, Given::NotUtf8, 0, On::Err, ""},
	{Caller::Prefs, Given::Nul, 1, On::Err, "velkin-host: @S@:1: prefs: a file name with a NUL in it"},
	{Caller::Prefs, Given::Folder, 1, On::Err, "velkin-host: @S@:1: prefs: @P@: a folder, not a file"},
	{Caller::Prefs, Given::Fifo, 1, On::Err, "velkin-host: @S@:1: prefs: @P@: not a regular file"},
	{Caller::Prefs, Given::DanglingLink, 1, On::Err, "velkin-host: @S@:1: prefs: @P@: a link that leads to no file"},
	{Caller::Prefs, Given::LinkLoop, 1, On::Err, "velkin-host: @S@:1: prefs: @P@: Too many levels of symbolic links"},
	{Caller::Prefs, Given::LongName, 1, On::Err, "velkin-host: @S@:1: prefs: @P@: File name too long"},
	{Caller::Prefs, Given::PastPathMax, 1, On::Err, "velkin-host: @S@:1: prefs: File name too long"},
	// A preferences file past a limit is no document the host reads: moved aside, as a damaged one.
	{Caller::Prefs, Given::TooDeep, 0, On::Out,
		"The preferences file @P@ nests deeper than the host reads (128 levels); it was moved to @P@.bad-1 and the "
		"preferences start empty."},
	{Caller::Prefs, Given::TooLarge, 0, On::Out,
		"The preferences file @P@ is larger than the host reads (32 MiB); it was moved to @P@.bad-1 and the preferences "
		"start empty."},

	{Caller::LoadScene, Given::NotUtf8, 0, On::Err, ""},
	{Caller::LoadScene, Given::Nul, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: a file name with a NUL in it"},
	{Caller::LoadScene, Given::Folder, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: a folder, not a scene file"},
	{Caller::LoadScene, Given::Fifo, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: not a regular file"},
	{Caller::LoadScene, Given::DanglingLink, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: no such file"},
	{Caller::LoadScene, Given::LinkLoop, 1, On::Err,
		"velkin-host: @S@:1: load-scene: cannot load @P@: Too many levels of symbolic links"},
	{Caller::LoadScene, Given::LongName, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: File name too long"},
	{Caller::LoadScene, Given::PastPathMax, 1, On::Err, "velkin-host: @S@:1: load-scene: cannot load @P@: File name too long"},
	{Caller::LoadScene, Given::TooDeep, 1, On::Err,
		"velkin-host: @S@:1: load-scene: cannot load @P@: nested deeper than the stand-in reads"},
	{Caller::LoadScene, Given::DeepValue, 1, On::Err,
		"velkin-host: @S@:1: load-scene: cannot load @P@: a node graph is refused: the graph nests deeper than 100 JSON levels (in /materials/0)"},
	{Caller::LoadScene, Given::TooLarge, 1, On::Err,
		"velkin-host: @S@:1: load-scene: cannot load @P@: larger than the stand-in reads (32 MiB)"},

	{Caller::SaveScene, Given::NotUtf8, 0, On::Err, ""},
	{Caller::SaveScene, Given::Nul, 1, On::Err, "velkin-host: @S@:1: save-scene: cannot write @P@: a file name with a NUL in it"},
	{Caller::SaveScene, Given::Folder, 1, On::Err, "velkin-host: @S@:1: save-scene: cannot write @P@: a folder, not a file"},
	{Caller::SaveScene, Given::Fifo, 1, On::Err, "velkin-host: @S@:1: save-scene: cannot write @P@: not a regular file"},
	{Caller::SaveScene, Given::DanglingLink, 1, On::Err,
		"velkin-host: @S@:1: save-scene: cannot write @P@: a link that leads to no file"},
	{Caller::SaveScene, Given::LinkLoop, 1, On::Err,
		"velkin-host: @S@:1: save-scene: cannot write @P@: Too many levels of symbolic links"},
	{Caller::SaveScene, Given::LongName, 1, On::Err, "velkin-host: @S@:1: save-scene: cannot write @P@: File name too long"},
	{Caller::SaveScene, Given::PastPathMax, 1, On::Err, "velkin-host: @S@:1: save-scene: cannot write @P@: File name too long"},

	{Caller::WriteFile, Given::NotUtf8, 0, On::Err, ""},
	{Caller::WriteFile, Given::Nul, 1, On::Err, "velkin-host: @S@:1: write-file: cannot write @P@: a file name with a NUL in it"},
	{Caller::WriteFile, Given::Folder, 1, On::Err, "velkin-host: @S@:1: write-file: cannot write @P@: a folder, not a file"},
	{Caller::WriteFile, Given::Fifo, 1, On::Err, "velkin-host: @S@:1: write-file: cannot write @P@: not a regular file"},
	{Caller::WriteFile, Given::DanglingLink, 1, On::Err,
		"velkin-host: @S@:1: write-file: cannot write @P@: a link that leads to no file"},
	{Caller::WriteFile, Given::LinkLoop, 1, On::Err,
		"velkin-host: @S@:1: write-file: cannot write @P@: Too many levels of symbolic links"},
	{Caller::WriteFile, Given::LongName, 1, On::Err, "velkin-host: @S@:1: write-file: cannot write @P@: File name too long"},
	{Caller::WriteFile, Given::PastPathMax, 1, On::Err, "velkin-host: @S@:1: write-file: cannot write @P@: File name too long"},
};
// clang-format on

// ---- what the caller takes --------------------------------------------------------------------------

// A sound file or folder for the caller at path, which carries marker where the caller shows it.
void MakeSound(Caller caller, const std::string& path, const std::string& marker)
{
	switch (caller)
	{
		case Caller::ReadIbl:
		case Caller::IniLister:
			testutil::WriteFile(path, "[Header]\nName = " + marker + "\n");
			break;
		case Caller::Demo:
			fs::create_directories(path);
			fs::copy(testutil::SourceDir() + "/samples/Desert_Noon", path + "/" + marker, fs::copy_options::recursive);
			break;
		case Caller::Run:
			// Only the file that is meant runs: the other stops at its first line.
			testutil::WriteFile(path, marker == "latin1" ? "os other\n" : "no-such-action\n");
			break;
		case Caller::Plugin:
			fs::create_directories(path);
			if (marker == "latin1")
				fs::copy(testutil::SourceDir() + "/res", path + "/res", fs::copy_options::recursive);
			break;
		case Caller::Prefs:
			testutil::WriteFile(path, R"({"format":"velkin-host-preferences","version":1,"plugins":[{"plugin":7,"container":)"
									  R"({"id":0,"entries":[{"id":1,"type":"String","value":")" + marker + R"("}]}}]})");
			break;
		case Caller::LoadScene:
			testutil::WriteFile(path, R"({"objects":[{"type":5140,"name":")" + marker + R"("}]})");
			break;
		case Caller::SaveScene:
		case Caller::WriteFile:
			testutil::WriteFile(path, marker + "\n");
			break;
	}
}

// A file nested `depth` levels deep in what the caller reads.
std::string Nested(Caller caller, Given given, int depth)
{
	const std::string deep = std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
	if (caller == Caller::Prefs)
		return R"({"format":"velkin-host-preferences","version":1,"plugins":[],"x":)" + deep + "}";
	if (given == Given::TooDeep)
		return R"({"objects":[],"x":)" + deep + "}";
	return R"({"objects":[],"materials":[{"type":5703,"name":"m","graphs":{"space":{"nodes":[{"id":"a","asset":"b",)"
		   R"("inputs":[{"id":"p","value":{"type":"Int32","value":)" + deep + R"(}}],"outputs":[]}],"wires":[]}}}]})";
}

// The path as the test hands it over, and where things are.
struct Made
{
	std::string path;     // the bytes of the path
	std::string twin;     // for a name that is not UTF-8: its UTF-8 twin
	std::string workingFolder;
};

Made Make(const TempDir& dir, const Row& row)
{
	const std::string work = dir.MakeDir("work");
	Made made;
	made.path = work + "/a";
	made.workingFolder = dir.Path();
	// The lister reads test.ibl of its working folder: the path is that file, the folder its own.
	const std::string name = row.caller == Caller::IniLister ? "/test.ibl" : "";
	switch (row.given)
	{
		case Given::NotUtf8:
			if (row.caller == Caller::IniLister)
			{
				made.workingFolder = work + "/caf\xE9";
				made.twin = work + "/caf\xC3\xA9";
				made.path = made.workingFolder + name;
				MakeSound(row.caller, made.path, "latin1");
				MakeSound(row.caller, made.twin + name, "twin");
				break;
			}
			made.path = work + "/caf\xE9";
			made.twin = work + "/caf\xC3\xA9";
			if (!Writes(row.caller))
				MakeSound(row.caller, made.path, "latin1");
			MakeSound(row.caller, made.twin, "twin");
			break;
		case Given::Nul:
			MakeSound(row.caller, made.path, "cut");
			made.path += std::string(1, '\0') + "b";
			break;
		case Given::Folder:
			made.path = work + "/a" + name;
			fs::create_directories(made.path + "/inside");
			break;
		case Given::Fifo:
			made.path = work + "/a" + name;
			fs::create_directories(fs::path(made.path).parent_path());
			EXPECT_EQ(::mkfifo(made.path.c_str(), 0600), 0);
			break;
		case Given::DanglingLink:
		case Given::LinkLoop:
			made.path = work + "/a" + name;
			fs::create_directories(fs::path(made.path).parent_path());
			EXPECT_EQ(::symlink(row.given == Given::LinkLoop ? made.path.c_str() : "nowhere", made.path.c_str()), 0);
			break;
		case Given::LongName:
			made.path = work + "/" + std::string(256, 'n');
			break;
		case Given::PastPathMax:
			// What the path would reach were it taken: the sound thing at work/a.
			MakeSound(row.caller, work + "/a", "reached");
			made.path = work + "/";
			while (made.path.size() <= PATH_MAX)
				made.path += "./";
			made.path += "a";
			break;
		case Given::TooDeep:
		case Given::DeepValue:
			// Past the reader's limit: a scene file may nest 1,000,000 levels (objects half as deep), a
			// node graph in it 100.
			testutil::WriteFile(made.path, Nested(row.caller, row.given, row.given == Given::TooDeep ? 1000001 : 60000));
			break;
		case Given::TooLarge:
		{
			const std::string file = row.caller == Caller::Plugin ? made.path + "/res/c4d_symbols.h" : made.path;
			if (row.caller == Caller::Plugin)
				MakeSound(row.caller, made.path, "latin1");
			testutil::WriteFile(file, "");
			// A script streams: its limit is a line's, 64 MiB; the other readers read 32 MiB whole.
			EXPECT_EQ(::truncate(file.c_str(), (std::int64_t{row.caller == Caller::Run ? 65 : 33} << 20)), 0);
			break;
		}
	}
	return made;
}

// The path in a script: as it is, or as a JSON string for a NUL.
std::string InScript(const std::string& path)
{
	const std::size_t nul = path.find('\0');
	if (nul == std::string::npos)
		return path;
	return "\"" + path.substr(0, nul) + "\\u0000" + path.substr(nul + 1) + "\"";
}

HostRun RunRow(const TempDir& dir, const Row& row, const Made& made, std::string* script)
{
	hostrun::HostStart start;
	start.waitSeconds = 20;
	start.workingFolder = made.workingFolder;
	std::string lines;
	switch (row.caller)
	{
		case Caller::ReadIbl:
			return hostrun::RunVelkinHost(dir, {"read-ibl", made.path}, start);
		case Caller::Demo:
			return hostrun::RunVelkinHost(dir, {"demo", made.path}, start);
		case Caller::Run:
			*script = made.path;
			return hostrun::RunVelkinHost(dir, {"run", made.path}, start);
		case Caller::IniLister:
			start.inputFile = dir.Write("answers.txt", "header\n\n\n");
			return hostrun::RunVelkinHost(dir, {"ini-lister"}, start);
		case Caller::Plugin:
			lines = "plugin " + InScript(made.path) + "\nstart\nexecute 1025128\n";
			break;
		case Caller::Prefs:
			lines = "prefs " + InScript(made.path) + "\nstart\ndump prefs\nquit\n";
			break;
		case Caller::LoadScene:
			lines = "load-scene " + InScript(made.path) + "\ndump scene\n";
			break;
		case Caller::SaveScene:
			lines = "save-scene " + InScript(made.path) + "\n";
			break;
		case Caller::WriteFile:
			lines = "write-file " + InScript(made.path) + " \"written\"\n";
			break;
	}
	*script = dir.Write("session.vks", lines);
	return hostrun::RunVelkinHost(dir, {"run", *script}, start);
}

// ---- what it may touch --------------------------------------------------------------------------

// Each entry under the folder, links not followed: its kind and, for a file, its size, time and (when
// small) its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
	std::map<std::string, std::string> entries;
	std::error_code ec;
	for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
	{
		const std::string path = it->path().string();
		struct stat st{};
		if (::lstat(path.c_str(), &st) != 0)
			continue;
		std::string& entry = entries[path];
		entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
			std::to_string(st.st_mtim.tv_nsec);
		if (S_ISREG(st.st_mode) && st.st_size < 65536)
			entry += " " + testutil::ReadFile(path);
	}
	return entries;
}

std::string Expanded(std::string text, const std::string& path, const std::string& script)
{
	const std::pair<std::string, std::string> words[] = {{"@P@", hosttest::ShownPath(path)}, {"@S@", script}};
	for (const auto& [word, meaning] : words)
		for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + meaning.size()))
			text.replace(at, word.size(), meaning);
	return text;
}

// What the caller took of a name that is not UTF-8: the file of those bytes, never the twin.
void ExpectTheNameTaken(const Row& row, const Made& made, const HostRun& run)
{
	switch (row.caller)
	{
		case Caller::ReadIbl:
			EXPECT_THAT(run.out, ::testing::HasSubstr("\"name\":\"latin1\""));
			break;
		case Caller::Demo:
			EXPECT_THAT(run.out, ::testing::HasSubstr("Desert Noon"));
			break;
		case Caller::IniLister:
			EXPECT_THAT(run.out, ::testing::HasSubstr("value: latin1"));
			break;
		case Caller::Plugin:
			EXPECT_THAT(run.out, ::testing::HasSubstr("Velkin successfully loaded."));
			break;
		case Caller::Prefs:
			EXPECT_THAT(run.out, ::testing::HasSubstr("\"value\":\"latin1\""));
			break;
		case Caller::LoadScene:
			EXPECT_THAT(run.out, ::testing::HasSubstr("\"name\":\"latin1\""));
			break;
		case Caller::SaveScene:
			EXPECT_THAT(testutil::ReadFile(made.path), ::testing::HasSubstr("\"objects\""));
			break;
		case Caller::WriteFile:
			EXPECT_EQ(testutil::ReadFile(made.path), "written");
			break;
		case Caller::Run:
			break;  // the twin would have stopped the script
	}
}
}  // namespace

TEST(HostileArguments, EveryCommandAndFileActionTakesOrRefusesEachHostilePathWithOneLineWhy)
{
	for (const Row& row : kRows)
	{
		SCOPED_TRACE(std::string(CallerName(row.caller)) + " given " + GivenName(row.given));
		TempDir dir;
		const Made made = Make(dir, row);
		const std::map<std::string, std::string> before = Snapshot(dir.Path("work"));
		std::string script;
		const HostRun run = RunRow(dir, row, made, &script);

		EXPECT_FALSE(run.timedOut) << "it hung";
		if (run.timedOut)
			continue;
		EXPECT_EQ(run.signal, 0) << run.err;
		EXPECT_EQ(run.status, row.status) << run.err << run.out.substr(0, 2000);
		const std::string line = Expanded(row.line, made.path, script);
		if (row.on == On::Err)
		{
			EXPECT_EQ(run.err, line.empty() ? "" : line + "\n");
		}
		else
		{
			EXPECT_EQ(run.err, "");
			if (!line.empty())
			{
				EXPECT_THAT(run.out, ::testing::HasSubstr(line + "\n"));
			}
		}

		// Nothing but the target changes: a command that writes writes it; preferences past a limit
		// are moved aside and written anew at the quit.
		std::map<std::string, std::string> after = Snapshot(dir.Path("work"));
		if (row.status == 0 && (Writes(row.caller) || row.caller == Caller::Prefs))
		{
			after.erase(made.path);
			after.erase(made.path + ".bad-1");
			std::map<std::string, std::string> expected = before;
			expected.erase(made.path);
			EXPECT_EQ(after, expected);
		}
		else
			EXPECT_EQ(after, before);
		if (row.given == Given::NotUtf8)
			ExpectTheNameTaken(row, made, run);
	}
}
