#!/usr/bin/env bash
# Builds Wrenfeld and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
