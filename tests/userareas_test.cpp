// The manager's user areas and the About picture: what each paints, the comment's word wrap, the
// pictures they load from the plug-in folder and what happens when a picture or its bitmap is
// missing. The stand-in's fonts are 7 pixels a character and 13 pixels a line.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"
#include "userareas.h"
#include "version.h"

namespace
{
using hosttest::DrawOp;

// Widths below are multiples of kChar, so a case's character count reads directly: 5 * kChar = 35
// pixels holds exactly five characters, and 34 holds only four.
constexpr Int32 kChar = 7;
// Each wrapped line starts kLine below the one before, so the third line is at y = 26. A height of
// 2 * kLine + 1 = 27 still lets that line start inside the area.
constexpr Int32 kLine = 13;

// Every area reads its pictures from the plug-in folder; the tests use the repository's own.
class UserAreas : public testutil::HostTest
{
protected:
	// Init finds res/banner.tif and res/about.tif through the plug-in folder. Tests that need
	// missing pictures set another folder after this constructor has run.
	UserAreas() { hosttest::SetPluginFolder(testutil::SourceDir()); }
};

// Keeps the ops of one kind in paint order, so a test can read the text lines or count the bitmaps
// without the pens and fills around them.
std::vector<DrawOp> OpsOfKind(const std::vector<DrawOp>& ops, DrawOp::Kind kind)
{
	std::vector<DrawOp> out;
	for (const DrawOp& op : ops)
		if (op.kind == kind)
			out.push_back(op);
	return out;
}

// All ops, one indented line each, for failure messages when a count or an order does not match.
std::string Dump(const std::vector<DrawOp>& ops)
{
	std::string out;
	for (const DrawOp& op : ops)
		out += "  " + hosttest::DrawOpText(op) + "\n";
	return out;
}

// ---- banners -------------------------------------------------------------------------------------

TEST_F(UserAreas, BannerStretchesTheTopLeft900By90OfItsPictureOverTheArea)
{
	Banner banner;
	ASSERT_TRUE(banner.Init());
	EXPECT_EQ(banner.file.GetSystemPath(), testutil::SourceDir() + "/res/banner.tif");
	EXPECT_EQ(hosttest::BitmapSource(banner.bitmap), testutil::SourceDir() + "/res/banner.tif");

	// A narrow, low area squeezes the same source rectangle.
	const std::vector<DrawOp> ops = hosttest::PaintUserArea(banner, 450, 30);
	// The 450 x 30 area is half the 900 x 90 source, yet the one op covers the whole area and
	// keeps the full source rectangle; BMP_NORMALSCALED does the squeezing.
	ASSERT_EQ(ops.size(), 1u) << Dump(ops);
	const DrawOp& op = ops[0];
	EXPECT_EQ(op.kind, DrawOp::Kind::Bitmap);
	EXPECT_EQ(op.bitmap, testutil::SourceDir() + "/res/banner.tif");
	EXPECT_EQ(std::vector<Int32>({op.x1, op.y1, op.x2, op.y2}), std::vector<Int32>({0, 0, 450, 30}));
	EXPECT_EQ(std::vector<Int32>({op.sx, op.sy, op.sw, op.sh}), std::vector<Int32>({0, 0, 900, 90}));
	EXPECT_EQ(op.flags, BMP_NORMALSCALED);
	// A picture that loads writes nothing to the console.
	EXPECT_CONSOLE();
}

TEST_F(UserAreas, AboutBannerStretchesItsWholePictureOverTheArea)
{
	AboutBanner banner;
	ASSERT_TRUE(banner.Init());
	ASSERT_NE(banner.bitmap, nullptr);
	// The source rectangle is checked against the bitmap's own size, so the test does not depend
	// on the picture's dimensions.
	const Int32 w = banner.bitmap->GetBw();
	const Int32 h = banner.bitmap->GetBh();
	// Makes sure the picture really loaded, so the later source-rectangle check compares against
	// real dimensions.
	ASSERT_GT(w, 0);

	const std::vector<DrawOp> ops = hosttest::PaintUserArea(banner, 120, 300);
	ASSERT_EQ(ops.size(), 1u) << Dump(ops);
	EXPECT_EQ(ops[0].bitmap, testutil::SourceDir() + "/res/about.tif");
	EXPECT_EQ(std::vector<Int32>({ops[0].x1, ops[0].y1, ops[0].x2, ops[0].y2}), std::vector<Int32>({0, 0, 120, 300}));
	EXPECT_EQ(std::vector<Int32>({ops[0].sx, ops[0].sy, ops[0].sw, ops[0].sh}), std::vector<Int32>({0, 0, w, h}));
	EXPECT_EQ(ops[0].flags, BMP_NORMALSCALED);
}

TEST_F(UserAreas, BannerPathStaysTheSameOverRepeatedInits)
{
	Banner banner;
	// A second Init must leave the path as it is, with no second "res/" prefix.
	banner.Init();
	banner.Init();
	EXPECT_EQ(banner.file.GetSystemPath(), testutil::SourceDir() + "/res/banner.tif");
	AboutBanner about;
	about.Init();
	about.Init();
	EXPECT_EQ(about.file.GetSystemPath(), testutil::SourceDir() + "/res/about.tif");
}

TEST_F(UserAreas, MissingPictureIsReportedWithResultAndPathAndStillDrawn)
{
	// An empty folder has no res/ in it, so both loads fail. Init still returns true and logs one
	// line per picture, in the order the two Inits ran.
	testutil::TempDir plugin;
	hosttest::SetPluginFolder(plugin.Path());
	Banner banner;
	AboutBanner about;
	EXPECT_TRUE(banner.Init());
	EXPECT_TRUE(about.Init());
	EXPECT_CONSOLE("Velkin: Error -1 in loading bitmap " + plugin.Path("res/banner.tif"),
		"Velkin: Error -1 in loading bitmap " + plugin.Path("res/about.tif"));
	// The console line records the source file that wrote it, which must be the user areas' code.
	EXPECT_NE(hosttest::ConsoleLines().at(0).file.find("userareas.cpp"), std::string::npos);

	// Even without a loaded picture, each area still issues its one bitmap draw.
	EXPECT_EQ(OpsOfKind(hosttest::PaintUserArea(banner, 900, 90), DrawOp::Kind::Bitmap).size(), 1u);
	EXPECT_EQ(OpsOfKind(hosttest::PaintUserArea(about, 400, 200), DrawOp::Kind::Bitmap).size(), 1u);
}

TEST_F(UserAreas, BannerWithoutBitmapLoadsNothingAndPaintsNothing)
{
	// The next two bitmap allocations fail, one for each area constructed below, so both start
	// with no bitmap.
	hosttest::FailNext(hosttest::FaultKind::BaseBitmap, 2);
	Banner banner;
	AboutBanner about;
	ASSERT_EQ(banner.bitmap, nullptr);
	ASSERT_EQ(about.bitmap, nullptr);
	EXPECT_TRUE(banner.Init());
	EXPECT_TRUE(about.Init());
	EXPECT_EQ(banner.file.GetSystemPath(), testutil::SourceDir() + "/res/banner.tif");
	// Without a bitmap, Init sets the path but loads and logs nothing, and painting draws nothing
	// at all.
	EXPECT_CONSOLE();
	EXPECT_TRUE(hosttest::PaintUserArea(banner, 900, 90).empty());
	EXPECT_TRUE(hosttest::PaintUserArea(about, 400, 200).empty());
}

// ---- comment -------------------------------------------------------------------------------------

struct Line
{
	// One drawn text line and the y it is drawn at; == and << let vectors of lines be compared and
	// printed by gtest.
	std::string text;
	Int32 y;
	bool operator==(const Line& other) const { return text == other.text && y == other.y; }
};
std::ostream& operator<<(std::ostream& os, const Line& line) { return os << "'" << line.text << "'@" << line.y; }

// One wrap check: a label, the comment text, the area size and the lines expected.
struct WrapCase
{
	const char* what;
	const char* text;
	Int32 width;
	Int32 height;
	std::vector<Line> lines;
};
std::ostream& operator<<(std::ostream& os, const WrapCase& c)
{
	return os << c.what << " ('" << c.text << "' in " << c.width << " x " << c.height << ")";
}

// Example: "one two three" in 63 pixels fits nine characters, "one two t". The break goes after
// the last blank, giving "one two " and then "three". With "abc  defgh" at three characters, the
// first blank overflows and ends "abc ", the second blank gets a line of its own, and the word is
// then cut.
const WrapCase kWrapCases[] = {
	{"fits on one line", "Sunny beach", 200, 40, {{"Sunny beach", 0}}},
	{"exactly as wide as the area", "abcde", 5 * kChar, 40, {{"abcde", 0}}},
	{"one pixel too narrow", "abcde", 5 * kChar - 1, 40, {{"abcd", 0}, {"e", kLine}}},
	{"breaks after the last blank, earlier blanks stay", "one two three", 9 * kChar, 40,
		{{"one two ", 0}, {"three", kLine}}},
	{"an overflowing blank ends the line", "abcd efgh", 4 * kChar, 40, {{"abcd ", 0}, {"efgh", kLine}}},
	{"every line ends with its blank", "a b c d e", 3 * kChar, 40, {{"a b ", 0}, {"c d ", kLine}, {"e", 2 * kLine}}},
	{"a long word is cut where it stops fitting", "abcdefghij", 4 * kChar, 40,
		{{"abcd", 0}, {"efgh", kLine}, {"ij", 2 * kLine}}},
	{"a line of the blank alone, then the word", "abc  defgh", 3 * kChar, 60,
		{{"abc ", 0}, {" ", kLine}, {"def", 2 * kLine}, {"gh", 3 * kLine}}},
	{"leftover text below the bottom is not drawn", "abcdefghij", 2 * kChar, 30,
		{{"ab", 0}, {"cd", kLine}, {"ef", 2 * kLine}}},
	{"the last line may be cut by the bottom", "abcdef", 2 * kChar, 2 * kLine + 1,
		{{"ab", 0}, {"cd", kLine}, {"ef", 2 * kLine}}},
	{"narrower than a character: empty lines", "abc", kChar - 1, 30, {{"", 0}, {"", kLine}, {"", 2 * kLine}}},
	{"no width at all", "abc", 0, 20, {{"", 0}, {"", kLine}}},
	{"blanks only are drawn", "   ", 200, 40, {{"   ", 0}}},
	{"no height: nothing drawn", "abc", 200, 0, {}},
	{"non-ASCII characters count one each", "\xc3\xa9t\xc3\xa9 \xc3\xa0 Z\xc3\xbcrich", 6 * kChar, 40,
		{{"\xc3\xa9t\xc3\xa9 \xc3\xa0 ", 0}, {"Z\xc3\xbcrich", kLine}}},
};

TEST_F(UserAreas, CommentWrapsToTheAreaWidth)
{
	for (const WrapCase& c : kWrapCases)
	{
		// A fresh field per case, so no text or state carries over from the case before.
		CommentField field;
		field.text = String(c.text);
		const std::vector<DrawOp> ops = hosttest::PaintUserArea(field, c.width, c.height);

		std::vector<Line> lines;
		for (const DrawOp& op : OpsOfKind(ops, DrawOp::Kind::Text))
		{
			// Every line starts at the left edge, unflagged, in the text colour on the background
			// colour.
			EXPECT_EQ(op.x1, 0) << c;
			EXPECT_EQ(op.flags, 0) << c;
			EXPECT_EQ(op.colourId, COLOR_TEXT) << c;
			EXPECT_EQ(op.backgroundId, COLOR_BG) << c;
			lines.push_back({op.text, op.y1});
		}
		EXPECT_EQ(lines, c.lines) << c << "\n" << Dump(ops);

		// The background is filled first, over the whole area.
		ASSERT_GE(ops.size(), 3u) << c;
		EXPECT_EQ(ops[0].kind, DrawOp::Kind::Pen) << c;
		EXPECT_EQ(ops[0].colourId, COLOR_BG) << c;
		EXPECT_EQ(ops[1].kind, DrawOp::Kind::Rectangle) << c;
		EXPECT_EQ(std::vector<Int32>({ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2}),
			std::vector<Int32>({0, 0, c.width, c.height}))
			<< c;
		// The text colour is set third even in the no-height case, where no line is drawn; only an
		// empty comment leaves it out.
		EXPECT_EQ(ops[2].kind, DrawOp::Kind::TextColour) << c;
	}
}

TEST_F(UserAreas, EmptyCommentFillsOnlyTheBackground)
{
	CommentField field;
	const std::vector<DrawOp> ops = hosttest::PaintUserArea(field, 200, 40);
	// An empty text stops after the fill, so the text colour is never set.
	ASSERT_EQ(ops.size(), 2u) << Dump(ops);
	EXPECT_EQ(ops[0].kind, DrawOp::Kind::Pen);
	EXPECT_EQ(ops[0].colourId, COLOR_BG);
	EXPECT_EQ(ops[1].kind, DrawOp::Kind::Rectangle);
	EXPECT_EQ(std::vector<Int32>({ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2}), std::vector<Int32>({0, 0, 200, 40}));
}

TEST_F(UserAreas, CommentInitEmptiesTheText)
{
	CommentField field;
	// Text left over from an earlier set must not survive Init.
	field.text = "left from the last set"_s;
	EXPECT_TRUE(field.Init());
	EXPECT_TRUE(field.text.IsEmpty());
}

// ---- sun swatch ----------------------------------------------------------------------------------

TEST_F(UserAreas, SwatchStartsAtTheBackgroundColourAndFillsWithItsColour)
{
	SunColorField swatch;
	swatch.colour = Vector(1.0, 0.5, 0.25);
	// Init replaces the colour with the background colour, whose 0 to 255 components are scaled to
	// 0 to 1 by dividing by 255.
	EXPECT_TRUE(swatch.Init());
	Int32 r = 0, g = 0, b = 0;
	ASSERT_TRUE(swatch.GetColorRGB(COLOR_BG, r, g, b));
	EXPECT_EQ(swatch.colour, Vector(r / 255.0, g / 255.0, b / 255.0));

	// Set again because Init overwrote it; painting must then fill the whole area, pen and
	// rectangle both in this colour.
	swatch.colour = Vector(1.0, 0.5, 0.25);
	const std::vector<DrawOp> ops = hosttest::PaintUserArea(swatch, 40, 20);
	ASSERT_EQ(ops.size(), 2u) << Dump(ops);
	EXPECT_EQ(ops[0].kind, DrawOp::Kind::Pen);
	EXPECT_EQ(ops[0].colour, Vector(1.0, 0.5, 0.25));
	EXPECT_EQ(ops[1].kind, DrawOp::Kind::Rectangle);
	EXPECT_EQ(ops[1].colour, Vector(1.0, 0.5, 0.25));
	EXPECT_EQ(std::vector<Int32>({ops[1].x1, ops[1].y1, ops[1].x2, ops[1].y2}), std::vector<Int32>({0, 0, 40, 20}));
}
}  // namespace
