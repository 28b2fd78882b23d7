// The gui's harness as an observer (hosttest/gui.h): the open dialogs, their gadgets, menus,
// list rows and user-area drawings, the records of boxes, errors and refused calls, and the reset
// of all of it. Playing the user is harness_user.cpp; a dialog in JSON harness_json.cpp.
#include <cstdio>

#include "gui/gui_internal.h"

using namespace hostgui;
using GadgetT = hostgui::Gadget;

namespace
{
// Unlike DialogState::FindActive, this lookup does not check the dialog's phase, so the layout of
// a closed dialog still answers. A null dialog gives nullptr, and so does id 0, which Find never
// finds.
GadgetT* FindAny(GeDialog* dlg, Int32 id)
{
	DialogState* st = StateOf(dlg);
	return st != nullptr ? st->Find(id) : nullptr;
}

// Converts recursively, so a submenu's own submenus come across at every depth. Each text is
// turned into UTF-8.
hosttest::MenuEntry ToEntry(const MenuNode& m)
{
	hosttest::MenuEntry e;
	e.kind = m.kind;
	e.id = m.id;
	e.text = Utf8(m.text);
	for (const MenuNode& c : m.children)
		e.children.push_back(ToEntry(c));
	return e;
}

// Walks back from the end to the last Paint op and returns the ops after it. For example, [Paint,
// Pen, Rect, Paint, Text] gives [Text]. A Paint as the last op gives an empty list. Without any
// Paint op, the whole list is returned.
std::vector<hosttest::DrawOp> AfterLastPaint(const std::vector<hosttest::DrawOp>& ops)
{
	auto it = ops.end();
	while (it != ops.begin())
	{
		--it;
		if (it->kind == hosttest::DrawOp::Kind::Paint)
			return std::vector<hosttest::DrawOp>(it + 1, ops.end());
	}
	return ops;
}

// With "%g", a value prints with up to six significant digits and no trailing zeros: 0.5 prints
// "0.5" and 1.0 prints "1".
std::string Num(Float v)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%g", v);
	return buf;
}

std::string Rgb(const Vector& c) { return "rgb(" + Num(c.x) + "," + Num(c.y) + "," + Num(c.z) + ")"; }

// An id of 0 or above prints as that number. A negative id means the colour was given as a vector,
// as with penId's starting -1, and prints as rgb(...).
std::string ColourText(Int32 id, const Vector& c) { return id >= 0 ? std::to_string(id) : Rgb(c); }
}  // namespace

namespace hosttest
{
// ---- plug-in folder ----------------------------------------------------------------------------

bool SetPluginFolder(const std::string& path, std::string* error)
{
	// When UsablePath rejects the path, the folder already stored is kept and error carries
	// UsablePath's reason.
	if (!hostcore::UsablePath(path, error))
		return false;
	Reg().pluginFolder = path;
	return true;
}

std::string PluginFolder() { return Reg().pluginFolder; }

// ---- dialogs -----------------------------------------------------------------------------------

std::vector<GeDialog*> OpenDialogs()
{
	std::vector<GeDialog*> out;
	// The registry's list can hold dialogs that are Closed; only opening or open ones are
	// returned, in opening order.
	for (DialogState* st : Reg().open)
		if (st->Active())
			out.push_back(st->dialog);
	return out;
}

GeDialog* FindDialog(Int32 pluginId)
{
	// When two active dialogs share a plugin id, the one opened first is returned.
	for (DialogState* st : Reg().open)
		if (st->Active() && st->pluginId == pluginId)
			return st->dialog;
	return nullptr;
}

GeDialog* CurrentModal()
{
	Registry& reg = Reg();
	// The innermost modal dialog is the one pushed last, at the back of the stack.
	return reg.modalStack.empty() ? nullptr : reg.modalStack.back()->dialog;
}

std::string LastModalJson() { return Reg().lastModalJson; }
// A null dialog counts as not modal and has plugin id 0.
bool IsModal(const GeDialog* dlg) { return dlg != nullptr && Access::State(dlg)->modal; }
Int32 DialogPluginId(const GeDialog* dlg) { return dlg != nullptr ? Access::State(dlg)->pluginId : 0; }

// ---- gadgets -----------------------------------------------------------------------------------

namespace
{
// A group without an id only arranges its gadgets: they count as the enclosing group's.
void AddressableChildren(const GadgetT* g, std::vector<Int32>& ids)
{
	// Recursion stops at a child that has an id, so that child's own gadgets are not listed. For
	// example, a group holding button 10 and an unnamed group with 11 and 12 lists 10, 11, 12.
	for (const auto& c : g->children)
	{
		if (c->id != IDC_STATIC)
			ids.push_back(c->id);
		else
			AddressableChildren(c.get(), ids);
	}
}
}  // namespace

// An unknown id or a null dialog returns the default GadgetInfo, with exists false.
GadgetInfo Gadget(GeDialog* dlg, Int32 id)
{
	GadgetInfo info;
	GadgetT* g = FindAny(dlg, id);
	if (g == nullptr)
		return info;
	info.exists = true;
	info.id = g->id;
	info.kind = KindName(g->kind);
	// enabled also takes the enclosing gadgets into account through EffectiveEnabled, while
	// ownEnabled is only the gadget's own switch.
	info.enabled = EffectiveEnabled(g);
	info.ownEnabled = g->enabled;
	info.hidden = g->hidden;
	info.fromResource = g->fromResource;
	// Text kinds keep their text in value; every other kind keeps its label or title in text.
	info.text = Utf8(IsTextKind(g->kind) ? g->value.GetString() : g->text);
	info.value = g->value;
	info.hasRange = g->hasRange;
	info.min = g->min;
	info.max = g->max;
	info.step = g->step;
	info.format = g->format;
	info.meter = g->meter;
	// A tab's entries are its pages, each with its id and title; every other kind lists its own
	// entries.
	if (g->kind == Kind::Tab)
	{
		for (const auto& page : g->children)
			info.entries.push_back(Entry{page->id, Utf8(page->text)});
	}
	else
	{
		for (const auto& e : g->entries)
			info.entries.push_back(Entry{e.first, Utf8(e.second)});
	}
	AddressableChildren(g, info.children);
	// This is true only for a scroll group that carries the status-bar flag.
	info.statusBar = g->kind == Kind::ScrollGroup && (g->scrollFlags & SCROLLGROUP_STATUSBAR) != 0;
	info.status = Utf8(g->status);
	info.width = g->width;
	info.height = g->height;
	info.settings = g->settings;
	info.image = Utf8(g->image.path);
	info.hasImage = g->image.has;
	info.imageWidth = g->image.width;
	info.imageHeight = g->image.height;
	info.secondImage = Utf8(g->second.path);
	// These bitmap-button settings are read for every kind, from the same settings container.
	info.tooltip = Utf8(g->settings.GetString(BITMAPBUTTON_TOOLTIP));
	info.button = g->settings.GetBool(BITMAPBUTTON_BUTTON);
	info.border = g->settings.GetInt32(BITMAPBUTTON_BORDER);
	info.link = Utf8(g->link);
	info.linkText = Utf8(g->linkText);
	// filename is filled only for a file-name field; for other kinds it keeps GadgetInfo's
	// default.
	if (g->kind == Kind::FileName)
		info.filename = Utf8(g->value.GetFilename().GetString());
	info.flags = g->flags;
	info.columns = g->columns;
	info.rows = g->rows;
	return info;
}

std::vector<Int32> GadgetIds(GeDialog* dlg)
{
	std::vector<Int32> ids;
	DialogState* st = StateOf(dlg);
	if (st == nullptr)
		return ids;
	// The walk is in layout order and skips the root and gadgets without an id. An id shared by
	// two gadgets is listed once for each of them.
	WalkLayout(st->root.get(), [&](GadgetT* g) {
		if (g->id != IDC_STATIC && g->kind != Kind::Root)
			ids.push_back(g->id);
	});
	return ids;
}

Int32 FirstGadgetOfKind(GeDialog* dlg, const std::string& kind)
{
	Int32 found = 0;
	DialogState* st = StateOf(dlg);
	if (st == nullptr)
		return 0;
	WalkLayout(st->root.get(), [&](GadgetT* g) {
		// The walk visits every gadget, but found stays at the first match in layout order. kind
		// is compared with KindName's spelling, and 0 means no gadget of that kind has an id.
		if (found == 0 && g->id != IDC_STATIC && kind == KindName(g->kind))
			found = g->id;
	});
	return found;
}

int LayoutChangedCount(GeDialog* dlg, Int32 id)
{
	GadgetT* g = FindAny(dlg, id);
	// The count is kept on the gadget itself; an unknown id gives 0.
	return g != nullptr ? g->layoutChanged : 0;
}

// ---- menus -------------------------------------------------------------------------------------

std::vector<MenuEntry> Menus(GeDialog* dlg)
{
	std::vector<MenuEntry> out;
	DialogState* st = StateOf(dlg);
	// A null dialog gives an empty list.
	if (st != nullptr)
		for (const MenuNode& m : st->menus)
			out.push_back(ToEntry(m));
	return out;
}

bool MenuFinished(GeDialog* dlg)
{
	DialogState* st = StateOf(dlg);
	return st != nullptr && st->menuFinished;
}

// ---- list views --------------------------------------------------------------------------------

std::vector<ListRow> ListRows(GeDialog* dlg, Int32 listId)
{
	// Rows are returned in the list's row order, each with its id and column container.
	std::vector<ListRow> rows;
	GadgetT* g = FindAny(dlg, listId);
	if (g != nullptr)
		for (const auto& [id, data] : g->listRows)
			rows.push_back(ListRow{id, data});
	return rows;
}

std::vector<Int32> ListSelection(GeDialog* dlg, Int32 listId)
{
	GadgetT* g = FindAny(dlg, listId);
	// A copy of the selection, as row ids in row order; empty for an unknown list.
	return g != nullptr ? g->listSelection : std::vector<Int32>();
}

BaseContainer ListLayout(GeDialog* dlg, Int32 listId)
{
	GadgetT* g = FindAny(dlg, listId);
	return g != nullptr ? g->listLayout : BaseContainer();
}

int ListDataChangedCount(GeDialog* dlg, Int32 listId)
{
	GadgetT* g = FindAny(dlg, listId);
	return g != nullptr ? g->dataChanged : 0;
}

// ---- user areas --------------------------------------------------------------------------------

std::string DrawOpText(const DrawOp& op)
{
	// Each op becomes one line of text. For example, a red Rectangle from 0,0 to 10,10 reads "rect
	// 0 0 10 10 rgb(1,0,0)".
	switch (op.kind)
	{
		case DrawOp::Kind::Paint:
			return "paint " + std::to_string(op.x1) + " " + std::to_string(op.y1) + " " + std::to_string(op.x2) + " " + std::to_string(op.y2);
		case DrawOp::Kind::OffScreenOn:
			return "offscreen";
		case DrawOp::Kind::Pen:
			return "pen " + ColourText(op.colourId, op.colour);
		case DrawOp::Kind::Rectangle:
		case DrawOp::Kind::Line:
			return std::string(op.kind == DrawOp::Kind::Rectangle ? "rect " : "line ") + std::to_string(op.x1) + " " +
				std::to_string(op.y1) + " " + std::to_string(op.x2) + " " + std::to_string(op.y2) + " " + Rgb(op.colour);
		case DrawOp::Kind::TextColour:
			return "textcol " + ColourText(op.colourId, op.colour) + " " + ColourText(op.backgroundId, op.background);
		case DrawOp::Kind::Font:
			return "font " + std::to_string(op.flags);
		case DrawOp::Kind::Text:
			return "text '" + op.text + "' " + std::to_string(op.x1) + " " + std::to_string(op.y1) + " flags " + std::to_string(op.flags);
		case DrawOp::Kind::Bitmap:
			return "bitmap '" + hostcore::ShownText(op.bitmap) + "' " + std::to_string(op.bitmapWidth) + "x" + std::to_string(op.bitmapHeight) + " to " +
				std::to_string(op.x1) + " " + std::to_string(op.y1) + " " + std::to_string(op.x2) + " " + std::to_string(op.y2) +
				" from " + std::to_string(op.sx) + " " + std::to_string(op.sy) + " " + std::to_string(op.sw) + " " +
				std::to_string(op.sh) + " mode " + std::to_string(op.flags);
	}
	// A kind the switch does not name prints as "?".
	return "?";
}

GeUserArea* AttachedUserArea(GeDialog* dlg, Int32 id)
{
	// nullptr when the gadget is missing or no user area is attached to it.
	GadgetT* g = FindAny(dlg, id);
	return g != nullptr && g->uaLink != nullptr ? g->uaLink->ua : nullptr;
}

std::vector<DrawOp> UserAreaDraws(GeDialog* dlg, Int32 id)
{
	GeUserArea* ua = AttachedUserArea(dlg, id);
	return ua != nullptr ? UserAreaDraws(*ua) : std::vector<DrawOp>();
}

std::vector<DrawOp> UserAreaDraws(const GeUserArea& ua) { return Access::Link(ua)->ops; }

std::vector<DrawOp> LastPaint(GeDialog* dlg, Int32 id)
{
	GeUserArea* ua = AttachedUserArea(dlg, id);
	return ua != nullptr ? LastPaint(*ua) : std::vector<DrawOp>();
}

std::vector<DrawOp> LastPaint(const GeUserArea& ua) { return AfterLastPaint(Access::Link(ua)->ops); }
int PaintCount(const GeUserArea& ua) { return Access::Link(ua)->paints; }

// The op list and the paint count are reset together, so that LastPaint and PaintCount afterwards
// only reflect new drawing.
void ClearDraws(GeUserArea& ua)
{
	Access::Link(ua)->ops.clear();
	Access::Link(ua)->paints = 0;
}

// Returns false when the id has no gadget or no attached user area.
bool ResizeUserArea(GeDialog* dlg, Int32 id, Int32 w, Int32 h)
{
	GadgetT* g = FindAny(dlg, id);
	if (g == nullptr || g->uaLink == nullptr)
		return false;
	UserAreaLink* link = g->uaLink;
	link->width = w;
	link->height = h;
	// Sized runs before the paint, so the area can lay itself out for the new size first.
	// PaintArea does nothing while the window is not active.
	link->ua->Sized(w, h);
	PaintArea(link);
	return true;
}

std::vector<DrawOp> PaintUserArea(GeUserArea& ua, Int32 w, Int32 h)
{
	UserAreaLink* link = Access::Link(ua);
	// An area attached to a gadget paints at the size stored on its link, and w and h are not
	// used; a detached area paints at w by h.
	if (link->gadget != nullptr)
		PaintArea(link);
	else
		PaintDetached(link, w, h);
	// Only the ops of this paint are returned, not those of earlier paints.
	return AfterLastPaint(link->ops);
}

// ---- bitmaps -----------------------------------------------------------------------------------

std::string BitmapSource(const BaseBitmap* bmp) { return bmp != nullptr ? Access::Source(*bmp).GetSystemPath() : std::string(); }

// Returns false for a gadget that is not a bitmap button and when there is nothing to draw. The
// first draw of a picture from a file decodes it, which PictureDecodes counts.
bool DrawBitmapButton(GeDialog* dlg, Int32 id, bool second)
{
	GadgetT* g = FindAny(dlg, id);
	if (g == nullptr || g->kind != Kind::BitmapButton)
		return false;
	return DrawImage(second ? g->second : g->image);
}

int PictureDecodes() { return PixelDecodes(); }

// ---- records -----------------------------------------------------------------------------------

const std::vector<BoxRecord>& Boxes() { return Reg().boxes; }
void ClearBoxes() { Reg().boxes.clear(); }

const std::vector<std::string>& GuiErrors() { return Reg().errors; }
void ClearGuiErrors() { Reg().errors.clear(); }

const std::vector<std::string>& ResourceErrors() { return Reg().resourceErrors; }
void ClearResourceErrors() { Reg().resourceErrors.clear(); }

const std::vector<std::string>& RefusedGadgetCalls() { return Reg().refusedCalls; }
void ClearRefusedGadgetCalls() { Reg().refusedCalls.clear(); }

void SetGuiEcho(bool echo) { Reg().echo = echo; }

// ---- reset -------------------------------------------------------------------------------------

void ResetGui()
{
	// Queues, records and the plug-in folder are cleared; the open dialogs, the modal stack and
	// the echo setting are left as they are.
	Registry& reg = Reg();
	reg.modalQueue.clear();
	reg.answers.clear();
	reg.boxes.clear();
	reg.errors.clear();
	reg.resourceErrors.clear();
	reg.refusedCalls.clear();
	reg.lastModalJson.clear();
	reg.pluginFolder.clear();
}
}  // namespace hosttest
