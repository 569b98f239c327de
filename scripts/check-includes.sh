#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own: base -> core -> platform/linux ->
# areas -> host -> app -> the shells (window, testhost). Tests keep the layer of what they test.
set -euo pipefail
cd "$(dirname "$0")/.."

lower="base core platform/linux"
areas="config files data pty study ai updater"
declare -A allowed=(
  [base]="base"
  [core]="base core"
  [platform/linux]="base platform/linux"
  [config]="$lower config"
  [files]="$lower config files"
  [data]="$lower config data"
  [pty]="$lower config pty"
  [study]="$lower config study"
  [ai]="$lower ai"
  [updater]="$lower updater"
  [host]="$lower host"
  [app]="$lower $areas host app"
  [window]="$lower $areas host app window"
  [testhost]="$lower $areas host app testhost"
  [tools]="tools"
  [support]="$lower ai support"
)

layer_of() {  # sets `layer` to the folder key of a path below src/ or tests/, or of an include path
  case "$1" in
    platform/linux/*) layer=platform/linux ;;
    *) layer=${1%%/*} ;;
  esac
}

status=0
while IFS=: read -r file included; do
  included=${included#*\"}
  included=${included%%\"*}
  [[ $included == */* ]] || continue  # a header beside the file
  rel=${file#*/}
  layer_of "$rel"
  [ -n "${allowed[$layer]+set}" ] || { echo "$file: folder '$layer' has no layer"; status=1; continue; }
  may="${allowed[$layer]}"
  [[ $file == tests/* ]] && may="$may support"
  layer_of "$included"
  [[ " $may " == *" $layer "* ]] || { echo "$file includes \"$included\" from a layer above"; status=1; }
done < <(git ls-files -z 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' | xargs -0 grep -H '^#include "')
exit $status
