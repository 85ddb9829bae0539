#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is present, otherwise headless,
# playing the scripted first start on an empty preferences store (language choice, menus,
# into level 1), then each step of the campaign by its own script in the flow's order (a
# level without a walk script yet is named and skipped), and last a later start on the
# store they left, printing the scene changes, stored keys and any warnings of each run.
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

# The seconds a script's header names ("--seconds N").
seconds_of() { sed -nE 's/^#.*--seconds ([0-9.]+).*/\1/p' "content/input/$1.jsonl" | head -n 1; }

play first_start "$(seconds_of first_start)" "first start, on an empty store" "$@"

# The campaign's steps after level 1: "scene" needs content/input/walk_<scene>.jsonl,
# "scene:seconds" plays itself for that long when it has no walk script.
for step in 1 2 Level Level0-a Level1 Level2 LoadWin:12 selectlevel2 Level3 end:6 robot_level 3-4_Pain:12; do
  scene=${step%%:*}
  # the chapter I ending plays itself unless its win scene has a walk of its own
  if [ "$scene" = LoadWin ] && [ -f content/input/walk_Win.jsonl ]; then scene=Win step=Win; fi
  if [ -f "content/input/walk_$scene.jsonl" ]; then
    play "walk_$scene" "$(seconds_of "walk_$scene")" "$scene, played by its walk" --scene "$scene"
  elif [ "$step" != "$scene" ]; then
    events=build/play-$scene.jsonl
    ./build/app/game --headless --prefs "$prefs" --scene "$scene" --events "$events" --seconds "${step#*:}" 2>/dev/null
    echo "--- $scene, playing itself (every event in $events) ---"
    show "$events"
  else
    echo "--- $scene: no content/input/walk_$scene.jsonl yet, skipped ---"
  fi
done

play later_start 16 "a later start, on the store the campaign left"
echo "--- stored in $prefs ---"
cat "$prefs"
