// The .ibl reader: reads a set's description file into its Preset record. One walk over the
// bytes splits them into lines; the main pass stores the set-wide keys and counts the numbered
// sections, then one pass per kind of section fills the Lightsmith and Light lists, and a light
// named "sun" may become the set's sun.
//
// A line is a span of the read buffer, turned into text once: every byte is one character
// (Latin-1, so files written in Windows or Latin-1 encodings keep their accented names) and NUL
// bytes are dropped.
#include <cstring>
#include <variant>

#include "initools.h"
#include "sibl.h"

namespace
{
const String kLightMarker("[Light");
const String kLightsmithMarker("[Lightsmith");
const String kCircular("Circular");
const String kSun("sun");

// Calls onLine with each line of bytes[0, n) that `wanted` takes, given the line's raw bytes; the
// line comes decoded and without its leading white space. Every CR and every LF ends a line (so
// CR LF ends one and an empty one); text after the last line end is no line. One String serves
// all lines.
template <typename Wanted, typename OnLine>
void ForEachIblLine(const Char* bytes, Int64 n, Wanted&& wanted, OnLine&& onLine)
{
	const IniLineTools tools;
	String line;
	Int64 start = 0;
	for (Int64 i = 0; i < n; ++i)
	{
		const Char c = bytes[i];
		if (c != '\r' && c != '\n')
			continue;
		if (wanted(bytes + start, i - start))
		{
			line.SetCString(bytes + start, i - start, maxon::STRINGENCODING::XBIT);
			line = tools.TrimLeft(std::move(line));
			onLine(line);
		}
		start = i + 1;
	}
}

// Whether raw line bytes hold c. A line without "[" can hold no section marker and one without
// "=" no key, whatever its NUL bytes: skipping such lines undecoded changes no result.
Bool Holds(const Char* bytes, Int64 length, Char c)
{
	return std::memchr(bytes, c, static_cast<std::size_t>(length)) != nullptr;
}

// Hands key and value of a key line to store. Empty lines, comment (";") and section ("[") lines
// and lines without a key carry none.
template <typename Store>
void ForKeyLine(const String& line, Store&& store)
{
	if (line.IsEmpty() || line[0] == U';' || line[0] == U'[')
		return;
	const IniLineTools tools;
	const String key = tools.GetKey(line);
	if (key.IsPopulated())
		store(key, tools.GetValue(line));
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
	String name;  // lower case
	std::variant<String Record::*, Float64 Record::*, Int32 Record::*, Vector Record::*, Shape<Record>> field;
};

template <typename Record, std::size_t N>
const KeyField<Record>* FindKey(const KeyField<Record> (&table)[N], const String& key)
{
	const String lower = key.ToLower();
	for (const KeyField<Record>& row : table)
	{
		if (lower == row.name)
			return &row;
	}
	return nullptr;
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

const KeyField<Preset> kPresetKeys[] = {
	{"icofile"_s, &Preset::icofile},
	{"previewfile"_s, &Preset::previewfile},
	{"name"_s, &Preset::name},
	{"author"_s, &Preset::author},
	{"location"_s, &Preset::location},
	{"comment"_s, &Preset::comment},
	{"geolat"_s, &Preset::geolat},
	{"geolong"_s, &Preset::geolong},
	{"link"_s, &Preset::link},
	{"date"_s, &Preset::date},
	{"time"_s, &Preset::time},
	{"height"_s, &Preset::height},
	{"north"_s, &Preset::north},
	{"bgfile"_s, &Preset::bgfile},
	{"bgmap"_s, &Preset::bgmap},
	{"bgu"_s, &Preset::bgu},
	{"bgv"_s, &Preset::bgv},
	{"bgheight"_s, &Preset::bgheight},
	{"evfile"_s, &Preset::evfile},
	{"evmap"_s, &Preset::evmap},
	{"evu"_s, &Preset::evu},
	{"evv"_s, &Preset::evv},
	{"evheight"_s, &Preset::evheight},
	{"evmulti"_s, &Preset::evmulti},
	{"evgamma"_s, &Preset::evgamma},
	{"reffile"_s, &Preset::reffile},
	{"refmap"_s, &Preset::refmap},
	{"refu"_s, &Preset::refu},
	{"refv"_s, &Preset::refv},
	{"refheight"_s, &Preset::refheight},
	{"refmulti"_s, &Preset::refmulti},
	{"refgamma"_s, &Preset::refgamma},
	{"suncolor"_s, &Preset::suncolor},
	{"sunmulti"_s, &Preset::sunmulti},
	{"sunu"_s, &Preset::sunu},
	{"sunv"_s, &Preset::sunv},
};

const KeyField<PresetLight> kLightKeys[] = {
	{"lightname"_s, &PresetLight::lightname},
	{"lightcolor"_s, &PresetLight::lightcolor},
	{"lightmulti"_s, &PresetLight::lightmulti},
	{"lightu"_s, &PresetLight::lightu},
	{"lightv"_s, &PresetLight::lightv},
};

const KeyField<LightsmithEntry> kLightsmithKeys[] = {
	{"lsname"_s, &LightsmithEntry::lsname},
	{"lsfile"_s, &LightsmithEntry::lsfile},
	{"lsmaskfile"_s, &LightsmithEntry::lsmaskfile},
	{"lswidth"_s, &LightsmithEntry::lswidth},
	{"lsheight"_s, &LightsmithEntry::lsheight},
	{"lsareawidth"_s, &LightsmithEntry::lsareawidth},
	{"lsareaheight"_s, &LightsmithEntry::lsareaheight},
	{"lscolor"_s, &LightsmithEntry::lscolor},
	{"lsmulti"_s, &LightsmithEntry::lsmulti},
	{"lsobjectfile"_s, &LightsmithEntry::lsobjectfile},
	{"lsframefile"_s, &LightsmithEntry::lsframefile},
	{"lsframecolor"_s, &LightsmithEntry::lsframecolor},
	{"lsscale"_s, &LightsmithEntry::lsscale},
	{"lsshape"_s, Shape<LightsmithEntry>{&LightsmithEntry::lsshape}},
};

// One section pass: the number after the marker of each header line becomes the current section,
// and the key lines below it go to entry number - 1. Key lines under a number outside 1..count
// have no entry and change nothing.
template <typename StoreKey>
void ReadSections(const Char* buffer, Int64 n, const String& marker, Int32 count, StoreKey&& storeKey)
{
	Int32 current = 0;
	const auto wanted = [&](const Char* bytes, Int64 length) {
		return Holds(bytes, length, '[') || (current >= 1 && current <= count && Holds(bytes, length, '='));
	};
	ForEachIblLine(buffer, n, wanted, [&](const String& line) {
		Int pos = -1;
		if (line.FindFirst(marker, &pos, 0))
		{
			String number = line.SubStr(pos + marker.GetLength());
			const Int last = number.GetLength() - 1;
			if (last >= 0 && number[last] == U']')
				number.Delete(last, 1);
			current = number.ToInt32();
			return;
		}
		if (current < 1 || current > count)
			return;
		ForKeyLine(line, [&](const String& key, const String& value) { storeKey(key, value, current - 1); });
	});
}

// Stores one key into entry of a section list; keys of other kinds and entries outside the list
// change nothing.
template <typename Entry, std::size_t N>
void StoreEntryKey(const KeyField<Entry> (&table)[N], EntryList<Entry>& list, Int32 entry, const String& key,
	const String& value)
{
	if (entry < 0 || entry >= list.GetCount())
		return;
	if (const KeyField<Entry>* row = FindKey(table, key))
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

void SIBLDialog::ReadIblBytes(Int64 n, Int32 index, const Char* buffer)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr)
		return;
	Int32 lightsmithSections = 0;
	Int32 lightSections = 0;
	const auto wanted = [](const Char* bytes, Int64 length) {
		return Holds(bytes, length, '[') || Holds(bytes, length, '=');
	};
	ForEachIblLine(buffer, n, wanted, [&](const String& line) {
		// Every "[Lightsmith" also reads "[Light", so the first is only looked for past the second.
		Int pos = -1;
		if (line.FindFirst(kLightMarker, &pos, 0))
		{
			if (line.FindFirst(kLightsmithMarker, &pos, pos))
				++lightsmithSections;
			else
				++lightSections;
		}
		ForKeyLine(line, [&](const String& key, const String& value) { StorePresetKey(key, value, index); });
	});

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
	const KeyField<Preset>* row = FindKey(kPresetKeys, key);
	if (row == nullptr)
		return;
	// suncolor, the one colour key, is what gives a set its own sun.
	if (std::holds_alternative<Vector Preset::*>(row->field))
		preset->hasSun = true;
	StoreValue(*row, value, *preset);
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
	ReadSections(buffer, n, kLightsmithMarker, preset->lightsmithCount, [&](const String& key, const String& value, Int32 entry) {
		StoreLightsmithKey(key, value, index, entry);
	});
}

void SIBLDialog::ReadIblLights(Int64 n, Int32 index, const Char* buffer)
{
	Preset* preset = PresetAt(index);
	if (preset == nullptr || !AllocateSectionList(preset->lights, preset->lightCount))
		return;
	ReadSections(buffer, n, kLightMarker, preset->lightCount, [&](const String& key, const String& value, Int32 entry) {
		StoreLightKey(key, value, index, entry);
	});
}

void SIBLDialog::StoreLightsmithKey(const String& key, const String& value, Int32 index, Int32 entry)
{
	if (Preset* preset = PresetAt(index))
		StoreEntryKey(kLightsmithKeys, preset->lightsmiths, entry, key, value);
}

void SIBLDialog::StoreLightKey(const String& key, const String& value, Int32 index, Int32 entry)
{
	if (Preset* preset = PresetAt(index))
		StoreEntryKey(kLightKeys, preset->lights, entry, key, value);
}
