#!/usr/bin/env bash
# Builds zemlo with its tests and benchmarks and runs every test: the unit and integration
# tests, once as they are and once shuffled under a decimal-comma locale, then the same tests
# under the sanitizers, the fuzzers and the end-to-end runs in a real X window. Needs no
# display of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test

cmake -S . -B build -DZEMLO_TESTS=ON -DZEMLO_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)"
(cd build && ctest --output-on-failure --no-tests=error)
# Once more under a decimal-comma locale, the natural one of the program's users (deps.sh
# makes sure the machine has it), with every program's tests in a shuffled order: they must
# pass in any order. The seed is printed so that a failing order can be run again.
seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
echo "== the tests under LANG=pt_BR.UTF-8, shuffled with GTEST_RANDOM_SEED=$seed"
(cd build && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 \
   ctest --output-on-failure --no-tests=error)

for stage in scripts/test-sanitize.sh scripts/test-fuzz.sh scripts/test-print.sh scripts/test-e2e.sh \
             scripts/test-install.sh; do
  echo "== $stage"
  bash "$stage"
done
echo "All test stages passed."
