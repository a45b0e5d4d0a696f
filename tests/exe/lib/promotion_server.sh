# shellcheck shell=bash disable=SC2154  # src and tmp come from the test that sources this
# Sourced by the tests that need a promotion folder: makes one in $tmp/folder (arguments go to
# make_folder.py), serves it with `python3 -m http.server` on a free loopback port, waits until
# it answers, and takes it down with the scratch folder on exit. Sets `port`; the server's log
# is $tmp/server.log.
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
python3 "$src/tools/promotion/make_folder.py" "$tmp/folder" "$@" >/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
(cd "$tmp/folder" && exec python3 -m http.server "$port" --bind 127.0.0.1 >"$tmp/server.log" 2>&1) &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/android_tresselle.txt')" 2>/dev/null && break
  sleep 0.1
done
