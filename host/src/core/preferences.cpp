// World plug-in data: one container per plug-in id, kept in memory and, when the harness names a
// preferences file, in that file as JSON, so the data survives a restart of the host. Entries keep
// their order and their types; links and pointers live only as long as the process.
//
// File shape: {"format":"velkin-host-preferences","version":1,
//              "plugins":[{"plugin":ID,"container":CONTAINER}...]}
// CONTAINER:  {"id":N,"entries":[{"id":N,"type":"Int32|Int64|Float|String|Filename|Vector|Container",
//              "value":...}...]}
// A String or Filename holding bytes that are not UTF-8 (a file system name, see STRINGENCODING)
// has its UTF-8 text in "value" and its exact bytes in "bytes" (hex), which reading takes first.
// Floats that JSON cannot hold (infinities, NaN) are written as the texts "inf", "-inf", "nan".
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/container_json.h"
#include "core/core_internal.h"

namespace hostcore
{
std::recursive_mutex g_prefsMutex;
std::map<Int32, std::unique_ptr<BaseContainer>> g_plugins;
std::string g_prefsFile;
}  // namespace hostcore

namespace
{
using nlohmann::json;
using hostcore::g_plugins;
using hostcore::g_prefsFile;
using hostcore::g_prefsMutex;
using hostcore::WritePreferencesFile;

constexpr const char* kFormat = "velkin-host-preferences";
constexpr int kVersion = 1;
}  // namespace

namespace hostcore
{
json PluginsToJson(const std::map<Int32, std::unique_ptr<BaseContainer>>& plugins)
{
	json list = json::array();
	for (const auto& [id, bc] : plugins)
		list.push_back({{"plugin", id}, {"container", hostcore::ContainerToJson<json>(*bc)}});
	return {{"format", kFormat}, {"version", kVersion}, {"plugins", std::move(list)}};
}

// The plug-in containers of a preferences file; empty for an absent, unreadable or foreign file.
std::map<Int32, std::unique_ptr<BaseContainer>> ReadPreferencesFile(const std::string& path)
{
	std::map<Int32, std::unique_ptr<BaseContainer>> plugins;
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return plugins;
	std::stringstream text;
	text << in.rdbuf();
	const json doc = json::parse(text.str(), nullptr, false);
	try
	{
		if (!doc.is_object() || doc.at("format") != kFormat || doc.at("version") != kVersion)
			return plugins;
		for (const json& plugin : hostcore::Array(doc.at("plugins")))
		{
			const Int32 id = hostcore::Integer<Int32>(plugin.at("plugin"));
			plugins[id] = std::make_unique<BaseContainer>(hostcore::ContainerFromJson(plugin.at("container")));
		}
	}
	catch (const std::exception&)
	{
		plugins.clear();
	}
	return plugins;
}

// Writes beside the target and renames, so a crash never leaves half a file behind.
bool WritePreferencesFile(const std::string& path, const std::map<Int32, std::unique_ptr<BaseContainer>>& plugins)
{
	const std::string text = PluginsToJson(plugins).dump(1, '\t');
	const std::string temp = path + ".tmp" + std::to_string(::getpid());
	FILE* f = std::fopen(temp.c_str(), "wb");
	if (f == nullptr)
		return false;
	bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
	ok = std::fputc('\n', f) != EOF && ok;
	ok = std::fclose(f) == 0 && ok;
	if (ok && std::rename(temp.c_str(), path.c_str()) == 0)
		return true;
	std::remove(temp.c_str());
	return false;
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
	if (!g_prefsFile.empty())
	{
		// What the file would hold after the change; when it cannot be written nothing changes.
		std::map<Int32, std::unique_ptr<BaseContainer>> next;
		for (const auto& [key, value] : g_plugins)
			next[key] = std::make_unique<BaseContainer>(key == id ? updated : *value);
		if (it == g_plugins.end())
			next[id] = std::make_unique<BaseContainer>(updated);
		if (!WritePreferencesFile(g_prefsFile, next))
			return false;
	}
	if (it == g_plugins.end())
		g_plugins[id] = std::make_unique<BaseContainer>(std::move(updated));
	else
		*it->second = std::move(updated);
	return true;
}
