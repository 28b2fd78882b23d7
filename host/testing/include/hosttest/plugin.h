// The harness side of the plug-in services: the host's plug-in list and registered commands,
// the operating system the host reports, the programs and files the module asked to start,
// and the module loader that drives a module through c4d_main as the host does.
// Module code never includes this header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_commanddata.h"
#include "c4d_plugin.h"
#include "c4d_pmain.h"

namespace hosttest
{
// ---- the plug-in list ------------------------------------------------------------------------

struct RegisteredCommand
{
	Int32 id = 0;
	std::string name;  // UTF-8
	std::string help;
	Int32 info = 0;
	const BaseBitmap* icon = nullptr;  // the host's copy of the icon; nullptr without one
	CommandData* object = nullptr;
};

// The commands registered so far, in registration order (refused registrations are not listed).
std::vector<RegisteredCommand> RegisteredCommands();
// The object of the registered command `id`; nullptr when there is none.
CommandData* FindCommand(Int32 id);

// Runs the registered command `id` as the host's menu does: only when its GetState holds
// CMD_ENABLED, then Execute(doc, nullptr). True when Execute returned true; otherwise false
// with the reason in *failure (not registered, disabled, or the command returned false).
bool ExecuteCommand(Int32 id, BaseDocument* doc, std::string* failure = nullptr);

// Destroys every command object handed to RegisterCommandPlugin (registered or refused) with
// its virtual destructor and DefaultAllocator::Free, and removes the commands from the list:
// what the host does when it unloads the module. The module's code must still be loaded.
void DestroyCommands();

// A plug-in of the host's own or of another module (e.g. Redshift's video post), so that
// FindPlugin finds it. A second registration of the same id replaces the first.
void RegisterHostPlugin(Int32 id, PLUGINTYPE type, const std::string& name);
// Removes such a plug-in; false when there was none under `id`.
bool UnregisterHostPlugin(Int32 id);

// ---- the host's system -----------------------------------------------------------------------

// What GeGetCurrentOS answers (default OPERATINGSYSTEM::LINUX).
void SetCurrentOS(OPERATINGSYSTEM os);

struct StartRequest
{
	enum class Kind
	{
		Program,  // GeExecuteProgram(program, argument)
		File      // GeExecuteFile(program): program holds the file
	};
	Kind kind = Kind::Program;
	std::string program;   // the path's bytes, as the system gets them (ShownText for people)
	std::string argument;  // empty for a file
	bool started = false;  // really handed to the system (only when AllowProgramStart is on)
	std::string failure;   // why a real start failed, or why the host refused the request: a
	                       // program or file that names no file (UsablePath) starts nothing
};

// Every GeExecuteProgram / GeExecuteFile call, in order.
std::vector<StartRequest> StartRequests();
void ClearStartRequests();
// Off (default): calls are recorded only. On: programs are really started with posix_spawn
// from an argument vector (program, argument; a file through "xdg-open", file), never through
// a shell, with standard input and output on /dev/null.
void AllowProgramStart(bool allow);
// Prints each call to standard output as it happens:
//   [execute program] "PROGRAM" "ARGUMENT"     [execute file] "FILE"
// (JSON string quoting), followed by " failed: REASON" when a real start failed.
void SetStartEcho(bool echo);

// ---- the host's clock ----------------------------------------------------------------------------

// Holds the host's clock (GeGetTimer, GeGetMilliSeconds) where it stands: from then on it moves
// only when GeSleep asks for a pause, by the time asked for and at once (nothing waits), or when
// AdvanceClock moves it. Releasing it lets it run with real time again from where it stands.
// ResetHost releases it.
void HoldClock(bool hold);
// Moves the clock on, held or running.
void AdvanceClock(double milliseconds);
// GeSleep calls since the reset.
long long SleepCalls();

// ---- the module --------------------------------------------------------------------------------

using ModuleEntry = Int32 (*)(Int32 action, void* p1, void* p2, void* p3);

// The API version the stand-in reports to c4d_main.
inline constexpr Int32 kHostApiVersion = 2023000;

// One module as the host drives it, from load to unload: the statically linked module of the
// tests (give it c4d_main) or a shared library loaded with dlopen (Open). The host's start is
// C4DPL_INIT_SYS, message C4DPL_INIT_SYS, C4DPL_INIT; its end is C4DPL_END, the destruction of
// the registered commands, then dlclose. The destructor ends what is still loaded.
class Module
{
public:
	explicit Module(ModuleEntry entry);
	// nullptr with the loader's message in *error when the library or its c4d_main is missing, and
	// with the reason when file holds a NUL (UsablePath).
	static std::unique_ptr<Module> Open(const std::string& file, std::string* error = nullptr);
	~Module();
	Module(const Module&) = delete;
	Module& operator=(const Module&) = delete;

	// One call of the entry, as it is.
	Int32 Call(Int32 action, void* p1 = nullptr, void* p2 = nullptr, void* p3 = nullptr);
	// C4DPL_INIT_SYS with the API version, the module folder (which also becomes the host's
	// plug-in folder, the answer of GeGetPluginPath) and the host table (or nullptr). A folder with
	// a NUL in it (UsablePath) is refused: 0, the module is not called.
	Int32 InitSys(const std::string& folder, Int32 apiVersion = kHostApiVersion, bool withTable = true);
	// C4DPL_MESSAGE with a message id and its data.
	Int32 SendMessage(Int32 id, void* data = nullptr);

	// The host's start in one step. False, with what refused in *failure, when a call refused;
	// a module that accepted C4DPL_INIT_SYS is then ended at once (C4DPL_END, commands destroyed).
	// A folder with a NUL in it is refused before any call, with the reason UsablePath gives.
	bool Start(const std::string& folder, std::string* failure = nullptr);
	bool IsStarted() const { return _started; }
	// The host's quit: C4DPL_END for each accepted C4DPL_INIT_SYS, then the commands are
	// destroyed and the library is closed. Nothing more can be called afterwards.
	void Unload();

private:
	Module() = default;
	void End();

	ModuleEntry _entry = nullptr;
	void* _library = nullptr;
	int _pendingEnds = 0;  // C4DPL_INIT_SYS calls accepted and not yet ended
	bool _started = false;
	std::string _folder;
	C4D_HostTable _table{kHostApiVersion, "velkin stand-in"};
};
}  // namespace hosttest
