// The stand-in's dialogs as the module and the harness use them: opening and closing, gadget
// values and ranges, enable states, drop-downs, radio groups, tabs, dynamic groups with custom
// GUIs, the status line, menus, list views, modal dialogs with their input queue, and boxes.
#include <functional>

#include <nlohmann/json.hpp>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"
#include "fixtures/res/every_gadget/res/c4d_symbols.h"

namespace
{
std::string Plugin() { return testutil::FixtureDir() + "/res/every_gadget"; }
std::string Image(const char* name) { return testutil::FixtureDir() + "/images/" + name; }

struct Command
{
	Int32 id;
	BaseContainer msg;
};

// Records its hooks; the layout is the fixture's every-gadget dialog plus whatever `extra` adds.
template <typename Base>
class Recording : public Base
{
public:
	// Logs the hook, then loads DLG_EVERY_GADGET afresh on every open, so reopening rebuilds the
	// whole layout. If the load fails it returns false before `extra` runs. `extra` runs after the
	// resource, so it can empty, replace or append to resource gadgets. `layoutResult` lets a test
	// make the open fail after the layout was built.
	Bool CreateLayout() override
	{
		calls.push_back("CreateLayout");
		// The resource is re-initialised on each call from the fixture plugin directory.
		_resource.Init(Filename(Plugin().c_str()));
		if (!this->LoadDialogResource(DLG_EVERY_GADGET, &_resource, 0))
			return false;
		if (extra)
			extra(*this);
		return layoutResult;
	}
	Bool InitValues() override
	{
		calls.push_back("InitValues");
		return true;
	}
	// The message is stored before `onCommand` runs, so the callback can already see its own
	// command at `commands.back()`. The hook always reports the command as handled.
	Bool Command(Int32 id, const BaseContainer& msg) override
	{
		commands.push_back({id, msg});
		if (onCommand)
			onCommand(id, msg);
		return true;
	}
	// Returning true vetoes the close: with `keepOpen` set, `Close()` returns false and the window
	// stays open.
	Bool AskClose() override
	{
		calls.push_back("AskClose");
		return keepOpen;
	}
	void DestroyWindow() override { calls.push_back("DestroyWindow"); }

	// Hook names in the order they ran; tests compare whole sequences such as CreateLayout,
	// InitValues, AskClose, DestroyWindow.
	std::vector<std::string> calls;
	// Qualified with `::` because the member function `Command` hides the struct's name inside the
	// class.
	std::vector<::Command> commands;
	bool keepOpen = false;
	bool layoutResult = true;
	// Optional layout additions, called with the dialog after the resource has loaded.
	std::function<void(GeDialog&)> extra;
	std::function<void(Int32, const BaseContainer&)> onCommand;

private:
	GeResource _resource;
};
using TestDialog = Recording<GeDialog>;
using TestModal = Recording<GeModalDialog>;

// Empty fixture; the per-test setup and teardown come from `testutil::HostTest`.
class HostDialog : public testutil::HostTest
{
};

// ---- opening and closing -----------------------------------------------------------------------

TEST_F(HostDialog, AsyncOpenBuildsOnceAndClosesWhenAskCloseAllows)
{
	TestDialog dlg;
	// The dialog is registered under the id passed to Open, which `FindDialog` and `OpenDialogs`
	// then report.
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1025128, -1, -1, 0, 0));
	EXPECT_TRUE(dlg.IsOpen());
	EXPECT_EQ(dlg.calls, (std::vector<std::string>{"CreateLayout", "InitValues"}));
	EXPECT_EQ(hosttest::FindDialog(1025128), &dlg);
	EXPECT_EQ(hosttest::OpenDialogs(), std::vector<GeDialog*>{&dlg});

	// `calls` stays at two entries, proving that no second CreateLayout or InitValues ran.
	EXPECT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1025128)) << "opening an open dialog only brings it forward";
	EXPECT_EQ(dlg.calls.size(), 2u);

	dlg.keepOpen = true;
	// `Close` asks AskClose first; the veto leaves the dialog open.
	EXPECT_FALSE(dlg.Close());
	EXPECT_TRUE(dlg.IsOpen());
	// `CloseDialog` follows the harness convention: an empty string means success, any other text
	// describes the failure.
	EXPECT_NE(hosttest::CloseDialog(&dlg), "");
	EXPECT_TRUE(dlg.IsOpen());

	dlg.keepOpen = false;
	EXPECT_EQ(hosttest::CloseDialog(&dlg), "");
	EXPECT_FALSE(dlg.IsOpen());
	// DestroyWindow is the last hook once the close goes through, and the id is unregistered.
	EXPECT_EQ(dlg.calls.back(), "DestroyWindow");
	EXPECT_EQ(hosttest::FindDialog(1025128), nullptr);
	// The window is gone: gadget calls fail, the harness still reads the last state.
	EXPECT_FALSE(dlg.SetBool(IDC_CHECK, true));
	Bool value = true;
	EXPECT_FALSE(dlg.GetBool(IDC_CHECK, value));
	// The harness keeps the last gadget state after the window is gone, so `Gadget` still finds
	// IDC_CHECK.
	EXPECT_TRUE(hosttest::Gadget(&dlg, IDC_CHECK).exists);

	// Opening again builds the layout anew.
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1025128));
	EXPECT_EQ(std::count(dlg.calls.begin(), dlg.calls.end(), "CreateLayout"), 2);
}

TEST_F(HostDialog, FailedLayoutLeavesTheDialogClosed)
{
	TestDialog dlg;
	// CreateLayout builds the layout but then returns false, so Open must fail and register
	// nothing under id 5.
	dlg.layoutResult = false;
	EXPECT_FALSE(dlg.Open(DLG_TYPE::ASYNC, 5));
	EXPECT_FALSE(dlg.IsOpen());
	EXPECT_EQ(hosttest::FindDialog(5), nullptr);
}

// ---- values, ranges, enable --------------------------------------------------------------------

TEST_F(HostDialog, ValuesAreKeptByKindAndClampedIntoTheirRange)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// The largest Float64 serves as an upper bound that no test value reaches.
	const Float big = maxon::LIMIT<Float64>::MAX;

	EXPECT_TRUE(dlg.SetBool(IDC_CHECK, true, false));
	// Arguments are value, minimum, maximum and step; 15 lies above the maximum 10.
	EXPECT_TRUE(dlg.SetInt32(IDC_ARROWS, 15, 0, 10, 1));
	EXPECT_TRUE(dlg.SetFloat(IDC_NUMBER, -3.5, 0.0, big, 0.1, FORMAT_FLOAT, 0.0, 0.0, false, false));
	// SetMeter marks the gadget as a meter; the flag and the maximum are checked further down.
	EXPECT_TRUE(dlg.SetMeter(IDC_SLIDER, 5000.0, 0.0, big, 1.0, false));
	EXPECT_TRUE(dlg.SetFloat(IDC_EDITSLIDER, 2.75, 0.0, 10.0));
	EXPECT_TRUE(dlg.SetString(IDC_LABEL, "Hello"_s));
	EXPECT_TRUE(dlg.SetString(IDC_EDIT, "typed"_s));

	struct Row
	{
		Int32 id;
		Int32 asInt;
		Float asFloat;
	};
	// Each gadget is read both as Int32 and as Float, so cross-kind reads are covered too; the
	// check box reads as 1 and 1.0.
	const Row rows[] = {
		{IDC_ARROWS, 10, 10.0},     // 15 clamped to the maximum
		{IDC_NUMBER, 0, 0.0},       // -3.5 clamped to the minimum
		{IDC_SLIDER, 5000, 5000.0},
		{IDC_EDITSLIDER, 2, 2.75},  // Int32 read truncates
		{IDC_CHECK, 1, 1.0},
	};
	for (const Row& row : rows)
	{
		// The sentinels make an output that was never written fail the comparison.
		Int32 i = -1;
		Float f = -1.0;
		EXPECT_TRUE(dlg.GetInt32(row.id, i)) << row.id;
		EXPECT_EQ(i, row.asInt) << row.id;
		EXPECT_TRUE(dlg.GetFloat(row.id, f)) << row.id;
		EXPECT_EQ(f, row.asFloat) << row.id;
	}
	Bool b = false;
	EXPECT_TRUE(dlg.GetBool(IDC_CHECK, b));
	EXPECT_TRUE(b);
	maxon::String s;
	EXPECT_TRUE(dlg.GetString(IDC_EDIT, s));
	EXPECT_EQ(s.GetUtf8(), "typed");
	// A static text has no getter in this test, so its text is read through the harness.
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_LABEL).text, "Hello");

	const hosttest::GadgetInfo slider = hosttest::Gadget(&dlg, IDC_SLIDER);
	EXPECT_TRUE(slider.meter);
	EXPECT_EQ(slider.max, big);
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_NUMBER).format, FORMAT_FLOAT);
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_NUMBER).step, 0.1);

	// NaN is stored as the minimum.
	EXPECT_TRUE(dlg.SetFloat(IDC_NUMBER, std::nan(""), 1.5, 9.0));
	Float f = 0.0;
	EXPECT_TRUE(dlg.GetFloat(IDC_NUMBER, f));
	EXPECT_EQ(f, 1.5);

	// Calls that do not fit the gadget, or no gadget.
	EXPECT_FALSE(dlg.SetBool(IDC_EDIT, true));
	// A list view takes no string value.
	EXPECT_FALSE(dlg.SetString(IDC_LIST, "x"_s));
	EXPECT_FALSE(dlg.GetBool(IDC_EDIT, b));
	Int32 none = 0;
	EXPECT_FALSE(dlg.GetInt32(99999, none));
	// A tab group's Int32 value must be the id of one of its pages; IDC_CHECK is not, IDC_PAGE_TWO
	// is.
	EXPECT_FALSE(dlg.SetInt32(IDC_TABS, IDC_CHECK)) << "a tab group takes only its page ids";
	EXPECT_TRUE(dlg.SetInt32(IDC_TABS, IDC_PAGE_TWO));
	Int32 page = 0;
	EXPECT_TRUE(dlg.GetInt32(IDC_TABS, page));
	EXPECT_EQ(page, IDC_PAGE_TWO);
}

TEST_F(HostDialog, CallsAnOpenWindowRefusesAreRecorded)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// The title becomes the quoted prefix of every refusal record below.
	dlg.SetTitle("Probe"_s);
	// Accepted calls leave no record; only the four refused calls that follow appear.
	EXPECT_TRUE(dlg.SetString(IDC_LABEL, "taken"_s));
	EXPECT_FALSE(dlg.SetString(IDC_COMBO, "no text"_s));
	EXPECT_FALSE(dlg.Enable(9999, false));
	EXPECT_FALSE(dlg.SetInt32(IDC_TABS, IDC_RADIO_A));
	// A group without a status line answers BFM_SETSTATUSBAR with a nil value and records the
	// refusal.
	EXPECT_TRUE(dlg.SendMessage(IDC_THUMBS, BaseContainer(BFM_SETSTATUSBAR)).IsNil());
	// Gadget ids appear as decimal numbers in the refusal texts.
	const auto id = [](Int32 gadget) { return std::to_string(gadget); };
	EXPECT_EQ(hosttest::RefusedGadgetCalls(),
		(std::vector<std::string>{"\"Probe\": SetString " + id(IDC_COMBO) + " on a combobox",
			"\"Probe\": Enable 9999: no such gadget",
			"\"Probe\": SetInt32 " + id(IDC_TABS) + " on a tab: " + id(IDC_RADIO_A) + " is none of its pages",
			"\"Probe\": SendMessage " + id(IDC_THUMBS) + " on a group: no status line"}));

	// A closed window has no layout to disagree with: its calls fail without a record.
	ASSERT_EQ(hosttest::CloseDialog(&dlg), "");
	// The log is cleared first, so an empty log afterwards proves that the closed window added
	// nothing.
	hosttest::ClearRefusedGadgetCalls();
	EXPECT_FALSE(dlg.Enable(9999, false));
	EXPECT_TRUE(hosttest::RefusedGadgetCalls().empty());
}

TEST_F(HostDialog, DisablingAGroupDisablesWhatIsInsideIt)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// IDC_MAIN is a group that contains IDC_BUTTON.
	EXPECT_TRUE(dlg.Enable(IDC_MAIN, false));
	// `enabled` is the effective state, false while any enclosing group is disabled; `ownEnabled`
	// is the gadget's own flag, which stays true.
	EXPECT_FALSE(hosttest::Gadget(&dlg, IDC_BUTTON).enabled);
	EXPECT_TRUE(hosttest::Gadget(&dlg, IDC_BUTTON).ownEnabled);
	EXPECT_FALSE(dlg.IsEnabled(IDC_BUTTON));
	// A click on a disabled gadget fails with a message mentioning "disabled" and never reaches
	// Command.
	EXPECT_THAT(hosttest::Click(&dlg, IDC_BUTTON), ::testing::HasSubstr("disabled"));
	EXPECT_TRUE(dlg.commands.empty());

	// Re-enabling the group restores the button, since its own flag was never cleared.
	EXPECT_TRUE(dlg.Enable(IDC_MAIN, true));
	EXPECT_EQ(hosttest::Click(&dlg, IDC_BUTTON), "");
	ASSERT_EQ(dlg.commands.size(), 1u);
	EXPECT_EQ(dlg.commands[0].id, IDC_BUTTON);
	// A click arrives as a BFM_ACTION message whose BFM_ACTION_ID repeats the gadget id.
	EXPECT_EQ(dlg.commands[0].msg.GetId(), BFM_ACTION);
	EXPECT_EQ(dlg.commands[0].msg.GetInt32(BFM_ACTION_ID), IDC_BUTTON);
	EXPECT_FALSE(dlg.Enable(99999, false));
}

// ---- choices -----------------------------------------------------------------------------------

TEST_F(HostDialog, DropDownEntriesAndUserChoicesReachCommand)
{
	TestDialog dlg;
	// `extra` runs after the resource is loaded, so FreeChildren removes the resource's entries
	// before the two new ones are added.
	dlg.extra = [](GeDialog& d) {
		d.FreeChildren(IDC_COMBO);
		d.AddChild(IDC_COMBO, 7000, "Default"_s);
		d.AddChild(IDC_COMBO, 7001, "64 x 64"_s);
	};
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	const hosttest::GadgetInfo combo = hosttest::Gadget(&dlg, IDC_COMBO);
	ASSERT_EQ(combo.entries.size(), 2u) << "FreeChildren removed the resource's entries";
	EXPECT_EQ(combo.entries[1].text, "64 x 64");
	// The value 5 set by the resource survives, although no entry has that id any longer.
	EXPECT_EQ(combo.value.GetInt32(), 5) << "entries do not change the value";

	struct Case
	{
		Int32 id;
		const char* input;
		Int32 value;  // -1: refused
	};
	// UserSet picks a drop-down or radio entry by its text or by its decimal id; "7002" and
	// "Nothing" match no entry. The tab group accepts a page title but refuses "2001".
	const Case cases[] = {
		{IDC_COMBO, "64 x 64", 7001},
		{IDC_COMBO, "7000", 7000},
		{IDC_COMBO, "7002", -1},
		{IDC_COMBO, "Nothing", -1},
		{IDC_RADIO, "Option B", IDC_RADIO_B},
		{IDC_RADIO, "2014", IDC_RADIO_A},
		{IDC_TABS, "Second page", IDC_PAGE_TWO},
		{IDC_TABS, "2001", -1},
	};
	for (const Case& c : cases)
	{
		dlg.commands.clear();
		// UserSet returns an empty string on success and a failure text otherwise.
		const std::string failure = hosttest::UserSet(&dlg, c.id, c.input);
		// A refused input must leave the value alone and send no Command.
		if (c.value < 0)
		{
			EXPECT_NE(failure, "") << c.input;
			EXPECT_TRUE(dlg.commands.empty()) << c.input;
			continue;
		}
		EXPECT_EQ(failure, "") << c.input;
		Int32 v = 0;
		EXPECT_TRUE(dlg.GetInt32(c.id, v)) << c.input;
		EXPECT_EQ(v, c.value) << c.input;
		ASSERT_EQ(dlg.commands.size(), 1u) << c.input;
		// The Command message carries the newly chosen value in BFM_ACTION_VALUE.
		EXPECT_EQ(dlg.commands[0].msg.GetInt32(BFM_ACTION_VALUE), c.value) << c.input;
	}
}

TEST_F(HostDialog, UserInputByKind)
{
	TestDialog dlg;
	// The range 0 to 10 is set during layout, so the user's "42" is clamped to 10.
	dlg.extra = [](GeDialog& d) { d.SetInt32(IDC_ARROWS, 3, 0, 10); };
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	struct Case
	{
		Int32 id;
		const char* input;
		bool ok;
	};
	// `ok` means UserSet returned an empty string. Static texts, links and unknown ids refuse
	// every input, and malformed numbers or booleans are refused as well.
	const Case cases[] = {
		{IDC_CHECK, "on", true},
		{IDC_CHECK, "maybe", false},
		{IDC_ARROWS, "42", true},     // clamped to 10
		{IDC_ARROWS, "4x", false},
		{IDC_EDIT, "free text", true},
		{IDC_FOLDER, "/some/folder", true},
		{IDC_LABEL, "text", false},   // static texts take no input
		{IDC_LINK, "x", false},
		{12345, "1", false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(hosttest::UserSet(&dlg, c.id, c.input).empty(), c.ok) << c.id << " " << c.input;
	Int32 arrows = 0;
	EXPECT_TRUE(dlg.GetInt32(IDC_ARROWS, arrows));
	EXPECT_EQ(arrows, 10);
	// The inputs after the folder are all refused, so the folder's command is the last one. It
	// carries the path as a Filename in BFM_ACTION_VALUE.
	EXPECT_EQ(dlg.commands.back().id, IDC_FOLDER);
	EXPECT_EQ(dlg.commands.back().msg.GetData(BFM_ACTION_VALUE).GetFilename().GetSystemPath(), "/some/folder");

	// A click toggles a check box and reports the new value.
	dlg.commands.clear();
	// The check box was switched on above, so the click turns it off and reports 0.
	EXPECT_EQ(hosttest::Click(&dlg, IDC_CHECK), "");
	EXPECT_EQ(dlg.commands.at(0).msg.GetInt32(BFM_ACTION_VALUE), 0);
	// SetValueOnly changes the value without a Command, so only the click's command remains.
	EXPECT_EQ(hosttest::SetValueOnly(&dlg, IDC_EDIT, "quiet"), "");
	EXPECT_EQ(dlg.commands.size(), 1u) << "SetValueOnly delivers no Command";
}

// ---- dynamic groups and custom GUIs ------------------------------------------------------------

TEST_F(HostDialog, FlushedGroupTakesTheGadgetsAddedAfterwards)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// One settings container is reused for every button; only the tooltip changes per button.
	BaseContainer settings;
	settings.SetInt32(BITMAPBUTTON_BORDER, 4);
	settings.SetBool(BITMAPBUTTON_BUTTON, true);

	// The second flush removes the first round's three buttons, so the group ends with three
	// children, not six, and LayoutChanged is counted twice.
	for (int round = 0; round < 2; ++round)
	{
		ASSERT_TRUE(dlg.LayoutFlushGroup(IDC_THUMBS));
		for (Int32 i = 0; i < 3; ++i)
		{
			settings.SetString(BITMAPBUTTON_TOOLTIP, maxon::String::IntToString(i));
			// AddCustomGui returns the new gadget; FindCustomGui with the same id and type must
			// return the same pointer.
			C4DGadget* added = dlg.AddCustomGui(1000000 + i, CUSTOMGUI_BITMAPBUTTON, maxon::String(), 0, 48, 48, settings);
			ASSERT_NE(added, nullptr);
			auto* button = static_cast<BitmapButtonCustomGui*>(dlg.FindCustomGui(1000000 + i, CUSTOMGUI_BITMAPBUTTON));
			ASSERT_EQ(button, added);
			// The picture is 4 by 3 pixels, which is what imageWidth and imageHeight report below.
			EXPECT_TRUE(button->SetImage(Filename(Image("red_4x3.png").c_str()), false));
		}
		dlg.LayoutChanged(IDC_THUMBS);
	}
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_THUMBS).children, (std::vector<Int32>{1000000, 1000001, 1000002}));
	EXPECT_EQ(hosttest::LayoutChangedCount(&dlg, IDC_THUMBS), 2);
	const hosttest::GadgetInfo thumb = hosttest::Gadget(&dlg, 1000002);
	EXPECT_EQ(thumb.tooltip, "2");
	EXPECT_EQ(thumb.border, 4);
	EXPECT_TRUE(thumb.button);
	EXPECT_EQ(thumb.imageWidth, 4);
	EXPECT_EQ(thumb.imageHeight, 3);
	// Gadgets added in code are marked as not coming from the resource.
	EXPECT_FALSE(thumb.fromResource);

	// A clickable thumbnail reaches Command with its id.
	EXPECT_EQ(hosttest::Click(&dlg, 1000001), "");
	EXPECT_EQ(dlg.commands.back().id, 1000001);
	EXPECT_EQ(hosttest::Click(&dlg, IDC_IMAGE), "") << "the resource's bitmap button has BUTTON";

	// Found only with the right type; gone after a flush.
	EXPECT_EQ(dlg.FindCustomGui(1000000, CUSTOMGUI_HYPER_LINK_STATIC), nullptr);
	EXPECT_EQ(dlg.FindCustomGui(IDC_BUTTON, CUSTOMGUI_BITMAPBUTTON), nullptr);
	EXPECT_EQ(dlg.AddCustomGui(5, 424242, maxon::String(), 0, 1, 1, BaseContainer()), nullptr) << "unknown custom GUI type";
	EXPECT_TRUE(dlg.LayoutFlushGroup(IDC_THUMBS));
	EXPECT_EQ(dlg.FindCustomGui(1000000, CUSTOMGUI_BITMAPBUTTON), nullptr);
	EXPECT_TRUE(hosttest::Gadget(&dlg, IDC_THUMBS).children.empty());
	// Flushing applies only to groups; a button is refused.
	EXPECT_FALSE(dlg.LayoutFlushGroup(IDC_BUTTON)) << "only groups are flushed";
}

TEST_F(HostDialog, GroupsBuiltInCodeNestAtTheInsertionPoint)
{
	TestDialog dlg;
	dlg.extra = [](GeDialog& d) {
		// Group 7000 is laid out in two columns and titled "Code".
		d.GroupBegin(7000, BFH_SCALEFIT, 2, 0, "Code"_s, 0);
		d.AddButton(7001, 0, 0, 0, "In code"_s);
		d.GroupBegin(0, BFH_SCALEFIT, 1, 0, ""_s, 0);  // arranges only
		d.AddButton(7003, 0, 0, 0, "Inner"_s);
		d.GroupEnd();
		d.GroupEnd();
		d.AddCheckbox(7002, 0, 0, 0, "After"_s);
		// AddDlgGroup with DLG_OK adds the IDC_OK button after the code-built gadgets.
		d.AddDlgGroup(DLG_OK);
	};
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// Children of the id-less inner group count as children of 7000.
	EXPECT_EQ(hosttest::Gadget(&dlg, 7000).children, (std::vector<Int32>{7001, 7003})) << "a group without id is looked through";
	EXPECT_EQ(hosttest::Gadget(&dlg, 7000).text, "Code");
	EXPECT_EQ(hosttest::Gadget(&dlg, 7002).kind, "checkbox");
	// GadgetIds lists gadgets in layout order. Code-built gadgets follow the resource's, so they
	// form the last five entries.
	const std::vector<Int32> ids = hosttest::GadgetIds(&dlg);
	EXPECT_EQ(std::vector<Int32>(ids.end() - 5, ids.end()), (std::vector<Int32>{7000, 7001, 7003, 7002, IDC_OK}));
}

TEST_F(HostDialog, CustomGuisKeepTheirData)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	// FindCustomGui returns a generic pointer; the casts rely on the type passed in matching the
	// gadget.
	auto* image = static_cast<BitmapButtonCustomGui*>(dlg.FindCustomGui(IDC_IMAGE, CUSTOMGUI_BITMAPBUTTON));
	auto* link = static_cast<HyperLinkCustomGui*>(dlg.FindCustomGui(IDC_LINK, CUSTOMGUI_HYPER_LINK_STATIC));
	auto* folder = static_cast<BaseCustomGui<CUSTOMGUI_FILENAME>*>(dlg.FindCustomGui(IDC_FOLDER, CUSTOMGUI_FILENAME));
	ASSERT_NE(image, nullptr);
	ASSERT_NE(link, nullptr);
	ASSERT_NE(folder, nullptr);

	EXPECT_TRUE(image->SetImage(Filename(Image("red_4x3.tif").c_str()), false));
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_IMAGE).image, Image("red_4x3.tif"));
	EXPECT_TRUE(hosttest::Gadget(&dlg, IDC_IMAGE).hasImage);
	// A file that cannot be loaded makes SetImage fail and leaves the gadget without a picture.
	EXPECT_FALSE(image->SetImage(Filename(Image("missing.tif").c_str()), false));
	EXPECT_FALSE(hosttest::Gadget(&dlg, IDC_IMAGE).hasImage);
	EXPECT_TRUE(image->SetImage(nullptr, false, false)) << "a null bitmap clears the picture";
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_IMAGE).image, "");

	// Handed over without copying: the button frees it (ASan checks).
	BaseBitmap* bmp = BaseBitmap::Alloc();
	ASSERT_NE(bmp, nullptr);
	ASSERT_EQ(bmp->Init(6, 2), IMAGERESULT::OK);
	// The test never frees `bmp` itself.
	EXPECT_TRUE(image->SetImage(bmp, false));
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_IMAGE).imageWidth, 6);
	BaseBitmap* kept = BaseBitmap::Alloc();
	ASSERT_EQ(kept->Init(2, 2), IMAGERESULT::OK);
	// With these flags the test keeps ownership of `kept` and frees it right after the call.
	EXPECT_TRUE(image->SetImage(kept, true, true));
	BaseBitmap::Free(kept);

	const maxon::String target = "https://example.org/sets"_s;
	const maxon::String shown = "Example"_s;
	// The first call sets target and shown text; the second passes no target, so the target stays
	// and only the shown text changes, to the target string.
	EXPECT_TRUE(link->SetLinkString(&target, &shown));
	EXPECT_TRUE(link->SetLinkString(nullptr, &target));
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_LINK).link, "https://example.org/sets");
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_LINK).linkText, "https://example.org/sets");

	// The folder gadget starts with an empty filename.
	EXPECT_TRUE(folder->GetData().GetValue().GetFilename().IsEmpty());
	EXPECT_TRUE(folder->SetData(GeData(Filename("/sets/one"))));
	EXPECT_EQ(folder->GetData().GetValue().GetFilename().GetSystemPath(), "/sets/one");
	// A user edit through the harness also updates the data the custom GUI returns.
	EXPECT_EQ(hosttest::UserSet(&dlg, IDC_FOLDER, "/sets/two"), "");
	EXPECT_EQ(folder->GetData().GetValue().GetFilename().GetSystemPath(), "/sets/two");
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_FOLDER).filename, "/sets/two");
}

// ---- status line, colours, menus ---------------------------------------------------------------

TEST_F(HostDialog, StatusLineGoesToTheScrollGroupWithAStatusBar)
{
	TestDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	BaseContainer msg;
	msg.SetId(BFM_SETSTATUSBAR);
	msg.SetString(BFM_STATUSBAR_TXT, "12 preset(s) loaded"_s);
	// An accepted status message answers with a DA_LONG value; the text goes to the scroll group's
	// status line.
	EXPECT_EQ(dlg.SendMessage(IDC_SCROLL, msg).GetType(), DA_LONG);
	EXPECT_EQ(hosttest::Gadget(&dlg, IDC_SCROLL).status, "12 preset(s) loaded");
	EXPECT_TRUE(dlg.SendMessage(IDC_THUMBS, msg).IsNil()) << "a plain group has no status bar";
	// Any other message id sent to the scroll group is ignored and answered with nil.
	BaseContainer other(12345);
	EXPECT_TRUE(dlg.SendMessage(IDC_SCROLL, other).IsNil());
}

TEST_F(HostDialog, InterfaceColoursAreFixed)
{
	// The dialog is never opened: colour lookups need no window.
	TestDialog dlg;
	struct Row
	{
		Int32 id;
		Int32 r, g, b;
		bool known;
	};
	// For known ids the colour is fixed; unknown ids return false and still write 0 into all three
	// outputs, overwriting the -1 sentinels.
	const Row rows[] = {{COLOR_BG, 51, 51, 51, true}, {COLOR_TEXT, 204, 204, 204, true}, {COLOR_TRANS, 0, 0, 0, false}, {4711, 0, 0, 0, false}};
	for (const Row& row : rows)
	{
		Int32 r = -1, g = -1, b = -1;
		EXPECT_EQ(dlg.GetColorRGB(row.id, r, g, b), row.known) << row.id;
		EXPECT_EQ(std::vector<Int32>({r, g, b}), std::vector<Int32>({row.r, row.g, row.b})) << row.id;
	}
}

TEST_F(HostDialog, MenusAreBuiltAndChosen)
{
	TestDialog dlg;
	dlg.extra = [](GeDialog& d) {
		// The menu is cleared first, so it holds only the entries added here.
		d.MenuFlushAll();
		d.MenuSubBegin("File"_s);
		d.MenuAddString(6012, "Apply preset"_s);
		d.MenuAddSeparator();
		d.MenuAddString(6010, "Close Manager"_s);
		d.MenuSubEnd();
		d.MenuSubBegin("Help"_s);
		d.MenuAddString(6030, "About..."_s);
		d.MenuSubEnd();
		// MenuFinished marks the menu as complete, which the harness reports through
		// `hosttest::MenuFinished`.
		d.MenuFinished();
	};
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	ASSERT_TRUE(hosttest::MenuFinished(&dlg));
	const std::vector<hosttest::MenuEntry> menus = hosttest::Menus(&dlg);
	ASSERT_EQ(menus.size(), 2u);
	EXPECT_EQ(menus[0].text, "File");
	// The separator counts as a child, giving File three entries.
	ASSERT_EQ(menus[0].children.size(), 3u);
	EXPECT_EQ(menus[0].children[1].kind, "separator");
	EXPECT_EQ(menus[0].children[2].id, 6010);
	EXPECT_EQ(menus[1].children[0].text, "About...");

	// Click resolves menu entry ids as well as gadget ids and sends the entry's id to Command.
	EXPECT_EQ(hosttest::Click(&dlg, 6030), "");
	EXPECT_EQ(dlg.commands.back().id, 6030);
	EXPECT_THAT(hosttest::Click(&dlg, 6099), ::testing::HasSubstr("no gadget or menu entry 6099"));
}

// ---- list views --------------------------------------------------------------------------------

TEST_F(HostDialog, ListViewRowsSelectionAndEvents)
{
	SimpleListView list;
	TestDialog dlg;
	// Attaching happens inside `extra` because IDC_LIST exists only once the resource has been
	// loaded.
	dlg.extra = [&list](GeDialog& d) { list.AttachListView(&d, IDC_LIST); };
	EXPECT_FALSE(list.SetItem(0, BaseContainer())) << "not attached yet";
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	const Int32 kName = 0x6e616d65;  // 'name'
	BaseContainer layout;
	layout.SetInt32(kName, LV_COLUMN_TEXT);
	// One column, shown as text and keyed by kName.
	ASSERT_TRUE(list.SetLayout(1, layout));

	for (Int32 i = 0; i < 3; ++i)
	{
		BaseContainer row;
		row.SetString(kName, "Set "_s + maxon::String::IntToString(i));
		ASSERT_TRUE(list.SetItem(i, row));
	}
	BaseContainer replaced;
	replaced.SetString(kName, "Renamed"_s);
	// SetItem with an existing id replaces that row, so the count stays 3.
	ASSERT_TRUE(list.SetItem(1, replaced));
	EXPECT_EQ(list.GetItemCount(), 3);
	Int32 id = -1;
	BaseContainer data;
	// GetItemLine takes a row index and returns the row's id and data; index 3 is past the last
	// row.
	ASSERT_TRUE(list.GetItemLine(1, &id, &data));
	EXPECT_EQ(id, 1);
	EXPECT_EQ(data.GetString(kName).GetUtf8(), "Renamed");
	EXPECT_FALSE(list.GetItemLine(3, &id, &data));

	AutoAlloc<BaseSelect> sel;
	ASSERT_NE(sel, nullptr);
	sel->Select(2);
	sel->Select(7);  // no such row
	// Ids without a row are dropped, so only row 2 stays selected.
	ASSERT_TRUE(list.SetSelection(sel));
	list.DataChanged();
	EXPECT_EQ(hosttest::ListSelection(&dlg, IDC_LIST), std::vector<Int32>{2});
	EXPECT_EQ(hosttest::ListDataChangedCount(&dlg, IDC_LIST), 1);
	AutoAlloc<BaseSelect> got;
	// GetSelection returns the number of selected rows.
	EXPECT_EQ(list.GetSelection(got), 1);
	EXPECT_TRUE(got->IsSelected(2));

	// The user picks the first row.
	EXPECT_EQ(hosttest::SelectRow(&dlg, IDC_LIST, 0), "");
	ASSERT_FALSE(dlg.commands.empty());
	const BaseContainer& msg = dlg.commands.back().msg;
	EXPECT_EQ(dlg.commands.back().id, IDC_LIST);
	// A user selection arrives as Command with LV_SIMPLE_SELECTIONCHANGED as its value and the
	// row's id in LV_SIMPLE_ITEM_ID.
	EXPECT_EQ(msg.GetInt32(BFM_ACTION_VALUE), LV_SIMPLE_SELECTIONCHANGED);
	EXPECT_EQ(msg.GetInt32(LV_SIMPLE_ITEM_ID), 0);
	EXPECT_EQ(hosttest::ListSelection(&dlg, IDC_LIST), std::vector<Int32>{0});
	// Row 3 does not exist, so the selection fails with a message.
	EXPECT_NE(hosttest::SelectRow(&dlg, IDC_LIST, 3), "");

	// Removing the selected row drops it from the selection; rows go from last to first.
	EXPECT_TRUE(list.RemoveItem(0));
	EXPECT_TRUE(hosttest::ListSelection(&dlg, IDC_LIST).empty());
	// Removing an id that is already gone fails.
	EXPECT_FALSE(list.RemoveItem(0));
	// Going from the last index to the first keeps the indices still to visit valid while rows are
	// removed.
	for (Int32 n = list.GetItemCount(); n > 0; --n)
	{
		ASSERT_TRUE(list.GetItemLine(n - 1, &id, nullptr));
		EXPECT_TRUE(list.RemoveItem(id));
	}
	EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(HostDialog, BaseSelectKeepsRanges)
{
	AutoAlloc<BaseSelect> sel;
	ASSERT_NE(sel, nullptr);
	// After the deselections below, {1,2,3,7,9,8,20} becomes {1,3,7,8,9}: five elements in three
	// ranges, 1, 3 and 7 to 9.
	for (Int32 i : {1, 2, 3, 7, 9, 8, 20})
		sel->Select(i);
	sel->Deselect(2);
	sel->Deselect(20);
	// Negative indices are refused.
	EXPECT_FALSE(sel->Select(-1));
	EXPECT_EQ(sel->GetCount(), 5);
	struct Range
	{
		Int32 a, b;
	};
	const Range expected[] = {{1, 1}, {3, 3}, {7, 9}};
	Int32 seg = 0, a = 0, b = 0;
	// GetRange returns the first and last element of segment `seg`, and false once there is no
	// such segment.
	for (; sel->GetRange(seg, maxon::LIMIT<Int32>::MAX, &a, &b); ++seg)
	{
		ASSERT_LT(seg, 3);
		EXPECT_EQ(a, expected[seg].a) << seg;
		EXPECT_EQ(b, expected[seg].b) << seg;
	}
	EXPECT_EQ(seg, 3);
	// Segment 2 is 7 to 9; a limit of 9 clips its end to 8. With a limit of 7 the segment starts
	// at the limit, so nothing is returned.
	EXPECT_TRUE(sel->GetRange(2, 9, &a, &b));
	EXPECT_EQ(b, 8) << "clipped to maxElements - 1";
	EXPECT_FALSE(sel->GetRange(2, 7, &a, &b));
	sel->DeselectAll();
	EXPECT_EQ(sel->GetCount(), 0);
}

TEST_F(HostDialog, SelectionAllocationCanBeMadeToFail)
{
	// Only the next BaseSelect allocation fails; the one after it succeeds.
	hosttest::FailNext(hosttest::FaultKind::BaseSelect);
	BaseSelect* first = BaseSelect::Alloc();
	BaseSelect* second = BaseSelect::Alloc();
	EXPECT_EQ(first, nullptr);
	EXPECT_NE(second, nullptr);
	// Free sets the pointer to null; freeing the null `first` must be accepted as well.
	BaseSelect::Free(second);
	EXPECT_EQ(second, nullptr);
	BaseSelect::Free(first);
}

// ---- modal dialogs -----------------------------------------------------------------------------

TEST_F(HostDialog, ModalDialogTakesQueuedInputAndEndsOnOk)
{
	TestModal dlg;
	maxon::String name;
	// The value is read when OK is pressed, before the dialog closes.
	dlg.onCommand = [&](Int32 id, const BaseContainer&) {
		if (id == IDC_OK)
			dlg.GetString(IDC_EDIT, name);
	};
	// Queued input is consumed in order once Open runs: set the edit field, run a check while the
	// dialog is open, then click OK.
	hosttest::QueueModalSet(IDC_EDIT, "Studio sets");
	hosttest::QueueModalAction([](GeDialog& open) { EXPECT_EQ(hosttest::CurrentModal(), &open); }, "check");
	hosttest::QueueModalClick(IDC_OK);
	// Open returns only after the queue has closed the dialog, and it returns the dialog's result.
	EXPECT_TRUE(dlg.Open(-1, -1, 0, 0, false));
	EXPECT_TRUE(dlg.GetResult());
	EXPECT_FALSE(dlg.IsOpen());
	EXPECT_EQ(name.GetUtf8(), "Studio sets");
	EXPECT_EQ(hosttest::CurrentModal(), nullptr);
	EXPECT_TRUE(hosttest::GuiErrors().empty());
	EXPECT_EQ(hosttest::PendingModalInput(), 0u);
	// OK asks AskClose before closing, and DestroyWindow ends the sequence.
	EXPECT_EQ(dlg.calls, (std::vector<std::string>{"CreateLayout", "InitValues", "AskClose", "DestroyWindow"}));
	// The harness keeps a JSON snapshot of the last modal dialog, including the typed value.
	const nlohmann::json last = nlohmann::json::parse(hosttest::LastModalJson());
	EXPECT_EQ(last["title"], "Every gadget");
	EXPECT_EQ(last["gadgets"][std::to_string(IDC_EDIT)]["value"], "Studio sets");
}

TEST_F(HostDialog, ModalDialogEndings)
{
	struct Case
	{
		const char* what;
		std::function<void(TestModal&)> prepare;
		bool result;
		size_t errors;
	};
	// `result` is Open's return value and `errors` the number of GUI errors expected. The error
	// cases are a queue that ends with the dialog still open, an OK vetoed by AskClose, and queued
	// input for id 424242, which the dialog does not have. In that last case OK still applies, so
	// the result stays true.
	const Case cases[] = {
		{"cancel", [](TestModal&) { hosttest::QueueModalClick(IDC_CANCEL); }, false, 0},
		{"dialog closes itself",
			[](TestModal& d) {
				d.onCommand = [&d](Int32 id, const BaseContainer&) {
					if (id == IDC_BUTTON)
						d.Close(true);
				};
				hosttest::QueueModalClick(IDC_BUTTON);
			},
			true, 0},
		{"harness close", [](TestModal&) { hosttest::QueueModalClose(); }, false, 0},
		{"queue runs out", [](TestModal&) { hosttest::QueueModalClick(IDC_BUTTON); }, false, 1},
		{"AskClose keeps it open on OK",
			[](TestModal& d) {
				d.keepOpen = true;
				hosttest::QueueModalClick(IDC_OK);
			},
			false, 1},
		{"input that cannot be applied", [](TestModal&) {
			 hosttest::QueueModalSet(424242, "1");
			 hosttest::QueueModalClick(IDC_OK);
		 },
			true, 1},
	};
	for (const Case& c : cases)
	{
		hosttest::ClearGuiErrors();
		TestModal dlg;
		c.prepare(dlg);
		EXPECT_EQ(dlg.Open(), c.result) << c.what;
		EXPECT_FALSE(dlg.IsOpen()) << c.what;
		EXPECT_EQ(hosttest::GuiErrors().size(), c.errors) << c.what;
		// Every case must consume all of its queued input.
		EXPECT_EQ(hosttest::PendingModalInput(), 0u) << c.what;
	}
	hosttest::ClearGuiErrors();
	TestModal unanswered;
	// With nothing queued the modal dialog fails at once and records an error naming its title.
	EXPECT_FALSE(unanswered.Open());
	ASSERT_EQ(hosttest::GuiErrors().size(), 1u);
	EXPECT_EQ(hosttest::GuiErrors()[0], "unanswered modal dialog: Every gadget");
}

// ---- boxes -------------------------------------------------------------------------------------

TEST_F(HostDialog, BoxesAreRecordedAndQuestionsAnsweredFromTheQueue)
{
	// QuestionDialog takes the queued answers in order; MessageDialog consumes none.
	hosttest::QueueAnswer(true);
	hosttest::QueueAnswer(false);
	MessageDialog("Please enter a path"_s);
	EXPECT_TRUE(QuestionDialog("Remove?"_s));
	EXPECT_FALSE(QuestionDialog("Clear?"_s));
	EXPECT_TRUE(hosttest::GuiErrors().empty());
	// With the queue empty the question returns false and records an error.
	EXPECT_FALSE(QuestionDialog("Unasked?"_s)) << "no answer: false, and an error";
	ASSERT_EQ(hosttest::GuiErrors().size(), 1u);
	EXPECT_EQ(hosttest::GuiErrors()[0], "unanswered question: Unasked?");

	// Every box is recorded, including the unanswered question with `answered` false.
	const std::vector<hosttest::BoxRecord>& boxes = hosttest::Boxes();
	ASSERT_EQ(boxes.size(), 4u);
	EXPECT_EQ(boxes[0].kind, "message");
	EXPECT_EQ(boxes[0].text, "Please enter a path");
	EXPECT_TRUE(boxes[1].answer);
	EXPECT_FALSE(boxes[2].answer);
	EXPECT_TRUE(boxes[2].answered);
	EXPECT_FALSE(boxes[3].answered);

	// With echo on, each box and each error is also printed to stdout in the bracketed form
	// checked below.
	testing::internal::CaptureStdout();
	hosttest::SetGuiEcho(true);
	hosttest::QueueAnswer(true);
	MessageDialog("Saved"_s);
	QuestionDialog("Sure?"_s);
	QuestionDialog("Again?"_s);
	hosttest::SetGuiEcho(false);
	EXPECT_EQ(testing::internal::GetCapturedStdout(),
		"[message] Saved\n[question] Sure? -> yes\n[question] Again? -> (no answer)\n[error] unanswered question: Again?\n");
}

// ---- dump --------------------------------------------------------------------------------------

TEST_F(HostDialog, JsonDumpHasTheStableKeys)
{
	SimpleListView list;
	TestDialog dlg;
	// The list view, the menu and a thumbnail are all added during layout, so the dump has
	// something to show in each section.
	dlg.extra = [&list](GeDialog& d) {
		list.AttachListView(&d, IDC_LIST);
		d.MenuSubBegin("File"_s);
		d.MenuAddString(6010, "Close Manager"_s);
		d.MenuSubEnd();
		d.MenuFinished();
		d.LayoutFlushGroup(IDC_THUMBS);
		BaseContainer settings;
		settings.SetString(BITMAPBUTTON_TOOLTIP, "Sunset"_s);
		d.AddCustomGui(1000000, CUSTOMGUI_BITMAPBUTTON, maxon::String(), 0, 48, 48, settings);
	};
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1025128));
	BaseContainer row;
	// The same column key as the list view layout uses.
	row.SetString(0x6e616d65, "Sunset"_s);
	list.SetItem(0, row);
	BaseContainer status(BFM_SETSTATUSBAR);
	status.SetString(BFM_STATUSBAR_TXT, "1 preset(s) loaded"_s);
	dlg.SendMessage(IDC_SCROLL, status);
	dlg.SetFloat(IDC_NUMBER, 0.5, 0.0, 1.0, 0.1);

	// The dump keys gadgets by their id written as a decimal string.
	const nlohmann::json doc = nlohmann::json::parse(hosttest::DialogJson(&dlg));
	EXPECT_EQ(doc["title"], "Every gadget");
	EXPECT_EQ(doc["open"], true);
	EXPECT_EQ(doc["pluginId"], 1025128);
	const nlohmann::json& gadgets = doc["gadgets"];
	EXPECT_EQ(gadgets[std::to_string(IDC_CHECK)]["kind"], "checkbox");
	// The check box is unchanged since this dialog was built, so it shows its resource state.
	EXPECT_EQ(gadgets[std::to_string(IDC_CHECK)]["value"], false);
	EXPECT_EQ(gadgets[std::to_string(IDC_CHECK)]["enabled"], true);
	EXPECT_EQ(gadgets[std::to_string(IDC_CHECK)]["text"], "Tick");
	// No FreeChildren here, so the drop-down shows the resource's own entries.
	EXPECT_EQ(gadgets[std::to_string(IDC_COMBO)]["entries"][1]["text"], "Seven");
	EXPECT_EQ(gadgets[std::to_string(IDC_NUMBER)]["max"], 1.0);
	EXPECT_EQ(gadgets[std::to_string(IDC_NUMBER)]["value"], 0.5);
	// The number format is dumped as a string rather than as the numeric constant.
	EXPECT_EQ(gadgets[std::to_string(IDC_NUMBER)]["format"], "frea");
	EXPECT_EQ(doc["menus"][0]["children"][0]["text"], "Close Manager");
	EXPECT_EQ(doc["rows"][0]["columns"]["name"], "Sunset");
	EXPECT_EQ(doc["status"], "1 preset(s) loaded");
	ASSERT_EQ(doc["thumbnails"].size(), 1u);
	EXPECT_EQ(doc["thumbnails"][0]["id"], 1000000);
	EXPECT_EQ(doc["thumbnails"][0]["tooltip"], "Sunset");
}
}  // namespace
