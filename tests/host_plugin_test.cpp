// The plug-in services of the stand-in: command registration and ownership, the plug-in list,
// the operating system, the clock, starting programs and files, number formatting.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <new>
#include <numbers>

#include "hosttest/plugin.h"
#include "testutil.h"

namespace
{
struct Counts
{
	// Incremented by each Execute; tests expect 0 or 1.
	int executed = 0;
	// Incremented by the destructor, so a test sees whether and how often the host deleted the
	// object.
	int destroyed = 0;
};

// A command whose state is fixed at construction; its Counts must outlive it, because the host
// destroys it later, at DestroyCommands or ResetHost.
class ProbeCommand : public CommandData
{
public:
	ProbeCommand(Counts* counts, Int32 state) : _counts(counts), _state(state) {}
	~ProbeCommand() override { ++_counts->destroyed; }
	Bool Execute(BaseDocument*, GeDialog*) override
	{
		++_counts->executed;
		return true;
	}
	// Returns the state it was built with: CMD_ENABLED lets ExecuteCommand run it, and 0 leaves it
	// disabled.
	Int32 GetState(BaseDocument*, GeDialog*) override { return _state; }

private:
	Counts* _counts;
	Int32 _state;
};

// As a module makes its command object: zero-filled host memory, constructed in place.
template <typename T, typename... A>
T* MakeOnHostMemory(A... args)
{
	// AllocClear gives zero-filled memory; on failure this returns nullptr, which
	// RegisterCommandPlugin refuses, as NullObjectIsRefused shows.
	void* memory = maxon::DefaultAllocator::AllocClear(sizeof(T));
	return memory != nullptr ? new (memory) T(args...) : nullptr;
}

// The same id the module registers its own command under, as
// HostStartRunsTheModuleAndUnloadReleasesIt checks.
constexpr Int32 kId = 1025128;

double Radians(double degrees)
{
	// FORMAT_DEGREE takes radians, so the rows convert: Radians(180) gives pi.
	return degrees * std::numbers::pi / 180.0;
}
}  // namespace

TEST(HostPlugin, RegisteredCommandIsListedFoundAndDestroyedAtUnload)
{
	hosttest::HostGuard guard;
	// A baseline; the count must return to it once the command is destroyed, which shows its
	// memory was freed along with it.
	const long long blocks = hosttest::LiveMemoryBlocks();
	Counts counts;
	ASSERT_TRUE(RegisterCommandPlugin(kId, "Velkin"_s, 0, nullptr, "help"_s, MakeOnHostMemory<ProbeCommand>(&counts, CMD_ENABLED)));

	const std::vector<hosttest::RegisteredCommand> commands = hosttest::RegisteredCommands();
	ASSERT_EQ(commands.size(), 1u);
	EXPECT_EQ(commands[0].name, "Velkin");
	EXPECT_EQ(commands[0].help, "help");
	EXPECT_EQ(commands[0].icon, nullptr);
	EXPECT_NE(FindPlugin(kId, PLUGINTYPE::COMMAND), nullptr);
	// ANY matches a plug-in of any kind, while a specific kind must match exactly, so VIDEOPOST
	// finds nothing for a command.
	EXPECT_NE(FindPlugin(kId, PLUGINTYPE::ANY), nullptr);
	EXPECT_EQ(FindPlugin(kId, PLUGINTYPE::VIDEOPOST), nullptr);

	// Runs the destructor once and removes the id from every lookup.
	hosttest::DestroyCommands();
	EXPECT_EQ(counts.destroyed, 1);
	EXPECT_EQ(FindPlugin(kId, PLUGINTYPE::ANY), nullptr);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks);
}

TEST(HostPlugin, IconIsCopied)
{
	hosttest::HostGuard guard;
	Counts counts;
	BaseBitmap* icon = BaseBitmap::Alloc();
	ASSERT_NE(icon, nullptr);
	ASSERT_EQ(icon->Init(32, 24), IMAGERESULT::OK);
	ASSERT_TRUE(RegisterCommandPlugin(kId, "Velkin"_s, 0, icon, ""_s, MakeOnHostMemory<ProbeCommand>(&counts, CMD_ENABLED)));
	// Freed right after registration, so the registered icon must be a separate bitmap of the same
	// 32 by 24 size.
	BaseBitmap::Free(icon);

	const BaseBitmap* copy = hosttest::RegisteredCommands()[0].icon;
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(copy->GetBw(), 32);
	EXPECT_EQ(copy->GetBh(), 24);
}

TEST(HostPlugin, NullObjectIsRefused)
{
	hosttest::HostGuard guard;
	EXPECT_FALSE(RegisterCommandPlugin(kId, "Velkin"_s, 0, nullptr, "help"_s, nullptr));
	EXPECT_TRUE(hosttest::RegisteredCommands().empty());
}

TEST(HostPlugin, SecondRegistrationOfAnIdIsRefusedAndItsObjectStillReleased)
{
	hosttest::HostGuard guard;
	const long long blocks = hosttest::LiveMemoryBlocks();
	Counts first;
	Counts second;
	ASSERT_TRUE(RegisterCommandPlugin(kId, "A"_s, 0, nullptr, ""_s, MakeOnHostMemory<ProbeCommand>(&first, CMD_ENABLED)));
	// Refused, yet the host still takes the object: the reset below destroys both, and the block
	// count returns to the baseline.
	EXPECT_FALSE(RegisterCommandPlugin(kId, "B"_s, 0, nullptr, ""_s, MakeOnHostMemory<ProbeCommand>(&second, CMD_ENABLED)));
	ASSERT_EQ(hosttest::RegisteredCommands().size(), 1u);
	EXPECT_EQ(hosttest::RegisteredCommands()[0].name, "A");

	hosttest::ResetHost();  // the reset unloads like the host does
	EXPECT_EQ(first.destroyed, 1);
	EXPECT_EQ(second.destroyed, 1);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks);
}

TEST(HostPlugin, ExecuteRunsOnlyAnEnabledCommand)
{
	hosttest::HostGuard guard;
	Counts enabled;
	Counts disabled;
	// Any state with the CMD_ENABLED bit counts as enabled; state 0 is refused with a failure
	// text.
	ASSERT_TRUE(RegisterCommandPlugin(1, "on"_s, 0, nullptr, ""_s, MakeOnHostMemory<ProbeCommand>(&enabled, CMD_ENABLED | CMD_VALUE)));
	ASSERT_TRUE(RegisterCommandPlugin(2, "off"_s, 0, nullptr, ""_s, MakeOnHostMemory<ProbeCommand>(&disabled, 0)));

	std::string failure;
	EXPECT_TRUE(hosttest::ExecuteCommand(1, nullptr, &failure));
	EXPECT_FALSE(hosttest::ExecuteCommand(2, nullptr, &failure));
	EXPECT_EQ(failure, "command 2 is disabled");
	EXPECT_FALSE(hosttest::ExecuteCommand(3, nullptr, &failure));
	EXPECT_EQ(failure, "no command is registered under 3");
	EXPECT_EQ(enabled.executed, 1);
	EXPECT_EQ(disabled.executed, 0);
}

TEST(HostPlugin, DefaultCommandIsEnabledAndDeclinesLayoutRestore)
{
	CommandData command;
	EXPECT_EQ(command.GetState(nullptr, nullptr), CMD_ENABLED);
	EXPECT_FALSE(command.RestoreLayout(nullptr));
}

TEST(HostPlugin, HostPluginIsFoundByIdAndKindUntilRemoved)
{
	hosttest::HostGuard guard;
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::VIDEOPOST), nullptr);
	hosttest::RegisterHostPlugin(1036219, PLUGINTYPE::VIDEOPOST, "Redshift");
	BasePlugin* plugin = FindPlugin(1036219, PLUGINTYPE::VIDEOPOST);
	ASSERT_NE(plugin, nullptr);
	EXPECT_EQ(plugin->GetID(), 1036219);
	EXPECT_EQ(static_cast<Int32>(plugin->GetPluginType()), 8);
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::SHADER), nullptr);
	EXPECT_TRUE(hosttest::UnregisterHostPlugin(1036219));
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);

	hosttest::RegisterHostPlugin(1036219, PLUGINTYPE::VIDEOPOST, "Redshift");
	hosttest::ResetHost();
	EXPECT_EQ(FindPlugin(1036219, PLUGINTYPE::ANY), nullptr);
}

TEST(HostPlugin, OperatingSystemIsTheHarnessChoiceAndOtherThanWindowsByDefault)
{
	hosttest::HostGuard guard;
	// After SetCurrentOS(WIN) the answer is 1, so differing from 1 here means the default is not
	// WIN.
	EXPECT_NE(static_cast<Int32>(GeGetCurrentOS()), 1);
	hosttest::SetCurrentOS(OPERATINGSYSTEM::WIN);
	EXPECT_EQ(static_cast<Int32>(GeGetCurrentOS()), 1);
	// A reset restores the LINUX default.
	hosttest::ResetHost();
	EXPECT_EQ(GeGetCurrentOS(), OPERATINGSYSTEM::LINUX);
}

TEST(HostPlugin, AHeldClockMovesOnlyWithPausesAndTheHarness)
{
	hosttest::HostGuard guard;
	const Float64 start = GeGetMilliSeconds();
	EXPECT_GE(GeGetMilliSeconds(), start) << "a running clock never goes back";

	hosttest::HoldClock(true);
	const Float64 held = GeGetMilliSeconds();
	EXPECT_GE(held, start);
	EXPECT_EQ(GeGetMilliSeconds(), held) << "a held clock stands";
	// Ten seconds of pauses pass at once.
	for (int i = 0; i < 1000; ++i)
		GeSleep(10);
	// A zero or negative pause is still counted as a call but adds no time: 1000 × 10 ms gives
	// 10000 ms, and 1002 calls.
	GeSleep(0);
	GeSleep(-5);
	EXPECT_EQ(GeGetMilliSeconds(), held + 10000.0);
	// The timer is the millisecond count cut to Int64 and then to Int32.
	EXPECT_EQ(GeGetTimer(), static_cast<Int32>(static_cast<Int64>(held + 10000.0)));
	EXPECT_EQ(hosttest::SleepCalls(), 1002);
	// Moves the held clock by 2500 ms: 10000 + 2500 gives 12500 past the held value.
	hosttest::AdvanceClock(2500.0);
	EXPECT_EQ(GeGetMilliSeconds(), held + 12500.0);

	hosttest::HoldClock(false);
	EXPECT_GE(GeGetMilliSeconds(), held + 12500.0) << "released, it goes on from where it stood";
	// The reset clears the sleep count and runs the clock again, so the GeSleep(2) below really
	// waits.
	hosttest::ResetHost();
	EXPECT_EQ(hosttest::SleepCalls(), 0);
	const Float64 before = GeGetMilliSeconds();
	GeSleep(2);
	EXPECT_GE(GeGetMilliSeconds(), before + 2.0) << "a running clock's pause really waits";
}

TEST(HostPlugin, StartRequestsAreRecordedAndNothingIsStartedUnlessAllowed)
{
	hosttest::HostGuard guard;
	const Filename pdf = Filename(testutil::SourceDir().c_str()) + "CMakeLists.txt"_s;
	// Each call is recorded even when nothing starts; without AllowProgramStart no request is
	// started, and GeExecuteFile still answers true.
	EXPECT_FALSE(GeExecuteProgram("/nowhere/sibledit.exe"_s, "/sets/a b/a.ibl"_s));  // no such program
	EXPECT_TRUE(GeExecuteFile(pdf));
	EXPECT_FALSE(GeExecuteProgram("/nowhere/sibledit.exe"_s, Filename()));

	const std::vector<hosttest::StartRequest> requests = hosttest::StartRequests();
	ASSERT_EQ(requests.size(), 3u);
	EXPECT_EQ(requests[0].kind, hosttest::StartRequest::Kind::Program);
	EXPECT_EQ(requests[0].program, "/nowhere/sibledit.exe");
	EXPECT_EQ(requests[0].argument, "/sets/a b/a.ibl");
	EXPECT_EQ(requests[1].kind, hosttest::StartRequest::Kind::File);
	EXPECT_EQ(requests[1].program, pdf.GetSystemPath());
	// An empty Filename is recorded as an empty argument.
	EXPECT_EQ(requests[2].argument, "");
	for (const hosttest::StartRequest& r : requests)
		EXPECT_FALSE(r.started) << r.program;
}

TEST(HostPlugin, AllowedStartRunsTheProgramDirectly)
{
	hosttest::HostGuard guard;
	hosttest::AllowProgramStart(true);
	EXPECT_TRUE(GeExecuteProgram("/bin/true"_s, "a b; echo c"_s));
	EXPECT_FALSE(GeExecuteProgram("/nowhere/sibledit.exe"_s, "x"_s));

	const std::vector<hosttest::StartRequest> requests = hosttest::StartRequests();
	ASSERT_EQ(requests.size(), 2u);
	// Only the program that exists is marked started; the missing one is recorded with a failure
	// text.
	EXPECT_TRUE(requests[0].started);
	EXPECT_FALSE(requests[1].started);
	EXPECT_FALSE(requests[1].failure.empty());
}

// A relative path that begins with "-" reaches the started program as a path, not as an option,
// for a program's argument as for a file that the system opens.
TEST(HostPlugin, APathThatBeginsWithADashIsPassedAsAPath)
{
	hosttest::HostGuard guard;
	testutil::TempDir dir;
	// The script writes its first argument to a .part file and renames it, so the test never reads
	// a half-written answer.
	const std::string program = dir.Write("program", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.part\" && mv \"$0.part\" \"$0.argument\"\n");
	// The script needs the execute bit to be started.
	ASSERT_EQ(::chmod(program.c_str(), 0700), 0);
	hosttest::AllowProgramStart(true);
	ASSERT_TRUE(GeExecuteProgram(Filename(program.c_str()), "-dashcoll/s/s.ibl"_s));

	// The program runs on its own; it is given ten seconds to write what it got.
	std::string argument;
	// Polls up to 1000 times at 10 ms each, about ten seconds, and stops at the first non-empty
	// read.
	for (int waited = 0; waited < 1000 && argument.empty(); ++waited)
	{
		argument = testutil::ReadFile(program + ".argument");
		if (argument.empty())
			::usleep(10000);
	}
	// The program receives the path prefixed with "./", while the recorded request keeps the
	// argument unchanged.
	EXPECT_EQ(argument, "./-dashcoll/s/s.ibl");
	ASSERT_EQ(hosttest::StartRequests().size(), 1u);
	EXPECT_EQ(hosttest::StartRequests()[0].argument, "-dashcoll/s/s.ibl") << "the request is recorded as the module made it";
}

TEST(HostPlugin, FormatNumberTexts)
{
	struct Row
	{
		double value;
		Int32 format;
		bool unit;
		const char* expected;
	};
	// Degrees show at most three decimals, so 33.856784 gives 33.857; a unit adds °, " cm" or "%";
	// percent multiplies 0.5 to 50; INT rounds 2.6 to 3; -0.0001 prints 0, not -0; format 0 prints
	// as a plain float.
	const Row rows[] = {
		{Radians(33.86), FORMAT_DEGREE, true, "33.86\xC2\xB0"},
		{Radians(151.21), FORMAT_DEGREE, true, "151.21\xC2\xB0"},
		{Radians(0.5), FORMAT_DEGREE, true, "0.5\xC2\xB0"},
		{0.0, FORMAT_DEGREE, true, "0\xC2\xB0"},
		{Radians(33.856784), FORMAT_DEGREE, true, "33.857\xC2\xB0"},
		{Radians(33.86), FORMAT_DEGREE, false, "33.86"},
		{0.5, FORMAT_FLOAT, true, "0.5"},
		{2.0 / 3.0, FORMAT_FLOAT, true, "0.667"},
		{-0.0001, FORMAT_FLOAT, true, "0"},
		{5000.0, FORMAT_METER, true, "5000 cm"},
		{5000.0, FORMAT_METER, false, "5000"},
		{0.5, FORMAT_PERCENT, true, "50%"},
		{2.6, FORMAT_INT, true, "3"},
		{1.25, 0, true, "1.25"},
		{std::nan(""), FORMAT_FLOAT, true, "nan"},
		{-HUGE_VAL, FORMAT_FLOAT, true, "-inf"},
	};
	for (const Row& row : rows)
	{
		// Compared as UTF-8 bytes, where ° is C2 B0.
		EXPECT_EQ(FormatNumber(GeData(row.value), row.format, 0, row.unit).GetUtf8(), row.expected)
			<< "value " << row.value << " format " << row.format << " unit " << row.unit;
	}
}

// ---- the module entry, driven as the host drives it ---------------------------------------------

TEST(HostPlugin, HostStartRunsTheModuleAndUnloadReleasesIt)
{
	hosttest::HostGuard guard;
	// Checks at scope end that the module left no host blocks allocated.
	testutil::NoLeakedBlocks noLeaks;
	hosttest::Module module(&c4d_main);
	std::string failure;
	// The source folder holds the module's resources, so every start step succeeds.
	ASSERT_TRUE(module.Start(testutil::SourceDir(), &failure)) << failure;
	EXPECT_CONSOLE(" ", "Velkin successfully loaded.", " ");
	EXPECT_EQ(GeGetPluginPath().GetSystemPath(), testutil::SourceDir());
	EXPECT_TRUE(g_resource.IsInitialized());
	const std::vector<hosttest::RegisteredCommand> commands = hosttest::RegisteredCommands();
	ASSERT_EQ(commands.size(), 1u);
	EXPECT_EQ(commands[0].id, kId);
	EXPECT_EQ(commands[0].name, "Velkin");
	EXPECT_EQ(commands[0].help, "Loads and applies sIBL image sets");
	EXPECT_NE(commands[0].icon, nullptr);

	// Unloading frees g_resource and removes the command.
	module.Unload();
	EXPECT_FALSE(g_resource.IsInitialized());
	EXPECT_EQ(hosttest::FindCommand(kId), nullptr);
}

TEST(HostPlugin, EntryAnswersByAction)
{
	hosttest::HostGuard guard;
	hosttest::Module module(&c4d_main);
	// Only C4DPL_INIT_VERSION gets an answer from Call here; unknown actions 0 and 5 get -1, and
	// messages 0 and C4DPL_INIT_SYS are answered 1.
	EXPECT_EQ(module.Call(C4DPL_INIT_VERSION), 5);
	EXPECT_EQ(module.Call(0), -1);
	EXPECT_EQ(module.Call(5), -1);
	EXPECT_EQ(module.InitSys(testutil::SourceDir()), 1);
	EXPECT_EQ(module.SendMessage(0), 1);
	EXPECT_EQ(module.SendMessage(C4DPL_INIT_SYS), 1);
	EXPECT_EQ(module.SendMessage(2), -1);
	EXPECT_EQ(module.SendMessage(C4DPL_STARTACTIVITY), -1);
}

TEST(HostPlugin, EntryRefusesAnOldHostOrAMissingTableAtEveryCall)
{
	struct Row
	{
		Int32 version;
		bool table;
		Int32 expected;
	};
	// Versions below 2023000, or no table, give -3; 2023000 or later with a table gives 1.
	const Row rows[] = {{2022999, true, -3}, {0, true, -3}, {2023000, false, -3}, {2023000, true, 1}, {2024000, true, 1}};
	for (const Row& row : rows)
	{
		hosttest::HostGuard guard;
		hosttest::Module module(&c4d_main);
		EXPECT_EQ(module.InitSys(testutil::SourceDir(), row.version, row.table), row.expected) << row.version << " " << row.table;
		// The second call repeats the first answer, so a refusal is given again rather than passed
		// later.
		EXPECT_EQ(module.InitSys(testutil::SourceDir()), row.expected) << "second call, " << row.version << " " << row.table;
		// Two ENDs, one for each InitSys call.
		module.Call(C4DPL_END);
		module.Call(C4DPL_END);
	}
}

TEST(HostPlugin, OnlyTheLastEndReleasesTheResource)
{
	hosttest::HostGuard guard;
	hosttest::Module module(&c4d_main);
	ASSERT_EQ(module.InitSys(testutil::SourceDir()), 1);
	ASSERT_EQ(module.InitSys(testutil::SourceDir()), 1);
	ASSERT_EQ(module.SendMessage(C4DPL_INIT_SYS), 1);
	// After two InitSys calls and one C4DPL_INIT_SYS message, the first END keeps the resource,
	// the second frees it, and a third is still answered 1.
	EXPECT_EQ(module.Call(C4DPL_END), 1);
	EXPECT_TRUE(g_resource.IsInitialized());
	EXPECT_EQ(module.Call(C4DPL_END), 1);
	EXPECT_FALSE(g_resource.IsInitialized());
	EXPECT_EQ(module.Call(C4DPL_END), 1);
}

TEST(HostPlugin, StartStopsWhenThePluginFolderHasNoResources)
{
	hosttest::HostGuard guard;
	testutil::TempDir empty;
	hosttest::Module module(&c4d_main);
	std::string failure;
	// With no resources in the folder, C4DPL_INIT_SYS answers -1 and the start stops before any
	// registration or console message.
	EXPECT_FALSE(module.Start(empty.Path(), &failure));
	EXPECT_THAT(failure, testing::HasSubstr("message C4DPL_INIT_SYS answered -1"));
	EXPECT_TRUE(hosttest::RegisteredCommands().empty());
	EXPECT_NO_CONSOLE_LINE("Velkin successfully loaded.");
}

TEST(HostPlugin, StartReportsARegistrationWithoutMemory)
{
	hosttest::HostGuard guard;
	hosttest::Module module(&c4d_main);
	ASSERT_EQ(module.InitSys(testutil::SourceDir()), 1);
	ASSERT_EQ(module.SendMessage(C4DPL_INIT_SYS), 1);
	hosttest::ClearConsole();
	// With a memory fault armed, C4DPL_INIT answers 0, prints the failure, and leaves no command
	// registered.
	hosttest::FailNext(hosttest::FaultKind::Memory);
	EXPECT_EQ(module.Call(C4DPL_INIT), 0);
	EXPECT_CONSOLE(" ", "Failed to register Velkin", " ");
	EXPECT_TRUE(hosttest::RegisteredCommands().empty());
}
