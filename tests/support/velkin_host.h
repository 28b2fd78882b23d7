// velkin-host started as a user starts it, for the end-to-end tests: from an argument vector,
// never through a shell, with its output and errors collected.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.h"

extern char** environ;

namespace hostrun
{
struct HostRun
{
	int status = -1;  // exit status, -1 when velkin-host did not exit normally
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

// Runs `velkin-host ARGS...` (the program VELKIN_HOST names) with standard input read from
// inputFile, or from /dev/null when it is empty, in workingFolder (empty: the test's own).
// Output and errors pass through files in dir.
inline HostRun RunVelkinHost(const testutil::TempDir& dir, const std::vector<std::string>& args,
	const std::string& inputFile = "", const std::string& workingFolder = "")
{
	const char* host = std::getenv("VELKIN_HOST");
	EXPECT_NE(host, nullptr) << "VELKIN_HOST names the velkin-host under test";
	if (host == nullptr)
		return {};
	const std::string out = dir.Path("velkin-host.out");
	const std::string err = dir.Path("velkin-host.err");
	std::vector<std::string> words{host};
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& word : words)
		argv.push_back(word.data());
	argv.push_back(nullptr);

	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (!workingFolder.empty())
		posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, host, &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	EXPECT_EQ(spawned, 0) << "cannot start " << host;
	HostRun run;
	int status = 0;
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	run.out = testutil::ReadFile(out);
	run.err = testutil::ReadFile(err);
	return run;
}
}  // namespace hostrun
