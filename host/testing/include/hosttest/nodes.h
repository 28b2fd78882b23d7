// The harness side of node graphs: the node spaces and node assets the host knows, pieces the
// harness leaves out on purpose, free-standing graphs for tests, and graphs as JSON.
// Module code never includes this header.
//
// Each graph call can be made to fail with hosttest::FailNext and the FaultKind named after it
// (harness.h); the failing call returns an UnexpectedError "<call> failed." raised in the
// stand-in (e.g. "GraphNode::Connect failed.").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "c4d.h"

namespace hosttest
{
// A port of an asset with its child ports (a texture input with its "path", say).
struct PortSpec
{
	std::string id;
	std::vector<PortSpec> children;
};

// What a node of an asset is made with.
struct NodeAsset
{
	std::string id;
	std::vector<PortSpec> inputs;
	std::vector<PortSpec> outputs;
};

// The default graph of a node space: its nodes, in order, and its wires (from an output port
// of one node to an input port of another, top-level ports, all three modes NORMAL).
struct DefaultNode
{
	std::string id;
	std::string asset;
};
struct DefaultWire
{
	std::string fromNode, fromPort;
	std::string toNode, toPort;
};
struct NodeSpace
{
	std::string id;
	std::vector<DefaultNode> nodes;
	std::vector<DefaultWire> wires;
};

// Registration replaces an earlier one of the same id. ResetHost forgets them all. An asset with
// two ports of one id in one list (its inputs, its outputs or a port's children), or with ports
// nested deeper than 16 levels (a port's children are its next level), is refused: false, and
// nothing registered, as a graph holds no such node (a graph file's reader takes no deeper). A space whose default graph has two wires
// into one input is registered, but its default graph is not made (NewGraph gives a null reference,
// CreateDefaultGraph an UnexpectedError), as a graph with two default nodes of one id.
bool RegisterNodeAsset(const NodeAsset& asset);
bool UnregisterNodeAsset(const std::string& id);
void RegisterNodeSpace(const NodeSpace& space);
bool UnregisterNodeSpace(const std::string& id);
// The registered space, to change a copy of it and register that.
std::optional<NodeSpace> FindNodeSpace(const std::string& id);

// Nodes of the asset made afterwards lack every port of that id (at any depth: "path" takes
// the texture input's child away).
void OmitPort(const std::string& assetId, const std::string& portId);
// Default graphs made afterwards lack the nodes of that asset, and their wires.
void OmitNode(const std::string& assetId);
// Both kinds of omission end; ResetHost ends them too.
void ClearOmissions();

// A graph of its own (no material holds it) made as the space's default graph; a null
// reference for an unknown space.
maxon::nodes::NodesGraphModelRef NewGraph(const std::string& spaceId);

// The graph as JSON on one line:
//   {"nodes":[{"id":..,"asset":..,"inputs":[PORT..],"outputs":[PORT..]}..],
//    "wires":[{"from":[node,port],"to":[node,port],"modes":[Int,Int,Int]}..]}
//   PORT {"id":..,"value":{"type":"Float64"|"String"|"Vector64"|..,"value":..},"children":[PORT..]}
// with "value" only for a port whose default value was set; a number that is not finite is
// "inf", "-inf" or "nan", and a String holding bytes that are not UTF-8 has them in hex in "bytes"
// beside its "value", as in a container. Child ports of a wire's port are named by their path
// with "/" ("tex0/path"). "null" for a null reference.
std::string GraphJson(const maxon::GraphModelRef& graph);
// A graph of its own read from JSON text of GraphJson's shape, as a scene file's reader reads a
// material's graph of the space; a null reference for text that is not such a graph, with why in
// reason (when given), e.g. "two nodes have the id \"extra\"".
maxon::nodes::NodesGraphModelRef ReadGraph(const std::string& json, const std::string& spaceId, std::string* reason = nullptr);
// The asset of a true node; empty for anything else.
std::string AssetOf(const maxon::GraphNode& node);
// Whether the graph has an open transaction.
bool HasOpenTransaction(const maxon::GraphModelRef& graph);
// Graphs alive now (held by materials, handles, transactions or tests), and the open transactions
// among them: after a call that dropped a material, both are what they were before it.
long long LiveGraphs();
long long OpenTransactions();
}  // namespace hosttest
