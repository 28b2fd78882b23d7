#include "sibl.h"

void SIBLDialog::LoadPresets(Bool)
{
	currentPreset = -1;
}

void SIBLDialog::ClearPresets()
{
	PresetLibrary::presets.Reset();
	presetCount = 0;
}

void SIBLDialog::FreeAllPresets()
{
	PresetLibrary::presets.Reset();
	PresetLibrary::backup.Reset();
	collections.Reset();
	presetCount = 0;
	fullPresetCount = 0;
	collectionCount = 0;
}

void SIBLDialog::ReloadPreset()
{
}
