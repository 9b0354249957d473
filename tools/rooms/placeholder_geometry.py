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
- a ladder from every zone row down to the next, through an opening of one-way platforms in
  the upper floor, a tile wider than the ladder on each side where the floor is flat (a
  player steps down onto a ladder only with no solid under any part of her);
- for an exit up: a ladder from that zone's floor past the room's top edge; for an exit
  down: that zone's floor is a one-way platform half a tile lower, with a ladder through it
  past the room's bottom edge (an arrival from below, wherever along the zone, rises
  through the platform and lands on it; an arrival from above falls onto the floor);
- an exit up and the exit down that leads back share their ladder's column within the
  zone, and no two ladders of a column meet at a floor (a climber stops at every floor);
  no ladder starts under a placed enemy (a standing enemy stops a walker, who could not
  line up with the ladder);
- a placed solid (a block, a slope, a moving platform) low enough to stop a walker gets
  ground under it and steps of one tile on each side, so no rise along a floor is higher
  than one tile; over the edge column of a side exit, any placed block within a jump's
  reach of the ground joins the ground (a player arrives there at the height she left the
  other room at, and must not arrive inside a block), and the two rooms of a side exit
  meet at one height;
- a gate (a wall or door that a switch, a lever, a key or a fight opens: the table GATES)
  closes its passage: the ground is raised to its foot and no higher, with steps up to it
  on both sides, and a wall stands on it up to the top of its zone row (but over the two
  that stand low at a side exit's edge); so does a shortcut (a door or wall across one way
  of a loop, opened from behind or never: the table SHORTCUTS), the ground raised from a
  door through the plate beside it that opens it; a hatch across a ladder (LADDER_GATES)
  stands on the column of its zone's exit up, the ladder running up the door's left edge;
  the door's open place is ground stepped over; a gate that opens a way over a pit (a bridge
  that rises, a bar that comes down level: GAP_GATES) gets the pit under its open place, too
  wide to cross while it is shut (or under the raised bar), with a lip she jumps back out by
  on the side she came from, and a platform that rises (LEDGE_GATES) gets a ledge beside its
  risen place, reached only from it; no ladder stands under a trapdoor (TRAPDOORS), where
  what it holds drops; a door through the floor between two rows
  (ROW_DOORS) stands on the ladder joining them, which runs down its left edge column, with
  the upper row's ground raised level from that ladder's opening over the door's open place;
  a wall a bomb thrower of its room breaks (BOMBED) has the ground raised level from the
  thrower's feet to the wall's steps;
- floors whose height the game gives (FLOORS) at that height;
- a ceiling over an arena whose boss bounces between its floor and its ceiling
  (ARENA_CEILINGS), ground tiles under the foot of an arena at a room's foot, which the view
  shows while a boss's bar is up (ARENAS_AT_THE_FOOT), and the ground at the sides of an
  arena whose fog gates stand over its floor run on past the room's sides (PAST_THE_SIDES),
  with a sill inside a gate that leaves room under it (GATE_SILLS);
- a character, an enemy or a thing to reach (a switch, a plate, a collectible) placed above
  the floor gets a one-way platform under it and a stack of platforms below that, one jump
  apart, up from the ground, but for the blocks that hang to drop on her (DROPPING);
- in the rooms where the heroine may be the cat and cannot yet turn back (CAT_SCENES), every
  ladder up gets a cat's way beside it: a stack of platforms three tiles wide, a tile clear of
  the ladder, evenly apart and no more than one jump, from the ground up to a jump under the
  floor above (whose opening widens over the stack, so she jumps up through it) or under the
  room's top (where a jump takes her out through the exit up);
- a tile of the placeholder tile set over every generated solid and platform, and over every
  plain solid and platform the room places itself, stretched to its size, so the layout can
  be read on screen.

It also lays out the instances the game places by layout without positions (the table LAID
below: the ground steps over them), and places what the game counts by room without giving
a position (the tables SAVE_POINTS and SCATTERED): the save point of every map cell marked
S, standing on that cell's ground, and the rest spread evenly over the room's screens, on
the ground (or on a wall above it, or under a screen's top), away from ladders, side exits
and one another (a solid hung under a screen's top keeps out of a screen that a player falls
into from the room above; a jump pad and the foes on its ground keep six tiles apart, and
nothing stands in front of the room's save point, however crowded the room); and it fills the winter rooms' tile counts with a dim backdrop
(WINTER_TILES). LAID, SCATTERED and the tables beside them also take the rows of the files in
tools/rooms/placements/, one for each part of the world (see load_placements).

Placed instances carry ids from 800000 on (laid ones from 850000), generated ground and
tiles from 900000 on; running the tool again replaces them (and the plain walls and floors
without code that the manifest held before). Everything else in the files stays as it is.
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
CLEARANCE = WALKER_HEIGHT + TILE  # room above the ground to walk and to jump a step
REACH = WALKER_HEIGHT + 4 * TILE  # how high above the ground a jumping player's head comes
FIRST_ID = 900000
STAIR = 24                  # the rise from one platform of a stack to the next, one jump
# Placed things the player must be able to reach besides characters and enemies.
REACHED = ("oTriangleBug", "PressurePlate", "oPlatePina", "oPinaElevatorActivator",
           "oCastleMaidenStatue", "oCotCat", "oWindmillPuzzle", "oHeavenlyWarpToDev",
           "MasterItemNPC", "oJumpPad")
PIT = 8                     # how much lower than the floor an exit down's platform lies
CAT_TOP = 40                # how far under the floor above (or the room's top) a cat's stack
                            # ends: the cat (16 high) stands under that floor, a jump below it
LADDER_X = 160              # a ladder's left edge within its zone column (a tile from the middle)
SOLID_TILE = (0, 0)         # regions of the placeholder tile set
PLATFORM_TILE = (16, 0)
SCENERY_TILE = (32, 16)     # the backdrop's region, drawn darker
SCENERY_COLOUR = 0x806050   # the backdrop's blend (0x00BBGGRR): a dim winter blue
# The ground's tiles stand in front of the areas' parallax layers (objects of depth 1000,
# which draw opaque backgrounds over the whole view) and behind every actor; the backdrop's
# tiles share the layers' depth, where a tile is drawn after the instances, so they show
# over the layers and behind the ground.
TILE_DEPTH = 999
SCENERY_DEPTH = 1000
TILESET = "tiles1"
PLACED_ID = 800000          # instances the tool places where the game gives no position
LAID_ID = 850000            # instances the tool lays out where the game gives no position

# Instances the game places in a room, with their layout but no position: room ->
# [(object, x, y)]. They are laid before the ground, which steps over them like over any
# placed solid. The second garden arena (x 336 to 624, between its fog gates) holds four
# collapsing blocks in two columns of two, either side of the boss's trigger, hung from the
# room's top: the ground under them stays flat, so the whole arena is one floor that the
# heroine runs and rolls along to keep out of the boss's meteors, orbs and waves. The arrow
# traps: a plate stands on the floor (its sprite's origin is 2 pixels above its top, so the
# plate's bottom meets the floor at y + 18) and switches on the machines that shoot at a
# player on or past it. rmExile06: the rising wall on the floor, the plate right of it and
# the machine level with both at the room's right end, shooting left along the floor at the
# wall; rmExile07: the falling pairs above the first plate, the three columns level with the
# second at the room's right end; rmExile01: a row of seven falling ones, 16 apart, just past
# the plate from the left; rmExile20: a row of seven rising ones at the foot of the second
# screen, which need no plate.
ARROW_MACHINES4 = [("oArrowMachine4", 400 + 16 * k, 0) for k in range(7)]
ARROW_MACHINES5 = [("oArrowMachine5", 384 + 16 * k, 208) for k in range(7)]
LAID = {
    "rmGarden01": [("oLube2Wall", 384, 0), ("oLube2Wall", 384, 32),
                   ("oLube2Wall", 544, 0), ("oLube2Wall", 544, 32)],
    "rmExile06": [("oCatacombsArrowWall", 256, 208), ("oArrowPlate1", 288, 206),
                  ("oArrowMachine1", 592, 200)],
    "rmExile07": [("oArrowPlate2", 64, 214), ("oArrowMachine2", 72, 0),
                  ("oArrowPlate3", 384, 214), ("oArrowMachine3", 576, 200)],
    "rmExile01": [("oArrowPlate4", 352, 206)] + ARROW_MACHINES4,
    "rmExile20": ARROW_MACHINES5,
}
# Floors whose height the game gives, where the rooms' own code lays them: room -> {zone row:
# the floor's top within the row}. The bottom of the Deva arena is the floor its fights lay,
# at y 672; the rooms beside it meet it at that height.
FLOORS = {"rmCity10": {2: 672 - 2 * ZONE_H}}
# Rooms whose floors are their own objects and code, with nothing laid under them but the
# ladders of their exits (an exit's ladder reaches down to the lowest floor): the Deva arena stands on its row of breakable platforms at y 224,
# and when they break at the Deva defeat the heroine falls through the open room below to
# the floor the defeat lays at y 672 (laid at the room's start once those fights are won),
# where the first Rudodoz fight waits.
OWN_FLOORS = {"rmCity10"}
# Ceilings over arenas whose boss bounces between floor and ceiling: room -> [(x0, y0, x1,
# y1)]. The Queen's big triangle falls from y 40 and bounces back down off the ceiling of
# her arena (between its two walls, x 624 to 960); without one it flies off above the room.
# Their solids and tiles take ids of their own (ARENA_ID on), apart from the sequence of the
# others.
ARENA_CEILINGS = {"rmCastle02": [(624, 0, 960, 16)]}
ARENA_ID = 990000
# Arenas whose fog gates (as tall as the game makes them) stand over the floor at the room's
# sides: room -> pixels the ground at each side runs on past it (farther than a knock-back
# carries). The Arsonist's gates end 32 and 16 pixels over his arena's floor; the companion
# his fight knocks out under the right one fell out of the room there, and the scene after
# his defeat, which she opens, never came.
PAST_THE_SIDES = {"rmExile21": 96}
# Sills inside arenas whose fog gate leaves room under it for the heroine (her standing box is
# 29 pixels high): room -> [(x0, y0, x1, y1)]. The Arsonist's left gate ends 32 pixels over
# the floor; a sill 8 pixels wide just inside it, 24 high, keeps her (and the companion, 16
# high) from passing under the gate while it stands: on the sill her head is over the gate's
# foot, beside it she is below the sill's top. Arriving from the left (8 pixels into the room)
# she lands beside the sill and jumps over it; the gate's place stays clear for that landing.
GATE_SILLS = {"rmExile21": [(16, 200, 24, 224)]}
SILL_ID = ARENA_ID + 100
# Arenas at a room's foot: while a boss's bar is up along the foot of the view, the view goes
# past the room's foot (by as much as the bar and the boss's name take), and the ground goes on
# under the floor there, tiles only, BELOW_THE_FOOT deep. Their tiles take ids of their own
# (BELOW_ID on, in the order of the table).
ARENAS_AT_THE_FOOT = ("rmForest17", "rmGarden01", "rmCells18", "rmChurch09", "rmChurch04C",
                      "rmExile21", "rmPaint14", "rmCastle02")
BELOW_THE_FOOT = 3 * 16
BELOW_ID = ARENA_ID + 200

# Where a scene leaves the heroine the cat, who cannot climb: room -> the room where she can
# turn back (where the cat sphere lies). Every room she can reach from the first along any
# exit, up to the second, gets a cat's way up beside every ladder up (see lay_cat_ways).
CAT_SCENES = {"rmGarden04": "rmGarden03"}

# Objects whose create event moves them from where the room places them: object -> (dx, dy)
# (a collapsing block is placed by its top left corner; its sprite's origin is the centre).
# The castle's shortcut door stands 8 lower than placed from its creation on.
MOVED_AT_CREATE = {"oLube2Wall": (16, 16), "oCastleShortcutdoor": (0, 8)}

# The save point of every map cell marked S: room -> (object, the cell's index along the
# room). Each area's shrines share one look.
SAVE_POINTS = {
    "rmForest05": ("SavePoint", 1), "rmForest11B": ("SavePoint", 0),
    "rmForest16": ("SavePoint", 1),
    "rmCity02": ("SavePoint2", 1), "rmCity11": ("SavePoint2", 0),
    "rmChurch03": ("SavePoint2", 0), "rmChurch08": ("SavePoint2", 1),
    "rmChurch15": ("SavePoint2", 1),
    "rmCells05B": ("SavePoint3", 0), "rmCells06": ("SavePoint3", 0),
    "rmCells09": ("BrokenSavePoint", 0), "rmCells19": ("SavePoint3", 1),
    "rmGarden02": ("SavePoint4", 1), "rmGarden04B": ("SavePoint4", 1),
    "rmGarden05": ("SavePoint4", 0),
    "rmExile03": ("SavePoint5", 0), "rmExile18": ("SavePoint5", 0),
    "rmExile23": ("SavePoint5", 1),
    "rmPaint01": ("SavePoint5", 0), "rmPaint08": ("SavePoint5", 0),
    "rmCourtyard": ("SavePoint6", 2),
    "rmCastle01": ("SavePoint6", 0), "rmCastle11B": ("SavePoint6", 0),
    "rmCastle12": ("SavePoint6", 1),
}


def spread(total, weights):
    """`total` shared out in proportion to `weights`, largest remainders first."""
    whole = sum(weights)
    shares = [total * w // whole for w in weights]
    order = sorted(range(len(weights)), key=lambda i: (-(total * weights[i] % whole), i))
    for i in order[:total - sum(shares)]:
        shares[i] += 1
    return shares


def castle_lights():
    """The castle's lights: the wall candles along the rooms rmCastle12 to rmCastle36, by
    their screens; the chandelier of the first hall; desk lamps and big candles in rooms of
    their own."""
    rooms = {}
    halls = ["rmCastle%02d" % n for n in range(12, 37)]
    screens = [2, 5, 2, 2, 1, 3, 2, 2, 2, 1, 5, 1, 2, 3, 3, 1, 2, 2, 2, 1, 1, 1, 2, 2, 3]
    for room, n in zip(halls, spread(148, screens)):
        rooms.setdefault(room, []).append(("oCastleWallCandle", n))
    rooms.setdefault("rmCastle01", []).append(("oCastleChandelier", 1))
    for room, n in (("rmCastle02", 2), ("rmCastle05", 2), ("rmCastle07", 1),
                    ("rmCastle09", 1), ("rmCastle14", 1), ("rmCastle17", 2),
                    ("rmCastle21", 1), ("rmCastle26", 1)):
        rooms.setdefault(room, []).append(("oCastleDeskLamp", n))
    for room, n in (("rmCastle03", 1), ("rmCastle10", 2), ("rmCastle13", 1),
                    ("rmCastle15", 1), ("rmCastle20", 1), ("rmCastle23", 1),
                    ("rmCastle29", 1), ("rmCastle35", 1)):
        rooms.setdefault(room, []).append(("oCastleBigCandle", n))
    return rooms


# Instances the game counts by room without giving their positions, beyond those the
# manifest places: room -> [(object, how many more)].
SCATTERED = castle_lights()
# Objects that throw a player who lands on them (the jump pads): laid this many tiles clear of
# ladders and of the room's side edges, where players arrive falling or take a run-up to an
# exit.
CLEAR_OF_ARRIVALS = {"oJumpPad": 4}
# Objects that throw a player who steps on them, laid this many tiles clear of the foes on their
# ground (whose boxes a player walks up to, to strike them from either side): a pad in front of
# a foe bounced her up on every walk in to strike it.
CLEAR_OF_FOES = {"oJumpPad": 6}
for _room, _entries in {
    "rmForest12C": [("poison_geyser", 2)], "rmForest15": [("poison_geyser", 3)],
    "rmWinterForest03": [("poison_geyser", 4)],
    "rmForest10": [("oCentipede", 7)], "rmForest12B": [("oCentipede", 4)],
    "rmCastle28": [("oCastleMaidenStatue", 2)], "rmCastle34": [("oCastleMaidenStatue", 2)],
    "rmCastle36": [("oCastleMaidenStatue", 1)],
    "rmPaint09": [("oSkeletonEnemyGuard", 1)],
    "rmPaint16": [("oSkeletonEnemyGuard", 1), ("oSkeletonEnemySniper", 1)],
    "rmPaint21": [("oSkeletonEnemyGuard", 1), ("oSkeletonEnemyPatrol", 2)],
    "rmPaint24": [("oSkeletonEnemyGuard", 2), ("oSkeletonEnemySniper", 1)],
    "rmCastle13": [("oSkeletonEnemyGuard", 1)],
    "rmCastle24": [("oSkeletonEnemyGuard", 1), ("oSkeletonEnemySniper", 1)],
    "rmPaint03": [("oSkeletonEnemySniper", 1)], "rmPaint23": [("oSkeletonEnemySniper", 1)],
    "rmCastle06": [("oSkeletonEnemySniper", 1), ("oSkeletonEnemyPatrol", 1)],
    "rmCastle08": [("oSkeletonEnemySniper", 1)], "rmCastle18": [("oSkeletonEnemySniper", 1)],
    "rmPaint12": [("oSkeletonEnemyPatrol", 1)], "rmPaint13": [("oSkeletonEnemyPatrol", 1)],
    "rmPaint18": [("oSkeletonEnemyPatrol", 2)], "rmPaint19": [("oSkeletonEnemyPatrol", 1)],
    "rmPaint27": [("oSkeletonEnemyPatrol", 2)], "rmCastle11": [("oSkeletonEnemyPatrol", 1)],
    "rmCastle14": [("oSkeletonEnemyPatrol", 1)], "rmCastle29": [("oSkeletonEnemyPatrol", 1)],
    "rmCastle33": [("oSkeletonEnemyPatrol", 1)],
}.items():
    SCATTERED.setdefault(_room, []).extend(_entries)
# Foes of a kind that stand one to a room of several screens, each in the screen of its own
# given here (zone column), not all in the room's first screen: room -> {object: column}. In
# rmCastle13 the Guard, the slug spider and the mini Ruzoz would all stand just inside its
# door from rmCastle12, the Guard facing the door and seeing her come in, and the spider
# crawling at her between them, with no room for her to keep out of the Guard's reach; in
# rmCastle11 and rmCastle29 the Patrol would stand just inside the door from rmCastle10 and
# rmCastle26 and slash her back out of it as she comes in.
SCREEN_OF = {"rmCastle13": {"oSlugSpider": 1, "oSkeletonEnemyGuard": 2, "oMiniRuzoz": 3},
             "rmCastle11": {"oSkeletonEnemyPatrol": 2},
             "rmCastle29": {"oSkeletonEnemyPatrol": 1}}
# The bubble spawners of the rooms with water and of the castle's first halls: 47 in all.
for _room in ("rmCastle01", "rmCastle02", "rmCells05", "rmCells05B", "rmCells07", "rmCells08",
              "rmCells12", "rmCells13", "rmCells14", "rmCells14B", "rmCells14C", "rmCells21",
              "rmCity20", "rmCity21", "rmStaffRoll5"):
    SCATTERED.setdefault(_room, []).append(("EnviroBubbleFxBoss", 3))
SCATTERED.setdefault("rmCastle02Debug", []).append(("EnviroBubbleFxBoss", 2))

# How a scattered object stands: on the ground (the default), on a wall above the ground,
# hung under the top of its screen, or (an object without a sprite) just above the ground.
WALL, CEILING = "wall", "ceiling"
STANDING = {"oCastleWallCandle": WALL, "oCastleChandelier": CEILING}
# The cells' floating debris (96 x 96, drifting slowly up for as long as the room lasts) hangs
# under the top of its screen: on the ground it stood in front of what stands there, a save
# point's shrine and bell among them, which a room one screen wide has no room to keep it from.
STANDING.update({name: CEILING for name in ("oCellsProp1", "oCellsProp2", "oCellsProp3")})
WALL_HEIGHT = 64            # how far above the ground a wall light hangs
# The blocks that hang under the top until she passes under them, then drop (or fly along a
# probe's line) onto what is below: no ground is laid under them, whose first platform would
# hold a block where it hangs and hide her from its sight.
DROPPING = ("oPress", "oBigPress", "oStalkerPress", "oMazzelNPC")
# The box an actor stands on when its create event sets a mask of its own.
MASKS = {"oSkeletonEnemyGuard": "sSkeletonMask", "oSkeletonEnemySniper": "sSkeletonMask",
         "oSkeletonEnemyPatrol": "sSkeletonMask"}

# The winter forest's tiles: room -> (all its tiles, those on the winter tile set). Tiles
# beyond the ground's are a dim backdrop behind it.
WINTER_TILES = {"rmWinterForest02": (405, 13), "rmWinterForest03": (299, 2),
                "rmWinterForest04": (402, 15), "rmWinterForest05": (144, 8)}

# The gates: solids that close a passage until their opener (a switch, a lever, a key, the
# crest fragments, a fight won elsewhere) opens them. The ground never steps over a gate: it
# is raised to the gate's foot and no higher, with its steps on both sides so the heroine
# walks up to the gate from either side, and a wall stands on the gate from its top to the
# top of its zone row, so nobody jumps over it while it is closed: gate -> whether it gets
# that wall. Every gate gets one: the paint block door and the house door stand by a side
# exit's edge with their tops a double jump above the ground beside them, and the crest
# gate's wall stands over the edge but higher than a player arrives (a jump pad in front of
# the gate would throw her over it without one). The doorway an open gate leaves is the
# gate's own height, higher than the heroine.
GATES = {
    "ArabellaWall1": True, "oPinaBlockDoor": True, "oFogGate2": True,
    "oChurchLockedDoor": True, "oFloristLockedDoor": True, "oCinderLockedDoor": True,
    "oChoirLockedDoor": True, "oGardenLockedDoor": True, "oDevLockedDoor": True,
    "oZovizHouseLockedDoor": True,
}
# Rows the tool joins to the next by no ladder: the way between them goes round through a
# gate. The house behind the city's locked door (rmCity07's upper row) is entered only through
# that door; its lower row has ways of its own (the street beside it, the room below).
# (room, row) -> why.
NO_LADDER_DOWN = {("rmCity07", 0): "the house behind its locked door"}

# The platform elevators: object -> (its upper stop, its lower stop, the side of its shaft a
# landing stands on at its lower stop or 0). An elevator rests at one of its stops (it moves
# to the stop on the player's side five frames after a room starts) and travels its shaft
# between them, carrying her: no ladder comes through its box at either stop, where it would
# stand in the ladder, and a floor its shaft runs through is one-way platforms over the
# shaft, which she rides up through. The forest elevator's lower stop stands 80 pixels over
# its row's floor: a landing a tile wide beside it, level with its top, with the ground's
# steps down from it, lets her onto it there; at its upper stop the room's own block beside
# the shaft is the ground she steps off onto.
ELEVATORS = {"ElevatorTest": (160, 384, -1), "oGardenElevator": (112, 1024, 0),
             "oCastleElevator": (144, 992, 0)}


def elevator_shafts(room, world):
    """The elevators of `room`: [(the box at its upper stop, at its lower stop, the side of
    its lower landing)]."""
    shafts = []
    for i in room.kept:
        b = world.box(i) if i["object"] in ELEVATORS else None
        if b:
            miny, maxy, side = ELEVATORS[i["object"]]
            shafts.append(((b[0], miny, b[2], miny + b[3] - b[1]),
                           (b[0], maxy, b[2], maxy + b[3] - b[1]), side))
    return shafts

# Gates across a ladder: hatches (doors lying across their zone above the floor) that slide
# aside, off the ladder's column, once their lever is thrown. A hatch closes the ladder of its
# zone's exit up, from below: the ladder runs up the door's left edge column, so the closed
# door stops a climber (who jumping off a ladder rises too little to get round it) and the
# open one stands clear of it; a player coming down that ladder steps off the hatch and drops
# beside it. The door's open place is ground the floor steps over, like a placed block.
# gate -> how far it slides to the right when it opens, in pixels.
LADDER_GATES = {"oPinaMetalDoor": 48}

# Doors standing through the floor between two zone rows, on the ladder that joins them (the
# castle's shortcut door makes that ladder itself, behind the door, and slides off it once its
# lever is thrown): gate -> how far it slides to the right when it opens, in pixels. The
# ladder between the rows runs down the door's left edge column. The upper row's ground is
# raised flat from a tile left of the ladder through the door's open place, to the tile over
# the open place's top: a player steps down onto a ladder only with no solid under any part of
# her, so the ground beside the ladder's opening lies level with it, and the steps down from
# that landing stand a tile or more clear of the opening.
ROW_DOORS = {"oCastleShortcutdoor": 48}

# The shortcuts: doors and walls across one way of a loop, opened from behind (by the plate
# that stands beside a door on the side it opens from, by a lever elsewhere in the room, by a
# bomb's blast: the cinder blocks by the explosive barrel laid beside them on the side of the
# room's exit); the one paint door never opens and is jumped over. Each stands on the ground
# across its passage like a gate: shortcut -> (whether it gets a wall over it, the plate that
# stands on the same ground as the door or None). A door without a wall stands a tile deep in
# the ground, with a landing a tile wide on each side, flat, to jump it from. A column of gates
# stands as one, a gap of up to a tile between two of them included (the cinder blocks): the
# ground is raised to the lowest's foot and the wall stands over the highest.
SHORTCUTS = {
    "oPinaShortcutDoor1": (True, "oPlatePinaShorcut1"),
    "oPinaShortcutDoor2": (True, "oPlatePinaShorcut2"),
    "ZovizCityShortcutDoor": (True, "PressurePlate2"),
    "oGardenWall": (True, None),
    "oBuriedTownShortcut": (True, None),
    "oCinderShortcut": (True, None),
    "oPinaDoor": (False, None),
}
# Openers the game places above the tool's floor that the heroine strikes from the ground:
# the ground is raised under them to their foot, so they stand on it as the levers laid on
# the floor do, and her swing, which sweeps in front of her from her feet to above her
# head, meets them from the ground beside them.
SET_ON_GROUND = {"Lever2"}


# The blocks that stand or vanish with the area a room counts as, where they close a side
# exit: the winter junction's column along its left edge shuts the way into the winter forest
# while the room counts as the forest. Each stands on the ground across its passage like a
# gate, with a wall over it: block -> whether it gets that wall.
AREA_GATES = {"oCieleDoor2": True}

# Exits up whose ladder column the room's own layout fixes: (room, zone column, zone row) ->
# the ladder's left edge within the zone; the exit down that leads back shares it. The winter
# junction's way down from the forest comes down onto the strip beside the barrier that turns
# the room to winter (x 288 to 320), so a player who comes in from above meets the strip and
# the way on into the winter forest opens before her. The castle room of the slug spider
# that stands facing left at x 192 (rmCastle27) has its way up behind the spider, right of
# it: a ladder beside its front would come down into the reach of its stab.
EXIT_COLUMNS = {("rmWinterForest01", 0, 0): 288, ("rmCastle27", 0, 0): 272}


def gate_wall(name):
    """Whether object `name`, a gate or a shortcut, gets a wall over it; None when it is
    neither."""
    if name in GATES:
        return GATES[name]
    if name in AREA_GATES:
        return AREA_GATES[name]
    if name in SHORTCUTS:
        return SHORTCUTS[name][0]
    return None


def shortcut_landings(room, world):
    """The ground raised beside a shortcut door: (left, right, the door's box, how far above
    the door's foot), from the door's columns through its plate's at its foot, or a tile on
    each side of a door without a wall at a tile above its foot."""
    landings = []
    for door in room.kept:
        if door["object"] not in SHORTCUTS:
            continue
        walled, plate = SHORTCUTS[door["object"]]
        b = world.box(door)
        if b and not walled:
            landings.append((b[0] - TILE, b[2] + TILE, b, TILE))
        for p in (i for i in room.kept if b and plate and i["object"] == plate):
            pb = world.box(p)
            if pb:
                landings.append((min(b[0], pb[0]), max(b[2], pb[2]), b, 0))
    return landings


# Gates whose closed place closes nothing by itself: what they open is a way over a pit or up
# to a ledge, and the ground makes it so. A bridge that rises and a bar that comes down level
# span a pit (GAP_GATES): the ground under the open gate's place is sunk to a pit of the
# floor's last half tile, and each side of the pit is a lip, flush with the end of the open
# place it meets or left at the floor. While the gate is shut no jump crosses the pit (the
# bridge's is too wide, and its far lip stands above a jump from the pit's floor; the gate's
# bar, raised, stands over its pit), while the near lip is a jump from the pit's floor: a
# heroine who falls in jumps back out the way she came. A platform that rises carries
# her up to a ledge (LEDGE_GATES): the ledge stands beside the platform's risen place, as wide
# as it, on the side of the nearer edge of the room, LEDGE_RISE above its top, so that only
# from the platform does a jump (with the jump in the air) reach it, and from the ground none;
# the ground under the platform and the pit stays sheer, with no steps up the ledge's or the
# lip's wall.
BRIDGE_LINE = 192           # the line the forest bridge's pieces rise about
LEDGE_RISE = 3 * TILE       # how far the ledge stands above the risen platform
FLUSH, LOW = "flush", "low"


def risen_bridge(instance, box):
    """A piece of the forest bridge rises until its top stands as far above the line as the
    piece was placed below it (its room code lowers it after that distance is taken)."""
    top = BRIDGE_LINE - abs(instance["y"] - BRIDGE_LINE)
    return (box[0], top, box[2], top + box[3] - box[1])


def level_bar(instance, box):
    """The castle gate's bar lying level from its hinge: its box unturned."""
    return box


# gate -> (its open place from the placed instance and its box, the lips (left, right)). The
# bridge's low end, two tiles above the floor, keeps its lip at the floor: a lip level with it
# would bring the far one, four tiles above the floor, within a double jump across the pit.
GAP_GATES = {
    "ArabellaBridge1": (risen_bridge, (LOW, FLUSH)),
    "oCastleGate": (level_bar, (FLUSH, FLUSH)),
}
# gate -> how far it rises when it opens, in pixels.
LEDGE_GATES = {"KnightWall": 48}
# Trapdoor leaves: what rests on them (the city's ball) drops through when they open and lies
# on the ground below, so no ladder stands under them (a ball lying on a ladder's opening
# would keep a player from stepping down onto it).
TRAPDOORS = {"CityBallWall", "oUndergroundTrapdoor"}


def gate_grounds(room, world):
    """The ground that GAP_GATES and LEDGE_GATES lay in `room`: (sunk: row -> the pits' columns,
    raised: [(row, column, height)] the lips and ledges, sheer: row -> columns no step raises,
    boxes that no ladder comes through: the pits, the rising platforms' risen places and the
    columns under the TRAPDOORS)."""
    sunk, raised, sheer, keep = {}, [], {}, []
    spans = {}
    for i in room.kept:
        b = world.box(i) if i["object"] in GAP_GATES else None
        if b:
            opened, lips = GAP_GATES[i["object"]]
            o = opened(i, b)
            row = min(room.rows - 1, max(0, (int(o[3]) - 1) // ZONE_H))
            spans.setdefault(row, []).append((o, lips))
    for row, pieces in spans.items():
        pieces.sort(key=lambda p: p[0][0])
        # Pieces side by side make one pit.
        runs = [[pieces[0]]]
        for piece in pieces[1:]:
            if piece[0][0] <= runs[-1][-1][0][2]:
                runs[-1].append(piece)
            else:
                runs.append([piece])
        for run in runs:
            (first, (left, _)), (last, (_, right)) = run[0], run[-1]
            c0, c1 = int(first[0]) // TILE, -(-int(last[2]) // TILE)
            columns = set(range(max(0, c0), min(room.cells, c1)))
            sunk.setdefault(row, set()).update(columns)
            sheer.setdefault(row, set()).update(columns)
            for c, lip, top in ((c0 - 1, left, first[1]), (c1, right, last[1])):
                if 0 <= c < room.cells:
                    raised.append((row, c, int(top) if lip == FLUSH else room.floor(row)))
            keep.append((c0 * TILE, row * ZONE_H, c1 * TILE, room.floor(row) + TILE))
    for i in room.kept:
        b = world.box(i) if i["object"] in LEDGE_GATES else None
        if not b:
            continue
        rise = LEDGE_GATES[i["object"]]
        top = b[1] - rise
        row = min(room.rows - 1, max(0, (int(b[3] - rise) - 1) // ZONE_H))
        width = b[2] - b[0]
        x0 = b[2] if room.width - b[2] <= b[0] else b[0] - width
        for c in range(max(0, int(x0) // TILE), min(room.cells, -(-int(x0 + width) // TILE))):
            raised.append((row, c, int(top) - LEDGE_RISE))
        platform = range(max(0, int(b[0]) // TILE), min(room.cells, -(-int(b[2]) // TILE)))
        sheer.setdefault(row, set()).update(platform)
        keep.append((b[0], top, b[2], b[3] - rise))
    for i in room.kept:
        b = world.box(i) if i["object"] in TRAPDOORS else None
        if b:
            row = min(room.rows - 1, max(0, (int(b[3]) - 1) // ZONE_H))
            keep.append((b[0], b[1], b[2], room.floor(row) + TILE))
    return sunk, raised, sheer, keep


def row_doors(room, world):
    """The doors of ROW_DOORS in `room`: [(the closed door's box, the row of its top)]. Each
    door's open place is a block of the room, and the landing from the door's ladder through
    it one of the room's levels."""
    doors = []
    for i in room.kept:
        b = world.box(i) if i["object"] in ROW_DOORS else None
        if not b:
            continue
        slide = ROW_DOORS[i["object"]]
        opened = (b[0] + slide, b[1], b[2] + slide, b[3])
        row = max(0, int(b[1]) // ZONE_H)
        doors.append((b, row))
        room.blocks.append(opened)
        room.levels.append((b[0] - TILE, opened[2], row,
                            max(row * ZONE_H, int(b[1]) // TILE * TILE)))
    return doors


# Walls that a bomb thrower of their room breaks: (room, wall) -> the thrower. The buried town's
# wall breaks when a bomb touches it, and the green bomber of the room beside it walks toward
# the heroine and throws at her: the ground is raised level from the thrower's feet up to the
# wall's steps, so the thrower walks up to a player who waits at the wall, and its bombs, thrown
# at her from the foot of the steps, meet the wall or her beside it.
BOMBED = {("rmCells17", "oBuriedTownShortcut"): "oBakman"}


def bomber_landings(room, world):
    """The levels BOMBED raises in `room`: [(left, right, row, top)]."""
    levels = []
    for wall in room.kept:
        thrower = BOMBED.get((room.name, wall["object"]))
        wb = world.box(wall) if thrower else None
        for tb in (world.box(i) for i in room.kept if wb and i["object"] == thrower):
            row = min(room.rows - 1, max(0, (int(tb[3]) - 1) // ZONE_H)) if tb else -1
            if row == min(room.rows - 1, max(0, (int(wb[3]) - 1) // ZONE_H)):
                left, right = (tb[0], wb[0]) if tb[0] < wb[0] else (wb[2], tb[2])
                levels.append((left, right, row, int(tb[3]) // TILE * TILE))
    return levels


# More of the same tables, one file per part of the world, in tools/rooms/placements/*.json:
#   "laid":      {room: [[object, x, y] or [object, x, y, {more instance members}]]}
#   "scattered": {room: [[object, how many]]}
#   "standing":  {object: "wall" | "ceiling"}
#   "masks":     {object: sprite}
#   "moved_at_create": {object: [dx, dy]}
#   "reached":   [object name prefixes a player must be able to reach]
PLACEMENTS = pathlib.Path(__file__).resolve().parent / "placements"


def load_placements():
    global REACHED
    for path in sorted(PLACEMENTS.glob("*.json")):
        extra = json.loads(path.read_text())
        for room, rows in extra.get("laid", {}).items():
            LAID.setdefault(room, []).extend(tuple(r) for r in rows)
        for room, rows in extra.get("scattered", {}).items():
            SCATTERED.setdefault(room, []).extend(tuple(r) for r in rows)
        STANDING.update(extra.get("standing", {}))
        MASKS.update(extra.get("masks", {}))
        MOVED_AT_CREATE.update({k: tuple(v) for k, v in extra.get("moved_at_create", {}).items()})
        REACHED = REACHED + tuple(extra.get("reached", []))



def load(name):
    return json.loads((DATA / name).read_text())


def descends(objects, name, ancestors):
    """Whether object `name` is one of `ancestors` or has one among its parents (`objects`:
    the manifest's objects by name)."""
    seen = set()
    while name and name not in seen:
        if name in ancestors:
            return True
        seen.add(name)
        name = objects.get(name, {}).get("parent")
    return False


class Room:
    """One room's placed instances and the ground laid under them, row by row."""

    def __init__(self, world, data):
        self.data = data
        self.name = data["name"]
        self.kept = [i for i in data.get("instances", []) if not world.generated(i)]
        self.kept += world.laid(self.name)
        self.width, self.height = data["width"], data["height"]
        self.columns = max(1, -(-self.width // ZONE_W))
        self.rows = max(1, -(-self.height // ZONE_H))
        self.cells = -(-self.width // TILE)
        # Ceilings over an edge column, matching the wall over a gate at the edge of the room
        # beyond a side exit: (x0, y0, x1, y1).
        self.ceilings = []
        # Every placed solid but the gates, the mechanisms built on solids included (a
        # moving or breaking platform: the ground steps over it).
        self.blocks = [b for b in (world.box(i) for i in self.kept
                                   if world.descends(i["object"], {"oSolid"}) and
                                   gate_wall(i["object"]) is None and
                                   i["object"] not in LADDER_GATES and
                                   i["object"] not in GAP_GATES and
                                   i["object"] not in ROW_DOORS) if b]
        # The gates across a ladder: (the closed gate's box, the row of its top); their open
        # places are blocks.
        self.ladder_gates = []
        for i in self.kept:
            b = world.box(i) if i["object"] in LADDER_GATES else None
            if not b:
                continue
            slide = LADDER_GATES[i["object"]]
            self.ladder_gates.append((b, max(0, int(b[1]) // ZONE_H)))
            self.blocks.append((b[0] + slide, b[1], b[2] + slide, b[3]))
        # Ground raised level over a stretch of a row: (left, right, row, its top).
        self.levels = []
        self.row_doors = row_doors(self, world)
        self.levels += bomber_landings(self, world)
        # The gates, each with the wall over it: (the gate's box, its row, the wall's box or
        # None when it gets none or reaches the top of its row).
        self.gates = []
        for i in self.kept:
            b = world.box(i) if gate_wall(i["object"]) is not None else None
            if not b:
                continue
            row = min(self.rows - 1, max(0, (int(b[3]) - 1) // ZONE_H))
            walled = gate_wall(i["object"]) and b[1] > row * ZONE_H
            self.gates.append((b, row, (b[0], row * ZONE_H, b[2], b[1]) if walled else None))
        self.stack_gates()
        self.landings = shortcut_landings(self, world)
        # An opener set on the ground stands on a block a tile high under its foot.
        for i in self.kept:
            b = world.box(i) if i["object"] in SET_ON_GROUND else None
            if b:
                self.blocks.append((b[0], b[3], b[2], b[3] + TILE))
        if self.name in OWN_FLOORS:
            self.blocks = []
        # Every placed enemy: a standing one stops a walker (one that stays where it is
        # placed never moves out of the way), so no ladder starts where one stands.
        self.enemies = [b for b in (world.box(i) for i in self.kept
                                    if world.descends(i["object"], {"oEnemy"})) if b]
        # The ground's top, per row and per column of tiles: the floor, raised under every
        # placed block that would stop a walker or leave it too little room to jump a step,
        # with steps of one tile on both sides; raising the ground can bring the blocks
        # above into reach, so this goes on until nothing changes. Blocks near the top of
        # a row stay where they are. Over the edge column of a side exit nothing stands
        # within a jump's reach of the ground: a player arrives there at the height she left
        # the other room at, walking, jumping or falling, and must not arrive in a block.
        self.edges = {}      # row -> the edge columns of its side exits
        for (zx, zy, side, _, _, _) in world.exits.get(self.name, []):
            if side in (0, 1) and zy < self.rows:
                self.edges.setdefault(zy, set()).add(self.edge(side))
        self.sunk, self.raised, self.sheer, self.spanned = gate_grounds(self, world)
        self.shafts = elevator_shafts(self, world)
        for upper, lower, side in self.shafts:
            self.spanned += [upper, lower]
            row = min(self.rows - 1, max(0, (int(lower[1]) - 1) // ZONE_H))
            if side and lower[1] < self.floor(row) - TILE:
                x0 = lower[0] - TILE if side < 0 else lower[2]
                self.levels.append((x0, x0 + TILE, row, int(lower[1])))
                # The shaft under the stop keeps the floor: no step climbs into it.
                self.sheer.setdefault(row, set()).update(
                    range(int(lower[0]) // TILE, -(-int(lower[2]) // TILE)))
        self.ground = []
        self.merged = [set() for _ in range(self.rows)]
        for row in range(self.rows):
            self.ground.append([self.floor(row)] * self.cells)
            self.settle(row)
        self.ladders = []    # (x, top, bottom)
        self.openings = {}   # row -> {x: the top of a platform in the floor}
        self.pits = set()    # columns of the bottom row's floor that are an exit down
        self.cat_ways = []   # (x0, x1, top of the highest platform, the ground under it)

    def stack_gates(self):
        """A gate under another stands with it as one: the wall over the lower one would
        stand in the higher, so only the highest gets one."""
        def overlaps(a, b):
            return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]
        self.gates = [(b, row, wall if wall and not any(overlaps(wall, g) for g, _, _ in self.gates)
                       else None) for (b, row, wall) in self.gates]

    def on_gate(self, box):
        """Whether another gate stands right under the gate `box`, or no more than a tile
        under it (a gap no player fits through): the two close their passage as one."""
        return any(g is not box and g[0] < box[2] and box[0] < g[2] and -1 < g[1] - box[3] <= TILE
                   for (g, _, _) in self.gates)

    def settle(self, row):
        """Raises the ground of `row` under the blocks it has to carry (see __init__), with
        its steps; whether anything changed."""
        top = self.floor(row)
        heights = self.ground[row]
        merged = self.merged[row]
        edges = self.edges.get(row, set())
        changed, any_change = True, False
        # A gate stands on the ground: raised to its foot, no higher.
        for (x0, y0, x1, y1), at, _ in self.gates:
            if at == row and y1 < top + TILE and not self.on_gate((x0, y0, x1, y1)):
                foot = max(row * ZONE_H, int(y1) // TILE * TILE)
                for c in range(max(0, int(x0) // TILE), min(self.cells, -(-int(x1) // TILE))):
                    if foot < heights[c]:
                        heights[c] = foot
                        any_change = True
        any_change = self.land(row, heights) or any_change
        for x0, x1, at, foot in self.levels:
            for c in range(max(0, int(x0) // TILE), min(self.cells, -(-int(x1) // TILE))):
                if at == row and foot < heights[c]:
                    heights[c] = foot
                    any_change = True
        any_change = self.sink_and_raise(row, heights) or any_change
        sunk = self.sunk.get(row, set())
        while changed:
            changed = False
            for i, (x0, y0, x1, y1) in enumerate(self.blocks):
                if i in merged or y0 >= top or y1 <= row * ZONE_H:
                    continue
                columns = range(max(0, int(x0) // TILE), min(self.cells, -(-int(x1) // TILE)))
                at_edge = any(c in edges and y1 > heights[c] - REACH for c in columns)
                if y0 < row * ZONE_H + 3 * TILE and not at_edge:
                    continue
                if at_edge or any(y1 > heights[c] - CLEARANCE for c in columns):
                    merged.add(i)
                    for c in columns:
                        if c not in sunk:
                            heights[c] = min(heights[c], max(row * ZONE_H, int(y0) // TILE * TILE))
                    changed = True
            changed = self.steps(heights, self.sheer.get(row, set())) or changed
            any_change = any_change or changed
        return any_change

    def sink_and_raise(self, row, heights):
        """Sinks the pits of `row` under the gates that span them and raises their lips and the
        ledges beside the rising platforms (see GAP_GATES); whether anything changed."""
        changed = False
        for c in self.sunk.get(row, ()):
            if heights[c] != self.floor(row) + PIT:
                heights[c] = self.floor(row) + PIT
                changed = True
        for at, c, height in self.raised:
            if at == row and height < heights[c]:
                heights[c] = height
                changed = True
        return changed

    def land(self, row, heights):
        """Raises the ground of `row` from each shortcut door through its plate to the door's
        foot, so the plate lies on the ground she walks up to the door on; whether anything
        changed."""
        changed = False
        for x0, x1, door, above in self.landings:
            at = min(self.rows - 1, max(0, (int(door[3]) - 1) // ZONE_H))
            if at != row or door[3] >= self.floor(row) + TILE:
                continue
            foot = max(row * ZONE_H, int(door[3]) // TILE * TILE - above)
            for c in range(max(0, int(x0) // TILE), min(self.cells, -(-int(x1) // TILE))):
                if foot < heights[c]:
                    heights[c] = foot
                    changed = True
        return changed

    def floor(self, row):
        return row * ZONE_H + FLOORS.get(self.name, {}).get(row, FLOOR)

    def edge(self, side):
        return 0 if side == 0 else self.cells - 1

    def clear(self, x, row, reach_up, reach_down, margin=0, raised=False):
        """Whether a ladder column at x is clear of placed blocks (and `margin` pixels on each
        side of it) and of raised ground (`raised`: from the ground's top, raised or not)."""
        c = x // TILE
        if not 0 <= c < self.cells:
            return False
        top = self.ground[row][c] if raised else self.floor(row)
        if self.ground[row][c] != top:
            return False
        # Two ladders in one column that meet at a floor would make one: a climber could
        # not stop at the floor between them.
        if any(lx == x and ly0 <= top + reach_down + TILE and top - reach_up - TILE <= ly1
               for (lx, ly0, ly1) in self.ladders):
            return False
        # A walker lines up with a ladder's middle before it climbs on: an enemy of this row
        # standing over the ladder would keep it off.
        if any(x0 < x + TILE and x < x1 and
               min(self.rows - 1, max(0, int(y1) // ZONE_H)) == row
               for (x0, y0, x1, y1) in self.enemies):
            return False
        return all(not (x0 < x + TILE + margin and x - margin < x1 and top - reach_up < y1 and
                        y0 < top + reach_down)
                   for (x0, y0, x1, y1) in self.blocks + self.closed())

    def closed(self):
        """The boxes of the gates and of the walls over them, and of the pits, rising
        platforms and trapdoors' columns of gate_grounds."""
        return ([b for (gate, _, wall) in self.gates for b in (gate, wall) if b] +
                [gate for (gate, _) in self.ladder_gates + self.row_doors] +
                self.spanned)

    def door_column(self, row):
        """The column of the ladder from `row` down to the next that a door stands on; None
        when no door stands between those rows."""
        return next((int(b[0]) for (b, at) in self.row_doors if at == row), None)

    def gated_ladder(self, zx, row):
        """The column of the ladder of zone (zx, row)'s exit up that a hatch closes; None when
        no hatch stands across it."""
        for (x0, y0, x1, y1), at in self.ladder_gates:
            if at == row and zx * ZONE_W <= x0 < (zx + 1) * ZONE_W:
                return int(x0)
        return None

    def flat_around(self, x, row):
        """Whether the floor of `row` lies flat, away from the room's edges, over the column
        at x and the one on each side of it."""
        c = x // TILE
        return all(1 <= n < self.cells - 1 and self.ground[row][n] == self.floor(row)
                   for n in (c - 1, c, c + 1))

    def steps(self, heights, sheer=frozenset()):
        """No neighbour lower than a tile: steps on both sides of every raised column, but for
        the `sheer` columns (a pit's, a rising platform's), which keep their walls."""
        changed = False
        again = True
        while again:
            again = False
            for c in range(self.cells):
                for n in (c - 1, c + 1):
                    if 0 <= n < self.cells and n not in sheer and heights[n] - heights[c] > TILE:
                        heights[n] = heights[c] + TILE
                        again = changed = True
        return changed


OFFSETS = [LADDER_X + d * TILE for d in (0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6)]


class World:
    def __init__(self, exits):
        self.exits = exits
        self.sprites = {s["name"]: s for s in load("sprites.json")["sprites"]}
        self.objects = {o["name"]: o for o in load("objects.json")["objects"]}
        self.next_id = FIRST_ID
        self.placed = []
        self.laid_count = 0

    def new_id(self):
        self.next_id += 1
        return self.next_id

    def descends(self, name, ancestors):
        return descends(self.objects, name, ancestors)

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
        # Where its create event moves it, in pixels whatever its scale.
        dx, dy = MOVED_AT_CREATE.get(instance["object"], (0, 0))
        x0 = instance["x"] + dx + (left - ox) * sx
        x1 = instance["x"] + dx + (right + 1 - ox) * sx
        y0 = instance["y"] + dy + (top - oy) * sy
        y1 = instance["y"] + dy + (bottom + 1 - oy) * sy
        return (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))

    def laid(self, room):
        """The instances of LAID for `room`, with ids of their own."""
        made = []
        for obj, x, y, *more in LAID.get(room, []):
            self.laid_count += 1
            entry = {"x": x, "y": y, "object": obj, "id": LAID_ID + self.laid_count}
            if more:
                entry.update(more[0])
            made.append(entry)
        return made

    def to_reach(self, name):
        """Whether a placed object is one a player walks up to: a character, an enemy, or a
        thing to touch or use."""
        return (self.descends(name, {"oEnemy", "oDialogNPC"}) or
                any(name.startswith(prefix) for prefix in REACHED))

    def generated(self, instance):
        if instance.get("id", 0) >= PLACED_ID:
            return True
        # The plain walls and floors the manifest held before this tool ran.
        return (instance["object"] == "oSolid" and "creation_code" not in instance and
                "id" not in instance and ("xscale" in instance or "yscale" in instance))

    # ---- the whole world ----------------------------------------------------------------

    def lay(self, rooms):
        by_name = {r.name: r for r in rooms}
        cat_rooms = self.cat_rooms()
        exits = [(r, e) for r in rooms for e in self.exits.get(r.name, [])
                 if e[5] in by_name]
        # A side exit and the exit back arrive at the height they leave from: both edges
        # take the higher of their two grounds.
        parent = {}

        def find(k):
            while parent.setdefault(k, k) != k:
                k = parent[k]
            return k

        for r, (zx, zy, side, tx, ty, dest) in exits:
            if side in (0, 1):
                a, b = (r.name, side, zy), (dest, side ^ 1, ty)
                parent[find(a)] = find(b)
        # Raising one edge raises the ground behind it, which can bring more blocks into
        # reach and raise an edge again: on until nothing changes.
        changed = True
        while changed:
            groups = {}
            for key in list(parent):
                name, side, row = key
                room = by_name[name]
                if row < room.rows:
                    height = room.ground[row][room.edge(side)] - row * ZONE_H
                    root = find(key)
                    groups[root] = min(groups.get(root, height), height)
            changed = False
            for key in list(parent):
                name, side, row = key
                room = by_name[name]
                if row < room.rows:
                    c = room.edge(side)
                    height = row * ZONE_H + groups[find(key)]
                    if height < room.ground[row][c]:
                        room.ground[row][c] = height
                        changed = True
            for room in rooms:
                for row in range(room.rows):
                    changed = room.settle(row) or changed
        # A gate at a side exit's edge has a wall over it down to the gate's top: the edge of
        # the room beyond gets a ceiling down to the same height, so that a player crosses
        # only through the doorway and never arrives inside the wall.
        for r, (zx, zy, side, tx, ty, dest) in exits:
            if side not in (0, 1):
                continue
            other = by_name[dest]
            x = r.edge(side) * TILE
            for (_, row, wall) in r.gates:
                if not wall or row != zy or wall[0] >= x + TILE or wall[2] <= x:
                    continue
                ox = other.edge(side ^ 1) * TILE
                top = ty * ZONE_H
                other.ceilings.append((ox, top, ox + TILE, top + (wall[3] - zy * ZONE_H)))
        # An exit up and the exit down that leads back share one ladder column within
        # their zones, so a player who climbs out of one comes up or down the other.
        done = set()
        for r, (zx, zy, side, tx, ty, dest) in exits:
            if side not in (2, 3) or (r.name, zx, zy, side) in done:
                continue
            other = by_name[dest]
            ends = [(r, zx, zy, side), (other, tx, ty, side ^ 1)]
            # A hatch across the exit's ladder, or the room's own layout, decides its column.
            gated = [(e[0].gated_ladder(e[1], e[2]), e[1]) for e in ends if e[3] == 2]
            gated = [x - zx_end * ZONE_W for x, zx_end in gated if x is not None]
            gated += [EXIT_COLUMNS[(e[0].name, e[1], e[2])] for e in ends
                      if e[3] == 2 and (e[0].name, e[1], e[2]) in EXIT_COLUMNS]
            offset = gated[0] if gated else next(
                (o for o in OFFSETS if all(self.fits(*end, o) for end in ends)), LADDER_X)
            for end in ends:
                if (end[0].name, end[1], end[2], end[3]) not in done:
                    self.ladder(*end, offset)
                    done.add((end[0].name, end[1], end[2], end[3]))
        for room in rooms:
            for row in range(0 if room.name in OWN_FLOORS else room.rows - 1):
                if (room.name, row) in NO_LADDER_DOWN:
                    continue
                # Where the floor lies flat on both sides if there is such a place.
                spots = [zc * ZONE_W + o for zc in range(room.columns) for o in OFFSETS
                         if room.clear(zc * ZONE_W + o, row, 0, ZONE_H)]
                # With no column clear down to the floor, the one whose ground lies lowest:
                # the ladder starts from that ground, which stays a step from its neighbours.
                lowest = max(((room.ground[row][(zc * ZONE_W + o) // TILE], -n, zc * ZONE_W + o)
                              for n, (zc, o) in enumerate((zc, o) for zc in range(room.columns)
                                                          for o in OFFSETS)
                              if zc * ZONE_W + o < room.width and
                              room.clear(zc * ZONE_W + o, row, 0, ZONE_H, 0, raised=True)),
                             default=(0, 0, LADDER_X))
                x = next((x for x in spots if room.flat_around(x, row)),
                         spots[0] if spots else lowest[2])
                # A door through the floor between the rows stands on their one ladder.
                door = room.door_column(row)
                x = x if door is None else door
                top = room.ground[row][x // TILE]
                # The opening in the floor is a tile wider than the ladder on each side where
                # the floor lies flat: a player steps down onto a ladder only with no solid
                # under any part of her, and she may stand anywhere over the ladder's width
                # when she does.
                for dx in (-TILE, 0, TILE):
                    n = (x + dx) // TILE
                    if dx == 0 or (1 <= n < room.cells - 1 and room.ground[row][n] == top):
                        room.openings.setdefault(row, {})[x + dx] = top
                # Down to the ground of the next row under it: its floor, the ground raised
                # there, or the platform of an exit down half a tile lower than the floor.
                bottom = room.ground[row + 1][x // TILE]
                if (row + 1 == room.rows - 1 and x // TILE in room.pits and
                        bottom == room.floor(row + 1)):
                    bottom += PIT
                room.ladders.append((x, top, bottom))
            if room.name in cat_rooms:
                self.lay_cat_ways(room)
            # The floors an elevator's shaft runs through: one-way platforms over it.
            for upper, lower, _ in room.shafts:
                for row in range(room.rows):
                    top = room.floor(row)
                    if not upper[1] < top < lower[3]:
                        continue
                    for c in range(max(1, int(upper[0]) // TILE),
                                   min(room.cells - 1, -(-int(upper[2]) // TILE))):
                        if room.ground[row][c] == top:
                            room.openings.setdefault(row, {})[c * TILE] = top
            self.place(room)
            self.build(room)
            self.scenery(room)

    def cat_rooms(self):
        """The rooms of CAT_SCENES: each scene's room and every room reached from it along the
        exits, up to the room where she turns back and no further."""
        rooms = set()
        for start, back in CAT_SCENES.items():
            rooms.add(start)
            open_ = [start]
            while open_:
                name = open_.pop()
                if name == back:
                    continue
                for (_, _, _, _, _, dest) in self.exits.get(name, []):
                    if dest not in rooms:
                        rooms.add(dest)
                        open_.append(dest)
        return rooms

    def lay_cat_ways(self, room):
        """A cat's way beside every ladder up of the room (between two of its floors, or out
        of its top): a stack of platforms three tiles wide, a tile clear of the ladder, on the
        first side where it fits. Under a floor, the floor's opening widens over the stack."""
        for (lx, y0, y1) in list(room.ladders):
            if y1 > room.height:
                continue    # a ladder out of the bottom: a cat drops through its platform
            above = max(0, y0)
            ground = room.ground[min(room.rows - 1, (y1 - 1) // ZONE_H)][lx // TILE]
            for x0 in (lx + 2 * TILE, lx - 4 * TILE):
                x1 = x0 + 3 * TILE
                if not self.cat_way_fits(room, lx, x0, x1, above, ground):
                    continue
                room.cat_ways.append((x0, x1, above + CAT_TOP, ground))
                if y0 >= 0:
                    row = y0 // ZONE_H
                    for c in self.beside(lx, x0, x1):
                        room.openings.setdefault(row, {})[c * TILE] = y0
                break
            else:
                sys.exit("%s: no room for a cat's way beside the ladder at x %d" %
                         (room.name, lx))

    @staticmethod
    def beside(lx, x0, x1):
        """The columns from the ladder at lx (not its own) to the far side of x0 to x1."""
        return range(min(x0, lx + TILE) // TILE, max(x1, lx) // TILE)

    def cat_way_fits(self, room, lx, x0, x1, above, ground):
        """Whether a cat's way fits from x0 to x1 beside the ladder at lx: inside the room
        and off its edge columns, on the ground at the ladder's foot (`ground`) and as high,
        under a flat floor at `above` from the ladder to the stack's far side (the ladder's
        head, unless that is the room's top), clear of other ladders and of every placed
        block, gate and enemy between."""
        if x0 < TILE or x1 > room.width - TILE:
            return False
        below = room.ground[min(room.rows - 1, (ground - 1) // ZONE_H)]
        if any(below[c] != ground for c in range(x0 // TILE, x1 // TILE)):
            return False
        if above > 0 and any(room.ground[above // ZONE_H][c] != above
                             for c in self.beside(lx, x0, x1)):
            return False
        if any(ox != lx and ox - TILE < x1 and x0 < ox + 2 * TILE and oy0 < ground and
               above < oy1 for (ox, oy0, oy1) in room.ladders):
            return False
        return not any(bx0 < x1 and x0 < bx1 and by0 < ground and above < by1
                       for (bx0, by0, bx1, by1) in room.blocks + room.closed() + room.enemies)

    def fits(self, room, zx, zy, side, offset):
        x = zx * ZONE_W + offset
        if zy >= room.rows or x >= room.width:
            return False
        if side == 2:
            return room.clear(x, zy, room.floor(zy) + TILE, 0)
        # A player steps down onto the ladder from the platform over the exit anywhere over
        # its width: no block stands on the platform beside it.
        return room.clear(x, zy, 0, 4 * TILE, TILE)

    def ladder(self, room, zx, zy, side, offset):
        if zy >= room.rows:
            return
        x = zx * ZONE_W + offset
        top = room.floor(zy)
        if side == 2:
            # Down to the floor, or to the lower platform where the zone is also an exit
            # down; in a room with floors of its own, down to its lowest, through the open
            # rows above it.
            if room.name in OWN_FLOORS:
                top = room.floor(room.rows - 1)
            elif 0 <= x // TILE < room.cells:
                # Into the ground it stands on, raised or not.
                top = room.ground[zy][x // TILE]
            room.ladders.append((x, -3 * TILE, top + PIT))
        elif zy == room.rows - 1:
            # The zone's floor is a one-way platform a little lower than the floor: a player
            # who comes up from the room below, wherever along the zone, rises through it
            # and lands on it; the ladder goes down through it and out of the bottom.
            room.openings.setdefault(zy, {})[x] = top
            first = zx * ZONE_W // TILE
            # The room's own edge columns keep the floor's height: a side exit leaves and
            # arrives at that height.
            room.pits.update(range(max(1, first), min(room.cells - 1, first + ZONE_W // TILE)))
            # The ladder stands a tile above the platform: a player who comes up it from
            # the room below climbs on past the platform and steps off onto it.
            room.ladders.append((x, top + PIT - TILE, room.height + 3 * TILE))

    # ---- placed instances without a position ---------------------------------------------

    def place(self, room):
        """The save point of the room's marked cell and the counted instances the game gives
        no position for, each on the ground of its screen, away from ladders, exits and one
        another."""
        # (row, left, right, what it is) of what stands on the ground already
        taken = []
        for instance in room.kept:
            b = self.box(instance)
            if b and self.to_reach(instance["object"]):
                row = min(room.rows - 1, max(0, int(b[3]) // ZONE_H))
                kind = self.standing_kind(instance["object"])
                # A foe up on a ledge or a platform is no foe of the ground below it.
                cell = min(room.cells - 1, max(0, int(b[0] + b[2]) // 2 // TILE))
                if kind == "foe" and abs(b[3] - room.ground[row][cell]) > TILE:
                    kind = None
                taken.append((row, b[0], b[2], kind))
        if room.name in SAVE_POINTS:
            obj, cell = SAVE_POINTS[room.name]
            zone = (cell, 0) if room.rows == 1 else (0, cell)
            self.stand(room, obj, [zone], 1, taken, within_zone=True)
        zones = [(zx, zy) for zy in range(room.rows) for zx in range(room.columns)]
        for obj, count in SCATTERED.get(room.name, []):
            column = SCREEN_OF.get(room.name, {}).get(obj)
            self.stand(room, obj, [z for z in zones if column in (None, z[0])], count, taken)

    def standing_kind(self, obj):
        """What a thing on the ground is to what is laid beside it: a save point ("shrine"),
        which nothing stands in front of even in a crowded room (it would hide the shrine and
        its bell, and take the blows struck at the bell); a foe ("foe"); or anything else
        a pad that throws her up ("pad"), which foes keep clear of as it keeps clear of them;
        or anything else (None)."""
        if self.descends(obj, {"SavePoint"}):
            return "shrine"
        if obj in CLEAR_OF_FOES:
            return "pad"
        return "foe" if self.descends(obj, {"oEnemy"}) else None

    def stand(self, room, obj, zones, count, taken, within_zone=False):
        """`count` instances of `obj` shared out over `zones`, evenly along each."""
        how = STANDING.get(obj)
        sprite = self.sprites.get(MASKS.get(obj) or self.objects[obj].get("sprite") or "")
        if sprite:
            left, top, right, bottom = sprite.get("bbox", [0, 0, sprite["width"] - 1,
                                                           sprite["height"] - 1])
            ox, oy = sprite.get("x_origin", 0), sprite.get("y_origin", 0)
        else:
            left, top, right, bottom, ox, oy = 0, 0, TILE - 1, TILE - 1, 0, 0
        width = right + 1 - left
        alone = how is None
        # A solid hung under the ceiling of a zone that a player falls into from the room
        # above (a top zone with an exit up) would catch her at the room's top edge, held
        # inside it: such a solid hangs in another zone, or, in a room of no other zone, on
        # a wall above the ground instead (clear of what stands there), where she lands on
        # it clear of the edge.
        if how == CEILING and self.descends(obj, {"oSolid"}):
            from_above = {(zx, zy) for (zx, zy, side, _, _, _) in self.exits.get(room.name, [])
                          if side == 2 and zy == 0}
            zones = [z for z in zones if z not in from_above] or zones
            if all(z in from_above for z in zones):
                how, alone = WALL, True
        # What throws a player up goes in a zone without an exit up, or it throws her out
        # through the room's top.
        if obj in CLEAR_OF_ARRIVALS:
            up = {(zx, zy) for (zx, zy, side, _, _, _) in self.exits.get(room.name, [])
                  if side == 2}
            zones = [z for z in zones if z not in up] or zones
        for (zx, zy), n in zip(zones, spread(count, [1] * len(zones))):
            for k in range(n):
                want = zx * ZONE_W + (2 * k + 1) * ZONE_W // (2 * n) - width // 2
                within = (zx * ZONE_W, (zx + 1) * ZONE_W) if within_zone else None
                x0, ground = self.spot(room, zy, want, width, alone, taken, within,
                                       CLEAR_OF_ARRIVALS.get(obj, 0), self.standing_kind(obj))
                if how == CEILING:
                    y = zy * ZONE_H + TILE
                elif how == WALL:
                    y = ground - WALL_HEIGHT
                else:
                    y = ground - (bottom + 1 - oy)
                if alone:
                    taken.append((zy, x0, x0 + width, self.standing_kind(obj)))
                # An object its create event moves is placed that far back.
                dx, dy = MOVED_AT_CREATE.get(obj, (0, 0))
                entry = {"x": x0 - left + ox - dx, "y": y - dy, "object": obj,
                         "id": PLACED_ID + len(self.placed) + 1}
                self.placed.append(entry)
                room.kept.append(entry)

    def spot(self, room, row, want, width, alone, taken, within=None, clear=0, kind=None):
        """The left edge nearest `want` (within the room, clear of its side exits, and inside
        the columns `within` when given) where `width` pixels of flat ground lie away from
        ladders (and, when `alone`, from what stands there already), and that ground's top;
        the plain floor first, then raised ground, then the platform over an exit down,
        then right beside a ladder; `want` itself when no place fits, or, where that is in
        front of the room's save point (or, for a pad or a foe, too near a foe or a pad), the
        nearest place away from the save point (and those). `clear` tiles are kept from the room's sides
        and from ladders in every try, when any place fits so; a pad (`kind` "pad") keeps
        CLEAR_OF_FOES from the foes on the ground, and a foe from the pads, in every try."""
        apart = {"pad": "foe", "foe": "pad"}.get(kind)
        near_foes = [t for t in taken if t[3] == apart] if apart else []
        foes = max(CLEAR_OF_FOES.values()) * TILE if near_foes else 0
        shrines = [t for t in taken if t[3] == "shrine"]
        for keep in ((clear, 0) if clear else (0,)):
            found = self.spot_clear(room, row, want, width, alone, taken, within, keep,
                                    near_foes, foes)
            if found:
                return found
        _, _, first = self.span(room, want, width, within, 2 * TILE)
        if alone and (any(r == row and a - TILE < first + width and first < b + TILE
                          for (r, a, b, _) in shrines) or
                      any(r == row and a - foes < first + width and first < b + foes
                          for (r, a, b, _) in near_foes)):
            found = self.spot_clear(room, row, want, width, True, shrines, within, 0,
                                    near_foes, foes)
            if found:
                return found
        return first, room.ground[row][min(room.cells - 1, max(0, first // TILE))]

    @staticmethod
    def span(room, want, width, within, margin):
        """The lowest and highest left edges `margin` pixels in from the room's sides (and
        inside the columns `within` when given), and `want` brought within them."""
        lo, hi = margin, room.width - margin - width
        if within:
            lo, hi = max(lo, within[0]), min(hi, within[1] - width)
        return lo, hi, min(max(want // 4 * 4, lo), max(lo, hi))

    def spot_clear(self, room, row, want, width, alone, taken, within, clear, foes=(), apart=0):
        """spot's search with `clear` tiles kept from the sides and ladders and `apart` pixels
        from the `foes`; None when no place fits."""
        lo, hi, first = self.span(room, want, width, within, max(2, clear) * TILE)
        for plain, over_pit, near in ((True, False, 2), (False, False, 2), (False, True, 2),
                                      (False, True, 0)):
            for step in range(0, room.width, 4):
                for x0 in (first - step, first + step):
                    if lo <= x0 <= hi and self.fits_at(room, row, x0, width, alone, taken,
                                                       plain, over_pit, max(near, clear)) and \
                            not any(r == row and a - apart < x0 + width and x0 < b + apart
                                    for (r, a, b, _) in foes):
                        top = room.ground[row][x0 // TILE]
                        pit = row == room.rows - 1 and x0 // TILE in room.pits
                        return x0, top + PIT if pit and top == room.floor(row) else top
        return None

    def fits_at(self, room, row, x0, width, alone, taken, plain, over_pit, near):
        """Whether `width` pixels from x0 make a place (see spot): `near` tiles kept from
        either side of a ladder."""
        columns = range(x0 // TILE, -(-(x0 + width) // TILE))
        heights = {room.ground[row][c] for c in columns}
        pits = {c in room.pits for c in columns} if row == room.rows - 1 else {False}
        if len(heights) != 1 or len(pits) != 1 or (pits.pop() and not over_pit):
            return False
        if any(c in room.sunk.get(row, ()) for c in columns):
            return False
        if plain and heights.pop() != room.floor(row):
            return False
        if any(lx - near * TILE < x0 + width and x0 < lx + (near + 1) * TILE
               for (lx, _, _) in room.ladders):
            return False
        return not (alone and any(r == row and a - TILE < x0 + width and x0 < b + TILE
                                  for (r, a, b, _) in taken))

    def scenery(self, room):
        """The winter rooms' backdrop: dim tiles behind the ground, spread evenly over the
        cells above it, up to the room's count, the last ones on the winter tile set."""
        if room.name not in WINTER_TILES:
            return
        total, winter = WINTER_TILES[room.name]
        tiles = room.data.get("tiles", [])
        free = [(c, y) for row in range(room.rows) for c in range(room.cells)
                for y in range(row * ZONE_H, room.ground[row][c], TILE)]
        wanted = total - len(tiles)
        chosen = [free[i * len(free) // wanted] for i in range(wanted)] if wanted > 0 else []
        for n, (c, y) in enumerate(chosen):
            tile = {"x": c * TILE, "y": y,
                    "background": "tiles1_hell" if n >= wanted - winter else TILESET,
                    "left": SCENERY_TILE[0], "top": SCENERY_TILE[1], "width": TILE,
                    "height": TILE, "depth": SCENERY_DEPTH, "id": self.new_id(),
                    "colour": SCENERY_COLOUR}
            tiles.append(tile)
        room.data["tiles"] = tiles

    # ---- one room -----------------------------------------------------------------------

    def build(self, room):
        made = []
        for row in range(0 if room.name in OWN_FLOORS else room.rows):
            top = room.floor(row)
            heights = room.ground[row]
            openings = room.openings.get(row, {})
            pits = room.pits if row == room.rows - 1 else set()
            c = 0
            while c < room.cells:
                x = c * TILE
                if c in pits and heights[c] == top:
                    run = c
                    while run < room.cells and run in pits and heights[run] == top:
                        run += 1
                    made.append(("oPlatform", x, top + PIT, (run - c) * TILE, TILE))
                    c = run
                    continue
                if x in openings:
                    # Over raised ground a ladder's opening lies at the height the ladder
                    # starts from, hollow below.
                    made.append(("oPlatform", x, openings[x], TILE, TILE))
                    c += 1
                    continue
                run = c
                while (run < room.cells and heights[run] == heights[c] and
                       run * TILE not in openings and not (run in pits and heights[run] == top)):
                    run += 1
                made.append(("oSolid", x, heights[c], (run - c) * TILE,
                             top + TILE - heights[c]))
                c = run
        for (x, y0, y1) in room.ladders:
            made.append(("oLadder", x, y0, TILE, y1 - y0))
        # The cats' ways: from the top down to the ground, evenly apart, no more than a jump.
        for (x0, x1, top, ground) in room.cat_ways:
            steps = -(-(ground - top) // STAIR)
            for k in range(steps):
                made.append(("oPlatform", x0, top + (ground - top) * k // steps, x1 - x0, TILE))
        for (x0, y0, x1, y1) in [wall for (_, _, wall) in room.gates if wall] + room.ceilings:
            x0, y0, x1, y1 = (int(v) for v in (x0, y0, x1, y1))
            made.append(("oSolid", x0, y0, x1 - x0, y1 - y0))

        # Ground under the characters, enemies and things to reach (switches, plates,
        # collectibles) placed above the floor, and a stack of one-way platforms up to it,
        # one jump apart.
        for instance in room.kept if room.name not in OWN_FLOORS else []:
            if not self.to_reach(instance["object"]) or instance["object"] in DROPPING:
                continue
            b = self.box(instance)
            if not b:
                continue
            feet = int(b[3])
            row = min(room.rows - 1, max(0, feet // ZONE_H))
            if room.floor(row) - feet <= TILE or feet < 0:
                continue
            if any(x0 < b[2] and b[0] < x1 and feet <= y0 < feet + TILE
                   for (x0, y0, x1, y1) in room.blocks):
                continue
            left = max(0, int(b[0]) // TILE * TILE)
            right = min(room.width, max(left + 3 * TILE, -(-int(b[2]) // TILE) * TILE))
            # Never across a ladder (a climber would stop under it): cut back to the side
            # of the ladder that still holds the thing placed.
            for (lx, _, _) in room.ladders:
                near, far = lx - TILE, lx + 2 * TILE
                if near < right and left < far:
                    if near - left >= right - far:
                        right = near
                    else:
                        left = far
            if right - left < TILE or not (left < b[2] and b[0] < right):
                continue
            ground = min(room.ground[row][c] for c in range(left // TILE, right // TILE))
            step = -(-feet // TILE) * TILE
            while step < ground - TILE:
                made.append(("oPlatform", left, step, right - left, TILE))
                step += STAIR

        # A ladder the room places itself above the floor begins at a floor and stands on
        # the ground: a one-way platform over its top, a tile wider on each side, and a ladder
        # of the tool's beside it in its column, from its top down to the ground under it (a
        # player steps down onto a ladder only where it reaches well below her feet).
        for instance in room.kept:
            b = self.box(instance) if instance["object"] == "oLadder" else None
            if not b:
                continue
            x0, y0, x1, y1 = (int(v) for v in b)
            row = min(room.rows - 1, max(0, (y1 - 1) // ZONE_H))
            if y1 < room.floor(row):
                ground = room.ground[row][x0 // TILE]
                if row == room.rows - 1 and x0 // TILE in room.pits and ground == room.floor(row):
                    ground += PIT
                made.append(("oPlatform", x0 - TILE, y0, x1 - x0 + 2 * TILE, TILE))
                made.append(("oLadder", x0, y0, x1 - x0, ground - y0))

        past = PAST_THE_SIDES.get(room.name, 0)
        for k, (obj, x0, y0, w, h) in enumerate(made):
            if past and obj == "oSolid":
                grown_left = x0 <= 0
                grown_right = x0 + w >= room.data["width"]
                made[k] = (obj, x0 - past * grown_left, y0,
                           w + past * (grown_left + grown_right), h)

        data = room.data
        data["instances"] = room.kept + [self.instance(*m) for m in made]
        tiles = [t for t in data.get("tiles", []) if t.get("id", 0) < FIRST_ID]
        for k, (x0, y0, x1, y1) in enumerate(ARENA_CEILINGS.get(room.name, [])):
            ceiling = ("oSolid", x0, y0, x1 - x0, y1 - y0)
            data["instances"].append(self.instance(*ceiling, ident=ARENA_ID + 2 * k))
            tiles.append(self.tile(*ceiling, ident=ARENA_ID + 2 * k + 1))
        for k, (x0, y0, x1, y1) in enumerate(GATE_SILLS.get(room.name, [])):
            sill = ("oSolid", x0, y0, x1 - x0, y1 - y0)
            data["instances"].append(self.instance(*sill, ident=SILL_ID + 2 * k))
            tiles.append(self.tile(*sill, ident=SILL_ID + 2 * k + 1))
        if room.name in ARENAS_AT_THE_FOOT:
            tiles.append(self.tile("oSolid", 0, room.height, room.width, BELOW_THE_FOOT,
                                   ident=BELOW_ID + ARENAS_AT_THE_FOOT.index(room.name)))
        # The room's own plain blocks and platforms are invisible too: they get tiles like
        # the generated ones.
        own = [(i["object"], self.box(i)) for i in room.kept
               if i["object"] in ("oSolid", "oPlatform")]
        tiles += [self.tile(*m) for m in made if m[0] != "oLadder"]
        for obj, b in own:
            if b:
                x0, y0, x1, y1 = (int(v) if v == int(v) else v for v in b)
                tiles.append(self.tile(obj, x0, y0, x1 - x0, y1 - y0))
        if tiles:
            data["tiles"] = tiles
        else:
            data.pop("tiles", None)

    def instance(self, obj, x, y, w, h, ident=None):
        entry = {"x": x, "y": y, "object": obj, "id": ident or self.new_id()}
        if w != TILE:
            entry["xscale"] = w / TILE
        if h != TILE:
            entry["yscale"] = h / TILE
        return entry

    def tile(self, obj, x, y, w, h, ident=None):
        left, top = SOLID_TILE if obj == "oSolid" else PLATFORM_TILE
        entry = {"x": x, "y": y, "background": TILESET, "left": left, "top": top,
                 "width": TILE, "height": TILE, "depth": TILE_DEPTH, "id": ident or self.new_id()}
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
    load_placements()
    world = World(json.loads(pathlib.Path(sys.argv[1]).read_text()))
    files = {path: json.loads(path.read_text())["rooms"]
             for path in sorted((DATA / "rooms").glob("*.json"))}
    world.lay([Room(world, data) for rooms in files.values() for data in rooms])
    for path, rooms in files.items():
        write(path, rooms)


if __name__ == "__main__":
    main()
