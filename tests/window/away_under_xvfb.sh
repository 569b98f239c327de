#!/bin/sh
# Run on a display of its own (scripts/with-display.sh, no window manager): the scores probe in its "away" mode, given
# the focus once its window shows; once its game runs, another X client (xmessage) takes the focus; once the game
# shows it paused, and a second later, the focus goes back to the probe's window. Prints the probe's output.
# Usage: away_under_xvfb.sh PROBE
set -u
probe=$1
out=$(mktemp)
"$probe" away > "$out" 2>/dev/null &
probe_pid=$!
other_pid=''
seen() {
  for _ in $(seq 1 600); do
    grep -q "$1" "$out" && return 0
    kill -0 "$probe_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
if window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quorvella$' | head -n 1) && [ -n "$window" ]; then
  xdotool windowfocus --sync "$window"
  if seen QUORVELLA_ARCADE_PLAYING; then
    xmessage -geometry 240x80+700+500 'another window' &
    other_pid=$!
    other=$(timeout 30 xdotool search --sync --onlyvisible --class Xmessage | head -n 1)
    xdotool windowfocus --sync "$other"
    if seen QUORVELLA_ARCADE_AWAY; then
      sleep 1
      xdotool windowfocus --sync "$window"
    fi
  fi
fi
wait "$probe_pid"
[ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
cat "$out"
rm -f "$out"
