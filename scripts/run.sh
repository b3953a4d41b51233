#!/usr/bin/env bash
# Builds zemlo and starts it in the build folder, which holds the layout file zemlo.led.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
cmake -S . -B build -DZEMLO_TESTS=OFF -DZEMLO_BENCH=OFF >/dev/null
cmake --build build --target zemlo -j"$(nproc)"
cd build && exec ./zemlo
