// velkin-host run's script (script.h): the reader that hands out its lines as they arrive, and the
// splitting of a line into words and the parsing of their values.
#include "script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>

#include <nlohmann/json.hpp>

namespace velkinhost
{
// Returns a descriptor open for reading on path, or -1 with the system's reason in *reason; only a
// regular file is accepted.
int OpenScript(const std::string& path, std::string* reason)
{
	struct stat st{};
	if (::stat(path.c_str(), &st) != 0)
	{
		*reason = std::strerror(errno);
		return -1;
	}
	if (!S_ISREG(st.st_mode))
	{
		// A folder as standard input gives the system's EISDIR on the first read: the same here.
		*reason = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
		return -1;
	}
	// Opened without waiting, and looked at again: it may have been replaced since.
	const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
	if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
	{
		*reason = fd < 0 ? std::strerror(errno) : "not a regular file";
		if (fd >= 0)
			::close(fd);
		return -1;
	}
	::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
	// O_NONBLOCK kept the open from waiting if a FIFO was put in place; blocking is restored just
	// above, so later reads wait for data.
	return fd;
}

// Gives the next line without its newline, searching only bytes not searched yet. A last line
// without a newline still comes out at the end of input. A pending line longer than kMaxScriptLine
// gives TooLong.
ScriptReader::Outcome ScriptReader::Next(std::string* line)
{
	for (;;)
	{
		const std::size_t end = _buffer.find('\n', _scanned);
		if (end != std::string::npos)
			return Take(end, end + 1, line);
		// The next pass then searches only the bytes Fill appends.
		_scanned = _buffer.size();
		if (_buffer.size() - _start > kMaxScriptLine)
			return Outcome::TooLong;
		if (_ended)
			return _start < _buffer.size() ? Take(_buffer.size(), _buffer.size(), line) : Outcome::End;
		if (!Fill())
			return Outcome::Failed;
	}
}

// Copies the pending line up to end and moves past the separator at next; at end of input, next
// equals end, as there is no newline to skip.
ScriptReader::Outcome ScriptReader::Take(std::size_t end, std::size_t next, std::string* line)
{
	line->assign(_buffer, _start, end - _start);
	_start = _scanned = next;
	return Outcome::Line;
}

bool ScriptReader::Fill()
{
	constexpr std::size_t kChunk = 64 * 1024;
	// Drops the lines already handed out, so the buffer holds only the pending line; _scanned
	// shifts with it.
	_buffer.erase(0, _start);
	_scanned -= _start;
	_start = 0;
	const std::size_t had = _buffer.size();
	_buffer.resize(had + kChunk);
	ssize_t n;
	do
		n = ::read(_fd, _buffer.data() + had, kChunk);
	while (n < 0 && errno == EINTR);
	// A failed read adds no bytes. A result of 0 marks the end, and only a negative one fails,
	// with its reason kept in _error.
	_buffer.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
	if (n < 0)
		_error = std::strerror(errno);
	_ended = n == 0;
	return n >= 0;
}

// Strips spaces, tabs, CR and LF at both ends; all-blank text gives "".
std::string Trim(const std::string& text)
{
	const std::size_t first = text.find_first_not_of(" \t\r\n");
	if (first == std::string::npos)
		return std::string();
	const std::size_t last = text.find_last_not_of(" \t\r\n");
	return text.substr(first, last - first + 1);
}

// For example, " set  a b " gives "set" and "a b".
std::pair<std::string, std::string> SplitWord(const std::string& text)
{
	const std::string trimmed = Trim(text);
	const std::size_t end = trimmed.find_first_of(" \t");
	if (end == std::string::npos)
		return {trimmed, std::string()};
	return {trimmed.substr(0, end), Trim(trimmed.substr(end))};
}

// A value starting with a quote runs to the first unescaped quote followed by a blank or the end:
// "\"a b\" c" gives "\"a b\"" and "c".
std::pair<std::string, std::string> SplitValueWord(const std::string& text)
{
	const std::string trimmed = Trim(text);
	if (trimmed.empty() || trimmed[0] != '"')
		return SplitWord(trimmed);
	for (std::size_t i = 1; i < trimmed.size(); ++i)
	{
		if (trimmed[i] == '\\')
		{
			++i;
			continue;
		}
		if (trimmed[i] != '"')
			continue;
		if (i + 1 == trimmed.size() || trimmed[i + 1] == ' ' || trimmed[i + 1] == '\t')
			return {trimmed.substr(0, i + 1), Trim(trimmed.substr(i + 1))};
		// A closing quote followed by other text ends the search; the text then splits as a plain
		// word.
		break;
	}
	return SplitWord(trimmed);
}

std::vector<std::string> Words(const std::string& text)
{
	std::vector<std::string> words;
	// Stops at the first empty word, which comes only when the rest is blank.
	for (auto [word, rest] = SplitWord(text); !word.empty(); std::tie(word, rest) = SplitWord(rest))
		words.push_back(word);
	return words;
}

std::optional<bool> ParseBool(const std::string& word)
{
	if (word == "true")
		return true;
	if (word == "false")
		return false;
	return std::nullopt;
}

std::optional<Float> ParseFloat(const std::string& word)
{
	Float value = 0.0;
	const char* end = word.data() + word.size();
	const auto [at, ec] = std::from_chars(word.data(), end, value);
	// Refuses empty text, trailing characters, and inf or nan, which from_chars accepts.
	if (word.empty() || ec != std::errc() || at != end || !std::isfinite(value))
		return std::nullopt;
	return value;
}

std::optional<Int32> ParseInt(const std::string& word)
{
	Int32 value = 0;
	const char* end = word.data() + word.size();
	const auto [at, ec] = std::from_chars(word.data(), end, value);
	if (word.empty() || ec != std::errc() || at != end)
		return std::nullopt;
	return value;
}

// Unquoted text is taken as it stands. Quoted text must be one JSON string, whose escapes are
// decoded; anything else gives nullopt.
std::optional<std::string> ParseValue(const std::string& text)
{
	if (text.empty() || text[0] != '"')
		return text;
	try
	{
		const nlohmann::json value = nlohmann::json::parse(text);
		if (value.is_string())
			return value.get<std::string>();
	}
	catch (const nlohmann::json::exception&)
	{
	}
	return std::nullopt;
}
}  // namespace velkinhost
