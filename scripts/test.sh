#!/usr/bin/env bash
# Builds and runs every test twice: in the dev preset and in the asan preset (AddressSanitizer and
# UndefinedBehaviorSanitizer, leaks fail). Ends with one line "N passed, N failed" for both together;
# exits non-zero when a build or a test fails.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/deps.sh || exit 1

# Tests read real .ibl files from the project's shared folder beside the repository.
if [[ ! -d ../shared/corpus/ibl ]]; then
  echo "test.sh: ../shared/corpus/ibl is missing beside the repository; the tests that read it will fail" >&2
fi

passed=0
failed=0
for preset in dev asan; do
  echo "== $preset: configure and build"
  if ! cmake --preset "$preset" || ! cmake --build --preset "$preset"; then
    echo "test.sh: the $preset build failed; its tests did not run" >&2
    failed=$((failed + 1))
    continue
  fi

  echo "== $preset: tests"
  log=$(mktemp)
  ctest --preset "$preset" --no-tests=error 2>&1 | tee "$log"
  ctest_status=${PIPESTATUS[0]}
  # ctest closes with "100% tests passed, 0 tests failed out of 57".
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  rm -f "$log"
  preset_failed=0
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    preset_failed=${BASH_REMATCH[1]}
    passed=$((passed + BASH_REMATCH[2] - preset_failed))
    failed=$((failed + preset_failed))
  fi
  if ((ctest_status != 0 && preset_failed == 0)); then
    # ctest failed without naming a failed test (no test found, ctest itself broke).
    echo "test.sh: ctest failed in the $preset preset" >&2
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
((failed == 0))
