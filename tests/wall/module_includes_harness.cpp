// Compiled with the module's include path by the test "ModuleWall.HarnessHeadersAreOutOfReach",
// which passes only when this file fails to build: the harness is for tests and tools, and a
// module source that reaches for it must not compile.
#include "c4d.h"
#include "hosttest/harness.h"
