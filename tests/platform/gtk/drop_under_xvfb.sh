#!/bin/sh
# Run under xvfb-run: the drop probe window, then the drag source above its top-left corner, then XTest pointer
# moves that carry the source's files onto the middle of the probe window. Prints the probe's output.
# Usage: drop_under_xvfb.sh PROBE SOURCE FOLDER FILE...
set -u
probe=$1 source=$2 folder=$3
shift 3
out=$(mktemp)
"$probe" "$folder" > "$out" 2>/dev/null &
probe_pid=$!
for _ in $(seq 1 1200); do grep -q DROP_PROBE_READY "$out" && break; sleep 0.1; done
"$source" "$@" > "$out.source" 2>/dev/null &
source_pid=$!
for _ in $(seq 1 300); do grep -q DRAG_SOURCE_READY "$out.source" && break; sleep 0.1; done
sleep 1
xdotool mousemove 120 120 sleep 0.3 mousedown 1 sleep 0.3
for step in 140 180 240 320 420 520 620 700; do xdotool mousemove "$step" "$((step * 9 / 14))" sleep 0.15; done
xdotool mousemove 700 450 sleep 0.5 mouseup 1
wait "$probe_pid"
kill "$source_pid" 2>/dev/null
cat "$out"
rm -f "$out" "$out.source"
