// The .ibl reader: reads a set's description file into its Preset record. The main pass stores
// the set-wide keys and counts the numbered sections, then one pass per kind of section fills
// the Lightsmith and Light lists, and a light named "sun" may become the set's sun.
//
// The passes work on the bytes of the read buffer: a line, its key and its value are spans of
// it. Keys are looked up by their bytes; only the value of a known key becomes text, straight in
// its field or, for a number, colour or shape, in one String that serves every line of a pass.
// Every byte is one character (Latin-1, so files written in Windows or Latin-1 encodings keep
// their accented names); NUL bytes count as nothing and are dropped from the buffer first.
// White space, quotes, "=", ";", "[" and the markers are ASCII, so testing them byte by byte
// gives what the same tests on the decoded text give.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "initools.h"
#include "sibl.h"

namespace
{
constexpr std::string_view kLightMarker = "[Light";
constexpr std::string_view kLightsmithMarker = "[Lightsmith";
const String kCircular("Circular");
const String kSun("sun");

// A run of bytes of the read buffer.
using Span = std::string_view;

// A byte is the character of the same number (Latin-1), never a part of one.
Bool IsWhiteSpace(Char c)
{
	return IniLineTools::IsWhiteSpace(static_cast<unsigned char>(c));
}

Bool IsQuote(Char c)
{
	return IniLineTools::IsQuote(static_cast<unsigned char>(c));
}

Span TrimLeft(Span text)
{
	while (!text.empty() && IsWhiteSpace(text.front()))
		text.remove_prefix(1);
	return text;
}

Span TrimRight(Span text)
{
	while (!text.empty() && IsWhiteSpace(text.back()))
		text.remove_suffix(1);
	return text;
}

// Without the leading run and the trailing run of double quotes; inner quotes stay.
Span StripQuotes(Span text)
{
	while (!text.empty() && IsQuote(text.front()))
		text.remove_prefix(1);
	while (!text.empty() && IsQuote(text.back()))
		text.remove_suffix(1);
	return text;
}

// Removes the NUL bytes from bytes[0, n), keeping the order of the rest; the new length.
Int64 DropNulBytes(Char* bytes, Int64 n)
{
	Char* out = static_cast<Char*>(std::memchr(bytes, 0, static_cast<std::size_t>(n)));
	if (out == nullptr)
		return n;
	for (const Char* in = out; in != bytes + n; ++in)
	{
		if (*in != 0)
			*out++ = *in;
	}
	return out - bytes;
}

// The lines of bytes[0, n), one at a time. Every CR and every LF ends a line (so CR LF ends one
// and an empty one); text after the last line end is no line. Empty lines carry nothing in any
// pass and are passed over.
class IblLines
{
public:
	IblLines(const Char* bytes, Int64 n) : next_(bytes), end_(bytes + n) {}

	// The next line that holds anything, without its leading white space; false after the last.
	Bool Next(Span& line)
	{
		while (next_ != end_)
		{
			const Char* const stop = FindLineEnd();
			if (stop == end_)
			{
				next_ = end_;
				return false;
			}
			const Char* const start = next_;
			next_ = stop + 1;
			if (stop != start)
			{
				line = TrimLeft(Span(start, static_cast<std::size_t>(stop - start)));
				return true;
			}
		}
		return false;
	}

	// Passes over the lines before the next line that holds text, which Next gives next; with
	// no such line, over all that are left. Text holds no line end, so it lies within one line.
	void SkipToLineWith(std::string_view text)
	{
		const std::size_t at = Span(next_, static_cast<std::size_t>(end_ - next_)).find(text);
		if (at == Span::npos)
		{
			next_ = end_;
			return;
		}
		const Char* start = next_ + at;
		while (start != next_ && start[-1] != '\r' && start[-1] != '\n')
			--start;
		next_ = start;
	}

private:
	// The first CR or LF at or after next_, end_ when there is none. The LF found is kept, as a
	// CR LF file asks for it again at the empty line between the two.
	const Char* FindLineEnd()
	{
		if (lf_ == nullptr || lf_ < next_)
		{
			const void* found = std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_));
			lf_ = found != nullptr ? static_cast<const Char*>(found) : end_;
		}
		const void* cr = std::memchr(next_, '\r', static_cast<std::size_t>(lf_ - next_));
		return cr != nullptr ? static_cast<const Char*>(cr) : lf_;
	}

	const Char* next_;
	const Char* const end_;
	const Char* lf_ = nullptr;
};

// Key and value of a key line, as spans of its bytes.
struct KeyLine
{
	Span key;
	Span value;
};

// Cuts a line at its first "=": the key without trailing white space, the value trimmed and
// without its runs of quotes. False for empty, comment (";") and section ("[") lines and for
// lines without a key.
Bool SplitKeyLine(Span line, KeyLine& keyLine)
{
	if (line.empty() || line.front() == ';' || line.front() == '[')
		return false;
	const std::size_t equals = line.find('=');
	if (equals == Span::npos)
		return false;
	keyLine.key = TrimRight(line.substr(0, equals));
	keyLine.value = StripQuotes(TrimRight(TrimLeft(line.substr(equals + 1))));
	return !keyLine.key.empty();
}

// The bytes as text, in a String that the caller reuses from line to line.
const String& Decode(String& text, Span bytes)
{
	return text.SetCString(bytes.data(), static_cast<Int>(bytes.size()), maxon::STRINGENCODING::XBIT);
}

// An Int32 field that takes a shape word rather than a number.
template <typename Record>
struct Shape
{
	Int32 Record::*field;
};

// A key's field in a record; the field's type says how the value converts: text as it is, a
// Float64 by ParseToFloat, an Int32 by ToInt32, a colour by ParseColor, a shape by its word.
template <typename Record>
struct KeyField
{
	std::string_view name;  // lower case ASCII
	std::variant<String Record::*, Float64 Record::*, Int32 Record::*, Vector Record::*, Shape<Record>> field;
};

// The rows of a key table by the length of their names, so that a lookup compares a key only
// with the names of its own length. Each name is kept in a zero-padded block, and a key is
// lower-cased once into a block of its own: a row then matches on one comparison of blocks.
// Lower-casing maps only A-Z into ASCII, so a byte matches a name letter when it is that letter
// in either case, and a byte above 127 matches nothing.
template <typename Record, std::size_t N>
class KeyIndex
{
public:
	// No name of the tables is longer (checked where they are defined).
	static constexpr std::size_t kLongest = 15;

	explicit KeyIndex(const std::array<KeyField<Record>, N>& table)
	{
		for (const KeyField<Record>& row : table)
			++starts_[row.name.size() + 1];
		for (std::size_t length = 1; length < starts_.size(); ++length)
			starts_[length] += starts_[length - 1];
		std::array<std::size_t, kLongest + 1> next{};
		std::copy(starts_.begin(), starts_.end() - 1, next.begin());
		for (const KeyField<Record>& row : table)
		{
			const std::size_t slot = next[row.name.size()]++;
			rows_[slot] = &row;
			std::copy(row.name.begin(), row.name.end(), names_[slot].begin());
		}
	}

	const KeyField<Record>* Find(Span key) const
	{
		if (key.size() > kLongest)
			return nullptr;
		Block folded{};
		std::transform(key.begin(), key.end(), folded.begin(),
			[](Char c) { return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c; });
		for (std::size_t i = starts_[key.size()]; i < starts_[key.size() + 1]; ++i)
		{
			if (names_[i] == folded)
				return rows_[i];
		}
		return nullptr;
	}

private:
	using Block = std::array<Char, kLongest + 1>;

	std::array<const KeyField<Record>*, N> rows_{};
	std::array<Block, N> names_{};
	std::array<std::size_t, kLongest + 2> starts_{};
};

// A key given as text. Its bytes hold a "?" for a character above 255, which no key name holds,
// and a key longer than every name matches none.
template <typename Record, std::size_t N>
const KeyField<Record>* FindKey(const KeyIndex<Record, N>& index, const String& key)
{
	constexpr Int longest = static_cast<Int>(KeyIndex<Record, N>::kLongest);
	if (key.GetLength() > longest)
		return nullptr;
	Char bytes[longest + 1];
	const Int length = key.GetCString(bytes, sizeof bytes, maxon::STRINGENCODING::XBIT);
	return index.Find(Span(bytes, static_cast<std::size_t>(length)));
}

template <typename Record>
void StoreValue(const KeyField<Record>& row, const String& value, Record& record)
{
	struct Store
	{
		const String& value;
		Record& record;
		void operator()(String Record::*field) const { record.*field = value; }
		void operator()(Float64 Record::*field) const { record.*field = value.ParseToFloat(); }
		void operator()(Int32 Record::*field) const { record.*field = value.ToInt32(); }
		void operator()(Vector Record::*field) const { record.*field = SIBLDialog::ParseColor(value); }
		void operator()(Shape<Record> shape) const { record.*shape.field = value == kCircular ? 1 : 0; }
	};
	std::visit(Store{value, record}, row.field);
}

// A value as a pass has it: bytes of the key line, and a String that the pass reuses for the
// text of a number, colour or shape. A text field takes the bytes directly.
struct ValueBytes
{
	Span bytes;
	String& scratch;
};

template <typename Record>
void StoreValue(const KeyField<Record>& row, ValueBytes value, Record& record)
{
	if (String Record::* const* text = std::get_if<String Record::*>(&row.field))
		Decode(record.**text, value.bytes);
	else
		StoreValue(row, Decode(value.scratch, value.bytes), record);
}

// The key table of a record: its fields that the .ibl file sets, in the record's order, which is
// the order the keys are compared in. Built from the record's field description when the module
// is compiled, so a lookup costs what it would in a table written out by hand.
template <typename Record, typename T>
constexpr KeyField<Record> MakeKeyField(const RecordField<Record, T>& field)
{
	if constexpr (std::is_same_v<T, Int32>)
	{
		if (field.key == IblKey::ShapeWord)
			return {field.name, Shape<Record>{field.member}};
	}
	return {field.name, field.member};
}

template <typename Record>
constexpr std::size_t CountKeys()
{
	std::size_t count = 0;
	ForEachField<Record>([&count](const auto& field) { count += field.key != IblKey::None ? 1 : 0; });
	return count;
}

// The positions in the field description of the fields that are keys.
template <typename Record>
constexpr auto KeyPositions()
{
	std::array<std::size_t, CountKeys<Record>()> positions{};
	std::size_t position = 0;
	std::size_t next = 0;
	ForEachField<Record>([&](const auto& field) {
		if (field.key != IblKey::None)
			positions[next++] = position;
		++position;
	});
	return positions;
}

template <typename Record, std::size_t... I>
constexpr auto MakeKeyTable(std::index_sequence<I...>)
{
	constexpr auto positions = KeyPositions<Record>();
	return std::array<KeyField<Record>, sizeof...(I)>{MakeKeyField(std::get<positions[I]>(RecordFields<Record>::fields))...};
}

template <typename Record>
constexpr auto MakeKeyTable()
{
	return MakeKeyTable<Record>(std::make_index_sequence<CountKeys<Record>()>());
}

constexpr auto kPresetKeys = MakeKeyTable<Preset>();
constexpr auto kLightKeys = MakeKeyTable<PresetLight>();
constexpr auto kLightsmithKeys = MakeKeyTable<LightsmithEntry>();

template <typename Record, std::size_t N>
constexpr std::size_t LongestName(const std::array<KeyField<Record>, N>& table)
{
	std::size_t longest = 0;
	for (const KeyField<Record>& row : table)
		longest = std::max(longest, row.name.size());
	return longest;
}
static_assert(LongestName(kPresetKeys) <= KeyIndex<Preset, kPresetKeys.size()>::kLongest);
static_assert(LongestName(kLightKeys) <= KeyIndex<PresetLight, kLightKeys.size()>::kLongest);
static_assert(LongestName(kLightsmithKeys) <= KeyIndex<LightsmithEntry, kLightsmithKeys.size()>::kLongest);

const KeyIndex kPresetKeyIndex(kPresetKeys);
const KeyIndex kLightKeyIndex(kLightKeys);
const KeyIndex kLightsmithKeyIndex(kLightsmithKeys);

// One section pass: the number after the marker of each header line becomes the current section,
// and the keys of the table in the key lines below it go to entry number - 1 of the list. Key
// lines under a number outside the list have no entry and change nothing.
template <typename Entry, std::size_t N>
void ReadSections(const Char* buffer, Int64 n, std::string_view marker, const KeyIndex<Entry, N>& keys,
	EntryList<Entry>& list)
{
	Int32 current = 0;
	String text;
	KeyLine keyLine;
	IblLines lines(buffer, n);
	for (Span line;;)
	{
		// Outside an entry only the next header line can change anything.
		if (current < 1 || current > list.GetCount())
			lines.SkipToLineWith(marker);
		if (!lines.Next(line))
			return;
		const std::size_t at = line.find(marker);
		if (at != Span::npos)
		{
			Span number = line.substr(at + marker.size());
			if (!number.empty() && number.back() == ']')
				number.remove_suffix(1);
			current = Decode(text, number).ToInt32();
			continue;
		}
		if (!SplitKeyLine(line, keyLine))
			continue;
		if (const KeyField<Entry>* row = keys.Find(keyLine.key))
			StoreValue(*row, ValueBytes{keyLine.value, text}, list[current - 1]);
	}
}

// suncolor, the one colour key, is what gives a set its own sun.
template <typename Value>
void StorePresetField(const KeyField<Preset>& row, const Value& value, Preset& preset)
{
	if (std::holds_alternative<Vector Preset::*>(row.field))
		preset.hasSun = true;
	StoreValue(row, value, preset);
}

// Stores one key into entry of a section list; keys of other kinds and entries outside the list
// change nothing.
template <typename Entry, std::size_t N>
void StoreEntryKey(const KeyIndex<Entry, N>& keys, EntryList<Entry>& list, Int32 entry, const String& key,
	const String& value)
{
	if (entry < 0 || entry >= list.GetCount())
		return;
	if (const KeyField<Entry>* row = FindKey(keys, key))
		StoreValue(*row, value, list[entry]);
}

// Gives the list `count` empty entries, releasing the old ones. Without memory the record keeps
// no entries and claims none.
template <typename T>
Bool AllocateSectionList(EntryList<T>& list, Int32& count)
{
	if (count < 0)
		count = 0;
	EntryList<T> fresh;
	if (!fresh.Allocate(count))
	{
		list.Reset();
		count = 0;
		return false;
	}
	list = std::move(fresh);
	return true;
}
}  // namespace

Preset* SIBLDialog::PresetAt(Int32 index)
{
	if (index < 0 || index >= PresetLibrary::presets.GetCount())
		return nullptr;
	return &PresetLibrary::presets[index];
}

Int64 SIBLDialog::ReadIblFile(const Filename& folder, const Filename& file, Int32 index, Char* buffer)
{
	if (PresetAt(index) == nullptr)
		return 0;
	const Filename path = folder + file;
	AutoAlloc<BaseFile> baseFile;
	if (baseFile == nullptr)
	{
		ApplicationOutput("Failed to allocate BaseFile object.");
		return 0;
	}
	Int64 n = 0;
	if (baseFile->Open(path, FILEOPEN::READ, FILEDIALOG::ANY, BYTEORDER::V_MOTOROLA, MACTYPE_CINEMA, MACCREATOR_CINEMA))
	{
		n = baseFile->ReadBytes(buffer, IBL_READ_LIMIT, true);
		baseFile->Close();
		if (n < 0)
			n = 0;
	}
	ReadIblBytes(n, index, buffer);
	return n;
}

void SIBLDialog::ReadIblBytes(Int64 n, Int32 index, Char* buffer)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr)
		return;
	n = DropNulBytes(buffer, n);
	Int32 lightsmithSections = 0;
	Int32 lightSections = 0;
	KeyLine keyLine;
	String value;
	IblLines lines(buffer, n);
	for (Span line; lines.Next(line);)
	{
		// Every "[Lightsmith" also reads "[Light", so the first is only looked for past the second.
		const std::size_t light = line.find(kLightMarker);
		if (light != Span::npos)
			++(line.find(kLightsmithMarker, light) != Span::npos ? lightsmithSections : lightSections);
		// The keys of the numbered sections are not in the table and so pass by here.
		if (!SplitKeyLine(line, keyLine))
			continue;
		if (const KeyField<Preset>* row = kPresetKeyIndex.Find(keyLine.key))
			StorePresetField(*row, ValueBytes{keyLine.value, value}, *preset);
	}

	preset->lightsmithCount = lightsmithSections;
	if (lightsmithSections > 0)
		ReadIblLightsmiths(n, index, buffer);
	else
		preset->lightsmiths.Reset();
	preset->lightCount = lightSections;
	if (lightSections > 0)
		ReadIblLights(n, index, buffer);
	else
		preset->lights.Reset();

	if (settings.takeSunFromLights)
		PromoteSunLight(index);
}

void SIBLDialog::StorePresetKey(const String& key, const String& value, Int32 index)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr)
		return;
	if (const KeyField<Preset>* row = FindKey(kPresetKeyIndex, key))
		StorePresetField(*row, value, *preset);
}

void SIBLDialog::ResetPreset(Int32 index)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr)
		return;
	preset->bgfile = String();
	preset->evfile = String();
	preset->reffile = String();
	preset->date = String();
	preset->time = String();
	preset->geolat = String();
	preset->geolong = String();
	preset->hasSun = false;
	preset->suncolor = Vector(1.0, 1.0, 1.0);
	preset->sunmulti = 1.0;
	preset->lights.Reset();
	preset->lightCount = 0;
}

void SIBLDialog::PromoteSunLight(Int32 index)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr || preset->hasSun)
		return;
	for (Int32 i = 0; i < preset->lightCount; ++i)
	{
		const PresetLight& light = preset->lights[i];
		if (light.lightname.ToLower() != kSun)
			continue;
		preset->suncolor = light.lightcolor;
		preset->sunmulti = light.lightmulti;
		preset->sunu = light.lightu;
		preset->sunv = light.lightv;
		preset->hasSun = true;
		preset->lights.Erase(i);
		--preset->lightCount;
		return;
	}
}

void SIBLDialog::ReadIblLightsmiths(Int64 n, Int32 index, const Char* buffer)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr || !AllocateSectionList(preset->lightsmiths, preset->lightsmithCount))
		return;
	ReadSections(buffer, n, kLightsmithMarker, kLightsmithKeyIndex, preset->lightsmiths);
}

void SIBLDialog::ReadIblLights(Int64 n, Int32 index, const Char* buffer)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr || !AllocateSectionList(preset->lights, preset->lightCount))
		return;
	ReadSections(buffer, n, kLightMarker, kLightKeyIndex, preset->lights);
}

void SIBLDialog::StoreLightsmithKey(const String& key, const String& value, Int32 index, Int32 entry)
{
	if (Preset* preset = PresetAt(index))
		StoreEntryKey(kLightsmithKeyIndex, preset->lightsmiths, entry, key, value);
}

void SIBLDialog::StoreLightKey(const String& key, const String& value, Int32 index, Int32 entry)
{
	if (Preset* preset = PresetAt(index))
		StoreEntryKey(kLightKeyIndex, preset->lights, entry, key, value);
}
