// The harness of node graphs: registrations of node spaces and assets, omissions, graphs of
// their own for tests, and a graph's JSON.
#include <algorithm>
#include <set>
#include <utility>

#include "nodes/nodes_internal.h"

namespace hostnodes
{
// Replaces the registry with a fresh one, so every asset, space and omission goes at once.
void ResetNodes() { TheRegistry() = Registry(); }
}  // namespace hostnodes

namespace
{
// Whether the ports nest at most kMaxPortDepth levels (an empty list of children is no level),
// walked with a stack of lists: a caller may hand in ports nested a million deep.
bool NestWithinTheLimit(const std::vector<hosttest::PortSpec>& ports)
{
	// A stack of (list, level) pairs: the node's own list is level 1 and each child list is one
	// deeper. With kMaxPortDepth 16, a non-empty list at level 17 fails, while an empty one there
	// passes.
	std::vector<std::pair<const std::vector<hosttest::PortSpec>*, std::size_t>> lists{{&ports, 1}};
	while (!lists.empty())
	{
		const auto [list, level] = lists.back();
		lists.pop_back();
		// An empty list is no level, as when a graph file is read, so a registered asset's ports
		// always read back.
		if (!list->empty() && level > hostnodes::kMaxPortDepth)
			return false;
		for (const hosttest::PortSpec& port : *list)
			lists.emplace_back(&port.children, level + 1);
	}
	return true;
}

// Whether the ports, and the children of each, differ in their ids.
bool IdsDiffer(const std::vector<hosttest::PortSpec>& ports)
{
	// Ids are compared only within one list, so two children lists may share an id. The recursion
	// is bounded because the depth checks run first.
	std::set<std::string> ids;
	return std::all_of(ports.begin(), ports.end(),
		[&](const hosttest::PortSpec& port) { return ids.insert(port.id).second && IdsDiffer(port.children); });
}
}  // namespace

namespace hosttest
{
bool RegisterNodeAsset(const NodeAsset& asset)
{
	hostnodes::UseNodeState();
	// The depth checks come before IdsDiffer, so its recursion never goes deeper than
	// kMaxPortDepth.
	if (!NestWithinTheLimit(asset.inputs) || !NestWithinTheLimit(asset.outputs) || !IdsDiffer(asset.inputs) ||
		!IdsDiffer(asset.outputs))
		return false;
	// Registering an id again replaces the earlier asset.
	hostnodes::TheRegistry().assets[asset.id] = asset;
	return true;
}

bool UnregisterNodeAsset(const std::string& id)
{
	hostnodes::UseNodeState();
	// True only when an asset of the id was registered.
	return hostnodes::TheRegistry().assets.erase(id) != 0;
}

void RegisterNodeSpace(const NodeSpace& space)
{
	hostnodes::UseNodeState();
	// A space of the same id is replaced.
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
	// Assets and spaces stay registered; only the omissions go.
	hostnodes::Registry& registry = hostnodes::TheRegistry();
	registry.omittedPorts.clear();
	registry.omittedNodes.clear();
}

maxon::nodes::NodesGraphModelRef NewGraph(const std::string& spaceId)
{
	maxon::Result<std::shared_ptr<maxon::details::Graph>> graph = hostnodes::BuildDefaultGraph(maxon::Id(spaceId.c_str()));
	// The error of an unknown space or asset is dropped; the caller gets an empty ref.
	if (!graph.IsOk())
		return maxon::nodes::NodesGraphModelRef();
	return maxon::nodes::NodesGraphModelRef(std::move(graph.GetValue()));
}

std::string GraphJson(const maxon::GraphModelRef& graph)
{
	if (graph == nullptr)
		return "null";
	// Text that is not UTF-8 is replaced while dumping, rather than throwing.
	return hostnodes::GraphToJson(*graph.GetStandInGraph()).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

maxon::nodes::NodesGraphModelRef ReadGraph(const std::string& json, const std::string& spaceId, std::string* reason)
{
	// Malformed text gives a discarded value instead of an exception.
	const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
	if (parsed.is_discarded())
	{
		if (reason != nullptr)
			*reason = "not JSON";
		return maxon::nodes::NodesGraphModelRef();
	}
	// On a refusal, GraphFromJson has already written why into reason.
	std::shared_ptr<maxon::details::Graph> graph = hostnodes::GraphFromJson(parsed, spaceId, reason);
	return graph != nullptr ? maxon::nodes::NodesGraphModelRef(std::move(graph)) : maxon::nodes::NodesGraphModelRef();
}

std::string AssetOf(const maxon::GraphNode& node)
{
	// Only nodes have an asset; ports and other kinds give empty text.
	if (node.GetKind() != maxon::NODE_KIND::NODE)
		return std::string();
	maxon::details::Node* n = node.GetGraph().GetStandInGraph()->FindNode(node.GetId().GetCString());
	return n != nullptr ? n->asset : std::string();
}

bool HasOpenTransaction(const maxon::GraphModelRef& graph)
{
	// open holds the open transaction's serial, 0 when none is open.
	return graph != nullptr && graph.GetStandInGraph()->open != 0;
}

long long LiveGraphs() { return maxon::details::Graph::live; }

long long OpenTransactions() { return maxon::details::Graph::openTransactions; }
}  // namespace hosttest
