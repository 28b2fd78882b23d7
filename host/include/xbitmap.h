// Parameters of the bitmap shader (Xbitmap).
#pragma once

enum
{
	BITMAPSHADER_FILENAME = 1000  // Filename, the image
};
