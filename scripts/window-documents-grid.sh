#!/usr/bin/env bash
# Screenshot of the real window's Documents grid: a workspace of course folders (one with an emoji icon) and
# files of several types, the Documents tab picked in the 1400 × 900 window at the screen's origin.
# Usage: scripts/window-documents-grid.sh BUILD_DIR OUT.png
set -euo pipefail
here=$(dirname "$(realpath "$0")")
fixture=$(mktemp -d /var/tmp/quorvella-grid-XXXXXX)
trap 'rm -rf "$fixture"' EXIT
for course in "BIO 110" "CHEM 201" "CS 150" "HIST 120" "MTH 221" "Archive"; do
  for week in 1 2 3; do mkdir -p "$fixture/$course/Week $week"; done
  printf '# %s\n' "$course" >"$fixture/$course/Week 1/notes.md"
done
touch "$fixture/CS 150/Week 2/lab.py" "$fixture/BIO 110/Week 3/cells.png"
for file in Syllabus.pdf "Reading notes.md" Grades.xlsx Essay.docx lab.py Diagram.png Lecture.mp4 \
  Interview.wav Thesis.qvdoc Talk.qvslides Growth.qvgraph data.csv todo.txt; do
  touch "$fixture/$file"
done
SHOT_CONFIG='{"workspaceDir": "@WORKSPACE@", "setupComplete": true, "tutorialComplete": true, "lastSeenVersion": "@VERSION@", "folderIcons": {"Archive": {"kind": "emoji", "value": "📦"}}}' \
  SHOT_WORKSPACE="$fixture" "$here/window-screenshot.sh" "$1" "$2" "${SHOT_WAIT:-15}" - "$here/window-documents-actions.sh"
