// velkin-host started as a user starts it, for the end-to-end tests: from an argument vector,
// never through a shell, with its output and errors collected.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "support/ordinary_user.h"
#include "testutil.h"

extern char** environ;

namespace hostrun
{
namespace detail
{
// Opens path as descriptor fd (for the started program, after fork).
inline bool Redirect(int fd, const char* path, int flags)
{
	const int opened = ::open(path, flags, 0644);
	if (opened < 0)
		return false;
	if (opened == fd)
		return true;
	const bool moved = ::dup2(opened, fd) == fd;
	::close(opened);
	return moved;
}

// Waits for the child to end, at most waitSeconds (0: as long as it takes); one that is still
// running then is killed, and *timedOut set. False when the wait itself failed.
inline bool WaitFor(pid_t pid, int waitSeconds, int* status, bool* timedOut)
{
	if (waitSeconds <= 0)
		return ::waitpid(pid, status, 0) == pid;
	const timespec pause{0, 10 * 1000 * 1000};
	for (long waited = 0; waited < waitSeconds * 100L; ++waited)
	{
		const pid_t ended = ::waitpid(pid, status, WNOHANG);
		if (ended != 0)
			return ended == pid;
		::nanosleep(&pause, nullptr);
	}
	*timedOut = true;
	::kill(pid, SIGKILL);
	return ::waitpid(pid, status, 0) == pid;
}

// The actions a program gets from a user's shell, where a test may ignore or block some.
inline bool DefaultSignals()
{
	sigset_t none;
	sigemptyset(&none);
	struct sigaction byDefault{};
	byDefault.sa_handler = SIG_DFL;
	return ::sigaction(SIGXFSZ, &byDefault, nullptr) == 0 && ::sigaction(SIGPIPE, &byDefault, nullptr) == 0 &&
		::sigprocmask(SIG_SETMASK, &none, nullptr) == 0;
}
}  // namespace detail

struct HostRun
{
	int status = -1;        // exit status, -1 when velkin-host did not exit normally
	int signal = 0;         // the signal that ended it, if one did
	bool timedOut = false;  // it had not ended when the wait was over, and was killed
	std::string out;
	std::string err;

	std::vector<std::string> Lines() const
	{
		std::vector<std::string> lines;
		std::istringstream text(out);
		for (std::string line; std::getline(text, line);)
			lines.push_back(line);
		return lines;
	}
};

// How velkin-host is started, beyond its arguments.
struct HostStart
{
	std::string inputFile{};               // standard input; empty: nothing (/dev/null)
	std::string workingFolder{};           // empty: the test's own
	rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file it may write, as `ulimit -f` sets it
	std::vector<int> closed{};             // of 0, 1 and 2: started without them, as after `<&-`
	int waitSeconds = 0;                   // the longest it may run before it is killed as hanging; 0: no limit
	bool ordinaryUser = false;             // run as an ordinary user (ordinary_user.h), not as root
	int fileModeMask = -1;                 // the umask it starts with; -1: the test's own
};

// Runs `velkin-host ARGS...` (the program VELKIN_HOST names) as start says, with the signals'
// default actions whatever this test ignores. Output and errors pass through files in dir, which
// the file size limit holds too.
inline HostRun RunVelkinHost(const testutil::TempDir& dir, const std::vector<std::string>& args, const HostStart& start)
{
	const char* host = std::getenv("VELKIN_HOST");
	EXPECT_NE(host, nullptr) << "VELKIN_HOST names the velkin-host under test";
	if (host == nullptr)
		return {};
	const std::string out = dir.Path("velkin-host.out");
	const std::string err = dir.Path("velkin-host.err");
	const std::string in = start.inputFile.empty() ? "/dev/null" : start.inputFile;  // read only
	std::vector<std::string> words{host};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);

	// Only async-signal-safe calls between fork and exec: the test may run threads.
	const pid_t pid = ::fork();
	if (pid == 0)
	{
		const rlimit limit{start.fileSizeLimit, start.fileSizeLimit};
		const bool ready = detail::Redirect(0, in.c_str(), O_RDONLY) && detail::Redirect(1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC) &&
			detail::Redirect(2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC) &&
			(start.workingFolder.empty() || ::chdir(start.workingFolder.c_str()) == 0) &&
			(start.fileSizeLimit == RLIM_INFINITY || ::setrlimit(RLIMIT_FSIZE, &limit) == 0) && detail::DefaultSignals() &&
			(!start.ordinaryUser || ordinaryuser::Become());
		if (start.fileModeMask >= 0)
			::umask(static_cast<mode_t>(start.fileModeMask));
		for (const int fd : start.closed)
			::close(fd);
		if (ready)
			::execve(host, argv.data(), environ);
		::_exit(127);
	}
	EXPECT_GT(pid, 0) << "cannot start " << host;
	HostRun run;
	int status = 0;
	if (pid > 0 && detail::WaitFor(pid, start.waitSeconds, &status, &run.timedOut))
	{
		run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
	}
	EXPECT_NE(run.status, 127) << "cannot start " << host;
	run.out = testutil::ReadFile(out);
	run.err = testutil::ReadFile(err);
	return run;
}

// Runs `velkin-host ARGS...` with standard input read from inputFile (empty: nothing), in
// workingFolder (empty: the test's own).
inline HostRun RunVelkinHost(const testutil::TempDir& dir, const std::vector<std::string>& args,
	const std::string& inputFile = "", const std::string& workingFolder = "")
{
	return RunVelkinHost(dir, args, HostStart{inputFile, workingFolder});
}
}  // namespace hostrun
