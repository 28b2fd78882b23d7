// The console INI section lister (see inilister.h).
#include "inilister.h"

#include <filesystem>
#include <fstream>

namespace
{
constexpr char kBlank = ' ';
constexpr char kQuote = '"';

// Reads one line without its line end (LF or CR LF); false at the end of the input. A last line
// without a line end still counts.
bool ReadLine(std::istream& in, std::string& line)
{
	if (!std::getline(in, line))
		return false;
	if (!line.empty() && line.back() == '\r')
		line.pop_back();
	return true;
}

void TrimRun(std::string& text, char c)
{
	text.erase(text.find_last_not_of(c) + 1);  // npos + 1 == 0: a text of c alone empties
	text.erase(0, text.find_first_not_of(c));
}

// Only a regular file, or a link to one, is opened: a folder would list nothing, opening a FIFO
// waits for a writer that may never come, and a device such as /dev/zero reads without end.
bool IsRegularFile(const char* path)
{
	std::error_code error;
	return std::filesystem::is_regular_file(path, error);
}

// Lists the key lines of the sections headed section; with a key, only the lines of that key.
void ListSection(const std::string& section, const std::string* key, std::ostream& out)
{
	std::ifstream file;
	if (IsRegularFile(kIniListerFile))
		file.open(kIniListerFile);
	if (!file.is_open())
	{
		out << "Error in opening file.\n\n";
		return;
	}
	out << '\n';
	std::string line;
	while (ReadLine(file, line))
	{
		if (CompareStringsNoCase(line, section) != 0)
			continue;
		out << "Section: " << line << '\n';
		// The line that ends the section is not compared with the header: the search goes on after it.
		while (ReadLine(file, line) && !line.empty() && line.front() != '[')
		{
			if (line.front() == ';')
				continue;
			line.erase(0, line.find_first_not_of(kBlank));
			const std::string lineKey = KeyOfLine(line);
			if (key != nullptr && CompareStringsNoCase(lineKey, *key) != 0)
				continue;
			out << "key: " << lineKey << "\t\tvalue: " << ValueOfLine(line) << '\n';
		}
	}
	file.close();
	out << '\n';
}
}  // namespace

int IniConsoleTest()
{
	return IniConsoleTest(std::cin, std::cout);
}

int IniConsoleTest(std::istream& in, std::ostream& out)
{
	for (;;)
	{
		std::string section;
		out << "Enter section to list, or empty line to exit: " << std::flush;
		if (!ReadLine(in, section) || section.empty())
			return 0;
		TrimSpaces(section);
		section = "[" + section + "]";

		std::string key;
		out << "Enter key to get value from, or empty line to read all keys in section: " << std::flush;
		if (!ReadLine(in, key) || key.empty())
		{
			ListSectionKeys(section, out);
			continue;
		}
		TrimSpaces(key);
		PrintKeyValue(section, key, out);
	}
}

void ListSectionKeys(const std::string& section, std::ostream& out)
{
	ListSection(section, nullptr, out);
}

void PrintKeyValue(const std::string& section, const std::string& key, std::ostream& out)
{
	ListSection(section, &key, out);
}

void TrimSpaces(std::string& text)
{
	TrimRun(text, kBlank);
}

void TrimQuotes(std::string& text)
{
	TrimRun(text, kQuote);
}

std::string KeyOfLine(const std::string& line)
{
	const std::string::size_type equals = line.find('=');
	if (equals == std::string::npos)
		return {};
	std::string key = line.substr(0, equals);
	key.erase(key.find_last_not_of(kBlank) + 1);
	return key;
}

std::string ValueOfLine(const std::string& line)
{
	const std::string::size_type equals = line.find('=');
	if (equals == std::string::npos)
		return {};
	std::string value = line.substr(equals + 1);
	TrimSpaces(value);
	TrimQuotes(value);
	return value;
}

std::string ToLowerCopy(std::string text)
{
	for (char& c : text)
	{
		if (c >= 'A' && c <= 'Z')
			c = static_cast<char>(c - 'A' + 'a');
	}
	return text;
}

int CompareStringsNoCase(const std::string& a, const std::string& b)
{
	// std::string compares its bytes as unsigned char, shorter first on a common start.
	const int order = ToLowerCopy(a).compare(ToLowerCopy(b));
	return (order > 0) - (order < 0);
}
