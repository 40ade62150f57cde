# Sourced by the browser build and its test: where the web libraries, tools and test modules are kept.
# PG_WEB_CACHE, else the user's cache folder; a machine without a writable home (some CI runners)
# keeps it beside the build instead.
if [ -n "${PG_WEB_CACHE:-}" ]; then
  WEB_CACHE="$PG_WEB_CACHE"
else
  _base="${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}"
  if [ -z "$_base" ] || ! mkdir -p "$_base" 2>/dev/null || [ ! -w "$_base" ]; then _base="$PWD/build-web"; fi
  WEB_CACHE="$_base/paint-garage-web"
  unset _base
fi
mkdir -p "$WEB_CACHE"
