#!/usr/bin/env python3
"""Lays placeholder ground into every room of the game-data manifest.

The rooms of the manifest hold the instances that carry code of their own, but not the
plain floors, walls and ladders that make them walkable. This tool writes a simple,
regular test world into game/data/rooms/*.json, from each room's size, its placed
instances and its exits (the exit table that the rooms' creation code registers, dumped
by the room-graph test):

    QF_EXIT_TABLE=/tmp/exits.json build/bin/test_game --gtest_filter='RoomGraph.*'
    tools/rooms/placeholder_geometry.py /tmp/exits.json

The world, zone row by zone row (zones are 320 x 240):
- a floor one tile thick along the bottom of every zone row, the whole room wide (the
  floor's top 16 pixels above the row's bottom edge); the left and right edges stay open,
  so a left or right exit is reached by walking along the floor, and an arrival from the
  side lands at the same height on the floor of the room it enters;
- a ladder from every zone row down to the next, through a platform in the upper floor;
- for an exit up: a ladder from that zone's floor past the room's top edge; for an exit
  down: a platform in the bottom floor with a ladder below it past the room's bottom edge
  (an arrival from below comes up on that ladder, an arrival from above falls onto the
  floor beside or along the up exit's ladder);
- a placed block low enough to stop a walker gets ground under it and steps of one tile
  on each side, so no rise along a floor is higher than one tile;
- a character or enemy placed above the floor gets a platform under its feet;
- a tile of the placeholder tile set over every generated solid and platform, stretched to
  its size, so the layout can be read on screen.

Generated instances carry ids from 900000 on and generated tiles ids from 900000 on;
running the tool again replaces them (and the plain walls and floors without code that
the manifest held before). Everything else in the files stays as it is.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "game" / "data"

TILE = 16
ZONE_W, ZONE_H = 320, 240
FLOOR = ZONE_H - TILE       # the floor's top within a zone row
WALKER_HEIGHT = 29          # the player's collision box, feet to head
FIRST_ID = 900000
LADDER_X = 152              # a ladder's left edge within its zone column (centre at 160)
SOLID_TILE = (0, 0)         # regions of the placeholder tile set
PLATFORM_TILE = (16, 0)
TILESET = "tiles1"

GROUND = {"oSolid", "oHalfSlopeL", "oHalfSlopeR", "oSlopeL", "oSlopeR"}


def load(name):
    return json.loads((DATA / name).read_text())


class World:
    def __init__(self, exits):
        self.exits = exits
        self.sprites = {s["name"]: s for s in load("sprites.json")["sprites"]}
        self.objects = {o["name"]: o for o in load("objects.json")["objects"]}
        self.next_id = FIRST_ID

    def new_id(self):
        self.next_id += 1
        return self.next_id

    def descends(self, name, ancestors):
        seen = set()
        while name and name not in seen:
            if name in ancestors:
                return True
            seen.add(name)
            name = self.objects.get(name, {}).get("parent")
        return False

    def box(self, instance):
        """The collision box of a placed instance, or None."""
        obj = self.objects.get(instance["object"], {})
        sprite = self.sprites.get(obj.get("mask") or obj.get("sprite") or "")
        if not sprite:
            return None
        left, top, right, bottom = sprite.get("bbox", [0, 0, sprite["width"] - 1,
                                                       sprite["height"] - 1])
        sx, sy = instance.get("xscale", 1.0), instance.get("yscale", 1.0)
        ox, oy = sprite.get("x_origin", 0), sprite.get("y_origin", 0)
        x0 = instance["x"] + (left - ox) * sx
        x1 = instance["x"] + (right + 1 - ox) * sx
        y0 = instance["y"] + (top - oy) * sy
        y1 = instance["y"] + (bottom + 1 - oy) * sy
        return (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))

    # ---- one room ---------------------------------------------------------------------

    def lay(self, room):
        kept = [i for i in room.get("instances", []) if not self.generated(i)]
        width, height = room["width"], room["height"]
        columns = max(1, -(-width // ZONE_W))
        rows = max(1, -(-height // ZONE_H))
        exits = self.exits.get(room["name"], [])
        made = []

        def solid(x, y, w, h):
            made.append(("oSolid", x, y, w, h))

        def platform(x, y, w):
            made.append(("oPlatform", x, y, w, TILE))

        def ladder(x, y0, y1):
            made.append(("oLadder", x, y0, TILE, y1 - y0))

        cells = width // TILE
        blocks = [self.box(i) for i in kept if i["object"] in GROUND]
        blocks = [b for b in blocks if b]
        taken = [b for b in (self.box(i) for i in kept) if b]

        for row in range(rows):
            top = row * ZONE_H + FLOOR
            # Heights of the ground, column by column: the floor, raised where a placed
            # block sits low enough to stop a walker.
            ground = [top] * cells
            for (x0, y0, x1, y1) in blocks:
                if not (top - WALKER_HEIGHT < y1 <= top + TILE and y0 < top):
                    continue
                for c in range(max(0, int(x0) // TILE), min(cells, -(-int(x1) // TILE))):
                    ground[c] = min(ground[c], int(y0) // TILE * TILE)
            # Steps of one tile: no neighbour more than a tile lower.
            changed = True
            while changed:
                changed = False
                for c in range(cells):
                    for n in (c - 1, c + 1):
                        if 0 <= n < cells and ground[n] - ground[c] > TILE:
                            ground[n] = ground[c] + TILE
                            changed = True
            openings = self.openings(row, rows, columns, exits, blocks, top)
            # The floor, cut where a ladder goes down through a platform.
            c = 0
            while c < cells:
                x = c * TILE
                if x in openings:
                    platform(x, top, TILE)
                    c += 1
                    continue
                run = c
                while (run < cells and ground[run] == ground[c] and
                       run * TILE not in openings):
                    run += 1
                solid(x, ground[c], (run - c) * TILE, top + TILE - ground[c])
                c = run
            for x, (y0, y1) in openings.items():
                ladder(x, y0, y1)
            for (zx, zy, side, _, _, _) in exits:
                if side == 2 and zy == 0 and row == 0:
                    ladder(self.free_column(zx, top, blocks, 0), -3 * TILE, top)

        # Ground under the characters and enemies placed above the floor.
        for instance in kept:
            if not self.descends(instance["object"], {"oEnemy", "oDialogNPC"}):
                continue
            b = self.box(instance)
            if not b:
                continue
            feet = int(b[3])
            row = min(rows - 1, max(0, feet // ZONE_H))
            if row * ZONE_H + FLOOR - feet <= TILE or feet < 0:
                continue
            if any(x0 < b[2] and b[0] < x1 and feet <= y0 < feet + TILE
                   for (x0, y0, x1, y1) in blocks):
                continue
            left = int(b[0]) // TILE * TILE
            right = -(-int(b[2]) // TILE) * TILE
            platform(left, -(-feet // TILE) * TILE, max(TILE, right - left))

        instances = kept + [self.instance(*m) for m in made]
        tiles = [t for t in room.get("tiles", []) if t.get("id", 0) < FIRST_ID]
        tiles += [self.tile(*m) for m in made if m[0] != "oLadder"]
        room["instances"] = instances
        if tiles:
            room["tiles"] = tiles
        else:
            room.pop("tiles", None)

    def generated(self, instance):
        if instance.get("id", 0) >= FIRST_ID:
            return True
        # The plain walls and floors the manifest held before this tool ran.
        return (instance["object"] == "oSolid" and "creation_code" not in instance and
                "id" not in instance and ("xscale" in instance or "yscale" in instance))

    def openings(self, row, rows, columns, exits, blocks, top):
        """Ladders down from this row's floor: to the next row, and out of the bottom."""
        holes = {}
        if row + 1 < rows:
            x = self.free_column(0, top, blocks, ZONE_H)
            holes[x] = (top, top + ZONE_H)
        if row == rows - 1:
            for (zx, zy, side, _, _, _) in exits:
                if side == 3 and zy == row:
                    x = self.free_column(zx, top, blocks, ZONE_H)
                    holes[x] = (top, top + TILE + 3 * TILE)
        return holes

    def free_column(self, zone_column, top, blocks, depth):
        """A ladder column in the zone column, clear of placed blocks above and below."""
        base = zone_column * ZONE_W
        for offset in [LADDER_X] + [LADDER_X + d * TILE for d in (1, -1, 2, -2, 3, -3, 4, -4)]:
            x = base + offset
            clear = all(not (x0 < x + TILE and x < x1 and y0 < top + depth and top - ZONE_H < y1)
                        for (x0, y0, x1, y1) in blocks)
            if clear:
                return x
        return base + LADDER_X

    def instance(self, obj, x, y, w, h):
        entry = {"x": x, "y": y, "object": obj, "id": self.new_id()}
        if w != TILE:
            entry["xscale"] = w / TILE
        if h != TILE:
            entry["yscale"] = h / TILE
        return entry

    def tile(self, obj, x, y, w, h):
        left, top = SOLID_TILE if obj == "oSolid" else PLATFORM_TILE
        entry = {"x": x, "y": y, "background": TILESET, "left": left, "top": top,
                 "width": TILE, "height": TILE, "depth": 1000000, "id": self.new_id()}
        if w != TILE:
            entry["xscale"] = w / TILE
        if h != TILE:
            entry["yscale"] = h / TILE
        return entry


def write(path, rooms):
    lines = [json.dumps(r, ensure_ascii=False) for r in rooms]
    path.write_text('{\n  "rooms": [\n    ' + ",\n    ".join(lines) + "\n  ]\n}\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: placeholder_geometry.py EXIT_TABLE.json")
    world = World(json.loads(pathlib.Path(sys.argv[1]).read_text()))
    for path in sorted((DATA / "rooms").glob("*.json")):
        rooms = json.loads(path.read_text())["rooms"]
        for room in rooms:
            world.lay(room)
        write(path, rooms)


if __name__ == "__main__":
    main()
