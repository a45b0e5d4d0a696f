#!/usr/bin/env bash
# scripts/bootstrap.sh against a stand-in package manager: dpkg-query reports some packages
# missing, apt-get and sudo write down how they were called, id says who we are. As root it
# calls apt-get directly, as a user with sudo through `sudo -E`, as a user without sudo it stops
# with a message; with nothing missing it does nothing and says nothing; a failing apt-get fails it.
set -euo pipefail
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
fail() {
  echo "bootstrap_fakes: $*" >&2
  fails=$((fails + 1))
}

# Only what the script and the stand-ins need is on PATH, so no real sudo or apt-get is reachable.
mkdir -p "$tmp/tools" "$tmp/fake" "$tmp/fake-nosudo"
for t in grep cat; do ln -s "$(command -v "$t")" "$tmp/tools/$t"; done

cat >"$tmp/fake/dpkg-query" <<'SH'
#!/bin/bash
# dpkg-query -W -f='${Status}' PACKAGE
pkg="${!#}"
for m in $FAKE_MISSING; do
  if [ "$m" = "$pkg" ]; then echo "dpkg-query: no packages found matching $pkg" >&2; exit 1; fi
done
printf 'install ok installed'
SH
cat >"$tmp/fake/apt-get" <<'SH'
#!/bin/bash
echo "apt-get $* [uid $FAKE_UID, frontend ${DEBIAN_FRONTEND:-unset}]" >>"$FAKE_LOG"
[ "${FAKE_APT_FAILS:-}" = "$1" ] && { echo "E: fake failure of $1" >&2; exit 100; }
exit 0
SH
cat >"$tmp/fake/sudo" <<'SH'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
[ "$1" = "-E" ] || { echo "sudo: expected -E first" >&2; exit 1; }
shift
# Runs the command as root would.
FAKE_UID=0 exec "$@"
SH
cat >"$tmp/fake/id" <<'SH'
#!/bin/bash
[ "$1" = "-u" ] && { echo "$FAKE_UID"; exit 0; }
echo "uid=$FAKE_UID"
SH
chmod +x "$tmp/fake/"*
for t in dpkg-query apt-get id; do ln -s "$tmp/fake/$t" "$tmp/fake-nosudo/$t"; done

# name | uid | sudo available (yes/no) | missing packages | apt-get step that fails | exit | message
# (a regular expression on stderr+stdout, or "-" for no output at all) | expected calls, ';'-separated
run_case() {
  local name="$1" uid="$2" sudo="$3" missing="$4" aptfails="$5" want="$6" says="$7" calls="$8"
  local bin="$tmp/fake"
  [ "$sudo" = no ] && bin="$tmp/fake-nosudo"
  : >"$tmp/log"
  local status=0
  env -i PATH="$bin:$tmp/tools" HOME="$tmp" FAKE_UID="$uid" FAKE_MISSING="$missing" FAKE_LOG="$tmp/log" \
    FAKE_APT_FAILS="$aptfails" /bin/bash "$src/scripts/bootstrap.sh" >"$tmp/out" 2>&1 || status=$?
  [ "$status" = "$want" ] || fail "$name: exit $status, expected $want; said: $(cat "$tmp/out")"
  if [ "$says" = "-" ]; then
    [ ! -s "$tmp/out" ] || fail "$name: expected no output, got: $(cat "$tmp/out")"
  else
    grep -qE -- "$says" "$tmp/out" || fail "$name: output does not match /$says/: $(cat "$tmp/out")"
  fi
  local expected=""
  if [ -n "$calls" ]; then expected=$(printf '%s\n' "$calls" | tr ';' '\n'); fi
  [ "$(cat "$tmp/log")" = "$expected" ] ||
    fail "$name: calls were:
$(cat "$tmp/log")
expected:
$expected"
}

ins="install -y -qq --no-install-recommends"
run_case "nothing missing, root" 0 yes "" "" 0 "-" ""
run_case "nothing missing, user without sudo" 1000 no "" "" 0 "-" ""
run_case "root" 0 yes "xdotool cmake" "" 0 "^bootstrap: installing cmake xdotool$" \
  "apt-get update -qq [uid 0, frontend noninteractive];apt-get $ins cmake xdotool [uid 0, frontend noninteractive]"
run_case "root without sudo installed" 0 no "git" "" 0 "^bootstrap: installing git$" \
  "apt-get update -qq [uid 0, frontend noninteractive];apt-get $ins git [uid 0, frontend noninteractive]"
run_case "user with sudo" 1000 yes "git fonts-sil-andika" "" 0 "^bootstrap: installing git fonts-sil-andika$" \
  "sudo -E apt-get update -qq;apt-get update -qq [uid 0, frontend noninteractive];sudo -E apt-get $ins git fonts-sil-andika;apt-get $ins git fonts-sil-andika [uid 0, frontend noninteractive]"
run_case "user without sudo" 1000 no "git xvfb" "" 1 "^bootstrap: need root or sudo to install: git xvfb$" ""
run_case "update fails" 0 yes "git" "update" 100 "E: fake failure of update" \
  "apt-get update -qq [uid 0, frontend noninteractive]"
run_case "install fails" 0 yes "git" "install" 100 "E: fake failure of install" \
  "apt-get update -qq [uid 0, frontend noninteractive];apt-get $ins git [uid 0, frontend noninteractive]"

[ "$fails" = 0 ] || { echo "bootstrap_fakes: $fails checks failed" >&2; exit 1; }
echo "bootstrap ok"
