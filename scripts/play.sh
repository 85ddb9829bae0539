#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is present, otherwise headless,
# playing the scripted first start on an empty preferences store (language choice, menus,
# the whole of chapter I) and then a later start on the store it left, printing the scene
# changes, stored keys and any warnings of each run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec ./build/app/game "$@"
fi

prefs=build/play-prefs.json
rm -f "$prefs"  # every play-through starts as a fresh install

# One line per scene change, key write and warning: "  9.00 s  scene    MainMenu".
show() {
  sed -nE \
    -e 's/.*"kind":"scene","name":"([^"]*)","time":([0-9.]+).*/\2|scene   \1/p' \
    -e 's/.*"key":"([^"]*)","kind":"pref","op":"set","time":([0-9.]+),"value":(-?[0-9]+).*/\2|key     \1 = \3/p' \
    -e 's/.*"kind":"pref","op":"deleteAll","time":([0-9.]+).*/\1|key     (all deleted)/p' \
    -e 's/.*"kind":"log","level":"(warning|error)".*"text":"(.*)","time":([0-9.]+).*/\3|\1 \2/p' \
    "$1" | while IFS='|' read -r t what; do printf '%8.2f s  %s\n' "$t" "$what"; done
}

play() {  # script, seconds, title, extra arguments
  local script=$1 seconds=$2 title=$3 events=build/play-$1.jsonl
  shift 3
  ./build/app/game --headless --prefs "$prefs" --input "content/input/$script.jsonl" --events "$events" \
    --seconds "$seconds" "$@" 2>/dev/null
  echo "--- $title (content/input/$script.jsonl; every event in $events) ---"
  show "$events"
}

play first_start 85 "first start, on an empty store" "$@"
play later_start 16 "a later start, on the store the first one left"
echo "--- stored in $prefs ---"
cat "$prefs"
