// A graph as JSON: the shape of a node material's "graphs" in the scene dump and in scene files,
// written and read back; and a graph as a person reads it, in the scene tree.
//   {"nodes":[{"id","asset","inputs":[PORT...],"outputs":[PORT...]}...],
//    "wires":[{"from":[node,port],"to":[node,port],"modes":[Int,Int,Int]}...]}
//   PORT {"id","value":{"type","value"} (only when set),"children":[PORT...]}
// A wire names a child port by its path with "/". Reading checks every piece; a graph that is not
// in this shape, whose ports nest deeper than kMaxPortDepth or whose wires do not join an existing
// output to an existing input is refused.
#include <utility>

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

nlohmann::ordered_json PortsToJson(const std::vector<Port>& ports)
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
	struct Visitor
	{
		nlohmann::ordered_json operator()(std::monostate) const { return nullptr; }
		nlohmann::ordered_json operator()(maxon::Bool v) const { return {{"type", "Bool"}, {"value", v}}; }
		nlohmann::ordered_json operator()(maxon::Int32 v) const { return {{"type", "Int32"}, {"value", v}}; }
		nlohmann::ordered_json operator()(maxon::Int64 v) const { return {{"type", "Int64"}, {"value", v}}; }
		nlohmann::ordered_json operator()(maxon::Float64 v) const { return {{"type", "Float64"}, {"value", v}}; }
		nlohmann::ordered_json operator()(const maxon::String& v) const { return {{"type", "String"}, {"value", v.GetUtf8()}}; }
		nlohmann::ordered_json operator()(const maxon::Vector64& v) const
		{
			return {{"type", "Vector64"}, {"value", {v.x, v.y, v.z}}};
		}
		nlohmann::ordered_json operator()(const maxon::Id& v) const { return {{"type", "Id"}, {"value", v.GetCString()}}; }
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
using maxon::details::Wire;
using maxon::details::WireEnd;

// Ports of an asset nest a level or two; a file that nests them deeper is not one of ours.
constexpr int kMaxPortDepth = 16;

struct Refused
{
};

const json& At(const json& object, const char* key)
{
	if (!object.is_object() || !object.contains(key))
		throw Refused();
	return object.at(key);
}

const std::string& Text(const json& value)
{
	if (!value.is_string())
		throw Refused();
	return value.get_ref<const std::string&>();
}

const json& List(const json& value)
{
	if (!value.is_array())
		throw Refused();
	return value;
}

maxon::Data DataFrom(const json& j)
{
	const std::string& type = Text(At(j, "type"));
	const json& v = At(j, "value");
	if (type == "Bool" && v.is_boolean())
		return maxon::Data(v.get<bool>());
	if (type == "Int32" && v.is_number_integer())
		return maxon::Data(v.get<maxon::Int32>());
	if (type == "Int64" && v.is_number_integer())
		return maxon::Data(v.get<maxon::Int64>());
	if (type == "Float64" && v.is_number())
		return maxon::Data(v.get<maxon::Float64>());
	if (type == "String")
		return maxon::Data(maxon::String(Text(v).data(), static_cast<maxon::Int>(Text(v).size())));
	if (type == "Id")
		return maxon::Data(maxon::Id(Text(v).c_str()));
	if (type == "Vector64" && v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
		return maxon::Data(maxon::Vector64(v[0].get<double>(), v[1].get<double>(), v[2].get<double>()));
	throw Refused();
}

std::vector<Port> PortsFrom(const json& list, int depth)
{
	if (depth > kMaxPortDepth)
		throw Refused();
	std::vector<Port> ports;
	for (const json& p : List(list))
	{
		Port port{Text(At(p, "id")), maxon::Data(), {}};
		if (p.contains("value"))
			port.value = DataFrom(p.at("value"));
		if (p.contains("children"))
			port.children = PortsFrom(p.at("children"), depth + 1);
		ports.push_back(std::move(port));
	}
	return ports;
}

WireEnd EndFrom(const json& j)
{
	if (!j.is_array() || j.size() != 2)
		throw Refused();
	WireEnd end{Text(j[0]), {}};
	const std::string& path = Text(j[1]);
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
}  // namespace

std::shared_ptr<Graph> GraphFromJson(const nlohmann::json& j, const std::string& space)
{
	try
	{
		auto graph = std::make_shared<Graph>();
		graph->space = space;
		for (const json& n : List(At(j, "nodes")))
		{
			Node node{Text(At(n, "id")), Text(At(n, "asset")), PortsFrom(At(n, "inputs"), 1), PortsFrom(At(n, "outputs"), 1)};
			if (node.id.empty() || graph->FindNode(node.id) != nullptr)
				throw Refused();
			graph->state.nodes.push_back(std::move(node));
		}
		for (const json& w : List(At(j, "wires")))
		{
			Wire wire{EndFrom(At(w, "from")), EndFrom(At(w, "to")), maxon::Wires()};
			const json& modes = List(At(w, "modes"));
			if (modes.size() != maxon::Wires::COUNT)
				throw Refused();
			for (maxon::Int i = 0; i < maxon::Wires::COUNT; ++i)
			{
				if (!modes[i].is_number_unsigned() || modes[i].get<unsigned>() > 255)
					throw Refused();
				wire.modes[i] = static_cast<maxon::WIRE_MODE>(modes[i].get<unsigned>());
			}
			Node* from = graph->FindNode(wire.from.node);
			Node* to = graph->FindNode(wire.to.node);
			if (from == nullptr || to == nullptr || Graph::FindPort(from->outputs, wire.from.port) == nullptr ||
				Graph::FindPort(to->inputs, wire.to.port) == nullptr)
				throw Refused();
			graph->state.wires.push_back(std::move(wire));
		}
		graph->saved = graph->state;
		return graph;
	}
	catch (const Refused&)
	{
		return nullptr;
	}
	catch (const json::exception&)
	{
		return nullptr;
	}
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

// The inputs that have a value or a wire, child ports by their path.
void DescribeInputs(const Graph& graph, const Node& node, const std::vector<Port>& ports, std::vector<std::string>& path,
	std::string& out, const std::string& indent)
{
	for (const Port& port : ports)
	{
		path.push_back(port.id);
		std::string name;
		for (const std::string& id : path)
			name += (name.empty() ? "" : "/") + Short(id, node.asset);
		if (port.value.IsPopulated())
			out += indent + name + " = " + ValueText(port.value) + "\n";
		for (const Wire& w : graph.state.wires)
		{
			if (w.to.node == node.id && w.to.port == path)
			{
				const Node* from = graph.FindNode(w.from.node);
				out += indent + name + " <- " + w.from.node + "." + Short(PathText(w.from.port), from != nullptr ? from->asset : "") + "\n";
			}
		}
		DescribeInputs(graph, node, port.children, path, out, indent);
		path.pop_back();
	}
}
}  // namespace

void DescribeGraph(const Graph& graph, std::string& out, const std::string& indent)
{
	out += indent + "graph " + graph.space + "\n";
	for (const Node& node : graph.state.nodes)
	{
		out += indent + "  " + node.id + " [" + node.asset + "]\n";
		std::vector<std::string> path;
		DescribeInputs(graph, node, node.inputs, path, out, indent + "    ");
	}
}
}  // namespace hostnodes
