// The host's String: number conversion of odd text, searching, cutting, case mapping, decoding of
// byte text and formatting, as the stand-in decides them in c4d_core.h.
#include <limits>

#include "testutil.h"

namespace
{
using maxon::STRINGENCODING;

// Checks the host's String with tables of inputs and expected results, each row run under
// SCOPED_TRACE so that a failure names its input. Chars turns a String into UTF-32 code points, so
// decoding results are compared character by character rather than as encoded bytes.
std::u32string Chars(const String& s) { return s.GetUtf32(); }

// One row: the expected float and whether ParseToFloat reports an error, then the expected Int32
// and whether ToInt32 reports one.
struct NumberCase
{
	const char* text;
	double asFloat;
	bool floatError;
	Int32 asInt;
	bool intError;
};

// Leading blanks and tabs skipped, the longest decimal prefix read, 0 when there is none.
const NumberCase kNumbers[] = {
	{"", 0.0, true, 0, true},
	{"   ", 0.0, true, 0, true},
	{"42", 42.0, false, 42, false},
	{"  \t12", 12.0, false, 12, false},
	{"12  \t", 12.0, false, 12, false},
	{"\n12", 0.0, true, 0, true},
	{"12abc", 12.0, true, 12, true},
	{"abc12", 0.0, true, 0, true},
	{"-7", -7.0, false, -7, false},
	{"+7", 7.0, false, 7, false},
	{"- 7", 0.0, true, 0, true},
	{"3.9", 3.9, false, 3, true},
	{"-3.9", -3.9, false, -3, true},
	{".5", 0.5, false, 0, true},
	{"5.", 5.0, false, 5, true},
	{"1.5e3", 1500.0, false, 1, true},
	{"2E-2", 0.02, false, 2, true},
	{"1e", 1.0, true, 1, true},
	{"1e+", 1.0, true, 1, true},
	{"0x1A", 0.0, true, 0, true},
	{"inf", 0.0, true, 0, true},
	{"nan", 0.0, true, 0, true},
	{"1,5", 1.0, true, 1, true},
	{"2147483647", 2147483647.0, false, 2147483647, false},
	{"2147483648", 2147483648.0, false, 0, true},
	{"-2147483648", -2147483648.0, false, INT32_MIN, false},
	{"99999999999999999999", 1e20, false, 0, true},
	{"1e400", 0.0, true, 1, true},
	{"-1e400", 0.0, true, -1, true},
	{"255,128,0", 255.0, true, 255, true},
	{" 128", 128.0, false, 128, false},
	// Longer than any usual number: converted all the same.
	{"0.00000000000000000000000000000000000000000000000000000000000000000000001", 1e-71, false, 0, true},
	{"000000000000000000000000000000000000000000000000000000000000000000000042", 42.0, false, 42, false},
};

TEST(HostString, NumberConversionTable)
{
	for (const NumberCase& row : kNumbers)
	{
		SCOPED_TRACE(std::string("text \"") + row.text + "\"");
		const String text(row.text);
		// Starts at -1 so the check sees the value the call wrote; any non-zero value counts as an
		// error.
		Int floatError = -1;
		EXPECT_DOUBLE_EQ(text.ParseToFloat(&floatError), row.asFloat);
		EXPECT_EQ(floatError != 0, row.floatError);
		Bool intError = false;
		// For example, "3.9" gives 3 with an error because digits stop at the point, and
		// "2147483648" gives 0 with an error because it does not fit in an Int32, although its
		// float value is exact.
		EXPECT_EQ(text.ToInt32(&intError), row.asInt);
		EXPECT_EQ(intError, row.intError);
		// Without an error pointer the value is the same.
		EXPECT_DOUBLE_EQ(text.ParseToFloat(), row.asFloat);
		EXPECT_EQ(text.ToInt32(), row.asInt);
	}
}

TEST(HostString, NumbersToText)
{
	EXPECT_EQ(String::IntToString(Int32(-12)), "-12"_s);
	EXPECT_EQ(String::IntToString(Int64(1) << 40), "1099511627776"_s);
	const std::pair<double, const char*> floats[] = {
		{0.5, "0.5"}, {5000.0, "5000"}, {1e300, "1e+300"}, {-0.1, "-0.1"}, {0.1 + 0.2, "0.30000000000000004"}};
	for (const auto& [value, text] : floats)
		EXPECT_EQ(String::FloatToString(value), String(text)) << value;
	// With a digit count the value is rounded, so 2/3 becomes 0.67 and 5 with no decimals becomes
	// 5.
	EXPECT_EQ(String::FloatToString(2.0 / 3.0, 2), "0.67"_s);
	EXPECT_EQ(String::FloatToString(5.0, 0), "5"_s);
}

TEST(HostString, JoiningKeepsTheOperands)
{
	const String left("Velkin ");
	String right("sets");
	EXPECT_EQ(left + right, "Velkin sets"_s);
	EXPECT_EQ(left, "Velkin "_s);
	EXPECT_EQ(right, "sets"_s);
	EXPECT_EQ(right + right, "setssets"_s);
	EXPECT_EQ(String() + right + String(), "sets"_s);
	EXPECT_EQ(left + "of " + right + "!", "Velkin of sets!"_s);
	// Moving the left operand still yields the joined text.
	EXPECT_EQ(std::move(right) + left, "setsVelkin "_s);
}

struct FindCase
{
	const char* text;
	const char* what;
	Int start;
	bool found;
	Int pos;
};

// pos starts at 99 so each row shows the call writes -1 on a miss; an empty search text and a
// start outside the text both count as misses.
TEST(HostString, FindFirstLeavesMinusOneWhenNotFound)
{
	const FindCase rows[] = {
		{"key=value", "=", 0, true, 3},
		{"a,b,c", ",", 2, true, 3},
		{"a,b,c", ",", 4, false, -1},
		{"abc", "z", 0, false, -1},
		{"abc", "", 0, false, -1},
		{"abc", "a", 3, false, -1},
		{"abc", "a", -1, false, -1},
		{"", "a", 0, false, -1},
		{"[Lightsmith1]", "[Light", 0, true, 0},
	};
	for (const FindCase& row : rows)
	{
		SCOPED_TRACE(std::string(row.text) + " / " + row.what + " from " + std::to_string(row.start));
		Int pos = 99;
		EXPECT_EQ(String(row.text).FindFirst(String(row.what), &pos, row.start), row.found);
		EXPECT_EQ(pos, row.pos);
	}
	// A null position pointer is accepted.
	EXPECT_TRUE("abc"_s.FindFirst("b"_s, nullptr));
	Int pos = 0;
	// FindLast reports the last match, index 3 in "a=b=c".
	EXPECT_TRUE("a=b=c"_s.FindLast("="_s, &pos));
	EXPECT_EQ(pos, 3);
}

struct CutCase
{
	Int start;
	Int count;
	const char* sub;
	const char* afterDelete;
};

// The text is "abcdef", six characters. For example, start -2 with count 4 is clipped to the range
// 0 to 2, giving "ab" and leaving "cdef" after Delete; count -1 means up to the end.
TEST(HostString, SubStrAndDeleteClipToTheText)
{
	const CutCase rows[] = {
		{0, 3, "abc", "def"},
		{2, -1, "cdef", "ab"},
		{4, 10, "ef", "abcd"},
		{6, 2, "", "abcdef"},
		{9, 2, "", "abcdef"},
		{-2, 4, "ab", "cdef"},
		{1, 0, "", "abcdef"},
		{1, -5, "", "abcdef"},
		{2, std::numeric_limits<Int>::max(), "cdef", "ab"},
		{std::numeric_limits<Int>::max(), std::numeric_limits<Int>::max(), "", "abcdef"},
	};
	for (const CutCase& row : rows)
	{
		SCOPED_TRACE("start " + std::to_string(row.start) + " count " + std::to_string(row.count));
		EXPECT_EQ("abcdef"_s.SubStr(row.start, row.count), String(row.sub));
		String text("abcdef");
		text.Delete(row.start, row.count);
		EXPECT_EQ(text, String(row.afterDelete));
	}
	EXPECT_EQ("abcdef"_s.Right(2), "ef"_s);
	EXPECT_EQ("abcdef"_s.Left(10), "abcdef"_s);
	// An index outside the text gives a NUL character.
	EXPECT_EQ("abc"_s[3], U'\0');
	EXPECT_EQ("abc"_s[-1], U'\0');
}

TEST(HostString, CaseMappingCoversLatin1)
{
	const String mixed("NAME Äpfel ÖL ÜBER Ça ß ÿ Σ ×");
	// Only the Latin-1 letters that have a case pair change; ß, ÿ, Σ and × are left as they are.
	EXPECT_EQ(mixed.ToLower(), String("name äpfel öl über ça ß ÿ Σ ×"));
	EXPECT_EQ(String("äöü é").ToUpper(), String("ÄÖÜ É"));
}

TEST(HostString, ComparePartComparesByCode)
{
	// The arguments are a length and a start in this string: -1 compares the whole text, and
	// "xxabcx" with length 3 from 2 matches "abc".
	EXPECT_EQ("suncolor"_s.ComparePart("suncolor"_s, -1, 0), 0);
	EXPECT_LT("abc"_s.ComparePart("abd"_s, -1, 0), 0);
	EXPECT_GT("abd"_s.ComparePart("abc"_s, -1, 0), 0);
	EXPECT_EQ("xxabcx"_s.ComparePart("abcz"_s, 3, 2), 0);
	EXPECT_LT("ab"_s.ComparePart("abc"_s, -1, 0), 0);
	// The comparison is by code, so case matters.
	EXPECT_NE("Sun"_s.ComparePart("sun"_s, -1, 0), 0);
}

struct DecodeCase
{
	const char* name;
	std::string bytes;
	STRINGENCODING encoding;
	std::u32string chars;
};

// Text that is not valid UTF-8 is read byte by byte as Latin-1 characters, NUL bytes are dropped,
// and XBIT reads each byte as its own character.
TEST(HostString, DecodingOfByteText)
{
	const DecodeCase rows[] = {
		{"ascii", "Sun", STRINGENCODING::UTF8, U"Sun"},
		{"utf-8 two and three bytes", "\xC3\xA9\xE2\x82\xAC", STRINGENCODING::UTF8, U"\u00E9\u20AC"},
		{"utf-8 four bytes", "\xF0\x9F\x98\x80", STRINGENCODING::UTF8, U"\U0001F600"},
		{"lone latin-1 byte", "caf\xE9", STRINGENCODING::UTF8, U"caf\u00E9"},
		{"broken sequence byte by byte", "\xE2\x82x", STRINGENCODING::UTF8, U"\u00E2\u0082x"},
		{"overlong form", "\xC0\xAF", STRINGENCODING::UTF8, U"\u00C0\u00AF"},
		{"surrogate", "\xED\xA0\x80", STRINGENCODING::UTF8, U"\u00ED\u00A0\u0080"},
		{"nul adds nothing", std::string("a\0b\0", 4), STRINGENCODING::UTF8, U"ab"},
		{"xbit", "\xC3\xA9", STRINGENCODING::XBIT, U"\u00C3\u00A9"},
		{"xbit nul", std::string("\0\xFF", 2), STRINGENCODING::XBIT, U"\u00FF"},
	};
	for (const DecodeCase& row : rows)
	{
		SCOPED_TRACE(row.name);
		EXPECT_EQ(Chars(String(row.bytes.data(), static_cast<Int>(row.bytes.size()), row.encoding)), row.chars);
	}
	// Byte by byte, as the .ibl reader decodes: a byte above 127 is its Latin-1 character.
	String built;
	for (char byte : std::string("a\xC3\xA9"))
		built.AppendCString(&byte, 1);
	EXPECT_EQ(Chars(built), U"a\u00C3\u00A9");
	// A length of -1 reads up to the first NUL.
	EXPECT_EQ(Chars(String("x\0y", -1)), U"x");
	EXPECT_EQ(Chars(String(static_cast<const Char*>(nullptr))), U"");
}

TEST(HostString, BytesOut)
{
	const String text("\xC3\xA9\xE2\x82\xAC!");
	EXPECT_EQ(text.GetUtf8(), "\xC3\xA9\xE2\x82\xAC!");
	// Five bytes leave room for four bytes plus the terminator: the two-byte é fits, the
	// three-byte euro sign does not, so 2 is returned.
	char buffer[5];
	EXPECT_EQ(text.GetCString(buffer, sizeof(buffer)), 2);  // the euro sign does not fit whole
	EXPECT_STREQ(buffer, "\xC3\xA9");
	// In XBIT é is one byte, the euro sign cannot be written and becomes "?", and "!" follows,
	// giving 3.
	EXPECT_EQ(text.GetCString(buffer, sizeof(buffer), STRINGENCODING::XBIT), 3);
	EXPECT_STREQ(buffer, "\xE9?!");

	// Checks that the copy made by GetCStringCopy is freed; DeleteMem also sets the pointer to
	// null.
	testutil::NoLeakedBlocks noLeak;
	Char* copy = text.GetCStringCopy();
	ASSERT_NE(copy, nullptr);
	EXPECT_STREQ(copy, "\xC3\xA9\xE2\x82\xAC!");
	DeleteMem(copy);
	EXPECT_EQ(copy, nullptr);
}

// A name of the file system goes back to it byte for byte, whatever bytes it holds; people read
// its bytes that are not UTF-8 as the characters of their own numbers.
TEST(HostString, SystemNamesKeepTheirBytesAndReadAsText)
{
	struct Row
	{
		const char* name;
		std::string bytes;
		std::u32string chars;
		std::string shown;  // GetUtf8
	};
	// As the rows show, each byte that is not part of valid UTF-8 is held as the character 0xDC00
	// plus the byte, and GetUtf8 shows it as the Latin-1 character of that byte.
	const Row rows[] = {
		{"utf-8", "caf\xC3\xA9", U"caf\u00E9", "caf\xC3\xA9"},
		{"lone latin-1 byte", "caf\xE9", U"caf\xDCE9", "caf\xC3\xA9"},
		{"broken sequence byte by byte", "\xE2\x82x", U"\xDCE2\xDC82x", "\xC3\xA2\xC2\x82x"},
		{"overlong form", "\xC0\xAF", U"\xDCC0\xDCAF", "\xC3\x80\xC2\xAF"},
		{"surrogate", "\xED\xA0\x80", U"\xDCED\xDCA0\xDC80", "\xC3\xAD\xC2\xA0\xC2\x80"},
		{"highest byte", "\xFF.ibl", U"\xDCFF.ibl", "\xC3\xBF.ibl"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.name);
		const String name = String::FromSystemBytes(row.bytes.data(), static_cast<Int>(row.bytes.size()));
		EXPECT_EQ(Chars(name), row.chars);
		EXPECT_EQ(name.GetSystemBytes(), row.bytes);
		EXPECT_EQ(Filename(name).GetSystemPath(), row.bytes);
		EXPECT_EQ(name.GetUtf8(), row.shown);
		// Every row except the valid UTF-8 one holds escaped bytes.
		EXPECT_EQ(name.HoldsEscapedBytes(), row.chars != U"caf\u00E9");
	}
	// The escaped name and the one spelled with the character are two names.
	EXPECT_NE(String::FromSystemBytes("caf\xE9", 4), String("caf\xC3\xA9"));
	EXPECT_FALSE(String("caf\xE9").HoldsEscapedBytes()) << "byte text keeps its Latin-1 reading";
	EXPECT_EQ(Chars(String::FromSystemBytes("\xE9", 1).ToUpper()), U"\xDCE9") << "no letter case";
	char buffer[8];
	// The escaped byte is written as its Latin-1 character in UTF-8, taking two bytes, and "x"
	// adds one, giving 3.
	EXPECT_EQ(String::FromSystemBytes("\xE9x", 2).GetCString(buffer, sizeof(buffer)), 3);
	EXPECT_STREQ(buffer, "\xC3\xA9x");
}

TEST(HostString, FormatStringFillsPlaceholdersInTurn)
{
	// Each "@" takes the next argument in turn; an "@" with no argument left stays as it is, a
	// bool prints as true, and a Vector prints as (x,y,z).
	EXPECT_EQ(FormatString("@ preset(s) loaded"_s, Int32(3)), "3 preset(s) loaded"_s);
	EXPECT_EQ(FormatString("@/@: @ @"_s, "a"_s, "b", 0.5, true), "a/b: 0.5 true"_s);
	EXPECT_EQ(FormatString("no args @"_s), "no args @"_s);
	EXPECT_EQ(FormatString("@ and @"_s, Int64(1)), "1 and @"_s);
	EXPECT_EQ(FormatString("c=@"_s, Vector(1, 0.5, 0)), "c=(1,0.5,0)"_s);
}
}  // namespace
