// ResetHost, the harness of every area: brings the stand-in back to a fresh start between tests.
// The core resets its own state; the other areas add their steps with AddResetStep.
#include <algorithm>
#include <mutex>
#include <vector>

#include "core/core_internal.h"

namespace hosttest
{
namespace
{
std::mutex g_stepsMutex;
std::vector<void (*)()>& Steps()
{
	static std::vector<void (*)()> steps;
	return steps;
}
}  // namespace

void AddResetStep(void (*step)())
{
	std::lock_guard lock(g_stepsMutex);
	std::vector<void (*)()>& steps = Steps();
	if (step != nullptr && std::find(steps.begin(), steps.end(), step) == steps.end())
		steps.push_back(step);
}

void ResetHost()
{
	std::vector<void (*)()> steps;
	{
		std::lock_guard lock(g_stepsMutex);
		steps = Steps();
	}
	ClearFaults();
	// Later parts build on earlier ones, so they are reset first.
	for (auto it = steps.rbegin(); it != steps.rend(); ++it)
		(*it)();
	ClearConsole();
	hostcore::ResetPreferences();
	hostcore::SetReadLimit(0);
}
}  // namespace hosttest
