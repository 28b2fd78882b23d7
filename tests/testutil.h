// Shared test helpers: the stand-in's scoped reset, console assertions and paths of fixtures.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "hosttest/harness.h"

namespace testutil
{
inline std::string SourceDir() { return VELKIN_SOURCE_DIR; }
inline std::string CorpusDir() { return VELKIN_CORPUS_DIR; }
inline std::string FixtureDir() { return std::string(VELKIN_SOURCE_DIR) + "/tests/fixtures"; }
}  // namespace testutil
