// Filename, GeFExist, BaseFile and BrowseFiles on the real file system, and the rule for every
// path the stand-in hands to the system (one with a NUL in it is refused). Paths are "/"-separated
// UTF-8 text; files are read from their descriptors and written through stdio.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core_internal.h"
#include "hosttest/harness.h"

namespace
{
const maxon::String kSlash("/");

// Index of the "/" that separates folder and last component, -1 for a bare name. Trailing
// slashes (other than a lone root) are not a component of their own.
Int LastSeparator(const maxon::String& path, Int& end)
{
	end = path.GetLength();
	while (end > 1 && path[end - 1] == U'/')
		--end;
	for (Int i = end - 1; i >= 0; --i)
		if (path[i] == U'/')
			return i;
	return -1;
}

// Index of the suffix dot in the last component, -1 when there is none (a leading dot of a
// name such as ".hidden" is not a suffix dot).
Int SuffixDot(const maxon::String& path, Int& end)
{
	const Int sep = LastSeparator(path, end);
	for (Int i = end - 1; i > sep + 1; --i)
		if (path[i] == U'.')
			return i;
	return -1;
}

bool StatPath(const Filename& name, struct stat& st)
{
	std::string path;
	if (!hostcore::SystemPath(name, &path) || path.empty())
		return false;
	return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

namespace hostcore
{
const char* const kNulInPath = "a file name with a NUL in it";

const char* UnusablePathReason(std::string_view path)
{
	if (path.find('\0') != std::string_view::npos)
		return kNulInPath;
	// The system refuses it whole; a save that named it by its folder would write what no load opens.
	if (path.size() >= PATH_MAX)
		return std::strerror(ENAMETOOLONG);
	return nullptr;
}

bool UsablePath(std::string_view path, std::string* error)
{
	const char* reason = UnusablePathReason(path);
	if (reason != nullptr && error != nullptr)
		*error = reason;
	return reason == nullptr;
}

bool SystemPath(const Filename& name, std::string* path, std::string* error)
{
	*path = name.GetSystemPath();
	if (UsablePath(*path, error))
		return true;
	path->clear();
	return false;
}

std::string ShownText(std::string_view bytes)
{
	return FromSystemBytes(std::string(bytes)).GetUtf8();
}

std::string ShownPath(std::string_view path)
{
	const std::string text = ShownText(path);
	std::string shown;
	shown.reserve(text.size());
	for (const char c : text)
		shown += c == '\0' ? std::string_view("\\u0000") : std::string_view(&c, 1);
	return shown;
}

bool CanHoldFile(const std::string& path, std::string* error)
{
	struct stat st{};
	const char* reason = nullptr;
	if (::stat(path.c_str(), &st) != 0)
	{
		if (errno != ENOENT)
			reason = std::strerror(errno);
		else if (::lstat(path.c_str(), &st) == 0)
			reason = "a link that leads to no file";
	}
	else if (!S_ISREG(st.st_mode))
	{
		reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
	}
	if (reason != nullptr && error != nullptr)
		*error = reason;
	return reason == nullptr;
}

FileKind OpenRegularFile(const std::string& path, int* fd, std::int64_t* size)
{
	*fd = -1;
	*size = 0;
	if (path.empty())
		errno = ENOENT;
	const int opened = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (opened < 0)
		return errno == EISDIR ? FileKind::Folder : errno == ENXIO ? FileKind::Special : FileKind::Missing;
	struct stat st{};
	FileKind kind = FileKind::Missing;
	if (::fstat(opened, &st) == 0)
		kind = S_ISREG(st.st_mode) ? FileKind::Regular : S_ISDIR(st.st_mode) ? FileKind::Folder : FileKind::Special;
	if (kind != FileKind::Regular)
	{
		::close(opened);
		return kind;
	}
	::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
	*fd = opened;
	*size = static_cast<std::int64_t>(st.st_size);
	return kind;
}

std::size_t ReadDescriptor(int fd, void* data, Int len, bool regularFile)
{
	std::size_t got = 0;
	const std::size_t wanted = static_cast<std::size_t>(len);
	while (got < wanted)
	{
		const std::size_t asked = wanted - got;
		const ssize_t n = ::read(fd, static_cast<char*>(data) + got, asked);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		got += static_cast<std::size_t>(n);
		if (regularFile && static_cast<std::size_t>(n) < asked)
			break;
	}
	return got;
}
}  // namespace hostcore

// ---- Filename ----------------------------------------------------------------------------------

Filename Filename::GetDirectory() const
{
	Int end = 0;
	const Int sep = LastSeparator(_path, end);
	if (sep < 0)
		return Filename();
	if (sep == 0)
		return Filename(kSlash);
	return Filename(_path.SubStr(0, sep));
}

void Filename::SetDirectory(const Filename& directory)
{
	*this = directory + GetFile();
}

Filename Filename::GetFile() const
{
	Int end = 0;
	const Int sep = LastSeparator(_path, end);
	if (end == 1 && _path[0] == U'/')
		return Filename();
	return Filename(_path.SubStr(sep + 1, end - sep - 1));
}

void Filename::SetFile(const Filename& file)
{
	*this = GetDirectory() + file;
}

maxon::String Filename::GetFileString() const
{
	return GetFile().GetString();
}

maxon::String Filename::GetSuffix() const
{
	Int end = 0;
	const Int dot = SuffixDot(_path, end);
	if (dot < 0)
		return maxon::String();
	return _path.SubStr(dot + 1, end - dot - 1);
}

void Filename::SetSuffix(const maxon::String& suffix)
{
	ClearSuffix();
	if (suffix.IsPopulated())
		_path += "."_s + suffix;
}

// Compared in place: set loading asks this of every entry of every set folder.
Bool Filename::CheckSuffix(const maxon::String& suffix) const
{
	Int end = 0;
	const Int dot = SuffixDot(_path, end);
	const Int length = dot < 0 ? 0 : end - dot - 1;
	if (length != suffix.GetLength())
		return false;
	const std::u32string& path = _path.GetUtf32();
	const std::u32string& wanted = suffix.GetUtf32();
	for (Int i = 0; i < length; ++i)
		if (maxon::internal::LowerChar(path[dot + 1 + i]) != maxon::internal::LowerChar(wanted[i]))
			return false;
	return true;
}

void Filename::ClearSuffix()
{
	Int end = 0;
	const Int dot = SuffixDot(_path, end);
	if (dot >= 0)
		_path.Delete(dot, end - dot);
}

Filename operator+(const Filename& folder, const Filename& name)
{
	if (name.IsEmpty())
		return folder;
	if (folder.IsEmpty() || name._path[0] == U'/')
		return name;
	if (folder._path[folder._path.GetLength() - 1] == U'/')
		return Filename(folder._path + name._path);
	return Filename(maxon::internal::Joined({&folder._path, &kSlash, &name._path}));
}

Bool GeFExist(const Filename& name, Bool isDirectory)
{
	struct stat st{};
	if (!StatPath(name, st))
		return false;
	return isDirectory ? S_ISDIR(st.st_mode) : !S_ISDIR(st.st_mode);
}

// ---- BaseFile ----------------------------------------------------------------------------------

BaseFile* BaseFile::Alloc()
{
	if (hosttest::ShouldFail(hosttest::FaultKind::BaseFile))
		return nullptr;
	return new (std::nothrow) BaseFile();
}

void BaseFile::Free(BaseFile*& file)
{
	delete file;
	file = nullptr;
}

BaseFile::~BaseFile()
{
	Close();
}

Bool BaseFile::Open(const Filename& name, FILEOPEN mode, FILEDIALOG /*errorDialog*/, BYTEORDER /*order*/,
	Int32 /*type*/, Int32 /*creator*/)
{
	if (IsOpen())
		Close();
	_error = FILEERROR::NONE;
	std::string path;
	if (!hostcore::SystemPath(name, &path) || path.empty())
	{
		_error = FILEERROR::OPEN;
		return false;
	}
	const bool reading = mode == FILEOPEN::READ || mode == FILEOPEN::READ_NOCACHE || mode == FILEOPEN::SHAREDREAD;
	struct stat st{};
	if (!reading && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
	{
		_error = FILEERROR::OPEN;
		return false;
	}
	FILE* f = nullptr;
	switch (mode)
	{
		case FILEOPEN::READ:
		case FILEOPEN::READ_NOCACHE:
		case FILEOPEN::SHAREDREAD:
			return OpenForReading(path);
		case FILEOPEN::WRITE:
		case FILEOPEN::SHAREDWRITE:
			f = std::fopen(path.c_str(), "wb");
			break;
		case FILEOPEN::APPEND:
			f = std::fopen(path.c_str(), "ab");
			break;
		case FILEOPEN::READWRITE:
			f = std::fopen(path.c_str(), "r+b");
			if (f == nullptr && errno == ENOENT)
				f = std::fopen(path.c_str(), "w+b");
			break;
	}
	if (f == nullptr)
	{
		_error = FILEERROR::OPEN;
		return false;
	}
	_handle = f;
	return true;
}

// Reads unbuffered from the descriptor: the callers read in large blocks. Only a regular file
// opens: a folder, named pipe, socket or device is refused before a byte is read.
Bool BaseFile::OpenForReading(const std::string& path)
{
	int fd = -1;
	std::int64_t size = 0;
	if (hostcore::OpenRegularFile(path, &fd, &size) != hostcore::FileKind::Regular)
	{
		_error = FILEERROR::OPEN;
		return false;
	}
	_readFd = fd;
	return true;
}

Bool BaseFile::Close()
{
	bool ok = false;
	if (_readFd >= 0)
		ok = ::close(_readFd) == 0;
	else if (_handle != nullptr)
		ok = std::fclose(static_cast<FILE*>(_handle)) == 0;
	else
		return false;
	_handle = nullptr;
	_readFd = -1;
	if (!ok)
		_error = FILEERROR::CLOSE;
	return ok;
}

Int BaseFile::ReadBytes(void* data, Int len, Bool justTry)
{
	if (!IsOpen())
	{
		_error = FILEERROR::HANDLE;
		return 0;
	}
	if (data == nullptr || len <= 0)
		return 0;
	const std::size_t got = _readFd >= 0 ? hostcore::ReadDescriptor(_readFd, data, len, true)
										 : std::fread(data, 1, static_cast<std::size_t>(len), static_cast<FILE*>(_handle));
	if (static_cast<Int>(got) < len && !justTry)
		_error = FILEERROR::READ;
	return static_cast<Int>(got);
}

Bool BaseFile::WriteBytes(const void* data, Int len)
{
	if (!IsOpen())
	{
		_error = FILEERROR::HANDLE;
		return false;
	}
	if (len <= 0)
		return true;
	if (data == nullptr || _handle == nullptr || std::fwrite(data, 1, static_cast<std::size_t>(len), static_cast<FILE*>(_handle)) != static_cast<std::size_t>(len))
	{
		_error = FILEERROR::WRITE;
		return false;
	}
	return true;
}

Bool BaseFile::Seek(Int64 pos, FILESEEK mode)
{
	if (!IsOpen())
	{
		_error = FILEERROR::HANDLE;
		return false;
	}
	const int whence = mode == FILESEEK::START ? SEEK_SET : SEEK_CUR;
	const bool failed = _readFd >= 0 ? ::lseek(_readFd, static_cast<off_t>(pos), whence) < 0
									 : std::fseek(static_cast<FILE*>(_handle), static_cast<long>(pos), whence) != 0;
	if (failed)
	{
		_error = FILEERROR::SEEK;
		return false;
	}
	return true;
}

Int64 BaseFile::GetPosition()
{
	if (_readFd >= 0)
		return ::lseek(_readFd, 0, SEEK_CUR);
	if (_handle == nullptr)
		return 0;
	return std::ftell(static_cast<FILE*>(_handle));
}

Int64 BaseFile::GetLength()
{
	if (!IsOpen())
		return 0;
	int fd = _readFd;
	if (fd < 0)
	{
		std::fflush(static_cast<FILE*>(_handle));
		fd = ::fileno(static_cast<FILE*>(_handle));
	}
	struct stat st{};
	if (::fstat(fd, &st) != 0)
		return 0;
	return static_cast<Int64>(st.st_size);
}

// ---- BrowseFiles -------------------------------------------------------------------------------

namespace hostcore
{
std::atomic<hosttest::ListingOrder> g_listingOrder{hosttest::ListingOrder::ByName};
}  // namespace hostcore

struct BrowseFiles::Entry
{
	std::string name;  // bytes as the file system gives them
	bool isDir = false;
};

BrowseFiles* BrowseFiles::Alloc()
{
	if (hosttest::ShouldFail(hosttest::FaultKind::BrowseFiles))
		return nullptr;
	return new (std::nothrow) BrowseFiles();
}

void BrowseFiles::Free(BrowseFiles*& browser)
{
	delete browser;
	browser = nullptr;
}

BrowseFiles::~BrowseFiles()
{
	CloseFolder();
}

// A listing by name reads the whole folder in Init and sorts it. A listing in the file system's
// order reads the folder block by block as GetNext goes on, as the host's platform listing does:
// a caller that stops early (at a set's first .ibl entry) never reads the rest, nor the folder's end.
void BrowseFiles::Init(const Filename& directory, Int32 /*flags*/)
{
	CloseFolder();
	_entries.clear();
	_position = -1;
	_directory = directory;

	std::string path;
	if (!hostcore::SystemPath(directory, &path) || path.empty())
		return;
	_folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (_folder < 0 || hostcore::g_listingOrder == hosttest::ListingOrder::FileSystem)
		return;
	while (ReadBlock())
	{
	}
	std::sort(_entries.begin(), _entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

// Appends the entries of the folder's next block; false at its end, where the folder is closed.
// The listing takes what the directory read gives (names and kinds), as the host's listing does;
// sizes and write access are looked up only when asked for. The folder is read with the
// directory-read call itself, which spares the status call that opendir makes on every folder.
bool BrowseFiles::ReadBlock()
{
	if (_folder < 0)
		return false;
	alignas(dirent64) char block[16384];
	const ssize_t got = ::getdents64(_folder, block, sizeof block);
	if (got <= 0)
	{
		CloseFolder();
		return false;
	}
	for (ssize_t at = 0; at < got;)
	{
		const auto* item = reinterpret_cast<const dirent64*>(block + at);
		at += item->d_reclen;
		const char* name = item->d_name;
		if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
			continue;
		Entry& entry = _entries.emplace_back();
		entry.name = name;
		if (item->d_type == DT_DIR)
			entry.isDir = true;
		else if (item->d_type == DT_UNKNOWN || item->d_type == DT_LNK)
		{
			struct stat st{};
			entry.isDir = ::fstatat(_folder, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
		}
	}
	return true;
}

void BrowseFiles::CloseFolder()
{
	if (_folder >= 0)
		::close(_folder);
	_folder = -1;
}

Bool BrowseFiles::GetNext()
{
	// Entries already returned by a listing in the file system's order make room for the next block.
	while (_position + 1 >= static_cast<Int>(_entries.size()) && _folder >= 0)
	{
		_entries.clear();
		_position = -1;
		ReadBlock();
	}
	const Int count = static_cast<Int>(_entries.size());
	if (_position + 1 >= count)
	{
		_position = count;
		return false;
	}
	++_position;
	return true;
}

const BrowseFiles::Entry* BrowseFiles::Current() const
{
	if (_position < 0 || _position >= static_cast<Int>(_entries.size()))
		return nullptr;
	return &_entries[static_cast<std::size_t>(_position)];
}

std::string BrowseFiles::PathOf(const Entry& entry) const
{
	return (std::filesystem::path(_directory.GetSystemPath()) / entry.name).string();
}

Filename BrowseFiles::GetFilename() const
{
	const Entry* entry = Current();
	if (entry == nullptr)
		return Filename();
	return Filename(maxon::String::FromSystemBytes(entry->name.data(), static_cast<Int>(entry->name.size())));
}

Bool BrowseFiles::IsDir() const
{
	const Entry* entry = Current();
	return entry != nullptr && entry->isDir;
}

Bool BrowseFiles::IsHidden() const
{
	const Entry* entry = Current();
	return entry != nullptr && entry->name.starts_with('.');
}

Bool BrowseFiles::IsReadOnly() const
{
	const Entry* entry = Current();
	return entry != nullptr && ::access(PathOf(*entry).c_str(), W_OK) != 0;
}

Int64 BrowseFiles::GetSize() const
{
	const Entry* entry = Current();
	if (entry == nullptr || entry->isDir)
		return 0;
	struct stat st{};
	return ::stat(PathOf(*entry).c_str(), &st) == 0 ? static_cast<Int64>(st.st_size) : 0;
}
