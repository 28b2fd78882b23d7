// The resource reader, shared by the files that read a plug-in's res folder and by them alone:
// resource.cpp (GeResource, files and errors), resource_tokens.cpp (the tokens of a resource
// file), resource_symbols.cpp (ids and string tables), resource_layout.cpp (dialog layouts) and
// resource_description.cpp (the descriptions of plug-in node types). Every error names the file
// and the line; a dialog whose files hold an error adds no gadget.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gui/gui_internal.h"

namespace hostgui
{
// What GeResource::Init reads of a res folder.
struct ResourceData
{
	std::string res;  // the res folder
	std::unordered_map<std::string, Int32> symbols;
	std::vector<std::pair<std::string, Int32>> symbolOrder;
	std::unordered_map<Int32, maxon::String> strings;  // c4d_strings.str by id
};

namespace resource
{
// ---- files and errors (resource.cpp) -------------------------------------------------------

// The text of a file without a UTF-8 byte order mark, read whole as every reader of the stand-in
// reads (a regular file of at most hostcore::ReadLimit() bytes). False when there is none: *reason
// empty when nothing is at the path, else why it cannot be read (a folder, a pipe, too large).
bool ReadText(const std::string& path, std::string* text, std::string* reason);
// The text of a file the resource needs; throws ParseError ("cannot be read", or why) without it.
std::string NeededText(const std::string& path);
// The text of a file the resource may have; false when it is absent, throws ParseError when it is
// there but cannot be read.
bool OptionalText(const std::string& path, std::string* text);
bool FileExists(const std::string& path);
bool DirExists(const std::string& path);

struct ParseError
{
	std::string text;
};

// Throws the ParseError "<file>:<line>: <what>"; line 0 stands for the whole file (one that
// cannot be read), which has no line to name.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what);

// ---- tokens (resource_tokens.cpp) ----------------------------------------------------------

struct Token
{
	enum class Type
	{
		Ident,
		Number,
		String,
		Punct,
		End
	};
	Type type = Type::End;
	std::string text;  // identifier, punctuation, or the string's decoded UTF-8
	Int64 number = 0;
	int line = 0;

	bool Is(const char* punct) const { return type == Type::Punct && text == punct; }
	// For errors: "the end of the file", "a string", or the token in quotes.
	std::string Describe() const;
};

// Splits a resource file into tokens, ending with one of type End: identifiers, integers (with a
// sign), strings in double quotes (escapes \" \\ \n \t \uXXXX), the punctuation { } ; , = and
// comments // and /* */. With `preprocessor` (c4d_symbols.h) lines that begin with # are skipped.
std::vector<Token> Tokenize(const std::string& file, const std::string& src, bool preprocessor);

// Reads the tokens in order; past the end it stays on the End token.
class Cursor
{
public:
	Cursor(std::string file, std::vector<Token> tokens) : _file(std::move(file)), _tokens(std::move(tokens)) {}
	const Token& Peek(std::size_t ahead = 0) const { return _tokens[std::min(_pos + ahead, _tokens.size() - 1)]; }
	const Token& Take()
	{
		const Token& t = Peek();
		if (_pos < _tokens.size() - 1)
			++_pos;
		return t;
	}
	void Expect(const char* punct)
	{
		const Token& t = Take();
		if (!t.Is(punct))
			Fail(_file, t.line, std::string("expected \"") + punct + "\", found " + t.Describe());
	}
	const Token& ExpectIdent(const char* what)
	{
		const Token& t = Take();
		if (t.type != Token::Type::Ident)
			Fail(_file, t.line, std::string("expected ") + what + ", found " + t.Describe());
		return t;
	}
	// The head of a resource file, KEYWORD NAME: the keyword, then the name, which must be `name`;
	// `what` ("dialog") names the resource in the errors.
	void ExpectHead(const char* keyword, const std::string& name, const std::string& what)
	{
		const std::string quoted = std::string("\"") + keyword + "\"";
		const Token& head = ExpectIdent(quoted.c_str());
		if (head.text != keyword)
			Fail(_file, head.line, "expected " + quoted + ", found " + head.Describe());
		const Token& own = ExpectIdent(("the " + what + "'s name").c_str());
		if (own.text != name)
			Fail(_file, own.line, what + " " + own.text + " in the file of " + name);
	}
	// Nothing follows the resource's closing brace.
	void ExpectEnd(const std::string& what)
	{
		if (Peek().type != Token::Type::End)
			Fail(_file, Peek().line, "unexpected " + Peek().Describe() + " after the " + what);
	}
	const std::string& File() const { return _file; }

private:
	std::string _file;
	std::vector<Token> _tokens;
	std::size_t _pos = 0;
};

// ---- ids and strings (resource_symbols.cpp) ------------------------------------------------

// The enums of c4d_symbols.h into data->symbols and data->symbolOrder.
void ParseSymbols(const std::string& file, const std::string& src, ResourceData* data);
// A STRINGTABLE (keyword "STRINGTABLE", any name or none) or the DIALOGSTRINGS of the dialog
// expectName; entries by id value into *out.
void ParseStrings(const std::string& file, const std::string& src, const ResourceData& data, const char* keyword,
	const std::string& expectName, std::unordered_map<Int32, maxon::String>* out);
// strings_en-US, or strings_us where only that exists.
std::string StringsFolder(const std::string& res);
}  // namespace resource
}  // namespace hostgui
