#!/usr/bin/env bash
# Frames per second of the study-break games in the real window under Xvfb (software rendering), against
# the page's empty requestAnimationFrame loop in the same run, at GDK_SCALE 1 and 2.
# Usage: bench/arcade-fps-window.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../build}")
seconds=${2:-10}
for game in climb dodge; do
  for scale in 1 2; do
    work=$(mktemp -d /var/tmp/quorvella-arcade-bench-XXXXXX)
    run=$(mktemp -d /tmp/quorvella-run-XXXXXX)
    mkdir -p "$work/.config/app.quorvella.desktop" "$work/Documents/Quorvella"
    printf '{"workspaceDir": "%s", "setupComplete": true, "tutorialComplete": true, "arcadeGame": "%s"}' \
      "$work/Documents/Quorvella" "$game" >"$work/.config/app.quorvella.desktop/config.json"
    env HOME="$work" XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share" XDG_CACHE_HOME="$work/.cache" \
      XDG_RUNTIME_DIR="$run" GDK_SCALE="$scale" GTK_A11Y=none \
      xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- \
      "$build/bench/window/quorvella-window-arcade-bench" "$here/arcade-fps.page.js" "$game" "$seconds" 2>/dev/null |
      grep '^QUORVELLA_ARCADE' | sed "s/^QUORVELLA_ARCADE /scale $scale: /"
    rm -rf "$work" "$run"
  done
done
