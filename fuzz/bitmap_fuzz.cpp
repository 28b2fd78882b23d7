// Arbitrary bytes as a picture that a set names. Each input is written to a file that the host's
// bitmap then loads, as the manager loads a thumbnail or a preview. A load either fails with the
// bitmap left empty or gives a picture whose every pixel can be read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"

namespace
{
struct Workspace
{
	Workspace()
	{
		const std::filesystem::path folder =
			std::filesystem::temp_directory_path() / ("velkin_bitmap_fuzz_" + std::to_string(::getpid()));
		std::filesystem::create_directories(folder);
		file = (folder / "picture").string();
	}
	~Workspace()
	{
		std::error_code ignored;
		std::filesystem::remove_all(std::filesystem::path(file).parent_path(), ignored);
	}

	bool Write(const std::uint8_t* data, std::size_t size) const
	{
		std::FILE* out = std::fopen(file.c_str(), "wb");
		if (out == nullptr)
			return false;
		const bool written = std::fwrite(data, 1, size, out) == size;
		return std::fclose(out) == 0 && written;
	}

	std::string file;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	static Workspace workspace;
	if (!workspace.Write(data, size))
		return 0;
	AutoAlloc<BaseBitmap> bitmap;
	if (bitmap == nullptr)
		return 0;
	const IMAGERESULT result = bitmap->Init(Filename(workspace.file.c_str()));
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
