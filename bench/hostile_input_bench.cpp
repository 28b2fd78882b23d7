// What input that a user's disk can hold costs, against the same work on plain input in the same
// run:
// - opening the manager on a collection of 40 sets whose thumbnails are 286-byte JPEG files that
//   claim 8192 x 4096 pixels, against 40 sets with plain 4 x 3 thumbnails; and 400 of each, to show
//   the growth;
// - a TIFF file of a few dozen bytes that claims 1,000,000 x 1,000,000 pixels, loaded into a
//   bitmap (refused), against a plain 4 x 3 TIFF;
// - the host's start and quit (the preferences file read, the module started and ended, the file
//   written) with 25,000 and 250,000 entries in another plug-in's container of the preferences.
// The files live on a memory-backed file system when the machine has one (/dev/shm). The closing
// lines give the fastest run of each and the ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "c4d_pmain.h"
#include "fastest_runs.h"
#include "hosttest/gui.h"
#include "hosttest/harness.h"
#include "hosttest/plugin.h"
#include "sibl.h"

namespace
{
namespace fs = std::filesystem;

constexpr int kRepetitions = 5;
// Another plug-in's id in the preferences (any id but the module's).
constexpr Int32 kOtherPlugin = 1000001;

fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path(); }

std::string ReadBytes(const fs::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
	std::error_code ec;
	fs::create_directories(path.parent_path(), ec);
	std::ofstream(path, std::ios::binary) << bytes;
}

// The 4 x 3 JPEG fixture whose frame header (after its start-of-frame marker FF C0: length,
// precision, then height and width) is changed to claim 8192 x 4096.
std::string JpegClaimingLargestPicture()
{
	std::string jpeg = ReadBytes(SourceDir() / "tests/fixtures/images/red_4x3.jpg");
	const std::size_t marker = jpeg.find("\xFF\xC0");
	if (marker != std::string::npos)
		jpeg.replace(marker + 5, 4, std::string("\x10\x00\x20\x00", 4));
	return jpeg;
}

// A little-endian TIFF directory claiming 1,000,000 x 1,000,000 RGB pixels in one-row strips.
std::string TiffClaimingAMillionSquare()
{
	std::string tiff("II*\0\x08\0\0\0", 8);
	const auto put = [&tiff](std::uint32_t value, int bytes) {
		for (int i = 0; i < bytes; ++i)
			tiff.push_back(static_cast<char>(value >> (8 * i)));
	};
	const std::uint32_t tags[][2] = {{256, 1000000}, {257, 1000000}, {258, 8}, {259, 1}, {262, 2}, {273, 0}, {277, 3}, {278, 1}};
	put(8, 2);
	for (const auto& tag : tags)
	{
		put(tag[0], 2);
		put(4, 2);
		put(1, 4);
		put(tag[1], 4);
	}
	put(0, 4);
	return tiff;
}

// A preferences file: the module's container with no collection, and another plug-in's with
// `entries` values (integers and texts in turn).
std::string PreferencesWithEntries(int entries)
{
	std::string text = "{\"format\":\"velkin-host-preferences\",\"version\":1,\"plugins\":[";
	text += "{\"plugin\":" + std::to_string(VELKIN_COMMAND_ID) +
		",\"container\":{\"id\":0,\"entries\":[{\"id\":1207,\"type\":\"Int32\",\"value\":0}]}},";
	text += "{\"plugin\":" + std::to_string(kOtherPlugin) + ",\"container\":{\"id\":0,\"entries\":[";
	for (int i = 0; i < entries; ++i)
	{
		if (i > 0)
			text += ',';
		text += "{\"id\":" + std::to_string(1000 + i);
		text += i % 2 == 0 ? ",\"type\":\"Int32\",\"value\":" + std::to_string(i) + "}"
						   : ",\"type\":\"String\",\"value\":\"entry " + std::to_string(i) + "\"}";
	}
	return text + "]}}]}\n";
}

struct Files
{
	Files()
	{
		std::error_code ec;
		memoryBacked = ::access("/dev/shm", W_OK) == 0;
		root = (memoryBacked ? fs::path("/dev/shm") : fs::temp_directory_path(ec)) / ("velkin_hostile_bench_" + std::to_string(::getpid()));
		const std::string plain = ReadBytes(SourceDir() / "tests/fixtures/images/red_4x3.jpg");
		const std::string claims = JpegClaimingLargestPicture();
		for (int size : {40, 400})
		{
			for (const auto& [kind, thumbnail] : {std::pair{"plain", plain}, std::pair{"claims", claims}})
			{
				for (int i = 0; i < size; ++i)
				{
					const fs::path set = Collection(kind, size) / ("Set " + std::to_string(i));
					WriteBytes(set / "set.ibl", "[Header]\r\nICOfile = \"thumb.jpg\"\r\nName = \"Set " + std::to_string(i) + "\"\r\n");
					WriteBytes(set / "thumb.jpg", thumbnail);
				}
			}
		}
		WriteBytes(root / "claims_million.tif", TiffClaimingAMillionSquare());
		for (int entries : {25000, 250000})
			preferences[entries] = PreferencesWithEntries(entries);
	}
	~Files()
	{
		std::error_code ignored;
		fs::remove_all(root, ignored);
	}

	fs::path Collection(const std::string& kind, int size) const { return root / (kind + "_" + std::to_string(size)); }
	fs::path PreferencesFile() const { return root / "prefs.json"; }

	fs::path root;
	bool memoryBacked = false;
	std::map<int, std::string> preferences;
};

const Files& TheFiles()
{
	static const Files files;
	return files;
}

// The manager opened (its sets loaded, thumbnails and panel shown) and closed, on a collection
// stored in the preferences as the current one.
void OpenManager(benchmark::State& state, const char* kind)
{
	const int size = static_cast<int>(state.range(0));
	const fs::path folder = TheFiles().Collection(kind, size);
	hosttest::ResetHost();
	hosttest::SetPluginFolder(SourceDir().string());
	BaseContainer prefs;
	prefs.SetInt32(1207, 1);
	prefs.SetFilename(1250, Filename(String(folder.c_str())));
	prefs.SetString(1251, "Bench"_s);
	prefs.SetInt32(1208, 0);
	SetWorldPluginData(VELKIN_COMMAND_ID, prefs, false);
	bool loaded = true;
	for (auto _ : state)
	{
		SIBLDialog manager;
		if (!manager.Open(DLG_TYPE::ASYNC, VELKIN_COMMAND_ID))
			loaded = false;
		loaded = loaded && manager.presetCount == size && hosttest::Gadget(&manager, THUMBNAIL_FIRST_ID + size - 1).hasImage;
		hosttest::CloseDialog(&manager);
		PresetLibrary::presets.Reset();
		PresetLibrary::backup.Reset();
	}
	if (!loaded)
		state.SkipWithError("the manager did not show every set with its thumbnail");
	hosttest::ResetHost();
	state.counters["sets"] = size;
}

void BM_OpenManagerPlainThumbnails(benchmark::State& state) { OpenManager(state, "plain"); }
BENCHMARK(BM_OpenManagerPlainThumbnails)->Arg(40)->Arg(400)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

void BM_OpenManagerClaimedHugeThumbnails(benchmark::State& state) { OpenManager(state, "claims"); }
BENCHMARK(BM_OpenManagerClaimedHugeThumbnails)->Arg(40)->Arg(400)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// A bitmap loaded from file; it must load when `loads`, and be refused otherwise.
void LoadBitmap(benchmark::State& state, const fs::path& file, bool loads)
{
	const Filename name(String(file.c_str()));
	AutoAlloc<BaseBitmap> bitmap;
	IMAGERESULT result = IMAGERESULT::OK;
	for (auto _ : state)
		benchmark::DoNotOptimize(result = bitmap->Init(name));
	if ((result == IMAGERESULT::OK) != loads)
		state.SkipWithError(loads ? "the bitmap did not load" : "the bitmap was not refused");
	state.counters["sets"] = 1;
}

void BM_BitmapPlainTiff(benchmark::State& state)
{
	LoadBitmap(state, SourceDir() / "tests/fixtures/images/red_4x3.tif", true);
}
BENCHMARK(BM_BitmapPlainTiff)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

void BM_BitmapTiffClaimingAMillionSquare(benchmark::State& state)
{
	LoadBitmap(state, TheFiles().root / "claims_million.tif", false);
}
BENCHMARK(BM_BitmapTiffClaimingAMillionSquare)->Repetitions(kRepetitions)->Unit(benchmark::kMicrosecond);

// The host's start and quit, as velkin-host's "prefs FILE", "start", "quit": the preferences read,
// the module started and ended, the preferences written. The file is laid anew before each run.
void BM_StartAndQuit(benchmark::State& state)
{
	const int entries = static_cast<int>(state.range(0));
	const fs::path file = TheFiles().PreferencesFile();
	bool kept = true;
	for (auto _ : state)
	{
		state.PauseTiming();
		hosttest::ResetHost();
		WriteBytes(file, TheFiles().preferences.at(entries));
		state.ResumeTiming();
		hosttest::SetPreferencesFile(file.string());
		{
			hosttest::Module module(&c4d_main);
			if (!module.Start(SourceDir().string()))
				state.SkipWithError("the module did not start");
			module.Unload();
		}
		kept = hosttest::SavePreferences() && kept;
		const BaseContainer* other = GetWorldPluginData(kOtherPlugin);
		kept = kept && other != nullptr && other->GetEntryCount() == entries;
	}
	hosttest::ResetHost();
	if (!kept)
		state.SkipWithError("the other plug-in's entries were not all kept");
	state.counters["sets"] = entries;
}
BENCHMARK(BM_StartAndQuit)->Arg(25000)->Arg(250000)->Repetitions(kRepetitions)->Unit(benchmark::kMillisecond);

// The closing comparison.
class RatioReporter : public FastestRunReporter
{
public:
	void PrintComparison() const
	{
		for (int size : {40, 400})
		{
			const double plain = Seconds("BM_OpenManagerPlainThumbnails", size);
			const double claims = Seconds("BM_OpenManagerClaimedHugeThumbnails", size);
			if (plain > 0.0 && claims > 0.0)
				std::printf("open the manager on %d sets: thumbnails claiming 8192 x 4096 %.1f ms, plain thumbnails %.1f ms "
							"(%.2fx)\n",
					size, claims * 1e3, plain * 1e3, claims / plain);
		}
		const double claims40 = Seconds("BM_OpenManagerClaimedHugeThumbnails", 40);
		const double claims400 = Seconds("BM_OpenManagerClaimedHugeThumbnails", 400);
		if (claims40 > 0.0 && claims400 > 0.0)
			std::printf("growth: 10x the sets with claiming thumbnails take %.2fx the time (linear: 10x)\n", claims400 / claims40);
		const double plainTiff = Seconds("BM_BitmapPlainTiff", 1);
		const double millionTiff = Seconds("BM_BitmapTiffClaimingAMillionSquare", 1);
		if (plainTiff > 0.0 && millionTiff > 0.0)
			std::printf("bitmap from a TIFF claiming 1,000,000 x 1,000,000 (refused): %.1f us; a plain 4 x 3 TIFF: %.1f us\n",
				millionTiff * 1e6, plainTiff * 1e6);
		const double small = Seconds("BM_StartAndQuit", 25000);
		const double large = Seconds("BM_StartAndQuit", 250000);
		if (small > 0.0 && large > 0.0)
			std::printf("start + quit with 25,000 preference entries %.1f ms, with 250,000 %.1f ms (%.2fx; linear: 10x)\n",
				small * 1e3, large * 1e3, large / small);
	}
};
}  // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	const Files& files = TheFiles();
	std::printf("files under %s (%s)\n", files.root.c_str(), files.memoryBacked ? "memory-backed" : "on disk");
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintComparison();
	benchmark::Shutdown();
	return 0;
}
