// Values of the node-graph API: Id (an identifier made from a literal), Data (one value of
// any of a few types) and DataDictionary (values under identifiers, for settings passed
// through the graph calls).
#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "c4d_core.h"

namespace maxon
{
// An identifier, such as a node space, an asset or a port: text compared as it is.
class Id
{
public:
	Id() = default;
	explicit Id(const Char* text) : _text(text != nullptr ? text : "") {}
	explicit Id(const String& text) : _text(text.GetUtf8()) {}

	Bool IsEmpty() const { return _text.empty(); }
	Bool IsPopulated() const { return !_text.empty(); }
	String ToString() const { return String(_text.data(), static_cast<Int>(_text.size())); }
	// The identifier's UTF-8 text.
	const std::string& GetCString() const { return _text; }

	friend Bool operator==(const Id& a, const Id& b) { return a._text == b._text; }
	friend Bool operator!=(const Id& a, const Id& b) { return a._text != b._text; }
	friend Bool operator<(const Id& a, const Id& b) { return a._text < b._text; }

private:
	std::string _text;
};

// One value of one of the types below, or nothing. A value keeps the type it was made with:
// Data(0.5) holds a Float64 and Data(Vector64(...)) a Vector64; text given as a C string is a
// String.
class Data
{
public:
	Data() = default;
	explicit Data(Bool value) : _value(value) {}
	explicit Data(Int32 value) : _value(value) {}
	explicit Data(Int64 value) : _value(value) {}
	explicit Data(Float64 value) : _value(value) {}
	explicit Data(const String& value) : _value(value) {}
	explicit Data(const Char* value) : _value(String(value)) {}
	explicit Data(const Vector64& value) : _value(value) {}
	explicit Data(const Id& value) : _value(value) {}

	Bool IsEmpty() const { return _value.index() == 0; }
	Bool IsPopulated() const { return _value.index() != 0; }

	// Whether the value is of type T.
	template <typename T>
	Bool Is() const
	{
		return std::holds_alternative<T>(_value);
	}
	// The value as T; an IllegalArgumentError when it holds another type or nothing.
	template <typename T>
	Result<T> Get() const
	{
		if (const T* value = std::get_if<T>(&_value))
			return *value;
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "the data holds a value of another type"_s);
	}

	friend Bool operator==(const Data& a, const Data& b) { return a._value == b._value; }
	friend Bool operator!=(const Data& a, const Data& b) { return !(a == b); }

	// The stand-in's access for the harness: the value and its alternatives in this order.
	using Value = std::variant<std::monostate, Bool, Int32, Int64, Float64, String, Vector64, Id>;
	const Value& GetValue() const { return _value; }

private:
	Value _value;
};

// Values under identifiers, in the order they were first set.
class DataDictionary
{
public:
	DataDictionary() = default;

	Bool IsEmpty() const { return _entries.empty(); }
	Int GetCount() const { return static_cast<Int>(_entries.size()); }
	// Sets or replaces the value under key.
	void Set(const Id& key, Data value)
	{
		for (auto& entry : _entries)
		{
			if (entry.first == key)
			{
				entry.second = std::move(value);
				return;
			}
		}
		_entries.emplace_back(key, std::move(value));
	}
	// The value under key; empty Data when there is none.
	Data Get(const Id& key) const
	{
		for (const auto& entry : _entries)
		{
			if (entry.first == key)
				return entry.second;
		}
		return Data();
	}

private:
	std::vector<std::pair<Id, Data>> _entries;
};
}  // namespace maxon
