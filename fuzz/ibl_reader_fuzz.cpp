// Arbitrary bytes through SIBLDialog::ReadIblFile. Each input is written to a file that the reader
// then reads as it reads a set's .ibl file: into a fresh record with the sun promotion on, and
// once more into the same record with it off, as a reload does. The record must hold exactly the
// entries its counts claim.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "input_file.h"
#include "sibl.h"

namespace
{
struct Workspace
{
	fuzzing::InputFile input{"velkin_ibl_fuzz_", "input.ibl"};
	std::vector<Char> buffer = std::vector<Char>(IBL_READ_LIMIT);
	SIBLDialog dialog;
};

void CheckRecord(const Preset& preset, Int64 read, std::size_t size)
{
	const bool consistent = preset.lightCount >= 0 && preset.lightCount == preset.lights.GetCount() &&
		preset.lightsmithCount >= 0 && preset.lightsmithCount == preset.lightsmiths.GetCount();
	const Int64 expected = size < static_cast<std::size_t>(IBL_READ_LIMIT) ? static_cast<Int64>(size) : IBL_READ_LIMIT;
	if (!consistent || read != expected)
		std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static Workspace workspace;
	if (!workspace.input.Write(data, size))
		return 0;
	PresetArray& presets = PresetLibrary::presets;
	Preset* slot = presets.Grow(1, true);
	if (slot == nullptr)
		return 0;
	ConstructPresetRange(slot, 1);
	presets.SetCount(1);

	SIBLDialog& dialog = workspace.dialog;
	const Filename folder(String(workspace.input.Folder().c_str()));
	for (const bool takeSunFromLights : {true, false})
	{
		dialog.settings.takeSunFromLights = takeSunFromLights;
		dialog.ResetPreset(0);
		const Int64 read = dialog.ReadIblFile(folder, Filename("input.ibl"), 0, workspace.buffer.data());
		CheckRecord(presets[0], read, size);
	}
	presets.Reset();
	return 0;
}
