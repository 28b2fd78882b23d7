// The manager's self-painting gadgets: the banner picture, the word-wrapped comment of the shown
// set and the swatch of its sun colour, and the picture area that the banner shares with the
// About box's. The manager holds them by value and attaches them to its layout in CreateLayout;
// the host then calls Init once per attachment and DrawMsg at every paint.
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

// A picture of the plug-in's res folder stretched over the whole area: the manager's Banner and
// the About box's AboutBanner, which differ only in the picture and how much of it they show.
class PictureArea : public GeUserArea
{
public:
	~PictureArea() override;

	// Points file at the picture in the plug-in's res folder and loads it into bitmap; a picture
	// that does not load is reported on the console. Always true.
	Bool Init() override;
	// Paints nothing without a bitmap.
	void DrawMsg(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const BaseContainer& msg) override;

	BaseBitmap* bitmap = nullptr;  // owned; null when no memory was left at construction
	Filename file;

protected:
	// picture: the file name in res. The area shows the top-left shownWidth x shownHeight pixels
	// of it whatever its size, or the whole picture when both are 0.
	PictureArea(const Char* picture, Int32 shownWidth, Int32 shownHeight);

private:
	const Char* _picture;
	Int32 _shownWidth;
	Int32 _shownHeight;
};

// res/banner.tif, its top-left 900 x 90 pixels stretched over the area.
class Banner : public PictureArea
{
public:
	Banner();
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
