// The tokens of a resource file (resource_reader.h): one pass over the text, a step per kind of
// token, each error naming the file and the line.
#include <cctype>

#include "gui/resource_reader.h"

namespace hostgui::resource
{
namespace
{
// Encodes one code point as UTF-8 of one to four bytes, chosen by its range. For example 0xE9 is
// below 0x800, so it takes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
// In this file the only caller is Escape, with four hex digits, so c never exceeds 0xFFFF there.
void AppendUtf8(std::string& out, char32_t c)
{
	if (c < 0x80)
		out += static_cast<char>(c);
	else if (c < 0x800)
	{
		out += static_cast<char>(0xC0 | (c >> 6));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else if (c < 0x10000)
	{
		out += static_cast<char>(0xE0 | (c >> 12));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
	else
	{
		out += static_cast<char>(0xF0 | (c >> 18));
		out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
		out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (c & 0x3F));
	}
}

// The casts to unsigned char pass bytes above 0x7F to the <cctype> functions as 0 to 255 rather
// than as negative values, which those functions do not accept.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

class Tokenizer
{
public:
	// The tokenizer keeps references to both strings, so they must outlive it; Tokenize meets this
	// by using it only as a temporary.
	Tokenizer(const std::string& file, const std::string& src, bool preprocessor)
		: _file(file), _src(src), _n(src.size()), _preprocessor(preprocessor)
	{
	}

	// Every token of the text, then the End token.
	std::vector<Token> Tokens();

private:
	// The character `ahead` places on; '\0' past the end.
	char At(std::size_t ahead) const { return _i + ahead < _n ? _src[_i + ahead] : '\0'; }

	// Blanks, line breaks, comments and the preprocessor's lines, up to the next token.
	void SkipBlanks();
	// Stops on the line break without consuming it, so SkipBlanks still counts the line and sets
	// _lineStart.
	void SkipLine();
	// Counts the line breaks inside the comment so that later tokens keep their right line.
	void SkipBlockComment();

	// The token that starts here, by its first character.
	Token Next();
	// Takes letters, digits and underscores from a word start to the first other character.
	void Word(Token& t);
	// An integer in C notation that an Int32 or a UInt32 holds (ids and four-character codes).
	void Number(Token& t);
	// A string ends on its line.
	void String(Token& t);
	// The escape at a backslash inside a string.
	void Escape(Token& t);

	const std::string& _file;
	const std::string& _src;
	const std::size_t _n;
	const bool _preprocessor;
	// Index of the next unread character in _src.
	std::size_t _i = 0;
	int _line = 1;
	// True from a line break until the first token or comment on that line; blanks leave it set,
	// so a '#' after indentation is still a preprocessor line.
	bool _lineStart = true;
};

// Blanks are skipped before the first token and after each one, so the loop ends only when nothing
// but blanks is left.
std::vector<Token> Tokenizer::Tokens()
{
	std::vector<Token> out;
	for (SkipBlanks(); _i < _n; SkipBlanks())
		out.push_back(Next());
	Token end;
	// The End token takes the last line, so an error about a missing token names the file's final
	// line.
	end.line = _line;
	out.push_back(end);
	return out;
}

void Tokenizer::SkipBlanks()
{
	while (_i < _n)
	{
		const char c = _src[_i];
		if (c == '\n')
		{
			++_line;
			++_i;
			_lineStart = true;
		}
		else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
			++_i;
		else if (_preprocessor && _lineStart && c == '#')
			SkipLine();
		else if (c == '/' && At(1) == '/')
		{
			_lineStart = false;
			SkipLine();
		}
		else if (c == '/' && At(1) == '*')
		{
			_lineStart = false;
			SkipBlockComment();
		}
		else
			return;
	}
}

void Tokenizer::SkipLine()
{
	while (_i < _n && _src[_i] != '\n')
		++_i;
}

void Tokenizer::SkipBlockComment()
{
	// The opening line is kept so that an unterminated comment is reported where it began.
	const int start = _line;
	_i += 2;
	while (_i + 1 < _n && !(_src[_i] == '*' && _src[_i + 1] == '/'))
	{
		if (_src[_i] == '\n')
			++_line;
		++_i;
	}
	if (_i + 1 >= _n)
		Fail(_file, start, "unterminated comment");
	_i += 2;
}

Token Tokenizer::Next()
{
	// Any token ends the line start, so a later '#' on the same line is not taken as a
	// preprocessor line.
	_lineStart = false;
	const char c = _src[_i];
	Token t;
	t.line = _line;
	if (IsWordStart(c))
		Word(t);
	else if (IsDigit(c) || ((c == '-' || c == '+') && IsDigit(At(1))))
		Number(t);
	else if (c == '"')
		String(t);
	else if (c == '{' || c == '}' || c == ';' || c == ',' || c == '=')
	{
		t.type = Token::Type::Punct;
		t.text = std::string(1, c);
		++_i;
	}
	else
		Fail(_file, _line, std::string("unexpected character '") + c + "'");
	return t;
}

void Tokenizer::Word(Token& t)
{
	std::size_t j = _i;
	while (j < _n && IsWordChar(_src[j]))
		++j;
	t.type = Token::Type::Ident;
	t.text = _src.substr(_i, j - _i);
	_i = j;
}

void Tokenizer::Number(Token& t)
{
	// The scan starts one past the first character to take its sign or first digit, then takes
	// every letter, digit and '.', so "0x1F", "12ab" and "1.5" each become one token text.
	std::size_t j = _i + 1;
	while (j < _n && (std::isalnum(static_cast<unsigned char>(_src[j])) || _src[j] == '.'))
		++j;
	t.type = Token::Type::Number;
	t.text = _src.substr(_i, j - _i);
	std::size_t used = 0;
	try
	{
		// Base 0 reads "0x" as hex, a leading 0 as octal and anything else as decimal.
		t.number = std::stoll(t.text, &used, 0);
	}
	catch (...)
	{
		// When stoll throws because nothing converts or the value overflows, used is zeroed so the
		// check below rejects the text.
		used = 0;
	}
	// The whole text must parse, and the range covers both Int32 and UInt32: "-1" and "4294967295"
	// pass, while "4294967296", "1.5" (used 1 of 3) and "08" (octal stops at 8) fail.
	if (used != t.text.size() || t.number < maxon::LIMIT<Int32>::MIN || t.number > 0xFFFFFFFFLL)
		Fail(_file, _line, "not an integer: " + t.text);
	_i = j;
}

void Tokenizer::String(Token& t)
{
	t.type = Token::Type::String;
	++_i;
	// The text excludes the quotes. A line break or the end of the source before the closing quote
	// ends the loop and reports the error.
	while (_i < _n && _src[_i] != '\n')
	{
		const char d = _src[_i];
		if (d == '"')
		{
			++_i;
			return;
		}
		// A backslash that is the very last character of the source is kept as it is, and the
		// string is then reported as unterminated.
		if (d == '\\' && _i + 1 < _n)
			Escape(t);
		else
		{
			t.text += d;
			++_i;
		}
	}
	Fail(_file, _line, "unterminated string");
}

void Tokenizer::Escape(Token& t)
{
	const char e = _src[_i + 1];
	_i += 2;
	switch (e)
	{
		case 'n':
			t.text += '\n';
			break;
		case 't':
			t.text += '\t';
			break;
		case 'u':
		{
			if (_i + 4 > _n)
				Fail(_file, _line, "broken \\u escape");
			const std::string hex = _src.substr(_i, 4);
			for (char h : hex)
				if (!std::isxdigit(static_cast<unsigned char>(h)))
					Fail(_file, _line, "broken \\u escape");
			AppendUtf8(t.text, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
			_i += 4;
			break;
		}
		default:
			t.text += e;
			break;
	}
}

}  // namespace

// A string token is described without its text; any other token is shown as its text in quotes.
std::string Token::Describe() const
{
	switch (type)
	{
		case Type::End:
			return "the end of the file";
		case Type::String:
			return "a string";
		default:
			return "\"" + text + "\"";
	}
}

std::vector<Token> Tokenize(const std::string& file, const std::string& src, bool preprocessor)
{
	// The temporary lives to the end of the full expression, which keeps its references to file
	// and src valid while Tokens runs.
	return Tokenizer(file, src, preprocessor).Tokens();
}
}  // namespace hostgui::resource
