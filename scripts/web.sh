#!/usr/bin/env bash
# Builds the game for browsers and serves it on this machine:
#
#   scripts/web.sh [--port N]        build, then serve on http://127.0.0.1:N/ (8080 by default)
#   scripts/web.sh --build-only      build only; the site folder's path is the last line printed
#
# --build-only is the stable entry point for tests and benchmarks: it installs what is missing
# (bootstrap.sh's packages, emscripten and Chromium), builds the libraries once into their cache
# (scripts/web_deps.sh), builds the `web` preset into build/web and prints the site folder
# (page, script, style, service worker, manifest, icons, tresselle.js/.wasm/.data and their
# gzipped copies). Nothing but that path goes to standard output.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
build_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }; port="$2"; shift ;;
    --port=*) port="${1#--port=}" ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (--build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number, got '$port'" >&2; exit 2 ;; esac

{
  # The host compiler and libraries build the content tools (sounds, icons) natively.
  bash scripts/bootstrap.sh
  missing=()
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  command -v chromium >/dev/null 2>&1 || missing+=(chromium)
  if [ ${#missing[@]} -gt 0 ]; then
    SUDO=()
    [ "$(id -u)" -ne 0 ] && SUDO=(sudo -E)
    echo "web.sh: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -qq
    "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  TRE_WEB_DEPS="$(bash scripts/web_deps.sh)"
  export TRE_WEB_DEPS
  # No more compile jobs than cores (at most 3): the content tools' nested native build first,
  # on its own, so its jobs never run beside the game's.
  jobs="$(nproc)"; [ "$jobs" -gt 3 ] && jobs=3
  cmake --preset web -DTRE_HOST_TOOLS_JOBS="$jobs" >/dev/null
  cmake --build --preset web --target tre_host_tools -j "$jobs"
  cmake --build --preset web -j "$jobs"
} >&2

site="$PWD/build/web/site"
[ -f "$site/tresselle.wasm" ] || { echo "web.sh: the build made no $site/tresselle.wasm" >&2; exit 1; }
if [ "$build_only" -eq 1 ]; then
  echo "$site"
  exit 0
fi
echo "web.sh: open the address below in a browser (Ctrl+C stops the server)" >&2
exec node web/server.mjs --root "$site" --port "$port"
