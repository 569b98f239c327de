#!/bin/sh
# Installs the page's modules from the lock file unless they are already newer than it. A build tree's first
# build asks for this even when the modules are current, and `npm ci` would wipe them under a running test.
set -eu
cd "$1"
stamp=node_modules/.package-lock.json
if [ -f "$stamp" ] && [ "$stamp" -nt package-lock.json ]; then
  exit 0
fi
exec npm ci --no-audit --no-fund
