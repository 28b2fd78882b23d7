// Fault injection, the harness of every area: each kind of host allocation asks ShouldFail before
// it allocates, so tests can make the next N allocations of a kind fail after M that succeed.
#include <array>
#include <mutex>

#include "hosttest/harness.h"

namespace hosttest
{
namespace
{
struct FaultState
{
	int skip = 0;
	int fail = 0;
	int made = 0;
};

std::mutex g_faultMutex;
std::array<FaultState, static_cast<std::size_t>(FaultKind::Count)> g_faults;

FaultState* StateOf(FaultKind kind)
{
	const auto index = static_cast<std::size_t>(kind);
	return index < g_faults.size() ? &g_faults[index] : nullptr;
}
}  // namespace

void FailNext(FaultKind kind, int count, int skip)
{
	std::lock_guard lock(g_faultMutex);
	if (FaultState* state = StateOf(kind))
	{
		state->fail = count > 0 ? count : 0;
		state->skip = skip > 0 ? skip : 0;
	}
}

void ClearFaults()
{
	std::lock_guard lock(g_faultMutex);
	g_faults.fill(FaultState());
}

bool ShouldFail(FaultKind kind)
{
	std::lock_guard lock(g_faultMutex);
	FaultState* state = StateOf(kind);
	if (state == nullptr)
		return false;
	++state->made;
	if (state->fail == 0)
		return false;
	if (state->skip > 0)
	{
		--state->skip;
		return false;
	}
	--state->fail;
	return true;
}

int AllocationCount(FaultKind kind)
{
	std::lock_guard lock(g_faultMutex);
	const FaultState* state = StateOf(kind);
	return state != nullptr ? state->made : 0;
}
}  // namespace hosttest
