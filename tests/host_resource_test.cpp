// The stand-in's resource reader: ids from c4d_symbols.h, layouts from dialogs/*.res, texts from
// the strings folders, and errors that name the file and the line.
#include <sys/stat.h>
#include <unistd.h>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"
#include "fixtures/res/every_gadget/res/c4d_symbols.h"

namespace
{
// Plug-in folder whose res subfolder holds the fixture's symbols, layouts and strings.
std::string EveryGadgetPlugin() { return testutil::FixtureDir() + "/res/every_gadget"; }

// Loads one dialog resource from its own GeResource in CreateLayout.
class ResourceDialog : public GeDialog
{
public:
	// folder is the plug-in folder passed to GeResource::Init; id is the dialog's enumerator
	// value.
	ResourceDialog(std::string folder, Int32 id) : _folder(std::move(folder)), _id(id) {}
	// Initialises the resource each time a layout is made, and keeps the load result in loaded. It
	// returns true even when loading fails, so Open still succeeds and tests can inspect the
	// gadgets and errors left behind.
	Bool CreateLayout() override
	{
		_resource.Init(Filename(_folder.c_str()));
		loaded = LoadDialogResource(_id, &_resource, 0);
		return true;
	}
	bool loaded = false;

private:
	std::string _folder;
	Int32 _id;
	// Owned by the dialog, so it lives as long as the dialog does.
	GeResource _resource;
};

class HostResource : public testutil::HostTest
{
};

TEST_F(HostResource, EveryElementBecomesAGadgetOfItsKind)
{
	ResourceDialog dlg(EveryGadgetPlugin(), DLG_EVERY_GADGET);
	// Dialog id 1; -1, -1 leave the position to the host.
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1, -1, -1));
	// On failure, the console shows the reader's error.
	ASSERT_TRUE(dlg.loaded) << testutil::ConsoleDump();
	EXPECT_EQ(dlg.GetTitle().GetUtf8(), "Every gadget");

	struct Row
	{
		Int32 id;
		const char* kind;
		const char* text;
	};
	// Expected kind and text per gadget id; gadgets the layout gives no name have an empty text.
	const Row rows[] = {
		{2001, "group", ""},
		{2002, "statictext", "A label"},
		{2003, "button", "Press"},
		{2004, "checkbox", "Tick"},
		{2005, "combobox", ""},
		{2006, "popupbutton", ""},
		{2007, "edittext", ""},
		{2008, "multilineedit", ""},
		{2009, "editnumber", ""},
		{2010, "editnumberarrows", ""},
		{2011, "editslider", ""},
		{2012, "slider", ""},
		{2013, "radiogroup", ""},
		{2016, "tab", ""},
		{2017, "group", "First page"},
		{2018, "scrollgroup", ""},
		{2019, "group", ""},
		{2021, "listview", ""},
		{2022, "userarea", ""},
		{2025, "bitmapbutton", ""},
		{2026, "hyperlink", ""},
		{2027, "filename", ""},
		{IDC_OK, "button", "OK"},
		{IDC_CANCEL, "button", "Cancel"},
	};
	// Streaming row.id names the failing gadget.
	for (const Row& row : rows)
	{
		const hosttest::GadgetInfo g = hosttest::Gadget(&dlg, row.id);
		EXPECT_TRUE(g.exists) << row.id;
		EXPECT_EQ(g.kind, row.kind) << row.id;
		EXPECT_EQ(g.text, row.text) << row.id;
		// fromResource separates gadgets built from the layout from those added by code.
		EXPECT_TRUE(g.fromResource) << row.id;
	}
	// Radio gadgets are entries of their group, not gadgets of their own.
	EXPECT_FALSE(hosttest::Gadget(&dlg, 2014).exists);
}

TEST_F(HostResource, ChoicesPagesAndOptionsComeFromTheLayout)
{
	ResourceDialog dlg(EveryGadgetPlugin(), DLG_EVERY_GADGET);
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));

	// A combo's value starts at its first entry's id, 5, not at index 0; likewise the radio group
	// starts at 2014 and the tab at its first page, 2017.
	const hosttest::GadgetInfo combo = hosttest::Gadget(&dlg, 2005);
	ASSERT_EQ(combo.entries.size(), 2u);
	EXPECT_EQ(combo.entries[0].id, 5);
	EXPECT_EQ(combo.entries[0].text, "Five");
	EXPECT_EQ(combo.entries[1].text, "Seven");
	EXPECT_EQ(combo.value.GetInt32(), 5) << "a drop-down starts at its first CHILDS entry";

	const hosttest::GadgetInfo radio = hosttest::Gadget(&dlg, 2013);
	ASSERT_EQ(radio.entries.size(), 2u);
	EXPECT_EQ(radio.entries[1].id, 2015);
	EXPECT_EQ(radio.entries[1].text, "Option B");
	EXPECT_EQ(radio.value.GetInt32(), 2014);

	const hosttest::GadgetInfo tabs = hosttest::Gadget(&dlg, 2016);
	ASSERT_EQ(tabs.entries.size(), 2u);
	EXPECT_EQ(tabs.entries[1].text, "Second page");
	EXPECT_EQ(tabs.value.GetInt32(), 2017);

	// Options are checked as the layout gives them, including the negative height of the user
	// area.
	EXPECT_TRUE(hosttest::Gadget(&dlg, 2018).statusBar);
	EXPECT_EQ(hosttest::Gadget(&dlg, 2022).height, -26);
	EXPECT_EQ(hosttest::Gadget(&dlg, 2007).width, 200);
	const hosttest::GadgetInfo image = hosttest::Gadget(&dlg, 2025);
	EXPECT_EQ(image.border, BORDER_OUT);
	EXPECT_TRUE(image.button);
	EXPECT_TRUE(hosttest::Gadget(&dlg, 2027).settings.GetBool(FILENAME_DIRECTORY));
}

// GeLoadString reads through g_resource, so its texts exist only between Init and Free.
TEST_F(HostResource, GlobalStringsAreReadByIdInUtf8)
{
	ASSERT_TRUE(g_resource.Init(Filename(EveryGadgetPlugin().c_str())));
	EXPECT_EQ(GeLoadString(IDS_GREETING).GetUtf8(), "Grüße, \"world\"");
	EXPECT_TRUE(GeLoadString(901).IsEmpty()) << "an id without a text gives an empty string";
	g_resource.Free();
	// After Free, an id that had a text gives an empty string.
	EXPECT_TRUE(GeLoadString(IDS_GREETING).IsEmpty());
}

// Init without a folder uses the plug-in path, which is empty until SetPluginFolder; it therefore
// fails before that call and succeeds after it.
TEST_F(HostResource, PluginPathAndDefaultResource)
{
	EXPECT_TRUE(GeGetPluginPath().IsEmpty());
	EXPECT_FALSE(g_resource.Init()) << "no plug-in folder yet";
	hosttest::SetPluginFolder(EveryGadgetPlugin());
	EXPECT_EQ(GeGetPluginPath().GetSystemPath(), EveryGadgetPlugin());
	ASSERT_TRUE(g_resource.Init());
	// nullptr: the module-wide resource.
	class Dlg : public GeDialog
	{
	public:
		// Passing nullptr loads from g_resource, so the dialog must open before the Free below,
		// since CreateLayout runs inside Open.
		Bool CreateLayout() override { return LoadDialogResource(DLG_EVERY_GADGET, nullptr, 0); }
	} dlg;
	EXPECT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 7));
	g_resource.Free();
}

// Broken layouts: each row replaces the dialog's .res file of a copy of the fixture.
TEST_F(HostResource, LayoutErrorsNameFileAndLineAndAddNothing)
{
	// line is the line the error must name, and message is a prefix of the error that follows the
	// path and line.
	struct Case
	{
		const char* what;
		std::string res;
		int line;
		const char* message;
	};
	// Far more levels than the stack of a recursive reader holds.
	std::string deepGroups = "DIALOG DLG_EVERY_GADGET\n{\n\n";
	for (int i = 0; i < 100000; ++i)
		deepGroups += "GROUP {";
	deepGroups.append(100000, '}');
	deepGroups += "\n}\n";
	const Case cases[] = {
		{"unknown keyword", "DIALOG DLG_EVERY_GADGET\n{\n\tGROUP {\n\t\tSPINNER IDC_EDIT { }\n\t}\n}\n", 4, "unknown keyword SPINNER"},
		{"unknown id", "DIALOG DLG_EVERY_GADGET\n{\n\tBUTTON IDC_NOWHERE { }\n}\n", 3, "unknown id IDC_NOWHERE"},
		{"unknown option", "DIALOG DLG_EVERY_GADGET\n{\n\tBUTTON IDC_BUTTON { BLINK; }\n}\n", 3, "unknown option BLINK in BUTTON"},
		{"unknown text", "DIALOG DLG_EVERY_GADGET\n{\n\n\tBUTTON IDC_BUTTON { NAME IDS_GREETING; }\n}\n", 4,
			"no text for IDS_GREETING in "},
		{"option arguments", "DIALOG DLG_EVERY_GADGET\n{\n\tGROUP { COLUMNS 1, 2; }\n}\n", 3, "COLUMNS takes 1 value"},
		{"tab page kind", "DIALOG DLG_EVERY_GADGET\n{\n\tTAB IDC_TABS\n\t{\n\t\tBUTTON IDC_BUTTON { }\n\t}\n}\n", 5,
			"a TAB holds only GROUP pages, not BUTTON"},
		{"radio outside group", "DIALOG DLG_EVERY_GADGET\n{\n\tRADIOGADGET IDC_RADIO_A { }\n}\n", 3, "RADIOGADGET outside a RADIOGROUP"},
		{"gadget holding elements", "DIALOG DLG_EVERY_GADGET\n{\n\tBUTTON IDC_BUTTON\n\t{\n\t\tCHECKBOX IDC_CHECK { }\n\t}\n}\n", 5,
			"CHECKBOX inside button, which cannot hold elements"},
		{"unterminated string", "DIALOG DLG_EVERY_GADGET\n{\n\tNAME \"open;\n}\n", 3, "unterminated string"},
		{"missing semicolon", "DIALOG DLG_EVERY_GADGET\n{\n\tGROUP { SCALE_H }\n}\n", 3, "expected \";\" after SCALE_H, found \"}\""},
		{"other dialog's name", "DIALOG DLG_OTHER\n{\n}\n", 1, "dialog DLG_OTHER in the file of DLG_EVERY_GADGET"},
		{"text after the dialog", "DIALOG DLG_EVERY_GADGET\n{\n}\n}\n", 4, "unexpected \"}\" after the dialog"},
		{"groups nested without end", deepGroups, 4, "elements nested more than 64 deep"},
	};
	// Each case gets a fresh copy of the fixture's symbols and dialog strings, with only the
	// layout replaced, so the one error can come only from the layout.
	for (const Case& c : cases)
	{
		testutil::TempDir plugin;
		const std::string src = EveryGadgetPlugin() + "/res/";
		plugin.Write("res/c4d_symbols.h", testutil::ReadFile(src + "c4d_symbols.h"));
		plugin.Write("res/strings_en-US/dialogs/DLG_EVERY_GADGET.str", testutil::ReadFile(src + "strings_en-US/dialogs/DLG_EVERY_GADGET.str"));
		const std::string file = plugin.Write("res/dialogs/DLG_EVERY_GADGET.res", c.res);
		// Errors and console are cleared first, so the counts below belong to this case alone.
		hosttest::ClearResourceErrors();
		hosttest::ClearConsole();

		ResourceDialog dlg(plugin.Path(), DLG_EVERY_GADGET);
		ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1)) << c.what;
		EXPECT_FALSE(dlg.loaded) << c.what;
		// A failing layout adds no gadget at all, not even those before the error.
		EXPECT_TRUE(hosttest::GadgetIds(&dlg).empty()) << c.what << ": a broken layout adds no gadget";
		ASSERT_EQ(hosttest::ResourceErrors().size(), 1u) << c.what;
		const std::string expected = file + ":" + std::to_string(c.line) + ": " + c.message;
		// Compared as a prefix: path, line and message must match, and any text after them is
		// ignored, such as the strings file named after " in ".
		EXPECT_EQ(hosttest::ResourceErrors()[0].substr(0, expected.size()), expected) << c.what;
		// Every error also prints exactly one console line.
		EXPECT_EQ(testutil::Console().size(), 1u) << c.what << ": the error is printed to the console";
	}
}

// A broken symbols file fails Init and leaves the resource uninitialised; the error must match in
// full: the path, then ":line: message".
TEST_F(HostResource, SymbolErrorsFailInit)
{
	struct Case
	{
		const char* what;
		const char* symbols;
		std::string expected;  // after the path
	};
	const Case cases[] = {
		{"no enum", "// nothing\n", ":1: no enum of ids"},
		{"twice", "enum\n{\n\tA = 1,\n\tA\n};\n", ":4: id defined twice: A"},
		{"unknown value", "enum\n{\n\tA = B,\n};\n", ":3: unknown id B"},
		{"missing comma", "enum\n{\n\tA = 1\n\tB\n};\n", ":4: expected \",\" or \"}\", found \"B\""},
		{"unterminated comment", "enum\n{\n/* A = 1,\n};\n", ":3: unterminated comment"},
	};
	for (const Case& c : cases)
	{
		testutil::TempDir plugin;
		const std::string file = plugin.Write("res/c4d_symbols.h", c.symbols);
		hosttest::ClearResourceErrors();
		GeResource res;
		EXPECT_FALSE(res.Init(Filename(plugin.Path().c_str()))) << c.what;
		EXPECT_FALSE(res.IsInitialized()) << c.what;
		ASSERT_EQ(hosttest::ResourceErrors().size(), 1u) << c.what;
		EXPECT_EQ(hosttest::ResourceErrors()[0], file + c.expected) << c.what;
	}
}

// An empty plug-in folder fails at its first file, the symbols header.
TEST_F(HostResource, MissingFilesAreErrorsToo)
{
	testutil::TempDir plugin;
	GeResource res;
	EXPECT_FALSE(res.Init(Filename(plugin.Path().c_str())));
	ASSERT_EQ(hosttest::ResourceErrors().size(), 1u);
	EXPECT_EQ(hosttest::ResourceErrors()[0], plugin.Path("res/c4d_symbols.h") + ": cannot be read");

	// Symbols without the dialog's files.
	plugin.Write("res/c4d_symbols.h", "enum { DLG_A = 10, IDS_X, _DUMMY_ELEMENT_ };\n");
	hosttest::ClearResourceErrors();
	ResourceDialog missing(plugin.Path(), 10);
	ASSERT_TRUE(missing.Open(DLG_TYPE::ASYNC, 1));
	EXPECT_FALSE(missing.loaded);
	ASSERT_EQ(hosttest::ResourceErrors().size(), 1u);
	EXPECT_EQ(hosttest::ResourceErrors()[0], plugin.Path("res/dialogs/DLG_A.res") + ": cannot be read");

	// A layout that names a text while the dialog has no strings file.
	plugin.Write("res/dialogs/DLG_A.res", "DIALOG DLG_A { NAME IDS_X; }\n");
	hosttest::ClearResourceErrors();
	ResourceDialog noStrings(plugin.Path(), 10);
	ASSERT_TRUE(noStrings.Open(DLG_TYPE::ASYNC, 2));
	EXPECT_FALSE(noStrings.loaded);
	ASSERT_EQ(hosttest::ResourceErrors().size(), 1u);
	EXPECT_THAT(hosttest::ResourceErrors()[0], ::testing::HasSubstr("DLG_A.res:1: no text for IDS_X"));

	// An id no enumerator has.
	hosttest::ClearResourceErrors();
	// 99 matches no enumerator, so no file name can be derived from it.
	ResourceDialog unknown(plugin.Path(), 99);
	ASSERT_TRUE(unknown.Open(DLG_TYPE::ASYNC, 3));
	EXPECT_FALSE(unknown.loaded);
	ASSERT_EQ(hosttest::ResourceErrors().size(), 1u);
	EXPECT_THAT(hosttest::ResourceErrors()[0], ::testing::HasSubstr("no id with the value 99"));
}

// A resource file that is there but no file to read, needed or not, fails the resource with its
// reason: nothing waits on a pipe, and nothing larger than the host reads is read.
TEST_F(HostResource, FilesThatCannotBeReadAreRefusedWithTheirReason)
{
	// Each row starts from four sound files and spoils only one of them.
	const std::string symbols = "enum { DLG_A = 10, IDS_X, _DUMMY_ELEMENT_ };\n";
	struct Row
	{
		const char* what;
		const char* file;   // the file made unreadable (the others are sound)
		const char* kind;   // "folder", "fifo", "loop", "large"
		const char* reason;
	};
	const Row rows[] = {
		{"the symbols as a folder", "res/c4d_symbols.h", "folder", "a folder, not a file"},
		{"the symbols as a pipe", "res/c4d_symbols.h", "fifo", "not a regular file"},
		{"the global strings as a pipe", "res/strings_en-US/c4d_strings.str", "fifo", "not a regular file"},
		{"the layout as a link to itself", "res/dialogs/DLG_A.res", "loop", "Too many levels of symbolic links"},
		{"the layout larger than the host reads", "res/dialogs/DLG_A.res", "large", "larger than the stand-in reads (4096 bytes)"},
		{"the layout's strings as a folder", "res/strings_en-US/dialogs/DLG_A.str", "folder", "a folder, not a file"},
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.what);
		testutil::TempDir plugin;
		plugin.Write("res/c4d_symbols.h", symbols);
		plugin.Write("res/strings_en-US/c4d_strings.str", "STRINGTABLE { IDS_X \"x\"; }\n");
		plugin.Write("res/dialogs/DLG_A.res", "DIALOG DLG_A { NAME IDS_X; }\n");
		plugin.Write("res/strings_en-US/dialogs/DLG_A.str", "DIALOGSTRINGS DLG_A { IDS_X \"x\"; }\n");
		const std::string file = plugin.Path(row.file);
		// With a limit of 4096, the 4097-byte layout below is one byte too large.
		hosttest::SetReadLimit(4096);
		if (std::string(row.kind) == "large")
			ASSERT_EQ(::truncate(file.c_str(), 4097), 0);
		else
		{
			ASSERT_EQ(::unlink(file.c_str()), 0);
			const std::string kind = row.kind;
			const int made = kind == "folder" ? ::mkdir(file.c_str(), 0700)
				: kind == "fifo"              ? ::mkfifo(file.c_str(), 0600)
											  : ::symlink(file.c_str(), file.c_str());
			ASSERT_EQ(made, 0);
		}
		hosttest::ClearResourceErrors();
		ResourceDialog dlg(plugin.Path(), 10);
		ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
		EXPECT_FALSE(dlg.loaded);
		ASSERT_FALSE(hosttest::ResourceErrors().empty());
		// Only the first error is compared; it must name the spoiled file and its reason.
		EXPECT_EQ(hosttest::ResourceErrors()[0], file + ": " + row.reason);
		// The limit is reset to 0 so it does not outlast this row.
		hosttest::SetReadLimit(0);
	}
}

// Only strings_us exists, no strings_en-US, so the dialog title must come from the older folder.
TEST_F(HostResource, OlderStringsFolderIsTakenWhenTheNewOneIsMissing)
{
	testutil::TempDir plugin;
	plugin.Write("res/c4d_symbols.h", "enum { DLG_A = 10, IDS_X };\n");
	plugin.Write("res/dialogs/DLG_A.res", "DIALOG DLG_A { NAME IDS_X; }\n");
	plugin.Write("res/strings_us/dialogs/DLG_A.str", "DIALOGSTRINGS DLG_A { IDS_X \"Old folder\"; }\n");
	ResourceDialog dlg(plugin.Path(), 10);
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	EXPECT_TRUE(dlg.loaded) << testutil::ConsoleDump();
	EXPECT_EQ(dlg.GetTitle().GetUtf8(), "Old folder");
}
}  // namespace
