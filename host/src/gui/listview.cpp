// SimpleListView rows in their LISTVIEW gadget, and BaseSelect as sorted ranges.
#include <algorithm>

#include "gui/gui_internal.h"

using namespace hostgui;

// ---- BaseSelect --------------------------------------------------------------------------------

BaseSelect* BaseSelect::Alloc()
{
	// The harness's fault switch can make Alloc return nullptr as a failed allocation would;
	// GetClone also goes through this.
	if (hosttest::ShouldFail(hosttest::FaultKind::BaseSelect))
		return nullptr;
	return new BaseSelect();
}

void BaseSelect::Free(BaseSelect*& bs)
{
	// The pointer is taken by reference and set to null, so a second Free on the same variable
	// deletes nothing.
	delete bs;
	bs = nullptr;
}

Bool BaseSelect::Select(Int32 num) { return num >= 0 && SelectAll(num, num); }

// _ranges holds sorted, disjoint, non-touching pairs, and SelectAll keeps this. Example: with
// {0,2},{5,6},{9,9}, SelectAll(3,4) touches both of the first two, so they merge into {0,6},
// followed by {9,9}.
Bool BaseSelect::SelectAll(Int32 min, Int32 max)
{
	if (min < 0 || max < min)
		return false;
	// Merge every range that overlaps or touches [min, max].
	std::vector<std::pair<Int32, Int32>> out;
	out.reserve(_ranges.size() + 1);
	bool placed = false;
	for (const auto& r : _ranges)
	{
		// Int64 keeps second + 1 from overflowing at the Int32 maximum.
		if (static_cast<Int64>(r.second) + 1 < min)
			out.push_back(r);
		else if (static_cast<Int64>(max) + 1 < r.first)
		{
			// The new range goes in front of the first range lying wholly past it, which keeps the
			// order.
			if (!placed)
			{
				out.emplace_back(min, max);
				placed = true;
			}
			out.push_back(r);
		}
		else
		{
			min = std::min(min, r.first);
			max = std::max(max, r.second);
		}
	}
	// When no range lies past it, the merged range goes last.
	if (!placed)
		out.emplace_back(min, max);
	_ranges.swap(out);
	return true;
}

// Deselecting inside a range splits it: {2,8} without 5 becomes {2,4},{6,8}. It returns true even
// when num was not selected.
Bool BaseSelect::Deselect(Int32 num)
{
	if (num < 0)
		return false;
	for (std::size_t i = 0; i < _ranges.size(); ++i)
	{
		auto& r = _ranges[i];
		if (num < r.first || num > r.second)
			continue;
		if (r.first == r.second)
			_ranges.erase(_ranges.begin() + static_cast<std::ptrdiff_t>(i));
		else if (num == r.first)
			++r.first;
		else if (num == r.second)
			--r.second;
		else
		{
			std::pair<Int32, Int32> tail{num + 1, r.second};
			r.second = num - 1;
			_ranges.insert(_ranges.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
		}
		break;
	}
	return true;
}

Bool BaseSelect::DeselectAll()
{
	_ranges.clear();
	return true;
}

Bool BaseSelect::Toggle(Int32 num) { return IsSelected(num) ? Deselect(num) : Select(num); }

Bool BaseSelect::IsSelected(Int32 num) const
{
	// Binary search for the last range starting at or before num; this relies on the sorted order
	// that SelectAll and Deselect keep.
	auto it = std::upper_bound(_ranges.begin(), _ranges.end(), num, [](Int32 n, const auto& r) { return n < r.first; });
	return it != _ranges.begin() && num <= std::prev(it)->second;
}

Int32 BaseSelect::GetCount() const
{
	Int64 count = 0;
	for (const auto& r : _ranges)
		count += static_cast<Int64>(r.second) - r.first + 1;
	// Counts in Int64 and caps the result at the Int32 maximum, since the ranges can hold more
	// elements than Int32 can count.
	return static_cast<Int32>(std::min<Int64>(count, maxon::LIMIT<Int32>::MAX));
}

Bool BaseSelect::GetRange(Int32 seg, Int32 maxElements, Int32* a, Int32* b) const
{
	if (seg < 0 || seg >= GetSegments() || a == nullptr || b == nullptr)
		return false;
	const auto& r = _ranges[static_cast<std::size_t>(seg)];
	// Segments are cut at maxElements: {3,10} with maxElements 6 yields 3..5, and a range starting
	// at or beyond 6 fails.
	if (r.first >= maxElements)
		return false;
	*a = r.first;
	*b = std::min(r.second, maxElements - 1);
	return true;
}

Bool BaseSelect::CopyTo(BaseSelect* dest) const
{
	if (dest == nullptr)
		return false;
	dest->_ranges = _ranges;
	return true;
}

BaseSelect* BaseSelect::GetClone() const
{
	BaseSelect* copy = Alloc();
	if (copy != nullptr)
		copy->_ranges = _ranges;
	return copy;
}

// ---- list views --------------------------------------------------------------------------------

GeListView::GeListView() : _link(new ListLink())
{
	// The view owns the link, which points both ways (gadget->listLink and link->gadget), so
	// either side can be cut when the other goes away.
	_link->view = this;
}

GeListView::~GeListView()
{
	// The gadget's pointer is cleared first so it does not point into the deleted link.
	if (_link->gadget != nullptr)
		_link->gadget->listLink = nullptr;
	delete _link;
}

Bool GeListView::AttachListView(GeDialog* cd, Int32 id)
{
	if (cd == nullptr)
		return false;
	return Access::State(cd)->WithGadget("AttachListView", id, [&](Gadget& g) {
		if (g.kind != Kind::ListView)
			return false;
		// Attaching again detaches from any earlier gadget and evicts any other view from g, so
		// each gadget and each view is linked to at most one partner.
		if (_link->gadget != nullptr)
			_link->gadget->listLink = nullptr;
		if (g.listLink != nullptr && g.listLink != _link)
			g.listLink->gadget = nullptr;
		g.listLink = _link;
		_link->gadget = &g;
		return true;
	});
}

Gadget* GeListView::AttachedGadget() const
{
	Gadget* g = _link->gadget;
	// A linked gadget with no dialog, or with an inactive one, counts as unattached, so the list
	// calls below then fail or return zero.
	if (g == nullptr || g->dialog == nullptr || !g->dialog->Active())
		return nullptr;
	return g;
}

Bool GeListView::IsAttached() const { return AttachedGadget() != nullptr; }

void GeListView::DataChanged()
{
	if (Gadget* g = AttachedGadget())
		++g->dataChanged;
}

void GeListView::Redraw() {}
void GeListView::ShowCell(Int32 /*line*/, Int32 /*col*/) {}

Bool SimpleListView::SetLayout(Int32 /*columns*/, const BaseContainer& data)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr)
		return false;
	g->listLayout = data;
	return true;
}

Bool SimpleListView::SetItem(Int32 id, const BaseContainer& data)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr)
		return false;
	// listIds mirrors the ids in listRows: a new id appends a row at the end, while a known id
	// replaces that row's data and keeps its position.
	if (g->listIds.insert(id).second)
	{
		g->listRows.emplace_back(id, data);
		return true;
	}
	for (auto& row : g->listRows)
	{
		if (row.first == id)
		{
			row.second = data;
			break;
		}
	}
	return true;
}

Bool SimpleListView::GetItem(Int32 id, BaseContainer* data)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr || g->listIds.count(id) == 0)
		return false;
	for (const auto& row : g->listRows)
	{
		if (row.first == id)
		{
			if (data != nullptr)
				*data = row.second;
			return true;
		}
	}
	return false;
}

Int32 SimpleListView::GetItemCount()
{
	Gadget* g = AttachedGadget();
	return g != nullptr ? static_cast<Int32>(g->listRows.size()) : 0;
}

Bool SimpleListView::GetItemLine(Int32 num, Int32* id, BaseContainer* data)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr || num < 0 || num >= static_cast<Int32>(g->listRows.size()))
		return false;
	const auto& row = g->listRows[static_cast<std::size_t>(num)];
	if (id != nullptr)
		*id = row.first;
	if (data != nullptr)
		*data = row.second;
	return true;
}

Bool SimpleListView::RemoveItem(Int32 id)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr)
		return false;
	// Checking listIds first guarantees the reverse search finds the row, which keeps the base()
	// conversion below valid.
	if (g->listIds.erase(id) == 0)
		return false;
	// Rows are usually removed from the last to the first: search from the end.
	auto it = std::find_if(g->listRows.rbegin(), g->listRows.rend(), [id](const auto& row) { return row.first == id; });
	// std::next(it).base() turns the reverse iterator into the forward iterator of the same row.
	g->listRows.erase(std::next(it).base());
	// The removed row also leaves the selection.
	g->listSelection.erase(std::remove(g->listSelection.begin(), g->listSelection.end(), id), g->listSelection.end());
	return true;
}

Int32 SimpleListView::GetSelection(BaseSelect* selection)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr)
		return 0;
	if (selection != nullptr)
	{
		selection->DeselectAll();
		// The BaseSelect receives row ids, not positions.
		for (Int32 id : g->listSelection)
			selection->Select(id);
	}
	return static_cast<Int32>(g->listSelection.size());
}

Bool SimpleListView::SetSelection(BaseSelect* selection)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr || selection == nullptr)
		return false;
	g->listSelection.clear();
	// Only ids of existing rows are taken, in row order; selected ids that have no row are
	// dropped.
	for (const auto& row : g->listRows)
		if (selection->IsSelected(row.first))
			g->listSelection.push_back(row.first);
	return true;
}

Int32 SimpleListView::GetProperty(Int32 id)
{
	Gadget* g = AttachedGadget();
	// Only SLV_MULTIPLESELECTION is stored; any other property reads as 0 and refuses to be set.
	return g != nullptr && id == SLV_MULTIPLESELECTION ? g->multipleSelection : 0;
}

Bool SimpleListView::SetProperty(Int32 id, Int32 val)
{
	Gadget* g = AttachedGadget();
	if (g == nullptr || id != SLV_MULTIPLESELECTION)
		return false;
	g->multipleSelection = val;
	return true;
}
