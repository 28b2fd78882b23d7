// The JSON shape of a BaseContainer, shared by the preferences file and the scene files and dump:
//   {"id":N,"entries":[{"id":N,"type":TYPE,"value":...}...]}
// in the order of the entries; TYPE is Int32 (also Bool), Int64, Float, String, Filename, Vector
// (value [x,y,z]), Container (value a nested container) or, where the caller handles links, Link.
// Floats that JSON cannot hold (infinities, NaN) are the texts "inf", "-inf", "nan"; others are
// written with the digits that read back as the same value. A String or Filename that holds bytes
// of a file system name that are not UTF-8 (see STRINGENCODING) has its UTF-8 text in "value" and
// its exact bytes in "bytes" (hex), which reading takes first.
// Templates over the JSON type, so that the scene dump keeps its keys in order (ordered_json)
// while the preferences file keeps its own (json).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "c4d_basecontainer.h"
#include "core/core_internal.h"

namespace hostcore
{
// Deeper nesting than any node or plug-in uses; a file that nests further is not ours.
constexpr int kMaxContainerDepth = 32;

template <typename Json>
Json FloatToJson(Float v)
{
	if (std::isnan(v))
		return "nan";
	if (std::isinf(v))
		return v > 0 ? "inf" : "-inf";
	return v;
}

// A number, or one of the three texts FloatToJson writes; throws on anything else.
template <typename Json>
Float FloatFromJson(const Json& j)
{
	if (j.is_number())
		return j.template get<Float>();
	const std::string& text = j.template get_ref<const std::string&>();
	if (text == "inf")
		return INFINITY;
	if (text == "-inf")
		return -INFINITY;
	if (text == "nan")
		return NAN;
	throw std::runtime_error("bad float");
}

// An integer that fits I; throws on anything else.
template <typename I, typename Json>
I Integer(const Json& j)
{
	if (!j.is_number_integer())
		throw std::runtime_error("not an integer");
	if (j.is_number_unsigned())
	{
		const auto v = j.template get<std::uint64_t>();
		if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
			throw std::runtime_error("integer out of range");
		return static_cast<I>(v);
	}
	const auto v = j.template get<std::int64_t>();
	if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
		throw std::runtime_error("integer out of range");
	return static_cast<I>(v);
}

// A text's "value", and "bytes" for one holding escaped bytes.
template <typename Json>
void PutText(Json& entry, const maxon::String& text)
{
	entry["value"] = text.GetUtf8();
	if (!text.HoldsEscapedBytes())
		return;
	static const char kDigits[] = "0123456789abcdef";
	std::string hex;
	for (const unsigned char c : text.GetSystemBytes())
		hex += {kDigits[c >> 4], kDigits[c & 15]};
	entry["bytes"] = hex;
}

// The bytes of PutText's "bytes"; false for anything else.
template <typename Json>
bool HexBytes(const Json& hex, std::string* bytes)
{
	if (!hex.is_string())
		return false;
	const std::string& digits = hex.template get_ref<const std::string&>();
	if (digits.empty() || digits.size() % 2 != 0)
		return false;  // PutText writes bytes only for a text that holds some
	const auto digit = [](char c) {
		return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
	};
	bytes->clear();
	for (std::size_t i = 0; i < digits.size(); i += 2)
	{
		const int high = digit(digits[i]);
		const int low = digit(digits[i + 1]);
		if (high < 0 || low < 0)
			return false;
		bytes->push_back(static_cast<char>(high << 4 | low));
	}
	return true;
}

// The text of an entry PutText wrote; throws on anything else (damaged "bytes" among them).
template <typename Json>
maxon::String GetText(const Json& entry)
{
	const auto hex = entry.find("bytes");
	if (hex == entry.end())
		return FromUtf8(entry.at("value").template get_ref<const std::string&>());
	std::string system;
	if (!HexBytes(*hex, &system))
		throw std::runtime_error("bad bytes");
	return FromSystemBytes(system);
}

template <typename Json>
const Json& Array(const Json& j)
{
	if (!j.is_array())
		throw std::runtime_error("not an array");
	return j;
}

// writeLink gives the value of a link entry; without it links are left out, as are pointers and
// empty values, which do not outlive the process.
template <typename Json>
Json ContainerToJson(const BaseContainer& bc, const std::function<Json(const GeData&)>* writeLink = nullptr)
{
	Json entries = Json::array();
	for (Int i = 0; i < bc.GetEntryCount(); ++i)
	{
		const GeData& data = *bc.GetIndexData(i);
		Json entry;
		entry["id"] = bc.GetIndexId(i);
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
				entry["value"] = FloatToJson<Json>(data.GetFloat());
				break;
			case DA_STRING:
				entry["type"] = "String";
				PutText(entry, data.GetString());
				break;
			case DA_FILENAME:
				entry["type"] = "Filename";
				PutText(entry, data.GetFilename().GetString());
				break;
			case DA_VECTOR:
			{
				const Vector v = data.GetVector();
				entry["type"] = "Vector";
				entry["value"] = Json::array({FloatToJson<Json>(v.x), FloatToJson<Json>(v.y), FloatToJson<Json>(v.z)});
				break;
			}
			case DA_CONTAINER:
				entry["type"] = "Container";
				entry["value"] = ContainerToJson<Json>(*data.GetContainer(), writeLink);
				break;
			case DA_ALIASLINK:
				if (writeLink == nullptr)
					continue;
				entry["type"] = "Link";
				entry["value"] = (*writeLink)(data);
				break;
			default:
				continue;
		}
		entries.push_back(std::move(entry));
	}
	Json out;
	out["id"] = bc.GetId();
	out["entries"] = std::move(entries);
	return out;
}

// True when bc holds a container nested deeper than kMaxContainerDepth below it, which
// ContainerFromJson does not read back: a writer refuses it rather than write what it cannot
// read. Looks no deeper than the limit.
inline bool NestedTooDeep(const BaseContainer& bc, int depth = 0)
{
	if (depth > kMaxContainerDepth)
		return true;
	for (Int i = 0; i < bc.GetEntryCount(); ++i)
	{
		const GeData& data = *bc.GetIndexData(i);
		if (data.GetType() == DA_CONTAINER && NestedTooDeep(*data.GetContainer(), depth + 1))
			return true;
	}
	return false;
}

// True when the object has no other members than these.
template <typename Json>
bool OnlyMembers(const Json& j, std::initializer_list<const char*> names)
{
	for (const auto& member : j.items())
		if (std::none_of(names.begin(), names.end(), [&member](const char* name) { return member.key() == name; }))
			return false;
	return true;
}

template <typename Json>
BaseContainer ContainerFromJson(const Json& j, const std::function<GeData(const Json&)>* readLink = nullptr, int depth = 0);

// Sets one entry of that shape into bc; throws on anything else (members it does not write among
// them), bc unchanged.
template <typename Json>
void ReadEntry(BaseContainer& bc, const Json& entry, const std::function<GeData(const Json&)>* readLink = nullptr, int depth = 0)
{
	if (!entry.is_object() || !OnlyMembers(entry, {"id", "type", "value", "bytes"}))
		throw std::runtime_error("bad entry");
	const Int32 id = Integer<Int32>(entry.at("id"));
	const std::string& type = entry.at("type").template get_ref<const std::string&>();
	const Json& value = entry.at("value");
	if (entry.contains("bytes") && type != "String" && type != "Filename")
		throw std::runtime_error("bytes of no text");
	if (type == "Int32")
		bc.SetInt32(id, Integer<Int32>(value));
	else if (type == "Int64")
		bc.SetInt64(id, Integer<Int64>(value));
	else if (type == "Float")
		bc.SetFloat(id, FloatFromJson(value));
	else if (type == "String")
		bc.SetString(id, GetText(entry));
	else if (type == "Filename")
		bc.SetFilename(id, Filename(GetText(entry)));
	else if (type == "Vector")
	{
		if (!value.is_array() || value.size() != 3)
			throw std::runtime_error("bad vector");
		bc.SetVector(id, Vector(FloatFromJson(value[0]), FloatFromJson(value[1]), FloatFromJson(value[2])));
	}
	else if (type == "Container")
		bc.SetContainer(id, ContainerFromJson<Json>(value, readLink, depth + 1));
	else if (type == "Link" && readLink != nullptr)
		bc.SetData(id, (*readLink)(value));
	else
		throw std::runtime_error("bad type");
}

// The container of that shape; throws on anything else, on nesting deeper than
// kMaxContainerDepth, and on a Link entry when there is no readLink to make its value.
template <typename Json>
BaseContainer ContainerFromJson(const Json& j, const std::function<GeData(const Json&)>* readLink, int depth)
{
	if (depth > kMaxContainerDepth || !j.is_object() || !OnlyMembers(j, {"id", "entries"}))
		throw std::runtime_error("bad container");
	BaseContainer bc(Integer<Int32>(j.at("id")));
	for (const Json& entry : Array(j.at("entries")))
		ReadEntry(bc, entry, readLink, depth);
	return bc;
}
}  // namespace hostcore
