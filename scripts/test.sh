#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the C++ tests (also under ASan+UBSan), the page's
# unit tests, type and lint checks, and the browser suite against the test host and the real window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh
scripts/check-includes.sh

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVELLA_SANITIZE=ON -DQUORVELLA_WINDOW=OFF
ninja -C build-asan -j "$jobs"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVELLA_FUZZ=ON -DQUORVELLA_WINDOW=OFF
ninja -C build-fuzz -j "$jobs" workspace_paths_fuzz

status=0
scripts/with-test-session.sh ctest --test-dir build --output-on-failure -j "$jobs" || status=1
ASAN_OPTIONS=detect_leaks=0 scripts/with-test-session.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" || status=1
# The path gate under libFuzzer for a fixed 30 s, from the checked-in seeds; new finds stay in build-fuzz.
mkdir -p build-fuzz/corpus
(cd build-fuzz && fuzz/workspace_paths_fuzz -max_total_time=30 -max_len=256 corpus "$root/fuzz/corpus") || status=1
(cd frontend && npx vitest run) || status=1
(cd frontend && npx tsc --noEmit -p . && npx tsc --noEmit -p tsconfig.node.json && npx eslint .) || status=1
(cd frontend && QUORVELLA_BUILD="$root/build" ../scripts/with-test-session.sh npx vitest run --config e2e/vitest.config.ts) || status=1
exit $status
