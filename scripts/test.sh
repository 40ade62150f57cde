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
# The shared PNG and JSON suites: without them their tests skip (fail under PG_REQUIRE_TESTDATA=1).
TESTDATA="$(sed -n 's/^PG_SHARED_TESTDATA:PATH=//p' "$BUILD_DIR/CMakeCache.txt")"
for suite in pngsuite jsontestsuite; do
  [ -d "$TESTDATA/$suite" ] || echo "No $suite test data: the tests that read it skip; put its files in $TESTDATA/$suite"
done
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${PG_JOBS:-$(nproc)}"
case "${1:-}" in
  --native | --sanitize) ;;
  *) PG_BUILD_DIR="$BUILD_DIR" ./tests/web/run.sh ;;
esac
