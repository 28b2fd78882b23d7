// GeDialog and GeModalDialog: opening and closing, the modal dialog that waits for the user, and
// the message and question boxes. A dialog's values are dialog_values.cpp, its layout in code
// dialog_layout.cpp.
#include <algorithm>

#include "gui/gui_internal.h"

using namespace hostgui;

// ---- opening and closing -----------------------------------------------------------------------

GeDialog::GeDialog() : _state(new DialogState(this)) {}

// The dialog owns its DialogState, created in the constructor, and deletes it here.
GeDialog::~GeDialog()
{
	delete _state;
	_state = nullptr;
}

namespace hostgui
{
// The phase is set to Open before any user area callback runs; areas are gathered first so the
// layout walk is over before callbacks that may change the dialog are called.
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
		// A link or its user area can be missing by the time its turn comes, and is then skipped.
		if (link == nullptr || link->ua == nullptr)
			continue;
		link->ua->InitValues();
		Int32 w = 0, h = 0;
		UserAreaSize(g, link->ua, &w, &h);
		link->width = w;
		link->height = h;
		link->ua->Sized(w, h);
		PaintArea(link);
		// A user area that closes the dialog during its first paint stops the remaining areas from
		// being set up.
		if (st->phase != Phase::Open)
			break;
	}
}

// A second close returns at once, keeping the first result; the phase is set to Closed before
// DestroyWindow, so a close reached again from inside it also returns here.
void DoClose(DialogState* st, bool result)
{
	if (st->phase == Phase::Closed)
		return;
	st->modalResult = result;
	Registry& reg = Reg();
	if (st->modal)
		KeepLastModal(st);
	st->phase = Phase::Closed;
	// Modal dialogs are never added to the open list, so for them this removes nothing.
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
	// The dialog stays on the modal stack for its whole run; leave takes it off on every way out.
	reg.modalStack.push_back(st);
	auto leave = [&] { reg.modalStack.erase(std::remove(reg.modalStack.begin(), reg.modalStack.end(), st), reg.modalStack.end()); };
	// The phase is checked after CreateLayout and after InitValues because either may close the
	// dialog itself, and the open must stop there.
	if (!dlg->CreateLayout() || st->phase == Phase::Closed || !dlg->InitValues() || st->phase == Phase::Closed)
	{
		DoClose(st, false);
		leave();
		return false;
	}
	FinishOpen(st);
	while (st->phase != Phase::Closed)
	{
		// When no scripted input is left for this dialog, an error is recorded and the dialog is
		// closed as cancelled, which ends the loop instead of waiting forever.
		if (!PlayModalInput(st))
		{
			RecordError("unanswered modal dialog: " + Utf8(st->title));
			DoClose(st, false);
		}
	}
	leave();
	// This is the result DoClose recorded, true only after a close with a true result such as
	// GeModalDialog::Close(true).
	return st->modalResult;
}
}  // namespace

// Modal types block in RunModal and refuse when the dialog is already active; a non-modal Open on
// an active dialog succeeds without rebuilding. Position and size arguments are ignored.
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
	// False when a user area closed the dialog during FinishOpen.
	return st->phase == Phase::Open;
}

Bool GeDialog::RestoreLayout(Int32 /*pluginid*/, Int32 /*subid*/, void* /*secret*/) { return false; }

Bool GeDialog::Close()
{
	if (!_state->Active())
		return false;
	// AskClose returning true vetoes the close.
	if (AskClose())
		return false;
	// A modal dialog closed without a result counts as cancelled.
	DoClose(_state, false);
	return true;
}

// False while the dialog is still opening, not only after it closed.
Bool GeDialog::IsOpen() const { return _state->phase == Phase::Open; }
Int32 GeDialog::GetId() const { return _state->pluginId; }
void GeDialog::SetTimer(Int32 /*milliseconds*/) {}

void GeDialog::SetTitle(const maxon::String& title) { _state->title = title; }
maxon::String GeDialog::GetTitle() const { return _state->title; }

Bool GeModalDialog::Open(Int32 xpos, Int32 ypos, Int32 defaultw, Int32 defaulth, Bool resizeable)
{
	// A modal dialog opened this way always has plugin id 0.
	return GeDialog::Open(resizeable ? DLG_TYPE::MODAL_RESIZEABLE : DLG_TYPE::MODAL, 0, xpos, ypos, defaultw, defaulth);
}

// Same veto as GeDialog::Close, but the caller's result is passed on to DoClose and so to
// GetResult.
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

// ---- colours -----------------------------------------------------------------------------------

Bool GeDialog::GetColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b) { return ColorRGB(colorid, r, g, b); }

// ---- boxes -------------------------------------------------------------------------------------

void MessageDialog(const maxon::String& text)
{
	// A message box is recorded and echoed, and takes no scripted answer.
	Registry& reg = Reg();
	reg.boxes.push_back(hosttest::BoxRecord{"message", Utf8(text), true, false});
	if (reg.echo)
		hostcore::EchoLine("[message] " + Utf8(text));
}

// Each question takes the next scripted answer from the front of the queue; with answers yes then
// no, three questions answer yes, no, then false with an error recorded.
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
		hostcore::EchoLine("[question] " + box.text + " -> " + (!box.answered ? "(no answer)" : box.answer ? "yes" : "no"));
	if (!box.answered)
		RecordError("unanswered question: " + box.text);
	return box.answer;
}
