// A graph as JSON: the shape of a node material's "graphs" in the scene dump and in scene files,
// written and read back; and a graph as a person reads it, in the scene tree.
//   {"nodes":[{"id","asset","inputs":[PORT...],"outputs":[PORT...]}...],
//    "wires":[{"from":[node,port],"to":[node,port],"modes":[Int,Int,Int]}...]}
//   PORT {"id","value":{"type","value"} (only when set),"children":[PORT...]}
// Numbers and texts of values are written as a container writes them (core/container_json.h): a
// Float64 or a Vector64's part that is not finite as "inf", "-inf" or "nan", a String that holds
// bytes that are not UTF-8 with its "bytes" in hex beside its "value", so that each reads back as it
// was. A wire names a child port by its path with "/". Reading checks every piece; a graph that is not
// in this shape, with two nodes of one id, two ports of one id in one list, a value that does not
// fit its type, JSON nested deeper than kMaxGraphNesting, ports nested deeper than kMaxPortDepth
// (a port with an empty "children" list nests no deeper than one without), a wire that does not
// join an existing output to an existing input or a second wire into an input (an input takes one),
// or an id with a NUL in it is refused, and the refusal says which. A String value keeps every
// character, NUL included. Nodes and ports are found through their lists' indexes, so reading takes
// time in proportion to the graph's size.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "core/container_json.h"
#include "core/core_internal.h"
#include "nodes/nodes_internal.h"

namespace hostnodes
{
namespace
{
using maxon::details::Port;

std::string PathText(const std::vector<std::string>& path)
{
	std::string text;
	for (const std::string& id : path)
		text += (text.empty() ? "" : "/") + id;
	return text;
}

nlohmann::ordered_json PortsToJson(const maxon::details::PortList& ports)
{
	nlohmann::ordered_json list = nlohmann::ordered_json::array();
	for (const Port& port : ports)
	{
		nlohmann::ordered_json p = {{"id", port.id}};
		if (port.value.IsPopulated())
			p["value"] = DataToJson(port.value);
		p["children"] = PortsToJson(port.children);
		list.push_back(std::move(p));
	}
	return list;
}
}  // namespace

nlohmann::ordered_json DataToJson(const maxon::Data& value)
{
	using ojson = nlohmann::ordered_json;
	struct Visitor
	{
		ojson operator()(std::monostate) const { return nullptr; }
		ojson operator()(maxon::Bool v) const { return {{"type", "Bool"}, {"value", v}}; }
		ojson operator()(maxon::Int32 v) const { return {{"type", "Int32"}, {"value", v}}; }
		ojson operator()(maxon::Int64 v) const { return {{"type", "Int64"}, {"value", v}}; }
		ojson operator()(maxon::Float64 v) const { return {{"type", "Float64"}, {"value", hostcore::FloatToJson<ojson>(v)}}; }
		ojson operator()(const maxon::String& v) const
		{
			ojson j = {{"type", "String"}};
			hostcore::PutText(j, v);
			return j;
		}
		ojson operator()(const maxon::Vector64& v) const
		{
			return {{"type", "Vector64"},
				{"value", {hostcore::FloatToJson<ojson>(v.x), hostcore::FloatToJson<ojson>(v.y), hostcore::FloatToJson<ojson>(v.z)}}};
		}
		ojson operator()(const maxon::Id& v) const { return {{"type", "Id"}, {"value", v.GetCString()}}; }
	};
	return std::visit(Visitor(), value.GetValue());
}

nlohmann::ordered_json GraphToJson(const maxon::details::Graph& graph)
{
	nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
	for (const maxon::details::Node& node : graph.state.nodes)
	{
		nodes.push_back({{"id", node.id}, {"asset", node.asset}, {"inputs", PortsToJson(node.inputs)},
			{"outputs", PortsToJson(node.outputs)}});
	}
	nlohmann::ordered_json wires = nlohmann::ordered_json::array();
	for (const maxon::details::Wire& w : graph.state.wires)
	{
		nlohmann::ordered_json modes = nlohmann::ordered_json::array();
		for (maxon::WIRE_MODE mode : w.modes.modes)
			modes.push_back(static_cast<int>(mode));
		wires.push_back({{"from", {w.from.node, PathText(w.from.port)}}, {"to", {w.to.node, PathText(w.to.port)}},
			{"modes", std::move(modes)}});
	}
	return {{"nodes", std::move(nodes)}, {"wires", std::move(wires)}};
}

namespace
{
using json = nlohmann::json;
using maxon::details::Graph;
using maxon::details::Node;
using maxon::details::PortList;
using maxon::details::Wire;
using maxon::details::WireEnd;

// JSON levels a graph may nest: two a port level (the port and its children), so the deepest graph
// the host writes (ports kMaxPortDepth deep, the deepest holding a vector) nests 37 deep; past 100
// it is no graph of ours. Checked before anything walks the graph recursively (a refusal shows the
// value it refuses).
constexpr std::size_t kMaxGraphNesting = 100;

// Why a graph is refused, for the refusal of the file that holds it.
struct Refused
{
	std::string reason;
};

[[noreturn]] void Refuse(std::string reason)
{
	throw Refused{std::move(reason)};
}

// A reason quotes at most this much of what the file holds: a file may hold a megabyte in one id.
constexpr std::size_t kMostQuoted = 64;

// Text of the file in a reason, as a JSON string, cut after kMostQuoted bytes.
std::string Quoted(const std::string& text)
{
	if (text.size() <= kMostQuoted)
		return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
	return json(text.substr(0, kMostQuoted)).dump(-1, ' ', false, json::error_handler_t::replace) + "...";
}

// Whether the value nests deeper than levels containers, found with a stack of its own that never
// holds more than levels of them: a file may nest a value a million deep.
bool NestsDeeper(const json& value, std::size_t levels)
{
	struct Level
	{
		const json* container;
		json::const_iterator next;
	};
	if (!value.is_structured())
		return false;
	if (levels == 0)
		return true;
	std::vector<Level> stack{{&value, value.cbegin()}};
	while (!stack.empty())
	{
		Level& top = stack.back();
		if (top.next == top.container->cend())
		{
			stack.pop_back();
			continue;
		}
		const json& item = *top.next++;
		if (!item.is_structured())
			continue;
		if (stack.size() == levels)
			return true;
		stack.push_back({&item, item.cbegin()});
	}
	return false;
}

// The value of key in object; what names the object in the reason of a refusal.
const json& At(const json& object, const char* key, const char* what)
{
	if (!object.is_object())
		Refuse(std::string(what) + " is not an object");
	const auto it = object.find(key);
	if (it == object.end())
		Refuse(std::string(what) + " has no \"" + key + "\"");
	return *it;
}

const std::string& TextAt(const json& object, const char* key, const char* what)
{
	const json& value = At(object, key, what);
	if (!value.is_string())
		Refuse(std::string(what) + "'s \"" + key + "\" is not text");
	return value.get_ref<const std::string&>();
}

// An id is a name the system looks things up by: a NUL in it would cut it short where it is used.
void RefuseNul(const std::string& id, const std::string& what)
{
	if (id.find('\0') != std::string::npos)
		Refuse(what + " has a NUL in it: " + Quoted(id));
}

const std::string& IdAt(const json& object, const char* key, const char* what)
{
	const std::string& id = TextAt(object, key, what);
	RefuseNul(id, std::string(what) + "'s \"" + key + "\"");
	return id;
}

const json& ListAt(const json& object, const char* key, const char* what)
{
	const json& value = At(object, key, what);
	if (!value.is_array())
		Refuse(std::string(what) + "'s \"" + key + "\" is not a list");
	return value;
}

// An integer that T holds as it is; nlohmann-json keeps large positive numbers apart as unsigned.
template <typename T>
bool IsIntegerOf(const json& v)
{
	if (v.is_number_unsigned())
		return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
	if (!v.is_number_integer())
		return false;
	const std::int64_t n = v.get<std::int64_t>();
	return n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max();
}

// A number, or one of the texts FloatToJson writes for one that is not finite.
bool IsFloat(const json& v)
{
	if (v.is_number())
		return true;
	if (!v.is_string())
		return false;
	const std::string& text = v.get_ref<const std::string&>();
	return text == "inf" || text == "-inf" || text == "nan";
}

bool IsVector(const json& v)
{
	return v.is_array() && v.size() == 3 && IsFloat(v[0]) && IsFloat(v[1]) && IsFloat(v[2]);
}

maxon::Data DataFrom(const json& j)
{
	const std::string& type = TextAt(j, "type", "a value");
	const json& v = At(j, "value", "a value");
	if (type == "Bool" && v.is_boolean())
		return maxon::Data(v.get<bool>());
	if (type == "Int32" && IsIntegerOf<maxon::Int32>(v))
		return maxon::Data(v.get<maxon::Int32>());
	if (type == "Int64" && IsIntegerOf<maxon::Int64>(v))
		return maxon::Data(v.get<maxon::Int64>());
	if (type == "Float64" && IsFloat(v))
		return maxon::Data(hostcore::FloatFromJson(v));
	if (type == "String" && v.is_string())
	{
		const auto bytes = j.find("bytes");
		if (bytes != j.end() && !bytes->is_string())
			Refuse("a String's \"bytes\" is not text");
		try
		{
			return maxon::Data(hostcore::GetText(j));
		}
		catch (const std::runtime_error&)
		{
			Refuse("a String's \"bytes\" are not pairs of hex digits: " + Quoted(bytes->get<std::string>()));
		}
	}
	if (type == "Id" && v.is_string())
	{
		const std::string& text = v.get_ref<const std::string&>();
		RefuseNul(text, "an Id");
		return maxon::Data(maxon::Id(text.c_str()));
	}
	if (type == "Vector64" && IsVector(v))
		return maxon::Data(maxon::Vector64(hostcore::FloatFromJson(v[0]), hostcore::FloatFromJson(v[1]), hostcore::FloatFromJson(v[2])));
	static const std::set<std::string> kTypes = {"Bool", "Int32", "Int64", "Float64", "String", "Id", "Vector64"};
	if (kTypes.count(type) == 0)
		Refuse("a value of the unknown type " + Quoted(type));
	std::string shown = v.dump(-1, ' ', false, json::error_handler_t::replace);
	if (shown.size() > kMostQuoted)
		shown = shown.substr(0, kMostQuoted) + "...";
	Refuse("a value that is no " + type + ": " + shown);
}

// A node's port as a refusal names it: "material.color", a child port "tex.tex0/path"; the node
// alone for an empty path.
std::string PortName(const std::string& node, const std::vector<std::string>& path)
{
	return path.empty() ? node : node + "." + PathText(path);
}

// Where a list of ports lies: its node, its side ("inputs" or "outputs") and the path of the port
// whose children it is (empty for the side's own list).
struct PortsPlace
{
	const std::string& node;
	const char* side;
	std::vector<std::string> path;
};

PortList PortsFrom(const json& list, PortsPlace& place)
{
	// An empty list holds no port, so it is no level: the writer gives every port its list.
	if (!list.empty() && place.path.size() >= kMaxPortDepth)
		Refuse("ports nest deeper than " + std::to_string(kMaxPortDepth) + " levels");
	std::vector<Port> ports;
	for (const json& p : list)
	{
		Port port{IdAt(p, "id", "a port"), maxon::Data(), {}};
		if (p.contains("value"))
			port.value = DataFrom(p.at("value"));
		if (p.contains("children"))
		{
			place.path.push_back(port.id);
			port.children = PortsFrom(ListAt(p, "children", "a port"), place);
			place.path.pop_back();
		}
		ports.push_back(std::move(port));
	}
	PortList read(std::move(ports));
	if (const Port* repeat = read.FirstRepeat())
		Refuse("two " + std::string(place.side) + " of " + Quoted(PortName(place.node, place.path)) + " have the id " +
			   Quoted(repeat->id));
	return read;
}

void AddNodeFrom(Graph& graph, const json& n)
{
	Node node{IdAt(n, "id", "a node"), IdAt(n, "asset", "a node"), {}, {}};
	if (node.id.empty())
		Refuse("a node has an empty id");
	PortsPlace inputs{node.id, "inputs", {}};
	node.inputs = PortsFrom(ListAt(n, "inputs", "a node"), inputs);
	PortsPlace outputs{node.id, "outputs", {}};
	node.outputs = PortsFrom(ListAt(n, "outputs", "a node"), outputs);
	const std::string id = node.id;
	if (!graph.state.nodes.Add(std::move(node)))
		Refuse("two nodes have the id " + Quoted(id));
}

// The end of a wire as [node, port path].
WireEnd EndFrom(const json& wire, const char* key)
{
	const json& j = At(wire, key, "a wire");
	if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string())
		Refuse(std::string("a wire's \"") + key + "\" is not a node and a port");
	WireEnd end{j[0].get<std::string>(), {}};
	const std::string& path = j[1].get_ref<const std::string&>();
	std::size_t from = 0;
	for (;;)
	{
		const std::size_t slash = path.find('/', from);
		end.port.push_back(path.substr(from, slash - from));
		if (slash == std::string::npos)
			break;
		from = slash + 1;
	}
	return end;
}

maxon::Wires ModesFrom(const json& wire)
{
	const json& modes = ListAt(wire, "modes", "a wire");
	const auto isMode = [](const json& m) { return m.is_number_unsigned() && m.get<std::uint64_t>() <= 255; };
	if (modes.size() != static_cast<std::size_t>(maxon::Wires::COUNT) || !std::all_of(modes.begin(), modes.end(), isMode))
		Refuse("a wire's \"modes\" are not " + std::to_string(maxon::Wires::COUNT) + " numbers from 0 to 255");
	maxon::Wires wires;
	for (maxon::Int i = 0; i < maxon::Wires::COUNT; ++i)
		wires[i] = static_cast<maxon::WIRE_MODE>(modes[static_cast<std::size_t>(i)].get<std::uint64_t>());
	return wires;
}

// The input ports that have their wire, each with the output port it comes from. Ports stay where
// they are while wires are read: every node is in the graph by then.
using WiredInputs = std::unordered_map<const Port*, const Port*>;

std::string EndName(const WireEnd& end) { return Quoted(PortName(end.node, end.port)); }

Wire WireFrom(Graph& graph, const json& w, WiredInputs& wired)
{
	Wire wire{EndFrom(w, "from"), EndFrom(w, "to"), ModesFrom(w)};
	Node* from = graph.FindNode(wire.from.node);
	const Port* output = from != nullptr ? Graph::FindPort(from->outputs, wire.from.port) : nullptr;
	if (output == nullptr)
		Refuse("a wire from " + EndName(wire.from) + ", which is no output");
	Node* to = graph.FindNode(wire.to.node);
	const Port* input = to != nullptr ? Graph::FindPort(to->inputs, wire.to.port) : nullptr;
	if (input == nullptr)
		Refuse("a wire to " + EndName(wire.to) + ", which is no input");
	const auto [earlier, first] = wired.try_emplace(input, output);
	if (!first && earlier->second == output)
		Refuse("the wire from " + EndName(wire.from) + " to " + EndName(wire.to) + " comes twice");
	if (!first)
		Refuse("a second wire into " + EndName(wire.to) + ", which takes one");
	return wire;
}
}  // namespace

std::shared_ptr<Graph> GraphFromJson(const nlohmann::json& j, const std::string& space, std::string* reason)
{
	try
	{
		if (NestsDeeper(j, kMaxGraphNesting))
			Refuse("the graph nests deeper than " + std::to_string(kMaxGraphNesting) + " JSON levels");
		RefuseNul(space, "the node space");
		auto graph = std::make_shared<Graph>();
		graph->space = space;
		const json& nodes = ListAt(j, "nodes", "the graph");
		graph->state.nodes.Reserve(nodes.size());
		for (const json& n : nodes)
			AddNodeFrom(*graph, n);
		const json& wires = ListAt(j, "wires", "the graph");
		graph->state.wires.reserve(wires.size());
		WiredInputs wired;
		wired.reserve(wires.size());
		for (const json& w : wires)
			graph->state.wires.push_back(WireFrom(*graph, w, wired));
		// No rollback point: a transaction takes its own when it begins.
		return graph;
	}
	catch (const Refused& refused)
	{
		if (reason != nullptr)
			*reason = refused.reason;
	}
	catch (const json::exception& e)
	{
		if (reason != nullptr)
			*reason = e.what();
	}
	return nullptr;
}

namespace
{
// A port's id without its node's asset id in front ("base_color" for
// "com.redshift3d.redshift4c4d.nodes.core.standardmaterial.base_color").
std::string Short(const std::string& port, const std::string& asset)
{
	if (port.size() > asset.size() + 1 && port.compare(0, asset.size(), asset) == 0 && port[asset.size()] == '.')
		return port.substr(asset.size() + 1);
	return port;
}

std::string ValueText(const maxon::Data& value)
{
	const nlohmann::ordered_json j = DataToJson(value);
	return j["value"].dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + " (" +
	       j["type"].get<std::string>() + ")";
}

// The wire into each input that has one, by node and port path.
using WiresIn = std::map<std::pair<std::string, std::vector<std::string>>, const Wire*>;

// The inputs that have a value or a wire, child ports by their path.
void DescribeInputs(const Graph& graph, const WiresIn& wiresIn, const Node& node, const PortList& ports,
	std::vector<std::string>& path, std::string& out, const std::string& indent)
{
	for (const Port& port : ports)
	{
		path.push_back(port.id);
		std::string name;
		for (const std::string& id : path)
		{
			if (!name.empty())
				name += '/';
			name += Short(id, node.asset);
		}
		if (port.value.IsPopulated())
			out += indent + name + " = " + ValueText(port.value) + "\n";
		const auto wire = wiresIn.find({node.id, path});
		if (wire != wiresIn.end())
		{
			const Wire& w = *wire->second;
			const Node* from = graph.FindNode(w.from.node);
			out += indent + name + " <- " + w.from.node + "." + Short(PathText(w.from.port), from != nullptr ? from->asset : "") + "\n";
		}
		DescribeInputs(graph, wiresIn, node, port.children, path, out, indent);
		path.pop_back();
	}
}
}  // namespace

void DescribeGraph(const Graph& graph, std::string& out, const std::string& indent)
{
	WiresIn wiresIn;
	for (const Wire& w : graph.state.wires)
		wiresIn.emplace(std::make_pair(w.to.node, w.to.port), &w);
	out += indent + "graph " + graph.space + "\n";
	for (const Node& node : graph.state.nodes)
	{
		out += indent + "  " + node.id + " [" + node.asset + "]\n";
		std::vector<std::string> path;
		DescribeInputs(graph, wiresIn, node, node.inputs, path, out, indent + "    ");
	}
}
}  // namespace hostnodes
