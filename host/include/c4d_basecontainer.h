// GeData (the host's variant value) and BaseContainer (an id-keyed list of values), and the
// world plug-in data: one container per plug-in id in the host's preferences.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "c4d_core.h"
#include "c4d_file.h"

class BaseList2D;
class BaseDocument;
class BaseContainer;

// Type ids of GeData.
enum : Int32
{
	DA_NIL = 0,
	DA_VOID = 14,
	DA_LONG = 15,
	DA_REAL = 19,
	DA_TIME = 22,
	DA_VECTOR = 23,
	DA_LLONG = 24,
	DA_CONTAINER = 25,
	DA_ALIASLINK = 26,
	DA_STRING = 130,
	DA_FILENAME = 131
};

// One value of one type. A Bool is kept as an Int32 (0 or 1), as in the host.
class GeData
{
public:
	GeData() = default;
	GeData(Bool v) : _type(DA_LONG), _int(v ? 1 : 0) {}  // NOLINT
	GeData(Int32 v) : _type(DA_LONG), _int(v) {}  // NOLINT
	GeData(Int64 v) : _type(DA_LLONG), _int(v) {}  // NOLINT
	GeData(Float v) : _type(DA_REAL), _float(v) {}  // NOLINT
	GeData(const Vector& v) : _type(DA_VECTOR), _vector(v) {}  // NOLINT
	GeData(const maxon::String& v) : _type(DA_STRING), _string(v) {}  // NOLINT
	GeData(const Char* v) : _type(DA_STRING), _string(v) {}  // NOLINT
	GeData(const Filename& v) : _type(DA_FILENAME), _string(v.GetString()) {}  // NOLINT
	GeData(const BaseContainer& v);  // NOLINT
	// A link to a node (DA_ALIASLINK); a weak reference, as the host's links are: it keeps the
	// node's serial number, so a link to a node freed since reads as nullptr. nullptr, or a
	// pointer that is not a live node, makes an empty link. Defined by the scene part.
	GeData(BaseList2D* link);  // NOLINT
	GeData(void* pointer, Int32 type) : _type(type == DA_VOID ? DA_VOID : DA_NIL), _pointer(pointer) {}

	GeData(const GeData& o);
	GeData(GeData&& o) noexcept = default;
	GeData& operator=(const GeData& o);
	GeData& operator=(GeData&& o) noexcept = default;
	~GeData();

	Int32 GetType() const { return _type; }
	Bool IsNil() const { return _type == DA_NIL; }

	// Typed reads. The numeric types convert into each other (Bool, Int32, Int64, Float: a
	// float read as an integer is truncated, and out of range gives 0); any other mismatch
	// gives the type's empty value.
	Bool GetBool() const { return GetInt64() != 0; }
	Int32 GetInt32() const;
	Int64 GetInt64() const;
	Float GetFloat() const;
	Vector GetVector() const { return _type == DA_VECTOR ? _vector : Vector(); }
	maxon::String GetString() const { return _type == DA_STRING ? _string : maxon::String(); }
	Filename GetFilename() const { return _type == DA_FILENAME || _type == DA_STRING ? Filename(_string) : Filename(); }
	const BaseContainer* GetContainer() const { return _type == DA_CONTAINER ? _container.get() : nullptr; }
	// The linked node while it lives; nullptr otherwise (and for any other type).
	BaseList2D* GetLink() const;
	void* GetVoid() const { return _type == DA_VOID ? _pointer : nullptr; }

	void SetInt32(Int32 v) { *this = GeData(v); }
	void SetFloat(Float v) { *this = GeData(v); }
	void SetString(const maxon::String& v) { *this = GeData(v); }
	void SetFilename(const Filename& v) { *this = GeData(v); }
	void SetVector(const Vector& v) { *this = GeData(v); }

	friend Bool operator==(const GeData& a, const GeData& b);
	friend Bool operator!=(const GeData& a, const GeData& b) { return !(a == b); }

private:
	Int32 _type = DA_NIL;
	Int64 _int = 0;  // also the serial number of a linked node
	Float _float = 0.0;
	Vector _vector;
	maxon::String _string;
	std::unique_ptr<BaseContainer> _container;
	void* _pointer = nullptr;
};

// Values by id, in the order they were first set. Setting an id again replaces its value in place.
// Getters with a preset give the preset only when the id is missing; a stored value of another
// type converts as in GeData. Finding, setting and reading an id take the same time however many
// entries the container holds (removing one takes time in their number), as in the host.
class BaseContainer
{
public:
	BaseContainer() = default;
	explicit BaseContainer(Int32 id) : _id(id) {}
	BaseContainer(const BaseContainer&) = default;
	BaseContainer(BaseContainer&&) noexcept = default;
	BaseContainer& operator=(const BaseContainer&) = default;
	BaseContainer& operator=(BaseContainer&&) noexcept = default;

	Int32 GetId() const { return _id; }
	void SetId(Int32 id) { _id = id; }

	void SetData(Int32 id, const GeData& value);
	void SetBool(Int32 id, Bool v) { SetData(id, GeData(v)); }
	void SetInt32(Int32 id, Int32 v) { SetData(id, GeData(v)); }
	void SetInt64(Int32 id, Int64 v) { SetData(id, GeData(v)); }
	void SetFloat(Int32 id, Float v) { SetData(id, GeData(v)); }
	void SetVector(Int32 id, const Vector& v) { SetData(id, GeData(v)); }
	void SetString(Int32 id, const maxon::String& v) { SetData(id, GeData(v)); }
	void SetFilename(Int32 id, const Filename& v) { SetData(id, GeData(v)); }
	void SetContainer(Int32 id, const BaseContainer& v) { SetData(id, GeData(v)); }
	void SetLink(Int32 id, BaseList2D* link) { SetData(id, GeData(link)); }
	void SetVoid(Int32 id, void* p) { SetData(id, GeData(p, DA_VOID)); }

	// Typed reads: the default when the id is missing; conversions as in GeData.
	const GeData& GetData(Int32 id) const;
	const GeData* GetDataPointer(Int32 id) const;
	Bool GetBool(Int32 id, Bool preset = false) const;
	Int32 GetInt32(Int32 id, Int32 preset = 0) const;
	Int64 GetInt64(Int32 id, Int64 preset = 0) const;
	Float GetFloat(Int32 id, Float preset = 0.0) const;
	Vector GetVector(Int32 id, const Vector& preset = Vector()) const;
	maxon::String GetString(Int32 id, const maxon::String& preset = maxon::String()) const;
	Filename GetFilename(Int32 id, const Filename& preset = Filename()) const;
	BaseContainer GetContainer(Int32 id) const;
	BaseContainer* GetContainerInstance(Int32 id);
	const BaseContainer* GetContainerInstance(Int32 id) const;
	// The linked node when it lives, in doc (anywhere when doc is nullptr), and, with
	// instanceOf, is an instance of that type (C4DAtom::IsInstanceOf); nullptr otherwise.
	// Defined by the scene part of the stand-in.
	BaseList2D* GetLink(Int32 id, const BaseDocument* doc, Int32 instanceOf = 0) const;
	void* GetVoid(Int32 id, void* preset = nullptr) const;

	Bool RemoveData(Int32 id);
	void FlushAll()
	{
		_entries.clear();
		_index.clear();
	}
	// Id and value of the entry at index (0-based); NOTOK and nullptr past the end.
	Int32 GetIndexId(Int index) const;
	const GeData* GetIndexData(Int index) const;
	Int GetEntryCount() const { return static_cast<Int>(_entries.size()); }
	// Copies every entry of src into this container (replacing entries with the same id).
	void MergeContainer(const BaseContainer& src);
	Bool CopyTo(BaseContainer* dest) const;
	BaseContainer GetClone() const { return *this; }

	// Equal ids and the same values under the same ids (the order of entries does not matter).
	friend Bool operator==(const BaseContainer& a, const BaseContainer& b);
	friend Bool operator!=(const BaseContainer& a, const BaseContainer& b) { return !(a == b); }

private:
	// The entry of id; nullptr when there is none.
	std::pair<Int32, GeData>* Find(Int32 id);
	const std::pair<Int32, GeData>* Find(Int32 id) const;
	void IndexAll();

	Int32 _id = 0;
	std::vector<std::pair<Int32, GeData>> _entries;
	// The position of every id in _entries once the container holds more than a few entries;
	// empty before, when looking through the entries is as quick.
	std::unordered_map<Int32, std::size_t> _index;
};

// World plug-in data: the container stored under a plug-in id in the host's preferences,
// nullptr when nothing is stored. The pointer stays valid until the next SetWorldPluginData.
BaseContainer* GetWorldPluginData(Int32 id);
// add false replaces the stored container; add true merges bc into it (entries of bc replace
// entries with the same id, the others stay; with nothing stored yet bc is stored as it is).
// The stand-in writes its preferences file at once; false when the container could not be
// stored, and then nothing changed. The stand-in decides: a container that nests containers more
// than 32 levels deep, deeper than its preferences file reads back, is not stored.
Bool SetWorldPluginData(Int32 id, const BaseContainer& bc, Bool add = true);
