#!/usr/bin/env bash
# Screenshot of the page in Debian's Chromium through the test host, with the same settings file as
# window-screenshot.sh; every request not to 127.0.0.1 is blocked, so the fallback fonts show.
# Usage: scripts/page-screenshot.sh BUILD_DIR OUT.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d /var/tmp/quorvella-shot-XXXXXX)
host=''
trap '[ -n "$host" ] && kill "$host" 2>/dev/null; wait; rm -rf "$work"' EXIT
mkdir -p "$work/home/.config/app.quorvella.desktop" "$work/home/Documents/Quorvella"
version=$(sed -n 's/^project(quorvella VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
printf '{"workspaceDir": "%s", "setupComplete": true, "tutorialComplete": true, "lastSeenVersion": "%s"}' \
  "$work/home/Documents/Quorvella" "$version" \
  >"$work/home/.config/app.quorvella.desktop/config.json"
coproc HOST { exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$build/src/testhost/quorvella-testhost" --port 0; }
host=$HOST_PID
read -r first <&"${HOST[0]}"
url=$(sed -n 's/^QUORVELLA_TESTHOST url=\([^ ]*\) .*/\1/p' <<<"$first")
key=$(sed -n 's/^QUORVELLA_TESTHOST url=[^ ]* key=\(.*\)$/\1/p' <<<"$first")
cd "$root/frontend"
node --input-type=module - "$url" "$key" "$out" <<'JS'
import { chromium } from 'playwright-core';
const [host, key, out] = process.argv.slice(2);
// The page is handed only to a load that carries the key; it answers with a cookie for later loads.
const url = `${host}/?key=${encodeURIComponent(key)}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--headless', '--no-sandbox', '--disable-gpu'],
});
const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
await page.route((target) => target.hostname !== '127.0.0.1', (route) => route.abort());
await page.goto(url);
await page.locator('.app-shell').waitFor();
await page.waitForTimeout(1500);
await page.screenshot({ path: out });
await browser.close();
JS
