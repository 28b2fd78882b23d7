// Bitmaps of the host API: BaseBitmap (an RGB picture, decoded from a file with real decoders:
// libtiff for .tif/.tiff, stb_image for the rest: JPEG, PNG, BMP, TGA, GIF, PSD, HDR, PIC, PNM)
// and AutoBitmap (a picture of the plug-in's res folder held for a scope).
#pragma once

#include <cstdint>
#include <vector>

#include "c4d_core.h"
#include "c4d_file.h"

namespace hostgui
{
struct Access;
}  // namespace hostgui

// Result of loading a picture. OK is 1; the failures are negative.
enum class IMAGERESULT
{
	OK = 1,
	NOTEXISTING = -1,    // no file at the path (or a folder)
	WRONGTYPE = -2,      // a file no decoder takes
	OUTOFMEMORY = -3,    // the pixels cannot be had
	FILEERROR = -4,      // the file cannot be opened or read
	FILESTRUCTURE = -5,  // a decoder took the file but its content is broken
	MISC_ERROR = -6,
	PARAM_ERROR = -7,    // a null bitmap, a size of 0 or below
	THREADCANCELED = -8
};

// Colour channels of GetPixel/SetPixel are 0..255. A picture with more precision is brought into
// that range: 16-bit channels by their top byte, HDR as stb_image maps it (gamma 2.2, clipped).
class BaseBitmap
{
public:
	// nullptr when no memory (the harness can force it: hosttest::FaultKind::BaseBitmap).
	static BaseBitmap* Alloc();
	// Releases the bitmap and clears the caller's pointer; nullptr does nothing.
	static void Free(BaseBitmap*& bc);

	// Loads the picture at name. frame and ismovie are accepted for the host's signature; only
	// still pictures exist (*ismovie becomes false). On failure the bitmap is left empty (0 x 0).
	IMAGERESULT Init(const Filename& name, Int32 frame = -1, Bool* ismovie = nullptr);
	// An empty picture of x by y pixels (black); depth 24 or 32.
	IMAGERESULT Init(Int32 x, Int32 y, Int32 depth = 24);
	void FlushAll();

	Int32 GetBw() const { return _width; }
	Int32 GetBh() const { return _height; }
	Int32 GetBt() const { return _depth; }
	// Outside the picture: 0, 0, 0 (SetPixel ignores it).
	void GetPixel(Int32 x, Int32 y, std::uint16_t* r, std::uint16_t* g, std::uint16_t* b) const;
	Bool SetPixel(Int32 x, Int32 y, Int32 r, Int32 g, Int32 b);
	// A copy, or nullptr when no memory.
	BaseBitmap* GetClone() const;
	Bool CopyTo(BaseBitmap* dst) const;

	~BaseBitmap();

private:
	friend struct hostgui::Access;
	BaseBitmap() = default;
	Int32 _width = 0;
	Int32 _height = 0;
	Int32 _depth = 0;
	std::vector<UChar> _pixels;  // RGB, rows top to bottom
	Filename _source;           // the file it was loaded from (for the harness)
};

// The picture named str from the plug-in's res folder, released when the holder ends;
// nullptr when it cannot be loaded.
class AutoBitmap
{
public:
	explicit AutoBitmap(const maxon::String& str, Float pixelRatio = 1.0);
	// Icons registered with RegisterIcon do not exist in the stand-in: always nullptr.
	explicit AutoBitmap(Int32 id);
	~AutoBitmap();
	AutoBitmap(const AutoBitmap&) = delete;
	AutoBitmap& operator=(const AutoBitmap&) = delete;
	operator BaseBitmap*() const { return _bmp; }  // NOLINT: as in the host

private:
	BaseBitmap* _bmp = nullptr;
};
