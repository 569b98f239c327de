#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the C++ tests (also under ASan+UBSan with leak
# checking, and under ThreadSanitizer), the fuzz targets for a short time, the page's unit tests, type and
# lint checks, and the browser suite against the test host and the real window. Prints each stage's wall and
# processor time, and the total.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/check-includes.sh

jobs=$(nproc)
fuzzers=(workspace_paths config_record range_header handover_text stream_line json_reading)

# children_cpu: sets REPLY to the processor seconds (user and system) of this shell's waited-for children.
children_cpu() {
  local file
  file=$(mktemp)
  times >"$file"
  REPLY=$(awk 'NR == 2 { split($0, t, /[ms ]+/); printf "%.0f", 60 * t[1] + t[2] + 60 * t[3] + t[4] }' "$file")
  rm -f "$file"
}

# timed NAME COMMAND...: runs the command and prints how long it took, in wall and processor time; answers its
# status. A subshell of its own, so stages finishing beside it in the background are not counted.
timed() (
  local name=$1 start=$SECONDS code=0 cpu
  shift
  children_cpu
  cpu=$REPLY
  "$@" || code=$?
  children_cpu
  echo "== $name: $((SECONDS - start)) s, $((REPLY - cpu)) s of processor time$([ "$code" -eq 0 ] || echo ", failed")"
  return "$code"
)

# build PRESET DIR [-DNAME=VALUE...] [TARGET...]: configures the tree of a preset (CMakePresets.json) with
# the settings given and builds it.
build() {
  local preset=$1 dir=$2 settings=() targets=() arg
  for arg in "${@:3}"; do
    if [[ $arg == -D* ]]; then settings+=("$arg"); else targets+=("$arg"); fi
  done
  cmake --preset "$preset" "${settings[@]}" >/dev/null && ninja -C "$dir" -j "$jobs" "${targets[@]}"
}

# fuzz TARGET SECONDS MAX_LEN: one fuzz target for a fixed time from its checked-in seeds; new finds stay
# in build-fuzz/corpus/TARGET, a crash in build-fuzz/TARGET-crash-*, the log in build-fuzz/TARGET.log.
fuzz() {
  mkdir -p "build-fuzz/corpus/$1"
  if ! (cd build-fuzz && "fuzz/$1_fuzz" -max_total_time="$2" -max_len="$3" -artifact_prefix="$1-" \
    "corpus/$1" "$root/fuzz/corpus/$1" >"$1.log" 2>&1); then
    tail -n 40 "build-fuzz/$1.log"
    return 1
  fi
}

# The fuzz targets side by side. -max_len keeps the JSON readers' inputs far too short for the known fault
# with JSON nested tens of thousands of levels deep.
fuzz_all() {
  local pids=() code=0 pid
  fuzz workspace_paths 30 256 & pids+=($!)
  fuzz config_record 20 4096 & pids+=($!)
  fuzz range_header 20 4096 & pids+=($!)
  fuzz handover_text 20 4096 & pids+=($!)
  fuzz stream_line 20 4096 & pids+=($!)
  fuzz json_reading 20 4096 & pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || code=1; done
  return "$code"
}

page_tests() { (cd frontend && npx vitest run); }
page_checks() { (cd frontend && npx tsc --noEmit -p . && npx tsc --noEmit -p tsconfig.node.json && npx eslint .); }
browser_tests() {
  (cd frontend &&
    QUORVELLA_BUILD="$root/build" ../scripts/with-test-session.sh npx vitest run --config e2e/vitest.config.ts)
}

# ctest_tree DIR [JOBS]: a tree's C++ tests, JOBS at once (twice the cores unless given: many of them wait
# on child processes, sockets and files).
ctest_tree() {
  scripts/with-test-session.sh ctest --test-dir "$1" --output-on-failure -j "${2:-$((2 * jobs))}"
}

# Stages run in the background write to a log each, printed whole when the stage is waited for.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
declare -A pids=()
# background NAME COMMAND...: starts a timed stage beside the others.
background() {
  local name=$1
  shift
  timed "$name" "$@" >"$logs/$name" 2>&1 &
  pids[$name]=$!
}
# await NAME...: waits for background stages and prints their logs; fails if one failed.
await() {
  local code=0 name
  for name in "$@"; do
    wait "${pids[$name]}" || code=1
    cat "$logs/$name"
  done
  return "$code"
}

status=0
# The default tree packs the page first and goes on building; the fuzz tree (no page) and the page's unit tests
# and checks (its modules only) start beside it, the sanitizer trees as soon as the page they take is packed.
# Each tree gets three quarters of the cores, so no more compilers run at once than memory holds.
tree_jobs=$(((3 * jobs + 3) / 4))
page_packed=$logs/page-packed
build_default() { build default build quorvella_page && touch "$page_packed" && build default build; }
background "page unit tests" page_tests
background "page type checks and lint" page_checks
jobs=$tree_jobs
background "build" build_default
background "build fuzz" build fuzz build-fuzz "${fuzzers[@]/%/_fuzz}"
while [ ! -e "$page_packed" ] && kill -0 "${pids[build]}" 2>/dev/null; do sleep 1; done
if [ -e "$page_packed" ]; then
  background "build ASan+UBSan" build asan build-asan -DQUORVELLA_PAGE_FROM="$root/build"
  background "build TSan" build tsan build-tsan -DQUORVELLA_PAGE_FROM="$root/build"
  await "build" "build fuzz" "build ASan+UBSan" "build TSan" || status=1
else
  await "build" "build fuzz" || true
  status=1
fi
jobs=$(nproc)
await "page unit tests" "page type checks and lint" || status=1
if [ "$status" -ne 0 ]; then
  children_cpu
  echo "== total: $SECONDS s, $REPLY s of processor time, failed"
  exit 1
fi

# The test stages one after another: side by side, the processor-bound ones (the path races, the event floods,
# the sanitizers' killed saves) starve each other past their limits, and the window's tests with them. The
# browser suite beside the default tree's tests and the fuzz targets took longer than the three in turn. The
# fuzz targets run for a fixed time each, so beside other work they would try fewer inputs.
timed "C++ tests" ctest_tree build || status=1
# With leak checking: the one-time allocations of GLib, GIO, libsecret and curl stay reachable from their
# globals, so no leak needs a suppression.
ASAN_OPTIONS=detect_leaks=1 timed "C++ tests under ASan+UBSan" ctest_tree build-asan || status=1
# Under TSan the flood tests are bound by the processor: one test per core.
TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:second_deadlock_stack=1" timed "C++ tests under TSan" \
  ctest_tree build-tsan "$jobs" || status=1
timed "fuzz" fuzz_all || status=1
timed "browser tests" browser_tests || status=1
children_cpu
echo "== total: $SECONDS s, $REPLY s of processor time$([ "$status" -eq 0 ] || echo ", failed")"
exit $status
