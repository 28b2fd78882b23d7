// The manager's user areas: banner picture, word-wrapped comment and sun colour swatch.
#include "userareas.h"

// ---- PictureArea, Banner -----------------------------------------------------------------------

PictureArea::PictureArea(const Char* picture, Int32 shownWidth, Int32 shownHeight)
	: bitmap(BaseBitmap::Alloc()), _picture(picture), _shownWidth(shownWidth), _shownHeight(shownHeight) {}

PictureArea::~PictureArea()
{
	BaseBitmap::Free(bitmap);
}

Bool PictureArea::Init()
{
	// File part first: on an empty path the host's SetDirectory would leave "res" as the last
	// component, and SetFile would then replace it.
	file.SetFile(Filename(_picture));
	file.SetDirectory(GeGetPluginPath() + Filename("res"));
	if (bitmap == nullptr)
		return true;
	const IMAGERESULT result = bitmap->Init(file, -1, nullptr);
	if (result != IMAGERESULT::OK)
		ApplicationOutput("Velkin: Error @ in loading bitmap @", String::IntToString(static_cast<Int32>(result)), file.GetString());
	return true;
}

void PictureArea::DrawMsg(Int32 /*x1*/, Int32 /*y1*/, Int32 /*x2*/, Int32 /*y2*/, const BaseContainer& /*msg*/)
{
	if (bitmap == nullptr)
		return;
	const Bool whole = _shownWidth == 0 && _shownHeight == 0;
	DrawBitmap(bitmap, 0, 0, GetWidth(), GetHeight(), 0, 0, whole ? bitmap->GetBw() : _shownWidth,
		whole ? bitmap->GetBh() : _shownHeight, BMP_NORMALSCALED);
}

// The part of the picture that the banner shows, whatever the picture's own size.
Banner::Banner() : PictureArea("banner.tif", 900, 90) {}

// ---- CommentField ------------------------------------------------------------------------------

Bool CommentField::Init()
{
	text = String();
	return true;
}

void CommentField::DrawMsg(Int32 /*x1*/, Int32 /*y1*/, Int32 /*x2*/, Int32 /*y2*/, const BaseContainer& /*msg*/)
{
	const Int32 width = GetWidth();
	const Int32 height = GetHeight();
	DrawSetPen(COLOR_BG);
	DrawRectangle(0, 0, width, height);
	if (text.IsEmpty())
		return;

	const Int32 lineStep = DrawGetFontHeight();
	DrawSetTextCol(COLOR_TEXT, COLOR_BG);
	// Without a positive line height no line would ever reach the bottom; draw none.
	if (lineStep <= 0)
		return;

	const Int n = text.GetLength();
	Int start = 0;
	// y is wide so that stepping past a very tall area cannot overflow.
	for (Int y = 0; y < height && start < n; y += lineStep)
	{
		// Grow the candidate one character at a time until it reaches the end or gets too wide.
		for (Int k = 1;; ++k)
		{
			const String candidate = text.SubStr(start, k);
			const Bool fits = DrawGetTextWidth(candidate) <= width;
			if (fits && start + k == n)
			{
				DrawText(candidate, 0, static_cast<Int32>(y), 0);
				start = n;
				break;
			}
			if (fits)
				continue;
			// Too wide: break after the last blank, the overflowing character included; a
			// candidate without one is cut before the character that did not fit.
			Int blank = k - 1;
			while (blank >= 0 && candidate[blank] != U' ')
				--blank;
			const Int take = blank >= 0 ? blank + 1 : k - 1;
			DrawText(candidate.Left(take), 0, static_cast<Int32>(y), 0);
			start += take;
			break;
		}
	}
}

// ---- SunColorField -----------------------------------------------------------------------------

Bool SunColorField::Init()
{
	colour = BackgroundColour(*this);
	return true;
}

void SunColorField::DrawMsg(Int32 /*x1*/, Int32 /*y1*/, Int32 /*x2*/, Int32 /*y2*/, const BaseContainer& /*msg*/)
{
	DrawSetPen(colour);
	DrawRectangle(0, 0, GetWidth(), GetHeight());
}
