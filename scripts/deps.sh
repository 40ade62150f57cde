#!/usr/bin/env bash
# Installs the Debian 12 packages Paint Garage builds and runs with (only what is missing).
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libfreetype-dev
  libpng-dev libjpeg62-turbo-dev libgif-dev libminizip-dev libsqlite3-dev nlohmann-json3-dev librecast-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-font-awesome
  xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
