#!/usr/bin/env bash
# Installs every Debian package that building, testing and playing need, and any package named
# on the command line.
# Idempotent and quiet: apt-get runs only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  libglm-dev nlohmann-json3-dev libfmt-dev libcli11-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  libvorbis-dev libpng-dev
  clang libclang-rt-14-dev
  fonts-sil-andika fonts-noto-core fonts-noto-cjk libharfbuzz-dev
  xvfb xauth xdotool strace python3
  desktop-file-utils appstream
  ca-certificates
)
# Callers may name more packages (the test command adds the browser tests' tools).
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# As root nothing is prefixed; otherwise sudo, keeping the environment for the frontend setting.
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=(sudo -E); else
    echo "bootstrap: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
echo "bootstrap: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
