#!/usr/bin/env bash
# Runs a command on a virtual display of its own (1600 × 1000, 24 bits). Xvfb picks a free display number itself
# (-displayfd), so displays started at the same moment never take the same number, as with xvfb-run -a they can.
# Usage: with-display.sh COMMAND...
set -euo pipefail
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 1 300); do
  [ -s "$number_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "with-display.sh: Xvfb did not start" >&2; exit 1; }
  sleep 0.05
done
[ -s "$number_file" ] || { echo "with-display.sh: Xvfb named no display within 15 s" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$number_file") "$@"
