#!/usr/bin/env bash
# Builds zemlo with its tests and benchmarks and runs every test: the unit and integration
# tests, once as they are and once shuffled under a decimal-comma locale; then, side by side,
# the same tests under the sanitizers, the fuzzers, the print to a PDF queue, the end-to-end
# runs in a real X window and the install. Each of those stages has its own build folder or
# X server and scratch folders; its output goes to build/test-logs/STAGE.log, and a table of
# the stages ends the run. Ends non-zero when any stage fails. Needs no display of its own.
#
# Usage: scripts/test.sh            every stage
#        scripts/test.sh --quick    the build and the unit and integration tests (both runs) only
set -uo pipefail
cd "$(dirname "$0")/.."

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: scripts/test.sh [--quick]" >&2; exit 1 ;;
esac
jobs=$(nproc)

bash scripts/deps.sh test || exit 1

# The quick mode leaves the benchmarks out of the build; the full command builds them (a
# benchmark that no longer compiles fails it).
bench=ON
[ $quick -eq 1 ] && bench=OFF
started=$(date +%s)
echo "== building (build/, $jobs jobs)"
cmake -S . -B build -DZEMLO_TESTS=ON -DZEMLO_BENCH=$bench >/dev/null || exit 1
cmake --build build -j"$jobs" || exit 1
echo "   built in $(( $(date +%s) - started )) s"

# The unit and integration tests, then once more under a decimal-comma locale, the natural one
# of the program's users (deps.sh makes sure the machine has it), with every program's tests in
# a shuffled order: they must pass in any order. The seed is printed so that a failing order
# can be run again.
unit_tests() {
  local seed=$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))
  (cd build && ctest -j"$jobs" --output-on-failure --no-tests=error) || return 1
  echo "== the tests under LANG=pt_BR.UTF-8, shuffled with GTEST_RANDOM_SEED=$seed"
  (cd build && GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8 \
     ctest -j"$jobs" --output-on-failure --no-tests=error)
}

if [ $quick -eq 1 ]; then
  unit_tests || { echo "The unit and integration tests FAILED."; exit 1; }
  echo "The unit and integration tests passed ($(( $(date +%s) - started )) s)."
  exit 0
fi

# The stages run side by side once the build exists (the fuzzers themselves run at a lower
# priority: see scripts/test-fuzz.sh).
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"
stages=(unit sanitize fuzz print e2e install)
declare -A command=(
  [unit]="unit_tests"
  [sanitize]="bash scripts/test-sanitize.sh"
  [fuzz]="bash scripts/test-fuzz.sh"
  [print]="bash scripts/test-print.sh"
  [e2e]="bash scripts/test-e2e.sh"
  [install]="bash scripts/test-install.sh"
)
# Each stage is a process group of its own (job control), so that an interrupted run stops
# every stage with all it started.
declare -A stage_of
set -m
trap 'for p in "${!stage_of[@]}"; do kill -TERM -- "-$p" 2>/dev/null; done; exit 130' INT TERM

for stage in "${stages[@]}"; do
  (
    begin=$(date +%s)
    ${command[$stage]} </dev/null >"$logs/$stage.log" 2>&1
    status=$?
    echo "$status $(( $(date +%s) - begin ))" >"$logs/$stage.result"
    exit $status
  ) &
  stage_of[$!]=$stage
done
echo "== running ${stages[*]} side by side (logs in $logs/)"

while [ ${#stage_of[@]} -gt 0 ]; do
  done_pid=""
  wait -n -p done_pid "${!stage_of[@]}"
  [ -n "$done_pid" ] || break
  stage=${stage_of[$done_pid]}
  unset "stage_of[$done_pid]"
  read -r status seconds <"$logs/$stage.result" 2>/dev/null || { status=1; seconds=?; }
  word=passed
  [ "$status" -ne 0 ] && word=FAILED
  echo "   $stage $word ($seconds s)"
done

failed=()
echo
echo "== summary (the whole run took $(( $(date +%s) - started )) s)"
printf '%-10s %-8s %8s\n' stage result seconds
for stage in "${stages[@]}"; do
  status=1 seconds=?
  [ -f "$logs/$stage.result" ] && read -r status seconds <"$logs/$stage.result"
  word=passed
  if [ "$status" -ne 0 ]; then word=FAILED; failed+=("$stage"); fi
  printf '%-10s %-8s %8s\n' "$stage" "$word" "$seconds"
  grep -h '^SKIPPED' "$logs/$stage.log" 2>/dev/null | sed 's/^/           /'
done
for stage in "${failed[@]}"; do
  echo
  echo "== $stage FAILED; the end of $logs/$stage.log:"
  # A long log's failures may lie before its end.
  if [ "$(wc -l <"$logs/$stage.log")" -gt 60 ]; then
    grep -h -e '^FAIL' -e '^!!' "$logs/$stage.log" | head -n 40
    echo "..."
  fi
  tail -n 60 "$logs/$stage.log"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed stages: ${failed[*]}"
  exit 1
fi
echo "All test stages passed."
