// The bitmap button custom GUI: a picture that may act as a button (BITMAPBUTTON_BUTTON, then a
// click reaches the dialog's Command with the gadget's id). Resource keyword BITMAPBUTTON with
// the options BORDER; BUTTON; TOGGLE;.
#pragma once

#include "c4d_basebitmap.h"
#include "customgui_base.h"

enum : Int32
{
	CUSTOMGUI_BITMAPBUTTON = 1000479
};

// Settings container keys.
enum : Int32
{
	BITMAPBUTTON_BORDER = 0x62726472,   // 'brdr' Int32: a BORDER_* style (0 none)
	BITMAPBUTTON_BUTTON = 0x62757474,   // 'butt' Bool: clickable
	BITMAPBUTTON_TOOLTIP = 0x74746970,  // 'ttip' String
	BITMAPBUTTON_TOGGLE = 0x746f6767,   // 'togg' Bool
	BITMAPBUTTON_ICONID1 = 0x69636f31,  // 'ico1' Int32
	BITMAPBUTTON_ICONID2 = 0x69636f32,  // 'ico2' Int32
	BITMAPBUTTON_FORCE_SIZE = 0x6673697a,      // 'fsiz' Int32
	BITMAPBUTTON_FORCE_SIZE_Y = 0x6673697b,    // Int32
	BITMAPBUTTON_BACKCOLOR = 0x6263636c,       // 'bccl' Int32 colour id
	BITMAPBUTTON_NOBORDERDRAW = 0x6e626472,    // 'nbdr' Bool
	BITMAPBUTTON_OUTBORDER = 0x6f626472,       // 'obdr' Int32
	BITMAPBUTTON_STRING = 0x73747269,          // 'stri' String
	BITMAPBUTTON_DISABLE_FADING = 0x64667364,  // 'dfsd' Bool
	BITMAPBUTTON_FORCE_TOOLTIP = 0x66747470    // 'fttp' Bool
};

struct IconData;

class BitmapButtonCustomGui : public BaseCustomGui<CUSTOMGUI_BITMAPBUTTON>
{
public:
	// From a picture file. True when its header was read and its size is within what the host
	// takes; otherwise the button shows no picture. The stand-in decodes the pixels when the
	// button is first drawn, as a host draws what comes into view; a picture whose pixels then
	// turn out broken draws nothing.
	Bool SetImage(const Filename& name, Bool secondstate = false);
	// From a bitmap: nullptr clears the picture. copybmp true copies bmp (the caller keeps it);
	// copybmp false hands bmp to the button, which frees it when replaced or destroyed.
	Bool SetImage(BaseBitmap* bmp, Bool copybmp, Bool secondstate = false);
	// Registered icons do not exist in the stand-in: false, picture unchanged.
	Bool SetImage(Int32 iconId, Bool secondstate = false);
	Bool SetImage(IconData* icon, Bool secondstate = false);
	void SetToggleState(Bool set);
	void SetTooltip(const maxon::String& tooltip);
	void SetCommandDragId(Int32 id);
	Int32 GetMaxWidth();
};
