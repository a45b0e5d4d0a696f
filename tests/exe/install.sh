#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: the program, its data, launcher, icons and
# AppStream description land in the usual places; the launcher and the description validate;
# the installed program, started from another folder, reads its data from the prefix and runs
# a few frames headless, and the salon's art and sounds are all found there.
set -euo pipefail
exe="$1"
build=$(dirname "$exe")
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
  "share/icons/hicolor/scalable/apps/$id.svg" "share/tresselle/icon.svg" "share/tresselle/fonts/Andika-Regular.ttf"; do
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
  [ -d "$share/tresselle/$kind" ] || fail "no $kind folder in share/tresselle"
done
# Nothing of the build's own bookkeeping is installed with the data.
# Counted, not piped into grep -q: under pipefail a find cut short by SIGPIPE would make the
# condition false exactly when there is something to find.
[ "$(find "$share/tresselle" -name 'CMakeFiles' -o -name '*.cmake' | wc -l)" -eq 0 ] ||
  fail "build files installed in share/tresselle"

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
grep -qxF "Assets: $share/tresselle" "$tmp/run.log" || { cat "$tmp/run.log" >&2; fail "the installed game did not read its data from the prefix"; }
if grep -E "not readable|not found|no controller|no sprite" "$tmp/run.log"; then fail "the installed game misses some of its data"; fi
echo "install ok"
