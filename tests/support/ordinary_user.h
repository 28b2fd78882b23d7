// An ordinary user, for the tests whose point is a file permission: root may read and write a file
// of mode 000, so when the tests run as root those parts run as nobody in a child process; run by
// anyone else, they run as that user.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "testutil.h"

namespace ordinaryuser
{
// nobody and its group, as every Debian system has them.
inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// The exit status of a child that could not become the user.
inline constexpr int kCannotBecome = 77;

// Becomes nobody when run as root; false when that fails. Only async-signal-safe calls, so that a
// child may call it between fork and exec.
inline bool Become()
{
	if (::geteuid() != 0)
		return true;
	return ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0;
}

// Gives the folder and everything in it to the user Become makes (nothing to do when not root), so
// that the user makes, renames and removes files there as in a folder of their own.
inline void GiveFolder(const testutil::TempDir& folder)
{
	if (::geteuid() != 0)
		return;
	EXPECT_EQ(::chown(folder.Path().c_str(), kNobody, kNoGroup), 0) << folder.Path();
	for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
		EXPECT_EQ(::lchown(entry.path().c_str(), kNobody, kNoGroup), 0) << entry.path();
}

// The exit status of body, run in a child process as that user; kCannotBecome when the child could
// not become the user.
inline int ChildStatus(const std::function<int()>& body)
{
	std::cout.flush();
	std::fflush(nullptr);
	const pid_t pid = ::fork();
	if (pid == 0)
	{
		const int status = Become() ? body() : kCannotBecome;
		std::cout.flush();
		std::fflush(nullptr);
		// Gone without the test program's exit handlers: they belong to the parent.
		::_exit(status);
	}
	int status = 0;
	if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

// Gives the folder to the user and checks that the user can work in it; false when no child can
// become the user, or the user cannot reach the folder (a temporary folder inside one of root's
// own), so that the test skips what needs the user, saying why.
inline bool Prepare(const testutil::TempDir& folder)
{
	GiveFolder(folder);
	const std::string path = folder.Path();
	return ChildStatus([&path] { return ::access(path.c_str(), R_OK | W_OK | X_OK) == 0 ? 0 : 1; }) == 0;
}

// Why a test skipped what needs the user.
inline const char* const kNoUser = "no ordinary user can work in the test's folder, and root reads any file";

// Runs body in a child process as that user (after Prepare). The child prints the body's failures
// as they happen, and they fail the test.
inline void Run(const std::function<void()>& body)
{
	const int status = ChildStatus([&body] {
		const bool failedBefore = ::testing::Test::HasFailure();
		body();
		return ::testing::Test::HasFailure() && !failedBefore ? 1 : 0;
	});
	EXPECT_EQ(status, 0) << "the part run as an ordinary user failed (above)";
}
}  // namespace ordinaryuser
