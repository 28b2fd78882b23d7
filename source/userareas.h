// The manager's self-painting gadgets: the banner picture, the word-wrapped comment of the shown
// set and the swatch of its sun colour. The manager holds them by value and attaches them to its
// layout in CreateLayout; the host then calls Init once per attachment and DrawMsg at every paint.
#pragma once

#include "c4d.h"

// The interface's background colour (colour id 1000) on 0..1, as a dialog or a user area reads it.
template <typename Gui>
Vector BackgroundColour(Gui& gui)
{
	Int32 r = 0, g = 0, b = 0;
	gui.GetColorRGB(COLOR_BG, r, g, b);
	return Vector(r / 255.0, g / 255.0, b / 255.0);
}

// Points file at picture in the plug-in's res folder and, when bitmap is not null, loads it there.
// A picture that does not load leaves a console line with the host's result and the path.
void LoadResPicture(BaseBitmap* bitmap, Filename& file, const Filename& picture);

// res/banner.tif, its top-left 900 x 90 pixels stretched over the area.
class Banner : public GeUserArea
{
public:
	Banner();
	~Banner() override;

	// Points file at the plug-in's res/banner.tif and loads it into bitmap; a picture that does
	// not load is reported on the console. Always true.
	Bool Init() override;
	void DrawMsg(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const BaseContainer& msg) override;

	BaseBitmap* bitmap = nullptr;  // owned; null when no memory was left at construction
	Filename file;
};

// The shown set's comment, wrapped at blanks to the area's width and drawn line by line from the
// top until the area's bottom.
class CommentField : public GeUserArea
{
public:
	CommentField() = default;
	~CommentField() override = default;

	// Empties the text. Always true.
	Bool Init() override;
	void DrawMsg(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const BaseContainer& msg) override;

	// Set by the manager; repainting is the manager's call.
	String text;
};

// A swatch filled with the shown set's sun colour.
class SunColorField : public GeUserArea
{
public:
	SunColorField() = default;
	~SunColorField() override = default;

	// Resets colour to the dialog background. Always true.
	Bool Init() override;
	void DrawMsg(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const BaseContainer& msg) override;

	// Red, green, blue on 0..1; set by the manager.
	Vector colour;
};
