// The harness side of the stand-in's dialogs: it finds open dialogs, reads their gadgets, menus,
// list rows and user-area drawings, plays the user (setting values, clicking, selecting rows,
// closing), answers modal dialogs and question boxes from queues, and records every box and
// every input that could not be answered. Module code never includes this header.
//
// Actions return an empty string when they were carried out and an error text otherwise (the
// gadget is missing or disabled, the value is not one the gadget takes, ...).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"

namespace hosttest
{
// ---- plug-in folder ----------------------------------------------------------------------------

// The folder GeGetPluginPath() answers (the module's root: res/, Velkin.pdf). Empty until set.
// A path with a NUL in it is refused (UsablePath): false with the reason in *error, the folder
// as it was.
bool SetPluginFolder(const std::string& path, std::string* error = nullptr);
std::string PluginFolder();

// ---- dialogs -----------------------------------------------------------------------------------

// Non-modal dialogs open at this moment, in the order they were opened.
std::vector<GeDialog*> OpenDialogs();
// The open non-modal dialog opened with this plug-in id; nullptr when there is none.
GeDialog* FindDialog(Int32 pluginId);
// The modal dialog open at this moment (the innermost one); nullptr outside modal dialogs.
GeDialog* CurrentModal();
// DialogJson of the last modal dialog as it was when it closed ("" before the first).
std::string LastModalJson();
bool IsModal(const GeDialog* dlg);
Int32 DialogPluginId(const GeDialog* dlg);

// ---- gadgets -----------------------------------------------------------------------------------

// Kinds: "group", "tab", "scrollgroup", "radiogroup", "dlggroup", "statictext", "button",
// "checkbox", "combobox", "popupbutton", "edittext", "multilineedit", "editnumber",
// "editnumberarrows", "editslider", "slider", "userarea", "listview", "separator",
// "bitmapbutton", "hyperlink", "filename".
struct Entry
{
	Int32 id = 0;
	std::string text;
};

struct GadgetInfo
{
	bool exists = false;
	Int32 id = 0;
	std::string kind;
	bool enabled = true;  // as the user sees it: false also inside a disabled group
	bool ownEnabled = true;
	bool hidden = false;
	bool fromResource = false;  // made by LoadDialogResource, not by code
	std::string text;           // the label (NAME, Add* name), a group's title; for text gadgets their text
	GeData value;               // DA_NIL for gadgets without a value
	bool hasRange = false;      // set by SetInt32/SetFloat/SetMeter
	double min = 0.0, max = 0.0, step = 0.0;
	Int32 format = 0;           // FORMAT_* of SetFloat; 0 for SetInt32
	bool meter = false;         // set by SetMeter
	std::vector<Entry> entries;  // drop-down/popup/radio entries, tab pages (id, NAME)
	std::vector<Int32> children;  // ids of the gadgets inside a group, in order; groups without an
	                              // id are looked through, as they cannot be addressed
	std::string status;           // status text of a scroll group with SCROLL_STATUSBAR
	bool statusBar = false;
	Int32 width = 0, height = 0;  // SIZE / initw, inith / minw, minh (as given)
	BaseContainer settings;       // custom GUI settings (resource options included)
	// Bitmap button.
	std::string image;            // path of the picture ("" for none or one set from a bitmap)
	bool hasImage = false;
	Int32 imageWidth = 0, imageHeight = 0;  // decoded size
	std::string secondImage;
	std::string tooltip;
	bool button = false;
	Int32 border = 0;
	// Hyperlink.
	std::string link, linkText;
	// File name.
	std::string filename;
	// Layout flags (BFH_*, BFV_*).
	Int32 flags = 0;
	Int32 columns = 0, rows = 0;
};

// Everything about gadget id (exists false when there is none). Gadget lookups take the first
// gadget with the id in layout order; id 0 (IDC_STATIC) is never found.
GadgetInfo Gadget(GeDialog* dlg, Int32 id);
// Ids of every addressable gadget, in layout order.
std::vector<Int32> GadgetIds(GeDialog* dlg);
// Id of the first gadget of that kind (e.g. "listview"); 0 when there is none.
Int32 FirstGadgetOfKind(GeDialog* dlg, const std::string& kind);
// Number of LayoutChanged calls for the group since the layout was built.
int LayoutChangedCount(GeDialog* dlg, Int32 id);

// ---- menus -------------------------------------------------------------------------------------

struct MenuEntry
{
	std::string kind;  // "sub", "string", "command", "separator"
	Int32 id = 0;
	std::string text;
	std::vector<MenuEntry> children;  // of a "sub"
};
std::vector<MenuEntry> Menus(GeDialog* dlg);
bool MenuFinished(GeDialog* dlg);

// ---- list views --------------------------------------------------------------------------------

struct ListRow
{
	Int32 id = 0;
	BaseContainer data;
};
std::vector<ListRow> ListRows(GeDialog* dlg, Int32 listId);
std::vector<Int32> ListSelection(GeDialog* dlg, Int32 listId);
BaseContainer ListLayout(GeDialog* dlg, Int32 listId);
int ListDataChangedCount(GeDialog* dlg, Int32 listId);

// ---- user areas --------------------------------------------------------------------------------

struct DrawOp
{
	enum class Kind
	{
		Paint,        // a DrawMsg began: region x1, y1, x2, y2
		OffScreenOn,
		Pen,          // colour / colourId
		Rectangle,    // x1, y1, x2, y2 (inclusive), filled with colour
		Line,         // x1, y1 to x2, y2 in colour
		TextColour,   // colour / colourId, background / backgroundId
		Font,         // flags = font id
		Text,         // text at x1, y1 with flags; colour, background; x2, y2 = its width and height
		Bitmap        // destination x1, y1, x2 (w), y2 (h); source sx, sy, sw, sh; flags = mode
	};
	Kind kind = Kind::Paint;
	Int32 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
	Int32 sx = 0, sy = 0, sw = 0, sh = 0;
	Vector colour;            // 0..1
	Int32 colourId = -1;      // the COLOR_* id when set by id
	Vector background;
	Int32 backgroundId = -1;  // COLOR_TRANS for a transparent background
	std::string text;
	Int32 flags = 0;
	std::string bitmap;       // source path of the drawn bitmap, its bytes (ShownText for people)
	Int32 bitmapWidth = 0, bitmapHeight = 0;
};
// A readable line, e.g. "rect 0 0 99 39 rgb(0.2,0.2,0.2)" or "text 'Hello' 0 13 flags 0".
std::string DrawOpText(const DrawOp& op);

// Every draw call since the area was attached (or ClearDraws), Paint entries between paints.
std::vector<DrawOp> UserAreaDraws(GeDialog* dlg, Int32 id);
std::vector<DrawOp> UserAreaDraws(const GeUserArea& ua);
// The calls of the last DrawMsg (without its Paint entry).
std::vector<DrawOp> LastPaint(GeDialog* dlg, Int32 id);
std::vector<DrawOp> LastPaint(const GeUserArea& ua);
int PaintCount(const GeUserArea& ua);
void ClearDraws(GeUserArea& ua);
// The user area attached to gadget id; nullptr when none.
GeUserArea* AttachedUserArea(GeDialog* dlg, Int32 id);
// Gives an attached area a new size (Sized, then a paint). False when no area is attached.
bool ResizeUserArea(GeDialog* dlg, Int32 id, Int32 w, Int32 h);
// Paints ua outside any dialog at w x h (Sized, then DrawMsg over the whole area) and returns
// that paint's calls. An attached area is painted at its gadget's size instead.
std::vector<DrawOp> PaintUserArea(GeUserArea& ua, Int32 w, Int32 h);

// ---- bitmaps -----------------------------------------------------------------------------------

// The file a bitmap was loaded from ("" for none).
std::string BitmapSource(const BaseBitmap* bmp);
// Draws bitmap button id (its second picture with second) as the window does when the button
// comes into view. Setting a picture from a file reads only its header; its pixels are decoded at
// the first draw and kept for the next. False when the button draws no picture: none is set, its
// pixels are broken, or there is no such bitmap button.
bool DrawBitmapButton(GeDialog* dlg, Int32 id, bool second = false);
// Pictures whose pixels the stand-in decoded since the last reset (bitmaps loaded with
// BaseBitmap::Init and bitmap buttons drawn); reading a picture's size decodes none.
int PictureDecodes();

// ---- playing the user --------------------------------------------------------------------------

// Sets gadget id as the user would, then delivers Command(id, msg) with BFM_ACTION_ID = id and
// BFM_ACTION_VALUE = the new value. The text is read by the gadget's kind:
//   checkbox: true/false, 1/0, on/off, yes/no
//   combobox, popupbutton, radiogroup: an entry id, or an entry's text
//   tab: a page group id, or a page's title
//   editnumber..., slider: a number (clamped into the field's range)
//   edittext, multilineedit: the text as it is
//   filename: a path (one with a NUL in it is refused, as no chooser could give it: UsablePath)
std::string UserSet(GeDialog* dlg, Int32 id, const std::string& value);
// As UserSet with a typed value.
std::string UserSetValue(GeDialog* dlg, Int32 id, const GeData& value);
// Sets a value without delivering a Command (a value the user typed but did not confirm).
std::string SetValueOnly(GeDialog* dlg, Int32 id, const std::string& value);
// A click: a button (also OK/Cancel of a modal dialog, see GeModalDialog), a bitmap button with
// BITMAPBUTTON_BUTTON, a check box (toggles it), or a menu entry when no gadget has the id.
// Command(id, msg) gets BFM_ACTION_ID (and BFM_ACTION_VALUE for a check box).
std::string Click(GeDialog* dlg, Int32 id);
std::string ClickMenu(GeDialog* dlg, Int32 id);
// Selects the row at position (0-based) of list view listId as the only selected row, then
// delivers Command(listId, msg) with BFM_ACTION_VALUE = LV_SIMPLE_SELECTIONCHANGED and
// LV_SIMPLE_ITEM_ID = the row's id.
std::string SelectRow(GeDialog* dlg, Int32 listId, Int32 position);
// The user closes the window: AskClose(), and the window closes when it returns false.
// "" when closed; an error text when the dialog was not open or AskClose refused.
std::string CloseDialog(GeDialog* dlg);

// ---- modal dialogs and boxes -------------------------------------------------------------------

// Input for modal dialogs, applied in order by whichever modal dialog is open when it comes up
// (one queue for all). An input that cannot be applied is recorded in GuiErrors and skipped.
void QueueModalSet(Int32 id, const std::string& value);
void QueueModalClick(Int32 id);
void QueueModalSelectRow(Int32 listId, Int32 position);
void QueueModalClose();
// Anything else, e.g. dumping the dialog while it is open; description names it in errors.
void QueueModalAction(std::function<void(GeDialog&)> action, const std::string& description);
std::size_t PendingModalInput();
void ClearModalQueue();

// Answers for QuestionDialog, used in order.
void QueueAnswer(bool yes);
std::size_t PendingAnswers();

struct BoxRecord
{
	std::string kind;  // "message" or "question"
	std::string text;
	bool answered = true;  // false for a question with no queued answer
	bool answer = false;   // a question's answer
};
const std::vector<BoxRecord>& Boxes();
void ClearBoxes();

// Failures of the harness's user: an unanswered modal dialog ("unanswered modal dialog: <title>"),
// an unanswered question ("unanswered question: <text>"), a queued input that could not be applied.
const std::vector<std::string>& GuiErrors();
void ClearGuiErrors();

// Errors of resource files ("<file>:<line>: <what>", or "<file>: cannot be read"), also printed to
// the console.
const std::vector<std::string>& ResourceErrors();
void ClearResourceErrors();

// Gadget calls of module code that an opening or open dialog refused, as the real host does
// without a word: an id the layout lacks, a gadget whose kind takes no such call, a tab page or
// status line that is not there. One line each, e.g.
//   "Velkin for Cinema 4D, version 2.0": SetString 10040 on a combobox
// They show ids and kinds that the code and the layouts disagree on.
const std::vector<std::string>& RefusedGadgetCalls();
void ClearRefusedGadgetCalls();

// Prints boxes and harness errors to standard output as they happen:
//   [message] text
//   [question] text -> yes | no | (no answer)
//   [error] text
void SetGuiEcho(bool echo);

// ---- dumps -------------------------------------------------------------------------------------

// One JSON document on one line; keys are stable:
// {"title", "open", "modal", "pluginId",
//  "gadgets": {"<id>": {"kind", "value", "enabled", "text", and as they apply: "entries" [{"id","text"}],
//              "min", "max", "step", "format", "meter", "status", "children", "image", "imageSize" [w,h],
//              "tooltip", "button", "border", "link", "linkText", "filename", "rows", "selection",
//              "hidden", and for attached user areas "size" [w,h], "texts" and "images" (the texts and
//              the pictures' paths drawn by the last paint, in order) and "fill" ([r,g,b] 0..1 of its
//              last rectangle, null for none)}},
//  "menus": [{"kind","id","text","children"}],
//  "rows": [{"id", "columns": {"<column>": value}, "selected"}]   (the first list view),
//  "status": text of the first status bar,
//  "thumbnails": [{"id", "image", "imageSize", "tooltip"}]   (bitmap buttons added by code)}
// Column ids and number formats that are four printable characters are written as such ("name",
// "frea"); other column ids in decimal, other formats as numbers.
std::string DialogJson(GeDialog* dlg);

// ---- reset -------------------------------------------------------------------------------------

// Clears queues, boxes, errors, refused calls and the plug-in folder (ResetHost does it too).
void ResetGui();
}  // namespace hosttest
