// The .ibl reader: lines, keys, sections, the sun, reading files, and the real sets of the corpus.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "sibl.h"
#include "testutil.h"

namespace
{
namespace fs = std::filesystem;
using hosttest::FaultKind;
using hosttest::Utf8;

// Formats a colour as "(x,y,z)" with 17 significant digits, which is enough for any double to
// print back to the same value, so colours compare exactly as text. For example, a component of
// 0.2 prints as 0.20000000000000001.
std::string Colour(const Vector& v)
{
	std::ostringstream out;
	out.precision(17);
	out << "(" << v.x << "," << v.y << "," << v.z << ")";
	return out.str();
}

// Writes fields as Describe shows them: a record's as " name=value", a list's entries as
// " light1={...}" (the list's name without its plural s) with the entry's values apart by blanks.
struct FieldWriter
{
	// Each overload writes one field type as Describe shows it. A Bool goes to the stream as it
	// is, so a flag prints as 1 or 0, as in "hasSun=1".
	void Value(const String& text) { out << Utf8(text); }
	void Value(const Filename& path) { out << Utf8(path.GetString()); }
	void Value(const Vector& colour) { out << Colour(colour); }
	void Value(Bool flag) { out << flag; }
	void Value(Int32 number) { out << number; }
	void Value(Float64 number) { out << number; }

	template <typename T>
	void Field(const char* name, const T& value)
	{
		// tellp is 0 only while nothing has been written, so every field except the first gets a
		// leading blank and the text starts with "folder=".
		out << (out.tellp() > 0 ? " " : "") << name << "=";
		Value(value);
	}

	// This overload is picked over the generic Field for any EntryList because it is the more
	// specialized template. An empty list writes no text at all, so only the count field beside it
	// shows a size of zero.
	template <typename Entry>
	void Field(const char* name, const EntryList<Entry>& list)
	{
		// The label drops the last character of the list's name, so "lights" gives "light" and the
		// entries print as light1, light2 and so on. Every entry starts with a blank, because the
		// record's scalar fields are written before its lists.
		const std::string_view label(name, std::strlen(name) - 1);
		Int32 number = 0;
		for (const Entry& entry : list)
		{
			out << " " << label << ++number << "={";
			const char* separator = "";
			// Entry values are written without their names, one blank apart. An empty text still
			// takes its place, so empty fields leave a run of blanks, as in "{UnderLight1   0
			// ...}".
			VisitFields(entry, [&](const char*, const auto& value) {
				out << separator;
				Value(value);
				separator = " ";
			});
			out << "}";
		}
	}

	// The writer only holds a reference to the caller's stream, which must outlive it; Describe's
	// stream does.
	std::ostringstream& out;
};

// Every field of a record, lists entry by entry, as one text: records compare by it.
std::string Describe(const Preset& p)
{
	std::ostringstream out;
	out.precision(17);
	FieldWriter writer{out};
	// VisitFields hands each field's name and value to the generic lambda. The lambda then picks
	// the scalar or list overload of Field by the value's type.
	VisitFields(p, [&writer](const char* name, const auto& value) { writer.Field(name, value); });
	return out.str();
}

class ReaderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The folder name carries the process id, so test processes running at the same time under
		// the same temporary directory each get their own folder.
		folder = fs::path(::testing::TempDir()) / ("velkin_reader_" + std::to_string(::getpid()));
		fs::create_directories(folder);
		// Every test starts with one constructed and reset record at index 0, so a test can call
		// Parse without ParseNew.
		NewRecord();
	}
	void TearDown() override
	{
		// The module-wide list is emptied before the leak check below, so records a test left in
		// it are released first and are not counted as leaked.
		PresetLibrary::presets.Reset();
		fs::remove_all(folder);
		// blocksBefore was counted when the fixture was built, after the host guard. Host blocks
		// still live here beyond that count fail the test.
		EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocksBefore) << "host memory leaked";
	}

	// A fresh record at index 0, constructed and reset as loading does.
	void NewRecord()
	{
		PresetLibrary::presets.Reset();
		// Exact growth asks for room for one record only. The slot is constructed before SetCount,
		// so the list never counts a record that was not built.
		Preset* slot = PresetLibrary::presets.Grow(1, true);
		ASSERT_NE(slot, nullptr);
		ConstructPresetRange(slot, 1);
		PresetLibrary::presets.SetCount(1);
		// ResetPreset puts the record into the state a load starts from, for example hasSun false
		// and suncolor white, as ResetEmptiesWhatAReadMustFillAgain shows.
		dialog.ResetPreset(0);
	}
	// Always returns index 0. Take the reference again after NewRecord, because NewRecord resets
	// and regrows the list.
	Preset& Record() { return PresetLibrary::presets[0]; }

	// Parses the bytes into the record as ReadIblFile does once they are read.
	Preset& Parse(std::string bytes)
	{
		// The size is passed apart from the data, so NUL bytes inside the string reach the parser.
		// bytes is a by-value copy that lives through the call.
		dialog.ReadIblBytes(static_cast<Int64>(bytes.size()), 0, bytes.data());
		return Record();
	}
	// A fresh record with the bytes parsed into it.
	Preset& ParseNew(const std::string& bytes)
	{
		NewRecord();
		return Parse(bytes);
	}

	std::string WriteFile(const std::string& name, const std::string& bytes)
	{
		// The temporary stream is flushed and closed at the end of this statement, so the file is
		// complete before it is read. Binary mode keeps "\r\n" and a lone "\r" as written. Only
		// the name is returned; ReadFile joins it with the folder.
		std::ofstream(folder / name, std::ios::binary) << bytes;
		return name;
	}
	Int64 ReadFile(const std::string& folderPath, const std::string& name)
	{
		// Returns the count of bytes read. The file tests show 0 for a missing, empty or
		// unopenable file and 25000 at most for a long one.
		return dialog.ReadIblFile(Filename(String(folderPath.c_str())), Filename(String(name.c_str())), 0, buffer.data());
	}
	Int64 ReadFile(const std::string& name) { return ReadFile(folder.string(), name); }

	hosttest::HostGuard host;
	long long blocksBefore = hosttest::LiveMemoryBlocks();
	SIBLDialog dialog;
	// One buffer of IBL_READ_LIMIT characters serves every read. A shorter file leaves older bytes
	// after its own, and the parser must not look at them.
	std::vector<Char> buffer = std::vector<Char>(IBL_READ_LIMIT);
	fs::path folder;
};

// ---- lines ------------------------------------------------------------------------------------

TEST_F(ReaderTest, CrLfAndCrAndLfGiveTheSameRecord)
{
	// The lines mix blank lines, lines of blanks only, quotes, section headers and keys in mixed
	// case, so every line-end form must handle all of these alike.
	const std::string lines[] = {
		"[Header]", "Name = \"Line Ends\"", "  ", "", "Author=A", "[Sun]", "SUNcolor = 255,128,0", "[Light1]",
		"LIGHTname = Key", "LIGHTmulti = 0.5", "[Lightsmith1]", "LSname = Card", "LSshape = Circular", "North = 12.5",
	};
	std::string expected;
	// "\n\r\n" adds an empty line after each line, which must change nothing. The first result
	// becomes the reference the other three are compared with.
	for (const char* end : {"\n", "\r\n", "\r", "\n\r\n"})
	{
		std::string text;
		for (const std::string& line : lines)
			text += line + end;
		const std::string got = Describe(ParseNew(text));
		if (expected.empty())
			expected = got;
		EXPECT_EQ(got, expected) << "line end " << ::testing::PrintToString(std::string(end));
	}
	// Without these checks, all four forms could agree on a record in which nothing was parsed.
	EXPECT_THAT(expected, ::testing::HasSubstr("name=Line Ends author=A"));
	// A light's values print as name, colour, multiplier, u and v. The colour stays black because
	// Light1 has no colour key.
	EXPECT_THAT(expected, ::testing::HasSubstr("light1={Key (0,0,0) 0.5 0 0}"));
}

TEST_F(ReaderTest, KeyLines)
{
	const struct
	{
		const char* what;
		std::string text;
		const char* name;  // UTF-8
	} cases[] = {
		{"plain", "Name=Plain\n", "Plain"},
		{"blanks and tabs before the key", " \t Name = Indented\n", "Indented"},
		{"blanks after the value stay out", "Name = Trailing   \n", "Trailing"},
		{"capitals", "NAME=Upper\n", "Upper"},
		{"value keeps its case", "name = MiXeD\n", "MiXeD"},
		{"quotes removed", "Name = \"Quoted Name\"\n", "Quoted Name"},
		{"a run of quotes removed", "Name = \"\"Double Quoted\"\"\n", "Double Quoted"},
		{"further equals signs", "Name = \"a = b\"\n", "a = b"},
		{"later duplicate wins", "Name=First\nname=Second\n", "Second"},
		{"semicolon later in a line is text", "Name=A;B\n", "A;B"},
		{"comment", "; Name=Comment\n", ""},
		{"indented comment", "  \t; Name=Comment\n", ""},
		{"section line", "[Name=Section]\n", ""},
		{"indented section line", " [Name=Section]\n", ""},
		{"no equals sign", "Name\n", ""},
		{"empty key", " = Name\n", ""},
		{"last line without a line end", "Name=Lost", ""},
		{"last line after a line end", "Name=Kept\nAuthor=Lost", "Kept"},
		{"NUL bytes are skipped", std::string("Na\0me=N\0ul\n", 11), "Nul"},
		{"NUL before the indent", std::string("\0 Name=Indented\n", 16), "Indented"},
		{"byte 128 and above is one Latin-1 character", "Name=Caf\xe9 \xd2quoted\xd3\n", "Caf\u00e9 \u00d2quoted\u00d3"},
		{"UTF-8 bytes are not joined", "Name=\xe6\xa0\x87\n", "\u00e6\u00a0\u0087"},
		{"set-wide key inside a section", "[Light1]\nName=Inside\n", "Inside"},
		{"unknown key", "Names=Other\n", ""},
	};
	// Each case starts from a fresh record, so an empty expected name means the text set nothing.
	// "Name=Lost" gives nothing because its line has no line end, while "Kept" survives because
	// its line ends before the cut.
	for (const auto& c : cases)
		EXPECT_EQ(Utf8(ParseNew(c.text).name), c.name) << c.what;
}

TEST_F(ReaderTest, EverySetWideKeySetsItsOwnField)
{
	// The keys are in lower case, one per line. geolat, date and time are kept as text. suncolor
	// is read as three 0..255 numbers divided by 255, so 255,0,51 gives (1,0,0.2).
	Preset& p = ParseNew(
		"icofile=i.jpg\npreviewfile=p.jpg\nname=N\nauthor=A\nlocation=L\ncomment=C\ngeolat=1.5\ngeolong=-2.5\n"
		"link=www\ndate=2001:00:00\ntime=12:00\nheight=1.75\nnorth=0.25\nbgfile=b.jpg\nbgmap=1\nbgu=0.1\nbgv=0.2\n"
		"bgheight=1024\nevfile=e.hdr\nevmap=2\nevu=0.3\nevv=0.4\nevheight=180\nevmulti=1.5\nevgamma=2.2\n"
		"reffile=r.hdr\nrefmap=3\nrefu=0.5\nrefv=0.6\nrefheight=900\nrefmulti=0.8\nrefgamma=1.8\n"
		"suncolor=255,0,51\nsunmulti=1.2\nsunu=0.7\nsunv=0.9\n");
	// folder and iblFile stay empty because no key sets them. hasSun is 1 because a suncolor key
	// is present.
	EXPECT_EQ(Describe(p),
		"folder= iblFile= icofile=i.jpg previewfile=p.jpg name=N author=A location=L comment=C geolat=1.5 "
		"geolong=-2.5 link=www date=2001:00:00 time=12:00 height=1.75 north=0.25 bgfile=b.jpg bgmap=1 bgu=0.10000000000000001 "
		"bgv=0.20000000000000001 bgheight=1024 evfile=e.hdr evmap=2 evu=0.29999999999999999 evv=0.40000000000000002 "
		"evheight=180 evmulti=1.5 evgamma=2.2000000000000002 reffile=r.hdr refmap=3 refu=0.5 refv=0.59999999999999998 "
		"refheight=900 refmulti=0.80000000000000004 refgamma=1.8 hasSun=1 suncolor=(1,0,0.20000000000000001) "
		"sunmulti=1.2 sunu=0.69999999999999996 sunv=0.90000000000000002 lightCount=0 lightsmithCount=0");
}

TEST_F(ReaderTest, AKeyThatIsMissingKeepsWhatTheRecordHeld)
{
	// There is no NewRecord here: the record from SetUp already holds these values, and the parse
	// must not clear fields whose keys are absent.
	Record().name = "Before"_s;
	Record().north = 7.0;
	Preset& p = Parse("author=A\n");
	EXPECT_EQ(p.name, "Before"_s);
	EXPECT_EQ(p.north, 7.0);
}

// ---- sections ---------------------------------------------------------------------------------

TEST_F(ReaderTest, SectionMarkersCountWhereverTheyStand)
{
	// A line counts as a section when "[Light" or "[Lightsmith" appears anywhere in it, with
	// exactly this letter case. Each line counts at most once, and as Lightsmith when both appear.
	// So a marker inside a comment or a value counts, while one on a cut last line does not.
	const struct
	{
		const char* what;
		std::string text;
		Int32 lights;
		Int32 lightsmiths;
	} cases[] = {
		{"headers", "[Light1]\n[Light2]\n[Lightsmith1]\n", 2, 1},
		{"in a comment", "; see [Light1]\n", 1, 0},
		{"in a value", "comment = about [Lightsmith cards\n", 0, 1},
		{"twice in a line counts once", "[Light1] [Light2]\n", 1, 0},
		{"Lightsmith and Light in a line count as Lightsmith", "[Light1] [Lightsmith1]\n", 0, 1},
		{"letter case matters", "[light1]\n[LIGHTSMITH1]\n", 0, 0},
		{"indented", "  \t[Light1]\n", 1, 0},
		{"cut last line", "[Light1]\n[Light2]", 1, 0},
		{"NUL bytes inside the markers", std::string("[Li\0ght1]\n[Light\0smith1]\n", 25), 1, 1},
	};
	for (const auto& c : cases)
	{
		const Preset& p = ParseNew(c.text);
		EXPECT_EQ(p.lightCount, c.lights) << c.what;
		// The count field and the list's own size are checked separately, so neither can drift
		// from the other unnoticed.
		EXPECT_EQ(p.lights.GetCount(), c.lights) << c.what;
		EXPECT_EQ(p.lightsmithCount, c.lightsmiths) << c.what;
		EXPECT_EQ(p.lightsmiths.GetCount(), c.lightsmiths) << c.what;
	}
}

// The number after "[Light" is read as an integer, so "[Light02]" addresses entry 2. A header
// whose number is 0, negative, above the count or unreadable sends the keys below it nowhere until
// the next header. A repeated number rewrites the same entry.
TEST_F(ReaderTest, SectionNumbersAddressEntries)
{
	const struct
	{
		const char* what;
		std::string text;
		std::vector<const char*> names;  // light names, entry 1 first
	} cases[] = {
		{"in order", "[Light1]\nlightname=A\n[Light2]\nlightname=B\n", {"A", "B"}},
		{"any order", "[Light2]\nLIGHTNAME=B\n[Light1]\nLightName=A\n", {"A", "B"}},
		{"leading zero", "[Light1]\n[Light02]\nlightname=B\n", {"", "B"}},
		{"no closing bracket", "[Light2\nlightname=B\n[Light1\nlightname=A\n", {"A", "B"}},
		// The host's integer conversion skips leading blanks and reads the leading number.
		{"blank before the number", "[Light1]\n[Light 2]\nlightname=B\n", {"", "B"}},
		{"blanks after the bracket", "[Light1]\n[Light2]  \nlightname=B\n", {"", "B"}},
		{"same number twice", "[Light1]\nlightname=A\n[Light1]\nlightname=B\n", {"B", ""}},
		{"key twice in one section", "[Light1]\nlightname=A\nLightName=B\n", {"B"}},
		{"no number", "[Light1]\nlightname=A\n[Light]\nlightname=B\n", {"A", ""}},
		{"number above the count", "[Light1]\nlightname=A\n[Light3]\nlightname=C\n", {"A", ""}},
		{"number 0", "[Light0]\nlightname=Z\n[Light1]\nlightname=A\n", {"A", ""}},
		{"negative number", "[Light-1]\nlightname=Z\n", {""}},
		{"lowest integer", "[Light-2147483648]\nlightname=Z\n", {""}},
		{"number beyond Int32", "[Light99999999999]\nlightname=Z\n", {""}},
		{"not a number", "[Light one]\nlightname=Z\n", {""}},
		{"keys before the first header", "lightname=Z\n[Light1]\n", {""}},
		{"header in a comment", "; [Light1]\nlightname=A\n", {"A"}},
		{"comment line is no key line", "[Light1]\n;lightname=Z\n", {""}},
		{"a Lightsmith header ends the light's keys", "[Light1]\nlightname=A\n[Lightsmith1]\nlightname=Z\n", {"A"}},
		{"other sections do not", "[Light1]\n[Sun]\nlightname=A\n", {"A"}},
		{"NUL bytes in header and key", std::string("[Light\0" "1]\nlight\0name=A\n", 23), {"A"}},
	};
	for (const auto& c : cases)
	{
		const Preset& p = ParseNew(c.text);
		// This is an ASSERT so that the loop below never indexes past the expected names.
		ASSERT_EQ(p.lightCount, static_cast<Int32>(c.names.size())) << c.what;
		for (Int32 i = 0; i < p.lightCount; ++i)
			EXPECT_EQ(Utf8(p.lights[i].lightname), c.names[i]) << c.what << ", light " << i + 1;
	}
}

TEST_F(ReaderTest, EveryLightKeySetsItsField)
{
	// Light keys match in any letter case. "lsname" is not a light key and is dropped, while the
	// set-wide "name" still sets the record's name from inside a light section.
	const Preset& p = ParseNew(
		"[Light1]\nLIGHTname = \"Key Light\"\nLIGHTcolor = 255,0,51\nLIGHTmulti = 0.75\nLIGHTu = 0.25\nLIGHTv = 0.85\n"
		"lsname = Ignored\nname = Set\n");
	ASSERT_EQ(p.lightCount, 1);
	const PresetLight& l = p.lights[0];
	EXPECT_EQ(l.lightname, "Key Light"_s);
	EXPECT_EQ(l.lightcolor, Vector(1.0, 0.0, 0.2));
	EXPECT_EQ(l.lightmulti, 0.75);
	EXPECT_EQ(l.lightu, 0.25);
	EXPECT_EQ(l.lightv, 0.85);
	EXPECT_EQ(p.name, "Set"_s);
	EXPECT_EQ(p.lightsmithCount, 0);
}

TEST_F(ReaderTest, EveryLightsmithKeySetsItsField)
{
	// A Light header is no Lightsmith header: the Lightsmith pass stays in section 2 below it.
	const Preset& p = ParseNew(
		"[Lightsmith2]\nLSname=Second\n[Light1]\nlsname=UnderLight1\nlightname=L\n[Lightsmith1]\nLSname = \"Card\"\n"
		"LSfile=card.jpg\nLSmaskfile=mask.png\nLSwidth=1.5\nLSheight=2.5\nLSareawidth=3.5\nLSareaheight=4.5\n"
		"LScolor=255,255,0\nLSmulti=0.5\nLSobjectfile=card.c4d\nLSframefile=frame.c4d\nLSframecolor=0,0,255\n"
		"LSscale=1.25\nLSshape=Circular\nlightname=Ignored\n");
	ASSERT_EQ(p.lightsmithCount, 2);
	// Only the tail from "lightCount" is compared. "LSname=Second" is overwritten by
	// "lsname=UnderLight1", which still belongs to Lightsmith 2, and "lightname=Ignored" leaves
	// light 1 as "L". Lightsmith values print in this order: name, file, mask file, width, height,
	// area width, area height, colour, multiplier, object file, frame file, frame colour, scale
	// and shape.
	EXPECT_EQ(Describe(p).substr(Describe(p).find("lightCount")),
		"lightCount=1 light1={L (0,0,0) 0 0 0} lightsmithCount=2 "
		"lightsmith1={Card card.jpg mask.png 1.5 2.5 3.5 4.5 (1,1,0) 0.5 card.c4d frame.c4d (0,0,1) 1.25 1} "
		"lightsmith2={UnderLight1   0 0 0 0 (0,0,0) 0   (0,0,0) 0 0}");
}

// After quotes are removed, the value must equal "Circular" exactly, letter case included.
// Anything else gives shape 0, including an empty value and one with trailing words.
TEST_F(ReaderTest, LightsmithShapeIsCircularOnlyForThatWord)
{
	const struct
	{
		const char* value;
		Int32 shape;
	} cases[] = {{"Square", 0}, {"Circular", 1}, {"\"Circular\"", 1}, {"circular", 0}, {"CIRCULAR", 0},
		{"Round", 0}, {"", 0}, {"Circular x", 0}};
	for (const auto& c : cases)
	{
		const Preset& p = ParseNew(std::string("[Lightsmith1]\nlsshape=") + c.value + "\n");
		ASSERT_EQ(p.lightsmithCount, 1);
		EXPECT_EQ(p.lightsmiths[0].lsshape, c.shape) << "lsshape=" << c.value;
	}
}

// FailNext makes one host allocation fail. The Lightsmith list then ends with both count and size
// at 0, while the light list, allocated afterwards, still fills.
TEST_F(ReaderTest, ASectionListWithoutMemoryClaimsNoEntries)
{
	// The Lightsmith pass allocates first.
	hosttest::FailNext(FaultKind::Memory);
	const Preset& p = Parse("[Lightsmith1]\nlsname=C\n[Light1]\nlightname=L\n");
	EXPECT_EQ(p.lightsmithCount, 0);
	EXPECT_EQ(p.lightsmiths.GetCount(), 0);
	ASSERT_EQ(p.lightCount, 1);
	EXPECT_EQ(p.lights[0].lightname, "L"_s);
}

// A second read after ResetPreset drops both old lists. The lights vanish because the new text has
// none, and Lightsmith entry 1 comes back empty instead of keeping "Old".
TEST_F(ReaderTest, ReadingAgainReplacesTheLists)
{
	Parse("[Light1]\n[Light2]\n[Lightsmith1]\nlsname=Old\n");
	dialog.ResetPreset(0);
	const Preset& p = Parse("[Lightsmith1]\n[Lightsmith2]\nlsname=New\n");
	EXPECT_EQ(p.lightCount, 0);
	EXPECT_EQ(p.lights.GetCount(), 0);
	ASSERT_EQ(p.lightsmithCount, 2);
	EXPECT_EQ(p.lightsmiths[0].lsname, ""_s);
	EXPECT_EQ(p.lightsmiths[1].lsname, "New"_s);
}

// ---- the sun ---------------------------------------------------------------------------------

TEST_F(ReaderTest, SunComesFromSuncolorOrALightNamedSun)
{
	// In the "any letter case" case, light 1 has no colour key, so its black colour replaces the
	// white default: suncolor reads (0,0,0) and its multiplier 3 becomes sunmulti. A suncolor key
	// prevents promotion, and the light named Sun stays in the list.
	const struct
	{
		const char* what;
		bool takeSunFromLights;
		const char* text;
		bool hasSun;
		const char* suncolor;
		Float64 sunmulti;
		std::vector<const char*> lights;
	} cases[] = {
		{"no sun", true, "[Light1]\nlightname=Key\n", false, "(1,1,1)", 1.0, {"Key"}},
		{"suncolor", true, "SUNcolor=0,0,255\n", true, "(0,0,1)", 1.0, {}},
		{"suncolor keeps a light named sun", true, "suncolor=0,0,255\n[Light1]\nlightname=Sun\nlightmulti=3\n", true,
			"(0,0,1)", 1.0, {"Sun"}},
		{"light named Sun", true,
			"[Light1]\nlightname=Key\n[Light2]\nlightname=Sun\nlightcolor=255,0,0\nlightmulti=2\nlightu=0.25\nlightv=0.5\n"
			"[Light3]\nlightname=Rim\n",
			true, "(1,0,0)", 2.0, {"Key", "Rim"}},
		{"any letter case, the first one only", true, "[Light1]\nlightname=SUN\nlightmulti=3\n[Light2]\nlightname=sun\n",
			true, "(0,0,0)", 3.0, {"sun"}},
		{"further characters", true, "[Light1]\nlightname=Sunset\n[Light2]\nlightname=Sun 2\n", false, "(1,1,1)", 1.0,
			{"Sunset", "Sun 2"}},
		{"option off", false, "[Light1]\nlightname=Sun\nlightmulti=3\n", false, "(1,1,1)", 1.0, {"Sun"}},
	};
	for (const auto& c : cases)
	{
		// The setting is made before the parse because the sun is chosen while parsing. With it on
		// and no suncolor key, the first light whose whole name is "sun", in any letter case,
		// leaves the light list and gives the sun its colour, multiplier, u and v.
		dialog.settings.takeSunFromLights = c.takeSunFromLights;
		const Preset& p = ParseNew(c.text);
		EXPECT_EQ(p.hasSun, c.hasSun) << c.what;
		EXPECT_EQ(Colour(p.suncolor), c.suncolor) << c.what;
		EXPECT_EQ(p.sunmulti, c.sunmulti) << c.what;
		ASSERT_EQ(p.lightCount, static_cast<Int32>(c.lights.size())) << c.what;
		ASSERT_EQ(p.lights.GetCount(), p.lightCount) << c.what;
		for (Int32 i = 0; i < p.lightCount; ++i)
			EXPECT_EQ(Utf8(p.lights[i].lightname), c.lights[i]) << c.what << ", light " << i + 1;
	}
	// A separate parse checks that u and v move over to the sun as well.
	dialog.settings.takeSunFromLights = true;
	const Preset& promoted = ParseNew("[Light1]\nlightname=sun\nlightu=0.25\nlightv=0.5\n");
	EXPECT_EQ(promoted.sunu, 0.25);
	EXPECT_EQ(promoted.sunv, 0.5);
}

TEST_F(ReaderTest, ResetEmptiesWhatAReadMustFillAgain)
{
	Preset& p = Record();
	p.bgfile = p.evfile = p.reffile = p.date = p.time = p.geolat = p.geolong = p.name = "x"_s;
	p.hasSun = true;
	p.suncolor = Vector(0.5);
	p.sunmulti = 3.0;
	Parse("[Light1]\n[Lightsmith1]\n");
	dialog.ResetPreset(0);
	// After ResetPreset, texts, the sun and the light list are empty, and height, the multipliers
	// and the gammas are back at 1. The name and the Lightsmith list survive, as name=x and
	// lightsmith1 show. p stays valid because Parse does not regrow the list.
	EXPECT_EQ(Describe(p),
		"folder= iblFile= icofile= previewfile= name=x author= location= comment= geolat= geolong= link= date= time= "
		"height=1 north=0 bgfile= bgmap=0 bgu=0 bgv=0 bgheight=0 evfile= evmap=0 evu=0 evv=0 evheight=0 evmulti=1 "
		"evgamma=1 reffile= refmap=0 refu=0 refv=0 refheight=0 refmulti=1 refgamma=1 hasSun=0 suncolor=(1,1,1) "
		"sunmulti=1 sunu=0 sunv=0 lightCount=0 lightsmithCount=1 lightsmith1={   0 0 0 0 (0,0,0) 0   (0,0,0) 0 0}");
}

// ---- files ------------------------------------------------------------------------------------

TEST_F(ReaderTest, ReadsAtMost25000Bytes)
{
	// Padding comment lines up to byte 24980, a key line that ends at byte 24990 and one that the
	// limit cuts after "author=Cut", whose first ten bytes would make a key line of their own.
	std::string text;
	// Each padding line is at most 99 semicolons plus a line end. The last one is cut short so the
	// padding stops at exactly 24980 bytes: for example, at 24900 bytes the line gets 79
	// semicolons and its line end.
	while (text.size() < 24980)
		text += std::string(std::min<std::size_t>(99, 24980 - text.size() - 1), ';') + "\n";
	ASSERT_EQ(text.size(), 24980u);
	text += "name=Kept\n";  // bytes 24980..24989
	// The [Light1] header lies far past the limit and is never seen, which is why lightCount stays
	// 0.
	text += "author=Cut off by the limit\n";
	text += std::string(5000, ';') + "\n[Light1]\n";
	EXPECT_EQ(ReadFile(WriteFile("long.ibl", text)), 25000);
	EXPECT_EQ(Record().name, "Kept"_s);
	EXPECT_TRUE(Record().author.IsEmpty()) << Utf8(Record().author);
	EXPECT_EQ(Record().lightCount, 0);

	// A shorter file read into the same buffer parses only its own bytes.
	NewRecord();
	// The earlier 25000 bytes are still in the buffer, but only the 14 just read are parsed, so
	// name stays empty.
	EXPECT_EQ(ReadFile(WriteFile("short.ibl", "location=Here\n")), 14);
	EXPECT_EQ(Record().location, "Here"_s);
	EXPECT_TRUE(Record().name.IsEmpty());
}

// The last case read is the one described by the check after the loop. In that description, the
// final 1 and 0 of the two Lightsmith entries are their shapes.
TEST_F(ReaderTest, ReadsTheFixtures)
{
	const struct
	{
		const char* file;
		const char* name;
		Int32 lights;
		Int32 lightsmiths;
	} cases[] = {
		{"comment_holds_light_marker.ibl", "Counted Comment", 2, 0},
		{"crlf_line_ends.ibl", "Windows Lines", 1, 0},
		{"lightsmith_sections_alternate.ibl", "Alternating", 2, 2},
	};
	for (const auto& c : cases)
	{
		NewRecord();
		// The returned count is compared with the file's size, so each fixture must stay under the
		// read limit to pass.
		const Int64 size = static_cast<Int64>(fs::file_size(fs::path(testutil::FixtureDir()) / c.file));
		EXPECT_EQ(ReadFile(testutil::FixtureDir(), c.file), size) << c.file;
		EXPECT_EQ(Utf8(Record().name), c.name) << c.file;
		EXPECT_EQ(Record().lightCount, c.lights) << c.file;
		EXPECT_EQ(Record().lightsmithCount, c.lightsmiths) << c.file;
	}
	// The last one read: each kind's keys went to its own kind of entry only.
	EXPECT_THAT(Describe(Record()), ::testing::HasSubstr("light1={Key (0,0,0) 0 0 0} light2={Rim (0,0,0) 0 0 0} "
										"lightsmithCount=2 lightsmith1={Softbox   0 0 0 0 (0,0,0) 0   (0,0,0) 0 1} "
										"lightsmith2={Strip   0 0 0 0 (0,0,0) 0   (0,0,0) 0 0}"));
}

TEST_F(ReaderTest, AFileThatDoesNotOpenGivesNothing)
{
	// A name is set and both lists are filled, then the record is reset. ResetPreset keeps the
	// Lightsmith entry, yet a read that gets no bytes still ends with no lists and no sun, while
	// the name survives.
	Parse("[Light1]\n[Lightsmith1]\nname=Before\n");
	dialog.ResetPreset(0);
	for (const std::string& name : {std::string("missing.ibl"), WriteFile("empty.ibl", "")})
	{
		EXPECT_EQ(ReadFile(name), 0) << name;
		const Preset& p = Record();
		EXPECT_EQ(p.lightCount, 0) << name;
		EXPECT_EQ(p.lightsmithCount, 0) << name;
		EXPECT_EQ(p.lightsmiths.GetCount(), 0) << name;
		EXPECT_FALSE(p.hasSun) << name;
		EXPECT_EQ(p.name, "Before"_s) << name;
	}
	// A directory with a .ibl name also gives 0. None of the three cases writes anything to the
	// console.
	fs::create_directory(folder / "folder.ibl");
	EXPECT_EQ(ReadFile("folder.ibl"), 0);
	EXPECT_TRUE(hosttest::ConsoleTexts().empty());
}

TEST_F(ReaderTest, NoFileObjectLeavesTheRecordUntouched)
{
	// set.ibl holds new values that must never reach the record.
	const std::string name = WriteFile("set.ibl", "name=New\n[Light1]\n");
	Parse("name=Old\n[Light1]\nlightname=Sun\n[Light2]\n");
	dialog.settings.takeSunFromLights = false;
	const std::string before = Describe(Record());
	// The file object itself fails to allocate, so nothing is read. The record, lists included,
	// keeps the Describe text taken before, and exactly one line is logged from sibl_reader.cpp.
	hosttest::FailNext(FaultKind::BaseFile);
	EXPECT_EQ(ReadFile(name), 0);
	EXPECT_EQ(Describe(Record()), before);
	const auto& lines = hosttest::ConsoleLines();
	ASSERT_EQ(lines.size(), 1u);
	EXPECT_EQ(lines[0].text, "Failed to allocate BaseFile object.");
	EXPECT_TRUE(lines[0].fromLogger);
	EXPECT_EQ(lines[0].audience, maxon::TARGETAUDIENCE::ALL);
	EXPECT_EQ(lines[0].meta, maxon::WRITEMETA::DEFAULT);
	EXPECT_THAT(lines[0].file, ::testing::EndsWith("sibl_reader.cpp"));
}

TEST_F(ReaderTest, AnIndexOutsideTheListIsIgnored)
{
	const std::string name = WriteFile("set.ibl", "name=New\n");
	// -1 and 1 both lie outside the one-record list. Every call below is given such an index and
	// must change nothing, so record 0 stays empty.
	for (Int32 index : {-1, 1})
	{
		EXPECT_EQ(dialog.ReadIblFile(Filename(String(folder.string().c_str())), Filename(String(name.c_str())), index,
					  buffer.data()),
			0);
		dialog.StorePresetKey("name"_s, "X"_s, index);
		dialog.StoreLightKey("lightname"_s, "X"_s, index, 0);
		dialog.ResetPreset(index);
		dialog.PromoteSunLight(index);
	}
	EXPECT_TRUE(Record().name.IsEmpty());
}

// ---- real sets ------------------------------------------------------------------------------

TEST_F(ReaderTest, ReadsEveryCorpusFileWhole)
{
	std::vector<fs::path> files;
	// All .ibl files anywhere under the corpus folder are collected.
	for (const auto& entry : fs::recursive_directory_iterator(testutil::CorpusDir()))
	{
		if (entry.is_regular_file() && entry.path().extension() == ".ibl")
			files.push_back(entry.path());
	}
	// Requiring at least 14 files makes a missing or moved corpus fail instead of passing with no
	// files.
	ASSERT_GE(files.size(), 14u);
	for (const fs::path& file : files)
	{
		NewRecord();
		const Int64 n = ReadFile(file.parent_path().string(), file.filename().string());
		EXPECT_EQ(n, static_cast<Int64>(fs::file_size(file))) << file;
		const Preset& p = Record();
		// Files in a folder named "not-sibl" must yield neither a name nor an evfile; every other
		// file must yield both.
		const bool isSet = file.parent_path().filename() != "not-sibl";
		EXPECT_EQ(p.name.IsPopulated(), isSet) << file;
		EXPECT_EQ(p.evfile.IsPopulated(), isSet) << file;
		EXPECT_EQ(p.lights.GetCount(), p.lightCount) << file;
	}
	// Reading the whole corpus must write nothing to the console.
	EXPECT_TRUE(hosttest::ConsoleTexts().empty());
}

TEST_F(ReaderTest, RealSetsGiveTheirValues)
{
	const std::string corpus = testutil::CorpusDir();
	ReadFile(corpus, "AIS-Bonn__easy_pbr__data_sibl_Desert_Highway_Road_to_MonumentValley.ibl");
	const Preset& desert = Record();
	EXPECT_TRUE(desert.hasSun);
	// Each 0..255 colour value from the file is divided by 255.
	EXPECT_EQ(desert.suncolor, Vector(245.0 / 255.0, 244.0 / 255.0, 234.0 / 255.0));
	EXPECT_EQ(desert.sunmulti, 1.2);
	EXPECT_EQ(desert.sunu, 0.28);
	EXPECT_EQ(desert.sunv, 0.364);

	NewRecord();
	ReadFile(corpus, "vilbeyli__VQEngine-Legacy__Data_Textures_EnvironmentMaps_sIBL_Tropical_Beach_Tropical_Beach.ibl");
	const Preset& beach = Record();
	EXPECT_TRUE(beach.hasSun) << "its light named Sun became the sun";
	EXPECT_EQ(beach.lightCount, 0);
	EXPECT_EQ(beach.suncolor, Vector(1.0, 252.0 / 255.0, 245.0 / 255.0));
	EXPECT_EQ(beach.sunu, 0.788);
	EXPECT_EQ(beach.bgheight, 4096);
	EXPECT_EQ(beach.evgamma, 2.0);

	NewRecord();
	ReadFile(corpus, "KelSolaar__Foundations__foundations_tests_tests_foundations_resources_u6807u51c6.ibl");
	const Preset& chinese = Record();
	// Each byte of the UTF-8 name is a character of its own.
	EXPECT_EQ(chinese.name.GetUtf32(), std::u32string({0xE6, 0xA0, 0x87, 0xE5, 0x87, 0x86}));
	// geolat is kept as text with every digit, the trailing zero included.
	EXPECT_EQ(chinese.geolat, "64.12864321684200"_s);
	ASSERT_EQ(chinese.lightCount, 1);
	EXPECT_EQ(chinese.lights[0].lightname, "Standard Keylight"_s);
	EXPECT_EQ(chinese.lights[0].lightcolor, Vector(250.0 / 255.0, 220.0 / 255.0, 190.0 / 255.0));

	NewRecord();
	ReadFile(corpus, "ajweeks__FlexEngine__FlexEngine_resources_textures_hdri_Protospace_B_Protospace_B.ibl");
	// Each byte around the address reads as a single Latin-1 character.
	EXPECT_EQ(Utf8(Record().link), "\u00d2http://www.bobgroothuis.com/\u00d3");

	NewRecord();
	ReadFile(corpus, "KelSolaar__Foundations__foundations_tests_tests_foundations_resources_standard.ibl");
	// Only the first equals sign splits a key line, so the " = fun!" stays in the value.
	EXPECT_EQ(Record().comment, "Testing Foundations with units tests = fun!"_s);
}
}  // namespace
