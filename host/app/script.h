// velkin-host run's script: its lines as they come, and the words and values on a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"

namespace velkinhost
{
// The most bytes of one script line: write-file's text may be a whole file of the largest the host
// reads (32 MiB), escaped as a JSON string. A longer line stops the script rather than the memory.
inline constexpr std::size_t kMaxScriptLine = std::size_t{64} << 20;

// The script file, open for reading; -1 with the reason. What is no regular file is refused before
// it is opened for reading: a FIFO would wait for a writer, a device may never end.
int OpenScript(const std::string& path, std::string* reason);

// A script's lines as they come, read with read(2): from a terminal or a pipe each line is played
// as soon as it is there, and a read that fails keeps its errno.
class ScriptReader
{
public:
	explicit ScriptReader(int fd) : _fd(fd) {}

	enum class Outcome
	{
		Line,
		End,
		TooLong,  // kMaxScriptLine bytes without a line end
		Failed    // Error() holds the reason
	};
	// The next line, without its "\n"; the last line need not end in one.
	Outcome Next(std::string* line);
	const std::string& Error() const { return _error; }

private:
	Outcome Take(std::size_t end, std::size_t next, std::string* line);
	// One read(2) more at the end of the buffer; false with the reason when it fails.
	bool Fill();

	int _fd;
	std::string _buffer;
	std::size_t _start = 0;    // where the next line begins
	std::size_t _scanned = 0;  // searched for a line end up to here
	bool _ended = false;
	std::string _error;
};

// The text without blanks, tabs and line ends around it.
std::string Trim(const std::string& text);
// The first word and the rest of the text, both trimmed.
std::pair<std::string, std::string> SplitWord(const std::string& text);
// SplitWord, where a first word that starts with a double quote is a JSON string: it ends at its
// closing quote, blanks and all, which a blank or the end of the text must follow. Anything else
// (no closing quote, text glued to it) is split at blanks as any word, for ParseValue to refuse.
std::pair<std::string, std::string> SplitValueWord(const std::string& text);
// The words of the text, split at blanks and tabs.
std::vector<std::string> Words(const std::string& text);

// "true" or "false".
std::optional<bool> ParseBool(const std::string& word);
// A finite number in C notation ("0.25", "-1", "1e-3").
std::optional<Float> ParseFloat(const std::string& word);
// A whole number that an Int32 holds.
std::optional<Int32> ParseInt(const std::string& word);
// A value or path: the text as it is, or a JSON string when it starts with a double quote.
std::optional<std::string> ParseValue(const std::string& text);
}  // namespace velkinhost
