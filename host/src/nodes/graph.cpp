// Graph models, their nodes and ports, transactions and the node search. A handle is looked
// up in its graph at every call; a transaction keeps the graph's state as it was when it
// began, so that a rollback is putting that state back.
#include <algorithm>
#include <utility>

#include "nodes/nodes_internal.h"

namespace maxon
{
namespace details
{
// Only lists of at least kIndexedFrom ports build an index; shorter lists are searched linearly.
PortList::PortList(std::vector<Port> ports) : _ports(std::move(ports))
{
	if (_ports.size() >= kIndexedFrom)
		_index.Build(_ports, _ports.size(), _ports.size());
}

Port* PortList::Find(const std::string& id)
{
	if (_ports.size() < kIndexedFrom)
	{
		const auto it = std::find_if(_ports.begin(), _ports.end(), [&](const Port& p) { return p.id == id; });
		return it != _ports.end() ? &*it : nullptr;
	}
	const std::size_t place = _index.Find(_ports, id);
	return place != IdIndex::kNone ? &_ports[place] : nullptr;
}

const Port* PortList::FirstRepeat()
{
	// Find gives the first port of an id, so a port it does not give repeats an earlier one.
	for (const Port& port : _ports)
	{
		// With ports a, b, a, Find("a") gives the first a, so the third port is returned.
		if (Find(port.id) != &port)
			return &port;
	}
	return nullptr;
}

void NodeList::Reserve(std::size_t count)
{
	_nodes.reserve(count);
	_index.Build(_nodes, _nodes.size(), count);
}

Node* NodeList::Find(const std::string& id)
{
	const std::size_t place = _index.Find(_nodes, id);
	return place != IdIndex::kNone ? &_nodes[place] : nullptr;
}

// When the index refuses the new node, it is popped again so that the list and the index keep
// matching.
bool NodeList::Add(Node node)
{
	_nodes.push_back(std::move(node));
	if (_index.AddLast(_nodes))
		return true;
	_nodes.pop_back();
	return false;
}

// An unknown id does nothing. Erasing shifts the positions of the later nodes, so the index is
// rebuilt in full.
void NodeList::Remove(const std::string& id)
{
	const std::size_t place = _index.Find(_nodes, id);
	if (place == IdIndex::kNone)
		return;
	_nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(place));
	_index.Build(_nodes, _nodes.size(), _nodes.size());
}

Node* Graph::FindNode(const std::string& id) { return state.nodes.Find(id); }

// Each id goes one level deeper, so {"a", "b"} finds child b of port a. An empty path gives
// nullptr.
Port* Graph::FindPort(PortList& list, const std::vector<std::string>& path)
{
	PortList* level = &list;
	Port* port = nullptr;
	for (const std::string& id : path)
	{
		port = level->Find(id);
		if (port == nullptr)
			return nullptr;
		level = &port->children;
	}
	return port;
}
}  // namespace details

namespace
{
using details::Graph;
using details::Node;
using details::Port;
using hosttest::FaultKind;

// Every edit needs a non-null graph with an open transaction.
Error EditCheck(const std::shared_ptr<Graph>& graph, SourceLocation where)
{
	if (graph == nullptr)
		return NullptrError(where, "the graph is null"_s);
	if (graph->open == 0)
		return IllegalStateError(where, "the graph is edited outside a transaction"_s);
	return Error();
}

// The counter lives in the graph state, so a rollback resets it too. Asset "x.y.add" gives
// "add@1", and ids already taken are skipped.
std::string GeneratedId(Graph& graph, const std::string& asset)
{
	const std::size_t dot = asset.rfind('.');
	const std::string stem = dot == std::string::npos ? asset : asset.substr(dot + 1);
	for (;;)
	{
		const std::string id = stem + "@" + std::to_string(++graph.state.generated);
		if (graph.FindNode(id) == nullptr)
			return id;
	}
}

// If not exact, "a.b" also matches "a.b,2" but not "a.bc".
bool AssetMatches(const std::string& asset, const std::string& wanted, bool exact)
{
	if (asset == wanted)
		return true;
	return !exact && asset.size() > wanted.size() && asset.compare(0, wanted.size(), wanted) == 0 &&
	       asset[wanted.size()] == ',';
}
}  // namespace

// ---- GraphNode -----------------------------------------------------------------------------

NODE_KIND GraphNode::GetKind() const
{
	if (_graph == nullptr)
		return NODE_KIND::NONE;
	// An empty node name is the root, which is valid only as a node and never as a port list.
	if (_node.empty())
		return _side == Side::NODE ? NODE_KIND::NODE : NODE_KIND::NONE;
	Node* node = _graph->FindNode(_node);
	if (node == nullptr)
		return NODE_KIND::NONE;
	if (_side == Side::NODE)
		return NODE_KIND::NODE;
	const bool inputs = _side == Side::INPUTS;
	if (_path.empty())
		return inputs ? NODE_KIND::INPORTLIST : NODE_KIND::OUTPORTLIST;
	// The node and the port path are looked up again at each call, so a handle to a removed node
	// or port reports NONE.
	if (Graph::FindPort(inputs ? node->inputs : node->outputs, _path) == nullptr)
		return NODE_KIND::NONE;
	return inputs ? NODE_KIND::INPORT : NODE_KIND::OUTPORT;
}

Bool GraphNode::IsValid() const { return GetKind() != NODE_KIND::NONE; }

Id GraphNode::GetId() const
{
	switch (GetKind())
	{
		case NODE_KIND::NODE:
			// For the root this is the Id of an empty name; port lists give an empty Id().
			return Id(_node.c_str());
		case NODE_KIND::INPORT:
		case NODE_KIND::OUTPORT:
			return Id(_path.back().c_str());
		default:
			return Id();
	}
}

GraphModelRef GraphNode::GetGraph() const { return IsValid() ? GraphModelRef(_graph) : GraphModelRef(); }

Result<GraphNode> GraphNode::PortList(Side side, const char* call) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphPortList, call, MAXON_SOURCE_LOCATION))
		return e;
	// The root is refused because it has no ports.
	if (GetKind() != NODE_KIND::NODE || _node.empty())
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, String(call) + " of something that is not a node"_s);
	return GraphNode(_graph, _node, side);
}

Result<GraphNode> GraphNode::GetInputs() const { return PortList(Side::INPUTS, "GraphNode::GetInputs"); }

Result<GraphNode> GraphNode::GetOutputs() const { return PortList(Side::OUTPUTS, "GraphNode::GetOutputs"); }

Result<GraphNode> GraphNode::FindChild(const Id& id) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphFindChild, "GraphNode::FindChild", MAXON_SOURCE_LOCATION))
		return e;
	const NODE_KIND kind = GetKind();
	if (kind == NODE_KIND::NONE)
		return NullptrError(MAXON_SOURCE_LOCATION, "FindChild of an invalid node"_s);
	if (kind == NODE_KIND::NODE)
	{
		// Only the root has child nodes.
		if (!_node.empty() || _graph->FindNode(id.GetCString()) == nullptr)
			return GraphNode();
		return GraphNode(_graph, id.GetCString());
	}
	// On a port list or a port, the id is appended to the path, so inputs then "x" gives input
	// port x; the child is kept only if that port exists.
	std::vector<std::string> path = _path;
	path.push_back(id.GetCString());
	GraphNode child(_graph, _node, _side, std::move(path));
	return child.IsValid() ? child : GraphNode();
}

Result<void> GraphNode::Remove() const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphRemove, "GraphNode::Remove", MAXON_SOURCE_LOCATION))
		return e;
	if (Error e = EditCheck(_graph, MAXON_SOURCE_LOCATION))
		return e;
	if (GetKind() != NODE_KIND::NODE || _node.empty())
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "Remove of something that is not a node"_s);
	details::GraphState& state = _graph->state;
	// Wires that touch the node are dropped first, so no wire is left naming a node that is gone.
	std::erase_if(state.wires, [&](const details::Wire& w) { return w.from.node == _node || w.to.node == _node; });
	state.nodes.Remove(_node);
	return OK;
}

Result<void> GraphNode::Connect(const GraphNode& target, Wires modes, Bool reverse) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphConnect, "GraphNode::Connect", MAXON_SOURCE_LOCATION))
		return e;
	if (Error e = EditCheck(_graph, MAXON_SOURCE_LOCATION))
		return e;
	if (target._graph != _graph)
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "Connect of ports of two graphs"_s);
	const GraphNode& from = reverse ? target : *this;
	const GraphNode& to = reverse ? *this : target;
	if (from.GetKind() != NODE_KIND::OUTPORT || to.GetKind() != NODE_KIND::INPORT)
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "Connect needs an output port and an input port"_s);
	const details::WireEnd source{from._node, from._path};
	const details::WireEnd destination{to._node, to._path};
	std::vector<details::Wire>& wires = _graph->state.wires;
	// An input takes at most one wire: any wire already ending at the destination is replaced.
	std::erase_if(wires, [&](const details::Wire& w) { return w.to == destination; });
	wires.push_back({source, destination, modes});
	return OK;
}

Result<void> GraphNode::SetDefaultValue(const Data& value) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphSetValue, "GraphNode::SetDefaultValue", MAXON_SOURCE_LOCATION))
		return e;
	if (Error e = EditCheck(_graph, MAXON_SOURCE_LOCATION))
		return e;
	if (GetKind() != NODE_KIND::INPORT)
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "SetDefaultValue of something that is not an input port"_s);
	// GetKind returned INPORT just above, so the node and the port both exist here.
	Graph::FindPort(_graph->FindNode(_node)->inputs, _path)->value = value;
	return OK;
}

Data GraphNode::GetDefaultValue() const
{
	const NODE_KIND kind = GetKind();
	if (kind != NODE_KIND::INPORT && kind != NODE_KIND::OUTPORT)
		return Data();
	Node* node = _graph->FindNode(_node);
	return Graph::FindPort(kind == NODE_KIND::INPORT ? node->inputs : node->outputs, _path)->value;
}

Bool operator==(const GraphNode& a, const GraphNode& b)
{
	// Compares where the handles point, not the values they hold.
	return a._graph == b._graph && a._node == b._node && a._side == b._side && a._path == b._path;
}

// ---- transactions --------------------------------------------------------------------------

GraphTransaction::GraphTransaction(GraphTransaction&& other) noexcept
	: _graph(std::move(other._graph)), _serial(std::exchange(other._serial, 0))
{
}

GraphTransaction& GraphTransaction::operator=(GraphTransaction&& other) noexcept
{
	if (this != &other)
	{
		// An open transaction held here is rolled back before the other's is taken; the other's
		// zeroed serial makes its own destructor do nothing.
		Rollback();
		_graph = std::move(other._graph);
		_serial = std::exchange(other._serial, 0);
	}
	return *this;
}

// A transaction destroyed without a Commit undoes its edits.
GraphTransaction::~GraphTransaction() { Rollback(); }

void GraphTransaction::Rollback()
{
	// Acts only while this transaction's serial is the graph's open one. In every case it drops
	// the graph reference, so a second call does nothing.
	if (_graph != nullptr && _serial != 0 && _graph->open == _serial)
	{
		_graph->state = _graph->saved;
		_graph->open = 0;
		--Graph::openTransactions;
	}
	_serial = 0;
	_graph.reset();
}

Result<void> GraphTransaction::Commit(const DataDictionary&, Bool validate)
{
	if (_graph == nullptr || _serial == 0 || _graph->open != _serial)
		return IllegalStateError(MAXON_SOURCE_LOCATION, "Commit of a transaction that is not open"_s);
	// A commit refused by an injected fault rolls back as well.
	if (Error e = hostnodes::Fault(FaultKind::GraphCommit, "GraphTransaction::Commit", MAXON_SOURCE_LOCATION))
	{
		Rollback();
		return e;
	}
	if (validate)
	{
		// Each wire's two nodes and two ports must still exist; one broken wire rolls back the
		// whole transaction.
		for (const details::Wire& w : _graph->state.wires)
		{
			Node* from = _graph->FindNode(w.from.node);
			Node* to = _graph->FindNode(w.to.node);
			if (from == nullptr || to == nullptr || Graph::FindPort(from->outputs, w.from.port) == nullptr ||
				Graph::FindPort(to->inputs, w.to.port) == nullptr)
			{
				Rollback();
				return UnexpectedError(MAXON_SOURCE_LOCATION, "the graph holds a wire to a port that is gone"_s);
			}
		}
	}
	// The committed state becomes the saved one that a later rollback returns to.
	_graph->saved = _graph->state;
	_graph->open = 0;
	--Graph::openTransactions;
	_serial = 0;
	_graph.reset();
	return OK;
}

// ---- the graph -----------------------------------------------------------------------------

Result<GraphTransaction> GraphModelInterface::BeginTransaction(const DataDictionary&) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphTransaction, "GraphModelRef::BeginTransaction", MAXON_SOURCE_LOCATION))
		return e;
	if (_graph == nullptr)
		return NullptrError(MAXON_SOURCE_LOCATION, "BeginTransaction of a null graph"_s);
	// A graph has at most one open transaction at a time.
	if (_graph->open != 0)
		return IllegalStateError(MAXON_SOURCE_LOCATION, "the graph already has an open transaction"_s);
	_graph->saved = _graph->state;
	// Serials count up per graph: with lastSerial 3, this transaction is 4. An old transaction
	// object can then never match a newer one.
	_graph->open = ++_graph->lastSerial;
	++Graph::openTransactions;
	return GraphTransaction(_graph, _graph->open);
}

Result<GraphNode> GraphModelInterface::AddChild(const Id& childId, const Id& assetId, const DataDictionary&) const
{
	if (Error e = hostnodes::Fault(FaultKind::GraphAddChild, "GraphModelInterface::AddChild", MAXON_SOURCE_LOCATION))
		return e;
	if (Error e = EditCheck(_graph, MAXON_SOURCE_LOCATION))
		return e;
	const hosttest::NodeAsset* asset = hostnodes::FindAsset(assetId.GetCString());
	if (asset == nullptr)
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "unknown node asset "_s + assetId.ToString());
	std::string id = childId.GetCString();
	// An empty child id gets a generated one from the asset id.
	if (id.empty())
		id = GeneratedId(*_graph, asset->id);
	// Add fails when the id is already taken, and the graph is left unchanged.
	if (!_graph->state.nodes.Add(hostnodes::MakeNode(id, *asset)))
		return IllegalArgumentError(MAXON_SOURCE_LOCATION, "the graph already has a node "_s + childId.ToString());
	return GraphNode(_graph, id);
}

// The root is a handle with an empty node name.
GraphNode GraphModelInterface::GetRoot() const { return _graph != nullptr ? GraphNode(_graph, std::string()) : GraphNode(); }

Bool GraphModelInterface::IsReadOnly() const { return false; }

Result<Bool> GraphModelHelper::FindNodesByAssetId(const GraphModelRef& graph, const Id& assetId, Bool exactId,
	const ValueReceiver<const GraphNode&>& callback)
{
	if (Error e = hostnodes::Fault(FaultKind::GraphFindNodes, "GraphModelHelper::FindNodesByAssetId", MAXON_SOURCE_LOCATION))
		return e;
	const std::shared_ptr<Graph>& data = graph.GetStandInGraph();
	if (data == nullptr)
		return NullptrError(MAXON_SOURCE_LOCATION, "FindNodesByAssetId of a null graph"_s);
	// The matches are listed first: the callback may change the graph.
	std::vector<std::string> found;
	for (const Node& node : data->state.nodes)
	{
		if (AssetMatches(node.asset, assetId.GetCString(), exactId))
			found.push_back(node.id);
	}
	for (const std::string& id : found)
	{
		// A node removed by an earlier callback is skipped.
		if (data->FindNode(id) == nullptr)
			continue;
		const Result<Bool> more = callback(Graph::Handle(data, id));
		if (!more.IsOk())
			return more.GetError();
		// A callback returning false stops the search with false; an error from it is passed on,
		// and true means every match was visited.
		if (!more.GetValue())
			return false;
	}
	return true;
}
}  // namespace maxon
