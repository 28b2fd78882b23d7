// The node-graph API: a graph model (GraphModelRef) holds nodes made from assets; a node has
// a list of input ports and a list of output ports, a port may have child ports, an output port
// connects to input ports with wires. Every edit happens inside a transaction
// (GraphTransaction) that commits the edits or, when it goes uncommitted, rolls them back.
//
// A GraphNode is a handle: it names a node or port of a graph and is looked up anew at every
// call, so a handle to something that is gone (removed, or rolled back) is simply not valid.
// Handles keep their graph alive.
//
// Decisions of the stand-in where the host leaves them open:
// - edits (AddChild, Remove, Connect, SetDefaultValue) outside an open transaction return an
//   IllegalStateError; a graph has at most one open transaction, a second BeginTransaction
//   returns an IllegalStateError;
// - a node added with an empty child id gets "<last part of the asset id>@<n>", n counting up
//   from 1 in that graph ("texturesampler@3"); a child id that is taken is an IllegalArgumentError;
// - an input port takes one wire: connecting to an input that already has one replaces it (the
//   same wire connected again stays one wire, with the new modes), so a graph never holds two
//   wires into one input; the ports of one list (a node's inputs, its outputs, a port's children)
//   differ in their ids;
// - Commit with validate true checks that every wire joins an existing output port to an
//   existing input port; a commit that fails rolls the edits back and closes the transaction;
// - the calls return the stand-in's errors (UnexpectedError, IllegalArgumentError, ...) with a
//   message naming what was wrong; the harness can make each call fail (hosttest/nodes.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "c4d_core.h"
#include "maxon/datadictionary.h"
#include "maxon/delegate.h"

namespace maxon
{
namespace details
{
struct Graph;  // the stand-in's graph, host/src/nodes
}  // namespace details

class GraphModelRef;

// What a GraphNode stands for.
enum class NODE_KIND
{
	NONE = 0,         // an invalid handle
	NODE = 1,         // a true node (or the graph's root)
	INPORTLIST = 2,   // the list of a node's input ports
	OUTPORTLIST = 4,  // the list of a node's output ports
	INPORT = 8,       // an input port (or a child port of one)
	OUTPORT = 16      // an output port (or a child port of one)
};

// How a wire shows in each of its three places.
enum class WIRE_MODE : UChar
{
	NONE = 0,
	NORMAL = 16,
	ALL = 255
};

// The modes of one wire, one per place.
struct Wires
{
	// The places (indices); the stand-in's names.
	static constexpr Int CONNECTION = 0;
	static constexpr Int INHIBIT = 1;
	static constexpr Int HIDDEN = 2;
	static constexpr Int COUNT = 3;

	WIRE_MODE modes[COUNT] = {WIRE_MODE::NONE, WIRE_MODE::NONE, WIRE_MODE::NONE};

	constexpr Wires() = default;
	// The same mode in every place.
	constexpr explicit Wires(WIRE_MODE all) : modes{all, all, all} {}
	constexpr Wires(WIRE_MODE connection, WIRE_MODE inhibit, WIRE_MODE hidden) : modes{connection, inhibit, hidden} {}

	constexpr WIRE_MODE operator[](Int place) const { return modes[place]; }
	constexpr WIRE_MODE& operator[](Int place) { return modes[place]; }
	constexpr Bool operator==(const Wires& o) const
	{
		return modes[0] == o.modes[0] && modes[1] == o.modes[1] && modes[2] == o.modes[2];
	}
	constexpr Bool operator!=(const Wires& o) const { return !(*this == o); }
};

// A node or port of a graph (see the file comment).
class GraphNode
{
public:
	GraphNode() = default;  // invalid

	// True while the graph holds what the handle names.
	Bool IsValid() const;
	NODE_KIND GetKind() const;
	// The node's or port's own id; empty for the root, a port list or an invalid handle.
	Id GetId() const;
	// The graph; a null reference for an invalid handle.
	GraphModelRef GetGraph() const;

	// The node's input / output port list; an error for anything but a true node.
	Result<GraphNode> GetInputs() const;
	Result<GraphNode> GetOutputs() const;
	// The child with this id: a port of a port list, a child port of a port, a node of the root.
	// Not found: an invalid GraphNode (no error). An error for an invalid handle.
	Result<GraphNode> FindChild(const Id& id) const;

	// Deletes this true node with its wires (inside a transaction).
	Result<void> Remove() const;
	// Wires this output port to the input port target (reverse false), or the output port
	// target to this input port (reverse true), with the given modes (inside a transaction).
	Result<void> Connect(const GraphNode& target, Wires modes = Wires(WIRE_MODE::NORMAL), Bool reverse = false) const;
	// Sets the default value of this input port (inside a transaction).
	Result<void> SetDefaultValue(const Data& value) const;
	// The default value of this port; empty Data when none was set or the handle is invalid.
	Data GetDefaultValue() const;

	friend Bool operator==(const GraphNode& a, const GraphNode& b);
	friend Bool operator!=(const GraphNode& a, const GraphNode& b) { return !(a == b); }

private:
	friend class GraphModelInterface;
	friend struct details::Graph;
	enum class Side : UChar
	{
		NODE,
		INPUTS,
		OUTPUTS
	};
	GraphNode(std::shared_ptr<details::Graph> graph, std::string node, Side side = Side::NODE,
		std::vector<std::string> path = {})
		: _graph(std::move(graph)), _node(std::move(node)), _side(side), _path(std::move(path)) {}
	Result<GraphNode> PortList(Side side, const char* call) const;

	std::shared_ptr<details::Graph> _graph;
	std::string _node;               // node id; empty for the root
	Side _side = Side::NODE;         // the node itself or one of its port lists
	std::vector<std::string> _path;  // port ids from the port list down; empty for the list
};

// The edits of a graph between BeginTransaction and Commit. Destroyed (or assigned over)
// uncommitted, it rolls every edit back. It can be moved, not copied.
class GraphTransaction
{
public:
	GraphTransaction() = default;
	GraphTransaction(GraphTransaction&& other) noexcept;
	GraphTransaction& operator=(GraphTransaction&& other) noexcept;
	GraphTransaction(const GraphTransaction&) = delete;
	GraphTransaction& operator=(const GraphTransaction&) = delete;
	~GraphTransaction();

	// Applies the edits and closes the transaction. On failure the edits are rolled back, the
	// transaction is closed all the same and the error returned. An error when it is not open.
	Result<void> Commit(const DataDictionary& userData = DataDictionary(), Bool validate = true);

private:
	friend class GraphModelInterface;
	GraphTransaction(std::shared_ptr<details::Graph> graph, UInt serial) : _graph(std::move(graph)), _serial(serial) {}
	void Rollback();

	std::shared_ptr<details::Graph> _graph;
	UInt _serial = 0;  // which of the graph's transactions this is; 0 when closed
};

// The operations of a graph, reached through a GraphModelRef.
class GraphModelInterface
{
public:
	// Opens a transaction; an error for a null graph or when one is already open.
	Result<GraphTransaction> BeginTransaction(const DataDictionary& userData = DataDictionary()) const;
	// Adds a node of the asset under the root (inside a transaction); an empty childId lets
	// the graph choose a unique id. An error for an unknown asset or a taken id.
	Result<GraphNode> AddChild(const Id& childId, const Id& assetId, const DataDictionary& args = DataDictionary()) const;
	// The root, whose children are the graph's nodes; invalid for a null graph.
	GraphNode GetRoot() const;
	Bool IsReadOnly() const;

protected:
	GraphModelInterface() = default;
	explicit GraphModelInterface(std::shared_ptr<details::Graph> graph) : _graph(std::move(graph)) {}

	std::shared_ptr<details::Graph> _graph;
};

// A reference to a graph (shared: copies refer to the same graph); null by default.
class GraphModelRef : public GraphModelInterface
{
public:
	GraphModelRef() = default;
	explicit GraphModelRef(std::shared_ptr<details::Graph> graph) : GraphModelInterface(std::move(graph)) {}

	friend Bool operator==(const GraphModelRef& a, std::nullptr_t) { return a._graph == nullptr; }
	friend Bool operator!=(const GraphModelRef& a, std::nullptr_t) { return a._graph != nullptr; }
	friend Bool operator==(const GraphModelRef& a, const GraphModelRef& b) { return a._graph == b._graph; }
	friend Bool operator!=(const GraphModelRef& a, const GraphModelRef& b) { return a._graph != b._graph; }

	// The stand-in's graph (for the host's own areas).
	const std::shared_ptr<details::Graph>& GetStandInGraph() const { return _graph; }
};
}  // namespace maxon
