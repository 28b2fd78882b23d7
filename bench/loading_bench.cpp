// Speed and memory of set loading against the physical limit of the same work.
//
// Two collections of generated sets (1,000 and 10,000; each set a folder with one .ibl file of a
// realistic size) are written to a temporary folder, on a memory-backed file system when the
// machine has one (/dev/shm), so that the disk's metadata speed does not drown the comparison.
// The load is SIBLDialog::LoadPresets(true) on an open manager: count, records, fill and the
// browser (rows, thumbnails, status line). The limit is a plain loop over the same folders and
// files: opendir/readdir of the collection, of each set folder up to its first .ibl entry, and
// open/read/close of that file. Like the plain loop, and like the host's platform listing, the
// load lists folders in the file system's order, read as it goes; the stand-in's default listing
// by name (the same order on every machine, for tests and the demo) must read each folder to its
// end and sort it, and is timed apart to show what that costs. A second plain loop makes the
// calls that the load's own steps require at the least (three listings of every set, one read,
// one thumbnail lookup), to show which part of the load is prescribed work. The closing lines give the ratios for each size
// (fastest of five interleaved runs each, all on one processor), the cost per set of both sizes
// (linear growth keeps it flat) and the host memory held per loaded set.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fastest_runs.h"
#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "sibl.h"
#include "bench_setup.h"

namespace
{
namespace fs = std::filesystem;

const int kSizes[] = {1000, 10000};
// The compared benchmarks run this often and count their fastest run: on a shared machine other
// work only ever adds time, so the fastest run is the closest to what the code itself costs.
constexpr int kRepetitions = 5;

std::string Number(std::mt19937& rng, double low, double high)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%.6f", std::uniform_real_distribution<double>(low, high)(rng));
	return text;
}

// A set file of the usual shape: header, three images, a sun, two lights.
std::string MakeSet(std::mt19937& rng, int number)
{
	const std::string name = "Set_" + std::to_string(number);
	std::string t;
	t += "[Header]\r\nICOfile = \"" + name + "_thumb.jpg\"\r\nPREVIEWfile = \"" + name + "_preview.jpg\"\r\n";
	t += "Name = \"Generated " + name + "\"\r\nAuthor = \"Velkin Bench\"\r\nLocation = \"Somewhere near the coast\"\r\n";
	t += "Comment = \"A generated set with a sky, a sun and two lights\"\r\n";
	t += "GEOlat = " + Number(rng, -90, 90) + "\r\nGEOlong = " + Number(rng, -180, 180) + "\r\n";
	t += "Link = \"www.example.org/sibl/" + name + ".html\"\r\nDate = \"2011:03:01\"\r\nTime = \"12:30:00\"\r\n";
	t += "Height = 1.000000\r\nNorth = " + Number(rng, 0, 1) + "\r\n\r\n";
	t += "[Background]\r\nBGfile = \"" + name + "_8k.jpg\"\r\nBGmap = 1\r\nBGu = 0.000000\r\nBGv = 0.000000\r\nBGheight = 4096\r\n\r\n";
	t += "[Enviroment]\r\nEVfile = \"" + name + "_Env.hdr\"\r\nEVmap = 1\r\nEVu = 0.000000\r\nEVv = 0.000000\r\nEVheight = 180\r\n";
	t += "EVmulti = 1.000000\r\nEVgamma = 2.200000\r\n\r\n";
	t += "[Reflection]\r\nREFfile = \"" + name + "_3k.hdr\"\r\nREFmap = 1\r\nREFu = 0.000000\r\nREFv = 0.000000\r\n";
	t += "REFheight = 1800\r\nREFmulti = 1.000000\r\nREFgamma = 2.200000\r\n\r\n";
	t += "[Sun]\r\nSUNcolor = 255,240,220\r\nSUNmulti = " + Number(rng, 0.5, 2) + "\r\nSUNu = 0.250000\r\nSUNv = 0.300000\r\n\r\n";
	for (int i = 1; i <= 2; ++i)
	{
		t += "[Light" + std::to_string(i) + "]\r\nLIGHTname = \"Light " + std::to_string(i) + "\"\r\n";
		t += "LIGHTcolor = 200,220,255\r\nLIGHTmulti = " + Number(rng, 0.2, 2) + "\r\nLIGHTu = " + Number(rng, 0, 1) +
			"\r\nLIGHTv = " + Number(rng, 0, 1) + "\r\n\r\n";
	}
	return t;
}

struct Collections
{
	Collections()
	{
		const fs::path shm("/dev/shm");
		std::error_code ec;
		memoryBacked = ::access(shm.c_str(), W_OK) == 0;
		root = (memoryBacked ? shm : fs::temp_directory_path(ec)) / ("velkin_loading_bench_" + std::to_string(::getpid()));
		std::mt19937 rng(2023);
		for (int size : kSizes)
		{
			const fs::path folder = root / std::to_string(size);
			for (int i = 0; i < size; ++i)
			{
				char setName[16];
				std::snprintf(setName, sizeof setName, "S%05d", i);
				fs::create_directories(folder / setName, ec);
				const std::string text = MakeSet(rng, i);
				std::ofstream(folder / setName / (std::string(setName) + ".ibl"), std::ios::binary) << text;
				bytes[size] += static_cast<long long>(text.size());
			}
		}
	}
	~Collections()
	{
		std::error_code ignored;
		fs::remove_all(root, ignored);
	}

	std::string Folder(int size) const { return (root / std::to_string(size)).string(); }

	fs::path root;
	bool memoryBacked = false;
	std::map<int, long long> bytes;
};

const Collections& TheCollections()
{
	static const Collections collections;
	return collections;
}

bool HasIblSuffix(const char* name)
{
	const std::size_t length = std::strlen(name);
	return length >= 4 && strcasecmp(name + length - 4, ".ibl") == 0;
}

bool IsFolder(int parent, const dirent& entry)
{
	if (entry.d_type != DT_UNKNOWN)
		return entry.d_type == DT_DIR;
	struct stat st{};
	return ::fstatat(parent, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

// Calls onSet(set folder, name of its .ibl entry) for each set of the collection folder, listed
// with the system's own calls: the collection, then each sub-folder up to its first .ibl entry.
template <typename OnSet>
void ForEachSet(const std::string& folder, OnSet&& onSet)
{
	DIR* collection = ::opendir(folder.c_str());
	if (collection == nullptr)
		return;
	while (const dirent* entry = ::readdir(collection))
	{
		if (entry->d_name[0] == '.' || !IsFolder(::dirfd(collection), *entry))
			continue;
		const std::string setFolder = folder + "/" + entry->d_name;
		DIR* set = ::opendir(setFolder.c_str());
		if (set == nullptr)
			continue;
		while (const dirent* file = ::readdir(set))
		{
			if (HasIblSuffix(file->d_name))
			{
				onSet(setFolder, file->d_name);
				break;
			}
		}
		::closedir(set);
	}
	::closedir(collection);
}

long long ReadFile(const std::string& path, std::vector<char>& buffer)
{
	const int fd = ::open(path.c_str(), O_RDONLY);
	if (fd < 0)
		return 0;
	const ssize_t n = ::read(fd, buffer.data(), buffer.size());
	::close(fd);
	return n > 0 ? n : 0;
}

// The physical limit: the same folders listed and the same files read, once.
long long PlainLoad(const std::string& folder, std::vector<char>& buffer)
{
	long long read = 0;
	ForEachSet(folder, [&](const std::string& setFolder, const char* file) { read += ReadFile(setFolder + "/" + file, buffer); });
	return read;
}

// The least that the load's own steps ask of the system, with the same plain calls: the sets
// listed three times (the count, the count that starts the fill, the fill), each file read
// once and each set's thumbnail looked for once (the generated sets name "Set_<n>_thumb.jpg"
// in the folder "S<n>", which does not exist).
long long PrescribedLoad(const std::string& folder, std::vector<char>& buffer)
{
	long long sets = 0;
	for (int count = 0; count < 2; ++count)
		ForEachSet(folder, [&](const std::string&, const char*) { ++sets; });
	long long read = 0;
	ForEachSet(folder, [&](const std::string& setFolder, const char* file) {
		read += ReadFile(setFolder + "/" + file, buffer);
		const std::string number = std::to_string(std::atoi(setFolder.c_str() + setFolder.rfind('/') + 2));
		struct stat st{};
		sets += ::stat((setFolder + "/Set_" + number + "_thumb.jpg").c_str(), &st) == 0 ? 1 : 0;
	});
	benchmark::DoNotOptimize(sets);
	return read;
}

template <long long (*Load)(const std::string&, std::vector<char>&)>
void RunPlainLoad(benchmark::State& state)
{
	const int size = static_cast<int>(state.range(0));
	const std::string folder = TheCollections().Folder(size);
	std::vector<char> buffer(IBL_READ_LIMIT);
	long long read = 0;
	for (auto _ : state)
		benchmark::DoNotOptimize(read = Load(folder, buffer));
	if (read != TheCollections().bytes.at(size))
		state.SkipWithError("the plain loop did not read every set file");
	state.counters["sets"] = size;
}

void BM_PhysicalLimit(benchmark::State& state)
{
	RunPlainLoad<PlainLoad>(state);
}
BENCHMARK(BM_PhysicalLimit)->Arg(1000)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_PrescribedCalls(benchmark::State& state)
{
	RunPlainLoad<PrescribedLoad>(state);
}
BENCHMARK(BM_PrescribedCalls)->Arg(1000)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// Opens the manager (the plug-in folder is the source tree: its res/ holds the layout) with the
// generated collection of `size` sets as its one, current collection; false and a skipped
// benchmark when the window does not open.
bool OpenManagerOnCollection(SIBLDialog& manager, int size, benchmark::State& state)
{
	hosttest::SetPluginFolder(fs::path(__FILE__).parent_path().parent_path().string());
	if (!manager.Open(DLG_TYPE::ASYNC, VELKIN_COMMAND_ID))
	{
		state.SkipWithError("the manager does not open");
		return false;
	}
	Collection* slot = manager.collections.Grow(1);
	new (slot) Collection{"Bench"_s, Filename(String(TheCollections().Folder(size).c_str()))};
	manager.collections.SetCount(1);
	manager.collectionCount = 1;
	manager.currentCollection = 0;
	return true;
}

// Host memory held per set after the last load, by size.
std::map<int, double> g_bytesPerSet;

// Runs body on an open manager whose one collection is the generated one of `size` sets, listed
// in `order`, in a host reset before and after.
template <typename Body>
void OnOpenManager(benchmark::State& state, int size, hosttest::ListingOrder order, Body&& body)
{
	hosttest::ResetHost();
	hosttest::SetListingOrder(order);
	{
		SIBLDialog manager;
		if (OpenManagerOnCollection(manager, size, state))
		{
			body(manager);
			hosttest::CloseDialog(&manager);
		}
	}
	hosttest::ResetHost();
}

void LoadPresets(benchmark::State& state, hosttest::ListingOrder order)
{
	const int size = static_cast<int>(state.range(0));
	OnOpenManager(state, size, order, [&](SIBLDialog& manager) {
		long long before = 0;
		for (auto _ : state)
		{
			state.PauseTiming();
			manager.ClearPresets();
			before = hosttest::LiveMemoryBytes();
			state.ResumeTiming();
			manager.LoadPresets(true);
		}
		if (manager.presetCount != size || PresetLibrary::presets[size - 1].lightCount != 2)
			state.SkipWithError("the load did not read every set");
		g_bytesPerSet[size] = static_cast<double>(hosttest::LiveMemoryBytes() - before) / size;
		state.counters["sets"] = size;
	});
}

void BM_LoadPresets(benchmark::State& state)
{
	LoadPresets(state, hosttest::ListingOrder::FileSystem);
}
BENCHMARK(BM_LoadPresets)->Arg(1000)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_LoadPresetsListedByName(benchmark::State& state)
{
	LoadPresets(state, hosttest::ListingOrder::ByName);
}
BENCHMARK(BM_LoadPresetsListedByName)->Arg(1000)->Arg(10000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// The parts of a load on their own: one count of the collection, and the browser filled from
// records already read.
void BM_CountPresetsInFolder(benchmark::State& state)
{
	const int size = static_cast<int>(state.range(0));
	const Filename folder(String(TheCollections().Folder(size).c_str()));
	SIBLDialog manager;
	hosttest::SetListingOrder(hosttest::ListingOrder::FileSystem);
	for (auto _ : state)
		benchmark::DoNotOptimize(manager.CountPresetsInFolder(folder));
	state.counters["sets"] = size;
}
BENCHMARK(BM_CountPresetsInFolder)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillPresetsFromCollection(benchmark::State& state)
{
	const int size = static_cast<int>(state.range(0));
	const Filename folder(String(TheCollections().Folder(size).c_str()));
	SIBLDialog manager;
	hosttest::SetListingOrder(hosttest::ListingOrder::FileSystem);
	for (auto _ : state)
	{
		state.PauseTiming();
		PresetLibrary::presets.Reset();
		ConstructPresetRange(PresetLibrary::presets.Grow(size, true), size);
		PresetLibrary::presets.SetCount(size);
		state.ResumeTiming();
		benchmark::DoNotOptimize(manager.FillPresetsFromCollection(folder, 0));
	}
	PresetLibrary::presets.Reset();
	state.counters["sets"] = size;
}
BENCHMARK(BM_FillPresetsFromCollection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FillPresetBrowser(benchmark::State& state)
{
	const int size = static_cast<int>(state.range(0));
	OnOpenManager(state, size, hosttest::ListingOrder::FileSystem, [&](SIBLDialog& manager) {
		manager.LoadPresets(false);
		for (auto _ : state)
		{
			state.PauseTiming();
			for (Int32 line = manager.presetListView.GetItemCount() - 1; line >= 0; --line)
				manager.presetListView.RemoveItem(line);
			manager.LayoutFlushGroup(10008);
			state.ResumeTiming();
			manager.FillPresetBrowser(size, " preset(s) loaded"_s);
		}
		state.counters["sets"] = size;
	});
}
BENCHMARK(BM_FillPresetBrowser)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The closing comparison.
class RatioReporter : public FastestRunReporter
{
public:
	void PrintComparison() const
	{
		for (int size : kSizes)
		{
			const double load = Seconds("BM_LoadPresets", size);
			const double limit = Seconds("BM_PhysicalLimit", size);
			if (load <= 0.0 || limit <= 0.0)
				continue;
			std::printf("%5d sets: load %.1f ms (%.1f us a set), plain listing and reading %.1f ms (%.1f us a set): "
						"load = %.2fx the limit (target: at most 3x); host memory %.0f bytes a set\n",
				size, load * 1e3, load * 1e6 / size, limit * 1e3, limit * 1e6 / size, load / limit,
				g_bytesPerSet.count(size) ? g_bytesPerSet.at(size) : 0.0);
			const double byName = Seconds("BM_LoadPresetsListedByName", size);
			if (byName > 0.0)
			{
				std::printf("%5d sets: load with the stand-in's listing by name (each folder read to its end and sorted) "
							"%.1f ms = %.2fx the limit\n",
					size, byName * 1e3, byName / limit);
			}
			const double prescribed = Seconds("BM_PrescribedCalls", size);
			if (prescribed > 0.0)
			{
				std::printf("%5d sets: the load's own steps with plain calls (three listings, one read, one thumbnail "
							"lookup a set) %.1f ms = %.2fx the limit; load = %.2fx those calls\n",
					size, prescribed * 1e3, prescribed / limit, load / prescribed);
			}
		}
		const double small = Seconds("BM_LoadPresets", kSizes[0]);
		const double large = Seconds("BM_LoadPresets", kSizes[1]);
		if (small > 0.0 && large > 0.0)
		{
			std::printf("growth: %dx the sets take %.2fx the load time (linear: %dx)\n", kSizes[1] / kSizes[0],
				large / small, kSizes[1] / kSizes[0]);
		}
	}
};
}  // namespace

int main(int argc, char** argv)
{
	if (!benchsetup::Start(argc, argv))
		return 1;
	const Collections& collections = TheCollections();
	std::printf("collections of %d and %d generated sets under %s (%s)\n", kSizes[0], kSizes[1], collections.root.c_str(),
		collections.memoryBacked ? "memory-backed" : "on disk");
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintComparison();
	benchmark::Shutdown();
	return 0;
}
