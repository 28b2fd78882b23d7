// The gui's harness as the user (hosttest/gui.h): setting values, clicking, selecting rows and
// closing windows as a user would, each followed by the Command the host delivers, and the queues
// of input for modal dialogs and of answers for question boxes.
#include <cmath>

#include "gui/gui_internal.h"

using namespace hostgui;
using GadgetT = hostgui::Gadget;

namespace
{
// Every error text below names its gadget through this, as its id plus its kind, so failures from
// UserSet, Click and SelectRow read alike.
std::string Describe(const GadgetT* g) { return "gadget " + std::to_string(g->id) + " (" + KindName(g->kind) + ")"; }

// The gadget as the user can reach it: in an open window, enabled and shown.
std::string Reach(GeDialog* dlg, Int32 id, GadgetT** out)
{
	// A missing state or any phase other than Open refuses all user input; callers test the
	// returned text with empty(), so an empty string means success.
	DialogState* st = StateOf(dlg);
	if (st == nullptr || st->phase != Phase::Open)
		return "the dialog is not open";
	GadgetT* g = st->Find(id);
	if (g == nullptr)
		return "no gadget " + std::to_string(id);
	if (!EffectiveEnabled(g))
		return Describe(g) + " is disabled";
	// Hidden is checked on the gadget and on each ancestor up the parent chain, so a gadget inside
	// a hidden group cannot be reached even when its own flag is clear.
	for (GadgetT* p = g; p != nullptr; p = p->parent)
		if (p->hidden)
			return Describe(g) + " is hidden";
	*out = g;
	// *out is written only on success; on any failure it keeps the caller's nullptr.
	return std::string();
}

// ---- values from the user's text ---------------------------------------------------------------

bool ParseBool(const std::string& text, bool* v)
{
	// Only these eight exact words are accepted, so "True" or "Yes" fail and the caller reports
	// the text as no check box value.
	if (text == "true" || text == "1" || text == "on" || text == "yes")
		*v = true;
	else if (text == "false" || text == "0" || text == "off" || text == "no")
		*v = false;
	else
		return false;
	return true;
}

// Accepts only whole text in Int32 range: "12" gives 12, "12px" fails because used stops at 2, and
// "3000000000" fails the range check; stoll skips leading whitespace, so " 12" also gives 12.
bool ParseInt(const std::string& text, Int32* v)
{
	if (text.empty())
		return false;
	std::size_t used = 0;
	// stoll throws when there are no digits or the number is beyond long long; both cases become a
	// plain false.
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

// Empty text already throws in stod; the finite test refuses "inf" and "nan", which stod accepts.
bool ParseNumber(const std::string& text, double* v)
{
	std::size_t used = 0;
	try
	{
		*v = std::stod(text, &used);
	}
	catch (...)
	{
		return false;
	}
	return !text.empty() && used == text.size() && std::isfinite(*v);
}

// A choice's entry or a tab's page, by its id or by its text.
std::string ChoiceFromText(const GadgetT* g, const std::string& text, GeData* value)
{
	// Digits are tried first, so an all-digit text is always taken as an id: "2" picks id 2, not
	// an entry labelled "2". That id is not checked here; Store checks it.
	Int32 id = 0;
	if (ParseInt(text, &id))
	{
		*value = GeData(id);
		return std::string();
	}
	// Tabs match their child pages' text and report the page id, while other choice kinds match
	// entry labels; when labels repeat, the first match wins.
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

// The typed value the text gives for gadget g, or an error.
std::string ValueFromText(const GadgetT* g, const std::string& text, GeData* value)
{
	// Only turns text into typed GeData; whether a choice id exists or a number is in range is
	// left to Store, so UserSet and UserSetValue share the same checks.
	if (g->kind == Kind::CheckBox)
	{
		bool b = false;
		if (!ParseBool(text, &b))
			return "\"" + text + "\" is no check box value (true/false)";
		*value = GeData(b);
	}
	else if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
		return ChoiceFromText(g, text, value);
	else if (IsNumberKind(g->kind))
	{
		double d = 0.0;
		if (!ParseNumber(text, &d))
			return "\"" + text + "\" is no number";
		*value = GeData(d);
	}
	else if (g->kind == Kind::EditText || g->kind == Kind::MultiLineEdit)
		*value = GeData(FromUtf8(text));
	else if (g->kind == Kind::FileName)  // the chooser gives the file system's own bytes of the name
		*value = GeData(Filename(hostcore::FromSystemBytes(text)));  // a NUL stays, for Store to refuse
	else
		return Describe(g) + " takes no value";
	return std::string();
}

// Stores a typed value as the user's input would; returns the value Command reports.
std::string Store(GadgetT* g, const GeData& in, GeData* reported)
{
	// Check boxes keep a bool, but Command reports 1 or 0 as Int32, the same form Click sends.
	if (g->kind == Kind::CheckBox)
	{
		g->value = GeData(in.GetBool());
		*reported = GeData(Int32(in.GetBool() ? 1 : 0));
		return std::string();
	}
	if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
	{
		const Int32 id = in.GetInt32();
		const bool tab = g->kind == Kind::Tab;
		// Ids parsed from digits reach this point unchecked, so an id that does not exist fails
		// here, and g->value is left untouched.
		if (tab ? !g->HasChild(id) : !g->HasEntry(id))
			return std::string(tab ? "no page " : "no entry ") + std::to_string(id) + " in " + Describe(g);
		g->value = GeData(id);
		*reported = GeData(id);
		return std::string();
	}
	if (IsNumberKind(g->kind))
	{
		// Rounding comes before clamping, and min > max turns clamping off. Example: an integer
		// gadget with min 0 and max 10 turns 10.6 into 11, then 10, and reports Int32 10.
		Float v = in.GetFloat();
		if (g->integer)
			v = std::round(v);
		if (g->min <= g->max)
			v = std::clamp(v, g->min, g->max);
		g->value = GeData(v);
		*reported = g->integer ? GeData(static_cast<Int32>(std::clamp(v, -2147483648.0, 2147483647.0))) : GeData(v);
		return std::string();
	}
	// Edit fields also accept a Filename-typed value, which is stored as its string.
	if (g->kind == Kind::EditText || g->kind == Kind::MultiLineEdit)
		g->value = GeData(in.GetType() == DA_STRING ? in.GetString() : in.GetFilename().GetString());
	else if (g->kind == Kind::FileName)
	{
		Filename chosen;
		std::string unusable;
		// When ChosenPath refuses the name, its reason goes into the error and g->value stays
		// unchanged.
		if (!ChosenPath(in.GetFilename(), &chosen, &unusable))
			return Describe(g) + ": " + unusable;
		g->value = GeData(chosen);
	}
	else
		return Describe(g) + " takes no value";
	*reported = g->value;
	return std::string();
}

// Every Command the harness sends starts from this BFM_ACTION container carrying the gadget or
// menu id; callers add BFM_ACTION_VALUE where a value belongs.
BaseContainer ActionMessage(Int32 id)
{
	BaseContainer msg(BFM_ACTION);
	msg.SetInt32(BFM_ACTION_ID, id);
	return msg;
}

// Depth-first over the whole menu tree; only "string" and "command" nodes match, so a submenu with
// the same id is skipped, but its children are still searched.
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
}  // namespace

namespace hosttest
{
// ---- playing the user --------------------------------------------------------------------------

std::string UserSet(GeDialog* dlg, Int32 id, const std::string& value)
{
	// UserSetValue runs Reach again; this first call is needed to get g for parsing the text.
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
	// Command is sent only after the value is stored, so the handler reads the new value from the
	// gadget; a failed Store sends nothing.
	BaseContainer msg = ActionMessage(id);
	msg.SetData(BFM_ACTION_VALUE, reported);
	dlg->Command(id, msg);
	return std::string();
}

// Stores the value as UserSet does but sends no Command, so the dialog sees the new value only
// when it next reads the gadget.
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
	// An id that no gadget has is tried as a menu entry, so Click also serves menus; a gadget id
	// is never looked up in the menus.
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
			// A bitmap button can be clicked only when its BITMAPBUTTON_BUTTON setting is true.
			if (!g->settings.GetBool(BITMAPBUTTON_BUTTON))
				return Describe(g) + " is a picture, not a button";
			break;
		case Kind::CheckBox:
			// The check box flips before Command is sent, and the message carries the new state as
			// 1 or 0.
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
		// AskClose returning true keeps the dialog open, as in CloseDialog, so OK then leaves it
		// open. Cancel closes without asking. The phase test skips all this when the handler has
		// already closed the dialog.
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
	// position is a row index in display order, not a row id; the Command carries the row's id.
	if (position < 0 || position >= static_cast<Int32>(g->listRows.size()))
		return "no row " + std::to_string(position) + " in " + Describe(g) + " (" + std::to_string(g->listRows.size()) + " rows)";
	const Int32 rowId = g->listRows[static_cast<std::size_t>(position)].first;
	// Replaces the whole selection with this one row, even when multiple selection is on.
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
	// A true from AskClose keeps the dialog open, and this is reported as a failure naming the
	// dialog's title.
	if (dlg->AskClose())
		return "AskClose kept \"" + Utf8(st->title) + "\" open";
	DoClose(st, false);
	return std::string();
}

// ---- modal dialogs and question boxes ----------------------------------------------------------

void QueueModalSet(Int32 id, const std::string& value)
{
	// Each PlayModalInput call plays one queued input, in queue order, against whichever dialog is
	// then open; set values stay text until played.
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

// description is the only name an Action has in error messages, because DescribeInput returns it
// as it is.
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

// Answers are kept in the order queued, for question boxes to take one at a time.
void QueueAnswer(bool yes) { Reg().answers.push_back(yes); }
std::size_t PendingAnswers() { return Reg().answers.size(); }
}  // namespace hosttest

namespace
{
// Renders an input in the queue's own words, so a recorded error shows which queued step failed.
std::string DescribeInput(const ModalInput& in)
{
	switch (in.kind)
	{
		case ModalInput::Kind::Set:
			return "modal-set " + std::to_string(in.id) + " " + in.value;
		case ModalInput::Kind::Click:
			return "modal-click " + std::to_string(in.id);
		case ModalInput::Kind::SelectRow:
			return "modal-select-row " + std::to_string(in.id) + " " + std::to_string(in.position);
		case ModalInput::Kind::Close:
			return "modal-close";
		case ModalInput::Kind::Action:
			return in.description;
	}
	return "?";
}

std::string Play(GeDialog* dlg, const ModalInput& in)
{
	switch (in.kind)
	{
		case ModalInput::Kind::Set:
			return hosttest::UserSet(dlg, in.id, in.value);
		case ModalInput::Kind::Click:
			return hosttest::Click(dlg, in.id);
		case ModalInput::Kind::SelectRow:
			return hosttest::SelectRow(dlg, in.id, in.position);
		case ModalInput::Kind::Close:
			return hosttest::CloseDialog(dlg);
		case ModalInput::Kind::Action:
			// An Action cannot fail: an empty function is skipped, and the result is always
			// success.
			if (in.action)
				in.action(*dlg);
			break;
	}
	return std::string();
}
}  // namespace

namespace hostgui
{
// Returns false only when nothing is queued, so a caller can loop until the queue is empty; a
// failed input is recorded, not thrown, and still counts as played.
bool PlayModalInput(DialogState* st)
{
	Registry& reg = Reg();
	if (reg.modalQueue.empty())
		return false;
	// The input is moved out and popped before it is played, so inputs queued while it runs go
	// behind the rest and it is never replayed.
	ModalInput in = std::move(reg.modalQueue.front());
	reg.modalQueue.pop_front();
	const std::string failure = Play(st->dialog, in);
	if (!failure.empty())
		RecordError(DescribeInput(in) + " in \"" + Utf8(st->title) + "\": " + failure);
	return true;
}
}  // namespace hostgui
