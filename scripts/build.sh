#!/usr/bin/env bash
# Configures and builds everything into build/ (Release by default; BUILD_TYPE overrides).
# Warnings are errors in CI and under scripts/test.sh (COGMARCH_WERROR=ON), so a new
# warning fails the run that shows it. The choice stays in build/'s cache until changed
# (COGMARCH_WERROR=OFF bash scripts/build.sh), so switching scripts does not rebuild all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
werror=${COGMARCH_WERROR:-}
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" ${werror:+-DCOGMARCH_WERROR="$werror"} >/dev/null
cmake --build build -j "$(nproc)"
