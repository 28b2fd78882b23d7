// GeDialog's gadget values as module code sets and reads them: enable and hide, the typed
// Set/Get calls, the entries of drop-downs, and the status line. Every call goes through
// DialogState::WithGadget, which records a call that the layout refuses (RefusedGadgetCalls).
#include <algorithm>
#include <cmath>

#include "c4d_plugin.h"
#include "gui/gui_internal.h"

using namespace hostgui;

namespace
{
// NaN becomes min, and the range applies only when min is not above max, so Clamp(12, 0, 10) is 10
// while Clamp(5, 10, 0) stays 5.
Float Clamp(Float v, Float min, Float max)
{
	if (std::isnan(v))
		return min;
	if (min <= max)
		v = std::clamp(v, min, max);
	return v;
}

bool SetNumber(Gadget& g, Float v, Float min, Float max, Float step, Int32 format, bool integer, bool meter)
{
	// Only number gadgets take a range; the range, step, format and flags are stored together with
	// the clamped value, and hasRange marks that a range was given.
	if (!IsNumberKind(g.kind))
		return false;
	g.hasRange = true;
	g.min = min;
	g.max = max;
	g.step = step;
	g.format = format;
	g.integer = integer;
	g.meter = meter;
	g.value = GeData(Clamp(v, min, max));
	return true;
}

// Truncates toward zero and saturates at the Int32 limits, with NaN giving 0: -2.7 gives -2 and
// 3e10 gives the Int32 maximum.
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
}  // namespace

// ---- enable ------------------------------------------------------------------------------------

Bool GeDialog::Enable(const GadgetPtr& id, Bool enabled)
{
	return _state->WithGadget("Enable", id.GetId(), [&](Gadget& g) {
		// Only the gadget's own flag is stored; IsEnabled reads it through EffectiveEnabled.
		g.enabled = enabled;
		return true;
	});
}

Bool GeDialog::IsEnabled(const GadgetPtr& id) const
{
	// Looks the gadget up directly, not through WithGadget, so an unknown id just gives false.
	Gadget* g = _state->FindActive(id.GetId());
	return g != nullptr && EffectiveEnabled(g);
}

Bool GeDialog::HideElement(const GadgetPtr& id, Bool hide)
{
	return _state->WithGadget("HideElement", id.GetId(), [&](Gadget& g) {
		g.hidden = hide;
		return true;
	});
}

// ---- setting values ----------------------------------------------------------------------------

Bool GeDialog::SetBool(const GadgetPtr& id, Bool value, Bool /*tristate*/)
{
	return _state->WithGadget("SetBool", id.GetId(), [&](Gadget& g) {
		// Only checkboxes take a bool; the tristate argument is ignored.
		if (g.kind != Kind::CheckBox)
			return false;
		g.value = GeData(value);
		return true;
	});
}

Bool GeDialog::SetInt32(const GadgetPtr& id, Int32 value, Int32 min, Int32 max, Int32 step, Bool /*tristate*/, Int32 /*min2*/,
	Int32 /*max2*/)
{
	// A tab page must be the id of a child gadget, otherwise the call is refused with that reason;
	// a checkbox stores value != 0, a choice gadget clamps only when min is not above max (7 with
	// range 0 to 3 stores 3), and a text gadget gets the decimal string.
	return _state->WithGadget("SetInt32", id.GetId(), [&](Gadget& g) -> Reply {
		if (IsNumberKind(g.kind))
			return SetNumber(g, value, min, max, step, 0, true, false);
		if (g.kind == Kind::Tab && !g.HasChild(value))
			return Reply::Refused(std::to_string(value) + " is none of its pages");
		if (g.kind == Kind::CheckBox)
			g.value = GeData(value != 0);
		else if (g.kind == Kind::Tab)
			g.value = GeData(value);
		else if (IsChoiceKind(g.kind))
			g.value = GeData(min <= max ? std::clamp(value, min, max) : value);
		else if (IsTextKind(g.kind))
			g.value = GeData(maxon::String::IntToString(value));
		else
			return false;
		return true;
	});
}

Bool GeDialog::SetFloat(const GadgetPtr& id, Float value, Float min, Float max, Float step, Int32 format, Float /*min2*/,
	Float /*max2*/, Bool /*quadscale*/, Bool /*tristate*/)
{
	return _state->WithGadget("SetFloat", id.GetId(), [&](Gadget& g) {
		// Text gadgets get the number as a string and the range is ignored; any other kind goes
		// through SetNumber.
		if (IsTextKind(g.kind))
		{
			g.value = GeData(maxon::String::FloatToString(value));
			return true;
		}
		return SetNumber(g, value, min, max, step, format, false, false);
	});
}

Bool GeDialog::SetMeter(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	// Meter, percent and degree setters differ only in the format passed and in the meter flag,
	// set only here.
	return _state->WithGadget("SetMeter", id.GetId(),
		[&](Gadget& g) { return SetNumber(g, value, min, max, step, FORMAT_METER, false, true); });
}

Bool GeDialog::SetPercent(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	return _state->WithGadget("SetPercent", id.GetId(),
		[&](Gadget& g) { return SetNumber(g, value, min, max, step, FORMAT_PERCENT, false, false); });
}

Bool GeDialog::SetDegree(const GadgetPtr& id, Float value, Float min, Float max, Float step, Bool /*tristate*/)
{
	return _state->WithGadget("SetDegree", id.GetId(),
		[&](Gadget& g) { return SetNumber(g, value, min, max, step, FORMAT_DEGREE, false, false); });
}

Bool GeDialog::SetString(const GadgetPtr& id, const maxon::String& text, Bool /*tristate*/, Int32 /*flags*/)
{
	return _state->WithGadget("SetString", id.GetId(), [&](Gadget& g) {
		// Text gadgets take the string as their value, buttons, checkboxes and groups as their
		// label, and a file name gadget as a Filename.
		if (IsTextKind(g.kind))
			g.value = GeData(text);
		else if (g.kind == Kind::Button || g.kind == Kind::CheckBox || g.kind == Kind::Group)
			g.text = text;
		else if (g.kind == Kind::FileName)
			g.value = GeData(Filename(text));
		else
			return false;
		return true;
	});
}

Bool GeDialog::SetFilename(const GadgetPtr& id, const Filename& name, Bool /*tristate*/)
{
	return _state->WithGadget("SetFilename", id.GetId(), [&](Gadget& g) {
		// Edit and static text gadgets take the path as a plain string.
		if (g.kind == Kind::FileName)
			g.value = GeData(name);
		else if (g.kind == Kind::EditText || g.kind == Kind::StaticText)
			g.value = GeData(name.GetString());
		else
			return false;
		return true;
	});
}

// ---- reading values ----------------------------------------------------------------------------

Bool GeDialog::GetBool(const GadgetPtr& id, Bool& value) const
{
	return _state->WithGadget("GetBool", id.GetId(), [&](const Gadget& g) {
		if (g.kind == Kind::CheckBox)
			value = g.value.GetBool();
		else if (IsNumberKind(g.kind))
			value = g.value.GetFloat() != 0.0;
		else
			return false;
		return true;
	});
}

Bool GeDialog::GetInt32(const GadgetPtr& id, Int32& value) const
{
	return _state->WithGadget("GetInt32", id.GetId(), [&](const Gadget& g) {
		if (g.kind == Kind::CheckBox || IsChoiceKind(g.kind) || g.kind == Kind::Tab)
			value = g.value.GetInt32();
		else if (IsNumberKind(g.kind))
			value = TruncToInt32(g.value.GetFloat());
		else
			return false;
		return true;
	});
}

Bool GeDialog::GetFloat(const GadgetPtr& id, Float& value) const
{
	return _state->WithGadget("GetFloat", id.GetId(), [&](const Gadget& g) {
		if (IsNumberKind(g.kind))
			value = g.value.GetFloat();
		else if (g.kind == Kind::CheckBox || IsChoiceKind(g.kind))
			value = static_cast<Float>(g.value.GetInt32());
		else
			return false;
		return true;
	});
}

Bool GeDialog::GetString(const GadgetPtr& id, maxon::String& text) const
{
	return _state->WithGadget("GetString", id.GetId(), [&](const Gadget& g) {
		// A file name gadget gives its path as a string.
		if (IsTextKind(g.kind))
			text = g.value.GetString();
		else if (g.kind == Kind::Button || g.kind == Kind::CheckBox)
			text = g.text;
		else if (g.kind == Kind::FileName)
			text = g.value.GetFilename().GetString();
		else
			return false;
		return true;
	});
}

Bool GeDialog::GetFilename(const GadgetPtr& id, Filename& name) const
{
	return _state->WithGadget("GetFilename", id.GetId(), [&](const Gadget& g) {
		if (g.kind == Kind::FileName)
			name = g.value.GetFilename();
		else if (g.kind == Kind::EditText || g.kind == Kind::StaticText)
			name = Filename(g.value.GetString());
		else
			return false;
		return true;
	});
}

// ---- entries -----------------------------------------------------------------------------------

Bool GeDialog::AddChild(const GadgetPtr& id, Int32 subid, const maxon::String& child)
{
	return _state->WithGadget("AddChild", id.GetId(), [&](Gadget& g) {
		if (!IsChoiceKind(g.kind))
			return false;
		// Entries are appended as given; a repeated subid is not checked, so both entries stay.
		g.entries.emplace_back(subid, child);
		return true;
	});
}

Bool GeDialog::AddChildren(const GadgetPtr& id, const BaseContainer& bc)
{
	return _state->WithGadget("AddChildren", id.GetId(), [&](Gadget& g) {
		if (!IsChoiceKind(g.kind))
			return false;
		// Entries are appended in the container's index order, each id with its string.
		for (Int i = 0; i < bc.GetEntryCount(); ++i)
			g.entries.emplace_back(bc.GetIndexId(i), bc.GetIndexData(i)->GetString());
		return true;
	});
}

Bool GeDialog::FreeChildren(const GadgetPtr& id)
{
	return _state->WithGadget("FreeChildren", id.GetId(), [&](Gadget& g) {
		if (!IsChoiceKind(g.kind))
			return false;
		// Only the entries are removed; the gadget's selected value is left as it is.
		g.entries.clear();
		return true;
	});
}

// ---- status line -------------------------------------------------------------------------------

GeData GeDialog::SendMessage(const GadgetPtr& id, const BaseContainer& msg)
{
	// The status line is the one message the stand-in's gadgets answer.
	if (msg.GetId() != BFM_SETSTATUSBAR)
		return GeData();
	// Only a scroll group with SCROLLGROUP_STATUSBAR accepts status text; a message without
	// BFM_STATUSBAR_TXT keeps the old status and still succeeds.
	const bool done = _state->WithGadget("SendMessage", id.GetId(), [&](Gadget& g) -> Reply {
		if (g.kind != Kind::ScrollGroup || (g.scrollFlags & SCROLLGROUP_STATUSBAR) == 0)
			return Reply::Refused("no status line");
		if (msg.GetDataPointer(BFM_STATUSBAR_TXT) != nullptr)
			g.status = msg.GetString(BFM_STATUSBAR_TXT);
		return true;
	});
	// Success gives GeData(true), a refusal or any other message id an empty GeData.
	return done ? GeData(true) : GeData();
}
