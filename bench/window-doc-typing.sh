#!/usr/bin/env bash
# Typing in the 50-page document against the one-paragraph one in the real window, on a display of its own:
# a fresh home and workspace holding both, then quorvella-window-doc-typing-bench. Prints the load average
# before and after beside its line.
# Usage: bench/window-doc-typing.sh BUILD_DIR [KEYS] [ROUNDS]
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d /var/tmp/quorvella-typing-XXXXXX)
run=$(mktemp -d /tmp/quorvella-run-XXXXXX)
trap 'rm -rf "$work" "$run"' EXIT
mkdir -p "$work/home/.config/app.quorvella.desktop" "$work/ws"
version=$(sed -n 's/^project(quorvella VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")
printf '{"workspaceDir": "%s", "setupComplete": true, "tutorialComplete": true, "lastSeenVersion": "%s"}' \
  "$work/ws" "$version" >"$work/home/.config/app.quorvella.desktop/config.json"
node "$here/editor-typing/largeDoc.mjs" "$work/ws"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$run" GTK_A11Y=none \
  xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- \
  timeout 900 "$build/bench/window/quorvella-window-doc-typing-bench" "${2:-60}" "${3:-3}" 2>/dev/null | grep QUORVELLA_BENCH
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
