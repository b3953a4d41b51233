#!/usr/bin/env bash
# Builds zemlo and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs every test there. Any memory error, leak or undefined behaviour fails
# the run. Leaks that live entirely inside system libraries (Qt's own, fontconfig, D-Bus,
# GLib) are suppressed by scripts/lsan.supp; the program's own frames never are.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build-asan -DZEMLO_SANITIZE=ON -DZEMLO_BENCH=OFF -DZEMLO_TESTS=ON >/dev/null
cmake --build build-asan -j"$(nproc)"

supp="$(pwd)/scripts/lsan.supp"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
(cd build-asan && ctest --output-on-failure --no-tests=error -j"$(nproc)")
