#!/usr/bin/env python3
"""Makes characters 1 to 3 from character 0's figure: her own skin, face shape, eyes, brows, lips
and outfit colours, her layout and item tables, and her reaction clips with her own temperament.

Character 0's files are the pattern: every part keeps its canvas and pivot, so hats, glasses and
necklaces sit on every character alike, and her layout keeps every object name the clips animate.
Run it again after character 0's figure, items or clips change.

    python3 tools/charart/characters.py
"""
import json
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ART0 = os.path.join(ASSETS, "art", "character0")

# Character 0's colours, by what they paint.
SKIN, SKIN_SHADE, NOSE, BLUSH = "#FDDCC6", "#F5C6AC", "#EDB294", "#F7A39A"
BROW = "#8E573B"
LIP_DARK, LIP, LIP_LIGHT, MOUTH_IN = "#C85964", "#EC7F82", "#F49C9E", "#9C3A4B"
IRIS_DARK, IRIS, IRIS_LIGHT = "#33201A", "#7D4B2E", "#BE8552"
DRESS_DARK, DRESS, DRESS_LIGHT = "#E47673", "#F68E86", "#FFB8AE"
BOW_DARK, BOW = "#F2AC3D", "#FFCB5C"
SHOE, SHOE_LIGHT = "#D95F6E", "#EE8A94"

CAST = {
    1: dict(  # deep brown skin, round face, tightly coiled hair, sunny yellow dress
        skin=("#8D5A3B", "#7A4C31", "#6C422A", "#D9776E"),
        brow="#2A1812",
        lips=("#8E3D46", "#B85A62", "#D07C80", "#6E2A33"),
        iris=("#1E120D", "#4E2E1E", "#7F5236"),
        dress=("#E3A22B", "#F5C244", "#FFE28F"), bow=("#2E9C8F", "#55C4B6"), shoe=("#2E9C8F", "#6FD1C4"),
        face=[(15.4, 0), (30, 124), (95, 181), (200, 201), (300, 203), (390, 196), (455, 172), (500, 114), (514, 0)],
        freckles=False,
        tempo=0.94, amp=1.15,
    ),
    2: dict(  # light golden skin, oval face, long straight black hair, mint dress
        skin=("#F3CFA8", "#E6BB91", "#DBA87E", "#F2998E"),
        brow="#1F1718",
        lips=("#C0545E", "#E2767C", "#EF979A", "#93394A"),
        iris=("#1A1211", "#3F2A20", "#6E4E3A"),
        dress=("#3C9C8D", "#5BC1AF", "#A8E6D8"), bow=("#E06C86", "#F597AA"), shoe=("#3C9C8D", "#7DD3C2"),
        face=[(15.4, 0), (33, 100), (100, 160), (203, 184), (301, 188), (390, 172), (458, 134), (505, 74), (520, 0)],
        freckles=False,
        tempo=1.08, amp=0.85,
    ),
    3: dict(  # fair skin with freckles, heart-shaped face, wavy red bob, lilac dress
        skin=("#FFE7DA", "#F7D0BE", "#EFBDA6", "#F59A96"),
        brow="#B0502A",
        lips=("#C9596A", "#EE8290", "#F6A3AC", "#9C3A4B"),
        iris=("#1F2E1B", "#4C7A3C", "#8CB866"),
        dress=("#7B6BC8", "#9C8EE0", "#D0C7F6"), bow=("#F2AC3D", "#FFCB5C"), shoe=("#7B6BC8", "#AFA3EE"),
        face=[(15.4, 0), (32, 112), (98, 180), (200, 202), (292, 200), (372, 178), (440, 130), (494, 66), (515, 0)],
        freckles=True,
        tempo=1.0, amp=1.0,
    ),
}

HEAD_W, HEAD_H = 430.08, 526.08
HEAD_PIVOT_Y = 0.37226
PPU = 192


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def smooth(pts):
    n = len(pts)
    d = ["M %s,%s" % (f(pts[0][0]), f(pts[0][1]))]
    for i in range(n):
        p0, p1, p2, p3 = pts[(i - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C %s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    return " ".join(d + ["Z"])


def half_width(profile, y):
    for (y0, w0), (y1, w1) in zip(profile, profile[1:]):
        if y0 <= y <= y1:
            t = (y - y0) / (y1 - y0)
            return w0 + (w1 - w0) * (0.5 - 0.5 * math.cos(math.pi * t))
    return 0.0


def outline(profile, inset=0.0):
    """The face outline from its half-widths, top to chin, both sides."""
    cx = HEAD_W / 2
    ys = [profile[0][0] + (profile[-1][0] - profile[0][0]) * i / 40 for i in range(41)]
    right = [(cx + max(0.0, half_width(profile, y) - inset), y) for y in ys]
    left = [(cx - x + cx, y) for x, y in reversed(right)]
    return right[:-1] + left[:-1]


def head_svg(c):
    skin, shade, nose, blush = c["skin"]
    prof = c["face"]
    cx = HEAD_W / 2
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
             % (f(HEAD_W), f(HEAD_H), f(HEAD_W), f(HEAD_H))]
    parts.append('<path d="%s" fill="%s"/>' % (smooth(outline(prof)), skin))
    # a soft shadow along the jaw, the lower rim of the face
    bottom = prof[-1][0]
    rim = []
    for i in range(21):
        y = bottom - 70 + 70 * (i / 20) ** 0.7
        rim.append((cx + half_width(prof, y), y))
    inner = [(x - 8 * (1 - abs(i - 10) / 10), y - 9) for i, (x, y) in enumerate(rim)]
    ring = rim + [(cx - (x - cx), y) for x, y in reversed(rim)]
    ring_in = [(cx - (x - cx), y) for x, y in inner] + list(reversed(inner))
    jaw = ring[:-1] + ring_in[1:]
    parts.append('<path d="%s" fill="%s" fill-opacity="0.8"/>' % (smooth_open(jaw), shade))
    cheek_y = 387.84
    cheek_dx = min(121.0, half_width(prof, cheek_y) - 58)
    for sx in (-1, 1):
        parts.append('<ellipse cx="%s" cy="%s" rx="40.32" ry="24.96" fill="%s" fill-opacity="0.32"/>'
                     % (f(cx + sx * cheek_dx), f(cheek_y), blush))
    if c["freckles"]:
        for sx in (-1, 1):
            for dx, dy in ((-14, -14), (4, -20), (18, -6), (-4, 2), (12, 12), (-18, 10)):
                parts.append('<circle cx="%s" cy="%s" r="4.2" fill="#C9845E" fill-opacity="0.55"/>'
                             % (f(cx + sx * (cheek_dx - 4 + dx)), f(cheek_y - 26 + dy)))
    parts.append('<ellipse cx="%s" cy="368.64" rx="14.4" ry="9.6" fill="%s"/>' % (f(cx), nose))
    parts.append('<ellipse cx="%s" cy="365.76" rx="5.38" ry="3.46" fill="#FFFFFF" fill-opacity="0.5"/>' % f(cx - 3.84))
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def smooth_open(pts):
    return smooth(pts)


def recolour(text, mapping):
    def sub(m):
        return mapping.get(m.group(0).upper(), m.group(0))
    return re.sub(r"#[0-9A-Fa-f]{6}", sub, text)


def palette(c):
    skin, shade, nose, blush = c["skin"]
    ld, l, ll, mi = c["lips"]
    idk, i, il = c["iris"]
    dd, d, dl = c["dress"]
    bd, b = c["bow"]
    sd, sl = c["shoe"]
    return {SKIN: skin, SKIN_SHADE: shade, NOSE: nose, BLUSH: blush, BROW: c["brow"],
            LIP_DARK: ld, LIP: l, LIP_LIGHT: ll, MOUTH_IN: mi,
            IRIS_DARK: idk, IRIS: i, IRIS_LIGHT: il,
            DRESS_DARK: dd, DRESS: d, DRESS_LIGHT: dl, BOW_DARK: bd, BOW: b,
            SHOE: sd, SHOE_LIGHT: sl}


def figure(cid, c):
    out = os.path.join(ASSETS, "art", "character%d" % cid)
    os.makedirs(out, exist_ok=True)
    colours = palette(c)
    for name in sorted(os.listdir(ART0)):
        if not name.endswith(".svg"):
            continue
        text = open(os.path.join(ART0, name)).read()
        text = head_svg(c) if name == "head.svg" else recolour(text, colours)
        with open(os.path.join(out, name), "w") as fh:
            fh.write(text)
    # the dress button's picture of her own outfit
    icon = os.path.join(ASSETS, "art", "items0", "icons", "dress_0.svg")
    if os.path.exists(icon):
        with open(os.path.join(out, "dress_icon.svg"), "w") as fh:
            fh.write(recolour(open(icon).read(), colours))
    sprites = json.load(open(os.path.join(ART0, "sprites.json")))
    if os.path.exists(icon):
        icons = json.load(open(os.path.join(ASSETS, "art", "items0", "icons", "sprites.json")))
        entry = dict(icons.get("dress_0", {"pivot": [0.5, 0.5], "ppu": 100}))
        entry["file"] = "dress_icon.svg"
        sprites["dress_icon"] = entry
    with open(os.path.join(out, "sprites.json"), "w") as fh:
        json.dump(sprites, fh, indent=2)
        fh.write("\n")


def layout(cid, c):
    src = json.load(open(os.path.join(ASSETS, "characters", "0", "layout.json")))
    text = json.dumps(src)
    text = text.replace("art/character0/", "art/character%d/" % cid)
    doc = json.loads(text)
    doc["character"] = cid
    doc["chatacterId"] = cid
    doc["hairLayout"] = "characters/%d/hair.json" % cid
    # Ears on her own face outline, at their height in the head.
    ear_y = HEAD_H * (1 - HEAD_PIVOT_Y) + 0.02 * PPU
    ear_x = round(half_width(c["face"], ear_y) / PPU - 0.04, 3)
    for o in doc["objects"]:
        if o["name"] == "EarLeft":
            o["position"][0] = -ear_x
        elif o["name"] == "EarRight":
            o["position"][0] = ear_x
    write_json(os.path.join(ASSETS, "characters", str(cid), "layout.json"), doc)


def items(cid):
    """Character 0's tables, with her own brows, lips and outfit where character 0 has hers."""
    doc = json.load(open(os.path.join(ASSETS, "characters", "0", "items.json")))
    own = "art/character%d/" % cid
    for table in ("eyebrowLeft", "eyebrowRight", "lipDefault", "lipKiss", "lipSad", "lipSurprise", "lipSmile"):
        doc[table] = [e.replace("art/character0/", own) if isinstance(e, str) else e for e in doc[table]]
    # The dress tables are indexed by chatacterId for her own outfit.
    for table, part in (("dressTop", "dress_top"), ("dressSkirt", "dress_skirt")):
        t = doc[table]
        while len(t) <= cid:
            t.append(t[-1])
        t[cid] = own + part
    icons = doc.get("icons", {}).get("dress")
    if icons is not None:
        while len(icons) <= cid:
            icons.append(icons[-1])
        icons[cid] = own + "dress_icon"
    write_json(os.path.join(ASSETS, "characters", str(cid), "items.json"), doc)


def clips(cid, c):
    """Character 0's clips with her own pace (tempo) and liveliness (amp)."""
    src = os.path.join(ASSETS, "anim", "character0")
    out = os.path.join(ASSETS, "anim", "character%d" % cid)
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(src)):
        if not name.endswith(".json"):
            continue
        doc = json.loads(open(os.path.join(src, name)).read().replace("anim/character0/", "anim/character%d/" % cid))
        if doc.get("kind") == "clip":
            tempo, amp = c["tempo"], c["amp"]
            if "length" in doc:
                doc["length"] = round(doc["length"] * tempo, 4)
            for curve in doc.get("curves", []):
                keys = curve.get("keys", [])
                if not keys:
                    continue
                rest = keys[0].get("v")
                for k in keys:
                    if "t" in k:
                        k["t"] = round(k["t"] * tempo, 4)
                    if curve.get("property") != "active" and isinstance(k.get("v"), (int, float)) \
                            and isinstance(rest, (int, float)) and not isinstance(k.get("v"), bool):
                        k["v"] = round(rest + (k["v"] - rest) * amp, 5)
            for ev in doc.get("events", []):
                if "t" in ev:
                    ev["t"] = round(ev["t"] * tempo, 4)
        write_json(os.path.join(out, name), doc)


def write_json(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        json.dump(doc, fh, indent=2)
        fh.write("\n")


def main():
    for cid, c in CAST.items():
        figure(cid, c)
        layout(cid, c)
        items(cid)
        clips(cid, c)


if __name__ == "__main__":
    main()
