#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
./scripts/build.sh
exec ./build/paint-garage "$@"
