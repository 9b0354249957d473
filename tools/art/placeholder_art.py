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
    pickup      diamond    golden yellows (coins, fragments, bugs, item sparkles)
    chest       rectangle  a dark gold box (the chests, shut or open)
    prop        rectangle  dull olives (the decorations a blow breaks)
    hazard      triangle   oranges (spikes, geysers, fire, the enemies' shots and blows)
    door        rectangle  browns (doors, gates, shortcuts, warps)
    platform    rectangle  slate greys (ground, walls, platforms, lifts, bridges)
    effect      ellipse    cyans (sparkles, flashes, particles, lights, the heroine's blows),
                           see-through inside an opaque outline (EFFECT_FILL_ALPHA), so
                           that an effect in front of an actor leaves the actor in sight
    bell        triangle   bronze (the save bell one strikes to save)
    shrine      rectangle  pale teal stones (the save points one prays at)
    backdrop    rectangle  a dark blue, without a caption (the title's picture behind)
    title       rectangle  a pale gold banner (the title picture with the game's name)
    panel       rectangle  a dark blue, without a caption or outline (the boxes, frames and
                           bars that menus and talk draw their texts on)
    plant       triangle   dim greens, see-through as effects are and without a caption
                           (the grass and flowers that sway on the floors, over the ground's
                           edge)
    cover       rectangle  black or white by name (COVERS), without a caption or outline:
                           the blocks that fades and flashes stretch over the whole room
    bar         rectangle  the health bars' pieces (BARS), without a caption or outline: a
                           bright fill of the health left over a dark trough, a light rim
    mark        diamond    a pale gold, without a caption: the menus' spinning cursors and the
                           save notice's icon, small about their origins (MARKS)
    fog         rectangle  a pale blue-grey filling the frame, without a caption or outline
                           (the fog layers' tiles, which tile over the room as one fog)

A few sprites take their kind by name whatever shows them (OWN_KINDS): the save bell is a
thing to strike, not an enemy; the save points are shrines, not characters; the 5-coin
pickup is a coin like the 1-coin one; the black and white blocks are covers, not characters
or effects; the swaying grass and flowers are plants; the ladders' pieces are platforms; the
sprites the choir's code switches to as it opens for its fight are the boss's; the title's
pictures behind its texts are a backdrop and the heroine's title figure is hers; the empty
item icon (BLANK) shows nothing; the fog layers' tiles are fog; the sparks a blow leaves
are effects, whatever strikes, and so are the heroine's leaves and their hit boxes, which
the breakable walls' code tells her blows by. A boss whose frame is narrow (NAME_WIDTH) or too
small for a diamond to hold three letters of its name is drawn as a rectangle, which does; any
other frame too small for a word of its caption shows no writing.

A sprite's kind is what the objects that show it are, never what its name is like: a sprite
belongs to the kind of the objects whose sprite or mask it is, else to the kind of the
objects whose code names it (code_sprites: every sprite constant that an object's code
entries use, directly or through the tables and routines of their sources and the scripts
they call), so that every sprite an enemy sets in any state (walk, jump, throw, hurt, death)
is an enemy's though a character one talks to has sprites of the same stem. Where objects of
several kinds show or name one sprite, a foe's kind comes before a talker's (PRIORITY,
NAMED_PRIORITY); of the sprites the heroine's code names, her effects' are effects; a
family parent's code (oEnemy's) names every striker's sprites and decides none. The blows of
foes (BLOW:
their attack, slash, strike, bite... sprites) are see-through inside their outline, as
effects are, so that both fighters stay in sight while a blow is drawn over them. Sprites
of no kind keep the builder's own colours.

Where the game gives no origin (no x_origin in the manifest), the sprites of the actors that
walk the ground (the heroine, the characters one talks to and the enemies) get the middle of
their bottom edge, so that an actor's mask stands on the ground at its position and its
sprites are drawn on that mask: the sprite and the mask of every such object whose sprite
and mask both lack an origin, and the sprites its code switches to (those of the same stem,
of the default size, but for effects). The heroine's own sprites (sDudo...), whose sizes the
text does not give either, are as large as her collision mask (16 x 32); her crouching mask
stands where that mask does. Bosses keep their origins: their arenas and attack patterns are
laid out on them; so do the few actors of KEPT_ORIGIN.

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
    "chest": ("rectangle", 42, 0.75, 0.70),
    "prop": ("rectangle", 75, 0.35, 0.55),
    "hazard": ("triangle", 25, 0.85, 0.95),
    "door": ("rectangle", 30, 0.60, 0.50),
    "platform": ("rectangle", 215, 0.20, 0.60),
    "effect": ("ellipse", 185, 0.55, 0.95),
    "bell": ("triangle", 35, 0.60, 0.70),
    "shrine": ("rectangle", 170, 0.30, 0.85),
    "backdrop": ("rectangle", 225, 0.45, 0.30),
    "panel": ("rectangle", 230, 0.55, 0.32),
    "title": ("rectangle", 45, 0.30, 0.90),
    "plant": ("triangle", 100, 0.45, 0.55),
    "cover": ("rectangle", 0, 0.00, 0.00),  # the colour is the cover's own (COVERS)
    "fog": ("rectangle", 210, 0.10, 0.90),  # the pale fog the fog layers tile over a room
    "bar": ("rectangle", 0, 0.00, 0.00),  # the colour is the piece's own (BARS)
    "mark": ("diamond", 50, 0.35, 1.00),  # a pale gold: the menus' cursors, a notice's icon
}
EFFECT_FILL_ALPHA = 80  # how opaque an effect's inside is, of 255
# The title page's pictures keep its texts clear: the title picture (256 x 256, over the
# page) is a banner across its upper part, above the prompt at y 160; the heroine's figure
# (133 x 50 at (187, 190)) is a diamond, whose empty corners leave the version (295, 225)
# and the maker's line beside it to be read.
TITLE_ART = {
    "sTitleScreen": {"frame_bboxes": [[24, 40, 231, 119]] * 4},
    "sTitleDudo": {"shape": "diamond"},
    # The tutorial banner (320 x 22, drawn in front of the heroine at the foot of the view:
    # its top frame 193 pixels down, the middle one repeated below it, the bottom one at 208)
    # is a rule along its top, above its lines and icons, so that the heroine and the
    # ground under her feet (224 pixels down) stay in sight.
    "sPlayerHint": {"frame_bboxes": [[0, 0, 319, 1], None, None]},
    # The giant monkey's mask (120 x 100 on its feet, the only size the game gives) hurts with
    # its body, not its frame: the part of the frame behind its blow, which starts 38 pixels in
    # front of it (so 76 wide about its position), and up to 64 pixels over its feet (it strikes a
    # heroine whose feet come within 64 pixels of its own), so that she jumps over it.
    "sBigPlantMask": {"bbox": [22, 36, 97, 99]},
    # Rudodoz's body-sized mask (BODY_MASKS) fills its box to the corners, as it is kept in the
    # game's data: her blows from the floor meet it anywhere under the boss.
    "sRudodozMask": {"shape": "rectangle"},
    # The ladders' pieces (drawn at depth 1, in front of the ground) are see-through bands, outline
    # and all, so that the ground a ladder rises through, where the heroine stands at its
    # top, stays in sight.
    **{name: {"fill_alpha": EFFECT_FILL_ALPHA, "label": False}
       for name in ["sLadder"] + ["sLadderSet%d" % n for n in range(1, 6)]},
    # The new game screen's ornament (16 x 16 at (160, 34)) is a rule along its top edge,
    # between the page title and the choice's name centred at y 40 below it.
    "sUIThing": {"frame_bboxes": [[0, 0, 15, 2]]},
    # A volume row's bar frame (48 x 32 at the row's x + 245, the row's y) is a trough around
    # the fill its code draws in it (2 to 31 across, 2 to 9 down), inside the row's 12 pixels,
    # so that it leaves the next row's value in sight.
    "sSettingsSoundBar": {"frame_bboxes": [[0, 0, 33, 11]]},
}
# Bosses' sprites larger than the collision masks their code gives them (sprite: mask): the
# art is a rectangle over the mask's box alone, so that a boss is seen where it can strike
# and be struck; the sprites keep their sizes, origins and boxes.
BOSS_BODIES = {
    "sEroIdle": "sEroMask", "sEroAttack": "sEroMask",
    "sQueen1Idle": "sQueen1Mask", "sQueen2Front": "sFinalQueenMask",
    "sMosquitoIdle": "sMosquitoIdleMask", "sMosquitoBite": "sMosquitoMask2",
    "sBigPlantWalk": "sBigPlantMask",
}
# Bosses' masks the game does not size, made the size of a body: mask -> (width, height,
# x_origin, y_origin). Rudodoz rests 64 pixels over the floor of her second arena, her mask
# hanging from her position: a 16 x 16 box there was out of reach of a heroine's blow from
# the floor; 48 high, it comes down to her head, and 32 wide, it is centred on the boss.
BODY_MASKS = {"sRudodozMask": (32, 48, 16, 0)}
# The Arsonist's sprites are drawn with their origin at his feet, and his whip's box reaches
# up to 37 pixels over them: his mask and the sprites of his body (which the game does not
# size) are a body of the heroine's size standing on his position, so that the whip and his
# body strike her where he stands and her blows and shots meet him over the floor.
BODY_MASKS.update({name: (16, 32, 8, 32) for name in (
    "sArsonistMask", "sArsonistIdle", "sArsonistToCharge", "sArsonistCharge", "sArsonistStab",
    "sArsonistFire", "sArsonistWalk", "sArsonistBackdash", "sArsonistHurt")})
# The skeletons stand their sprites on their feet, see from their eyes and spit their
# fireballs 32 pixels over them, and their front box is as high: their mask and body sprites
# (given no size of their own) are the heroine's size too, so that her arrows, let go 26
# pixels over her feet, meet a skeleton on her floor.
BODY_MASKS.update({name: (16, 32, 8, 32) for name in (
    "sSkeletonMask", "sSkeletonIdle", "sSkeletonIdle2", "sSkeletonWalk", "sSkeletonSlash",
    "sSkeletonFire", "sSkeletonHurt", "sSkeletonHurt2")})
# The slug spider sees and strikes from its feet: its sight box reaches 32 pixels over and
# under its position, its front box and its stab rise from it up to 32 pixels, and its charge
# glows 16 pixels over it. Its mask and body sprites (of no size of their own) are a body of
# the heroine's size on its position, so that it stands on its floor and its stab, 1 to 6
# pixels over its feet, meets her there in front of it, crouched or standing.
BODY_MASKS.update({name: (16, 32, 8, 32) for name in (
    "sSlugSpiderMask", "sSlugSpiderIdle", "sSlugSpiderWalk", "sSlugSpiderStab",
    "sSlugSpiderHurt", "sSlugSpiderIdle2")})
# Deva's position is the middle of her body's top edge, and her body is low and wide: her orbs
# circle the point 8 pixels under her position, the middle of a body 16 high; she is kept 32
# pixels from the arena's sides, where the fog gates (16 wide) stand, as a body 32 wide; and at
# her defeat her mask is taken from her sprite only once her position is 8 pixels past the thin
# floor laid at y 672, so that the mask, hanging from her position, lies wholly below it and
# she falls on out of the room. The stone blocks she throws up from her position start a tile
# over her floor, clear of it. A standing arrow (26 pixels over the heroine's feet) flies over
# her; the crouched one (14 over them) meets her.
BODY_MASKS.update({name: (32, 16, 16, 0) for name in (
    "sDevaIdle", "sDevaHop", "sDevaFall", "sDevaPanic", "sDevaJump", "sDevaSpin")})
# Zidivu's and Verazuva's second form's strikes reach from 42 pixels over their position (the
# high slash) down to 23 under it (the low slash and both ground strikes, which rise from the
# floor): their feet are 24 pixels under their position. Their bodies (which the game does not
# size) are the heroine's, 16 x 32 standing on that floor, their position 8 pixels under their
# top in the middle of their width, where their lunges start 8 pixels ahead.
BODY_MASKS.update({name: (16, 32, 8, 8) for name in (
    "sZidivuMask", "sZidivuIdle", "sZidivuHurt", "sZidivuRoll", "sMagIdle2", "sMagHurt")})
# Silk hovers with her position some 40 pixels over her arena's floor (her intro figure is made
# 8 pixels over her trigger and she keeps to its height): her body, of the heroine's size (the
# game gives it none), hangs from that point, the middle of its top edge, so that a standing
# blow and arrow meet her and her clones where they hover.
BODY_MASKS.update({name: (16, 32, 8, 0) for name in (
    "sSilkMask", "sSilkIdle", "sSilkHurt", "sSilkAttack")})
# Duva's head is its body bone, which the figure holds 53 pixels over the controller's feet and
# 40 in front of them, drawn mirrored with the figure: its mask reaches from there down to the
# mouth its spray leaves from (32 over the floor, 64 in front), 24 x 24 from the bone's point.
BODY_MASKS["sPPMask1"] = (24, 24, 0, 0)
# Foes the game sizes by what they do from their bodies. The statue stands its sprite (64 high)
# on its feet and charges and sheds its pieces 32 over them, at its middle, and spits its
# clouds 8 ahead of its position: a body 16 x 64 on its feet, which the mimic takes too after a
# landing. The mini Ruzoz stands its sprite on its feet and looks out (its scanner) from 20 over
# them: the heroine's size on its feet. The shadow assassin's claw reaches from 7 over its
# position to 16 under it, where its feet are: the heroine's size about that point. The mother
# ladybug's mask is a box smaller than the ladybug drawn (48 x 48 about its centre): half its
# size about that centre. The himehorn's mask stands where its sprite does, on its feet.
BODY_MASKS.update({name: (16, 64, 8, 64) for name in ("sStatueEnemyMask", "sStatueEnemyMask2")})
BODY_MASKS.update({name: (16, 32, 8, 32) for name in ("sMiniRuzozMask", "sMiniRuzozHurt")})
BODY_MASKS.update({"sAssassinMask": (16, 32, 8, 16), "sBigLadybugMask": (24, 24, 12, 12),
                   "sHimemask": (16, 16, 8, 16)})
# Rodori's position is the middle of a body 32 pixels high: its landing's curse clouds rise 16
# pixels under it (its feet on the floor) and its shock wave is made 128 - 16 pixels over it;
# its ground slash begins when she is 16 to 112 pixels in front of it and up to 32 over or under
# its position, and it is kept 32 pixels from the arena's sides, where the fog gates (16 wide)
# stand. Its body is 32 x 32 about its position; its intro and defeat figures, which stand
# where it is made and where it fell, the same.
BODY_MASKS.update({name: (32, 32, 16, 16) for name in (
    "sRodoriMask", "sRodoriJumpMask", "sRodoriIdle", "sRodoriHurt1", "sRodoriSlam",
    "sRodoriAttack", "sRodoriAttackAir", "sRodoriPlunge", "sRodoriBuff", "sRodoriBuff2",
    "sRodoriBackflip", "sRodoriJump", "sRodoriPreJump", "sRodoriDash", "sRodoriIntro1",
    "sRodoriIntro2", "sRodoriIntro3", "sRodoriIntro4", "sRodoriDeath")})
# The Queen's first form hangs from the top centre of her figure (64 high): her floor splash
# leaves 58 pixels under her position when she lands, its two sheets 16 to either side of it,
# so her body is 32 x 58 from that point, down to the floor she lands on. Bouncing as the big
# triangle she is as large as the triangle drawn, 48 x 48 about its centre.
BODY_MASKS.update({"sQueen1Mask": (32, 58, 16, 0), "sQueenBigTriangleMask": (48, 48, 24, 24)})
# Duva's links and tail tip ride on the points of their bones, which follow one another 15 to
# 17 pixels apart along the chain in its rest pose and in its slam: each is a link of that
# spacing about its point (a box from its corner lay inside the head's and took its blows).
BODY_MASKS.update({name: (16, 16, 8, 8) for name in ("sPPMask2", "sPPPart1", "sPPPart2", "sPPTail")})
# The choir's balls and leaves leave from the boss's own point (her charge flash marks it)
# and its rain drops from the marked spot over her; the leaves circle the boss and turn their
# masks as they spin: each is 16 x 16 about its point, as the choir's first attack is.
BODY_MASKS.update({name: (16, 16, 8, 8) for name in ("sChoirBall1", "sChoirAttack2", "sChoirBall2")})
# The frore, drawn 48 x 48 about its centre, drops its icicles from its position and turns 16
# pixels short of the room's sides: a body 32 x 32 about that point. The save bell swings from
# its pivot, drawn 32 x 32 about its centre: its box is the bell drawn.
BODY_MASKS.update({"sFroreEnemyMask": (32, 32, 16, 16), "sSaveBellMask": (32, 32, 16, 16)})
# Masks the game gives no size that strike as another it does size: the blood arrow flies and
# strikes as the plain arrow, whose mask is 24 x 16 about its middle with a point 5 x 5 ahead of
# it, level with its flight.
SAME_BOX = {"sBigArrowMask": "sArrowMask"}
# The attacks whose boxes the game does not size, made to reach where the game strikes: sprite
# -> (width, height, x_origin, y_origin). The box fills the frame.
STRIKE_BOXES = {
    # Rodori's bolt is made 32 pixels over the top of the room, over her x give or take 48
    # pixels, and strikes in its steps 50 to 54 without moving: a column of her width centred on
    # its x, from where it is made down to the top of the arena's floor (224).
    "sLighting": (16, 256, 8, 0), "sLightingMask": (16, 256, 8, 0),
    # Rodori's shock wave is made 128 - 16 pixels over the boss where its leap lands, and the
    # landing's curse clouds rise up to 64 pixels to either side of it: 128 wide, centred on the
    # landing, from where it is made down to the floor under the boss's feet.
    "sRodoriImpact": (128, 128, 64, 0), "sRodoriImpactMask": (128, 128, 64, 0),
    # Rodori's swords reach the rectangle its ground slash looks for her in: from 16 to 112
    # pixels in front of the boss (its sprites face toward smaller x) and from 32 over to 32
    # under its position.
    "sRodoriAttackMask": (96, 64, 112, 32), "sRodoriAttackAirMask": (96, 64, 112, 32),
    # Duva's claw and tail ride 44 and 40 pixels in front of its controller (which stands on its
    # feet and always faces left, so that the boxes, mirrored, reach on to the left) and 32 and
    # 12 over its floor. The claw reaches from there down to the floor and on to the mouth its
    # spray leaves from, 64 pixels in front; the tail, swept low, reaches 128 pixels in front,
    # where she must stand for the slam to be chosen (nearer, it claws).
    "sPPBodyAttackMask": (20, 32, 0, 0), "sPPBodyAttack2Mask": (88, 12, 0, 0),
    # Deva's energy pillar is made 20 pixels left of and 48 pixels over the point of the block
    # beside it, her position, the top of her body (16 high): 40 x 64 from its top-left corner,
    # centred on the block and standing on her floor.
    "sprite241": (40, 64, 0, 0),
}
# Frame counts the game implies: the bolt shows its frame `type` (1 to 3); Rodori's ground
# slash sounds at its frames 5 and 14, its boss sprite and its sword's mask running together;
# the air slash still shows at step 20, when the boss plunges, and where it lands (some 24 steps
# at 0.4 frames a step).
FRAMES = {"sLighting": 4, "sRodoriAttack": 14, "sRodoriAttackMask": 14,
          "sRodoriAttackAir": 10, "sRodoriAttackAirMask": 10}
# Hit boxes that strike in some of their frames only (sprite -> the first and last, the other
# frames empty): the ground slash's two cuts, from its first sound (frame 4 shown as the frame
# counter passes 4) to its second (frame 13).
STRIKING_FRAMES = {"sRodoriAttackMask": (4, 13),
                   # Duva's claw from its sound (frame 5) to its last frame, the tail's from its
                   # sound (frame 10): what shows before is the strike's wind-up.
                   "sPPBodyAttackMask": (5, 13), "sPPBodyAttack2Mask": (10, 21)}
# The marks drawn beside a menu's letters keep clear of them. The arrows around a choice
# (sSimpleArrow, 8 x 8 with its origin at (4, 0), drawn at the choice's sides and mirrored on
# the right) are a small head pointing outward in the frame's left half, so that the text
# starts or ends at least two pixels beyond the arrow's ink. The spinning cursors and the save
# notice's turning icon are small marks about their origin, clear of the letters that start a
# few pixels to the cursor's right, or end six pixels left of the icon's centre.
ARROW_HEAD = ["........", "...#....", "..##....", ".###....", ".###....", "..##....",
              "...#....", "........"]
DRAWN_ART = {
    "sSimpleArrow": {"pixels": [ARROW_HEAD], "pixel_colours": {"#": 0xFFFFFF}},
}
MARKS = {"sShopCursor": [5, 5, 10, 10], "sSaveNotify": [5, 5, 10, 10]}
# Sprites that show nothing: the empty item icon and mask, drawn where a slot holds no item.
BLANK = ("sNothing",)
# The blocks that fades and flashes stretch over the room: the colour of their cover. The freeze
# notice's band is a black cover too, stretched across the view behind the notice's lines.
COVERS = {"sBlackBlock": 0x000000, "sWhiteBlock": 0xFFFFFF, "sMiddleBlackBox": 0x000000}
# The band is drawn at y 113, whatever the notice; its lines start at y 100 (a fragment's, whose
# second sentence starts two lines lower, down to y 140) or 105 (every other notice's, down to
# 119): a band 48 high hanging 16 over its point (97 to 145) lies under all of them, and grows
# about that point as the notice opens and closes.
BANDS = {"sMiddleBlackBox": (16, 48, 0, 16)}
# The pieces of the health bars (the heads-up display's and a boss's), which their code
# stretches: flat colours without an outline or caption, so that the health left is a bright
# fill from the left over a dark trough where health is lost, inside a light rim, with the
# white trailing bar of a hit between them (0x00BBGGRR).
BAR_RIM, BAR_TROUGH, WHITE = 0xD2BEC8, 0x241828, 0xFFFFFF
BARS = {
    "sPlayerHealth5": 0xB496FF,       # the bar's left end: the heroine's rose
    "sPlayerHealth6": BAR_RIM,        # the band behind the bar: its rim above and below
    "sPlayerHealth4": BAR_RIM,        # the bar's right end
    "sPlayerHealth1_1": BAR_TROUGH,   # the empty bar
    "sPlayerHealth1": BAR_TROUGH,     # the empty bar's caps
    "sPlayerHealth2": 0x6E46FF,       # the health left
    "sPlayerHealth3": WHITE,          # the glint at the fill's tip
    "singlewhitepixel": WHITE,        # the trailing bar of a hit (and any white pixel)
    "sBossHealth1": 0x28141E,         # the boss bar's frame: its trough
    "sBossHealth2": 0x3C3CFF,         # the boss's health left
    "sBossHealth3": 0xC8C8FF,         # the bright edge at the fill's end
}
# Sprites whose kind their name gives: (pattern, kind), the first match holds.
OWN_KINDS = (
    (re.compile(r"^sSaveBell$"), "bell"),
    (re.compile(r"^(sForestSave|sS[Pp]oint\d|sSavePoint\d|sCastleSave|sBrokenSP)$"), "shrine"),
    (re.compile(r"^sMoney2?$"), "pickup"),
    (re.compile(r"^sSmallChest2?$"), "chest"),
    (re.compile(r"^sChoirIdle2Open(ing)?$"), "boss"),
    (re.compile(r"^(%s)$" % "|".join(COVERS)), "cover"),
    (re.compile(r"^(sGrassTest\d|sFlowerTest\d|sUndergroundStaticGrass)$"), "plant"),
    (re.compile(r"^sLadder(Set\d)?$"), "platform"),
    (re.compile(r"^sTitleScreenBG$"), "backdrop"),
    (re.compile(r"^FogBG2?$"), "fog"),
    (re.compile(r"^sHit(Small|Large|Air)$"), "effect"),
    (re.compile(r"^s(Cat)?Leaf(Air)?(Mask)?\d?$"), "effect"),
    (re.compile(r"^(%s)$" % "|".join(MARKS)), "mark"),
    (re.compile(r"^(%s)$" % "|".join(BARS)), "bar"),
    (re.compile(r"^sTitleScreen$"), "title"),
    (re.compile(r"^sTitleDudo$"), "heroine"),
    (re.compile(r"^(sSaveMenuBorder|sFileSelectBg2?|sInventoryBox|sPauseMenuBar|sPlayerHint|"
                r"sUIThing|sInventoryDecoration[12]|sSettingsSoundBar)$"), "panel"),
)
# Captions other than the sprite's name: the open chest an opened chest leaves; Duva's head.
CAPTIONS = {"sSmallChest2": "Open Chest"}
# Duva's figure told apart at a glance (sprite: shape, brightness of the boss's purple, caption
# or None): its head, the body bone that alone is struck, a bright box as large as its mask
# named after the boss; the links of its neck and tail chain small dark boxes and the tail's
# tip a dark point, without writing; the stone each turns to at the defeat darker still.
DUVA_HEAD = ("sPPBody", "sPPBodyAttack", "sPPBodyVomit", "sPPBodyVomitBomb", "sPPBodyDeath")
FIGURE = {
    **{name: ("rectangle", 1.0, "Duva") for name in DUVA_HEAD},
    "sPPGray1": ("rectangle", 0.3, "Duva"),
    "sPPPart1": ("rectangle", 0.4, None), "sPPPart2": ("rectangle", 0.4, None),
    "sPPTail": ("diamond", 0.45, None),
    "sPPGray2": ("rectangle", 0.25, None), "sPPGray3": ("diamond", 0.25, None),
}
BODY_MASKS.update({name: (24, 24, 0, 0) for name in DUVA_HEAD + ("sPPGray1",)})
# The head of each of Duva's attacks is a colour of its own, opaque like the rest of the figure,
# so that the attack shows before it strikes, as the figure's moves time it (sprite: hue,
# saturation in place of the boss's): red as it rears up to claw (the head changes as the claw
# is chosen, 20 steps before the claw's box strikes), poison green as it thrusts forward to
# spray (25 steps before the first cloud) and a darker green as it rears up with its bombs (28
# steps before they are thrown).
FIGURE_HUES = {"sPPBodyAttack": (0, 0.80), "sPPBodyVomit": (110, 0.75),
               "sPPBodyVomitBomb": (140, 0.80)}
# The pieces of one plate drawn side by side under a text (the map's and the item pages'
# title plates: a middle piece repeated, an end at each side) share one colour, so that the
# plate is one band with no seam between its pieces.
PLATES = (("sInventoryDecoration1", "sInventoryDecoration2"),)
# They show their light or stay behind.
UNCAPTIONED = ("effect", "backdrop", "panel", "cover", "plant", "fog", "bar", "mark")
SEE_THROUGH = ("effect", "plant")  # drawn with EFFECT_FILL_ALPHA inside their outline
# No outline either: a frame's pieces join into one box, and a fog layer's tiles into one
# even fog, without a line where two tiles meet.
PLAIN = ("panel", "cover", "fog", "bar")
NAME_WIDTH = 16  # a boss frame this narrow is a rectangle, its art over its whole mask
# The kinds of the foes, whose blows (BLOW) are drawn see-through inside their outline, as
# effects are, so that the fighters stay in sight while a blow is drawn over them.
FOES = ("enemy", "boss", "hazard")
BLOW = re.compile(r"Attack|Atk|Slash|Strike|Swing|Claw|Bite|Whip|Stab|Smash|Slam|Punch|Kick",
                  re.I)
PRIORITY = ("heroine", "boss", "prop", "enemy", "talker", "pickup", "door", "platform", "hazard",
            "effect")
# The same for sprites that code names.
NAMED_PRIORITY = ("boss", "prop", "enemy", "heroine", "effect", "talker", "pickup", "door",
                  "platform",
                  "hazard")
HEROINE_SIZE = (16, 32)
HEROINE_CROUCH = "sPlayerCrouchMask"  # stands where her standing mask does
DEFAULT_SIZE = (16, 16)     # a sprite whose size the game does not give
# The kinds whose sprites without an origin stand on the middle of their bottom edge.
ACTORS = ("heroine", "talker", "enemy")
# Stems of actors that keep their origins: the cat companion's code measures from a point
# above her feet (her strike and talk areas reach 64 pixels below her position, and the
# talking figure she turns into takes her place); the shield imps' throws and the yellow
# mages' escorts are measured from their corners.
KEPT_ORIGIN = ("sRova", "sImpShield", "sYellowMage")
# The coins stand on the middle of their bottom edge too: they are made at a point of their
# maker (the middle of a defeated enemy's box), and a coin whose mask reached below that
# point would start inside the one-way platform under it, which never holds what it overlaps.
COINS = ("sMoney", "sMoney2")

# ---- The fights' attacks ---------------------------------------------------------------
#
# Every fight's damaging kinds look unlike one another and unlike the boss, at a glance: their
# shape says what the attack does and their colour which attack it is, whatever the kinds of the
# sprites' other users (an attack sprite the rooms' foes share keeps the one look):
#
#     form     shape      what it is
#     orb      ellipse    a shot or ball that flies (its core drawn where its box is)
#     blast    diamond    a burst where something lands or explodes
#     column   rectangle  a pillar, bolt, beam, laser, rain drop or shock wave: its whole box
#     cloud    ellipse    poison (green), curse (violet) or fire (orange), see-through inside
#                         an opaque outline, as the cloud grows and fades
#     blade    triangle   a thrown or standing edge (flames, swords, arrows' heads)
#
# Only the pixels drawn change: every sprite keeps its size, origin, frames, box and masks (a
# sprite whose box the builder took from its art keeps that box written out). Where the part
# that strikes is smaller than the frame (the box of the mask its object sets), the frame's
# shape is drawn over that part alone (CORES), so the danger is drawn where its box is.
FORMS = {"orb": "ellipse", "blast": "diamond", "column": "rectangle", "cloud": "ellipse",
         "blade": "triangle"}
# sprite -> (form, hue in degrees, saturation, value)
ATTACKS = {
    # Deva: the orbs of her ring (magenta; their box a 4 x 4 core, which frame 0, drawn added
    # at the orb's alpha as it fades in while the ring forms about her, shows; frame 1 a faint
    # halo at a quarter of it), her aimed shot (gold), the blasts it bursts into (shown by their
    # dark explosions, deep red), the curse clouds of a blast (violet), the energy pillars
    # (yellow columns standing on her floor) and the stone blocks they throw up (grey-brown).
    "sDevaSmallOrb": ("orb", 315, 0.70, 1.00),
    "sDevaAtk": ("blast", 45, 0.85, 1.00),
    "sDarkExplosion": ("blast", 355, 0.80, 0.75),
    "sCurseCloud": ("cloud", 280, 0.65, 0.95),
    "sprite241": ("column", 55, 0.75, 1.00),
    "sBakBlock2": ("column", 25, 0.35, 0.60),
    # Duva: its poison bombs (a dark round bomb, as the rooms' bomb throwers' bombs) and the
    # poison clouds of its spray and of their bursts (a yellowish green, unlike the talkers').
    "sBakBomb": ("orb", 15, 0.70, 0.55),
    "sPoisonCloud": ("cloud", 85, 0.85, 0.85),
    # Rodori: its bolt (a pale yellow column from over the room down to the floor) and its
    # shock wave (an orange-red column over the landing, its whole box); its landing's curse
    # clouds are Deva's.
    "sLighting": ("column", 55, 0.35, 1.00),
    "sRodoriImpact": ("column", 15, 0.80, 0.95),
    # The mosquito boss: its lasers (red beams) and the glare at their end.
    "sBeamCopy2": ("column", 0, 0.85, 1.00),
    "sBeamCopy": ("column", 0, 0.85, 1.00),
    # Vuzor: its balls and bullet rings (sky blue), the small bullets of its second ring
    # (pink), its homing shots (gold edges), its leaves (green) and its rain (blue drops); the
    # bolt is Rodori's.
    "sChoirBall1": ("orb", 200, 0.65, 1.00),
    "sChoirFx1": ("blast", 330, 0.55, 1.00),
    "sChoirAttack1": ("blade", 45, 0.85, 1.00),
    "sChoirBall2": ("blast", 100, 0.70, 0.85),
    "sChoirAttack2": ("column", 225, 0.75, 1.00),
    # The Arsonist: his orb (gold), his fire balls and their glow (red), the fire pillar's
    # pieces (orange columns), the flames on the ground (red-orange, drawn over their foot,
    # where they burn) and the burning clouds (orange).
    "sArsonistBall": ("orb", 48, 0.80, 1.00),
    "sArsonistBall2": ("blast", 0, 0.85, 0.95),
    "sArsonistFx1": ("blast", 0, 0.85, 0.95),
    "sArsonistFx2": ("column", 28, 0.85, 1.00),
    "sFire": ("blade", 12, 0.85, 1.00),
    "oFireCloud": ("cloud", 25, 0.80, 1.00),
    # Zidivu and Verazuva: the ground bursts (orange) and the second form's arrows (violet bars
    # along their flight).
    "sKExplosion": ("blast", 28, 0.85, 1.00),
    "sCenteredArrow": ("column", 270, 0.60, 1.00),
    # The Queen: her triangles (crimson), her three balls (pink), her bullets (orange) and her
    # large bullets (violet), her mega bomb (a white-hot burst).
    "sQueenBigTriangle": ("blade", 345, 0.80, 0.90),
    "sQueenBalls": ("orb", 320, 0.55, 1.00),
    "sQueenBullet1": ("orb", 30, 0.85, 1.00),
    "sQueenBullet2": ("blast", 275, 0.65, 0.95),
    "sQueenMegaBomb": ("blast", 50, 0.25, 1.00),
    # Silk: her projectiles (pale violet, their core where their box is) and her wisps (white).
    "sSilkProjectile": ("orb", 290, 0.40, 1.00),
    "sSilkWisp": ("blast", 60, 0.10, 1.00),
    # The giant monkey's blow (orange, over its box alone), the knight's magic sword (blue
    # blade), Ero's wisps (pale green orbs).
    "sMonkeyAttackMask": ("column", 30, 0.85, 1.00),
    "sKnightMagSword": ("blade", 220, 0.70, 1.00),
    "sWisp": ("orb", 150, 0.45, 0.95),
}
# Attack sprites drawn over the part of their frame that strikes: sprite -> one box per frame
# (a single box stands for every frame), in the frame's pixels.
CORES = {
    # The orb's box (DevaOrbMask's 4 x 4 about the point) and a pixel round it; its halo frame
    # whole.
    "sDevaSmallOrb": [[5, 5, 10, 10], [0, 0, 15, 15]],
    # The shot's glow frame (0) a core about the point, its body frame (1) the whole frame,
    # where the rooms' meteors and waves, which strike with this sprite's own box, strike.
    "sDevaAtk": [[8, 8, 23, 23], [0, 0, 31, 31]],
    # A flame burns at its foot (sFireMask's box), not over the whole frame.
    "sFire": [[2, 18, 12, 31]],
    # Silk's projectile strikes with sSilkProjectileMask's box about its point.
    "sSilkProjectile": [[7, 7, 16, 16]],
    # The arrow strikes along its shaft, its box.
    "sCenteredArrow": [[6, 14, 27, 16]],
}
# Captions of attack sprites large enough to carry a word.
ATTACK_CAPTIONS = {"sprite241": "Pillar", "sRodoriImpact": "Shock Wave",
                   "sQueenMegaBomb": "Mega Bomb", "sQueenBigTriangle": "Triangle",
                   "sQueenBullet2": "Bullet", "sDevaAtk": "Shot", "sBeamCopy": "Laser",
                   "sWisp": "Wisp", "sArsonistFx1": "Fire"}
# The warnings the bosses' code makes before an attack (the charge flash and its ring: Duva's
# before its spray and its tail slam, Deva's before each attack, and others'): a bright warm
# yellow, see-through inside an opaque outline, unlike any effect's cyan.
TELLS = {"sprite87": (50, 0.80, 1.00), "sprite96": (50, 0.80, 1.00)}

# What every fight's damaging kinds show in play: fight -> [(kinds, the sprites that show them,
# why none does)]. Kinds in one row are one thing to a player (a boss's figure, one attack the
# game makes through several objects of one sprite). A kind that the game keeps unseen (its box
# is drawn in debug play alone) shows no sprite, and the row says what warns of it.
UNSEEN_HIT_BOX = "a hit box the game shows in debug play alone"
FIGHTS = {
    "Duva": [
        # The figure (no body of its own) and the head that rides it.
        (("oDuvaBoss", "oPPBody"), ("sPPBody", "sPPBodyAttack", "sPPBodyVomit",
                                    "sPPBodyVomitBomb"), ""),
        (("oPPPart1", "oPPPart2", "oPPPart3", "oPPPart4", "oPPPart5", "oPPPart6", "oPPPart7"),
         ("sPPPart1", "sPPPart2"), ""),
        (("oPPTail",), ("sPPTail",), ""),
        (("oClawAttack",), (), UNSEEN_HIT_BOX + ": the head turns red as the claw rears up"),
        (("oTailAttack",), (), UNSEEN_HIT_BOX + ": the charge flash warns of the slam"),
        (("oPoisonBomb",), ("sBakBomb",), ""),
        (("oEnemyPoison",), ("sPoisonCloud",), ""),
    ],
    "Rodori": [
        (("oRodoriBoss",), ("sRodoriIdle",), ""),
        (("oRodoriThunder",), ("sLighting",), ""),
        (("oRodoriAOE",), ("sRodoriImpact",), ""),
        (("oEnemyCurse",), ("sCurseCloud",), ""),
        (("oRodoriSwordAttack", "oRodoriSwordAttack2"), (), UNSEEN_HIT_BOX + ": the boss's "
         "own slash sprites show its swords"),
    ],
    "Deva": [
        (("oBossDeva",), ("sDevaIdle",), ""),
        (("DevaOrb1",), ("sDevaSmallOrb",), ""),
        (("DevaAtk1",), ("sDevaAtk",), ""),
        (("DevaBomb",), ("sDarkExplosion",), "unseen itself: its dark explosions show where it "
         "bursts"),
        (("oEnemyCurse",), ("sCurseCloud",), ""),
        (("energypillar_fx",), ("sprite241",), ""),
        (("oDevaBakBlock",), ("sBakBlock2",), ""),
    ],
    "Rudodoz": [
        (("oRudodoz",), ("sRudodozHead",), ""),
        # The game gives its three shots Deva's aimed shot's sprite.
        (("RudodozSidewaysOrb", "RudodozMeteorAttack", "RudodozSinAttack"), ("sDevaAtk",), ""),
        (("energypillar_fx",), ("sprite241",), ""),
    ],
    "Mosquito": [
        (("oMosquitoBoss",), ("sMosquitoIdle",), ""),
        (("oMosquitoQuickLaser", "oMosquitoLongLaser"), ("sBeamCopy2", "sBeamCopy"), ""),
        (("oRuzozAttack",), (), UNSEEN_HIT_BOX + ": the boss's bite sprite shows it"),
        (("oEnemyDog",), ("sDog",), ""),
    ],
    "Vuzor": [
        (("oChoirBoss",), ("sChoirIdle2",), ""),
        (("oChoirBall1", "oChoirDanmaku"), ("sChoirBall1",), ""),
        (("oChoirDanmaku2",), ("sChoirFx1",), ""),
        (("oChoirHoming",), ("sChoirAttack1",), ""),
        (("oChoirLeafShield",), ("sChoirBall2",), ""),
        (("oChoirRain",), ("sChoirAttack2",), ""),
        (("oRodoriThunder",), ("sLighting",), ""),
        (("oBombBlast",), (), UNSEEN_HIT_BOX + ": the burst that makes it shows it"),
    ],
    "Arsonist": [
        (("oArsonistBoss",), ("sArsonistIdle",), ""),
        (("oArsonistProjectile",), ("sArsonistBall",), ""),
        (("oArsonistBall",), ("sArsonistBall2", "sArsonistFx1"), ""),
        (("oArsonistPillar",), ("sArsonistFx2",), ""),
        (("oFire",), ("sFire",), ""),
        (("oEnemyFire",), ("oFireCloud",), ""),
        (("oArsonistWhipAttack",), (), UNSEEN_HIT_BOX + ": his stab sprites show the whip"),
    ],
    "Zidivu": [
        (("oZidivuBoss",), ("sZidivuIdle",), ""),
        (("oKExplosion",), ("sKExplosion",), ""),
        (("oZidivuAttack1", "oZidivuAttack2", "oZidivuGroundAttack", "oZidivuGroundAttack2",
          "oMagAttack"), (), UNSEEN_HIT_BOX + ": her own strike sprites show them"),
    ],
    "Verazuva": [
        (("oMagBoss2",), ("sMagIdle2",), ""),
        (("oMagArrow", "oMagArrow2"), ("sCenteredArrow",), ""),
        (("oKExplosion",), ("sKExplosion",), ""),
        (("oMagAttack",), (), UNSEEN_HIT_BOX + ": her own strike sprites show it"),
    ],
    "Queen": [
        (("oQueenBoss1", "oQueenBoss2"), ("sQueen1Idle", "sQueen2Front"), ""),
        (("oQueenAttack1", "oQueenAttack2", "oQueenAttack3", "oQueenDanmaku"),
         ("sQueenBigTriangle",), ""),
        (("oQueen3BallAttack",), ("sQueenBalls",), ""),
        (("oQueenBullet",), ("sQueenBullet1",), ""),
        (("oQueenBullet2",), ("sQueenBullet2",), ""),
        (("oQueenMegaBomb",), ("sQueenMegaBomb",), ""),
        (("oKExplosion",), ("sKExplosion",), ""),
    ],
    "Silk": [
        (("oSilkBoss", "oSilkFakeBoss"), ("sSilkIdle",), ""),
        (("oSilkAttack",), ("sSilkProjectile",), ""),
        (("oSilkAttack2",), ("sSilkWisp",), ""),
    ],
    "Monkey": [
        (("oBossMonkey",), ("sBigPlantWalk",), ""),
        (("oBossMonkeyAttack", "oMonkeyAttack"), ("sMonkeyAttackMask",), ""),
    ],
    "Knight": [
        (("oKnightMiniboss",), ("sKnightIdle",), ""),
        (("oKnightAttack2",), ("sKnightMagSword",), ""),
        (("oKnightAttack",), (), UNSEEN_HIT_BOX + ": the knight's own slash sprites show it"),
    ],
    "Ero": [
        (("oMinibossEro",), ("sEroIdle",), ""),
        (("oEroWisp",), ("sWisp",), ""),
    ],
}
# The sources of each fight (under game/), whose every damaging kind they make has its row.
FIGHT_SOURCES = {
    "Duva": ["objects/oDuvaBoss.cpp", "objects/bone_chain_figure.cpp",
             "objects/bone_chain_attacks.cpp", "scripts/duva_patterns.cpp",
             "objects/DuvaTrigger.cpp"],
    "Rodori": ["objects/oRodoriBoss.cpp", "objects/rodori_attacks.cpp",
               "objects/rodori_encounter.cpp", "scripts/rodori_patterns.cpp"],
    "Deva": ["objects/oBossDeva.cpp", "objects/deva_attacks.cpp", "scripts/deva_patterns.cpp",
             "objects/deva_intro.cpp", "objects/DevaBossPlatform.cpp"],
    "Rudodoz": ["objects/oRudodoz.cpp", "objects/rudodoz_attacks.cpp",
                "objects/rudodoz_encounter.cpp", "objects/rudodoz_figure.cpp",
                "scripts/rudodoz_patterns.cpp"],
    "Mosquito": ["objects/oMosquitoBoss.cpp", "objects/mosquito_attacks.cpp",
                 "objects/mosquito_encounter.cpp", "scripts/mosquito_patterns.cpp"],
    "Vuzor": ["objects/oChoirBoss.cpp", "objects/vuzor_encounter.cpp",
              "objects/vuzor_projectiles.cpp", "objects/vuzor_rain.cpp",
              "objects/oChoirLeafShield.cpp", "scripts/vuzor_patterns.cpp"],
    "Arsonist": ["objects/oArsonistBoss.cpp", "objects/arsonist_attacks.cpp",
                 "scripts/arsonist_patterns.cpp"],
    "Zidivu": ["objects/oZidivuBoss.cpp", "objects/zidivu_encounter.cpp",
               "objects/zidivu_verazuva_hit_boxes.cpp", "scripts/zidivu_patterns.cpp"],
    "Verazuva": ["objects/oMagBoss.cpp", "objects/oMagBoss2.cpp", "scripts/verazuva_patterns.cpp",
                 "objects/verazuva_arrows.cpp"],
    "Queen": ["objects/oQueenBoss1.cpp", "objects/oQueenBoss2.cpp", "objects/queen_bullets.cpp",
              "objects/queen_danmaku_balls.cpp", "objects/queen_splashes.cpp",
              "objects/queen_triangles.cpp", "scripts/queen_patterns.cpp",
              "scripts/queen_pickers.cpp", "scripts/queen_second_form_patterns.cpp"],
    "Silk": ["objects/oSilkBoss.cpp", "objects/oSilkFakeBoss.cpp", "objects/silk_attacks.cpp",
             "objects/silk_encounter.cpp", "scripts/silk_patterns.cpp"],
    "Monkey": ["objects/oBossMonkey.cpp", "objects/oMonkey.cpp"],
    "Knight": ["objects/oKnightMiniboss.cpp", "objects/oKnightAttack2.cpp",
               "objects/knight_effects.cpp"],
    "Ero": ["objects/oMinibossEro.cpp"],
}
# Kinds of the foes' side that a fight makes and that never hurt her: the Queen's rising
# columns' puffs (damage 0).
HARMLESS = ("oQueenExplosion1",)
# Attacks over an area she stands in (a pillar, a bolt, a shock wave, a blow) are see-through
# inside their opaque outline too, so that she stays in sight inside them.
AREAS = ("sprite241", "sLighting", "sRodoriImpact", "sMonkeyAttackMask")
# Two colours a player tells apart at a glance differ by more than this in some channel.
NEAR_COLOUR = 40


def hsv_colour(hue, saturation, value):
    r, g, b = colorsys.hsv_to_rgb(hue / 360, saturation, value)
    return round(r * 255) | round(g * 255) << 8 | round(b * 255) << 16


def attack_look(sprite):
    """Gives an attack sprite (ATTACKS) its form's shape and its colour, drawn over its core
    (CORES) where it has one, and its caption where it holds one; its box stays as it was."""
    name = sprite["name"]
    form, hue, saturation, value = ATTACKS[name]
    if "bbox" not in sprite and not sprite.get("frame_bboxes"):
        # The box the builder took from the art as it was.
        sprite["bbox"] = art_box(sprite.get("shape", "rectangle"), sprite["width"],
                                 sprite["height"])
    sprite["shape"] = FORMS[form]
    sprite["colour"] = hsv_colour(hue, saturation, value)
    sprite.pop("label", None)  # outlined, as by default
    if form == "cloud" or name in AREAS:
        sprite["fill_alpha"] = EFFECT_FILL_ALPHA
    else:
        sprite.pop("fill_alpha", None)
    if name in CORES and not sprite.get("separate_masks"):
        boxes = CORES[name]
        sprite["frame_bboxes"] = [boxes[f % len(boxes)] if len(boxes) > 1 else boxes[0]
                                  for f in range(sprite.get("frames", 1))]
    left, top, right, bottom = (sprite.get("frame_bboxes") or [None])[-1] or [
        0, 0, sprite["width"] - 1, sprite["height"] - 1]
    caption = ATTACK_CAPTIONS.get(name)
    if caption and holds_word(sprite["shape"], right + 1 - left, bottom + 1 - top,
                              caption.split()):
        sprite["caption"] = caption
    else:
        sprite.pop("caption", None)


def art_box(shape, w, h):
    """The box of the pixels a w x h frame of `shape` fills (the whole frame when none)."""
    solid = [(x, y) for y in range(h) for x in range(w) if in_shape(shape, x, y, w, h)]
    if not solid:
        return [0, 0, w - 1, h - 1]
    xs, ys = [x for x, _ in solid], [y for _, y in solid]
    return [min(xs), min(ys), max(xs), max(ys)]


def tell_look(sprite):
    """Gives a warning flash (TELLS) its bright warm colour, see-through inside its outline."""
    sprite["colour"] = hsv_colour(*TELLS[sprite["name"]])
    sprite["fill_alpha"] = EFFECT_FILL_ALPHA
    sprite.pop("label", None)  # outlined, as by default


def made_kinds(objects, sources, files):
    """The damaging kinds of the foes' side (children of the enemy parent, the poison and
    curse clouds, the damage areas) that `files` of `sources` make with instance_create,
    but the decorations a blow breaks and HARMLESS."""
    made = set()
    for name in files:
        code = plain_code(sources[name])
        made |= set(re.findall(r"instance_create\w*\([^;]*?,\s*(\w+)\s*\)", code))
    return {n for n in made if n in objects.by_name and n != "oEnemy" and n not in HARMLESS and
            objects.descends(n, {"oEnemy", "oPoison", "oCurse", "oDamageAll"}) and
            objects.kind(n) != "prop"}


def near(a, b):
    return all(abs((a >> s & 255) - (b >> s & 255)) <= NEAR_COLOUR for s in (0, 8, 16))


def fight_clashes(fights, sprites):
    """The pairs of rows of one fight whose sprites share a shape and a colour a player does
    not tell apart: (fight, kinds, other kinds, sprite, other sprite)."""
    found = []
    for fight, rows in fights.items():
        for i, (kinds, shown, _) in enumerate(rows):
            for other_kinds, other_shown, _ in rows[i + 1:]:
                for a in shown:
                    for b in other_shown:
                        sa, sb = sprites[a], sprites[b]
                        if a == b or (sa.get("shape") == sb.get("shape") and
                                      near(sa.get("colour", -1), sb.get("colour", -1))):
                            found.append((fight, kinds, other_kinds, a, b))
    return found


# The decorations that stand about the rooms until a blow breaks them (children of oEnemy, as
# what is struck is).
PROP = re.compile(r"Prop[A-Z0-9]?[A-Za-z0-9]*$")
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
    def __init__(self, by_name=None):
        self.by_name = by_name if by_name is not None else {
            o["name"]: o for o in load("objects.json")["objects"]}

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
            if PROP.search(name):
                return "prop"
            return "hazard" if HAZARD.search(name) else "enemy"
        if self.descends(name, {"oDialogNPC"}) or name.endswith("NPC"):
            return "talker"
        if (self.descends(name, {"oPlayerDamage", "oPlayerAttack", "oEffect"}) or
                EFFECT.search(name)):
            return "effect"
        if HAZARD.search(name) and not self.descends(name, {"oPlatform", "oLadder"}):
            return "hazard"
        if self.descends(name, {"oSolid", "oPlatform", "oLadder"}) or PLATFORM.search(name):
            return "platform"
        return None


def plain_code(text):
    """C++ source text without its comments, texts, characters and preprocessor lines (each
    left as a space)."""
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|^[ \t]*#[^\n]*',
                  " ", text, flags=re.S | re.M)


def definitions(text):
    """The definitions at namespace level of a C++ source (functions, tables, constants,
    types), each as (the names it declares, the names it uses). The braces of a namespace or
    an extern block hold definitions of their own level."""
    code = plain_code(text)
    found, start, depth, blocks = [], 0, 0, []
    def close(end):
        item = code[start:end]
        declared, level = [], 0
        for m in re.finditer(r"[A-Za-z_]\w*(?=\s*[(\[={])|[(\[{]|[)\]}]", item):
            token = m.group(0)
            if token in "([{":
                level += 1
            elif token in ")]}":
                level -= 1
            elif level == 0:
                declared.append(token)
        if item.strip():
            found.append((set(declared), set(re.findall(r"[A-Za-z_]\w*", item))))
    for i, c in enumerate(code):
        if c == "{":
            if depth == 0 and re.match(r"\s*(inline\s+)?(namespace\b[\w:\s]*|extern\s*)$",
                                       code[start:i]):
                blocks.append(True)
                start = i + 1
                continue
            blocks.append(False)
            depth += 1
        elif c == "}":
            if not blocks:
                continue
            if blocks.pop():
                start = i + 1
                continue
            depth -= 1
            if depth == 0:
                close(i + 1)
                start = i + 1
        elif c == ";" and depth == 0:
            close(i + 1)
            start = i + 1
    return found


def included(name, header, sources):
    """The source key an #include "header" in source `name` reads: beside the source, else
    from the game's folder."""
    folder = name.rsplit("/", 1)[0] + "/" if "/" in name else ""
    for key in (folder + header, header):
        parts = []
        for part in key.split("/"):
            if part == "..":
                parts = parts[:-1]
            elif part != ".":
                parts.append(part)
        if "/".join(parts) in sources:
            return "/".join(parts)
    return None


def code_sprites(objects, sprite_names, sources):
    """The sprites each object shows or sets: its own sprite and mask, and every sprite its
    code entries name, directly or through what they use: the definitions of their file, of
    the local headers it includes and of the sources beside those headers (a family's table
    row, a shared event body, a module's routine), and the game's scripts they call, in turn.
    `sources`: the game's sources and headers by their path under game/ ("objects/oImp.cpp")."""
    pools = {}
    for name, text in sources.items():
        if name.endswith(".cpp"):
            pool = list(definitions(text))
            for header in re.findall(r'#include\s+"([^"]+)"', text):
                found = included(name, header, sources)
                # A header and the source that defines what it declares.
                for part in (found, found and found[:-2] + ".cpp"):
                    if part and part != name and part in sources:
                        pool += definitions(sources[part])
            pools[name] = pool
    defined = {}  # entry (vtl_Object_..., vtl_Script_...) -> the sources that define it
    for name, pool in pools.items():
        for declared, _ in pool:
            for entry in declared:
                if entry.startswith(("vtl_Object_", "vtl_Script_")):
                    defined.setdefault(entry, set()).add(name)
    reaches = {}

    def reach(entry):
        """Every name entry `entry` uses, in its sources and the scripts it calls."""
        if entry not in reaches:
            seen, todo = set(), {(file, entry) for file in defined.get(entry, ())}
            while todo:
                seen |= todo
                more = set()
                for file in {f for f, _ in todo}:
                    wanted = {n for f, n in todo if f == file}
                    for declared, names in pools[file]:
                        if declared & wanted:
                            for used in names:
                                more.add((file, used))
                                more |= {(f, used) for f in defined.get(used, ())
                                         if used.startswith("vtl_Script_")}
                todo = more - seen
            reaches[entry] = {n for _, n in seen}
        return reaches[entry]

    shown = {}
    for name, obj in objects.by_name.items():
        sprites = {obj[k] for k in ("sprite", "mask") if obj.get(k) in sprite_names}
        for event in obj.get("events", []):
            if event.get("code"):
                sprites |= reach(event["code"]) & sprite_names
        shown[name] = sprites
    return shown


def game_sources():
    """The game's code: every source and header of game/objects and game/scripts, by path
    under game/."""
    return {"%s/%s" % (folder, p.name): p.read_text()
            for folder in ("objects", "scripts")
            for p in sorted((ROOT / "game" / folder).iterdir()) if p.suffix in (".cpp", ".h")}


def sprite_kinds(objects, sprite_names, sources):
    """The kind of every sprite some object of a kind shows or sets. A sprite that objects
    show as their own (their sprite or mask) takes the first of PRIORITY among their kinds;
    any other sprite the first of NAMED_PRIORITY among the kinds of the objects whose code
    names it (sets it, draws it, or tells a striker by it), so a sprite that a foe's code
    sets is a foe's even where a character one talks to shares its name's stem. The code of
    a family's parent (oEnemy, oDialogNPC...) serves the whole family and every striker, and
    tells nothing of what a sprite is; of the sprites the heroine's code names, those of her
    effects (their names tell: leaves, sparkles...) are effects, the rest her own figures."""
    parents = {o.get("parent") for o in objects.by_name.values()}
    own, named = {}, {}
    for name, sprites in code_sprites(objects, sprite_names, sources).items():
        kind = objects.kind(name)
        if not kind:
            continue
        obj = objects.by_name[name]
        for sprite in sprites:
            if sprite in (obj.get("sprite"), obj.get("mask")):
                kinds, order, kind_here = own, PRIORITY, kind
            elif name in parents:
                continue
            else:
                kinds, order = named, NAMED_PRIORITY
                kind_here = "effect" if kind == "heroine" and EFFECT.search(sprite) else kind
            known = kinds.get(sprite)
            if known is None or order.index(kind_here) < order.index(known):
                kinds[sprite] = kind_here
    return {**named, **own}


def standing(objects, sprites):
    """The sprites without an origin that take the middle of their bottom edge: the sprite
    and mask of every actor whose sprites no object of another kind uses, and the sprites of
    their stems (but a boss's)."""
    users = {}
    for name, obj in objects.by_name.items():
        for key in ("sprite", "mask"):
            if obj.get(key):
                users.setdefault(obj[key], set()).add(objects.kind(name))
    bosses = {stem(s) for s, kinds in users.items() if "boss" in kinds}
    chosen, stems = set(), set()
    for name, obj in objects.by_name.items():
        own = [obj[k] for k in ("sprite", "mask") if obj.get(k) in sprites]
        if (objects.kind(name) not in ACTORS or not own or EFFECT.search(name) or
                any("x_origin" in sprites[s] or not users[s] <= set(ACTORS) | {None} or
                    stem(s) in bosses or stem(s) in KEPT_ORIGIN or HAZARD.search(s) or
                    EFFECT.search(s) for s in own)):
            continue
        chosen.update(own)
        # A stem of one word ("s" of sImp) would take in every sprite of one word.
        stems.update(stem(s) for s in own if stem(s) not in ("s", s))
    for name, sprite in sprites.items():
        if (stem(name) in stems and "x_origin" not in sprite and
                users.get(name, set()) <= set(ACTORS) | {None} and
                (sprite["width"], sprite["height"]) == DEFAULT_SIZE and not EFFECT.search(name)):
            chosen.add(name)
    return chosen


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


def body_box(sprite, mask):
    """The box of `mask`'s collision box in `sprite`'s frame, where the origins meet."""
    left, top, right, bottom = mask.get("bbox", [0, 0, mask["width"] - 1, mask["height"] - 1])
    dx = sprite.get("x_origin", 0) - mask.get("x_origin", 0)
    dy = sprite.get("y_origin", 0) - mask.get("y_origin", 0)
    return [left + dx, top + dy, right + dx, bottom + dy]


def drawn(sprite):
    return any(k in sprite for k in ("pixels", "palette", "glyph_art", "vector", "skeleton"))


def in_shape(shape, x, y, w, h):
    """Whether pixel (x, y) of a w x h frame is inside `shape` (as the builder draws it)."""
    if shape == "rectangle":
        return True
    rx, ry = w / 2.0, h / 2.0
    dx, dy = (x + 0.5 - rx) / rx, (y + 0.5 - ry) / ry
    if shape == "ellipse":
        return dx * dx + dy * dy <= 1.0
    if shape == "triangle":
        return abs(dx) <= (y + 1.0) / h
    return abs(dx) + abs(dy) <= 1.0


def holds_word(shape, w, h, words):
    """Whether the builder writes at least one word of `words` (three letters or more of it)
    across a w x h frame of `shape`: the caption's lines over the frame number, centred (in
    the lower part of a triangle), each word cut to the letters the shape holds across the
    five rows of its line with a pixel to spare."""
    lines = min(len(words), max(0, (h - 2 - 5) // 6))
    height = lines * 6 + 5
    top = (h - height) * 3 // 4 if shape == "triangle" else (h - height) // 2
    for i in range(lines):
        first, last = 0, w - 1
        for y in range(top + 6 * i, top + 6 * i + 5):
            row = [x for x in range(w) if in_shape(shape, x, y, w, h)]
            if not row:
                first, last = 1, 0
                break
            first, last = max(first, row[0]), min(last, row[-1])
        if (last - first) // 4 >= 3:
            return True
    return False


def look(sprite, kind, by_name):
    """Gives `sprite` (a manifest entry without art of its own, already sized) the look of
    `kind`."""
    name = sprite["name"]
    sprite["shape"] = LOOKS[kind][0]
    sprite["colour"] = (COVERS[name] if kind == "cover" else BARS[name] if kind == "bar"
                        else colour(kind, sprite["index"]))
    if kind in SEE_THROUGH or (kind in FOES and BLOW.search(name)):
        sprite["fill_alpha"] = EFFECT_FILL_ALPHA
    else:
        sprite.pop("fill_alpha", None)
    if kind in PLAIN:
        sprite["label"] = False
    for plate in PLATES:
        if name in plate:
            sprite["colour"] = colour(kind, by_name.get(plate[0], sprite)["index"])
    sprite.update(TITLE_ART.get(name, {}))
    caption = CAPTIONS.get(name, " ".join(words(name)))
    if name in FIGURE:
        sprite["shape"], value, caption = FIGURE[name]
        _, hue, saturation, _ = LOOKS[kind]
        hue, saturation = FIGURE_HUES.get(name, (hue, saturation))
        sprite.pop("fill_alpha", None)  # the figure's bones are never see-through
        r, g, b = colorsys.hsv_to_rgb(hue / 360, saturation, value)
        sprite["colour"] = round(r * 255) | round(g * 255) << 8 | round(b * 255) << 16
    if name in BOSS_BODIES:
        box = body_box(sprite, by_name[BOSS_BODIES[name]])
        sprite["frame_bboxes"] = [box] * sprite.get("frames", 1)
        sprite["shape"] = "rectangle"  # filling the mask's box to its corners
        # The frame boxes would give the sprite a box of their own: it keeps the one its
        # whole frames gave it, for wherever it is a mask itself.
        sprite.setdefault("bbox", [0, 0, sprite["width"] - 1, sprite["height"] - 1])
    if kind == "chest":
        # A chest is drawn as its box (the lower part of its frame), the lid it stands on.
        box = sprite.get("bbox", [0, 0, sprite["width"] - 1, sprite["height"] - 1])
        sprite["frame_bboxes"] = [box] * sprite.get("frames", 1)
    # Where the shape is drawn: its first frame box, else the whole frame.
    left, top, right, bottom = (sprite.get("frame_bboxes") or [None])[0] or [
        0, 0, sprite["width"] - 1, sprite["height"] - 1]
    w, h = right + 1 - left, bottom + 1 - top
    if (kind == "boss" and name not in FIGURE and sprite["shape"] == "diamond" and
            (w <= NAME_WIDTH or not holds_word("diamond", w, h, words(name)))):
        sprite["shape"] = "rectangle"
    if kind not in UNCAPTIONED and caption and holds_word(sprite["shape"], w, h,
                                                          caption.split()):
        sprite["caption"] = caption
    else:
        # A frame too small for any word of its name shows no writing, not a lone number.
        sprite.pop("caption", None)


def size(sprite):
    """Gives `sprite` the size, origin, frames and boxes of BODY_MASKS, STRIKE_BOXES, BANDS,
    FRAMES and STRIKING_FRAMES, whatever its kind."""
    name = sprite["name"]
    if name in BODY_MASKS or name in STRIKE_BOXES or name in BANDS:
        w, h, ox, oy = BODY_MASKS.get(name) or STRIKE_BOXES.get(name) or BANDS[name]
        sprite.update(width=w, height=h, x_origin=ox, y_origin=oy, bbox=[0, 0, w - 1, h - 1])
    if name in FRAMES:
        sprite["frames"] = FRAMES[name]
    if name in STRIKING_FRAMES:
        # A precise mask for each frame, the frame's shape filling its box (an empty box for a
        # frame that does not strike), as the game's own per-frame hit boxes are.
        first, last = STRIKING_FRAMES[name]
        box = [0, 0, sprite["width"] - 1, sprite["height"] - 1]
        sprite["frame_bboxes"] = [box if first <= f <= last else [1, 1, 0, 0]
                                  for f in range(sprite.get("frames", 1))]
        sprite.update(precise=True, separate_masks=True, shape="rectangle")
        sprite.pop("bbox", None)


def main():
    objects = Objects()
    document = load("sprites.json")
    sprites = document["sprites"]
    by_name = {s["name"]: s for s in sprites}
    kinds = sprite_kinds(objects, set(by_name), game_sources())
    stand = standing(objects, by_name)
    # Every sprite sized first: a boss's drawn body is laid out from its mask's final box,
    # whichever of the two comes first in the list.
    for sprite in sprites:
        size(sprite)
        if sprite["name"] in SAME_BOX:
            source = by_name[SAME_BOX[sprite["name"]]]
            sprite.update({k: source[k] for k in ("width", "height", "x_origin", "y_origin", "bbox")})
    for sprite in sprites:
        name = sprite["name"]
        if name in BLANK:
            for key in ("shape", "colour", "caption"):
                sprite.pop(key, None)
            row = "." * sprite["width"]
            sprite["pixels"] = [[row] * sprite["height"]] * sprite.get("frames", 1)
            continue
        if name in DRAWN_ART:
            for key in ("shape", "colour", "caption", "fill_alpha", "label"):
                sprite.pop(key, None)
            sprite.update(DRAWN_ART[name])
            continue
        kind = kinds.get(name)
        if name.startswith("sDudo") or name.startswith("sPlayer"):
            kind = "heroine"
        kind = next((k for pattern, k in OWN_KINDS if pattern.match(name)), kind)
        if "x_origin" not in sprite and (name in stand or name.startswith("sDudo") or
                                         name == HEROINE_CROUCH or name in COINS):
            if name.startswith("sDudo") and (sprite["width"], sprite["height"]) == DEFAULT_SIZE:
                sprite["width"], sprite["height"] = HEROINE_SIZE
            sprite["x_origin"] = sprite["width"] // 2
            sprite["y_origin"] = sprite["height"]
        if not kind or drawn(sprite) or sprite.get("precise"):
            pass  # a precise sprite's shape is its mask: it stays
        else:
            look(sprite, kind, by_name)
        if name in MARKS:
            sprite["frame_bboxes"] = [MARKS[name]] * sprite.get("frames", 1)
            sprite.pop("caption", None)  # no letters fit
        if name in ATTACKS:
            attack_look(sprite)
        if name in TELLS:
            tell_look(sprite)
    clashes = fight_clashes(FIGHTS, by_name)
    if clashes:
        sys.exit("\n".join("%s: %s and %s look alike (%s, %s)" % (f, "/".join(a), "/".join(b), x, y)
                           for f, a, b, x, y in clashes))
    lines = [json.dumps(s, ensure_ascii=False) for s in sprites]
    rest = {k: v for k, v in document.items() if k != "sprites"}
    text = '{\n  "sprites": [\n    ' + ",\n    ".join(lines) + "\n  ]"
    for key, value in rest.items():
        text += ',\n  "%s": %s' % (key, json.dumps(value, ensure_ascii=False))
    (DATA / "sprites.json").write_text(text + "\n}\n")


if __name__ == "__main__":
    main()
