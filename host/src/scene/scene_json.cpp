// The scene dump and the stand-in's scene files, one JSON shape for both:
//   {"objects":[NODE...],"materials":[NODE...],"renderData":NODE-or-null}
// and, in the dump, "undo":[[ENTRY...]...] and "events":N after them (a file may hold them;
// loading ignores them). NODE is {"type","name","params"} and, by kind, "children", "tags",
// "pos", "rot", "scale", "editorMode", "renderMode", "enabled", "bits", "channels", "shaders",
// "videoPosts", then the keys of the node's extra data (a node material's "graphs", which a file
// keeps and loading reads back: host/src/nodes/graph_json.cpp); params is a container in the shape of
// core/container_json.h, with links as {"type","name"} or null.
//
// Writing and reading walk the tree with explicit stacks: a scene may nest objects 100,000 deep.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/container_json.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// JSON levels a scene file may nest: two per level of objects (the node and its children), so a
// file may nest objects 500,000 deep, while a file of nothing but brackets stays within some
// hundred MB of parsed tree.
constexpr int kMaxNesting = 1000000;

std::string Text(const ojson& j)
{
	return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// ---- writing -----------------------------------------------------------------------------------------

enum class Step
{
	Children,
	Tags,
	Shaders,
	ShadersIfAny,
	VideoPosts,
	ObjectValues,
	MaterialValues,
	Bits,
	Extra,
	End
};

const std::vector<Step>& StepsOf(Kind kind)
{
	static const std::vector<Step> object{Step::Children, Step::Tags, Step::ObjectValues, Step::ShadersIfAny, Step::Extra, Step::End};
	static const std::vector<Step> material{Step::MaterialValues, Step::Shaders, Step::Extra, Step::End};
	static const std::vector<Step> shader{Step::Bits, Step::Shaders, Step::Extra, Step::End};
	static const std::vector<Step> renderData{Step::Bits, Step::VideoPosts, Step::ShadersIfAny, Step::Extra, Step::End};
	static const std::vector<Step> other{Step::Bits, Step::ShadersIfAny, Step::Extra, Step::End};
	switch (kind)
	{
		case Kind::Object:
			return object;
		case Kind::Material:
			return material;
		case Kind::Shader:
			return shader;
		case Kind::RenderData:
			return renderData;
		default:
			return other;
	}
}

// Text is written directly where nodes are many (a scene may hold 100,000): names, numbers and
// vectors without a JSON value in between; containers that hold something go through the JSON
// library, whose number format the direct writing follows.
void AppendString(std::string& out, const std::string& text)
{
	for (const char c : text)
	{
		if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '\\')
		{
			out += Text(ojson(text));
			return;
		}
	}
	out += '"';
	out += text;
	out += '"';
}

void AppendFloat(std::string& out, Float v)
{
	if (!std::isfinite(v))
	{
		out += Text(hostcore::FloatToJson<ojson>(v));
		return;
	}
	// The JSON library's own shortest round-trip format ("0.0", "353.5533905932737", "1e+300").
	char text[64];
	char* end = nlohmann::detail::to_chars(text, text + sizeof text, v);
	out.append(text, end);
}

void AppendVector(std::string& out, const Vector& v)
{
	out += '[';
	AppendFloat(out, v.x);
	out += ',';
	AppendFloat(out, v.y);
	out += ',';
	AppendFloat(out, v.z);
	out += ']';
}

void AppendParams(std::string& out, const BaseContainer& bc)
{
	static const std::function<ojson(const GeData&)> writeLink = [](const GeData& data) -> ojson {
		const BaseList2D* linked = data.GetLink();
		if (linked == nullptr)
			return nullptr;
		ojson link;
		link["type"] = linked->GetType();
		link["name"] = linked->GetName().GetUtf8();
		return link;
	};
	if (bc.GetEntryCount() == 0)
		out += "{\"id\":" + std::to_string(bc.GetId()) + ",\"entries\":[]}";
	else
		out += Text(hostcore::ContainerToJson<ojson>(bc, &writeLink));
}

void WriteHead(const Node* node, std::string& out)
{
	out += "{\"type\":" + std::to_string(node->type) + ",\"name\":";
	AppendString(out, node->values.name.GetUtf8());
	out += ",\"params\":";
	AppendParams(out, node->values.data);
}

void WriteValues(const Node* node, Step step, std::string& out)
{
	const Values& v = node->values;
	if (step == Step::ObjectValues)
	{
		out += ",\"pos\":";
		AppendVector(out, v.pos);
		out += ",\"rot\":";
		AppendVector(out, v.rot);
		out += ",\"scale\":";
		AppendVector(out, v.scale);
		out += ",\"editorMode\":" + std::to_string(v.editorMode) + ",\"renderMode\":" + std::to_string(v.renderMode);
		out += v.enabled ? ",\"enabled\":true" : ",\"enabled\":false";
	}
	out += ",\"bits\":" + std::to_string(v.bits);
	if (step == Step::MaterialValues)
	{
		out += ",\"channels\":{";
		for (const auto& [channel, on] : v.channels)
			out += (channel == v.channels.begin()->first ? "\"" : ",\"") + std::to_string(channel) + (on ? "\":true" : "\":false");
		out += '}';
	}
}

const Chain* ChainOfStep(const Node* node, Step step)
{
	Node* n = const_cast<Node*>(node);
	switch (step)
	{
		case Step::Children:
			return ChainOf(n, Role::Children);
		case Step::Tags:
			return ChainOf(n, Role::Tags);
		case Step::Shaders:
		case Step::ShadersIfAny:
			return ChainOf(n, Role::Shaders);
		case Step::VideoPosts:
			return ChainOf(n, Role::VideoPosts);
		default:
			return nullptr;
	}
}

const char* KeyOfStep(Step step)
{
	switch (step)
	{
		case Step::Children:
			return "children";
		case Step::Tags:
			return "tags";
		case Step::VideoPosts:
			return "videoPosts";
		default:
			return "shaders";
	}
}

// The nodes of a chain as a JSON array, every node with everything below it.
void WriteList(const Chain& chain, std::string& out)
{
	struct Frame
	{
		const Node* node;
		std::size_t step = 0;
		const Node* item = nullptr;  // the next node of the list being written
		bool open = false;           // a list of this node is being written
	};
	out += '[';
	for (const Node* top = chain.first; top != nullptr; top = top->next)
	{
		if (top != chain.first)
			out += ',';
		WriteHead(top, out);
		std::vector<Frame> stack{Frame{top}};
		while (!stack.empty())
		{
			Frame& frame = stack.back();
			const Step step = StepsOf(frame.node->kind)[frame.step];
			if (const Chain* list = ChainOfStep(frame.node, step))
			{
				if (!frame.open)
				{
					if (step == Step::ShadersIfAny && list->first == nullptr)
					{
						++frame.step;
						continue;
					}
					out += std::string(",\"") + KeyOfStep(step) + "\":[";
					frame.open = true;
					frame.item = list->first;
				}
				else if (frame.item != nullptr && frame.item != list->first)
				{
					out += ',';
				}
				if (frame.item == nullptr)
				{
					out += ']';
					frame.open = false;
					++frame.step;
					continue;
				}
				const Node* child = frame.item;
				frame.item = child->next;
				WriteHead(child, out);
				stack.push_back(Frame{child});
				continue;
			}
			if (step == Step::Extra)
			{
				if (const NodeExtra* extra = frame.node->values.extra.get())
				{
					ojson keys = ojson::object();
					extra->Dump(keys);
					for (const auto& [key, value] : keys.items())
						out += "," + Text(ojson(key)) + ":" + Text(value);
				}
			}
			else if (step == Step::End)
			{
				out += '}';
				stack.pop_back();
				continue;
			}
			else
			{
				WriteValues(frame.node, step, out);
			}
			++frame.step;
		}
	}
	out += ']';
}

// ---- reading -----------------------------------------------------------------------------------------

struct Fail
{
};

// The deepest nesting of brackets outside strings; what is not JSON the parser refuses after.
int NestingOf(const std::string& text)
{
	int depth = 0;
	int deepest = 0;
	bool inString = false;
	for (std::size_t i = 0; i < text.size(); ++i)
	{
		const char c = text[i];
		if (inString)
		{
			if (c == '\\')
				++i;
			else if (c == '"')
				inString = false;
		}
		else if (c == '"')
			inString = true;
		else if (c == '[' || c == '{')
			deepest = std::max(deepest, ++depth);
		else if (c == ']' || c == '}')
			--depth;
	}
	return deepest;
}

const json* Key(const json& object, const char* key)
{
	const auto it = object.find(key);
	return it != object.end() ? &*it : nullptr;
}

const json& ArrayAt(const json& object, const char* key)
{
	const json* value = Key(object, key);
	if (value == nullptr || !value->is_array())
		throw Fail();
	return *value;
}

Vector VectorFrom(const json& j)
{
	if (!j.is_array() || j.size() != 3)
		throw Fail();
	return Vector(hostcore::FloatFromJson(j[0]), hostcore::FloatFromJson(j[1]), hostcore::FloatFromJson(j[2]));
}

std::string IndexKey(Int32 type, const std::string& name)
{
	return std::to_string(type) + '\n' + name;
}

class Reader
{
public:
	// The nodes of a list (or a single node, for the render data) into owner's chain.
	void ReadList(const json& items, bool single, Node* owner, Role role, Kind kind)
	{
		struct Frame
		{
			const json* items;
			bool single;
			std::size_t index;
			Node* owner;
			Role role;
			Kind kind;
		};
		std::vector<Frame> stack{Frame{&items, single, 0, owner, role, kind}};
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
			Node* node = ReadNode(item, frame.owner, frame.role, frame.kind);
			// Pushed last, read first: the children, then the tags, shaders, video posts.
			const Frame lists[] = {
				{Key(item, "videoPosts"), false, 0, node, Role::VideoPosts, Kind::VideoPost},
				{Key(item, "shaders"), false, 0, node, Role::Shaders, Kind::Shader},
				{Key(item, "tags"), false, 0, node, Role::Tags, Kind::Tag},
				{Key(item, "children"), false, 0, node, Role::Children, Kind::Object},
			};
			for (const Frame& list : lists)
			{
				if (list.items == nullptr || (list.role == Role::VideoPosts && node->kind != Kind::RenderData) ||
					((list.role == Role::Tags || list.role == Role::Children) && node->kind != Kind::Object))
					continue;
				if (!list.items->is_array())
					throw Fail();
				stack.push_back(list);
			}
		}
	}

	// The containers, once every node exists: links may point at nodes later in the file.
	void ReadParams()
	{
		const std::function<GeData(const json&)> readLink = [this](const json& value) {
			if (value.is_null())
				return GeData(static_cast<BaseList2D*>(nullptr));
			if (!value.is_object())
				throw Fail();
			const Int32 type = hostcore::Integer<Int32>(value.at("type"));
			const auto it = _index.find(IndexKey(type, value.at("name").get_ref<const std::string&>()));
			return GeData(it != _index.end() ? AtomOf(it->second) : static_cast<BaseList2D*>(nullptr));
		};
		for (const auto& [node, params] : _params)
			node->values.data = hostcore::ContainerFromJson<json>(*params, &readLink);
	}

private:
	Node* ReadNode(const json& item, Node* owner, Role role, Kind kind)
	{
		if (!item.is_object())
			throw Fail();
		const Int32 type = hostcore::Integer<Int32>(item.at("type"));
		const std::string& name = item.at("name").get_ref<const std::string&>();
		// A node of a type the host does not know refuses the whole file.
		Node* node = NewNode(kind, type);
		if (node == nullptr)
			throw Fail();
		Chain* chain = ChainOf(owner, role);
		Link(node, owner, role, chain->last);
		Values& v = node->values;
		v.name = hostcore::FromUtf8(name);
		if (const json* params = Key(item, "params"))
			_params.emplace_back(node, params);
		if (const json* bits = Key(item, "bits"))
			v.bits = hostcore::Integer<Int32>(*bits);
		if (kind == Kind::Object)
		{
			if (const json* pos = Key(item, "pos"))
				v.pos = VectorFrom(*pos);
			if (const json* rot = Key(item, "rot"))
				v.rot = VectorFrom(*rot);
			if (const json* scale = Key(item, "scale"))
				v.scale = VectorFrom(*scale);
			if (const json* mode = Key(item, "editorMode"))
				v.editorMode = hostcore::Integer<Int32>(*mode);
			if (const json* mode = Key(item, "renderMode"))
				v.renderMode = hostcore::Integer<Int32>(*mode);
			if (const json* enabled = Key(item, "enabled"))
				v.enabled = enabled->get<bool>();
		}
		if (kind == Kind::Material)
		{
			if (const json* channels = Key(item, "channels"))
			{
				if (!channels->is_object())
					throw Fail();
				for (const auto& [key, on] : channels->items())
				{
					Int32 channel = 0;
					const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), channel);
					if (key.empty() || ec != std::errc() || end != key.data() + key.size())
						throw Fail();
					v.channels[channel] = on.get<bool>();
				}
			}
		}
		if (v.extra != nullptr && !v.extra->Load(item))
			throw Fail();
		_index.emplace(IndexKey(type, name), node);
		return node;
	}

	std::vector<std::pair<Node*, const json*>> _params;
	std::unordered_map<std::string, Node*> _index;  // type and name: the first such node of the file
};
}  // namespace

std::string SceneText(const Node* doc, bool record)
{
	std::string out = "{\"objects\":";
	WriteList(doc->children, out);
	out += ",\"materials\":";
	WriteList(doc->document->materials, out);
	out += ",\"renderData\":";
	const Node* renderData = doc->document->renderData.first;
	if (renderData == nullptr)
	{
		out += "null";
	}
	else
	{
		// The render data alone, without the ones after it.
		std::string list;
		Chain one{const_cast<Node*>(renderData), const_cast<Node*>(renderData)};
		Node* const next = renderData->next;
		const_cast<Node*>(renderData)->next = nullptr;
		WriteList(one, list);
		const_cast<Node*>(renderData)->next = next;
		out += list.substr(1, list.size() - 2);
	}
	if (record)
	{
		out += ",\"undo\":[";
		bool firstGroup = true;
		for (const auto& group : LiveUndo(doc))
		{
			out += firstGroup ? "[" : ",[";
			firstGroup = false;
			bool firstEntry = true;
			for (const UndoEntry* entry : group)
			{
				const Node* node = LiveNode(entry->serial);
				ojson e;
				e["undo"] = entry->type == UNDOTYPE::CHANGE ? "CHANGE" : "NEWOBJ";
				e["type"] = node->type;
				e["name"] = node->values.name.GetUtf8();
				out += (firstEntry ? "" : ",") + Text(e);
				firstEntry = false;
			}
			out += ']';
		}
		out += "],\"events\":" + std::to_string(Scene().events);
	}
	out += '}';
	return out;
}

Node* SceneFromText(const std::string& text, SCENEFILTER filter, std::string* error)
{
	if (NestingOf(text) > kMaxNesting)
	{
		*error = "nested deeper than the stand-in reads";
		return nullptr;
	}
	Node* doc = nullptr;
	try
	{
		const json root = json::parse(text);
		if (!root.is_object())
			throw Fail();
		doc = NewDocument(false);
		Reader reader;
		const json& objects = ArrayAt(root, "objects");
		if ((filter & SCENEFILTER::OBJECTS) == SCENEFILTER::OBJECTS)
			reader.ReadList(objects, false, doc, Role::Children, Kind::Object);
		if (const json* materials = Key(root, "materials"))
		{
			if (!materials->is_array())
				throw Fail();
			if ((filter & SCENEFILTER::MATERIALS) == SCENEFILTER::MATERIALS)
				reader.ReadList(*materials, false, doc, Role::Materials, Kind::Material);
		}
		const json* renderData = Key(root, "renderData");
		if (renderData == nullptr)
			Link(NewNode(Kind::RenderData, Rbase), doc, Role::RenderData, nullptr);
		else if (!renderData->is_null())
			reader.ReadList(*renderData, true, doc, Role::RenderData, Kind::RenderData);
		reader.ReadParams();
		return doc;
	}
	catch (const nlohmann::json::parse_error&)
	{
		*error = "not a scene file (not JSON)";
	}
	catch (...)
	{
		*error = "not a scene file (not of the scene's shape)";
	}
	DestroyTree(doc);
	return nullptr;
}
}  // namespace hostscene
