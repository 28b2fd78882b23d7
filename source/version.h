// The About box (layout resource 10081): the About picture, the module's version, the copyright
// line, two links and a close button. Everything it shows is fixed; the manager opens the same
// object each time.
#pragma once

#include "c4d.h"

// res/about.tif, the whole picture stretched over the area.
class AboutBanner : public GeUserArea
{
public:
	AboutBanner();
	~AboutBanner() override;

	// Points file at the plug-in's res/about.tif and loads it into bitmap; a picture that does
	// not load is reported on the console. Always true.
	Bool Init() override;
	void DrawMsg(Int32 x1, Int32 y1, Int32 x2, Int32 y2, const BaseContainer& msg) override;

	BaseBitmap* bitmap = nullptr;  // owned; null when no memory was left at construction
	Filename file;
};

class AboutDialog : public GeModalDialog
{
public:
	AboutDialog() = default;
	~AboutDialog() override;

	// False when the layout resource does not load (console line).
	Bool CreateLayout() override;
	Bool InitValues() override;
	// The close button (10087) closes the box.
	Bool Command(Int32 id, const BaseContainer& msg) override;

	AboutBanner banner;
	String versionText;
	String dateText;  // release month and year, the end of the copyright line
	GeResource dialogResource;
};
