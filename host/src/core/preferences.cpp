// World plug-in data: one container per plug-in id, kept in memory and, when the harness names a
// preferences file, in that file as JSON, so the data survives a restart of the host. Entries keep
// their order and their types; links and pointers live only as long as the process.
//
// File shape: {"format":"velkin-host-preferences","version":1,
//              "plugins":[{"plugin":ID,"container":CONTAINER}...]}
// CONTAINER:  {"id":N,"entries":[{"id":N,"type":"Int32|Int64|Float|String|Filename|Vector|Container",
//              "value":...}...]}
// A String or Filename holding bytes that are not UTF-8 (a file system name, see STRINGENCODING)
// has its UTF-8 text in "value" and its exact bytes in "bytes" (hex), which reading takes first;
// where "bytes" is damaged, the "value" is read, so that the entry is not lost.
// Floats that JSON cannot hold (infinities, NaN) are written as the texts "inf", "-inf", "nan".
//
// Reading takes every entry it can. An entry of another shape (a type this host does not know, a
// value out of range, members it does not write), a plug-in item it cannot read (an id out of
// range, the id of an item read before it, a container of another shape) and other members of
// the document are kept as they were and written back unchanged, an entry at its place among the
// others; an entry that the plug-in later sets under the same id takes its place. A file that is no such document at all (not JSON,
// cut short, another format or version, larger than hostcore::ReadLimit() or nested deeper than
// kMaxNesting) is moved aside to NAME.bad-<n> before anything is written in its place, and the
// console says where; one past a limit is not parsed, the larger one not even read. A file reached
// by a link is moved aside where it lives, beside the file the link leads to, and the link stays
// for the file written next. A file that is there but cannot be opened or read (no permission, an
// I/O error) is no damaged file: it is refused with its reason and left alone. Writing never
// makes what reading would refuse: a document past the size limit or a container nested deeper
// than kMaxContainerDepth is not written.
#include <unistd.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/container_json.h"
#include "core/core_internal.h"

namespace hostcore
{
std::recursive_mutex g_prefsMutex;
std::map<Int32, std::unique_ptr<BaseContainer>> g_plugins;
std::string g_prefsFile;
UnreadPreferences g_unread;
bool g_prefsFileHeld = false;
std::string g_prefsLinkMovedAside;
}  // namespace hostcore

namespace
{
using nlohmann::json;
using hostcore::g_plugins;
using hostcore::g_prefsFile;
using hostcore::g_prefsMutex;
using hostcore::g_unread;
using hostcore::UnreadEntry;
using hostcore::WritePreferencesFile;

constexpr const char* kFormat = "velkin-host-preferences";
constexpr int kVersion = 1;

// JSON levels a preferences file may nest. The host writes at most 103: four down to a plug-in's
// container, three for each of the kMaxContainerDepth containers nested below it, and three for
// the deepest one's entries, an entry and a Vector. A deeper file is not ours, and its tree would
// be copied and written by recursion.
constexpr int kMaxNesting = 128;

// A plug-in's container with its unread entries at their places (those whose id the container
// now holds give way to it).
json ContainerWithUnread(const BaseContainer& bc, const std::vector<UnreadEntry>* unread)
{
	json out = hostcore::ContainerToJson<json>(bc);
	if (unread == nullptr)
		return out;
	json entries = json::array();
	const json& written = out["entries"];
	std::size_t next = 0;
	const auto putUnread = [&](std::size_t upTo) {
		for (; next < unread->size() && (*unread)[next].after <= upTo; ++next)
		{
			const UnreadEntry& entry = (*unread)[next];
			if (!entry.hasId || bc.GetDataPointer(entry.id) == nullptr)
				entries.push_back(json::parse(entry.json));
		}
	};
	for (std::size_t i = 0; i < written.size(); ++i)
	{
		putUnread(i);
		entries.push_back(written[i]);
	}
	putUnread(static_cast<std::size_t>(-1));
	out["entries"] = std::move(entries);
	return out;
}

// A text entry whose "bytes" are damaged (not the hex that is written) as if it had none: it is
// read from its "value", the same name as people read it, so that a damaged file loses no name,
// only the bytes of it that are not UTF-8. Every other entry as it is.
json WithoutDamagedBytes(const json& entry)
{
	const auto bytes = entry.is_object() ? entry.find("bytes") : entry.end();
	std::string system;
	if (bytes == entry.end() || hostcore::HexBytes(*bytes, &system))
		return entry;
	json repaired = entry;
	repaired.erase("bytes");
	return repaired;
}

// A plug-in item into plugins with every entry that can be read, the others into g_unread; false
// when the item itself cannot be read (its id, its container's id or shape, an id read before).
bool ReadPlugin(const json& item, hostcore::PluginContainers& plugins)
{
	if (!item.is_object() || !hostcore::OnlyMembers(item, {"plugin", "container"}) || !item.contains("container"))
		return false;
	const json& container = item["container"];
	if (!container.is_object() || !hostcore::OnlyMembers(container, {"id", "entries"}) || !container.contains("entries") ||
		!container["entries"].is_array())
		return false;
	Int32 id = 0;
	Int32 containerId = 0;
	try
	{
		id = hostcore::Integer<Int32>(item.at("plugin"));
		containerId = hostcore::Integer<Int32>(container.at("id"));
	}
	catch (const std::exception&)
	{
		return false;
	}
	if (plugins.count(id) != 0)
		return false;
	auto bc = std::make_unique<BaseContainer>(containerId);
	std::vector<UnreadEntry> unread;
	for (const json& entry : container["entries"])
	{
		try
		{
			hostcore::ReadEntry(*bc, WithoutDamagedBytes(entry));
		}
		catch (const std::exception&)
		{
			UnreadEntry& kept = unread.emplace_back();
			kept.after = static_cast<std::size_t>(bc->GetEntryCount());
			kept.json = entry.dump();
			try
			{
				kept.id = hostcore::Integer<Int32>(entry.at("id"));
				kept.hasId = true;
			}
			catch (const std::exception&)
			{
			}
		}
	}
	plugins[id] = std::move(bc);
	if (!unread.empty())
		g_unread.entries[id] = std::move(unread);
	return true;
}

maxon::String Shown(const std::string& path)
{
	return maxon::String::FromSystemBytes(path.data(), static_cast<Int>(path.size()));
}

// Moves a file that cannot be read out of the way, to the first free NAME.bad-<n> beside the file
// itself (where path is a link, the file it leads to), and says where and, when given, why; when
// it cannot be moved it is held: nothing is written over it.
void MovePreferencesAside(const std::string& path, const std::string& why = std::string())
{
	const maxon::String what = why.empty() ? "cannot be read"_s : hostcore::FromUtf8(why);
	hostcore::MovedAside moved;
	std::string error;
	if (hostcore::MoveAside(path, &moved, &error))
	{
		// The link stays, and the next write makes the file again where it led.
		if (moved.from != path)
			hostcore::g_prefsLinkMovedAside = path;
		GePrint("The preferences file "_s + Shown(path) + " "_s + what + "; it was moved to "_s + Shown(moved.to) +
			" and the preferences start empty."_s);
		return;
	}
	hostcore::g_prefsFileHeld = true;
	GePrint("The preferences file "_s + Shown(path) + " "_s + what +
		" and cannot be moved aside; it is left as it is and the preferences are not saved."_s);
}

// A file that is there but cannot be opened or read whole (no permission, an I/O error): not a
// damaged file, so it is neither moved aside nor written over; its reason, else empty.
std::string CannotBeRead(const std::string& path, hostcore::WholeFile read, int systemError)
{
	const bool there = read == hostcore::WholeFile::Missing && ::access(path.c_str(), F_OK) == 0;
	if (!there && read != hostcore::WholeFile::Failed)
		return std::string();
	return hostcore::WholeFileReason(read, systemError, hostcore::ReadLimit());
}
}  // namespace

namespace hostcore
{
json PluginsToJson(const std::map<Int32, std::unique_ptr<BaseContainer>>& plugins)
{
	json list = json::array();
	for (const auto& [id, bc] : plugins)
	{
		const auto unread = g_unread.entries.find(id);
		list.push_back({{"plugin", id}, {"container", ContainerWithUnread(*bc, unread != g_unread.entries.end() ? &unread->second : nullptr)}});
	}
	for (const std::string& item : g_unread.plugins)
		list.push_back(json::parse(item));
	json doc = {{"format", kFormat}, {"version", kVersion}, {"plugins", std::move(list)}};
	for (const auto& [name, value] : g_unread.members)
		doc[name] = json::parse(value);
	return doc;
}

bool ReadPreferencesFile(const std::string& path, PluginContainers* plugins, std::string* error)
{
	std::string text;
	int systemError = 0;
	const WholeFile read = ReadWholeFile(path, ReadLimit(), &text, &systemError);
	if (std::string reason = CannotBeRead(path, read, systemError); !reason.empty())
	{
		*error = std::move(reason);
		return false;
	}
	plugins->clear();
	g_unread = UnreadPreferences();
	g_prefsFileHeld = false;
	if (read == WholeFile::Missing)
		return true;  // nothing there yet
	if (read == WholeFile::Folder || read == WholeFile::Special)
	{
		// Not a file that was written here: left alone, never written over.
		g_prefsFileHeld = true;
		GePrint("The preferences file "_s + Shown(path) + " is no file; it is left as it is and the preferences are not saved."_s);
		return true;
	}
	if (read == WholeFile::TooLarge)
	{
		MovePreferencesAside(path, "is larger than the host reads (" + SizeText(ReadLimit()) + ")");
		return true;
	}
	if (JsonNesting(text) > kMaxNesting)
	{
		MovePreferencesAside(path, "nests deeper than the host reads (" + std::to_string(kMaxNesting) + " levels)");
		return true;
	}
	const json doc = json::parse(text, nullptr, false);
	const auto member = [&doc](const char* name) {
		const auto it = doc.is_object() ? doc.find(name) : doc.end();
		return it != doc.end() ? &*it : nullptr;
	};
	const json* format = member("format");
	const json* version = member("version");
	const json* list = member("plugins");
	if (format == nullptr || *format != kFormat || version == nullptr || *version != kVersion || list == nullptr ||
		!list->is_array())
	{
		MovePreferencesAside(path);
		return true;
	}
	for (const auto& item : doc.items())
		if (item.key() != "format" && item.key() != "version" && item.key() != "plugins")
			g_unread.members[item.key()] = item.value().dump();
	for (const json& item : *list)
		if (!ReadPlugin(item, *plugins))
			g_unread.plugins.push_back(item.dump());
	return true;
}

void ForgetPreferences()
{
	g_plugins.clear();
	g_unread = UnreadPreferences();
	g_prefsFileHeld = false;
}

// Replaces the file only once all of it is on the disk, so a full disk or a crash never leaves
// half a file behind; writes nothing that the reader would not take back whole.
bool WritePreferencesFile(const std::string& path, const std::map<Int32, std::unique_ptr<BaseContainer>>& plugins, std::string* error)
{
	if (g_prefsFileHeld)
	{
		*error = "it could not be read, so it is left as it is";
		return false;
	}
	for (const auto& [id, bc] : plugins)
	{
		if (NestedTooDeep(*bc))
		{
			*error = "the container of plug-in " + std::to_string(id) + " nests containers more than " +
				std::to_string(kMaxContainerDepth) + " levels deep, deeper than the host reads";
			return false;
		}
	}
	const std::string text = PluginsToJson(plugins).dump(1, '\t') + "\n";
	if (text.size() > ReadLimit())
	{
		*error = "it would be larger than the host reads (" + SizeText(ReadLimit()) + ")";
		return false;
	}
	return ReplaceFile(path, text, error, path == g_prefsLinkMovedAside ? DanglingLink::Follow : DanglingLink::Refuse);
}
}  // namespace hostcore

BaseContainer* GetWorldPluginData(Int32 id)
{
	std::lock_guard lock(g_prefsMutex);
	const auto it = g_plugins.find(id);
	return it != g_plugins.end() ? it->second.get() : nullptr;
}

Bool SetWorldPluginData(Int32 id, const BaseContainer& bc, Bool add)
{
	std::lock_guard lock(g_prefsMutex);
	if (hosttest::ShouldFail(hosttest::FaultKind::Preferences))
		return false;
	auto it = g_plugins.find(id);
	BaseContainer updated = (add && it != g_plugins.end()) ? *it->second : BaseContainer();
	if (add && it != g_plugins.end())
		updated.MergeContainer(bc);
	else
		updated = bc;
	// Stored only what the preferences file reads back, whether there is a file or not.
	if (hostcore::NestedTooDeep(updated))
		return false;
	if (!g_prefsFile.empty())
	{
		// What the file would hold after the change; when it cannot be written nothing changes.
		std::map<Int32, std::unique_ptr<BaseContainer>> next;
		for (const auto& [key, value] : g_plugins)
			next[key] = std::make_unique<BaseContainer>(key == id ? updated : *value);
		if (it == g_plugins.end())
			next[id] = std::make_unique<BaseContainer>(updated);
		std::string error;
		if (!WritePreferencesFile(g_prefsFile, next, &error))
			return false;
	}
	if (it == g_plugins.end())
		g_plugins[id] = std::make_unique<BaseContainer>(std::move(updated));
	else
		*it->second = std::move(updated);
	return true;
}
