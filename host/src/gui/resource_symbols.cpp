// The ids and strings of a resource (resource_reader.h): the enums of c4d_symbols.h, and the
// string tables of c4d_strings.str and of each dialog's .str file.
#include "gui/resource_reader.h"

namespace hostgui::resource
{
namespace
{
// One enum of ids: NAME [= VALUE | = NAME], ... with the value counting on from the last.
void ParseEnum(Cursor& cur, ResourceData* data)
{
	// A reference into the cursor, which lives across the whole loop.
	const std::string& file = cur.File();
	cur.Expect("{");
	Int64 next = 0;
	while (!cur.Peek().Is("}"))
	{
		const Token& name = cur.ExpectIdent("a name");
		// Example: enum { A, B = 10, C, D = B }; gives A 0, B 10, C 11, D 10.
		Int64 value = next;
		if (cur.Peek().Is("="))
		{
			cur.Take();
			const Token& v = cur.Take();
			// A name on the right must already be defined, earlier in this enum or in an earlier
			// one.
			if (v.type == Token::Type::Number)
				value = v.number;
			else if (v.type == Token::Type::Ident && data->symbols.count(v.text) != 0)
				value = data->symbols[v.text];
			else if (v.type == Token::Type::Ident)
				Fail(file, v.line, "unknown id " + v.text);
			else
				Fail(file, v.line, "expected a value, found " + v.Describe());
		}
		// A name repeated in any enum of the file fails.
		if (data->symbols.count(name.text) != 0)
			Fail(file, name.line, "id defined twice: " + name.text);
		// A value above the Int32 maximum fails.
		if (value > maxon::LIMIT<Int32>::MAX)
			Fail(file, name.line, "value out of range: " + name.text);
		data->symbols[name.text] = static_cast<Int32>(value);
		// symbolOrder keeps the declaration order that DialogSymbol walks.
		data->symbolOrder.emplace_back(name.text, static_cast<Int32>(value));
		next = value + 1;
		// After a comma the loop tests for "}" first, so A, B, } is accepted.
		if (cur.Peek().Is(","))
			cur.Take();
		else if (!cur.Peek().Is("}"))
			Fail(file, cur.Peek().line, "expected \",\" or \"}\", found " + cur.Peek().Describe());
	}
	cur.Expect("}");
	// Each enum must end with };.
	cur.Expect(";");
}

// A string's id: a number, or a name of c4d_symbols.h.
Int32 StringId(const std::string& file, const Token& id, const ResourceData& data)
{
	// Works like ResolveId in the layout parser, but without the built-in IDC_ names.
	if (id.type == Token::Type::Number)
		return static_cast<Int32>(id.number);
	if (id.type != Token::Type::Ident)
		Fail(file, id.line, "expected a string id, found " + id.Describe());
	auto it = data.symbols.find(id.text);
	if (it == data.symbols.end())
		Fail(file, id.line, "unknown id " + id.text);
	return it->second;
}
}  // namespace

void ParseSymbols(const std::string& file, const std::string& src, ResourceData* data)
{
	// # lines are skipped, so the #ifndef guards of c4d_symbols.h do not stop the parse.
	Cursor cur(file, Tokenize(file, src, true));
	bool any = false;
	// Every top-level item must be an enum.
	while (cur.Peek().type != Token::Type::End)
	{
		const Token& t = cur.Take();
		if (t.type != Token::Type::Ident || t.text != "enum")
			Fail(file, t.line, "expected \"enum\", found " + t.Describe());
		any = true;
		ParseEnum(cur, data);
	}
	if (!any)
		Fail(file, 1, "no enum of ids");
}

// STRINGTABLE [name] { ID "text"; } or DIALOGSTRINGS name { ... }.
void ParseStrings(const std::string& file, const std::string& src, const ResourceData& data, const char* keyword,
	const std::string& expectName, std::unordered_map<Int32, maxon::String>* out)
{
	Cursor cur(file, Tokenize(file, src, false));
	const Token& head = cur.ExpectIdent(keyword);
	if (head.text != keyword)
		Fail(file, head.line, std::string("expected \"") + keyword + "\", found " + head.Describe());
	// The name is optional only when expectName is empty; DIALOGSTRINGS must name its own dialog.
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
		const Int32 id = StringId(file, cur.Take(), data);
		std::string text;
		if (cur.Peek().type != Token::Type::String)
			Fail(file, cur.Peek().line, "expected a string, found " + cur.Peek().Describe());
		// Adjacent strings are joined: IDS_X "ab" "cd"; stores "abcd".
		while (cur.Peek().type == Token::Type::String)
			text += cur.Take().text;
		// A repeated id replaces the earlier text.
		cur.Expect(";");
		(*out)[id] = FromUtf8(text);
	}
	cur.Expect("}");
	// Any token after the closing brace is an error.
	if (cur.Peek().type != Token::Type::End)
		Fail(file, cur.Peek().line, "unexpected " + cur.Peek().Describe() + " after the string table");
}

std::string StringsFolder(const std::string& res)
{
	const std::string en = res + "/strings_en-US";
	// strings_us is used only when strings_en-US is missing and strings_us exists; when neither
	// exists the en-US path is returned, so errors name it.
	if (DirExists(en) || !DirExists(res + "/strings_us"))
		return en;
	return res + "/strings_us";
}
}  // namespace hostgui::resource
