#!/bin/sh
# Run on a display of its own (scripts/with-display.sh): the drop probe window, then the drag source above its
# top-left corner, then XTest pointer moves that carry the source's files onto the middle of the probe window. Prints
# the probe's output. A drag the source gives up on (on a busy machine the window's answer to a position can come
# after the release) is made again, up to three times, while the probe has not seen the drop.
# Usage: drop_under_xvfb.sh PROBE SOURCE FOLDER FILE...
set -u
probe=$1 source=$2 folder=$3
shift 3
out=$(mktemp)
"$probe" "$folder" > "$out" 2>/dev/null &
probe_pid=$!
for _ in $(seq 1 1200); do grep -q DROP_PROBE_READY "$out" && break; sleep 0.1; done
echo "probe ready at $(date +%T)" > "$out.attempts"
"$source" "$@" > "$out.source" 2>/dev/null &
source_pid=$!
for _ in $(seq 1 300); do grep -q DRAG_SOURCE_READY "$out.source" && break; sleep 0.1; done
sleep 1
for attempt in 1 2 3; do
  echo "drag $attempt at $(date +%T)" >> "$out.attempts"
  xdotool mousemove 120 120 sleep 0.3 mousedown 1 sleep 0.3
  for step in 140 180 240 320 420 520 620 700; do xdotool mousemove "$step" "$((step * 9 / 14))" sleep 0.15; done
  # Dwell over the drop point, moving a little, so the window has answered a position before the release.
  for x in 700 702 698 700; do xdotool mousemove "$x" 450 sleep 0.4; done
  xdotool mouseup 1
  for _ in $(seq 1 150); do grep -q QUORVELLA_DROP "$out" && break 2; kill -0 "$probe_pid" 2>/dev/null || break 2; sleep 0.1; done
done
wait "$probe_pid"
kill "$source_pid" 2>/dev/null
cat "$out.attempts" "$out"
rm -f "$out" "$out.source" "$out.attempts"
