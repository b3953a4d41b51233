#!/usr/bin/env bash
# Fuzzes the readers of user input with libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, every target of fuzz/ (each fuzz/NAME_fuzz.cpp: the element file,
# the mesh files, the layout and the numbers) at once: each for FUZZ_SECONDS (60 by default),
# the small readers (the numbers of the layout's attributes, the
# number reader of typed values and the integer box's "%d" reader) for half of that. Builds
# into build-fuzz/ with clang, runs each target on its seed corpus (fuzz/corpus/NAME; the
# element reader also gets the program's example elements, the layout parser its real layout)
# together with the corpus the earlier runs grew, kept in build-fuzz/corpus/NAME, and fails on
# any crash, leak, timeout or broken promise; the input that caused it is printed in hex. The
# repository is never written.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
half=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
short_readers=" ledattr number nbox "
# A kept corpus beyond this many inputs is first merged down to the inputs that add coverage.
kept_limit=5000

bash scripts/deps.sh test

targets=()
for source in fuzz/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  targets+=("${name%_fuzz}")
done

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZEMLO_FUZZ=ON -DZEMLO_TESTS=OFF \
  -DZEMLO_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz --target "${targets[@]/%/_fuzz}" -j"$(nproc)"

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

kept=build-fuzz/corpus
for target in "${targets[@]}"; do
  mkdir -p "$work/seeds-$target" "$work/artifacts-$target" "$kept/$target"
  if [ -d "fuzz/corpus/$target" ]; then cp -r "fuzz/corpus/$target/." "$work/seeds-$target/"; fi
done
cp examples/*.dat "$work/seeds-element/" 2>/dev/null || true
cp res/*.led "$work/seeds-led/" 2>/dev/null || true

fuzzer_options=(-timeout=10 -rss_limit_mb=2048)
for target in "${targets[@]}"; do
  if [ "$(find "$kept/$target" -type f | wc -l)" -gt $kept_limit ]; then
    echo "== merging the kept corpus of $target"
    mkdir -p "$work/merged-$target"
    if "build-fuzz/fuzz/${target}_fuzz" -merge=1 "${fuzzer_options[@]}" "$work/merged-$target" \
         "$kept/$target" >"$work/merge-$target.log" 2>&1; then
      rm -rf "$kept/$target"
      mv "$work/merged-$target" "$kept/$target"
    fi
  fi
done

for target in "${targets[@]}"; do
  limit=$seconds
  case "$short_readers" in *" $target "*) limit=$half ;; esac
  echo "== fuzzing ${target} for ${limit} s"
  # New inputs go to the kept corpus, the first folder named. The fuzzers run for a fixed time
  # whatever they get, so they yield the processor to the other test stages running beside.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    nice -n 10 "build-fuzz/fuzz/${target}_fuzz" -max_total_time="$limit" "${fuzzer_options[@]}" \
      -print_final_stats=1 -artifact_prefix="$work/artifacts-$target/" \
      "$kept/$target" "$work/seeds-$target" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$work/$target.log"
  if ! wait "${pids[$i]}"; then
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
    echo "   ${target}_fuzz: no fault found ($(find "$kept/$target" -type f | wc -l) inputs kept)"
  fi
done
exit $status
