// The dialog state behind GeDialog: gadget trees with their id index, the attachments of user
// areas and list views, the registry of open dialogs, and the records the harness reads.
#include <algorithm>

#include "gui/gui_internal.h"

namespace hostgui
{
namespace
{
struct KindInfo
{
	Kind kind;
	const char* name;
};
// KindName searches this table one entry at a time; a kind missing from it is named "?".
constexpr KindInfo kKinds[] = {
	{Kind::Root, "root"},
	{Kind::Group, "group"},
	{Kind::Tab, "tab"},
	{Kind::ScrollGroup, "scrollgroup"},
	{Kind::RadioGroup, "radiogroup"},
	{Kind::DlgGroup, "dlggroup"},
	{Kind::StaticText, "statictext"},
	{Kind::Button, "button"},
	{Kind::CheckBox, "checkbox"},
	{Kind::ComboBox, "combobox"},
	{Kind::PopupButton, "popupbutton"},
	{Kind::EditText, "edittext"},
	{Kind::MultiLineEdit, "multilineedit"},
	{Kind::EditNumber, "editnumber"},
	{Kind::EditNumberArrows, "editnumberarrows"},
	{Kind::EditSlider, "editslider"},
	{Kind::Slider, "slider"},
	{Kind::UserArea, "userarea"},
	{Kind::ListView, "listview"},
	{Kind::Separator, "separator"},
	{Kind::BitmapButton, "bitmapbutton"},
	{Kind::HyperLink, "hyperlink"},
	{Kind::FileName, "filename"},
};
}  // namespace

const char* KindName(Kind kind)
{
	for (const KindInfo& k : kKinds)
		if (k.kind == kind)
			return k.name;
	return "?";
}

// RadioGroup counts both as a group here and as a choice in IsChoiceKind.
bool IsGroupKind(Kind kind)
{
	switch (kind)
	{
		case Kind::Root:
		case Kind::Group:
		case Kind::Tab:
		case Kind::ScrollGroup:
		case Kind::RadioGroup:
		case Kind::DlgGroup:
			return true;
		default:
			return false;
	}
}

bool IsNumberKind(Kind kind)
{
	return kind == Kind::EditNumber || kind == Kind::EditNumberArrows || kind == Kind::EditSlider || kind == Kind::Slider;
}

bool IsChoiceKind(Kind kind)
{
	return kind == Kind::ComboBox || kind == Kind::PopupButton || kind == Kind::RadioGroup;
}

bool IsTextKind(Kind kind)
{
	return kind == Kind::StaticText || kind == Kind::EditText || kind == Kind::MultiLineEdit;
}

// Returns 0 for every kind that is not one of the three custom GUIs; Add relies on this 0 to give
// such gadgets a plain C4DGadget handle.
Int32 CustomGuiType(Kind kind)
{
	switch (kind)
	{
		case Kind::BitmapButton:
			return CUSTOMGUI_BITMAPBUTTON;
		case Kind::HyperLink:
			return CUSTOMGUI_HYPER_LINK_STATIC;
		case Kind::FileName:
			return CUSTOMGUI_FILENAME;
		default:
			return 0;
	}
}

// The reverse of CustomGuiType over the same three kinds; *kind is written only when it returns
// true.
bool KindOfCustomGui(Int32 type, Kind* kind)
{
	switch (type)
	{
		case CUSTOMGUI_BITMAPBUTTON:
			*kind = Kind::BitmapButton;
			return true;
		case CUSTOMGUI_HYPER_LINK_STATIC:
			*kind = Kind::HyperLink;
			return true;
		case CUSTOMGUI_FILENAME:
			*kind = Kind::FileName;
			return true;
		default:
			return false;
	}
}

// The custom-GUI kinds get handles of their own class, and every other kind gets a plain
// C4DGadget.
std::unique_ptr<C4DGadget> MakeHandle(Kind kind)
{
	switch (kind)
	{
		case Kind::BitmapButton:
			return std::make_unique<BitmapButtonCustomGui>();
		case Kind::HyperLink:
			return std::make_unique<HyperLinkCustomGui>();
		case Kind::FileName:
			return std::make_unique<FilenameCustomGui>();
		default:
			return std::make_unique<C4DGadget>();
	}
}

// ---- gadgets -----------------------------------------------------------------------------------

Gadget::~Gadget()
{
	// The module's user areas and list views outlive the window: cut their links.
	if (uaLink != nullptr)
	{
		uaLink->gadget = nullptr;
		if (uaLink->ua != nullptr)
			Access::SetOwner(*uaLink->ua, nullptr);
	}
	if (listLink != nullptr)
		listLink->gadget = nullptr;
	// Only the bitmaps in the owned slots are freed here.
	BaseBitmap::Free(image.owned);
	BaseBitmap::Free(second.owned);
	// Clears the handle's pointer back to this gadget before the handle is destroyed with the
	// gadget's members.
	if (handle != nullptr)
		Access::SetGadget(handle.get(), nullptr);
}

bool Gadget::HasChild(Int32 childId) const
{
	for (const auto& c : children)
		if (c->id == childId)
			return true;
	return false;
}

bool Gadget::HasEntry(Int32 entryId) const
{
	// Entries are pairs, and their first member is the entry id.
	for (const auto& e : entries)
		if (e.first == entryId)
			return true;
	return false;
}

// A RadioGroup takes the choice branch and starts at Int32 0, like a Tab. Kinds that no branch
// matches, such as buttons and user areas, keep their value unchanged.
void SetDefaultValue(Gadget* g)
{
	if (g->kind == Kind::CheckBox)
		g->value = GeData(false);
	else if (IsNumberKind(g->kind))
		g->value = GeData(0.0);
	else if (IsTextKind(g->kind))
		g->value = GeData(maxon::String());
	else if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
		g->value = GeData(Int32(0));
	else if (g->kind == Kind::FileName)
		g->value = GeData(Filename());
}

// Walks from the gadget up to the root, and any disabled ancestor disables it: an enabled button
// in a disabled group gives false.
bool EffectiveEnabled(const Gadget* g)
{
	for (; g != nullptr; g = g->parent)
		if (!g->enabled)
			return false;
	return true;
}

DialogState::DialogState(GeDialog* d) : dialog(d)
{
	// The constructor already builds an empty root with the insertion point on it.
	ClearLayout();
}

DialogState::~DialogState()
{
	Registry& reg = Reg();
	// Removes this dialog from the open list and the modal stack so that the registry keeps no
	// pointer to it once it is destroyed.
	reg.open.erase(std::remove(reg.open.begin(), reg.open.end(), this), reg.open.end());
	reg.modalStack.erase(std::remove(reg.modalStack.begin(), reg.modalStack.end(), this), reg.modalStack.end());
	// The index holds raw pointers into the tree, so it is emptied before the tree is freed.
	index.clear();
	root.reset();
}

Gadget* DialogState::Find(Int32 id) const
{
	// IDC_STATIC gadgets are never indexed, so they can never be found.
	if (id == IDC_STATIC)
		return nullptr;
	auto it = index.find(id);
	if (it == index.end() || it->second.empty())
		return nullptr;
	// With duplicate ids, the first one entered is returned; Adopt enters a subtree in layout
	// order.
	return it->second.front();
}

Gadget* DialogState::Adopt(Gadget* parent, std::unique_ptr<Gadget> g)
{
	Gadget* raw = g.get();
	raw->parent = parent;
	parent->children.push_back(std::move(g));
	// Entering a gadget sets its dialog, points its handle back at it, and files it in the index
	// unless it is static.
	const auto enter = [this](Gadget* cur) {
		cur->dialog = this;
		if (cur->handle != nullptr)
			Access::SetGadget(cur->handle.get(), cur);
		if (cur->id != IDC_STATIC)
			index[cur->id].push_back(cur);
	};
	// A single gadget (a thumbnail, say) needs no walk; a group's subtree is indexed in layout order.
	if (raw->children.empty())
	{
		enter(raw);
		return raw;
	}
	WalkLayout(raw, [&](Gadget* cur) {
		enter(cur);
		// The parent links inside a subtree built elsewhere are reset to point into this tree.
		for (auto& child : cur->children)
			child->parent = cur;
	});
	return raw;
}

Gadget* DialogState::Add(Kind kind, Int32 id)
{
	auto g = std::make_unique<Gadget>(kind);
	g->id = id;
	if (CustomGuiType(kind) == 0)
		g->handle = std::make_unique<C4DGadget>();
	// A null insertion point falls back to the root.
	Gadget* parent = insertion != nullptr ? insertion : root.get();
	return Adopt(parent, std::move(g));
}

// Removes the gadget and its whole subtree from the index. Id lists that become empty are erased
// from the index.
void DialogState::Unindex(Gadget* g)
{
	if (g->id != IDC_STATIC)
	{
		auto it = index.find(g->id);
		if (it != index.end())
		{
			std::vector<Gadget*>& v = it->second;
			v.erase(std::remove(v.begin(), v.end(), g), v.end());
			if (v.empty())
				index.erase(it);
		}
	}
	for (auto& c : g->children)
		Unindex(c.get());
}

// The gadget g stays in the index and only its descendants leave it.
void DialogState::RemoveChildren(Gadget* g)
{
	for (auto& c : g->children)
		Unindex(c.get());
	// A group on the GroupBegin stack may sit inside the flushed group.
	auto inside = [g](Gadget* x) {
		for (Gadget* p = x; p != nullptr; p = p->parent)
			if (p->parent == g)
				return true;
		return false;
	};
	groupStack.erase(std::remove_if(groupStack.begin(), groupStack.end(), inside), groupStack.end());
	// An insertion point inside the flushed subtree falls back to g itself.
	if (insertion != nullptr && inside(insertion))
		insertion = g;
	// This must come last, because the inside checks above walk parent pointers of the gadgets
	// that this clear frees.
	g->children.clear();
}

void DialogState::ClearLayout()
{
	// The index is cleared before the old tree is replaced, so it never points into freed gadgets.
	index.clear();
	root = std::make_unique<Gadget>(Kind::Root);
	root->dialog = this;
	insertion = root.get();
	groupStack.clear();
	menus.clear();
	menuStack.clear();
	menuFinished = false;
	title = maxon::String();
}

// ---- registry ----------------------------------------------------------------------------------

Registry& Reg()
{
	// Created on first use, which also registers the reset step once; it is never deleted, so Reg
	// stays usable while other statics are destroyed.
	static Registry* reg = [] {
		hosttest::AddResetStep(&hosttest::ResetGui);
		return new Registry();
	}();
	return *reg;
}

void RecordError(const std::string& text)
{
	Registry& reg = Reg();
	reg.errors.push_back(text);
	// Errors are always kept, and they are echoed only when echo is set.
	if (reg.echo)
		hostcore::EchoLine("[error] " + text);
}

namespace
{
std::string DialogName(const DialogState* st)
{
	// Built by appending: GCC 12 at -O3 warns falsely on a literal + a temporary std::string.
	std::string name;
	// With no title the dialog is named by its plugin id, e.g. "dialog 1000"; with a title it is
	// named by the title in quotes.
	if (st->title.IsEmpty())
		name.append("dialog ").append(std::to_string(st->pluginId));
	else
		name.append("\"").append(Utf8(st->title)).append("\"");
	return name;
}
}  // namespace

Gadget* DialogState::Addressed(const char* call, Int32 id) const
{
	// An inactive dialog gives null without leaving any record.
	if (!Active())
		return nullptr;
	Gadget* g = Find(id);
	if (g == nullptr)
		Reg().refusedCalls.push_back(DialogName(this) + ": " + call + " " + std::to_string(id) + ": no such gadget");
	return g;
}

// Always returns false so that callers can return its result directly. A null gadget was already
// recorded by Addressed, so nothing is added here. With a reason, the line reads e.g. "dialog
// 1000: SetString 7 on a button: why".
bool Refuse(const char* call, const Gadget* g, const std::string& why)
{
	if (g == nullptr)
		return false;
	std::string text = DialogName(g->dialog) + ": " + call + " " + std::to_string(g->id) + " on a " + KindName(g->kind);
	if (!why.empty())
		text += ": " + why;
	Reg().refusedCalls.push_back(text);
	return false;
}

void RecordResourceError(const std::string& text)
{
	Reg().resourceErrors.push_back(text);
	// Resource errors are both kept and printed to the console.
	GePrint(FromUtf8(text));
}

std::string Utf8(const maxon::String& s) { return s.GetUtf8(); }

maxon::String FromUtf8(const std::string& s)
{
	return maxon::String(s.data(), static_cast<Int>(s.size()), maxon::STRINGENCODING::UTF8);
}

// ---- colours -----------------------------------------------------------------------------------

bool ColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b)
{
	struct Row
	{
		Int32 id, r, g, b;
	};
	// The fixed RGB values of the colour ids that the host knows.
	static constexpr Row kTable[] = {
		{COLOR_BG, 51, 51, 51},
		{COLOR_BGEDIT, 38, 38, 38},
		{COLOR_BGFOCUS, 66, 66, 66},
		{COLOR_TEXT, 204, 204, 204},
		{COLOR_TEXT_DISABLED, 120, 120, 120},
		{COLOR_TEXT_SELECTED, 255, 255, 255},
		{COLOR_EDGEWH, 90, 90, 90},
		{COLOR_EDGEDK, 20, 20, 20},
	};
	for (const Row& row : kTable)
	{
		if (row.id == colorid)
		{
			r = row.r;
			g = row.g;
			b = row.b;
			return true;
		}
	}
	// An unknown id gives black and false.
	r = g = b = 0;
	return false;
}

Vector ColorVector(Int32 colorid)
{
	Int32 r = 0, g = 0, b = 0;
	ColorRGB(colorid, r, g, b);
	// Scales 0 to 255 down to 0 to 1: COLOR_BG's 51 gives 0.2. An unknown id gives black.
	return Vector(r / 255.0, g / 255.0, b / 255.0);
}
}  // namespace hostgui
