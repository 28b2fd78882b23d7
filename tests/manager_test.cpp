// The module driven only through its entry, as the host drives it: start, messages, the command,
// the manager it opens (title, menus, drop-downs, options), the About box, many openings and
// closings, and unloading.
#include <string>
#include <vector>

#include "hosttest/gui.h"
#include "hosttest/plugin.h"
#include "sibl.h"
#include "support/manager_fixture.h"
#include "support/plugin_folder.h"
#include "testutil.h"

namespace
{
// The command id the module registers; every test executes the command and finds its dialog by
// this one id.
constexpr Int32 kCommand = 1025128;

// Menus as lines: "File", "  6012 Apply preset", "  ---", ...
std::vector<std::string> MenuLines(GeDialog* dialog)
{
	// Each top-level menu is one line, and each child follows indented by two spaces as "id text",
	// with separators as "  ---". A whole menu bar therefore compares with a single operator== on
	// vectors.
	std::vector<std::string> lines;
	for (const hosttest::MenuEntry& sub : hosttest::Menus(dialog))
	{
		lines.push_back(sub.text);
		for (const hosttest::MenuEntry& entry : sub.children)
			lines.push_back(entry.kind == "separator" ? "  ---" : "  " + std::to_string(entry.id) + " " + entry.text);
	}
	return lines;
}

std::vector<std::string> EntryLines(GeDialog* dialog, Int32 id)
{
	std::vector<std::string> lines;
	// Each drop-down entry becomes "id text"; for example, entry 7003 with the text "256 x 256"
	// gives "7003 256 x 256".
	for (const hosttest::Entry& entry : hosttest::Gadget(dialog, id).entries)
		lines.push_back(std::to_string(entry.id) + " " + entry.text);
	return lines;
}

// Starts the module in host as the host does; the operating system and Redshift are chosen first.
void StartModule(hosttest::Module& host, OPERATINGSYSTEM os, bool redshift)
{
	hosttest::SetCurrentOS(os);
	if (redshift)
		hosttest::RegisterHostPlugin(1036219, PLUGINTYPE::VIDEOPOST, "Redshift");
	// The failure text and console dump are streamed only when Start fails. ASSERT_TRUE in a void
	// helper returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
	std::string failure;
	ASSERT_TRUE(host.Start(testutil::SourceDir(), &failure)) << failure << testutil::ConsoleDump();
}

// Executes the command and returns the manager it opened.
GeDialog* OpenManager()
{
	std::string failure;
	// EXPECT rather than ASSERT, so a failed execution still reaches the lookup; the caller's
	// ASSERT_NE on a null dialog then stops the test.
	EXPECT_TRUE(hosttest::ExecuteCommand(kCommand, nullptr, &failure)) << failure;
	// The lookup is by command id, so a later opening finds the same dialog object again, as
	// ASecondOpeningKeepsAnOptionThatIsNotStored checks.
	return hosttest::FindDialog(kCommand);
}

// The sample collection stored by an earlier session: every opening shows its sets.
void StoreSampleCollection()
{
	// Stores one collection named "Samples" that points at the samples folder of the source tree;
	// the many-openings test expects four list rows from it.
	managertest::StoreCollections({{"Samples", testutil::SourceDir() + "/samples"}});
}

// A host of its own, for one row of a table of host settings.
struct FreshHost
{
	// Declared before module, so the guard is built first and destroyed last, wrapping the whole
	// life of the module for one table row.
	hosttest::HostGuard guard;
	hosttest::Module module{c4d_main};
};

class ManagerTest : public testutil::HostTest
{
protected:
	// Defaults to Linux without Redshift, which is what most tests need.
	void Start(OPERATINGSYSTEM os = OPERATINGSYSTEM::LINUX, bool redshift = false)
	{
		ASSERT_NO_FATAL_FAILURE(StartModule(module, os, redshift));
	}

	// The fixture's own module, built from c4d_main; table tests use FreshHost instead, so each
	// row starts from a new host.
	hosttest::Module module{c4d_main};
};
}  // namespace

TEST_F(ManagerTest, StartWritesExactlyThreeConsoleLinesAndRegistersTheCommand)
{
	Start();
	// The console must show exactly a blank line, the load message and another blank line, and
	// nothing else.
	EXPECT_CONSOLE(" ", "Velkin successfully loaded.", " ");

	const std::vector<hosttest::RegisteredCommand> commands = hosttest::RegisteredCommands();
	ASSERT_EQ(commands.size(), 1u);
	EXPECT_EQ(commands[0].id, kCommand);
	EXPECT_EQ(commands[0].name, "Velkin");
	EXPECT_EQ(commands[0].help, "Loads and applies sIBL image sets");
	EXPECT_EQ(commands[0].info, 0);
	ASSERT_NE(commands[0].icon, nullptr);
	EXPECT_THAT(hosttest::BitmapSource(commands[0].icon), testing::EndsWith("res/velkin.tif"));
}

TEST_F(ManagerTest, NoMemoryForTheCommandFailsTheStart)
{
	// The start is driven by hand: InitSys and the C4DPL_INIT_SYS message both succeed. The
	// console is then cleared, so only the output of C4DPL_INIT is checked.
	ASSERT_EQ(module.InitSys(testutil::SourceDir()), 1);
	ASSERT_EQ(module.SendMessage(C4DPL_INIT_SYS), 1);
	hosttest::ClearConsole();
	// The next memory request fails, so C4DPL_INIT answers 0, prints the failure line and leaves
	// no command registered.
	hosttest::FailNext(hosttest::FaultKind::Memory);

	EXPECT_EQ(module.Call(C4DPL_INIT), 0);
	EXPECT_CONSOLE(" ", "Failed to register Velkin", " ");
	EXPECT_TRUE(hosttest::RegisteredCommands().empty());
}

TEST_F(ManagerTest, MessagesZeroAndOneAreHandledAndNoOthers)
{
	Start();
	// Each row pairs a message id with the answer SendMessage must give. Only 0 and C4DPL_INIT_SYS
	// answer 1; every other id, including -1, answers -1.
	const struct
	{
		Int32 id;
		Int32 answer;
	} rows[] = {{0, 1}, {C4DPL_INIT_SYS, 1}, {C4DPL_INIT, -1}, {C4DPL_PROGRAM_STARTED, -1}, {C4DPL_ENDPROGRAM, -1}, {-1, -1}};
	for (const auto& row : rows)
		EXPECT_EQ(module.SendMessage(row.id), row.answer) << "message " << row.id;
}

TEST_F(ManagerTest, MessageOneFailsWhenTheResourceCannotBeRead)
{
	// An empty temporary folder holds no resource, so C4DPL_INIT_SYS answers -1 although InitSys
	// itself succeeded.
	testutil::TempDir empty;
	ASSERT_EQ(module.InitSys(empty.Path()), 1);
	EXPECT_EQ(module.SendMessage(C4DPL_INIT_SYS), -1);
}

TEST_F(ManagerTest, TheCommandIsAlwaysEnabled)
{
	Start();
	CommandData* command = hosttest::FindCommand(kCommand);
	ASSERT_NE(command, nullptr);
	// The state is asked with a null document and a null manager, both before and after the
	// manager opens.
	EXPECT_EQ(command->GetState(nullptr, nullptr), CMD_ENABLED);
	ASSERT_NE(OpenManager(), nullptr);
	EXPECT_EQ(command->GetState(nullptr, nullptr), CMD_ENABLED) << "while the manager is open";
}

TEST_F(ManagerTest, ExecuteOpensTheManagerWithItsTitleAndMenus)
{
	const std::vector<std::string> windowsFile = {"File", "  6012 Apply preset", "  6013 Clear sIBL preset from scene",
		"  6014 Edit with sIBL-Edit", "  ---", "  6003 Add new collection...", "  6004 Remove current collection...",
		"  6005 Reload collection", "  6006 Reload preset", "  ---", "  6007 Save preferences", "  6010 Close Manager",
		"Help", "  6020 Show help file (PDF)", "  6030 About..."};
	// Linux and macOS show the same menus without the fourth line, "6014 Edit with sIBL-Edit",
	// which is erased at begin() + 3.
	std::vector<std::string> otherFile = windowsFile;
	otherFile.erase(otherFile.begin() + 3);

	const struct
	{
		OPERATINGSYSTEM os;
		// A reference to the two vectors above, which outlive the rows array.
		const std::vector<std::string>& menus;
	} rows[] = {{OPERATINGSYSTEM::WIN, windowsFile}, {OPERATINGSYSTEM::LINUX, otherFile}, {OPERATINGSYSTEM::OSX, otherFile}};
	for (const auto& row : rows)
	{
		// A fresh host for each row, so neither the system of one row nor its registered command
		// carries into the next.
		FreshHost host;
		ASSERT_NO_FATAL_FAILURE(StartModule(host.module, row.os, false));
		GeDialog* manager = OpenManager();
		ASSERT_NE(manager, nullptr);
		EXPECT_EQ(manager->GetTitle().GetUtf8(), "Velkin for Cinema 4D, version 2.0");
		EXPECT_EQ(MenuLines(manager), row.menus) << "os " << static_cast<int>(row.os);
		EXPECT_TRUE(hosttest::MenuFinished(manager));
		// The sIBL-Edit button is enabled only on Windows.
		EXPECT_EQ(hosttest::Gadget(manager, 10028).ownEnabled, row.os == OPERATINGSYSTEM::WIN) << "sIBL-Edit button";
	}
}

TEST_F(ManagerTest, DropDownsOfferRedshiftOnlyWhenItIsInstalled)
{
	const std::vector<std::string> sizes = {"7000 Default", "7001 64 x 64", "7002 128 x 128", "7003 256 x 256",
		"7004 512 x 512", "7005 1024 x 1024", "7006 2048 x 2048", "7007 4096 x 4096", "7008 8192 x 8192"};
	for (bool redshift : {false, true})
	{
		FreshHost host;
		ASSERT_NO_FATAL_FAILURE(StartModule(host.module, OPERATINGSYSTEM::LINUX, redshift));
		GeDialog* manager = OpenManager();
		ASSERT_NE(manager, nullptr);

		// Engine entry 1 appears only when a video-post plugin named Redshift was registered
		// before the start.
		std::vector<std::string> engines = {"0 Standard renderer"};
		if (redshift)
			engines.push_back("1 Redshift");
		EXPECT_EQ(EntryLines(manager, 10040), engines) << "redshift " << redshift;
		EXPECT_EQ(EntryLines(manager, 10036), (std::vector<std::string>{"0 Spots", "1 Omnis"}));
		EXPECT_EQ(EntryLines(manager, 10071), sizes);
	}
}

TEST_F(ManagerTest, AFirstOpeningShowsEveryOptionAtItsDefault)
{
	Start();
	GeDialog* manager = OpenManager();
	ASSERT_NE(manager, nullptr);

	// Each row pairs a gadget id with its value on a first opening, read as a float. A checkbox
	// reads 1 or 0, and a drop-down reads its entry id; for example, 10071 reads 7000, the
	// "Default" size entry.
	const struct
	{
		Int32 gadget;
		double value;
	} rows[] = {
		{10031, 1}, {10032, 1}, {10033, 1}, {10034, 1}, {10067, 1}, {10035, 1}, {10036, 0}, {10040, 0},
		{10038, 1}, {10030, 1}, {10039, 0}, {10037, 1}, {10068, 0}, {10069, 5000}, {10071, 7000}, {10074, 0},
		{10006, 0}, {10050, 10051}, {10054, 10055}, {10072, 1}, {10062, 0}, {10070, 50}, {10048, 0}, {10077, 0},
	};
	for (const auto& row : rows)
		EXPECT_DOUBLE_EQ(hosttest::Gadget(manager, row.gadget).value.GetFloat(), row.value) << "gadget " << row.gadget;

	// No collection is stored, so the list is empty, the status text is blank and no resource
	// error was logged.
	EXPECT_TRUE(hosttest::ListRows(manager, 10010).empty());
	EXPECT_EQ(hosttest::Gadget(manager, 10007).status, "");
	EXPECT_TRUE(hosttest::ResourceErrors().empty());
}

TEST_F(ManagerTest, WithoutItsLayoutTheManagerSaysSoAndDoesNotOpen)
{
	// A copy of the plugin folder without the manager layout file: the module still starts, but
	// executing the command fails.
	const plugin::CopiedPluginFolder folder;
	folder.Remove("res/dialogs/DLG_VELKIN_MANAGER.res");
	std::string failure;
	ASSERT_TRUE(module.Start(folder.Root(), &failure)) << failure;

	EXPECT_FALSE(hosttest::ExecuteCommand(kCommand, nullptr));
	EXPECT_EQ(hosttest::FindDialog(kCommand), nullptr);
	EXPECT_CONSOLE_LINE("Velkin: could not load resource file.");
	// The command is a Velkin object; its dialog member stays untitled and has no menus after the
	// failed load.
	auto* command = static_cast<Velkin*>(hosttest::FindCommand(kCommand));
	ASSERT_NE(command, nullptr);
	EXPECT_EQ(command->dialog.GetTitle(), ""_s) << "nothing after the failed load";
	EXPECT_TRUE(hosttest::Menus(&command->dialog).empty());
	// Clears the resource errors raised by the missing file.
	hosttest::ClearResourceErrors();
}

TEST_F(ManagerTest, TheAboutBoxShowsItsVersionAndCopyright)
{
	Start();
	GeDialog* manager = OpenManager();
	ASSERT_NE(manager, nullptr);

	std::string title, version, copyright;
	// Queued actions run in order on the next modal dialog: first the About box is read, then its
	// button 10087 is clicked, which lets ClickMenu return.
	hosttest::QueueModalAction(
		[&](GeDialog& about) {
			title = about.GetTitle().GetUtf8();
			version = hosttest::Gadget(&about, 10083).text;
			copyright = hosttest::Gadget(&about, 10084).text;
		},
		"read the About box");
	hosttest::QueueModalClick(10087);

	EXPECT_EQ(hosttest::ClickMenu(manager, 6030), "");
	EXPECT_EQ(title, "About Velkin");
	EXPECT_EQ(version, "Current version: 2.0  (for Cinema 4D R26.1)");
	EXPECT_THAT(copyright, testing::StartsWith("Copyright"));
	EXPECT_THAT(copyright, testing::EndsWith(", September 2022"));
	// GuiErrors().front() is streamed only when the list is not empty.
	EXPECT_TRUE(hosttest::GuiErrors().empty()) << hosttest::GuiErrors().front();
	EXPECT_TRUE(manager->IsOpen());
}

TEST_F(ManagerTest, ASecondOpeningKeepsAnOptionThatIsNotStored)
{
	Start();
	GeDialog* manager = OpenManager();
	ASSERT_NE(manager, nullptr);
	// UserSet answers an empty string on success, as Click, ClickMenu and CloseDialog do.
	ASSERT_EQ(hosttest::UserSet(manager, 10038, "false"), "");
	ASSERT_EQ(hosttest::UserSet(manager, 10034, "false"), "");
	ASSERT_EQ(hosttest::CloseDialog(manager), "");

	GeDialog* again = OpenManager();
	ASSERT_EQ(again, manager) << "the same manager object";
	EXPECT_FALSE(hosttest::Gadget(again, 10038).value.GetBool()) << "north rotation as it was";
	EXPECT_TRUE(hosttest::Gadget(again, 10034).value.GetBool()) << "the renderer update sets the sun on again";
}

// Closing releases the filter's backup list, so the next window must not show a filter that is on.
TEST_F(ManagerTest, ClosingWithTheFilterOnReopensWithTheFilterOff)
{
	Start();
	auto* manager = dynamic_cast<SIBLDialog*>(OpenManager());
	ASSERT_NE(manager, nullptr);
	// The flag is set directly and the display is reset, so the filter is on when the window
	// closes.
	manager->filterActive = true;
	manager->ResetPresetDisplay();
	ASSERT_EQ(hosttest::CloseDialog(manager), "");

	ASSERT_EQ(OpenManager(), manager);
	EXPECT_FALSE(manager->filterActive);
	EXPECT_TRUE(hosttest::Gadget(manager, 10058).ownEnabled) << "apply filter";
	EXPECT_TRUE(hosttest::Gadget(manager, 10053).ownEnabled) << "keywords";
	EXPECT_FALSE(hosttest::Gadget(manager, 10059).ownEnabled) << "clear filter";
}

TEST_F(ManagerTest, OpeningAndClosingManyTimesThenUnloadingLeavesNothingBehind)
{
	// Scoped over the whole test, including the unload at its end.
	testutil::NoLeakedBlocks noLeaks;
	StoreSampleCollection();
	Start(OPERATINGSYSTEM::WIN, true);
	for (int i = 0; i < 25; ++i)
	{
		GeDialog* manager = OpenManager();
		ASSERT_NE(manager, nullptr) << "opening " << i;
		ASSERT_EQ(hosttest::ListRows(manager, 10010).size(), 4u) << "opening " << i << ": the sample sets";
		// i % 4 cycles through the four thumbnails; for example, opening 5 clicks
		// THUMBNAIL_FIRST_ID + 1.
		ASSERT_EQ(hosttest::Click(manager, THUMBNAIL_FIRST_ID + i % 4), "") << "opening " << i;
		ASSERT_EQ(hosttest::CloseDialog(manager), "") << "closing " << i;
	}
	// The host may also unload while the window is open.
	ASSERT_NE(OpenManager(), nullptr);
	// Unloading while the window is open must still unregister the command and leave no dialog
	// open.
	module.Unload();
	EXPECT_TRUE(hosttest::RegisteredCommands().empty());
	EXPECT_TRUE(hosttest::OpenDialogs().empty());
}

// The layouts and the code agree on every id and kind: along a session that touches every option,
// button, menu entry and dialog, no gadget call of the module is refused.
TEST_F(ManagerTest, EveryGadgetCallFindsItsGadget)
{
	StoreSampleCollection();
	// Windows with Redshift, so the sIBL-Edit button and the Redshift engine entry exist for the
	// calls below.
	Start(OPERATINGSYSTEM::WIN, true);
	GeDialog* manager = OpenManager();
	ASSERT_NE(manager, nullptr);
	ASSERT_FALSE(hosttest::ListRows(manager, 10010).empty()) << "the sample sets are shown";

	EXPECT_EQ(hosttest::Click(manager, THUMBNAIL_FIRST_ID + 1), "");
	EXPECT_EQ(hosttest::SelectRow(manager, 10010, 2), "");
	// The ids are set in order: 10040 goes to 1 and later back to 0, so the engine drop-down
	// handler sees both entries.
	const std::pair<Int32, const char*> values[] = {{10068, "true"}, {10069, "250"}, {10036, "1"}, {10040, "1"},
		{10048, "0.5"}, {10077, "0.7"}, {10040, "0"}, {10070, "80"}, {10071, "7003"}, {10050, "10052"},
		{10054, "10056"}, {10053, "beach"}};
	for (const auto& [id, value] : values)
		EXPECT_EQ(hosttest::UserSet(manager, id, value), "") << id;
	// Each id here is clicked once, changing it away from its first-opening value.
	for (Int32 id : {10030, 10031, 10032, 10033, 10034, 10035, 10037, 10038, 10039, 10062, 10067, 10068, 10072, 10074})
		EXPECT_EQ(hosttest::Click(manager, id), "") << id;
	EXPECT_EQ(hosttest::UserSet(manager, 10050, "10051"), "");
	EXPECT_EQ(hosttest::UserSet(manager, 10053, "sky"), "");
	EXPECT_EQ(hosttest::Click(manager, 10058), "") << "apply filter";
	EXPECT_EQ(hosttest::Click(manager, 10059), "") << "clear filter";
	// Clicked twice, so the handler runs once with the option on and once with it off.
	EXPECT_EQ(hosttest::Click(manager, 10006), "") << "all collections";
	EXPECT_EQ(hosttest::Click(manager, 10006), "");
	// Each queued click answers the modal dialog that the next click opens: 10080 for the preview,
	// 10087 for the About box and IDC_CANCEL for adding a collection.
	hosttest::QueueModalClick(10080);
	EXPECT_EQ(hosttest::Click(manager, 10013), "") << "preview";
	hosttest::QueueModalClick(10087);
	EXPECT_EQ(hosttest::ClickMenu(manager, 6030), "") << "About";
	hosttest::QueueModalClick(IDC_CANCEL);
	EXPECT_EQ(hosttest::ClickMenu(manager, 6003), "") << "add collection";
	for (Int32 id : {10027, 10011, 10075})
		EXPECT_EQ(hosttest::Click(manager, id), "") << id;
	EXPECT_EQ(hosttest::CloseDialog(manager), "");

	EXPECT_THAT(hosttest::RefusedGadgetCalls(), testing::IsEmpty());
	EXPECT_THAT(hosttest::GuiErrors(), testing::IsEmpty());
}
