#!/usr/bin/env bash
# Benchmark: the game against a minimal SDL2 program and its title against ltris, under one Xvfb.
# Usage: bench/run.sh [BUILD_FOLDER] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
rounds=${2:-5}
seconds=6

"$root/tools/install-deps.sh"
if ! command -v ltris >/dev/null && [ ! -x /usr/games/ltris ]; then
  sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq || true
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq ltris || echo "ltris is not available: measuring without it"
fi
cmake -S "$root/bench" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
exec bash "$root/tests/sdl/run_under_xvfb.sh" bash "$root/bench/measure.sh" "$root" "$build" "$rounds" "$seconds"
