#!/usr/bin/env python3
"""Writes a promotion folder for a local server: the promotion text and its picture.

    python3 tools/promotion/make_folder.py DIR [--number 12] [--id sample.game]
    cd DIR && python3 -m http.server 8000
    build/dev/tresselle --promotion-url http://127.0.0.1:8000/

The picture is drawn here (a sky, a sun, hills and a big "play" arrow), so the folder holds
nothing made elsewhere; it names no real product.
"""
import argparse
import math
import os
import struct
import zlib


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture(size=512):
    sky_top, sky_low = (140, 200, 255), (255, 222, 240)
    hill_a, hill_b = (120, 205, 120), (90, 180, 110)
    sun = (255, 210, 80)
    arrow = (255, 255, 255)

    def pixel(x, y):
        u, v = x / size, y / size
        c = mix(sky_top, sky_low, v)
        if (u - 0.78) ** 2 + (v - 0.2) ** 2 < 0.012:
            c = sun
        if v > 0.72 + 0.06 * math.sin(u * 6.0):
            c = hill_a
        if v > 0.82 + 0.05 * math.sin(u * 9.0 + 1.0):
            c = hill_b
        # A round pink button with a play arrow in the middle.
        d = (u - 0.5) ** 2 + (v - 0.45) ** 2
        if d < 0.045:
            c = (255, 127, 168)
            if 0.43 < u < 0.6 and abs(v - 0.45) < (0.6 - u) * 0.75:
                c = arrow
        return c

    return png(size, size, pixel)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--number", type=int, default=12)
    ap.add_argument("--id", default="sample.game")
    ap.add_argument("--link", default="", help="optional https link; the store link is used without one")
    args = ap.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    text = f"{args.number};{args.id}" + (f";{args.link}" if args.link else "") + "\n"
    with open(os.path.join(args.folder, "android_tresselle.txt"), "w") as f:
        f.write(text)
    with open(os.path.join(args.folder, args.id + ".png"), "wb") as f:
        f.write(picture())


if __name__ == "__main__":
    main()
