// The keyword filter: narrows the shown list to the sets whose name or comment holds one or all
// of the comma-separated keywords of the filter field, keeping the unfiltered list aside in
// PresetLibrary::backup until the filter is cleared.
//
// While the filter is on the backup holds the unfiltered list and fullPresetCount its length;
// while it is off the backup is empty and fullPresetCount 0. The lists change places by swapping
// their storage, so the only memory an apply needs is that of the copied matches, taken before
// anything changes, and a clear needs none: running out of memory leaves the filter off and
// everything as it was.
#include "sibl.h"

#include "initools.h"
#include "../res/c4d_symbols.h"

namespace
{
const String NO_KEYWORDS_MESSAGE = "Please enter one or more comma-separated keywords to search by."_s;
const String NO_MATCH_IN_ALL_MESSAGE = "No presets matching the filter string were found in the sIBL collections."_s;
const String NO_MATCH_IN_MESSAGE = "No presets matching the filter string were found in the collection "_s;

// Calls part(start, end) for each comma-separated part of text, [start, end) in characters. A
// comma at the very end adds no part; a leading comma or two in a row give empty parts.
template <typename F>
void ForEachPart(const String& text, F part)
{
	const Int length = text.GetLength();
	Int position = 0;
	while (position < length)
	{
		Int comma = -1;
		if (text.FindFirst(Utf32Char(','), &comma, position))
		{
			part(position, comma);
			position = comma + 1;
		}
		else
		{
			part(position, length);
			position = length;
		}
	}
}

// The keywords of text: each part trimmed, then lower-cased. False when the list's memory cannot
// be had.
Bool MakeKeywords(const String& text, EntryList<String>& keywords)
{
	Int32 count = 0;
	ForEachPart(text, [&count](Int, Int) { ++count; });
	if (!keywords.Allocate(count))
		return false;
	const IniLineTools tools;
	Int32 next = 0;
	ForEachPart(text, [&](Int start, Int end) { keywords[next++] = tools.Trim(text.SubStr(start, end - start)).ToLower(); });
	return true;
}

Bool Matches(const Preset& preset, const EntryList<String>& keywords, const ManagerSettings& settings)
{
	const String subject = (settings.filterByName ? preset.name : preset.comment).ToLower();
	for (const String& keyword : keywords)
	{
		Int position = -1;
		const Bool found = subject.FindFirst(keyword, &position, 0);
		// With any keyword the first that occurs decides, with all keywords the first that does not.
		if (found != settings.filterMatchAll)
			return found;
	}
	return settings.filterMatchAll;
}

// The rows, thumbnails and panel emptied, the browser filled with message when showStatus, the
// tab group on its thumbnails, and the first set selected and shown when there is one.
void RefreshBrowser(SIBLDialog& manager, Bool showStatus, const String& message)
{
	manager.currentPreset = 0;
	manager.RemovePresetRows();
	manager.LayoutFlushGroup(IDC_THUMBNAIL_GROUP);
	manager.ResetPresetDisplay();
	if (showStatus)
		manager.FillPresetBrowser(manager.presetCount, message);
	manager.SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
	if (manager.presetCount > 0)
		manager.ShowPresetInfo(0);
	else
		manager.currentPreset = -1;
}

// An apply that ends with the filter off after a reload (clear, load without status, apply) would
// leave the newly loaded sets held but not shown: show them as an unfiltered load does.
void ShowUnfilteredIfHidden(SIBLDialog& manager, Bool showStatus)
{
	if (!showStatus || manager.presetCount <= 0 || manager.presetListView.GetItemCount() > 0)
		return;
	manager.LayoutFlushGroup(IDC_THUMBNAIL_GROUP);
	manager.FillPresetBrowser(manager.presetCount, PRESETS_LOADED_STATUS);
	manager.SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
}
}  // namespace

void SIBLDialog::ApplyFilter(Bool showStatus)
{
	if (filterActive)
		return;

	String text;
	GetString(IDC_FILTER_KEYWORDS, text);
	if (text.IsEmpty())
	{
		MessageDialog(NO_KEYWORDS_MESSAGE);
		ShowUnfilteredIfHidden(*this, showStatus);
		return;
	}
	EntryList<String> keywords;
	if (!MakeKeywords(text, keywords))
	{
		ApplicationOutput("ApplyFilter: could not allocate memory for tokens.");
		ShowUnfilteredIfHidden(*this, showStatus);
		return;
	}

	const Int shown = presetCount < PresetLibrary::presets.GetCount() ? presetCount : PresetLibrary::presets.GetCount();
	Int matchCount = 0;
	for (Int i = 0; i < shown; ++i)
	{
		if (Matches(PresetLibrary::presets[i], keywords, settings))
			++matchCount;
	}
	if (matchCount == 0)
	{
		// Without a current collection there is no name to give: the sets searched were all there are.
		const Bool inOne = !settings.allCollections && currentCollection >= 0 && currentCollection < collections.GetCount();
		MessageDialog(inOne ? NO_MATCH_IN_MESSAGE + collections[currentCollection].name + "."_s : NO_MATCH_IN_ALL_MESSAGE);
		ShowUnfilteredIfHidden(*this, showStatus);
		return;
	}

	// The copies come first, so that running out of memory leaves everything as it was.
	PresetArray matches;
	Preset* slot = matches.Grow(matchCount, true);
	for (Int i = 0; slot != nullptr && i < shown; ++i)
	{
		const Preset& preset = PresetLibrary::presets[i];
		if (!Matches(preset, keywords, settings))
			continue;
		const Int copied = matches.GetCount();
		if (CopyPreset(slot + copied, preset) == maxon::FAILED)
		{
			DestroyPresetRange(slot + copied, 1);
			slot = nullptr;
			break;
		}
		matches.SetCount(copied + 1);
	}
	if (slot == nullptr)
	{
		ApplicationOutput("ApplyFilter: could not allocate memory for the filtered presets.");
		ShowUnfilteredIfHidden(*this, showStatus);
		return;
	}

	filterActive = true;
	Enable(IDC_CLEAR_FILTER, true);
	Enable(IDC_APPLY_FILTER, false);
	Enable(IDC_FILTER_KEYWORDS, false);
	Enable(IDC_FILTER_MATCH, false);
	Enable(IDC_FILTER_SEARCH_IN, false);

	// The unfiltered list goes aside as it is, storage and all, and the matches take its place.
	PresetLibrary::backup.Reset();
	PresetLibrary::backup.Swap(PresetLibrary::presets);
	fullPresetCount = static_cast<Int32>(PresetLibrary::backup.GetCount());
	PresetLibrary::presets.Swap(matches);
	presetCount = static_cast<Int32>(PresetLibrary::presets.GetCount());

	RefreshBrowser(*this, showStatus, PRESETS_FILTERED_STATUS);
}

void SIBLDialog::ClearFilter(Bool showStatus)
{
	if (!filterActive)
		return;

	filterActive = false;
	Enable(IDC_CLEAR_FILTER, false);
	Enable(IDC_APPLY_FILTER, true);
	Enable(IDC_FILTER_KEYWORDS, true);

	PresetLibrary::presets.Reset();
	PresetLibrary::presets.Swap(PresetLibrary::backup);
	presetCount = static_cast<Int32>(PresetLibrary::presets.GetCount());
	fullPresetCount = 0;

	RefreshBrowser(*this, showStatus, PRESETS_LOADED_STATUS);
}
