// The harness: what tests and velkin-host need of the stand-in beyond the host API.
// Module code never includes this header.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

namespace hosttest
{
// ---- console -------------------------------------------------------------------------------

struct ConsoleLine
{
	std::string text;  // UTF-8
	std::string file;  // source file of an ApplicationOutput line, empty for GePrint
	int line = 0;
	bool fromLogger = false;  // ApplicationOutput (default logger) rather than GePrint
	maxon::TARGETAUDIENCE audience = maxon::TARGETAUDIENCE::ALL;
	maxon::WRITEMETA meta = maxon::WRITEMETA::DEFAULT;
};

const std::vector<ConsoleLine>& ConsoleLines();
std::vector<std::string> ConsoleTexts();
void ClearConsole();
// Echo every console line to standard output as it is written (velkin-host does).
void SetConsoleEcho(bool echo);

// ---- fault injection -----------------------------------------------------------------------

enum class FaultKind
{
	Memory,       // DefaultAllocator::Alloc / AllocClear / Realloc, NewMem, NewObj
	BaseFile,     // BaseFile::Alloc
	BrowseFiles,  // BrowseFiles::Alloc
	BaseObject,
	BaseTag,
	Material,
	Shader,
	BaseBitmap,
	BaseSelect,
	VideoPost,
	Document,
	Preferences,  // SetWorldPluginData refuses to store (returns false, nothing changes)
	// Node-graph calls: the call returns an error (hosttest/nodes.h).
	GraphCreate,       // NodeMaterial::CreateDefaultGraph
	GraphGet,          // NodeMaterial::GetGraph
	GraphTransaction,  // GraphModelRef::BeginTransaction
	GraphCommit,       // GraphTransaction::Commit
	GraphFindNodes,    // GraphModelHelper::FindNodesByAssetId
	GraphRemove,       // GraphNode::Remove
	GraphAddChild,     // GraphModelInterface::AddChild
	GraphPortList,     // GraphNode::GetInputs and GetOutputs
	GraphFindChild,    // GraphNode::FindChild
	GraphConnect,      // GraphNode::Connect
	GraphSetValue,     // GraphNode::SetDefaultValue
	Count
};

// The next `count` allocations of `kind` fail, after `skip` that succeed.
void FailNext(FaultKind kind, int count = 1, int skip = 0);
void ClearFaults();
// Called by the stand-in at each allocation of that kind: true when this one must fail.
bool ShouldFail(FaultKind kind);
// Allocations of that kind made (and failed) since the last reset.
int AllocationCount(FaultKind kind);

// ---- memory accounting ---------------------------------------------------------------------

// Host memory blocks still allocated (a leak check for module code).
long long LiveMemoryBlocks();
long long LiveMemoryBytes();

// ---- preferences ---------------------------------------------------------------------------

// The file that keeps the world plug-in data across restarts of the host (JSON; every entry
// keeps its id, order and type: Int32 (also Bool), Int64, Float, String, Filename, Vector and
// nested containers; links and pointers are not kept). Setting it replaces what is in memory
// with what the file holds; an absent file gives empty preferences, and so does one that is no
// preferences document (malformed, foreign, larger than the read limit of SetReadLimit, nested
// more than 128 JSON levels deep), which is moved aside to PATH.bad-<n> first; where PATH is a
// link, the file it leads to is moved aside beside itself, and the next write makes it again
// there through the link. Empty path: the preferences live in memory only.
// While a file is set, every SetWorldPluginData writes it at once (a temporary file renamed
// over it); when the file cannot be written, SetWorldPluginData returns false and changes nothing.
// A path with a NUL in it is refused (see UsablePath), and so is a path where no preferences file
// can be: something there that is no regular file (a folder, a named pipe, a device), a link that
// leads to no file, a path the system cannot look at (a link loop: its reason), or a file that is
// there but cannot be opened or read (no permission, an I/O error: the system's reason; it is no
// damaged file, so it is not moved aside). Refused means false with the reason in *error, and the
// preferences, in memory and their file, stay as they were. A path where nothing is yet is taken:
// the first save makes the file. The file that is set already, set again, is read again whatever
// it has become (a restart of the host): a folder there is left alone and the preferences are not
// saved; a file that cannot be opened or read is refused with its reason as above, the
// preferences start empty and are not saved over it.
bool SetPreferencesFile(const std::string& path, std::string* error = nullptr);
// Writes the preferences file; true when written or when no file is set. false, with the reason
// in *error when it is given ("File too large"), when the file stays as it was.
bool SavePreferences(std::string* error = nullptr);
// Forgets every world plug-in container in memory; the file and its path stay. Setting the
// same file again afterwards is what a restart of the host sees.
void ClearPreferences();
// JSON text of every stored container (the file's shape, on one line).
std::string PreferencesJson();

// ---- limits of the readers -----------------------------------------------------------------

// The most bytes the stand-in reads of a JSON file it parses whole, a scene file or the preferences
// (32 MiB; a save refuses to write more). A test or fuzz target that must pass the limit with a
// small file lowers it; 0 sets the host's own again, as ResetHost does.
void SetReadLimit(std::size_t bytes);

// ---- folder listings -----------------------------------------------------------------------

// The order in which BrowseFiles returns the entries of a folder.
enum class ListingOrder
{
	ByName,      // the byte order of the names, the same on every machine (the default)
	FileSystem,  // the file system's own order, read as the listing goes on, as the host's
	             // platform listing does; the order differs between machines and file systems
};
// Applies to the listings that start afterwards; ResetHost sets ByName again.
void SetListingOrder(ListingOrder order);
ListingOrder GetListingOrder();

// ---- paths ---------------------------------------------------------------------------------

// The stand-in's rules for every path it hands to the system (c4d_file.h), which the harness's
// calls and velkin-host follow for the paths of scripts, arguments and gadgets: a path is bytes,
// and names exactly the file with those bytes, UTF-8 or not. A path with a NUL in it names no file
// (the system would take it only up to the NUL), nor does one of PATH_MAX bytes or more (the
// system refuses it whole); such a path is refused, reading and writing nothing.
// False, with the reason ("a file name with a NUL in it", "File name too long") in *error when
// given, for a path that names no file.
bool UsablePath(const std::string& path, std::string* error = nullptr);
// Writes text as the file at path as the host writes its own files (scene files, the
// preferences): into a temporary file beside it, renamed over it once all of it is on the disk,
// links followed, permissions kept. false, with the reason in *error when given, and the file as it
// was, for a path that names no file, a target that is no regular file (a folder, a FIFO, a
// device) and a write that fails (a full disk, "File too large").
bool ReplaceFile(const std::string& path, const std::string& text, std::string* error = nullptr);
// The Filename of exactly these bytes (bytes that are not UTF-8 kept as escaped bytes, a NUL kept
// for the file calls to refuse).
Filename PathFilename(const std::string& path);
// Why the file at path cannot be opened for reading as the host's file calls open it (a regular
// file): "no such file", "a folder, not a file", "not a regular file", the system's reason ("Too
// many levels of symbolic links") or the path's own (UsablePath); empty when it can.
std::string UnreadableReason(const std::string& path);
// Why path names no folder: "no such folder", "not a folder", the system's reason or the path's own
// (UsablePath); empty when it names one.
std::string NoFolderReason(const std::string& path);
// A path as people read it, always UTF-8 whatever its bytes: a byte that is not UTF-8 shows as the
// character of its own number, as in every dump (the folder "caf\xE9" shows as "café"). ShownText
// keeps a NUL (for JSON, which escapes it); ShownPath, for a line of text, writes it as \u0000.
std::string ShownText(const std::string& path);
std::string ShownPath(const std::string& path);

// ---- text ----------------------------------------------------------------------------------

inline std::string Utf8(const maxon::String& s) { return s.GetUtf8(); }

// ---- reset ---------------------------------------------------------------------------------

// Resets the stand-in between tests: faults, the reset steps of the other parts (latest added
// first), console, preferences (in memory; the preferences file is detached, never deleted), the
// readers' size limit.
// Console echo and memory accounting are left as they are.
void ResetHost();
// A part of the stand-in adds the step that resets its state, once, at its first use
// (adding the same step again does nothing).
void AddResetStep(void (*step)());

// Scoped guard: resets the stand-in when made and when it goes.
class HostGuard
{
public:
	HostGuard() { ResetHost(); }
	~HostGuard() { ResetHost(); }
	HostGuard(const HostGuard&) = delete;
	HostGuard& operator=(const HostGuard&) = delete;
};
}  // namespace hosttest
