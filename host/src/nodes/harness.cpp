// The harness of node graphs: registrations of node spaces and assets, omissions, graphs of
// their own for tests, and a graph's JSON (also the "graphs" of a node material in the scene
// dump).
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

void ResetNodes() { TheRegistry() = Registry(); }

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
}  // namespace hostnodes

namespace hosttest
{
void RegisterNodeAsset(const NodeAsset& asset)
{
	hostnodes::UseNodeState();
	hostnodes::TheRegistry().assets[asset.id] = asset;
}

bool UnregisterNodeAsset(const std::string& id)
{
	hostnodes::UseNodeState();
	return hostnodes::TheRegistry().assets.erase(id) != 0;
}

void RegisterNodeSpace(const NodeSpace& space)
{
	hostnodes::UseNodeState();
	hostnodes::TheRegistry().spaces[space.id] = space;
}

bool UnregisterNodeSpace(const std::string& id)
{
	hostnodes::UseNodeState();
	return hostnodes::TheRegistry().spaces.erase(id) != 0;
}

std::optional<NodeSpace> FindNodeSpace(const std::string& id)
{
	hostnodes::UseNodeState();
	const auto& spaces = hostnodes::TheRegistry().spaces;
	const auto it = spaces.find(id);
	if (it == spaces.end())
		return std::nullopt;
	return it->second;
}

void OmitPort(const std::string& assetId, const std::string& portId)
{
	hostnodes::UseNodeState();
	hostnodes::TheRegistry().omittedPorts.insert({assetId, portId});
}

void OmitNode(const std::string& assetId)
{
	hostnodes::UseNodeState();
	hostnodes::TheRegistry().omittedNodes.insert(assetId);
}

void ClearOmissions()
{
	hostnodes::Registry& registry = hostnodes::TheRegistry();
	registry.omittedPorts.clear();
	registry.omittedNodes.clear();
}

maxon::nodes::NodesGraphModelRef NewGraph(const std::string& spaceId)
{
	maxon::Result<std::shared_ptr<maxon::details::Graph>> graph = hostnodes::BuildDefaultGraph(maxon::Id(spaceId.c_str()));
	if (!graph.IsOk())
		return maxon::nodes::NodesGraphModelRef();
	return maxon::nodes::NodesGraphModelRef(std::move(graph.GetValue()));
}

std::string GraphJson(const maxon::GraphModelRef& graph)
{
	if (graph == nullptr)
		return "null";
	return hostnodes::GraphToJson(*graph.GetStandInGraph()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string AssetOf(const maxon::GraphNode& node)
{
	if (node.GetKind() != maxon::NODE_KIND::NODE)
		return std::string();
	maxon::details::Node* n = node.GetGraph().GetStandInGraph()->FindNode(node.GetId().GetCString());
	return n != nullptr ? n->asset : std::string();
}

bool HasOpenTransaction(const maxon::GraphModelRef& graph)
{
	return graph != nullptr && graph.GetStandInGraph()->open != 0;
}
}  // namespace hosttest
