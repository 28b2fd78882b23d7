// The custom GUIs: bitmap button, hyperlink, file name. Their state lives in the gadget, so a
// custom GUI object is only the module's handle to it.
#include <filesystem>

#include "gui/gui_internal.h"

using namespace hostgui;

namespace
{
// Each member below looks its gadget up through this helper and treats a null result as no gadget:
// getters then give an empty or zero result, and setters give false.
Gadget* GadgetOf(const C4DGadget* gui) { return Access::GadgetOf(gui); }

// The owned bitmap is freed before the reset because assigning a default Image overwrites the
// pointer to it; the reset also drops size, path, decoded pixels and the has and drawn flags
// together.
void ClearImage(Image& image)
{
	BaseBitmap::Free(image.owned);
	image = Image();
}
}  // namespace

// ---- common ------------------------------------------------------------------------------------

TriState<GeData> BaseCustomGuiLib::GetData()
{
	// Only file name and hyperlink gadgets carry data through this interface: a file name returns
	// its stored GeData as it is, a hyperlink wraps its link string, and any other kind or a
	// missing gadget gives a default TriState.
	Gadget* g = GadgetOf(this);
	if (g == nullptr)
		return TriState<GeData>();
	if (g->kind == Kind::FileName)
		return TriState<GeData>(g->value);
	if (g->kind == Kind::HyperLink)
		return TriState<GeData>(GeData(g->link));
	return TriState<GeData>();
}

// Mirrors GetData: a file name gadget takes the value's filename, a hyperlink takes its string,
// and any other kind is left unchanged with false.
Bool BaseCustomGuiLib::SetData(const TriState<GeData>& tristate)
{
	Gadget* g = GadgetOf(this);
	if (g == nullptr)
		return false;
	if (g->kind == Kind::FileName)
	{
		g->value = GeData(tristate.GetValue().GetFilename());
		return true;
	}
	if (g->kind == Kind::HyperLink)
	{
		g->link = tristate.GetValue().GetString();
		return true;
	}
	return false;
}

// Width and height are the ones given when the gadget was added, for example minw and minh in
// AddCustomGui.
Int32 BaseCustomGuiLib::GetWidth()
{
	Gadget* g = GadgetOf(this);
	return g != nullptr ? g->width : 0;
}

Int32 BaseCustomGuiLib::GetHeight()
{
	Gadget* g = GadgetOf(this);
	return g != nullptr ? g->height : 0;
}

// Nothing is painted, so a redraw request has no effect.
void BaseCustomGuiLib::Redraw() {}

// Only counts the request on the gadget, using the same counter that GeDialog::LayoutChanged
// raises.
void BaseCustomGuiLib::LayoutChanged()
{
	if (Gadget* g = GadgetOf(this))
		++g->layoutChanged;
}

void BaseCustomGuiLib::Activate() {}

// ---- file name ---------------------------------------------------------------------------------

namespace hostgui
{
// Fails with chosen untouched when SystemPath fails; otherwise an empty path or one starting with
// a slash is returned as given, and a relative one is made absolute against the current directory
// and normalized, so "a/../b.txt" under /work becomes /work/b.txt; if making it absolute fails,
// the given path is kept and the call still succeeds.
bool ChosenPath(const Filename& path, Filename* chosen, std::string* error)
{
	std::string relative;
	if (!hostcore::SystemPath(path, &relative, error))
		return false;
	*chosen = path;
	if (path.IsEmpty() || path.GetString()[0] == U'/')
		return true;
	std::error_code ec;
	const std::filesystem::path absolute = std::filesystem::absolute(relative, ec);
	if (ec)
		return true;
	const std::string bytes = absolute.lexically_normal().string();
	*chosen = Filename(maxon::String::FromSystemBytes(bytes.data(), static_cast<Int>(bytes.size())));
	return true;
}
}  // namespace hostgui

// ---- bitmap button -----------------------------------------------------------------------------

namespace hostgui
{
// Reports whether there is something to draw: no image gives false, an owned bitmap or an image
// without a path gives true without decoding, and a path image decodes its pixels once; a failed
// decode leaves pixels empty and, since drawn is already set, is not tried again.
bool DrawImage(Image& image)
{
	if (!image.has)
		return false;
	if (image.owned != nullptr || image.path.IsEmpty())
		return true;
	if (!image.drawn)
	{
		image.drawn = true;
		Int32 w = 0, h = 0;
		if (DecodeImage(Filename(image.path), &w, &h, &image.pixels) != IMAGERESULT::OK)
			image.pixels.clear();
	}
	return !image.pixels.empty();
}
}  // namespace hostgui

// secondstate picks the second image slot; the slot is cleared first, and the path is kept even if
// the header cannot be read, but has stays false, so DrawImage then reports nothing to draw.
Bool BitmapButtonCustomGui::SetImage(const Filename& name, Bool secondstate)
{
	Gadget* g = GadgetOf(this);
	if (g == nullptr)
		return false;
	Image& image = secondstate ? g->second : g->image;
	ClearImage(image);
	image.path = name.GetString();
	// The header gives the size; the pixels wait for the first draw.
	Int32 w = 0, h = 0;
	if (DecodeImage(name, &w, &h, nullptr) != IMAGERESULT::OK)
		return false;
	image.has = true;
	image.width = w;
	image.height = h;
	return true;
}

// With copybmp false the call takes ownership of bmp: it is freed here when there is no gadget,
// otherwise kept as owned and freed by the next ClearImage; with copybmp true only the size is
// recorded, and a null bmp just empties the slot and succeeds.
Bool BitmapButtonCustomGui::SetImage(BaseBitmap* bmp, Bool copybmp, Bool secondstate)
{
	Gadget* g = GadgetOf(this);
	if (g == nullptr)
	{
		if (!copybmp)
			BaseBitmap::Free(bmp);
		return false;
	}
	Image& image = secondstate ? g->second : g->image;
	ClearImage(image);
	if (bmp == nullptr)
		return true;
	image.has = true;
	image.width = bmp->GetBw();
	image.height = bmp->GetBh();
	if (!copybmp)
		image.owned = bmp;
	return true;
}

// Icon images are not supported; both forms fail and leave the slots as they are.
Bool BitmapButtonCustomGui::SetImage(Int32 /*iconId*/, Bool /*secondstate*/) { return false; }
Bool BitmapButtonCustomGui::SetImage(IconData* /*icon*/, Bool /*secondstate*/) { return false; }

void BitmapButtonCustomGui::SetToggleState(Bool set)
{
	if (Gadget* g = GadgetOf(this))
		g->value = GeData(set);
}

void BitmapButtonCustomGui::SetTooltip(const maxon::String& tooltip)
{
	if (Gadget* g = GadgetOf(this))
		g->settings.SetString(BITMAPBUTTON_TOOLTIP, tooltip);
}

void BitmapButtonCustomGui::SetCommandDragId(Int32 /*id*/) {}

// Only the first-state image counts, so this is 0 until SetImage has given that slot a size.
Int32 BitmapButtonCustomGui::GetMaxWidth()
{
	Gadget* g = GadgetOf(this);
	return g != nullptr ? g->image.width : 0;
}

// ---- hyperlink ---------------------------------------------------------------------------------

Bool HyperLinkCustomGui::SetLinkString(const maxon::String* link, const maxon::String* text)
{
	// A null pointer leaves that field as it is, so the link or the text can be changed alone.
	Gadget* g = GadgetOf(this);
	if (g == nullptr)
		return false;
	if (link != nullptr)
		g->link = *link;
	if (text != nullptr)
		g->linkText = *text;
	return true;
}

void HyperLinkCustomGui::GetLinkString(maxon::String* link, maxon::String* text) const
{
	// Null outputs are skipped; without a gadget the requested outputs are set to empty strings.
	Gadget* g = GadgetOf(this);
	if (link != nullptr)
		*link = g != nullptr ? g->link : maxon::String();
	if (text != nullptr)
		*text = g != nullptr ? g->linkText : maxon::String();
}
