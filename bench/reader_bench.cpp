// Speed of the .ibl reader against inih on the same bytes.
//
// A corpus of generated sets (header, images, often a sun, a few lights, some Lightsmith cards,
// comments) is written to a temporary folder. Each file is read through SIBLDialog::ReadIblFile
// as set loading reads it, and parsed by inih with a handler that does the same work with the
// values (case-insensitive key match, quotes removed, numbers and colours converted, texts
// copied). Both are also run on the bytes already in memory. The closing lines give bytes per
// second of each and the reader's time per byte over inih's.
#include <benchmark/benchmark.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "sibl.h"

#if __has_include(<ini.h>)
#include <ini.h>
#define VELKIN_HAVE_INIH 1
#endif

namespace
{
namespace fs = std::filesystem;

constexpr int kSetCount = 4000;

std::string Number(std::mt19937& rng, double low, double high)
{
	char text[32];
	std::snprintf(text, sizeof(text), "%.6f", std::uniform_real_distribution<double>(low, high)(rng));
	return text;
}

std::string ColourText(std::mt19937& rng)
{
	std::uniform_int_distribution<int> byte(0, 255);
	return std::to_string(byte(rng)) + "," + std::to_string(byte(rng)) + "," + std::to_string(byte(rng));
}

// One set file, shaped like the sets that sIBL archives ship.
std::string MakeSet(std::mt19937& rng, int number)
{
	const std::string name = "Set_" + std::to_string(number);
	std::string t;
	t += "[Header]\n";
	t += "ICOfile = \"" + name + "_thumb.jpg\"\n";
	t += "PREVIEWfile = \"" + name + "_preview.jpg\"\n";
	t += "Name = \"Generated " + name + "\"\n";
	t += "Author = \"Velkin Bench\"\n";
	t += "Location = \"Somewhere Near The Coast\"\n";
	t += "Comment = \"A generated set with a sky, a few lights and some cards = realistic size\"\n";
	t += "GEOlat = " + Number(rng, -90, 90) + "\n";
	t += "GEOlong = " + Number(rng, -180, 180) + "\n";
	t += "Link = \"www.example.org/sibl/" + name + ".html\"\n";
	t += "Date = \"2011:03:01\"\nTime = \"12:30:00\"\n";
	t += "Height = " + Number(rng, 0, 3) + "\nNorth = " + Number(rng, 0, 1) + "\n\n";
	t += "[Background]\n; boosted colors to look nicer\n";
	t += "BGfile = \"" + name + "_8k.jpg\"\nBGmap = 1\nBGu = 0.000000\nBGv = 0.000000\nBGheight = 4096\n\n";
	t += "[Enviroment]\nEVfile = \"" + name + "_Env.hdr\"\nEVmap = 1\nEVu = 0.000000\nEVv = 0.000000\n";
	t += "EVheight = 180\nEVmulti = " + Number(rng, 0.5, 2) + "\nEVgamma = 2.200000\n\n";
	t += "[Reflection]\nREFfile = \"" + name + "_3k.hdr\"\nREFmap = 1\nREFu = 0.000000\nREFv = 0.000000\n";
	t += "REFheight = 1800\nREFmulti = 1.000000\nREFgamma = 2.200000\n\n";
	if (rng() % 10 < 6)
	{
		t += "[Sun]\nSUNcolor = " + ColourText(rng) + "\nSUNmulti = " + Number(rng, 0.5, 2) + "\n";
		t += "SUNu = " + Number(rng, 0, 1) + "\nSUNv = " + Number(rng, 0, 0.5) + "\n\n";
	}
	const int lights = static_cast<int>(rng() % 5);
	for (int i = 1; i <= lights; ++i)
	{
		t += "[Light" + std::to_string(i) + "]\n";
		t += "LIGHTname = \"" + std::string(i == 1 && rng() % 4 == 0 ? "Sun" : "Light " + std::to_string(i)) + "\"\n";
		t += "LIGHTcolor = " + ColourText(rng) + "\nLIGHTmulti = " + Number(rng, 0.2, 2) + "\n";
		t += "LIGHTu = " + Number(rng, 0, 1) + "\nLIGHTv = " + Number(rng, 0, 1) + "\n\n";
	}
	if (rng() % 5 == 0)
	{
		const int cards = 1 + static_cast<int>(rng() % 3);
		for (int i = 1; i <= cards; ++i)
		{
			t += "[Lightsmith" + std::to_string(i) + "]\n; a light card\n";
			t += "LSname = \"Card " + std::to_string(i) + "\"\nLSfile = \"card" + std::to_string(i) + ".jpg\"\n";
			t += "LSmaskfile = \"card" + std::to_string(i) + "_mask.png\"\n";
			t += "LSwidth = " + Number(rng, 1, 4) + "\nLSheight = " + Number(rng, 1, 4) + "\n";
			t += "LSareawidth = " + Number(rng, 1, 4) + "\nLSareaheight = " + Number(rng, 1, 4) + "\n";
			t += "LScolor = " + ColourText(rng) + "\nLSmulti = " + Number(rng, 0.5, 3) + "\n";
			t += "LSobjectfile = \"card.c4d\"\nLSframefile = \"frame.c4d\"\nLSframecolor = " + ColourText(rng) + "\n";
			t += "LSscale = 1.000000\nLSshape = " + std::string(rng() % 2 ? "Circular" : "Square") + "\n\n";
		}
	}
	return t;
}

struct Corpus
{
	Corpus()
	{
		folder = fs::temp_directory_path() / ("velkin_reader_bench_" + std::to_string(::getpid()));
		fs::create_directories(folder);
		std::mt19937 rng(2023);
		for (int i = 0; i < kSetCount; ++i)
		{
			std::string text = MakeSet(rng, i);
			const std::string name = "set_" + std::to_string(i) + ".ibl";
			std::ofstream(folder / name, std::ios::binary) << text;
			names.push_back(name);
			paths.push_back((folder / name).string());
			bytes += static_cast<Int64>(text.size());
			texts.push_back(std::move(text));
		}
	}
	~Corpus()
	{
		std::error_code ignored;
		fs::remove_all(folder, ignored);
	}

	fs::path folder;
	std::vector<std::string> names;
	std::vector<std::string> paths;
	std::vector<std::string> texts;
	Int64 bytes = 0;
};

const Corpus& TheCorpus()
{
	static const Corpus corpus;
	return corpus;
}

// One record at index 0 of the shown list, as set loading makes it.
struct Reader
{
	Reader()
	{
		PresetLibrary::presets.Reset();
		ConstructPresetRange(PresetLibrary::presets.Grow(1, true), 1);
		PresetLibrary::presets.SetCount(1);
	}
	~Reader() { PresetLibrary::presets.Reset(); }

	SIBLDialog dialog;
	std::vector<Char> buffer = std::vector<Char>(IBL_READ_LIMIT);
};

void BM_ReadIblFile(benchmark::State& state)
{
	const Corpus& corpus = TheCorpus();
	Reader reader;
	const Filename folder(String(corpus.folder.c_str()));
	std::vector<Filename> files;
	for (const std::string& name : corpus.names)
		files.emplace_back(String(name.c_str()));
	for (auto _ : state)
	{
		for (const Filename& file : files)
		{
			reader.dialog.ResetPreset(0);
			benchmark::DoNotOptimize(reader.dialog.ReadIblFile(folder, file, 0, reader.buffer.data()));
		}
	}
	state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_ReadIblFile)->Unit(benchmark::kMillisecond);

void BM_ReadIblBytes(benchmark::State& state)
{
	const Corpus& corpus = TheCorpus();
	Reader reader;
	for (auto _ : state)
	{
		for (const std::string& text : corpus.texts)
		{
			// The reader works in its buffer, as after a read.
			const std::size_t size = std::min(text.size(), reader.buffer.size());
			std::memcpy(reader.buffer.data(), text.data(), size);
			reader.dialog.ResetPreset(0);
			reader.dialog.ReadIblBytes(static_cast<Int64>(size), 0, reader.buffer.data());
		}
		benchmark::DoNotOptimize(PresetLibrary::presets[0].name);
	}
	state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_ReadIblBytes)->Unit(benchmark::kMillisecond);

#ifdef VELKIN_HAVE_INIH
// The keys of the three records in the order of their fields, by how a value converts: text
// (shape words included), number or colour.
struct InihKeys
{
	InihKeys()
	{
		Add<Preset>();
		Add<PresetLight>();
		Add<LightsmithEntry>();
	}

	template <typename Record>
	void Add()
	{
		ForEachField<Record>([this](const auto& field) {
			using T = typename std::decay_t<decltype(field)>::Type;
			if (field.key == IblKey::None)
				return;
			if constexpr (std::is_same_v<T, Vector>)
				colours.push_back(field.name);
			else if constexpr (std::is_same_v<T, String>)
				texts.push_back(field.name);
			else
				(field.key == IblKey::ShapeWord ? texts : numbers).push_back(field.name);
		});
	}

	std::vector<const char*> texts;
	std::vector<const char*> numbers;
	std::vector<const char*> colours;
};

// What the reader keeps of a set, in fixed fields as a record holds them, and the keys it takes.
struct InihSet
{
	const InihKeys keys;
	std::vector<std::string> texts = std::vector<std::string>(keys.texts.size());
	std::vector<double> numbers = std::vector<double>(keys.numbers.size());
	std::vector<std::array<double, 3>> colours = std::vector<std::array<double, 3>>(keys.colours.size());
};

// Index of name in keys without regard to case, or -1.
int Match(const std::vector<const char*>& keys, const char* name)
{
	for (std::size_t i = 0; i < keys.size(); ++i)
	{
		if (strcasecmp(keys[i], name) == 0)
			return static_cast<int>(i);
	}
	return -1;
}

int InihHandler(void* user, const char* /*section*/, const char* name, const char* value)
{
	InihSet& set = *static_cast<InihSet*>(user);
	const InihKeys& keys = set.keys;
	std::size_t length = std::strlen(value);
	while (length > 0 && value[length - 1] == '"')
		--length;
	while (length > 0 && *value == '"')
		++value, --length;
	if (const int text = Match(keys.texts, name); text >= 0)
		set.texts[text].assign(value, length);
	else if (const int number = Match(keys.numbers, name); number >= 0)
		set.numbers[number] = std::strtod(value, nullptr);
	else if (const int colour = Match(keys.colours, name); colour >= 0)
	{
		char* end = nullptr;
		std::array<double, 3>& rgb = set.colours[colour];
		rgb[0] = std::strtod(value, &end) / 255.0;
		rgb[1] = std::strtod(*end == ',' ? end + 1 : end, &end) / 255.0;
		rgb[2] = std::strtod(*end == ',' ? end + 1 : end, &end) / 255.0;
	}
	return 1;
}

void BM_InihParseFile(benchmark::State& state)
{
	const Corpus& corpus = TheCorpus();
	InihSet set;
	for (auto _ : state)
	{
		for (const std::string& path : corpus.paths)
			benchmark::DoNotOptimize(ini_parse(path.c_str(), InihHandler, &set));
	}
	state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_InihParseFile)->Unit(benchmark::kMillisecond);

void BM_InihParseString(benchmark::State& state)
{
	const Corpus& corpus = TheCorpus();
	InihSet set;
	for (auto _ : state)
	{
		for (const std::string& text : corpus.texts)
			benchmark::DoNotOptimize(ini_parse_string(text.c_str(), InihHandler, &set));
	}
	state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_InihParseString)->Unit(benchmark::kMillisecond);
#endif

// Keeps bytes per second of each run for the closing comparison.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		// With repetitions the median stands for the benchmark.
		for (const Run& run : runs)
		{
			const auto found = run.counters.find("bytes_per_second");
			if (found == run.counters.end() || (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median"))
				continue;
			bytesPerSecond[run.run_name.str()] = found->second.value;
		}
	}

	void PrintComparison(const char* what, const std::string& reader, const std::string& inih) const
	{
		const auto r = bytesPerSecond.find(reader);
		const auto i = bytesPerSecond.find(inih);
		if (r == bytesPerSecond.end() || i == bytesPerSecond.end() || r->second <= 0.0)
			return;
		std::printf("%s: reader %.1f MB/s, inih %.1f MB/s, reader time per byte = %.2fx inih's (target: at most 2x)\n",
			what, r->second / 1e6, i->second / 1e6, i->second / r->second);
	}

	std::map<std::string, double> bytesPerSecond;
};
}  // namespace

int main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 1;
	const Corpus& corpus = TheCorpus();
	std::printf("corpus: %d generated .ibl files, %lld bytes\n", kSetCount, static_cast<long long>(corpus.bytes));
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintComparison("files (open, read, parse)", "BM_ReadIblFile", "BM_InihParseFile");
	reporter.PrintComparison("bytes in memory (parse only)", "BM_ReadIblBytes", "BM_InihParseString");
	benchmark::Shutdown();
	return 0;
}
