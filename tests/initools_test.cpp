// The .ibl line helpers and the colour parser.
#include "initools.h"
#include "sibl.h"
#include "testutil.h"

namespace
{
// One input line and the text the helper should return for it, both as UTF-8.
struct TextCase
{
	const char* input;  // UTF-8
	const char* expected;
};

// Lets a failed comparison name the input that produced it; gtest already prints the two compared
// values.
std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
	return out << "input \"" << c.input << "\"";
}

// Converts each input to String, runs op on it and converts the result back through
// hosttest::Utf8; N is taken from the array, so every row runs.
template <std::size_t N, typename Op>
void ExpectEach(const TextCase (&cases)[N], Op op)
{
	for (const TextCase& c : cases)
		EXPECT_EQ(hosttest::Utf8(op(String(c.input))), c.expected) << c;
}

// A namespace-scope object, so the capture-less lambdas below can call it.
const IniLineTools tools;

TEST(InitoolsTest, TrimRemovesExactlyBlankTabCrLf)
{
	// Only blank, tab, CR and LF count as white space: a non-breaking space, form feed and
	// vertical tab stay, and TrimLeft leaves the trailing blank alone.
	const TextCase left[] = {
		{" \t\r\nname ", "name "},
		{"name", "name"},
		{"", ""},
		{"\u00a0name", "\u00a0name"},  // a non-breaking space is no white space
		{"\fname", "\fname"},
		{"\vname", "\vname"},
	};
	ExpectEach(left, [](String s) { return tools.TrimLeft(s); });

	const TextCase right[] = {
		{" name \t\r\n", " name"},
		{"name\u00a0", "name\u00a0"},
		{"name\f", "name\f"},
	};
	ExpectEach(right, [](String s) { return tools.TrimRight(s); });

	// A line of nothing but white space trims to empty, and inner blanks are kept.
	const TextCase both[] = {
		{" \t\r\n \n", ""},
		{"\t a b \r", "a b"},
	};
	ExpectEach(both, [](String s) { return tools.Trim(s); });
}

TEST(InitoolsTest, KeyIsTheTextBeforeTheFirstEquals)
{
	// The key loses the white space before the equals sign ("Name \t=value" gives "Name"); a line
	// with no equals sign has an empty key.
	const TextCase cases[] = {
		{"Name = value", "Name"},
		{"Name \t=value", "Name"},
		{"=value", ""},
		{"no equals sign", ""},
		{"a=b=c", "a"},
		{"  indented=x", "  indented"},  // the reader trims the line first
		{"\"quoted\"=x", "\"quoted\""},
		{"", ""},
	};
	ExpectEach(cases, [](String s) { return tools.GetKey(s); });
}

TEST(InitoolsTest, ValueIsTrimmedThenStrippedOfQuotes)
{
	// Quotes come off each end on their own and in runs: "\"\"twice\"\"" gives "twice", four
	// quotes give "", and a quote at one end only is still removed; quotes inside the value stay.
	const TextCase cases[] = {
		{"key = value  ", "value"},
		{"key=", ""},
		{"key=   ", ""},
		{"a=b=c", "b=c"},
		{"key = \"quoted\"", "quoted"},
		{"key = \" word \"", " word "},  // the trim runs before the quotes go
		{"key=\"", ""},
		{"key=\"\"", ""},
		{"key=\"\"\"\"", ""},
		{"key=say \"hi\" now", "say \"hi\" now"},
		{"key=\"open", "open"},
		{"key=close\"", "close"},
		{"key=\"\"twice\"\"", "twice"},
		{"key = \t\"x\"\t\r", "x"},
		{"no equals sign", ""},
		{"key = a;b", "a;b"},
	};
	ExpectEach(cases, [](String s) { return tools.GetValue(s); });
}

TEST(InitoolsTest, StripQuotesTakesBothEndsOnTheirOwn)
{
	// No trimming happens here, so a blank before a quote keeps the quotes in place.
	const TextCase cases[] = {
		{"\"x\"", "x"},
		{"\"\"\"x\"", "x"},
		{"x\"y", "x\"y"},
		{" \"x\" ", " \"x\" "},
		{"\"", ""},
	};
	ExpectEach(cases, [](String s) { return tools.StripQuotes(s); });
}

TEST(InitoolsTest, CompareNoCase)
{
	// Only the sign of the result is checked; case folding reaches non-ASCII letters, and a prefix
	// sorts before the longer text.
	const struct
	{
		const char* a;
		const char* b;
		int sign;
	} cases[] = {
		{"Name", "nAME", 0},
		{"suncolor", "SUNCOLOR", 0},
		{"\u00c4rger", "\u00e4RGER", 0},
		{"abc", "abd", -1},
		{"B", "a", 1},
		{"ab", "abc", -1},
		{"", "", 0},
	};
	for (const auto& c : cases)
	{
		const Int32 result = tools.CompareNoCase(String(c.a), String(c.b));
		// (r > 0) - (r < 0) maps any Int32 to -1, 0 or 1.
		EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
	}
}

TEST(InitoolsTest, ParseColor)
{
	// Each channel is divided by 255 and never clamped: 510 gives 2.0 and -51 gives -0.2. A field
	// with no number reads as 0.
	const struct
	{
		const char* text;
		Vector expected;
	} cases[] = {
		{"255,128,0", Vector(1.0, 128.0 / 255.0, 0.0)},
		{" \t255,128,0\r\n", Vector(1.0, 128.0 / 255.0, 0.0)},
		{"10, 20 ,\t30", Vector(10.0 / 255.0, 20.0 / 255.0, 30.0 / 255.0)},
		{"510,0,255", Vector(2.0, 0.0, 1.0)},
		{"-51,0,0", Vector(-0.2, 0.0, 0.0)},
		{"0.5,1e2,3", Vector(0.5 / 255.0, 100.0 / 255.0, 3.0 / 255.0)},
		// Blue is read from everything after the second comma; the conversion takes its
		// leading number.
		{"1,2,3,4", Vector(1.0 / 255.0, 2.0 / 255.0, 3.0 / 255.0)},
		// Fewer than two commas: a search that finds nothing leaves -1, so blue is read from
		// the start of the text.
		{"128", Vector(1.0, 1.0, 128.0 / 255.0)},
		{"128,64", Vector(128.0 / 255.0, 1.0, 128.0 / 255.0)},
		{"", Vector(1.0, 1.0, 0.0)},
		{"red,green,blue", Vector(0.0, 0.0, 0.0)},
	};
	// EXPECT_DOUBLE_EQ allows a few ULPs, so the divisions by 255 need not match bit for bit.
	for (const auto& c : cases)
	{
		const Vector colour = SIBLDialog::ParseColor(String(c.text));
		EXPECT_DOUBLE_EQ(colour.x, c.expected.x) << "red of \"" << c.text << "\"";
		EXPECT_DOUBLE_EQ(colour.y, c.expected.y) << "green of \"" << c.text << "\"";
		EXPECT_DOUBLE_EQ(colour.z, c.expected.z) << "blue of \"" << c.text << "\"";
	}
}
}  // namespace
