#!/usr/bin/env bash
# Installs every Debian package and npm module the build, the program and the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libsoup-3.0-dev libglib2.0-dev
  libbrotli-dev libsodium-dev libcurl4-openssl-dev libsecret-1-dev
  nlohmann-json3-dev libgtest-dev
  chromium chromium-headless-shell xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools
  openssl python3 procps
  gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-gl gstreamer1.0-tools hunspell-en-us
  libreoffice-writer-nogui libreoffice-impress-nogui python3-docx poppler-utils
  vttest htop xdotool x11-utils minisign fonts-noto-color-emoji
)

missing=()
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake/install-page-modules.sh frontend
