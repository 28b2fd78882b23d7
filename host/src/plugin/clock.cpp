// The host's clock and its pause. The clock runs with real time unless the harness holds it: a
// held clock moves only when GeSleep asks for a pause (at once, by the time asked for) or when
// the harness moves it, so that a test can let seconds pass without waiting for them.
#include <chrono>
#include <thread>

#include "plugin/plugin_internal.h"

namespace hostplugin
{
ClockState g_clock;

Float64 RealMilliseconds()
{
	using namespace std::chrono;
	static const steady_clock::time_point start = steady_clock::now();
	return duration<Float64, std::milli>(steady_clock::now() - start).count();
}
}  // namespace hostplugin

using hostplugin::g_clock;

Float64 GeGetMilliSeconds()
{
	std::lock_guard lock(g_clock.mutex);
	return g_clock.held ? g_clock.now : hostplugin::RealMilliseconds() + g_clock.offset;
}

Int32 GeGetTimer()
{
	// Whole milliseconds; the count wraps around as an Int32 would.
	return static_cast<Int32>(static_cast<UInt32>(static_cast<Int64>(GeGetMilliSeconds())));
}

void GeSleep(Int32 milliseconds)
{
	hostplugin::UsePluginState();
	{
		std::lock_guard lock(g_clock.mutex);
		++g_clock.sleeps;
		if (milliseconds <= 0)
			return;
		if (g_clock.held)
		{
			g_clock.now += milliseconds;
			return;
		}
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
