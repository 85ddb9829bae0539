#!/usr/bin/env bash
# Installs what the sanitizer build and the fuzzers need on top of scripts/deps.sh: clang
# and its runtime libraries (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
pkgs=(clang-14 libclang-rt-14-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
