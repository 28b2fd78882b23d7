// The About box and its picture.
#include "version.h"

#include "../res/c4d_symbols.h"

namespace
{
// Where the two links of the box lead.
constexpr const Char* kWebsiteLink = "https://www.tarnwick.com/velkin/";
constexpr const Char* kSiblOverviewLink = "http://www.hdrlabs.com/sibl/index.html";

// Sets the target and the shown text of link gadget id; a layout without it loses only the link.
void SetLink(GeDialog& dialog, Int32 id, const String& target, const String& text)
{
	auto* link = static_cast<HyperLinkCustomGui*>(dialog.FindCustomGui(id, CUSTOMGUI_HYPER_LINK_STATIC));
	if (link == nullptr)
		return;
	link->SetLinkString(&target, &text);
}
}  // namespace

// ---- AboutBanner -------------------------------------------------------------------------------

AboutBanner::AboutBanner() : PictureArea("about.tif", 0, 0) {}

// ---- AboutDialog -------------------------------------------------------------------------------

AboutDialog::AboutDialog() : ResourceModalDialog(DLG_VELKIN_ABOUT, "Velkin: could not load resource file for About box.") {}

Bool AboutDialog::CreateLayout()
{
	if (!ResourceModalDialog::CreateLayout())
		return false;
	AttachUserArea(banner, IDC_ABOUT_BANNER, USERAREAFLAGS::COREMESSAGE);
	SetLink(*this, IDC_ABOUT_WEBSITE, String(kWebsiteLink), "Tarnwick website"_s);
	SetLink(*this, IDC_ABOUT_SIBL, String(kSiblOverviewLink), "Smart IBL overview"_s);
	// Both parts carry a blank, so "2.0" and "(" stand two blanks apart.
	versionText = "Current version: 2.0 "_s + " (for Cinema 4D R26.1)"_s;
	dateText = "September 2022"_s;
	SetString(IDC_ABOUT_VERSION, versionText);
	SetString(IDC_ABOUT_COPYRIGHT, "Copyright \u00a9 Tarnwick"_s + ", "_s + dateText);
	SetTitle("About Velkin"_s);
	return true;
}

Bool AboutDialog::Command(Int32 id, const BaseContainer& /*msg*/)
{
	return CloseOn(IDC_ABOUT_CLOSE, id);
}
