#!/usr/bin/env python3
"""Draws the hair strand art of every character and the shared falling pieces as SVG.

A strand is drawn root at the bottom centre, tip at the top (the sprite's pivot is (0.5, 0) and the
strand hangs when it is turned by 180 degrees). Art is white and grey: the strand's renderer tints
it with the hair colour, so the greys become the shade and white the highlight.

A lock is made of a few sub-locks that share the root and fan out a little towards rounded tips,
with a darker sub-lock behind and a soft highlight down the front one: on its own it reads as a
soft lock of hair, and many of them together read as a head of hair.

    python3 tools/charart/hair_art.py            # rewrites assets/art/character*/hair and falling
"""
import json
import math
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ART = os.path.join(ROOT, "assets", "art")
H = 376.32           # strand height in pixels at 192 px per unit: 1.96 world units
PPU = 192

BASE = "#E2E2E2"     # the body of a lock
BACK = "#C9C9C9"     # sub-locks behind, the shadow side
DEEP = "#ABABAB"     # creases between coils and braid segments
LIGHT = "#FFFFFF"    # the highlight
CAP = "#D6D6D6"      # the cap under the strands: between the body and the shadow side


def f(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def smooth_path(pts, closed=True):
    """Catmull-Rom through the points, as cubic Beziers."""
    n = len(pts)
    if n < 3:
        return ""
    d = ["M %s,%s" % (f(pts[0][0]), f(pts[0][1]))]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append("C %s,%s %s,%s %s,%s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1])))
    if closed:
        d.append("Z")
    return " ".join(d)


class Canvas:
    def __init__(self, height=H):
        self.h = height
        self.items = []  # (kind, data)

    def shape(self, pts, fill, opacity=1.0, fade=None):
        """A filled outline; `fade` ((y, opacity), ...) in art pixels varies its opacity from the
        root to the tip, so a lock can grow out of the hair under it with no edge at its root."""
        self.items.append(("path", pts, fill, opacity if fade is None else (opacity, tuple(fade))))

    def circle(self, cx, cy, r, fill, opacity=1.0):
        self.items.append(("circle", (cx, cy, r), fill, opacity))

    def stroke(self, pts, color, width, opacity=1.0):
        self.items.append(("stroke", pts, color, (width, opacity)))

    def xs(self):
        out = []
        for it in self.items:
            if it[0] == "circle":
                cx, cy, r = it[1]
                out += [cx - r, cx + r]
            elif it[0] == "stroke":
                out += [p[0] - it[3][0] for p in it[1]] + [p[0] + it[3][0] for p in it[1]]
            else:
                out += [p[0] for p in it[1]]
        return out

    def svg(self, mirror=False, min_width=20, width=None):
        """Centred on x = 0 at the root; the width is what the art needs on both sides, or
        `width` when the picture's box is fixed (the art must then fit inside it)."""
        reach = max(abs(x) for x in self.xs())
        w = max(min_width, 2 * (reach + 3))
        squeeze = 1.0
        if width is not None:
            # art wider than its box is narrowed to fit, never cut off at the box's edge
            squeeze = min(1.0, (width / 2 - 2) / reach)
            w = width
        ox = w / 2
        out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">'
               % (f(w), f(self.h), f(w), f(self.h))]
        mx = (lambda x: ox - x * squeeze) if mirror else (lambda x: ox + x * squeeze)
        fades = 0
        for kind, data, col, extra in self.items:
            if kind == "path" and isinstance(extra, tuple):
                # a gradient down the art's height: the same in the mirrored art
                opacity, stops = extra
                fades += 1
                top, bottom = min(y for y, _ in stops), max(y for y, _ in stops)
                span = (bottom - top) or 1.0
                out.append('<defs><linearGradient id="f%d" gradientUnits="userSpaceOnUse" x1="0" y1="%s" x2="0" y2="%s">'
                           % (fades, f(top), f(bottom)) +
                           "".join('<stop offset="%.3f" stop-color="%s" stop-opacity="%.2f"/>'
                                   % ((y - top) / span, col, a * opacity) for y, a in sorted(stops)) +
                           '</linearGradient></defs>')
                pts = [(mx(x), y) for x, y in data]
                out.append('<path d="%s" fill="url(#f%d)"/>' % (smooth_path(pts), fades))
            elif kind == "path":
                pts = [(mx(x), y) for x, y in data]
                op = '' if extra >= 1 else ' fill-opacity="%.2f"' % extra
                out.append('<path d="%s" fill="%s"%s/>' % (smooth_path(pts), col, op))
            elif kind == "circle":
                cx, cy, r = data
                op = '' if extra >= 1 else ' fill-opacity="%.2f"' % extra
                out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"%s/>' % (f(mx(cx)), f(cy), f(r), col, op))
            else:
                pts = [(mx(x), y) for x, y in data]
                width, op = extra
                out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                           'stroke-linejoin="round" stroke-opacity="%.2f"/>'
                           % (smooth_path(pts, closed=False), col, f(width), op))
        out.append("</svg>")
        return "\n".join(out) + "\n"


def ribbon(center, width, u0=0.0, u1=1.0, n=36, root_round=0.05, tip_round=0.5, cap=None, taper=None):
    """Outline of a tapered band along center(u) -> (x, y) with width(u); rounded at both ends.

    The width narrows by (1 - k) ** tip_round towards the tip; `cap` (a fraction of the length)
    closes the last part like a half circle instead, for a round tip; `taper` (a fraction of the
    length) keeps the band full until then and draws it out into a soft point, like the end of
    a lock of hair."""
    left, right = [], []
    for i in range(n + 1):
        u = u0 + (u1 - u0) * i / n
        x, y = center(u)
        e = 1e-3
        xa, ya = center(max(u0, u - e))
        xb, yb = center(min(u1, u + e))
        tx, ty = xb - xa, yb - ya
        ln = math.hypot(tx, ty) or 1
        nx, ny = -ty / ln, tx / ln
        k = (u - u0) / (u1 - u0)
        w = width(u)
        # Round ends: the width closes like a circle near the root and like a long ellipse at the tip.
        if root_round > 0 and k < root_round:
            w *= math.sqrt(max(0.0, 1 - ((root_round - k) / root_round) ** 2))
        if taper:
            w *= 1 - 0.2 * k
            if k > 1 - taper:
                w *= ((1 - k) / taper) ** 0.7
        elif cap:
            w *= 1 - 0.72 * k
            if k > 1 - cap:
                w *= math.sqrt(max(0.0, 1 - ((k - (1 - cap)) / cap) ** 2))
        else:
            w *= (1 - k) ** tip_round if k < 1 else 0
        left.append((x + nx * w / 2, y + ny * w / 2))
        right.append((x - nx * w / 2, y - ny * w / 2))
    tip = center(u1)
    pts = left[1:-1] + [tip] + list(reversed(right[1:-1])) + [center(u0)]
    return pts


def strand_y(u, h=H, top=4.0, bottom=2.0):
    return h - bottom - (h - bottom - top) * u


# ---- the lock shapes -------------------------------------------------------------------------

def soft_lock(c, bend, wmax, fan=0.35, lengths=(1.0, 0.93, 0.87), wave=0.0, waves=1.5, h=H, sheen=0.6):
    """A smooth lock: one soft body that narrows all along into a point, with a shorter sub-lock
    behind it that parts off to one side at the tip, a shade down one edge and a soft sheen.

    The root is rounded and fades in over the first part of the length, so the lock grows out
    of the hair under it instead of starting at an edge; few, soft-ended marks keep it from reading as a
    stick with stripes."""
    def base(u):
        return bend(u) + wave * math.sin(2 * math.pi * waves * u) * (0.3 + 0.7 * u)
    y = lambda u: strand_y(u, h)
    root_fade = ((y(0.0), 0.2), (y(0.04), 0.6), (y(0.1), 1.0))

    def body(k):
        # full and a little swollen in the first half, then drawn out into a soft point
        w = 0.88 + 0.12 * math.sin(math.pi * min(1.0, k * 1.8))
        if k > 0.58:
            w *= ((1.0 - k) / 0.42) ** 0.6
        return w

    def lock(off, L, wk):
        cen = lambda u: (base(u) + wmax * off * u ** 1.6, y(u))
        wid = lambda u: wk * body(u / L)
        return cen, wid

    # behind: a shorter sub-lock in shade that parts from the body towards its own point
    cen_b, wid_b = lock(fan * 0.9, lengths[1], wmax * 0.7)
    c.shape(ribbon(cen_b, wid_b, 0.0, lengths[1], n=40, root_round=0.12, tip_round=0.0), BACK, fade=root_fade)
    cen_s, wid_s = lock(-fan * 0.7, lengths[2], wmax * 0.58)
    c.shape(ribbon(cen_s, wid_s, 0.0, lengths[2], n=40, root_round=0.12, tip_round=0.0), BACK, 0.85, fade=root_fade)
    # the body
    cen, wid = lock(0.0, lengths[0], wmax * 0.92)
    c.shape(ribbon(cen, wid, 0.0, lengths[0], n=48, root_round=0.12, tip_round=0.0), BASE, fade=root_fade)
    # the shade down its right edge, soft at both ends
    edge = lambda u: (cen(u)[0] + wid(u) * 0.3, cen(u)[1])
    c.shape(ribbon(edge, lambda u: wid(u) * 0.3, 0.04, lengths[0] * 0.9, n=40, root_round=0.0, tip_round=0.0),
            BACK, 0.55, fade=((y(0.04), 0.0), (y(0.2), 1.0), (y(0.75), 1.0), (y(0.9), 0.0)))
    # a fine line of strands down the middle
    line = lambda u: (cen(u)[0] + wid(u) * 0.05, cen(u)[1])
    c.shape(ribbon(line, lambda u: max(2.0, wmax * 0.045), 0.12, lengths[0] * 0.78, n=40, root_round=0.3,
                   tip_round=1.0), DEEP, 0.35, fade=((y(0.12), 0.0), (y(0.3), 1.0), (y(0.78), 0.0)))
    # the sheen: a soft lens on the lit side
    hl = lambda u: (cen(u)[0] - wid(u) * 0.2, cen(u)[1])
    c.shape(ribbon(hl, lambda u: wid(u) * 0.2, 0.1, lengths[0] * 0.62, n=40, root_round=0.4, tip_round=0.9),
            LIGHT, sheen, fade=((y(0.1), 0.0), (y(0.24), 1.0), (y(0.45), 0.8), (y(0.62), 0.0)))


def wavy_lock(c, wmax, amp, waves, phase=0.0, h=H, lean=0.0):
    """A curled lock: two sub-locks twisting round each other in waves, lit on every crest."""
    def cen(ph, scale):
        return lambda u: (lean * u * u + amp * scale * math.sin(2 * math.pi * waves * u + ph) * (0.35 + 0.65 * u),
                          strand_y(u, h))
    widths = lambda u: wmax * 0.55 * (1.0 - 0.2 * u)
    back = cen(phase + 0.9, 0.9)
    c.shape(ribbon(back, widths, 0.0, 0.94, n=60, taper=0.18), BACK)
    front = cen(phase, 1.0)
    c.shape(ribbon(front, lambda u: wmax * 0.7 * (1.0 - 0.1 * u), 0.0, 1.0, n=60, taper=0.2), BASE)
    # crest highlights: short soft lenses where the front lock turns towards the light
    for j in range(int(waves * 2) + 1):
        uc = (j + 0.25 - phase / (2 * math.pi)) / (2 * waves)
        if not 0.04 < uc < 0.9:
            continue
        a, b = max(0.0, uc - 0.09), min(1.0, uc + 0.09)
        hl = lambda u, uc=uc: (front(u)[0] - wmax * 0.08, front(u)[1])
        c.shape(ribbon(hl, lambda u: wmax * 0.2, a, b, root_round=0.4, tip_round=0.8), LIGHT, 0.85)
        sh = lambda u: (front(u)[0] + wmax * 0.16, front(u)[1])
        c.shape(ribbon(sh, lambda u: wmax * 0.14, a + 0.03, min(1.0, b + 0.05), root_round=0.4, tip_round=0.8),
                BACK, 0.5)


def coil_column(c, wmax, turns, h=H, tilt=0.3, lean=0.0, sway=0.0, tight=1.0):
    """A ringlet: a thick lock wound as a spring, the back of every turn in shade, the front lit."""
    n_half = int(turns * 2)
    top_u = 0.96
    def at(t):
        # t in turns from the root; the spring narrows towards the tip
        u = 0.03 + (top_u - 0.03) * t / turns
        r = wmax * 0.36 * (1.0 - 0.35 * u)
        a = 2 * math.pi * t
        x = lean * u * u + sway * math.sin(u * 7.0) + r * math.cos(a)
        y = strand_y(u, h) + r * tilt * math.sin(a)
        return x, y, u, r
    def half(j):
        t0, t1 = j / 2.0, (j + 1) / 2.0
        cen = lambda v: at(t0 + (t1 - t0) * v)[:2]
        wk = wmax * 0.3 * (1.0 - 0.3 * at(t0)[2]) * tight
        return cen, wk
    # back halves first (a = pi..2pi: going away), then the front halves over them
    for j in range(n_half):
        if j % 2 == 1:
            cen, wk = half(j)
            c.shape(ribbon(cen, lambda v, wk=wk: wk * (0.85 + 0.15 * math.sin(math.pi * v)), 0.0, 1.0, n=14,
                           root_round=0.2, tip_round=0.0), BACK)
    for j in range(n_half):
        if j % 2 == 0:
            cen, wk = half(j)
            c.shape(ribbon(cen, lambda v, wk=wk: wk * (0.9 + 0.2 * math.sin(math.pi * v)), 0.0, 1.0, n=14,
                           root_round=0.2, tip_round=0.0), BASE)
            hl = (lambda cen, wk: lambda v: (cen(v)[0], cen(v)[1] - wk * 0.18))(cen, wk)
            c.shape(ribbon(hl, lambda v, wk=wk: wk * 0.28, 0.2, 0.8, n=10, root_round=0.4, tip_round=0.7),
                    LIGHT, 0.8)
    x, y, u, r = at(turns)
    c.circle(x, y, wmax * 0.13 * tight, BASE)


def ellipse_pts(cx, cy, rx, ry, tilt, n=14, rot=0.0):
    out = []
    cr, sr = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        x, y = x * cr - y * sr, x * sr + y * cr
        out.append((cx + x, cy + y + x * tilt))
    return out


def puff_lock(c, wmax, seed, h=H, lean=0.0):
    """A tightly coiled lock: a soft column of little coils, bumpy at the edge, round at the tip."""
    rnd = random.Random(seed)
    blobs = []
    u = 0.03
    while u < 0.97:
        # the coils grow smaller towards the tip, so the lock ends in a soft point of little curls
        r = wmax * 0.5 * (1.0 - 0.35 * u) * (1.0 - 0.65 * max(0.0, u - 0.62) / 0.38) * rnd.uniform(0.85, 1.05)
        x = lean * u * u + rnd.uniform(-0.12, 0.12) * wmax
        blobs.append((x, strand_y(u, h), r))
        u += r / (h - 6) * rnd.uniform(0.8, 1.05)
    for x, y, r in blobs:
        c.circle(x + r * 0.12, y - r * 0.14, r, BACK)
    for x, y, r in blobs:
        c.circle(x - r * 0.05, y + r * 0.05, r * 0.86, BASE)
    # coil texture: little lit arcs, like the turns of tiny springs
    for x, y, r in blobs:
        for _ in range(2):
            ax = x + rnd.uniform(-0.45, 0.35) * r
            ay = y + rnd.uniform(-0.35, 0.35) * r
            s = r * rnd.uniform(0.22, 0.32)
            c.stroke([(ax - s, ay), (ax - s * 0.2, ay + s * 0.9), (ax + s * 0.8, ay + s * 0.4)], LIGHT,
                     max(2.0, r * 0.12), 0.75)
    x, y, r = blobs[-1]
    c.circle(x, y - r * 0.5, r * 0.45, BASE)


def braid(c, wmax, h=H, sway=0.0):
    """A three-strand plait of overlapping leaning segments, a band, and a soft tuft at the end."""
    u_end = 0.8
    u = 0.02
    j = 0
    segs = []
    while u < u_end:
        w = wmax * (0.62 - 0.2 * u)
        x = sway * math.sin(u * 6)
        side = 1 if j % 2 else -1
        segs.append((x + side * w * 0.2, strand_y(u, h), w, side))
        u += w * 0.36 / (h - 6)
        j += 1
    for x, y, w, side in segs:
        c.shape(ellipse_pts(x, y, w * 0.56, w * 0.3, 0.0, rot=side * 32), BACK)
        c.shape(ellipse_pts(x - side * w * 0.03, y - w * 0.04, w * 0.5, w * 0.23, 0.0, rot=side * 32), BASE)
        c.shape(ellipse_pts(x - side * w * 0.1, y - w * 0.09, w * 0.26, w * 0.07, 0.0, rot=side * 32), LIGHT, 0.8)
    # band and tuft
    xb = sway * math.sin(u_end * 6)
    yb = strand_y(u_end, h)
    tuft = lambda ro, to: (lambda u: (xb + wmax * (ro + to * (u - u_end) / (1 - u_end)), strand_y(u, h)))
    for ro, to, wd, col in ((-0.04, -0.22, 0.22, BACK), (0.04, 0.22, 0.22, BACK), (0.0, 0.03, 0.28, BASE)):
        L = (1 - u_end) * (h - 6)
        tw = lambda u, wd=wd: wmax * wd * (0.55 + 0.9 * math.sin(math.pi * 0.5 * min(1.0, (u - u_end) / (1 - u_end) * 2.2)))
        c.shape(ribbon(tuft(ro, to), tw, u_end - 0.01, 1.0, root_round=0.0, cap=0.45), col)
    c.shape(ellipse_pts(xb, yb, wmax * 0.2, wmax * 0.08, 0.0), DEEP)


# ---- one character's set ---------------------------------------------------------------------

STYLES = {
    # long soft locks with a gentle sweep
    "flowing": dict(default_bend=0.32, wmax=64, fan=0.3, wave=0.0),
    # sleek straight locks
    "sleek": dict(default_bend=0.12, wmax=58, fan=0.18, wave=0.0),
    # loose waves
    "wavy": dict(default_bend=0.2, wmax=64, fan=0.3, wave=0.16),
    # tight coils: the default lock is a soft coily column
    "coily": dict(default_bend=0.15, wmax=78, fan=0.3, wave=0.0),
}


def character_set(style):
    """Every lock picture of one hair style: name -> (canvas, mirrored)."""
    p = STYLES[style]
    w = p["wmax"]
    out = {}

    def lock(bend_amount, wave=p["wave"], lengths=(1.0, 0.9, 0.8), fan=p["fan"], wmax=w, sheen=0.6):
        c = Canvas()
        bend = lambda u: w * bend_amount * (u ** 1.7)
        soft_lock(c, bend, wmax, fan=fan, lengths=lengths, wave=w * wave, sheen=sheen)
        return c

    if style == "coily":
        c = Canvas(); puff_lock(c, w, 11, lean=w * 0.18); out["defaultHair"] = (c, False)
        c = Canvas(); puff_lock(c, w, 11, lean=w * 0.18); out["defaultRotateHair"] = (c, True)
        c = Canvas(); puff_lock(c, w * 1.05, 12, lean=w * 0.45); out["defaultFlutter0"] = (c, False)
        c = Canvas(); puff_lock(c, w * 1.05, 13, lean=-w * 0.3); out["defaultFlutter1"] = (c, False)
    else:
        b = p["default_bend"]
        out["defaultHair"] = (lock(b), False)
        out["defaultRotateHair"] = (lock(b), True)
        out["defaultFlutter0"] = (lock(b + 0.45, lengths=(1.0, 0.88, 0.78), fan=p["fan"] * 1.5), False)
        out["defaultFlutter1"] = (lock(b - 0.25, lengths=(0.97, 0.92, 0.8), fan=p["fan"] * 1.3), False)

    # Straightened: long and smooth whatever the hair's own texture.
    sw = w * (0.85 if style != "coily" else 0.8)
    out["straightHair"] = (lock(0.0, wave=0.0, lengths=(1.0, 0.96, 0.92), fan=0.12, wmax=sw, sheen=0.7), False)
    out["straightFlutter0"] = (lock(0.35, wave=0.0, lengths=(1.0, 0.93, 0.88), fan=0.25, wmax=sw, sheen=0.7), False)
    out["straightFlutter1"] = (lock(-0.3, wave=0.0, lengths=(0.98, 0.95, 0.86), fan=0.25, wmax=sw, sheen=0.7), False)

    # Curled: loose ringlets.
    cw = w * 0.95
    def curl(phase, lean, amp=0.42):
        c = Canvas(); wavy_lock(c, cw, cw * amp, 2.5, phase=phase, lean=cw * lean); return c
    out["curlHair"] = (curl(0.0, 0.1), False)
    out["curlRotateHair"] = (curl(0.0, 0.1), True)
    out["curlFlutter0"] = (curl(0.6, 0.5), False)
    out["curlFlutter1"] = (curl(-0.5, -0.35), False)

    # Tight curls: springy coils.
    ew = w * (1.05 if style == "coily" else 0.95)
    def coils(lean, sway):
        c = Canvas(); coil_column(c, ew, 7.5, lean=ew * lean, sway=ew * sway); return c
    out["extraCurlHair"] = (coils(0.1, 0.0), False)
    out["extraCurlRotateHair"] = (coils(0.1, 0.0), True)
    out["extraCurlFlutter0"] = (coils(0.5, 0.05), False)
    out["extraCurlFlutter1"] = (coils(-0.35, -0.05), False)

    # Braided.
    bw = w * 0.95
    def plait(sway):
        c = Canvas(); braid(c, bw, sway=bw * sway); return c
    out["braidHair"] = (plait(0.0), False)
    out["braidFlutter0"] = (plait(0.12), False)
    out["braidFlutter1"] = (plait(-0.12), False)
    return out


# ---- the base under the strands --------------------------------------------------------------
# A soft cap of hair over the crown, in the hair container's own units (x across, y up from the
# container's origin at the middle of the head), under every strand: where strands part, blow up
# or are cut short the child sees more hair there rather than the scalp or the salon behind.
# Its lower edge is a hairline: down to the temples at the sides, above the brows in the middle.

BASE_TOP = 2.1       # container units: the sprite spans y from 0 to here
BASE_HALF = 1.56     # and x from -BASE_HALF to +BASE_HALF
LINE_HALF = 1.08     # the hairline meets the sides here, beside her face

CAPS = {
    # (crown height, half-width at the temples, hairline at the middle, temple height, parting x)
    "flowing": (1.9, 1.46, 1.02, 0.3, -0.32),
    "sleek": (1.88, 1.44, 1.06, 0.26, 0.0),
    "wavy": (1.9, 1.38, 1.02, 0.32, -0.4),
    "coily": (1.98, 1.4, 1.08, 0.34, None),
}

# How each kind of hair shapes the cap: (bumps round the crown, their height, points along the
# hairline, how far they reach down, whether they are round scallops rather than points, how
# far the hairline is drawn back, lines of strands from the parting or little curls).
CAP_KINDS = {
    "default": None,  # her own hair, by her style
    "straight": (0, 0.0, 16, 0.06, False, 0.0, "lines"),
    "curl": (10, 0.035, 11, 0.08, True, 0.0, "curls"),
    "extraCurl": (16, 0.055, 13, 0.07, True, -0.02, "coils"),
    "braid": (0, 0.0, 19, 0.045, False, 0.08, "lines"),
}
OWN_KIND = {"flowing": (0, 0.0, 13, 0.08, False, 0.0, "lines"),
            "sleek": (0, 0.0, 14, 0.08, False, 0.0, "lines"),
            "wavy": (9, 0.03, 11, 0.08, True, 0.0, "curls"),
            "coily": (15, 0.05, 13, 0.07, True, 0.0, "coils")}


def base_cap(style, kind="default"):
    """The cap for one character (by her style) in one kind of hair: a smooth dome for straight
    hair, bumpy for curls; its hairline a row of little soft points (or round scallops for
    curls) with a shade above it, never a hard edge; lines of strands or little curls on it, and
    a sheen across the crown."""
    crown, half, mid, temple, parting = CAPS[style]
    bumps, bump_h, points, reach, round_points, drawn_back, texture = CAP_KINDS[kind] or OWN_KIND[style]
    mid += drawn_back
    to_px = lambda x, y: ((x + BASE_HALF) * PPU, (BASE_TOP - y) * PPU)
    n = 48
    # the outer edge: down the sides past the temples, over the crown
    outer = []
    for i in range(n + 1):
        a = math.pi * i / n
        x = -math.cos(a) * half
        y = temple - 0.12 + (crown - temple + 0.12) * math.sin(a) ** 0.62
        if bumps:
            y += bump_h * abs(math.sin(a * bumps))
            x *= 1 + 0.6 * bump_h * abs(math.sin(a * bumps))
        outer.append((x, y))
    # the hairline back from the right temple to the left, highest just off the middle, in a row
    # of little points reaching down (or round scallops)
    def hairline(t, depth=1.0):
        x = min(half * 0.9, LINE_HALF) * math.cos(math.pi * t)
        lift = math.sin(math.pi * t) ** 0.7
        y = temple + (mid - temple) * lift
        phase = abs(math.sin(math.pi * points * t))
        dip = phase ** 0.6 if round_points else (1.0 - phase) ** 1.8
        # the row fades out down the sides, where the locks in front cover the edge
        return x, y - depth * reach * dip * (0.35 + 0.65 * lift)
    m = 6 * points
    line = [hairline(i / m) for i in range(1, m)]
    pts = [to_px(x, y) for x, y in outer + line]
    w, h = 2 * BASE_HALF * PPU, BASE_TOP * PPU
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">' % (f(w), f(h), f(w), f(h))]
    out.append('<path d="%s" fill="%s"/>' % (smooth_path(pts), CAP))
    # a shade along the hairline, following its points, so the edge reads as hair turning under
    shade = [hairline(i / m, 0.9) for i in range(3, m - 2)]
    shade = [(x, y + 0.03) for x, y in shade] + [(x * 0.97, y + 0.16) for x, y in reversed(shade)]
    out.append('<path d="%s" fill="%s" fill-opacity="0.35"/>' % (smooth_path([to_px(x, y) for x, y in shade]), DEEP))
    # the texture of the hair on the cap
    top = (parting if parting is not None else 0.0, crown - 0.04)
    strokes = []
    if texture == "lines":
        # strands fanning from the parting down to the hairline and the sides
        for k in range(1, 16):
            t = k / 16
            ex, ey = hairline(t, 0.0)
            ex *= 0.97
            ey += 0.1
            mx, my = (top[0] + ex) / 2 * 1.18, (top[1] + ey) / 2 + 0.22
            strokes.append(([(top[0] * 0.9 + ex * 0.1, top[1] - 0.05), (mx, my), (ex, ey)], DEEP, 3.2, 0.16))
    else:
        # little curls all over: rings of short arcs, larger and tighter for coils
        rnd = random.Random(len(style) * 7 + len(kind))
        r = 0.09 if texture == "coils" else 0.12
        for row in range(4):
            yy = crown - 0.18 - row * 0.22
            span = half * (0.35 + 0.17 * row)
            for k in range(4 + row * 2):
                xx = -span + 2 * span * (k + 0.5) / (4 + row * 2) + rnd.uniform(-0.04, 0.04)
                a0 = rnd.uniform(0, math.pi)
                arc = [(xx + r * math.cos(a0 + j * 0.5), yy + r * 0.8 * math.sin(a0 + j * 0.5)) for j in range(7)]
                strokes.append((arc, DEEP, 4.0, 0.3))
                arc = [(x - r * 0.15, y + r * 0.15) for x, y in arc[:4]]
                strokes.append((arc, LIGHT, 3.0, 0.35))
    for pts_, col, width, op in strokes:
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-opacity="%.2f"/>'
                   % (smooth_path([to_px(x, y) for x, y in pts_], closed=False), col, f(width), op))
    # a sheen across the crown: a crescent well inside the edge (the outer edge drawn in towards
    # a point under the crown, so it can never stick out of the cap)
    cx, cy = 0.0, crown - 0.75
    arc = outer[10:-10]
    band = [(cx + (x - cx) * 0.86, cy + (y - cy) * 0.86) for x, y in arc]
    band += [(cx + (x - cx) * 0.66, cy + (y - cy) * 0.7) for x, y in reversed(arc)]
    out.append('<path d="%s" fill="%s" fill-opacity="0.22"/>' % (smooth_path([to_px(x, y) for x, y in band]), LIGHT))
    out.append("</svg>")
    return "\n".join(out) + "\n"


# The caps of every kind of hair, by the name her strands' art sits beside.
CAP_FILES = {"default": "hairBase", "straight": "hairBaseStraight", "curl": "hairBaseCurl",
             "extraCurl": "hairBaseExtraCurl", "braid": "hairBaseBraid"}


def write_set(folder, files, pivots=None):
    os.makedirs(folder, exist_ok=True)
    sprites = {}
    for name in sorted(files):
        with open(os.path.join(folder, name + ".svg"), "w") as fh:
            fh.write(files[name])
        pivot = (pivots or {}).get(name, [0.5, 0.0])
        sprites[name] = {"file": name + ".svg", "pivot": pivot, "ppu": PPU}
    with open(os.path.join(folder, "sprites.json"), "w") as fh:
        json.dump(sprites, fh, indent=2)
        fh.write("\n")


# ---- falling pieces --------------------------------------------------------------------------
# A piece is drawn three times the strand's length (it is shown at a third of the strand's scale)
# and is squeezed to the length that was cut, so it is a few thin tapered wisps with gaps
# between them, narrower than the lock they came from: squeezed short it still reads as snipped
# hair, never as a chip or a slab.

FH = 3 * H


def falling_set():
    out = {}
    rnd = random.Random(5)

    def wisps(c, n, spread, wave_amp, waves, wd, curl=False):
        # each wisp a short stretch of the piece, pointed at both ends and fading towards them,
        # so the pieces read as light snippets rather than sticks however long the cut
        for k in range(n):
            x0 = spread * (k - (n - 1) / 2) / max(1, (n - 1) / 2)
            lean = rnd.uniform(-0.35, 0.35) * spread
            ph = rnd.uniform(0, math.pi)
            span = rnd.uniform(0.5, 0.72)
            u0 = rnd.uniform(0.02, 0.98 - span)
            u1 = u0 + span
            cen = (lambda x0, lean, ph: lambda u: (x0 + lean * u + wave_amp * math.sin(2 * math.pi * waves * u + ph),
                                                   strand_y(u, FH, 8, 8)))(x0, lean, ph)
            width = (lambda u, u0=u0, span=span, wdk=wd * rnd.uniform(0.8, 1.05):
                     wdk * math.sin(math.pi * min(1.0, max(0.0, (u - u0) / span))) ** 0.7)
            col = BACK if k % 2 else BASE
            yy = lambda u: strand_y(u, FH, 8, 8)
            fade = ((yy(u0), 0.0), (yy(u0 + span * 0.25), 1.0), (yy(u1 - span * 0.25), 1.0), (yy(u1), 0.0))
            c.shape(ribbon(cen, width, u0, u1, n=48, root_round=0.0, tip_round=0.0), col, fade=fade)
            hl = (lambda cen: lambda u: (cen(u)[0] - wd * 0.12, cen(u)[1]))(cen)
            c.shape(ribbon(hl, lambda u: width(u) * 0.3, u0 + span * 0.2, u1 - span * 0.25, n=40, root_round=0.3,
                           tip_round=0.8), LIGHT, 0.5, fade=fade)

    c = Canvas(FH); wisps(c, 3, 30, 12, 0.6, 20); out["FallingDefaultHair"] = c.svg()
    c = Canvas(FH); wisps(c, 3, 26, 5, 0.5, 18); out["FallingHairStraight"] = c.svg()
    c = Canvas(FH); wisps(c, 3, 30, 26, 2.0, 20); out["FallingCurlHair"] = c.svg()

    def snippet(c, draw, dx, y0, length):
        """A piece of lock drawn `length` high with its top at y0, moved `dx` across, fading in
        and out at both ends (its round ends stay as they are)."""
        part = Canvas(length)
        draw(part, length)
        fade = ((y0, 0.0), (y0 + length * 0.22, 1.0), (y0 + length * 0.78, 1.0), (y0 + length, 0.0))
        for kind, data, colour, extra in part.items:
            if kind == "circle":
                cx, cy, r = data
                c.items.append((kind, (cx + dx, cy + y0, r), colour, extra))
            elif kind == "path":
                c.items.append((kind, [(x + dx, y + y0) for x, y in data], colour, (extra, fade)))
            else:
                c.items.append((kind, [(x + dx, y + y0) for x, y in data], colour, extra))

    # Coils and plaits come off as two short snippets each, not a whole column.
    c = Canvas(FH)
    for dx, y0, frac, lean in ((-22, FH * 0.08, 0.5, -8), (24, FH * 0.38, 0.55, 10)):
        snippet(c, lambda cc, h, lean=lean: coil_column(cc, 56, 3.5, h=h, lean=lean, sway=4), dx, y0, FH * frac)
    out["FallingExtraCurlHair"] = c.svg()
    c = Canvas(FH)
    for dx, y0, frac in ((-26, FH * 0.05, 0.5), (28, FH * 0.42, 0.5)):
        snippet(c, lambda cc, h: braid(cc, 72, h=h), dx, y0, FH * frac)
    out["FallingBraidHair"] = c.svg()
    return out


# A strand's picture is its box for the tools' hit test (its bounds), so each keeps the size it
# has always had whatever is drawn inside it; a new picture takes what its art needs.
BOXES = os.path.join(os.path.dirname(__file__), "hair_boxes.json")


def main():
    # Which character wears which texture; the style names are this script's own.
    cast = {0: "flowing", 1: "coily", 2: "sleek", 3: "wavy"}
    with open(BOXES) as fh:
        boxes = json.load(fh)
    for cid, style in cast.items():
        folder = os.path.join(ART, "character%d" % cid, "hair")
        if cid == 0 or os.path.isdir(os.path.dirname(folder)):
            box = boxes.get("character%d" % cid, {})
            files = {name: c.svg(mirror=m, width=box.get(name, (None,))[0])
                     for name, (c, m) in character_set(style).items()}
            for kind, name in CAP_FILES.items():
                files[name] = base_cap(style, kind)
            write_set(folder, files)
    write_set(os.path.join(ART, "falling"), falling_set())


if __name__ == "__main__":
    main()
