#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is present, otherwise headless,
# playing a scripted first start and printing what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec ./build/app/game "$@"
fi
events=build/play-events.jsonl
./build/app/game --headless --prefs build/play-prefs.json --events "$events" --seconds 12 "$@"
echo "--- what happened (from $events) ---"
grep -E '"kind":"(scene|log|pref)' "$events" | head -n 80 || true
