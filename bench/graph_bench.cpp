// Reading node-material graphs from scene files: the time must grow with the graph, not with its
// square. Two shapes, each at two sizes, a scene file of one material holding one graph, loaded
// with LoadDocument and freed again:
// - many nodes: N and 4N nodes (40,000 and 160,000), each with one input and one output, in a
//   chain of N - 1 wires (each wire names two nodes to be found);
// - many ports: a node with P and 4P inputs (20,000 and 80,000), each wired from its own output of
//   a second node with as many outputs (each wire names two ports to be found among P).
// The files live on a memory-backed file system when the machine has one (/dev/shm). The closing
// lines give the fastest run of each and the growth from the smaller to the larger graph: linear
// reading gives about 4x, and anything up to about 5x passes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_setup.h"
#include "c4d.h"
#include "fastest_runs.h"
#include "hosttest/harness.h"
#include "hosttest/scene.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kNodes = 40000;
constexpr int kPorts = 20000;
constexpr int kRepetitions = 5;
constexpr double kMostGrowth = 5.0;

fs::path FileRoot()
{
	std::error_code ec;
	const fs::path shm("/dev/shm");
	const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
	return base / ("velkin_graph_bench_" + std::to_string(::getpid()));
}

std::string SceneOfGraph(const std::string& nodes, const std::string& wires)
{
	std::string scene = R"({"objects":[],"materials":[{"type":5703,"name":"graph","graphs":{"bench.space":{"nodes":[)";
	scene += nodes;
	scene += R"(],"wires":[)";
	scene += wires;
	scene += "]}}}]}";
	return scene;
}

// A node's or port's id: the letter and the number.
std::string Named(char letter, int number)
{
	std::string id(1, letter);
	id += std::to_string(number);
	return id;
}

// Appends a wire to the list in wires (a comma before all but the first).
void AddWire(std::string& wires, const std::string& fromNode, const std::string& fromPort, const std::string& toNode,
	const std::string& toPort)
{
	if (!wires.empty())
		wires += ',';
	wires += R"({"from":[")";
	wires += fromNode;
	wires += R"(",")";
	wires += fromPort;
	wires += R"("],"to":[")";
	wires += toNode;
	wires += R"(",")";
	wires += toPort;
	wires += R"("],"modes":[16,16,16]})";
}

// Appends {"id":id} and what follows it up to the object's end to the list in list.
void AddObject(std::string& list, const std::string& id, const char* rest)
{
	if (!list.empty())
		list += ',';
	list += R"({"id":")";
	list += id;
	list += '"';
	list += rest;
}

// count nodes "n0".."n<count-1>", each with input "i" and output "o", n<k>.o wired to n<k+1>.i.
std::string ChainScene(int count)
{
	std::string nodes, wires;
	for (int k = 0; k < count; ++k)
	{
		AddObject(nodes, Named('n', k), R"(,"asset":"bench.node","inputs":[{"id":"i"}],"outputs":[{"id":"o"}]})");
		if (k > 0)
			AddWire(wires, Named('n', k - 1), "o", Named('n', k), "i");
	}
	return SceneOfGraph(nodes, wires);
}

// Node "hub" with inputs "i0".."i<count-1>", node "feed" with outputs "o0".., feed.o<k> wired to hub.i<k>.
std::string PortsScene(int count)
{
	std::string inputs, outputs, wires;
	for (int k = 0; k < count; ++k)
	{
		AddObject(inputs, Named('i', k), "}");
		AddObject(outputs, Named('o', k), "}");
		AddWire(wires, "feed", Named('o', k), "hub", Named('i', k));
	}
	std::string nodes;
	AddObject(nodes, "feed", R"(,"asset":"bench.feed","inputs":[],"outputs":[)");
	nodes += outputs;
	nodes += "]}";
	AddObject(nodes, "hub", R"(,"asset":"bench.hub","inputs":[)");
	nodes += inputs;
	nodes += R"(],"outputs":[]})";
	return SceneOfGraph(nodes, wires);
}

// The scene file of a shape and size, written once.
std::string SceneFile(const char* shape, int size)
{
	const fs::path path = FileRoot() / (std::string(shape) + "_" + std::to_string(size) + ".c4d");
	std::error_code ec;
	if (!fs::exists(path, ec))
	{
		fs::create_directories(path.parent_path(), ec);
		std::ofstream(path, std::ios::binary) << (std::string(shape) == "nodes" ? ChainScene(size) : PortsScene(size));
	}
	return path.string();
}

void LoadGraph(benchmark::State& state, const char* shape)
{
	const int size = static_cast<int>(state.range(0));
	const std::string file = SceneFile(shape, size);
	hosttest::ResetHost();
	bool read = true;
	for (auto _ : state)
	{
		BaseDocument* doc = LoadDocument(Filename(file.c_str()), SCENEFILTER::MATERIALS, nullptr);
		const auto* material = doc != nullptr ? static_cast<NodeMaterial*>(doc->GetFirstMaterial()) : nullptr;
		read = read && material != nullptr && material->HasSpace(maxon::Id("bench.space"));
		KillDocument(doc);
	}
	if (!read)
		state.SkipWithError("the scene file or its graph was not read");
	state.counters["sets"] = size;
}

void BM_LoadGraphOfManyNodes(benchmark::State& state) { LoadGraph(state, "nodes"); }
BENCHMARK(BM_LoadGraphOfManyNodes)->Arg(kNodes)->Arg(4 * kNodes)->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_LoadGraphOfManyPorts(benchmark::State& state) { LoadGraph(state, "ports"); }
BENCHMARK(BM_LoadGraphOfManyPorts)->Arg(kPorts)->Arg(4 * kPorts)->Iterations(1)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

class GrowthReporter : public FastestRunReporter
{
public:
	void PrintGrowth() const
	{
		Print("BM_LoadGraphOfManyNodes", "nodes", kNodes);
		Print("BM_LoadGraphOfManyPorts", "ports and wires", kPorts);
	}

private:
	void Print(const char* benchmark, const char* what, int size) const
	{
		const double small = Seconds(benchmark, size);
		const double large = Seconds(benchmark, 4 * size);
		if (small <= 0.0 || large <= 0.0)
			return;
		const double growth = large / small;
		std::printf("graph of %d %s %.1f ms, of %d %.1f ms: 4x the size takes %.2fx the time (%s: at most about %.0fx)\n",
			size, what, small * 1e3, 4 * size, large * 1e3, growth, growth <= kMostGrowth ? "linear" : "NOT LINEAR", kMostGrowth);
	}
};
}  // namespace

int main(int argc, char** argv)
{
	if (!benchsetup::Start(argc, argv))
		return 1;
	std::printf("files under %s\n", FileRoot().c_str());
	GrowthReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintGrowth();
	benchmark::Shutdown();
	std::error_code ec;
	fs::remove_all(FileRoot(), ec);
	return 0;
}
