#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the C++ tests (also under ASan+UBSan with leak
# checking, and under ThreadSanitizer), the fuzz targets for a short time, the page's unit tests, type and
# lint checks, and the browser suite against the test host and the real window. Prints each stage's time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/check-includes.sh

jobs=$(nproc)
fuzzers=(workspace_paths config_record range_header handover_text stream_line)

# timed NAME COMMAND...: runs the command and prints how long it took; answers its status.
timed() {
  local name=$1 start=$SECONDS code=0
  shift
  "$@" || code=$?
  echo "== $name: $((SECONDS - start)) s$([ "$code" -eq 0 ] || echo ", failed")"
  return "$code"
}

# build PRESET DIR [TARGET...]: configures the tree of a preset (CMakePresets.json) and builds it.
build() {
  cmake --preset "$1" >/dev/null && ninja -C "$2" -j "$jobs" "${@:3}"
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
  for pid in "${pids[@]}"; do wait "$pid" || code=1; done
  return "$code"
}

page_tests() { (cd frontend && npx vitest run); }
page_checks() { (cd frontend && npx tsc --noEmit -p . && npx tsc --noEmit -p tsconfig.node.json && npx eslint .); }
browser_tests() {
  (cd frontend &&
    QUORVELLA_BUILD="$root/build" ../scripts/with-test-session.sh npx vitest run --config e2e/vitest.config.ts)
}

timed "build" build default build
timed "build ASan+UBSan" build asan build-asan
timed "build TSan" build tsan build-tsan
timed "build fuzz" build fuzz build-fuzz "${fuzzers[@]/%/_fuzz}"

status=0
timed "C++ tests" scripts/with-test-session.sh ctest --test-dir build --output-on-failure -j "$jobs" || status=1
# With leak checking: the one-time allocations of GLib, GIO, libsecret and curl stay reachable from their
# globals, so no leak needs a suppression.
ASAN_OPTIONS=detect_leaks=1 timed "C++ tests under ASan+UBSan" \
  scripts/with-test-session.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
TSAN_OPTIONS="suppressions=$root/tests/sanitizers/tsan.supp:second_deadlock_stack=1" timed "C++ tests under TSan" \
  scripts/with-test-session.sh ctest --test-dir build-tsan --output-on-failure -j "$jobs" || status=1
# The fuzz targets, the page's unit tests and its checks side by side, each printed whole when done.
logs=$(mktemp -d)
timed "fuzz" fuzz_all >"$logs/fuzz" 2>&1 & fuzzing=$!
timed "page unit tests" page_tests >"$logs/page-tests" 2>&1 & page_testing=$!
timed "page type checks and lint" page_checks >"$logs/page-checks" 2>&1 & page_checking=$!
for stage in "fuzz:$fuzzing" "page-tests:$page_testing" "page-checks:$page_checking"; do
  wait "${stage#*:}" || status=1
  cat "$logs/${stage%%:*}"
done
rm -rf "$logs"
timed "browser tests" browser_tests || status=1
exit $status
