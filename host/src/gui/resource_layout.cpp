// Dialog layouts of a resource (resource_reader.h): res/dialogs/<NAME>.res, a DIALOG with its
// elements and options, with the texts of res/strings_en-US/dialogs/<NAME>.str, built into the
// gadgets of GeDialog::LoadDialogResource.
#include <map>
#include <memory>

#include "gui/resource_reader.h"

using namespace hostgui;
using namespace hostgui::resource;

namespace
{
// ---- keywords ----------------------------------------------------------------------------------

struct ElementKeyword
{
	// Keyword as written in the .res file; ElementKind matches it exactly, case included.
	const char* name;
	// Both COMBOBOX and COMBOBUTTON map to Kind::ComboBox, so the two keywords build the same
	// gadget.
	Kind kind;
};
// Only a keyword listed here and followed by a block becomes a child gadget in Body; RADIOGADGET
// and CHILDS are handled apart from this table.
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

// Linear search by exact string compare; on a miss it returns false and leaves *kind unset, so
// Body reads kind only when this returns true.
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

// A layout keyword with its BFH_ or BFV_ bit; horizontal tells CommonOption which axis's alignment
// bits a new flag replaces.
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

// Keyword-to-value pair searched by Lookup.
struct Named
{
	const char* name;
	Int32 value;
};
// Names taken by BORDERSTYLE and, through BorderStyle with anyToken, by a bitmap button's BORDER.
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
// Accepted only inside a TAB; GroupOption stores the value in the gadget's style.
constexpr Named kTabStyles[] = {
	{"SELECTION_TABS", TAB_TABS},
	{"SELECTION_NONE", TAB_NOSELECT},
	{"SELECTION_CYCLE", TAB_CYCLE},
	{"SELECTION_RADIO", TAB_RADIO},
	{"SELECTION_VLTABS", TAB_VLTABS},
	{"SELECTION_VRTABS", TAB_VRTABS},
};
// Accepted only inside a SCROLLGROUP; each one is ORed into scrollFlags, so several combine.
constexpr Named kScrollFlags[] = {
	{"SCROLL_V", SCROLLGROUP_VERT},
	{"SCROLL_H", SCROLLGROUP_HORIZ},
	{"SCROLL_NOBLIT", SCROLLGROUP_NOBLIT},
	{"SCROLL_BORDER", SCROLLGROUP_BORDERIN},
	{"SCROLL_STATUSBAR", SCROLLGROUP_STATUSBAR},
	{"SCROLL_AUTO_H", SCROLLGROUP_AUTOHORIZ},
	{"SCROLL_AUTO_V", SCROLLGROUP_AUTOVERT},
};

// Taking the array by reference keeps its size N for the range loop; like ElementKind it leaves
// *value untouched on a miss.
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

// ---- the parser --------------------------------------------------------------------------------

class LayoutParser
{
public:
	// The source is tokenized at once, without skipping # lines; _strings is held by reference, so
	// the caller's map must outlive the parser, as the temporary in BuildDialogFromResource does.
	LayoutParser(const ResourceData& data, std::string file, const std::string& src, const std::string& strFile,
		const std::unordered_map<Int32, maxon::String>& strings, bool haveStrings)
		: _data(data), _cur(file, Tokenize(file, src, false)), _strFile(strFile), _strings(strings), _haveStrings(haveStrings)
	{
	}

	// DIALOG name { ... }; the children go into root, the title into *title.
	void Parse(const std::string& dialogName, Gadget* root, maxon::String* title);

private:
	using Args = std::vector<Token>;

	// ---- values --------------------------------------------------------------------------------

	// An id: a number, a name of c4d_symbols.h or one of the host's IDC_ ids.
	Int32 ResolveId(const Token& t);
	// A text: a string, or the id of one in the dialog's .str file.
	maxon::String ResolveString(const Token& t);
	// The arguments of an option up to its ";".
	Args ReadArgs(const Token& opt);
	// An option that takes n arguments and has another count is an error.
	void Count(const Token& opt, const Args& args, std::size_t n);
	// Accepts only a Number token and casts its Int64 to Int32.
	Int32 Number(const Token& t);
	// A border style by its name; a bitmap button's BORDER also takes a number or a string.
	Int32 BorderStyle(const Token& t, bool anyToken);

	// ---- options -------------------------------------------------------------------------------

	// An option of the element g; an option that g's kind does not take is an error. It tries the
	// steps below in turn; each answers whether opt was one of its options.
	void Option(Gadget* g, const Token& opt, const char* element);
	// The options of every element: its text and its place in the layout.
	bool CommonOption(Gadget* g, const Token& opt, const Args& args);
	// The options of groups: border, grid, spacing, and the styles of tabs and scroll groups.
	bool GroupOption(Gadget* g, const Token& opt, const Args& args);
	// The options of one kind of gadget.
	bool KindOption(Gadget* g, const Token& opt, const Args& args);
	// BORDER (no value or one) and the BUTTON and TOGGLE switches, written into the gadget's
	// settings.
	bool BitmapButtonOption(Gadget* g, const Token& opt, const Args& args);
	// The switches DIRECTORY, SAVE, TEXTURE and READONLY, each set to true in the gadget's
	// settings.
	bool FileNameOption(Gadget* g, const Token& opt, const Args& args);
	// OK, CANCEL, HELP: the standard buttons of a dialog group.
	bool DlgGroupOption(Gadget* g, const Token& opt, const Args& args);

	// ---- elements ------------------------------------------------------------------------------

	// CHILDS { value, STRID; ... }: the entries of a drop-down.
	void Childs(Gadget* g);
	// Options and child elements up to the closing brace (not taken).
	void Body(Gadget* g, const char* element, Gadget* radio);
	// An entry of the enclosing radio group.
	void RadioGadget(const Token& t, Gadget* radio);
	// A gadget or group with its body, added to parent.
	void Element(Gadget* parent, const Token& keyword, Kind kind, Gadget* radio);

	// Far deeper than any dialog nests its groups.
	static constexpr int kMaxNesting = 64;

	// Its symbols resolve the names that ResolveId does not find among the IDC_ ids.
	const ResourceData& _data;
	Cursor _cur;
	// Count of Element calls still open, checked against kMaxNesting.
	int _depth = 0;
	// Used only to name the .str file in error messages.
	std::string _strFile;
	const std::unordered_map<Int32, maxon::String>& _strings;
	// False when the dialog's .str file was absent, so a missing text is reported against the file
	// rather than the entry.
	bool _haveStrings;
};

// The dialog's own NAME lands in root->text through CommonOption; it is moved out as the title and
// cleared. Example: DIALOG DLG_X { NAME "Settings"; GROUP { } } gives the title "Settings" and one
// child group.
void LayoutParser::Parse(const std::string& dialogName, Gadget* root, maxon::String* title)
{
	_cur.ExpectHead("DIALOG", dialogName, "dialog");
	_cur.Expect("{");
	Body(root, "DIALOG", nullptr);
	_cur.Expect("}");
	// Any token after the closing brace is an error.
	_cur.ExpectEnd("dialog");
	*title = root->text;
	root->text = maxon::String();
}

// ---- values ------------------------------------------------------------------------------------

Int32 LayoutParser::ResolveId(const Token& t)
{
	// A numeric id is used as written, with no check against c4d_symbols.h.
	if (t.type == Token::Type::Number)
		return static_cast<Int32>(t.number);
	if (t.type != Token::Type::Ident)
		Fail(_cur.File(), t.line, "expected an id, found " + t.Describe());
	// The built-in names are searched before the symbol table, so a c4d_symbols.h entry with one
	// of these names is never reached.
	static const std::map<std::string, Int32> builtin = {{"IDC_STATIC", IDC_STATIC}, {"IDC_OK", IDC_OK}, {"IDC_CANCEL", IDC_CANCEL}, {"IDC_HELP", IDC_HELP}};
	auto b = builtin.find(t.text);
	if (b != builtin.end())
		return b->second;
	auto it = _data.symbols.find(t.text);
	if (it == _data.symbols.end())
		Fail(_cur.File(), t.line, "unknown id " + t.text);
	return it->second;
}

maxon::String LayoutParser::ResolveString(const Token& t)
{
	// A literal string is decoded from UTF-8 directly; anything else is taken as an id, so a
	// number works too, and is looked up in the dialog's .str table.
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

// Consumes the option's values together with its ";". Example: SIZE 100, 20; gives [100, 20];
// SCALE_H; gives []; SIZE 1,; fails with "expected a value after SIZE".
LayoutParser::Args LayoutParser::ReadArgs(const Token& opt)
{
	Args args;
	if (_cur.Peek().Is(";"))
	{
		_cur.Take();
		return args;
	}
	for (;;)
	{
		const Token& t = _cur.Take();
		// An empty args here means the token came right after the option name, hence the two
		// messages.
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

void LayoutParser::Count(const Token& opt, const Args& args, std::size_t n)
{
	if (args.size() != n)
		Fail(_cur.File(), opt.line, opt.text + " takes " + std::to_string(n) + (n == 1 ? " value" : " values"));
}

Int32 LayoutParser::Number(const Token& t)
{
	if (t.type != Token::Type::Number)
		Fail(_cur.File(), t.line, "expected a number, found " + t.Describe());
	return static_cast<Int32>(t.number);
}

Int32 LayoutParser::BorderStyle(const Token& t, bool anyToken)
{
	// With anyToken a number passes straight through, and any token's text, a string's included,
	// is matched against the border names; otherwise only an identifier is looked up.
	if (anyToken && t.type == Token::Type::Number)
		return Number(t);
	Int32 style = 0;
	if ((anyToken || t.type == Token::Type::Ident) && Lookup(kBorders, t.text, &style))
		return style;
	// Fail does not return, so no value is needed after it.
	Fail(_cur.File(), t.line, "unknown border style " + t.text);
}

// ---- options -----------------------------------------------------------------------------------

void LayoutParser::Option(Gadget* g, const Token& opt, const char* element)
{
	// The values are read once so each step sees the same args; the first step that claims the
	// option wins, in the order common, group, kind.
	const Args args = ReadArgs(opt);
	if (!CommonOption(g, opt, args) && !GroupOption(g, opt, args) && !KindOption(g, opt, args))
		Fail(_cur.File(), opt.line, "unknown option " + opt.text + " in " + element);
}

bool LayoutParser::CommonOption(Gadget* g, const Token& opt, const Args& args)
{
	const std::string& w = opt.text;
	if (w == "NAME")
	{
		Count(opt, args, 1);
		g->text = ResolveString(args[0]);
		// A static text also shows its NAME as its value.
		if (g->kind == Kind::StaticText)
			g->value = GeData(g->text);
		return true;
	}
	if (w == "SIZE")
	{
		Count(opt, args, 2);
		g->width = Number(args[0]);
		g->height = Number(args[1]);
		return true;
	}
	for (const Flag& f : kLayoutFlags)
	{
		if (w != f.name)
			continue;
		Count(opt, args, 0);
		// SCALE_H and SCALE_V are ORed in; any other flag clears its axis's BFH_MASK or BFV_MASK
		// bits but keeps that axis's scale bit. Example: SCALE_H; ALIGN_LEFT; ALIGN_RIGHT; leaves
		// BFH_SCALE | BFH_RIGHT.
		if (w == "SCALE_H" || w == "SCALE_V")
			g->flags |= f.value;
		else if (f.horizontal)
			g->flags = (g->flags & ~BFH_MASK) | (g->flags & BFH_SCALE) | f.value;
		else
			g->flags = (g->flags & ~BFV_MASK) | (g->flags & BFV_SCALE) | f.value;
		return true;
	}
	return false;
}

bool LayoutParser::GroupOption(Gadget* g, const Token& opt, const Args& args)
{
	const std::string& w = opt.text;
	const Kind k = g->kind;
	// DlgGroup is not in this list, so it takes none of the group options.
	const bool group = k == Kind::Root || k == Kind::Group || k == Kind::ScrollGroup || k == Kind::RadioGroup || k == Kind::Tab;
	// Static texts take BORDERSTYLE too, but only by name, never as a number.
	if (w == "BORDERSTYLE" && (group || k == Kind::StaticText))
	{
		Count(opt, args, 1);
		g->style = BorderStyle(args[0], false);
		return true;
	}
	if (!group)
		return false;
	Int32 value = 0;
	if (w == "COLUMNS" || w == "ROWS")
	{
		Count(opt, args, 1);
		(w == "COLUMNS" ? g->columns : g->rows) = Number(args[0]);
	}
	else if (w == "SPACE" || w == "BORDERSIZE")
	{
		Count(opt, args, w == "SPACE" ? 2 : 4);
		for (const Token& a : args)
			Number(a);
	}
	else if (w == "EQUAL_COLS" || w == "EQUAL_ROWS" || w == "ALLOW_WEIGHTS")
		Count(opt, args, 0);
	else if (k == Kind::Tab && Lookup(kTabStyles, w, &value))
	{
		Count(opt, args, 0);
		g->style = value;
	}
	else if (k == Kind::ScrollGroup && Lookup(kScrollFlags, w, &value))
	{
		Count(opt, args, 0);
		g->scrollFlags |= value;
	}
	else
		return false;
	return true;
}

bool LayoutParser::KindOption(Gadget* g, const Token& opt, const Args& args)
{
	const std::string& w = opt.text;
	// Only these kinds have options of their own; every other kind falls to the error in Option.
	switch (g->kind)
	{
		case Kind::MultiLineEdit:
			if (w != "MONOSPACED" && w != "WORDWRAP" && w != "SYNTAXCOLOR" && w != "PYTHON" && w != "STATUSBAR" && w != "READONLY")
				return false;
			Count(opt, args, 0);
			return true;
		case Kind::BitmapButton:
			return BitmapButtonOption(g, opt, args);
		case Kind::HyperLink:
			if (w != "TEXT_ALIGN_LEFT" && w != "TEXT_ALIGN_RIGHT")
				return false;
			Count(opt, args, 0);
			// Only TEXT_ALIGN_RIGHT writes a setting; TEXT_ALIGN_LEFT is checked for its count and
			// sets nothing.
			if (w == "TEXT_ALIGN_RIGHT")
				g->settings.SetBool(HYPERLINK_ALIGN_RIGHT, true);
			return true;
		case Kind::FileName:
			return FileNameOption(g, opt, args);
		case Kind::DlgGroup:
			return DlgGroupOption(g, opt, args);
		default:
			return false;
	}
}

bool LayoutParser::BitmapButtonOption(Gadget* g, const Token& opt, const Args& args)
{
	const std::string& w = opt.text;
	if (w == "BORDER")
	{
		// BORDER takes none or one value; Count runs only for more than one, so its "takes 1
		// value" message reports the excess.
		if (args.size() > 1)
			Count(opt, args, 1);
		// With no value the border is BORDER_OUT. Example: BORDER BORDER_IN; stores BORDER_IN, and
		// BORDER 3; stores 3.
		g->settings.SetInt32(BITMAPBUTTON_BORDER, args.empty() ? BORDER_OUT : BorderStyle(args[0], true));
		return true;
	}
	if (w == "BUTTON" || w == "TOGGLE")
	{
		Count(opt, args, 0);
		g->settings.SetBool(w == "BUTTON" ? BITMAPBUTTON_BUTTON : BITMAPBUTTON_TOGGLE, true);
		return true;
	}
	return false;
}

bool LayoutParser::FileNameOption(Gadget* g, const Token& opt, const Args& args)
{
	static const std::map<std::string, Int32> keys = {
		{"DIRECTORY", FILENAME_DIRECTORY}, {"SAVE", FILENAME_SAVE}, {"TEXTURE", FILENAME_TEXTURE}, {"READONLY", FILENAME_READONLY}};
	auto it = keys.find(opt.text);
	if (it == keys.end())
		return false;
	Count(opt, args, 0);
	g->settings.SetBool(it->second, true);
	return true;
}

bool LayoutParser::DlgGroupOption(Gadget* g, const Token& opt, const Args& args)
{
	const std::string& w = opt.text;
	if (w != "OK" && w != "CANCEL" && w != "HELP")
		return false;
	Count(opt, args, 0);
	// The button is built here rather than by Element: fixed id, English label, and a handle and
	// parent set by hand. The buttons appear in the order their options are written.
	auto button = std::make_unique<Gadget>(Kind::Button);
	button->id = w == "OK" ? IDC_OK : w == "CANCEL" ? IDC_CANCEL : IDC_HELP;
	button->text = w == "OK" ? "OK"_s : w == "CANCEL" ? "Cancel"_s : "Help"_s;
	button->fromResource = true;
	button->handle = std::make_unique<C4DGadget>();
	button->parent = g;
	g->children.push_back(std::move(button));
	return true;
}

// ---- elements ----------------------------------------------------------------------------------

void LayoutParser::Childs(Gadget* g)
{
	// Each entry is value, text; and the block ends at "}". Example: CHILDS { 0, IDS_OFF; 1, "On";
	// } adds (0, the text of IDS_OFF) and (1, "On"). An unclosed block reaches End, which
	// ResolveId rejects.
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

void LayoutParser::Body(Gadget* g, const char* element, Gadget* radio)
{
	// The closing brace is left for the caller. At the end of the file Take returns End, which is
	// not an Ident, so an unclosed body fails instead of looping.
	while (!_cur.Peek().Is("}"))
	{
		const Token& t = _cur.Take();
		if (t.type != Token::Type::Ident)
			Fail(_cur.File(), t.line, "expected an option or element, found " + t.Describe());
		// An element is a keyword followed by a block, with or without an id; a word followed
		// by values and ";" is an option (BUTTON; of a bitmap button is one).
		const bool block = _cur.Peek().Is("{") || (_cur.Peek().type != Token::Type::Punct && _cur.Peek(1).Is("{"));
		Kind kind;
		// CHILDS counts only in a combo box or popup button; elsewhere CHILDS { fails as an
		// unknown keyword.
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

void LayoutParser::RadioGadget(const Token& t, Gadget* radio)
{
	// radio is the nearest enclosing RADIOGROUP, passed down through Element.
	if (radio == nullptr)
		Fail(_cur.File(), t.line, "RADIOGADGET outside a RADIOGROUP");
	// Without an id the entry gets IDC_STATIC.
	Int32 id = IDC_STATIC;
	if (!_cur.Peek().Is("{"))
		id = ResolveId(_cur.Take());
	_cur.Expect("{");
	// A throwaway gadget collects the entry's options. The nullptr radio makes a RADIOGADGET
	// nested inside it fail.
	Gadget scratch(Kind::Button);
	Body(&scratch, "RADIOGADGET", nullptr);
	_cur.Expect("}");
	if (!scratch.children.empty())
		Fail(_cur.File(), t.line, "RADIOGADGET cannot hold elements");
	// Only the id and the NAME text become the entry, in file order.
	radio->entries.emplace_back(id, scratch.text);
}

void LayoutParser::Element(Gadget* parent, const Token& keyword, Kind kind, Gadget* radio)
{
	// Each level is a call of its own; a file nesting without end would overflow the stack.
	if (++_depth > kMaxNesting)
		Fail(_cur.File(), keyword.line, "elements nested more than " + std::to_string(kMaxNesting) + " deep");
	// DlgGroup counts as a group kind, yet it is refused here, so it holds only its OK, CANCEL and
	// HELP buttons.
	if (!IsGroupKind(parent->kind) || parent->kind == Kind::DlgGroup)
		Fail(_cur.File(), keyword.line, keyword.text + " inside " + KindName(parent->kind) + ", which cannot hold elements");
	if (parent->kind == Kind::Tab && kind != Kind::Group)
		Fail(_cur.File(), keyword.line, "a TAB holds only GROUP pages, not " + keyword.text);
	auto g = std::make_unique<Gadget>(kind);
	g->fromResource = true;
	if (!_cur.Peek().Is("{"))
		g->id = ResolveId(_cur.Take());
	_cur.Expect("{");
	// The default value is set before the body, so options such as NAME on a static text can
	// override it.
	SetDefaultValue(g.get());
	// The pointer is taken before the move; it stays valid because the parent's unique_ptr keeps
	// the same heap object.
	Gadget* raw = g.get();
	raw->parent = parent;
	parent->children.push_back(std::move(g));
	raw->handle = MakeHandle(kind);
	// A RADIOGROUP becomes the radio for everything inside it; other elements pass the enclosing
	// one on.
	Body(raw, keyword.text.c_str(), kind == Kind::RadioGroup ? raw : radio);
	_cur.Expect("}");
	// The counter drops only on a normal exit; a Fail ends the whole parse, and the parser is
	// discarded.
	--_depth;
	// A choice starts on its first entry. Example: CHILDS { 5, "A"; 7, "B"; } gives the value 5.
	if (IsChoiceKind(kind) && !raw->entries.empty())
		raw->value = GeData(raw->entries.front().first);
	// A TAB starts on its first GROUP page, by that page's id.
	if (kind == Kind::Tab && !raw->children.empty())
		raw->value = GeData(raw->children.front()->id);
}

// ---- building a dialog -------------------------------------------------------------------------

// The name of the dialog with the id: the enumerator with this value whose layout file exists
// (ids may share a value), else the first with the value; empty when none has it.
std::string DialogSymbol(const ResourceData& data, Int32 id)
{
	// Walks the ids in declaration order. Example: DLG_A = 1000 without a file and DLG_B = 1000
	// with one give DLG_B; if neither had a file, DLG_A.
	std::string name;
	for (const auto& [sym, value] : data.symbolOrder)
	{
		if (value != id)
			continue;
		// The first match is always taken; a later one replaces it only when its file exists, and
		// a match with a file ends the search.
		if (name.empty() || FileExists(data.res + "/dialogs/" + sym + ".res"))
		{
			const bool exists = FileExists(data.res + "/dialogs/" + sym + ".res");
			name = sym;
			if (exists)
				break;
		}
	}
	return name;
}

bool BuildDialogFromResource(DialogState* st, Int32 id, GeResource* res)
{
	// A null result is reported as the resource not being initialised.
	ResourceData* data = Access::Data(*res);
	if (data == nullptr)
	{
		RecordResourceError("dialog resource " + std::to_string(id) + ": the resource is not initialised");
		return false;
	}
	const std::string name = DialogSymbol(*data, id);
	if (name.empty())
	{
		RecordResourceError(data->res + "/c4d_symbols.h:0: no id with the value " + std::to_string(id));
		return false;
	}
	const std::string resFile = data->res + "/dialogs/" + name + ".res";
	const std::string strFile = StringsFolder(data->res) + "/dialogs/" + name + ".str";
	try
	{
		// NeededText throws ParseError when the .res file is missing; the catch below records it.
		const std::string src = NeededText(resFile);
		std::unordered_map<Int32, maxon::String> strings;
		std::string strSrc;
		// A missing .str file is allowed; ResolveString reports it only when a text id is actually
		// needed.
		const bool haveStrings = OptionalText(strFile, &strSrc);
		if (haveStrings)
			ParseStrings(strFile, strSrc, *data, "DIALOGSTRINGS", name, &strings);
		// The layout is parsed into a scratch root first, so an error partway through leaves the
		// dialog without any of its gadgets.
		Gadget scratch(Kind::Root);
		maxon::String title;
		LayoutParser(*data, resFile, src, strFile, strings, haveStrings).Parse(name, &scratch, &title);
		// Gadgets go to the current insertion point when one is set, else to the dialog's root.
		Gadget* target = st->insertion != nullptr ? st->insertion : st->root.get();
		for (auto& child : scratch.children)
			st->Adopt(target, std::move(child));
		// Drops the moved-from null pointers.
		scratch.children.clear();
		// A dialog without NAME keeps the title it had.
		if (title.IsPopulated())
			st->title = title;
	}
	catch (const ParseError& e)
	{
		// The message already names the file and line.
		RecordResourceError(e.text);
		return false;
	}
	return true;
}
}  // namespace

// The flags are ignored; the call fails when the dialog state is not active or no resource is
// given.
Bool GeDialog::LoadDialogResourceFrom(Int32 id, GeResource* lr, Int32 /*flags*/)
{
	if (!_state->Active() || lr == nullptr)
		return false;
	return BuildDialogFromResource(_state, id, lr);
}
