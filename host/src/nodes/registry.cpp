// The node spaces and node assets the host knows, and the default graph of a space. Redshift
// (or a test) registers them; a graph makes its nodes from them.
#include <mutex>
#include <set>
#include <utility>

#include "nodes/nodes_internal.h"

namespace
{
using maxon::details::Graph;
using maxon::details::Node;
using maxon::details::Port;

using hostnodes::Registry;
using hostnodes::TheRegistry;

// Builds a port list from the specs, children included. A port listed in the registry's
// omittedPorts under this asset is skipped, and so is its whole subtree, because only kept ports
// recurse into their children. Every port starts with an empty maxon::Data.
maxon::details::PortList MakePorts(const std::vector<hosttest::PortSpec>& specs, const std::string& asset)
{
	const Registry& registry = TheRegistry();
	std::vector<Port> ports;
	for (const hosttest::PortSpec& spec : specs)
	{
		if (registry.omittedPorts.count({asset, spec.id}) != 0)
			continue;
		ports.push_back(Port{spec.id, maxon::Data(), MakePorts(spec.children, asset)});
	}
	return maxon::details::PortList(std::move(ports));
}
}  // namespace

namespace hostnodes
{
// A function-local static: one registry for the process, made on first use.
Registry& TheRegistry()
{
	static Registry registry;
	return registry;
}

// Adds ResetNodes as a reset step at most once, even when several threads call this together.
void UseNodeState()
{
	static std::once_flag once;
	std::call_once(once, [] { hosttest::AddResetStep(ResetNodes); });
}

maxon::Error InjectedError(const char* call, maxon::SourceLocation where)
{
	return maxon::UnexpectedError(where, maxon::String(call) + " failed."_s);
}

// Gives an injected "<call> failed." error when the harness says this kind should fail, and a
// default-constructed Error otherwise.
maxon::Error Fault(hosttest::FaultKind kind, const char* call, maxon::SourceLocation where)
{
	return hosttest::ShouldFail(kind) ? InjectedError(call, where) : maxon::Error();
}

const hosttest::NodeAsset* FindAsset(const std::string& id)
{
	UseNodeState();
	const auto& assets = TheRegistry().assets;
	const auto it = assets.find(id);
	// Returns nullptr for an id that no asset was registered under.
	return it != assets.end() ? &it->second : nullptr;
}

Node MakeNode(const std::string& id, const hosttest::NodeAsset& asset)
{
	// The node gets the caller's id but its asset's id and ports, less the ports that are omitted
	// for that asset.
	return Node{id, asset.id, MakePorts(asset.inputs, asset.id), MakePorts(asset.outputs, asset.id)};
}

// Fails on an unknown space, on a default node whose asset is not registered, and on two default
// nodes with one id. A node whose asset is in omittedNodes is left out without an error.
maxon::Result<std::shared_ptr<Graph>> BuildDefaultGraph(const maxon::Id& spaceId)
{
	UseNodeState();
	const Registry& registry = TheRegistry();
	const auto space = registry.spaces.find(spaceId.GetCString());
	if (space == registry.spaces.end())
		return maxon::IllegalArgumentError(MAXON_SOURCE_LOCATION, "unknown node space "_s + spaceId.ToString());

	auto graph = std::make_shared<Graph>();
	graph->space = space->second.id;
	for (const hosttest::DefaultNode& node : space->second.nodes)
	{
		if (registry.omittedNodes.count(node.asset) != 0)
			continue;
		const hosttest::NodeAsset* asset = FindAsset(node.asset);
		if (asset == nullptr)
			return maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "unknown node asset "_s + maxon::String(node.asset.c_str()));
		if (!graph->state.nodes.Add(MakeNode(node.id, *asset)))
			return maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "two default nodes of the id "_s + maxon::String(node.id.c_str()));
	}
	// A wire whose node or port was left out is left out too.
	std::set<const Port*> wired;
	for (const hosttest::DefaultWire& w : space->second.wires)
	{
		Node* from = graph->FindNode(w.fromNode);
		Node* to = graph->FindNode(w.toNode);
		// The input is looked up only when the target node exists.
		const Port* input = to != nullptr ? Graph::FindPort(to->inputs, {w.toPort}) : nullptr;
		if (from == nullptr || Graph::FindPort(from->outputs, {w.fromPort}) == nullptr || input == nullptr)
			continue;
		// Set of input port addresses: an input takes at most one wire, so a second wire into it
		// fails the build. An output may feed any number of wires.
		if (!wired.insert(input).second)
		{
			const std::string name = w.toNode + "." + w.toPort;
			return maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "two default wires into "_s + maxon::String(name.c_str()));
		}
		graph->state.wires.push_back({{w.fromNode, {w.fromPort}}, {w.toNode, {w.toPort}}, maxon::Wires(maxon::WIRE_MODE::NORMAL)});
	}
	// The built graph counts as its own saved state.
	graph->saved = graph->state;
	return graph;
}

std::shared_ptr<Graph> CopyGraph(const Graph& graph)
{
	auto copy = std::make_shared<Graph>();
	copy->space = graph.space;
	// While the graph's open count is nonzero, the copy takes the saved state, not the working
	// one, and it starts with both equal.
	copy->state = graph.open != 0 ? graph.saved : graph.state;
	copy->saved = copy->state;
	return copy;
}
}  // namespace hostnodes
