// GeUserArea: attachment to a USERAREA gadget, its size, painting on request, and the drawing
// calls, each recorded for the harness.
#include <algorithm>
#include <cstdlib>

#include "gui/gui_internal.h"

using namespace hostgui;
using hosttest::DrawOp;

namespace
{
// Fixed text metrics: DrawGetTextWidth of "abc" is 3 * 7 = 21, and a line is 13 high.
constexpr Int32 kCharWidth = 7;
constexpr Int32 kLineHeight = 13;
// The size used when neither the gadget nor the user area's minimum size gives one.
constexpr Int32 kDefaultWidth = 100;
constexpr Int32 kDefaultHeight = 40;

void Record(UserAreaLink* link, DrawOp op) { link->ops.push_back(std::move(op)); }

// Records a Paint op over the whole area, e.g. 0..99 for a width of 100. It counts the paint and
// resets the pens and font before DrawMsg runs.
void Paint(UserAreaLink* link)
{
	GeUserArea* ua = link->ua;
	DrawOp begin;
	begin.kind = DrawOp::Kind::Paint;
	begin.x2 = link->width - 1;
	begin.y2 = link->height - 1;
	Record(link, begin);
	++link->paints;
	// Each paint starts with the host's default pens.
	link->pen = Vector();
	link->penId = -1;
	link->fgId = COLOR_TEXT;
	link->fg = ColorVector(COLOR_TEXT);
	link->bgId = COLOR_BG;
	link->bg = ColorVector(COLOR_BG);
	link->font = FONT_STANDARD;
	ua->DrawMsg(0, 0, link->width - 1, link->height - 1, BaseContainer());
}
}  // namespace

namespace hostgui
{
// A nonzero gadget size wins, with its sign dropped (-200 gives 200). Otherwise a positive minimum
// size is used, and otherwise the defaults 100 by 40. A GetMinSize returning false counts as no
// minimum.
void UserAreaSize(Gadget* g, GeUserArea* ua, Int32* w, Int32* h)
{
	Int32 minW = 0, minH = 0;
	if (ua != nullptr && !ua->GetMinSize(minW, minH))
		minW = minH = 0;
	*w = g->width != 0 ? std::abs(g->width) : (minW > 0 ? minW : kDefaultWidth);
	*h = g->height != 0 ? std::abs(g->height) : (minH > 0 ? minH : kDefaultHeight);
}

void PaintArea(UserAreaLink* link)
{
	// Paints only a user area attached to a gadget of an active dialog; otherwise Redraw records
	// nothing.
	if (link->ua == nullptr || link->gadget == nullptr || link->gadget->dialog == nullptr || !link->gadget->dialog->Active())
		return;
	Paint(link);
}

// Sets the size and calls Sized before painting, with none of PaintArea's attachment checks.
void PaintDetached(UserAreaLink* link, Int32 w, Int32 h)
{
	link->width = w;
	link->height = h;
	link->ua->Sized(w, h);
	Paint(link);
}
}  // namespace hostgui

// The link is owned by the user area and lives as long as it, whatever happens to the gadget.
GeUserArea::GeUserArea() : _link(new UserAreaLink())
{
	_link->ua = this;
}

GeUserArea::~GeUserArea()
{
	// Clears the gadget's pointer so the gadget does not reach the freed link.
	if (_link->gadget != nullptr)
		_link->gadget->uaLink = nullptr;
	delete _link;
}

Bool GeDialog::AttachUserArea(GeUserArea& ua, const GadgetPtr& id, USERAREAFLAGS /*userareaflags*/)
{
	return _state->WithGadget("AttachUserArea", id.GetId(), [&](Gadget& g) {
		// Only USERAREA gadgets accept a user area; any other kind makes the call return false.
		if (g.kind != Kind::UserArea)
			return false;
		UserAreaLink* link = Access::Link(ua);
		// A user area moves between gadgets: its old gadget loses the link.
		if (link->gadget != nullptr)
			link->gadget->uaLink = nullptr;
		// A different user area already on this gadget is detached and loses its owner.
		if (g.uaLink != nullptr && g.uaLink != link)
		{
			g.uaLink->gadget = nullptr;
			Access::SetOwner(*g.uaLink->ua, nullptr);
		}
		g.uaLink = link;
		link->gadget = &g;
		// Earlier ops and the paint count are cleared, so the record starts fresh at each attach.
		link->ops.clear();
		link->paints = 0;
		// The size is taken without asking the user area for a minimum, because it is not yet
		// initialised; the owner is set before Init runs.
		UserAreaSize(&g, nullptr, &link->width, &link->height);
		Access::SetOwner(ua, this);
		ua.Init();
		return true;
	});
}

void GeUserArea::Redraw(Bool /*threaded*/) { PaintArea(_link); }
Int32 GeUserArea::GetWidth() const { return _link->width; }
Int32 GeUserArea::GetHeight() const { return _link->height; }
// An unattached user area reports IDC_STATIC.
Int32 GeUserArea::GetId() const { return _link->gadget != nullptr ? _link->gadget->id : IDC_STATIC; }
Bool GeUserArea::IsEnabled() const { return _link->gadget != nullptr && EffectiveEnabled(_link->gadget); }

void GeUserArea::OffScreenOn()
{
	DrawOp op;
	op.kind = DrawOp::Kind::OffScreenOn;
	Record(_link, op);
}

void GeUserArea::DrawSetPen(Int32 colorid)
{
	// The pen id is -1 whenever the pen was set by a vector rather than by a colour id.
	_link->penId = colorid;
	_link->pen = ColorVector(colorid);
	DrawOp op;
	op.kind = DrawOp::Kind::Pen;
	op.colour = _link->pen;
	op.colourId = colorid;
	Record(_link, op);
}

void GeUserArea::DrawSetPen(const Vector& color)
{
	_link->penId = -1;
	_link->pen = color;
	DrawOp op;
	op.kind = DrawOp::Kind::Pen;
	op.colour = color;
	Record(_link, op);
}

namespace
{
// A rectangle or line from (x1, y1) to (x2, y2) in the current pen.
void RecordPenShape(UserAreaLink* link, DrawOp::Kind kind, Int32 x1, Int32 y1, Int32 x2, Int32 y2)
{
	DrawOp op;
	op.kind = kind;
	op.x1 = x1;
	op.y1 = y1;
	op.x2 = x2;
	op.y2 = y2;
	op.colour = link->pen;
	op.colourId = link->penId;
	Record(link, op);
}
}  // namespace

void GeUserArea::DrawRectangle(Int32 x1, Int32 y1, Int32 x2, Int32 y2)
{
	RecordPenShape(_link, DrawOp::Kind::Rectangle, x1, y1, x2, y2);
}

void GeUserArea::DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2)
{
	RecordPenShape(_link, DrawOp::Kind::Line, x1, y1, x2, y2);
}

namespace
{
void TextColour(UserAreaLink* link, const Vector& fg, Int32 fgId, const Vector& bg, Int32 bgId)
{
	link->fg = fg;
	link->fgId = fgId;
	link->bg = bg;
	link->bgId = bgId;
	DrawOp op;
	op.kind = DrawOp::Kind::TextColour;
	op.colour = fg;
	op.colourId = fgId;
	op.background = bg;
	op.backgroundId = bgId;
	Record(link, op);
}
}  // namespace

// In these overloads a side given as a vector records the id -1.
void GeUserArea::DrawSetTextCol(Int32 fg, Int32 bg) { TextColour(_link, ColorVector(fg), fg, ColorVector(bg), bg); }
void GeUserArea::DrawSetTextCol(const Vector& fg, Int32 bg) { TextColour(_link, fg, -1, ColorVector(bg), bg); }
void GeUserArea::DrawSetTextCol(Int32 fg, const Vector& bg) { TextColour(_link, ColorVector(fg), fg, bg, -1); }
void GeUserArea::DrawSetTextCol(const Vector& fg, const Vector& bg) { TextColour(_link, fg, -1, bg, -1); }

void GeUserArea::DrawSetFont(Int32 fontid)
{
	_link->font = fontid;
	DrawOp op;
	op.kind = DrawOp::Kind::Font;
	op.flags = fontid;
	Record(_link, op);
}

Int32 GeUserArea::DrawGetFontHeight() const { return kLineHeight; }

Int32 GeUserArea::DrawGetTextWidth(const maxon::String& text) const
{
	return static_cast<Int32>(text.GetLength()) * kCharWidth;
}

void GeUserArea::DrawText(const maxon::String& txt, Int32 x, Int32 y, Int32 flags)
{
	DrawOp op;
	op.kind = DrawOp::Kind::Text;
	op.text = Utf8(txt);
	op.x1 = x;
	op.y1 = y;
	// For text, x2 and y2 carry the width and height and not an end corner: "Hi" gives 14 by 13.
	op.x2 = DrawGetTextWidth(txt);
	op.y2 = kLineHeight;
	op.flags = flags;
	op.colour = _link->fg;
	op.colourId = _link->fgId;
	op.background = _link->bg;
	op.backgroundId = _link->bgId;
	Record(_link, op);
}

void GeUserArea::DrawBitmap(BaseBitmap* bmp, Int32 wx, Int32 wy, Int32 ww, Int32 wh, Int32 x, Int32 y, Int32 w, Int32 h, Int32 mode)
{
	DrawOp op;
	op.kind = DrawOp::Kind::Bitmap;
	op.x1 = wx;
	op.y1 = wy;
	// For bitmaps, x2 and y2 carry the width and height of the target.
	op.x2 = ww;
	op.y2 = wh;
	op.sx = x;
	op.sy = y;
	op.sw = w;
	op.sh = h;
	op.flags = mode;
	// A null bitmap is still recorded, but without any source path or size.
	if (bmp != nullptr)
	{
		op.bitmap = Access::Source(*bmp).GetSystemPath();
		op.bitmapWidth = bmp->GetBw();
		op.bitmapHeight = bmp->GetBh();
	}
	Record(_link, op);
}

Bool GeUserArea::GetColorRGB(Int32 colorid, Int32& r, Int32& g, Int32& b) const { return ColorRGB(colorid, r, g, b); }
