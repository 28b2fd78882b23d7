// A console reporter that also keeps the fastest run of each benchmark and argument, for the
// closing comparison of a bench program. On a shared machine other work only ever adds time, so
// the fastest run is the closest to what the code itself costs. Each benchmark sets the counter
// "sets" to the argument it ran with.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class FastestRunReporter : public benchmark::ConsoleReporter
{
public:
	void ReportRuns(const std::vector<Run>& runs) override
	{
		ConsoleReporter::ReportRuns(runs);
		for (const Run& run : runs)
		{
			if (run.error_occurred || run.run_type != Run::RT_Iteration)
				continue;
			const double time = run.real_accumulated_time / static_cast<double>(run.iterations);
			double& fastest = _seconds[run.run_name.function_name][static_cast<int>(run.counters.at("sets").value)];
			if (fastest == 0.0 || time < fastest)
				fastest = time;
		}
	}

	// Seconds of the fastest run of a benchmark with an argument; 0 when it did not run.
	double Seconds(const std::string& benchmark, int sets) const
	{
		const auto runs = _seconds.find(benchmark);
		if (runs == _seconds.end())
			return 0.0;
		const auto run = runs->second.find(sets);
		return run == runs->second.end() ? 0.0 : run->second;
	}

private:
	std::map<std::string, std::map<int, double>> _seconds;
};
