// The About box (layout resource 10081): the About picture, the module's version, the copyright
// line, two links and a close button. Everything it shows is fixed; the manager opens the same
// object each time.
#pragma once

#include "c4d.h"
#include "dialog_resource.h"
#include "userareas.h"

// res/about.tif, the whole picture stretched over the area.
class AboutBanner : public PictureArea
{
public:
	AboutBanner();
};

class AboutDialog : public ResourceModalDialog
{
public:
	AboutDialog();

	// False when the layout resource does not load (console line).
	Bool CreateLayout() override;
	// The close button (10087) closes the box.
	Bool Command(Int32 id, const BaseContainer& msg) override;

	AboutBanner banner;
	String versionText;
	String dateText;  // release month and year, the end of the copyright line
};
