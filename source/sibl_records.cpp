// Making, copying, moving and releasing set and collection records, and the two record lists of
// the set library that live for as long as the module is loaded.
#include "sibl.h"

// Defined in this order so that unloading the module releases the shown list first.
PresetArray PresetLibrary::backup;
PresetArray PresetLibrary::presets;

namespace
{
// Moves count records into uninitialised storage. Going downwards from the first record and
// upwards from the last keeps every source record intact until it has been moved, so a range may
// overlap its target.
template <typename T>
void MoveRecords(T* target, T* source, Int count)
{
	if (target == source || count <= 0)
		return;
	if (target < source)
	{
		for (Int i = 0; i < count; ++i)
		{
			new (target + i) T(std::move(source[i]));
			source[i].~T();
		}
	}
	else
	{
		for (Int i = count; i > 0; --i)
		{
			new (target + i - 1) T(std::move(source[i - 1]));
			source[i - 1].~T();
		}
	}
}

template <typename T>
void DestroyRecords(T* first, Int count)
{
	for (Int i = count; i > 0; --i)
		first[i - 1].~T();
}
}  // namespace

void ConstructPresetRange(Preset* first, Int count)
{
	for (Int i = 0; i < count; ++i)
		new (first + i) Preset();
}

maxon::Result<void> CopyPreset(Preset* place, const Preset& source)
{
	Preset* copy = new (place) Preset(source);
	if (copy->lights.GetCount() == source.lights.GetCount() && copy->lightsmiths.GetCount() == source.lightsmiths.GetCount())
		return maxon::OK;
	copy->lights.Reset();
	copy->lightCount = 0;
	copy->lightsmiths.Reset();
	copy->lightsmithCount = 0;
	return maxon::OutOfMemoryError(MAXON_SOURCE_LOCATION, "Failed to copy the lights of a preset."_s);
}

void DestroyPresetRange(Preset* first, Int count)
{
	DestroyRecords(first, count);
}

void MovePresetRange(Preset* target, Preset* source, Int count)
{
	MoveRecords(target, source, count);
}

void MoveCollectionRange(Collection* target, Collection* source, Int count)
{
	MoveRecords(target, source, count);
}

void DestroyCollectionRange(Collection* first, Int count)
{
	DestroyRecords(first, count);
}

Bool PresetArray::SetCapacity(Int n)
{
	if (n < _count)
		return false;
	if (n == _capacity)
		return true;
	return Reallocate(n);
}

maxon::Result<void> PresetArray::CopyFrom(const PresetArray& source)
{
	if (&source == this)
		return maxon::OK;
	DestroyPresetRange(_records, _count);
	_count = 0;
	if (!SetCapacity(source._count))
		return maxon::OutOfMemoryError(MAXON_SOURCE_LOCATION, "Failed to allocate memory for preset copies."_s);
	for (Int i = 0; i < source._count; ++i)
	{
		if (CopyPreset(_records + i, source._records[i]) == maxon::FAILED)
		{
			// A record without its entries would pass for a whole one: leave it out.
			DestroyPresetRange(_records + i, 1);
			break;
		}
		_count = i + 1;
	}
	if (_count != source._count)
		return maxon::OutOfMemoryError(MAXON_SOURCE_LOCATION, "Failed to copy every preset."_s);
	return maxon::OK;
}
