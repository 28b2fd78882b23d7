// The core's harness (hosttest/harness.h): the console record, memory accounting, the
// preferences file, the check of paths and the order of folder listings, each read and set
// through the state that core_internal.h names. What every area shares, fault injection and the
// reset of the whole stand-in, is in harness_faults.cpp and harness_reset.cpp.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/core_internal.h"

namespace
{
void ResetListingOrder()
{
	hostcore::g_listingOrder = hosttest::ListingOrder::ByName;
}
}  // namespace

namespace hosttest
{
using namespace hostcore;

// ---- console -----------------------------------------------------------------------------------

const std::vector<ConsoleLine>& ConsoleLines()
{
	return g_console;
}

std::vector<std::string> ConsoleTexts()
{
	std::lock_guard lock(g_consoleMutex);
	std::vector<std::string> texts;
	texts.reserve(g_console.size());
	for (const ConsoleLine& line : g_console)
		texts.push_back(line.text);
	return texts;
}

void ClearConsole()
{
	std::lock_guard lock(g_consoleMutex);
	g_console.clear();
}

void SetConsoleEcho(bool echo)
{
	std::lock_guard lock(g_consoleMutex);
	g_consoleEcho = echo;
}

// ---- memory accounting -------------------------------------------------------------------------

long long LiveMemoryBlocks()
{
	return g_liveBlocks.load();
}

long long LiveMemoryBytes()
{
	return g_liveBytes.load();
}

// ---- preferences -------------------------------------------------------------------------------

bool SetPreferencesFile(const std::string& path, std::string* error)
{
	if (!hostcore::UsablePath(path, error))
		return false;
	std::lock_guard lock(g_prefsMutex);
	// The file set again is a restart of the host, which takes what it finds there.
	const bool restart = !path.empty() && path == g_prefsFile;
	if (!path.empty() && !restart && !hostcore::CanHoldFile(path, error))
		return false;
	if (path.empty())
	{
		g_prefsFile.clear();
		hostcore::ForgetPreferences();
		return true;
	}
	PluginContainers plugins;
	std::string reason;
	if (!ReadPreferencesFile(path, &plugins, &reason))
	{
		// A restart that cannot read its file starts with none, and never writes over it.
		if (restart)
		{
			hostcore::ForgetPreferences();
			hostcore::g_prefsFileHeld = true;
		}
		if (error != nullptr)
			*error = reason;
		return false;
	}
	g_prefsFile = path;
	g_plugins = std::move(plugins);
	return true;
}

bool SavePreferences(std::string* error)
{
	std::lock_guard lock(g_prefsMutex);
	if (g_prefsFile.empty())
		return true;
	std::string reason;
	if (WritePreferencesFile(g_prefsFile, g_plugins, &reason))
		return true;
	if (error != nullptr)
		*error = reason;
	return false;
}

void ClearPreferences()
{
	std::lock_guard lock(g_prefsMutex);
	hostcore::ForgetPreferences();
}

std::string PreferencesJson()
{
	std::lock_guard lock(g_prefsMutex);
	return PluginsToJson(g_plugins).dump();
}

// ---- limits of the readers ---------------------------------------------------------------------

void SetReadLimit(std::size_t bytes)
{
	hostcore::SetReadLimit(bytes);
}

// ---- paths -------------------------------------------------------------------------------------

bool UsablePath(const std::string& path, std::string* error)
{
	return hostcore::UsablePath(path, error);
}

std::string UnreadableReason(const std::string& path)
{
	if (const char* unusable = hostcore::UnusablePathReason(path))
		return unusable;
	int fd = -1;
	std::int64_t size = 0;
	const hostcore::FileKind kind = hostcore::OpenRegularFile(path, &fd, &size);
	const int error = errno;
	if (fd >= 0)
		::close(fd);
	switch (kind)
	{
		case hostcore::FileKind::Regular:
			return std::string();
		case hostcore::FileKind::Missing:
			return hostcore::WholeFileReason(hostcore::WholeFile::Missing, error, 0);
		case hostcore::FileKind::Folder:
			return hostcore::WholeFileReason(hostcore::WholeFile::Folder, 0, 0);
		case hostcore::FileKind::Special:
			break;
	}
	return hostcore::WholeFileReason(hostcore::WholeFile::Special, 0, 0);
}

std::string NoFolderReason(const std::string& path)
{
	std::string unusable;
	if (!hostcore::UsablePath(path, &unusable))
		return unusable;
	struct stat st{};
	if (::stat(path.c_str(), &st) != 0)
		return errno == ENOENT ? "no such folder" : std::strerror(errno);
	return S_ISDIR(st.st_mode) ? std::string() : "not a folder";
}

bool ReplaceFile(const std::string& path, const std::string& text, std::string* error)
{
	std::string reason;
	if (hostcore::ReplaceFile(path, text, &reason))
		return true;
	if (error != nullptr)
		*error = reason;
	return false;
}

Filename PathFilename(const std::string& path)
{
	return Filename(hostcore::FromSystemBytes(path));
}

std::string ShownText(const std::string& path)
{
	return hostcore::ShownText(path);
}

std::string ShownPath(const std::string& path)
{
	return hostcore::ShownPath(path);
}

// ---- folder listings ---------------------------------------------------------------------------

void SetListingOrder(ListingOrder order)
{
	AddResetStep(&ResetListingOrder);
	g_listingOrder = order;
}

ListingOrder GetListingOrder()
{
	return g_listingOrder;
}
}  // namespace hosttest

namespace hostcore
{
void ResetPreferences()
{
	std::lock_guard lock(g_prefsMutex);
	ForgetPreferences();
	g_prefsFile.clear();
	g_prefsLinkMovedAside.clear();
}
}  // namespace hostcore
