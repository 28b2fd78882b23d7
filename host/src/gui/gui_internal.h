// What the gui's files share beyond the host API: the dialog state (gadget trees, the attachments
// of user areas and list views), the registry of open dialogs, queues and records that the
// harness (harness*.cpp) reads and fills, and the hooks between the files. Only the gui's own
// files include it.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "c4d.h"
#include "core/core_internal.h"
#include "hosttest/gui.h"
#include "hosttest/harness.h"

namespace hostgui
{
enum class Kind
{
	Root,
	Group,
	Tab,
	ScrollGroup,
	RadioGroup,
	DlgGroup,
	StaticText,
	Button,
	CheckBox,
	ComboBox,
	PopupButton,
	EditText,
	MultiLineEdit,
	EditNumber,
	EditNumberArrows,
	EditSlider,
	Slider,
	UserArea,
	ListView,
	Separator,
	BitmapButton,
	HyperLink,
	FileName
};

const char* KindName(Kind kind);
bool IsGroupKind(Kind kind);
bool IsNumberKind(Kind kind);
bool IsChoiceKind(Kind kind);  // combo box, popup button, radio group
bool IsTextKind(Kind kind);    // static text, edit text, multi-line edit
// The custom GUI type of a kind (0 for the built-in gadgets) and back.
Int32 CustomGuiType(Kind kind);
bool KindOfCustomGui(Int32 type, Kind* kind);
// The module's handle to a gadget of the kind: its custom GUI class, or a plain C4DGadget.
std::unique_ptr<C4DGadget> MakeHandle(Kind kind);

struct Image
{
	maxon::String path;  // empty when set from a bitmap or cleared
	bool has = false;
	Int32 width = 0;   // from the picture's header
	Int32 height = 0;
	BaseBitmap* owned = nullptr;  // a bitmap handed over with copybmp false
	// A picture from a file is decoded when it is first drawn, and only then: its pixels, or
	// nothing when they turned out broken.
	bool drawn = false;
	std::vector<UChar> pixels;
};

struct DialogState;
struct ListLink;

struct Gadget
{
	explicit Gadget(Kind k) : kind(k) {}
	~Gadget();
	Gadget(const Gadget&) = delete;
	Gadget& operator=(const Gadget&) = delete;

	// A child with the id (a tab's page), an entry with the id (a choice's).
	bool HasChild(Int32 childId) const;
	bool HasEntry(Int32 entryId) const;

	Int32 id = 0;
	Kind kind;
	Gadget* parent = nullptr;
	DialogState* dialog = nullptr;
	std::vector<std::unique_ptr<Gadget>> children;
	bool fromResource = false;
	bool enabled = true;
	bool hidden = false;
	maxon::String text;  // label, title
	GeData value;
	bool integer = false;  // a number field last set with SetInt32
	bool hasRange = false;
	Float min = maxon::LIMIT<Float64>::MIN;
	Float max = maxon::LIMIT<Float64>::MAX;
	Float step = 1.0;
	Int32 format = 0;
	bool meter = false;
	std::vector<std::pair<Int32, maxon::String>> entries;
	Int32 flags = 0;
	Int32 width = 0;
	Int32 height = 0;
	Int32 columns = 0;
	Int32 rows = 0;
	Int32 scrollFlags = 0;
	Int32 style = 0;  // tab style, edit flags, border style
	maxon::String status;
	BaseContainer settings;
	int layoutChanged = 0;
	std::unique_ptr<C4DGadget> handle;
	// Bitmap button.
	Image image;
	Image second;
	// Hyperlink.
	maxon::String link;
	maxon::String linkText;
	// List view.
	std::vector<std::pair<Int32, BaseContainer>> listRows;
	std::unordered_set<Int32> listIds;  // ids of listRows, so appending a row is not a search
	BaseContainer listLayout;
	std::vector<Int32> listSelection;  // row ids in row order
	int dataChanged = 0;
	Int32 multipleSelection = 0;
	ListLink* listLink = nullptr;
	// User area.
	UserAreaLink* uaLink = nullptr;
};

struct MenuNode
{
	std::string kind;
	Int32 id = 0;
	maxon::String text;
	std::vector<MenuNode> children;
};

enum class Phase
{
	Closed,
	Opening,
	Open
};

struct DialogState
{
	explicit DialogState(GeDialog* d);
	~DialogState();

	GeDialog* dialog;
	Phase phase = Phase::Closed;
	bool modal = false;
	bool modalResult = false;
	Int32 pluginId = 0;
	maxon::String title;
	std::unique_ptr<Gadget> root;
	Gadget* insertion = nullptr;
	std::vector<Gadget*> groupStack;
	std::unordered_map<Int32, std::vector<Gadget*>> index;
	std::vector<MenuNode> menus;
	std::vector<std::vector<MenuNode>*> menuStack;
	bool menuFinished = false;

	bool Active() const { return phase != Phase::Closed; }
	// First gadget added with id (id 0 is never found).
	Gadget* Find(Int32 id) const;
	// Find, only while the window is opening or open.
	Gadget* FindActive(Int32 id) const { return Active() ? Find(id) : nullptr; }
	// FindActive for a gadget call of module code: a window that is opening or open and lacks the
	// id records the call as refused.
	Gadget* Addressed(const char* call, Int32 id) const;
	// One gadget call of module code (Enable, SetInt32, GetString, AttachUserArea, ...): apply does
	// it to the gadget Addressed finds and answers a Reply. False without a gadget, and for a
	// refused call, which is recorded.
	template <typename Apply>
	bool WithGadget(const char* call, Int32 id, Apply&& apply) const;
	// A new gadget at the insertion point.
	Gadget* Add(Kind kind, Int32 id);
	// Adds a built gadget (with its subtree) under parent and indexes it.
	Gadget* Adopt(Gadget* parent, std::unique_ptr<Gadget> g);
	void Unindex(Gadget* g);
	void RemoveChildren(Gadget* g);
	// Forgets the whole layout (a new window is being built).
	void ClearLayout();
};

bool EffectiveEnabled(const Gadget* g);

// Visits g and every gadget inside it in layout order (a loop: layouts can nest deep).
template <typename Visit>
void WalkLayout(Gadget* g, Visit&& visit)
{
	std::vector<Gadget*> todo{g};
	while (!todo.empty())
	{
		Gadget* cur = todo.back();
		todo.pop_back();
		visit(cur);
		for (auto it = cur->children.rbegin(); it != cur->children.rend(); ++it)
			todo.push_back(it->get());
	}
}

struct UserAreaLink
{
	GeUserArea* ua = nullptr;
	Gadget* gadget = nullptr;
	Int32 width = 0;
	Int32 height = 0;
	std::vector<hosttest::DrawOp> ops;
	int paints = 0;
	Vector pen;
	Int32 penId = -1;
	Vector fg;
	Int32 fgId = COLOR_TEXT;
	Vector bg;
	Int32 bgId = COLOR_BG;
	Int32 font = FONT_STANDARD;
};

struct ListLink
{
	GeListView* view = nullptr;
	Gadget* gadget = nullptr;
};

struct ModalInput
{
	enum class Kind
	{
		Set,
		Click,
		SelectRow,
		Close,
		Action
	};
	Kind kind = Kind::Click;
	Int32 id = 0;
	std::string value;
	Int32 position = 0;
	std::function<void(GeDialog&)> action;
	std::string description;
};

struct Registry
{
	std::vector<DialogState*> open;  // non-modal, in opening order
	std::vector<DialogState*> modalStack;
	std::deque<ModalInput> modalQueue;
	std::deque<bool> answers;
	std::vector<hosttest::BoxRecord> boxes;
	std::vector<std::string> errors;
	std::vector<std::string> resourceErrors;
	std::vector<std::string> refusedCalls;
	std::string lastModalJson;
	std::string pluginFolder;
	bool echo = false;
};
Registry& Reg();

void RecordError(const std::string& text);
// Records a gadget call that g refuses (its kind takes no such call, or `why`) and returns false;
// a null g was recorded by DialogState::Addressed already.
bool Refuse(const char* call, const Gadget* g, const std::string& why = {});
void RecordResourceError(const std::string& text);

// ---- descriptions (resource_description.cpp) ---------------------------------------------------

// A plug-in node type's description resource: its parameters in the file's order. Areas that
// register node types read it through LoadDescription.
struct DescriptionParameter
{
	Int32 id = 0;
	std::string type;    // the element's keyword: "BOOL", "SHADERLINK", ...
	std::string symbol;  // the id's name; empty for an id given as a number
	std::string label;   // UTF-8, from the description's strings; empty without one
};
struct Description
{
	std::string name;
	std::string title;  // the description's own entry of its strings (UTF-8); empty without one
	std::vector<std::string> includes;
	std::vector<DescriptionParameter> parameters;
};
// Reads the description `name` of the plug-in folder root: res/description/<name>.res, and
// res/description/<name>.h and res/strings_en-US/description/<name>.str where they exist. False,
// with *out empty and the error recorded as a resource error (also on the console), when a file
// cannot be read or holds an error.
bool LoadDescription(const std::string& root, const std::string& name, Description* out);

// What a gadget call made of its gadget: done (true), refused because the gadget's kind takes no
// such call (false), or refused for a reason of its own (Refused).
struct Reply
{
	Reply(bool done) : done(done) {}
	static Reply Refused(std::string why)
	{
		Reply reply(false);
		reply.why = std::move(why);
		return reply;
	}

	bool done;
	std::string why;
};

template <typename Apply>
bool DialogState::WithGadget(const char* call, Int32 id, Apply&& apply) const
{
	Gadget* g = Addressed(call, id);
	if (g == nullptr)
		return false;
	const Reply reply = apply(*g);
	return reply.done || Refuse(call, g, reply.why);
}

// Fixed interface colours; false for an id without a colour.
bool ColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b);
Vector ColorVector(Int32 colorid);

// Opening and closing as the host does it.
void FinishOpen(DialogState* st);
void DoClose(DialogState* st, bool result);
// Paints an attached area over its whole surface (no-op when not attached to an active window).
void PaintArea(UserAreaLink* link);
void PaintDetached(UserAreaLink* link, Int32 w, Int32 h);
// The size of a user area gadget by the rule of GeUserArea.
void UserAreaSize(Gadget* g, GeUserArea* ua, Int32* w, Int32* h);

// The value a gadget of its kind starts with.
void SetDefaultValue(Gadget* g);

// Decodes the picture at path into RGB rows. With pixels nullptr only its header is read, for its
// size: nothing is decoded. A picture over the pixel limit is refused (OUTOFMEMORY) from its header.
IMAGERESULT DecodeImage(const Filename& path, Int32* width, Int32* height, std::vector<UChar>* pixels);
// Pictures whose pixels DecodeImage decoded since the last reset.
int PixelDecodes();
// Draws a bitmap button's picture as the window does: a picture from a file is decoded at its
// first draw and kept. False when there is nothing to draw.
bool DrawImage(Image& image);

// What a file-name field hands back for the path the user chose or typed: an absolute path, as a
// host's file and folder choosers give, so that a stored path names the same place whatever the
// working folder is later. A relative path is taken against the working folder; empty stays empty.
// False, with the reason in *error, for a path that names no file (hostcore::UsablePath), which
// cannot be chosen.
bool ChosenPath(const Filename& path, Filename* chosen, std::string* error);

// Every door the stand-in needs into the public classes.
struct Access
{
	static DialogState* State(const GeDialog* d) { return d->_state; }
	static Gadget* GadgetOf(const C4DGadget* g) { return g->_gadget; }
	static void SetGadget(C4DGadget* h, Gadget* g) { h->_gadget = g; }
	static UserAreaLink* Link(const GeUserArea& ua) { return ua._link; }
	static void SetOwner(GeUserArea& ua, GeDialog* d) { ua.dlg = d; }
	static ListLink* Link(const GeListView& lv) { return lv._link; }
	static ResourceData* Data(const GeResource& r) { return r._data; }
	static const Filename& Source(const BaseBitmap& b) { return b._source; }
	static void SetSource(BaseBitmap& b, const Filename& f) { b._source = f; }
};

std::string Utf8(const maxon::String& s);
maxon::String FromUtf8(const std::string& s);

// ---- the harness (harness*.cpp) ------------------------------------------------------------

// What a modal dialog needs of the harness while it waits for the user: the scripted user plays
// the next queued input on it (false when none is queued; an input that cannot be applied is
// recorded in GuiErrors), and, as it closes, the harness keeps it in JSON for LastModalJson.
bool PlayModalInput(DialogState* st);
void KeepLastModal(DialogState* st);

// The state of a dialog the harness was handed; nullptr for none.
inline DialogState* StateOf(const GeDialog* dlg) { return dlg != nullptr ? Access::State(dlg) : nullptr; }
}  // namespace hostgui
