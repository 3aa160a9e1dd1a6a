#!/usr/bin/env bash
# Builds the game and every test with warnings as errors under ASan and UBSan, and runs them all.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKUMORIN_SANITIZE=ON -DKUMORIN_WERROR=ON
cmake --build build-test -j"$(nproc)"
ctest --test-dir build-test --output-on-failure -j"$(nproc)" --timeout 600
