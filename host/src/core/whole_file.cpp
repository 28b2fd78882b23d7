// Readers of whole files: the stand-in reads a scene file, the preferences and the plug-in folder's
// resources whole, each at most ReadLimit() bytes of a regular file, and parses JSON only within a
// nesting it can walk; the reasons a reader gives when it reads nothing.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "core/core_internal.h"

namespace hostcore
{
namespace
{
std::atomic<std::size_t> g_readLimit{kMaxJsonFileBytes};
}  // namespace

std::size_t ReadLimit()
{
	return g_readLimit;
}

void SetReadLimit(std::size_t bytes)
{
	g_readLimit = bytes != 0 ? bytes : kMaxJsonFileBytes;
}

std::string SizeText(std::size_t bytes)
{
	const std::size_t mib = std::size_t{1} << 20;
	return bytes % mib == 0 ? std::to_string(bytes / mib) + " MiB" : std::to_string(bytes) + " bytes";
}

WholeFile ReadWholeFile(const std::string& path, std::size_t limit, std::string* text, int* error)
{
	text->clear();
	*error = 0;
	int fd = -1;
	std::int64_t size = 0;
	const FileKind kind = OpenRegularFile(path, &fd, &size);
	if (kind != FileKind::Regular)
	{
		*error = errno;
		return kind == FileKind::Folder ? WholeFile::Folder : kind == FileKind::Special ? WholeFile::Special : WholeFile::Missing;
	}
	WholeFile result = static_cast<std::uint64_t>(size) > limit ? WholeFile::TooLarge : WholeFile::Read;
	if (result == WholeFile::Read)
		text->reserve(static_cast<std::size_t>(size));
	// Read to the end, not to the size looked at: a file that grew past the limit is too large.
	char block[65536];
	while (result == WholeFile::Read)
	{
		const ssize_t n = ::read(fd, block, sizeof block);
		if (n < 0 && errno == EINTR)
			continue;
		if (n == 0)
			break;
		if (n < 0)
		{
			*error = errno;
			result = WholeFile::Failed;
		}
		else if (text->size() + static_cast<std::size_t>(n) > limit)
			result = WholeFile::TooLarge;
		else
			text->append(block, static_cast<std::size_t>(n));
	}
	::close(fd);
	if (result != WholeFile::Read)
		text->clear();
	return result;
}

std::string WholeFileReason(WholeFile result, int error, std::size_t limit)
{
	switch (result)
	{
		case WholeFile::Read:
			break;
		case WholeFile::Missing:
			// A link that loops, a name too long, a folder that may not be entered: the system's reason.
			return error == ENOENT || error == 0 ? "no such file" : std::strerror(error);
		case WholeFile::Folder:
			return "a folder, not a file";
		case WholeFile::Special:
			return "not a regular file";
		case WholeFile::TooLarge:
			return "larger than the stand-in reads (" + SizeText(limit) + ")";
		case WholeFile::Failed:
			return std::string("cannot be read whole: ") + std::strerror(error);
	}
	return std::string();
}

int JsonNesting(std::string_view text)
{
	int depth = 0;
	int deepest = 0;
	bool inString = false;
	for (std::size_t i = 0; i < text.size(); ++i)
	{
		const char c = text[i];
		if (inString)
		{
			if (c == '\\')
				++i;
			else if (c == '"')
				inString = false;
		}
		else if (c == '"')
			inString = true;
		else if (c == '[' || c == '{')
			deepest = std::max(deepest, ++depth);
		else if (c == ']' || c == '}')
			--depth;
	}
	return deepest;
}
}  // namespace hostcore
