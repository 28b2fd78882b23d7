// GeData and BaseContainer: values keep their type; the numeric types convert into each other on
// reading, every other mismatch reads as the type's empty value.
#include <cmath>
#include <limits>

#include "c4d_basecontainer.h"

namespace
{
// Containers of up to this many entries are searched entry by entry, which for so few is as quick
// as an index and spares its memory in the many small containers (list rows, settings).
constexpr std::size_t kUnindexedEntries = 16;

// For Int32, 2147483647.9 is below max+1.0 and truncates to 2147483647, while 2147483648.0 reads
// as 0. The tests are negated comparisons so that NaN, for which every comparison is false, fails
// them.
template <typename I>
I FloatToInteger(Float v)
{
	// Truncates; NaN and values outside the type's range read as 0.
	if (!(v > static_cast<Float>(std::numeric_limits<I>::min()) - 1.0) ||
		!(v < static_cast<Float>(std::numeric_limits<I>::max()) + 1.0))
		return 0;
	return static_cast<I>(v);
}

// One shared empty value, so that GetData can return a reference even for an id that is not there.
const GeData& NilData()
{
	static const GeData nil;
	return nil;
}
}  // namespace

// ---- GeData ------------------------------------------------------------------------------------

GeData::GeData(const BaseContainer& v) : _type(DA_CONTAINER), _container(std::make_unique<BaseContainer>(v))
{
}

// The nested container is copied deeply, so two copies never share one; _pointer is copied as a
// plain address.
GeData::GeData(const GeData& o)
	: _type(o._type), _int(o._int), _float(o._float), _vector(o._vector), _string(o._string),
	  _container(o._container ? std::make_unique<BaseContainer>(*o._container) : nullptr), _pointer(o._pointer)
{
}

// Builds the whole copy before touching *this, so a copy that fails part way leaves this object as
// it was.
GeData& GeData::operator=(const GeData& o)
{
	if (this != &o)
	{
		GeData copy(o);
		*this = std::move(copy);
	}
	return *this;
}

GeData::~GeData() = default;

Int32 GeData::GetInt32() const
{
	switch (_type)
	{
		case DA_LONG:
			return static_cast<Int32>(_int);
		case DA_LLONG:
			// An Int64 outside Int32's range reads as 0 rather than wrapping: 3000000000 gives 0.
			return _int >= std::numeric_limits<Int32>::min() && _int <= std::numeric_limits<Int32>::max()
				? static_cast<Int32>(_int) : 0;
		case DA_REAL:
			return FloatToInteger<Int32>(_float);
		default:
			return 0;
	}
}

Int64 GeData::GetInt64() const
{
	switch (_type)
	{
		case DA_LONG:
		case DA_LLONG:
			return _int;
		case DA_REAL:
			return FloatToInteger<Int64>(_float);
		default:
			return 0;
	}
}

Float GeData::GetFloat() const
{
	switch (_type)
	{
		case DA_LONG:
		case DA_LLONG:
			return static_cast<Float>(_int);
		case DA_REAL:
			return _float;
		default:
			return 0.0;
	}
}

// Types must match, so Int32 5 and Int64 5 differ even though GetInt64 reads both as 5. Pointer
// types compare by address.
Bool operator==(const GeData& a, const GeData& b)
{
	if (a._type != b._type)
		return false;
	switch (a._type)
	{
		case DA_NIL:
			return true;
		case DA_LONG:
		case DA_LLONG:
		case DA_ALIASLINK:
			return a._int == b._int;
		case DA_REAL:
			return a._float == b._float;
		case DA_VECTOR:
			return a._vector == b._vector;
		case DA_STRING:
		case DA_FILENAME:
			return a._string == b._string;
		case DA_CONTAINER:
			return *a._container == *b._container;
		default:
			return a._pointer == b._pointer;
	}
}

// ---- BaseContainer -----------------------------------------------------------------------------

std::pair<Int32, GeData>* BaseContainer::Find(Int32 id)
{
	return const_cast<std::pair<Int32, GeData>*>(static_cast<const BaseContainer*>(this)->Find(id));
}

// While _index is empty (16 entries or fewer), the entries are searched in order; otherwise _index
// maps each id to its position in _entries.
const std::pair<Int32, GeData>* BaseContainer::Find(Int32 id) const
{
	if (_index.empty())
	{
		for (const auto& entry : _entries)
			if (entry.first == id)
				return &entry;
		return nullptr;
	}
	const auto at = _index.find(id);
	return at != _index.end() ? &_entries[at->second] : nullptr;
}

// Leaves the index empty for 16 entries or fewer, which Find takes as the sign to search in order.
void BaseContainer::IndexAll()
{
	_index.clear();
	if (_entries.size() <= kUnindexedEntries)
		return;
	_index.reserve(_entries.size());
	for (std::size_t i = 0; i < _entries.size(); ++i)
		_index.emplace(_entries[i].first, i);
}

// Replacing keeps the entry's position. A new id is appended: the 17th entry builds the whole
// index, and later ones each add a single mapping.
void BaseContainer::SetData(Int32 id, const GeData& value)
{
	if (auto* entry = Find(id))
	{
		entry->second = value;
		return;
	}
	_entries.emplace_back(id, value);
	if (!_index.empty())
		_index.emplace(id, _entries.size() - 1);
	else if (_entries.size() > kUnindexedEntries)
		IndexAll();
}

const GeData* BaseContainer::GetDataPointer(Int32 id) const
{
	const auto* entry = Find(id);
	return entry != nullptr ? &entry->second : nullptr;
}

const GeData& BaseContainer::GetData(Int32 id) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? *data : NilData();
}

Bool BaseContainer::GetBool(Int32 id, Bool preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetBool() : preset;
}

Int32 BaseContainer::GetInt32(Int32 id, Int32 preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetInt32() : preset;
}

Int64 BaseContainer::GetInt64(Int32 id, Int64 preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetInt64() : preset;
}

Float BaseContainer::GetFloat(Int32 id, Float preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetFloat() : preset;
}

Vector BaseContainer::GetVector(Int32 id, const Vector& preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetVector() : preset;
}

maxon::String BaseContainer::GetString(Int32 id, const maxon::String& preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetString() : preset;
}

Filename BaseContainer::GetFilename(Int32 id, const Filename& preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetFilename() : preset;
}

BaseContainer BaseContainer::GetContainer(Int32 id) const
{
	const BaseContainer* sub = GetContainerInstance(id);
	return sub != nullptr ? *sub : BaseContainer();
}

BaseContainer* BaseContainer::GetContainerInstance(Int32 id)
{
	auto* entry = Find(id);
	// GetContainer returns a const pointer; the cast gives write access to the container held in
	// this entry.
	return entry != nullptr ? const_cast<BaseContainer*>(entry->second.GetContainer()) : nullptr;
}

const BaseContainer* BaseContainer::GetContainerInstance(Int32 id) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetContainer() : nullptr;
}

void* BaseContainer::GetVoid(Int32 id, void* preset) const
{
	const GeData* data = GetDataPointer(id);
	return data != nullptr ? data->GetVoid() : preset;
}

Bool BaseContainer::RemoveData(Int32 id)
{
	const auto* entry = Find(id);
	if (entry == nullptr)
		return false;
	// Erasing shifts the later entries, so their positions in the index are rebuilt. Going from 17
	// entries to 16 clears the index and returns to searching in order.
	_entries.erase(_entries.begin() + (entry - _entries.data()));
	// The later entries moved up one place.
	if (!_index.empty())
		IndexAll();
	return true;
}

Int32 BaseContainer::GetIndexId(Int index) const
{
	// Positions follow the order in which ids were first set; out of range gives NOTOK.
	if (index < 0 || index >= GetEntryCount())
		return NOTOK;
	return _entries[static_cast<std::size_t>(index)].first;
}

const GeData* BaseContainer::GetIndexData(Int index) const
{
	if (index < 0 || index >= GetEntryCount())
		return nullptr;
	return &_entries[static_cast<std::size_t>(index)].second;
}

void BaseContainer::MergeContainer(const BaseContainer& src)
{
	// Merging into itself would only set each entry to its own value. Otherwise ids already
	// present take src's value, and new ids are appended in src's order.
	if (&src == this)
		return;
	for (const auto& entry : src._entries)
		SetData(entry.first, entry.second);
}

Bool BaseContainer::CopyTo(BaseContainer* dest) const
{
	// Copying onto itself changes nothing and still reports success.
	if (dest == nullptr)
		return false;
	if (dest != this)
		*dest = *this;
	return true;
}

Bool operator==(const BaseContainer& a, const BaseContainer& b)
{
	// SetData keeps each id once. So equal counts, plus every id of a found in b with an equal
	// value, mean the same entries; their order does not matter.
	if (a._id != b._id || a._entries.size() != b._entries.size())
		return false;
	for (const auto& entry : a._entries)
	{
		const GeData* other = b.GetDataPointer(entry.first);
		if (other == nullptr || !(*other == entry.second))
			return false;
	}
	return true;
}
