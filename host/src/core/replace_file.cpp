// Writing a file so that a failed write loses nothing (scene files, the preferences): the text
// goes to a temporary file in the target's folder (so on its file system), is flushed to the disk and renamed over the target
// only when all of it is there. On any failure (a full disk, a file size limit, a folder that
// refuses) the target stays as it was, byte for byte, and the temporary file is removed.
//
// What the stand-in decides here:
// - A target that exists and is no regular file (a folder, a FIFO, a device) is refused before
//   anything is opened: opening a FIFO would wait for a reader, a device is no file to replace.
// - A symbolic link is followed: the file it leads to is replaced and the link stays; a link that
//   leads nowhere and one that loops are refused (CanHoldFile).
// - Permissions: a new file gets 0666 less the umask, as any file the host creates; a file that is
//   replaced keeps its permission bits, and one the saver may not write is refused, as writing
//   into it would be. The rename makes a new file: it belongs to the saver, and hard links to the
//   old file keep the old contents.
// - The temporary file is named "." + the target's name + ".save-PID-N", the target's name cut
//   short where the whole would pass the file system's limit on one name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "core/core_internal.h"

namespace hostcore
{
namespace
{
// Names tried for the temporary file before giving up: others may be saving beside us.
constexpr int kTemporaryNames = 100;

std::string SystemReason()
{
	return std::strerror(errno);
}

// The file a save replaces: path itself, or the file its links lead to. false, with the reason,
// for a target that is no regular file.
bool ResolveTarget(const std::string& path, std::string* target, mode_t* mode, bool* exists, std::string* error)
{
	if (!CanHoldFile(path, error))
		return false;
	struct stat st{};
	*exists = ::stat(path.c_str(), &st) == 0;
	if (!*exists)
	{
		*target = path;
		return true;
	}
	char resolved[PATH_MAX];
	// A file the saver may not write is not replaced either, though its folder would allow it.
	if (::access(path.c_str(), W_OK) != 0 || ::realpath(path.c_str(), resolved) == nullptr)
	{
		*error = SystemReason();
		return false;
	}
	*target = resolved;
	*mode = st.st_mode & 07777;
	return true;
}

// The folder and the last name of target ("." for a bare name).
std::pair<std::string, std::string> SplitFolder(const std::string& target)
{
	const std::size_t slash = target.rfind('/');
	if (slash == std::string::npos)
		return {".", target};
	return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// "." + the target's name + ".save-PID-N", the name cut short where that would pass the file
// system's limit on one name: a target whose name is at the limit still gets a temporary file.
std::string TemporaryName(int folder, const std::string& base, unsigned serial)
{
	const std::string suffix = ".save-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
	const long limit = ::fpathconf(folder, _PC_NAME_MAX);
	const std::size_t longest = limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
	const std::size_t room = longest > suffix.size() + 1 ? longest - suffix.size() - 1 : 0;
	return "." + base.substr(0, room) + suffix;
}

// A new file in folder, open for writing; -1 with errno set when none can be made.
int CreateBeside(int folder, const std::string& base, std::string* temporary)
{
	static unsigned serial = 0;
	for (int attempt = 0; attempt < kTemporaryNames; ++attempt)
	{
		*temporary = TemporaryName(folder, base, ++serial);
		const int fd = ::openat(folder, temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	return -1;
}

bool WriteAll(int fd, const std::string& text)
{
	std::size_t done = 0;
	while (done < text.size())
	{
		const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
		{
			if (n == 0)
				errno = EIO;
			return false;
		}
		done += static_cast<std::size_t>(n);
	}
	return true;
}

// The rename itself on the disk too; a folder that cannot be flushed still has the file.
void FlushFolder(int folder)
{
	const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return;
	::fsync(fd);
	::close(fd);
}

// Writes text into a new file in folder and renames it over base; the new file is gone again
// when that fails.
bool WriteAndRename(int folder, const std::string& base, const std::string& text, const mode_t* keptMode, std::string* error)
{
	std::string temporary;
	const int fd = CreateBeside(folder, base, &temporary);
	if (fd < 0)
	{
		*error = SystemReason();
		return false;
	}
	bool ok = (keptMode == nullptr || ::fchmod(fd, *keptMode) == 0) && WriteAll(fd, text) && ::fsync(fd) == 0;
	if (!ok)
		*error = SystemReason();
	if (::close(fd) != 0 && ok)
	{
		*error = SystemReason();
		ok = false;
	}
	if (ok && ::renameat(folder, temporary.c_str(), folder, base.c_str()) != 0)
	{
		*error = SystemReason();
		ok = false;
	}
	if (!ok)
		::unlinkat(folder, temporary.c_str(), 0);
	return ok;
}
}  // namespace

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error)
{
	std::string target;
	mode_t mode = 0;
	bool exists = false;
	if (!ResolveTarget(path, &target, &mode, &exists, error))
		return false;
	// The folder is held open and its files named relative to it: the temporary name may be
	// longer than the target's, and the whole path with it longer than a path may be.
	const auto [folderPath, base] = SplitFolder(target);
	const int folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	if (folder < 0)
	{
		*error = SystemReason();
		return false;
	}
	const bool written = WriteAndRename(folder, base, text, exists ? &mode : nullptr, error);
	if (written)
		FlushFolder(folder);
	::close(folder);
	return written;
}
}  // namespace hostcore
