// velkin-host: loads and drives the Velkin module headlessly, as a user of the host would.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "app.h"
#include "hosttest/harness.h"

namespace velkinhost
{
namespace
{
bool g_closedAtStart[3] = {};

struct Command
{
	const char* name;
	const char* arguments;
	const char* summary;
	int (*run)(const Arguments& args);
};

// Every command of velkin-host. Add new commands here, each in a file of its own.
constexpr Command kCommands[] = {
	{"read-ibl", "[--no-sun-from-lights] FILE...", "print each .ibl file as the module reads it, as JSON", ReadIblCommand},
	{"demo", "[FOLDER]", "list the sets of the sample collection (or of FOLDER)", DemoCommand},
	{"run", "[--start-programs] SCRIPT|-", "play a session script (- reads standard input)", RunCommand},
	{"ini-lister", "", "list sections of test.ibl in the working folder, asked for on the console", IniListerCommand},
};

void PrintUsage(std::ostream& out)
{
	out << "usage: velkin-host COMMAND [ARGUMENTS]\n\ncommands:\n";
	for (const Command& command : kCommands)
	{
		std::string head = std::string(command.name) + " " + command.arguments;
		head.resize(std::max<std::size_t>(head.size() + 2, 42), ' ');
		out << "  " << head << command.summary << '\n';
	}
}

int Dispatch(const char* name, const Arguments& args)
{
	if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0 || std::strcmp(name, "help") == 0)
	{
		PrintUsage(std::cout);
		return 0;
	}
	for (const Command& command : kCommands)
	{
		if (std::strcmp(name, command.name) == 0)
			return command.run(args);
	}
	return UsageError("unknown command \"" + hosttest::ShownPath(name) + "\"");
}
}  // namespace

void FillClosedStandardDescriptors()
{
	for (int fd = 0; fd < 3; ++fd)
	{
		if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
			continue;
		g_closedAtStart[fd] = true;
		// The lowest free number: fd itself, the ones below it being open by now.
		const int opened = ::open("/dev/null", O_RDONLY);
		if (opened >= 0 && opened != fd)
		{
			::dup2(opened, fd);
			::close(opened);
		}
	}
}

bool ClosedAtStart(int fd)
{
	return fd >= 0 && fd < 3 && g_closedAtStart[fd];
}

int UsageError(const std::string& message)
{
	std::cerr << "velkin-host: " << message << '\n';
	PrintUsage(std::cerr);
	return kUsageStatus;
}
}  // namespace velkinhost

int main(int argc, char** argv)
{
	using namespace velkinhost;
	FillClosedStandardDescriptors();
	WatchStandardOutput();
	// A file size limit makes a write fail with "File too large" instead of ending the program in
	// the middle of a save: the save then fails as any other, and the old file stays.
	std::signal(SIGXFSZ, SIG_IGN);
	if (argc < 2)
		return UsageError("no command given");
	return CheckStandardOutput(Dispatch(argv[1], Arguments(argv + 2, argv + argc)));
}
