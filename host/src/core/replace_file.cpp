// Writing a file so that a failed write loses nothing (scene files, the preferences): the text
// goes to a temporary file in the target's folder (so on its file system), is flushed to the disk and renamed over the target
// only when all of it is there. On any failure (a full disk, a file size limit, a folder that
// refuses) the target stays as it was, byte for byte, and the temporary file is removed.
//
// What the stand-in decides here:
// - A target that exists and is no regular file (a folder, a FIFO, a device) is refused before
//   anything is opened: opening a FIFO would wait for a reader, a device is no file to replace.
// - A symbolic link is followed: the file it leads to is replaced and the link stays; a link that
//   leads nowhere is refused.
// - Permissions: a new file gets 0666 less the umask, as any file the host creates; a file that is
//   replaced keeps its permission bits, and one the saver may not write is refused, as writing
//   into it would be. The rename makes a new file: it belongs to the saver, and hard links to the
//   old file keep the old contents.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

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
	struct stat st{};
	*exists = ::stat(path.c_str(), &st) == 0;
	if (!*exists)
	{
		if (errno == ENOENT && ::lstat(path.c_str(), &st) == 0)
		{
			*error = "a link that leads to no file";
			return false;
		}
		*target = path;
		return true;
	}
	if (!S_ISREG(st.st_mode))
	{
		*error = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
		return false;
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

// A new file beside target, open for writing; -1 with errno set when none can be made.
int CreateBeside(const std::string& target, std::string* temporary)
{
	static unsigned serial = 0;
	const std::size_t slash = target.rfind('/');
	const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
	const std::string base = target.substr(folder.size());
	for (int attempt = 0; attempt < kTemporaryNames; ++attempt)
	{
		*temporary = folder + "." + base + ".save-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
		const int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
void FlushFolderOf(const std::string& target)
{
	const std::size_t slash = target.rfind('/');
	const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
	const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (fd < 0)
		return;
	::fsync(fd);
	::close(fd);
}
}  // namespace

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error)
{
	std::string target;
	mode_t mode = 0;
	bool exists = false;
	if (!ResolveTarget(path, &target, &mode, &exists, error))
		return false;
	std::string temporary;
	const int fd = CreateBeside(target, &temporary);
	if (fd < 0)
	{
		*error = SystemReason();
		return false;
	}
	bool ok = (!exists || ::fchmod(fd, mode) == 0) && WriteAll(fd, text) && ::fsync(fd) == 0;
	if (!ok)
		*error = SystemReason();
	if (::close(fd) != 0 && ok)
	{
		*error = SystemReason();
		ok = false;
	}
	if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
	{
		*error = SystemReason();
		ok = false;
	}
	if (!ok)
	{
		::unlink(temporary.c_str());
		return false;
	}
	FlushFolderOf(target);
	return true;
}
}  // namespace hostcore
