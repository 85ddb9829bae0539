#!/usr/bin/env bash
# Builds everything and runs every test; then (what CI runs too) the same suite built with
# AddressSanitizer and UndefinedBehaviorSanitizer (scripts/sanitize.sh), then every fuzzer
# for a short, bounded time on its seed corpus (scripts/fuzz.sh). COGMARCH_QUICK=1 stops
# after the first part, for a quick check by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
COGMARCH_WERROR=ON bash scripts/build.sh
(cd build && ctest --output-on-failure -j "$(nproc)")
if [ -n "${COGMARCH_QUICK:-}" ]; then exit 0; fi
COGMARCH_WERROR=ON bash scripts/sanitize.sh
bash scripts/fuzz.sh "${COGMARCH_CI_FUZZ_SECONDS:-20}"
