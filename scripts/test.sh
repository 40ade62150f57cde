#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the suite, then the browser test (the page
# built for the web and played in headless Chromium beside the native game; see tests/web/run.sh).
#   --native    the suite only
#   --sanitize  the suite only, built with ASan + UBSan into build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  export PG_BUILD_DIR=build-asan
  ./scripts/build.sh -DPG_SANITIZE=ON -DPG_BUILD_BENCH=OFF
else
  ./scripts/build.sh
fi
BUILD_DIR="${PG_BUILD_DIR:-build}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Tests must not write into the user's real folders.
export XDG_PICTURES_DIR="$(mktemp -d)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${PG_JOBS:-$(nproc)}"
case "${1:-}" in
  --native | --sanitize) ;;
  *) PG_BUILD_DIR="$BUILD_DIR" ./tests/web/run.sh ;;
esac
