#!/usr/bin/env bash
# Fuzzes the readers of user input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer: the element file reader, the layout parser and the mesh readers (gmsh
# and .inp) for FUZZ_SECONDS
# (60 by default) each, and the numbers of the layout's attributes, the number reader of typed
# values and the integer box's "%d" reader for half of that each. Builds into build-fuzz/ with
# clang, runs each target on a copy of its seed corpus, and fails on any crash, leak, timeout
# or broken promise; the input that caused it is printed in hex. The repository is never
# written: corpus and artifacts live in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
half=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))

bash scripts/deps.sh test

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZEMLO_FUZZ=ON -DZEMLO_TESTS=OFF \
  -DZEMLO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target element_fuzz led_fuzz ledattr_fuzz number_fuzz nbox_fuzz \
  gmsh_fuzz inp_fuzz -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Seeds: our own small files, plus the program's example elements and its real layout.
for target in element led ledattr number nbox gmsh inp; do
  mkdir -p "$work/$target"
  cp fuzz/corpus/$target/* "$work/$target/"
done
cp examples/*.dat "$work/element/" 2>/dev/null || true
cp res/*.led "$work/led/" 2>/dev/null || true

status=0
for run in element:$seconds led:$seconds ledattr:$half number:$half nbox:$half gmsh:$seconds \
           inp:$seconds; do
  target=${run%%:*}
  limit=${run##*:}
  echo "== fuzzing ${target} for ${limit} s"
  mkdir -p "$work/artifacts-$target"
  log="$work/$target.log"
  if ! ASAN_OPTIONS=detect_leaks=1 \
       UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$limit" -timeout=10 \
         -rss_limit_mb=2048 -print_final_stats=1 \
         -artifact_prefix="$work/artifacts-$target/" "$work/$target" >"$log" 2>&1; then
    status=1
    echo "!! ${target}_fuzz failed; its report:"
    grep -v '^#[0-9]' "$log" | tail -n 80
    for f in "$work/artifacts-$target"/*; do
      [ -f "$f" ] || continue
      echo "-- $(basename "$f") ($(stat -c %s "$f") bytes), in hex:"
      od -An -tx1 -v "$f" | head -n 40
    done
  else
    grep -E '^stat::(number_of_executed_units|peak_rss_mb|new_units_added)' "$log" || true
    echo "   ${target}_fuzz: no fault found"
  fi
done
exit $status
