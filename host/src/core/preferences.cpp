// World plug-in data: one container per plug-in id, kept in memory and, when the harness names a
// preferences file, in that file as JSON, so the data survives a restart of the host. Entries keep
// their order and their types; links and pointers live only as long as the process.
//
// File shape: {"format":"velkin-host-preferences","version":1,
//              "plugins":[{"plugin":ID,"container":CONTAINER}...]}
// CONTAINER:  {"id":N,"entries":[{"id":N,"type":"Int32|Int64|Float|String|Filename|Vector|Container",
//              "value":...}...]}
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
// Deeper nesting than any plug-in uses; a file that nests further is not ours.
constexpr int kMaxDepth = 32;

std::string Utf8(const maxon::String& s)
{
	return s.GetUtf8();
}

maxon::String FromUtf8(const std::string& s)
{
	return maxon::String(s.data(), static_cast<Int>(s.size()));
}

json FloatToJson(Float v)
{
	if (std::isnan(v))
		return "nan";
	if (std::isinf(v))
		return v > 0 ? "inf" : "-inf";
	return v;
}

Float FloatFromJson(const json& j)
{
	if (j.is_number())
		return j.get<Float>();
	const std::string& text = j.get_ref<const std::string&>();
	if (text == "inf")
		return INFINITY;
	if (text == "-inf")
		return -INFINITY;
	if (text == "nan")
		return NAN;
	throw std::runtime_error("bad float");
}

json ContainerToJson(const BaseContainer& bc)
{
	json entries = json::array();
	for (Int i = 0; i < bc.GetEntryCount(); ++i)
	{
		const GeData& data = *bc.GetIndexData(i);
		json entry = {{"id", bc.GetIndexId(i)}};
		switch (data.GetType())
		{
			case DA_LONG:
				entry["type"] = "Int32";
				entry["value"] = data.GetInt32();
				break;
			case DA_LLONG:
				entry["type"] = "Int64";
				entry["value"] = data.GetInt64();
				break;
			case DA_REAL:
				entry["type"] = "Float";
				entry["value"] = FloatToJson(data.GetFloat());
				break;
			case DA_STRING:
				entry["type"] = "String";
				entry["value"] = Utf8(data.GetString());
				break;
			case DA_FILENAME:
				entry["type"] = "Filename";
				entry["value"] = Utf8(data.GetFilename().GetString());
				break;
			case DA_VECTOR:
			{
				const Vector v = data.GetVector();
				entry["type"] = "Vector";
				entry["value"] = json::array({FloatToJson(v.x), FloatToJson(v.y), FloatToJson(v.z)});
				break;
			}
			case DA_CONTAINER:
				entry["type"] = "Container";
				entry["value"] = ContainerToJson(*data.GetContainer());
				break;
			default:
				continue;  // links, pointers and empty values do not outlive the process
		}
		entries.push_back(std::move(entry));
	}
	return {{"id", bc.GetId()}, {"entries", std::move(entries)}};
}

template <typename I>
I Integer(const json& j)
{
	if (!j.is_number_integer())
		throw std::runtime_error("not an integer");
	if (j.is_number_unsigned())
	{
		const auto v = j.get<std::uint64_t>();
		if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
			throw std::runtime_error("integer out of range");
		return static_cast<I>(v);
	}
	const auto v = j.get<std::int64_t>();
	if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
		throw std::runtime_error("integer out of range");
	return static_cast<I>(v);
}

const json& Array(const json& j)
{
	if (!j.is_array())
		throw std::runtime_error("not an array");
	return j;
}

// Throws on anything that is not the shape ContainerToJson writes.
BaseContainer ContainerFromJson(const json& j, int depth)
{
	if (depth > kMaxDepth || !j.is_object())
		throw std::runtime_error("bad container");
	BaseContainer bc(Integer<Int32>(j.at("id")));
	for (const json& entry : Array(j.at("entries")))
	{
		const Int32 id = Integer<Int32>(entry.at("id"));
		const std::string& type = entry.at("type").get_ref<const std::string&>();
		const json& value = entry.at("value");
		if (type == "Int32")
			bc.SetInt32(id, Integer<Int32>(value));
		else if (type == "Int64")
			bc.SetInt64(id, Integer<Int64>(value));
		else if (type == "Float")
			bc.SetFloat(id, FloatFromJson(value));
		else if (type == "String")
			bc.SetString(id, FromUtf8(value.get_ref<const std::string&>()));
		else if (type == "Filename")
			bc.SetFilename(id, Filename(FromUtf8(value.get_ref<const std::string&>())));
		else if (type == "Vector")
		{
			if (!value.is_array() || value.size() != 3)
				throw std::runtime_error("bad vector");
			bc.SetVector(id, Vector(FloatFromJson(value[0]), FloatFromJson(value[1]), FloatFromJson(value[2])));
		}
		else if (type == "Container")
			bc.SetContainer(id, ContainerFromJson(value, depth + 1));
		else
			throw std::runtime_error("bad type");
	}
	return bc;
}
}  // namespace

namespace hostcore
{
json PluginsToJson(const std::map<Int32, std::unique_ptr<BaseContainer>>& plugins)
{
	json list = json::array();
	for (const auto& [id, bc] : plugins)
		list.push_back({{"plugin", id}, {"container", ContainerToJson(*bc)}});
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
		for (const json& plugin : Array(doc.at("plugins")))
		{
			const Int32 id = Integer<Int32>(plugin.at("plugin"));
			plugins[id] = std::make_unique<BaseContainer>(ContainerFromJson(plugin.at("container"), 0));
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
