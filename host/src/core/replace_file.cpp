// Writing a file so that a failed write loses nothing (scene files, the preferences): the text
// goes to a temporary file in the target's folder (so on its file system), is flushed to the disk and renamed over the target
// only when all of it is there. On any failure (a full disk, a file size limit, a folder that
// refuses) the target stays as it was, byte for byte, and the temporary file is removed. A file
// that cannot be read is moved aside the same way, by a rename beside it that replaces nothing.
//
// What the stand-in decides here:
// - A target that exists and is no regular file (a folder, a FIFO, a device) is refused before
//   anything is opened: opening a FIFO would wait for a reader, a device is no file to replace.
// - A symbolic link is followed: the file it leads to is replaced (or moved aside) and the link
//   stays; a link that leads nowhere is refused, unless the caller has itself moved aside the file
//   it led to (DanglingLink::Follow): then the file is made again where it was. A chain of more
//   links than the system follows in one path (40), a loop among them, is refused with the
//   system's reason ("Too many levels of symbolic links"), the links left as they are.
// - Links are read and followed from the folder each sits in, held open, never by a whole path:
//   a target deep in a folder tree, its absolute path past PATH_MAX, is saved again as it was
//   saved first, by the same relative path.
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
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "core/core_internal.h"

namespace hostcore
{
namespace
{
// Names tried for the temporary file before giving up: others may be saving beside us.
constexpr int kTemporaryNames = 100;
// Names NAME.bad-1 .. NAME.bad-1000 tried for a file moved aside.
constexpr int kAsideNames = 1000;

std::string SystemReason()
{
	return std::strerror(errno);
}

// The links followed from the target to the file it leads to before ELOOP: the system's own
// limit on the links of one path (Linux's MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// A descriptor closed when it goes.
class Descriptor
{
public:
	Descriptor() = default;
	explicit Descriptor(int fd) : _fd(fd) {}
	~Descriptor()
	{
		if (_fd >= 0)
			::close(_fd);
	}
	Descriptor(const Descriptor&) = delete;
	Descriptor& operator=(const Descriptor&) = delete;
	Descriptor& operator=(Descriptor&& other) noexcept
	{
		std::swap(_fd, other._fd);
		return *this;
	}
	int Get() const { return _fd; }

private:
	int _fd = -1;
};

// The folder part of a path (up to its last slash, "." for a bare name) and its last name ("."
// where the path ends in a slash, so that it is taken as the folder it names).
std::pair<std::string, std::string> SplitFolder(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return {".", path.empty() ? "." : path};
	const std::string name = path.substr(slash + 1);
	return {path.substr(0, slash + 1), name.empty() ? "." : name};
}

// The folder path names, relative to the folder at (ignored for an absolute path); -1 with errno.
int OpenFolder(int at, const std::string& path)
{
	return ::openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// What a link holds; false with errno.
bool ReadLink(int folder, const std::string& name, std::string* to)
{
	std::string buffer(PATH_MAX, '\0');
	const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
	if (n < 0)
		return false;
	if (static_cast<std::size_t>(n) == buffer.size())
	{
		errno = ENAMETOOLONG;
		return false;
	}
	*to = buffer.substr(0, static_cast<std::size_t>(n));
	return true;
}

// The file a save replaces, by its folder and name: path itself, or the file its links lead to.
struct Target
{
	Descriptor folder;
	std::string name;
	std::string shown;  // its path as path and the links spell it, for messages
	bool exists = false;
	mode_t mode = 0;  // the permission bits of the file that exists
};

// path + a link's text: the path of what the link leads to, as the kernel would follow it.
std::string FollowedPath(const std::string& path, const std::string& to)
{
	const std::size_t slash = path.rfind('/');
	return to.empty() || to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
}

// false, with the reason, for a target that is no regular file or that cannot be reached; a link
// that leads to no file is refused unless dangling says to follow it.
bool ResolveTarget(const std::string& path, DanglingLink dangling, Target* target, std::string* error)
{
	auto fail = [error](std::string reason) {
		*error = std::move(reason);
		return false;
	};
	std::string folderPath;
	std::string name;
	std::tie(folderPath, name) = SplitFolder(path);
	target->folder = Descriptor(OpenFolder(AT_FDCWD, folderPath));
	target->shown = path;
	if (target->folder.Get() < 0)
		return fail(SystemReason());
	for (int links = 0;; ++links)
	{
		struct stat st{};
		if (::fstatat(target->folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
		{
			if (errno != ENOENT)
				return fail(SystemReason());
			if (links > 0 && dangling == DanglingLink::Refuse)
				return fail("a link that leads to no file");
			target->name = name;
			return true;
		}
		if (S_ISLNK(st.st_mode))
		{
			std::string to;
			if (links == kMaxLinks)
				errno = ELOOP;
			if (links == kMaxLinks || !ReadLink(target->folder.Get(), name, &to))
				return fail(SystemReason());
			// A link's own path starts from the folder the link sits in.
			target->shown = FollowedPath(target->shown, to);
			std::string linkFolder;
			std::tie(linkFolder, name) = SplitFolder(to);
			const int next = OpenFolder(target->folder.Get(), linkFolder);
			if (next < 0)
				return fail(errno == ENOENT ? "a link that leads to no file" : SystemReason());
			target->folder = Descriptor(next);
			continue;
		}
		if (!S_ISREG(st.st_mode))
			return fail(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
		target->name = name;
		target->exists = true;
		target->mode = st.st_mode & 07777;
		return true;
	}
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

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error, DanglingLink dangling)
{
	// The folder is held open and its files named relative to it: the temporary name may be
	// longer than the target's, and the whole path with it longer than a path may be.
	Target target;
	if (!UsablePath(path, error) || !ResolveTarget(path, dangling, &target, error))
		return false;
	// A file the saver may not write is not replaced either, though its folder would allow it.
	if (target.exists && ::faccessat(target.folder.Get(), target.name.c_str(), W_OK, 0) != 0)
	{
		*error = SystemReason();
		return false;
	}
	const bool written = WriteAndRename(target.folder.Get(), target.name, text, target.exists ? &target.mode : nullptr, error);
	if (written)
		FlushFolder(target.folder.Get());
	return written;
}

bool MoveAside(const std::string& path, MovedAside* moved, std::string* error)
{
	Target target;
	if (!UsablePath(path, error) || !ResolveTarget(path, DanglingLink::Refuse, &target, error))
		return false;
	if (!target.exists)
	{
		*error = std::strerror(ENOENT);
		return false;
	}
	const int folder = target.folder.Get();
	for (int n = 1; n <= kAsideNames; ++n)
	{
		const std::string suffix = ".bad-" + std::to_string(n);
		const std::string aside = target.name + suffix;
		int renamed = ::renameat2(folder, target.name.c_str(), folder, aside.c_str(), RENAME_NOREPLACE);
		// A file system without RENAME_NOREPLACE: look first, then rename.
		if (renamed != 0 && (errno == EINVAL || errno == ENOSYS))
		{
			renamed = ::faccessat(folder, aside.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0
				? (errno = EEXIST, -1)
				: ::renameat(folder, target.name.c_str(), folder, aside.c_str());
		}
		if (renamed == 0)
		{
			FlushFolder(folder);
			moved->from = target.shown;
			moved->to = target.shown + suffix;
			return true;
		}
		if (errno != EEXIST)
			break;
	}
	*error = SystemReason();
	return false;
}
}  // namespace hostcore
