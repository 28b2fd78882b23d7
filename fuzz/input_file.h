// The file into which a fuzz target writes each input, in a folder of the process's own under the
// temporary folder; the folder goes when the process ends.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzzing
{
class InputFile
{
public:
	// prefix names the target in the folder's name; name is the file's name in it.
	InputFile(const std::string& prefix, const std::string& name)
		: folder_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid())))
	{
		std::filesystem::create_directories(folder_);
		path_ = (folder_ / name).string();
	}
	~InputFile()
	{
		std::error_code ignored;
		std::filesystem::remove_all(folder_, ignored);
	}
	InputFile(const InputFile&) = delete;
	InputFile& operator=(const InputFile&) = delete;

	// Replaces the file's content with the input; false when it could not be written whole.
	bool Write(const std::uint8_t* data, std::size_t size) const
	{
		std::FILE* out = std::fopen(path_.c_str(), "wb");
		if (out == nullptr)
			return false;
		const bool written = std::fwrite(data, 1, size, out) == size;
		return std::fclose(out) == 0 && written;
	}

	const std::filesystem::path& Folder() const { return folder_; }
	const std::string& Path() const { return path_; }

private:
	std::filesystem::path folder_;
	std::string path_;
};
}  // namespace fuzzing
