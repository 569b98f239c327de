#!/usr/bin/env bash
# Runs a command inside a private session bus with an unlocked throw-away keyring and a virtual display,
# under a temporary HOME, so tests touch nothing of the user's.
set -euo pipefail
if [ -z "${QUORVELLA_TEST_SESSION:-}" ]; then
  home=$(mktemp -d /var/tmp/quorvella-home-XXXXXX)
  trap 'rm -rf "$home"' EXIT
  export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" QUORVELLA_TEST_SESSION=1
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # Not exec: the trap removes the HOME once the session ends.
  dbus-run-session -- "$(dirname "$0")/with-display.sh" "$0" "$@"
  exit
fi
# Inside the session: unlock a fresh keyring with a throw-away password.
eval "$(head -c 24 /dev/urandom | base64 | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true
"$@"
