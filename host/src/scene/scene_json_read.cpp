// The reader of the stand-in's scene files (their shape heads scene_json.cpp): a document from a
// file's text, or the reason it is refused, one line for the user that names what is wrong and
// where ("node type 1025517 is not registered (in /materials/0/shaders/0)").
//
// A file is one JSON document and nothing else: a NUL byte anywhere in it is broken JSON, refused
// with the line and column where parsing stopped. Names and texts keep every character, NUL
// included. No member takes null for "none" (null is of the wrong kind for each) but "renderData":
// a document without render data is saved so, as an empty link is (a value, not a member).
//
// A missing key of a node leaves it as a new node has it (the defaults a file leaves out). A link
// takes its node from "at" when it has one, which must name a node of the link's type; without
// "at", the first node of its type and name in the file, as files written before "at" have it.
// Reading walks the tree with explicit stacks: a scene may nest objects 100,000 deep.
#include <algorithm>
#include <charconv>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/container_json.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
using json = nlohmann::json;

// How much of a file's own text a reason quotes.
constexpr std::size_t kQuoted = 60;

// A refusal and its reason.
struct Fail
{
	std::string reason;
};

[[noreturn]] void Refuse(std::string reason)
{
	throw Fail{std::move(reason)};
}

// Text of the file as a reason shows it: quoted, escaped, cut short.
std::string Shown(const std::string& text)
{
	std::string shown = json(text.substr(0, kQuoted)).dump(-1, ' ', false, json::error_handler_t::replace);
	return text.size() > kQuoted ? shown + "..." : shown;
}

// An exception's message without the JSON library's "[json.exception.type_error.302] ".
std::string Plain(const char* what)
{
	const std::string text = what;
	const std::size_t end = text.rfind('[', 0) == 0 ? text.find("] ") : std::string::npos;
	return end != std::string::npos ? text.substr(end + 2) : text;
}

const char* KindName(Kind kind)
{
	switch (kind)
	{
		case Kind::Object:
			return "an object";
		case Kind::Tag:
			return "a tag";
		case Kind::Material:
			return "a material";
		case Kind::Shader:
			return "a shader";
		case Kind::VideoPost:
			return "a video post";
		case Kind::RenderData:
			return "render data";
		case Kind::Document:
			break;
	}
	return "a document";
}

// Why NewNode made no node of that type and kind.
std::string Unmade(Int32 type, Kind kind)
{
	const std::string node = "node type " + std::to_string(type);
	const NodeType* known = FindNodeType(type);
	if (known == nullptr)
		return node + " is not registered";
	if (known->kind != kind)
		return node + " is " + KindName(known->kind) + ", not " + KindName(kind);
	return node + " could not be made (its Init failed)";
}

// Where a byte of the text lies as an editor shows it: line and column from 1, the column counting
// characters (UTF-8 sequences), not bytes. An offset past the end is the end.
std::string PlaceInText(const std::string& text, std::size_t offset)
{
	const auto at = text.begin() + static_cast<std::ptrdiff_t>(std::min(offset, text.size()));
	const auto lineStart = std::find(std::make_reverse_iterator(at), text.rend(), '\n').base();
	const auto line = 1 + std::count(text.begin(), lineStart, '\n');
	const auto column = 1 + std::count_if(lineStart, at, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
	return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string NotJson(const std::string& text, std::size_t offset)
{
	return "not a scene file (not JSON: " + PlaceInText(text, offset) + ")";
}

bool Parse(const std::string& text, json& root, std::string* error)
{
	try
	{
		root = json::parse(text);
		// The parser takes a NUL byte for the end of its input; JSON has no place for one.
		const std::size_t nul = text.find('\0');
		if (nul == std::string::npos)
			return true;
		*error = NotJson(text, nul);
		return false;
	}
	catch (const json::out_of_range& e)
	{
		// The one the parser throws: "number overflow parsing '1e400'".
		const std::string what = e.what();
		const std::size_t from = what.find('\'');
		const std::size_t to = what.rfind('\'');
		*error = from < to ? "number " + what.substr(from + 1, std::min(to - from - 1, kQuoted)) + " is out of range"
						   : "a number out of range";
	}
	catch (const json::parse_error& e)
	{
		// e.byte counts the bytes read, the one the parser stopped at among them.
		*error = NotJson(text, e.byte > 0 ? e.byte - 1 : 0);
	}
	return false;
}

// ---- values --------------------------------------------------------------------------------------

std::string Quoted(const char* key)
{
	return std::string("\"") + key + "\"";
}

const json* Key(const json& object, const char* key)
{
	const auto it = object.find(key);
	return it != object.end() ? &*it : nullptr;
}

const json& Need(const json& object, const char* key, const std::string& whose)
{
	const json* value = Key(object, key);
	if (value == nullptr)
		Refuse(whose + "has no " + Quoted(key));
	return *value;
}

Int32 WholeNumber(const json& value, const std::string& what)
{
	if (!value.is_number_integer())
		Refuse(what + " is not a whole number");
	try
	{
		return hostcore::Integer<Int32>(value);
	}
	catch (const std::runtime_error&)
	{
		Refuse(what + " is out of range: " + value.dump());
	}
}

const std::string& TextOf(const json& value, const std::string& what)
{
	if (!value.is_string())
		Refuse(what + " is not text");
	return value.get_ref<const std::string&>();
}

bool TruthOf(const json& value, const std::string& what)
{
	if (!value.is_boolean())
		Refuse(what + " is not true or false");
	return value.get<bool>();
}

Vector VectorOf(const json& value, const char* key)
{
	try
	{
		if (value.is_array() && value.size() == 3)
			return Vector(hostcore::FloatFromJson(value[0]), hostcore::FloatFromJson(value[1]), hostcore::FloatFromJson(value[2]));
	}
	catch (const std::exception&)
	{
	}
	Refuse(Quoted(key) + " is not a list of three numbers");
}

void ReadObjectValues(const json& item, Values& v)
{
	if (const json* pos = Key(item, "pos"))
		v.pos = VectorOf(*pos, "pos");
	if (const json* rot = Key(item, "rot"))
		v.rot = VectorOf(*rot, "rot");
	if (const json* scale = Key(item, "scale"))
		v.scale = VectorOf(*scale, "scale");
	if (const json* mode = Key(item, "editorMode"))
		v.editorMode = WholeNumber(*mode, "\"editorMode\"");
	if (const json* mode = Key(item, "renderMode"))
		v.renderMode = WholeNumber(*mode, "\"renderMode\"");
	if (const json* enabled = Key(item, "enabled"))
		v.enabled = TruthOf(*enabled, "\"enabled\"");
}

void ReadChannels(const json& channels, Values& v)
{
	if (!channels.is_object())
		Refuse("\"channels\" is not a JSON object");
	for (const auto& [key, on] : channels.items())
	{
		Int32 channel = 0;
		const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), channel);
		if (key.empty() || ec != std::errc() || end != key.data() + key.size())
			Refuse("channel " + Shown(key) + " is not a channel number");
		v.channels[channel] = TruthOf(on, "channel " + key);
	}
}

// ---- the reader ----------------------------------------------------------------------------------

class Reader
{
public:
	Reader(const json& root, Node* doc) : _root(root), _doc(doc) {}

	void ReadDocument(SCENEFILTER filter)
	{
		const json* objects = Key(_root, "objects");
		if (objects == nullptr || !objects->is_array())
			Refuse("not a scene file (no \"objects\" list)");
		_objectsRead = (filter & SCENEFILTER::OBJECTS) == SCENEFILTER::OBJECTS;
		if (_objectsRead)
			ReadList(*objects, false, Role::Children, Kind::Object);
		// A file without "materials" has none: a link into them names no node, as one past the end.
		_materialsRead = (filter & SCENEFILTER::MATERIALS) == SCENEFILTER::MATERIALS;
		if (const json* materials = Key(_root, "materials"))
		{
			if (!materials->is_array())
				Refuse("\"materials\" is not a list");
			if (_materialsRead)
				ReadList(*materials, false, Role::Materials, Kind::Material);
		}
		const json* renderData = Key(_root, "renderData");
		if (renderData == nullptr)
			Link(NewNode(Kind::RenderData, Rbase), _doc, Role::RenderData, nullptr);
		else if (!renderData->is_null())  // null: the document has none
			ReadList(*renderData, true, Role::RenderData, Kind::RenderData);
		ReadParams();
	}

private:
	struct Frame
	{
		const json* items;
		bool single;
		std::size_t index;
		Node* owner;
		Role role;
		Kind kind;
	};

	// The nodes of a list (or a single node, for the render data) into the document's list.
	void ReadList(const json& items, bool single, Role role, Kind kind)
	{
		std::vector<Frame> stack{Frame{&items, single, 0, _doc, role, kind}};
		while (!stack.empty())
		{
			Frame& frame = stack.back();
			const std::size_t count = frame.single ? 1 : frame.items->size();
			if (frame.index == count)
			{
				stack.pop_back();
				continue;
			}
			const json& item = frame.single ? *frame.items : (*frame.items)[frame.index];
			++frame.index;
			try
			{
				PushLists(item, ReadNode(item, frame.owner, frame.role, frame.kind), stack);
			}
			catch (Fail& fail)
			{
				fail.reason += " (in " + PlaceOf(stack) + ")";
				throw;
			}
		}
	}

	// Pushed last, read first: the children, then the tags, shaders, video posts. All are checked
	// before any is pushed, so that a refusal's place is the node's.
	static void PushLists(const json& item, Node* node, std::vector<Frame>& stack)
	{
		Frame lists[] = {
			{Key(item, "videoPosts"), false, 0, node, Role::VideoPosts, Kind::VideoPost},
			{Key(item, "shaders"), false, 0, node, Role::Shaders, Kind::Shader},
			{Key(item, "tags"), false, 0, node, Role::Tags, Kind::Tag},
			{Key(item, "children"), false, 0, node, Role::Children, Kind::Object},
		};
		for (Frame& list : lists)
		{
			if ((list.role == Role::VideoPosts && node->kind != Kind::RenderData) ||
				((list.role == Role::Tags || list.role == Role::Children) && node->kind != Kind::Object))
				list.items = nullptr;
			if (list.items != nullptr && !list.items->is_array())
				Refuse(Quoted(ListKey(list.role)) + " is not a list");
		}
		for (const Frame& list : lists)
		{
			if (list.items != nullptr)
				stack.push_back(list);
		}
	}

	// The pointer of the node being read: each frame's list and the index of its node.
	std::string PlaceOf(const std::vector<Frame>& stack) const
	{
		std::string place;
		for (const Frame& frame : stack)
		{
			if (frame.single)
			{
				place += "/renderData";
				continue;
			}
			const bool top = frame.owner == _doc && frame.role == Role::Children;
			place += std::string("/") + (top ? "objects" : ListKey(frame.role)) + "/" + std::to_string(frame.index - 1);
		}
		return place;
	}

	Node* ReadNode(const json& item, Node* owner, Role role, Kind kind)
	{
		if (!item.is_object())
			Refuse("a node is not a JSON object");
		const Int32 type = WholeNumber(Need(item, "type", "a node "), "a node's \"type\"");
		const std::string& name = TextOf(Need(item, "name", "a node "), "a node's \"name\"");
		// A node of a type the host does not know refuses the whole file.
		Node* node = NewNode(kind, type);
		if (node == nullptr)
			Refuse(Unmade(type, kind));
		Link(node, owner, role, ChainOf(owner, role)->last);
		_nodes.emplace_back(&item, node);
		Values& v = node->values;
		v.name = hostcore::FromUtf8(name);
		if (const json* params = Key(item, "params"))
			_params.emplace_back(node, params);
		if (const json* bits = Key(item, "bits"))
			v.bits = WholeNumber(*bits, "\"bits\"");
		if (kind == Kind::Object)
			ReadObjectValues(item, v);
		if (const json* channels = Key(item, "channels"); channels != nullptr && kind == Kind::Material)
			ReadChannels(*channels, v);
		std::string reason;
		if (v.extra != nullptr && !v.extra->Load(item, &reason))
			Refuse(reason.empty() ? "a node of type " + std::to_string(type) + " is not of its shape" : reason);
		return node;
	}

	// The containers, once every node exists: links may point at nodes later in the file.
	void ReadParams()
	{
		const std::function<GeData(const json&)> readLink = [this](const json& value) {
			return GeData(AtomOf(ReadLink(value)));
		};
		for (const auto& [node, params] : _params)
		{
			try
			{
				node->values.data = hostcore::ContainerFromJson<json>(*params, &readLink);
			}
			catch (Fail& fail)
			{
				fail.reason += PlaceText(node);
				throw;
			}
			catch (const std::exception& e)
			{
				Refuse("\"params\" is not of a container's shape: " + Plain(e.what()) + PlaceText(node));
			}
		}
	}

	std::string PlaceText(const Node* node) const
	{
		std::string place;
		NodePlaces(_doc).Append(node, place);
		return " (in " + place + ")";
	}

	Node* ReadLink(const json& value)
	{
		if (value.is_null())
			return nullptr;
		if (!value.is_object())
			Refuse("a link is neither a JSON object nor null");
		const Int32 type = WholeNumber(Need(value, "type", "a link "), "a link's \"type\"");
		const std::string& name = TextOf(Need(value, "name", "a link "), "a link's \"name\"");
		if (const json* at = Key(value, "at"))
			return NodeAt(TextOf(*at, "a link's \"at\""), type);
		if (_byName.empty())
		{
			for (const auto& [item, node] : _nodes)
				_byName.emplace(NameKey(node->type, item->at("name").get_ref<const std::string&>()), node);
		}
		const auto it = _byName.find(NameKey(type, name));
		return it != _byName.end() ? it->second : nullptr;
	}

	// The node at a link's pointer; nothing for one in a list the filter left out.
	Node* NodeAt(const std::string& at, Int32 type)
	{
		const auto inList = [&at](const std::string& list) { return at.rfind("/" + list + "/", 0) == 0; };
		if ((!_objectsRead && inList("objects")) || (!_materialsRead && inList("materials")))
			return nullptr;
		if (_byItem.empty())
			_byItem.insert(_nodes.begin(), _nodes.end());
		const json* item = nullptr;
		try
		{
			item = &_root.at(json::json_pointer(at));
		}
		catch (const json::exception&)
		{
		}
		const auto it = _byItem.find(item);
		if (it == _byItem.end())
			Refuse("a link's \"at\" names no node: " + Shown(at));
		if (it->second->type != type)
			Refuse("a link's \"at\" names a node of type " + std::to_string(it->second->type) + ", not " +
				std::to_string(type) + ": " + Shown(at));
		return it->second;
	}

	static std::string NameKey(Int32 type, const std::string& name) { return std::to_string(type) + '\n' + name; }

	const json& _root;
	Node* _doc;
	bool _objectsRead = false;
	bool _materialsRead = false;
	std::vector<std::pair<Node*, const json*>> _params;
	std::vector<std::pair<const json*, Node*>> _nodes;     // in the order read
	std::unordered_map<const json*, Node*> _byItem;        // made at the first "at"
	std::unordered_map<std::string, Node*> _byName;        // type and name: the first such node read
};
}  // namespace

Node* SceneFromText(const std::string& text, SCENEFILTER filter, std::string* error)
{
	if (hostcore::JsonNesting(text) > kMaxNesting)
	{
		*error = "nested deeper than the stand-in reads";
		return nullptr;
	}
	Node* doc = nullptr;
	try
	{
		json root;
		if (!Parse(text, root, error))
			return nullptr;
		if (!root.is_object())
			Refuse("not a scene file (not a JSON object)");
		doc = NewDocument(false);
		Reader(root, doc).ReadDocument(filter);
		return doc;
	}
	catch (const Fail& fail)
	{
		*error = fail.reason;
	}
	catch (const std::bad_alloc&)
	{
		*error = "too large for the memory at hand";
	}
	catch (const std::exception& e)
	{
		*error = "not of the scene's shape: " + Plain(e.what());
	}
	DestroyTree(doc);
	return nullptr;
}
}  // namespace hostscene
