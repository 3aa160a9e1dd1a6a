#!/usr/bin/env bash
# Builds the game and runs it from the player's play folder, which keeps the score files.
set -euo pipefail
cd "$(dirname "$0")"
repo=$(pwd)
tools/install-deps.sh play
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKUMORIN_TESTS=OFF -DKUMORIN_TOOLS=OFF > /dev/null
cmake --build build-release -j"$(nproc)" --target kumorin

# The game never creates a score file: the play folder gets the default tables once, and keeps
# them from run to run so that records last. The assets are refreshed from the repository.
play="${XDG_DATA_HOME:-$HOME/.local/share}/kumorin2013"
mkdir -p "$play"
rm -rf "$play/image" "$play/sound"
cp -r "$repo/image" "$repo/sound" "$play/"
for mode in F M Y; do
  [ -e "$play/scoredata$mode.dat" ] || cp "$repo/scores/scoredata$mode.dat" "$play/"
done
cd "$play"
exec "$repo/build-release/kumorin"
