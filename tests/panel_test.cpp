// The preset browser panel: a set shown completely in the information panel, the panel's empty
// state and its mode-dependent enable states, the thumbnails, list rows and status line of the
// shown sets, and thumbnail clicks however many sets are shown.
#include <string>
#include <vector>

#include "hosttest/gui.h"
#include "sibl.h"
#include "support/manager_fixture.h"
#include "support/plugin_folder.h"
#include "testutil.h"

namespace
{
// Gadget ids read directly by the tests. The status line holds the fill message. The thumbnail
// group's children are one button per shown set. The list has one row per set.
constexpr Int32 kStatusLine = 10007;
constexpr Int32 kThumbnailGroup = 10008;
constexpr Int32 kList = 10010;

// The sun swatch takes this colour, 51 of 255 in each channel, when a set has no sun and after a
// reset.
const Vector kBackground(51 / 255.0, 51 / 255.0, 51 / 255.0);

std::string SampleFolder(const std::string& set)
{
	// Gives image paths as full strings. For example, SampleFolder("Desert_Noon") +
	// "/Desert_Noon_thumb.jpg" is the path the image gadget must show.
	return testutil::SourceDir() + "/samples/" + set;
}

// Replaces the shown list with count records at their defaults.
void MakeShownSets(Int32 count)
{
	// Resetting first keeps records of an earlier call out of the new list. A count of zero leaves
	// the list empty.
	PresetLibrary::presets.Reset();
	if (count == 0)
		return;
	// The slots are grown, then constructed with ConstructPresetRange, and only after that counted
	// by SetCount. This way every record the tests index through presets[i] has its defaults.
	Preset* first = PresetLibrary::presets.Grow(count, true);
	ASSERT_NE(first, nullptr);
	ConstructPresetRange(first, count);
	PresetLibrary::presets.SetCount(count);
}

// A set with every field the panel shows.
void FillDesertNoon(Preset& p)
{
	// The folder is a real sample folder, so the thumbnail named by icofile is found inside it.
	p.folder = Filename(SampleFolder("Desert_Noon").c_str());
	p.iblFile = Filename("Desert_Noon.ibl");
	p.icofile = "Desert_Noon_thumb.jpg"_s;
	p.previewfile = "Desert_Noon_preview.jpg"_s;
	p.name = "Desert Noon"_s;
	p.author = "Velkin samples"_s;
	// A non-ASCII character checks that the location text reaches its gadget unchanged.
	p.location = "Tabernas, Almer\u00eda"_s;
	p.comment = "Clear midday sky over dry sand, with a low sun and long shadows"_s;
	// Latitude 37.048 is shown as "37.048° N". The negative longitude -2.39 is shown as "2.39° W":
	// the sign picks the hemisphere letter and is dropped from the number.
	p.geolat = "37.048"_s;
	p.geolong = "-2.39"_s;
	p.link = "https://example.org/velkin/samples"_s;
	p.date = "2024:07:02"_s;
	p.time = "12:45:00"_s;
	p.hasSun = true;
	p.suncolor = Vector(1.0, 0.5, 0.25);
	// Only the counts of lights and lightsmiths are shown, as "3" and "2" in gadgets 10023 and
	// 10025.
	ASSERT_TRUE(p.lights.Allocate(3));
	p.lightCount = 3;
	ASSERT_TRUE(p.lightsmiths.Allocate(2));
	p.lightsmithCount = 2;
}

// A set that names nothing the panel could show beyond its name.
void FillBare(Preset& p)
{
	// Only name, folder, thumbnail and sun are set. Preview, link, lights and the other texts keep
	// their defaults, which the clearing test checks are emptied.
	p.folder = Filename(SampleFolder("Quiet_Meadow").c_str());
	p.name = "Bare"_s;
	p.icofile = "missing_thumb.jpg"_s;
	// The sun colour is not the background, so a background swatch proves the colour is chosen by
	// hasSun alone.
	p.hasSun = false;
	p.suncolor = Vector(0.9, 0.9, 0.9);
}

class PanelTest : public managertest::ManagerFixture
{
protected:
	void SetUp() override
	{
		ManagerFixture::SetUp();
		// Each test starts with the dialog open, so every gadget exists before a set is shown.
		Open();
	}
	void TearDown() override
	{
		// A gadget call the host refused fails the test here. A test that expects refusals must
		// clear them before teardown.
		EXPECT_THAT(hosttest::RefusedGadgetCalls(), testing::IsEmpty());
		ManagerFixture::TearDown();
	}

	std::string Text(Int32 id) { return Gadget(id).text; }

	// As the loading does: rows removed and thumbnails flushed, then the browser filled.
	void Fill(Int32 count, const char* message = " preset(s) loaded")
	{
		// Rows are removed from last to first, so each removal leaves the lower indices where they
		// were.
		for (Int32 line = manager.presetListView.GetItemCount() - 1; line >= 0; --line)
			manager.presetListView.RemoveItem(line);
		// Flushing the group before the fill drops the earlier thumbnails, so the new ones are not
		// added to them.
		manager.LayoutFlushGroup(kThumbnailGroup);
		manager.FillPresetBrowser(count, String(message));
		// Stored after the fill, matching the rows and thumbnails just made.
		manager.presetCount = count;
	}
};

// The texts the area's last paint drew, in order.
std::vector<std::string> PaintedTexts(const GeUserArea& area)
{
	std::vector<std::string> texts;
	// Only text operations are kept. For the comment field each entry is one wrapped line.
	for (const hosttest::DrawOp& op : hosttest::LastPaint(area))
		if (op.kind == hosttest::DrawOp::Kind::Text)
			texts.push_back(op.text);
	return texts;
}

// The colour of the last rectangle the area's last paint filled.
Vector PaintedFill(const GeUserArea& area)
{
	// Starts as an impossible colour, so a paint with no rectangle never matches a real colour.
	// With several rectangles, the last one wins.
	Vector fill(-1.0, -1.0, -1.0);
	for (const hosttest::DrawOp& op : hosttest::LastPaint(area))
		if (op.kind == hosttest::DrawOp::Kind::Rectangle)
			fill = op.colour;
	return fill;
}

// Pairs a gadget id with its exact expected text, so a table drives the checks.
struct ShownText
{
	Int32 gadget;
	const char* text;
};
}  // namespace

TEST_F(PanelTest, ShowsEveryFieldOfASet)
{
	MakeShownSets(1);
	FillDesertNoon(PresetLibrary::presets[0]);
	// Taken before the show, so the checks below count only the repaints ShowPresetInfo causes.
	const int commentPaints = hosttest::PaintCount(manager.commentField);
	const int swatchPaints = hosttest::PaintCount(manager.sunColorField);

	manager.ShowPresetInfo(0);

	// The time field 12:45:00 is shown as "12:45 PM". The coordinates gain degree signs and
	// hemisphere letters, and the light counts become plain numbers.
	const ShownText texts[] = {
		{10014, "Desert Noon"},
		{10015, "Velkin samples"},
		{10016, "Tabernas, Almer\u00eda"},
		{10019, "37.048\u00b0 N"},
		{10020, "2.39\u00b0 W"},
		{10021, "July 2, 2024"},
		{10022, "12:45 PM"},
		{10023, "3"},
		{10025, "2"},
	};
	for (const ShownText& t : texts)
		EXPECT_EQ(Text(t.gadget), t.text) << "gadget " << t.gadget;

	// The image path is the set's folder, a slash and icofile.
	const hosttest::GadgetInfo image = Gadget(10012);
	EXPECT_TRUE(image.hasImage);
	EXPECT_EQ(image.image, SampleFolder("Desert_Noon") + "/Desert_Noon_thumb.jpg");
	// The link gadget shows the link string both as target and as text.
	EXPECT_EQ(Gadget(10017).link, "https://example.org/velkin/samples");
	EXPECT_EQ(Gadget(10017).linkText, "https://example.org/velkin/samples");
	EXPECT_TRUE(Gadget(10013).ownEnabled) << "preview";
	// Both areas repaint with the set's values: the comment wrapped to its 300 pixels, the swatch
	// filled with the sun's colour.
	EXPECT_EQ(hosttest::PaintCount(manager.commentField), commentPaints + 1);
	// The first wrapped line keeps its trailing space. A change to the width or the text measure
	// moves the break.
	EXPECT_EQ(PaintedTexts(manager.commentField),
		(std::vector<std::string>{"Clear midday sky over dry sand, with a low ", "sun and long shadows"}));
	EXPECT_EQ(hosttest::PaintCount(manager.sunColorField), swatchPaints + 1);
	EXPECT_EQ(PaintedFill(manager.sunColorField), Vector(1.0, 0.5, 0.25));
}

TEST_F(PanelTest, ASetWithoutImageLinkSunOrLightsClearsWhatTheSetBeforeShowed)
{
	MakeShownSets(2);
	FillDesertNoon(PresetLibrary::presets[0]);
	FillBare(PresetLibrary::presets[1]);
	// Showing the full set first puts a value into every field, so the second show has something
	// to clear.
	manager.ShowPresetInfo(0);

	manager.ShowPresetInfo(1);

	// Each field the bare set lacks is emptied rather than left from the first set. The counts
	// become "0", not "".
	EXPECT_FALSE(Gadget(10012).hasImage);
	EXPECT_EQ(Gadget(10017).link, "");
	EXPECT_EQ(Gadget(10017).linkText, "");
	EXPECT_FALSE(Gadget(10013).ownEnabled) << "no preview file";
	for (Int32 id : {10015, 10016, 10019, 10020, 10021, 10022})
		EXPECT_EQ(Text(id), "") << "gadget " << id;
	EXPECT_EQ(Text(10023), "0");
	EXPECT_EQ(Text(10025), "0");
	EXPECT_EQ(manager.commentField.text, ""_s);
	EXPECT_EQ(manager.sunColorField.colour, kBackground) << "no sun: the interface background";
}

TEST_F(PanelTest, APreviewFileNameEnablesPreviewEvenWhenTheFileIsMissing)
{
	MakeShownSets(1);
	FillBare(PresetLibrary::presets[0]);
	// Only the file name is checked, not the file.
	PresetLibrary::presets[0].previewfile = "not_there.jpg"_s;
	manager.ShowPresetInfo(0);
	EXPECT_TRUE(Gadget(10013).ownEnabled);
}

// The layout is read at every opening; one without the image, link and sIBL-Edit folder gadgets
// still opens, names the two the panel misses, and the panel shows and empties all the rest.
TEST_F(PanelTest, ALayoutWithoutImageLinkOrFolderGadgetsStillShowsTheRest)
{
	// The dialog must be closed first so the next Open reads the altered layout. An empty string
	// means the close succeeded.
	ASSERT_EQ(hosttest::CloseDialog(&manager), "");
	const plugin::CopiedPluginFolder folder;
	// The layout is changed in a copy of the plugin folder by dropping the lines that declare
	// these three gadgets.
	for (const char* gadget : {"BITMAPBUTTON IDC_INFO_IMAGE", "HYPERLINK IDC_INFO_LINK", "FILENAME IDC_SIBLEDIT_FOLDER"})
		folder.DropLines("dialogs/DLG_VELKIN_MANAGER.res", gadget);
	// Clearing the console lets EXPECT_CONSOLE see only this opening's messages. The missing
	// folder field logs nothing.
	hosttest::ClearConsole();
	Open();
	EXPECT_CONSOLE("Velkin: error in creating interface, thumbnails will not be visible!",
		"Velkin: error in creating interface, hyperlinks will not be visible!");
	// The show and reset below run with all three pointers null.
	EXPECT_EQ(manager.thumbnailGui, nullptr);
	EXPECT_EQ(manager.linkGui, nullptr);
	EXPECT_EQ(manager.sibleditFolderGui, nullptr);

	MakeShownSets(1);
	FillDesertNoon(PresetLibrary::presets[0]);
	manager.ShowPresetInfo(0);
	EXPECT_EQ(Text(10014), "Desert Noon");
	EXPECT_EQ(Text(10021), "July 2, 2024");
	EXPECT_TRUE(Gadget(10013).ownEnabled) << "preview";
	manager.ResetPresetDisplay();
	EXPECT_EQ(Text(10014), "");
	EXPECT_FALSE(Gadget(10013).ownEnabled);
	// Enabling the missing folder field is the one call the host refuses, without a word.
	EXPECT_THAT(hosttest::RefusedGadgetCalls(),
		testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(testing::HasSubstr("Enable 10066: no such gadget"))));
	// Cleared so TearDown's empty check passes. The test above has already checked that the
	// refused calls are only the enable of 10066.
	hosttest::ClearRefusedGadgetCalls();
}

TEST_F(PanelTest, ResetEmptiesThePanelCompletely)
{
	MakeShownSets(1);
	FillDesertNoon(PresetLibrary::presets[0]);
	// The fill writes a status line, so the reset has one to clear.
	Fill(1);
	manager.ShowPresetInfo(0);
	// Taken after the show, so the next check counts only what the reset asks for.
	const int commentPaints = hosttest::PaintCount(manager.commentField);

	manager.ResetPresetDisplay();

	for (Int32 id : {10014, 10015, 10016, 10019, 10020, 10021, 10022, 10023, 10025})
		EXPECT_EQ(Text(id), "") << "gadget " << id;
	EXPECT_FALSE(Gadget(10012).hasImage);
	EXPECT_EQ(Gadget(10017).link, "");
	EXPECT_EQ(Gadget(10017).linkText, "");
	EXPECT_FALSE(Gadget(10013).ownEnabled);
	EXPECT_EQ(Gadget(kStatusLine).status, "");
	EXPECT_EQ(manager.commentField.text, ""_s);
	EXPECT_EQ(manager.sunColorField.colour, kBackground);
	EXPECT_EQ(hosttest::PaintCount(manager.commentField), commentPaints) << "a reset asks for no repaint";

	// The next paint, whatever causes it, shows the empty state.
	ASSERT_TRUE(hosttest::ResizeUserArea(&manager, 10018, 300, 72));
	ASSERT_TRUE(hosttest::ResizeUserArea(&manager, 10024, 48, 16));
	// Each resize forces a paint. The comment area, at 300 by 72, then draws no text, and the
	// swatch, at 48 by 16, fills with the background.
	EXPECT_TRUE(PaintedTexts(manager.commentField).empty());
	EXPECT_EQ(PaintedFill(manager.sunColorField), kBackground);
}

TEST_F(PanelTest, ResetSetsTheModeDependentEnableStates)
{
	// Three inputs (platform, filter, all collections) and the four enable states they must give.
	struct Row
	{
		bool windows, filterOn, allCollections;
		bool siblEdit, collections, clearFilter, otherFilterGadgets;
	};
	// In these rows, 10028 and 10066 follow the platform alone. 10005 and 10061 are off only when
	// all collections is on. 10059 follows the filter, and 10058, 10053, 10054 and 10050 are its
	// opposite.
	const Row rows[] = {
		{true, false, false, true, true, false, true},
		{false, false, false, false, true, false, true},
		{true, true, false, true, true, true, false},
		{false, true, true, false, false, true, false},
		{true, false, true, true, false, false, true},
	};
	for (const Row& row : rows)
	{
		manager.isWindows = row.windows;
		manager.filterActive = row.filterOn;
		manager.settings.allCollections = row.allCollections;

		manager.ResetPresetDisplay();

		// Labels each failure with the row that caused it.
		std::ostringstream where;
		where << "windows " << row.windows << " filter " << row.filterOn << " all " << row.allCollections;
		for (Int32 id : {10028, 10066})
			EXPECT_EQ(Gadget(id).ownEnabled, row.siblEdit) << where.str() << " gadget " << id;
		for (Int32 id : {10005, 10061})
			EXPECT_EQ(Gadget(id).ownEnabled, row.collections) << where.str() << " gadget " << id;
		EXPECT_EQ(Gadget(10059).ownEnabled, row.clearFilter) << where.str();
		for (Int32 id : {10058, 10053, 10054, 10050})
			EXPECT_EQ(Gadget(id).ownEnabled, row.otherFilterGadgets) << where.str() << " gadget " << id;
	}
}

TEST_F(PanelTest, ResetEnablesTheRadiusOnlyForSpheresWithTheStandardRenderer)
{
	const struct
	{
		Int32 engine;
		bool spheres, radius;
	} rows[] = {{0, true, true}, {0, false, false}, {1, true, false}};
	for (const auto& row : rows)
	{
		manager.settings.renderEngine = row.engine;
		manager.settings.useSpheres = row.spheres;
		manager.ResetPresetDisplay();
		EXPECT_EQ(Gadget(10069).ownEnabled, row.radius) << "engine " << row.engine << " spheres " << row.spheres;
	}
}

TEST_F(PanelTest, FillingWithNoSetsOnlyWritesTheStatusLine)
{
	// Taken before the fill, so each notice the fill sends counts once.
	const int dataChanged = hosttest::ListDataChangedCount(&manager, kList);
	const int layoutChanged = hosttest::LayoutChangedCount(&manager, kThumbnailGroup);

	Fill(0);

	EXPECT_TRUE(hosttest::ListRows(&manager, kList).empty());
	EXPECT_TRUE(Gadget(kThumbnailGroup).children.empty());
	EXPECT_EQ(Gadget(kStatusLine).status, "0 preset(s) loaded");
	// Even with no sets, the list and the thumbnail group each get one change notice.
	EXPECT_EQ(hosttest::ListDataChangedCount(&manager, kList), dataChanged + 1);
	EXPECT_EQ(hosttest::LayoutChangedCount(&manager, kThumbnailGroup), layoutChanged + 1);
}

TEST_F(PanelTest, FillingMakesARowAndAThumbnailPerSet)
{
	MakeShownSets(3);
	FillDesertNoon(PresetLibrary::presets[0]);
	FillBare(PresetLibrary::presets[1]);
	// The third set keeps its defaults apart from the name, so its thumbnail has no image.
	PresetLibrary::presets[2].name = "Third"_s;

	// The message follows the count directly: "3" plus the message.
	Fill(3, " preset(s) loaded (*** note: filter is ON ***)");

	const std::vector<hosttest::ListRow> rows = hosttest::ListRows(&manager, kList);
	ASSERT_EQ(rows.size(), 3u);
	const char* names[] = {"Desert Noon", "Bare", "Third"};
	for (Int32 i = 0; i < 3; ++i)
	{
		// A row's id is the set's index, which is how a row maps back to presets[i].
		EXPECT_EQ(rows[i].id, i);
		EXPECT_EQ(rows[i].data.GetString(LIST_COLUMN_NAME).GetUtf8(), names[i]) << "row " << i;
	}
	// A fill selects the first row.
	EXPECT_EQ(hosttest::ListSelection(&manager, kList), std::vector<Int32>{0});

	const std::vector<Int32> thumbnails = Gadget(kThumbnailGroup).children;
	// Thumbnail ids run on from THUMBNAIL_FIRST_ID in set order, so set i's button is
	// THUMBNAIL_FIRST_ID + i.
	EXPECT_EQ(thumbnails, (std::vector<Int32>{THUMBNAIL_FIRST_ID, THUMBNAIL_FIRST_ID + 1, THUMBNAIL_FIRST_ID + 2}));
	for (Int32 i = 0; i < 3; ++i)
	{
		const hosttest::GadgetInfo t = Gadget(THUMBNAIL_FIRST_ID + i);
		EXPECT_EQ(t.kind, "bitmapbutton") << i;
		EXPECT_EQ(t.tooltip, names[i]) << i;
		EXPECT_TRUE(t.button) << i;
		EXPECT_EQ(t.border, BORDER_OUT) << i;
		EXPECT_EQ(t.width, 48) << i;
		EXPECT_EQ(t.height, 48) << i;
		EXPECT_EQ(t.hasImage, i == 0) << "only the first set's picture exists: " << i;
	}
	EXPECT_EQ(Gadget(THUMBNAIL_FIRST_ID).image, SampleFolder("Desert_Noon") + "/Desert_Noon_thumb.jpg");
	EXPECT_EQ(Gadget(kStatusLine).status, "3 preset(s) loaded (*** note: filter is ON ***)");
}

TEST_F(PanelTest, WithoutASelectionObjectTheFirstRowIsNotHighlighted)
{
	MakeShownSets(2);
	const int dataChanged = hosttest::ListDataChangedCount(&manager, kList);
	// The next selection object cannot be made. The fill still adds both rows, but it selects
	// none.
	hosttest::FailNext(hosttest::FaultKind::BaseSelect);

	Fill(2);

	EXPECT_EQ(hosttest::ListRows(&manager, kList).size(), 2u);
	EXPECT_TRUE(hosttest::ListSelection(&manager, kList).empty());
	// Unlike a normal fill, no data-changed notice is sent either.
	EXPECT_EQ(hosttest::ListDataChangedCount(&manager, kList), dataChanged);
}

// With ids 5000 + i the 1004th set's thumbnail was menu entry 6003 and the 1031st "About...".
TEST_F(PanelTest, ThumbnailsBeyondAThousandSetsSelectTheirSet)
{
	// 1031 sets carry the thumbnail ids more than a thousand past THUMBNAIL_FIRST_ID.
	constexpr Int32 count = 1031;
	MakeShownSets(count);
	for (Int32 i = 0; i < count; ++i)
		PresetLibrary::presets[i].name = String("Set ") + String::IntToString(i);
	Fill(count);

	// Each click selects that set, shows its name in 10014, turns tab group 10003 to 10009 and
	// selects its row.
	for (Int32 index : {0, 1003, 1004, 1010, 1030})
	{
		ASSERT_EQ(Click(THUMBNAIL_FIRST_ID + index), "") << index;
		EXPECT_EQ(manager.currentPreset, index);
		EXPECT_EQ(Text(10014), "Set " + std::to_string(index));
		EXPECT_EQ(Gadget(10003).value.GetInt32(), 10009) << "the tab group turns to the set's page";
		EXPECT_EQ(hosttest::ListSelection(&manager, kList), std::vector<Int32>{index});
	}
	// No error dialog and a dialog still open show that no click was taken for another command.
	EXPECT_TRUE(hosttest::GuiErrors().empty()) << "no modal dialog was opened";
	EXPECT_TRUE(manager.IsOpen()) << "no menu command ran";

	// An id of the range past the shown sets is no thumbnail.
	const BaseContainer msg;
	// THUMBNAIL_FIRST_ID + 1031 is one past the last thumbnail, so currentPreset stays at 1030
	// from the last click.
	manager.Command(THUMBNAIL_FIRST_ID + count, msg);
	EXPECT_EQ(manager.currentPreset, 1030);
}
