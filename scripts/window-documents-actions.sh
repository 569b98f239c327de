# shellcheck shell=bash
# Actions for window-screenshot.sh: picks the Documents tab of the 1400 × 900 window at the screen's origin
# and moves the pointer off the tiles.
set -euo pipefail
xdotool mousemove 113 264 click 1
xdotool mousemove 1390 890
sleep 5
