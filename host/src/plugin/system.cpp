// The host's system services: the operating system it reports and the start of programs and
// files. Every start request is recorded for the harness; a real start happens only when the
// harness allows it, and then from an argument vector with posix_spawn, never through a shell.
// A request whose program or file holds a NUL starts nothing and fails, allowed or not.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/core_internal.h"
#include "plugin/plugin_internal.h"

extern char** environ;

namespace hostplugin
{
OPERATINGSYSTEM g_os = OPERATINGSYSTEM::LINUX;
std::vector<hosttest::StartRequest> g_requests;
bool g_allowStart = false;
bool g_echo = false;

namespace
{
std::vector<pid_t> g_children;
}  // namespace

void ReapChildren()
{
	for (auto it = g_children.begin(); it != g_children.end();)
	{
		int status = 0;
		if (waitpid(*it, &status, WNOHANG) != 0)
			it = g_children.erase(it);
		else
			++it;
	}
}
}  // namespace hostplugin

using namespace hostplugin;

namespace
{
// Starts argv[0] (searched in PATH when search is on) with the argument vector; the child's
// standard streams go to /dev/null so that it cannot write into the host's output.
std::string Spawn(const std::vector<std::string>& args, bool search)
{
	ReapChildren();
	std::vector<char*> argv;
	for (const std::string& a : args)
		argv.push_back(const_cast<char*>(a.c_str()));
	argv.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	if (posix_spawn_file_actions_init(&actions) != 0)
		return "cannot prepare the start";
	for (int fd = 0; fd <= 2; ++fd)
		posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
	pid_t pid = 0;
	const int rc = search ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
	                      : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (rc != 0)
		return std::strerror(rc);
	g_children.push_back(pid);
	return std::string();
}

void Echo(const hosttest::StartRequest& request)
{
	if (!g_echo)
		return;
	// The paths as JSON strings, shown as people read them whatever their bytes.
	const auto quoted = [](const std::string& path) { return nlohmann::json(hostcore::ShownText(path)).dump(); };
	std::string line;
	if (request.kind == hosttest::StartRequest::Kind::Program)
		line = "[execute program] " + quoted(request.program) + " " + quoted(request.argument);
	else
		line = "[execute file] " + quoted(request.program);
	if (!request.failure.empty())
		line += " failed: " + request.failure;
	hostcore::EchoLine(line);
}

// A relative path that begins with "-" would read as an option of the started program: it is
// passed as "./-...", which names the same file.
std::string PathArgument(const std::string& path)
{
	return !path.empty() && path[0] == '-' ? "./" + path : path;
}

Bool Record(hosttest::StartRequest request, const std::vector<std::string>& args, bool search, const Filename& target)
{
	UsePluginState();
	Bool result = false;
	// A path that the system would cut short at a NUL would start another program or file.
	const bool usable =
		hostcore::UsablePath(request.program, &request.failure) && hostcore::UsablePath(request.argument, &request.failure);
	if (usable && g_allowStart)
	{
		request.failure = Spawn(args, search);
		request.started = request.failure.empty();
		result = request.started;
	}
	else if (usable)
	{
		result = GeFExist(target);
	}
	Echo(request);
	g_requests.push_back(std::move(request));
	return result;
}
}  // namespace

OPERATINGSYSTEM GeGetCurrentOS()
{
	UsePluginState();
	return g_os;
}

Bool GeExecuteProgram(const Filename& program, const Filename& file)
{
	hosttest::StartRequest request;
	request.kind = hosttest::StartRequest::Kind::Program;
	request.program = program.GetSystemPath();
	request.argument = file.GetSystemPath();
	std::vector<std::string> args{request.program};
	// The host starts the program without an argument when the file is empty.
	if (!request.argument.empty())
		args.push_back(PathArgument(request.argument));
	return Record(std::move(request), args, false, program);
}

Bool GeExecuteFile(const Filename& path)
{
	hosttest::StartRequest request;
	request.kind = hosttest::StartRequest::Kind::File;
	request.program = path.GetSystemPath();
	const std::string target = PathArgument(request.program);
	return Record(std::move(request), {"xdg-open", target}, true, path);
}
