// Files of the host API: Filename (a path), BaseFile (reading and writing bytes),
// BrowseFiles (listing a folder) and GeFExist. The stand-in works on the real file system.
//
// What the stand-in decides, for every path it hands to the system:
// - A path is the file system's bytes, UTF-8 or not, and names exactly the file with those bytes:
//   bytes that are not UTF-8 travel in the path's text as escaped bytes (see STRINGENCODING), go
//   back to the system as themselves, and show as the characters of their own numbers.
// - A path with a NUL in it names no file, since the system would take it only up to the NUL and
//   so reach another file; nor does a path of PATH_MAX (4,096) bytes or more, which the system
//   refuses whole ("File name too long"). Every call given such a path refuses it and reads and
//   writes nothing: GeFExist answers false, BaseFile::Open returns false with FILEERROR::OPEN,
//   BrowseFiles lists nothing; BaseBitmap::Init gives IMAGERESULT::FILEERROR, LoadDocument yields
//   no document with the reason ("a file name with a NUL in it", "File name too long"),
//   GeResource::Init returns false, and GeExecuteProgram and GeExecuteFile start nothing and
//   return false.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "c4d_core.h"

// A path. Joining with + puts one "/" between folder and name (none when the folder already
// ends in "/" or is empty); an absolute right-hand side replaces the folder.
class Filename
{
public:
	Filename() = default;
	Filename(const Char* path) : _path(path) {}  // NOLINT: implicit as in the host
	Filename(const maxon::String& path) : _path(path) {}  // NOLINT
	Filename(maxon::String&& path) : _path(std::move(path)) {}  // NOLINT: a joined or listed path is not copied

	Bool IsPopulated() const { return _path.IsPopulated(); }
	Bool IsEmpty() const { return _path.IsEmpty(); }
	maxon::String GetString() const { return _path; }
	void SetString(const maxon::String& path) { _path = path; }

	// Folder part (everything before the last "/"; empty for a bare name).
	Filename GetDirectory() const;
	void SetDirectory(const Filename& directory);
	// Last component.
	Filename GetFile() const;
	void SetFile(const Filename& file);
	maxon::String GetFileString() const;

	// Suffix: the text after the last "." of the last component, without the dot; empty when
	// the last component has no "." (or only a leading one, as in ".hidden").
	maxon::String GetSuffix() const;
	void SetSuffix(const maxon::String& suffix);
	// Compares the suffix without regard to letter case (ASCII and Latin-1), as the host does
	// on Windows: "x.IBL" has the suffix "ibl".
	Bool CheckSuffix(const maxon::String& suffix) const;
	void ClearSuffix();

	friend Filename operator+(const Filename& folder, const Filename& name);
	Filename& operator+=(const Filename& name) { return *this = *this + name; }
	friend Bool operator==(const Filename& a, const Filename& b) { return a._path == b._path; }
	friend Bool operator!=(const Filename& a, const Filename& b) { return a._path != b._path; }

	// The path as the operating system takes it: UTF-8, escaped bytes as themselves (see
	// STRINGENCODING), so a listed name opens what was listed.
	std::string GetSystemPath() const { return _path.GetSystemBytes(); }

private:
	maxon::String _path;
};

// isDirectory false: true when the path is an existing file (not a folder); true: when it is an
// existing folder.
Bool GeFExist(const Filename& name, Bool isDirectory = false);

enum class FILEOPEN
{
	APPEND,
	READ,
	WRITE,
	READWRITE,
	READ_NOCACHE,
	SHAREDREAD,
	SHAREDWRITE
};
enum class FILEDIALOG
{
	NONE,
	ANY,
	IGNOREOPEN
};
enum class BYTEORDER
{
	V_MOTOROLA,
	V_INTEL
};
enum class FILEERROR
{
	NONE,
	OPEN,
	CLOSE,
	READ,
	WRITE,
	SEEK,
	INVALID,
	OUTOFMEMORY,
	USERBREAK,
	WRONG_VALUE,
	UNEXPECTED_VALUE,
	HANDLE
};
enum class FILESEEK
{
	START,
	RELATIVE_
};

constexpr Int32 MACTYPE_CINEMA = 0x43344443;     // 'C4DC'
constexpr Int32 MACCREATOR_CINEMA = 0x43344431;  // 'C4D1'

// A file handle. Made by Alloc (nullptr on failure, which the harness can force), released
// by Free, which closes the file and clears the caller's pointer.
class BaseFile
{
public:
	static BaseFile* Alloc();
	static void Free(BaseFile*& file);

	// FILEDIALOG::ANY would let the host show an error box for a file that does not open;
	// the stand-in shows none and only returns false. For reading, the stand-in opens only a
	// regular file: a folder, named pipe, socket or device is refused (FILEERROR::OPEN) before
	// anything could wait on it, as reading a pipe or device can wait for ever.
	Bool Open(const Filename& name, FILEOPEN mode = FILEOPEN::READ, FILEDIALOG errorDialog = FILEDIALOG::IGNOREOPEN,
		BYTEORDER order = BYTEORDER::V_MOTOROLA, Int32 type = MACTYPE_CINEMA, Int32 creator = MACCREATOR_CINEMA);
	Bool Close();
	// Reads up to len bytes, returns how many were delivered. With justTry a short read is
	// no error; without it a short read sets FILEERROR::READ.
	Int ReadBytes(void* data, Int len, Bool justTry = false);
	Int TryReadBytes(void* data, Int len) { return ReadBytes(data, len, true); }
	Bool WriteBytes(const void* data, Int len);
	Bool Seek(Int64 pos, FILESEEK mode = FILESEEK::RELATIVE_);
	Int64 GetPosition();
	Int64 GetLength();
	FILEERROR GetError() const { return _error; }
	void SetError(FILEERROR error) { _error = error; }

	~BaseFile();

private:
	BaseFile() = default;
	Bool OpenForReading(const std::string& path);
	Bool IsOpen() const { return _handle != nullptr || _readFd >= 0; }

	void* _handle = nullptr;  // FILE* of a file opened for writing
	// A file opened for reading (a regular file) is read straight from its descriptor into the
	// caller's memory; a short read is its end.
	int _readFd = -1;
	FILEERROR _error = FILEERROR::NONE;
};

constexpr Int32 BROWSEFILES_CALCSIZE = 1;
constexpr Int32 BROWSEFILES_SUPPRESSCACHING = 2;

// Lists the entries of one folder ("." and ".." left out). The stand-in returns the entries
// in the byte order of their names, so that a listing is the same on every machine; the harness
// can make it list in the file system's own order instead (hosttest::SetListingOrder).
class BrowseFiles
{
public:
	static BrowseFiles* Alloc();
	static void Free(BrowseFiles*& browser);

	void Init(const Filename& directory, Int32 flags);
	// Advances to the next entry; false when there is none (also for a folder that cannot be listed).
	Bool GetNext();
	Filename GetFilename() const;  // the entry's name without its folder
	Bool IsDir() const;
	Bool IsHidden() const;
	Bool IsReadOnly() const;
	Int64 GetSize() const;

	~BrowseFiles();
	BrowseFiles(const BrowseFiles&) = delete;  // owns the folder it is reading
	BrowseFiles& operator=(const BrowseFiles&) = delete;

private:
	BrowseFiles() = default;
	struct Entry;
	// The entry at the position; nullptr before the first GetNext and after the last.
	const Entry* Current() const;
	std::string PathOf(const Entry& entry) const;
	bool ReadBlock();
	void CloseFolder();

	std::vector<Entry> _entries;  // kept between listings, so that listing many folders reuses it
	Int _position = -1;
	Filename _directory;
	int _folder = -1;  // open while entries remain to be read
};

// Scoped allocation as in the host: test against nullptr after construction.
template <typename T>
class AutoAlloc
{
public:
	AutoAlloc() : _ptr(T::Alloc()) {}
	~AutoAlloc() { T::Free(_ptr); }
	AutoAlloc(const AutoAlloc&) = delete;
	AutoAlloc& operator=(const AutoAlloc&) = delete;
	T* Get() const { return _ptr; }
	T* operator->() const { return _ptr; }
	T& operator*() const { return *_ptr; }
	operator T*() const { return _ptr; }  // NOLINT
	T* Release()
	{
		T* p = _ptr;
		_ptr = nullptr;
		return p;
	}

private:
	T* _ptr;
};
