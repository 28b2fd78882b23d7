// The stand-in's user areas: attachment, the size rule, painting on request, the fixed font
// metrics and the record of every draw call.
#include <nlohmann/json.hpp>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"
#include "fixtures/res/every_gadget/res/c4d_symbols.h"

namespace
{
// Paints a background, a line of text and a bitmap; logs its hooks.
class Area : public GeUserArea
{
public:
	Bool Init() override
	{
		log.push_back("Init");
		return true;
	}
	Bool InitValues() override
	{
		log.push_back("InitValues");
		return true;
	}
	// A minW of 0 means no minimum and returns false. The unsized area sets only minW = 64 and
	// gets 64x40, so a minimum height of 0 from a true return is replaced by the height of 40.
	Bool GetMinSize(Int32& w, Int32& h) override
	{
		if (minW == 0)
			return false;
		w = minW;
		h = minH;
		return true;
	}
	// Logs the size the host settles on, e.g. "Sized 120x26" for the area whose resource size is
	// 120, -26.
	void Sized(Int32 w, Int32 h) override { log.push_back("Sized " + std::to_string(w) + "x" + std::to_string(h)); }
	// Each call to this method is logged before anything is drawn. The draw calls below appear in
	// the host's record in this same order, after a "paint" entry the host adds itself.
	void DrawMsg(Int32, Int32, Int32, Int32, const BaseContainer&) override
	{
		log.push_back("DrawMsg");
		OffScreenOn();
		DrawSetPen(COLOR_BG);
		// The rectangle's corners are inclusive, so an area of 120x26 is filled from 0,0 to
		// 119,25.
		DrawRectangle(0, 0, GetWidth() - 1, GetHeight() - 1);
		DrawSetTextCol(COLOR_TEXT, COLOR_TRANS);
		// The font height is fixed at 13, so the text is recorded at y 13, as "text 'Hello' 0 13
		// flags 1".
		DrawText(text, 0, DrawGetFontHeight(), DRAWTEXT_HALIGN_CENTER);
		DrawSetPen(Vector(1.0, 0.5, 0.0));
		DrawLine(0, 0, 5, 5);
		// Only the detached test sets a bitmap. Without one, the record of an attached area ends
		// with the line.
		if (bitmap != nullptr)
			DrawBitmap(bitmap, 0, 0, GetWidth(), GetHeight(), 0, 0, 900, 90, BMP_NORMALSCALED);
	}

	std::vector<std::string> log;
	// The Redraw test changes this to "Second" before repainting, to show that the paint reads the
	// current text.
	maxon::String text = "Hello"_s;
	// The area does not free this bitmap. The test that allocates it also frees it.
	BaseBitmap* bitmap = nullptr;
	// Left at 0, GetMinSize reports no minimum. Only the unsized area's minW is set.
	Int32 minW = 0, minH = 0;
};

class AreaDialog : public GeDialog
{
public:
	// Loads the fixture resource, then attaches both areas to their USERAREA gadgets. Only the
	// first attach passes COREMESSAGE and keeps its result.
	Bool CreateLayout() override
	{
		// The resource must be initialised from the fixture folder before LoadDialogResource reads
		// the layout from it.
		_resource.Init(Filename((testutil::FixtureDir() + "/res/every_gadget").c_str()));
		LoadDialogResource(DLG_EVERY_GADGET, &_resource, 0);
		attached = AttachUserArea(area, IDC_AREA, USERAREAFLAGS::COREMESSAGE);
		AttachUserArea(unsized, IDC_AREA_UNSIZED);
		return true;
	}
	// The areas are members, so they end with the dialog. The either-order test covers areas that
	// end before or after the window instead.
	Area area;
	Area unsized;
	bool attached = false;

private:
	GeResource _resource;
};

class HostUserArea : public testutil::HostTest
{
};

// Turns each recorded op into its text form, so that a whole paint can be compared as one vector
// of strings.
std::vector<std::string> Texts(const std::vector<hosttest::DrawOp>& ops)
{
	std::vector<std::string> out;
	for (const hosttest::DrawOp& op : ops)
		out.push_back(hosttest::DrawOpText(op));
	return out;
}

TEST_F(HostUserArea, OpeningInitialisesSizesAndPaintsEachArea)
{
	AreaDialog dlg;
	dlg.unsized.minW = 64;
	// Opening the dialog runs CreateLayout, which attaches the areas, then sizes and paints each
	// one before Open returns.
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	EXPECT_TRUE(dlg.attached);
	EXPECT_EQ(dlg.area.log, (std::vector<std::string>{"Init", "InitValues", "Sized 120x26", "DrawMsg"}));
	EXPECT_EQ(dlg.area.GetWidth(), 120) << "SIZE 120, -26: a negative size counts as its absolute value";
	EXPECT_EQ(dlg.area.GetHeight(), 26);
	EXPECT_EQ(dlg.area.GetId(), IDC_AREA);
	EXPECT_EQ(hosttest::AttachedUserArea(&dlg, IDC_AREA), &dlg.area);
	EXPECT_EQ(dlg.unsized.GetWidth(), 64) << "no SIZE: GetMinSize";
	EXPECT_EQ(dlg.unsized.GetHeight(), 40) << "no SIZE and no minimum: 40";

	// The dump keys gadgets by their id written as a decimal string.
	const nlohmann::json dump = nlohmann::json::parse(hosttest::DialogJson(&dlg))["gadgets"][std::to_string(IDC_AREA)];
	EXPECT_EQ(dump["size"], nlohmann::json::array({120, 26}));
	EXPECT_EQ(dump["texts"], nlohmann::json::array({"Hello"}));
	// The fill is the colour the background rectangle resolved to, the same rgb(0.2,0.2,0.2) shown
	// in the record below.
	EXPECT_EQ(dump["fill"], nlohmann::json::array({0.2, 0.2, 0.2}));

	EXPECT_EQ(Texts(hosttest::UserAreaDraws(&dlg, IDC_AREA)), (std::vector<std::string>{
		"paint 0 0 119 25",
		"offscreen",
		"pen 1000",
		"rect 0 0 119 25 rgb(0.2,0.2,0.2)",
		"textcol 1003 1100",
		"text 'Hello' 0 13 flags 1",
		"pen rgb(1,0.5,0)",
		"line 0 0 5 5 rgb(1,0.5,0)",
	}));
}

TEST_F(HostUserArea, RedrawPaintsAtOnceWhileTheWindowIsOpen)
{
	AreaDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// Clearing also resets the paint count. After this single Redraw, PaintCount reads 1.
	hosttest::ClearDraws(dlg.area);
	dlg.area.text = "Second"_s;
	dlg.area.Redraw(false);
	const std::vector<hosttest::DrawOp> paint = hosttest::LastPaint(&dlg, IDC_AREA);
	// LastPaint omits the host's leading "paint" entry. Of the opening's 8 entries, 7 remain, and
	// the text op moves from index 5 to index 4.
	ASSERT_EQ(paint.size(), 7u);
	EXPECT_EQ(paint[4].kind, hosttest::DrawOp::Kind::Text);
	EXPECT_EQ(paint[4].text, "Second");
	// "Second" has 6 characters at 7 pixels each, so the text ends at x2 = 42.
	EXPECT_EQ(paint[4].x2, 42) << "7 pixels a character";
	EXPECT_EQ(paint[4].colourId, COLOR_TEXT);
	EXPECT_EQ(hosttest::PaintCount(dlg.area), 1);

	// A resize calls Sized and then DrawMsg, so the log ends with DrawMsg and the paint count
	// becomes 2.
	EXPECT_TRUE(hosttest::ResizeUserArea(&dlg, IDC_AREA, 300, 13));
	EXPECT_EQ(dlg.area.log.back(), "DrawMsg");
	EXPECT_EQ(dlg.area.GetWidth(), 300);

	// Closed: no paint.
	ASSERT_EQ(hosttest::CloseDialog(&dlg), "");
	// Once the window is closed, Redraw paints nothing and the count stays at 2.
	dlg.area.Redraw();
	EXPECT_EQ(hosttest::PaintCount(dlg.area), 2);
}

TEST_F(HostUserArea, FontMetricsAreFixed)
{
	Area area;
	struct Row
	{
		const char* text;
		Int32 width;
	};
	// "Grüße" has 5 characters but 7 UTF-8 bytes. The expected 35 shows that width counts
	// characters, 7 pixels each. The empty string gives 0.
	const Row rows[] = {{"", 0}, {"a", 7}, {"Hello world", 77}, {"Grüße", 35}};
	for (const Row& row : rows)
		EXPECT_EQ(area.DrawGetTextWidth(maxon::String(row.text)), row.width) << row.text;
	EXPECT_EQ(area.DrawGetFontHeight(), 13);
	area.DrawSetFont(FONT_BOLD);
	// Choosing the bold font leaves the fixed height of 13 unchanged.
	EXPECT_EQ(area.DrawGetFontHeight(), 13);
}

TEST_F(HostUserArea, DetachedAreasPaintAtTheGivenSizeAndBitmapsAreRecorded)
{
	Area area;
	area.bitmap = BaseBitmap::Alloc();
	ASSERT_NE(area.bitmap, nullptr);
	const std::string file = testutil::FixtureDir() + "/images/red_4x3.tif";
	ASSERT_EQ(area.bitmap->Init(Filename(file.c_str())), IMAGERESULT::OK);
	// Paints an area that belongs to no dialog at the given 900x90. Sized is logged first, then
	// DrawMsg draws the bitmap last.
	const std::vector<hosttest::DrawOp> paint = hosttest::PaintUserArea(area, 900, 90);
	ASSERT_FALSE(paint.empty());
	// The op names the file, the bitmap's 4x3 size, the destination and source rectangles that
	// DrawMsg passed, and the mode as a number.
	EXPECT_EQ(hosttest::DrawOpText(paint.back()), "bitmap '" + file + "' 4x3 to 0 0 900 90 from 0 0 900 90 mode 1");
	EXPECT_EQ(area.log.front(), "Sized 900x90");
	BaseBitmap::Free(area.bitmap);
}

TEST_F(HostUserArea, AreasAndWindowsMayEndInEitherOrder)
{
	{
		auto area = std::make_unique<Area>();
		AreaDialog dlg;
		ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
		// A second attach to IDC_AREA replaces the dialog's own area, and the replaced area's id
		// falls back to IDC_STATIC.
		ASSERT_TRUE(dlg.AttachUserArea(*area, IDC_AREA));
		EXPECT_EQ(hosttest::AttachedUserArea(&dlg, IDC_AREA), area.get()) << "a second attach replaces the first";
		EXPECT_EQ(dlg.area.GetId(), IDC_STATIC);
		// Destroying an attached area while the dialog lives detaches it: the gadget then reports
		// no area.
		area.reset();
		EXPECT_EQ(hosttest::AttachedUserArea(&dlg, IDC_AREA), nullptr);
	}
	// Declared before the inner dialog, this area outlives it.
	Area outliving;
	{
		AreaDialog dlg;
		ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
		ASSERT_TRUE(dlg.AttachUserArea(outliving, IDC_AREA_UNSIZED));
		// IDC_PAGE_TWO is not a USERAREA gadget, so the attach is refused.
		EXPECT_FALSE(dlg.AttachUserArea(outliving, IDC_PAGE_TWO)) << "only USERAREA gadgets take areas";
	}
	// Redraw after its dialog has gone must not reach the window. The area's id has reset to
	// IDC_STATIC.
	outliving.Redraw();
	EXPECT_EQ(outliving.GetId(), IDC_STATIC);
}
}  // namespace
