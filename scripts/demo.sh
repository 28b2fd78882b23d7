#!/usr/bin/env bash
# The main job: builds the command-line host (dev preset) and runs its demo on the bundled samples/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/deps.sh

# Keep the build's chatter out of the demo unless the build fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
echo "Building velkin-host (dev preset)..."
if ! { cmake --preset dev && cmake --build --preset dev --target velkin-host; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "demo.sh: the build failed" >&2
  exit 1
fi

build/dev/velkin-host demo "$@"
