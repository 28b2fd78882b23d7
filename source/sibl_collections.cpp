// Switching the current collection and removing one from the list. Both end by loading the shown
// sets again; a keyword filter that is on applies to the new sets.
#include "sibl.h"

#include "../res/c4d_symbols.h"

void SIBLDialog::CollectionChanged()
{
	if (currentCollection < 0 || currentCollection >= collectionCount)
		return;
	ReloadThroughFilter();
	SelectFirstPreset();
}

void SIBLDialog::RemoveCollection()
{
	Int32 removed = -1;
	GetInt32(IDC_COLLECTION, removed);
	const Int held = collections.GetCount();
	if (removed < 0 || removed >= held)
		return;

	Collection* first = collections.GetFirst();
	DestroyCollectionRange(first + removed, 1);
	MoveCollectionRange(first + removed, first + removed + 1, held - removed - 1);
	collections.SetCount(held - 1);
	--collectionCount;
	const Int32 remaining = static_cast<Int32>(held - 1);

	FreeChildren(IDC_COLLECTION);
	FreeChildren(IDC_PREFS_COLLECTION);
	for (Int32 i = 0; i < remaining; ++i)
	{
		AddChild(IDC_COLLECTION, i, collections[i].name);
		AddChild(IDC_PREFS_COLLECTION, i, collections[i].name);
	}

	if (remaining == 0)
	{
		currentCollection = -1;
		SetInt32(IDC_COLLECTION, -1);
		SetInt32(IDC_PREFS_COLLECTION, -1);
		// With no collection left, the filter's saved list would only hold sets of the removed
		// collection: a later clear or add must not bring them back.
		if (filterActive)
		{
			filterActive = false;
			PresetLibrary::backup.Reset();
			fullPresetCount = 0;
		}
		ClearPresets();
		LayoutChanged(IDC_COLLECTION);
		LayoutChanged(IDC_PREFS_COLLECTION);
		SetInt32(IDC_BROWSER_TABS, IDC_PAGE_THUMBNAILS);
		return;
	}

	if (currentCollection >= remaining)
		currentCollection = 0;
	SetInt32(IDC_COLLECTION, currentCollection);
	SetInt32(IDC_PREFS_COLLECTION, currentCollection);
	ReloadThroughFilter();
	SelectFirstPreset();
}
