// The gui's harness in JSON (hosttest/gui.h, DialogJson): a dialog as one JSON document, the shape
// that velkin-host prints and scripts read. Its keys are stable.
#include <cmath>

#include <nlohmann/json.hpp>

#include "gui/gui_internal.h"

using namespace hostgui;
using json = nlohmann::ordered_json;
using GadgetT = hostgui::Gadget;

namespace
{
// Both integer widths come out as a JSON integer through GetInt64. Any type not listed becomes
// null.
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
	// Reads the bytes from the highest down, so a code such as 'name' comes out in its written
	// order. Where char is signed, a byte above 0x7E turns negative and is caught by the test
	// against 0x20. An id of 0 gives an empty string, because its first byte is below 0x20.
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

// A column whose id spells four printable characters is keyed by that code; any other column is
// keyed by its decimal number.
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

// Columns keep the container's order, since ordered_json keeps insertion order. A row counts as
// selected when its id appears in listSelection, which is searched once per row.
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

// A separator carries only its kind, a submenu its text and children but no id, and every other
// kind its id and text.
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

// ---- one gadget --------------------------------------------------------------------------------

json ValueJson(const GadgetT* g)
{
	// A check box comes out as a bool. A number field last set with SetInt32 comes out as the
	// nearest integer to its stored float, so 2.9999999 gives 3.
	if (g->kind == Kind::CheckBox)
		return g->value.GetBool();
	if (IsNumberKind(g->kind) && g->integer)
		return static_cast<Int64>(std::llround(g->value.GetFloat()));
	return DataJson(g->value);
}

json EntriesJson(const hosttest::GadgetInfo& info)
{
	json entries = json::array();
	for (const hosttest::Entry& e : info.entries)
		entries.push_back(json{{"id", e.id}, {"text", e.text}});
	return entries;
}

void AddRange(json& j, const hosttest::GadgetInfo& info)
{
	j["min"] = info.min;
	j["max"] = info.max;
	j["step"] = info.step;
	j["format"] = FormatJson(info.format);
	j["meter"] = info.meter;
}

// What the last paint shows: its size, its texts and pictures in order and the colour of its
// last fill.
void AddPaint(json& j, UserAreaLink& link)
{
	// Only the ops after the last Paint are read. fill stays null when that paint drew no
	// rectangle; otherwise it holds the last rectangle's colour.
	j["size"] = json::array({link.width, link.height});
	json texts = json::array();
	json images = json::array();
	json fill = nullptr;
	for (const hosttest::DrawOp& op : hosttest::LastPaint(*link.ua))
	{
		if (op.kind == hosttest::DrawOp::Kind::Text)
			texts.push_back(op.text);
		else if (op.kind == hosttest::DrawOp::Kind::Bitmap)
			images.push_back(hostcore::ShownText(op.bitmap));
		else if (op.kind == hosttest::DrawOp::Kind::Rectangle)
			fill = json::array({op.colour.x, op.colour.y, op.colour.z});
	}
	j["texts"] = texts;
	j["images"] = images;
	j["fill"] = fill;
}

// The keys of the gadget's own kind.
void AddKindFields(json& j, const GadgetT* g, const hosttest::GadgetInfo& info)
{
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
				AddPaint(j, *g->uaLink);
			break;
		default:
			break;
	}
}

json GadgetJson(GeDialog* dlg, const GadgetT* g)
{
	// The info is fetched again by id through hosttest::Gadget, so it comes from
	// DialogState::Find's gadget for that id.
	const hosttest::GadgetInfo info = hosttest::Gadget(dlg, g->id);
	json j{{"kind", info.kind}, {"value", ValueJson(g)}, {"enabled", info.enabled}, {"text", info.text}};
	if (info.hidden)
		j["hidden"] = true;
	if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
		j["entries"] = EntriesJson(info);
	if (info.hasRange)
		AddRange(j, info);
	if (info.statusBar)
		j["status"] = info.status;
	// Every group kind except a dialog group lists its addressable children.
	if (IsGroupKind(g->kind) && g->kind != Kind::DlgGroup)
		j["children"] = info.children;
	AddKindFields(j, g, info);
	return j;
}

json ThumbnailJson(const GadgetT* g)
{
	return json{{"id", g->id},
		{"image", Utf8(g->image.path)},
		{"imageSize", ImageSizeJson(g->image)},
		{"tooltip", Utf8(g->settings.GetString(BITMAPBUTTON_TOOLTIP))}};
}
}  // namespace

// ---- the dialog --------------------------------------------------------------------------------

namespace hosttest
{
std::string DialogJson(GeDialog* dlg)
{
	DialogState* st = StateOf(dlg);
	if (st == nullptr)
		return "null";
	json gadgets = json::object();
	json thumbnails = json::array();
	const GadgetT* firstList = nullptr;
	const GadgetT* firstStatus = nullptr;
	// Gadgets are visited in layout order. The first gadget with a given id claims its key and
	// later ones are skipped. The top-level rows and status come from the first list view and the
	// first status-bar scroll group found. Thumbnails take every bitmap button not built from a
	// resource, including those without an id.
	WalkLayout(st->root.get(), [&](GadgetT* g) {
		if (g->kind == Kind::Root)
			return;
		if (g->id != IDC_STATIC && !gadgets.contains(std::to_string(g->id)))
			gadgets[std::to_string(g->id)] = GadgetJson(dlg, g);
		if (firstList == nullptr && g->kind == Kind::ListView)
			firstList = g;
		if (firstStatus == nullptr && g->kind == Kind::ScrollGroup && (g->scrollFlags & SCROLLGROUP_STATUSBAR) != 0)
			firstStatus = g;
		if (g->kind == Kind::BitmapButton && !g->fromResource)
			thumbnails.push_back(ThumbnailJson(g));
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
	// No indentation, and invalid UTF-8 is replaced with U+FFFD rather than raising an exception.
	return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}
}  // namespace hosttest

namespace hostgui
{
// Stores the whole dialog as JSON, so LastModalJson can still show the modal dialog after it has
// closed.
void KeepLastModal(DialogState* st) { Reg().lastModalJson = hosttest::DialogJson(st->dialog); }
}  // namespace hostgui
