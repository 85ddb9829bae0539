#!/usr/bin/env bash
# Builds the game, its tests and the fuzzers with AddressSanitizer (leak checking on) and
# UndefinedBehaviorSanitizer (every finding fatal) into build-asan/, then runs the whole
# test suite there. The app-level tests play every script of content/input/ through the
# game, so those play-throughs run under the sanitizers too; a script no test names fails
# this run. Clang when present (the same build then serves scripts/fuzz.sh), gcc otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps-sanitize.sh
source scripts/sanitize-env.sh

for script in content/input/*.jsonl; do
  name=$(basename "$script")
  stem=${name%.jsonl}
  # A level's walkthrough and death scripts are named by the level tests from the scene's
  # name ("walk_" + scene): the scene named in a test, with that prefix built there, counts.
  level=""
  case $stem in walk_* | die_*) level=${stem#*_} ;; esac
  if [ -n "$level" ] && grep -rqF "\"${stem%%_*}_\"" tests/ && grep -rqF "\"$level\"" tests/; then continue; fi
  if ! grep -rqF -e "$name" -e "\"$stem\"" tests/; then
    echo "content/input/$name is played by no test, so it would escape the sanitizer run" >&2
    exit 1
  fi
done

san_build
cd "$SAN_BUILD" && san_driver_preload ctest --output-on-failure -j "$SAN_JOBS" --timeout "${SAN_TEST_TIMEOUT:-900}"
