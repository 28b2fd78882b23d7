// Speed and memory of a standard build, and of its undo, against documents of two sizes.
//
// A generated set with three images, a sun and 1,000 lights is built into the active document,
// which holds a user's scene of 1,000 or of 100,000 objects (groups of ten: a null with eight
// cubes and a light), and the build is undone again, so that every run starts from the same
// document. Three ways of building are timed:
// - apply: SIBLDialog::ApplyPresetStandard with the default options. It switches off every light
//   of the document and looks for earlier sets in all of it before it builds: two walks over the
//   whole document, by design, whose cost grows with the document and not with the set;
// - apply, lights left on: the same without the switch-off walk (the walk for earlier sets stays:
//   a build either hides or removes them);
// - build steps: the builder's own steps called one after the other inside one undo group (frame,
//   skies, sky materials and tags, sun, global illumination, lights, north), without the walks.
// Beside them, a plain allocation: the same kinds and number of nodes allocated, named and freed,
// outside any document and without undo, while a document of the same size is open.
//
// The closing lines give, for each document size, the time per built node (build and undo
// together, and each apart), the heap memory per built node while the set stands (the nodes with
// their parameters, the document's links, the undo entries and their one-node snapshots; measured
// with mallinfo2), and the growth from the small to the large document: the build steps must not
// cost more per node in the larger document. Fastest of five interleaved runs each.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sched.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "hosttest/harness.h"
#include "hosttest/scene.h"
#include "sibl.h"
#include "bench_setup.h"

namespace
{
const int kDocumentSizes[] = {1000, 100000};
constexpr int kLights = 1000;
constexpr int kRepetitions = 5;

enum Way : int
{
	APPLY = 0,
	APPLY_LIGHTS_ON = 1,
	BUILD_STEPS = 2,
	PLAIN = 3,
};
const char* const kWayNames[] = {"apply (switch-off and earlier-set walks)", "apply, lights left on (earlier-set walk)",
	"build steps (no walks)", "plain allocation"};

long long HeapInUse()
{
	return static_cast<long long>(mallinfo2().uordblks);
}

// The selected set: three images (whose files do not exist: no decoding is part of a build), a
// sun and kLights lights spread over the sphere.
void SelectGeneratedSet(SIBLDialog& manager)
{
	PresetLibrary::presets.Reset();
	Preset* preset = PresetLibrary::presets.Grow(1, true);
	ConstructPresetRange(preset, 1);
	PresetLibrary::presets.SetCount(1);
	preset->folder = Filename("/nonexistent/velkin_scene_bench"_s);
	preset->name = "Generated set"_s;
	preset->bgfile = "bg.jpg"_s;
	preset->evfile = "env.hdr"_s;
	preset->reffile = "ref.hdr"_s;
	preset->hasSun = true;
	preset->suncolor = Vector(1.0, 0.9, 0.8);
	preset->sunu = 0.3;
	preset->sunv = 0.2;
	preset->north = 0.4;
	preset->lights.Allocate(kLights);
	preset->lightCount = kLights;
	for (int i = 0; i < kLights; ++i)
	{
		PresetLight& light = preset->lights[i];
		light.lightname = String(("Light " + std::to_string(i)).c_str());
		light.lightcolor = Vector(1.0, 0.5, 0.25);
		light.lightmulti = 0.5;
		light.lightu = (i % 100) / 100.0;
		light.lightv = (i / 100) / 10.0;
	}
	manager.presetCount = 1;
	manager.currentPreset = 0;
}

// A new active document of `objects` objects: groups of ten, a null holding eight cubes and a light.
BaseDocument* MakeUserDocument(int objects)
{
	BaseDocument* doc = hosttest::NewActiveDocument();
	BaseObject* lastGroup = nullptr;
	for (int made = 0; made < objects;)
	{
		BaseObject* group = BaseObject::Alloc(Onull);
		group->SetName("Group"_s);
		doc->InsertObject(group, nullptr, lastGroup, false);
		lastGroup = group;
		++made;
		BaseObject* pred = nullptr;
		for (int i = 0; i < 9 && made < objects; ++i, ++made)
		{
			BaseObject* child = BaseObject::Alloc(i == 8 ? Olight : Ocube);
			child->SetName(i == 8 ? "Lamp"_s : "Cube"_s);
			doc->InsertObject(child, group, pred, false);
			pred = child;
		}
	}
	return doc;
}

// The builder's steps after the scene's preparation, as ApplyPresetStandard runs them.
void BuildSteps(SIBLDialog& manager, BaseDocument* doc)
{
	doc->StartUndo();
	const PresetFrame frame = manager.MakePresetFrame(doc, "Using C4D standard renderer"_s);
	const SkyObjects skies = manager.MakeSkyObjects(doc, frame.setNull, frame.nameNull);
	manager.MakeSkyMaterials(doc, skies);
	manager.MakeSun(doc, frame.setNull, frame.nameNull);
	manager.SetGlobalIllumination(doc, true);
	manager.MakeLights(doc, frame.setNull, frame.nameNull);
	manager.RotateToNorth(doc, frame.setNull);
	doc->EndUndo();
}

// The nodes of one build, allocated plainly (objects, materials, shaders, tags and a video post),
// named and freed again; returns the heap they held while they lived.
long long PlainAllocation(int lights)
{
	const long long heap = HeapInUse();
	std::vector<BaseObject*> objects;
	std::vector<BaseMaterial*> materials;
	std::vector<BaseShader*> shaders;
	std::vector<BaseTag*> tags;
	objects.reserve(static_cast<std::size_t>(lights) + 8);
	for (int i = 0; i < lights + 1; ++i)
		objects.push_back(BaseObject::Alloc(Olight));
	for (int i = 0; i < 4; ++i)
		objects.push_back(BaseObject::Alloc(Onull));
	for (int i = 0; i < 3; ++i)
	{
		objects.push_back(BaseObject::Alloc(Osky));
		materials.push_back(Material::Alloc());
		shaders.push_back(BaseShader::Alloc(Xbitmap));
		tags.push_back(BaseTag::Alloc(Ttexture));
		tags.push_back(BaseTag::Alloc(Tcompositing));
	}
	BaseVideoPost* post = BaseVideoPost::Alloc(VPglobalillumination);
	for (BaseObject* op : objects)
		op->SetName("Light"_s);
	const long long bytes = HeapInUse() - heap;
	benchmark::DoNotOptimize(objects.data());
	for (BaseObject*& op : objects)
		BaseObject::Free(op);
	for (BaseMaterial*& mat : materials)
		BaseMaterial::Free(mat);
	for (BaseShader*& shader : shaders)
		BaseShader::Free(shader);
	for (BaseTag*& tag : tags)
		BaseTag::Free(tag);
	BaseVideoPost::Free(post);
	return bytes;
}

// What one measured way and size came to: fastest run's times, nodes and memory.
struct Result
{
	double buildSeconds = 0.0;
	double undoSeconds = 0.0;
	long long nodes = 0;
	long long bytes = 0;
};
std::map<std::pair<int, int>, Result> g_results;  // (way, document size)

void Record(int way, int size, double build, double undo, long long nodes, long long bytes)
{
	Result& result = g_results[{way, size}];
	if (result.nodes == 0 || build + undo < result.buildSeconds + result.undoSeconds)
		result = Result{build, undo, nodes, bytes};
}

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
	return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_BuildAndUndo(benchmark::State& state)
{
	const int way = static_cast<int>(state.range(0));
	const int size = static_cast<int>(state.range(1));
	hosttest::ResetHost();
	{
		SIBLDialog manager;
		SelectGeneratedSet(manager);
		manager.settings.switchOffLights = way == APPLY;
		BaseDocument* doc = MakeUserDocument(size);
		const long long nodesBefore = hosttest::LiveNodeCount();
		double build = 0.0, undo = 0.0;
		long long nodes = 0, bytes = 0;
		for (auto _ : state)
		{
			const long long heap = HeapInUse();
			const Clock::time_point start = Clock::now();
			if (way == BUILD_STEPS)
				BuildSteps(manager, doc);
			else
				manager.ApplyPresetStandard();
			build = Since(start);
			nodes = hosttest::LiveNodeCount() - nodesBefore;
			bytes = HeapInUse() - heap;
			const Clock::time_point undoStart = Clock::now();
			if (!doc->DoUndo())
				state.SkipWithError("nothing to undo");
			undo = Since(undoStart);
			state.SetIterationTime(build + undo);
		}
		if (hosttest::LiveNodeCount() != nodesBefore)
			state.SkipWithError("undo left nodes behind");
		Record(way, size, build, undo, nodes, bytes);
		state.counters["nodes"] = static_cast<double>(nodes);
		PresetLibrary::presets.Reset();
	}
	hosttest::ResetHost();
}

// The plain allocation beside a document of the same size, so that it meets the same host (its
// registry of live nodes holds the document's objects too).
void BM_PlainAllocation(benchmark::State& state)
{
	const int size = static_cast<int>(state.range(0));
	hosttest::ResetHost();
	MakeUserDocument(size);
	const int nodes = kLights + 1 + 4 + 3 * 5 + 1;
	double seconds = 0.0;
	long long bytes = 0;
	for (auto _ : state)
	{
		const Clock::time_point start = Clock::now();
		bytes = PlainAllocation(kLights);
		seconds = Since(start);
		state.SetIterationTime(seconds);
	}
	Record(PLAIN, size, seconds, 0.0, nodes, bytes);
	hosttest::ResetHost();
}

void Arguments(benchmark::internal::Benchmark* b)
{
	for (const int way : {APPLY, APPLY_LIGHTS_ON, BUILD_STEPS})
		for (const int size : kDocumentSizes)
			b->Args({way, size});
}
BENCHMARK(BM_BuildAndUndo)->Apply(Arguments)->Iterations(20)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAllocation)->Arg(kDocumentSizes[0])->Arg(kDocumentSizes[1])->Iterations(20)->Repetitions(kRepetitions)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintSummary()
{
	std::printf("\nA set of %d lights (three skies with materials and tags, a sun): per built node, build and undo\n", kLights);
	for (const int size : kDocumentSizes)
	{
		std::printf("document of %d objects:\n", size);
		for (const int way : {APPLY, APPLY_LIGHTS_ON, BUILD_STEPS, PLAIN})
		{
			const auto it = g_results.find({way, size});
			if (it == g_results.end() || it->second.nodes == 0)
				continue;
			const Result& r = it->second;
			const double perNode = 1e6 / static_cast<double>(r.nodes);
			std::printf("  %-42s %6lld nodes: %7.3f us a node (build %.3f, undo %.3f), %6.0f bytes a node\n",
				kWayNames[way], r.nodes, (r.buildSeconds + r.undoSeconds) * perNode, r.buildSeconds * perNode,
				r.undoSeconds * perNode, static_cast<double>(r.bytes) / static_cast<double>(r.nodes));
		}
	}
	std::printf("growth from %d to %d objects (1.00: the cost a node does not depend on the document):\n",
		kDocumentSizes[0], kDocumentSizes[1]);
	for (const int way : {APPLY, APPLY_LIGHTS_ON, BUILD_STEPS, PLAIN})
	{
		const auto small = g_results.find({way, kDocumentSizes[0]});
		const auto large = g_results.find({way, kDocumentSizes[1]});
		if (small == g_results.end() || large == g_results.end())
			continue;
		const double smallTime = small->second.buildSeconds + small->second.undoSeconds;
		const double largeTime = large->second.buildSeconds + large->second.undoSeconds;
		std::printf("  %-42s time %.2fx, memory %.2fx\n", kWayNames[way], largeTime / smallTime,
			static_cast<double>(large->second.bytes) / static_cast<double>(small->second.bytes));
	}
	for (const int size : kDocumentSizes)
	{
		const auto steps = g_results.find({BUILD_STEPS, size});
		const auto plain = g_results.find({PLAIN, size});
		if (steps == g_results.end() || plain == g_results.end())
			continue;
		std::printf("%d objects: build steps = %.1fx the time and %.1fx the memory of the plain allocation a node\n", size,
			(steps->second.buildSeconds + steps->second.undoSeconds) / plain->second.buildSeconds,
			static_cast<double>(steps->second.bytes) / static_cast<double>(plain->second.bytes));
	}
}
}  // namespace

int main(int argc, char** argv)
{
	if (!benchsetup::Start(argc, argv))
		return 1;
	benchmark::RunSpecifiedBenchmarks();
	PrintSummary();
	benchmark::Shutdown();
	return 0;
}
