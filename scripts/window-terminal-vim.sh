# Actions for window-screenshot.sh: opens the Terminal tab, opens notes.txt of the workspace (SHOT_WORKSPACE)
# in vim, adds a line and writes the file. With VIM_QUIT=1 it then quits vim and shows the file with cat.
set -euo pipefail
. "$(dirname "$0")/window-terminal-open.sh"
xdotool type --delay 150 'vim notes.txt'
xdotool key Return
sleep 6
xdotool type --delay 150 'Goline added in the window'
xdotool key Escape
xdotool type --delay 150 ':w'
xdotool key Return
sleep 2
if [ "${VIM_QUIT:-}" = 1 ]; then
  xdotool type --delay 150 ':q'
  xdotool key Return
  sleep 1
  xdotool type --delay 150 'cat notes.txt'
  xdotool key Return
  sleep 2
fi
