#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build), then drives it in headless Chromium
# beside the native game. Screenshots land in build-web/shots/ (PG_WEB_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/../.."
. scripts/web_env.sh
PG_WEB_CACHE="$WEB_CACHE" ./scripts/web.sh --build
CHROMIUM="${PG_CHROMIUM:-chromium}"
if ! command -v "$CHROMIUM" >/dev/null; then
  echo "web: installing chromium"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # The package lists may be older than the archive's chromium: read them again if the first try fails.
  install() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends chromium >/dev/null 2>&1; }
  install || { $SUDO apt-get update -qq >/dev/null 2>&1 && install; } || true
fi
if ! command -v "$CHROMIUM" >/dev/null; then
  echo "browser test skipped: Chromium cannot be installed here"
  exit 0
fi
# The test's node modules live in the cache, beside the libraries.
MODULES="$WEB_CACHE/browser-test"
if ! cmp -s tests/web/package.json "$MODULES/package.json" || [ ! -d "$MODULES/node_modules" ]; then
  echo "web: installing the browser test's node modules"
  mkdir -p "$MODULES"; cp tests/web/package.json "$MODULES/"
  (cd "$MODULES" && npm install --silent --no-audit --no-fund >/dev/null)
fi
# Beside the modules it imports, under a name of its own: other checkouts share this cache.
TEST="$MODULES/browser_test-$$.mjs"
cp tests/web/browser_test.mjs "$TEST"
trap 'rm -f "$TEST"' EXIT
OUT="${PG_WEB_BUILD_DIR:-$PWD/build-web}"
PG_CHROMIUM="$(command -v "$CHROMIUM")" node "$TEST" "$OUT/page" "$PWD/${PG_BUILD_DIR:-build}/paint-garage" "$OUT/shots" \
  "$PWD/scripts/web_serve.py"
