// The stand-in's bitmaps: real decoding of TIFF, JPEG, PNG and HDR files, the IMAGERESULT of
// every failure, AutoBitmap from the plug-in's res folder, and allocation faults.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <utility>

#include "c4d.h"
#include "hosttest/gui.h"
#include "testutil.h"

inline void PrintTo(IMAGERESULT r, std::ostream* os) { *os << "IMAGERESULT(" << static_cast<int>(r) << ")"; }

namespace
{
std::string Image(const std::string& name) { return testutil::FixtureDir() + "/images/" + name; }

class HostBitmap : public testutil::HostTest
{
};

// A TIFF directory of an 8-bit RGB picture of width x height in strips of rowsPerStrip rows,
// without the strips' byte counts: a file of a few dozen bytes.
std::string ClaimingTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsPerStrip)
{
	const std::pair<std::uint16_t, std::uint32_t> tags[] = {
		{256, width}, {257, height}, {258, 8}, {259, 1}, {262, 2}, {273, 0}, {277, 3}, {278, rowsPerStrip}};
	std::string bytes("II*\0\x08\0\0\0", 8);
	const auto put = [&bytes](std::uint32_t value, int count) {
		for (int i = 0; i < count; ++i)
			bytes.push_back(static_cast<char>(value >> (8 * i)));
	};
	put(std::size(tags), 2);
	for (const auto& [tag, value] : tags)
	{
		put(tag, 2);
		put(4, 2);  // LONG
		put(1, 4);
		put(value, 4);
	}
	put(0, 4);
	return bytes;
}

// A Radiance picture 8 pixels wide and 1 high whose scanline is run-length coded; each channel's
// runs follow the scanline's start.
std::string RunLengthHdr(const std::string& runs)
{
	return std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 8\n") + std::string("\x02\x02\x00\x08", 4) + runs;
}

TEST_F(HostBitmap, DecodesEachFormat)
{
	struct Case
	{
		const char* file;
		int tolerance;  // per channel, against rgb(200, 40, 10)
	};
	const Case cases[] = {
		{"red_4x3.tif", 0},
		{"red16_4x3.tif", 1},  // 16-bit channels reduced to 8
		{"red_4x3.png", 0},
		{"red_4x3.jpg", 12},
	};
	for (const Case& c : cases)
	{
		AutoAlloc<BaseBitmap> bmp;
		ASSERT_NE(bmp, nullptr);
		const Filename name(Image(c.file).c_str());
		ASSERT_EQ(bmp->Init(name), IMAGERESULT::OK) << c.file;
		EXPECT_EQ(bmp->GetBw(), 4) << c.file;
		EXPECT_EQ(bmp->GetBh(), 3) << c.file;
		EXPECT_EQ(hosttest::BitmapSource(bmp), Image(c.file)) << c.file;
		std::uint16_t r = 0, g = 0, b = 0;
		bmp->GetPixel(3, 2, &r, &g, &b);
		EXPECT_LE(std::abs(r - 200), c.tolerance) << c.file;
		EXPECT_LE(std::abs(g - 40), c.tolerance) << c.file;
		EXPECT_LE(std::abs(b - 10), c.tolerance) << c.file;
	}
	// HDR: decoded (tone-mapped to 8 bits as stb_image does), red stays the strongest channel.
	AutoAlloc<BaseBitmap> hdr;
	ASSERT_EQ(hdr->Init(Filename(Image("red_4x3.hdr").c_str())), IMAGERESULT::OK);
	EXPECT_EQ(hdr->GetBw(), 4);
	std::uint16_t r = 0, g = 0, b = 0;
	hdr->GetPixel(0, 0, &r, &g, &b);
	EXPECT_GT(r, g);
	EXPECT_GT(g, b);
	// Wider ones are stored in runs.
	testutil::TempDir dir;
	dir.Write("runs.hdr", RunLengthHdr("\x88\xC8\x88\x28\x88\x0A\x88\x80"));
	ASSERT_EQ(hdr->Init(Filename(dir.Path("runs.hdr").c_str())), IMAGERESULT::OK);
	EXPECT_EQ(hdr->GetBw(), 8);
	hdr->GetPixel(7, 0, &r, &g, &b);
	EXPECT_GT(r, g);
	EXPECT_GT(g, b);
}

TEST_F(HostBitmap, FailuresSayWhatWentWrongAndLeaveTheBitmapEmpty)
{
	testutil::TempDir dir;
	dir.Write("notes.txt", "not a picture at all");
	dir.Write("broken.tif", std::string("II*\0garbage that is no directory", 32));
	dir.MakeDir("folder.png");
	// A pipe would block the reader until something writes to it; a file beyond what the
	// decoders take would be read whole before being refused (sparse: it takes no disk).
	ASSERT_EQ(::mkfifo(dir.Path("pipe.jpg").c_str(), 0600), 0);
	ASSERT_EQ(::mkfifo(dir.Path("held.jpg").c_str(), 0600), 0);
	const int writer = ::open(dir.Path("held.jpg").c_str(), O_RDWR | O_CLOEXEC);  // held open, never written
	ASSERT_GE(writer, 0);
	dir.Write("huge.jpg", "\xFF\xD8");
	std::filesystem::resize_file(dir.Path("huge.jpg"), std::uintmax_t(3) << 30);
	// A sound JPEG made to claim a picture of 8,193 x 4,096: refused before it is decoded.
	dir.Write("bomb.jpg", testutil::ClaimingJpeg(8193, 4096));
	// TIFF directories that claim more pixels than the host takes, refused from the directory
	// before libtiff opens them: its open would lay out a million strips for the first, and it
	// gives up on the second's four billion strips as a broken file.
	dir.Write("square_million.tif", ClaimingTiff(1000000, 1000000, 1));
	dir.Write("tall.tif", ClaimingTiff(1, 4000000000u, 1));
	// Run-length coded scanlines that end early, which the decoder would read for ever: in a run
	// and in a copy.
	dir.Write("cut_run.hdr", RunLengthHdr("\x88\xC8\x84"));
	dir.Write("cut_copy.hdr", RunLengthHdr("\x88\xC8\x03\x28"));
	// The same after a header whose blank line holds NUL bytes, which the decoder takes as empty.
	dir.Write("cut_after_nul_line.hdr",
		std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\0\0\0\x01\n-Y 2 +X 8\n\x02\x02\x00\x08\x88\xC8\x88\x80", 57));
	// A Huffman table of 2,040 codes, where 256 is the most there can be: the decoder would write it
	// past the end of its tables.
	std::string manyCodes("\xFF\xD8\xFF\xC4\x08\x0B\x00\0\0\0\0\0\0\0\0", 15);
	manyCodes.append(8, '\xFF').append(2040, '\x01').append("\xFF\xD9");
	dir.Write("many_codes.jpg", manyCodes);
	dir.Write("many_codes_after_fill.jpg", "\xFF\xFF" + manyCodes);
	// A scan whose first component names an AC table that no table segment defined: the decoder
	// would look its codes up in tables of whatever its memory held.
	std::string undefinedTable = testutil::ReadFile(Image("red_4x3.jpg"));
	const std::size_t scan = undefinedTable.find("\xFF\xDA");
	ASSERT_NE(scan, std::string::npos);
	undefinedTable[scan + 6] = '\x03';  // DC table 0, AC table 3
	dir.Write("undefined_table.jpg", undefinedTable);
	// A data chunk that claims 2 GB in a picture of a few hundred bytes: the decoder would make room
	// for all of it before reading.
	std::string claims = testutil::ReadFile(Image("red_4x3.png"));
	const std::size_t end = claims.find("IEND");
	ASSERT_NE(end, std::string::npos);
	claims.insert(end - 4, std::string("\x7C\xFF\xFF\xF0IDAT\x08\xD7\x63\x60", 12));
	dir.Write("claims_2gb.png", claims);
	// A format the host does not read (this one with a size beyond what the decoder's int holds).
	dir.Write("wide.ppm", "P6\n# comment\n99999999999 1\n255\n\xFF\x00\x00");
	struct Case
	{
		std::string path;
		IMAGERESULT result;
	};
	const Case cases[] = {
		{dir.Path("missing.jpg"), IMAGERESULT::NOTEXISTING},
		{dir.Path("folder.png"), IMAGERESULT::NOTEXISTING},
		{"", IMAGERESULT::NOTEXISTING},
		{dir.Path("notes.txt"), IMAGERESULT::WRONGTYPE},
		{dir.Path("broken.tif"), IMAGERESULT::FILESTRUCTURE},
		{Image("truncated.png"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("pipe.jpg"), IMAGERESULT::FILEERROR},
		{dir.Path("held.jpg"), IMAGERESULT::FILEERROR},
		{"/dev/zero", IMAGERESULT::FILEERROR},
		{dir.Path("huge.jpg"), IMAGERESULT::OUTOFMEMORY},
		{dir.Path("bomb.jpg"), IMAGERESULT::OUTOFMEMORY},
		{dir.Path("square_million.tif"), IMAGERESULT::OUTOFMEMORY},
		{dir.Path("tall.tif"), IMAGERESULT::OUTOFMEMORY},
		{dir.Path("cut_run.hdr"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("cut_copy.hdr"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("cut_after_nul_line.hdr"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("many_codes.jpg"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("many_codes_after_fill.jpg"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("undefined_table.jpg"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("claims_2gb.png"), IMAGERESULT::FILESTRUCTURE},
		{dir.Path("wide.ppm"), IMAGERESULT::WRONGTYPE},
	};
	for (const Case& c : cases)
	{
		AutoAlloc<BaseBitmap> bmp;
		ASSERT_EQ(bmp->Init(Filename(Image("red_4x3.png").c_str())), IMAGERESULT::OK);
		EXPECT_EQ(bmp->Init(Filename(c.path.c_str())), c.result) << c.path;
		EXPECT_EQ(bmp->GetBw(), 0) << c.path;
		EXPECT_EQ(bmp->GetBh(), 0) << c.path;
		EXPECT_EQ(hosttest::BitmapSource(bmp), "") << c.path;
	}
	::close(writer);
	EXPECT_EQ(static_cast<int>(IMAGERESULT::OK), 1);
}

// A dialog with one bitmap button.
class PictureDialog : public GeDialog
{
public:
	static constexpr Int32 kButton = 5000;
	Bool CreateLayout() override
	{
		return AddCustomGui(kButton, CUSTOMGUI_BITMAPBUTTON, String(), 0, 48, 48, BaseContainer()) != nullptr;
	}
	BitmapButtonCustomGui* Button()
	{
		return static_cast<BitmapButtonCustomGui*>(FindCustomGui(kButton, CUSTOMGUI_BITMAPBUTTON));
	}
};

// A thumbnail needs only its size until it is drawn: a few hundred bytes that claim the largest
// picture a set holds cost no decoding, and a drawn picture is decoded once.
TEST_F(HostBitmap, AButtonsPictureIsSizedFromItsHeaderAndDecodedAtItsFirstDraw)
{
	testutil::TempDir dir;
	const std::string jpeg = dir.Write("claims_8k.jpg", testutil::ClaimingJpeg(8192, 4096));
	const std::string tiff = dir.Write("claims_8k.tif", ClaimingTiff(8192, 4096, 4096));
	// A sound header over image data that is no deflate stream.
	std::string brokenPixels = testutil::ReadFile(Image("red_4x3.png"));
	const std::size_t data = brokenPixels.find("IDAT");
	ASSERT_NE(data, std::string::npos);
	brokenPixels.replace(data + 4, 2, "\xFF\xFF");
	const std::string broken = dir.Write("broken_pixels.png", brokenPixels);
	PictureDialog dlg;
	ASSERT_TRUE(dlg.Open(DLG_TYPE::ASYNC, 1));
	BitmapButtonCustomGui* button = dlg.Button();
	ASSERT_NE(button, nullptr);
	EXPECT_FALSE(hosttest::DrawBitmapButton(&dlg, PictureDialog::kButton)) << "no picture yet";

	struct Case
	{
		std::string path;
		Int32 width, height;
	};
	const Case sized[] = {{jpeg, 8192, 4096}, {tiff, 8192, 4096}, {Image("red_4x3.png"), 4, 3}, {broken, 4, 3}};
	for (const Case& c : sized)
	{
		EXPECT_TRUE(button->SetImage(Filename(c.path.c_str()), false)) << c.path;
		const hosttest::GadgetInfo shown = hosttest::Gadget(&dlg, PictureDialog::kButton);
		EXPECT_TRUE(shown.hasImage) << c.path;
		EXPECT_EQ(shown.imageWidth, c.width) << c.path;
		EXPECT_EQ(shown.imageHeight, c.height) << c.path;
	}
	EXPECT_EQ(hosttest::PictureDecodes(), 0);

	// Each picture set is decoded at its first draw only; broken pixels draw nothing.
	struct Drawn
	{
		std::string path;
		bool drawn;
	};
	const Drawn drawn[] = {{Image("red_4x3.png"), true}, {Image("red_4x3.tif"), true}, {broken, false}};
	int decodes = 0;
	for (const Drawn& c : drawn)
	{
		ASSERT_TRUE(button->SetImage(Filename(c.path.c_str()), false)) << c.path;
		EXPECT_EQ(hosttest::DrawBitmapButton(&dlg, PictureDialog::kButton), c.drawn) << c.path;
		EXPECT_EQ(hosttest::DrawBitmapButton(&dlg, PictureDialog::kButton), c.drawn) << c.path;
		EXPECT_EQ(hosttest::PictureDecodes(), ++decodes) << c.path;
	}
	EXPECT_TRUE(hosttest::CloseDialog(&dlg).empty());
}

TEST_F(HostBitmap, EmptyPicturesPixelsAndCopies)
{
	AutoAlloc<BaseBitmap> bmp;
	EXPECT_EQ(bmp->Init(0, 5), IMAGERESULT::PARAM_ERROR);
	ASSERT_EQ(bmp->Init(3, 2), IMAGERESULT::OK);
	EXPECT_TRUE(bmp->SetPixel(2, 1, 300, 7, -4));
	EXPECT_FALSE(bmp->SetPixel(3, 0, 1, 1, 1));
	BaseBitmap* copy = bmp->GetClone();
	ASSERT_NE(copy, nullptr);
	std::uint16_t r = 0, g = 0, b = 0;
	copy->GetPixel(2, 1, &r, &g, &b);
	EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({255, 7, 0}));
	copy->GetPixel(9, 9, &r, &g, &b);
	EXPECT_EQ(std::vector<int>({r, g, b}), std::vector<int>({0, 0, 0}));
	BaseBitmap::Free(copy);
	EXPECT_EQ(copy, nullptr);
}

TEST_F(HostBitmap, AutoBitmapLoadsFromThePluginsResFolder)
{
	hosttest::SetPluginFolder(testutil::FixtureDir() + "/res/every_gadget");
	{
		AutoBitmap icon("icon.tif"_s);
		BaseBitmap* bmp = icon;
		ASSERT_NE(bmp, nullptr);
		EXPECT_EQ(bmp->GetBw(), 5);
		EXPECT_EQ(bmp->GetBh(), 2);
	}
	AutoBitmap missing("nothing.tif"_s);
	EXPECT_EQ(static_cast<BaseBitmap*>(missing), nullptr);
	AutoBitmap byId(12345);
	EXPECT_EQ(static_cast<BaseBitmap*>(byId), nullptr);
}

TEST_F(HostBitmap, AllocationCanBeMadeToFail)
{
	hosttest::SetPluginFolder(testutil::FixtureDir() + "/res/every_gadget");
	hosttest::FailNext(hosttest::FaultKind::BaseBitmap, 2);
	EXPECT_EQ(BaseBitmap::Alloc(), nullptr);
	AutoBitmap icon("icon.tif"_s);
	EXPECT_EQ(static_cast<BaseBitmap*>(icon), nullptr);
	BaseBitmap* ok = BaseBitmap::Alloc();
	EXPECT_NE(ok, nullptr);
	BaseBitmap::Free(ok);
	BaseBitmap* none = nullptr;
	BaseBitmap::Free(none);
	EXPECT_EQ(hosttest::AllocationCount(hosttest::FaultKind::BaseBitmap), 3);
}
}  // namespace
