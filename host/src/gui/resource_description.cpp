// Description resources of a plug-in folder (resource_reader.h), the parameter layouts of plug-in
// node types: res/description/<NAME>.res, the ids' names of res/description/<NAME>.h and the
// labels of res/strings_en-US/description/<NAME>.str, read with the tokens and string tables of
// the dialog resources, so that their errors name the file and the line the same way.
//
// What the reader knows (the part of the host's syntax its plug-ins use):
//   CONTAINER NAME { NAME ident; INCLUDE Xbase; ... GROUP [ID] { ... } TYPE ID { OPTION...; } }
// with the parameter types of kParameterTypes, the host's descriptions of kIncludes, groups
// nested in groups, and options of words, integers and strings (an option may close with a block
// of ids, as CYCLE { ID; ID; } does). An id is a number, a name of the .h file or one of the
// host's (kHostIds).
#include <map>

#include "gui/resource_reader.h"

using namespace hostgui;
using namespace hostgui::resource;

namespace
{
constexpr const char* kParameterTypes[] = {
	"BOOL", "LONG", "REAL", "VECTOR", "COLOR", "STRING", "FILENAME", "LINK", "SHADERLINK", "TEXTURE", "GRADIENT",
	"SPLINE", "BUTTON", "SEPARATOR",
};
// The host's descriptions that a plug-in's may include.
constexpr const char* kIncludes[] = {"Xbase", "Mpreview", "Obase", "Tbase", "Mbase"};
// The host's ids that descriptions name; the values are the stand-in's.
const std::map<std::string, Int32> kHostIds = {
	{"ID_SHADERPROPERTIES", 5001},
};
// The string table's entry for the description itself (its name in the .str file).
constexpr Int32 kOwnEntry = maxon::LIMIT<Int32>::MIN;
// Far deeper than any description nests its groups.
constexpr int kMaxNesting = 64;

template <std::size_t N>
bool OneOf(const char* const (&words)[N], const std::string& word)
{
	for (const char* w : words)
		if (word == w)
			return true;
	return false;
}

class DescriptionParser
{
public:
	DescriptionParser(const ResourceData& ids, const std::string& file, const std::string& src, Description* out)
		: _ids(ids), _cur(file, Tokenize(file, src, false)), _out(out)
	{
	}

	void Parse(const std::string& name);

private:
	// Options and elements up to the closing brace (not taken); NAME and INCLUDE only at the top.
	void Body(bool top);
	void Element(const Token& keyword);
	void Option(const Token& opt, bool top);
	Int32 ResolveId(const Token& t);

	const ResourceData& _ids;
	Cursor _cur;
	Description* _out;
	int _depth = 0;
};

void DescriptionParser::Parse(const std::string& name)
{
	_cur.ExpectHead("CONTAINER", name, "description");
	_cur.Expect("{");
	Body(true);
	_cur.Expect("}");
	_cur.ExpectEnd("description");
}

void DescriptionParser::Body(bool top)
{
	while (!_cur.Peek().Is("}"))
	{
		const Token& word = _cur.ExpectIdent("an element or an option");
		const bool element = _cur.Peek().Is("{") || _cur.Peek(1).Is("{");
		if (element)
			Element(word);
		else
			Option(word, top);
	}
}

void DescriptionParser::Element(const Token& keyword)
{
	const bool group = keyword.text == "GROUP";
	if (!group && !OneOf(kParameterTypes, keyword.text))
		Fail(_cur.File(), keyword.line, "unknown element " + keyword.text);
	const bool hasId = !_cur.Peek().Is("{");
	if (!hasId && !group && keyword.text != "SEPARATOR")
		Fail(_cur.File(), _cur.Peek().line, keyword.text + " needs an id");
	if (hasId)
	{
		const Token& idToken = _cur.Take();
		const Int32 id = ResolveId(idToken);
		if (!group)
		{
			for (const DescriptionParameter& p : _out->parameters)
				if (p.id == id)
					Fail(_cur.File(), idToken.line, "parameter defined twice: " + idToken.text);
			DescriptionParameter parameter;
			parameter.id = id;
			parameter.type = keyword.text;
			parameter.symbol = idToken.type == Token::Type::Ident ? idToken.text : std::string();
			_out->parameters.push_back(std::move(parameter));
		}
	}
	if (++_depth > kMaxNesting)
		Fail(_cur.File(), keyword.line, "groups nested too deep");
	_cur.Expect("{");
	if (group)
	{
		Body(false);
	}
	else
	{
		while (!_cur.Peek().Is("}"))
			Option(_cur.ExpectIdent("an option"), false);
	}
	_cur.Expect("}");
	--_depth;
}

void DescriptionParser::Option(const Token& opt, bool top)
{
	const bool header = opt.text == "NAME" || opt.text == "INCLUDE";
	if (header != top)
		Fail(_cur.File(), opt.line, header ? opt.text + " outside the description's head" : "unknown option " + opt.text + " in CONTAINER");
	std::vector<Token> args;
	while (!_cur.Peek().Is(";") && !_cur.Peek().Is("{"))
	{
		const Token& t = _cur.Take();
		if (t.Is(","))
			continue;
		if (t.type == Token::Type::Punct || t.type == Token::Type::End)
			Fail(_cur.File(), t.line, "expected \";\" after " + opt.text + ", found " + t.Describe());
		args.push_back(t);
	}
	if (_cur.Peek().Is("{"))
	{
		// A block of ids (CYCLE { ID; ID; }).
		_cur.Take();
		while (!_cur.Peek().Is("}"))
		{
			ResolveId(_cur.Take());
			_cur.Expect(";");
		}
		_cur.Take();
		return;
	}
	_cur.Expect(";");
	if (!header)
		return;
	if (args.size() != 1 || args[0].type != Token::Type::Ident)
		Fail(_cur.File(), opt.line, opt.text + " takes one name");
	if (opt.text == "INCLUDE")
	{
		if (!OneOf(kIncludes, args[0].text))
			Fail(_cur.File(), args[0].line, "unknown description " + args[0].text);
		_out->includes.push_back(args[0].text);
	}
}

Int32 DescriptionParser::ResolveId(const Token& t)
{
	if (t.type == Token::Type::Number)
		return static_cast<Int32>(t.number);
	if (t.type != Token::Type::Ident)
		Fail(_cur.File(), t.line, "expected an id, found " + t.Describe());
	const auto it = _ids.symbols.find(t.text);
	if (it == _ids.symbols.end() || it->second == kOwnEntry)
		Fail(_cur.File(), t.line, "unknown id " + t.text);
	return it->second;
}
}  // namespace

namespace hostgui
{
bool LoadDescription(const std::string& root, const std::string& name, Description* out)
{
	*out = Description();
	out->name = name;
	const std::string res = root + "/res";
	const std::string resFile = res + "/description/" + name + ".res";
	const std::string header = res + "/description/" + name + ".h";
	try
	{
		if (root.empty())
			Fail(resFile, 0, "no plug-in folder");
		if (name.empty())
			Fail(resFile, 0, "a description needs a name");
		// The folder and the name make every path below: a NUL in either would cut them all short.
		if (const char* unusable = hostcore::UnusablePathReason(resFile))
			Fail(hostcore::ShownPath(resFile), 0, unusable);
		const std::string strFile = StringsFolder(res) + "/description/" + name + ".str";
		const std::string src = NeededText(resFile);
		ResourceData ids;
		std::string text;
		if (OptionalText(header, &text))
			ParseSymbols(header, text, &ids);
		for (const auto& [symbol, value] : kHostIds)
			ids.symbols.emplace(symbol, value);
		DescriptionParser(ids, resFile, src, out).Parse(name);

		if (OptionalText(strFile, &text))
		{
			ids.symbols[name] = kOwnEntry;
			std::unordered_map<Int32, maxon::String> strings;
			ParseStrings(strFile, text, ids, "STRINGTABLE", name, &strings);
			if (const auto own = strings.find(kOwnEntry); own != strings.end())
				out->title = Utf8(own->second);
			for (DescriptionParameter& p : out->parameters)
				if (const auto label = strings.find(p.id); label != strings.end())
					p.label = Utf8(label->second);
		}
	}
	catch (const ParseError& e)
	{
		RecordResourceError(e.text);
		*out = Description();
		return false;
	}
	return true;
}
}  // namespace hostgui
