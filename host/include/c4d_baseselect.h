// BaseSelect: a set of selected indexes (list rows by id, elements by index), kept as ranges.
#pragma once

#include <vector>

#include "c4d_core.h"

class BaseSelect
{
public:
	// nullptr when no memory (the harness can force it: hosttest::FaultKind::BaseSelect).
	static BaseSelect* Alloc();
	// Releases the selection and clears the caller's pointer; nullptr does nothing.
	static void Free(BaseSelect*& bs);

	// Select/Deselect return false for a negative index.
	Bool Select(Int32 num);
	Bool SelectAll(Int32 min, Int32 max);
	Bool Deselect(Int32 num);
	Bool DeselectAll();
	Bool Toggle(Int32 num);
	Bool IsSelected(Int32 num) const;
	// Number of selected indexes.
	Int32 GetCount() const;
	// Number of ranges.
	Int32 GetSegments() const { return static_cast<Int32>(_ranges.size()); }
	// Range seg (0, 1, ...) as a..b inclusive, with b at most maxElements - 1; false past the
	// last range or when the range starts at or beyond maxElements.
	Bool GetRange(Int32 seg, Int32 maxElements, Int32* a, Int32* b) const;
	Bool CopyTo(BaseSelect* dest) const;
	BaseSelect* GetClone() const;

	~BaseSelect() = default;

private:
	BaseSelect() = default;
	std::vector<std::pair<Int32, Int32>> _ranges;  // sorted, disjoint, not touching
};
