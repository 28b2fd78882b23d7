// velkin-host run: a session script, one action a line, played as a user at the host would.
// The module's shared library is loaded with dlopen and driven through c4d_main; console lines,
// message and question boxes and started programs are printed as they happen, dumps are JSON
// documents of one line, so the output reads like the user's screen.
//
//   plugin DIR            the plug-in folder (default: the source tree); before start
//   prefs FILE            the preferences file (read now and at every start)
//   os windows|other      what GeGetCurrentOS answers
//   redshift on|off       Redshift installed or not (its plug-in, objects and node space)
//   material-preview running|finished
//                         whether the host is rendering a material preview (finished at first)
//   start                 load and start the module (after quit: a restart of the host)
//   execute ID            run a registered command; its dialog becomes "the manager"
//   set GADGET VALUE      set a manager gadget as the user would, then Command
//   click ID              a button, bitmap button, check box or menu entry of the manager
//   select-row N          select row N (from 0) of the manager's list view
//   answer yes|no         the answer to the next question box
//   modal-set GADGET VALUE, modal-click ID, dump modal
//                         input (and a dump) queued for the next modal dialog, in script order
//   close                 close the manager (AskClose, then the window goes)
//   quit                  close open dialogs, end and unload the module, save the preferences
//   dump manager|console|prefs|scene
//                         scene: the active document (objects, materials, render data, undo
//                         groups, refresh requests), as in hosttest::SceneJson
//   load-scene FILE       the file's scene becomes the active document (the one before is gone)
//   save-scene FILE       the active document into a scene file (the dump's shape, keys at their
//                         defaults left out), by a temporary file renamed over FILE when complete
//   undo                  the user's undo in the active document; nothing to undo is an error
//   write-file FILE TEXT  the user changes a file outside the host (an editor): FILE gets TEXT
//                         as the host writes its files (whole, or the old file stays; no folder,
//                         FIFO or device); FILE is one word or a JSON string, TEXT the rest of
//                         the line, a JSON string for line ends and quotes ("" for no text)
//   bitmap-transform FLIPU FLIPV U V [W]
//                         tries the module's Bitmap Transform shader as a user tries a shader:
//                         registers it once (the module's start does not), makes a material in
//                         the active document whose colour shader is a Bitmap Transform over the
//                         harness's UVW shader (colour (u, v, w) at (u, v, w)), sets the flips
//                         (true or false; "none" in place of both: a shader without a child),
//                         starts the render, samples once at (U, V, W) (W default 0), ends the
//                         render and prints {"flipU","flipV","child","uvw","colour","uvwAfter"}
//                         (uvwAfter: the sample's position after the call)
//
// VALUE and paths are the rest of the line; a value in double quotes is read as a JSON string
// (for empty text, or blanks at the ends). Lines starting with # are comments. A path with a NUL
// in it ("\u0000" in a JSON string) names no file: the action fails with the reason, the NUL
// shown as \u0000, and nothing is read or written.
// An unknown action, bad arguments or an action that fails stops the script with its line number
// and exit status 1; so does a question or modal dialog that had no queued input, and queued input
// that nothing used. At the end of the script a module still loaded is quit as by quit.
// The script is read as its lines come (script.h: from a terminal or a pipe each is played as it
// arrives), lines of up to 64 MiB. A script that cannot be read stops the run with the system's
// reason ("cannot read the script stdin: Bad file descriptor"); a SCRIPT that is no regular file
// (a FIFO, a device) is refused unopened.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app.h"
#include "script.h"
#include "bmflip.h"
#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "hosttest/plugin.h"
#include "hosttest/redshift.h"
#include "hosttest/scene.h"
#include "hosttest/shader.h"

namespace velkinhost
{
namespace
{
// The standard material's link to its colour channel's shader (MATERIAL_COLOR_SHADER).
constexpr Int32 kMaterialColorShader = 8000;

void PrintLine(const std::string& line)
{
	std::fwrite(line.data(), 1, line.size(), stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

nlohmann::ordered_json VectorJson(const Vector& v)
{
	return nlohmann::ordered_json::array({v.x, v.y, v.z});
}

std::string SourceRelative(const std::string& path)
{
	const std::string root = std::string(VELKIN_SOURCE_DIR) + "/";
	return path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

// An action's word as a message names it: a word that is no action may be a line's worth of bytes.
std::string ActionName(const std::string& action)
{
	constexpr std::size_t kShown = 64;
	return action.size() <= kShown ? action : action.substr(0, kShown) + "...";
}

class Session
{
public:
	explicit Session(bool startPrograms) : _startPrograms(startPrograms) {}

	// Runs every line; the exit status.
	int Run(ScriptReader& in, const std::string& scriptName)
	{
		hosttest::SetConsoleEcho(true);
		hosttest::SetGuiEcho(true);
		hosttest::SetStartEcho(true);
		hosttest::AllowProgramStart(_startPrograms);

		std::string line;
		int number = 0;
		for (ScriptReader::Outcome read; (read = in.Next(&line)) != ScriptReader::Outcome::End;)
		{
			++number;
			if (read == ScriptReader::Outcome::Failed)
				return Stop("cannot read the script " + scriptName + ": " + in.Error());
			if (read == ScriptReader::Outcome::TooLong)
				return Fail(scriptName, number, "a line longer than " + std::to_string(kMaxScriptLine >> 20) + " MiB");
			const auto [action, rest] = SplitWord(line);
			if (action.empty() || action[0] == '#')
				continue;
			const std::size_t errorsBefore = hosttest::GuiErrors().size();
			std::string error = Perform(action, rest);
			if (error.empty() && hosttest::GuiErrors().size() > errorsBefore)
				error = hosttest::GuiErrors()[errorsBefore];
			if (!error.empty())
				return Fail(scriptName, number, ActionName(action) + ": " + error);
		}
		if (const std::string unused = UnusedInput(); !unused.empty())
			return Fail(scriptName, number, unused);
		if (_module != nullptr)
		{
			if (const std::string error = Quit(); !error.empty())
				return Fail(scriptName, number, "quit at the end of the script: " + error);
		}
		return 0;
	}

private:
	int Fail(const std::string& scriptName, int line, const std::string& message)
	{
		return Stop(scriptName + ":" + std::to_string(line) + ": " + message);
	}

	int Stop(const std::string& message)
	{
		std::fflush(stdout);
		// Shown as paths are: the message may quote a name that is not UTF-8 or holds a NUL.
		std::cerr << hosttest::ShownPath("velkin-host: " + message) << std::endl;
		// Gone without closing or saving anything, as after a failure of the host.
		_manager = nullptr;
		_module.reset();
		hosttest::ClearModalQueue();
		return 1;
	}

	std::string Perform(const std::string& action, const std::string& rest)
	{
		if (action == "plugin")
			return Plugin(rest);
		if (action == "prefs")
			return Prefs(rest);
		if (action == "os")
			return Os(rest);
		if (action == "redshift")
			return Redshift(rest);
		if (action == "material-preview")
			return MaterialPreview(rest);
		if (action == "start")
			return NoArguments(rest, [this] { return Start(); });
		if (action == "execute")
			return Execute(rest);
		if (action == "set")
			return Set(rest, false);
		if (action == "modal-set")
			return Set(rest, true);
		if (action == "click")
			return Click(rest, false);
		if (action == "modal-click")
			return Click(rest, true);
		if (action == "select-row")
			return SelectRow(rest);
		if (action == "answer")
			return Answer(rest);
		if (action == "close")
			return NoArguments(rest, [this] { return Close(); });
		if (action == "quit")
			return NoArguments(rest, [this] { return _module != nullptr ? Quit() : "the module is not started"; });
		if (action == "dump")
			return Dump(rest);
		if (action == "write-file")
			return WriteFile(rest);
		if (action == "undo")
			return NoArguments(rest, [] { return hosttest::Undo() ? std::string() : "nothing to undo"; });
		if (action == "load-scene")
			return LoadScene(rest);
		if (action == "save-scene")
			return SaveScene(rest);
		if (action == "bitmap-transform")
			return BitmapTransform(rest);
		return "unknown action";
	}

	template <typename F>
	std::string NoArguments(const std::string& rest, F run)
	{
		return rest.empty() ? run() : "takes no arguments";
	}

	std::string Plugin(const std::string& rest)
	{
		const std::optional<std::string> folder = ParseValue(rest);
		if (!folder || folder->empty())
			return "expects a folder";
		if (_module != nullptr)
			return "the plug-in folder cannot change while the module is loaded";
		std::string error;
		if (!hosttest::UsablePath(*folder, &error))
			return error;
		// Taken at the start, but a folder that is none is the user's mistake on this line.
		if (const std::string problem = hosttest::NoFolderReason(*folder); !problem.empty())
			return hosttest::ShownPath(*folder) + ": " + problem;
		_pluginFolder = *folder;
		return std::string();
	}

	std::string Prefs(const std::string& rest)
	{
		const std::optional<std::string> file = ParseValue(rest);
		if (!file || file->empty())
			return "expects a file";
		std::string error;
		if (!hosttest::SetPreferencesFile(*file, &error))
			return hosttest::UsablePath(*file) ? hosttest::ShownPath(*file) + ": " + error : error;
		_prefsFile = *file;
		return std::string();
	}

	std::string Os(const std::string& rest)
	{
		if (rest == "windows")
			hosttest::SetCurrentOS(OPERATINGSYSTEM::WIN);
		else if (rest == "other")
			hosttest::SetCurrentOS(OPERATINGSYSTEM::LINUX);
		else
			return "expects windows or other";
		return std::string();
	}

	std::string Redshift(const std::string& rest)
	{
		if (rest == "on")
			hosttest::InstallRedshift();
		else if (rest == "off")
			hosttest::UninstallRedshift();
		else
			return "expects on or off";
		return std::string();
	}

	std::string MaterialPreview(const std::string& rest)
	{
		if (rest != "running" && rest != "finished")
			return "expects running or finished";
		hosttest::SetRunning(CHECKISRUNNING::MATERIALPREVIEWRUNNING, rest == "running");
		return std::string();
	}

	std::string Start()
	{
		if (_module != nullptr)
			return "the module is already started";
		const std::string file = VELKIN_MODULE_FILE;
		if (file.empty())
			return "velkin-host was built without the module";
		// A start after quit is a restart of the host: it reads its preferences file again, and
		// stops where it cannot, as the prefs action does.
		std::string error;
		if (!_prefsFile.empty() && !hosttest::SetPreferencesFile(_prefsFile, &error))
			return hosttest::ShownPath(_prefsFile) + ": " + error;
		std::unique_ptr<hosttest::Module> module = hosttest::Module::Open(file, &error);
		if (module == nullptr)
			return "cannot load the module: " + error;
		if (!module->Start(_pluginFolder, &error))
			return error;
		_module = std::move(module);
		return std::string();
	}

	std::string Execute(const std::string& rest)
	{
		const std::optional<Int32> id = ParseInt(rest);
		if (!id)
			return "expects a command id";
		if (_module == nullptr)
			return "the module is not started";
		std::string failure;
		const bool done = hosttest::ExecuteCommand(*id, GetActiveDocument(), &failure);
		_managerId = *id;
		if (GeDialog* dialog = hosttest::FindDialog(*id))
			_manager = dialog;
		return done ? std::string() : failure;
	}

	// The manager, open; nullptr with the reason in error.
	GeDialog* OpenManager(std::string& error)
	{
		GeDialog* dialog = _managerId != 0 ? hosttest::FindDialog(_managerId) : nullptr;
		if (dialog == nullptr)
			error = "the manager is not open";
		return dialog;
	}

	std::string Set(const std::string& rest, bool modal)
	{
		const auto [idWord, valueText] = SplitWord(rest);
		const std::optional<Int32> id = ParseInt(idWord);
		const std::optional<std::string> value = ParseValue(valueText);
		if (!id || !value || valueText.empty())
			return "expects a gadget id and a value";
		if (modal)
		{
			hosttest::QueueModalSet(*id, *value);
			return std::string();
		}
		std::string error;
		GeDialog* manager = OpenManager(error);
		return manager != nullptr ? hosttest::UserSet(manager, *id, *value) : error;
	}

	std::string Click(const std::string& rest, bool modal)
	{
		const std::optional<Int32> id = ParseInt(rest);
		if (!id)
			return "expects a gadget or menu id";
		if (modal)
		{
			hosttest::QueueModalClick(*id);
			return std::string();
		}
		std::string error;
		GeDialog* manager = OpenManager(error);
		return manager != nullptr ? hosttest::Click(manager, *id) : error;
	}

	std::string SelectRow(const std::string& rest)
	{
		const std::optional<Int32> row = ParseInt(rest);
		if (!row || *row < 0)
			return "expects a row number from 0";
		std::string error;
		GeDialog* manager = OpenManager(error);
		if (manager == nullptr)
			return error;
		const Int32 list = hosttest::FirstGadgetOfKind(manager, "listview");
		return list != 0 ? hosttest::SelectRow(manager, list, *row) : "the manager has no list view";
	}

	std::string Answer(const std::string& rest)
	{
		if (rest != "yes" && rest != "no")
			return "expects yes or no";
		hosttest::QueueAnswer(rest == "yes");
		return std::string();
	}

	std::string Close()
	{
		std::string error;
		GeDialog* manager = OpenManager(error);
		return manager != nullptr ? hosttest::CloseDialog(manager) : error;
	}

	// Open dialogs are closed as the user would close them, then the module ends and the host
	// writes its preferences.
	std::string Quit()
	{
		for (GeDialog* dialog : hosttest::OpenDialogs())
			hosttest::CloseDialog(dialog);
		_manager = nullptr;
		_module.reset();
		if (std::string error; !hosttest::SavePreferences(&error))
			return "the preferences file cannot be written: " + error;
		return std::string();
	}

	std::string LoadScene(const std::string& rest)
	{
		const std::optional<std::string> file = ParseValue(rest);
		if (!file || file->empty())
			return "expects a file";
		std::string error;
		if (hosttest::LoadActiveScene(*file, &error))
			return std::string();
		return "cannot load " + hosttest::ShownPath(*file) + ": " + error;
	}

	std::string SaveScene(const std::string& rest)
	{
		const std::optional<std::string> file = ParseValue(rest);
		if (!file || file->empty())
			return "expects a file";
		std::string error;
		return hosttest::SaveScene(GetActiveDocument(), *file, &error) ? std::string() : error;
	}

	std::string WriteFile(const std::string& rest)
	{
		const auto [fileWord, textValue] = SplitValueWord(rest);
		const std::optional<std::string> path = ParseValue(fileWord);
		const std::optional<std::string> text = ParseValue(textValue);
		// No text is no edit: an empty file is written as "".
		if (!path || path->empty() || !text || textValue.empty())
			return "expects a file and a text";
		std::string error;
		return hosttest::ReplaceFile(*path, *text, &error) ? std::string() : "cannot write " + hosttest::ShownPath(*path) + ": " + error;
	}

	std::string BitmapTransform(const std::string& rest)
	{
		static const std::string usage = "expects FLIPU FLIPV U V [W] (flips true or false, or none in their place)";
		const std::vector<std::string> words = Words(rest);
		const bool withChild = words.empty() || words[0] != "none";
		const std::size_t flips = withChild ? 2 : 1;
		if (words.size() < flips + 2 || words.size() > flips + 3)
			return usage;
		std::optional<bool> flipU = false;
		std::optional<bool> flipV = false;
		if (withChild)
		{
			flipU = ParseBool(words[0]);
			flipV = ParseBool(words[1]);
		}
		Vector uvw;
		std::optional<Float> coordinates[3] = {ParseFloat(words[flips]), ParseFloat(words[flips + 1]), 0.0};
		if (words.size() == flips + 3)
			coordinates[2] = ParseFloat(words[flips + 2]);
		if (!flipU || !flipV || !coordinates[0] || !coordinates[1] || !coordinates[2])
			return usage;
		uvw = Vector(*coordinates[0], *coordinates[1], *coordinates[2]);

		if (const std::string error = RegisterShaders(); !error.empty())
			return error;
		BaseDocument* doc = GetActiveDocument();
		if (doc == nullptr)
			return "there is no active document";
		BaseShader* shader = MaterialWithBitmapTransform(doc);
		if (shader == nullptr)
			return "the material or its shaders cannot be made";
		if (withChild)
		{
			BaseShader* child = BaseShader::Alloc(hosttest::kUvwShaderId);
			if (child == nullptr)
				return "the child shader cannot be made";
			shader->InsertShader(child);
			shader->SetParameter(DescID(BMFLIP_SHADER), GeData(child), DESCFLAGS_SET::NONE);
			shader->SetParameter(DescID(BMFLIP_FLIPU), GeData(*flipU), DESCFLAGS_SET::NONE);
			shader->SetParameter(DescID(BMFLIP_FLIPV), GeData(*flipV), DESCFLAGS_SET::NONE);
		}

		const INITRENDERRESULT started = shader->InitRender(InitRenderStruct(doc));
		if (started != INITRENDERRESULT::OK)
		{
			shader->FreeRender();
			return "the render start failed (" + std::to_string(static_cast<Int32>(started)) + ")";
		}
		ChannelData cd;
		cd.p = uvw;
		const Vector colour = shader->Sample(&cd);
		shader->FreeRender();

		nlohmann::ordered_json line;
		line["flipU"] = *flipU;
		line["flipV"] = *flipV;
		line["child"] = withChild;
		line["uvw"] = VectorJson(uvw);
		line["colour"] = VectorJson(colour);
		line["uvwAfter"] = VectorJson(cd.p);
		PrintLine(line.dump());
		return std::string();
	}

	// The Bitmap Transform shader (once) and the harness's shaders. A module that is not loaded has
	// not set the plug-in folder, where the shader's description is read: the session's is used.
	std::string RegisterShaders()
	{
		if (FindPlugin(ID_BITMAPTRANSFORM, PLUGINTYPE::SHADER) == nullptr)
		{
			if (_module == nullptr)
				hosttest::SetPluginFolder(_pluginFolder);
			if (!RegisterBitmapTransform())
				return "the Bitmap Transform shader cannot be registered";
		}
		return hosttest::RegisterTestShaders() ? std::string() : "the harness's test shaders cannot be registered";
	}

	// A standard material "Bitmap Transform" in doc whose colour shader is a new Bitmap Transform;
	// the shader, or nullptr when the material or the shader cannot be made.
	static BaseShader* MaterialWithBitmapTransform(BaseDocument* doc)
	{
		Material* mat = Material::Alloc();
		BaseShader* shader = BaseShader::Alloc(ID_BITMAPTRANSFORM);
		if (mat == nullptr || shader == nullptr)
		{
			Material::Free(mat);
			BaseShader::Free(shader);
			return nullptr;
		}
		mat->SetName("Bitmap Transform"_s);
		doc->InsertMaterial(mat);
		mat->InsertShader(shader);
		mat->SetParameter(DescID(kMaterialColorShader), GeData(shader), DESCFLAGS_SET::NONE);
		return shader;
	}

	std::string Dump(const std::string& rest)
	{
		if (rest == "manager")
		{
			if (_manager == nullptr)
				return "the manager has not been opened";
			PrintLine(hosttest::DialogJson(_manager));
		}
		else if (rest == "modal")
		{
			hosttest::QueueModalAction([](GeDialog& dialog) { PrintLine(hosttest::DialogJson(&dialog)); }, "dump modal");
		}
		else if (rest == "console")
		{
			nlohmann::ordered_json lines = nlohmann::ordered_json::array();
			for (const hosttest::ConsoleLine& line : hosttest::ConsoleLines())
			{
				nlohmann::ordered_json entry;
				entry["text"] = line.text;
				if (line.fromLogger)
				{
					entry["file"] = SourceRelative(line.file);
					entry["line"] = line.line;
				}
				lines.push_back(std::move(entry));
			}
			PrintLine(lines.dump());
		}
		else if (rest == "prefs")
		{
			PrintLine(hosttest::PreferencesJson());
		}
		else if (rest == "scene")
		{
			BaseDocument* doc = GetActiveDocument();
			if (doc == nullptr)
				return "there is no active document";
			PrintLine(hosttest::SceneJson(doc));
		}
		else
		{
			return "expects manager, modal, console, prefs or scene";
		}
		return std::string();
	}

	// Queued input that nothing used is a script that did not go as written.
	std::string UnusedInput()
	{
		const std::size_t modal = hosttest::PendingModalInput();
		const std::size_t answers = hosttest::PendingAnswers();
		if (modal == 0 && answers == 0)
			return std::string();
		return "queued input was never used (" + std::to_string(modal) + " for modal dialogs, " + std::to_string(answers) +
			" answers)";
	}

	bool _startPrograms;
	std::string _pluginFolder = VELKIN_SOURCE_DIR;
	std::string _prefsFile;
	std::unique_ptr<hosttest::Module> _module;
	Int32 _managerId = 0;
	GeDialog* _manager = nullptr;  // the dialog of the last executed command; it lives with the module
};

int CannotReadScript(const std::string& name, const std::string& reason)
{
	std::cerr << hosttest::ShownPath("velkin-host: cannot read the script " + name + ": " + reason) << std::endl;
	return 1;
}

}  // namespace

int RunCommand(const Arguments& args)
{
	bool startPrograms = false;
	std::string script;
	for (const std::string& arg : args)
	{
		if (arg == "--start-programs")
			startPrograms = true;
		else if (!script.empty())
			return UsageError("run takes one script");
		else
			script = arg;
	}
	if (script.empty())
		return UsageError("run needs a script file, or - for standard input");

	Session session(startPrograms);
	if (script == "-")
	{
		if (ClosedAtStart(STDIN_FILENO))
			return CannotReadScript("stdin", std::strerror(EBADF));
		ScriptReader in(STDIN_FILENO);
		return session.Run(in, "stdin");
	}
	std::string reason;
	const int fd = OpenScript(script, &reason);
	if (fd < 0)
		return CannotReadScript(script, reason);
	ScriptReader in(fd);
	const int status = session.Run(in, script);
	::close(fd);
	return status;
}
}  // namespace velkinhost
