#!/usr/bin/env python3
"""Writes every character's hair layout (assets/characters/<id>/hair.json): one entry per strand,
in hairId order, with its root in the head's hair container, its angle (180 hangs straight down),
its length and width (local y and x scale), its flutter layer and its drawing order.

Rules the layouts keep, so that every tool leaves a face a child can still see:
- a strand drawn in front of the face whose root lies over it (|x| < 0.95) is short enough that, hanging straight down
  when wet, its tip stays above the eyebrows (y 0.62 in the head);
- longer strands grow from the sides and the back of the head.

    python3 tools/charart/hair_layout.py
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
STRAND = 1.96          # world length of a strand at length 1
BROW_TOP = 0.62        # a wet strand over the face must end above this
FACE_HALF = 0.95       # roots nearer the middle than this lie over the face
FACE_ORDER = 1         # the face's drawing order: strands behind it may be long


class Layout:
    def __init__(self):
        self.strands = []

    def add(self, group, x, y, angle, length, width, layer, order, sub="None", flip=False):
        if abs(x) < FACE_HALF and order > FACE_ORDER:
            longest = (y - BROW_TOP) / STRAND
            length = min(length, max(0.12, longest))
        self.strands.append({
            "hairId": len(self.strands), "group": group,
            "position": [round(x, 3), round(y, 3), 0],
            "angle": round(angle, 2), "length": round(length, 3), "width": round(width, 3),
            "layer": layer, "subLayer": sub, "orientation": "Flip" if flip else "None",
            "sortingOrder": order,
        })

    def pair(self, group, x, y, angle_left, length, width, layer, order, flip_left, sub_pair=("None", "None")):
        """A strand on the left and its mirror image on the right (the art mirrored too)."""
        self.add(group, -x, y, angle_left, length, width, layer, order, sub=sub_pair[0], flip=flip_left)
        self.add(group, x, y, 360 - angle_left, length, width, layer, order, sub=sub_pair[1], flip=not flip_left)


def skull(phi, rx=1.0, ry=1.05, cy=0.58):
    """A point on the back of the skull, phi degrees from the top."""
    return rx * math.sin(math.radians(phi)), cy + ry * math.cos(math.radians(phi))


def long_hair(back_length=1.5, side_length=1.0, sweep=True, fringe_length=0.44, width=1.0):
    """Long hair: a curtain behind the head, a crown, locks framing the face and a fringe."""
    L = Layout()
    # Behind the head: a curtain down past the shoulders.
    for i, phi in enumerate((8, 22, 36, 50, 62, 74, 86, 98)):
        x, y = skull(phi)
        L.pair("back", x, y, 180 - 3 - phi * 0.1, back_length - phi * 0.002, 1.8 * width, "BackLayer", -10 + i % 3, False)
    L.add("back", 0.0, 1.63, 180, back_length, 1.8 * width, "BackLayer", -8, flip=False)
    for i, (x, y) in enumerate(((1.02, 0.05), (0.8, 0.45), (0.5, 0.95))):
        L.pair("back", x, y, 172 + i, back_length * 0.88, 1.8 * width, "BackLayer", -10 + i, False)
    # The crown: short locks lying over the top of the head, pointing outwards and down.
    for i, (x, y, a) in enumerate(((0.1, 1.7, 122), (0.3, 1.66, 132), (0.52, 1.58, 140), (0.72, 1.42, 152),
                                   (0.2, 1.72, 128), (0.62, 1.52, 146))):
        L.pair("crown base", x, y, a, 0.55, 1.6 * width, "MiddleLayer", 10 + i % 2, True)
    # Locks from the parting, short enough to stop above the eyes when wet.
    if sweep:
        for i, (x, y, a) in enumerate(((0.45, 1.6, 150), (0.65, 1.47, 158), (0.82, 1.27, 166))):
            L.pair("crown", x, y, a, 0.6, 1.3 * width, "UpperLayer", 12 + i % 2, True,
                   sub_pair=("UpperLeftLayer", "UpperRightLayer"))
    for x, y, a, ln, o in ((-0.12, 1.76, 158, 0.42, 14), (0.14, 1.76, 202, 0.4, 14), (0.0, 1.78, 180, 0.3, 15)):
        L.add("crown top", x, y, a, ln, 1.35 * width, "UpperLayer", o, flip=x < 0)
    # The sides: long locks framing the face from the temples down.
    for i, (x, y, a, ln, w) in enumerate(((0.96, 1.2, 172, 1.3, 1.1), (1.0, 0.95, 174, 1.22, 1.1),
                                          (1.05, 0.6, 175, 1.08, 1.1), (1.08, 0.25, 172, 0.92, 1.1),
                                          (1.12, 1.02, 168, 1.16, 1.2), (0.98, 1.1, 170, 1.26, 1.0))):
        L.pair("side", x, y, a, ln * side_length, w * 1.25 * width, "LeftLayer", 16 + i % 3, True)
    # The fringe, ending above the eyebrows.
    for i, x in enumerate((-0.7, -0.52, -0.35, -0.17, 0.0, 0.17, 0.35, 0.52, 0.7)):
        y = 1.5 - 0.5 * x * x
        a = 180 + 24 * x
        L.add("fringe", x, y, a, fringe_length, 1.2 * width, "LowerLayer", 20 + (i % 3), flip=i % 2 == 1)
    fix_side_layers(L)
    return L


def long_brown():
    """Character 0: long soft brown hair with a side-swept crown and a short fringe."""
    return long_hair()


def long_straight_dark():
    """Character 2: long sleek dark hair to her waist, parted in the middle, with straight bangs."""
    return long_hair(back_length=1.75, side_length=1.3, sweep=False, fringe_length=0.46, width=0.95)


def wavy_bob():
    """Character 3: a short wavy bob to her chin, with a fringe swept to one side."""
    L = Layout()
    for i, phi in enumerate((8, 24, 40, 56, 72, 88, 104)):
        x, y = skull(phi)
        L.pair("back", x, y, 180 - 8 - phi * 0.12, 0.78 - phi * 0.0015, 1.9, "BackLayer", -10 + i % 3, False)
    L.add("back", 0.0, 1.63, 180, 0.8, 1.9, "BackLayer", -8, flip=False)
    for i, (x, y, a) in enumerate(((0.1, 1.7, 118), (0.3, 1.66, 126), (0.52, 1.58, 136), (0.72, 1.42, 148),
                                   (0.2, 1.72, 122), (0.62, 1.52, 142))):
        L.pair("crown base", x, y, a, 0.5, 1.7, "MiddleLayer", 10 + i % 2, True)
    # the sides end at her chin, curving in
    for i, (x, y, a, ln) in enumerate(((0.97, 1.2, 176, 0.72), (1.02, 0.95, 178, 0.62), (1.07, 0.6, 178, 0.46),
                                       (1.12, 1.02, 172, 0.66), (0.99, 1.1, 174, 0.7))):
        L.pair("side", x, y, a, ln, 1.5, "LeftLayer", 16 + i % 3, False)
    # a fringe swept to her right: long on her left, short on her right, all above her eyes
    for i, x in enumerate((-0.78, -0.6, -0.42, -0.24, -0.06, 0.12, 0.3, 0.48, 0.66)):
        y = 1.5 - 0.5 * x * x
        a = 150 + 10 * (x + 0.8)
        L.add("fringe", x, y, a, 0.5, 1.25, "UpperLayer" if x < -0.3 else "LowerLayer", 20 + (i % 3),
              sub="UpperLeftLayer" if x < -0.3 else "None", flip=True)
    fix_side_layers(L)
    return L


def coily_puff():
    """Character 1: tightly coiled hair in a round soft cloud around her head."""
    L = Layout()
    # Behind her head: big coils filling out the cloud down to her jaw.
    for i, phi in enumerate((5, 20, 35, 50, 65, 80, 95, 110)):
        x, y = skull(phi, rx=1.02, ry=1.05, cy=0.6)
        a = 180 - (phi * 0.55 + 12) if phi > 0 else 180
        L.pair("back", x, y, a, 0.62, 1.7, "BackLayer", -10 + i % 3, False)
    for i, phi in enumerate((12, 42, 72, 100)):
        x, y = skull(phi, rx=1.18, ry=1.2, cy=0.55)
        L.pair("back", x, y, 180 - phi * 0.5 - 10, 0.5, 1.8, "BackLayer", -10 + (i + 1) % 3, False)
    L.add("back", 0.0, 1.7, 180, 0.62, 1.7, "BackLayer", -8, flip=False)
    # Short coils standing up behind her crown round off the top of the cloud.
    for x, a in ((-0.3, 28), (0.0, 0), (0.3, 332)):
        L.add("back", x, 1.5, a, 0.32, 1.7, "BackLayer", -10, flip=x < 0)
    # The top of the cloud, over her crown.
    for i, (x, y, a) in enumerate(((0.08, 1.72, 128), (0.3, 1.68, 134), (0.52, 1.58, 142), (0.72, 1.42, 152),
                                   (0.2, 1.74, 130), (0.62, 1.52, 148), (0.86, 1.24, 160))):
        L.pair("crown base", x, y, a, 0.55, 1.6, "MiddleLayer", 10 + i % 2, True)
    # Round the temples, in front of her ears.
    for i, (x, y, a, ln) in enumerate(((0.98, 1.12, 160, 0.5), (1.04, 0.8, 166, 0.44), (1.1, 0.45, 170, 0.36))):
        L.pair("side", x, y, a, ln, 1.45, "LeftLayer", 16 + i % 3, True)
    # Her hairline: little coils along her forehead.
    for i, x in enumerate((-0.66, -0.44, -0.22, 0.0, 0.22, 0.44, 0.66)):
        y = 1.55 - 0.45 * x * x
        a = 180 + 40 * x
        L.add("fringe", x, y, a, 0.3, 1.05, "LowerLayer", 20 + (i % 3), flip=i % 2 == 1)
    fix_side_layers(L)
    return L


def fix_side_layers(L):
    """Side locks flutter with their own side of the head."""
    for s in L.strands:
        if s["group"] == "side":
            s["layer"] = "LeftLayer" if s["position"][0] < 0 else "RightLayer"


CAST = {
    0: (long_brown, [0.66, 0.38, 0.22, 1.0]),
    1: (coily_puff, [0.26, 0.17, 0.13, 1.0]),
    2: (long_straight_dark, [0.22, 0.2, 0.24, 1.0]),
    3: (wavy_bob, [0.95, 0.47, 0.22, 1.0]),
}


def write(cid, layout, colour):
    path = os.path.join(ROOT, "assets", "characters", str(cid), "hair.json")
    doc = {"character": cid, "container": "Hair", "DefaultHairHeight": 1.96, "hairColor": colour,
           "strands": layout.strands}
    with open(path, "w") as fh:
        json.dump(doc, fh, indent=1)
        fh.write("\n")


def main():
    for cid, (build, colour) in CAST.items():
        if os.path.isdir(os.path.join(ROOT, "assets", "characters", str(cid))):
            write(cid, build(), colour)


if __name__ == "__main__":
    main()
