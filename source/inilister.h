// The console INI section lister: asks for a section name and a key on the console and lists the
// key lines of that section of the fixed set file, or the lines of one key of it. It works on the
// standard library's strings and streams alone. Nothing in the module calls it; velkin-host runs it
// with `velkin-host ini-lister`.
//
// "Blank" below means the space character alone; tabs are kept. A line end is LF or CR LF: one
// trailing CR is removed from every line read.
#pragma once

#include <iostream>
#include <string>

// The set file the lister reads, relative to the working folder.
inline constexpr const char* kIniListerFile = "test.ibl";

// The prompt loop on standard input and output; 0 once the user enters an empty section line
// (the end of the input counts as one).
int IniConsoleTest();
// The same loop, reading the user's lines from in and writing to out.
int IniConsoleTest(std::istream& in, std::ostream& out);

// Writes every key line of every section of the fixed file whose header equals section (with
// its brackets) without regard to case. A file that cannot be opened, or that is no regular file
// (a folder, a FIFO, a device; a link counts as what it leads to), is reported on out.
void ListSectionKeys(const std::string& section, std::ostream& out = std::cout);
// As ListSectionKeys, writing only the key lines whose key equals key without regard to case.
void PrintKeyValue(const std::string& section, const std::string& key, std::ostream& out = std::cout);

// Removes the trailing, then the leading blanks of text.
void TrimSpaces(std::string& text);
// Removes the trailing, then the leading double quotes of text.
void TrimQuotes(std::string& text);
// The text before the first "=" without its trailing blanks; empty without "=".
std::string KeyOfLine(const std::string& line);
// The text after the first "=" without its blanks around, then without its double quotes around;
// empty without "=".
std::string ValueOfLine(const std::string& line);
// A copy with the letters A to Z lower-cased; every other byte stays.
std::string ToLowerCopy(std::string text);
// -1, 0 or 1 as a is ordered before, equal to or after b once both are lower-cased (ToLowerCopy),
// byte by byte, a shorter text before a longer one that begins with it.
int CompareStringsNoCase(const std::string& a, const std::string& b);
