#!/usr/bin/env bash
# Installs what the sanitizer build and the fuzzers need on top of scripts/deps.sh: clang
# and its runtime libraries (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh clang-14 libclang-rt-14-dev
