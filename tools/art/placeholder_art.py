#!/usr/bin/env python3
"""Gives the placeholder sprites of the game-data manifest looks a player can tell apart.

Every sprite without art of its own (no drawn pixels, palette, letters, vector or skeleton)
is sorted into a kind by the objects that show it, and takes that kind's shape and a colour
of its family, and (but for effects) a caption of its name that the builder writes across it
where the frame is large enough:

    kind        shape      colours
    heroine     ellipse    pale rose
    talker      ellipse    greens (the characters one talks to, the save points among them)
    enemy       diamond    reds
    boss        diamond    purples
    pickup      diamond    golden yellows (coins, chests, fragments, bugs, item sparkles)
    hazard      triangle   oranges (spikes, geysers, fire, the enemies' shots and blows)
    door        rectangle  browns (doors, gates, shortcuts, warps)
    platform    rectangle  slate greys (ground, walls, platforms, lifts, bridges)
    effect      ellipse    cyans (sparkles, flashes, particles, lights, the heroine's blows)

A sprite belongs to the kind of the objects whose sprite or mask it is; a sprite no object
names (one that code switches to, such as a walk or an attack) takes the kind of the sprites
that share its stem (its name less the last word: sSkeletonWalk goes with sSkeletonIdle).
Sprites of no kind keep the builder's own colours.

Where the text gives no origin (no x_origin in the manifest), the heroine's own sprites
(sDudo...) get the middle of their bottom edge, the point her collision mask stands on, so
that she stands on the ground; they are as large as that mask (16 x 32), their sizes not
being given either. Every other sprite keeps its origin: the code and the tests of the
characters, enemies and bosses are laid out on the ones they have.

    tools/art/placeholder_art.py        # rewrites game/data/sprites.json
"""

import colorsys
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "game" / "data"
# The manifest's readers are the room tool's.
sys.path.insert(0, str(ROOT / "tools" / "rooms"))
from placeholder_geometry import descends, load  # noqa: E402

# kind: (shape, hue in degrees, saturation, value)
LOOKS = {
    "heroine": ("ellipse", 340, 0.30, 1.00),
    "talker": ("ellipse", 120, 0.55, 0.80),
    "enemy": ("diamond", 0, 0.75, 0.85),
    "boss": ("diamond", 280, 0.65, 0.70),
    "pickup": ("diamond", 50, 0.80, 1.00),
    "hazard": ("triangle", 25, 0.85, 0.95),
    "door": ("rectangle", 30, 0.60, 0.50),
    "platform": ("rectangle", 215, 0.20, 0.60),
    "effect": ("ellipse", 185, 0.55, 0.95),
}
PRIORITY = ("heroine", "boss", "enemy", "talker", "pickup", "door", "platform", "hazard",
            "effect")
HEROINE_SIZE = (16, 32)

HEROINE = re.compile(r"^(oPlayer|oPlayerDecoy|DudoDeadDecoy|oMiniDudo)$")
PICKUP = re.compile(r"^(oMoney|VitFrag\d+|CrestFrag\d+|oTriangleBug\d+|SmallChest\d+|"
                    r"ct_sparkle\d*)$")
DOOR = re.compile(r"Door|Gate|Shortcut|Trapdoor|Warp", re.I)
BOSS = re.compile(r"Boss|Miniboss|^oRudodoz$|^oPP(Body|Tail|Part\d)$")
HAZARD = re.compile(r"Spike|geyser|Fire|Poison|Curse|Laser|Bullet|Projectile|Bomb|Attack|"
                    r"Danmaku|Orb|Explosion|Meteor|Press|Barrel|Icicle|Slash|Thunder|Wave|"
                    r"Ball|Arrow|Dagger|Rain|Homing|AOE|Atk", re.I)
EFFECT = re.compile(r"fx|particle|sparkle|flash|smoke|dust|light|lamp|glow|leaf|petal|fog|"
                    r"beams|bubble|ring|candle|chandelier|fluff", re.I)
PLATFORM = re.compile(r"Platform|Plat$|Elevator|Bridge|Wall|Block|Ladder|Slope|Solid|Boat",
                      re.I)



class Objects:
    def __init__(self):
        self.by_name = {o["name"]: o for o in load("objects.json")["objects"]}

    def descends(self, name, ancestors):
        return descends(self.by_name, name, ancestors)

    def kind(self, name):
        """The kind of an object, or None."""
        if HEROINE.match(name):
            return "heroine"
        if PICKUP.match(name):
            return "pickup"
        if DOOR.search(name):
            return "door"
        if self.descends(name, {"oEnemy"}):
            if BOSS.search(name):
                return "boss"
            return "hazard" if HAZARD.search(name) else "enemy"
        if self.descends(name, {"oDialogNPC"}) or name.endswith("NPC"):
            return "talker"
        if self.descends(name, {"oPlayerDamage", "oEffect"}) or EFFECT.search(name):
            return "effect"
        if HAZARD.search(name) and not self.descends(name, {"oPlatform", "oLadder"}):
            return "hazard"
        if self.descends(name, {"oSolid", "oPlatform", "oLadder"}) or PLATFORM.search(name):
            return "platform"
        return None


def words(name):
    """A sprite's name as words: without the leading s of sprite names, split where a
    capital starts a word (sDudoIdle: Dudo Idle)."""
    if len(name) > 1 and name[0] == "s" and name[1].isupper():
        name = name[1:]
    return re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|\d+", name.replace("_", " "))


def stem(name):
    parts = re.findall(r"[A-Z]?[a-z0-9]+|[A-Z]+(?![a-z])|_", name)
    return "".join(parts[:-1]) if len(parts) > 1 else name


def colour(kind, slot):
    _, hue, saturation, value = LOOKS[kind]
    # Neighbouring sprites of a kind differ a little in hue and brightness.
    hue = (hue + (slot * 7 % 5 - 2) * 4) % 360
    value = max(0.0, min(1.0, value - (slot % 3) * 0.08))
    r, g, b = colorsys.hsv_to_rgb(hue / 360, saturation, value)
    return round(r * 255) | round(g * 255) << 8 | round(b * 255) << 16


def drawn(sprite):
    return any(k in sprite for k in ("pixels", "palette", "glyph_art", "vector", "skeleton"))


def main():
    objects = Objects()
    document = load("sprites.json")
    sprites = document["sprites"]
    kinds = {}
    for name, obj in objects.by_name.items():
        kind = objects.kind(name)
        if kind:
            for key in ("sprite", "mask"):
                if obj.get(key):
                    kinds.setdefault(obj[key], kind)
    # A stem shared by kinds goes with the first of PRIORITY: a figure's walk is the
    # figure's, though one of its blows shares the stem.
    by_stem = {}
    for name, kind in kinds.items():
        known = by_stem.get(stem(name))
        if known is None or PRIORITY.index(kind) < PRIORITY.index(known):
            by_stem[stem(name)] = kind
    for sprite in sprites:
        name = sprite["name"]
        kind = kinds.get(name) or by_stem.get(stem(name))
        if name.startswith("sDudo") or name.startswith("sPlayer"):
            kind = "heroine"
        if not kind or drawn(sprite):
            continue
        if "x_origin" not in sprite and name.startswith("sDudo"):
            if (sprite["width"], sprite["height"]) == (16, 16):
                sprite["width"], sprite["height"] = HEROINE_SIZE
            sprite["x_origin"] = sprite["width"] // 2
            sprite["y_origin"] = sprite["height"]
        if sprite.get("precise"):
            continue  # the shape is its mask: it stays
        sprite["shape"] = LOOKS[kind][0]
        sprite["colour"] = colour(kind, sprite["index"])
        if kind != "effect":  # sparkles and glows show their light, not a name
            sprite["caption"] = " ".join(words(name))
    lines = [json.dumps(s, ensure_ascii=False) for s in sprites]
    rest = {k: v for k, v in document.items() if k != "sprites"}
    text = '{\n  "sprites": [\n    ' + ",\n    ".join(lines) + "\n  ]"
    for key, value in rest.items():
        text += ',\n  "%s": %s' % (key, json.dumps(value, ensure_ascii=False))
    (DATA / "sprites.json").write_text(text + "\n}\n")


if __name__ == "__main__":
    main()
