// The stand-in's node graphs, shared by the graph sources, the harness and the areas that hold
// graphs (node materials): a graph's state, its registry of node spaces and assets, the
// default graph of a space and a graph's JSON.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "c4d.h"
#include "hosttest/harness.h"
#include "hosttest/nodes.h"

namespace maxon::details
{
// An index of a list's items by their member id, kept beside the list: the place of the first item
// of each id, in an open-addressed table of places. It is one block of memory, so a copy of the
// list copies it at once, and finding an id costs a probe or two. The owner builds it anew when
// places change.
class IdIndex
{
public:
	static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

	// Indexes the first count items, with room for `room` items in all.
	template <typename Item>
	void Build(const std::vector<Item>& items, std::size_t count, std::size_t room)
	{
		std::size_t size = kSmallest;
		while (size < 2 * std::max(count, room))
			size *= 2;
		_slots.assign(size, 0);
		for (std::size_t place = 0; place < count; ++place)
			Insert(items, place);
	}

	// The place of the first item of the id; kNone when there is none.
	template <typename Item>
	std::size_t Find(const std::vector<Item>& items, const std::string& id) const
	{
		if (_slots.empty())
			return kNone;
		const std::size_t mask = _slots.size() - 1;
		for (std::size_t slot = std::hash<std::string>()(id) & mask;; slot = (slot + 1) & mask)
		{
			if (_slots[slot] == 0)
				return kNone;
			if (items[_slots[slot] - 1].id == id)
				return _slots[slot] - 1;
		}
	}

	// Indexes the list's last item; false, and nothing indexed, when an item of its id is indexed.
	template <typename Item>
	bool AddLast(const std::vector<Item>& items)
	{
		const std::size_t place = items.size() - 1;
		if (2 * items.size() > _slots.size())
			Build(items, place, 2 * items.size());
		return Insert(items, place);
	}

private:
	static constexpr std::size_t kSmallest = 16;

	template <typename Item>
	bool Insert(const std::vector<Item>& items, std::size_t place)
	{
		const std::string& id = items[place].id;
		const std::size_t mask = _slots.size() - 1;
		for (std::size_t slot = std::hash<std::string>()(id) & mask;; slot = (slot + 1) & mask)
		{
			if (_slots[slot] == 0)
			{
				_slots[slot] = static_cast<std::uint32_t>(place + 1);
				return true;
			}
			if (items[_slots[slot] - 1].id == id)
				return false;
		}
	}

	// Place + 1 of an item, 0 for an empty slot; the table at most half full. 32 bits: a graph comes
	// from a file of some megabytes, far from 4 billion nodes or ports.
	std::vector<std::uint32_t> _slots;
};

struct Port;

// The ports of a node's side or of a port, in their order, found by id. Ids and order are fixed
// when the list is made (only the ports' values change later), so a long list is indexed once.
class PortList
{
public:
	PortList() = default;
	explicit PortList(std::vector<Port> ports);

	std::vector<Port>::const_iterator begin() const;
	std::vector<Port>::const_iterator end() const;
	// The first port of the id; nullptr when there is none.
	Port* Find(const std::string& id);
	// The first port whose id an earlier port of the list has; nullptr when the ids differ.
	const Port* FirstRepeat();

private:
	// A short list is searched: an index of each would cost more than it saves.
	static constexpr std::size_t kIndexedFrom = 8;

	std::vector<Port> _ports;
	IdIndex _index;  // of long lists only
};

struct Port
{
	std::string id;
	Data value;  // the default value; empty until set
	PortList children;
};

inline std::vector<Port>::const_iterator PortList::begin() const { return _ports.begin(); }
inline std::vector<Port>::const_iterator PortList::end() const { return _ports.end(); }

struct Node
{
	std::string id;
	std::string asset;
	PortList inputs;
	PortList outputs;
};

// The nodes of a graph, in the order they were added, found by id. A copy is a list of its own
// with its own index, so that a rollback point holds both.
class NodeList
{
public:
	std::vector<Node>::const_iterator begin() const { return _nodes.begin(); }
	std::vector<Node>::const_iterator end() const { return _nodes.end(); }
	std::size_t size() const { return _nodes.size(); }

	// Makes room for count nodes in all, so that adding them moves none.
	void Reserve(std::size_t count);
	// nullptr when there is no node of the id.
	Node* Find(const std::string& id);
	// Adds the node at the end; false, and nothing added, when the list has a node of its id.
	bool Add(Node node);
	// Takes the node of the id out; the others keep their order.
	void Remove(const std::string& id);

private:
	std::vector<Node> _nodes;
	IdIndex _index;
};

// A wire from an output port to an input port; a port is named by its node and its path of
// ids below the node's port list. An input takes at most one wire.
struct WireEnd
{
	std::string node;
	std::vector<std::string> port;
	bool operator==(const WireEnd&) const = default;
};
struct Wire
{
	WireEnd from;
	WireEnd to;
	Wires modes;
};

// Everything a transaction can change, so that a copy of it is a rollback point.
struct GraphState
{
	NodeList nodes;
	std::vector<Wire> wires;
	Int generated = 0;  // the last n of the ids the graph chose
};

struct Graph
{
	Graph() { ++live; }
	~Graph()
	{
		--live;
		if (open != 0)
			--openTransactions;
	}
	Graph(const Graph&) = delete;
	Graph& operator=(const Graph&) = delete;

	// Graphs alive now, and how many of them have an open transaction (for the harness).
	inline static long long live = 0;
	inline static long long openTransactions = 0;

	std::string space;
	GraphState state;
	GraphState saved;  // the state when the open transaction began
	UInt open = 0;     // serial of the open transaction; 0 for none
	UInt lastSerial = 0;

	Node* FindNode(const std::string& id);
	const Node* FindNode(const std::string& id) const { return const_cast<Graph*>(this)->FindNode(id); }
	// The port a handle's side and path name; nullptr when it is not there.
	static Port* FindPort(PortList& list, const std::vector<std::string>& path);

	static GraphNode Handle(std::shared_ptr<Graph> graph, std::string node) { return GraphNode(std::move(graph), std::move(node)); }
};
}  // namespace maxon::details

namespace hostnodes
{
// Levels of ports a node may have: an asset's ports nest a level or two. A graph file that nests
// them deeper is not one of ours, and an asset that does is not registered, so that every graph
// the host saves reads back.
constexpr std::size_t kMaxPortDepth = 16;

// What the host knows of node spaces and assets, and what the harness leaves out.
struct Registry
{
	std::map<std::string, hosttest::NodeAsset> assets;
	std::map<std::string, hosttest::NodeSpace> spaces;
	std::set<std::pair<std::string, std::string>> omittedPorts;  // (asset, port id)
	std::set<std::string> omittedNodes;                          // assets
};
Registry& TheRegistry();

// The error of a call that the harness made fail.
maxon::Error InjectedError(const char* call, maxon::SourceLocation where);
// Checks the fault of kind for the call: its error, or no error.
maxon::Error Fault(hosttest::FaultKind kind, const char* call, maxon::SourceLocation where);

// Adds ResetNodes to ResetHost, once; every entry point of the area that reaches the registry
// calls it first.
void UseNodeState();
// Forgets every node space and asset, and every omission (harness.cpp).
void ResetNodes();
// The registered asset; nullptr when there is none.
const hosttest::NodeAsset* FindAsset(const std::string& id);
// A node of the asset with the harness's omissions applied.
maxon::details::Node MakeNode(const std::string& id, const hosttest::NodeAsset& asset);

// A new graph holding the space's default graph, with the harness's omissions applied; an
// error for an unknown space or a default node of an unknown asset.
maxon::Result<std::shared_ptr<maxon::details::Graph>> BuildDefaultGraph(const maxon::Id& spaceId);
// A graph of its own with the same nodes, wires and values (for a copy of its holder); an
// open transaction is not copied: the copy holds what was committed.
std::shared_ptr<maxon::details::Graph> CopyGraph(const maxon::details::Graph& graph);

// A graph as JSON, the keys in the order the scene dump shows them, and back (graph_json.cpp);
// nullptr for JSON that is not a graph of that shape, with why in reason (when given): a sentence
// without the graph's space, e.g. "two nodes have the id \"extra\"" or "a second wire into
// \"output.surface\", which takes one".
nlohmann::ordered_json GraphToJson(const maxon::details::Graph& graph);
nlohmann::ordered_json DataToJson(const maxon::Data& value);
std::shared_ptr<maxon::details::Graph> GraphFromJson(const nlohmann::json& j, const std::string& space,
	std::string* reason = nullptr);
// The graph as a person reads it: its nodes in order, each with the inputs that have a value or a
// wire, a line each starting with indent.
void DescribeGraph(const maxon::details::Graph& graph, std::string& out, const std::string& indent);
}  // namespace hostnodes
