#!/usr/bin/env bash
# Start-up to the first answered command of the real window beside a minimal WebKitGTK window, and the IPC
# round-trip rate, all in one run under one virtual display. Usage: bench/window-startup-and-ipc.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"; fi
home=$(mktemp -d /var/tmp/quorvella-bench-XXXXXX)
runtime=$(mktemp -d /tmp/quorvella-bench-run-XXXXXX)
trap 'rm -rf "$home" "$runtime"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$runtime"
for i in $(seq "$runs"); do
  "$build/bench/window/quorvella-window-bench" 0 2>/dev/null | grep QUORVELLA_BENCH
  "$build/bench/window/minimal-webkit-window" 2>/dev/null | grep QUORVELLA_BENCH
done
"$build/bench/window/quorvella-window-bench" 2000 2>/dev/null | grep QUORVELLA_BENCH
