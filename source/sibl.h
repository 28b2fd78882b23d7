// The manager class SIBLDialog and the records it works on: a set (Preset) with its lights and
// Lightsmith cards, a collection, the two record lists and the module-wide list of loaded sets.
//
// Records and lists live on host memory, so that running out of it is a result the callers see
// (a null slot, false or an error value) rather than an exception.
#pragma once

#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "c4d.h"
#include "addcoll.h"
#include "preview.h"
#include "redshift_ids.h"
#include "userareas.h"
#include "version.h"

// ---- records ------------------------------------------------------------------------------------

// One numbered Light section of a set file.
struct PresetLight
{
	String lightname;
	Vector lightcolor;
	Float64 lightmulti = 0.0;
	Float64 lightu = 0.0;
	Float64 lightv = 0.0;
};

// One numbered Lightsmith section of a set file: a light card with its image, mask and scene files.
struct LightsmithEntry
{
	String lsname;
	String lsfile;
	String lsmaskfile;
	Float64 lswidth = 0.0;
	Float64 lsheight = 0.0;
	Float64 lsareawidth = 0.0;
	Float64 lsareaheight = 0.0;
	Vector lscolor;
	Float64 lsmulti = 0.0;
	String lsobjectfile;
	String lsframefile;
	Vector lsframecolor;
	Float64 lsscale = 0.0;
	Int32 lsshape = 0;  // 0 square, 1 circular
};

// An entry is a plain value; the Lightsmith builders take theirs by value.
inline LightsmithEntry CopyLightsmithEntry(const LightsmithEntry& entry)
{
	return entry;
}

// A fixed-size list of entries on host memory, such as a record's lights. Entries start empty
// (texts empty, numbers 0, colours black).
template <typename T>
class EntryList
{
public:
	EntryList() = default;
	~EntryList() { Reset(); }

	// A deep copy. When its memory cannot be had the copy is empty: compare the counts.
	EntryList(const EntryList& source)
	{
		if (source._count > 0 && Allocate(source._count))
		{
			for (Int32 i = 0; i < _count; ++i)
				_entries[i] = source._entries[i];
		}
	}
	EntryList& operator=(const EntryList&) = delete;

	EntryList(EntryList&& source) noexcept
		: _entries(std::exchange(source._entries, nullptr)), _count(std::exchange(source._count, 0)) {}
	EntryList& operator=(EntryList&& source) noexcept
	{
		if (this != &source)
		{
			Reset();
			_entries = std::exchange(source._entries, nullptr);
			_count = std::exchange(source._count, 0);
		}
		return *this;
	}

	// Replaces the list with count empty entries. False when the memory cannot be had; the
	// list is then unchanged.
	Bool Allocate(Int32 count)
	{
		if (count <= 0)
		{
			Reset();
			return true;
		}
		T* fresh = static_cast<T*>(System::AllocClear(static_cast<Int>(sizeof(T)) * count));
		if (fresh == nullptr)
			return false;
		for (Int32 i = 0; i < count; ++i)
			new (fresh + i) T();
		Reset();
		_entries = fresh;
		_count = count;
		return true;
	}

	// Releases every entry and the storage.
	void Reset()
	{
		for (Int32 i = _count; i > 0; --i)
			_entries[i - 1].~T();
		System::Free(_entries);
		_count = 0;
	}

	// Removes one entry; the later ones move down a place, keeping their order.
	void Erase(Int32 index)
	{
		if (index < 0 || index >= _count)
			return;
		for (Int32 i = index; i + 1 < _count; ++i)
			_entries[i] = std::move(_entries[i + 1]);
		_entries[--_count].~T();
		if (_count == 0)
			System::Free(_entries);
	}

	Int32 GetCount() const { return _count; }
	T& operator[](Int32 index) { return _entries[index]; }
	const T& operator[](Int32 index) const { return _entries[index]; }
	T* begin() { return _entries; }
	T* end() { return _entries + _count; }
	const T* begin() const { return _entries; }
	const T* end() const { return _entries + _count; }

private:
	T* _entries = nullptr;
	Int32 _count = 0;
};

// One sIBL set as read from its .ibl file. File names in String fields are relative to folder.
// The lists hold exactly lightCount and lightsmithCount entries.
struct Preset
{
	Preset() = default;
	Preset(Preset&&) noexcept = default;
	Preset& operator=(Preset&&) noexcept = default;
	Preset& operator=(const Preset&) = delete;
	~Preset() = default;

	Filename folder;
	Filename iblFile;
	String icofile;
	String previewfile;
	String name;
	String author;
	String location;
	String comment;
	String geolat;
	String geolong;
	String link;
	String date;
	String time;
	Float64 height = 1.0;
	Float64 north = 0.0;
	String bgfile;
	Int32 bgmap = 0;
	Float64 bgu = 0.0;
	Float64 bgv = 0.0;
	Int32 bgheight = 0;
	String evfile;
	Int32 evmap = 0;
	Float64 evu = 0.0;
	Float64 evv = 0.0;
	Int32 evheight = 0;
	Float64 evmulti = 1.0;
	Float64 evgamma = 1.0;
	String reffile;
	Int32 refmap = 0;
	Float64 refu = 0.0;
	Float64 refv = 0.0;
	Int32 refheight = 0;
	Float64 refmulti = 1.0;
	Float64 refgamma = 1.0;
	Bool hasSun = true;
	Vector suncolor;
	Float64 sunmulti = 1.0;
	Float64 sunu = 0.0;
	Float64 sunv = 0.0;
	Int32 lightCount = 0;
	EntryList<PresetLight> lights;
	Int32 lightsmithCount = 0;
	EntryList<LightsmithEntry> lightsmiths;

private:
	// Copies go through CopyPreset, which checks that the lists came along.
	Preset(const Preset&) = default;
	friend maxon::Result<void> CopyPreset(Preset* place, const Preset& source);
};

// ---- field descriptions ----------------------------------------------------------------------------

// How the .ibl file sets a record field.
enum class IblKey
{
	None,       // not at all: the module fills it (folder, file name, the sun flag, counts, lists)
	Value,      // by the key of the field's name, the value converted by the field's type
	ShapeWord,  // by the key of the field's name, whose value is a word: "Circular" 1, any other 0
};

// One field of a record: its name, the member and how the .ibl file sets it. The name is the
// member's name, and for a field that the file sets it is also the file's key, in lower case
// (keys match in any letter case).
template <typename Record, typename T>
struct RecordField
{
	using Type = T;
	const Char* name;
	T Record::*member;
	IblKey key;
};

template <typename Record, typename T>
constexpr RecordField<Record, T> Field(const Char* name, T Record::*member, IblKey key = IblKey::None)
{
	return {name, member, key};
}

// Every field of a record, in the record's order; each record below has its own list. A field
// added to a record is added to its list, and the .ibl reader, velkin-host read-ibl, the tests
// and the reader bench all take it from there.
template <typename Record>
struct RecordFields;

template <>
struct RecordFields<PresetLight>
{
	static constexpr auto fields = std::make_tuple(
		Field("lightname", &PresetLight::lightname, IblKey::Value),
		Field("lightcolor", &PresetLight::lightcolor, IblKey::Value),
		Field("lightmulti", &PresetLight::lightmulti, IblKey::Value),
		Field("lightu", &PresetLight::lightu, IblKey::Value),
		Field("lightv", &PresetLight::lightv, IblKey::Value));
};

template <>
struct RecordFields<LightsmithEntry>
{
	static constexpr auto fields = std::make_tuple(
		Field("lsname", &LightsmithEntry::lsname, IblKey::Value),
		Field("lsfile", &LightsmithEntry::lsfile, IblKey::Value),
		Field("lsmaskfile", &LightsmithEntry::lsmaskfile, IblKey::Value),
		Field("lswidth", &LightsmithEntry::lswidth, IblKey::Value),
		Field("lsheight", &LightsmithEntry::lsheight, IblKey::Value),
		Field("lsareawidth", &LightsmithEntry::lsareawidth, IblKey::Value),
		Field("lsareaheight", &LightsmithEntry::lsareaheight, IblKey::Value),
		Field("lscolor", &LightsmithEntry::lscolor, IblKey::Value),
		Field("lsmulti", &LightsmithEntry::lsmulti, IblKey::Value),
		Field("lsobjectfile", &LightsmithEntry::lsobjectfile, IblKey::Value),
		Field("lsframefile", &LightsmithEntry::lsframefile, IblKey::Value),
		Field("lsframecolor", &LightsmithEntry::lsframecolor, IblKey::Value),
		Field("lsscale", &LightsmithEntry::lsscale, IblKey::Value),
		Field("lsshape", &LightsmithEntry::lsshape, IblKey::ShapeWord));
};

template <>
struct RecordFields<Preset>
{
	static constexpr auto fields = std::make_tuple(
		Field("folder", &Preset::folder),
		Field("iblFile", &Preset::iblFile),
		Field("icofile", &Preset::icofile, IblKey::Value),
		Field("previewfile", &Preset::previewfile, IblKey::Value),
		Field("name", &Preset::name, IblKey::Value),
		Field("author", &Preset::author, IblKey::Value),
		Field("location", &Preset::location, IblKey::Value),
		Field("comment", &Preset::comment, IblKey::Value),
		Field("geolat", &Preset::geolat, IblKey::Value),
		Field("geolong", &Preset::geolong, IblKey::Value),
		Field("link", &Preset::link, IblKey::Value),
		Field("date", &Preset::date, IblKey::Value),
		Field("time", &Preset::time, IblKey::Value),
		Field("height", &Preset::height, IblKey::Value),
		Field("north", &Preset::north, IblKey::Value),
		Field("bgfile", &Preset::bgfile, IblKey::Value),
		Field("bgmap", &Preset::bgmap, IblKey::Value),
		Field("bgu", &Preset::bgu, IblKey::Value),
		Field("bgv", &Preset::bgv, IblKey::Value),
		Field("bgheight", &Preset::bgheight, IblKey::Value),
		Field("evfile", &Preset::evfile, IblKey::Value),
		Field("evmap", &Preset::evmap, IblKey::Value),
		Field("evu", &Preset::evu, IblKey::Value),
		Field("evv", &Preset::evv, IblKey::Value),
		Field("evheight", &Preset::evheight, IblKey::Value),
		Field("evmulti", &Preset::evmulti, IblKey::Value),
		Field("evgamma", &Preset::evgamma, IblKey::Value),
		Field("reffile", &Preset::reffile, IblKey::Value),
		Field("refmap", &Preset::refmap, IblKey::Value),
		Field("refu", &Preset::refu, IblKey::Value),
		Field("refv", &Preset::refv, IblKey::Value),
		Field("refheight", &Preset::refheight, IblKey::Value),
		Field("refmulti", &Preset::refmulti, IblKey::Value),
		Field("refgamma", &Preset::refgamma, IblKey::Value),
		Field("hasSun", &Preset::hasSun),
		Field("suncolor", &Preset::suncolor, IblKey::Value),
		Field("sunmulti", &Preset::sunmulti, IblKey::Value),
		Field("sunu", &Preset::sunu, IblKey::Value),
		Field("sunv", &Preset::sunv, IblKey::Value),
		Field("lightCount", &Preset::lightCount),
		Field("lights", &Preset::lights),
		Field("lightsmithCount", &Preset::lightsmithCount),
		Field("lightsmiths", &Preset::lightsmiths));
};

// Calls f(field) with the description of every field of Record, in order.
template <typename Record, typename F>
constexpr void ForEachField(F&& f)
{
	std::apply([&f](const auto&... field) { (f(field), ...); }, RecordFields<Record>::fields);
}

// Calls visit(name, value) for every field of record (const or not), in order; value is a
// reference to the member. A list comes as its EntryList, which holds exactly the entries in use.
template <typename Record, typename Visitor>
void VisitFields(Record& record, Visitor&& visit)
{
	ForEachField<std::remove_const_t<Record>>([&](const auto& field) { visit(field.name, record.*field.member); });
}

// A user-named folder of sets.
struct Collection
{
	String name;
	Filename folder;
};

// Constructs count records with their defaults in the uninitialised storage at first.
void ConstructPresetRange(Preset* first, Int count);
// Constructs a copy of source, with copies of every list entry, in the uninitialised storage at
// place. When the lists' memory cannot be had, the copy holds no entries (both counts 0) and the
// result is an error; the record must still be destroyed.
maxon::Result<void> CopyPreset(Preset* place, const Preset& source);
// Destroys count records from the last to the first; their storage stays.
void DestroyPresetRange(Preset* first, Int count);
// Moves count records into uninitialised storage, lists and all; the sources are destroyed.
// Overlapping ranges stay intact (downwards first to last, otherwise last to first).
void MovePresetRange(Preset* target, Preset* source, Int count);
void MoveCollectionRange(Collection* target, Collection* source, Int count);
void DestroyCollectionRange(Collection* first, Int count);

// ---- record lists -----------------------------------------------------------------------------

// A growable list of records on host memory: storage, count and capacity. The list grows by the
// host's array rule; the caller constructs the records in the slots that Grow gives and then
// sets the count.
template <typename T, void (*MoveRange)(T*, T*, Int), void (*DestroyRange)(T*, Int)>
class RecordArray
{
public:
	constexpr RecordArray() = default;
	~RecordArray() { Reset(); }
	RecordArray(const RecordArray&) = delete;
	RecordArray& operator=(const RecordArray&) = delete;

	Int GetCount() const { return _count; }
	Int GetCapacity() const { return _capacity; }
	// After constructing records in the slots of Grow, or destroying records at the end.
	void SetCount(Int count) { _count = count; }
	T* GetFirst() { return _records; }
	const T* GetFirst() const { return _records; }
	T& operator[](Int index) { return _records[index]; }
	const T& operator[](Int index) const { return _records[index]; }
	T* begin() { return _records; }
	T* end() { return _records + _count; }
	const T* begin() const { return _records; }
	const T* end() const { return _records + _count; }

	// Makes room for `more` records after the count: by the host's growth rule, or for exactly
	// count + more with `exact`. Returns the first free slot, or nullptr when memory runs out
	// (the list is then unchanged). The count does not change.
	T* Grow(Int more, Bool exact = false)
	{
		if (more < 0 || more > kMaxRecords - _count)
			return nullptr;
		const Int needed = _count + more;
		if (needed > _capacity)
		{
			Int capacity = exact ? needed : maxon::DefaultAllocator::ComputeArraySize(_capacity, more);
			if (capacity < needed)
				capacity = needed;
			if (!Reallocate(capacity))
				return nullptr;
		}
		return _records + _count;
	}

	// Exchanges records, count and storage with other; nothing is allocated or copied.
	void Swap(RecordArray& other) noexcept
	{
		std::swap(_records, other._records);
		std::swap(_count, other._count);
		std::swap(_capacity, other._capacity);
	}

	// Releases every record and the storage.
	void Reset()
	{
		if (_records == nullptr)
			return;
		DestroyRange(_records, _count);
		_count = 0;
		System::Free(_records);
		_capacity = 0;
	}

protected:
	// Storage for exactly capacity records (at least the count); false when memory runs out.
	Bool Reallocate(Int capacity)
	{
		T* fresh = nullptr;
		if (capacity > 0)
		{
			if (capacity > kMaxRecords)
				return false;
			fresh = static_cast<T*>(System::Alloc(capacity * static_cast<Int>(sizeof(T))));
			if (fresh == nullptr)
				return false;
			MoveRange(fresh, _records, _count);
		}
		System::Free(_records);
		_records = fresh;
		_capacity = capacity;
		return true;
	}

	// Keeps capacity * sizeof(T) far from overflow.
	static constexpr Int kMaxRecords = (Int(1) << 40) / static_cast<Int>(sizeof(T));

	T* _records = nullptr;
	Int _count = 0;
	Int _capacity = 0;
};

class PresetArray : public RecordArray<Preset, MovePresetRange, DestroyPresetRange>
{
public:
	// Storage for exactly n records. False when n is below the count (so for every negative n)
	// or memory runs out (the list is then unchanged); n of 0 releases the storage.
	Bool SetCapacity(Int n);
	// Makes this list a copy of source, sized exactly. Copying a list onto itself changes
	// nothing. When memory runs out the records copied so far stay, the count says how many,
	// and the result is an error.
	maxon::Result<void> CopyFrom(const PresetArray& source);
};

class CollectionArray : public RecordArray<Collection, MoveCollectionRange, DestroyCollectionRange>
{
};

// The sets the manager works on: the shown list and, while the keyword filter is on, the
// unfiltered list. Their counts and the selection are members of SIBLDialog.
struct PresetLibrary
{
	static PresetArray presets;
	static PresetArray backup;
};

// ---- the manager ----------------------------------------------------------------------------------

// The manager's options, with the defaults a fresh manager shows.
struct ManagerSettings
{
	Bool createBackground = true;
	Bool createLighting = true;
	Bool createReflection = true;
	Bool createSun = true;
	Bool takeSunFromLights = true;
	Bool enableGI = true;
	Bool createLights = true;
	Int32 lightType = 0;     // 0 spots, otherwise omnis
	Int32 renderEngine = 0;  // 0 standard renderer, 1 Redshift
	Bool rotateToNorth = true;
	Bool useSpheres = false;
	Bool removeOldSets = false;
	Bool switchOffLights = true;
	Float64 sphereRadius = 5000.0;
	Int32 backgroundPreviewSize = 7000;
	Bool savePrefsOnClose = false;
	Bool allCollections = false;
	Bool filterByName = false;
	Bool filterMatchAll = false;
	Bool rememberCollection = false;
	Bool confirmClear = true;
	Float64 lightsmithScale = 50.0;
	Float64 redshiftSunSetting = 0.0;
	Float64 redshiftLightSetting = 0.0;
};

// Thumbnails are added by code with ids of their own range, far above every menu, gadget and
// string id of the layout (all below 12000), so that a click on one can never be taken for another
// command however many sets are shown. The set at index i has THUMBNAIL_FIRST_ID + i; sets from
// index THUMBNAIL_MAX_COUNT on would leave the Int32 range and get no thumbnail (list row only).
inline constexpr Int32 THUMBNAIL_FIRST_ID = 1000000;
inline constexpr Int32 THUMBNAIL_MAX_COUNT = maxon::LIMIT<Int32>::MAX - THUMBNAIL_FIRST_ID + 1;

// The one column of the set list ('name'); row i shows the name of the shown set at index i.
inline constexpr Int32 LIST_COLUMN_NAME = ('n' << 24) | ('a' << 16) | ('m' << 8) | 'e';

// What follows the number of shown sets in the status line: the filter's note while it is on.
inline const String PRESETS_LOADED_STATUS = " preset(s) loaded"_s;
inline const String PRESETS_FILTERED_STATUS = " preset(s) loaded (*** note: filter is ON ***)"_s;

// The most the .ibl reader reads of one file, and so the least size of its buffer: real set
// files are a few kilobytes, and the bound keeps a stray large file with the suffix cheap.
inline constexpr Int IBL_READ_LIMIT = 25000;

// ---- scene content --------------------------------------------------------------------------------

// The names the builders give to what they make. Earlier sets and the module's materials are
// found again by these names alone (the warning null asks the user to keep them).
namespace SceneNames
{
inline constexpr const char* SET = "sIBL_Set";
inline constexpr const char* BACKGROUND_SKY = "sIBL_BGSky";
inline constexpr const char* LIGHTING_SKY = "sIBL_ENSky";
inline constexpr const char* REFLECTION_SKY = "sIBL_RESky";
inline constexpr const char* SUN = "sIBL_Sun";
inline constexpr const char* LIGHTSMITH_ILLUMINATION = "sIBL LS illum.";
inline constexpr const char* LIGHTSMITH_FRAME = "sIBL LS frame";
}  // namespace SceneNames


// The role of a sky (or a Redshift dome), a plain code passed between the build steps; the
// operations that take one accept any code and make nothing role-specific for an unknown one.
namespace SkyKind
{
inline constexpr Int32 Background = 5100;
inline constexpr Int32 Lighting = 5101;
inline constexpr Int32 Reflection = 5102;
}  // namespace SkyKind

// The first video post of that type in the render data, or nullptr.
BaseVideoPost* FindVideoPost(RenderData* renderData, Int32 type);
// Makes engine the render data's render engine, with an undo entry, when it is another. Whether
// it changed.
Bool SelectRenderEngine(BaseDocument* doc, RenderData* renderData, Int32 engine);

// The kind of a Lightsmith material, passed to both material builders: the illumination
// material of a card's object, or the material of its frame.
namespace LightsmithMaterialKind
{
inline constexpr Int32 Illumination = 0;
inline constexpr Int32 Frame = 1;
}  // namespace LightsmithMaterialKind

// Puts a finished Lightsmith material first into doc's materials, with its undo entry, and binds
// it to object (which is in doc) by a UVW texture tag that goes first on the object. Without a tag
// the material stays in the document, bound to nothing.
void BindLightsmithMaterial(BaseDocument* doc, BaseObject* object, BaseMaterial* material);

// The set null of a build and its name null, under which the builders put everything else
// (directly after the name null, or first under the set null when there is no name null). Both
// belong to the document; setNull is null when it could not be made, and then nothing else is.
struct PresetFrame
{
	BaseObject* setNull = nullptr;
	BaseObject* nameNull = nullptr;
};

// The sky objects of one standard build, background, lighting and reflection; null for a sky
// that is not built or could not be made. They belong to the document.
struct SkyObjects
{
	BaseObject* background = nullptr;
	BaseObject* lighting = nullptr;
	BaseObject* reflection = nullptr;
};

// Where a sun or light stands that sits at u, v (0 to 1) in the set's latitude-longitude images,
// v 0 being the top row: rotated (heading, pitch, 0) in radians and placed at position, relative
// to the set null. Both builders place their suns and lights so.
struct LightPlacement
{
	Float64 heading = 0.0;
	Float64 pitch = 0.0;
	Vector position;
};
LightPlacement PlaceLight(Float64 u, Float64 v);

// The sIBL manager: a non-modal dialog that holds the options, the collections and the state of
// the loaded sets. The set library's and the scene builders' operations are its members.
class SIBLDialog : public GeDialog
{
public:
	// Options at their defaults, no collections, nothing loaded; touches no window.
	SIBLDialog();
	// Releases the loaded sets, the collections and the layout resource.
	~SIBLDialog() override;

	// ---- window (host handlers) ---------------------------------------------------------------
	// Builds the window from layout resource 10001: title, custom gadgets, list view, user areas,
	// menus, fixed drop-downs, options, empty panel. False when the resource does not load.
	Bool CreateLayout() override;
	// Empties the lists and the filter, loads preferences and collections and shows the first
	// set of the current collection. False only when the base fails.
	Bool InitValues() override;
	// Every menu entry, button, option gadget, list event and thumbnail click. Always true.
	Bool Command(Int32 id, const BaseContainer& msg) override;
	// Reads the options, empties the list view, stores the preferences, releases sets and
	// collections. Always false: closing is never refused.
	Bool AskClose() override;

	// ---- settings -------------------------------------------------------------------------------
	// Every option gadget into settings, as the gadgets show it.
	void ReadSettingsFromGadgets();
	// Every field of settings into its gadget.
	void WriteSettingsToGadgets();
	// Enable states of the engine-dependent options for engine 0 (standard) or 1 (Redshift);
	// sets the sun check box on. Other values change nothing.
	void UpdateRendererGadgets(Int32 engine);

	// ---- browser panel --------------------------------------------------------------------------
	// Empties the information panel and the status line and sets the mode-dependent enable states.
	void ResetPresetDisplay();
	// One list row and one thumbnail per set 0 .. count - 1 of the shown list, the status line
	// count followed by message (PRESETS_LOADED_STATUS or PRESETS_FILTERED_STATUS), the first row
	// highlighted. The caller has removed the rows and flushed the thumbnail group just before.
	void FillPresetBrowser(Int32 count, String message);
	// Removes every row of the set list.
	void RemovePresetRows();
	// Fills the information panel from the shown set at index (a valid index of the shown list).
	void ShowPresetInfo(Int32 index);

	// ---- information texts ----------------------------------------------------------------------
	// Signed decimal degrees as the host's degree text with " N"/" S" (latitude) or " E"/" W".
	static String FormatGeoCoordinate(String coordinate, Bool latitude);
	// "year:month:day" as "October 27, 2007"; out-of-range day or month are left out.
	static String FormatDate(String date);
	// "hours:minutes:seconds" on the 12-hour clock, "2:30 PM".
	static String FormatTime(String time);

	// ---- set loading ----------------------------------------------------------------------------
	// Replaces the shown list with the sets of the current collection (of all collections when
	// that option is on); showStatus fills the browser and the status line. Leaves currentPreset -1.
	void LoadPresets(Bool showStatus);
	// The number of sets directly inside one collection folder (0 when it cannot be listed).
	Int32 CountPresetsInFolder(const Filename& folder);
	// The sum over the folders of every collection in list order; 0 without collections.
	Int32 CountPresetsInCollections();
	// Fills the shown list's records from index first on with the sets of folder, never past the
	// records that exist; returns the number of sets counted there.
	Int32 FillPresetsFromCollection(const Filename& folder, Int32 first);
	// Fills the records from index 0 on with the sets of every collection in list order.
	void FillPresetsFromAllCollections();
	// Empties the shown list, the list view and the thumbnails, and resets the panel.
	void ClearPresets();
	// Releases the shown list, the backup list and the collections; window untouched.
	void FreeAllPresets();
	// Reads the selected set's file again and shows it; a message box when nothing was read.
	void ReloadPreset();

	// ---- keyword filter -------------------------------------------------------------------------
	// Narrows the shown list to the sets matching the keyword field (called with the filter off).
	void ApplyFilter(Bool showStatus);
	// Restores the unfiltered list (called with the filter on).
	void ClearFilter(Bool showStatus);
	// Loads the shown sets again; a keyword filter that is on applies to the new sets.
	void ReloadThroughFilter();
	// Selects and shows the first shown set, when there is one.
	void SelectFirstPreset();

	// ---- preferences ----------------------------------------------------------------------------
	// Full save, replacing the stored container; a message box on failure.
	Bool SavePreferences();
	// Merges the collection list and the sIBL-Edit folder into the stored container.
	Bool SaveCollections();
	// Closing's store: the full save with save-on-close on, else the merge, whose refusal is shown
	// as a refused save is, since the collections added since would be lost without a word.
	void StorePreferencesOnClose();
	// Collections, sIBL-Edit folder and stored options into members and gadgets; false when
	// nothing is stored.
	Bool LoadPreferences();

	// ---- collections ----------------------------------------------------------------------------
	// Reloads the shown sets after currentCollection changed.
	void CollectionChanged();
	// Removes the current collection (the user has confirmed) and shows what remains.
	void RemoveCollection();

	// ---- .ibl reader ------------------------------------------------------------------------
	// Every index addresses a record of PresetLibrary::presets; an index outside it is ignored.

	// Reads up to IBL_READ_LIMIT bytes of folder + file into buffer (at least that long) and
	// stores the set's keys, sections and sun into the record. Returns the number of bytes read;
	// 0 when no file object can be made (console line, record untouched), when the file does not
	// open and when it is empty.
	Int64 ReadIblFile(const Filename& folder, const Filename& file, Int32 index, Char* buffer);
	// The parsing half of ReadIblFile: the first n bytes of buffer, already read. Drops the NUL
	// bytes from them in place, as they count as nothing.
	void ReadIblBytes(Int64 n, Int32 index, Char* buffer);
	// Stores one set-wide key (any letter case) into the record; other keys change nothing.
	void StorePresetKey(const String& key, const String& value, Int32 index);
	// Before a read: empty image files, date, time and coordinates, no sun (white, strength 1),
	// no lights. The Lightsmith list stays.
	void ResetPreset(Int32 index);
	// Makes the first light named "sun" (any letter case) the set's sun when it has none.
	void PromoteSunLight(Int32 index);
	// The section passes: a new list sized by the record's count, filled from the key lines
	// below each header line of the first n bytes of buffer (which hold no NUL byte: the main
	// pass has dropped them).
	void ReadIblLightsmiths(Int64 n, Int32 index, const Char* buffer);
	void ReadIblLights(Int64 n, Int32 index, const Char* buffer);
	// Store one key into entry (0-based) of the record's list; keys of other kinds and entries
	// outside the list change nothing.
	void StoreLightsmithKey(const String& key, const String& value, Int32 index, Int32 entry);
	void StoreLightKey(const String& key, const String& value, Int32 index, Int32 entry);
	// Three comma-separated numbers on 0..255 into a colour on 0..1 (no clamp).
	static Vector ParseColor(String colorText);

	// ---- scene builders -----------------------------------------------------------------------
	// They build the selected set (PresetLibrary::presets at currentPreset) with the options of
	// settings. What they make belongs to the document at once; they report nothing of their
	// own beyond the console lines named below, and an allocation that fails leaves out that node
	// and what would hang on it.

	// Builds the selected set in the active document for the standard renderer, in one undo step.
	// False, with nothing changed, when no set is selected or there is no active document; true
	// otherwise, also when parts of the set could not be made.
	Bool ApplyPresetStandard();
	// Makes the standard renderer the engine of the active render data, with an undo entry when it
	// was another; nothing without render data. Always true.
	Bool UseStandardRenderer(BaseDocument* doc);
	// Switches off, each with an undo entry, every light among first, its following siblings and
	// all below them: the host's lights (Olight), or Redshift's with redshift.
	void SwitchOffLights(BaseDocument* doc, BaseObject* first, Bool redshift);
	// Enables (on) or disables the global illumination video post of the active render data, with
	// an undo entry when its state changes; on adds one, with an undo entry, where there is none. A
	// console line without render data.
	void SetGlobalIllumination(BaseDocument* doc, Bool on);
	// Turns the set null to the set's north (heading), with an undo entry; sets with Lightsmith
	// entries are not turned.
	void RotateToNorth(BaseDocument* doc, BaseObject* setNull);
	// The start of a build: opens doc's undo group, and forgets that an earlier build gave up
	// waiting for a material preview.
	void StartPresetBuild(BaseDocument* doc);
	// What a build does to the scene before it makes its set: switches off the lights of the
	// builder's kind when settings ask for it, then hides the earlier sets or removes them.
	void PrepareSceneForPreset(BaseDocument* doc, Bool redshiftLights);
	// The set null "sIBL_Set" at the top of the document with its name, engine and warning nulls,
	// each with an undo entry. Without a name null the engine and warning nulls are left out.
	PresetFrame MakePresetFrame(BaseDocument* doc, const String& engineName);
	// The end of a build in the undo group that doc has open: the Lightsmith objects and the north
	// turn under the frame's set null (nothing without one), then the group closed and a refresh.
	void FinishPresetBuild(BaseDocument* doc, const PresetFrame& frame);

	// Skies: the sky objects (or spheres) whose options are on, for sets without Lightsmith
	// entries; then the sky material of each sky whose option is on and whose file is named, with
	// the texture and compositing tags on the sky objects that exist.
	SkyObjects MakeSkyObjects(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull);
	void MakeSkyMaterials(BaseDocument* doc, const SkyObjects& skies);
	// A standard material named name with a bitmap shader on the set's file (folder + file, set
	// only when it exists), first in the material list, with an undo entry; nullptr when the
	// material or its shader cannot be allocated (nothing is left behind).
	BaseMaterial* MakeSkyMaterial(BaseDocument* doc, const String& file, const String& name, Int32 skyKind);
	// A spherical texture tag with material, first on sky. False when the tag cannot be allocated.
	Bool AddTextureTag(BaseDocument* doc, BaseMaterial* material, BaseObject* sky);
	// A compositing tag with the switches of the sky's role, first on sky. False when the tag
	// cannot be allocated.
	Bool AddCompositingTag(BaseDocument* doc, BaseObject* sky, Int32 skyKind);

	// Sun and lights, under setNull directly after nameNull (first without one). MakeSun is false
	// when the light cannot be allocated; MakeLights is true when at least one light was made.
	Bool MakeSun(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull);
	Bool MakeLights(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull);

	// Builds the selected set in the active document for Redshift, in one undo step: Redshift as
	// the render engine with its video post, dome lights for the images, Redshift lights for sun
	// and lights. False with a message box when Redshift is not installed; false with nothing
	// changed when no set is selected or there is no active document; otherwise what
	// SetupRedshiftRender gives (false without render data, the rest built all the same).
	Bool ApplyPresetRedshift();
	// Makes Redshift the engine of the active render data and its video post enabled, with the
	// global illumination switch as settings say, each change with an undo entry. False, with a
	// console line and nothing changed, without render data; true otherwise, also when the video
	// post cannot be made (then the switch is not written).
	Bool SetupRedshiftRender(BaseDocument* doc);
	// The Redshift dome of that kind (SkyKind) under setNull after nameNull. False when it cannot
	// be allocated or its texture path cannot be written (a console line; nothing is inserted).
	Bool MakeRedshiftDome(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull, Int32 kind);
	// The sun and the lights as Redshift lights, under setNull after nameNull. MakeRedshiftSun is
	// false when the light cannot be allocated; MakeRedshiftLights is true when at least one light
	// was made.
	Bool MakeRedshiftSun(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull);
	Bool MakeRedshiftLights(BaseDocument* doc, BaseObject* setNull, BaseObject* nameNull);

	// The Lightsmith objects of the selected set under parent, after pred: per entry a null
	// "Lightsmith objects" holding the first objects of its frame and card scene files, scaled, with
	// their materials for settings.renderEngine. A file that cannot be loaded adds nothing. Always false.
	Bool MakeLightsmithObjects(BaseDocument* doc, BaseObject* parent, BaseObject* pred);
	// The standard material of kind 0 (illumination) or 1 (frame) for object, which is in doc,
	// bound to it by a texture tag.
	void MakeLightsmithMaterial(BaseDocument* doc, BaseObject* object, Int32 kind, LightsmithEntry entry);
	// The Redshift node material of kind 0 (illumination) or 1 (frame) for object, which is in
	// doc, bound to it by a texture tag. On an error the document is unchanged by the call. The
	// frame material waits for a running material preview, up to ten seconds once per build
	// (previewWaitGaveUp); the wait that gives up writes a console line.
	maxon::Result<void> MakeRedshiftLightsmithMaterial(
		BaseDocument* doc, BaseObject* object, Int32 kind, LightsmithEntry entry);

	// Earlier sets, found by the name "sIBL_Set" alone. Hiding turns every set null among first,
	// its following siblings and all below them (not below a set null) off in viewport and
	// render, with undo entries. Removing unlinks and frees every set with all below it and every
	// material of the module's names, without undo entries: undoing a build does not bring them
	// back.
	void HidePresetSets(BaseDocument* doc, BaseObject* first);
	void RemovePresetSets(BaseDocument* doc);
	// Unlinks and frees object, everything below it and, unless spareSiblings, its following
	// siblings with everything below them; each after everything below it and after the siblings
	// that follow it. object's preceding siblings and parent stay.
	void FreeObjectTree(BaseDocument* doc, BaseObject* object, Bool spareSiblings);
	// The scene part of the clear command: for engine 0 or 1 removes the earlier sets, and for
	// Redshift (when installed) asks its video post to update. Other engines remove nothing.
	void ClearSceneForRenderer(BaseDocument* doc, Int32 engine);
	// The clear command: asks first when settings say so; on Yes (or without the question)
	// clears the active document, refreshes and closes the manager. No: nothing happens.
	void ClearPresetSetsCommand();

	// ---- members ----------------------------------------------------------------------------
	Banner banner;
	CommentField commentField;
	SunColorField sunColorField;
	AboutDialog aboutDialog;
	AddCollDialog addCollDialog;
	PreviewDialog previewDialog;
	ManagerSettings settings;
	// Gadgets of the open window, looked up at every layout build; null when the layout lacks them.
	BitmapButtonCustomGui* thumbnailGui = nullptr;
	HyperLinkCustomGui* linkGui = nullptr;
	BaseCustomGuiLib* sibleditFolderGui = nullptr;
	CollectionArray collections;
	Int32 currentCollection = -1;
	Int32 collectionCount = 0;
	GeResource dialogResource;
	SimpleListView presetListView;
	Filename sibleditFolder;
	Int32 presetCount = 0;
	Int32 fullPresetCount = 0;
	Int32 currentPreset = 0;
	Bool isWindows = false;
	Bool filterActive = false;
	Bool redshiftInstalled = false;
	// Set once a wait of the current build for a material preview has given up: its later frame
	// materials do not wait. Cleared at the start of every build.
	Bool previewWaitGaveUp = false;

private:
	// The record at index in the shown list, or nullptr.
	static Preset* PresetAt(Int32 index);
	// The selected set, or nullptr when none is selected.
	const Preset* SelectedPreset() const { return PresetAt(currentPreset); }
};

// ---- the command ----------------------------------------------------------------------------------

// The id of the command, of the manager's window and of the stored preferences.
inline constexpr Int32 VELKIN_COMMAND_ID = 1025128;

// The module's one command. The host owns the object from its registration to the unloading of
// the module; the manager lives inside it, so its options outlast a closed window.
class Velkin : public CommandData
{
public:
	// Opens the manager (non-modal); returns at once.
	Bool Execute(BaseDocument* doc, GeDialog* parentManager) override;
	// Always CMD_ENABLED.
	Int32 GetState(BaseDocument* doc, GeDialog* parentManager) override;

	SIBLDialog dialog;
};

// Makes the command object and registers the command; false when either fails.
Bool RegisterManagerCommand();
