#!/usr/bin/env python3
"""Draws the player's character sheet and writes its frame table.

The figure is a small puppet: capsules for limbs and torso, an ellipse for the
head, shaded for light from the upper left, with a dark outline. Each pose is a
handful of joint positions; legs are placed by their feet (two-bone IK) so the
planted foot moves back by the running speed from frame to frame.

Writes assets/character/sheet.xpm and assets/player.txt (run from anywhere).
With --preview OUT.ppm it also writes a picture for the docs: the sheet, and the
run cycle stepped along the ground by the running speed, one frame per row, so a
planted foot shows as a sole that keeps its column from one row to the next.
With --check it writes nothing and fails when either committed file differs from
what it would write, so the build refuses a sheet or a frame table edited by hand.
"""
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SHEET_PATH = os.path.join(ROOT, "assets", "character", "sheet.xpm")
RECORD_PATH = os.path.join(ROOT, "assets", "player.txt")
USAGE = "usage: make_sheet.py [--check | --preview OUT.ppm]"

FRAME_H = 42
GROUND_ROW = FRAME_H - 1          # the outline under the soles
SOLE_AXIS_Y = 38.9                # foot capsule axis that puts the sole on row 40
STAND_W, JUMP_W, RUN_W = 24, 32, 32

# Every value is a multiple of 8, so each colour survives 15-bit conversion exactly.
MASK = (255, 0, 255)
OUTLINE = (24, 16, 40)
PALETTES = {
    "skin":   [(248, 216, 176), (232, 176, 136), (184, 120, 96)],
    "hair":   [(168, 96, 48), (120, 64, 32), (80, 40, 32)],
    "jacket": [(96, 208, 184), (40, 152, 144), (24, 96, 112)],
    "pants":  [(96, 112, 192), (64, 72, 144), (40, 40, 96)],
    "boots":  [(208, 120, 64), (160, 80, 40), (104, 48, 32)],
    "belt":   [(232, 192, 72), (136, 88, 48), (88, 56, 40)],
}
LIGHT = (-0.62, -0.78)            # towards the light: up and to the left

THIGH, SHIN = 7.8, 7.6
UPPER_ARM, FOREARM = 5.4, 5.0


def norm(x, y):
    length = math.hypot(x, y)
    return (x / length, y / length) if length else (0.0, 0.0)


class Capsule:
    """A segment with a radius tapering from r0 at a to r1 at b."""

    def __init__(self, a, b, r0, r1=None):
        self.a, self.b, self.r0 = a, b, r0
        self.r1 = r0 if r1 is None else r1

    def hit(self, px, py):
        (ax, ay), (bx, by) = self.a, self.b
        dx, dy = bx - ax, by - ay
        seg = dx * dx + dy * dy
        t = 0.0 if seg == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / seg))
        cx, cy = ax + t * dx, ay + t * dy
        dist = math.hypot(px - cx, py - cy)
        if dist > self.r0 + (self.r1 - self.r0) * t:
            return None
        return t, norm(px - cx, py - cy)


class Ellipse:
    def __init__(self, c, rx, ry):
        self.c, self.rx, self.ry = c, rx, ry

    def hit(self, px, py):
        ux, uy = (px - self.c[0]) / self.rx, (py - self.c[1]) / self.ry
        if ux * ux + uy * uy > 1.0:
            return None
        return 0.0, norm(ux, uy)


def shade(normal, far, light_above=0.45, dark_below=-0.35):
    d = normal[0] * LIGHT[0] + normal[1] * LIGHT[1]
    level = 0 if d > light_above else (2 if d < dark_below else 1)
    return min(2, level + (1 if far else 0))


class Canvas:
    def __init__(self, w):
        self.w = w
        self.colour = [[None] * w for _ in range(FRAME_H)]
        self.owner = [[None] * w for _ in range(FRAME_H)]

    def paint(self, shape, paint_fn, group):
        """paint_fn(t, normal, x, y) -> colour or None (leave the pixel)."""
        mine = []
        for y in range(FRAME_H):
            for x in range(self.w):
                hit = shape.hit(x + 0.5, y + 0.5)
                if hit is None:
                    continue
                c = paint_fn(hit[0], hit[1], x + 0.5, y + 0.5)
                if c is None:
                    continue
                mine.append((x, y, c))
        under = {(x, y): self.owner[y][x] for x, y, _ in mine}
        for x, y, c in mine:
            self.colour[y][x] = c
            self.owner[y][x] = group
        return under

    def separate(self, group, palette):
        """Darkens the edge of `group` where it lies over another part, so limbs read over the body."""
        edge = []
        for y in range(FRAME_H):
            for x in range(self.w):
                if self.owner[y][x] != group:
                    continue
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < self.w and 0 <= ny < FRAME_H:
                        other = self.owner[ny][nx]
                        if other is not None and other != group and not other.startswith("head"):
                            edge.append((x, y))
                            break
        for x, y in edge:
            self.colour[y][x] = palette[2]

    def outline(self):
        ring = []
        for y in range(FRAME_H):
            for x in range(self.w):
                if self.colour[y][x] is not None:
                    continue
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < self.w and 0 <= ny < FRAME_H and self.colour[ny][nx] not in (None, OUTLINE):
                        ring.append((x, y))
                        break
        for x, y in ring:
            self.colour[y][x] = OUTLINE
            self.owner[y][x] = "outline"


def solid(name, far=False):
    pal = PALETTES[name]
    return lambda t, n, x, y: pal[shade(n, far)]


def leg_ik(hip, ankle):
    """Knee of a two-bone leg reaching from hip towards ankle, bending forward (+x)."""
    dx, dy = ankle[0] - hip[0], ankle[1] - hip[1]
    d = max(1e-6, min(math.hypot(dx, dy), THIGH + SHIN - 0.01))
    ux, uy = dx / d, dy / d
    a = math.acos(max(-1.0, min(1.0, (THIGH * THIGH + d * d - SHIN * SHIN) / (2 * THIGH * d))))
    best = None
    for s in (1, -1):
        ca, sa = math.cos(s * a), math.sin(s * a)
        kx, ky = hip[0] + THIGH * (ux * ca - uy * sa), hip[1] + THIGH * (ux * sa + uy * ca)
        if best is None or kx > best[0]:
            best = (kx, ky)
    foot = (best[0] + SHIN * ux_from(best, ankle)[0], best[1] + SHIN * ux_from(best, ankle)[1])
    return best, foot


def ux_from(a, b):
    return norm(b[0] - a[0], b[1] - a[1])


def arm_fk(shoulder, upper_deg, fore_deg):
    """Angles in degrees from straight down, positive swinging forward (+x)."""
    def step(p, deg, length):
        r = math.radians(deg)
        return (p[0] + length * math.sin(r), p[1] + length * math.cos(r))
    elbow = step(shoulder, upper_deg, UPPER_ARM)
    return elbow, step(elbow, fore_deg, FOREARM)


def draw_leg(cv, hip, ankle_target, toe_dir, far, group):
    knee, ankle = leg_ik(hip, ankle_target)
    pants, boots = PALETTES["pants"], PALETTES["boots"]
    cv.paint(Capsule(hip, knee, 2.3, 2.0), solid("pants", far), group)
    cv.paint(Capsule(knee, ankle, 2.0, 1.8),
             lambda t, n, x, y: (boots if t > 0.55 else pants)[shade(n, far)], group)
    tx, ty = norm(*toe_dir)
    cv.paint(Capsule(ankle, (ankle[0] + 3.2 * tx, ankle[1] + 3.2 * ty), 1.7, 1.5), solid("boots", far), group)


def draw_arm(cv, shoulder, upper_deg, fore_deg, far, group):
    elbow, hand = arm_fk(shoulder, upper_deg, fore_deg)
    cv.paint(Capsule(shoulder, elbow, 1.8, 1.6), solid("jacket", far), group)
    cv.paint(Capsule(elbow, hand, 1.5, 1.3), solid("skin", far), group)  # rolled-up sleeves
    cv.paint(Capsule(hand, hand, 1.6), solid("skin", far), group)


def draw_torso(cv, shoulder, hip):
    belt = PALETTES["belt"]
    jacket = PALETTES["jacket"]
    ux, uy = ux_from(shoulder, hip)
    def paint(t, n, x, y):
        along = (x - shoulder[0]) * ux + (y - shoulder[1]) * uy
        length = math.hypot(hip[0] - shoulder[0], hip[1] - shoulder[1])
        if length - 1.6 <= along <= length - 0.2:
            front = (x - hip[0]) * uy - (y - hip[1]) * ux  # >0: chest side of the axis
            return belt[0] if front > 2.2 else belt[1 + (shade(n, False) == 2)]
        return jacket[shade(n, False)]
    cv.paint(Capsule(shoulder, hip, 3.9, 3.3), paint, "torso")


def draw_head(cv, centre, tail_dir, blink):
    cx, cy = centre
    skin, hair = PALETTES["skin"], PALETTES["hair"]
    # Ponytail first: it hangs behind the head.
    tx, ty = norm(*tail_dir)
    base = (cx - 3.6, cy - 1.8)
    cv.paint(Capsule(base, (base[0] + 6.5 * tx, base[1] + 6.5 * ty), 1.9, 1.1), solid("hair"), "head_tail")

    def paint(t, n, x, y):
        in_hair = (y < cy - 1.9 + 0.25 * (x - cx)) or (x < cx - 1.2 and y < cy + 3.2)
        if in_hair:
            return hair[shade(n, False)]
        # The face turns away from the light; keep it mostly in the middle tone so it reads.
        return skin[shade(n, False, light_above=0.25, dark_below=-0.75)]
    cv.paint(Ellipse(centre, 4.8, 5.2), paint, "head")
    ex, ey = int(cx + 2.2), int(cy + 0.2)
    if blink:
        cv.colour[ey + 1][ex] = OUTLINE
        cv.colour[ey + 1][ex - 1] = skin[2]
    else:
        cv.colour[ey][ex] = OUTLINE
        cv.colour[ey + 1][ex] = OUTLINE
    cv.colour[ey + 3][ex + 1] = skin[2]   # a hint of a mouth corner


def figure(w, pose):
    """pose: dict of joints in frame coordinates; see the POSES below."""
    cv = Canvas(w)
    draw_arm(cv, pose["shoulder_far"], *pose["arm_far"], far=True, group="arm_far")
    draw_leg(cv, pose["hip_far"], pose["ankle_far"], pose["toe_far"], far=True, group="leg_far")
    draw_torso(cv, pose["shoulder"], pose["hip"])
    draw_leg(cv, pose["hip_near"], pose["ankle_near"], pose["toe_near"], far=False, group="leg_near")
    cv.separate("leg_near", PALETTES["pants"])
    draw_head(cv, pose["head"], pose["tail"], pose.get("blink", False))
    draw_arm(cv, pose["shoulder_near"], *pose["arm_near"], far=False, group="arm_near")
    cv.separate("arm_near", PALETTES["jacket"])
    cv.outline()
    return cv


def body(cx, hip_y, lean, head_dy=0.0, tail=(-0.4, 1.0)):
    """Torso joints for a figure centred on column cx; lean shifts the shoulders forward."""
    hip = (cx, hip_y)
    shoulder = (cx + lean, hip_y - 10.0 + head_dy)
    return {
        "hip": hip, "shoulder": shoulder,
        "hip_near": (cx + 0.6, hip_y + 0.4), "hip_far": (cx - 0.6, hip_y + 0.4),
        "shoulder_near": (shoulder[0] - 0.3, shoulder[1] + 1.2),
        "shoulder_far": (shoulder[0] + 0.6, shoulder[1] + 1.0),
        "head": (shoulder[0] + 0.8 + lean * 0.35, shoulder[1] - 6.4),
        "tail": tail,
    }


def pose(base, **joints):
    p = dict(base)
    p.update(joints)
    return p


def stand_pose(breath=0.0, blink=False):
    cx = STAND_W / 2
    b = body(cx, 23.8, 0.4, head_dy=breath, tail=(-0.35, 1.0))
    return pose(b, blink=blink,
                ankle_near=(cx + 1.0, SOLE_AXIS_Y), toe_near=(1, 0),
                ankle_far=(cx - 1.6, SOLE_AXIS_Y), toe_far=(1, 0),
                arm_near=(6 - breath * 3, 14), arm_far=(-8, -4))


def jump_poses():
    cx = JUMP_W / 2
    launch = pose(body(cx, 23.2, 1.6, tail=(-0.5, 1.0)),
                  ankle_near=(cx - 3.5, 36.2), toe_near=(0.6, 1),
                  ankle_far=(cx + 3.5, 31.5), toe_far=(0.9, 0.5),
                  arm_near=(100, 125), arm_far=(-50, -30))
    rise = pose(body(cx, 23.5, 1.2, tail=(-0.55, 1.0)),
                ankle_near=(cx - 2.0, 34.5), toe_near=(0.7, 1),
                ankle_far=(cx + 2.5, 30.5), toe_far=(1, 0.6),
                arm_near=(-28, -12), arm_far=(-38, -22))
    tuck = pose(body(cx, 25.0, 2.0, tail=(-1.0, 0.3)),
                ankle_near=(cx - 1.0, 31.5), toe_near=(1, 0.4),
                ankle_far=(cx + 2.5, 30.0), toe_far=(1, 0.3),
                arm_near=(60, 110), arm_far=(40, 100))
    fall = pose(body(cx, 24.0, 0.8, tail=(-1.0, -0.45)),
                ankle_near=(cx + 4.0, SOLE_AXIS_Y - 1.0), toe_near=(0.8, 0.6),
                ankle_far=(cx - 3.0, SOLE_AXIS_Y - 0.2), toe_far=(1, 0.2),
                arm_near=(110, 85), arm_far=(-105, -85))
    return [launch, rise, tuck, fall]


def run_poses():
    """Half a stride in three frames; the second half mirrors near and far limbs.

    The planted foot moves back about RUN_STRIDE_PX_PER_FRAME per frame (heel at +6,
    toe at -6.5), matching the 12-13 pixels a frame the player covers at full speed.
    """
    cx = RUN_W / 2 - 1
    contact = dict(hip_y=25.0, lean=2.8,
                   lead=((cx + 6.0, SOLE_AXIS_Y), (1, -0.15)), trail=((cx - 9.0, 30.0), (0.5, 1)),
                   arm_lead=(-45, 25), arm_trail=(40, 115))
    push = dict(hip_y=24.0, lean=3.2,
                lead=((cx - 8.6, 36.7), (0.8, 0.9)), trail=((cx + 1.5, 32.0), (1, 0.3)),
                arm_lead=(-20, 60), arm_trail=(20, 95))
    flight = dict(hip_y=23.0, lean=3.0,
                  lead=((cx - 8.5, 31.5), (0.5, 1)), trail=((cx + 6.5, 36.8), (1, -0.1)),
                  arm_lead=(15, 95), arm_trail=(-25, 40))
    frames = []
    for mirrored in (False, True):
        for k in (contact, push, flight):
            b = body(cx, k["hip_y"], k["lean"], tail=(-1.0, 0.15 if mirrored else 0.35))
            near, far = (k["trail"], k["lead"]) if mirrored else (k["lead"], k["trail"])
            arm_near, arm_far = (k["arm_trail"], k["arm_lead"]) if mirrored else (k["arm_lead"], k["arm_trail"])
            frames.append(pose(b, ankle_near=near[0], toe_near=near[1], ankle_far=far[0], toe_far=far[1],
                               arm_near=arm_near, arm_far=arm_far))
    return frames


# Ticks are displayed frames (70 a second here). The run cycle shows a new
# picture every frame: at 12-13 px a frame that is what keeps the feet planted.
STAND_TICKS = [70, 30, 60, 6]      # rest, breathe, rest, blink
JUMP_TICKS = [8, 10, 12, 8]        # launch, rise, tuck over the top, fall (held)
RUN_TICKS = [1] * 6


def check_inside(cv, name):
    """The outline must be whole: no body pixel on the frame's top or bottom row, and the
    side columns left empty, so neighbouring frames on the sheet never touch."""
    for y in range(FRAME_H):
        for x in range(cv.w):
            c = cv.colour[y][x]
            if (c is not None and x in (0, cv.w - 1)) or (c not in (None, OUTLINE) and y in (0, FRAME_H - 1)):
                raise SystemExit("%s: pixel at (%d, %d) touches the frame's edge" % (name, x, y))


def parse_args(args):
    """The mode ("write" or "check") and the preview path; anything else ends with the usage."""
    if not args:
        return "write", None
    if args == ["--check"]:
        return "check", None
    if len(args) == 2 and args[0] == "--preview":
        return "write", args[1]
    print(USAGE, file=sys.stderr)
    sys.exit(2)


def check_committed(texts):
    stale = []
    for path, text in texts.items():
        with open(path) as f:
            if f.read() != text:
                stale.append(path)
    for path in stale:
        print("%s is out of date: run tools/character/make_sheet.py" % os.path.relpath(path, ROOT),
              file=sys.stderr)
    if stale:
        sys.exit(1)


def main():
    mode, preview = parse_args(sys.argv[1:])
    stand = [figure(STAND_W, stand_pose()), figure(STAND_W, stand_pose(breath=1.0)),
             figure(STAND_W, stand_pose(blink=True))]
    jump = [figure(JUMP_W, p) for p in jump_poses()]
    run = [figure(RUN_W, p) for p in run_poses()]
    rows = [stand, jump, run]
    for r, row in enumerate(rows):
        for i, f in enumerate(row):
            check_inside(f, "row %d frame %d" % (r, i))
    sheet_w = max(sum(f.w for f in row) for row in rows)
    sheet_h = FRAME_H * len(rows)
    pixels = [[MASK] * sheet_w for _ in range(sheet_h)]
    rects = []
    for r, row in enumerate(rows):
        x0 = 0
        rect_row = []
        for f in row:
            for y in range(FRAME_H):
                for x in range(f.w):
                    if f.colour[y][x] is not None:
                        pixels[r * FRAME_H + y][x0 + x] = f.colour[y][x]
            rect_row.append((x0, r * FRAME_H, f.w, FRAME_H))
            x0 += f.w
        rects.append(rect_row)
    texts = {SHEET_PATH: xpm_text(pixels, sheet_w, sheet_h), RECORD_PATH: record_text(rects)}
    if mode == "check":
        check_committed(texts)
        return
    for path, text in texts.items():
        with open(path, "w") as out:
            out.write(text)
    if preview:
        write_preview(preview, pixels, run)


RUN_PX_PER_FRAME = 12.5   # the player's speed at full run, 150-160 twelfths a frame
PREVIEW_BACK = (200, 200, 208)
PREVIEW_GROUND = (120, 120, 136)


def write_preview(path, pixels, run):
    sheet_w = len(pixels[0])
    strip_w = int(RUN_PX_PER_FRAME * (len(run) - 1)) + RUN_W
    w, h = sheet_w + 8 + strip_w, max(len(pixels), FRAME_H * len(run))
    out = [[PREVIEW_BACK] * w for _ in range(h)]
    for y, row in enumerate(pixels):
        for x, c in enumerate(row):
            if c != MASK:
                out[y][x] = c
    for i, f in enumerate(run):
        x0, y0 = sheet_w + 8 + int(RUN_PX_PER_FRAME * i), FRAME_H * i
        for x in range(sheet_w + 8, w):
            out[y0 + GROUND_ROW][x] = PREVIEW_GROUND
        for y in range(FRAME_H):
            for x in range(f.w):
                if f.colour[y][x] is not None:
                    out[y0 + y][x0 + x] = f.colour[y][x]
    with open(path, "w") as ppm:
        ppm.write("P3\n%d %d\n255\n" % (w, h))
        for row in out:
            ppm.write(" ".join("%d %d %d" % c for c in row) + "\n")


def xpm_text(pixels, w, h):
    colours = sorted({c for row in pixels for c in row}, key=lambda c: (c != MASK, c))
    keys = ".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    assert len(colours) <= len(keys)
    key = {c: keys[i] for i, c in enumerate(colours)}
    lines = ["/* XPM */", "/* Player character sheet; made by tools/character/make_sheet.py. */",
             "static char *sheet_xpm[] = {", '"%d %d %d 1",' % (w, h, len(colours))]
    for c in colours:
        lines.append('"%s c #%02X%02X%02X",' % (key[c], *c))
    for y, row in enumerate(pixels):
        lines.append('"%s"%s' % ("".join(key[c] for c in row), "," if y < h - 1 else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def record_text(rects):
    stand, jump, run = rects
    def frame_line(ticks, rect):
        x, y, w, h = rect
        # The anchor is the middle of the box: the camera centres the player on it.
        return "frame %3d %4d %4d %3d %3d %3d %3d" % (ticks, x, y, w, h, w // 2, h // 2)
    stand_order = [0, 1, 0, 2]
    lines = [
        "# The player's animations on assets/character/sheet.xpm (made by tools/character/make_sheet.py).",
        "# frame <ticks> <x> <y> <w> <h> <offX> <offY>. Every frame is 42 rows high with its anchor",
        "# (offX, offY) in the middle, and the standing and running soles rest on the last row,",
        "# so the feet stay put while frames of different widths follow one another.",
        "",
        "# Standing: rest, breathe out, rest, blink; for ever.",
        "section STOPPED loop 1 repeat endless",
    ]
    lines += [frame_line(t, stand[i]) for t, i in zip(STAND_TICKS, stand_order)]
    lines += ["end", "", "# Jumping: launch, rise, tuck, fall; played once, the fall held until landing.",
              "section JUMPING loop %d repeat 1" % len(jump)]
    lines += [frame_line(t, r) for t, r in zip(JUMP_TICKS, jump)]
    lines += ["end", "", "# Running: one stride in six frames, a new one every displayed frame; for ever.",
              "section RUNNING loop 1 repeat endless"]
    lines += [frame_line(t, r) for t, r in zip(RUN_TICKS, run)]
    lines += ["end"]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()
