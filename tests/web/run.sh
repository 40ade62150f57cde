#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh --build), then drives it in headless Chromium
# beside the native game. Screenshots land in build-web/shots/.
set -euo pipefail
cd "$(dirname "$0")/../.."
CACHE="${PG_WEB_CACHE:-$HOME/.cache/paint-garage-web}"
./scripts/web.sh --build
if ! command -v "${PG_CHROMIUM:-chromium}" >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends chromium >/dev/null 2>&1 || true
fi
if ! command -v "${PG_CHROMIUM:-chromium}" >/dev/null; then
  echo "browser test skipped: Chromium cannot be installed here"
  exit 0
fi
# The test's node modules live in the cache, beside the libraries.
MODULES="$CACHE/browser-test"
if ! cmp -s tests/web/package.json "$MODULES/package.json"; then
  mkdir -p "$MODULES"; cp tests/web/package.json "$MODULES/"
  (cd "$MODULES" && npm install --silent --no-audit --no-fund >/dev/null)
fi
cp tests/web/browser_test.mjs "$MODULES/"
node "$MODULES/browser_test.mjs" "$PWD/build-web/page" "$PWD/${PG_BUILD_DIR:-build}/paint-garage" "$PWD/build-web/shots"
