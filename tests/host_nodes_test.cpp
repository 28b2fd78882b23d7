// Node graphs of the stand-in: the error idiom, delegates with their storage handlers, graphs
// made from a node space's default graph, transactions that roll back, ports, wires, default
// values, the node search, every call failing on request, and node materials with their graphs
// in the scene (dump, undo, scene files).
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "hosttest/nodes.h"
#include "hosttest/scene.h"
#include "testutil.h"

namespace
{
using hosttest::FaultKind;
using maxon::Data;
using maxon::Error;
using maxon::GraphNode;
using maxon::Id;
using maxon::NODE_KIND;
using maxon::Result;
using maxon::Wires;
using maxon::WIRE_MODE;

// The id that SetUp registers the space under and that graphs and materials look it up by.
const char* const kSpace = "test.space";

// A small space in the shape of a render engine's: a material node wired to an output node,
// with a node of another kind in front of them.
class HostNodes : public testutil::HostTest
{
protected:
	// Registers four assets and a space whose default graph holds extra, material and output, in
	// that order, with the one wire material.out to output.surface. Only test.sampler has a port
	// with child ports: tex0 holds path and gamma.
	void SetUp() override
	{
		hosttest::RegisterNodeAsset({"test.extra", {{"a", {}}}, {{"b", {}}}});
		hosttest::RegisterNodeAsset({"test.material", {{"color", {}}, {"weight", {}}}, {{"out", {}}}});
		hosttest::RegisterNodeAsset({"test.output", {{"surface", {}}}, {}});
		hosttest::RegisterNodeAsset({"test.sampler", {{"tex0", {{"path", {}}, {"gamma", {}}}}}, {{"out", {}}}});
		hosttest::RegisterNodeSpace({kSpace,
			{{"extra", "test.extra"}, {"material", "test.material"}, {"output", "test.output"}},
			{{"material", "out", "output", "surface"}}});
	}

	// A fresh graph from the space's default graph. The EXPECT marks a null graph as a failure but
	// still returns it.
	maxon::nodes::NodesGraphModelRef Graph()
	{
		maxon::nodes::NodesGraphModelRef graph = hosttest::NewGraph(kSpace);
		EXPECT_TRUE(graph != nullptr);
		return graph;
	}

	// Looks up the input or output list, then the port by id. A missing port gives an OK result
	// holding an invalid node, so callers test IsValid.
	static GraphNode Port(const GraphNode& node, bool input, const char* id)
	{
		Result<GraphNode> list = input ? node.GetInputs() : node.GetOutputs();
		EXPECT_OK(list);
		Result<GraphNode> port = list.GetValue().FindChild(Id(id));
		EXPECT_OK(port);
		return port.GetValue();
	}

	// Looks up a node below the graph's root by id. As with ports, a missing node is an OK result
	// holding an invalid node.
	static GraphNode Node(const maxon::GraphModelRef& graph, const char* id)
	{
		Result<GraphNode> node = graph.GetRoot().FindChild(Id(id));
		EXPECT_OK(node);
		return node.GetValue();
	}
};

// One port "p" in each list, levels deep: the first level is the list itself.
std::vector<hosttest::PortSpec> NestedPorts(int levels)
{
	std::vector<hosttest::PortSpec> ports;
	// Builds from the inside out, wrapping the previous list in a new "p" each pass. Zero levels
	// give an empty list; two give [p [p []]].
	for (int level = 0; level < levels; ++level)
		ports = {{"p", std::move(ports)}};
	return ports;
}

// The JSON the host writes for a fresh graph: nodes in the space's order, every port with a
// children list, and the default wire with one mode number for each of its three parts.
const std::string kDefaultGraph =
	R"({"nodes":[)"
	R"({"id":"extra","asset":"test.extra","inputs":[{"id":"a","children":[]}],"outputs":[{"id":"b","children":[]}]},)"
	R"({"id":"material","asset":"test.material","inputs":[{"id":"color","children":[]},{"id":"weight","children":[]}],)"
	R"("outputs":[{"id":"out","children":[]}]},)"
	R"({"id":"output","asset":"test.output","inputs":[{"id":"surface","children":[]}],"outputs":[]}],)"
	R"("wires":[{"from":["material","out"],"to":["output","surface"],"modes":[16,16,16]}]})";

// ---- the error idiom -----------------------------------------------------------------------

Result<Int32> Half(Int32 value, Int32* line)
{
	if (value % 2 != 0)
	{
		*line = __LINE__ + 1;
		// The line stored just above names this return, where MAXON_SOURCE_LOCATION records the
		// error's place.
		return maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "odd"_s);
	}
	return value / 2;
}

Result<Int32> Quarter(Int32 value, Int32* line, bool* after)
{
	// iferr_scope is needed before iferr_return can pass an error up from this function.
	iferr_scope;
	// For 8 the halves are 4 and then 2. For 6 the first half is 3, so the second Half fails, the
	// function returns there, and *after stays false.
	const Int32 half = Half(value, line) iferr_return;
	const Int32 quarter = Half(half, line) iferr_return;
	*after = true;
	return quarter;
}

Result<void> Throws(Int32* line)
{
	// Here too the line set just above is where iferr_throw records the error before returning it.
	iferr_scope;
	*line = __LINE__ + 1;
	iferr_throw(maxon::OutOfMemoryError(MAXON_SOURCE_LOCATION, "no room"_s));
}

TEST_F(HostNodes, ErrorsPassUpUnchangedWithMessageAndSourceLocation)
{
	Int32 line = 0;
	bool after = false;
	const Result<Int32> ok = Quarter(8, &line, &after);
	EXPECT_OK(ok);
	EXPECT_EQ(ok.GetValue(), 2);
	EXPECT_TRUE(after);

	after = false;
	const Result<Int32> failed = Quarter(6, &line, &after);
	ASSERT_FAILED(failed);
	EXPECT_FALSE(after) << "the function went on after an error";
	EXPECT_ERROR_KIND(failed, maxon::ERROR_KIND::UNEXPECTED);
	EXPECT_EQ(failed.GetError().GetMessage(), "odd"_s);
	// The error keeps this test file as its source location, not the file of the code that passed
	// it up.
	EXPECT_STREQ(failed.GetError().GetLocation().file, __FILE__);
	EXPECT_EQ(failed.GetError().GetLocation().line, line);
	// ToString joins file, line and message as "file:line: message".
	EXPECT_EQ(failed.GetError().ToString().GetUtf8(), std::string(__FILE__) + ":" + std::to_string(line) + ": odd");

	const Result<void> thrown = Throws(&line);
	EXPECT_ERROR_KIND(thrown, maxon::ERROR_KIND::OUT_OF_MEMORY);
	EXPECT_EQ(thrown.GetError().GetMessage(), "no room"_s);
	EXPECT_EQ(thrown.GetError().GetLocation().line, line);
}

TEST_F(HostNodes, IferrHandlesAnErrorWhereItHappens)
{
	Int32 line = 0;
	std::string seen;
	// The body runs only when the call fails, with the error available as err.
	iferr (Half(3, &line))
		seen = err.GetMessage().GetUtf8();
	EXPECT_EQ(seen, "odd");

	Int32 got = 0;
	// ifnoerr binds the value only on success. Half(5) fails below, so got keeps its 2.
	ifnoerr (const Int32 half = Half(4, &line))
		got = half;
	EXPECT_EQ(got, 2);
	ifnoerr (const Int32 half = Half(5, &line))
		got = half;
	EXPECT_EQ(got, 2);

	bool handled = false;
	// With a declaration, the value is reachable in the else branch, where the call succeeded.
	// Here 10 gives 5.
	iferr (const Int32 half = Half(10, &line))
		handled = true;
	else
		got = half;
	EXPECT_FALSE(handled);
	EXPECT_EQ(got, 5);

	// iferr_ignore discards the error on purpose, with the reason written beside it.
	Half(7, &line) iferr_ignore("the value is not needed");
}

// Passes an error in the list up unchanged. Otherwise it returns the first value, or -1 for an
// empty list.
Result<Int32> FirstOf(const Result<const std::vector<Int32>&>& list)
{
	iferr_scope;
	const std::vector<Int32>& values = list iferr_return;
	return values.empty() ? -1 : values.front();
}

// A call that hands out a reference, taken with iferr_return straight from the call.
Result<const std::vector<Int32>&> Held(const std::vector<Int32>& values, Bool fail)
{
	// A failure returns an error. Otherwise the Result refers to the caller's own vector.
	if (fail)
		return maxon::NullptrError(MAXON_SOURCE_LOCATION, "none held"_s);
	return values;
}

// iferr_return on a reference result binds the caller's vector itself, so data() is the caller's
// buffer, as the test checks.
Result<const Int32*> AddressOfFirst(const std::vector<Int32>& values, Bool fail)
{
	iferr_scope;
	const std::vector<Int32>& held = Held(values, fail) iferr_return;
	return held.data();
}

TEST_F(HostNodes, AReferenceResultHandsOutTheReferencedValue)
{
	const std::vector<Int32> values{4, 5};
	const Result<const std::vector<Int32>&> ref(values);
	EXPECT_EQ(&ref.GetValue(), &values);
	EXPECT_EQ(FirstOf(ref).GetValue(), 4);
	EXPECT_EQ(AddressOfFirst(values, false).GetValue(), values.data());
	EXPECT_EQ(AddressOfFirst(values, true).GetError().GetMessage(), "none held"_s);
	// An error converts directly into the reference Result, and FirstOf passes it out with its
	// message.
	const Result<Int32> failed = FirstOf(maxon::NullptrError(MAXON_SOURCE_LOCATION, "none"_s));
	EXPECT_EQ(failed.GetError().GetMessage(), "none"_s);
}

// ---- delegates -----------------------------------------------------------------------------

struct HandlerCalls
{
	// Counts the storage handler's calls per mode. Each test that uses them resets the global
	// first.
	int copies = 0, moves = 0, destructs = 0, sizes = 0;
};
HandlerCalls g_calls;

// A handler for a capture that is one pointer: copy and move copy it, nothing else is done.
Int OnePointerStorage(maxon::DELEGATE_STORAGE_MODE mode, void* target, void* source)
{
	switch (mode)
	{
		case maxon::DELEGATE_STORAGE_MODE::COPY:
			++g_calls.copies;
			// The capture is exactly one pointer, as the static_assert in the test checks, so
			// copying that many bytes copies it whole.
			std::memcpy(target, source, sizeof(void*));
			return 0;
		case maxon::DELEGATE_STORAGE_MODE::MOVE:
			++g_calls.moves;
			std::memcpy(target, source, sizeof(void*));
			return 0;
		case maxon::DELEGATE_STORAGE_MODE::DESTRUCT:
			++g_calls.destructs;
			// A capture that only refers to its list owns nothing, so ending it only counts the
			// call.
			return 0;
		case maxon::DELEGATE_STORAGE_MODE::SIZE:
			++g_calls.sizes;
			// Reports the capture's size, which the delegate asks for once when it is built from
			// the lambda.
			return static_cast<Int>(sizeof(void*));
	}
	return 0;
}

TEST_F(HostNodes, DelegateCallsItsStorageHandlerForEveryCopyMoveAndEnd)
{
	g_calls = HandlerCalls();
	maxon::BaseArray<Int32> seen;
	{
		// Captures seen by reference, which makes it one pointer. It returns true while the value
		// is below 3, so 1 continues and 5 stops.
		const auto collect = [&seen](const Int32& value) -> Result<Bool> {
			iferr_scope;
			seen.Append(value) iferr_return;
			return value < 3;
		};
		static_assert(sizeof(collect) == sizeof(void*));
		// Building from the lambda asks SIZE once and COPY once.
		maxon::ValueReceiver<const Int32&> receiver(collect, &OnePointerStorage);
		EXPECT_EQ(g_calls.copies, 1);
		EXPECT_EQ(g_calls.sizes, 1);

		maxon::ValueReceiver<const Int32&> copy(receiver);
		EXPECT_EQ(g_calls.copies, 2);
		// A move asks MOVE for the new capture and DESTRUCT for the old one, which leaves the
		// source empty.
		maxon::ValueReceiver<const Int32&> moved(std::move(copy));
		EXPECT_EQ(g_calls.moves, 1);
		EXPECT_EQ(g_calls.destructs, 1) << "the moved-from capture ends";
		EXPECT_TRUE(copy.IsEmpty());

		EXPECT_TRUE(moved(1).GetValue());
		EXPECT_FALSE(receiver(5).GetValue());
		// Copy-assigning ends the target's capture first (destructs 2) and then copies the
		// receiver's (copies 3).
		moved = receiver;
		EXPECT_EQ(g_calls.destructs, 2);
		EXPECT_EQ(g_calls.copies, 3);
	}
	// Leaving the block ends receiver and moved, giving 4 destructs. The empty copy adds none.
	EXPECT_EQ(g_calls.destructs, 4);
	ASSERT_EQ(seen.GetCount(), 2);
	EXPECT_EQ(seen[0], 1);
	EXPECT_EQ(seen[1], 5);
}

TEST_F(HostNodes, DelegateFromALambdaOwnsACopyOfItsCapture)
{
	auto counter = std::make_shared<int>(0);
	// Calling an empty delegate returns a NULLPTR error instead of calling anything.
	maxon::Delegate<Result<Bool>(Int32)> add;
	EXPECT_TRUE(add.IsEmpty());
	EXPECT_ERROR_KIND(add(1), maxon::ERROR_KIND::NULLPTR);
	{
		// The delegate keeps its own copy of the lambda. After the temporary lambda ends, the
		// counter is held by counter and that copy, a use count of 2.
		add = [counter](Int32 n) {
			*counter += n;
			return true;
		};
	}
	EXPECT_EQ(counter.use_count(), 2);
	// Copying the delegate copies the capture, adding a third holder.
	maxon::Delegate<Result<Bool>(Int32)> other = add;
	EXPECT_EQ(counter.use_count(), 3);
	EXPECT_TRUE(other(2).GetValue());
	EXPECT_TRUE(add(3).GetValue());
	EXPECT_EQ(*counter, 5);
	// Assigning empty delegates ends both captures, so only the local holder remains.
	other = maxon::Delegate<Result<Bool>(Int32)>();
	add = maxon::Delegate<Result<Bool>(Int32)>();
	EXPECT_EQ(counter.use_count(), 1);
}

// ---- graphs --------------------------------------------------------------------------------

TEST_F(HostNodes, DefaultGraphHoldsTheSpacesNodesAndWires)
{
	const auto graph = Graph();
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
	EXPECT_FALSE(graph.IsReadOnly());
	// An unknown space gives a null graph, and a null graph's JSON is "null".
	EXPECT_TRUE(hosttest::NewGraph("no.such.space") == nullptr);
	EXPECT_EQ(hosttest::GraphJson(maxon::GraphModelRef()), "null");
}

TEST_F(HostNodes, NodesAndPortsAreFoundByIdAndAMissingOneIsInvalid)
{
	const auto graph = Graph();
	const GraphNode material = Node(graph, "material");
	EXPECT_EQ(material.GetKind(), NODE_KIND::NODE);
	EXPECT_EQ(material.GetId(), Id("material"));
	EXPECT_EQ(hosttest::AssetOf(material), "test.material");
	EXPECT_TRUE(material.GetGraph() == graph);

	// Each port list is a node of its own kind, distinct from the ports inside it.
	EXPECT_EQ(material.GetInputs().GetValue().GetKind(), NODE_KIND::INPORTLIST);
	EXPECT_EQ(material.GetOutputs().GetValue().GetKind(), NODE_KIND::OUTPORTLIST);
	const GraphNode color = Port(material, true, "color");
	EXPECT_EQ(color.GetKind(), NODE_KIND::INPORT);
	EXPECT_EQ(color.GetId(), Id("color"));
	EXPECT_EQ(Port(material, false, "out").GetKind(), NODE_KIND::OUTPORT);
	// The id of an output is not found in the input list.
	EXPECT_FALSE(Port(material, true, "out").IsValid()) << "an output is no input";
	EXPECT_FALSE(Port(material, true, "nothing").IsValid());
	EXPECT_FALSE(Node(graph, "nothing").IsValid());

	// A child port of a port.
	auto transaction = graph.BeginTransaction(maxon::DataDictionary());
	ASSERT_OK(transaction);
	// An empty id asks the graph to generate one. Adding needs the transaction opened just above.
	const GraphNode added = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	const GraphNode tex = Port(added, true, "tex0");
	const Result<GraphNode> path = tex.FindChild(Id("path"));
	ASSERT_OK(path);
	EXPECT_EQ(path.GetValue().GetKind(), NODE_KIND::INPORT);
	// A missing child port is an OK result holding an invalid node, just as at the top level.
	EXPECT_FALSE(tex.FindChild(Id("other")).GetValue().IsValid());

	// Long port lists, at the top and below a port, are searched alike.
	hosttest::PortSpec many{"many", {}};
	// Forty ports at the top and forty below "many" check that long lists are searched the same
	// way at both levels.
	std::vector<hosttest::PortSpec> inputs;
	for (int i = 0; i < 40; ++i)
	{
		inputs.push_back({"in" + std::to_string(i), {}});
		many.children.push_back({"child" + std::to_string(i), {}});
	}
	inputs.push_back(many);
	hosttest::RegisterNodeAsset({"test.wide", inputs, {}});
	// An asset registered after the graph was made can still be added to it.
	const GraphNode wide = graph.AddChild(Id("wide"), Id("test.wide"), maxon::DataDictionary()).GetValue();
	for (const std::string id : {"in0", "in17", "in39", "many"})
		EXPECT_EQ(Port(wide, true, id.c_str()).GetId(), Id(id.c_str())) << id;
	EXPECT_FALSE(Port(wide, true, "in40").IsValid());
	EXPECT_EQ(Port(wide, true, "many").FindChild(Id("child39")).GetValue().GetKind(), NODE_KIND::INPORT);
	// A child list holds only its own ports, not those of the top-level list.
	EXPECT_FALSE(Port(wide, true, "many").FindChild(Id("in0")).GetValue().IsValid());

	// Calls on what is not there.
	EXPECT_FAILED(GraphNode().FindChild(Id("x")));
	EXPECT_FAILED(GraphNode().GetInputs());
	// A port has no port lists, so asking one for its outputs fails.
	EXPECT_FAILED(color.GetOutputs());
	EXPECT_FALSE(GraphNode().IsValid());
	EXPECT_EQ(GraphNode().GetKind(), NODE_KIND::NONE);
}

TEST_F(HostNodes, AddedNodesGetUniqueIdsAndCommitKeepsThem)
{
	const auto graph = Graph();
	// The open transaction is recorded on the graph until it is committed or ends.
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	EXPECT_TRUE(hosttest::HasOpenTransaction(graph));
	const GraphNode a = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	const GraphNode b = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	const GraphNode c = graph.AddChild(Id("mine"), Id("test.material"), maxon::DataDictionary()).GetValue();
	// Generated ids take the asset's last name part and a count per graph starting at 1.
	EXPECT_EQ(a.GetId(), Id("sampler@1"));
	EXPECT_EQ(b.GetId(), Id("sampler@2"));
	EXPECT_EQ(c.GetId(), Id("mine"));
	// A repeated explicit id and an unknown asset are both refused as ILLEGAL_ARGUMENT.
	EXPECT_ERROR_KIND(graph.AddChild(Id("mine"), Id("test.material"), maxon::DataDictionary()), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_ERROR_KIND(graph.AddChild(Id(), Id("no.such.asset"), maxon::DataDictionary()), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));
	EXPECT_FALSE(hosttest::HasOpenTransaction(graph));
	EXPECT_TRUE(a.IsValid());
	EXPECT_TRUE(Node(graph, "mine").IsValid());
	// A committed transaction is closed, so a second Commit is an ILLEGAL_STATE error.
	EXPECT_ERROR_KIND(transaction.Commit(), maxon::ERROR_KIND::ILLEGAL_STATE) << "a transaction commits once";

	// Many more, then some taken out again: every node left is found by its id, in its place.
	transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// The commit kept sampler@1 and @2, so the count carries on from 3.
	for (int i = 3; i <= 100; ++i)
		EXPECT_EQ(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue().GetId(),
			Id(("sampler@" + std::to_string(i)).c_str()));
	// Removes the ten nodes sampler@10, @20, ... up to @100.
	for (int i = 10; i <= 100; i += 10)
		EXPECT_OK(Node(graph, ("sampler@" + std::to_string(i)).c_str()).Remove());
	EXPECT_OK(transaction.Commit());
	const nlohmann::json nodes = nlohmann::json::parse(hosttest::GraphJson(graph))["nodes"];
	// 3 default nodes, plus a, b and mine, plus 98 samplers (3 to 100), less the 10 removed,
	// leaves 94.
	ASSERT_EQ(nodes.size(), 3u + 3u + 98u - 10u);
	for (const nlohmann::json& node : nodes)
		EXPECT_EQ(Node(graph, node["id"].get<std::string>().c_str()).GetId(), Id(node["id"].get<std::string>().c_str()));
	// Nodes stay in the order they were added, and @100 was removed, so @99 is last.
	EXPECT_EQ(nodes.back()["id"], "sampler@99");
	EXPECT_FALSE(Node(graph, "sampler@50").IsValid());
}

TEST_F(HostNodes, AnUncommittedTransactionRollsEveryEditBack)
{
	const auto graph = Graph();
	GraphNode added;
	{
		// The transaction lives only inside this block and is never committed, so leaving the
		// block rolls it back.
		auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
		added = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
		EXPECT_OK(Port(added, false, "out").Connect(Port(Node(graph, "material"), true, "color"), Wires(WIRE_MODE::NORMAL), false));
		EXPECT_OK(Port(Node(graph, "material"), true, "weight").SetDefaultValue(Data(0.5)));
		EXPECT_OK(Node(graph, "extra").Remove());
		// Edits are visible in the graph while the transaction is open.
		EXPECT_NE(hosttest::GraphJson(graph), kDefaultGraph);
	}
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
	// A handle to the rolled-back node is invalid rather than pointing to a node that is gone.
	EXPECT_FALSE(added.IsValid()) << "a handle to a rolled-back node is not valid";
	EXPECT_FALSE(hosttest::HasOpenTransaction(graph));
	for (const std::string id : {"extra", "material", "output"})
		EXPECT_EQ(hosttest::AssetOf(Node(graph, id.c_str())), "test." + id) << "the rolled-back graph finds " << id;

	// Assigning over an open transaction ends it the same way; the generated ids start again.
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	EXPECT_OK(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()));
	// Assigning an empty transaction ends the open one without a commit, which rolls its edit
	// back.
	transaction = maxon::GraphTransaction();
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
	transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// The rollback also resets the id count, so the next generated id is sampler@1 again.
	EXPECT_EQ(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue().GetId(), Id("sampler@1"));
}

TEST_F(HostNodes, EditsNeedTheOneOpenTransaction)
{
	const auto graph = Graph();
	const GraphNode material = Node(graph, "material");
	// Every edit without an open transaction is an ILLEGAL_STATE error and leaves the graph
	// unchanged.
	EXPECT_ERROR_KIND(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()), maxon::ERROR_KIND::ILLEGAL_STATE);
	EXPECT_ERROR_KIND(material.Remove(), maxon::ERROR_KIND::ILLEGAL_STATE);
	EXPECT_ERROR_KIND(Port(material, true, "weight").SetDefaultValue(Data(1.0)), maxon::ERROR_KIND::ILLEGAL_STATE);
	EXPECT_ERROR_KIND(Port(material, false, "out").Connect(Port(Node(graph, "extra"), true, "a")), maxon::ERROR_KIND::ILLEGAL_STATE);
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);

	// first stays open until the test ends, so the second BeginTransaction finds it and is
	// refused.
	auto first = graph.BeginTransaction(maxon::DataDictionary());
	ASSERT_OK(first);
	EXPECT_ERROR_KIND(graph.BeginTransaction(maxon::DataDictionary()), maxon::ERROR_KIND::ILLEGAL_STATE);
	// A null model gives NULLPTR, both for opening a transaction and for adding a node.
	EXPECT_ERROR_KIND(maxon::GraphModelRef().BeginTransaction(maxon::DataDictionary()), maxon::ERROR_KIND::NULLPTR);
	EXPECT_ERROR_KIND(maxon::GraphModelRef().AddChild(Id(), Id("test.sampler")), maxon::ERROR_KIND::NULLPTR);
}

TEST_F(HostNodes, WiresRunFromAnOutputToAnInputThatTakesOne)
{
	const auto graph = Graph();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	const GraphNode extraOut = Port(Node(graph, "extra"), false, "b");
	const GraphNode materialOut = Port(Node(graph, "material"), false, "out");
	const GraphNode color = Port(Node(graph, "material"), true, "color");
	const GraphNode surface = Port(Node(graph, "output"), true, "surface");

	// Wiring from the input color to an output with false as the last argument is refused.
	EXPECT_ERROR_KIND(color.Connect(extraOut, Wires(WIRE_MODE::NORMAL), false), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_ERROR_KIND(extraOut.Connect(materialOut), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	// The same call with true wires extra.b into color. The JSON below shows that this argument
	// turns the direction of the call round.
	EXPECT_OK(color.Connect(extraOut, Wires(WIRE_MODE::NORMAL), true));
	// A second wire into the surface replaces the default one, a third the second; the same wire
	// again stays one wire, with the new modes.
	EXPECT_OK(extraOut.Connect(surface, Wires(WIRE_MODE::NORMAL), false));
	// Replaces extra's wire into surface, since an input takes only one wire.
	EXPECT_OK(materialOut.Connect(surface));
	// The same ends again keep a single wire, whose modes become 16, 0, 255.
	EXPECT_OK(materialOut.Connect(surface, Wires(WIRE_MODE::NORMAL, WIRE_MODE::NONE, WIRE_MODE::ALL), false));
	// A port of another graph cannot be wired to.
	EXPECT_FAILED(extraOut.Connect(Port(hosttest::NewGraph(kSpace).GetRoot().FindChild(Id("output")).GetValue(), true, "surface")));
	EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));

	const std::string json = hosttest::GraphJson(graph);
	// The replaced surface wire is listed after the color wire, in the order the wires were last
	// made.
	EXPECT_EQ(nlohmann::ordered_json::parse(json)["wires"].dump(),
		R"([{"from":["extra","b"],"to":["material","color"],"modes":[16,16,16]},)"
		R"({"from":["material","out"],"to":["output","surface"],"modes":[16,0,255]}])");
	// What the calls make, the graph reader reads back.
	std::string reason;
	// Reading the JSON back and writing it again gives the same text.
	EXPECT_EQ(hosttest::GraphJson(hosttest::ReadGraph(json, kSpace, &reason)), json) << reason;
}

TEST_F(HostNodes, DefaultValuesKeepTheirTypes)
{
	const auto graph = Graph();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	const GraphNode sampler = graph.AddChild(Id("s"), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	const GraphNode path = Port(sampler, true, "tex0").FindChild(Id("path")).GetValue();
	const GraphNode material = Node(graph, "material");
	// A child port of a port takes a default value like any input.
	EXPECT_OK(path.SetDefaultValue(Data("/sets/a b/card.hdr"_s)));
	EXPECT_OK(Port(material, true, "weight").SetDefaultValue(Data(0.5)));
	EXPECT_OK(Port(material, true, "color").SetDefaultValue(Data(maxon::Vector64(1.0, 0.5, 0.0))));
	// Output ports take no default value.
	EXPECT_ERROR_KIND(Port(material, false, "out").SetDefaultValue(Data(1.0)), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));

	EXPECT_EQ(Port(material, true, "weight").GetDefaultValue().Get<Float64>().GetValue(), 0.5);
	// Get reads only the stored type: a Float64 is not read as a Vector64.
	EXPECT_FAILED(Port(material, true, "weight").GetDefaultValue().Get<maxon::Vector64>());
	EXPECT_TRUE(Port(material, true, "color").GetDefaultValue().Is<maxon::Vector64>());
	EXPECT_TRUE(Port(material, false, "out").GetDefaultValue().IsEmpty());

	const nlohmann::ordered_json json = nlohmann::ordered_json::parse(hosttest::GraphJson(graph));
	// Node 1 is material. A port's value is written with its type name and comes before its
	// children.
	EXPECT_EQ(json["nodes"][1]["inputs"].dump(),
		R"([{"id":"color","value":{"type":"Vector64","value":[1.0,0.5,0.0]},"children":[]},)"
		R"({"id":"weight","value":{"type":"Float64","value":0.5},"children":[]}])");
	// Node 3 is the sampler added as "s". The gamma port has no value, so it has no "value" key.
	EXPECT_EQ(json["nodes"][3]["inputs"].dump(),
		R"([{"id":"tex0","children":[{"id":"path","value":{"type":"String","value":"/sets/a b/card.hdr"},"children":[]},)"
		R"({"id":"gamma","children":[]}]}])");

	// Every value a call sets, the graph reader reads back from what the graph's JSON says of it:
	// numbers that are not finite and texts of bytes that are not UTF-8 as containers write them.
	maxon::String nul = "nul"_s;
	// A NUL inside the string checks that the string is not cut at that character when written or
	// read.
	nul += U'\0';
	const struct
	{
		Data value;
		const char* json;
		bool nan;  // equal to nothing, itself included: the JSON alone is compared
	} values[] = {
		{Data(true), R"({"type":"Bool","value":true})", false},
		{Data(Int32(-7)), R"({"type":"Int32","value":-7})", false},
		{Data(Int64(1) << 40), R"({"type":"Int64","value":1099511627776})", false},
		{Data(0.1 + 0.2), R"({"type":"Float64","value":0.30000000000000004})", false},
		{Data(-INFINITY), R"({"type":"Float64","value":"-inf"})", false},
		{Data(static_cast<Float64>(NAN)), R"({"type":"Float64","value":"nan"})", true},
		{Data(maxon::Vector64(INFINITY, -0.0, 1e300)), R"({"type":"Vector64","value":["inf",-0.0,1e+300]})", false},
		{Data(nul), R"({"type":"String","value":"nul\u0000"})", false},
		{Data(maxon::String::FromSystemBytes("/sets/caf\xE9/sky.hdr", 18)),
			R"({"type":"String","value":"/sets/café/sky.hdr","bytes":"2f736574732f636166e92f736b792e686472"})", false},
		{Data(Id("a.b")), R"({"type":"Id","value":"a.b"})", false},
	};
	// Each row sets the weight in its own committed transaction, then checks the weight's JSON,
	// which is input 1 of node 1.
	for (const auto& row : values)
	{
		auto set = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
		SCOPED_TRACE(row.json);
		EXPECT_OK(Port(material, true, "weight").SetDefaultValue(row.value));
		EXPECT_OK(set.Commit(maxon::DataDictionary(), true));
		const std::string text = hosttest::GraphJson(graph);
		EXPECT_EQ(nlohmann::ordered_json::parse(text)["nodes"][1]["inputs"][1]["value"].dump(), row.json);
		std::string reason;
		// The read graph must write the same text. The message shows the reader's reason if it
		// refused.
		const maxon::nodes::NodesGraphModelRef read = hosttest::ReadGraph(text, kSpace, &reason);
		EXPECT_EQ(hosttest::GraphJson(read), text) << reason;
		// A refused read gives null, which the JSON check has already reported. NaN is skipped
		// here because it equals nothing.
		if (read != nullptr && !row.nan)
		{
			EXPECT_EQ(Port(Node(read, "material"), true, "weight").GetDefaultValue(), row.value);
		}
	}
}

TEST_F(HostNodes, RemoveTakesTheNodeWithItsWires)
{
	const auto graph = Graph();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	const GraphNode material = Node(graph, "material");
	// Neither a port nor the root can be removed.
	EXPECT_ERROR_KIND(Port(material, true, "color").Remove(), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_ERROR_KIND(graph.GetRoot().Remove(), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_OK(material.Remove());
	EXPECT_FALSE(material.IsValid());
	// Nodes that came after the removed one are still found by id.
	EXPECT_EQ(hosttest::AssetOf(Node(graph, "output")), "test.output") << "the nodes after it are found still";
	EXPECT_EQ(hosttest::AssetOf(Node(graph, "extra")), "test.extra");
	EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));
	const nlohmann::json json = nlohmann::json::parse(hosttest::GraphJson(graph));
	EXPECT_EQ(json["nodes"].size(), 2u);
	// Removing the node also removed its wire to output.
	EXPECT_TRUE(json["wires"].empty());

	// Its id is free again: a node added under it comes last.
	transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// The freed id can be reused. The new node comes after extra and output, at index 2.
	EXPECT_OK(graph.AddChild(Id("material"), Id("test.sampler"), maxon::DataDictionary()));
	EXPECT_OK(transaction.Commit());
	EXPECT_EQ(hosttest::AssetOf(Node(graph, "material")), "test.sampler");
	EXPECT_EQ(nlohmann::json::parse(hosttest::GraphJson(graph))["nodes"][2]["id"], "material");
}

// ---- the node search -----------------------------------------------------------------------

TEST_F(HostNodes, SearchHandsOutEveryNodeOfTheAssetInOrderUntilStopped)
{
	// A second asset whose id starts with "test.material" followed by a comma. Only the search
	// that is not exact finds it.
	hosttest::RegisterNodeAsset({"test.material,2", {}, {}});
	const auto graph = Graph();
	{
		auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
		EXPECT_OK(graph.AddChild(Id("versioned"), Id("test.material,2"), maxon::DataDictionary()));
		EXPECT_OK(graph.AddChild(Id("second"), Id("test.material"), maxon::DataDictionary()));
		EXPECT_OK(transaction.Commit());
	}
	// Collects the ids handed to the receiver. The receiver returns false once stopAfter ids are
	// held, and the search's value tells whether it ran to the end.
	const auto find = [&](const char* asset, bool exact, int stopAfter) {
		std::vector<std::string> ids;
		const Result<Bool> all = maxon::GraphModelHelper::FindNodesByAssetId(graph, Id(asset), exact,
			[&](const GraphNode& node) -> Result<Bool> {
				ids.push_back(node.GetId().GetCString());
				return static_cast<int>(ids.size()) < stopAfter;
			});
		EXPECT_OK(all);
		ids.push_back(all.GetValue() ? "(all)" : "(stopped)");
		return ids;
	};
	using V = std::vector<std::string>;
	// An exact search returns only nodes of test.material, in graph order.
	EXPECT_EQ(find("test.material", true, 9), (V{"material", "second", "(all)"}));
	// The search that is not exact also finds the versioned node, in its place between the two.
	EXPECT_EQ(find("test.material", false, 9), (V{"material", "versioned", "second", "(all)"}));
	// With stopAfter 1 the receiver returns false after the first node, so the search ends and
	// reports that it was stopped.
	EXPECT_EQ(find("test.material", false, 1), (V{"material", "(stopped)"}));
	EXPECT_EQ(find("test.mat", false, 9), (V{"(all)"})) << "a prefix is not the asset";
	EXPECT_EQ(find("test.output", true, 9), (V{"output", "(all)"}));
	// When no node matches, the receiver never runs and the search reports that it ran to the end.
	EXPECT_EQ(find("test.sampler", false, 9), (V{"(all)"}));
	EXPECT_ERROR_KIND(maxon::GraphModelHelper::FindNodesByAssetId(maxon::GraphModelRef(), Id("x"), true,
		[](const GraphNode&) { return true; }), maxon::ERROR_KIND::NULLPTR);
}

// The receiver as a module writes it: it appends each node to a list it holds by reference
// and reports a list that cannot grow.
Result<void> CollectMaterials(const maxon::GraphModelRef& graph, maxon::BaseArray<GraphNode>& found)
{
	// Each step passes an error up: one from the receiver's Append ends the search, which returns
	// it, and iferr_return hands it to the caller.
	iferr_scope;
	auto collect = [&found](const GraphNode& node) -> Result<Bool> {
		iferr_scope;
		found.Append(node) iferr_return;
		return true;
	};
	// The lambda captures only a reference, so the one-pointer handler fits its capture.
	maxon::ValueReceiver<const GraphNode&> receiver(collect, &OnePointerStorage);
	maxon::GraphModelHelper::FindNodesByAssetId(graph, Id("test.material"), false, receiver) iferr_return;
	return maxon::OK;
}

TEST_F(HostNodes, AReceiverThatCannotGrowItsListEndsTheSearchWithItsError)
{
	const auto graph = Graph();
	maxon::BaseArray<GraphNode> found;
	EXPECT_OK(CollectMaterials(graph, found));
	ASSERT_EQ(found.GetCount(), 1);
	EXPECT_EQ(found[0].GetId(), Id("material"));

	// With the list emptied, the memory fault fails the search with OUT_OF_MEMORY and no node is
	// kept.
	found.Reset();
	hosttest::FailNext(FaultKind::Memory);
	const Result<void> failed = CollectMaterials(graph, found);
	EXPECT_ERROR_KIND(failed, maxon::ERROR_KIND::OUT_OF_MEMORY);
	EXPECT_EQ(found.GetCount(), 0);
}

// ---- what the harness leaves out ---------------------------------------------------------------

TEST_F(HostNodes, OmittedPortsAndNodesAreMissingFromWhatIsMadeAfterwards)
{
	// Omissions apply to graphs made afterwards. The default wire from the omitted material.out is
	// left out too.
	hosttest::OmitPort("test.material", "out");
	hosttest::OmitPort("test.sampler", "path");
	const auto graph = Graph();
	const GraphNode material = Node(graph, "material");
	EXPECT_FALSE(Port(material, false, "out").IsValid());
	EXPECT_TRUE(Port(material, true, "color").IsValid());
	EXPECT_TRUE(nlohmann::json::parse(hosttest::GraphJson(graph))["wires"].empty()) << "a wire to a missing port is left out";

	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// A sampler added after the omission lacks path but keeps gamma.
	const GraphNode sampler = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	const GraphNode tex = Port(sampler, true, "tex0");
	EXPECT_TRUE(tex.IsValid());
	EXPECT_FALSE(tex.FindChild(Id("path")).GetValue().IsValid());
	EXPECT_TRUE(tex.FindChild(Id("gamma")).GetValue().IsValid());

	// Clearing the omissions brings material.out back. Omitting the output node drops it and its
	// wire.
	hosttest::ClearOmissions();
	hosttest::OmitNode("test.output");
	const auto without = Graph();
	EXPECT_FALSE(Node(without, "output").IsValid());
	EXPECT_TRUE(Port(Node(without, "material"), false, "out").IsValid());
	EXPECT_TRUE(nlohmann::json::parse(hosttest::GraphJson(without))["wires"].empty());

	// A reset forgets the space, so NewGraph fails until SetUp registers it again for the next
	// test.
	hosttest::ResetHost();
	EXPECT_TRUE(hosttest::NewGraph(kSpace) == nullptr) << "a reset forgets the registrations";
}

TEST_F(HostNodes, ADefaultGraphCanHoldTwoNodesOfOneAsset)
{
	// The registered space is copied, extended with a second material node and registered again
	// over the first.
	hosttest::NodeSpace space = *hosttest::FindNodeSpace(kSpace);
	space.nodes.push_back({"material2", "test.material"});
	hosttest::RegisterNodeSpace(space);
	std::vector<std::string> ids;
	EXPECT_OK(maxon::GraphModelHelper::FindNodesByAssetId(Graph(), Id("test.material"), false, [&](const GraphNode& n) {
		ids.push_back(n.GetId().GetCString());
		return true;
	}));
	// Both nodes of the one asset appear, in the space's order.
	EXPECT_EQ(ids, (std::vector<std::string>{"material", "material2"}));
}

TEST_F(HostNodes, NoAssetOrDefaultGraphMakesPortsAGraphFileCannotHoldOrTwoWiresIntoOneInput)
{
	// An asset whose ports repeat an id in one list, or nest deeper than a graph file's reader
	// takes, is refused, and nothing is registered.
	const struct
	{
		const char* what;
		hosttest::NodeAsset asset;
	} repeats[] = {
		{"two inputs", {"test.twice", {{"a", {}}, {"b", {}}, {"a", {}}}, {}}},
		{"two outputs", {"test.twice", {}, {{"o", {}}, {"o", {}}}}},
		{"two child ports", {"test.twice", {{"tex", {{"path", {}}, {"path", {}}}}}, {}}},
		{"inputs 17 levels deep", {"test.twice", NestedPorts(17), {}}},
		{"outputs 17 levels deep", {"test.twice", {{"a", {}}}, NestedPorts(17)}},
	};
	// A refused asset is not registered, so adding test.twice fails below.
	for (const auto& repeat : repeats)
		EXPECT_FALSE(hosttest::RegisterNodeAsset(repeat.asset)) << repeat.what;
	// One id may appear in different lists: an input, its child and an output are all named "a".
	EXPECT_TRUE(hosttest::RegisterNodeAsset({"test.once", {{"a", {{"a", {}}}}}, {{"a", {}}}})) << "one id in several lists";
	const auto graph = Graph();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	EXPECT_ERROR_KIND(graph.AddChild(Id(), Id("test.twice")), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_OK(graph.AddChild(Id(), Id("test.once")));

	// A space whose default graph wires one input twice makes no default graph.
	hosttest::NodeSpace space = *hosttest::FindNodeSpace(kSpace);
	// Adds a second wire into output.surface, which takes only one.
	space.wires.push_back({"extra", "b", "output", "surface"});
	hosttest::RegisterNodeSpace(space);
	// No default graph can be made. A material asking for one gets an error that names the input.
	EXPECT_TRUE(hosttest::NewGraph(kSpace) == nullptr);
	BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
	ASSERT_NE(material, nullptr);
	const Result<void> created = static_cast<NodeMaterial*>(material)->CreateDefaultGraph(Id(kSpace));
	EXPECT_EQ(created.GetError().GetMessage(), "two default wires into output.surface"_s);
	BaseMaterial::Free(material);
}

// ---- every call failing on request -----------------------------------------------------------

struct CallCase
{
	FaultKind kind;
	const char* message;
	std::function<Error(const maxon::GraphModelRef&)> call;
};

// Takes the error from any Result. On success the error is empty and reads as false, which the
// last check in the test relies on.
template <typename T>
Error ErrorOf(const Result<T>& r)
{
	return r.GetError();
}

// Walks from the root to the node, its input list and the port, taking each value without a check.
// The cases call it only with ids of the default graph.
GraphNode In(const maxon::GraphModelRef& g, const char* node, const char* port)
{
	return g.GetRoot().FindChild(Id(node)).GetValue().GetInputs().GetValue().FindChild(Id(port)).GetValue();
}
GraphNode Out(const maxon::GraphModelRef& g, const char* node, const char* port)
{
	return g.GetRoot().FindChild(Id(node)).GetValue().GetOutputs().GetValue().FindChild(Id(port)).GetValue();
}

TEST_F(HostNodes, EveryCallFailsOnRequestWithItsOwnErrorAndChangesNothing)
{
	// Pairs each fault kind with the message its call returns. GetInputs and GetOutputs share the
	// GraphPortList kind.
	const CallCase cases[] = {
		{FaultKind::GraphTransaction, "GraphModelRef::BeginTransaction failed.",
			[](const auto& g) { return ErrorOf(g.BeginTransaction(maxon::DataDictionary())); }},
		{FaultKind::GraphAddChild, "GraphModelInterface::AddChild failed.",
			[](const auto& g) { return ErrorOf(g.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary())); }},
		{FaultKind::GraphFindNodes, "GraphModelHelper::FindNodesByAssetId failed.",
			[](const auto& g) {
				return ErrorOf(maxon::GraphModelHelper::FindNodesByAssetId(g, Id("test.material"), false,
					[](const GraphNode&) { return true; }));
			}},
		{FaultKind::GraphRemove, "GraphNode::Remove failed.",
			[](const auto& g) { return ErrorOf(g.GetRoot().FindChild(Id("material")).GetValue().Remove()); }},
		{FaultKind::GraphPortList, "GraphNode::GetInputs failed.",
			[](const auto& g) { return ErrorOf(g.GetRoot().FindChild(Id("material")).GetValue().GetInputs()); }},
		{FaultKind::GraphPortList, "GraphNode::GetOutputs failed.",
			[](const auto& g) { return ErrorOf(g.GetRoot().FindChild(Id("material")).GetValue().GetOutputs()); }},
		{FaultKind::GraphFindChild, "GraphNode::FindChild failed.",
			[](const auto& g) { return ErrorOf(g.GetRoot().FindChild(Id("material"))); }},
		{FaultKind::GraphConnect, "GraphNode::Connect failed.",
			[](const auto& g) { return ErrorOf(Out(g, "extra", "b").Connect(In(g, "material", "color"), Wires(WIRE_MODE::NORMAL), false)); }},
		{FaultKind::GraphSetValue, "GraphNode::SetDefaultValue failed.",
			[](const auto& g) { return ErrorOf(In(g, "material", "weight").SetDefaultValue(Data(2.0))); }},
	};
	for (const CallCase& c : cases)
	{
		SCOPED_TRACE(c.message);
		// A fresh graph for each case, so no fault or edit carries over.
		const auto graph = Graph();
		// Edits are tried inside a transaction, so that only the injected fault can refuse them.
		Result<maxon::GraphTransaction> transaction = c.kind == FaultKind::GraphTransaction
			? Result<maxon::GraphTransaction>(maxon::GraphTransaction())
			: graph.BeginTransaction(maxon::DataDictionary());
		// For the transaction case no transaction is opened, because the call under test opens one
		// itself.
		ASSERT_OK(transaction);
		// The count of calls of this kind must rise by one. This shows that the call reached the
		// fault instead of failing earlier.
		const int before = hosttest::AllocationCount(c.kind);
		hosttest::FailNext(c.kind);
		const Error error = c.call(graph);
		EXPECT_EQ(hosttest::AllocationCount(c.kind), before + 1);
		EXPECT_EQ(error.GetKind(), maxon::ERROR_KIND::UNEXPECTED);
		EXPECT_EQ(error.GetMessage().GetUtf8(), c.message);
		// The location names the host's graph.cpp, where the failure was raised.
		EXPECT_TRUE(std::string(error.GetLocation().file).ends_with("graph.cpp")) << error.GetLocation().file;
		EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
		// Only one call was made to fail. The same call again succeeds and returns an empty error.
		EXPECT_FALSE(c.call(graph)) << "only the next call fails";
	}
}

TEST_F(HostNodes, AFailedCommitRollsBackAndCloses)
{
	const auto graph = Graph();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	EXPECT_OK(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()));
	hosttest::FailNext(FaultKind::GraphCommit);
	// A failed commit returns its own message, rolls the added node back and closes the
	// transaction.
	const Result<void> committed = transaction.Commit(maxon::DataDictionary(), true);
	EXPECT_EQ(committed.GetError().GetMessage(), "GraphTransaction::Commit failed."_s);
	EXPECT_FALSE(hosttest::HasOpenTransaction(graph));
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
	EXPECT_ERROR_KIND(transaction.Commit(), maxon::ERROR_KIND::ILLEGAL_STATE);
	// The graph accepts a new transaction afterwards.
	EXPECT_OK(graph.BeginTransaction(maxon::DataDictionary()));  // the graph takes a new transaction
}

// An edit sequence as a module writes it: on an error the transaction goes uncommitted.
Result<void> AddSamplerToColor(const maxon::GraphModelRef& graph)
{
	iferr_scope;
	// Each step returns on error before Commit. The transaction then ends uncommitted, and its end
	// rolls back the sampler already added.
	maxon::GraphTransaction transaction = graph.BeginTransaction(maxon::DataDictionary()) iferr_return;
	const GraphNode sampler = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()) iferr_return;
	const GraphNode material = graph.GetRoot().FindChild(Id("material")) iferr_return;
	const GraphNode outputs = sampler.GetOutputs() iferr_return;
	const GraphNode out = outputs.FindChild(Id("out")) iferr_return;
	const GraphNode inputs = material.GetInputs() iferr_return;
	const GraphNode color = inputs.FindChild(Id("color")) iferr_return;
	// A missing port is an OK result holding an invalid node, so it is checked here and turned
	// into an error.
	if (!out.IsValid() || !color.IsValid())
		iferr_throw(maxon::UnexpectedError(MAXON_SOURCE_LOCATION, "Failed to access one or both ports."_s));
	out.Connect(color, Wires(WIRE_MODE::NORMAL), false) iferr_return;
	transaction.Commit(maxon::DataDictionary(), true) iferr_return;
	return maxon::OK;
}

TEST_F(HostNodes, ATransactionDroppedOnAnErrorLeavesNoNodeBehind)
{
	// The sequence makes three FindChild calls (material, out, color), two port-list calls and one
	// call each of Connect and Commit.
	const FaultKind kinds[] = {FaultKind::GraphFindChild, FaultKind::GraphPortList, FaultKind::GraphConnect, FaultKind::GraphCommit};
	for (FaultKind kind : kinds)
	{
		// skip lets that many calls through and fails the next. For example, skip 2 with
		// GraphPortList meets no third call, so the sequence succeeds.
		for (int skip = 0; skip < 3; ++skip)
		{
			// The trace value kind * 10 + skip identifies the failing case.
			SCOPED_TRACE(static_cast<int>(kind) * 10 + skip);
			const auto graph = Graph();
			hosttest::FailNext(kind, 1, skip);
			if (AddSamplerToColor(graph).IsOk())
				continue;  // fewer calls of this kind than skipped
			EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);
			EXPECT_FALSE(hosttest::HasOpenTransaction(graph));
		}
	}
	// With sampler.out omitted, FindChild returns an invalid port, and the explicit check gives
	// the error.
	hosttest::OmitPort("test.sampler", "out");
	const auto graph = Graph();
	const Result<void> missing = AddSamplerToColor(graph);
	EXPECT_EQ(missing.GetError().GetMessage(), "Failed to access one or both ports."_s);
	EXPECT_EQ(hosttest::GraphJson(graph), kDefaultGraph);

	hosttest::ClearOmissions();
	const auto good = Graph();
	EXPECT_OK(AddSamplerToColor(good));
	// The three default nodes plus the added sampler make 4.
	EXPECT_EQ(nlohmann::json::parse(hosttest::GraphJson(good))["nodes"].size(), 4u);
}

// ---- node materials ------------------------------------------------------------------------------

// A node material of the test space in the active document, its weight input set to 0.5.
NodeMaterial* InsertNodeMaterial(const char* name)
{
	// Gives the material a default graph, sets the weight to 0.5 in a committed transaction, names
	// it and inserts it into the active document.
	BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
	EXPECT_NE(material, nullptr);
	auto* node = static_cast<NodeMaterial*>(material);
	EXPECT_OK(node->CreateDefaultGraph(Id(kSpace)));
	// GetGraph returns a reference to the graph the material keeps.
	const maxon::nodes::NodesGraphModelRef& graph = node->GetGraph(Id(kSpace)).GetValue();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	const GraphNode weight = In(graph, "material", "weight");
	EXPECT_OK(weight.SetDefaultValue(Data(0.5)));
	EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));
	material->SetName(maxon::String(name));
	GetActiveDocument()->InsertMaterial(material);
	return node;
}

TEST_F(HostNodes, AMaterialHoldsTheGraphsItWasGiven)
{
	BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
	ASSERT_NE(material, nullptr);
	auto* node = static_cast<NodeMaterial*>(material);
	EXPECT_FALSE(node->HasSpace(Id(kSpace)));
	// A material with no graph for the space gives ILLEGAL_ARGUMENT. So does asking it to create a
	// graph for an unknown space.
	EXPECT_ERROR_KIND(node->GetGraph(Id(kSpace)), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_ERROR_KIND(node->CreateDefaultGraph(Id("no.such.space")), maxon::ERROR_KIND::ILLEGAL_ARGUMENT);
	EXPECT_FALSE(node->HasSpace(Id("no.such.space")));

	EXPECT_OK(node->CreateDefaultGraph(Id(kSpace)));
	EXPECT_TRUE(node->HasSpace(Id(kSpace)));
	// A second CreateDefaultGraph for the same space is an ILLEGAL_STATE error.
	EXPECT_ERROR_KIND(node->CreateDefaultGraph(Id(kSpace)), maxon::ERROR_KIND::ILLEGAL_STATE);
	const Result<const maxon::nodes::NodesGraphModelRef&> graph = node->GetGraph(Id(kSpace));
	ASSERT_OK(graph);
	// Two calls return the same address: the material holds one graph and hands out references to
	// it.
	EXPECT_EQ(&graph.GetValue(), &node->GetGraph(Id(kSpace)).GetValue()) << "the material keeps one graph";
	EXPECT_EQ(hosttest::GraphJson(graph.GetValue()), kDefaultGraph);

	// A graph reference outlives the material safely.
	const maxon::nodes::NodesGraphModelRef kept = graph.GetValue();
	// The copy in kept still writes the default graph after the material is freed.
	BaseMaterial::Free(material);
	EXPECT_EQ(hosttest::GraphJson(kept), kDefaultGraph);
}

TEST_F(HostNodes, CreatingOrGettingAGraphFailsOnRequest)
{
	BaseMaterial* material = BaseMaterial::Alloc(Mmaterial);
	auto* node = static_cast<NodeMaterial*>(material);
	hosttest::FailNext(FaultKind::GraphCreate);
	const Result<void> created = node->CreateDefaultGraph(Id(kSpace));
	EXPECT_EQ(created.GetError().GetMessage(), "NodeMaterial::CreateDefaultGraph failed."_s);
	// A failed create leaves the material without the space, and a second try succeeds.
	EXPECT_FALSE(node->HasSpace(Id(kSpace)));
	EXPECT_OK(node->CreateDefaultGraph(Id(kSpace)));
	hosttest::FailNext(FaultKind::GraphGet);
	// Only the next GetGraph fails. The one after it succeeds.
	EXPECT_EQ(node->GetGraph(Id(kSpace)).GetError().GetMessage(), "NodeMaterial::GetGraph failed."_s);
	EXPECT_OK(node->GetGraph(Id(kSpace)));
	BaseMaterial::Free(material);
}

TEST_F(HostNodes, TheSceneDumpShowsAMaterialsGraphs)
{
	InsertNodeMaterial("node");
	Material* plain = Material::Alloc();
	plain->SetName("plain"_s);
	GetActiveDocument()->InsertMaterial(plain);

	const nlohmann::ordered_json scene = nlohmann::ordered_json::parse(hosttest::SceneJson(GetActiveDocument()));
	const nlohmann::ordered_json& materials = scene["materials"];
	ASSERT_EQ(materials.size(), 2u);
	// plain was inserted after the node material and is listed first, so each insertion puts a
	// material at the front.
	EXPECT_FALSE(materials[0].contains("graphs")) << "a material without graphs dumps as before";
	ASSERT_TRUE(materials[1].contains("graphs"));
	// The expected graph is the default one with weight set to 0.5, as InsertNodeMaterial leaves
	// it.
	nlohmann::ordered_json expected = nlohmann::ordered_json::parse(kDefaultGraph);
	expected["nodes"][1]["inputs"][1] = {
		{"id", "weight"}, {"value", {{"type", "Float64"}, {"value", 0.5}}}, {"children", nlohmann::ordered_json::array()}};
	EXPECT_EQ(materials[1]["graphs"], (nlohmann::ordered_json{{kSpace, expected}}));
	EXPECT_EQ(materials[1]["graphs"].dump(), (nlohmann::ordered_json{{kSpace, expected}}).dump()) << "keys in their order";
}

TEST_F(HostNodes, TheSceneTreeShowsAGraphAsAPersonReadsIt)
{
	NodeMaterial* material = InsertNodeMaterial("node");
	const auto& graph = material->GetGraph(Id(kSpace)).GetValue();
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	const GraphNode sampler = graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue();
	// This graph has made no sampler before, so the generated id is sampler@1.
	EXPECT_OK(Out(graph, "sampler@1", "out").Connect(In(graph, "material", "color")));
	EXPECT_OK(Port(sampler, true, "tex0").FindChild(Id("path")).GetValue().SetDefaultValue(Data("/sets/a/card.hdr"_s)));
	EXPECT_OK(transaction.Commit());
	// The tree lists each node with its asset, each wire under its input as "<- node.port", each
	// value with its type, and child ports joined by "/".
	const std::string tree = hosttest::SceneTree(GetActiveDocument());
	EXPECT_NE(tree.find("  node [Material]\n"
						"    graph test.space\n"
						"      extra [test.extra]\n"
						"      material [test.material]\n"
						"        color <- sampler@1.out\n"
						"        weight = 0.5 (Float64)\n"
						"      output [test.output]\n"
						"        surface <- material.out\n"
						"      sampler@1 [test.sampler]\n"
						"        tex0/path = \"/sets/a/card.hdr\" (String)\n"),
		std::string::npos)
		<< tree;
}

TEST_F(HostNodes, UndoOfANodeMaterialInsertionTakesItAwayWithItsGraphs)
{
	BaseDocument* doc = GetActiveDocument();
	const std::string before = hosttest::SceneJson(doc);
	doc->StartUndo();
	NodeMaterial* material = InsertNodeMaterial("node");
	// The undo entry is added after the insertion, so undoing it removes the material along with
	// its graphs.
	doc->AddUndo(UNDOTYPE::NEWOBJ, material);
	doc->EndUndo();
	EXPECT_EQ(doc->GetFirstMaterial(), material);
	ASSERT_TRUE(hosttest::Undo(doc));
	// After the undo the document has no material, and the dump's materials match the state
	// before.
	EXPECT_EQ(doc->GetFirstMaterial(), nullptr);
	EXPECT_EQ(nlohmann::json::parse(hosttest::SceneJson(doc))["materials"], nlohmann::json::parse(before)["materials"]);
}

TEST_F(HostNodes, UndoOfAChangePutsTheGraphsBack)
{
	BaseDocument* doc = GetActiveDocument();
	NodeMaterial* material = InsertNodeMaterial("node");
	const std::string before = hosttest::SceneJson(doc);
	doc->StartUndo();
	// The change is recorded before the edit, so the undo brings back the graph as it stood here.
	doc->AddUndo(UNDOTYPE::CHANGE, material);
	{
		const auto& graph = material->GetGraph(Id(kSpace)).GetValue();
		auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
		EXPECT_OK(graph.GetRoot().FindChild(Id("material")).GetValue().Remove());
		EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));
	}
	doc->EndUndo();
	// The committed removal of material leaves 2 nodes before the undo.
	EXPECT_EQ(nlohmann::json::parse(hosttest::SceneJson(doc))["materials"][0]["graphs"][kSpace]["nodes"].size(), 2u);
	ASSERT_TRUE(hosttest::Undo(doc));
	const nlohmann::json after = nlohmann::json::parse(hosttest::SceneJson(doc));
	EXPECT_EQ(after["materials"], nlohmann::json::parse(before)["materials"]);
	EXPECT_TRUE(material->HasSpace(Id(kSpace)));
}

TEST_F(HostNodes, SceneFilesKeepTheGraphs)
{
	testutil::TempDir dir;
	// Beside the default graph, a node whose ports nest as deep as an asset's may, the deepest
	// with a vector: the deepest graph the host writes.
	ASSERT_TRUE(hosttest::RegisterNodeAsset({"test.deep", NestedPorts(16), {}}));
	{
		// The deep node's inputs nest 16 levels, the most that an asset may register.
		const auto& deep = InsertNodeMaterial("deep")->GetGraph(Id(kSpace)).GetValue();
		auto transaction = deep.BeginTransaction(maxon::DataDictionary()).GetValue();
		GraphNode port = deep.AddChild(Id("deep"), Id("test.deep")).GetValue().GetInputs().GetValue();
		// Starts at the input list and steps into "p" 16 times to reach the deepest port.
		for (int level = 0; level < 16; ++level)
			port = port.FindChild(Id("p")).GetValue();
		EXPECT_OK(port.SetDefaultValue(Data(maxon::Vector64(1.0, 2.0, 3.0))));
		EXPECT_OK(transaction.Commit(maxon::DataDictionary(), true));
	}
	InsertNodeMaterial("node");
	// The materials' JSON before saving must come back unchanged after loading.
	const nlohmann::json saved = nlohmann::json::parse(hosttest::SceneJson(GetActiveDocument()))["materials"];
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("scene.c4d")));
	ASSERT_TRUE(hosttest::LoadActiveScene(dir.Path("scene.c4d")));
	BaseDocument* doc = GetActiveDocument();
	EXPECT_EQ(nlohmann::json::parse(hosttest::SceneJson(doc))["materials"], saved);

	// The graph read back is a graph like any other.
	auto* material = static_cast<NodeMaterial*>(doc->SearchMaterial("node"_s));
	ASSERT_NE(material, nullptr);
	const auto& graph = material->GetGraph(Id(kSpace)).GetValue();
	// The loaded graph keeps the weight of 0.5.
	EXPECT_EQ(In(graph, "material", "weight").GetDefaultValue(), Data(0.5));
	auto transaction = graph.BeginTransaction(maxon::DataDictionary()).GetValue();
	// The file holds no sampler, so ids in the read graph start again at sampler@1.
	EXPECT_EQ(graph.AddChild(Id(), Id("test.sampler"), maxon::DataDictionary()).GetValue().GetId(), Id("sampler@1"));
}

// An Int32 value whose "value" is 1 in lists nested that deep.
nlohmann::json NestedValue(int lists)
{
	// Wraps the 1 in a new list on each pass. NestedValue(2) gives {"type":"Int32","value":[[1]]}.
	nlohmann::json value = 1;
	for (int list = 0; list < lists; ++list)
		value = nlohmann::json::array({value});
	return {{"type", "Int32"}, {"value", value}};
}

TEST_F(HostNodes, AFileWithABrokenGraphIsNotReadAndTheGraphReaderSaysWhy)
{
	testutil::TempDir dir;
	InsertNodeMaterial("node");
	ASSERT_TRUE(hosttest::SaveScene(GetActiveDocument(), dir.Path("good.c4d")));
	// The saved scene file is JSON, so each break below edits the parsed text.
	const nlohmann::json good = nlohmann::json::parse(testutil::ReadFile(dir.Path("good.c4d")));
	ASSERT_TRUE(good["materials"][0].contains("graphs"));

	// Each break of the material's "graphs", and why the graph reader refuses the graph (none
	// where the break is not in a graph).
	struct Break
	{
		const char* what;
		std::function<void(nlohmann::json&)> change;
		// An empty reason means the break lies outside any graph, and ReadGraph is not tried.
		std::string reason;
	};
	const std::vector<Break> breaks = {
		{"graphs not an object", [](nlohmann::json& g) { g = 5; }, ""},
		{"no nodes", [](nlohmann::json& g) { g[kSpace].erase("nodes"); }, R"(the graph has no "nodes")"},
		{"nodes not a list", [](nlohmann::json& g) { g[kSpace]["nodes"] = {{"a", 1}}; }, R"(the graph's "nodes" is not a list)"},
		{"a node without asset", [](nlohmann::json& g) { g[kSpace]["nodes"][0].erase("asset"); }, R"(a node has no "asset")"},
		{"a node of an empty id", [](nlohmann::json& g) { g[kSpace]["nodes"][0]["id"] = ""; }, "a node has an empty id"},
		{"two nodes of one id", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["id"] = "extra"; }, R"(two nodes have the id "extra")"},
		{"two nodes of one long id, quoted in part",
			[](nlohmann::json& g) { g[kSpace]["nodes"][0]["id"] = g[kSpace]["nodes"][1]["id"] = std::string(100, 'x'); },
			R"(two nodes have the id ")" + std::string(64, 'x') + R"("...)"},
		{"two nodes of one id of 64 bytes, quoted whole",
			[](nlohmann::json& g) { g[kSpace]["nodes"][0]["id"] = g[kSpace]["nodes"][1]["id"] = std::string(64, 'x'); },
			R"(two nodes have the id ")" + std::string(64, 'x') + R"(")"},
		{"two nodes of one id of 65 bytes, cut",
			[](nlohmann::json& g) { g[kSpace]["nodes"][0]["id"] = g[kSpace]["nodes"][1]["id"] = std::string(65, 'x'); },
			R"(two nodes have the id ")" + std::string(64, 'x') + R"("...)"},
		{"two inputs of one id", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["id"] = "color"; },
			R"(two inputs of "material" have the id "color")"},
		{"two outputs of one id",
			[](nlohmann::json& g) { g[kSpace]["nodes"][1]["outputs"].push_back(g[kSpace]["nodes"][1]["outputs"][0]); },
			R"(two outputs of "material" have the id "out")"},
		{"two child ports of one id",
			[](nlohmann::json& g) { g[kSpace]["nodes"][0]["inputs"][0]["children"] = {{{"id", "p"}}, {{"id", "q"}}, {{"id", "p"}}}; },
			R"(two inputs of "extra.a" have the id "p")"},
		{"two inputs of one id in a list long enough to be indexed",
			[](nlohmann::json& g) {
				// output, node 2, starts with one input. Nine more and a repeated s4 give 11
				// inputs, with the repeat last.
				nlohmann::json& inputs = g[kSpace]["nodes"][2]["inputs"];
				for (const char* id : {"s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9", "s4"})
					inputs.push_back({{"id", id}});
			},
			R"(two inputs of "output" have the id "s4")"},
		{"a port id as a number", [](nlohmann::json& g) { g[kSpace]["nodes"][0]["inputs"][0]["id"] = 7; }, R"(a port's "id" is not text)"},
		{"a NUL in a node's id", [](nlohmann::json& g) { g[kSpace]["nodes"][0]["id"] = std::string("ex\0tra", 6); },
			R"(a node's "id" has a NUL in it: "ex\u0000tra")"},
		{"a NUL in a node's asset", [](nlohmann::json& g) { g[kSpace]["nodes"][0]["asset"] = std::string("test\0", 5); },
			R"(a node's "asset" has a NUL in it: "test\u0000")"},
		{"a NUL in a port's id", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][0]["id"] = std::string("col\0or", 6); },
			R"(a port's "id" has a NUL in it: "col\u0000or")"},
		{"a NUL in an Id value",
			[](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = {{"type", "Id"}, {"value", std::string("a\0b", 3)}}; },
			R"(an Id has a NUL in it: "a\u0000b")"},
		{"a value of no known type", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"]["type"] = "Color"; },
			R"(a value of the unknown type "Color")"},
		{"a String's bytes not in hex",
			[](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = {{"type", "String"}, {"value", "x"}, {"bytes", "7g"}}; },
			R"(a String's "bytes" are not pairs of hex digits: "7g")"},
		{"a String's bytes as a number",
			[](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = {{"type", "String"}, {"value", "x"}, {"bytes", 7}}; },
			R"(a String's "bytes" is not text)"},
		{"a vector of two", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = {{"type", "Vector64"}, {"value", {1, 2}}}; },
			"a value that is no Vector64: [1,2]"},
		{"an Int32 out of its range",
			[](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = {{"type", "Int32"}, {"value", 2147483648u}}; },
			"a value that is no Int32: 2147483648"},
		{"a wire to no port", [](nlohmann::json& g) { g[kSpace]["wires"][0]["to"][1] = "nothing"; },
			R"(a wire to "output.nothing", which is no input)"},
		{"a second wire into an input",
			[](nlohmann::json& g) {
				// The second wire into surface is refused before the one into material.color,
				// which would be valid on its own.
				g[kSpace]["wires"].push_back({{"from", {"extra", "b"}}, {"to", {"output", "surface"}}, {"modes", {16, 16, 16}}});
				g[kSpace]["wires"].push_back({{"from", {"extra", "b"}}, {"to", {"material", "color"}}, {"modes", {16, 16, 16}}});
			},
			R"(a second wire into "output.surface", which takes one)"},
		{"the same wire twice", [](nlohmann::json& g) { g[kSpace]["wires"].push_back(g[kSpace]["wires"][0]); },
			R"(the wire from "material.out" to "output.surface" comes twice)"},
		{"the same wire twice with other modes",
			[](nlohmann::json& g) {
				// A wire is identified by its ends, so a copy with other modes still counts as the
				// same wire twice.
				g[kSpace]["wires"].push_back(g[kSpace]["wires"][0]);
				g[kSpace]["wires"][1]["modes"] = {0, 0, 0};
			},
			R"(the wire from "material.out" to "output.surface" comes twice)"},
		{"a wire from an input", [](nlohmann::json& g) { g[kSpace]["wires"][0]["from"] = {"material", "color"}; },
			R"(a wire from "material.color", which is no output)"},
		{"a wire from no node", [](nlohmann::json& g) { g[kSpace]["wires"][0]["from"][0] = "nowhere"; },
			R"(a wire from "nowhere.out", which is no output)"},
		{"a wire end of one piece", [](nlohmann::json& g) { g[kSpace]["wires"][0]["to"] = {"output"}; },
			R"(a wire's "to" is not a node and a port)"},
		{"a mode out of range", [](nlohmann::json& g) { g[kSpace]["wires"][0]["modes"][0] = 256; },
			R"(a wire's "modes" are not 3 numbers from 0 to 255)"},
		{"a mode that would wrap to 0", [](nlohmann::json& g) { g[kSpace]["wires"][0]["modes"][0] = 4294967296u; },
			R"(a wire's "modes" are not 3 numbers from 0 to 255)"},
		{"two modes", [](nlohmann::json& g) { g[kSpace]["wires"][0]["modes"] = {16, 16}; },
			R"(a wire's "modes" are not 3 numbers from 0 to 255)"},
		{"ports nested too deep",
			[](nlohmann::json& g) {
				// Wraps the port 40 times, giving 41 levels of "p".
				nlohmann::json port = {{"id", "p"}, {"children", nlohmann::json::array()}};
				for (int i = 0; i < 40; ++i)
					port = {{"id", "p"}, {"children", {port}}};
				g[kSpace]["nodes"][0]["inputs"] = {port};
			},
			"ports nest deeper than 16 levels"},
		{"ports 17 levels deep, the deepest without children",
			[](nlohmann::json& g) {
				// The innermost port has no children key. Sixteen wraps make 17 levels, which are
				// still refused.
				nlohmann::json port = {{"id", "p"}};
				for (int level = 1; level < 17; ++level)
					port = {{"id", "p"}, {"children", {port}}};
				g[kSpace]["nodes"][0]["inputs"] = {port};
			},
			"ports nest deeper than 16 levels"},
		// A graph may nest 100 JSON levels: the graph, its nodes, a node, its inputs, a port, its value
		// and 94 lists in the value's "value". There the value is refused for what it holds, and
		// a level more for its nesting, before anything is shown.
		{"a value that nests the graph to its limit", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = NestedValue(94); },
			"a value that is no Int32: " + std::string(64, '[') + "..."},
		{"a value that nests the graph past its limit", [](nlohmann::json& g) { g[kSpace]["nodes"][1]["inputs"][1]["value"] = NestedValue(95); },
			"the graph nests deeper than 100 JSON levels"},
	};
	for (const Break& b : breaks)
	{
		nlohmann::json broken = good;
		nlohmann::json& graphs = broken["materials"][0]["graphs"];
		// graphs refers into broken, so the change edits the copy that is written to the file.
		b.change(graphs);
		testutil::WriteFile(dir.Path("broken.c4d"), broken.dump());
		EXPECT_FALSE(hosttest::LoadActiveScene(dir.Path("broken.c4d"))) << b.what;
		// For the "graphs" that is 5, no graph can be picked out of it, so the reader check is
		// skipped.
		if (b.reason.empty())
			continue;
		std::string reason;
		EXPECT_TRUE(hosttest::ReadGraph(graphs[kSpace].dump(), kSpace, &reason) == nullptr) << b.what;
		EXPECT_EQ(reason, b.reason) << b.what;
	}
	std::string spaceReason;
	// A NUL in the node space's name is refused with its own reason.
	EXPECT_TRUE(hosttest::ReadGraph(good["materials"][0]["graphs"][kSpace].dump(), std::string("test\0space", 10), &spaceReason) == nullptr);
	EXPECT_EQ(spaceReason, R"(the node space has a NUL in it: "test\u0000space")");

	// A NUL in a String value is kept, and written back as it was read.
	nlohmann::json withNul = good["materials"][0]["graphs"][kSpace];
	// A NUL inside a String value is kept, and the graph writes it back just as it was read.
	withNul["nodes"][1]["inputs"][1]["value"] = {{"type", "String"}, {"value", std::string("a\0b", 3)}};
	const maxon::nodes::NodesGraphModelRef readWithNul = hosttest::ReadGraph(withNul.dump(), kSpace);
	EXPECT_EQ(nlohmann::json::parse(hosttest::GraphJson(readWithNul)), withNul);

	// The good file still loads after all the failed loads.
	EXPECT_TRUE(hosttest::LoadActiveScene(dir.Path("good.c4d")));
	// The preset text shows that a read that succeeds leaves the reason untouched.
	std::string reason = "untouched";
	const maxon::nodes::NodesGraphModelRef read = hosttest::ReadGraph(good["materials"][0]["graphs"][kSpace].dump(), kSpace, &reason);
	// The read graph matches a new material's graph: the default graph with weight 0.5.
	EXPECT_EQ(hosttest::GraphJson(read), hosttest::GraphJson(InsertNodeMaterial("again")->GetGraph(Id(kSpace)).GetValue()));
	EXPECT_EQ(reason, "untouched") << "a graph that is read gives no reason";
}
}  // namespace
