#!/usr/bin/env bash
# Configures and builds the fuzz targets with clang in the given build folder.
# Usage: fuzz/build.sh BUILD_FOLDER
set -euo pipefail
source_folder=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: build.sh BUILD_FOLDER}
CC=clang CXX=clang++ cmake -S "$source_folder" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
