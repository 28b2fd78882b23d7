// The scene dump and the stand-in's scene files, one JSON shape for both:
//   {"objects":[NODE...],"materials":[NODE...],"renderData":NODE-or-null}
// and, in the dump, "undo":[[ENTRY...]...] and "events":N after them (a file may hold them;
// loading ignores them). NODE is {"type","name","params"} and, by kind, "children", "tags",
// "pos", "rot", "scale", "editorMode", "renderMode", "enabled", "bits", "channels", "shaders",
// "videoPosts", then the keys of the node's extra data (a node material's "graphs", which a file
// keeps and loading reads back: host/src/nodes/graph_json.cpp); params is a container in the shape of
// core/container_json.h, with links as {"type","name","at"} or null. "at" is the JSON Pointer
// (RFC 6901) of the linked node in the same document (NodePlaces); a link to a node outside it
// has none.
//
// The dump holds every key. A file leaves out what the reader fills in the same way: empty lists,
// an empty container of id 0, pos and rot (0,0,0), scale (1,1,1), modes MODE_UNDEF, enabled true,
// bits 0, no channels. A node of a type whose Init may fill it (a plug-in's shader) is written
// whole. So what a save writes from a loaded document is seldom larger than the file it came from;
// "at" pointers to deep nodes can make it so, and a save that would pass the reader's limit of
// size or nesting is refused before a byte is written.
//
// Writing walks the tree with an explicit stack: a scene may nest objects 100,000 deep. The
// reader is scene_json_read.cpp.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/container_json.h"
#include "scene/scene_internal.h"

namespace hostscene
{
namespace
{
using ojson = nlohmann::ordered_json;

std::string Text(const ojson& j)
{
	return j.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

// Whether a node of that kind has that list written in the dump and files.
bool ListWritten(Kind owner, Role role)
{
	switch (role)
	{
		case Role::Children:
		case Role::Tags:
			return owner == Kind::Object;
		case Role::VideoPosts:
			return owner == Kind::RenderData;
		case Role::Shaders:
			return owner != Kind::Document;
		default:
			return false;
	}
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

Role RoleOfStep(Step step)
{
	switch (step)
	{
		case Step::Children:
			return Role::Children;
		case Step::Tags:
			return Role::Tags;
		case Step::Shaders:
		case Step::ShadersIfAny:
			return Role::Shaders;
		case Step::VideoPosts:
			return Role::VideoPosts;
		default:
			return Role::None;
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

void AppendVector(std::string& out, const char* key, const Vector& v)
{
	out += key;
	out += '[';
	AppendFloat(out, v.x);
	out += ',';
	AppendFloat(out, v.y);
	out += ',';
	AppendFloat(out, v.z);
	out += ']';
}

// Exactly the reader's default: -0.0 is written, as it reads back as itself only from the text.
bool IsOrigin(const Vector& v)
{
	return v.x == 0.0 && v.y == 0.0 && v.z == 0.0 && !std::signbit(v.x) && !std::signbit(v.y) && !std::signbit(v.z);
}

// The text would pass the limit.
struct TooLarge
{
};

// The node's params nest containers deeper than the reader takes back.
struct TooDeep
{
	const Node* node;
};

class Writer
{
public:
	// full: every key (the dump); else the file's compact form, no longer than limit.
	Writer(const Node* doc, bool full, std::size_t limit, std::string& out)
		: _full(full), _limit(limit), _out(out), _places(doc)
	{
	}

	// The nodes from first on, or first alone, as a JSON array, every node with everything below it.
	void WriteNodes(const Node* first, bool one)
	{
		_out += '[';
		for (const Node* top = first; top != nullptr; top = one ? nullptr : top->next)
		{
			if (top != first)
				_out += ',';
			WriteTree(top);
		}
		_out += ']';
	}

private:
	struct Frame
	{
		const Node* node;
		bool whole;
		std::size_t step = 0;
		const Node* item = nullptr;  // the next node of the list being written
		bool open = false;           // a list of this node is being written
	};

	// A plug-in's Init may fill a new node, so what the reader makes of a missing key is known only
	// for types without one.
	bool WrittenWhole(const Node* node) const
	{
		if (_full)
			return true;
		const NodeType* type = FindNodeType(node->type);
		return type != nullptr && type->init != nullptr;
	}

	void WriteTree(const Node* top)
	{
		std::vector<Frame> stack{Frame{top, WrittenWhole(top)}};
		WriteHead(stack.back());
		while (!stack.empty())
		{
			Frame& frame = stack.back();
			const Step step = StepsOf(frame.node->kind)[frame.step];
			if (const Role role = RoleOfStep(step); role != Role::None)
			{
				if (const Node* child = NextInList(frame, step, role))
				{
					stack.push_back(Frame{child, WrittenWhole(child)});
					WriteHead(stack.back());
				}
				continue;
			}
			if (step == Step::End)
			{
				_out += '}';
				stack.pop_back();
				continue;
			}
			if (step == Step::Extra)
				WriteExtra(frame.node);
			else
				WriteValues(frame, step);
			++frame.step;
		}
	}

	// Opens, goes on with or closes the list of the frame's step; the node to write next, if any.
	const Node* NextInList(Frame& frame, Step step, Role role)
	{
		const Chain* list = ChainOf(const_cast<Node*>(frame.node), role);
		if (!frame.open)
		{
			if (list->first == nullptr && (step == Step::ShadersIfAny || !frame.whole))
			{
				++frame.step;
				return nullptr;
			}
			_out += std::string(",\"") + ListKey(role) + "\":[";
			frame.open = true;
			frame.item = list->first;
		}
		else if (frame.item != nullptr)
		{
			_out += ',';
		}
		if (frame.item == nullptr)
		{
			_out += ']';
			frame.open = false;
			++frame.step;
			return nullptr;
		}
		const Node* child = frame.item;
		frame.item = child->next;
		return child;
	}

	void WriteHead(const Frame& frame)
	{
		const Node* node = frame.node;
		_out += "{\"type\":" + std::to_string(node->type) + ",\"name\":";
		AppendString(_out, node->values.name.GetUtf8());
		const BaseContainer& bc = node->values.data;
		if (!_full && hostcore::NestedTooDeep(bc))
			throw TooDeep{node};
		if (bc.GetEntryCount() == 0 && (bc.GetId() != 0 || frame.whole))
			_out += ",\"params\":{\"id\":" + std::to_string(bc.GetId()) + ",\"entries\":[]}";
		else if (bc.GetEntryCount() != 0)
			WriteParams(bc);
		if (_out.size() > _limit)
			throw TooLarge();
	}

	void WriteParams(const BaseContainer& bc)
	{
		// A container of many links to deep nodes could grow by far more than the limit before it
		// is appended: its links count on their way.
		std::size_t linkBytes = 0;
		const std::function<ojson(const GeData&)> writeLink = [&](const GeData& data) -> ojson {
			const BaseList2D* linked = data.GetLink();
			if (linked == nullptr)
				return nullptr;
			ojson link;
			link["type"] = linked->GetType();
			link["name"] = linked->GetName().GetUtf8();
			std::string at;
			if (_places.Append(NodeOf(linked), at))
			{
				linkBytes += at.size();
				if (_out.size() + linkBytes > _limit)
					throw TooLarge();
				link["at"] = std::move(at);
			}
			return link;
		};
		_out += ",\"params\":";
		_out += Text(hostcore::ContainerToJson<ojson>(bc, &writeLink));
	}

	void WriteValues(const Frame& frame, Step step)
	{
		const Values& v = frame.node->values;
		const bool whole = frame.whole;
		if (step == Step::ObjectValues)
		{
			if (whole || !IsOrigin(v.pos))
				AppendVector(_out, ",\"pos\":", v.pos);
			if (whole || !IsOrigin(v.rot))
				AppendVector(_out, ",\"rot\":", v.rot);
			if (whole || v.scale != Vector(1.0, 1.0, 1.0))
				AppendVector(_out, ",\"scale\":", v.scale);
			if (whole || v.editorMode != MODE_UNDEF)
				_out += ",\"editorMode\":" + std::to_string(v.editorMode);
			if (whole || v.renderMode != MODE_UNDEF)
				_out += ",\"renderMode\":" + std::to_string(v.renderMode);
			if (whole || !v.enabled)
				_out += v.enabled ? ",\"enabled\":true" : ",\"enabled\":false";
		}
		if (whole || v.bits != 0)
			_out += ",\"bits\":" + std::to_string(v.bits);
		if (step == Step::MaterialValues && (whole || !v.channels.empty()))
		{
			_out += ",\"channels\":{";
			for (const auto& [channel, on] : v.channels)
				_out += (channel == v.channels.begin()->first ? "\"" : ",\"") + std::to_string(channel) + (on ? "\":true" : "\":false");
			_out += '}';
		}
	}

	void WriteExtra(const Node* node)
	{
		const NodeExtra* extra = node->values.extra.get();
		if (extra == nullptr)
			return;
		ojson keys = ojson::object();
		extra->Dump(keys);
		for (const auto& [key, value] : keys.items())
		{
			_out += "," + Text(ojson(key)) + ":" + Text(value);
			if (_out.size() > _limit)
				throw TooLarge();
		}
	}

	const bool _full;
	const std::size_t _limit;
	std::string& _out;
	NodePlaces _places;
};

void WriteScene(const Node* doc, Writer& writer, std::string& out)
{
	out += "{\"objects\":";
	writer.WriteNodes(doc->children.first, false);
	out += ",\"materials\":";
	writer.WriteNodes(doc->document->materials.first, false);
	out += ",\"renderData\":";
	if (const Node* renderData = doc->document->renderData.first)
	{
		// The active render data alone, without the ones after it.
		const std::size_t at = out.size();
		writer.WriteNodes(renderData, true);
		out.erase(at, 1);
		out.pop_back();
	}
	else
	{
		out += "null";
	}
}

void WriteUndo(const Node* doc, std::string& out)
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
}  // namespace

const char* ListKey(Role role)
{
	switch (role)
	{
		case Role::Children:
			return "children";
		case Role::Tags:
			return "tags";
		case Role::VideoPosts:
			return "videoPosts";
		case Role::Materials:
			return "materials";
		default:
			return "shaders";
	}
}

// ---- node places -----------------------------------------------------------------------------------

bool NodePlaces::Append(const Node* node, std::string& out)
{
	if (node == nullptr || node->doc == nullptr || node->doc != AtomOf<BaseDocument>(_doc))
		return false;
	_path.clear();
	const Node* top = node;
	for (; top->owner != _doc; top = top->owner)
	{
		if (top->owner == nullptr || !ListWritten(top->owner->kind, top->role))
			return false;
		_path.push_back(top);
	}
	switch (top->role)
	{
		case Role::Children:
			out += "/objects/" + std::to_string(IndexOf(top));
			break;
		case Role::Materials:
			out += "/materials/" + std::to_string(IndexOf(top));
			break;
		case Role::RenderData:
			if (top != _doc->document->renderData.first)
				return false;
			out += "/renderData";
			break;
		default:
			return false;
	}
	// Tokens are list keys and numbers: none holds the "~" or "/" that RFC 6901 escapes.
	for (auto it = _path.rbegin(); it != _path.rend(); ++it)
		out += std::string("/") + ListKey((*it)->role) + "/" + std::to_string(IndexOf(*it));
	return true;
}

std::size_t NodePlaces::IndexOf(const Node* node)
{
	const auto it = _index.find(node);
	if (it != _index.end())
		return it->second;
	std::size_t i = 0;
	for (const Node* n = ChainOf(node->owner, node->role)->first; n != nullptr; n = n->next)
		_index.emplace(n, i++);
	return _index.at(node);
}

std::string SceneDump(const Node* doc)
{
	std::string out;
	Writer writer(doc, true, std::string::npos, out);
	WriteScene(doc, writer, out);
	WriteUndo(doc, out);
	out += '}';
	return out;
}

bool SceneFileText(const Node* doc, std::size_t limit, std::string* text, std::string* error)
{
	text->clear();
	try
	{
		Writer writer(doc, false, limit, *text);
		WriteScene(doc, writer, *text);
		*text += '}';
		if (text->size() > limit)
			throw TooLarge();
		// The reader's own count: objects, shaders and containers nest in one another.
		if (hostcore::JsonNesting(*text) <= kMaxNesting)
			return true;
		*error = "the scene file would be nested deeper than the stand-in reads";
	}
	catch (const TooLarge&)
	{
		*error = "the scene file would be larger than the stand-in reads (" + hostcore::SizeText(hostcore::ReadLimit()) + ")";
	}
	catch (const TooDeep& deep)
	{
		std::string place;
		NodePlaces(doc).Append(deep.node, place);
		*error = "\"params\" nest containers more than " + std::to_string(hostcore::kMaxContainerDepth) +
			" levels deep, deeper than the stand-in reads (in " + place + ")";
	}
	*text = std::string();
	return false;
}
}  // namespace hostscene
