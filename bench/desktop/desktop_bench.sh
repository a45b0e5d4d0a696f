#!/usr/bin/env bash
# The real game on a private X server (Xvfb, where SDL draws through Mesa's software OpenGL, like
# a computer without working graphics drivers), measured as a player sees it, beside Tux Paint
# (another children's SDL program) in the same run when it is installed. For each case: CPU in
# per cent of one core over the measuring time, frames presented per second (the game's own
# count), exec to the first frame that is not one flat colour, and peak and anonymous resident
# memory at the end.
#
#   bash bench/desktop/desktop_bench.sh [path/to/tresselle] [seconds]
#
# Cases: the salon idle, the salon while the drier is dragged over the hair (xdotool), the
# start screen idle, as a player starts the game (on Xvfb the game draws the window with its own
# rasteriser), then the same three drawn through OpenGL (OPENGL_CASES=0 leaves them out); then
# `tuxpaint --windowed --nosound` idle (DESKTOP_CASES=drag: the drag alone). Needs Xvfb, xdotool and a C
# compiler with the X11 headers; this is a benchmark, not a test.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
exe="$(realpath "${1:-$here/../../build/ci/tresselle}")"
secs="${2:-20}"
warmup=4
tmp="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# What the benchmark needs, from the distribution's packages when they are missing and this
# machine may install them (as root, through apt): the X server, the pointer driver, the
# comparison program and the X11 headers for the probe.
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v tuxpaint >/dev/null || need+=(tuxpaint)
[ -f /usr/include/X11/Xlib.h ] || need+=(libx11-dev)
if [ "${#need[@]}" -gt 0 ] && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing ${need[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}" >/dev/null ||
        echo "could not install ${need[*]}: going on without"
fi

cc -O2 "$here/first_frame_probe.c" -lX11 -o "$tmp/probe"

# A private display: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 800x1000x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$tmp/display")"
export SDL_AUDIODRIVER=dummy

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
presented() { [ -s "$1" ] && tail -1 "$1" | awk '{print $3}' || echo 0; }

# run NAME STATS_FILE DRAG COMMAND...: starts the command through the probe, waits, measures.
run() {
    local name="$1" stats="$2" drag="$3"
    shift 3
    local out pid first
    out=$("$tmp/probe" 10 "$@")
    pid=${out% *}
    first=${out#* }
    pids+=("$pid")
    sleep "$warmup"
    local dragger=""
    if [ "$drag" = yes ]; then
        local win
        win=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -1)
        # Pick the drier from the tool bar, then sweep it over the hair until stopped.
        xdotool mousemove --window "$win" 270 825 click 1
        sleep 0.5
        xdotool mousemove --window "$win" 150 250 mousedown 1
        (
            while true; do
                for x in 150 190 230 270 310 350 390 350 310 270 230 190; do
                    xdotool mousemove --window "$win" "$x" $((220 + x / 4))
                    sleep 0.016
                done
            done
        ) &
        dragger=$!
        sleep 1
    fi
    local t0 t1 f0 f1
    t0=$(ticks "$pid")
    f0=$(presented "$stats")
    sleep "$secs"
    t1=$(ticks "$pid")
    f1=$(presented "$stats")
    if [ -n "$dragger" ]; then
        kill "$dragger" 2>/dev/null || true
        wait "$dragger" 2>/dev/null || true
        xdotool mouseup 1 || true
    fi
    local hwm anon fps
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    anon=$(awk '/RssAnon/ {print $2}' "/proc/$pid/status")
    if [ -n "$stats" ]; then fps=$(awk -v a="$f0" -v b="$f1" -v s="$secs" 'BEGIN {printf "%.1f", (b - a) / s}'); else fps="-"; fi
    kill "$pid" 2>/dev/null || true
    # Not our child (the probe started it): wait until it has gone and its window with it.
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    sleep 0.3
    awk -v n="$name" -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" -v fps="$fps" -v first="$first" \
        -v hwm="$hwm" -v anon="$anon" 'BEGIN {
            printf "%-22s %7.1f %%  %7s fps  first frame %6s s  peak %6.1f MB  anonymous %6.1f MB\n",
                   n, (b - a) / hz / s * 100, fps, first, hwm / 1024, anon / 1024 }'
}

game() {  # NAME DRAG ARGS...
    local name="$1" drag="$2"
    shift 2
    local stats="$tmp/$name.stats"
    rm -rf "$tmp/data-$name"
    run "$name" "$stats" "$drag" env TRESSELLE_FRAME_STATS="$stats" "$exe" --window 540x960 --mute \
        --data-dir "$tmp/data-$name" "$@"
}

echo "Xvfb $DISPLAY, ${secs} s per case, after ${warmup} s"
# DESKTOP_CASES=drag runs only the drag (the web benchmark's comparison); all cases otherwise.
if [ "${DESKTOP_CASES:-all}" = drag ]; then
    game "salon, drier dragged" yes --scene 2 --character 0
    exit 0
fi
game "salon idle" no --scene 2 --character 0
game "salon, drier dragged" yes --scene 2 --character 0
game "start screen idle" no
# The same through OpenGL (Mesa's software rasteriser here), which a player gets only by asking
# for it with --renderer gpu on a display like this one.
if [ "${OPENGL_CASES:-1}" = 1 ]; then
    game "salon idle, OpenGL" no --scene 2 --character 0 --renderer gpu
    game "salon dragged, OpenGL" yes --scene 2 --character 0 --renderer gpu
    game "start idle, OpenGL" no --renderer gpu
fi
if command -v tuxpaint >/dev/null; then
    mkdir -p "$tmp/home"
    HOME="$tmp/home" run "tuxpaint idle" "" no tuxpaint --windowed --nosound --nolockfile
else
    echo "tuxpaint is not installed: no comparison"
fi
