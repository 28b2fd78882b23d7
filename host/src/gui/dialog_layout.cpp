// GeDialog's layout in code: groups, gadgets and custom GUIs added at the insertion point while
// the window is opening or open, rebuilding a group, and the window's menus. The layout files of
// a resource are read by resource_layout.cpp.
#include "gui/gui_internal.h"

using namespace hostgui;

namespace
{
// Layout flags of Add* calls are kept as given.
Gadget* AddGadget(DialogState* st, Kind kind, Int32 id, Int32 flags, Int32 w, Int32 h, const maxon::String& name = {})
{
	// Refused with nullptr unless the dialog is active; the gadget is placed by Add at the current
	// insertion point, and its default value is set after kind, size and text are in place.
	if (!st->Active())
		return nullptr;
	Gadget* g = st->Add(kind, id);
	g->flags = flags;
	g->width = w;
	g->height = h;
	g->text = name;
	SetDefaultValue(g);
	return g;
}

// A group gadget that the following Add* calls fill, up to GroupEnd.
Gadget* BeginGroup(DialogState* st, Kind kind, Int32 id, Int32 flags, Int32 w, Int32 h, const maxon::String& title = {})
{
	// The current insertion point is saved on the group stack and the group becomes the new one,
	// so following Add* calls go inside it until GroupEnd restores the saved point; nested groups
	// stack up in order.
	Gadget* g = AddGadget(st, kind, id, flags, w, h, title);
	if (g == nullptr)
		return nullptr;
	st->groupStack.push_back(st->insertion);
	st->insertion = g;
	return g;
}

// Lets each Add* method return null when AddGadget refused the gadget.
C4DGadget* HandleOf(Gadget* g) { return g != nullptr ? g->handle.get() : nullptr; }
}  // namespace

// A handle without a gadget reports IDC_STATIC.
Int32 C4DGadget::GetId() const { return _gadget != nullptr ? _gadget->id : IDC_STATIC; }

// ---- groups ------------------------------------------------------------------------------------

Bool GeDialog::GroupBegin(Int32 id, Int32 flags, Int32 cols, Int32 rows, const maxon::String& title, Int32 groupflags,
	Int32 initw, Int32 inith)
{
	// The title becomes the group's text; columns, rows and group flags are stored once the group
	// exists.
	Gadget* g = BeginGroup(_state, Kind::Group, id, flags, initw, inith, title);
	if (g == nullptr)
		return false;
	g->columns = cols;
	g->rows = rows;
	g->style = groupflags;
	return true;
}

// An unmatched GroupEnd fails and leaves the insertion point unchanged.
Bool GeDialog::GroupEnd()
{
	if (!_state->Active() || _state->groupStack.empty())
		return false;
	_state->insertion = _state->groupStack.back();
	_state->groupStack.pop_back();
	return true;
}

// Spacing and border calls store nothing and only report whether the dialog is active.
Bool GeDialog::GroupSpace(Int32 /*spacex*/, Int32 /*spacey*/) { return _state->Active(); }
Bool GeDialog::GroupBorderSpace(Int32 /*left*/, Int32 /*top*/, Int32 /*right*/, Int32 /*bottom*/) { return _state->Active(); }
Bool GeDialog::GroupBorder(UInt32 /*borderstyle*/) { return _state->Active(); }
Bool GeDialog::GroupBorderNoTitle(UInt32 /*borderstyle*/) { return _state->Active(); }

Bool GeDialog::ScrollGroupBegin(Int32 id, Int32 flags, Int32 scrollflags, Int32 initw, Int32 inith)
{
	Gadget* g = BeginGroup(_state, Kind::ScrollGroup, id, flags, initw, inith);
	if (g == nullptr)
		return false;
	// SendMessage later checks these flags for SCROLLGROUP_STATUSBAR before accepting status text.
	g->scrollFlags = scrollflags;
	return true;
}

Bool GeDialog::TabGroupBegin(Int32 id, Int32 flags, Int32 tabtype)
{
	// A tab group starts on page 0; SetInt32 later accepts only ids of its child gadgets as pages.
	Gadget* g = BeginGroup(_state, Kind::Tab, id, flags, 0, 0);
	if (g == nullptr)
		return false;
	g->style = tabtype;
	g->value = GeData(Int32(0));
	return true;
}

// The OK and Cancel buttons go into the new group by moving the insertion point there and back,
// not through the group stack, so no GroupEnd is needed; DLG_OK together with DLG_CANCEL adds
// IDC_OK and then IDC_CANCEL.
Bool GeDialog::AddDlgGroup(Int32 type)
{
	Gadget* group = AddGadget(_state, Kind::DlgGroup, IDC_STATIC, BFH_SCALEFIT, 0, 0);
	if (group == nullptr)
		return false;
	Gadget* saved = _state->insertion;
	_state->insertion = group;
	if ((type & DLG_OK) != 0)
		AddGadget(_state, Kind::Button, IDC_OK, 0, 0, 0, "OK"_s);
	if ((type & DLG_CANCEL) != 0)
		AddGadget(_state, Kind::Button, IDC_CANCEL, 0, 0, 0, "Cancel"_s);
	_state->insertion = saved;
	return true;
}

// ---- gadgets -----------------------------------------------------------------------------------

C4DGadget* GeDialog::AddStaticText(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name, Int32 borderstyle)
{
	// The name is kept both as the gadget's text and as its value.
	Gadget* g = AddGadget(_state, Kind::StaticText, id, flags, initw, inith, name);
	if (g == nullptr)
		return nullptr;
	g->style = borderstyle;
	g->value = GeData(name);
	return g->handle.get();
}

C4DGadget* GeDialog::AddButton(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name)
{
	return HandleOf(AddGadget(_state, Kind::Button, id, flags, initw, inith, name));
}

C4DGadget* GeDialog::AddCheckbox(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name)
{
	return HandleOf(AddGadget(_state, Kind::CheckBox, id, flags, initw, inith, name));
}

C4DGadget* GeDialog::AddEditText(Int32 id, Int32 flags, Int32 initw, Int32 inith, Int32 editflags)
{
	Gadget* g = AddGadget(_state, Kind::EditText, id, flags, initw, inith);
	if (g == nullptr)
		return nullptr;
	// The edit flags are kept in the gadget's style field.
	g->style = editflags;
	return g->handle.get();
}

C4DGadget* GeDialog::AddMultiLineEditText(Int32 id, Int32 flags, Int32 initw, Int32 inith, Int32 /*style*/)
{
	// The style argument is not stored.
	return HandleOf(AddGadget(_state, Kind::MultiLineEdit, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddEditNumber(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::EditNumber, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddEditNumberArrows(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::EditNumberArrows, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddEditSlider(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::EditSlider, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddSlider(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::Slider, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddComboBox(Int32 id, Int32 flags, Int32 initw, Int32 inith, Bool /*specialalign*/, Bool /*allowFiltering*/)
{
	return HandleOf(AddGadget(_state, Kind::ComboBox, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddPopupButton(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::PopupButton, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddUserArea(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::UserArea, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddListView(Int32 id, Int32 flags, Int32 initw, Int32 inith)
{
	return HandleOf(AddGadget(_state, Kind::ListView, id, flags, initw, inith));
}

C4DGadget* GeDialog::AddRadioGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows)
{
	// A radio group has no size of its own; its entries come later through AddChild or
	// AddChildren.
	Gadget* g = AddGadget(_state, Kind::RadioGroup, id, flags, 0, 0);
	if (g == nullptr)
		return nullptr;
	g->columns = columns;
	g->rows = rows;
	return g->handle.get();
}

// Separators always get IDC_STATIC; a horizontal one keeps only a width, a vertical one only a
// height.
C4DGadget* GeDialog::AddSeparatorH(Int32 initw, Int32 flags)
{
	return HandleOf(AddGadget(_state, Kind::Separator, IDC_STATIC, flags, initw, 0));
}

C4DGadget* GeDialog::AddSeparatorV(Int32 inith, Int32 flags)
{
	return HandleOf(AddGadget(_state, Kind::Separator, IDC_STATIC, flags, 0, inith));
}

// ---- custom GUIs -------------------------------------------------------------------------------

C4DGadget* GeDialog::AddCustomGui(Int32 id, Int32 pluginid, const maxon::String& name, Int32 flags, Int32 minw, Int32 minh,
	const BaseContainer& customdata)
{
	// Fails on an inactive dialog or when KindOfCustomGui knows no kind for pluginid.
	Kind kind;
	if (!_state->Active() || !KindOfCustomGui(pluginid, &kind))
		return nullptr;
	// Built here instead of through AddGadget so that customdata is already in the settings when
	// SetDefaultValue runs, and the handle comes from MakeHandle for the custom GUI kind.
	auto g = std::make_unique<Gadget>(kind);
	g->id = id;
	g->flags = flags;
	g->width = minw;
	g->height = minh;
	g->text = name;
	g->settings = customdata;
	SetDefaultValue(g.get());
	g->handle = MakeHandle(kind);
	// Without an open group the gadget goes to the root.
	Gadget* parent = _state->insertion != nullptr ? _state->insertion : _state->root.get();
	return _state->Adopt(parent, std::move(g))->handle.get();
}

C4DGadget* GeDialog::FindCustomGui(Int32 id, Int32 pluginid)
{
	Gadget* g = _state->FindActive(id);
	// Plain gadgets have custom GUI type 0 and are never returned, even when pluginid is 0; the
	// type must match pluginid exactly.
	if (g == nullptr || CustomGuiType(g->kind) == 0 || CustomGuiType(g->kind) != pluginid)
		return nullptr;
	return g->handle.get();
}

// ---- rebuilding a group ------------------------------------------------------------------------

Bool GeDialog::LayoutFlushGroup(const GadgetPtr& id)
{
	// Only group kinds can be flushed: the children are removed, any groups still open are dropped
	// from the group stack, and the flushed group becomes the insertion point so the next Add*
	// calls refill it.
	return _state->WithGadget("LayoutFlushGroup", id.GetId(), [&](Gadget& g) {
		if (!IsGroupKind(g.kind))
			return false;
		_state->RemoveChildren(&g);
		_state->groupStack.clear();
		_state->insertion = &g;
		return true;
	});
}

Bool GeDialog::LayoutChanged(const GadgetPtr& id)
{
	return _state->WithGadget("LayoutChanged", id.GetId(), [&](Gadget& g) {
		// Only raises the gadget's counter of layout changes.
		++g.layoutChanged;
		return true;
	});
}

// ---- menus -------------------------------------------------------------------------------------

namespace
{
std::vector<MenuNode>& MenuLevel(DialogState* st)
{
	// New menu entries go to the innermost open submenu, or to the top level when none is open.
	return st->menuStack.empty() ? st->menus : *st->menuStack.back();
}
}  // namespace

// Clears the entries, any open submenus and the finished flag, so the menu can be built again.
Bool GeDialog::MenuFlushAll()
{
	if (!_state->Active())
		return false;
	_state->menus.clear();
	_state->menuStack.clear();
	_state->menuFinished = false;
	return true;
}

Bool GeDialog::MenuSubBegin(const maxon::String& title)
{
	if (!_state->Active())
		return false;
	std::vector<MenuNode>& level = MenuLevel(_state);
	level.push_back(MenuNode{"sub", 0, title, {}});
	// The new submenu's child list becomes the current level until MenuSubEnd.
	_state->menuStack.push_back(&level.back().children);
	return true;
}

Bool GeDialog::MenuSubEnd()
{
	// An unmatched MenuSubEnd fails.
	if (!_state->Active() || _state->menuStack.empty())
		return false;
	_state->menuStack.pop_back();
	return true;
}

Bool GeDialog::MenuAddString(Int32 id, const maxon::String& text)
{
	if (!_state->Active())
		return false;
	MenuLevel(_state).push_back(MenuNode{"string", id, text, {}});
	return true;
}

Bool GeDialog::MenuAddCommand(Int32 commandId)
{
	if (!_state->Active())
		return false;
	MenuLevel(_state).push_back(MenuNode{"command", commandId, maxon::String(), {}});
	return true;
}

Bool GeDialog::MenuAddSeparator()
{
	if (!_state->Active())
		return false;
	MenuLevel(_state).push_back(MenuNode{"separator", 0, maxon::String(), {}});
	return true;
}

Bool GeDialog::MenuFinished()
{
	if (!_state->Active())
		return false;
	// Returns whether every MenuSubBegin was ended, but closes any open submenus and marks the
	// menu finished either way; two begins with one end give false.
	bool balanced = _state->menuStack.empty();
	_state->menuStack.clear();
	_state->menuFinished = true;
	return balanced;
}
