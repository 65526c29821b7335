#!/usr/bin/env python3
"""Writes assets/level.txt (the obstacle list krvrec packs) from the readable layout in
assets/level/layout.txt. Run it after editing the layout and commit both files:

    python3 tools/content/level_layout.py assets/level/layout.txt assets/sprites.txt assets/level.txt

With --check it only compares and exits 1 when level.txt is out of date.

The level is a row of 32-pixel columns. Commands that build ground add columns at the
current height; commands that place things put them on the ground of the column the next
ground command builds (or at an offset from it), without moving on:

    size <w> <h>            level size in pixels
    ground <y>              the ground's surface for the columns that follow
    flat <n>                n columns of flat ground
    up <n> / down <n>       n slope columns, each 16 px higher / lower than the last
    step <dy>               the ground jumps by dy (negative: a cliff up, positive: a drop)
    pillar <n>              n stone columns stacked on the ground (a wall)
    crate <n> / block <n>   n crates / stone blocks stacked on the ground
    ledge <wide|narrow> <dx> <height>
                            a floating ledge dx columns on, its top <height> px above the ground
                            (or, written y=<top>, with its top at that level row)
    stack <pillar|crate|block> <n> <dx> y=<row>
                            n of them stacked on level row <row>, dx columns on (a wall that
                            stands on a ledge)
    wall_to_top [finish]    pillars from the ground up past the top of the level (level edge);
                            with finish, the pieces of the goal wall at the level's end
    look <meadow|ruins|cliffs|town|timber>
                            the look of the ground and the things placed from here on
                            (pillar, block and ledge take the look's own pieces)

Order in the written list: ground pieces, then things on the ground, then the earth under
the ground. The probes take the first obstacle they hit, so the surface wins over fill.
"""
import sys

COLUMN_W = 32
SURFACE_H = 64
PILLAR_H = 128
CRATE_H = 32
SLOPE_RISE = 16
TEXTURE_PERIOD = 64
LEDGE_W = {"wide": 96, "narrow": 64}
# The painters of each look's wall piece, block, low thing to hop on and ledges
# (tools/content/props.py), so that no two stretches show the same piece. The cliffs have
# no crate.
THINGS = {
    "meadow": {"pillar": "pillar", "block": "block", "crate": "crate", "ledge": "ledge"},
    "ruins": {"pillar": "column", "block": "ashlar", "crate": "rubble", "ledge": "lintel"},
    "cliffs": {"pillar": "spire", "block": "boulder", "ledge": "shelf"},
    "town": {"pillar": "pier", "block": "quoin", "crate": "bricks", "ledge": "cornice"},
    "timber": {"pillar": "post", "block": "logs", "crate": "pine_crate", "ledge": "planks"},
}


def sprite_ids(sprites_txt):
    """Sprite ids by what they show, from the painter comments of assets/sprites.txt:
    ground pieces by (painter, look, ty, tx, edge), ledges by (painter, width), the rest
    by name."""
    ids = {}
    with open(sprites_txt) as f:
        for line in f:
            words, _, comment = line.partition("#")
            words, notes = words.split(), comment.split()
            if not words or words[0] != "sprite" or not notes:
                continue
            params = dict(n.split("=", 1) for n in notes[1:] if "=" in n)
            sid, width = int(words[1]), int(words[4])
            if notes[0] in (things["ledge"] for things in THINGS.values()):
                ids[(notes[0], width)] = sid
            elif "tx" in params:
                if notes[0] == "earth":
                    ids["earth height"] = int(words[5])
                key = (notes[0], params.get("look", "meadow"), int(params.get("ty", 0)), int(params["tx"]),
                       params.get("edge"))
                ids[key] = sid
            else:
                ids[notes[0]] = sid
    return ids


class Level:
    def __init__(self, ids):
        self.ids = ids
        self.size = None
        self.ground_y = None
        self.look = "meadow"
        self.column = 0
        self.columns = []   # (painter, top, look) of each ground column
        self.surface = []
        self.things = []
        self.earth = []

    def add_column(self, painter, top):
        self.columns.append((painter, top, self.look))
        self.column += 1

    def exposed_side(self, c):
        """Which side of flat column c faces lower ground beyond a slope's step, and the
        top of that lower ground; (None, None) when neither does."""
        painter, top, _ = self.columns[c]
        for side, n in (("left", c - 1), ("right", c + 1)):
            if painter == "ground" and 0 <= n < len(self.columns) and self.columns[n][1] > top + SLOPE_RISE:
                return side, self.columns[n][1]
        return None, None

    def lay_ground(self):
        """For each column a ground piece whose texture matches its place, and earth down
        past the bottom. The piece reaches down to the next multiple of 64, where the earth
        starts; faces above lower neighbours get the cliff-edge pieces."""
        for c, (painter, top, look) in enumerate(self.columns):
            x = c * COLUMN_W
            tx = x % TEXTURE_PERIOD
            ty = top % TEXTURE_PERIOD
            side, below = self.exposed_side(c)
            self.surface.append((self.ids[(painter, look, ty, tx, side)], x, top))
            y = top + SURFACE_H + (TEXTURE_PERIOD - ty) % TEXTURE_PERIOD
            while y < self.size[1]:
                face = side if side and y < below else None
                self.earth.append((self.ids[("earth", look, 0, tx, face)], x, y))
                y += self.ids["earth height"]

    def stack(self, thing, count, dx=0, base=None, painter=None):
        if thing not in THINGS[self.look]:
            raise SystemExit("the %s look has no %s" % (self.look, thing))
        painter = painter or THINGS[self.look][thing]
        height = PILLAR_H if thing == "pillar" else CRATE_H
        x = (self.column + dx) * COLUMN_W
        base = self.ground_y if base is None else base
        for i in range(count):
            self.things.append((self.ids[painter], x, base - height * (i + 1)))

    def run(self, cmd, args, where):
        if cmd == "size":
            self.size = (int(args[0]), int(args[1]))
        elif cmd == "ground":
            self.ground_y = int(args[0])
        elif self.size is None or self.ground_y is None:
            raise SystemExit("%s: size and ground come first" % where)
        elif cmd == "flat":
            for _ in range(int(args[0])):
                self.add_column("ground", self.ground_y)
        elif cmd == "up":
            for _ in range(int(args[0])):
                self.ground_y -= SLOPE_RISE
                self.add_column("slope_up", self.ground_y)
        elif cmd == "down":
            for _ in range(int(args[0])):
                self.add_column("slope_down", self.ground_y)
                self.ground_y += SLOPE_RISE
        elif cmd == "step":
            self.ground_y += int(args[0])
        elif cmd in ("pillar", "crate", "block"):
            self.stack(cmd, int(args[0]))
        elif cmd == "stack":
            if args[0] not in ("pillar", "crate", "block") or not args[3].startswith("y="):
                raise SystemExit("%s: expected stack <pillar|crate|block> <n> <dx> y=<row>" % where)
            self.stack(args[0], int(args[1]), int(args[2]), int(args[3][2:]))
        elif cmd == "ledge":
            kind, dx, height = args[0], int(args[1]), args[2]
            x = (self.column + dx) * COLUMN_W
            top = int(height[2:]) if height.startswith("y=") else self.ground_y - int(height)
            self.things.append((self.ids[(THINGS[self.look]["ledge"], LEDGE_W[kind])], x, top))
        elif cmd == "look":
            if args[0] not in THINGS:
                raise SystemExit("%s: no look named '%s'" % (where, args[0]))
            self.look = args[0]
        elif cmd == "wall_to_top":
            if args not in ([], ["finish"]):
                raise SystemExit("%s: expected wall_to_top [finish]" % where)
            self.stack("pillar", (self.ground_y + PILLAR_H - 1) // PILLAR_H, painter=args[0] if args else None)
        else:
            raise SystemExit("%s: unknown command '%s'" % (where, cmd))

    def text(self, source):
        self.lay_ground()
        lines = ["# Written by tools/content/level_layout.py from %s; edit that file instead." % source,
                 "# Ground pieces, then things on the ground, then the earth under the ground."]
        for group in (self.surface, self.things, self.earth):
            lines += ["obstacle %d %d %d" % entry for entry in group]
        lines.append("size %d %d" % self.size)
        return "\n".join(lines) + "\n"


def build(layout_txt, sprites_txt):
    level = Level(sprite_ids(sprites_txt))
    with open(layout_txt) as f:
        for number, line in enumerate(f, 1):
            words = line.partition("#")[0].split()
            if words:
                level.run(words[0], words[1:], "%s:%d" % (layout_txt, number))
    if level.column * COLUMN_W != level.size[0]:
        raise SystemExit("%s: the columns cover %d px, the level is %d px wide"
                         % (layout_txt, level.column * COLUMN_W, level.size[0]))
    return level.text("assets/level/layout.txt")


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    text = build(args[0], args[1])
    if "--check" in sys.argv:
        with open(args[2]) as f:
            if f.read() != text:
                print("%s is out of date: run tools/content/level_layout.py" % args[2])
                sys.exit(1)
        return
    with open(args[2], "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
