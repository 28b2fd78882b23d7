// BaseBitmap and AutoBitmap with real decoders: libtiff for TIFF files (recognised by their
// first bytes), stb_image for JPEG, PNG and Radiance HDR, the formats that sets hold. The other
// formats stb_image knows are left out: each is more of its code to guard for broken files.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>

#include <tiffio.h>

#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "core/core_internal.h"
#include "gui/gui_internal.h"

using namespace hostgui;

namespace
{
// More pixels than this are taken as memory the host cannot have: an 8k x 4k background is the
// largest picture a set holds. A few hundred bytes of a file can claim far more, and decoding what
// they claim would take seconds and gigabytes for a thumbnail.
constexpr Int64 kMaxPixels = Int64(8192) * 4096;

// stb_image 2.27 reads zeros past the end of a picture, and a count of zero never ends a run-length
// coded scanline of a Radiance picture. Runs longer than any scanline's rest follow its bytes
// instead: a picture that ends early then fails within them, whatever point of it was cut. A channel
// of the widest run-length coded scanline takes 2 x 258 of them, four channels and a cut-off dump
// fewer than this.
constexpr std::size_t kHdrEndPadding = 4096;

// The decoders take the bytes of a picture, with the padding above, in an int.
constexpr std::size_t kMaxFileBytes = static_cast<std::size_t>(maxon::LIMIT<Int32>::MAX) - kHdrEndPadding;

// Pictures whose pixels were decoded since the last reset (for the harness).
std::atomic<int> g_pixelDecodes{0};

void ResetPixelDecodes() { g_pixelDecodes = 0; }

void CountPixelDecode()
{
	hosttest::AddResetStep(&ResetPixelDecodes);
	++g_pixelDecodes;
}

// The bytes of a picture file. Only a regular file is read: a pipe or a device named as a picture
// could wait for ever or never end.
IMAGERESULT ReadPictureFile(const std::string& path, std::vector<unsigned char>* bytes)
{
	int fd = -1;
	std::int64_t size = 0;
	switch (hostcore::OpenRegularFile(path, &fd, &size))
	{
		case hostcore::FileKind::Regular:
			break;
		case hostcore::FileKind::Special:
			return IMAGERESULT::FILEERROR;
		default:
			return IMAGERESULT::NOTEXISTING;
	}
	// A larger file than the decoders take is refused before it is read.
	IMAGERESULT result = IMAGERESULT::OK;
	if (static_cast<std::uint64_t>(size) > kMaxFileBytes)
		result = IMAGERESULT::OUTOFMEMORY;
	else
	{
		bytes->resize(static_cast<std::size_t>(size));
		if (hostcore::ReadDescriptor(fd, bytes->data(), size, true) != bytes->size())
			result = IMAGERESULT::FILEERROR;
	}
	::close(fd);
	return result;
}

bool IsTiff(const std::vector<unsigned char>& b)
{
	return b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) || (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

bool OverPixelLimit(std::uint64_t width, std::uint64_t height)
{
	return width > static_cast<std::uint64_t>(kMaxPixels) || height > static_cast<std::uint64_t>(kMaxPixels) ||
		width * height > static_cast<std::uint64_t>(kMaxPixels);
}

// The width and height tags of a TIFF's first directory (short or long values), read before
// libtiff opens the file: its open already lays out the strips of the size the tags claim, which
// for a few hundred bytes claiming a million pixels square takes many milliseconds. False when the
// directory holds neither tag in those types; libtiff then judges the file on its own.
bool TiffClaimedSize(const std::vector<unsigned char>& b, std::uint64_t* width, std::uint64_t* height)
{
	const bool little = b[0] == 'I';
	const auto u16 = [&b, little](std::size_t at) -> std::uint32_t {
		return little ? std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 : std::uint32_t(b[at]) << 8 | b[at + 1];
	};
	const auto u32 = [&u16, little](std::size_t at) -> std::uint32_t {
		return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
	};
	if (b.size() < 8)
		return false;
	const std::size_t directory = u32(4);
	if (directory > b.size() - 2)
		return false;
	bool haveWidth = false, haveHeight = false;
	const std::size_t entries = u16(directory);
	for (std::size_t i = 0; i < entries; ++i)
	{
		const std::size_t at = directory + 2 + 12 * i;
		if (at + 12 > b.size())
			break;
		const std::uint32_t tag = u16(at), type = u16(at + 2);
		if ((tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) || u32(at + 4) != 1 || (type != TIFF_SHORT && type != TIFF_LONG))
			continue;
		const std::uint64_t value = type == TIFF_SHORT ? u16(at + 8) : u32(at + 8);
		(tag == TIFFTAG_IMAGEWIDTH ? haveWidth : haveHeight) = true;
		*(tag == TIFFTAG_IMAGEWIDTH ? width : height) = value;
	}
	return haveWidth && haveHeight;
}

// libtiff reads the bytes already in memory: what the size check saw is what it opens.
struct TiffMemory
{
	const std::vector<unsigned char>* bytes;
	toff_t position = 0;
};

tmsize_t TiffRead(thandle_t handle, void* data, tmsize_t size)
{
	auto* m = static_cast<TiffMemory*>(handle);
	const toff_t total = m->bytes->size();
	const toff_t n = m->position >= total || size <= 0 ? 0 : std::min<toff_t>(static_cast<toff_t>(size), total - m->position);
	if (n > 0)
		std::memcpy(data, m->bytes->data() + m->position, static_cast<std::size_t>(n));
	m->position += n;
	return static_cast<tmsize_t>(n);
}

tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t TiffSeek(thandle_t handle, toff_t offset, int whence)
{
	auto* m = static_cast<TiffMemory*>(handle);
	const toff_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->bytes->size() : 0;
	if (offset > std::numeric_limits<toff_t>::max() - base)
		return static_cast<toff_t>(-1);
	m->position = base + offset;
	return m->position;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TiffMemory*>(handle)->bytes->size(); }
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

IMAGERESULT DecodeTiff(const std::vector<unsigned char>& bytes, Int32* width, Int32* height, std::vector<UChar>* pixels)
{
	static const bool quiet = [] {
		TIFFSetErrorHandler(nullptr);
		TIFFSetWarningHandler(nullptr);
		return true;
	}();
	(void)quiet;
	std::uint64_t claimedWidth = 0, claimedHeight = 0;
	if (TiffClaimedSize(bytes, &claimedWidth, &claimedHeight) && OverPixelLimit(claimedWidth, claimedHeight))
		return IMAGERESULT::OUTOFMEMORY;
	TiffMemory memory{&bytes};
	TIFF* tif = TIFFClientOpen("picture", "rm", &memory, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
	if (tif == nullptr)
		return IMAGERESULT::FILESTRUCTURE;
	uint32_t w = 0, h = 0;
	TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
	TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
	IMAGERESULT result = IMAGERESULT::OK;
	if (w == 0 || h == 0)
		result = IMAGERESULT::FILESTRUCTURE;
	else if (OverPixelLimit(w, h))
		result = IMAGERESULT::OUTOFMEMORY;
	else if (pixels != nullptr)
	{
		CountPixelDecode();
		std::vector<uint32_t> raster(static_cast<std::size_t>(w) * h);
		if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) == 0)
			result = IMAGERESULT::FILESTRUCTURE;
		else
		{
			pixels->resize(raster.size() * 3);
			for (std::size_t i = 0; i < raster.size(); ++i)
			{
				(*pixels)[i * 3 + 0] = static_cast<UChar>(TIFFGetR(raster[i]));
				(*pixels)[i * 3 + 1] = static_cast<UChar>(TIFFGetG(raster[i]));
				(*pixels)[i * 3 + 2] = static_cast<UChar>(TIFFGetB(raster[i]));
			}
		}
	}
	TIFFClose(tif);
	if (result == IMAGERESULT::OK)
	{
		*width = static_cast<Int32>(w);
		*height = static_cast<Int32>(h);
	}
	return result;
}

// The first bytes of the formats stb_image reads, to tell a broken picture from no picture.
bool KnownSignature(const std::vector<unsigned char>& b)
{
	auto starts = [&b](const char* sig, std::size_t n) { return b.size() >= n && std::memcmp(b.data(), sig, n) == 0; };
	return starts("\x89PNG", 4) || starts("\xFF\xD8", 2) || starts("#?RADIANCE", 10) || starts("#?RGBE", 6);
}

// Two kinds of Huffman table that stb_image 2.27 takes and then reads or writes far outside its
// tables: one of more than 256 codes, which cannot be right (there are 256 symbols), and one that
// a scan uses but no table segment defined (the decoder's tables start as whatever its memory
// held). The markers are walked as the decoder walks them, fill bytes and entropy-coded data
// skipped; false for either kind.
bool JpegTablesSound(const std::vector<unsigned char>& b)
{
	const auto at = [&b](std::size_t i) -> int { return i < b.size() ? b[i] : 0; };
	bool defined[2][4] = {};  // [DC, AC][table]
	bool progressive = false;
	for (std::size_t pos = 0; pos + 1 < b.size();)
	{
		if (b[pos] != 0xFF || b[pos + 1] == 0xFF)
		{
			++pos;  // entropy-coded data or a fill byte
			continue;
		}
		const int marker = b[pos + 1];
		pos += 2;
		if (marker == 0xD9)
			return true;  // end of the image
		if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
			continue;  // a stuffed byte or a marker without a length
		const std::size_t length = static_cast<std::size_t>(at(pos) << 8 | at(pos + 1));
		if (marker == 0xC2)
			progressive = true;
		if (marker == 0xC4)
		{
			// The decoder reads table after table while the segment's length lasts.
			std::size_t table = pos + 2;
			for (std::size_t left = length > 2 ? length - 2 : 0; left > 0 && table < b.size();)
			{
				const int kind = at(table) >> 4, id = at(table) & 15;
				if (kind > 1 || id > 3)
					break;  // the decoder refuses it
				std::size_t codes = 0;
				for (std::size_t i = 1; i <= 16; ++i)
					codes += static_cast<std::size_t>(at(table + i));
				if (codes > 256)
					return false;
				defined[kind][id] = true;
				table += 17 + codes;
				left = left > 17 + codes ? left - 17 - codes : 0;
			}
		}
		if (marker == 0xDA)
		{
			// Each component of the scan names its DC and AC table; a progressive scan decodes
			// with the AC tables (spectral start above 0) or, in its first pass, the DC tables.
			const int components = at(pos + 2);
			const std::size_t after = pos + 3 + 2 * static_cast<std::size_t>(components);
			const bool usesDc = !progressive || (at(after) == 0 && (at(after + 2) >> 4) == 0);
			const bool usesAc = !progressive || at(after) != 0;
			for (int i = 0; i < components; ++i)
			{
				const int tables = at(pos + 4 + 2 * static_cast<std::size_t>(i));
				const int dc = tables >> 4, ac = tables & 15;
				if ((usesDc && dc <= 3 && !defined[0][dc]) || (usesAc && ac <= 3 && !defined[1][ac]))
					return false;
			}
		}
		pos += length;
	}
	return true;
}

bool IsPng(const std::vector<unsigned char>& b)
{
	return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1A\n", 8) == 0;
}

// stb_image 2.27 makes room for a PNG's image data as each data chunk claims, up to 2 GB, before
// it reads a byte of it: a picture of a few hundred bytes could take gigabytes. Chunks follow one
// another (length, type, data, checksum) as the decoder walks them; false when one claims more
// data than the file holds.
bool PngChunksFit(const std::vector<unsigned char>& b)
{
	for (std::size_t pos = 8; pos + 8 <= b.size();)
	{
		const std::size_t length = std::size_t(b[pos]) << 24 | std::size_t(b[pos + 1]) << 16 | std::size_t(b[pos + 2]) << 8 | b[pos + 3];
		if (length > b.size() - pos - 8)
			return false;
		if (std::memcmp(&b[pos + 4], "IEND", 4) == 0)
			return true;
		pos += 12 + length;
	}
	return true;
}

IMAGERESULT DecodeStb(const std::vector<unsigned char>& bytes, Int32* width, Int32* height, std::vector<UChar>* pixels)
{
	if (bytes.size() > kMaxFileBytes)
		return IMAGERESULT::OUTOFMEMORY;
	// Before any call into the decoder: reading the size already reads the tables before the frame.
	// The decoder takes a JPEG's start marker after any number of fill bytes.
	const auto start = std::find_if(bytes.begin(), bytes.end(), [](unsigned char c) { return c != 0xFF; });
	const bool jpeg = !bytes.empty() && bytes[0] == 0xFF && start != bytes.end() && *start == 0xD8;
	if ((jpeg && !JpegTablesSound(bytes)) || (IsPng(bytes) && !PngChunksFit(bytes)))
		return IMAGERESULT::FILESTRUCTURE;
	const int len = static_cast<int>(bytes.size());
	int w = 0, h = 0, comp = 0;
	if (stbi_info_from_memory(bytes.data(), len, &w, &h, &comp) == 0)
		return KnownSignature(bytes) ? IMAGERESULT::FILESTRUCTURE : IMAGERESULT::WRONGTYPE;
	if (w <= 0 || h <= 0)
		return IMAGERESULT::FILESTRUCTURE;
	if (OverPixelLimit(static_cast<std::uint64_t>(w), static_cast<std::uint64_t>(h)))
		return IMAGERESULT::OUTOFMEMORY;
	if (pixels == nullptr)
	{
		*width = w;
		*height = h;
		return IMAGERESULT::OK;
	}
	CountPixelDecode();
	std::vector<unsigned char> padded;
	if (stbi_is_hdr_from_memory(bytes.data(), len) != 0)
	{
		padded = bytes;
		padded.insert(padded.end(), kHdrEndPadding, 0xFF);
	}
	const std::vector<unsigned char>& decoded = padded.empty() ? bytes : padded;
	unsigned char* data = stbi_load_from_memory(decoded.data(), static_cast<int>(decoded.size()), &w, &h, &comp, 3);
	if (data == nullptr)
	{
		const char* reason = stbi_failure_reason();
		return reason != nullptr && std::strcmp(reason, "outofmem") == 0 ? IMAGERESULT::OUTOFMEMORY : IMAGERESULT::FILESTRUCTURE;
	}
	pixels->assign(data, data + static_cast<std::size_t>(w) * h * 3);
	stbi_image_free(data);
	*width = w;
	*height = h;
	return IMAGERESULT::OK;
}
}  // namespace

namespace hostgui
{
IMAGERESULT DecodeImage(const Filename& path, Int32* width, Int32* height, std::vector<UChar>* pixels)
{
	*width = *height = 0;
	std::string file;
	if (!hostcore::SystemPath(path, &file))
		return IMAGERESULT::FILEERROR;
	std::vector<unsigned char> bytes;
	const IMAGERESULT read = ReadPictureFile(file, &bytes);
	if (read != IMAGERESULT::OK)
		return read;
	if (IsTiff(bytes))
		return DecodeTiff(bytes, width, height, pixels);
	return DecodeStb(bytes, width, height, pixels);
}

int PixelDecodes() { return g_pixelDecodes; }
}  // namespace hostgui

// ---- BaseBitmap --------------------------------------------------------------------------------

BaseBitmap* BaseBitmap::Alloc()
{
	if (hosttest::ShouldFail(hosttest::FaultKind::BaseBitmap))
		return nullptr;
	return new BaseBitmap();
}

void BaseBitmap::Free(BaseBitmap*& bc)
{
	delete bc;
	bc = nullptr;
}

BaseBitmap::~BaseBitmap() = default;

IMAGERESULT BaseBitmap::Init(const Filename& name, Int32 /*frame*/, Bool* ismovie)
{
	if (ismovie != nullptr)
		*ismovie = false;
	FlushAll();
	Int32 w = 0, h = 0;
	std::vector<UChar> pixels;
	IMAGERESULT result = DecodeImage(name, &w, &h, &pixels);
	if (result != IMAGERESULT::OK)
		return result;
	_width = w;
	_height = h;
	_depth = 24;
	_pixels.swap(pixels);
	_source = name;
	return IMAGERESULT::OK;
}

IMAGERESULT BaseBitmap::Init(Int32 x, Int32 y, Int32 depth)
{
	FlushAll();
	if (x <= 0 || y <= 0 || (depth != 24 && depth != 32))
		return IMAGERESULT::PARAM_ERROR;
	if (static_cast<Int64>(x) * y > kMaxPixels)
		return IMAGERESULT::OUTOFMEMORY;
	_pixels.assign(static_cast<std::size_t>(x) * y * 3, 0);
	_width = x;
	_height = y;
	_depth = depth;
	return IMAGERESULT::OK;
}

void BaseBitmap::FlushAll()
{
	_width = _height = _depth = 0;
	_pixels.clear();
	_pixels.shrink_to_fit();
	_source = Filename();
}

void BaseBitmap::GetPixel(Int32 x, Int32 y, std::uint16_t* r, std::uint16_t* g, std::uint16_t* b) const
{
	std::uint16_t cr = 0, cg = 0, cb = 0;
	if (x >= 0 && y >= 0 && x < _width && y < _height)
	{
		const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 3;
		cr = _pixels[i];
		cg = _pixels[i + 1];
		cb = _pixels[i + 2];
	}
	if (r != nullptr)
		*r = cr;
	if (g != nullptr)
		*g = cg;
	if (b != nullptr)
		*b = cb;
}

Bool BaseBitmap::SetPixel(Int32 x, Int32 y, Int32 r, Int32 g, Int32 b)
{
	if (x < 0 || y < 0 || x >= _width || y >= _height)
		return false;
	const std::size_t i = (static_cast<std::size_t>(y) * _width + x) * 3;
	_pixels[i] = static_cast<UChar>(std::clamp(r, 0, 255));
	_pixels[i + 1] = static_cast<UChar>(std::clamp(g, 0, 255));
	_pixels[i + 2] = static_cast<UChar>(std::clamp(b, 0, 255));
	return true;
}

BaseBitmap* BaseBitmap::GetClone() const
{
	BaseBitmap* copy = Alloc();
	if (copy != nullptr)
		CopyTo(copy);
	return copy;
}

Bool BaseBitmap::CopyTo(BaseBitmap* dst) const
{
	if (dst == nullptr)
		return false;
	if (dst == this)
		return true;
	dst->_width = _width;
	dst->_height = _height;
	dst->_depth = _depth;
	dst->_pixels = _pixels;
	dst->_source = _source;
	return true;
}

// ---- AutoBitmap --------------------------------------------------------------------------------

AutoBitmap::AutoBitmap(const maxon::String& str, Float /*pixelRatio*/)
{
	_bmp = BaseBitmap::Alloc();
	if (_bmp == nullptr)
		return;
	if (_bmp->Init(GeGetPluginResourcePath() + Filename(str)) != IMAGERESULT::OK)
		BaseBitmap::Free(_bmp);
}

AutoBitmap::AutoBitmap(Int32 /*id*/) {}

AutoBitmap::~AutoBitmap() { BaseBitmap::Free(_bmp); }
