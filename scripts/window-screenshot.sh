#!/usr/bin/env bash
# Starts the real window under a virtual display with a throw-away HOME, waits until it has settled, and
# saves a screenshot of the screen. Usage: scripts/window-screenshot.sh OUT.png [BUILD_DIR] [SECONDS]
set -euo pipefail
out=$1 build=${2:-build} wait=${3:-25}
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$@"; fi
home=$(mktemp -d /var/tmp/quorvella-shot-XXXXXX)
runtime=$(mktemp -d /tmp/quorvella-shot-run-XXXXXX)
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
  XDG_RUNTIME_DIR="$runtime" "$build/src/platform/quorvella" 2>/dev/null &
program=$!
sleep "$wait"
import -window root "$out"
kill "$program"
wait "$program" 2>/dev/null || true
rm -rf "$home" "$runtime"
