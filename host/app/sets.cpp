// Set records for the commands: made, read and released the way the manager's set loading does.
#include <vector>

#include "app.h"
#include "sibl.h"

namespace velkinhost
{
bool MakePresetRecords(SIBLDialog& manager, Int count)
{
	ReleasePresetRecords(manager);
	Preset* first = PresetLibrary::presets.Grow(count, true);
	if (first == nullptr)
		return false;
	ConstructPresetRange(first, count);
	PresetLibrary::presets.SetCount(count);
	manager.presetCount = static_cast<Int32>(count);
	return true;
}

void ReleasePresetRecords(SIBLDialog& manager)
{
	PresetLibrary::presets.Reset();
	manager.presetCount = 0;
}

Int64 ReadSetInto(SIBLDialog& manager, const Filename& folder, const Filename& file, Int32 index)
{
	Preset& preset = PresetLibrary::presets[index];
	preset.folder = folder;
	preset.iblFile = file;
	manager.ResetPreset(index);
	std::vector<Char> buffer(static_cast<std::size_t>(IBL_READ_LIMIT));
	return manager.ReadIblFile(preset.folder, preset.iblFile, index, buffer.data());
}
}  // namespace velkinhost
