// Custom GUIs: gadgets made by a GUI plug-in of the host (bitmap button, hyperlink, file name),
// created from a resource keyword or with GeDialog::AddCustomGui and found with FindCustomGui.
// The dialog owns them; pointers stay valid until the gadget is flushed or the layout rebuilt.
#pragma once

#include "c4d_basecontainer.h"
#include "c4d_gui.h"

// A value that may be mixed over several objects (the tristate of multi-selections). The
// stand-in's gadgets show one object, so a TriState holds at most one value.
template <typename T>
class TriState
{
public:
	TriState() = default;
	TriState(const T& value) : _value(value), _count(1) {}  // NOLINT: implicit as the host's SetData(GeData(...)) pattern needs
	void Add(const T& value)
	{
		if (_count == 0)
			_value = value;
		else if (!(value == _value))
			_tri = true;
		++_count;
	}
	const T& GetValue() const { return _value; }
	// True when the added values differ.
	Bool GetTri() const { return _tri; }
	Bool IsEmpty() const { return _count == 0; }

private:
	T _value{};
	Int32 _count = 0;
	Bool _tri = false;
};

class BaseCustomGuiLib : public C4DGadget
{
public:
	// The gadget's value: a Filename for the file-name GUI, the link for the hyperlink; empty
	// for the bitmap button.
	TriState<GeData> GetData();
	Bool SetData(const TriState<GeData>& tristate);
	Int32 GetWidth();
	Int32 GetHeight();
	void Redraw();
	void LayoutChanged();
	void Activate();
};

template <Int32 I>
class BaseCustomGui : public BaseCustomGuiLib
{
public:
	static constexpr Int32 GUI_ID = I;
};
