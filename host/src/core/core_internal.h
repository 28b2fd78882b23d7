// What the core's files share beyond the host API: the state that the core's harness
// (harness.cpp) reads and sets, with the API file that owns each piece named, and the helpers
// between the API files. Only the stand-in's own files include it.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"
#include "hosttest/harness.h"

namespace maxon::internal
{
// The letter-case rule of String::ToLower for one character (ASCII and Latin-1 capitals).
Utf32Char LowerChar(Utf32Char c);
}  // namespace maxon::internal

namespace hostcore
{
// ---- console (console.cpp) -----------------------------------------------------------------

// Every line written, in order; with g_consoleEcho each is also printed as it is written.
extern std::mutex g_consoleMutex;
extern std::vector<hosttest::ConsoleLine> g_console;
extern bool g_consoleEcho;

// Prints one line of what the host shows (a console line, a box, a start) on standard output and
// flushes it, so that the output reads in the order of the user's screen. The line is shown as
// ShownPath shows a path: a text may quote a name whose bytes are not UTF-8 or hold a NUL.
void EchoLine(std::string_view line);

// ---- memory blocks (memory.cpp) ------------------------------------------------------------

extern std::atomic<long long> g_liveBlocks;
extern std::atomic<long long> g_liveBytes;

// ---- world plug-in data (preferences.cpp) --------------------------------------------------

using PluginContainers = std::map<Int32, std::unique_ptr<BaseContainer>>;

// One container per plug-in id, and the file that keeps them (empty: in memory only). The
// mutex guards both.
extern std::recursive_mutex g_prefsMutex;
extern PluginContainers g_plugins;
extern std::string g_prefsFile;

// What the preferences file held that the stand-in cannot read, as JSON text, written back as it
// was: entries of a plug-in's container (each after the number of readable entries that came
// before it, with its id when that could be read), whole plug-in items, and other members of the
// document.
struct UnreadEntry
{
	std::size_t after = 0;
	bool hasId = false;
	Int32 id = 0;
	std::string json;
};
struct UnreadPreferences
{
	std::map<Int32, std::vector<UnreadEntry>> entries;
	std::vector<std::string> plugins;
	std::map<std::string, std::string> members;
};
extern UnreadPreferences g_unread;
// The file could not be read at all nor moved aside: it is left alone, and never written over.
extern bool g_prefsFileHeld;
// A preferences path that is a link whose file was moved aside from where the link leads: its
// writes make the file again there, through the link, which leads to no file meanwhile (also
// across a restart of the host in this process). Empty: none.
extern std::string g_prefsLinkMovedAside;

// The preferences file: its JSON document, reading and writing (the shape is described in
// preferences.cpp); g_unread goes with the containers both ways. A file that cannot be read at
// all (past ReadLimit() or the nesting limit among them) is moved aside to NAME.bad-<n> beside
// the file itself (followed through links) with a console line saying where, before anything
// could be written in its place; when it cannot be moved, g_prefsFileHeld is set. Writing
// refuses, with the reason, what reading would not take back: a text past ReadLimit(), a
// container nested deeper than kMaxContainerDepth.
nlohmann::json PluginsToJson(const PluginContainers& plugins);
// The plug-in containers of the file at path into *plugins (none for an absent file and one moved
// aside), and what it holds unread into g_unread. False, with the system's reason in *error and
// nothing of the preferences changed, for a file that is there but cannot be opened or read (no
// permission, an I/O error): that is no damaged file, and it is neither moved nor written over.
bool ReadPreferencesFile(const std::string& path, PluginContainers* plugins, std::string* error);
bool WritePreferencesFile(const std::string& path, const PluginContainers& plugins, std::string* error);
// Forgets every container and what was kept unread (the file and its path stay).
void ForgetPreferences();

// Forgets every container and detaches the preferences file (the file stays); a step of ResetHost.
void ResetPreferences();

// ---- text from bytes, NUL kept --------------------------------------------------------------

// The String's own decoding drops NUL bytes; a file's text ("\u0000") or a path may hold one, which
// must come back as it went. So the runs between NULs are decoded one by one, each NUL kept.
template <typename DecodeRun>
maxon::String KeepingNuls(const std::string& s, DecodeRun decodeRun)
{
	maxon::String text;
	std::size_t from = 0;
	for (std::size_t nul; (nul = s.find('\0', from)) != std::string::npos; from = nul + 1)
	{
		decodeRun(text, s.data() + from, static_cast<Int>(nul - from));
		text += U'\0';
	}
	decodeRun(text, s.data() + from, static_cast<Int>(s.size() - from));
	return text;
}

inline maxon::String FromUtf8(const std::string& s)
{
	return KeepingNuls(s, [](maxon::String& text, const char* run, Int length) { text.AppendCString(run, length); });
}

// A name's bytes as String::FromSystemBytes takes them, NUL bytes kept.
inline maxon::String FromSystemBytes(const std::string& s)
{
	return KeepingNuls(s, [](maxon::String& text, const char* run, Int length) {
		text += maxon::String::FromSystemBytes(run, length);
	});
}

// ---- paths for the system (file.cpp) ------------------------------------------------------

// The rules for every path the stand-in hands to the system, whether it came as a Filename, a
// String or the bytes of a harness call (c4d_file.h states them for the host API):
// - A path's bytes name exactly the file with those bytes, UTF-8 or not: bytes that are not UTF-8
//   travel as escaped bytes (FromSystemBytes) and go back to the system as themselves.
// - A path with a NUL in it names no file, since the system would take it only up to the NUL and
//   so reach another file; a path of PATH_MAX bytes or more names none either, since the system
//   refuses it whole ("File name too long"), also where a call could reach it through its folder.
//   Such a path is refused with that reason, and nothing is read or written.
extern const char* const kNulInPath;
// Why the system takes no file by these bytes, or nullptr when it does.
const char* UnusablePathReason(std::string_view path);
// False, with the reason in *error when given, for bytes that name no file.
bool UsablePath(std::string_view path, std::string* error = nullptr);
// name as the system takes it (Filename::GetSystemPath); false, *path empty and the reason in
// *error when given, when it names no file.
bool SystemPath(const Filename& name, std::string* path, std::string* error = nullptr);
// A path's bytes as people read them, always UTF-8: a byte that is not UTF-8 shows as the
// character of its own number, as in every dump (see STRINGENCODING); a NUL stays (for JSON,
// which escapes it).
std::string ShownText(std::string_view bytes);
// A path for a line of text: ShownText with each NUL written as \u0000 (as a script would write
// it), so that the line stays readable and shows where the NUL was.
std::string ShownPath(std::string_view path);

// ---- files and folder listings (file.cpp) --------------------------------------------------

// What ReplaceFile does with a link that leads to no file: refuses it, or writes the file where
// the link leads (the preferences, after they moved aside the damaged file that was there).
enum class DanglingLink
{
	Refuse,
	Follow
};
// Writes text as the file at path, replacing what was there only once all of it is on the disk
// (replace_file.cpp, which says what it decides about links and permissions); false, with the
// reason in *error, and the file at path as it was (a path that names no file, see UsablePath,
// included).
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error,
	DanglingLink dangling = DanglingLink::Refuse);

// A file moved aside: its path as the path given and its links spell it, and its new path.
struct MovedAside
{
	std::string from;
	std::string to;
};
// Renames the regular file at path, or the file its links lead to (followed as ReplaceFile follows
// them, the links left as they are), to the first free NAME.bad-<n> beside it (n from 1 to 1000),
// never over another file; false, with the reason in *error, when it cannot be moved.
bool MoveAside(const std::string& path, MovedAside* moved, std::string* error);

// Whether a file can be read and written at path: true when a regular file is there (a link
// counts as what it leads to) or nothing is (a folder missing on the way included, which the write
// then reports); false, with the reason in *error when given, for a folder, a named pipe, socket
// or device, a link that leads to no file, and the system's reason where it cannot look (a link
// loop, a path through a file).
bool CanHoldFile(const std::string& path, std::string* error = nullptr);

enum class FileKind
{
	Regular,
	Missing,  // nothing at the path (or it cannot be opened)
	Folder,
	Special   // a named pipe, socket or device
};
// Opens path for reading without waiting on it: the open does not wait for a pipe's writer, and
// anything but a regular file is closed again before a byte is read, since reading a pipe, socket
// or device can wait for ever. *fd gets the descriptor of a regular file (close-on-exec; the
// caller closes it) and -1 otherwise; *size the file's size.
FileKind OpenRegularFile(const std::string& path, int* fd, std::int64_t* size);
// Up to len bytes from a descriptor; an interrupted call is repeated. A regular file delivers less
// than asked only at its end, so there a short read ends the loop.
std::size_t ReadDescriptor(int fd, void* data, Int len, bool regularFile);

// ---- readers of whole files (whole_file.cpp) -----------------------------------------------

// Every reader of the stand-in that parses a whole file is bounded in size and in nesting, so that
// a huge or hostile file is refused with its reason instead of exhausting memory or the stack.

// The most bytes of a JSON file the stand-in reads whole (a scene file, the preferences): 32 MiB.
// A reader refuses a larger file before reading it, and a save refuses to write one. The harness
// lowers it for tests and fuzz targets that must pass it with small files (hosttest::SetReadLimit).
constexpr std::size_t kMaxJsonFileBytes = std::size_t{32} << 20;
std::size_t ReadLimit();
void SetReadLimit(std::size_t bytes);  // 0: kMaxJsonFileBytes
// A size for a reason: "32 MiB" for whole MiB, else "4096 bytes".
std::string SizeText(std::size_t bytes);

// What ReadWholeFile found at a path.
enum class WholeFile
{
	Read,      // the text is the whole file
	Missing,   // nothing to open there (*error: the system's reason, ENOENT for a plain absence)
	Folder,
	Special,   // a named pipe, socket or device: never opened for reading, it may wait for ever
	TooLarge,  // more than the limit: nothing read
	Failed     // opened, but the reading failed (*error: the system's reason)
};
// Reads the regular file at path whole when it holds at most limit bytes (a file that grows past
// the limit while it is read counts as too large). *error gets errno for Missing and Failed.
WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string* text, int* error);
// Why ReadWholeFile read nothing, for a message: "no such file", "a folder, not a file", "not a
// regular file", "larger than the stand-in reads (32 MiB)" or the system's reason ("Too many levels
// of symbolic links"); empty for Read.
std::string WholeFileReason(WholeFile result, int error, std::size_t limit);

// The deepest nesting of arrays and objects in a JSON text, counted over its bytes before it is
// parsed: a reader refuses a text deeper than it reads before a tree is made of it (the parser's
// tree is freed without recursion, but copying, comparing and writing it recurse).
int JsonNesting(std::string_view text);

// The order in which BrowseFiles lists a folder (hosttest::SetListingOrder).
extern std::atomic<hosttest::ListingOrder> g_listingOrder;
}  // namespace hostcore
