// Dialogs of the host API: GeDialog (a window of gadgets addressed by numeric id), GeModalDialog,
// GeUserArea (a gadget that paints itself), the message and question boxes, and the constants
// the dialogs speak in.
//
// This is the headless stand-in. There is no screen: a dialog keeps its gadgets as a tree of
// values, a user area records what it draws, and a modal dialog hands control to the harness
// (hosttest/gui.h), which plays the user. Where the real host decides something the module has
// to live with, the decision is made once here and stated next to the declaration:
//
// - Gadget values. A check box holds a Bool; a drop-down, popup or radio group the id of its
//   chosen entry; a tab group the id of its shown page group; number fields and sliders a Float
//   (SetInt32 stores a whole number); text gadgets a String. Getters take an out-reference and
//   return false when the gadget does not exist or holds another kind of value (a check box
//   also reads as Int32 0/1, a number field as Int32 truncated toward zero and clipped to the
//   Int32 range, and as Bool when non-zero).
// - Ranges. SetInt32, SetFloat and SetMeter store min, max and step with the value and clamp the
//   value into [min, max] (when min <= max); a value the harness types into the field later is
//   clamped into the stored range the same way. A NaN value is stored as min.
// - Drop-downs start at the first entry of their resource CHILDS list (0 without one);
//   FreeChildren and AddChild never change the value. SetInt32 on a tab group with an id that
//   is not one of its pages changes nothing and returns false.
// - Open and closed. Gadget calls act while the dialog is opening (CreateLayout, InitValues) or
//   open; on a dialog that is not open they change nothing and return false. Close() asks
//   AskClose() first (true keeps the window open and Close returns false), then calls
//   DestroyWindow(). The gadgets of a closed window stay readable by the harness until the next
//   Open builds the layout anew.
// - Colours (GetColorRGB, DrawSetPen by id), fixed: see COLOR_* below. Unknown ids give false and
//   0, 0, 0.
// - Fonts: every font draws every character 7 pixels wide, lines 13 pixels high.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_core.h"
#include "c4d_file.h"
#include "c4d_resource.h"

class BaseBitmap;
class GeDialog;
class GeUserArea;

namespace hostgui
{
struct DialogState;
struct Gadget;
struct UserAreaLink;
struct Access;  // the stand-in's own way into the classes below
}  // namespace hostgui

// ---- ids and flags -----------------------------------------------------------------------------

// Gadget ids of the standard buttons (DLGGROUP { OK; CANCEL; }) and of unaddressed elements.
enum : Int32
{
	IDC_STATIC = 0,
	IDC_OK = 1,
	IDC_CANCEL = 2,
	IDC_HELP = 3
};

// Layout flags of gadgets and groups (resource ALIGN_*, CENTER_*, FIT_*, SCALE_*).
enum : Int32
{
	BFV_CENTER = 0,
	BFV_TOP = 1,
	BFV_BOTTOM = 2,
	BFV_FIT = 3,
	BFV_SCALE = 4,
	BFV_SCALEFIT = 7,
	BFV_MASK = 7,
	BFH_CENTER = 0,
	BFH_LEFT = 8,
	BFH_RIGHT = 16,
	BFH_FIT = 24,
	BFH_SCALE = 32,
	BFH_SCALEFIT = 56,
	BFH_MASK = 56
};

// Group border styles (resource BORDERSTYLE, BITMAPBUTTON_BORDER).
enum : Int32
{
	BORDER_NONE = 0,
	BORDER_THIN_IN = 1,
	BORDER_THIN_OUT = 2,
	BORDER_IN = 3,
	BORDER_OUT = 4,
	BORDER_GROUP_IN = 5,
	BORDER_GROUP_OUT = 6,
	BORDER_OUT2 = 7,
	BORDER_OUT3 = 8,
	BORDER_BLACK = 9,
	BORDER_GROUP_TOP = 14,
	BORDER_WITH_TITLE = 0x1000
};

// Group flags of GroupBegin.
enum : Int32
{
	BFV_GRIDGROUP_EQUALCOLS = 1,
	BFV_GRIDGROUP_EQUALROWS = 2,
	BFV_BORDERGROUP_CHECKBOX = 4,
	BFV_GRIDGROUP_ALLOW_WEIGHTS = 8
};

// Scroll group flags (resource SCROLL_*).
enum : Int32
{
	SCROLLGROUP_VERT = 1,
	SCROLLGROUP_HORIZ = 2,
	SCROLLGROUP_NOBLIT = 4,
	SCROLLGROUP_BORDERIN = 8,
	SCROLLGROUP_STATUSBAR = 16,
	SCROLLGROUP_AUTOHORIZ = 32,
	SCROLLGROUP_AUTOVERT = 64
};

// Tab group styles (resource SELECTION_*).
enum : Int32
{
	TAB_TABS = 0,
	TAB_NOSELECT = 1,
	TAB_CYCLE = 2,
	TAB_RADIO = 3,
	TAB_VLTABS = 4,
	TAB_VRTABS = 5
};

// Edit text flags.
enum : Int32
{
	EDITTEXT_PASSWORD = 1,
	EDITTEXT_HELPTEXT = 2
};

// GUI messages and their keys (values as the host publishes them where it does).
enum : Int32
{
	BFM_ACTION = 1648444244,         // 'bACT'
	BFM_ACTION_ID = 1835362660,      // 'meid': the gadget id
	BFM_ACTION_VALUE = 1835365985,   // 'meva': the gadget's new value, or a list-view event code
	BFM_ACTION_VALCHG = 1986226279,
	BFM_ACTION_STRCHG = 1835365236,
	BFM_ACTION_INDRAG = 1835361394,
	BFM_ASKCLOSE = 1634954083,
	BFM_SETSTATUSBAR = 0x73746174,   // 'stat': sent to a SCROLLGROUP with SCROLL_STATUSBAR
	BFM_STATUSBAR_TXT = 2,           // String: the status text
	BFM_STATUSBAR_PROGRESSON = 3,    // Bool
	BFM_STATUSBAR_PROGRESS = 4,      // Float 0..1
	BFM_STATUSBAR_HELP = 5           // String
};

// Interface colours. The stand-in answers these fixed RGB values (0..255):
//   COLOR_BG 1000             (51, 51, 51)    dialog background
//   COLOR_BGEDIT 1001         (38, 38, 38)
//   COLOR_BGFOCUS 1002        (66, 66, 66)
//   COLOR_TEXT 1003           (204, 204, 204)
//   COLOR_TEXT_DISABLED 1004  (120, 120, 120)
//   COLOR_TEXT_SELECTED 1005  (255, 255, 255)
//   COLOR_EDGEWH 1006         (90, 90, 90)
//   COLOR_EDGEDK 1007         (20, 20, 20)
//   COLOR_TRANS 1100          no colour: a transparent text background (GetColorRGB gives false)
enum : Int32
{
	COLOR_BG = 1000,
	COLOR_BGEDIT = 1001,
	COLOR_BGFOCUS = 1002,
	COLOR_TEXT = 1003,
	COLOR_TEXT_DISABLED = 1004,
	COLOR_TEXT_SELECTED = 1005,
	COLOR_EDGEWH = 1006,
	COLOR_EDGEDK = 1007,
	COLOR_TRANS = 1100
};

// Fonts of DrawSetFont. Metrics are the same for all: 7 px per character, 13 px per line.
enum : Int32
{
	FONT_DEFAULT = 0,
	FONT_STANDARD = 1,
	FONT_BOLD = 2,
	FONT_MONOSPACED = 3,
	FONT_BIG = 4,
	FONT_BIG_BOLD = 5
};

// DrawText alignment: x, y name the point the text is aligned to.
enum : Int32
{
	DRAWTEXT_HALIGN_LEFT = 0,
	DRAWTEXT_HALIGN_CENTER = 1,
	DRAWTEXT_HALIGN_RIGHT = 2,
	DRAWTEXT_HALIGN_MASK = 3,
	DRAWTEXT_VALIGN_TOP = 0,
	DRAWTEXT_VALIGN_CENTER = 4,
	DRAWTEXT_VALIGN_BOTTOM = 8,
	DRAWTEXT_VALIGN_MASK = 12,
	DRAWTEXT_STD_ALIGN = DRAWTEXT_HALIGN_LEFT | DRAWTEXT_VALIGN_TOP
};

// DrawBitmap modes.
enum : Int32
{
	BMP_NORMAL = 0,
	BMP_NORMALSCALED = 1,
	BMP_ALLOWALPHA = 2,
	BMP_TRANSPARENTALPHA = 4
};

enum class DLG_TYPE
{
	MODAL = 10,
	MODAL_RESIZEABLE = 11,
	ASYNC = 20,
	ASYNC_POPUP_RESIZEABLE = 21,
	ASYNC_POPUPEDIT = 22,
	ASYNC_TOOLBAR = 23,
	ASYNC_FULLSCREEN_WORK = 24,
	ASYNC_FULLSCREEN_MONITOR = 25,
	DUMMY = 30
};

enum class OPENDIALOGFLAGS
{
	NONE = 0,
	CENTERMOUSE = 1,
	CENTERWINDOW = 2
};

enum class USERAREAFLAGS
{
	NONE = 0,
	TABSTOP = 1,
	HANDLEFOCUS = 2,
	COREMESSAGE = 4,
	SYNCMESSAGE = 8,
	DONT_MIRROR = 16
};
constexpr USERAREAFLAGS operator|(USERAREAFLAGS a, USERAREAFLAGS b)
{
	return static_cast<USERAREAFLAGS>(static_cast<Int32>(a) | static_cast<Int32>(b));
}
constexpr USERAREAFLAGS operator&(USERAREAFLAGS a, USERAREAFLAGS b)
{
	return static_cast<USERAREAFLAGS>(static_cast<Int32>(a) & static_cast<Int32>(b));
}

// ---- gadgets -----------------------------------------------------------------------------------

// One gadget of an open dialog. Custom GUIs (BitmapButtonCustomGui, ...) derive from it, so the
// result of AddCustomGui / FindCustomGui is cast to the concrete class. The dialog owns it: the
// pointer is valid until the gadget is flushed, or the dialog's layout is built anew or destroyed.
class C4DGadget
{
public:
	C4DGadget() = default;
	virtual ~C4DGadget() = default;
	C4DGadget(const C4DGadget&) = delete;
	C4DGadget& operator=(const C4DGadget&) = delete;

	Int32 GetId() const;

private:
	friend struct hostgui::Access;
	hostgui::Gadget* _gadget = nullptr;
};

// A gadget argument: a numeric id or a gadget pointer.
class GadgetPtr
{
public:
	GadgetPtr(Int32 id) : _id(id) {}  // NOLINT: implicit as in the host
	GadgetPtr(const C4DGadget* gadget) : _id(gadget != nullptr ? gadget->GetId() : IDC_STATIC) {}  // NOLINT
	Int32 GetId() const { return _id; }

private:
	Int32 _id;
};

// ---- GeDialog ----------------------------------------------------------------------------------

// Derive, override the hooks, Open().
class GeDialog
{
public:
	GeDialog();
	virtual ~GeDialog();
	GeDialog(const GeDialog&) = delete;
	GeDialog& operator=(const GeDialog&) = delete;

	// Hooks, called by the host.
	virtual Bool CreateLayout() { return true; }
	virtual Bool InitValues() { return true; }
	virtual Bool CoreMessage(Int32 /*id*/, const BaseContainer& /*msg*/) { return true; }
	// A gadget or menu entry was used. msg holds BFM_ACTION_ID (the id) and, for gadgets with a
	// value, BFM_ACTION_VALUE (the new value; a list-view event code for list views).
	virtual Bool Command(Int32 /*id*/, const BaseContainer& /*msg*/) { return false; }
	// Return false to let the window close.
	virtual Bool AskClose() { return false; }
	virtual Int32 Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return 0; }
	virtual void Timer(const BaseContainer& /*msg*/) {}
	virtual void DestroyWindow() {}

	// ASYNC types: runs CreateLayout, then InitValues, and returns true with the window open (or
	// false, closed again, when CreateLayout returns false). Opening an open dialog returns true
	// and builds nothing. MODAL types: as GeModalDialog::Open, returning when the dialog closed.
	Bool Open(DLG_TYPE dlgtype, Int32 pluginid, Int32 xpos = -1, Int32 ypos = -1, Int32 defaultw = 0, Int32 defaulth = 0,
		Int32 subid = 0, OPENDIALOGFLAGS flags = OPENDIALOGFLAGS::NONE);
	// No saved layouts exist in the stand-in: always false.
	Bool RestoreLayout(Int32 pluginid, Int32 subid, void* secret);
	// Asks AskClose, then closes; false when AskClose kept the window open or it was not open.
	Bool Close();
	Bool IsOpen() const;
	Bool IsVisible() const { return IsOpen(); }
	Bool IsMinimized() const { return false; }
	Int32 GetId() const;
	void SetTimer(Int32 milliseconds);

	void SetTitle(const maxon::String& title);
	maxon::String GetTitle() const;

	// Builds the layout from res/dialogs/<NAME>.res where NAME is the c4d_symbols.h enumerator
	// whose value is id; lr nullptr means the module's g_resource (resolved in the module, as the
	// framework does). Parse errors name file and line; they are printed to the console and the
	// call returns false (no gadget of that file is added).
	Bool LoadDialogResource(Int32 id, GeResource* lr, Int32 flags)
	{
		return LoadDialogResourceFrom(id, lr != nullptr ? lr : &g_resource, flags);
	}

	// Enables or disables a gadget; for a group all gadgets inside it.
	Bool Enable(const GadgetPtr& id, Bool enabled);
	Bool IsEnabled(const GadgetPtr& id) const;
	Bool HideElement(const GadgetPtr& id, Bool hide);

	// Values (see the file comment for kinds, ranges and clamping).
	Bool SetBool(const GadgetPtr& id, Bool value, Bool tristate = false);
	Bool SetInt32(const GadgetPtr& id, Int32 value, Int32 min = maxon::LIMIT<Int32>::MIN, Int32 max = maxon::LIMIT<Int32>::MAX,
		Int32 step = 1, Bool tristate = false, Int32 min2 = maxon::LIMIT<Int32>::MIN, Int32 max2 = maxon::LIMIT<Int32>::MAX);
	Bool SetFloat(const GadgetPtr& id, Float value, Float min = maxon::LIMIT<Float64>::MIN, Float max = maxon::LIMIT<Float64>::MAX,
		Float step = 1.0, Int32 format = 0x66726561 /* FORMAT_FLOAT, c4d_plugin.h */, Float min2 = 0.0, Float max2 = 0.0, Bool quadscale = false,
		Bool tristate = false);
	// A length in the document's unit; the stand-in keeps metres and no unit conversion.
	Bool SetMeter(const GadgetPtr& id, Float value, Float min = maxon::LIMIT<Float64>::MIN, Float max = maxon::LIMIT<Float64>::MAX,
		Float step = 1.0, Bool tristate = false);
	Bool SetPercent(const GadgetPtr& id, Float value, Float min = 0.0, Float max = 100.0, Float step = 1.0, Bool tristate = false);
	Bool SetDegree(const GadgetPtr& id, Float value, Float min = -360.0, Float max = 360.0, Float step = 1.0, Bool tristate = false);
	Bool SetString(const GadgetPtr& id, const maxon::String& text, Bool tristate = false, Int32 flags = 0);
	Bool SetFilename(const GadgetPtr& id, const Filename& name, Bool tristate = false);

	Bool GetBool(const GadgetPtr& id, Bool& value) const;
	Bool GetInt32(const GadgetPtr& id, Int32& value) const;
	Bool GetFloat(const GadgetPtr& id, Float& value) const;
	Bool GetString(const GadgetPtr& id, maxon::String& text) const;
	Bool GetFilename(const GadgetPtr& id, Filename& name) const;

	// Entries of drop-downs, popups and radio groups; subid is the value GetInt32 then reads.
	Bool AddChild(const GadgetPtr& id, Int32 subid, const maxon::String& child);
	// Adds every entry of bc: each id of bc is a subid, its String the text.
	Bool AddChildren(const GadgetPtr& id, const BaseContainer& bc);
	Bool FreeChildren(const GadgetPtr& id);

	// Layout in code. Gadgets are added at the insertion point: the group opened last with
	// GroupBegin, the group LayoutFlushGroup emptied last, else the end of the dialog.
	Bool GroupBegin(Int32 id, Int32 flags, Int32 cols, Int32 rows, const maxon::String& title, Int32 groupflags,
		Int32 initw = 0, Int32 inith = 0);
	Bool GroupEnd();
	Bool GroupSpace(Int32 spacex, Int32 spacey);
	Bool GroupBorderSpace(Int32 left, Int32 top, Int32 right, Int32 bottom);
	Bool GroupBorder(UInt32 borderstyle);
	Bool GroupBorderNoTitle(UInt32 borderstyle);
	Bool ScrollGroupBegin(Int32 id, Int32 flags, Int32 scrollflags, Int32 initw = 0, Int32 inith = 0);
	Bool TabGroupBegin(Int32 id, Int32 flags, Int32 tabtype = TAB_TABS);

	C4DGadget* AddStaticText(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0, const maxon::String& name = maxon::String(),
		Int32 borderstyle = 0);
	C4DGadget* AddButton(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0, const maxon::String& name = maxon::String());
	C4DGadget* AddCheckbox(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0, const maxon::String& name = maxon::String());
	C4DGadget* AddEditText(Int32 id, Int32 flags, Int32 initw = 80, Int32 inith = 0, Int32 editflags = 0);
	C4DGadget* AddMultiLineEditText(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0, Int32 style = 0);
	C4DGadget* AddEditNumber(Int32 id, Int32 flags, Int32 initw = 80, Int32 inith = 0);
	C4DGadget* AddEditNumberArrows(Int32 id, Int32 flags, Int32 initw = 70, Int32 inith = 0);
	C4DGadget* AddEditSlider(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0);
	C4DGadget* AddSlider(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0);
	C4DGadget* AddComboBox(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0, Bool specialalign = false,
		Bool allowFiltering = false);
	C4DGadget* AddPopupButton(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0);
	C4DGadget* AddRadioGroup(Int32 id, Int32 flags, Int32 columns = 1, Int32 rows = 0);
	C4DGadget* AddSeparatorH(Int32 initw, Int32 flags = BFH_FIT);
	C4DGadget* AddSeparatorV(Int32 inith, Int32 flags = BFV_FIT);
	C4DGadget* AddUserArea(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0);
	C4DGadget* AddListView(Int32 id, Int32 flags, Int32 initw = 0, Int32 inith = 0);
	// type: DLG_OK | DLG_CANCEL.
	Bool AddDlgGroup(Int32 type);

	// A custom GUI of type pluginid (CUSTOMGUI_BITMAPBUTTON, CUSTOMGUI_HYPER_LINK_STATIC,
	// CUSTOMGUI_FILENAME) with its settings; nullptr for an unknown type. Any Int32 id is taken.
	C4DGadget* AddCustomGui(Int32 id, Int32 pluginid, const maxon::String& name, Int32 flags, Int32 minw, Int32 minh,
		const BaseContainer& customdata);
	// The custom GUI of gadget id when it is of type pluginid; nullptr when missing or of another kind.
	C4DGadget* FindCustomGui(Int32 id, Int32 pluginid);

	// Removes every gadget inside the group and makes it the insertion point.
	Bool LayoutFlushGroup(const GadgetPtr& id);
	// The group's content changed; the stand-in counts the calls (hosttest::LayoutChangedCount).
	Bool LayoutChanged(const GadgetPtr& id);

	// Binds ua to a USERAREA gadget and calls ua.Init(). False when the gadget is missing or no
	// user area gadget. When the dialog finishes opening (after InitValues), each attached area
	// gets InitValues, Sized and a first DrawMsg.
	Bool AttachUserArea(GeUserArea& ua, const GadgetPtr& id, USERAREAFLAGS userareaflags = USERAREAFLAGS::NONE);

	// A GUI message to one gadget. BFM_SETSTATUSBAR to a scroll group with SCROLL_STATUSBAR sets
	// its status text (BFM_STATUSBAR_TXT) and answers GeData(true); anything else answers GeData().
	GeData SendMessage(const GadgetPtr& id, const BaseContainer& msg);

	// A COLOR_* id as 0..255 RGB (see the table above).
	Bool GetColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b);

	// The dialog's menu bar. Entries chosen by the user reach Command(id, msg).
	Bool MenuFlushAll();
	Bool MenuSubBegin(const maxon::String& title);
	Bool MenuSubEnd();
	Bool MenuAddString(Int32 id, const maxon::String& text);
	Bool MenuAddCommand(Int32 commandId);
	Bool MenuAddSeparator();
	Bool MenuFinished();

private:
	friend struct hostgui::Access;
	Bool LoadDialogResourceFrom(Int32 id, GeResource* lr, Int32 flags);
	hostgui::DialogState* _state;
};

enum : Int32
{
	DLG_OK = 1,
	DLG_CANCEL = 2
};

// ---- GeModalDialog -----------------------------------------------------------------------------

// A dialog that blocks its caller. Open runs CreateLayout and InitValues, then hands control to
// the harness, which applies the queued user input in order (hosttest::QueueModalSet,
// QueueModalClick, ...). The dialog ends when:
// - the user clicks IDC_OK: Command(IDC_OK) runs; when the dialog is still open, AskClose() is
//   asked and false closes it with the result true;
// - the user clicks IDC_CANCEL: Command(IDC_CANCEL) runs; when still open it closes with false;
// - the dialog calls Close(result) (AskClose is asked as for GeDialog::Close);
// - the queue runs out while it is open: it closes with false, and the harness records an
//   "unanswered modal dialog" error (hosttest::GuiErrors) that tests fail on.
class GeModalDialog : public GeDialog
{
public:
	GeModalDialog() = default;
	~GeModalDialog() override = default;

	// Returns the result (true for OK) once the dialog has closed; false at once when
	// CreateLayout or InitValues returns false.
	Bool Open(Int32 xpos = -1, Int32 ypos = -1, Int32 defaultw = 0, Int32 defaulth = 0, Bool resizeable = false);
	Bool Close(Bool result);
	using GeDialog::Close;
	Bool GetResult() const;
};

// ---- GeUserArea --------------------------------------------------------------------------------

// A gadget that paints itself. Attach with GeDialog::AttachUserArea. Its size is the SIZE of its
// USERAREA gadget (or the initw/inith of AddUserArea): a negative number counts as its absolute
// value; a dimension given as 0 takes GetMinSize's value, and 100 x 40 when that gives none.
// Redraw() paints at once while the dialog is open: DrawMsg(0, 0, width - 1, height - 1, msg),
// the whole area. Every draw call is recorded for the harness (hosttest::UserAreaDraws).
class GeUserArea
{
public:
	GeUserArea();
	virtual ~GeUserArea();
	GeUserArea(const GeUserArea&) = delete;
	GeUserArea& operator=(const GeUserArea&) = delete;

	virtual Bool Init() { return true; }
	virtual Bool InitValues() { return true; }
	virtual Bool GetMinSize(Int32& /*w*/, Int32& /*h*/) { return false; }
	virtual void Sized(Int32 /*w*/, Int32 /*h*/) {}
	virtual void DrawMsg(Int32 /*x1*/, Int32 /*y1*/, Int32 /*x2*/, Int32 /*y2*/, const BaseContainer& /*msg*/) {}
	virtual Bool InputEvent(const BaseContainer& /*msg*/) { return false; }
	virtual Bool CoreMessage(Int32 /*id*/, const BaseContainer& /*msg*/) { return true; }
	virtual Int32 Message(const BaseContainer& /*msg*/, BaseContainer& /*result*/) { return 0; }

	void Redraw(Bool threaded = false);
	Int32 GetWidth() const;
	Int32 GetHeight() const;
	Int32 GetId() const;
	Bool IsEnabled() const;
	Bool HasFocus() const { return false; }

	// Drawing, valid inside DrawMsg. Rectangles are inclusive of both corners.
	void OffScreenOn();
	void DrawSetPen(Int32 colorid);
	void DrawSetPen(const Vector& color);
	void DrawRectangle(Int32 x1, Int32 y1, Int32 x2, Int32 y2);
	void DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2);
	void DrawSetTextCol(Int32 fg, Int32 bg);
	void DrawSetTextCol(const Vector& fg, Int32 bg);
	void DrawSetTextCol(Int32 fg, const Vector& bg);
	void DrawSetTextCol(const Vector& fg, const Vector& bg);
	void DrawSetFont(Int32 fontid);
	// 13 for every font.
	Int32 DrawGetFontHeight() const;
	// 7 per character (Unicode code point) for every font.
	Int32 DrawGetTextWidth(const maxon::String& text) const;
	void DrawText(const maxon::String& txt, Int32 x, Int32 y, Int32 flags = DRAWTEXT_STD_ALIGN);
	// Copies the source rectangle (x, y, w, h) of bmp into (wx, wy, ww, wh); mode BMP_*.
	void DrawBitmap(BaseBitmap* bmp, Int32 wx, Int32 wy, Int32 ww, Int32 wh, Int32 x, Int32 y, Int32 w, Int32 h, Int32 mode);
	Bool GetColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b) const;

protected:
	GeDialog* dlg = nullptr;  // the owning dialog while attached

private:
	friend struct hostgui::Access;
	hostgui::UserAreaLink* _link;
};

// ---- boxes -------------------------------------------------------------------------------------

// A box with an OK button. The harness records and prints it; the user answers at once.
void MessageDialog(const maxon::String& text);
inline void MessageDialog(Int32 id) { MessageDialog(GeLoadString(id)); }
// A Yes/No box; true for Yes. The harness answers from its queue (hosttest::QueueAnswer). A
// question with no queued answer is recorded as an error (hosttest::GuiErrors) and gives false.
Bool QuestionDialog(const maxon::String& text);
inline Bool QuestionDialog(Int32 id) { return QuestionDialog(GeLoadString(id)); }
