# Actions for window-screenshot.sh: opens the Terminal tab and runs htop in the shell.
set -euo pipefail
. "$(dirname "$0")/window-terminal-open.sh"
xdotool type --delay 60 'htop'
xdotool key Return
sleep 5
