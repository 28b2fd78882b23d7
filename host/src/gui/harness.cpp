// The harness side of the dialogs (hosttest/gui.h): reading gadgets, playing the user, the
// queues of modal input and answers, and the JSON dump of a dialog.
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "gui/gui_internal.h"

using namespace hostgui;
using json = nlohmann::ordered_json;
using GadgetT = hostgui::Gadget;

namespace hosttest
{
namespace
{
DialogState* StateOf(GeDialog* dlg) { return dlg != nullptr ? Access::State(dlg) : nullptr; }

GadgetT* FindAny(GeDialog* dlg, Int32 id)
{
	DialogState* st = StateOf(dlg);
	return st != nullptr ? st->Find(id) : nullptr;
}

template <typename F>
void Walk(GadgetT* g, F&& visit)
{
	std::vector<GadgetT*> todo{g};
	while (!todo.empty())
	{
		GadgetT* cur = todo.back();
		todo.pop_back();
		visit(cur);
		for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it)
			todo.push_back(it->get());
	}
}

std::string Describe(const GadgetT* g) { return "gadget " + std::to_string(g->id) + " (" + KindName(g->kind) + ")"; }

// The gadget as the user can reach it: in an open window, enabled and shown.
std::string Reach(GeDialog* dlg, Int32 id, GadgetT** out)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr || st->phase != Phase::Open)
		return "the dialog is not open";
	GadgetT* g = st->Find(id);
	if (g == nullptr)
		return "no gadget " + std::to_string(id);
	if (!EffectiveEnabled(g))
		return Describe(g) + " is disabled";
	for (GadgetT* p = g; p != nullptr; p = p->parent)
		if (p->hidden)
			return Describe(g) + " is hidden";
	*out = g;
	return std::string();
}

bool ParseBool(const std::string& text, bool* v)
{
	if (text == "true" || text == "1" || text == "on" || text == "yes")
		*v = true;
	else if (text == "false" || text == "0" || text == "off" || text == "no")
		*v = false;
	else
		return false;
	return true;
}

bool ParseInt(const std::string& text, Int32* v)
{
	if (text.empty())
		return false;
	std::size_t used = 0;
	try
	{
		long long n = std::stoll(text, &used, 10);
		if (used != text.size() || n < maxon::LIMIT<Int32>::MIN || n > maxon::LIMIT<Int32>::MAX)
			return false;
		*v = static_cast<Int32>(n);
		return true;
	}
	catch (...)
	{
		return false;
	}
}

// The typed value the text gives for gadget g, or an error.
std::string ValueFromText(const GadgetT* g, const std::string& text, GeData* value)
{
	switch (g->kind)
	{
		case Kind::CheckBox:
		{
			bool b = false;
			if (!ParseBool(text, &b))
				return "\"" + text + "\" is no check box value (true/false)";
			*value = GeData(b);
			return std::string();
		}
		case Kind::ComboBox:
		case Kind::PopupButton:
		case Kind::RadioGroup:
		case Kind::Tab:
		{
			Int32 id = 0;
			if (ParseInt(text, &id))
			{
				*value = GeData(id);
				return std::string();
			}
			if (g->kind == Kind::Tab)
			{
				for (const auto& page : g->children)
				{
					if (Utf8(page->text) == text)
					{
						*value = GeData(page->id);
						return std::string();
					}
				}
				return "no page \"" + text + "\" in " + Describe(g);
			}
			for (const auto& e : g->entries)
			{
				if (Utf8(e.second) == text)
				{
					*value = GeData(e.first);
					return std::string();
				}
			}
			return "no entry \"" + text + "\" in " + Describe(g);
		}
		case Kind::EditNumber:
		case Kind::EditNumberArrows:
		case Kind::EditSlider:
		case Kind::Slider:
		{
			std::size_t used = 0;
			double d = 0.0;
			try
			{
				d = std::stod(text, &used);
			}
			catch (...)
			{
				used = 0;
			}
			if (text.empty() || used != text.size() || !std::isfinite(d))
				return "\"" + text + "\" is no number";
			*value = GeData(d);
			return std::string();
		}
		case Kind::EditText:
		case Kind::MultiLineEdit:
			*value = GeData(FromUtf8(text));
			return std::string();
		case Kind::FileName:
			*value = GeData(Filename(FromUtf8(text)));
			return std::string();
		default:
			return Describe(g) + " takes no value";
	}
}

// Stores a typed value as the user's input would; returns the value Command reports.
std::string Store(GadgetT* g, const GeData& in, GeData* reported)
{
	switch (g->kind)
	{
		case Kind::CheckBox:
			g->value = GeData(in.GetBool());
			*reported = GeData(Int32(in.GetBool() ? 1 : 0));
			return std::string();
		case Kind::ComboBox:
		case Kind::PopupButton:
		case Kind::RadioGroup:
		{
			const Int32 id = in.GetInt32();
			bool found = false;
			for (const auto& e : g->entries)
				found = found || e.first == id;
			if (!found)
				return "no entry " + std::to_string(id) + " in " + Describe(g);
			g->value = GeData(id);
			*reported = GeData(id);
			return std::string();
		}
		case Kind::Tab:
		{
			const Int32 id = in.GetInt32();
			bool found = false;
			for (const auto& page : g->children)
				found = found || page->id == id;
			if (!found)
				return "no page " + std::to_string(id) + " in " + Describe(g);
			g->value = GeData(id);
			*reported = GeData(id);
			return std::string();
		}
		case Kind::EditNumber:
		case Kind::EditNumberArrows:
		case Kind::EditSlider:
		case Kind::Slider:
		{
			Float v = in.GetFloat();
			if (g->integer)
				v = std::round(v);
			if (g->min <= g->max)
				v = std::clamp(v, g->min, g->max);
			g->value = GeData(v);
			*reported = g->integer ? GeData(static_cast<Int32>(std::clamp(v, -2147483648.0, 2147483647.0))) : GeData(v);
			return std::string();
		}
		case Kind::EditText:
		case Kind::MultiLineEdit:
			g->value = GeData(in.GetType() == DA_STRING ? in.GetString() : in.GetFilename().GetString());
			*reported = g->value;
			return std::string();
		case Kind::FileName:
			g->value = GeData(in.GetFilename());
			*reported = g->value;
			return std::string();
		default:
			return Describe(g) + " takes no value";
	}
}

BaseContainer ActionMessage(Int32 id)
{
	BaseContainer msg(BFM_ACTION);
	msg.SetInt32(BFM_ACTION_ID, id);
	return msg;
}

const MenuNode* FindMenu(const std::vector<MenuNode>& level, Int32 id)
{
	for (const MenuNode& m : level)
	{
		if ((m.kind == "string" || m.kind == "command") && m.id == id)
			return &m;
		if (const MenuNode* found = FindMenu(m.children, id))
			return found;
	}
	return nullptr;
}

MenuEntry ToEntry(const MenuNode& m)
{
	MenuEntry e;
	e.kind = m.kind;
	e.id = m.id;
	e.text = Utf8(m.text);
	for (const MenuNode& c : m.children)
		e.children.push_back(ToEntry(c));
	return e;
}

std::vector<DrawOp> AfterLastPaint(const std::vector<DrawOp>& ops)
{
	auto it = ops.end();
	while (it != ops.begin())
	{
		--it;
		if (it->kind == DrawOp::Kind::Paint)
			return std::vector<DrawOp>(it + 1, ops.end());
	}
	return ops;
}

// ---- JSON --------------------------------------------------------------------------------------

json DataJson(const GeData& d)
{
	switch (d.GetType())
	{
		case DA_LONG:
		case DA_LLONG:
			return d.GetInt64();
		case DA_REAL:
			return d.GetFloat();
		case DA_STRING:
			return Utf8(d.GetString());
		case DA_FILENAME:
			return Utf8(d.GetFilename().GetString());
		case DA_VECTOR:
		{
			const Vector v = d.GetVector();
			return json::array({v.x, v.y, v.z});
		}
		default:
			return nullptr;
	}
}

// The four characters of a host code such as 'name' or 'frea'; empty when they are not all
// printable.
std::string FourChars(Int32 id)
{
	const auto u = static_cast<UInt32>(id);
	std::string s;
	for (int shift = 24; shift >= 0; shift -= 8)
	{
		const char c = static_cast<char>((u >> shift) & 0xFF);
		if (c < 0x20 || c > 0x7E)
			return {};
		s += c;
	}
	return s;
}

std::string ColumnKey(Int32 id)
{
	const std::string code = FourChars(id);
	return code.empty() ? std::to_string(id) : code;
}

// A number format as its code ("frea"), 0 and other numbers as they are.
json FormatJson(Int32 format)
{
	const std::string code = FourChars(format);
	return code.empty() ? json(format) : json(code);
}

json RowsJson(const GadgetT* g)
{
	json rows = json::array();
	for (const auto& [id, data] : g->listRows)
	{
		json columns = json::object();
		for (Int i = 0; i < data.GetEntryCount(); ++i)
			columns[ColumnKey(data.GetIndexId(i))] = DataJson(*data.GetIndexData(i));
		const bool selected = std::find(g->listSelection.begin(), g->listSelection.end(), id) != g->listSelection.end();
		rows.push_back(json{{"id", id}, {"columns", columns}, {"selected", selected}});
	}
	return rows;
}

json MenuJson(const MenuNode& m)
{
	json j{{"kind", m.kind}};
	if (m.kind != "separator" && m.kind != "sub")
		j["id"] = m.id;
	if (m.kind != "separator")
		j["text"] = Utf8(m.text);
	if (m.kind == "sub")
	{
		json children = json::array();
		for (const MenuNode& c : m.children)
			children.push_back(MenuJson(c));
		j["children"] = children;
	}
	return j;
}

json ImageSizeJson(const Image& image)
{
	if (!image.has)
		return nullptr;
	return json::array({image.width, image.height});
}

json GadgetJson(GeDialog* dlg, GadgetT* g)
{
	const GadgetInfo info = Gadget(dlg, g->id);
	json j{{"kind", info.kind}};
	if (g->kind == Kind::CheckBox)
		j["value"] = g->value.GetBool();
	else if (IsNumberKind(g->kind) && g->integer)
		j["value"] = static_cast<Int64>(std::llround(g->value.GetFloat()));
	else
		j["value"] = DataJson(g->value);
	j["enabled"] = info.enabled;
	j["text"] = info.text;
	if (info.hidden)
		j["hidden"] = true;
	if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
	{
		json entries = json::array();
		for (const Entry& e : info.entries)
			entries.push_back(json{{"id", e.id}, {"text", e.text}});
		j["entries"] = entries;
	}
	if (info.hasRange)
	{
		j["min"] = info.min;
		j["max"] = info.max;
		j["step"] = info.step;
		j["format"] = FormatJson(info.format);
		j["meter"] = info.meter;
	}
	if (info.statusBar)
		j["status"] = info.status;
	if (IsGroupKind(g->kind) && g->kind != Kind::DlgGroup)
		j["children"] = info.children;
	switch (g->kind)
	{
		case Kind::BitmapButton:
			j["image"] = info.image;
			j["imageSize"] = ImageSizeJson(g->image);
			j["tooltip"] = info.tooltip;
			j["button"] = info.button;
			j["border"] = info.border;
			break;
		case Kind::HyperLink:
			j["link"] = info.link;
			j["linkText"] = info.linkText;
			break;
		case Kind::FileName:
			j["filename"] = info.filename;
			break;
		case Kind::ListView:
			j["rows"] = RowsJson(g);
			j["selection"] = g->listSelection;
			break;
		case Kind::UserArea:
			if (g->uaLink != nullptr)
			{
				// What the last paint shows: its texts and pictures in order and the colour of its
				// last fill.
				j["size"] = json::array({g->uaLink->width, g->uaLink->height});
				json texts = json::array();
				json images = json::array();
				json fill = nullptr;
				for (const DrawOp& op : AfterLastPaint(g->uaLink->ops))
				{
					if (op.kind == DrawOp::Kind::Text)
						texts.push_back(op.text);
					else if (op.kind == DrawOp::Kind::Bitmap)
						images.push_back(op.bitmap);
					else if (op.kind == DrawOp::Kind::Rectangle)
						fill = json::array({op.colour.x, op.colour.y, op.colour.z});
				}
				j["texts"] = texts;
				j["images"] = images;
				j["fill"] = fill;
			}
			break;
		default:
			break;
	}
	return j;
}

std::string Num(Float v)
{
	char buf[64];
	std::snprintf(buf, sizeof buf, "%g", v);
	return buf;
}

std::string Rgb(const Vector& c) { return "rgb(" + Num(c.x) + "," + Num(c.y) + "," + Num(c.z) + ")"; }

std::string ColourText(Int32 id, const Vector& c) { return id >= 0 ? std::to_string(id) : Rgb(c); }
}  // namespace

// ---- plug-in folder ----------------------------------------------------------------------------

void SetPluginFolder(const std::string& path) { Reg().pluginFolder = path; }
std::string PluginFolder() { return Reg().pluginFolder; }

// ---- dialogs -----------------------------------------------------------------------------------

std::vector<GeDialog*> OpenDialogs()
{
	std::vector<GeDialog*> out;
	for (DialogState* st : Reg().open)
		if (st->Active())
			out.push_back(st->dialog);
	return out;
}

GeDialog* FindDialog(Int32 pluginId)
{
	for (DialogState* st : Reg().open)
		if (st->Active() && st->pluginId == pluginId)
			return st->dialog;
	return nullptr;
}

GeDialog* CurrentModal()
{
	Registry& reg = Reg();
	return reg.modalStack.empty() ? nullptr : reg.modalStack.back()->dialog;
}

std::string LastModalJson() { return Reg().lastModalJson; }
bool IsModal(const GeDialog* dlg) { return dlg != nullptr && Access::State(dlg)->modal; }
Int32 DialogPluginId(const GeDialog* dlg) { return dlg != nullptr ? Access::State(dlg)->pluginId : 0; }

// ---- gadgets -----------------------------------------------------------------------------------

namespace
{
// A group without an id only arranges its gadgets: they count as the enclosing group's.
void AddressableChildren(const GadgetT* g, std::vector<Int32>& ids)
{
	for (const auto& c : g->children)
	{
		if (c->id != IDC_STATIC)
			ids.push_back(c->id);
		else
			AddressableChildren(c.get(), ids);
	}
}
}  // namespace

GadgetInfo Gadget(GeDialog* dlg, Int32 id)
{
	GadgetInfo info;
	GadgetT* g = FindAny(dlg, id);
	if (g == nullptr)
		return info;
	info.exists = true;
	info.id = g->id;
	info.kind = KindName(g->kind);
	info.enabled = EffectiveEnabled(g);
	info.ownEnabled = g->enabled;
	info.hidden = g->hidden;
	info.fromResource = g->fromResource;
	const bool textKind = g->kind == Kind::StaticText || g->kind == Kind::EditText || g->kind == Kind::MultiLineEdit;
	info.text = Utf8(textKind ? g->value.GetString() : g->text);
	info.value = g->value;
	info.hasRange = g->hasRange;
	info.min = g->min;
	info.max = g->max;
	info.step = g->step;
	info.format = g->format;
	info.meter = g->meter;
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
	info.tooltip = Utf8(g->settings.GetString(BITMAPBUTTON_TOOLTIP));
	info.button = g->settings.GetBool(BITMAPBUTTON_BUTTON);
	info.border = g->settings.GetInt32(BITMAPBUTTON_BORDER);
	info.link = Utf8(g->link);
	info.linkText = Utf8(g->linkText);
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
	Walk(st->root.get(), [&](GadgetT* g) {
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
	Walk(st->root.get(), [&](GadgetT* g) {
		if (found == 0 && g->id != IDC_STATIC && kind == KindName(g->kind))
			found = g->id;
	});
	return found;
}

int LayoutChangedCount(GeDialog* dlg, Int32 id)
{
	GadgetT* g = FindAny(dlg, id);
	return g != nullptr ? g->layoutChanged : 0;
}

// ---- menus -------------------------------------------------------------------------------------

std::vector<MenuEntry> Menus(GeDialog* dlg)
{
	std::vector<MenuEntry> out;
	DialogState* st = StateOf(dlg);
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
			return "bitmap '" + op.bitmap + "' " + std::to_string(op.bitmapWidth) + "x" + std::to_string(op.bitmapHeight) + " to " +
				std::to_string(op.x1) + " " + std::to_string(op.y1) + " " + std::to_string(op.x2) + " " + std::to_string(op.y2) +
				" from " + std::to_string(op.sx) + " " + std::to_string(op.sy) + " " + std::to_string(op.sw) + " " +
				std::to_string(op.sh) + " mode " + std::to_string(op.flags);
	}
	return "?";
}

GeUserArea* AttachedUserArea(GeDialog* dlg, Int32 id)
{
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

void ClearDraws(GeUserArea& ua)
{
	Access::Link(ua)->ops.clear();
	Access::Link(ua)->paints = 0;
}

bool ResizeUserArea(GeDialog* dlg, Int32 id, Int32 w, Int32 h)
{
	GadgetT* g = FindAny(dlg, id);
	if (g == nullptr || g->uaLink == nullptr)
		return false;
	UserAreaLink* link = g->uaLink;
	link->width = w;
	link->height = h;
	link->ua->Sized(w, h);
	PaintArea(link);
	return true;
}

std::vector<DrawOp> PaintUserArea(GeUserArea& ua, Int32 w, Int32 h)
{
	UserAreaLink* link = Access::Link(ua);
	if (link->gadget != nullptr)
		PaintArea(link);
	else
		PaintDetached(link, w, h);
	return AfterLastPaint(link->ops);
}

// ---- bitmaps -----------------------------------------------------------------------------------

std::string BitmapSource(const BaseBitmap* bmp) { return bmp != nullptr ? Access::Source(*bmp).GetSystemPath() : std::string(); }

// ---- playing the user --------------------------------------------------------------------------

std::string UserSet(GeDialog* dlg, Int32 id, const std::string& value)
{
	GadgetT* g = nullptr;
	std::string failure = Reach(dlg, id, &g);
	if (!failure.empty())
		return failure;
	GeData typed;
	failure = ValueFromText(g, value, &typed);
	if (!failure.empty())
		return failure;
	return UserSetValue(dlg, id, typed);
}

std::string UserSetValue(GeDialog* dlg, Int32 id, const GeData& value)
{
	GadgetT* g = nullptr;
	std::string failure = Reach(dlg, id, &g);
	if (!failure.empty())
		return failure;
	GeData reported;
	failure = Store(g, value, &reported);
	if (!failure.empty())
		return failure;
	BaseContainer msg = ActionMessage(id);
	msg.SetData(BFM_ACTION_VALUE, reported);
	dlg->Command(id, msg);
	return std::string();
}

std::string SetValueOnly(GeDialog* dlg, Int32 id, const std::string& value)
{
	GadgetT* g = nullptr;
	std::string failure = Reach(dlg, id, &g);
	if (!failure.empty())
		return failure;
	GeData typed, reported;
	failure = ValueFromText(g, value, &typed);
	return failure.empty() ? Store(g, typed, &reported) : failure;
}

std::string Click(GeDialog* dlg, Int32 id)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr || st->phase != Phase::Open)
		return "the dialog is not open";
	if (st->Find(id) == nullptr)
		return ClickMenu(dlg, id);
	GadgetT* g = nullptr;
	std::string failure = Reach(dlg, id, &g);
	if (!failure.empty())
		return failure;
	BaseContainer msg = ActionMessage(id);
	switch (g->kind)
	{
		case Kind::Button:
			break;
		case Kind::BitmapButton:
			if (!g->settings.GetBool(BITMAPBUTTON_BUTTON))
				return Describe(g) + " is a picture, not a button";
			break;
		case Kind::CheckBox:
			g->value = GeData(!g->value.GetBool());
			msg.SetInt32(BFM_ACTION_VALUE, g->value.GetBool() ? 1 : 0);
			break;
		default:
			return Describe(g) + " cannot be clicked";
	}
	dlg->Command(id, msg);
	// The standard buttons end a modal dialog the dialog did not end itself.
	if (st->modal && st->phase != Phase::Closed)
	{
		if (id == IDC_OK && !dlg->AskClose())
			DoClose(st, true);
		else if (id == IDC_CANCEL)
			DoClose(st, false);
	}
	return std::string();
}

std::string ClickMenu(GeDialog* dlg, Int32 id)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr || st->phase != Phase::Open)
		return "the dialog is not open";
	if (FindMenu(st->menus, id) == nullptr)
		return "no gadget or menu entry " + std::to_string(id);
	dlg->Command(id, ActionMessage(id));
	return std::string();
}

std::string SelectRow(GeDialog* dlg, Int32 listId, Int32 position)
{
	GadgetT* g = nullptr;
	std::string failure = Reach(dlg, listId, &g);
	if (!failure.empty())
		return failure;
	if (g->kind != Kind::ListView)
		return Describe(g) + " is no list view";
	if (position < 0 || position >= static_cast<Int32>(g->listRows.size()))
		return "no row " + std::to_string(position) + " in " + Describe(g) + " (" + std::to_string(g->listRows.size()) + " rows)";
	const Int32 rowId = g->listRows[static_cast<std::size_t>(position)].first;
	g->listSelection = {rowId};
	BaseContainer msg = ActionMessage(listId);
	msg.SetInt32(BFM_ACTION_VALUE, LV_SIMPLE_SELECTIONCHANGED);
	msg.SetInt32(LV_SIMPLE_ITEM_ID, rowId);
	dlg->Command(listId, msg);
	return std::string();
}

std::string CloseDialog(GeDialog* dlg)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr || st->phase != Phase::Open)
		return "the dialog is not open";
	if (dlg->AskClose())
		return "AskClose kept \"" + Utf8(st->title) + "\" open";
	DoClose(st, false);
	return std::string();
}

// ---- modal dialogs and boxes -------------------------------------------------------------------

void QueueModalSet(Int32 id, const std::string& value)
{
	ModalInput in;
	in.kind = ModalInput::Kind::Set;
	in.id = id;
	in.value = value;
	Reg().modalQueue.push_back(std::move(in));
}

void QueueModalClick(Int32 id)
{
	ModalInput in;
	in.kind = ModalInput::Kind::Click;
	in.id = id;
	Reg().modalQueue.push_back(std::move(in));
}

void QueueModalSelectRow(Int32 listId, Int32 position)
{
	ModalInput in;
	in.kind = ModalInput::Kind::SelectRow;
	in.id = listId;
	in.position = position;
	Reg().modalQueue.push_back(std::move(in));
}

void QueueModalClose()
{
	ModalInput in;
	in.kind = ModalInput::Kind::Close;
	Reg().modalQueue.push_back(std::move(in));
}

void QueueModalAction(std::function<void(GeDialog&)> action, const std::string& description)
{
	ModalInput in;
	in.kind = ModalInput::Kind::Action;
	in.action = std::move(action);
	in.description = description;
	Reg().modalQueue.push_back(std::move(in));
}

std::size_t PendingModalInput() { return Reg().modalQueue.size(); }
void ClearModalQueue() { Reg().modalQueue.clear(); }

void QueueAnswer(bool yes) { Reg().answers.push_back(yes); }
std::size_t PendingAnswers() { return Reg().answers.size(); }

const std::vector<BoxRecord>& Boxes() { return Reg().boxes; }
void ClearBoxes() { Reg().boxes.clear(); }

const std::vector<std::string>& GuiErrors() { return Reg().errors; }
void ClearGuiErrors() { Reg().errors.clear(); }

const std::vector<std::string>& ResourceErrors() { return Reg().resourceErrors; }
void ClearResourceErrors() { Reg().resourceErrors.clear(); }

const std::vector<std::string>& RefusedGadgetCalls() { return Reg().refusedCalls; }
void ClearRefusedGadgetCalls() { Reg().refusedCalls.clear(); }

void SetGuiEcho(bool echo) { Reg().echo = echo; }

// ---- dumps -------------------------------------------------------------------------------------

std::string DialogJson(GeDialog* dlg)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr)
		return "null";
	json gadgets = json::object();
	json thumbnails = json::array();
	const GadgetT* firstList = nullptr;
	const GadgetT* firstStatus = nullptr;
	Walk(st->root.get(), [&](GadgetT* g) {
		if (g->kind == Kind::Root)
			return;
		if (g->id != IDC_STATIC && !gadgets.contains(std::to_string(g->id)))
			gadgets[std::to_string(g->id)] = GadgetJson(dlg, g);
		if (firstList == nullptr && g->kind == Kind::ListView)
			firstList = g;
		if (firstStatus == nullptr && g->kind == Kind::ScrollGroup && (g->scrollFlags & SCROLLGROUP_STATUSBAR) != 0)
			firstStatus = g;
		if (g->kind == Kind::BitmapButton && !g->fromResource)
			thumbnails.push_back(json{{"id", g->id},
				{"image", Utf8(g->image.path)},
				{"imageSize", ImageSizeJson(g->image)},
				{"tooltip", Utf8(g->settings.GetString(BITMAPBUTTON_TOOLTIP))}});
	});
	json menus = json::array();
	for (const MenuNode& m : st->menus)
		menus.push_back(MenuJson(m));
	json doc{{"title", Utf8(st->title)},
		{"open", st->phase == Phase::Open},
		{"modal", st->modal},
		{"pluginId", st->pluginId},
		{"gadgets", gadgets},
		{"menus", menus},
		{"rows", firstList != nullptr ? RowsJson(firstList) : json::array()},
		{"status", firstStatus != nullptr ? Utf8(firstStatus->status) : std::string()},
		{"thumbnails", thumbnails}};
	return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---- reset -------------------------------------------------------------------------------------

void ResetGui()
{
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
