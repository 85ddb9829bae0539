#!/usr/bin/env bash
# Runs every fuzzer of fuzz/ for SECONDS_PER_TARGET (default 60) on its seed corpus (taken
# from content/, plus fuzz/seeds/) and the corpus earlier runs grew in build-asan/fuzz/.
#   bash scripts/fuzz.sh 3600            # an hour each
#   FUZZ_PARALLEL=2 bash scripts/fuzz.sh  # at most two fuzzers at a time (default: one per core)
#   FUZZ_TARGETS="scene_fuzz prefs_fuzz" bash scripts/fuzz.sh 600
# A crash leaves build-asan/fuzz/crashes/<target>-crash-<hash> (reproduce by running the
# fuzzer with that file as its argument) and fails the run. Needs clang (scripts/deps-sanitize.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/deps-sanitize.sh
source scripts/sanitize-env.sh
if [ -z "$SAN_CXX" ]; then echo "fuzzing needs clang" >&2; exit 1; fi
san_build --target fuzzers

root=$SAN_BUILD/fuzz
targets=${FUZZ_TARGETS:-$(cd fuzz && ls *_fuzz.cpp | sed 's/\.cpp$//')}
mkdir -p "$root/crashes" "$root/logs"

seeds() {  # target -> the content its inputs imitate
  case $1 in
    scene_fuzz) echo content/scenes/*.json ;;
    template_fuzz) echo content/templates/*.json ;;
    project_fuzz) echo content/project.json content/build/*.json ;;
    prefs_fuzz) echo fuzz/seeds/prefs/* ;;
    input_script_fuzz) echo content/input/*.jsonl ;;
  esac
}

run() {
  local t=$1 seed=$root/seeds/$1 corpus=$root/corpus/$1
  rm -rf "$seed"
  mkdir -p "$seed" "$corpus"
  # shellcheck disable=SC2046
  cp $(seeds "$t") "$seed/"
  # Larger than any seed, so mutations can grow a file; a run over a few seconds or 2 GB
  # is a finding too (a scene that builds forever, a template that multiplies).
  "$root/$t" "$corpus" "$seed" -max_total_time="$seconds" -max_len=65536 -timeout="${FUZZ_TIMEOUT:-30}" \
    -rss_limit_mb="${FUZZ_RSS_MB:-2048}" -artifact_prefix="$root/crashes/$t-" -print_final_stats=1 \
    >"$root/logs/$t.log" 2>&1
}

parallel=${FUZZ_PARALLEL:-$(nproc)}
declare -A pids=()
failed=0
for t in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  echo "fuzzing $t for ${seconds} s (log: $root/logs/$t.log)"
  run "$t" &
  pids[$t]=$!
done
for t in "${!pids[@]}"; do
  if wait "${pids[$t]}"; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$root/logs/$t.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "$t: FAILED, see $root/logs/$t.log and $root/crashes/" >&2
    grep -m3 -E 'ERROR|SUMMARY|runtime error' "$root/logs/$t.log" >&2 || true
    failed=1
  fi
done
exit $failed
