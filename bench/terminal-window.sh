#!/usr/bin/env bash
# The Terminal tab's flood in the real window under Xvfb against xterm.js alone in the same engine, fed the
# same bytes from memory, in the same run: a fresh home and workspace with MIB of printable text (the back
# end's benchmark's kind of file), then quorvella-window-terminal-flood-bench. Prints the keys' echo idle and
# during a flood, both rates, their ratio, the processor time of the window program and of the web processes
# during each flood (bench/terminal-window/cpu-sampler.py), and the load average before and after.
# Usage: bench/terminal-window.sh [BUILD_DIR] [MIB]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-$here/../build}")
mib=${2:-20}
work=$(mktemp -d /var/tmp/quorvella-terminal-XXXXXX)
run=$(mktemp -d /tmp/quorvella-run-XXXXXX)
trap 'rm -rf "$work" "$run"' EXIT
mkdir -p "$work/home/.config/app.quorvella.desktop" "$work/ws"
version=$(sed -n 's/^project(quorvella VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")
printf '{"workspaceDir": "%s", "setupComplete": true, "tutorialComplete": true, "terminalEnabled": true, "terminalNoticeSeen": true, "lastSeenVersion": "%s"}' \
  "$work/ws" "$version" >"$work/home/.config/app.quorvella.desktop/config.json"
printf "PS1='qv\$ '\n" >"$work/home/.bash_profile"
# Base64 text in lines of 64, as bench/pty-output-testhost.mjs and bench/terminal-page.mjs write it.
lines=$((mib * 1024 * 1024 / 65))
head -c $((lines * 48)) /dev/urandom | base64 -w 64 >"$work/ws/big.txt"
bytes=$(stat -c %s "$work/ws/big.txt")
modules="$here/../frontend/node_modules"
theme=$(node --input-type=module -e "import { widgetTheme } from '$here/widget-theme.mjs'; console.log(JSON.stringify(widgetTheme('$here/..')))")
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
line=$(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$run" GTK_A11Y=none \
  xvfb-run -a -s '-screen 0 1600x1000x24' dbus-run-session -- \
  bash -c 'python3 "$0" $$ "$1" & shift; exec timeout 900 "$@"' "$here/terminal-window/cpu-sampler.py" "$run/cpu" \
  "$build/bench/window/quorvella-window-terminal-flood-bench" "$here" "$modules/@xterm/xterm" \
  "$modules/@fontsource/space-mono/files/space-mono-latin-400-normal.woff2" "$work/ws/big.txt" \
  "cd '$work/ws'; printf 'QV\\101START'; cat big.txt; printf 'QV\\101END\\n'" "$theme" 2>/dev/null |
  grep '^QUORVELLA_TERMINAL_FLOOD' | sed 's/^QUORVELLA_TERMINAL_FLOOD //')
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "$line"
node -e '
  const r = JSON.parse(process.argv[1]), mib = Number(process.argv[2]) / 1048576;
  const samples = require("fs").readFileSync(process.argv[3], "utf8").trim().split("\n").map((l) => l.split(" "));
  // Processor seconds of each process between its last sample before `from` (or its first) and its first
  // after `to` (or its last: the program ends as soon as the bare widget is done).
  const cpu = ({ from, to }) => {
    const first = new Map(), last = new Map();
    for (const [at, pid, name, ms] of samples) {
      if (Number(at) <= from || !first.has(pid)) first.set(pid, Number(ms));
      if (Number(at) > from && !(last.get(pid)?.[2] >= to)) last.set(pid, [name, Number(ms), Number(at)]);
    }
    const used = [...last].map(([pid, [name, ms]]) => [name, (ms - first.get(pid)) / 1000]);
    const window = used.filter(([name]) => name.startsWith("quorvella")).reduce((s, [, t]) => s + t, 0);
    const web = used.filter(([name]) => !name.startsWith("quorvella")).reduce((s, [, t]) => s + t, 0);
    return { window, web, all: window + web };
  };
  const page = mib / r.page.seconds, bare = mib / r.bare.seconds;
  const { echoIdle: idle, echoFlood: flood } = r.page;
  console.log(`echo idle p50 / p99 ${idle.p50.toFixed(1)} / ${idle.p99.toFixed(1)} ms, flood ${flood.p50.toFixed(1)} / ${flood.p99.toFixed(1)} ms, flood p50 / idle p50 ${(flood.p50 / idle.p50).toFixed(2)}`);
  console.log(`page ${page.toFixed(1)} MiB/s, bare widget ${bare.toFixed(1)} MiB/s, page / bare widget ${(page / bare).toFixed(2)}`);
  const p = cpu(r.page), b = cpu(r.bare), perMiB = (t) => ((t / mib) * 1000).toFixed(0);
  console.log(`processor time per MiB: page ${perMiB(p.all)} ms (window program ${perMiB(p.window)}, web processes ${perMiB(p.web)}), bare widget ${perMiB(b.all)} ms (${perMiB(b.window)}, ${perMiB(b.web)}); bare / page ${(b.all / p.all).toFixed(2)}`);
' "$line" "$bytes" "$run/cpu"
