// The start of every benchmark program: Google Benchmark with the repetitions of all benchmarks
// interleaved, and the process kept on one processor.
#pragma once

#include <benchmark/benchmark.h>
#include <sched.h>

#include <vector>

namespace benchsetup
{
// Initializes Google Benchmark from the command line with the repetitions of all benchmarks
// interleaved, so that a slow spell of a shared machine falls on all of them alike (a later
// --benchmark_enable_random_interleaving wins), and keeps the process on the processor it started
// on: processors differ in speed from moment to moment, and compared runs are only comparable on
// the same one. False, with the reason printed, for arguments Google Benchmark does not know.
inline bool Start(int argc, char** argv)
{
	std::vector<char*> arguments(argv, argv + argc);
	static char interleave[] = "--benchmark_enable_random_interleaving=true";
	arguments.insert(arguments.begin() + 1, interleave);
	int count = static_cast<int>(arguments.size());
	benchmark::Initialize(&count, arguments.data());
	if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
		return false;
	const int processor = ::sched_getcpu();
	cpu_set_t one;
	CPU_ZERO(&one);
	if (processor >= 0)
	{
		CPU_SET(processor, &one);
		::sched_setaffinity(0, sizeof one, &one);
	}
	return true;
}
}  // namespace benchsetup
