#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing; packages named as
# arguments are installed the same way on top (the sanitizer tools ask for theirs so).
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libbullet-dev librecast-dev
  libsdl2-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth
  "$@"
)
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
