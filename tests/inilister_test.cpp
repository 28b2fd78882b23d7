// The console INI section lister: its text helpers, sessions typed at it on a fixture and on a real
// set file with CR LF line ends, and `velkin-host ini-lister` run as a user runs it. Each session
// runs in a temporary folder of its own that holds the lister's test.ibl.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <utility>

#include "inilister.h"
#include "support/velkin_host.h"
#include "testutil.h"

namespace
{
const std::string kSectionPrompt = "Enter section to list, or empty line to exit: ";
const std::string kKeyPrompt = "Enter key to get value from, or empty line to read all keys in section: ";

std::string Row(const std::string& key, const std::string& value)
{
	return "key: " + key + "\t\tvalue: " + value + "\n";
}

// What one question and answer prints: both prompts, then the listing between its empty lines.
std::string Listing(const std::string& rows)
{
	return kSectionPrompt + kKeyPrompt + "\n" + rows + "\n";
}

std::string Fixture() { return testutil::ReadFile(testutil::FixtureDir() + "/inilister/sections_and_odd_lines.ibl"); }

// A set file of the corpus with comments, an "=" inside a quoted value and LF line ends.
std::string CorpusSet()
{
	return testutil::ReadFile(testutil::CorpusDir() + "/KelSolaar__Foundations__foundations_tests_tests_foundations_resources_standard.ibl");
}

std::string WithCrLf(const std::string& text)
{
	std::string out;
	for (char c : text)
		out += c == '\n' ? std::string("\r\n") : std::string(1, c);
	return out;
}

// Makes the folder the working folder while it lives.
class WorkingFolder
{
public:
	explicit WorkingFolder(const std::string& path) : _previous(std::filesystem::current_path())
	{
		std::filesystem::current_path(path);
	}
	~WorkingFolder() { std::filesystem::current_path(_previous); }
	WorkingFolder(const WorkingFolder&) = delete;
	WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
	std::filesystem::path _previous;
};

// Types input at the lister in a folder of its own holding file as test.ibl (none when file is
// empty); returns what the lister wrote. The lister must return 0.
std::string Session(const std::string& file, const std::string& input)
{
	const testutil::TempDir dir;
	if (!file.empty())
		dir.Write("test.ibl", file);
	const WorkingFolder here(dir.Path());
	std::istringstream in(input);
	std::ostringstream out;
	EXPECT_EQ(IniConsoleTest(in, out), 0);
	return out.str();
}

// ---- helpers ---------------------------------------------------------------------------------------

TEST(IniLister, TrimSpacesAndTrimQuotesChangeTheTextInPlace)
{
	const struct
	{
		void (*trim)(std::string&);
		std::string input;
		std::string expected;
	} cases[] = {
		{TrimSpaces, "  a b  ", "a b"},
		{TrimSpaces, "    ", ""},
		{TrimSpaces, "", ""},
		{TrimSpaces, "\ta \t", "\ta \t"},  // blanks only: tabs stay
		{TrimSpaces, " \"q\" ", "\"q\""},
		{TrimQuotes, "\"abc\"", "abc"},
		{TrimQuotes, "\"\"a\"b\"\"", "a\"b"},
		{TrimQuotes, "\"", ""},
		{TrimQuotes, "\"\"\"", ""},
		{TrimQuotes, " \"a\" ", " \"a\" "},
		{TrimQuotes, "", ""},
	};
	for (const auto& c : cases)
	{
		std::string text = c.input;
		c.trim(text);
		EXPECT_EQ(text, c.expected) << (c.trim == TrimSpaces ? "TrimSpaces" : "TrimQuotes") << " \"" << c.input << '"';
	}
}

TEST(IniLister, KeyValueAndLowerCaseOfALine)
{
	using Operation = std::string (*)(const std::string&);
	const Operation key = KeyOfLine;
	const Operation value = ValueOfLine;
	const Operation lower = [](const std::string& text) { return ToLowerCopy(text); };
	const struct
	{
		Operation operation;
		std::string input;
		std::string expected;
	} cases[] = {
		{key, "Name = x", "Name"},
		{key, "  Name  =x", "  Name"},
		{key, "a=b=c", "a"},
		{key, "=value", ""},
		{key, "NoEquals", ""},
		{key, "", ""},
		{key, "key\t= v", "key\t"},
		{value, "Name = \"Edge Cases\"", "Edge Cases"},
		{value, "k = \"  in quotes  \"  ", "  in quotes  "},
		{value, "k =    ", ""},
		{value, "k = \"\"", ""},
		{value, "a=b=c", "b=c"},
		{value, "NoEquals", ""},
		{value, "k =\tv\t", "\tv\t"},
		{value, "k = 1,2,3", "1,2,3"},
		{lower, "AbC XyZ", "abc xyz"},
		{lower, "@[`{", "@[`{"},
		{lower, "\xC4\xD6", "\xC4\xD6"},
		{lower, "", ""},
	};
	for (const auto& c : cases)
	{
		const char* name = c.operation == key ? "KeyOfLine" : c.operation == value ? "ValueOfLine" : "ToLowerCopy";
		EXPECT_EQ(c.operation(c.input), c.expected) << name << " \"" << c.input << '"';
	}
}

TEST(IniLister, CompareStringsNoCaseOrdersLoweredBytes)
{
	const struct
	{
		std::string a;
		std::string b;
		int expected;
	} cases[] = {
		{"[Sun]", "[SUN]", 0},
		{"", "", 0},
		{"a", "b", -1},
		{"Z", "a", 1},  // "z" after "a", though "Z" comes before "a" as bytes
		{"ab", "AB c", -1},
		{"abc", "Ab", 1},
		{"\xE9", "z", 1},  // bytes compare unsigned
		{"[Sun]", "[Sun] ", -1},
	};
	for (const auto& c : cases)
		EXPECT_EQ(CompareStringsNoCase(c.a, c.b), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
}

// ---- sessions ------------------------------------------------------------------------------------

TEST(IniLister, SessionOnTheFixture)
{
	const std::string input =
		"  hEADER  \n\n"  // blanks around, other capitals: all keys
		"header\n hidden \n"  // a key with blanks around: the headers with blanks never match
		"Header\n   \n"  // a line of blanks asks for the empty key
		"sun\n\n"  // repeated sections
		"Header\nname\n"
		"\n";
	const std::string expected =
		Listing("Section: [Header]\n" + Row("Name", "Edge Cases") + Row("ICOfile", "edge_icon.jpg") +
			Row("; indented comment", "a key line") + Row("Blanks", "") + Row("", "") +
			Row("Spaced", "  quoted blanks  ") + Row("", "") + Row("Tail", "after the line of blanks")) +
		Listing("Section: [Header]\n") +
		Listing("Section: [Header]\n" + Row("", "") + Row("", "")) +
		Listing("Section: [Sun]\n" + Row("SUNcolor", "255,250,240") + "Section: [SUN]\n" + Row("SUNmulti", "1.2")) +
		Listing("Section: [Header]\n" + Row("Name", "Edge Cases")) +
		kSectionPrompt;
	EXPECT_EQ(Session(Fixture(), input), expected);
}

TEST(IniLister, SectionOrKeyNotFoundListsNothing)
{
	EXPECT_EQ(Session(Fixture(), "Light1\n\nSun\nNoSuchKey\n\n"), Listing("") + Listing("Section: [Sun]\nSection: [SUN]\n") + kSectionPrompt);
}

TEST(IniLister, MissingFileIsReportedForEveryQuestion)
{
	const std::string error = kSectionPrompt + kKeyPrompt + "Error in opening file.\n\n";
	EXPECT_EQ(Session("", "Header\n\nHeader\nName\n\n"), error + error + kSectionPrompt);
}

// Stands ready at a FIFO's write end while it lives: a lister that opened the FIFO for reading gets
// its end of file at once instead of waiting for a writer for good.
class FifoWriter
{
public:
	explicit FifoWriter(std::string path)
		: _path(std::move(path)), _writer([this] {
			  const int fd = ::open(_path.c_str(), O_WRONLY);  // waits for a reader
			  if (fd >= 0)
				  ::close(fd);
		  })
	{
	}
	// A reader of its own lets the writer's open return when nobody else opened the FIFO.
	~FifoWriter()
	{
		const int reader = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK);
		EXPECT_GE(reader, 0) << _path;
		_writer.join();
		if (reader >= 0)
			::close(reader);
	}
	FifoWriter(const FifoWriter&) = delete;
	FifoWriter& operator=(const FifoWriter&) = delete;

private:
	std::string _path;
	std::thread _writer;
};

// A test.ibl that is no regular file cannot be opened: the question gets the error and the prompts
// go on. A link counts as what it leads to. The device is /dev/null, so that a lister which read it
// would end at once rather than fill the memory as /dev/zero would.
TEST(IniLister, ATestIblThatIsNoRegularFileIsReportedAsNotOpened)
{
	const std::string error = kSectionPrompt + kKeyPrompt + "Error in opening file.\n\n" + kSectionPrompt;
	const struct
	{
		const char* what;
		std::function<void(const std::string&)> make;  // makes test.ibl at the path
		std::string expected;
	} cases[] = {
		{"folder", [](const std::string& path) { std::filesystem::create_directory(path); }, error},
		{"FIFO", [](const std::string& path) { EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); }, error},
		{"link to a device", [](const std::string& path) { std::filesystem::create_symlink("/dev/null", path); }, error},
		{"link to a set file", [](const std::string& path) {
			 std::filesystem::create_symlink(testutil::FixtureDir() + "/inilister/sections_and_odd_lines.ibl", path);
		 },
			Listing("Section: [Sun]\n" + Row("SUNcolor", "255,250,240") + "Section: [SUN]\n" + Row("SUNmulti", "1.2")) +
				kSectionPrompt},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.what);
		const testutil::TempDir dir;
		const std::string path = dir.Path("test.ibl");
		c.make(path);
		std::istringstream in("Sun\n\n\n");
		std::ostringstream out;
		{
			const WorkingFolder here(dir.Path());
			std::unique_ptr<FifoWriter> writer;
			if (std::filesystem::is_fifo(path))
				writer = std::make_unique<FifoWriter>(path);
			EXPECT_EQ(IniConsoleTest(in, out), 0);
		}
		EXPECT_EQ(out.str(), c.expected);
	}
}

TEST(IniLister, EndOfInputEndsTheSession)
{
	EXPECT_EQ(Session(Fixture(), ""), kSectionPrompt);
	EXPECT_EQ(Session(Fixture(), "Sun"), Listing("Section: [Sun]\n" + Row("SUNcolor", "255,250,240") +
		"Section: [SUN]\n" + Row("SUNmulti", "1.2")) + kSectionPrompt);
}

TEST(IniLister, SetFileWithCrLfLineEndsListsAsWithLf)
{
	const std::string input = "header\ncomment\n" "Sun\n\n" "enviroment\n\n" "\n";
	const std::string expected =
		Listing("Section: [Header]\n" + Row("Comment", "Testing Foundations with units tests = fun!")) +
		Listing("Section: [Sun]\n" + Row("SUNcolor", "240,250,255") + Row("SUNmulti", "1.0") + Row("SUNu", "0.5") +
			Row("SUNv", "0.5")) +
		Listing("Section: [Enviroment]\n" + Row("EVfile", "Standard_Lighting.jpg") + Row("EVmap", "1") +
			Row("EVu", "0") + Row("EVv", "0") + Row("EVheight", "128") + Row("EVmulti", "1") + Row("EVgamma", "1")) +
		kSectionPrompt;
	const std::string lf = CorpusSet();
	ASSERT_EQ(lf.find('\r'), std::string::npos) << "the corpus set is expected with LF line ends";
	EXPECT_EQ(Session(WithCrLf(lf), input), expected);
	EXPECT_EQ(Session(lf, input), expected);
	// Typed lines may end in CR LF too.
	EXPECT_EQ(Session(WithCrLf(lf), WithCrLf(input)), expected);
}

// ---- velkin-host -----------------------------------------------------------------------------------

TEST(IniLister, VelkinHostRunsTheListerOnStandardInputAndOutput)
{
	const testutil::TempDir dir;
	dir.Write("test.ibl", Fixture());
	const std::string input = dir.Write("typed.txt", " sun \n\n\n");
	const WorkingFolder here(dir.Path());
	const hostrun::HostRun run = hostrun::RunVelkinHost(dir, {"ini-lister"}, input);
	EXPECT_EQ(run.status, 0) << run.err;
	EXPECT_EQ(run.out, Listing("Section: [Sun]\n" + Row("SUNcolor", "255,250,240") + "Section: [SUN]\n" +
		Row("SUNmulti", "1.2")) + kSectionPrompt);
	EXPECT_EQ(run.err, "");
}

TEST(IniLister, VelkinHostListerTakesNoArguments)
{
	const testutil::TempDir dir;
	const hostrun::HostRun run = hostrun::RunVelkinHost(dir, {"ini-lister", "test.ibl"});
	EXPECT_EQ(run.status, 2);
	EXPECT_EQ(run.out, "");
}
}  // namespace
