#!/usr/bin/env bash
# Markdown conversion of one file by marked, as the page ships it and with the rules of
# frontend/index/shared/markedRules.ts, in WebKit's JavaScript engine; the same conversion in Node as the
# reference, in the same run. Prints the three times.
# Usage: bench/markdown-webkit/run.sh FILE.md
set -euo pipefail
here=$(dirname "$(realpath "$0")")
frontend="$here/../../frontend"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 "$here/run_in_jsc.c" -o "$work/run_in_jsc" $(pkg-config --cflags --libs javascriptcoregtk-6.0)
bundle() { # ENTRY_SOURCE OUT
  printf '%s\n' "$1" >"$frontend/.markdown-bench-entry.ts"
  (cd "$frontend" && npx esbuild .markdown-bench-entry.ts --bundle --format=iife --log-level=error --outfile="$2")
  rm -f "$frontend/.markdown-bench-entry.ts"
}
bundle "import { marked } from 'marked'; (globalThis as any).convert = (t: string) => marked.parse(t, { async: false });" "$work/shipped.js"
bundle "import { marked } from 'marked'; import './index/shared/markedRules'; (globalThis as any).convert = (t: string) => marked.parse(t, { async: false });" "$work/rules.js"
timing='var t0 = now(); var html = convert(INPUT); print(LABEL + ": " + (now() - t0).toFixed(0) + " ms, " + INPUT.length + " characters in, " + html.length + " out");'
{ echo 'var LABEL = "node, marked as shipped";'; cat "$work/shipped.js"; echo "$timing"; } >"$work/node.js"
{ echo 'var LABEL = "webkit, marked as shipped";'; cat "$work/shipped.js"; echo "$timing"; } >"$work/jsc-shipped.js"
{ echo 'var LABEL = "webkit, with the rules";'; cat "$work/rules.js"; echo "$timing"; } >"$work/jsc-rules.js"
node -e 'globalThis.now = () => performance.now(); globalThis.print = console.log;
  globalThis.INPUT = require("fs").readFileSync(process.argv[2], "utf8"); eval(require("fs").readFileSync(process.argv[1], "utf8"));' \
  "$work/node.js" "$1"
"$work/run_in_jsc" "$work/jsc-rules.js" "$1"
"$work/run_in_jsc" "$work/jsc-shipped.js" "$1"
