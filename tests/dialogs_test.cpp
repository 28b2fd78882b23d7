// The manager's modal dialogs: adding a collection, the preview and the About box, opened as the
// manager opens them, with the user's input queued, and read back from their members, gadgets,
// titles, message boxes and console lines.
#include <filesystem>
#include <ostream>
#include <string>

#include "addcoll.h"
#include "c4d.h"
#include "hosttest/gui.h"
#include "preview.h"
#include "support/plugin_folder.h"
#include "testutil.h"
#include "version.h"

namespace
{
// Gadget ids in the three dialogs' layouts; the tests queue input to these ids and read gadgets
// back by them.
constexpr Int32 kAddCollName = 10089;
constexpr Int32 kAddCollFolder = 10090;
constexpr Int32 kPreviewImage = 10079;
constexpr Int32 kPreviewClose = 10080;
constexpr Int32 kAboutBanner = 10082;
constexpr Int32 kAboutVersion = 10083;
constexpr Int32 kAboutCopyright = 10084;
constexpr Int32 kAboutWebsite = 10085;
constexpr Int32 kAboutSibl = 10086;
constexpr Int32 kAboutClose = 10087;

// The warning box the add-collection dialog shows when OK is clicked with the name or the folder
// left empty.
const char* const kMissingInput = "Please enter a path to an sIBL collection folder, and give the collection a name.";

// The repository is the plug-in folder; a test that needs a broken one makes its own.
class Dialogs : public testutil::HostTest
{
protected:
	Dialogs() { hosttest::SetPluginFolder(testutil::SourceDir()); }
	// Checked when every test ends: no GUI error was recorded and no gadget call was refused, so a
	// dialog that touches a gadget its layout lacks fails the test even when the test's own checks
	// pass.
	~Dialogs() override
	{
		EXPECT_THAT(hosttest::GuiErrors(), testing::IsEmpty());
		EXPECT_THAT(hosttest::RefusedGadgetCalls(), testing::IsEmpty());
	}

	testutil::TempDir scratch;  // files a test makes
};

// Text reads a gadget's shown text through the host test layer; Title turns the dialog's title
// into UTF-8 so it compares with plain strings.
std::string Text(GeDialog& dlg, Int32 id) { return hosttest::Gadget(&dlg, id).text; }
std::string Title(const GeDialog& dlg) { return dlg.GetTitle().GetUtf8(); }

// ---- add collection ------------------------------------------------------------------------------

TEST_F(Dialogs, AddCollectionAcceptsANameAndAFolderAsEntered)
{
	AddCollDialog dlg;
	// Neither existence nor the list of collections is checked; blanks count as a name.
	hosttest::QueueModalSet(kAddCollName, "  ");
	hosttest::QueueModalSet(kAddCollFolder, "/no/such/folder");
	hosttest::QueueModalClick(IDC_OK);
	// The queued set and click are played inside the modal Open, so once it returns, accepted,
	// name and folder hold what OK read from the gadgets.
	EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false));

	EXPECT_TRUE(dlg.accepted);
	EXPECT_EQ(dlg.name, "  "_s);
	EXPECT_EQ(dlg.folder, Filename("/no/such/folder"));
	EXPECT_EQ(Title(dlg), "Add an sIBL collection");
	EXPECT_TRUE(hosttest::Boxes().empty());
	// Without a warning box, and with the modal dialog closed again once Open has returned.
	EXPECT_FALSE(dlg.IsOpen());
}

// A null field means no value is queued for that gadget; the last case differs by typing an empty
// name, which must be refused the same way.
struct MissingInputCase
{
	const char* what;
	const char* name;    // nullptr: not typed
	const char* folder;  // nullptr: not chosen
};
// Lets a failed check print the case by its label when streamed with << c.
std::ostream& operator<<(std::ostream& os, const MissingInputCase& c) { return os << c.what; }

const MissingInputCase kMissingInputCases[] = {
	{"no name", nullptr, "/sets/outdoor"},
	{"no folder", "Outdoor", nullptr},
	{"neither", nullptr, nullptr},
	{"empty name typed", "", "/sets/outdoor"},
};

TEST_F(Dialogs, AddCollectionWithoutNameOrFolderWarnsOnceAndAcceptsNothing)
{
	for (const MissingInputCase& c : kMissingInputCases)
	{
		// The boxes are cleared for each case so exactly one warning box is counted per case.
		hosttest::ClearBoxes();
		AddCollDialog dlg;
		if (c.name != nullptr)
			hosttest::QueueModalSet(kAddCollName, c.name);
		if (c.folder != nullptr)
			hosttest::QueueModalSet(kAddCollFolder, c.folder);
		hosttest::QueueModalClick(IDC_OK);
		// Open's result is not checked; what matters is that OK was refused with one message box.
		dlg.Open(-1, -1, 0, 0, false);

		EXPECT_FALSE(dlg.accepted) << c;
		ASSERT_EQ(hosttest::Boxes().size(), 1u) << c;
		EXPECT_EQ(hosttest::Boxes()[0].kind, "message") << c;
		EXPECT_EQ(hosttest::Boxes()[0].text, kMissingInput) << c;
	}
}

TEST_F(Dialogs, AddCollectionClosedWithoutOkAcceptsNothingAfterAnEarlierSuccess)
{
	AddCollDialog dlg;
	hosttest::QueueModalSet(kAddCollName, "Outdoor");
	hosttest::QueueModalSet(kAddCollFolder, "/sets/outdoor");
	hosttest::QueueModalClick(IDC_OK);
	dlg.Open(-1, -1, 0, 0, false);
	ASSERT_TRUE(dlg.accepted);

	// A second opening of the same object that ends in Cancel must turn accepted back to false
	// rather than keep the earlier true.
	hosttest::QueueModalClick(IDC_CANCEL);
	dlg.Open(-1, -1, 0, 0, false);
	EXPECT_FALSE(dlg.accepted);

	// The window's close box: no command at all.
	dlg.accepted = true;
	// accepted was set to true by hand, so a false afterwards can only come from this opening,
	// closed without any command.
	hosttest::QueueModalClose();
	dlg.Open(-1, -1, 0, 0, false);
	EXPECT_FALSE(dlg.accepted);
	EXPECT_TRUE(hosttest::Boxes().empty());
}

TEST_F(Dialogs, AddCollectionStartsFromEmptyGadgetsAtEveryOpening)
{
	AddCollDialog dlg;
	hosttest::QueueModalSet(kAddCollName, "Outdoor");
	hosttest::QueueModalSet(kAddCollFolder, "/sets/outdoor");
	hosttest::QueueModalClick(IDC_OK);
	dlg.Open(-1, -1, 0, 0, false);

	// OK reads the gadgets again, so an untouched second opening has nothing to accept.
	hosttest::QueueModalClick(IDC_OK);
	dlg.Open(-1, -1, 0, 0, false);
	EXPECT_FALSE(dlg.accepted);
	// The first opening shows no box, so the single box is the missing-input warning from the
	// untouched second opening.
	EXPECT_EQ(hosttest::Boxes().size(), 1u);
}

// ---- preview -------------------------------------------------------------------------------------

TEST_F(Dialogs, PreviewKeepsOnlyAnImageFileThatExists)
{
	// A real file and a directory named like an image, so the cases can tell an existing regular
	// file from any other path.
	const std::string image = scratch.Write("set/preview.jpg", "not decoded here");
	scratch.MakeDir("set/folder.jpg");
	// Only the existing file is kept; a missing file, a directory and an empty path all leave
	// imageFile empty.
	struct
	{
		std::string path;
		std::string kept;
	} const cases[] = {
		{image, image},
		{scratch.Path("set/missing.jpg"), ""},
		{scratch.Path("set/folder.jpg"), ""},
		{"", ""},
	};
	PreviewDialog dlg;
	for (const auto& c : cases)
	{
		// One dialog is reused, so the missing-file case after the kept file also shows that a
		// refused path replaces the earlier one instead of leaving it.
		dlg.SetImageFile(Filename(c.path.c_str()));
		EXPECT_EQ(dlg.imageFile.GetSystemPath(), c.kept) << c.path;
	}
}

TEST_F(Dialogs, PreviewShowsTheImageTitledWithTheSetAndClosesOnItsButton)
{
	// An image that exists in the source tree, so the image gadget is given a real file.
	const std::string image = testutil::SourceDir() + "/res/about.tif";
	PreviewDialog dlg;
	dlg.SetImageFile(Filename(image.c_str()));
	dlg.SetPresetName("Tropical Beach"_s);
	hosttest::QueueModalClick(kPreviewClose);
	EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false));

	EXPECT_EQ(Title(dlg), "Preview of Tropical Beach");
	const hosttest::GadgetInfo shown = hosttest::Gadget(&dlg, kPreviewImage);
	EXPECT_TRUE(shown.hasImage);
	EXPECT_EQ(shown.image, image);
	EXPECT_EQ(hosttest::PictureDecodes(), 0) << "its pixels wait for the picture to be drawn";
	EXPECT_CONSOLE();
}

TEST_F(Dialogs, PreviewWithoutImageOrNameStillOpens)
{
	// An empty name leaves the title as the bare word, without the set's name.
	struct
	{
		const char* name;
		const char* title;
	} const cases[] = {{"Tropical Beach", "Preview of Tropical Beach"}, {"", "Preview"}};
	for (const auto& c : cases)
	{
		PreviewDialog dlg;
		// The file was never written, so no image is set on the gadget, yet Open still succeeds
		// and sets the title.
		dlg.SetImageFile(Filename(scratch.Path("gone.jpg").c_str()));
		dlg.SetPresetName(String(c.name));
		hosttest::QueueModalClick(kPreviewClose);
		EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false)) << c.name;
		EXPECT_EQ(Title(dlg), c.title);
		EXPECT_FALSE(hosttest::Gadget(&dlg, kPreviewImage).hasImage) << c.name;
	}
	EXPECT_CONSOLE();
}

TEST_F(Dialogs, PreviewWithoutItsImageGadgetReportsAndStillSetsTheTitle)
{
	// A copy of the plug-in folder whose preview layout lacks its BITMAPBUTTON lines, so the image
	// gadget cannot be found.
	const plugin::CopiedPluginFolder folder;
	folder.DropLines("dialogs/DLG_VELKIN_PREVIEW.res", "BITMAPBUTTON");
	PreviewDialog dlg;
	dlg.SetPresetName("Tropical Beach"_s);
	// Open fails and imageGui stays null, but the title is still set and one error line goes to
	// the console.
	EXPECT_FALSE(dlg.Open(-1, -1, 0, 0, false));
	EXPECT_EQ(dlg.imageGui, nullptr);
	EXPECT_EQ(Title(dlg), "Preview of Tropical Beach");
	EXPECT_CONSOLE("Velkin: error in creating interface, thumbnails will not be visible!");
}

// ---- About box -----------------------------------------------------------------------------------

TEST_F(Dialogs, AboutShowsVersionCopyrightLinksAndPictureAtEveryOpening)
{
	AboutDialog dlg;
	// Two openings of one object, so texts, links and the banner picture must be set at every
	// opening, not only the first.
	for (int opening = 1; opening <= 2; ++opening)
	{
		hosttest::QueueModalClick(kAboutClose);
		EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false)) << "opening " << opening;

		EXPECT_EQ(Title(dlg), "About Velkin") << "opening " << opening;
		EXPECT_EQ(Text(dlg, kAboutVersion), "Current version: 2.0  (for Cinema 4D R26.1)") << "opening " << opening;
		const std::string copyright = Text(dlg, kAboutCopyright);
		EXPECT_TRUE(copyright.ends_with(", September 2022")) << copyright;
		EXPECT_GT(copyright.size(), std::string(", September 2022").size()) << copyright;
		EXPECT_EQ(hosttest::Gadget(&dlg, kAboutWebsite).linkText, "Tarnwick website");
		EXPECT_EQ(hosttest::Gadget(&dlg, kAboutSibl).linkText, "Smart IBL overview");
		EXPECT_TRUE(hosttest::Gadget(&dlg, kAboutWebsite).link.starts_with("http"));
		EXPECT_TRUE(hosttest::Gadget(&dlg, kAboutSibl).link.starts_with("http"));

		// The banner gadget must carry the dialog's own banner user area, and its last paint must
		// draw exactly one bitmap, the picture from the source tree.
		ASSERT_EQ(hosttest::AttachedUserArea(&dlg, kAboutBanner), &dlg.banner);
		const std::vector<hosttest::DrawOp> paint = hosttest::LastPaint(dlg.banner);
		ASSERT_EQ(paint.size(), 1u);
		EXPECT_EQ(paint[0].bitmap, testutil::SourceDir() + "/res/about.tif");
	}
	// After both openings the dialog still holds the version and date texts it built.
	EXPECT_EQ(dlg.versionText, "Current version: 2.0  (for Cinema 4D R26.1)"_s);
	EXPECT_EQ(dlg.dateText, "September 2022"_s);
	EXPECT_CONSOLE();
}

TEST_F(Dialogs, AboutWithoutLinkGadgetsOrPictureStillShowsItsTexts)
{
	const plugin::CopiedPluginFolder folder;
	// The link gadgets are dropped from the layout and the picture removed; the texts must still
	// appear, and the picture's load failure is reported with its path.
	folder.DropLines("dialogs/DLG_VELKIN_ABOUT.res", "HYPERLINK");
	folder.Remove("res/about.tif");
	AboutDialog dlg;
	hosttest::QueueModalClick(kAboutClose);
	EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false));

	EXPECT_EQ(Title(dlg), "About Velkin");
	EXPECT_EQ(Text(dlg, kAboutVersion), "Current version: 2.0  (for Cinema 4D R26.1)");
	EXPECT_TRUE(Text(dlg, kAboutCopyright).ends_with(", September 2022"));
	EXPECT_CONSOLE("Velkin: Error -1 in loading bitmap " + folder.Path("res/about.tif"));
}

// ---- every dialog ----------------------------------------------------------------------------------

TEST_F(Dialogs, WithoutItsLayoutADialogSaysSoAndDoesNotOpen)
{
	// One object of each dialog, each opened in turn with its own layout file removed from a fresh
	// copy of the plug-in folder.
	AddCollDialog addCollection;
	PreviewDialog preview;
	AboutDialog about;
	const struct
	{
		GeModalDialog* dialog;
		const char* layout;
		const char* line;
	} rows[] = {
		{&addCollection, "DLG_VELKIN_ADD_COLLECTION", "Velkin: could not load resource file for Add Collection dialog box."},
		{&preview, "DLG_VELKIN_PREVIEW", "Velkin: could not load resource file for Preview dialog box."},
		{&about, "DLG_VELKIN_ABOUT", "Velkin: could not load resource file for About box."},
	};
	for (const auto& row : rows)
	{
		// The folder copy lives for one round only, so each dialog sees only its own layout
		// missing.
		const plugin::CopiedPluginFolder folder;
		folder.Remove("res/dialogs/" + std::string(row.layout) + ".res");
		// Cleared so the console check sees only this dialog's line.
		hosttest::ClearConsole();
		EXPECT_FALSE(row.dialog->Open(-1, -1, 0, 0, false)) << row.layout;
		EXPECT_CONSOLE_LINE(row.line);
		// The title stays empty because the failed load ends the opening before the title is set.
		EXPECT_EQ(Title(*row.dialog), "") << row.layout << ": nothing after the failed load";
	}
	EXPECT_FALSE(addCollection.accepted);
	// The three failed loads leave resource errors behind; they are expected here and cleared.
	hosttest::ClearResourceErrors();
}
}  // namespace
