// Set loading: collection folders scanned for sets, one record per set made in one block and
// filled by the .ibl reader, the shown list emptied and released, and one set read again.
//
// A set is a sub-folder directly inside a collection folder that holds an entry (file or folder)
// with the suffix "ibl"; the first such entry in listing order is its file. Nothing is sorted and
// nothing deeper is searched.
#include <utility>

#include "sibl.h"

#include "../res/c4d_symbols.h"

namespace
{
const String IBL_SUFFIX = "ibl"_s;
const String RELOAD_FAILED_MESSAGE =
	"Velkin failed to reload the preset file. Has it been moved to another location?"_s;

// The listers and the read buffer that one collection's fill needs; each is null when its
// memory could not be had.
struct FolderScan
{
	FolderScan() : folders(BrowseFiles::Alloc()), entries(BrowseFiles::Alloc()) {}
	~FolderScan()
	{
		BrowseFiles::Free(folders);
		BrowseFiles::Free(entries);
	}
	FolderScan(const FolderScan&) = delete;
	FolderScan& operator=(const FolderScan&) = delete;

	BrowseFiles* folders;
	BrowseFiles* entries;
};

// The first entry of an already initialised lister whose name has the suffix "ibl"; false when
// there is none.
Bool FindIblEntry(BrowseFiles& entries, Filename& file)
{
	while (entries.GetNext())
	{
		Filename name = entries.GetFilename();
		if (name.CheckSuffix(IBL_SUFFIX))
		{
			file = std::move(name);
			return true;
		}
	}
	return false;
}

struct ReadBuffer
{
	ReadBuffer() : bytes(NewMem(Char, IBL_READ_LIMIT)) {}
	~ReadBuffer() { DeleteMem(bytes); }
	ReadBuffer(const ReadBuffer&) = delete;
	ReadBuffer& operator=(const ReadBuffer&) = delete;

	Char* bytes;
};
}  // namespace

Int32 SIBLDialog::CountPresetsInFolder(const Filename& folder)
{
	FolderScan scan;
	if (scan.folders == nullptr)
		return 0;
	Int32 count = 0;
	scan.folders->Init(folder, 0);
	while (scan.folders->GetNext())
	{
		if (!scan.folders->IsDir() || scan.entries == nullptr)
			continue;
		scan.entries->Init(folder + scan.folders->GetFilename(), 0);
		Filename file;
		if (FindIblEntry(*scan.entries, file))
			++count;
	}
	return count;
}

Int32 SIBLDialog::CountPresetsInCollections()
{
	Int32 count = 0;
	for (const Collection& collection : collections)
		count += CountPresetsInFolder(collection.folder);
	return count;
}

Int32 SIBLDialog::FillPresetsFromCollection(const Filename& folder, Int32 first)
{
	const Int32 counted = CountPresetsInFolder(folder);
	FolderScan scan;
	ReadBuffer buffer;
	if (scan.folders == nullptr || scan.entries == nullptr || buffer.bytes == nullptr)
		return counted;

	// Sets that appeared since the count find no record: the fill never passes the records made.
	const Int records = PresetLibrary::presets.GetCount();
	Int32 index = first;
	scan.folders->Init(folder, 0);
	while (index - first < counted && index < records && scan.folders->GetNext())
	{
		if (!scan.folders->IsDir())
			continue;
		Filename setFolder = folder + scan.folders->GetFilename();
		scan.entries->Init(setFolder, 0);
		Filename file;
		if (!FindIblEntry(*scan.entries, file))
			continue;
		Preset& preset = PresetLibrary::presets[index];
		preset.folder = std::move(setFolder);
		preset.iblFile = std::move(file);
		ResetPreset(index);
		ReadIblFile(preset.folder, preset.iblFile, index, buffer.bytes);
		++index;
	}
	return counted;
}

void SIBLDialog::FillPresetsFromAllCollections()
{
	Int32 first = 0;
	for (const Collection& collection : collections)
		first += FillPresetsFromCollection(collection.folder, first);
}

void SIBLDialog::LoadPresets(Bool showStatus)
{
	ClearPresets();

	const Bool haveCurrent = currentCollection >= 0 && currentCollection < collections.GetCount();
	Int32 count = 0;
	if (settings.allCollections)
		count = CountPresetsInCollections();
	else if (haveCurrent)
		count = CountPresetsInFolder(collections[currentCollection].folder);

	if (count <= 0)
	{
		presetCount = 0;
		SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
		return;
	}

	// ClearPresets released the storage, so this is one block of exactly count records.
	Preset* first = PresetLibrary::presets.Grow(count, true);
	if (first == nullptr)
	{
		ApplicationOutput("Failed to allocate memory for preset files.");
		return;
	}
	ConstructPresetRange(first, count);
	PresetLibrary::presets.SetCount(count);

	if (settings.allCollections)
		FillPresetsFromAllCollections();
	else
		FillPresetsFromCollection(collections[currentCollection].folder, 0);

	if (showStatus)
		FillPresetBrowser(count, PRESETS_LOADED_STATUS);
	presetCount = count;
	SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
}

void SIBLDialog::ClearPresets()
{
	RemovePresetRows();
	PresetLibrary::presets.Reset();
	presetCount = 0;
	currentPreset = -1;
	LayoutFlushGroup(IDC_THUMBNAIL_GROUP);
	ResetPresetDisplay();
}

void SIBLDialog::FreeAllPresets()
{
	PresetLibrary::presets.Reset();
	presetCount = 0;
	currentPreset = -1;
	PresetLibrary::backup.Reset();
	fullPresetCount = 0;
	collections.Reset();
}

void SIBLDialog::ReloadPreset()
{
	if (currentPreset < 0 || currentPreset >= presetCount || currentPreset >= PresetLibrary::presets.GetCount())
		return;

	Int64 bytesRead = 0;
	{
		ReadBuffer buffer;
		if (buffer.bytes != nullptr)
		{
			ResetPreset(currentPreset);
			const Preset& preset = PresetLibrary::presets[currentPreset];
			bytesRead = ReadIblFile(preset.folder, preset.iblFile, currentPreset, buffer.bytes);
		}
	}
	ShowPresetInfo(currentPreset);
	if (bytesRead == 0)
		MessageDialog(RELOAD_FAILED_MESSAGE);
}

void SIBLDialog::ReloadThroughFilter()
{
	if (filterActive)
	{
		ClearFilter(false);
		LoadPresets(false);
		ApplyFilter(true);
	}
	else
	{
		LoadPresets(true);
	}
}

void SIBLDialog::SelectFirstPreset()
{
	if (presetCount <= 0)
		return;
	currentPreset = 0;
	ShowPresetInfo(0);
}
