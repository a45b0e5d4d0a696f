#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program, its data, launcher, icons and
# AppStream description land in the usual places; the launcher and the description validate;
# the installed program, started from another folder, reads its data from the prefix and runs
# a few frames headless, and the salon's art and sounds are all found there. A ~/.local install
# keeps the game's files apart from the saves, and its removal by the manifest leaves nothing.
set -euo pipefail
exe="$1"
src="$2"
build=$(cd "$(dirname "$exe")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "install: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/bootstrap.sh installs it)"
done

prefix="$tmp/prefix with space"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }

id=org.tresselle.Tresselle
share="$prefix/share"
for f in "bin/tresselle" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg" "share/games/tresselle/icon.svg" "share/games/tresselle/fonts/Andika-Regular.ttf"; do
  [ -s "$prefix/$f" ] || fail "missing $f"
done
[ -x "$prefix/bin/tresselle" ] || fail "bin/tresselle is not executable"
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "missing the ${size} px icon"
  # Width and height from the PNG header, big-endian.
  read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
  [ "$w $h" = "$size $size" ] || fail "the ${size} px icon is ${w}x${h}"
done
for kind in art anim characters Audio; do
  [ -d "$share/games/tresselle/$kind" ] || fail "no $kind folder in share/games/tresselle"
done
# Nothing of the build's own bookkeeping is installed with the data.
# Counted, not piped into grep -q: under pipefail a find cut short by SIGPIPE would make the
# condition false exactly when there is something to find.
[ "$(find "$share/games/tresselle" -name 'CMakeFiles' -o -name '*.cmake' | wc -l)" -eq 0 ] ||
  fail "build files installed in share/games/tresselle"

desktop-file-validate "$share/applications/$id.desktop" || fail "the launcher does not validate"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "the AppStream description does not validate"; }
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the launcher does not name the icon"
grep -qx "Exec=tresselle" "$share/applications/$id.desktop" || fail "the launcher does not start tresselle"
version=$("$prefix/bin/tresselle" --version)
grep -qF "<release version=\"${version#tresselle }\"" "$share/metainfo/$id.metainfo.xml" ||
  fail "the description's release is not the program's version ($version)"

# From another folder, with the build's assets out of reach of a relative path.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$prefix/bin/tresselle" --headless --scene 2 --character 0 --frames 30 --data-dir "$tmp/data" --log on 2>"$tmp/run.log" ||
  { cat "$tmp/run.log" >&2; fail "the installed game did not run"; }
grep -qxF "Assets: $share/games/tresselle" "$tmp/run.log" || { cat "$tmp/run.log" >&2; fail "the installed game did not read its data from the prefix"; }
if grep -E "not readable|not found|no controller|no sprite" "$tmp/run.log"; then fail "the installed game misses some of its data"; fi
# A ~/.local install for one user, in a home of its own: the game's files and the saves never
# share a folder, and removing by the manifest leaves the saves and no empty folder.
home="$tmp/home"
mkdir -p "$home"
manifest="$tmp/local_manifest.txt"
HOME="$home" cmake --install "$build" --prefix "$home/.local" >"$tmp/local.log" || { cat "$tmp/local.log" >&2; fail "the ~/.local install failed"; }
cp "$build/install_manifest.txt" "$manifest"
[ -d "$home/.local/share/games/tresselle/art" ] || fail "the ~/.local install has no share/games/tresselle"
[ ! -e "$home/.local/share/tresselle" ] || fail "the ~/.local install wrote into the default data folder"
(cd "$tmp/elsewhere" && env -u XDG_DATA_HOME HOME="$home" "$home/.local/bin/tresselle" --headless --scene 2 --character 0 --frames 30 --log on) \
  2>"$tmp/local_run.log" || { cat "$tmp/local_run.log" >&2; fail "the ~/.local game did not run"; }
grep -qxF "Assets: $home/.local/share/games/tresselle" "$tmp/local_run.log" || fail "the ~/.local game did not read its own files"
[ -s "$home/.local/share/tresselle/preferences.json" ] || fail "the ~/.local game kept no settings in the default data folder"
# Whatever the settings say, the saves never go into (or around) the game's own files.
mixed() {  # what, then the arguments and environment of the run
  local what="$1" rc=0
  shift
  (cd "$tmp/elsewhere" && env HOME="$home" "$@" --headless --frames 1) 2>"$tmp/mixed.log" || rc=$?
  [ "$rc" = 1 ] || fail "a data folder $what was taken (status $rc)"
  grep -q "game's own files" "$tmp/mixed.log" || fail "no reason given for a data folder $what: $(cat "$tmp/mixed.log")"
}
game="$home/.local/share/games/tresselle"
mixed "that is the game's folder" XDG_DATA_HOME="$home/.local/share/games" "$home/.local/bin/tresselle"
mixed "inside the game's folder" "$home/.local/bin/tresselle" --data-dir "$game/art/saves"
mixed "holding the game's folder" "$home/.local/bin/tresselle" --data-dir "$home/.local/share"
[ ! -e "$game/art/saves" ] || fail "a refused data folder was made"
bash "$src/scripts/uninstall.sh" "$manifest" >/dev/null || fail "the removal failed"
left=$(find "$home/.local" -mindepth 1 -not -path "$home/.local/share/tresselle" -not -path "$home/.local/share/tresselle/*" \
       -not -path "$home/.local/share")
[ -z "$left" ] || fail "the removal left: $left"
[ -s "$home/.local/share/tresselle/preferences.json" ] || fail "the removal took the saves"
echo "install ok"
