#!/usr/bin/env bash
# Longer fuzzing: builds the fuzz targets with clang and runs all three side by side.
# Usage: tools/fuzz.sh [SECONDS, default 600]. The corpora stay in build-fuzz-clang/corpus/, so
# each run goes on from what the last one found; crashing inputs and logs go to
# build-fuzz-clang/corpus/artifacts-TARGET/.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${KUMORIN_FUZZ_BUILD:-build-fuzz-clang}
tools/install-deps.sh
fuzz/build.sh "$build" || exit 1
pids=()
for target in png wav scores; do
  fuzz/run.sh "$build" "$target" "$seconds" "$build/corpus/$target" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
