#!/usr/bin/env bash
# Screenshot of the real window: starts `quorvella` on a fresh Xvfb display with a settings file that has
# the first-run set-up done, waits, runs ACTIONS (a shell script, for example xdotool commands, with DISPLAY
# set) when given, and writes the screen as PNG. With DATA_DIR, its files become the workspace's data files
# (.quorvella/calendar.json, ...); "-" stands for none. With SHOT_WORKSPACE set, that folder's files are copied
# into the workspace before the start.
# Usage: scripts/window-screenshot.sh BUILD_DIR OUT.png [SECONDS] [DATA_DIR|-] [ACTIONS]
set -euo pipefail
build=$(realpath "$1")
out=$(realpath "$2")
wait_s=${3:-6}
data=${4:-}
[ "$data" = "-" ] && data=''
actions=${5:+$(realpath "$5")}
work=$(mktemp -d /var/tmp/quorvella-shot-XXXXXX)
# The web view's sandbox wants the runtime folder outside /var/tmp.
run=$(mktemp -d /tmp/quorvella-run-XXXXXX)
app='' xvfb=''
trap '[ -n "$app" ] && kill -- -"$app" 2>/dev/null; [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait; rm -rf "$work" "$run" 2>/dev/null || { sleep 1; rm -rf "$work" "$run"; }' EXIT
mkdir -p "$work/home/.config/app.quorvella.desktop" "$work/home/Documents/Quorvella" "$work/fb"
# SHOT_CONFIG, when set, is the settings file's text instead ("@WORKSPACE@" stands for the workspace's path,
# "@VERSION@" for the program's version).
version=$(sed -n 's/^project(quorvella VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")
default_config='{"workspaceDir": "@WORKSPACE@", "setupComplete": true, "tutorialComplete": true, "lastSeenVersion": "@VERSION@"}'
printf '%s' "${SHOT_CONFIG:-$default_config}" | sed "s|@WORKSPACE@|$work/home/Documents/Quorvella|g; s|@VERSION@|$version|g" \
  >"$work/home/.config/app.quorvella.desktop/config.json"
if [ -n "${SHOT_WORKSPACE:-}" ]; then cp -r "$SHOT_WORKSPACE"/. "$work/home/Documents/Quorvella/"; fi
if [ -n "$data" ]; then mkdir -p "$work/home/Documents/Quorvella/.quorvella" && cp -r "$data"/. "$work/home/Documents/Quorvella/.quorvella/"; fi
display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1000x24 -fbdir "$work/fb" -nolisten tcp &
xvfb=$!
sleep 1
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$run" DISPLAY="$display" GTK_A11Y=none \
  setsid dbus-run-session -- "$build/src/window/quorvella" &
app=$!
sleep "$wait_s"
kill -0 "$app" 2>/dev/null || { echo "quorvella ended early" >&2; exit 1; }
[ -n "$actions" ] && DISPLAY="$display" bash "$actions"
python3 "$(dirname "$0")/xwd_to_png.py" "$work/fb/Xvfb_screen0" "$out"
