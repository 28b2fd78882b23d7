// A copy of the plug-in folder's res/ in a temporary folder, made the plug-in folder while it
// lives, for tests that take a layout, a string or a picture away from the module.
#pragma once

#include <filesystem>
#include <string>

#include "hosttest/gui.h"
#include "testutil.h"

namespace plugin
{
class CopiedPluginFolder
{
public:
	CopiedPluginFolder()
	{
		std::filesystem::copy(testutil::SourceDir() + "/res", _dir.Path("res"), std::filesystem::copy_options::recursive);
		hosttest::SetPluginFolder(_dir.Path());
	}
	CopiedPluginFolder(const CopiedPluginFolder&) = delete;
	CopiedPluginFolder& operator=(const CopiedPluginFolder&) = delete;

	// The plug-in folder itself, and a path inside it, e.g. "res/about.tif".
	std::string Root() const { return _dir.Path(); }
	std::string Path(const std::string& relative) const { return _dir.Path(relative); }

	// Removes every line holding `what` from a file of the copied res folder.
	void DropLines(const std::string& relative, const std::string& what) const
	{
		const std::string path = Path("res/" + relative);
		const std::string text = testutil::ReadFile(path);
		std::string kept;
		std::string::size_type from = 0;
		while (from < text.size())
		{
			std::string::size_type end = text.find('\n', from);
			end = end == std::string::npos ? text.size() : end + 1;
			const std::string line = text.substr(from, end - from);
			if (line.find(what) == std::string::npos)
				kept += line;
			from = end;
		}
		ASSERT_NE(kept, text) << what << " not in " << relative;
		ASSERT_TRUE(testutil::WriteFile(path, kept));
	}

	void Remove(const std::string& relative) const { std::filesystem::remove(Path(relative)); }

private:
	testutil::TempDir _dir;
};
}  // namespace plugin
