"""The room tool's placements as a player meets them in the rooms it laid: the jump pads kept
clear of the foes on their ground, and nothing drawn in front of a save point's shrine or of
the bell over it."""

import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "rooms"))
import placeholder_geometry as geometry  # noqa: E402

# The save bell hangs 14 right of and 17 over the shrine's point, 32 x 32 about its own.
BELL_DX, BELL_DY, BELL_HALF = 14, -17, 16


class ShippedRooms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        geometry.load_placements()
        cls.world = geometry.World({})
        cls.rooms = [r for path in sorted((geometry.DATA / "rooms").glob("*.json"))
                     for r in geometry.load("rooms/" + path.name)["rooms"] if r]

    def box(self, instance, drawn=False):
        """The box an instance stands in (the mask its create event sets, where the tool knows
        it), or, `drawn`, the whole frame of its sprite; right and bottom exclusive."""
        obj = self.world.objects.get(instance["object"], {})
        name = obj.get("sprite") if drawn else (
            geometry.MASKS.get(instance["object"]) or obj.get("mask") or obj.get("sprite"))
        sprite = self.world.sprites.get(name or "")
        if not sprite:
            return None
        if drawn:
            sprite = {k: v for k, v in sprite.items() if k != "bbox"}
        return self._box(instance, sprite)

    @staticmethod
    def _box(instance, sprite):
        left, top, right, bottom = sprite.get("bbox", [0, 0, sprite["width"] - 1,
                                                       sprite["height"] - 1])
        sx, sy = instance.get("xscale", 1.0), instance.get("yscale", 1.0)
        ox, oy = sprite.get("x_origin", 0), sprite.get("y_origin", 0)
        dx, dy = geometry.MOVED_AT_CREATE.get(instance["object"], (0, 0))
        x0, x1 = instance["x"] + dx + (left - ox) * sx, instance["x"] + dx + (right + 1 - ox) * sx
        y0, y1 = instance["y"] + dy + (top - oy) * sy, instance["y"] + dy + (bottom + 1 - oy) * sy
        return min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)

    def test_no_pad_stands_within_reach_of_a_foe_on_its_ground(self):
        apart = geometry.CLEAR_OF_FOES["oJumpPad"] * geometry.TILE
        pads = 0
        for room in self.rooms:
            things = room.get("instances", [])
            for pad in (i for i in things if i["object"] == "oJumpPad"):
                pads += 1
                pb = self.box(pad)
                for foe in things:
                    if not self.world.descends(foe["object"], {"oEnemy"}):
                        continue
                    fb = self.box(foe)
                    if not fb or abs(fb[3] - pb[3]) > geometry.TILE:  # not on the pad's ground
                        continue
                    gap = max(fb[0] - pb[2], pb[0] - fb[2])
                    self.assertGreaterEqual(gap, apart, "%s: the pad at (%d, %d) and %s at (%d, %d)"
                                            % (room["name"], pad["x"], pad["y"], foe["object"],
                                               foe["x"], foe["y"]))
        self.assertGreater(pads, 20)

    def test_nothing_is_drawn_in_front_of_a_shrine_or_its_bell(self):
        shrines = 0
        for room in self.rooms:
            things = room.get("instances", [])
            for shrine in (i for i in things if self.world.descends(i["object"], {"SavePoint"})):
                shrines += 1
                depth = self.world.objects[shrine["object"]].get("depth", 0)
                sx, sy = shrine["x"], shrine["y"]
                covered = [self.box(shrine, drawn=True),
                           (sx + BELL_DX - BELL_HALF, sy + BELL_DY - BELL_HALF,
                            sx + BELL_DX + BELL_HALF, sy + BELL_DY + BELL_HALF)]
                for thing in things:
                    obj = self.world.objects.get(thing["object"], {})
                    if (thing is shrine or not obj.get("visible", True) or
                            obj.get("depth", 0) >= depth or
                            self.world.descends(thing["object"], {"oSolid", "oPlatform", "oLadder"})):
                        continue
                    tb = self.box(thing, drawn=True)
                    for b in covered:
                        self.assertFalse(tb and tb[0] < b[2] and b[0] < tb[2] and tb[1] < b[3] and
                                         b[1] < tb[3],
                                         "%s: %s at (%d, %d) in front of the save point at (%d, %d)"
                                         % (room["name"], thing["object"], thing["x"], thing["y"],
                                            sx, sy))
        self.assertGreater(shrines, 20)


if __name__ == "__main__":
    unittest.main()
