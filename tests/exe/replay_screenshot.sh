#!/usr/bin/env bash
# A headless replay taps the check button twice (once by its action, once by coordinates): both
# clicks are logged and stored, the controls file lists the button, the screenshot is a
# full-window PNG with the button drawn on it, and a broken replay is refused with a message
# naming the step.
set -euo pipefail
exe="$1"
src="$2"
replay="$src/tests/replay/check_button.json"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
  echo "replay_screenshot: $*" >&2
  exit 1
}

command -v python3 >/dev/null || fail "python3 is needed to read the screenshot"

if ! "$exe" --headless --scene 100 --replay "$replay" --screenshot-dir "$tmp/shots" --data-dir "$tmp/data" \
  --log on 2>"$tmp/log"; then
  cat "$tmp/log" >&2
  fail "the replay did not finish"
fi

clicks=$(grep -c "CHECK: button clicked" "$tmp/log" || true)
[ "$clicks" = 2 ] || { cat "$tmp/log" >&2; fail "expected 2 logged clicks, found $clicks"; }
grep -qF "CHECK: button clicked 2" "$tmp/log" || fail "the second click was not logged as click 2"

shot="$tmp/shots/check_button.png"
[ -s "$shot" ] || fail "no screenshot at $shot"

# Decodes the PNG (8-bit RGB or RGBA, no interlacing, which is what the game writes) with zlib
# only, and checks its size, that it holds more than one colour, and that the button's left
# half (a quarter of the width in from the edge, clear of its caption) differs from the corner
# (the background).
python3 - "$tmp/shots/check_controls.json" <<'PY' || fail "the controls file does not list the check button"
import json, sys
controls = json.load(open(sys.argv[1]))
want = {"action": "ButtonCheck.OnCheckButtonClick()", "path": "CheckCanvas/CheckButton",
        "rect": [220, 760, 640, 400], "interactable": True, "visible": True, "reachable": True}
if controls != [want]:
    sys.exit(f"controls are {controls}")
PY

python3 - "$shot" 540 960 "$tmp/data/preferences.json" <<'PY' || fail "the screenshot or the preferences are wrong"
import json, struct, sys, zlib

path, want_w, want_h, prefs = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
data = open(path, "rb").read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG file")
pos, chunks = 8, {}
while pos + 8 <= len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
    pos += 12 + length
w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"][0])
if (w, h) != (want_w, want_h):
    sys.exit(f"screenshot is {w}x{h}, expected {want_w}x{want_h}")
if depth != 8 or ctype not in (2, 6) or interlace:
    sys.exit(f"unexpected PNG format: depth {depth}, colour type {ctype}, interlace {interlace}")
bpp = 3 if ctype == 2 else 4
raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
stride = w * bpp
rows, prev = [], bytearray(stride)
for y in range(h):
    f = raw[y * (stride + 1)]
    line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - bpp] if i >= bpp else 0
        b = prev[i]
        c = prev[i - bpp] if i >= bpp else 0
        if f == 1:
            line[i] = (line[i] + a) & 255
        elif f == 2:
            line[i] = (line[i] + b) & 255
        elif f == 3:
            line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif f != 0:
            sys.exit(f"bad PNG filter {f} in row {y}")
    rows.append(bytes(line))
    prev = line
pixel = lambda x, y: rows[y][x * bpp:x * bpp + 3]
colours = {rows[y][x:x + 3] for y in range(0, h, 4) for x in range(0, stride, bpp * 4)}
if len(colours) < 2:
    sys.exit("the screenshot is one flat colour")
if pixel(w // 4, h // 2) == pixel(2, 2):
    sys.exit("the button's place looks like the background: no button drawn")
stored = json.load(open(prefs))["entries"].get("checkButtonClicks")
if stored != {"type": "int", "value": 2}:
    sys.exit(f"checkButtonClicks in the preferences is {stored}, expected the int 2")
PY

# Broken replays: a parse error and a step that cannot run both end non-zero naming the step.
printf '%s' '{"steps": [{"frames": 1}, {"tap": {"moon": [1, 2]}}]}' >"$tmp/bad_point.json"
printf '%s' '{"steps": [{"frames": 1}, {"wait": 0.1}, {"screenshot": "x"}]}' >"$tmp/no_dir.json"
printf '%s' '{"steps": [{"frames": 2}, {"tap": {"action": "ButtonCheck.OnMissing(2)"}}]}' >"$tmp/no_action.json"
for case in "bad_point.json:step 1" "no_dir.json:step 2" "no_action.json:step 1: no control on screen is bound to ButtonCheck.OnMissing(2)"; do
  file="${case%%:*}"
  step="${case#*:}"
  if "$exe" --headless --scene 100 --replay "$tmp/$file" --data-dir "$tmp/data" 2>"$tmp/err"; then
    fail "the broken replay $file was accepted"
  fi
  grep -qF "$step" "$tmp/err" || { cat "$tmp/err" >&2; fail "the error for $file does not name $step"; }
done
echo "replay screenshot ok"
