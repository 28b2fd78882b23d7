// Filename path rules, GeFExist, BaseFile reading and writing, BrowseFiles listing orders and the
// fault injection of BaseFile and BrowseFiles allocations.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testutil.h"

namespace
{
using testutil::HostTest;
using testutil::TempDir;

// One row of the join table: a folder string, a name string and the exact string that
// Filename(folder) + Filename(name) must give.
struct JoinCase
{
	const char* folder;
	const char* name;
	const char* joined;
};

TEST(HostFile, JoinPutsOneSlash)
{
	// The rows cover each join rule. A trailing slash on the folder is not doubled, so "/sets/a/"
	// + "b.ibl" gives "/sets/a/b.ibl". An empty folder gives the name alone, and an empty name
	// gives the folder alone. An absolute name replaces the folder. A relative name that holds a
	// slash is appended whole.
	const JoinCase rows[] = {
		{"/sets/a", "b.ibl", "/sets/a/b.ibl"},
		{"/sets/a/", "b.ibl", "/sets/a/b.ibl"},
		{"", "b.ibl", "b.ibl"},
		{"/sets", "", "/sets"},
		{"/sets", "/abs/x", "/abs/x"},
		{"/sets", "sub/x.ibl", "/sets/sub/x.ibl"},
	};
	for (const JoinCase& row : rows)
		EXPECT_EQ((Filename(row.folder) + Filename(row.name)).GetString(), String(row.joined)) << row.folder << " + " << row.name;
	// The += operator must join by the same rules as the + operator.
	Filename f("/a");
	f += Filename("b");
	EXPECT_EQ(f, Filename("/a/b"));
}

// One row of expected results: what GetDirectory, GetFile, GetSuffix and ClearSuffix each give for
// one path.
struct PartsCase
{
	const char* path;
	const char* directory;
	const char* file;
	const char* suffix;
	const char* cleared;
};

TEST(HostFile, PathParts)
{
	// Only the last dot of the file part makes a suffix: "/sets/x.tar.gz" has suffix "gz" and
	// clears to "/sets/x.tar". A dot in a folder name ("a.b") gives no suffix, and neither does a
	// leading dot (".hidden"). A trailing slash still yields "dir" as the file part, but
	// ClearSuffix leaves that path as it is. A file at the root has "/" as its directory.
	const PartsCase rows[] = {
		{"/sets/sky/sky.ibl", "/sets/sky", "sky.ibl", "ibl", "/sets/sky/sky"},
		{"sky.IBL", "", "sky.IBL", "IBL", "sky"},
		{"/sets/a.b/c", "/sets/a.b", "c", "", "/sets/a.b/c"},
		{"/sets/.hidden", "/sets", ".hidden", "", "/sets/.hidden"},
		{"/sets/x.tar.gz", "/sets", "x.tar.gz", "gz", "/sets/x.tar"},
		{"/sets/dir/", "/sets", "dir", "", "/sets/dir/"},
		{"/top", "/", "top", "", "/top"},
		{"", "", "", "", ""},
	};
	for (const PartsCase& row : rows)
	{
		SCOPED_TRACE(row.path);
		const Filename f(row.path);
		EXPECT_EQ(f.GetDirectory().GetString(), String(row.directory));
		EXPECT_EQ(f.GetFile().GetString(), String(row.file));
		EXPECT_EQ(f.GetFileString(), String(row.file));
		EXPECT_EQ(f.GetSuffix(), String(row.suffix));
		// A copy is needed because f is const and ClearSuffix changes its object.
		Filename cleared(f);
		cleared.ClearSuffix();
		EXPECT_EQ(cleared.GetString(), String(row.cleared));
	}
}

TEST(HostFile, CheckSuffixIgnoresCase)
{
	// The check compares only the last suffix, ignoring case, and non-ASCII letters too. A name
	// with no dot, or with only a leading dot, has no suffix. An empty suffix matches such a name
	// even when its folder holds a dot.
	EXPECT_TRUE(Filename("/s/a.IBL").CheckSuffix("ibl"_s));
	EXPECT_TRUE(Filename("/s/a.ibl").CheckSuffix("IBL"_s));
	EXPECT_TRUE(Filename("/s/a.ÄBC").CheckSuffix("äbc"_s));
	EXPECT_FALSE(Filename("/s/a.ibl.bak").CheckSuffix("ibl"_s));
	EXPECT_FALSE(Filename("/s/ibl").CheckSuffix("ibl"_s));
	EXPECT_FALSE(Filename("/s/.ibl").CheckSuffix("ibl"_s));
	EXPECT_FALSE(Filename("/s/a.ib").CheckSuffix("ibl"_s));
	EXPECT_FALSE(Filename("/s/a.ibll").CheckSuffix("ibl"_s));
	EXPECT_TRUE(Filename("/s.d/a").CheckSuffix(""_s));
}

TEST(HostFile, SettersReplaceOnePart)
{
	// Each setter replaces one part of the path and keeps the others. SetSuffix swaps "jpg" for
	// "tif" without touching the directory.
	Filename f("/old/dir/name.hdr");
	f.SetDirectory(Filename("/new"));
	EXPECT_EQ(f, Filename("/new/name.hdr"));
	f.SetFile(Filename("other.jpg"));
	EXPECT_EQ(f, Filename("/new/other.jpg"));
	f.SetSuffix("tif"_s);
	EXPECT_EQ(f, Filename("/new/other.tif"));
	// On a name with no directory, SetDirectory adds one in front.
	Filename bare("name");
	bare.SetDirectory(Filename("/d"));
	EXPECT_EQ(bare, Filename("/d/name"));
}

TEST_F(HostTest, FExistTellsFilesFromFolders)
{
	// The second argument of GeFExist selects the kind to test. Left at false, only files count;
	// true matches only folders. A missing path or an empty Filename is false either way.
	TempDir dir;
	dir.Write("a.ibl", "x");
	dir.MakeDir("sub");
	EXPECT_TRUE(GeFExist(dir.Name("a.ibl")));
	EXPECT_FALSE(GeFExist(dir.Name("a.ibl"), true));
	EXPECT_FALSE(GeFExist(dir.Name("sub")));
	EXPECT_TRUE(GeFExist(dir.Name("sub"), true));
	EXPECT_FALSE(GeFExist(dir.Name("missing")));
	EXPECT_FALSE(GeFExist(Filename()));
}

TEST_F(HostTest, ReadOfShortFileWithJustTry)
{
	TempDir dir;
	// The length must be given because the bytes hold an embedded NUL: "name=Sky\r\n" is 10 bytes,
	// the NUL is 1 and "tail" is 4, which makes 15.
	const std::string bytes("name=Sky\r\n\0tail", 15);
	dir.Write("s.ibl", bytes);
	AutoAlloc<BaseFile> file;
	ASSERT_NE(file, nullptr);
	ASSERT_TRUE(file->Open(dir.Name("s.ibl"), FILEOPEN::READ, FILEDIALOG::ANY, BYTEORDER::V_MOTOROLA, MACTYPE_CINEMA, MACCREATOR_CINEMA));
	EXPECT_EQ(file->GetLength(), 15);
	// The buffer is far larger than the file, so each read below is short.
	char buffer[25000];
	// With justTry set, a short read returns the count it got and leaves the error state at NONE.
	EXPECT_EQ(file->ReadBytes(buffer, sizeof(buffer), true), 15);
	EXPECT_EQ(std::string(buffer, 15), bytes);
	EXPECT_EQ(file->GetError(), FILEERROR::NONE);
	ASSERT_TRUE(file->Seek(0, FILESEEK::START));
	EXPECT_EQ(file->ReadBytes(buffer, 100), 15);
	// The failed read still moves the position to the end of the file.
	EXPECT_EQ(file->GetError(), FILEERROR::READ);  // a short read without justTry is an error
	EXPECT_EQ(file->GetPosition(), 15);
	// A relative seek of -4 from position 15 lands on 11, where "tail" starts.
	ASSERT_TRUE(file->Seek(-4, FILESEEK::RELATIVE_));
	EXPECT_EQ(file->ReadBytes(buffer, sizeof(buffer), true), 4);
	EXPECT_EQ(std::string(buffer, 4), "tail");
	EXPECT_FALSE(file->WriteBytes("x", 1));  // opened for reading
	EXPECT_EQ(file->GetError(), FILEERROR::WRITE);
	EXPECT_TRUE(file->Close());
	// A second Close fails because the file is already closed.
	EXPECT_FALSE(file->Close());
}

TEST_F(HostTest, OpenFailsForMissingFilesAndFolders)
{
	TempDir dir;
	dir.MakeDir("sub.ibl");
	// Alloc and Free are called directly to show that Free sets the caller's pointer to nullptr.
	BaseFile* file = BaseFile::Alloc();
	ASSERT_NE(file, nullptr);
	EXPECT_FALSE(file->Open(dir.Name("missing.ibl")));
	EXPECT_EQ(file->GetError(), FILEERROR::OPEN);
	// A folder fails to open even when its name carries a file suffix, and an empty Filename fails
	// too.
	EXPECT_FALSE(file->Open(dir.Name("sub.ibl")));
	EXPECT_FALSE(file->Open(Filename()));
	char c = 0;
	// After the failed opens, a read gets no bytes.
	EXPECT_EQ(file->ReadBytes(&c, 1, true), 0);
	BaseFile::Free(file);
	EXPECT_EQ(file, nullptr);
	BaseFile::Free(file);  // harmless on nullptr
}

// A set folder may hold a named pipe, a socket or a device under a set's name. Reading one could
// wait for ever (a pipe that another program holds open and never writes to), so none of them
// opens for reading, and the open itself waits for nothing.
TEST_F(HostTest, PipesSocketsAndDevicesAreRefusedBeforeAnyRead)
{
	TempDir dir;
	ASSERT_EQ(::mkfifo(dir.Path("pipe.ibl").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo(dir.Path("held.ibl").c_str(), 0600), 0);
	// Opening the pipe for read and write keeps a writer on it without blocking. A read of
	// held.ibl would then wait instead of seeing end of file.
	const int writer = ::open(dir.Path("held.ibl").c_str(), O_RDWR | O_CLOEXEC);  // held open, never written
	ASSERT_GE(writer, 0);
	// A bound, listening Unix socket puts a socket entry at socket.ibl.
	const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(listener, 0);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	const std::string socketPath = dir.Path("socket.ibl");
	// The strict less-than leaves room in the zero-filled sun_path for the terminating NUL after
	// the copy.
	ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
	std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
	ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
	ASSERT_EQ(::listen(listener, 1), 0);
	// The last two paths are character devices; the first three are the pipes and the socket made
	// above.
	const std::string refused[] = {dir.Path("pipe.ibl"), dir.Path("held.ibl"), socketPath, "/dev/zero", "/dev/null"};
	for (const std::string& path : refused)
	{
		AutoAlloc<BaseFile> file;
		EXPECT_FALSE(file->Open(Filename(path.c_str()))) << path;
		EXPECT_EQ(file->GetError(), FILEERROR::OPEN) << path;
		char buffer[64];
		// A refused open must leave nothing to read, even with justTry set.
		EXPECT_EQ(file->ReadBytes(buffer, sizeof(buffer), true), 0) << path;
	}
	::close(listener);
	::close(writer);
}

TEST_F(HostTest, WriteThenReadBack)
{
	TempDir dir;
	{
		AutoAlloc<BaseFile> file;
		ASSERT_TRUE(file->Open(dir.Name("out.bin"), FILEOPEN::WRITE));
		EXPECT_TRUE(file->WriteBytes("abc\0def", 7));
		EXPECT_EQ(file->GetPosition(), 7);
	}  // Free closes the file
	// The read sees all 7 bytes, the embedded NUL included, only because the file was closed when
	// its scope ended.
	EXPECT_EQ(testutil::ReadFile(dir.Path("out.bin")), std::string("abc\0def", 7));
}

// Names sort by their bytes. '.' comes before the capitals, the capitals before lowercase, and the
// multi-byte UTF-8 "ä" after all ASCII. Hidden entries are listed. The nested "zz/deeper.ibl"
// shows only its folder "zz", because the listing does not recurse.
TEST_F(HostTest, BrowseFilesListsInByteOrderOfNames)
{
	TempDir dir;
	dir.Write("b.ibl", "1");
	dir.Write("B.ibl", "12");
	dir.Write("a", "");
	dir.Write(".hidden", "");
	dir.MakeDir("Zsets");
	dir.MakeDir("ä");
	dir.Write("zz/deeper.ibl", "");

	AutoAlloc<BrowseFiles> browser;
	ASSERT_NE(browser, nullptr);
	browser->Init(dir.Name(), 0);
	std::vector<std::string> names;
	std::vector<bool> dirs;
	while (browser->GetNext())
	{
		// GetFilename gives the bare entry name, not the full path.
		names.push_back(browser->GetFilename().GetSystemPath());
		dirs.push_back(browser->IsDir());
		if (names.back() == "B.ibl")
		{
			EXPECT_EQ(browser->GetSize(), 2);
		}
		EXPECT_EQ(browser->IsHidden(), names.back() == ".hidden");
	}
	EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B.ibl", "Zsets", "a", "b.ibl", "zz", "ä"}));
	EXPECT_EQ(dirs, (std::vector<bool>{false, false, true, false, false, true, true}));
	// Once the listing is done, GetNext stays false and the current name is empty.
	EXPECT_FALSE(browser->GetNext());
	EXPECT_TRUE(browser->GetFilename().IsEmpty());
}

// Names and kinds of a whole listing, in the order given.
std::vector<std::pair<std::string, bool>> ListAll(BrowseFiles& browser, const Filename& folder)
{
	// Init restarts the browser, so one object can be listed again.
	std::vector<std::pair<std::string, bool>> entries;
	browser.Init(folder, 0);
	while (browser.GetNext())
		entries.emplace_back(browser.GetFilename().GetSystemPath(), browser.IsDir());
	return entries;
}

// A name that is not UTF-8 (a folder and a file named "caf\xE9" in Latin-1) is listed, joined,
// found and opened byte for byte.
TEST_F(HostTest, NamesThatAreNotUtf8AreListedAndOpenedByteForByte)
{
	TempDir dir;
	dir.Write("caf\xE9/caf\xE9.ibl", "[Header]");
	// The UTF-8 spelling is two bytes where the Latin-1 one is a single byte, so the file system
	// holds two distinct folders.
	dir.Write("caf\xC3\xA9/other.ibl", "");  // the same name spelled in UTF-8: another folder

	AutoAlloc<BrowseFiles> folders;
	folders->Init(dir.Name(), 0);
	std::vector<std::string> shown;
	while (folders->GetNext())
	{
		// The bare entry name must be joined to its folder before it can be found or opened.
		const Filename folder = dir.Name() + folders->GetFilename();
		// Both folders convert to the same UTF-8 text. Only the Filename keeps them apart, so the
		// paths are built from the Filename and not from this text.
		shown.push_back(folders->GetFilename().GetString().GetUtf8());
		EXPECT_TRUE(GeFExist(folder, true)) << folder.GetSystemPath();
		AutoAlloc<BrowseFiles> files;
		files->Init(folder, 0);
		ASSERT_TRUE(files->GetNext());
		const Filename file = folder + files->GetFilename();
		EXPECT_TRUE(GeFExist(file)) << file.GetSystemPath();
		EXPECT_EQ(file.GetFile().CheckSuffix("ibl"_s), true);
		AutoAlloc<BaseFile> reader;
		ASSERT_TRUE(reader->Open(file)) << file.GetSystemPath();
		char bytes[16] = {};
		// The Latin-1 folder, the one that holds escaped bytes, has the 8-byte "[Header]" file;
		// the other folder's file is empty.
		EXPECT_EQ(reader->ReadBytes(bytes, sizeof(bytes), true), folder.GetFile().GetString().HoldsEscapedBytes() ? 8 : 0);
	}
	EXPECT_EQ(shown, (std::vector<std::string>{"caf\xC3\xA9", "caf\xC3\xA9"})) << "both read as the same word";
	const std::vector<std::pair<std::string, bool>> listed = ListAll(*folders, dir.Name());
	// In byte order the UTF-8 lead byte 0xC3 sorts before 0xE9.
	EXPECT_EQ(listed, (std::vector<std::pair<std::string, bool>>{{"caf\xC3\xA9", true}, {"caf\xE9", true}}));
}

// Counts the entries of /proc/self/fd. The iterator holds a descriptor of its own while counting,
// so the result is only compared with other results of this function. Any error ends the count
// early.
int OpenDescriptors()
{
	std::error_code ec;
	int count = 0;
	for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
		++count;
	return count;
}

// The file system's order is read as the listing goes, a block of the folder at a time: a folder
// larger than a block lists every entry once, and a listing left early keeps no folder open.
TEST_F(HostTest, BrowseFilesInTheFileSystemsOrderListsEveryEntryOnce)
{
	TempDir dir;
	// 1500 long names, every third a folder, so that the folder spans more than one block.
	for (int i = 0; i < 1500; ++i)
	{
		const std::string name = "set folder with a long name number " + std::to_string(i);
		if (i % 3 == 0)
			dir.MakeDir(name);
		else
			dir.Write(name, "");
	}
	AutoAlloc<BrowseFiles> browser;
	ASSERT_NE(browser, nullptr);
	const auto byName = ListAll(*browser, dir.Name());
	ASSERT_EQ(byName.size(), 1500u);

	hosttest::SetListingOrder(hosttest::ListingOrder::FileSystem);
	auto inFileSystemOrder = ListAll(*browser, dir.Name());
	EXPECT_FALSE(browser->GetNext());
	// byName is in byte order. The names are unique, so sorting the pairs yields the same order,
	// and equality means every entry appeared exactly once.
	std::sort(inFileSystemOrder.begin(), inFileSystemOrder.end());
	EXPECT_EQ(inFileSystemOrder, byName);

	const int descriptors = OpenDescriptors();
	// Each Init, called while a listing is still going, must release the previous folder.
	for (int i = 0; i < 3; ++i)
	{
		browser->Init(dir.Name(), 0);
		ASSERT_TRUE(browser->GetNext());
	}
	AutoAlloc<BrowseFiles> other;
	other->Init(dir.Name(), 0);
	ASSERT_TRUE(other->GetNext());
	// Release takes ownership from the AutoAlloc. Free then drops a listing that has not finished,
	// and that must close its folder.
	BrowseFiles* left = other.Release();
	BrowseFiles::Free(left);
	// The one extra descriptor is the browser's unfinished listing.
	EXPECT_EQ(OpenDescriptors(), descriptors + 1);  // the one listing still going
	// Calling Init on a missing folder also ends the browser's open listing, bringing the count
	// back to the baseline.
	browser->Init(dir.Name("missing"), 0);
	EXPECT_FALSE(browser->GetNext());
	EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(HostTest, BrowseFilesOfMissingFolderOrFileHasNoEntries)
{
	TempDir dir;
	dir.Write("file", "x");
	AutoAlloc<BrowseFiles> browser;
	browser->Init(dir.Name("missing"), 0);
	EXPECT_FALSE(browser->GetNext());
	// A plain file given as the folder also lists nothing.
	browser->Init(dir.Name("file"), 0);
	EXPECT_FALSE(browser->GetNext());
}

TEST_F(HostTest, AllocationsFailOnRequest)
{
	// Here only the second of three allocations fails. AllocationCount counts all three, the
	// failed one included.
	hosttest::FailNext(hosttest::FaultKind::BaseFile, 1, 1);
	BaseFile* first = BaseFile::Alloc();
	BaseFile* second = BaseFile::Alloc();
	BaseFile* third = BaseFile::Alloc();
	EXPECT_NE(first, nullptr);
	EXPECT_EQ(second, nullptr);
	EXPECT_NE(third, nullptr);
	EXPECT_EQ(hosttest::AllocationCount(hosttest::FaultKind::BaseFile), 3);
	BaseFile::Free(first);
	BaseFile::Free(third);

	// The next two BrowseFiles allocations fail and the third succeeds.
	hosttest::FailNext(hosttest::FaultKind::BrowseFiles, 2);
	{
		AutoAlloc<BrowseFiles> a;
		AutoAlloc<BrowseFiles> b;
		AutoAlloc<BrowseFiles> c;
		EXPECT_EQ(a, nullptr);
		EXPECT_EQ(b, nullptr);
		EXPECT_NE(c, nullptr);
	}
	// Kinds are independent.
	hosttest::FailNext(hosttest::FaultKind::BrowseFiles);
	// A pending BrowseFiles failure does not touch the allocation of a BaseFile.
	AutoAlloc<BaseFile> file;
	EXPECT_NE(file, nullptr);
}
}  // namespace
