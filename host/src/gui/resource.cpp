// GeResource and the dialog resource reader: res/c4d_symbols.h (one or more enums of ids),
// res/dialogs/<NAME>.res (a DIALOG with its elements), res/strings_en-US/dialogs/<NAME>.str
// (DIALOGSTRINGS) and res/strings_en-US/c4d_strings.str (STRINGTABLE). Every error names the
// file and the line; a dialog whose files hold an error adds no gadget at all.
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <unordered_map>

#include "gui/gui_internal.h"

namespace hostgui
{
struct ResourceData
{
	std::string res;  // the res folder
	std::unordered_map<std::string, Int32> symbols;
	std::vector<std::pair<std::string, Int32>> symbolOrder;
	std::unordered_map<Int32, maxon::String> strings;  // c4d_strings.str by id
};
}  // namespace hostgui

using namespace hostgui;

namespace
{
// ---- files and errors --------------------------------------------------------------------------

bool ReadText(const std::string& path, std::string* text)
{
	std::ifstream in(path, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream ss;
	ss << in.rdbuf();
	*text = ss.str();
	// A UTF-8 byte order mark is no content.
	if (text->size() >= 3 && (*text)[0] == '\xEF' && (*text)[1] == '\xBB' && (*text)[2] == '\xBF')
		text->erase(0, 3);
	return true;
}

bool FileExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirExists(const std::string& path)
{
	struct stat st;
	return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct ParseError
{
	std::string text;
};

// Line 0 stands for the whole file (one that cannot be read), which has no line to name.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what)
{
	const std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
	throw ParseError{where + ": " + what};
}

// ---- tokens ------------------------------------------------------------------------------------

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
	std::string Describe() const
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
};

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

// Splits a resource file into tokens: identifiers, integers (with a sign), strings in double
// quotes (escapes \" \\ \n \t \uXXXX), the punctuation { } ; , = and comments // and /* */.
// In c4d_symbols.h lines that begin with # are skipped.
std::vector<Token> Tokenize(const std::string& file, const std::string& src, bool preprocessor)
{
	std::vector<Token> out;
	std::size_t i = 0;
	int line = 1;
	bool lineStart = true;
	const std::size_t n = src.size();
	while (i < n)
	{
		const char c = src[i];
		if (c == '\n')
		{
			++line;
			++i;
			lineStart = true;
			continue;
		}
		if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
		{
			++i;
			continue;
		}
		if (preprocessor && lineStart && c == '#')
		{
			while (i < n && src[i] != '\n')
				++i;
			continue;
		}
		lineStart = false;
		if (c == '/' && i + 1 < n && src[i + 1] == '/')
		{
			while (i < n && src[i] != '\n')
				++i;
			continue;
		}
		if (c == '/' && i + 1 < n && src[i + 1] == '*')
		{
			const int start = line;
			i += 2;
			while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/'))
			{
				if (src[i] == '\n')
					++line;
				++i;
			}
			if (i + 1 >= n)
				Fail(file, start, "unterminated comment");
			i += 2;
			continue;
		}
		Token t;
		t.line = line;
		if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
		{
			std::size_t j = i;
			while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_'))
				++j;
			t.type = Token::Type::Ident;
			t.text = src.substr(i, j - i);
			i = j;
		}
		else if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+') && i + 1 < n && std::isdigit(static_cast<unsigned char>(src[i + 1]))))
		{
			std::size_t j = i + 1;
			while (j < n && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '.'))
				++j;
			t.type = Token::Type::Number;
			t.text = src.substr(i, j - i);
			std::size_t used = 0;
			try
			{
				t.number = std::stoll(t.text, &used, 0);
			}
			catch (...)
			{
				used = 0;
			}
			if (used != t.text.size() || t.number < maxon::LIMIT<Int32>::MIN || t.number > 0xFFFFFFFFLL)
				Fail(file, line, "not an integer: " + t.text);
			i = j;
		}
		else if (c == '"')
		{
			t.type = Token::Type::String;
			++i;
			bool closed = false;
			while (i < n)
			{
				const char d = src[i];
				if (d == '"')
				{
					closed = true;
					++i;
					break;
				}
				if (d == '\n')
					break;
				if (d == '\\' && i + 1 < n)
				{
					const char e = src[i + 1];
					i += 2;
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
							if (i + 4 > n)
								Fail(file, line, "broken \\u escape");
							const std::string hex = src.substr(i, 4);
							for (char h : hex)
								if (!std::isxdigit(static_cast<unsigned char>(h)))
									Fail(file, line, "broken \\u escape");
							AppendUtf8(t.text, static_cast<char32_t>(std::stoul(hex, nullptr, 16)));
							i += 4;
							break;
						}
						default:
							t.text += e;
							break;
					}
					continue;
				}
				t.text += d;
				++i;
			}
			if (!closed)
				Fail(file, line, "unterminated string");
		}
		else if (c == '{' || c == '}' || c == ';' || c == ',' || c == '=')
		{
			t.type = Token::Type::Punct;
			t.text = std::string(1, c);
			++i;
		}
		else
		{
			Fail(file, line, std::string("unexpected character '") + c + "'");
		}
		out.push_back(std::move(t));
	}
	Token end;
	end.line = line;
	out.push_back(end);
	return out;
}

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
	const std::string& File() const { return _file; }

private:
	std::string _file;
	std::vector<Token> _tokens;
	std::size_t _pos = 0;
};

// ---- c4d_symbols.h -----------------------------------------------------------------------------

void ParseSymbols(const std::string& file, const std::string& src, ResourceData* data)
{
	Cursor cur(file, Tokenize(file, src, true));
	bool any = false;
	while (cur.Peek().type != Token::Type::End)
	{
		const Token& t = cur.Take();
		if (t.type != Token::Type::Ident || t.text != "enum")
			Fail(file, t.line, "expected \"enum\", found " + t.Describe());
		any = true;
		cur.Expect("{");
		Int64 next = 0;
		while (!cur.Peek().Is("}"))
		{
			const Token& name = cur.ExpectIdent("a name");
			Int64 value = next;
			if (cur.Peek().Is("="))
			{
				cur.Take();
				const Token& v = cur.Take();
				if (v.type == Token::Type::Number)
					value = v.number;
				else if (v.type == Token::Type::Ident && data->symbols.count(v.text) != 0)
					value = data->symbols[v.text];
				else if (v.type == Token::Type::Ident)
					Fail(file, v.line, "unknown id " + v.text);
				else
					Fail(file, v.line, "expected a value, found " + v.Describe());
			}
			if (data->symbols.count(name.text) != 0)
				Fail(file, name.line, "id defined twice: " + name.text);
			if (value > maxon::LIMIT<Int32>::MAX)
				Fail(file, name.line, "value out of range: " + name.text);
			data->symbols[name.text] = static_cast<Int32>(value);
			data->symbolOrder.emplace_back(name.text, static_cast<Int32>(value));
			next = value + 1;
			if (cur.Peek().Is(","))
				cur.Take();
			else if (!cur.Peek().Is("}"))
				Fail(file, cur.Peek().line, "expected \",\" or \"}\", found " + cur.Peek().Describe());
		}
		cur.Expect("}");
		cur.Expect(";");
	}
	if (!any)
		Fail(file, 1, "no enum of ids");
}

// ---- string files ------------------------------------------------------------------------------

// STRINGTABLE [name] { ID "text"; } or DIALOGSTRINGS name { ... }. Entries by id value.
void ParseStrings(const std::string& file, const std::string& src, const ResourceData& data, const char* keyword,
	const std::string& expectName, std::unordered_map<Int32, maxon::String>* out)
{
	Cursor cur(file, Tokenize(file, src, false));
	const Token& head = cur.ExpectIdent(keyword);
	if (head.text != keyword)
		Fail(file, head.line, std::string("expected \"") + keyword + "\", found " + head.Describe());
	if (cur.Peek().type == Token::Type::Ident)
	{
		const Token& name = cur.Take();
		if (!expectName.empty() && name.text != expectName)
			Fail(file, name.line, "strings of " + name.text + " in the file of " + expectName);
	}
	else if (!expectName.empty())
		Fail(file, cur.Peek().line, "expected the name " + expectName + ", found " + cur.Peek().Describe());
	cur.Expect("{");
	while (!cur.Peek().Is("}"))
	{
		const Token& id = cur.Take();
		Int32 value = 0;
		if (id.type == Token::Type::Number)
			value = static_cast<Int32>(id.number);
		else if (id.type == Token::Type::Ident)
		{
			auto it = data.symbols.find(id.text);
			if (it == data.symbols.end())
				Fail(file, id.line, "unknown id " + id.text);
			value = it->second;
		}
		else
			Fail(file, id.line, "expected a string id, found " + id.Describe());
		std::string text;
		if (cur.Peek().type != Token::Type::String)
			Fail(file, cur.Peek().line, "expected a string, found " + cur.Peek().Describe());
		while (cur.Peek().type == Token::Type::String)
			text += cur.Take().text;
		cur.Expect(";");
		(*out)[value] = FromUtf8(text);
	}
	cur.Expect("}");
	if (cur.Peek().type != Token::Type::End)
		Fail(file, cur.Peek().line, "unexpected " + cur.Peek().Describe() + " after the string table");
}

std::string StringsFolder(const std::string& res)
{
	const std::string en = res + "/strings_en-US";
	if (DirExists(en) || !DirExists(res + "/strings_us"))
		return en;
	return res + "/strings_us";
}

// ---- dialog layouts ----------------------------------------------------------------------------

struct ElementKeyword
{
	const char* name;
	Kind kind;
};
constexpr ElementKeyword kElements[] = {
	{"GROUP", Kind::Group},
	{"TAB", Kind::Tab},
	{"SCROLLGROUP", Kind::ScrollGroup},
	{"RADIOGROUP", Kind::RadioGroup},
	{"DLGGROUP", Kind::DlgGroup},
	{"STATICTEXT", Kind::StaticText},
	{"BUTTON", Kind::Button},
	{"CHECKBOX", Kind::CheckBox},
	{"COMBOBOX", Kind::ComboBox},
	{"COMBOBUTTON", Kind::ComboBox},
	{"POPUPBUTTON", Kind::PopupButton},
	{"EDITTEXT", Kind::EditText},
	{"MULTILINEEDIT", Kind::MultiLineEdit},
	{"EDITNUMBER", Kind::EditNumber},
	{"EDITNUMBERARROWS", Kind::EditNumberArrows},
	{"EDITSLIDER", Kind::EditSlider},
	{"SLIDER", Kind::Slider},
	{"USERAREA", Kind::UserArea},
	{"LISTVIEW", Kind::ListView},
	{"SEPARATOR", Kind::Separator},
	{"BITMAPBUTTON", Kind::BitmapButton},
	{"HYPERLINK", Kind::HyperLink},
	{"FILENAME", Kind::FileName},
};

bool ElementKind(const std::string& word, Kind* kind)
{
	for (const ElementKeyword& e : kElements)
	{
		if (word == e.name)
		{
			*kind = e.kind;
			return true;
		}
	}
	return false;
}

struct Flag
{
	const char* name;
	Int32 value;
	bool horizontal;
};
constexpr Flag kLayoutFlags[] = {
	{"ALIGN_LEFT", BFH_LEFT, true},
	{"ALIGN_RIGHT", BFH_RIGHT, true},
	{"CENTER_H", BFH_CENTER, true},
	{"FIT_H", BFH_FIT, true},
	{"SCALE_H", BFH_SCALE, true},
	{"ALIGN_TOP", BFV_TOP, false},
	{"ALIGN_BOTTOM", BFV_BOTTOM, false},
	{"CENTER_V", BFV_CENTER, false},
	{"FIT_V", BFV_FIT, false},
	{"SCALE_V", BFV_SCALE, false},
};

struct Named
{
	const char* name;
	Int32 value;
};
constexpr Named kBorders[] = {
	{"BORDER_NONE", BORDER_NONE},
	{"BORDER_THIN_IN", BORDER_THIN_IN},
	{"BORDER_THIN_OUT", BORDER_THIN_OUT},
	{"BORDER_IN", BORDER_IN},
	{"BORDER_OUT", BORDER_OUT},
	{"BORDER_GROUP_IN", BORDER_GROUP_IN},
	{"BORDER_GROUP_OUT", BORDER_GROUP_OUT},
	{"BORDER_OUT2", BORDER_OUT2},
	{"BORDER_OUT3", BORDER_OUT3},
	{"BORDER_BLACK", BORDER_BLACK},
	{"BORDER_GROUP_TOP", BORDER_GROUP_TOP},
};
constexpr Named kTabStyles[] = {
	{"SELECTION_TABS", TAB_TABS},
	{"SELECTION_NONE", TAB_NOSELECT},
	{"SELECTION_CYCLE", TAB_CYCLE},
	{"SELECTION_RADIO", TAB_RADIO},
	{"SELECTION_VLTABS", TAB_VLTABS},
	{"SELECTION_VRTABS", TAB_VRTABS},
};
constexpr Named kScrollFlags[] = {
	{"SCROLL_V", SCROLLGROUP_VERT},
	{"SCROLL_H", SCROLLGROUP_HORIZ},
	{"SCROLL_NOBLIT", SCROLLGROUP_NOBLIT},
	{"SCROLL_BORDER", SCROLLGROUP_BORDERIN},
	{"SCROLL_STATUSBAR", SCROLLGROUP_STATUSBAR},
	{"SCROLL_AUTO_H", SCROLLGROUP_AUTOHORIZ},
	{"SCROLL_AUTO_V", SCROLLGROUP_AUTOVERT},
};

template <std::size_t N>
bool Lookup(const Named (&table)[N], const std::string& word, Int32* value)
{
	for (const Named& n : table)
	{
		if (word == n.name)
		{
			*value = n.value;
			return true;
		}
	}
	return false;
}

class LayoutParser
{
public:
	LayoutParser(const ResourceData& data, std::string file, const std::string& src, const std::string& strFile,
		const std::unordered_map<Int32, maxon::String>& strings, bool haveStrings)
		: _data(data), _cur(file, Tokenize(file, src, false)), _strFile(strFile), _strings(strings), _haveStrings(haveStrings)
	{
	}

	// DIALOG name { ... }; the children go into root, the title into *title.
	void Parse(const std::string& dialogName, Gadget* root, maxon::String* title)
	{
		const Token& head = _cur.ExpectIdent("\"DIALOG\"");
		if (head.text != "DIALOG")
			Fail(_cur.File(), head.line, "expected \"DIALOG\", found " + head.Describe());
		const Token& name = _cur.ExpectIdent("the dialog's name");
		if (name.text != dialogName)
			Fail(_cur.File(), name.line, "dialog " + name.text + " in the file of " + dialogName);
		_cur.Expect("{");
		Body(root, "DIALOG", nullptr);
		_cur.Expect("}");
		if (_cur.Peek().type != Token::Type::End)
			Fail(_cur.File(), _cur.Peek().line, "unexpected " + _cur.Peek().Describe() + " after the dialog");
		*title = root->text;
		root->text = maxon::String();
	}

private:
	Int32 ResolveId(const Token& t)
	{
		if (t.type == Token::Type::Number)
			return static_cast<Int32>(t.number);
		if (t.type != Token::Type::Ident)
			Fail(_cur.File(), t.line, "expected an id, found " + t.Describe());
		static const std::map<std::string, Int32> builtin = {{"IDC_STATIC", IDC_STATIC}, {"IDC_OK", IDC_OK}, {"IDC_CANCEL", IDC_CANCEL}, {"IDC_HELP", IDC_HELP}};
		auto b = builtin.find(t.text);
		if (b != builtin.end())
			return b->second;
		auto it = _data.symbols.find(t.text);
		if (it == _data.symbols.end())
			Fail(_cur.File(), t.line, "unknown id " + t.text);
		return it->second;
	}

	maxon::String ResolveString(const Token& t)
	{
		if (t.type == Token::Type::String)
			return FromUtf8(t.text);
		const Int32 id = ResolveId(t);
		auto it = _strings.find(id);
		if (it == _strings.end())
		{
			if (!_haveStrings)
				Fail(_cur.File(), t.line, "no text for " + t.text + ": " + _strFile + " cannot be read");
			Fail(_cur.File(), t.line, "no text for " + t.text + " in " + _strFile);
		}
		return it->second;
	}

	// The arguments of an option up to its ";".
	std::vector<Token> Args(const Token& opt)
	{
		std::vector<Token> args;
		if (_cur.Peek().Is(";"))
		{
			_cur.Take();
			return args;
		}
		for (;;)
		{
			const Token& t = _cur.Take();
			if (t.type == Token::Type::Punct || t.type == Token::Type::End)
				Fail(_cur.File(), t.line, (args.empty() ? "expected \";\" after " : "expected a value after ") + opt.text + ", found " + t.Describe());
			args.push_back(t);
			const Token& sep = _cur.Take();
			if (sep.Is(";"))
				return args;
			if (!sep.Is(","))
				Fail(_cur.File(), sep.line, "expected \",\" or \";\", found " + sep.Describe());
		}
	}

	void Count(const Token& opt, const std::vector<Token>& args, std::size_t n)
	{
		if (args.size() != n)
			Fail(_cur.File(), opt.line, opt.text + " takes " + std::to_string(n) + (n == 1 ? " value" : " values"));
	}

	Int32 Number(const Token& t)
	{
		if (t.type != Token::Type::Number)
			Fail(_cur.File(), t.line, "expected a number, found " + t.Describe());
		return static_cast<Int32>(t.number);
	}

	void Option(Gadget* g, const Token& opt, const char* element)
	{
		std::vector<Token> args = Args(opt);
		const std::string& w = opt.text;
		const Kind k = g->kind;
		const bool group = k == Kind::Root || k == Kind::Group || k == Kind::ScrollGroup || k == Kind::RadioGroup || k == Kind::Tab;

		if (w == "NAME")
		{
			Count(opt, args, 1);
			g->text = ResolveString(args[0]);
			if (k == Kind::StaticText)
				g->value = GeData(g->text);
			return;
		}
		for (const Flag& f : kLayoutFlags)
		{
			if (w == f.name)
			{
				Count(opt, args, 0);
				if (w == "SCALE_H" || w == "SCALE_V")
					g->flags |= f.value;
				else if (f.horizontal)
					g->flags = (g->flags & ~BFH_MASK) | (g->flags & BFH_SCALE) | f.value;
				else
					g->flags = (g->flags & ~BFV_MASK) | (g->flags & BFV_SCALE) | f.value;
				return;
			}
		}
		if (w == "SIZE")
		{
			Count(opt, args, 2);
			g->width = Number(args[0]);
			g->height = Number(args[1]);
			return;
		}
		if (group || k == Kind::StaticText)
		{
			if (w == "BORDERSTYLE")
			{
				Count(opt, args, 1);
				Int32 style = 0;
				if (args[0].type != Token::Type::Ident || !Lookup(kBorders, args[0].text, &style))
					Fail(_cur.File(), args[0].line, "unknown border style " + args[0].text);
				g->style = style;
				return;
			}
		}
		if (group)
		{
			if (w == "COLUMNS" || w == "ROWS")
			{
				Count(opt, args, 1);
				(w == "COLUMNS" ? g->columns : g->rows) = Number(args[0]);
				return;
			}
			if (w == "SPACE")
			{
				Count(opt, args, 2);
				Number(args[0]);
				Number(args[1]);
				return;
			}
			if (w == "BORDERSIZE")
			{
				Count(opt, args, 4);
				for (const Token& a : args)
					Number(a);
				return;
			}
			if (w == "EQUAL_COLS" || w == "EQUAL_ROWS" || w == "ALLOW_WEIGHTS")
			{
				Count(opt, args, 0);
				return;
			}
		}
		Int32 value = 0;
		if (k == Kind::Tab && Lookup(kTabStyles, w, &value))
		{
			Count(opt, args, 0);
			g->style = value;
			return;
		}
		if (k == Kind::ScrollGroup && Lookup(kScrollFlags, w, &value))
		{
			Count(opt, args, 0);
			g->scrollFlags |= value;
			return;
		}
		if (k == Kind::MultiLineEdit &&
			(w == "MONOSPACED" || w == "WORDWRAP" || w == "SYNTAXCOLOR" || w == "PYTHON" || w == "STATUSBAR" || w == "READONLY"))
		{
			Count(opt, args, 0);
			return;
		}
		if (k == Kind::BitmapButton)
		{
			if (w == "BORDER")
			{
				if (args.size() > 1)
					Count(opt, args, 1);
				Int32 style = BORDER_OUT;
				if (args.size() == 1 && !(args[0].type == Token::Type::Number ? (style = Number(args[0]), true) : Lookup(kBorders, args[0].text, &style)))
					Fail(_cur.File(), args[0].line, "unknown border style " + args[0].text);
				g->settings.SetInt32(BITMAPBUTTON_BORDER, style);
				return;
			}
			if (w == "BUTTON" || w == "TOGGLE")
			{
				Count(opt, args, 0);
				g->settings.SetBool(w == "BUTTON" ? BITMAPBUTTON_BUTTON : BITMAPBUTTON_TOGGLE, true);
				return;
			}
		}
		if (k == Kind::HyperLink && (w == "TEXT_ALIGN_LEFT" || w == "TEXT_ALIGN_RIGHT"))
		{
			Count(opt, args, 0);
			if (w == "TEXT_ALIGN_RIGHT")
				g->settings.SetBool(HYPERLINK_ALIGN_RIGHT, true);
			return;
		}
		if (k == Kind::FileName)
		{
			static const std::map<std::string, Int32> keys = {
				{"DIRECTORY", FILENAME_DIRECTORY}, {"SAVE", FILENAME_SAVE}, {"TEXTURE", FILENAME_TEXTURE}, {"READONLY", FILENAME_READONLY}};
			auto it = keys.find(w);
			if (it != keys.end())
			{
				Count(opt, args, 0);
				g->settings.SetBool(it->second, true);
				return;
			}
		}
		if (k == Kind::DlgGroup && (w == "OK" || w == "CANCEL" || w == "HELP"))
		{
			Count(opt, args, 0);
			auto button = std::make_unique<Gadget>(Kind::Button);
			button->id = w == "OK" ? IDC_OK : w == "CANCEL" ? IDC_CANCEL : IDC_HELP;
			button->text = w == "OK" ? "OK"_s : w == "CANCEL" ? "Cancel"_s : "Help"_s;
			button->fromResource = true;
			button->handle = std::make_unique<C4DGadget>();
			button->parent = g;
			g->children.push_back(std::move(button));
			return;
		}
		Fail(_cur.File(), opt.line, "unknown option " + w + " in " + element);
	}

	// CHILDS { value, STRID; ... }
	void Childs(Gadget* g)
	{
		_cur.Expect("{");
		while (!_cur.Peek().Is("}"))
		{
			const Int32 value = ResolveId(_cur.Take());
			_cur.Expect(",");
			const maxon::String text = ResolveString(_cur.Take());
			_cur.Expect(";");
			g->entries.emplace_back(value, text);
		}
		_cur.Expect("}");
	}

	// Options and child elements up to the closing brace (not taken).
	void Body(Gadget* g, const char* element, Gadget* radio)
	{
		while (!_cur.Peek().Is("}"))
		{
			const Token& t = _cur.Take();
			if (t.type != Token::Type::Ident)
				Fail(_cur.File(), t.line, "expected an option or element, found " + t.Describe());
			// An element is a keyword followed by a block, with or without an id; a word followed
			// by values and ";" is an option (BUTTON; of a bitmap button is one).
			const bool block = _cur.Peek().Is("{") || (_cur.Peek().type != Token::Type::Punct && _cur.Peek(1).Is("{"));
			Kind kind;
			if (t.text == "CHILDS" && (g->kind == Kind::ComboBox || g->kind == Kind::PopupButton))
				Childs(g);
			else if (block && t.text == "RADIOGADGET")
				RadioGadget(t, radio);
			else if (block && ElementKind(t.text, &kind))
				Element(g, t, kind, radio);
			else if (block)
				Fail(_cur.File(), t.line, "unknown keyword " + t.text);
			else
				Option(g, t, element);
		}
	}

	void RadioGadget(const Token& t, Gadget* radio)
	{
		if (radio == nullptr)
			Fail(_cur.File(), t.line, "RADIOGADGET outside a RADIOGROUP");
		Int32 id = IDC_STATIC;
		if (!_cur.Peek().Is("{"))
			id = ResolveId(_cur.Take());
		_cur.Expect("{");
		Gadget scratch(Kind::Button);
		Body(&scratch, "RADIOGADGET", nullptr);
		_cur.Expect("}");
		if (!scratch.children.empty())
			Fail(_cur.File(), t.line, "RADIOGADGET cannot hold elements");
		radio->entries.emplace_back(id, scratch.text);
	}

	void Element(Gadget* parent, const Token& keyword, Kind kind, Gadget* radio)
	{
		// Each level is a call of its own; a file nesting without end would overflow the stack.
		if (++_depth > kMaxNesting)
			Fail(_cur.File(), keyword.line, "elements nested more than " + std::to_string(kMaxNesting) + " deep");
		if (!IsGroupKind(parent->kind) || parent->kind == Kind::DlgGroup)
			Fail(_cur.File(), keyword.line, keyword.text + " inside " + KindName(parent->kind) + ", which cannot hold elements");
		if (parent->kind == Kind::Tab && kind != Kind::Group)
			Fail(_cur.File(), keyword.line, "a TAB holds only GROUP pages, not " + keyword.text);
		auto g = std::make_unique<Gadget>(kind);
		g->fromResource = true;
		if (!_cur.Peek().Is("{"))
			g->id = ResolveId(_cur.Take());
		_cur.Expect("{");
		SetDefaultValue(g.get());
		Gadget* raw = g.get();
		raw->parent = parent;
		parent->children.push_back(std::move(g));
		switch (kind)
		{
			case Kind::BitmapButton:
				raw->handle = std::make_unique<BitmapButtonCustomGui>();
				break;
			case Kind::HyperLink:
				raw->handle = std::make_unique<HyperLinkCustomGui>();
				break;
			case Kind::FileName:
				raw->handle = std::make_unique<FilenameCustomGui>();
				break;
			default:
				raw->handle = std::make_unique<C4DGadget>();
				break;
		}
		Body(raw, keyword.text.c_str(), kind == Kind::RadioGroup ? raw : radio);
		_cur.Expect("}");
		--_depth;
		if (IsChoiceKind(kind) && !raw->entries.empty())
			raw->value = GeData(raw->entries.front().first);
		if (kind == Kind::Tab && !raw->children.empty())
			raw->value = GeData(raw->children.front()->id);
	}

	// Far deeper than any dialog nests its groups.
	static constexpr int kMaxNesting = 64;

	const ResourceData& _data;
	Cursor _cur;
	int _depth = 0;
	std::string _strFile;
	const std::unordered_map<Int32, maxon::String>& _strings;
	bool _haveStrings;
};

ResourceData* LoadResourceData(const std::string& root, std::string* error)
{
	if (root.empty())
	{
		*error = "resource: no plug-in folder";
		return nullptr;
	}
	auto data = std::make_unique<ResourceData>();
	data->res = root + "/res";
	const std::string symbols = data->res + "/c4d_symbols.h";
	try
	{
		std::string text;
		if (!ReadText(symbols, &text))
			Fail(symbols, 0, "cannot be read");
		ParseSymbols(symbols, text, data.get());
		const std::string strings = StringsFolder(data->res) + "/c4d_strings.str";
		if (ReadText(strings, &text))
			ParseStrings(strings, text, *data, "STRINGTABLE", std::string(), &data->strings);
	}
	catch (const ParseError& e)
	{
		*error = e.text;
		return nullptr;
	}
	return data.release();
}
}  // namespace

namespace hostgui
{
void SetDefaultValue(Gadget* g)
{
	if (g->kind == Kind::CheckBox)
		g->value = GeData(false);
	else if (IsNumberKind(g->kind))
		g->value = GeData(0.0);
	else if (g->kind == Kind::EditText || g->kind == Kind::MultiLineEdit || g->kind == Kind::StaticText)
		g->value = GeData(maxon::String());
	else if (IsChoiceKind(g->kind) || g->kind == Kind::Tab)
		g->value = GeData(Int32(0));
	else if (g->kind == Kind::FileName)
		g->value = GeData(Filename());
}

bool BuildDialogFromResource(DialogState* st, Int32 id, GeResource* res)
{
	ResourceData* data = Access::Data(*res);
	if (data == nullptr)
	{
		RecordResourceError("dialog resource " + std::to_string(id) + ": the resource is not initialised");
		return false;
	}
	// The enumerator with this value whose layout file exists (ids may share a value).
	std::string name;
	for (const auto& [sym, value] : data->symbolOrder)
	{
		if (value != id)
			continue;
		if (name.empty() || FileExists(data->res + "/dialogs/" + sym + ".res"))
		{
			const bool exists = FileExists(data->res + "/dialogs/" + sym + ".res");
			name = sym;
			if (exists)
				break;
		}
	}
	if (name.empty())
	{
		RecordResourceError(data->res + "/c4d_symbols.h:0: no id with the value " + std::to_string(id));
		return false;
	}
	const std::string resFile = data->res + "/dialogs/" + name + ".res";
	const std::string strFile = StringsFolder(data->res) + "/dialogs/" + name + ".str";
	try
	{
		std::string src;
		if (!ReadText(resFile, &src))
			Fail(resFile, 0, "cannot be read");
		std::unordered_map<Int32, maxon::String> strings;
		std::string strSrc;
		const bool haveStrings = ReadText(strFile, &strSrc);
		if (haveStrings)
			ParseStrings(strFile, strSrc, *data, "DIALOGSTRINGS", name, &strings);
		Gadget scratch(Kind::Root);
		maxon::String title;
		LayoutParser(*data, resFile, src, strFile, strings, haveStrings).Parse(name, &scratch, &title);
		Gadget* target = st->insertion != nullptr ? st->insertion : st->root.get();
		for (auto& child : scratch.children)
			st->Adopt(target, std::move(child));
		scratch.children.clear();
		if (title.IsPopulated())
			st->title = title;
	}
	catch (const ParseError& e)
	{
		RecordResourceError(e.text);
		return false;
	}
	return true;
}
}  // namespace hostgui

// ---- GeResource --------------------------------------------------------------------------------

GeResource::GeResource() : _data(nullptr) {}

GeResource::~GeResource() { Free(); }

Bool GeResource::Init() { return Init(GeGetPluginPath()); }

Bool GeResource::Init(const Filename& path, Bool /*regardIsStopped*/)
{
	Free();
	_path = path;
	std::string error;
	_data = LoadResourceData(path.GetSystemPath(), &error);
	if (_data == nullptr)
	{
		RecordResourceError(error);
		return false;
	}
	return true;
}

Bool GeResource::ReloadResource() { return Init(_path); }

void GeResource::Free()
{
	delete _data;
	_data = nullptr;
}

Bool GeResource::IsInitialized() const { return _data != nullptr; }

const maxon::String& GeResource::LoadString(Int32 id)
{
	static const maxon::String empty;
	if (_data == nullptr)
		return empty;
	auto it = _data->strings.find(id);
	return it != _data->strings.end() ? it->second : empty;
}

Filename GeGetPluginPath() { return Filename(FromUtf8(Reg().pluginFolder)); }

Filename GeGetPluginResourcePath()
{
	const Filename root = GeGetPluginPath();
	return root.IsPopulated() ? root + Filename("res") : Filename("res");
}

Bool GeDialog::LoadDialogResourceFrom(Int32 id, GeResource* lr, Int32 /*flags*/)
{
	if (!_state->Active() || lr == nullptr)
		return false;
	return BuildDialogFromResource(_state, id, lr);
}
