// List views of the host API: GeListView binds to a LISTVIEW gadget of a dialog, SimpleListView
// holds rows of columns. Rows live in the gadget, so they go with the dialog's window; a list
// view that is not attached (or whose window was rebuilt) does nothing and returns false / 0.
//
// Events reach the dialog's Command(listId, msg) with msg[BFM_ACTION_VALUE] = one of the
// LV_SIMPLE_* codes and msg[LV_SIMPLE_ITEM_ID] = the row id.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_baseselect.h"
#include "c4d_core.h"

class GeDialog;

namespace hostgui
{
struct Gadget;
struct ListLink;
struct Access;
}  // namespace hostgui

// Event codes (msg[BFM_ACTION_VALUE]) and their keys.
enum : Int32
{
	LV_SIMPLE_SELECTIONCHANGED = 102,
	LV_SIMPLE_CHECKBOXCHANGED = 103,
	LV_SIMPLE_FOCUSITEM = 104,
	LV_SIMPLE_BUTTONCLICK = 105,
	LV_SIMPLE_DOUBLECLICK = 106,
	LV_SIMPLE_RMOUSE = 107,

	LV_SIMPLE_ITEM_ID = 1,  // Int32: the row id
	LV_SIMPLE_COL_ID = 2,   // Int32: the column id
	LV_SIMPLE_DATA = 3      // void*
};

// Column types of SetLayout.
enum : Int32
{
	LV_COLUMN_TEXT = 1,
	LV_COLUMN_EDITTEXT = 2,
	LV_COLUMN_CHECKBOX = 3,
	LV_COLUMN_BUTTON = 4,
	LV_COLUMN_USERDRAW = 5,
	LV_COLUMN_BMP = 6
};

// Properties of GetProperty/SetProperty.
enum : Int32
{
	SLV_MULTIPLESELECTION = 1
};

class GeListView
{
public:
	GeListView();
	virtual ~GeListView();
	GeListView(const GeListView&) = delete;
	GeListView& operator=(const GeListView&) = delete;

	// Binds to a LISTVIEW gadget; false when cd is null or the gadget is missing or of another kind.
	Bool AttachListView(GeDialog* cd, Int32 id);
	Bool IsAttached() const;
	// Tells the view its rows changed; the stand-in counts the calls (hosttest::ListDataChangedCount).
	void DataChanged();
	void Redraw();
	void ShowCell(Int32 line, Int32 col);

protected:
	hostgui::Gadget* AttachedGadget() const;

private:
	friend struct hostgui::Access;
	hostgui::ListLink* _link;
};

class SimpleListView : public GeListView
{
public:
	SimpleListView() = default;
	~SimpleListView() override = default;

	// Column definition: each entry of data maps a column id to an LV_COLUMN_* type, in order.
	Bool SetLayout(Int32 columns, const BaseContainer& data);
	// Inserts (at the end) or replaces the row with id.
	Bool SetItem(Int32 id, const BaseContainer& data);
	Bool GetItem(Int32 id, BaseContainer* data);
	Int32 GetItemCount();
	// Row at position num (0-based): its id and data.
	Bool GetItemLine(Int32 num, Int32* id, BaseContainer* data);
	Bool RemoveItem(Int32 id);
	// Fills selection with the selected row ids; returns their number (0 for none).
	Int32 GetSelection(BaseSelect* selection);
	// Selects the rows whose ids are in selection (ids without a row are left out).
	Bool SetSelection(BaseSelect* selection);
	Int32 GetProperty(Int32 id);
	Bool SetProperty(Int32 id, Int32 val);
};
