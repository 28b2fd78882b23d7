// velkin-host demo: the main job on the bundled sample collection, played as a user at the host
// would play it. The module's shared library is loaded and started; the user runs the command,
// adds the collection through the add-collection dialog, looks at the first set, filters the sets
// by a keyword and clears the filter; then applies a set with a sun and lights, applies a second
// set over it (the first is hidden) and undoes that; with Redshift installed, applies a set with
// Lightsmith cards for Redshift; and closes the manager. After each step the demo
// prints what the window shows (read from its gadgets, as the user sees them) or the scene (as the
// host's object manager lists it) and what the console and the message boxes said meanwhile. The
// preferences stay in memory: the demo writes no file.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app.h"
#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "hosttest/plugin.h"
#include "hosttest/redshift.h"
#include "hosttest/scene.h"

namespace velkinhost
{
namespace
{
constexpr Int32 kCommandId = 1025128;
constexpr const char* kKeyword = "sun";
constexpr Int32 kRedshiftEngine = 1;
constexpr Int32 kNameColumn = ('n' << 24) | ('a' << 16) | ('m' << 8) | 'e';

enum : Int32
{
	ADD_COLLECTION_MENU = 6003,
	STATUS_LINE = 10007,
	THUMBNAILS = 10008,
	LIST = 10010,
	COLLECTION = 10005,
	INFO_NAME = 10014,
	INFO_AUTHOR = 10015,
	INFO_LOCATION = 10016,
	INFO_LINK = 10017,
	INFO_COMMENT = 10018,
	INFO_LATITUDE = 10019,
	INFO_LONGITUDE = 10020,
	INFO_DATE = 10021,
	INFO_TIME = 10022,
	INFO_LIGHTS = 10023,
	INFO_SUN_COLOR = 10024,
	INFO_LIGHTSMITH = 10025,
	PREVIEW = 10013,
	SEARCH_IN = 10050,
	IN_COMMENTS = 10051,
	KEYWORDS = 10053,
	MATCH = 10054,
	MATCH_ANY = 10055,
	APPLY_FILTER = 10058,
	APPLY_PRESET = 10026,
	REMOVE_OLD_SETS = 10039,
	RENDER_ENGINE = 10040,
	CLEAR_FILTER = 10059,
	ADD_NAME = 10089,
	ADD_FOLDER = 10090,
	OK = 1,
};

// Console lines and boxes not yet printed.
class Record
{
public:
	void PrintNew()
	{
		const std::vector<std::string> lines = hosttest::ConsoleTexts();
		for (; _console < lines.size(); ++_console)
			std::cout << "   [console] " << lines[_console] << "\n";
		const std::vector<hosttest::BoxRecord>& boxes = hosttest::Boxes();
		for (; _boxes < boxes.size(); ++_boxes)
			std::cout << "   [" << boxes[_boxes].kind << " box] " << boxes[_boxes].text << "\n";
	}

private:
	std::size_t _console = 0;
	std::size_t _boxes = 0;
};

std::string Text(GeDialog* manager, Int32 id)
{
	return hosttest::Gadget(manager, id).text;
}

// The lines the comment area painted last, joined again.
std::string PaintedText(GeDialog* manager, Int32 id)
{
	std::string text;
	for (const hosttest::DrawOp& op : hosttest::LastPaint(manager, id))
	{
		if (op.kind != hosttest::DrawOp::Kind::Text)
			continue;
		std::string line = op.text;
		while (!line.empty() && line.back() == ' ')
			line.pop_back();
		text += (text.empty() ? "" : " ") + line;
	}
	return text;
}

// Each stored entry of the module's preferences on a line of its own.
void PrintPreferences()
{
	const nlohmann::json prefs = nlohmann::json::parse(hosttest::PreferencesJson());
	for (const nlohmann::json& plugin : prefs.value("plugins", nlohmann::json::array()))
	{
		if (plugin.value("plugin", 0) != kCommandId)
			continue;
		for (const nlohmann::json& entry : plugin["container"]["entries"])
			std::cout << "   " << entry["id"] << " (" << entry["type"].get<std::string>() << "): " << entry["value"] << "\n";
	}
}

// The colour the swatch filled itself with last, as 0..255 values.
std::string PaintedColour(GeDialog* manager, Int32 id)
{
	std::string colour = "(not painted)";
	for (const hosttest::DrawOp& op : hosttest::LastPaint(manager, id))
	{
		if (op.kind != hosttest::DrawOp::Kind::Rectangle)
			continue;
		char rgb[64];
		std::snprintf(rgb, sizeof rgb, "%d, %d, %d", static_cast<int>(op.colour.x * 255.0 + 0.5),
			static_cast<int>(op.colour.y * 255.0 + 0.5), static_cast<int>(op.colour.z * 255.0 + 0.5));
		colour = rgb;
	}
	return colour;
}

void PrintBrowser(GeDialog* manager)
{
	const hosttest::GadgetInfo collections = hosttest::Gadget(manager, COLLECTION);
	std::cout << "   Collections:";
	if (collections.entries.empty())
		std::cout << " none";
	for (const hosttest::Entry& entry : collections.entries)
		std::cout << " \"" << entry.text << "\"" << (entry.id == collections.value.GetInt32() ? " (current)" : "");
	std::cout << "\n   Status line: " << hosttest::Gadget(manager, STATUS_LINE).status << "\n   Sets:";
	const std::vector<hosttest::ListRow> rows = hosttest::ListRows(manager, LIST);
	if (rows.empty())
		std::cout << " none";
	for (std::size_t i = 0; i < rows.size(); ++i)
		std::cout << (i == 0 ? " " : " | ") << rows[i].data.GetString(kNameColumn).GetUtf8();
	int thumbnails = 0, pictures = 0;
	for (Int32 id : hosttest::Gadget(manager, THUMBNAILS).children)
	{
		++thumbnails;
		pictures += hosttest::Gadget(manager, id).hasImage;
	}
	std::cout << "\n   Thumbnails: " << thumbnails << ", " << pictures << " with a picture\n";
}

void PrintSet(GeDialog* manager)
{
	const hosttest::GadgetInfo link = hosttest::Gadget(manager, INFO_LINK);
	std::cout << "   Name:       " << Text(manager, INFO_NAME) << "\n"
			  << "   Author:     " << Text(manager, INFO_AUTHOR) << "\n"
			  << "   Location:   " << Text(manager, INFO_LOCATION) << "\n"
			  << "   Comment:    " << PaintedText(manager, INFO_COMMENT) << "\n"
			  << "   Latitude:   " << Text(manager, INFO_LATITUDE) << "\n"
			  << "   Longitude:  " << Text(manager, INFO_LONGITUDE) << "\n"
			  << "   Date, time: " << Text(manager, INFO_DATE) << ", " << Text(manager, INFO_TIME) << "\n"
			  << "   Link:       " << link.linkText << "\n"
			  << "   Lights: " << Text(manager, INFO_LIGHTS) << ", Lightsmith cards: " << Text(manager, INFO_LIGHTSMITH)
			  << ", sun colour: " << PaintedColour(manager, INFO_SUN_COLOR) << "\n"
			  << "   Preview button: " << (hosttest::Gadget(manager, PREVIEW).enabled ? "enabled" : "disabled") << "\n";
}

// The active document as the host's object manager shows it, indented under the step.
void PrintScene()
{
	std::istringstream tree(hosttest::SceneTree(GetActiveDocument()));
	for (std::string line; std::getline(tree, line);)
		std::cout << "   " << line << "\n";
}

std::string RowName(GeDialog* manager, int row)
{
	const std::vector<hosttest::ListRow> rows = hosttest::ListRows(manager, LIST);
	return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].data.GetString(kNameColumn).GetUtf8()
															: std::string();
}

// Looks through the list as the user would, selecting row by row, for the first set that
// matches (matches(row) reads the information of the selected set); -1 when there is none. The
// set last looked at stays selected.
template <typename Matches>
int FindRow(GeDialog* manager, Matches matches)
{
	const int count = static_cast<int>(hosttest::ListRows(manager, LIST).size());
	for (int row = 0; row < count; ++row)
	{
		if (hosttest::SelectRow(manager, LIST, row).empty() && matches(row))
			return row;
	}
	return -1;
}

// The first set without Lightsmith cards (whose build has skies) that is not named skip and,
// with withLights, has lights.
int FindSet(GeDialog* manager, bool withLights, const std::string& skip)
{
	return FindRow(manager, [&](int row) {
		return RowName(manager, row) != skip && Text(manager, INFO_LIGHTSMITH) == "0" &&
			(!withLights || Text(manager, INFO_LIGHTS) != "0");
	});
}

// The first set with Lightsmith cards.
int FindLightsmithSet(GeDialog* manager)
{
	return FindRow(manager, [&](int) { return Text(manager, INFO_LIGHTSMITH) != "0"; });
}

// Selects the set at row and applies it; the manager closes. "" or what went wrong.
std::string ApplySet(GeDialog* manager, int row)
{
	const std::string error = hosttest::SelectRow(manager, LIST, row);
	return error.empty() ? hosttest::Click(manager, APPLY_PRESET) : error;
}

// Says why the demo stops; false.
bool Fail(const std::string& reason)
{
	std::cerr << "velkin-host: demo: " << reason << '\n';
	return false;
}

bool Check(const std::string& error)
{
	return error.empty() || Fail(error);
}

// The steps the user takes, one function each: a step prints its number and title, then what came
// of it; false when it could not be taken (the reason is on stderr).
class Demo
{
public:
	Demo(std::string folder, std::string moduleFile) : _folder(std::move(folder)), _moduleFile(std::move(moduleFile)) {}

	bool StartModule()
	{
		Step("The host loads and starts the module.");
		std::string error;
		_module = hosttest::Module::Open(_moduleFile, &error);
		if (_module == nullptr || !_module->Start(VELKIN_SOURCE_DIR, &error))
			return Fail("cannot start the module: " + error);
		_record.PrintNew();
		return true;
	}

	bool OpenManager()
	{
		Step("The user runs the command \"Velkin\": the manager opens.");
		std::string error;
		if (!hosttest::ExecuteCommand(kCommandId, nullptr, &error))
			return Fail("the command failed: " + error);
		_manager = hosttest::FindDialog(kCommandId);
		if (_manager == nullptr)
			return Fail("the manager did not open");
		std::cout << "   Window: \"" << nlohmann::json::parse(hosttest::DialogJson(_manager)).value("title", "") << "\"\n";
		ShowBrowser();
		return true;
	}

	bool AddCollection()
	{
		Step("The user adds the collection: \"Add new collection...\", name \"Samples\", the folder, OK.");
		hosttest::QueueModalSet(ADD_NAME, "Samples");
		hosttest::QueueModalSet(ADD_FOLDER, _folder);
		hosttest::QueueModalClick(OK);
		if (!Check(hosttest::ClickMenu(_manager, ADD_COLLECTION_MENU)))
			return false;
		ShowBrowser();
		// The rest of the demo builds sets: a folder without any ends here, saying so.
		if (hosttest::ListRows(_manager, LIST).empty())
			return Fail("the folder " + hosttest::ShownPath(_folder) + " holds no sIBL set");
		return true;
	}

	bool ShowFirstSet()
	{
		Step("The first set is selected; its information:");
		PrintSet(_manager);
		return true;
	}

	bool FilterByKeyword()
	{
		Step(std::string("The user filters the comments by the keyword \"") + kKeyword + "\" and clicks \"Apply filter\".");
		if (!Check(hosttest::UserSet(_manager, SEARCH_IN, std::to_string(IN_COMMENTS))) ||
			!Check(hosttest::UserSet(_manager, MATCH, std::to_string(MATCH_ANY))) ||
			!Check(hosttest::UserSet(_manager, KEYWORDS, kKeyword)) || !Check(hosttest::Click(_manager, APPLY_FILTER)))
			return false;
		ShowBrowser();
		std::cout << "   Shown set:\n";
		PrintSet(_manager);
		return true;
	}

	// On a folder of the user's choice the keyword may match nothing: the filter then stays off
	// and its clear button disabled, as the user would find it.
	bool ClearFilter()
	{
		if (!hosttest::Gadget(_manager, CLEAR_FILTER).enabled)
		{
			Step("No set matched, so the filter stayed off: \"Clear filter\" is disabled and the user skips it.");
			return true;
		}
		Step("The user clears the filter.");
		if (!Check(hosttest::Click(_manager, CLEAR_FILTER)))
			return false;
		ShowBrowser();
		return true;
	}

	// A set with a sun and lights where the folder has one.
	bool ApplySetWithLights()
	{
		_first = FindSet(_manager, true, "");
		if (_first < 0)
			_first = std::max(FindSet(_manager, false, ""), 0);
		_firstName = RowName(_manager, _first);
		if (!Check(hosttest::SelectRow(_manager, LIST, _first)))
			return false;
		Step("The user picks \"" + _firstName + "\" (lights: " + Text(_manager, INFO_LIGHTS) +
			") and clicks \"Apply preset\": the set is built in the scene and the manager closes.");
		if (!Check(ApplySet(_manager, _first)))
			return false;
		ShowScene();
		return true;
	}

	// Another set where the folder has another, else the same set again.
	bool ApplySecondSetOverIt()
	{
		Step("The user runs \"Velkin\" again, leaves \"Remove earlier sets\" off and applies another set:");
		if (!ReopenManager())
			return false;
		int second = FindSet(_manager, false, _firstName);
		if (second < 0)
			second = _first;
		std::cout << "   \"" << RowName(_manager, second) << "\": the first set stays, hidden in viewport and render, its lights\n"
				  << "   switched off (\"Switch off lights\" is on).\n";
		if (!Check(hosttest::UserSet(_manager, REMOVE_OLD_SETS, "false")) || !Check(ApplySet(_manager, second)))
			return false;
		ShowScene();
		return true;
	}

	bool UndoSecondSet()
	{
		Step("The user undoes the last step in the host (Edit > Undo): the second set goes, the first shows again.");
		if (!hosttest::Undo())
			return Fail("nothing to undo");
		ShowScene();
		return true;
	}

	// Redshift comes into the host; the manager offers it from its next opening on.
	bool ApplyLightCardsForRedshift()
	{
		hosttest::InstallRedshift();
		if (!ReopenManager())
			return false;
		const int cards = FindLightsmithSet(_manager);
		if (cards < 0)
		{
			Step("No set of the folder has Lightsmith cards, so the user builds none with Redshift.");
			return Check(hosttest::CloseDialog(_manager));
		}
		Step("With Redshift installed the user runs \"Velkin\" again, chooses Redshift as the render engine, turns\n"
			 "   \"Remove earlier sets\" on and applies \"" + RowName(_manager, cards) + "\" (Lightsmith cards: " +
			 Text(_manager, INFO_LIGHTSMITH) + "): a set with light cards gets no\n"
			 "   domes; its cards and frames come from its scene files, each with a Redshift node material.");
		if (!Check(hosttest::UserSet(_manager, RENDER_ENGINE, std::to_string(kRedshiftEngine))) ||
			!Check(hosttest::UserSet(_manager, REMOVE_OLD_SETS, "true")) || !Check(ApplySet(_manager, cards)))
			return false;
		ShowScene();
		return true;
	}

	bool OpenManagerAgain()
	{
		Step("The user runs \"Velkin\" again: the manager opens on the same collection.");
		if (!ReopenManager())
			return false;
		ShowBrowser();
		return true;
	}

	bool CloseAndQuit()
	{
		Step("The user closes the manager and quits the host.");
		if (!Check(hosttest::CloseDialog(_manager)))
			return false;
		_module.reset();
		_record.PrintNew();
		std::cout << "   The host keeps these preferences for the next start (collections and sIBL-Edit folder):\n";
		PrintPreferences();
		return true;
	}

private:
	void Step(const std::string& title)
	{
		std::cout << "\n" << ++_step << ". " << title << "\n";
	}

	bool ReopenManager()
	{
		std::string error;
		if (!hosttest::ExecuteCommand(kCommandId, nullptr, &error) || (_manager = hosttest::FindDialog(kCommandId)) == nullptr)
			return Fail("the manager did not open again: " + error);
		return true;
	}

	// What the console and the boxes said during the step, then the window or the scene.
	void ShowBrowser()
	{
		_record.PrintNew();
		PrintBrowser(_manager);
	}

	void ShowScene()
	{
		_record.PrintNew();
		PrintScene();
	}

	const std::string _folder;
	const std::string _moduleFile;
	Record _record;
	int _step = 0;
	std::unique_ptr<hosttest::Module> _module;
	GeDialog* _manager = nullptr;
	int _first = 0;
	std::string _firstName;
};

using DemoStep = bool (Demo::*)();


// The demo, in the order the user plays it; it stops at the first step that cannot be taken.
constexpr DemoStep kSteps[] = {
	&Demo::StartModule,
	&Demo::OpenManager,
	&Demo::AddCollection,
	&Demo::ShowFirstSet,
	&Demo::FilterByKeyword,
	&Demo::ClearFilter,
	&Demo::ApplySetWithLights,
	&Demo::ApplySecondSetOverIt,
	&Demo::UndoSecondSet,
	&Demo::ApplyLightCardsForRedshift,
	&Demo::OpenManagerAgain,
	&Demo::CloseAndQuit,
};
}  // namespace

int DemoCommand(const Arguments& args)
{
	if (args.size() > 1)
		return UsageError("demo: takes at most one folder");
	const std::string folder = args.empty() ? std::string(VELKIN_SOURCE_DIR) + "/samples" : args[0];
	if (const std::string problem = hosttest::NoFolderReason(folder); !problem.empty())
	{
		std::cerr << "velkin-host: demo: no collection folder " << hosttest::ShownPath(folder) << ": " << problem << '\n';
		return 1;
	}
	const std::string moduleFile = VELKIN_MODULE_FILE;
	if (moduleFile.empty())
	{
		std::cerr << "velkin-host: demo: built without the module\n";
		return 1;
	}

	std::cout << "Velkin demo on the collection folder " << hosttest::ShownPath(folder) << "\n";
	Demo demo(folder, moduleFile);
	for (DemoStep step : kSteps)
	{
		if (!(demo.*step)())
			return 1;
	}
	return 0;
}
}  // namespace velkinhost
