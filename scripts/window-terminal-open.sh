# Sourced by the Terminal tab's actions for window-screenshot.sh: picks the Terminal tab of the 1400 × 900
# window at the screen's origin, dismisses the first-visit warning and clicks into the shell.
xdotool mousemove 113 326 click 1
sleep 3
xdotool mousemove 819 570 click 1
sleep 4
xdotool mousemove 800 500 click 1
sleep 2
