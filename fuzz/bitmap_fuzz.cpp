// Arbitrary bytes as a picture that a set names. Each input is written to a file that the host's
// bitmap then loads, as the manager loads a thumbnail or a preview. A load either fails with the
// bitmap left empty or gives a picture whose every pixel can be read.
#include <cstdint>
#include <cstdlib>

#include "c4d.h"
#include "input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static const fuzzing::InputFile input("velkin_bitmap_fuzz_", "picture");
	if (!input.Write(data, size))
		return 0;
	AutoAlloc<BaseBitmap> bitmap;
	if (bitmap == nullptr)
		return 0;
	const IMAGERESULT result = bitmap->Init(Filename(input.Path().c_str()));
	const Int32 width = bitmap->GetBw();
	const Int32 height = bitmap->GetBh();
	if (result != IMAGERESULT::OK)
	{
		if (width != 0 || height != 0)
			std::abort();
		return 0;
	}
	if (width <= 0 || height <= 0)
		std::abort();
	std::uint16_t r = 0, g = 0, b = 0;
	bitmap->GetPixel(0, 0, &r, &g, &b);
	bitmap->GetPixel(width - 1, height - 1, &r, &g, &b);
	return 0;
}
