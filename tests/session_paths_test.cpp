// velkin-host run given a path with a NUL in it, as a user would write one ("\u0000" in a JSON
// string, or the byte itself in the script): the action stops the script with the reason, the NUL
// shown as \u0000, and the file the path would name when cut at its NUL is left as it was; a
// gadget's path with a NUL in it is shown the same way.
#include <algorithm>
#include <string>

#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
using hostrun::HostRun;

struct Row
{
	const char* line;      // "@a@" stands for DIR/a, "@nul@" for a NUL byte
	const char* expected;  // the error after "velkin-host: SCRIPT:1: "
};

std::string Expanded(std::string text, const testutil::TempDir& dir)
{
	const std::pair<std::string, std::string> words[] = {{"@a@", dir.Path("a")}, {"@nul@", std::string(1, '\0')}};
	for (const auto& [word, meaning] : words)
		for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + meaning.size()))
			text.replace(at, word.size(), meaning);
	return text;
}
}  // namespace

TEST(SessionPaths, APathWithANulStopsTheScriptAndTouchesNothing)
{
	const Row rows[] = {
		{R"(save-scene "@a@\u0000.bak")", "save-scene: cannot write @a@\\u0000.bak: a file name with a NUL in it"},
		{"save-scene @a@@nul@.bak", "save-scene: cannot write @a@\\u0000.bak: a file name with a NUL in it"},
		{R"(load-scene "@a@\u0000.bak")", "load-scene: cannot load @a@\\u0000.bak: a file name with a NUL in it"},
		{R"(prefs "@a@\u0000.bak")", "prefs: a file name with a NUL in it"},
		{"write-file @a@@nul@.bak \"new\"", "write-file: cannot write @a@\\u0000.bak: a file name with a NUL in it"},
		// A NUL at the end: cut there, the path would name the file a itself.
		{R"(save-scene "@a@\u0000")", "save-scene: cannot write @a@\\u0000: a file name with a NUL in it"},
		{R"(write-file "@a@\u0000" "new")", "write-file: cannot write @a@\\u0000: a file name with a NUL in it"},
		{R"(plugin "@a@\u0000.bak")", "plugin: a file name with a NUL in it"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.line);
		testutil::TempDir dir;
		const std::string a = dir.Write("a", "keep\n");
		// The script goes on as a user's would: a script that went past the line would save and start.
		const std::string script = dir.Write("session.txt", Expanded(row.line, dir) + "\nsave-scene " + a + "\nstart\n");
		const HostRun run = hostrun::RunVelkinHost(dir, {"run", script});
		EXPECT_EQ(run.status, 1);
		EXPECT_EQ(run.err, "velkin-host: " + script + ":1: " + Expanded(row.expected, dir) + "\n");
		EXPECT_EQ(run.out, "");
		EXPECT_EQ(testutil::ReadFile(a), "keep\n");
		EXPECT_EQ(testutil::ReadFile(dir.Path("a.bak")), "") << "no file under the name without the NUL either";
	}
}

// A gadget's path with a NUL in it, typed into the add-collection dialog: the dialog refuses it, and
// both the host's error line and the script's failure show the NUL as \u0000, the line whole after it.
TEST(SessionPaths, AGadgetPathWithANulIsShownWholeWithTheNulEscaped)
{
	testutil::TempDir dir;
	const std::string script = dir.Write("session.txt",
		"start\n"
		"execute 1025128\n"
		"modal-set 10090 \"/t\\u0000/x\"\n"
		"modal-set 10089 \"name\"\n"
		"modal-click 1\n"
		"click 10064\n");
	const HostRun run = hostrun::RunVelkinHost(dir, {"run", script});
	const std::string refusal =
		R"(modal-set 10090 /t\u0000/x in "Add an sIBL collection": gadget 10090 (filename): a file name with a NUL in it)";
	EXPECT_EQ(run.status, 1);
	EXPECT_EQ(run.out.find('\0'), std::string::npos);
	EXPECT_EQ(run.err.find('\0'), std::string::npos);
	const std::vector<std::string> lines = run.Lines();
	EXPECT_NE(std::find(lines.begin(), lines.end(), "[error] " + refusal), lines.end()) << run.out;
	EXPECT_EQ(run.err, "velkin-host: " + script + ":6: click: " + refusal + "\n");
}
