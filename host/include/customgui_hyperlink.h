// The hyperlink custom GUI: a text that opens a link. Resource keyword HYPERLINK.
#pragma once

#include "customgui_base.h"

enum : Int32
{
	CUSTOMGUI_HYPER_LINK_STATIC = 1009180
};

// Settings container keys.
enum : Int32
{
	HYPERLINK_IS_LINK = 0x69736c6b,        // 'islk' Bool
	HYPERLINK_ALIGN_RIGHT = 0x616c7269,    // Bool
	HYPERLINK_NO_UNDERLINE = 0x6e6f756c    // Bool
};

class HyperLinkCustomGui : public BaseCustomGui<CUSTOMGUI_HYPER_LINK_STATIC>
{
public:
	// Target and shown text; a null pointer leaves that part as it is.
	Bool SetLinkString(const maxon::String* link, const maxon::String* text);
	// Reads them back; null pointers are skipped.
	void GetLinkString(maxon::String* link, maxon::String* text) const;
};
