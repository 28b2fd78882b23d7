// GeDialog and GeModalDialog: opening and closing, gadget values, layout in code, menus, the
// status line and the message and question boxes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "c4d_plugin.h"
#include "gui/gui_internal.h"

using namespace hostgui;

namespace
{
// Layout flags of Add* calls are kept as given.
Gadget* AddGadget(DialogState* st, Kind kind, Int32 id, Int32 flags, Int32 w, Int32 h, const maxon::String& name = {})
{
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

Float Clamp(Float v, Float min, Float max)
{
	if (std::isnan(v))
		return min;
	if (min <= max)
		v = std::clamp(v, min, max);
	return v;
}

bool SetNumber(Gadget* g, Float v, Float min, Float max, Float step, Int32 format, bool integer, bool meter)
{
	g->hasRange = true;
	g->min = min;
	g->max = max;
	g->step = step;
	g->format = format;
	g->integer = integer;
	g->meter = meter;
	g->value = GeData(Clamp(v, min, max));
	return true;
}

Int32 TruncToInt32(Float v)
{
	if (std::isnan(v))
		return 0;
	v = std::trunc(v);
	if (v <= static_cast<Float>(maxon::LIMIT<Int32>::MIN))
		return maxon::LIMIT<Int32>::MIN;
	if (v >= static_cast<Float>(maxon::LIMIT<Int32>::MAX))
		return maxon::LIMIT<Int32>::MAX;
	return static_cast<Int32>(v);
}

bool IsTabPage(const Gadget* tab, Int32 id)
{
	for (const auto& c : tab->children)
		if (c->id == id)
			return true;
	return false;
}
}  // namespace

// ---- C4DGadget ---------------------------------------------------------------------------------

Int32 C4DGadget::GetId() const { return _gadget != nullptr ? _gadget->id : IDC_STATIC; }

// ---- opening and closing -----------------------------------------------------------------------

GeDialog::GeDialog() : _state(new DialogState(this)) {}

GeDialog::~GeDialog()
{
	delete _state;
	_state = nullptr;
}

namespace hostgui
{
void FinishOpen(DialogState* st)
{
	st->phase = Phase::Open;
	// Attached user areas get their values, their size and a first paint, in layout order.
	std::vector<Gadget*> areas;
	WalkLayout(st->root.get(), [&](Gadget* g) {
		if (g->uaLink != nullptr)
			areas.push_back(g);
	});
	for (Gadget* g : areas)
	{
		UserAreaLink* link = g->uaLink;
		if (link == nullptr || link->ua == nullptr)
			continue;
		link->ua->InitValues();
		Int32 w = 0, h = 0;
		UserAreaSize(g, link->ua, &w, &h);
		link->width = w;
		link->height = h;
		link->ua->Sized(w, h);
		PaintArea(link);
		if (st->phase != Phase::Open)
			break;
	}
}

void DoClose(DialogState* st, bool result)
{
	if (st->phase == Phase::Closed)
		return;
	st->modalResult = result;
	Registry& reg = Reg();
	if (st->modal)
		KeepLastModal(st);
	st->phase = Phase::Closed;
	reg.open.erase(std::remove(reg.open.begin(), reg.open.end(), st), reg.open.end());
	st->dialog->DestroyWindow();
}
}  // namespace hostgui

namespace
{
// A modal dialog blocks its caller until it closes; the scripted user is the one who closes it.
bool RunModal(GeDialog* dlg, DialogState* st)
{
	Registry& reg = Reg();
	st->ClearLayout();
	st->modal = true;
	st->modalResult = false;
	st->phase = Phase::Opening;
	reg.modalStack.push_back(st);
	auto leave = [&] { reg.modalStack.erase(std::remove(reg.modalStack.begin(), reg.modalStack.end(), st), reg.modalStack.end()); };
	if (!dlg->CreateLayout() || st->phase == Phase::Closed || !dlg->InitValues() || st->phase == Phase::Closed)
	{
		DoClose(st, false);
		leave();
		return false;
	}
	FinishOpen(st);
	while (st->phase != Phase::Closed)
	{
		if (!PlayModalInput(st))
		{
			RecordError("unanswered modal dialog: " + Utf8(st->title));
			DoClose(st, false);
		}
	}
	leave();
	return st->modalResult;
}
}  // namespace

Bool GeDialog::Open(DLG_TYPE dlgtype, Int32 pluginid, Int32 /*xpos*/, Int32 /*ypos*/, Int32 /*defaultw*/, Int32 /*defaulth*/,
	Int32 /*subid*/, OPENDIALOGFLAGS /*flags*/)
{
	DialogState* st = _state;
	if (dlgtype == DLG_TYPE::MODAL || dlgtype == DLG_TYPE::MODAL_RESIZEABLE)
	{
		if (st->Active())
			return false;
		st->pluginId = pluginid;
		return RunModal(this, st);
	}
	if (st->Active())
		return true;
	st->ClearLayout();
	st->modal = false;
	st->pluginId = pluginid;
	st->phase = Phase::Opening;
	Reg().open.push_back(st);
	if (!CreateLayout() || st->phase == Phase::Closed || !InitValues() || st->phase == Phase::Closed)
	{
		DoClose(st, false);
		return false;
	}
	FinishOpen(st);
	return st->phase == Phase::Open;
}

Bool GeDialog::RestoreLayout(Int32 /*pluginid*/, Int32 /*subid*/, void* /*secret*/) { return false; }

Bool GeDialog::Close()
{
	if (!_state->Active())
		return false;
	if (AskClose())
		return false;
	// A modal dialog closed without a result counts as cancelled.
	DoClose(_state, false);
	return true;
}

Bool GeDialog::IsOpen() const { return _state->phase == Phase::Open; }
Int32 GeDialog::GetId() const { return _state->pluginId; }
void GeDialog::SetTimer(Int32 /*milliseconds*/) {}

void GeDialog::SetTitle(const maxon::String& title) { _state->title = title; }
maxon::String GeDialog::GetTitle() const { return _state->title; }

Bool GeModalDialog::Open(Int32 xpos, Int32 ypos, Int32 defaultw, Int32 defaulth, Bool resizeable)
{
	return GeDialog::Open(resizeable ? DLG_TYPE::MODAL_RESIZEABLE : DLG_TYPE::MODAL, 0, xpos, ypos, defaultw, defaulth);
}

Bool GeModalDialog::Close(Bool result)
{
	DialogState* st = Access::State(this);
	if (!st->Active())
		return false;
	if (AskClose())
		return false;
	DoClose(st, result);
	return true;
}

Bool GeModalDialog::GetResult() const { return Access::State(this)->modalResult; }

// ---- enable ------------------------------------------------------------------------------------

Bool GeDialog::Enable(const GadgetPtr& id, Bool enabled)
{
	Gadget* g = _state->Addressed("Enable", id.GetId());
	if (g == nullptr)
		return false;
	g->enabled = enabled;
	return true;
}

Bool GeDialog::IsEnabled(const GadgetPtr& id) const
{
	Gadget* g = _state->FindActive(id.GetId());
	return g != nullptr && EffectiveEnabled(g);
}

Bool GeDialog::HideElement(const GadgetPtr& id, Bool hide)
{
	Gadget* g = _state->Addressed("HideElement", id.GetId());
	if (g == nullptr)
		return false;
	g->hidden = hide;
	return true;
}

// ---- values ------------------------------------------------------------------------------------

Bool GeDialog::SetBool(const GadgetPtr& id, Bool value, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetBool", id.GetId());
	if (g == nullptr || g->kind != Kind::CheckBox)
		return Refuse("SetBool", g);
	g->value = GeData(value);
	return true;
}

Bool GeDialog::SetInt32(const GadgetPtr& id, Int32 value, Int32 min, Int32 max, Int32 step, Bool /*tristate*/, Int32 /*min2*/,
	Int32 /*max2*/)
{
	Gadget* g = _state->Addressed("SetInt32", id.GetId());
	if (g == nullptr)
		return false;
	if (g->kind == Kind::CheckBox)
	{
		g->value = GeData(value != 0);
		return true;
	}
	if (g->kind == Kind::Tab)
	{
		if (!IsTabPage(g, value))
			return Refuse("SetInt32", g, std::to_string(value) + " is none of its pages");
		g->value = GeData(value);
		return true;
	}
	if (IsChoiceKind(g->kind))
	{
		if (min <= max)
			value = std::clamp(value, min, max);
		g->value = GeData(value);
		return true;
	}
	if (IsNumberKind(g->kind))
		return SetNumber(g, value, min, max, step, 0, true, false);
	if (g->kind == Kind::EditText || g->kind == Kind::StaticText || g->kind == Kind::MultiLineEdit)
	{
		g->value = GeData(maxon::String::IntToString(value));
		return true;
	}
	return Refuse("SetInt32", g);
}

Bool GeDialog::SetFloat(const GadgetPtr& id, Float value, Float min, Float max, Float step, Int32 format, Float /*min2*/,
	Float /*max2*/, Bool /*quadscale*/, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetFloat", id.GetId());
	if (g == nullptr)
		return false;
	if (IsNumberKind(g->kind))
		return SetNumber(g, value, min, max, step, format, false, false);
	if (g->kind == Kind::EditText || g->kind == Kind::StaticText || g->kind == Kind::MultiLineEdit)
	{
		g->value = GeData(maxon::String::FloatToString(value));
		return true;
	}
	return Refuse("SetFloat", g);
}

Bool GeDialog::SetMeter(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetMeter", id.GetId());
	if (g == nullptr || !IsNumberKind(g->kind))
		return Refuse("SetMeter", g);
	return SetNumber(g, value, min, max, step, FORMAT_METER, false, true);
}

Bool GeDialog::SetPercent(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetPercent", id.GetId());
	if (g == nullptr || !IsNumberKind(g->kind))
		return Refuse("SetPercent", g);
	return SetNumber(g, value, min, max, step, FORMAT_PERCENT, false, false);
}

Bool GeDialog::SetDegree(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetDegree", id.GetId());
	if (g == nullptr || !IsNumberKind(g->kind))
		return Refuse("SetDegree", g);
	return SetNumber(g, value, min, max, step, FORMAT_DEGREE, false, false);
}

Bool GeDialog::SetString(const GadgetPtr& id, const maxon::String& text, Bool /*tristate*/, Int32 /*flags*/)
{
	Gadget* g = _state->Addressed("SetString", id.GetId());
	if (g == nullptr)
		return false;
	switch (g->kind)
	{
		case Kind::StaticText:
		case Kind::EditText:
		case Kind::MultiLineEdit:
			g->value = GeData(text);
			return true;
		case Kind::Button:
		case Kind::CheckBox:
		case Kind::Group:
			g->text = text;
			return true;
		case Kind::FileName:
			g->value = GeData(Filename(text));
			return true;
		default:
			return Refuse("SetString", g);
	}
}

Bool GeDialog::SetFilename(const GadgetPtr& id, const Filename& name, Bool /*tristate*/)
{
	Gadget* g = _state->Addressed("SetFilename", id.GetId());
	if (g == nullptr)
		return false;
	if (g->kind == Kind::FileName)
		g->value = GeData(name);
	else if (g->kind == Kind::EditText || g->kind == Kind::StaticText)
		g->value = GeData(name.GetString());
	else
		return Refuse("SetFilename", g);
	return true;
}

Bool GeDialog::GetBool(const GadgetPtr& id, Bool& value) const
{
	Gadget* g = _state->Addressed("GetBool", id.GetId());
	if (g == nullptr || (g->kind != Kind::CheckBox && !IsNumberKind(g->kind)))
		return Refuse("GetBool", g);
	value = g->kind == Kind::CheckBox ? g->value.GetBool() : g->value.GetFloat() != 0.0;
	return true;
}

Bool GeDialog::GetInt32(const GadgetPtr& id, Int32& value) const
{
	Gadget* g = _state->Addressed("GetInt32", id.GetId());
	if (g == nullptr)
		return false;
	if (g->kind == Kind::CheckBox || IsChoiceKind(g->kind) || g->kind == Kind::Tab)
		value = g->value.GetInt32();
	else if (IsNumberKind(g->kind))
		value = TruncToInt32(g->value.GetFloat());
	else
		return Refuse("GetInt32", g);
	return true;
}

Bool GeDialog::GetFloat(const GadgetPtr& id, Float& value) const
{
	Gadget* g = _state->Addressed("GetFloat", id.GetId());
	if (g == nullptr)
		return false;
	if (IsNumberKind(g->kind))
		value = g->value.GetFloat();
	else if (g->kind == Kind::CheckBox || IsChoiceKind(g->kind))
		value = static_cast<Float>(g->value.GetInt32());
	else
		return Refuse("GetFloat", g);
	return true;
}

Bool GeDialog::GetString(const GadgetPtr& id, maxon::String& text) const
{
	Gadget* g = _state->Addressed("GetString", id.GetId());
	if (g == nullptr)
		return false;
	switch (g->kind)
	{
		case Kind::StaticText:
		case Kind::EditText:
		case Kind::MultiLineEdit:
			text = g->value.GetString();
			return true;
		case Kind::Button:
		case Kind::CheckBox:
			text = g->text;
			return true;
		case Kind::FileName:
			text = g->value.GetFilename().GetString();
			return true;
		default:
			return Refuse("GetString", g);
	}
}

Bool GeDialog::GetFilename(const GadgetPtr& id, Filename& name) const
{
	Gadget* g = _state->Addressed("GetFilename", id.GetId());
	if (g == nullptr)
		return false;
	if (g->kind == Kind::FileName)
		name = g->value.GetFilename();
	else if (g->kind == Kind::EditText || g->kind == Kind::StaticText)
		name = Filename(g->value.GetString());
	else
		return Refuse("GetFilename", g);
	return true;
}

// ---- entries -----------------------------------------------------------------------------------

Bool GeDialog::AddChild(const GadgetPtr& id, Int32 subid, const maxon::String& child)
{
	Gadget* g = _state->Addressed("AddChild", id.GetId());
	if (g == nullptr || !IsChoiceKind(g->kind))
		return Refuse("AddChild", g);
	g->entries.emplace_back(subid, child);
	return true;
}

Bool GeDialog::AddChildren(const GadgetPtr& id, const BaseContainer& bc)
{
	Gadget* g = _state->Addressed("AddChildren", id.GetId());
	if (g == nullptr || !IsChoiceKind(g->kind))
		return Refuse("AddChildren", g);
	for (Int i = 0; i < bc.GetEntryCount(); ++i)
		g->entries.emplace_back(bc.GetIndexId(i), bc.GetIndexData(i)->GetString());
	return true;
}

Bool GeDialog::FreeChildren(const GadgetPtr& id)
{
	Gadget* g = _state->Addressed("FreeChildren", id.GetId());
	if (g == nullptr || !IsChoiceKind(g->kind))
		return Refuse("FreeChildren", g);
	g->entries.clear();
	return true;
}

// ---- layout in code ----------------------------------------------------------------------------

Bool GeDialog::GroupBegin(Int32 id, Int32 flags, Int32 cols, Int32 rows, const maxon::String& title, Int32 groupflags,
	Int32 initw, Int32 inith)
{
	Gadget* g = AddGadget(_state, Kind::Group, id, flags, initw, inith, title);
	if (g == nullptr)
		return false;
	g->columns = cols;
	g->rows = rows;
	g->style = groupflags;
	_state->groupStack.push_back(_state->insertion);
	_state->insertion = g;
	return true;
}

Bool GeDialog::GroupEnd()
{
	if (!_state->Active() || _state->groupStack.empty())
		return false;
	_state->insertion = _state->groupStack.back();
	_state->groupStack.pop_back();
	return true;
}

Bool GeDialog::GroupSpace(Int32 /*spacex*/, Int32 /*spacey*/) { return _state->Active(); }
Bool GeDialog::GroupBorderSpace(Int32 /*left*/, Int32 /*top*/, Int32 /*right*/, Int32 /*bottom*/) { return _state->Active(); }
Bool GeDialog::GroupBorder(UInt32 /*borderstyle*/) { return _state->Active(); }
Bool GeDialog::GroupBorderNoTitle(UInt32 /*borderstyle*/) { return _state->Active(); }

Bool GeDialog::ScrollGroupBegin(Int32 id, Int32 flags, Int32 scrollflags, Int32 initw, Int32 inith)
{
	Gadget* g = AddGadget(_state, Kind::ScrollGroup, id, flags, initw, inith);
	if (g == nullptr)
		return false;
	g->scrollFlags = scrollflags;
	_state->groupStack.push_back(_state->insertion);
	_state->insertion = g;
	return true;
}

Bool GeDialog::TabGroupBegin(Int32 id, Int32 flags, Int32 tabtype)
{
	Gadget* g = AddGadget(_state, Kind::Tab, id, flags, 0, 0);
	if (g == nullptr)
		return false;
	g->style = tabtype;
	g->value = GeData(Int32(0));
	_state->groupStack.push_back(_state->insertion);
	_state->insertion = g;
	return true;
}

C4DGadget* GeDialog::AddStaticText(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name, Int32 borderstyle)
{
	Gadget* g = AddGadget(_state, Kind::StaticText, id, flags, initw, inith, name);
	if (g == nullptr)
		return nullptr;
	g->style = borderstyle;
	g->value = GeData(name);
	return g->handle.get();
}

#define VELKIN_ADD(kind)                                                     \
	Gadget* g = AddGadget(_state, Kind::kind, id, flags, initw, inith);    \
	return g != nullptr ? g->handle.get() : nullptr

C4DGadget* GeDialog::AddButton(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name)
{
	Gadget* g = AddGadget(_state, Kind::Button, id, flags, initw, inith, name);
	return g != nullptr ? g->handle.get() : nullptr;
}

C4DGadget* GeDialog::AddCheckbox(Int32 id, Int32 flags, Int32 initw, Int32 inith, const maxon::String& name)
{
	Gadget* g = AddGadget(_state, Kind::CheckBox, id, flags, initw, inith, name);
	return g != nullptr ? g->handle.get() : nullptr;
}

C4DGadget* GeDialog::AddEditText(Int32 id, Int32 flags, Int32 initw, Int32 inith, Int32 editflags)
{
	Gadget* g = AddGadget(_state, Kind::EditText, id, flags, initw, inith);
	if (g == nullptr)
		return nullptr;
	g->style = editflags;
	return g->handle.get();
}

C4DGadget* GeDialog::AddMultiLineEditText(Int32 id, Int32 flags, Int32 initw, Int32 inith, Int32 /*style*/)
{
	VELKIN_ADD(MultiLineEdit);
}

C4DGadget* GeDialog::AddEditNumber(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(EditNumber); }
C4DGadget* GeDialog::AddEditNumberArrows(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(EditNumberArrows); }
C4DGadget* GeDialog::AddEditSlider(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(EditSlider); }
C4DGadget* GeDialog::AddSlider(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(Slider); }

C4DGadget* GeDialog::AddComboBox(Int32 id, Int32 flags, Int32 initw, Int32 inith, Bool /*specialalign*/, Bool /*allowFiltering*/)
{
	VELKIN_ADD(ComboBox);
}

C4DGadget* GeDialog::AddPopupButton(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(PopupButton); }
C4DGadget* GeDialog::AddUserArea(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(UserArea); }
C4DGadget* GeDialog::AddListView(Int32 id, Int32 flags, Int32 initw, Int32 inith) { VELKIN_ADD(ListView); }

#undef VELKIN_ADD

C4DGadget* GeDialog::AddRadioGroup(Int32 id, Int32 flags, Int32 columns, Int32 rows)
{
	Gadget* g = AddGadget(_state, Kind::RadioGroup, id, flags, 0, 0);
	if (g == nullptr)
		return nullptr;
	g->columns = columns;
	g->rows = rows;
	return g->handle.get();
}

C4DGadget* GeDialog::AddSeparatorH(Int32 initw, Int32 flags)
{
	Gadget* g = AddGadget(_state, Kind::Separator, IDC_STATIC, flags, initw, 0);
	return g != nullptr ? g->handle.get() : nullptr;
}

C4DGadget* GeDialog::AddSeparatorV(Int32 inith, Int32 flags)
{
	Gadget* g = AddGadget(_state, Kind::Separator, IDC_STATIC, flags, 0, inith);
	return g != nullptr ? g->handle.get() : nullptr;
}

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

C4DGadget* GeDialog::AddCustomGui(Int32 id, Int32 pluginid, const maxon::String& name, Int32 flags, Int32 minw, Int32 minh,
	const BaseContainer& customdata)
{
	Kind kind;
	if (!_state->Active() || !KindOfCustomGui(pluginid, &kind))
		return nullptr;
	auto g = std::make_unique<Gadget>(kind);
	g->id = id;
	g->flags = flags;
	g->width = minw;
	g->height = minh;
	g->text = name;
	g->settings = customdata;
	SetDefaultValue(g.get());
	switch (kind)
	{
		case Kind::BitmapButton:
			g->handle = std::make_unique<BitmapButtonCustomGui>();
			break;
		case Kind::HyperLink:
			g->handle = std::make_unique<HyperLinkCustomGui>();
			break;
		default:
			g->handle = std::make_unique<FilenameCustomGui>();
			break;
	}
	Gadget* parent = _state->insertion != nullptr ? _state->insertion : _state->root.get();
	return _state->Adopt(parent, std::move(g))->handle.get();
}

C4DGadget* GeDialog::FindCustomGui(Int32 id, Int32 pluginid)
{
	Gadget* g = _state->FindActive(id);
	if (g == nullptr || CustomGuiType(g->kind) == 0 || CustomGuiType(g->kind) != pluginid)
		return nullptr;
	return g->handle.get();
}

Bool GeDialog::LayoutFlushGroup(const GadgetPtr& id)
{
	Gadget* g = _state->Addressed("LayoutFlushGroup", id.GetId());
	if (g == nullptr || !IsGroupKind(g->kind))
		return Refuse("LayoutFlushGroup", g);
	_state->RemoveChildren(g);
	_state->groupStack.clear();
	_state->insertion = g;
	return true;
}

Bool GeDialog::LayoutChanged(const GadgetPtr& id)
{
	Gadget* g = _state->Addressed("LayoutChanged", id.GetId());
	if (g == nullptr)
		return false;
	++g->layoutChanged;
	return true;
}

// ---- status line, colours ----------------------------------------------------------------------

GeData GeDialog::SendMessage(const GadgetPtr& id, const BaseContainer& msg)
{
	// The status line is the one message the stand-in's gadgets answer.
	if (msg.GetId() != BFM_SETSTATUSBAR)
		return GeData();
	Gadget* g = _state->Addressed("SendMessage", id.GetId());
	if (g == nullptr || g->kind != Kind::ScrollGroup || (g->scrollFlags & SCROLLGROUP_STATUSBAR) == 0)
	{
		Refuse("SendMessage", g, "no status line");
		return GeData();
	}
	if (msg.GetDataPointer(BFM_STATUSBAR_TXT) != nullptr)
		g->status = msg.GetString(BFM_STATUSBAR_TXT);
	return GeData(true);
}

Bool GeDialog::GetColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b) { return ColorRGB(colorid, r, g, b); }

// ---- menus -------------------------------------------------------------------------------------

namespace
{
std::vector<MenuNode>& MenuLevel(DialogState* st)
{
	return st->menuStack.empty() ? st->menus : *st->menuStack.back();
}
}  // namespace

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
	_state->menuStack.push_back(&level.back().children);
	return true;
}

Bool GeDialog::MenuSubEnd()
{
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
	bool balanced = _state->menuStack.empty();
	_state->menuStack.clear();
	_state->menuFinished = true;
	return balanced;
}

// ---- boxes -------------------------------------------------------------------------------------

void MessageDialog(const maxon::String& text)
{
	Registry& reg = Reg();
	reg.boxes.push_back(hosttest::BoxRecord{"message", Utf8(text), true, false});
	if (reg.echo)
	{
		std::printf("[message] %s\n", Utf8(text).c_str());
		std::fflush(stdout);
	}
}


Bool QuestionDialog(const maxon::String& text)
{
	Registry& reg = Reg();
	hosttest::BoxRecord box{"question", Utf8(text), false, false};
	if (!reg.answers.empty())
	{
		box.answered = true;
		box.answer = reg.answers.front();
		reg.answers.pop_front();
	}
	reg.boxes.push_back(box);
	if (reg.echo)
	{
		std::printf("[question] %s -> %s\n", box.text.c_str(), !box.answered ? "(no answer)" : box.answer ? "yes" : "no");
		std::fflush(stdout);
	}
	if (!box.answered)
		RecordError("unanswered question: " + box.text);
	return box.answer;
}

