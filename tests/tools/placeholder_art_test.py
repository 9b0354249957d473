"""The art tool's rule: a sprite's look is what the objects that show it are, found from the
manifest's objects and the sprites their code sets, never from the sprite's name."""

import json
import pathlib
import sys
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "art"))
import placeholder_art as art  # noqa: E402

# A foe and a character one talks to whose sprites share a stem (sImp...), a family table
# row the foe's entry reaches through a shared routine, and the heroine, whose code names her
# blow's sprite.
SOURCES = {
    "objects/imps.cpp": """
#include "imp_moves.h"
namespace {
// sImpNPC: a comment names the talker's sprite; it sets nothing.
struct Moves { int32_t jump, hurt; };
const Moves kImp = {sImpJump, sImpHurt};
void Hop(CInstance* self, const Moves& m) { sprite_index(self) = m.jump; }
} // namespace
void vtl_Object_oImp_Step_0(CInstance* self, CInstance* other) {
    Hop(self, kImp);
    Throw(self);
    show_debug_message(self, other, "sImpHappy");
}
void vtl_Object_oImpNPC_Step_0(CInstance* self, CInstance* other) {
    sprite_index(self) = sImpHappy;
}
""",
    "objects/imp_moves.h": "void Throw(CInstance* self);\n",
    "objects/imp_moves.cpp": """
#include "imp_moves.h"
void Throw(CInstance* self) { sprite_index(self) = sImpThrow; }
""",
    "objects/mimic.cpp": """
void vtl_Object_oMimic_Step_0(CInstance* self, CInstance*) { sprite_index(self) = sMimicOpen; }
void vtl_Object_oChestTalker_Step_0(CInstance* s, CInstance*) { sprite_index(s) = sMimicOpen; }
""",
    "objects/player.cpp": """
const int32_t kBlows[] = {sLeafSwing, sLeafSwingMask};
void vtl_Object_oPlayer_Step_0(CInstance* self, CInstance*) {
    mask_index(self) = kBlows[1];
    sprite_index(self) = Call(vtl_Script_playerForm, self, self);
}
""",
    "scripts/forms.cpp": """
RValue* vtl_Script_playerForm(CInstance* self, CInstance*, RValue* result, int, RValue**) {
    return Return(result, sCatWalk);
}
""",
    # The family parent's code tells every striker by its sprite: that makes none a foe's.
    "objects/enemy.cpp": """
void vtl_Object_oEnemy_Collision_0(CInstance* self, CInstance* other) {
    if (sprite_index(other) == sLeafSwingMask || sprite_index(other) == sCatWalk) hit(self) = 1;
}
""",
}


def objects():
    def obj(name, parent=None, sprite=None, codes=()):
        return {"name": name, "parent": parent, "sprite": sprite,
                "events": [{"code": c} for c in codes]}
    return art.Objects({o["name"]: o for o in [
        obj("oEnemy", codes=["vtl_Object_oEnemy_Collision_0"]), obj("oDialogNPC"),
        obj("oImp", "oEnemy", "sImp", ["vtl_Object_oImp_Step_0"]),
        obj("oImpNPC", "oDialogNPC", "sImpNPC", ["vtl_Object_oImpNPC_Step_0"]),
        obj("oMimic", "oEnemy", "sMimic", ["vtl_Object_oMimic_Step_0"]),
        obj("oChestTalker", "oDialogNPC", "sChest", ["vtl_Object_oChestTalker_Step_0"]),
        obj("oPlayer", None, "sDudoIdle", ["vtl_Object_oPlayer_Step_0"]),
        obj("oPlayerDamage", None, "sLeafSwingMask"),
    ]})


SPRITES = {"sImp", "sImpJump", "sImpFall", "sImpHurt", "sImpThrow", "sImpNPC", "sImpHappy",
           "sMimic", "sMimicOpen", "sChest", "sDudoIdle", "sLeafSwing", "sLeafSwingMask",
           "sCatWalk"}


class CodeSprites(unittest.TestCase):
    def test_an_objects_code_reaches_its_tables_and_routines_but_not_comments_or_texts(self):
        shown = art.code_sprites(objects(), SPRITES, SOURCES)
        self.assertEqual(shown["oImp"], {"sImp", "sImpJump", "sImpHurt", "sImpThrow"})
        self.assertEqual(shown["oImpNPC"], {"sImpNPC", "sImpHappy"})

    def test_definitions_name_functions_tables_and_types_inside_namespaces(self):
        found = art.definitions(SOURCES["objects/imps.cpp"])
        declared = set().union(*(d for d, _ in found))
        self.assertTrue({"Moves", "kImp", "Hop", "vtl_Object_oImp_Step_0",
                         "vtl_Object_oImpNPC_Step_0"} <= declared)
        self.assertNotIn("sImpNPC", set().union(*(u for _, u in found)))


class SpriteKinds(unittest.TestCase):
    def setUp(self):
        self.kinds = art.sprite_kinds(objects(), SPRITES, SOURCES)

    def test_every_sprite_a_foes_code_sets_is_a_foes_whatever_its_stem(self):
        for name in ("sImp", "sImpJump", "sImpHurt", "sImpThrow"):
            self.assertEqual(self.kinds[name], "enemy", name)
        # A sprite no object shows or sets takes no kind from a stem it shares.
        self.assertNotIn("sImpFall", self.kinds)

    def test_a_talkers_sprites_stay_a_talkers(self):
        self.assertEqual(self.kinds["sImpNPC"], "talker")
        self.assertEqual(self.kinds["sImpHappy"], "talker")

    def test_a_sprite_a_foe_and_a_talker_both_set_is_a_foes(self):
        self.assertEqual(self.kinds["sMimicOpen"], "enemy")

    def test_the_heroines_code_names_her_figures_and_her_blows_effects(self):
        self.assertEqual(self.kinds["sCatWalk"], "heroine")  # through the script she calls
        self.assertEqual(self.kinds["sLeafSwing"], "effect")  # named by her code alone
        self.assertEqual(self.kinds["sLeafSwingMask"], "effect")  # her blow's own

    def test_a_family_parents_code_tells_nothing_of_what_a_sprite_is(self):
        self.assertEqual(self.kinds["sCatWalk"], "heroine")
        self.assertNotIn("sLeafSwing", art.code_sprites(objects(), SPRITES, SOURCES)["oImp"])


class Looks(unittest.TestCase):
    def sprite(self, name, **extra):
        return {"name": name, "index": 7, "width": 32, "height": 32, **extra}

    def test_a_foes_blow_is_see_through_inside_its_outline_and_its_walk_opaque(self):
        for kind in art.FOES:
            blow = self.sprite("sBigAttack")
            art.look(blow, kind, {})
            self.assertEqual(blow["fill_alpha"], art.EFFECT_FILL_ALPHA, kind)
            self.assertNotEqual(blow.get("label"), False, kind)
            self.assertIn("caption", blow)
        walk = self.sprite("sBigWalk", fill_alpha=80)
        art.look(walk, "enemy", {})
        self.assertNotIn("fill_alpha", walk)
        self.assertEqual(walk["shape"], "diamond")
        # The heroine's and the talkers' looks stay opaque whatever the name.
        talk = self.sprite("sTalkerStrike")
        art.look(talk, "talker", {})
        self.assertNotIn("fill_alpha", talk)

    def test_a_fog_layers_tile_is_one_even_fog_without_an_outline(self):
        fog = self.sprite("FogBG")
        kind = next(k for pattern, k in art.OWN_KINDS if pattern.match("FogBG"))
        art.look(fog, kind, {})
        self.assertEqual((fog["shape"], fog["label"]), ("rectangle", False))
        self.assertNotIn("caption", fog)
        self.assertNotIn("frame_bboxes", fog)


class Sizes(unittest.TestCase):
    """The bodies and strikes whose sizes the art tool derives: (width, height, x_origin,
    y_origin) and, where some frames strike, which."""

    def sized(self, name, **extra):
        sprite = {"name": name, "index": 1, "width": 16, "height": 16, **extra}
        art.size(sprite)
        return sprite

    def assertSizes(self, cases):
        for name, expected in cases.items():
            sprite = self.sized(name)
            self.assertEqual(tuple(sprite[k] for k in ("width", "height", "x_origin",
                                                        "y_origin")), expected, name)

    def test_strikes_reach_the_floor_where_they_land(self):
        cases = {
            "sLightingMask": (16, 256, 8, 0),      # from 32 over the room down to y 224
            "sRodoriImpactMask": (128, 128, 64, 0),  # from 112 over the boss to its feet
            "sprite241": (40, 64, 0, 0),           # from 48 over Deva's top to her floor
            "sRodoriAttackMask": (96, 64, 112, 32),  # 16 to 112 in front, 32 over and under
            "sPPBodyAttackMask": (20, 32, 0, 0),   # Duva's claw, down to the floor
        }
        self.assertSizes(cases)

    def test_bodies_stand_where_the_game_measures_from(self):
        cases = {
            "sDevaIdle": (32, 16, 16, 0),      # low and wide, her position its top
            "sRodoriMask": (32, 32, 16, 16),   # its position the middle of its body
            "sZidivuMask": (16, 32, 8, 8),     # her feet 24 under her position
            "sSilkMask": (16, 32, 8, 0),       # hanging from where she hovers
            "sPPMask1": (24, 24, 0, 0),        # Duva's head, down to its mouth
            "sStatueEnemyMask": (16, 64, 8, 64),
            "sMiniRuzozMask": (16, 32, 8, 32),
            "sQueen1Mask": (32, 58, 16, 0),    # from her position down to her splash
            "sQueenBigTriangleMask": (48, 48, 24, 24),
            "sPPMask2": (16, 16, 8, 8),        # a link of Duva's chain about its bone's point
            "sChoirBall2": (16, 16, 8, 8),     # a leaf, turning about its point
            "sFroreEnemyMask": (32, 32, 16, 16),
            "sSaveBellMask": (32, 32, 16, 16),
        }
        self.assertSizes(cases)
        for name, (w, h, _, _) in cases.items():
            self.assertEqual(self.sized(name)["bbox"], [0, 0, w - 1, h - 1], name)

    def test_the_game_datas_bodies_follow_their_masks_and_boxes(self):
        # The drawn figure (sQueen1Idle, 716) comes before its mask (717) in the list: the
        # body is laid out from the mask's final size all the same.
        with open(ROOT / "game" / "data" / "sprites.json", encoding="utf-8") as f:
            by_name = {s["name"]: s for s in json.load(f)["sprites"]}
        for figure, mask in art.BOSS_BODIES.items():
            if figure not in by_name or mask not in by_name:
                continue
            box = by_name[figure].get("frame_bboxes", [None])[0]
            self.assertEqual(box, art.body_box(by_name[figure], by_name[mask]), figure)
        # The blood arrow's mask strikes where the plain arrow's does.
        keys = ("width", "height", "x_origin", "y_origin", "bbox")
        for name, source in art.SAME_BOX.items():
            self.assertEqual([by_name[name][k] for k in keys],
                             [by_name[source][k] for k in keys], name)

    def test_a_slash_strikes_only_between_its_sounds(self):
        sprite = self.sized("sRodoriAttackMask")
        self.assertEqual(sprite["frames"], 14)
        self.assertTrue(sprite["precise"] and sprite["separate_masks"])
        striking = [f for f, box in enumerate(sprite["frame_bboxes"]) if box[2] >= box[0]]
        self.assertEqual(striking, list(range(4, 14)))
        self.assertNotIn("bbox", sprite)

    def test_the_giant_monkey_hurts_with_its_body_not_its_frame(self):
        mask = {"name": "sBigPlantMask", "index": 367, "width": 120, "height": 100,
                "x_origin": 60, "y_origin": 100}
        art.look(mask, "boss", {})
        left, top, right, bottom = mask["bbox"]
        self.assertEqual((mask["width"], mask["height"]), (120, 100))
        self.assertEqual((left - 60, right + 1 - 60, 100 - top), (-38, 38, 64))
        self.assertEqual(bottom, 99)


class ToldApart(unittest.TestCase):
    """Looks that tell a thing from a foe: Duva's head from its links, the decorations and the
    chests, and captions that are words or nothing."""

    def looked(self, name, kind, **extra):
        sprite = {"name": name, "index": 3, "width": 16, "height": 16, **extra}
        art.look(sprite, kind, {})
        art.size(sprite)
        return sprite

    def test_duvas_head_is_a_bright_named_box_and_its_links_dark_and_plain(self):
        head = self.looked("sPPBody", "boss", frames=8)
        link = self.looked("sPPPart1", "boss", frames=4)
        tail = self.looked("sPPTail", "boss")
        self.assertEqual((head["shape"], head["caption"]), ("rectangle", "Duva"))
        self.assertEqual((head["width"], head["height"]), (24, 24))  # as its mask
        self.assertEqual((link["shape"], tail["shape"]), ("rectangle", "diamond"))
        for part in (link, tail):
            self.assertNotIn("caption", part)
            self.assertLess(max(part["colour"] >> s & 255 for s in (0, 8, 16)),
                            max(head["colour"] >> s & 255 for s in (0, 8, 16)) // 2)

    def test_decorations_and_chests_look_like_no_foe(self):
        objects = art.Objects({o["name"]: o for o in [
            {"name": "oEnemy"}, {"name": "oZovizProp1", "parent": "oEnemy"},
            {"name": "oCagePropB", "parent": "oEnemy"}, {"name": "oImp", "parent": "oEnemy"}]})
        self.assertEqual(objects.kind("oZovizProp1"), "prop")
        self.assertEqual(objects.kind("oCagePropB"), "prop")
        self.assertEqual(objects.kind("oImp"), "enemy")
        foe = self.looked("sImpThrowBomb", "enemy", width=32, height=32)
        prop = self.looked("sZovizProp1", "prop", width=32, height=32)
        kind = next(k for pattern, k in art.OWN_KINDS if pattern.match("sSmallChest2"))
        opened = self.looked("sSmallChest2", kind, width=32, height=32, bbox=[0, 15, 30, 31])
        for thing in (prop, opened):
            self.assertEqual(thing["shape"], "rectangle")
            self.assertNotEqual(thing["colour"], foe["colour"])
        self.assertEqual(foe["shape"], "diamond")
        self.assertEqual(opened["caption"], "Open Chest")
        self.assertEqual(opened["frame_bboxes"], [[0, 15, 30, 31]])  # the chest's box

    def test_a_caption_is_a_word_or_nothing(self):
        self.assertFalse(art.holds_word("diamond", 16, 16, ["Imp", "Fall"]))
        self.assertTrue(art.holds_word("rectangle", 16, 16, ["Imp"]))
        self.assertTrue(art.holds_word("diamond", 32, 32, ["Small", "Chest"]))
        self.assertNotIn("caption", self.looked("sImpFall", "enemy"))
        self.assertEqual(self.looked("sImpFall", "enemy", width=32, height=32)["caption"],
                         "Imp Fall")

    def test_a_plates_pieces_are_one_band_and_a_volume_bar_keeps_to_its_row(self):
        by_name = {"sInventoryDecoration1": {"index": 222}, "sInventoryDecoration2": {"index": 223}}
        pieces = []
        for name in by_name:
            kind = next(k for pattern, k in art.OWN_KINDS if pattern.match(name))
            piece = {"name": name, "width": 16, "height": 26, **by_name[name]}
            art.look(piece, kind, by_name)
            pieces.append(piece)
        self.assertEqual(pieces[0]["colour"], pieces[1]["colour"])  # no seam between them
        for piece in pieces:
            self.assertEqual((piece["shape"], piece["label"]), ("rectangle", False))
            self.assertNotIn("caption", piece)
        kind = next(k for pattern, k in art.OWN_KINDS if pattern.match("sSettingsSoundBar"))
        bar = self.looked("sSettingsSoundBar", kind, width=48, height=32)
        (left, top, right, bottom), = bar["frame_bboxes"]
        self.assertEqual((left, top), (0, 0))
        self.assertGreaterEqual(right, 31)  # around the fill, 2 to 31 across
        self.assertLess(bottom, 12)         # inside its row: the next row's value shows


class FightsToldApart(unittest.TestCase):
    """Every fight's damaging kinds look unlike one another: shape and colour by kind, drawn
    where they strike, with nothing the game reads changed."""

    @classmethod
    def setUpClass(cls):
        with open(ROOT / "game" / "data" / "sprites.json", encoding="utf-8") as f:
            cls.shipped = {s["name"]: s for s in json.load(f)["sprites"]}

    def test_no_two_kinds_of_one_fight_share_a_shape_and_a_colour(self):
        self.assertEqual(art.fight_clashes(art.FIGHTS, self.shipped), [])
        # Each shown sprite is one of the game's and carries the tool's look.
        for fight, rows in art.FIGHTS.items():
            for kinds, shown, why in rows:
                self.assertTrue(shown or why, "%s: %s shows nothing and says not why"
                                % (fight, kinds))
                for name in shown:
                    self.assertIn(name, self.shipped, name)
        for name, (form, hue, saturation, value) in art.ATTACKS.items():
            sprite = self.shipped[name]
            self.assertEqual(sprite["shape"], art.FORMS[form], name)
            self.assertEqual(sprite["colour"], art.hsv_colour(hue, saturation, value), name)

    def test_a_clash_is_found_between_two_kinds_alike_or_of_one_sprite(self):
        sprites = {
            "sOrb": {"shape": "ellipse", "colour": 0x2020F0},
            "sNearOrb": {"shape": "ellipse", "colour": 0x3030E0},  # a shade apart: alike
            "sBlast": {"shape": "diamond", "colour": 0x2020F0},     # same colour, another shape
            "sCloud": {"shape": "ellipse", "colour": 0x20F020},     # same shape, another colour
        }
        fights = {"Test": [(("oOrb",), ("sOrb",), ""), (("oNear",), ("sNearOrb",), ""),
                           (("oBlast",), ("sBlast",), ""), (("oCloud",), ("sCloud",), ""),
                           (("oAgain",), ("sOrb",), ""), (("oBox",), (), "unseen")]}
        found = {(a, b) for _, a, b, _, _ in art.fight_clashes(fights, sprites)}
        self.assertEqual(found, {(("oOrb",), ("oNear",)), (("oOrb",), ("oAgain",)),
                                 (("oNear",), ("oAgain",))})

    def test_every_damaging_kind_a_fight_makes_has_its_row(self):
        objects, sources = art.Objects(), art.game_sources()
        self.assertEqual(set(art.FIGHT_SOURCES), set(art.FIGHTS))
        for fight, files in art.FIGHT_SOURCES.items():
            listed = {kind for kinds, _, _ in art.FIGHTS[fight] for kind in kinds}
            self.assertEqual(art.made_kinds(objects, sources, files) - listed, set(), fight)
            for kind in listed:
                self.assertIn(kind, objects.by_name, kind)

    def test_an_attack_keeps_its_box_and_is_drawn_over_the_part_that_strikes(self):
        # A triangle's box as the builder took it from the art (its point leaves the top row
        # of a tall frame empty) stays, written out, whatever shape the attack takes.
        fire = {"name": "sFire", "index": 206, "width": 16, "height": 32, "frames": 5,
                "shape": "triangle"}
        art.attack_look(fire)
        self.assertEqual(fire["bbox"], art.art_box("triangle", 16, 32))
        self.assertEqual(fire["bbox"][1], 1)
        self.assertEqual(fire["frame_bboxes"], [[2, 18, 12, 31]] * 5)  # burning at its foot
        # The orb's core over its 4 x 4 box, its halo frame whole; a box given stays.
        orb = {"name": "sDevaSmallOrb", "index": 760, "width": 16, "height": 16, "frames": 2,
               "shape": "triangle", "fill_alpha": 80}
        art.attack_look(orb)
        self.assertEqual(orb["frame_bboxes"], [[5, 5, 10, 10], [0, 0, 15, 15]])
        self.assertEqual((orb["shape"], orb["bbox"]), ("ellipse", [0, 0, 15, 15]))
        self.assertNotIn("fill_alpha", orb)  # a shot is opaque
        cloud = {"name": "sPoisonCloud", "index": 271, "width": 16, "height": 16, "frames": 10,
                 "bbox": [1, 2, 3, 4]}
        art.attack_look(cloud)
        self.assertEqual(cloud["bbox"], [1, 2, 3, 4])
        self.assertEqual(cloud["fill_alpha"], art.EFFECT_FILL_ALPHA)  # a cloud is see-through

    def test_duvas_head_turns_the_colour_of_the_attack_it_makes(self):
        heads = {}
        for name in ("sPPBody", "sPPBodyAttack", "sPPBodyVomit"):
            head = {"name": name, "index": 690, "width": 24, "height": 24}
            art.look(head, "boss", {})
            heads[name] = head
            self.assertNotIn("fill_alpha", head, name)  # never see-through, "Attack" or not
            self.assertEqual(head["caption"], "Duva")
        colours = {h["colour"] for h in heads.values()}
        self.assertEqual(len(colours), 3)
        red = heads["sPPBodyAttack"]["colour"]
        self.assertGreater(red & 255, (red >> 8 & 255) + 100)  # the claw's head is red


if __name__ == "__main__":
    unittest.main()
