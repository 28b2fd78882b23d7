// Shared test helpers: the stand-in's scoped reset, console assertions, host error values,
// temporary folders and files, and readable printing of host values in failure messages.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "hosttest/harness.h"

namespace testutil
{
inline std::string SourceDir() { return VELKIN_SOURCE_DIR; }
inline std::string CorpusDir() { return VELKIN_CORPUS_DIR; }
inline std::string FixtureDir() { return std::string(VELKIN_SOURCE_DIR) + "/tests/fixtures"; }

// ---- files -------------------------------------------------------------------------------------

// Writes bytes to path exactly (binary, NUL bytes included), replacing the file; creates the
// missing parent folders. False when the file cannot be written.
inline bool WriteFile(const std::string& path, std::string_view bytes)
{
	std::error_code ec;
	const std::filesystem::path p(path);
	if (p.has_parent_path())
		std::filesystem::create_directories(p.parent_path(), ec);
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}

// A unique folder under the system's temporary folder, removed with everything in it when the
// object goes. Paths inside it are given relative to it.
class TempDir
{
public:
	TempDir()
	{
		std::error_code ec;
		std::string pattern = (std::filesystem::temp_directory_path(ec) / "velkin-test-XXXXXX").string();
		if (::mkdtemp(pattern.data()) != nullptr)
			_path = pattern;
		EXPECT_FALSE(_path.empty()) << "cannot make a temporary folder";
	}
	~TempDir()
	{
		std::error_code ec;
		if (!_path.empty())
			std::filesystem::remove_all(_path, ec);
	}
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::string& Path() const { return _path; }
	std::string Path(const std::string& relative) const { return _path + "/" + relative; }
	Filename Name() const { return Filename(_path.c_str()); }
	Filename Name(const std::string& relative) const { return Filename(Path(relative).c_str()); }

	// Writes a file inside the folder (parent folders made as needed); returns its full path.
	std::string Write(const std::string& relative, std::string_view bytes) const
	{
		const std::string full = Path(relative);
		EXPECT_TRUE(WriteFile(full, bytes)) << full;
		return full;
	}
	// Makes a folder inside the folder (and its parents); returns its full path.
	std::string MakeDir(const std::string& relative) const
	{
		const std::string full = Path(relative);
		std::error_code ec;
		std::filesystem::create_directories(full, ec);
		EXPECT_FALSE(ec) << full;
		return full;
	}

private:
	std::string _path;
};

// The fixture JPEG (4 x 3 pixels, 286 bytes) with a frame header that claims width x height: a
// sound picture whose decoder would make room for all it claims.
inline std::string ClaimingJpeg(int width, int height)
{
	std::string bytes = ReadFile(FixtureDir() + "/images/red_4x3.jpg");
	const std::size_t frame = bytes.find("\xFF\xC0");
	EXPECT_NE(frame, std::string::npos);
	if (frame == std::string::npos)
		return bytes;
	const char size[4] = {char(height >> 8), char(height & 0xFF), char(width >> 8), char(width & 0xFF)};
	bytes.replace(frame + 5, 4, size, 4);
	return bytes;
}

// ---- console -----------------------------------------------------------------------------------

inline std::vector<std::string> Console() { return hosttest::ConsoleTexts(); }

inline bool ConsoleHas(const std::string& text)
{
	const std::vector<std::string> lines = hosttest::ConsoleTexts();
	return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The console so far, one line a line, for failure messages.
inline std::string ConsoleDump()
{
	std::string out;
	for (const std::string& line : hosttest::ConsoleTexts())
		out += "  | " + line + "\n";
	return out.empty() ? "  (console empty)\n" : out;
}

// ---- memory ------------------------------------------------------------------------------------

// Checks that the host memory blocks live when it was made are the ones live when it goes.
class NoLeakedBlocks
{
public:
	NoLeakedBlocks() : _blocks(hosttest::LiveMemoryBlocks()) {}
	~NoLeakedBlocks() { EXPECT_EQ(hosttest::LiveMemoryBlocks(), _blocks) << "host memory blocks leaked"; }
	NoLeakedBlocks(const NoLeakedBlocks&) = delete;
	NoLeakedBlocks& operator=(const NoLeakedBlocks&) = delete;

private:
	long long _blocks;
};

// A test fixture that resets the stand-in before and after each test.
class HostTest : public ::testing::Test
{
protected:
	hosttest::HostGuard guard;
};
}  // namespace testutil

// Exact console line present, or the whole console in the failure message.
#define EXPECT_CONSOLE_LINE(text) \
	EXPECT_TRUE(::testutil::ConsoleHas(text)) << "console line missing: \"" << (text) << "\"\n" << ::testutil::ConsoleDump()
#define EXPECT_NO_CONSOLE_LINE(text) \
	EXPECT_FALSE(::testutil::ConsoleHas(text)) << "unexpected console line: \"" << (text) << "\"\n" << ::testutil::ConsoleDump()
// The console holds exactly these lines, in this order.
#define EXPECT_CONSOLE(...) \
	EXPECT_EQ(::testutil::Console(), (std::vector<std::string>{__VA_ARGS__})) << ::testutil::ConsoleDump()

// Host error values: a maxon::Result that is (not) an error, with the error's text on failure.
#define EXPECT_OK(result)                                                                   \
	do                                                                                      \
	{                                                                                       \
		const auto& velkinResult_ = (result);                                               \
		EXPECT_TRUE(velkinResult_.IsOk()) << velkinResult_.GetError().GetMessage().GetUtf8(); \
	} while (0)
#define ASSERT_OK(result)                                                                   \
	do                                                                                      \
	{                                                                                       \
		const auto& velkinResult_ = (result);                                               \
		ASSERT_TRUE(velkinResult_.IsOk()) << velkinResult_.GetError().GetMessage().GetUtf8(); \
	} while (0)
#define EXPECT_FAILED(result) EXPECT_FALSE((result).IsOk())
#define ASSERT_FAILED(result) ASSERT_FALSE((result).IsOk())
#define EXPECT_ERROR_KIND(result, kind) EXPECT_EQ((result).GetError().GetKind(), (kind))

// Readable host values in gtest messages.
namespace maxon
{
inline void PrintTo(const String& s, std::ostream* os) { *os << '"' << s.GetUtf8() << '"'; }
inline void PrintTo(const Vector64& v, std::ostream* os) { *os << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
inline void PrintTo(ERROR_KIND kind, std::ostream* os) { *os << "ERROR_KIND(" << static_cast<int>(kind) << ')'; }
inline void PrintTo(const Id& id, std::ostream* os) { *os << "Id(\"" << id.GetCString() << "\")"; }
}  // namespace maxon
inline void PrintTo(const Filename& f, std::ostream* os) { *os << "Filename(\"" << f.GetSystemPath() << "\")"; }
