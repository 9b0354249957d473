// Whether the heroine's blows and shots meet the bodies of the bosses and foes: each body, with
// the mask the game gives it, stands on the arena floor (top at y 224) or hovers where the
// game has it, and she, the game's own heroine, stands on that floor in front of it. Her blow
// (her first stage's box, as the game's sprite of it sizes it, in front of her), her standing
// arrow and her crouched arrow (each let go by the bow key, standing and holding down, at the
// height the game's shot leaves from), each shot level at the body, must meet it as the row
// says; a body an arrow passes over or under names the game's reason. Where the game's code
// fixes where a body stands about its position (the floor its attacks leave from, the point
// its orbs circle), the body is put at that position over the floor and its box must stand
// there: a body whose origin moved stands in the floor or over it.
#include "ArmedPlayerGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var mask_index("mask_index"), radius("radius"), angle("angle"), moving("moving"),
    x("x"), y("y"), bbox_left("bbox_left"), bbox_right("bbox_right"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), facing("facing"), player_invul("player_invul");
const Var sys_freeze("sys_freeze"), buffer_attack("buffer_attack"),
    buffer_charge("buffer_charge"), pause_ignore_input("pause_ignore_input"),
    attack_buff("attack_buff"), attack_buff_timer("attack_buff_timer"), player_hp("player_hp"),
    player_maxhp("player_maxhp"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max"), sys_equip("sys_equip"),
    sys_active_slot("sys_active_slot"), sys_ingame("sys_ingame"), sys_showmap("sys_showmap"),
    dialog("dialog"), mappos_x("mappos_x"), mappos_y("mappos_y"), mapprev_x("mapprev_x"),
    mapprev_y("mapprev_y"), mappos_valid("mappos_valid"), transition("transition"),
    cutscene("cutscene");

constexpr double kFloor = 224;
constexpr double kFree = -1000;
// Where she stands while she shoots, out of every body's way.
constexpr int32_t kShootFrom = 100;

class StruckBodies : public ArmedPlayerGame {
  protected:
    // The heroine as a game in play has her, with her bow, in a room whose floor's top is at
    // kFloor.
    void SetUp() override {
        ArmedPlayerGame::SetUp();
        room.width = 640;
        room.height = 240;
        PlaceAt(oSolid, 0, static_cast<int32_t>(kFloor), 40, 1);
    }
    // The objects keep no events and no parent: their instances stand where they are put.
    void Inert(int32_t object) {
        qfpack::Object& o = game.objects[static_cast<size_t>(object)];
        o.events.clear();
        o.parent = -1;
    }
    // How far over her feet the arrow she lets go leaves, standing or crouched (holding down):
    // the bow drawn for a few frames and let go, facing right.
    double ShotHeight(bool crouched) {
        std::vector<int32_t> down;
        if (crouched) down.push_back(kDown);
        for (int n = 0; n < 4; ++n)
            Keys(down);
        std::vector<int32_t> drawn = down;
        drawn.push_back(kAttack2);
        for (int n = 0; n < 10; ++n)
            Keys(drawn);
        const size_t before = h.Instances(oPlayerProjectile).size();
        Keys(down);
        const std::vector<CInstance*> arrows = h.Instances(oPlayerProjectile);
        if (arrows.size() <= before) {
            ADD_FAILURE() << "no arrow let go";
            return -1;
        }
        const double over = y(player).Real() - y(arrows.back()).Real();
        for (CInstance* arrow : arrows)
            instance_destroy(arrow, arrow);
        Keys({});
        for (int n = 0; n < 40; ++n)
            Keys({});
        return over;
    }
};

// A body: `object` shown with `mask`, at x 320; `y` its position, or below 0 to stand it on the
// floor (its mask's foot on the floor's top). What meets it: her blow, her standing arrow, her
// crouched arrow; `why`, where an arrow passes it by, is the reason the game gives.
struct Body {
    const char* what;
    int32_t object;
    int32_t mask;
    double y;
    bool blow, standing, crouched;
    const char* why = "";
    // How far under its position the game has its feet (kFree: not fixed by the game's code,
    // it is stood on the floor by its box), and whether its box's middle is the point its
    // orbs circle.
    double feet = kFree;
    bool orbsCircleItsMiddle = false;
};

constexpr double kStands = -1;

const Body kBodies[] = {
    // Bosses.
    {"the giant monkey", oBossMonkey, sBigPlantMask, kStands, true, true, true},
    // (Her box's middle is where her ring's orbs circle, 8 under her position.)
    {"Deva", oBossDeva, sDevaIdle, kStands, true, false, true,
     "she is 16 high: her orbs circle 8 under her position, the top of her body", kFree, true},
    // (Its shock wave's landing is 112 over a position 16 over the floor, the middle of its body.)
    {"Rodori", oRodoriBoss, sRodoriMask, kStands, true, true, true, "", 16},
    {"the Arsonist", oArsonistBoss, sArsonistMask, kStands, true, true, true},
    // (The smoke of their ground strikes leaves 24 under their position, from their floor.)
    {"Zidivu", oZidivuBoss, sZidivuMask, kStands, true, true, true, "", 24},
    {"Verazuva", oMagBoss2, sZidivuMask, kStands, true, true, true, "", 24},
    {"Silk, hovering 8 over her intro figure's place", oSilkBoss, sSilkMask, 176, true, true, false,
     "she hovers with her position 48 over the floor: the crouched arrow flies under"},
    {"the knight", oKnightMiniboss, sKnightMask, kStands, true, true, true},
    {"the mosquito", oMosquitoBoss, sMosquitoIdleMask, kStands, true, true, true},
    {"Rudodoz in her second arena, resting 64 over its floor", oRudodoz, sRudodozMask, kFloor - 64,
     true, true, false, "she rests 64 over the floor, her mask hanging 48 from her position"},
    {"the Queen's first form, risen 22 over the floor", oQueenBoss1, sQueen1Mask, kFloor - 80, true,
     true, false, "her body, 58 high from her position, hangs 22 over the floor once she has "
                  "risen from a dive: the crouched arrow flies under"},
    {"the Queen's last form", oQueenBoss2, sFinalQueenMask, kStands, true, true, true},
    {"Duva's head, held 53 over the controller's feet", oPPBody, sPPMask1, kFloor - 53, true, false,
     false, "the figure holds its head 30 to 53 over the floor, over her arrows"},
    // Foes.
    {"a monkey", oMonkey, sMonkeyMask, kStands, true, true, true},
    {"a skeleton", oSkeletonEnemyPatrol, sSkeletonMask, kStands, true, true, true},
    {"a slug spider", oSlugSpider, sSlugSpiderMask, kStands, true, true, true},
    {"an imp", oImp, sImpMask, kStands, true, false, true,
     "its mask is the game's: 9 wide and 21 high on its feet"},
    {"a bakman", oBakman, sBakmanMask, kStands, true, false, true,
     "it throws its bombs from 16 over its feet, the top of its body"},
    {"a shield imp", oImpShield, sPrinceMask, kStands, true, false, true,
     "it throws its daggers level with its position, the top of a body the game does not size"},
    {"an assassin", oShadowAssassin, sAssassinMask, kStands, true, true, true},
    {"a himehorn", oHimehorn, sHimemask, kStands, true, false, true,
     "the game gives its mask no size; it stands where its sprite stands"},
    {"a closed mimic", oMimicEnemy, sMimicMask1, kStands, true, false, true,
     "closed it is a chest, lower than her standing arrow as a chest's box is"},
    {"a lantern carrier", oLanternWander, sLanternWandererMask, kStands, true, true, true},
    {"a purple girl", oPurpleGirl, sPurpleGirlMask, kStands, true, true, true},
    {"a dog", oEnemyDog, sDogMask, kStands, true, true, true},
    {"a mini Ruzoz", oMiniRuzoz, sMiniRuzozMask, kStands, true, true, true},
    {"a statue", oStatueEnemy, sStatueEnemyMask, kStands, true, true, true},
    {"a mother ladybug come down to the floor", oMamaLadybug, sBigLadybugMask, kStands, true, false,
     true, "its mask is a box smaller than the ladybug drawn: half of its 48 x 48"},
    {"a tomato", oTomato, sTomatoMask, kStands, true, true, true},
    {"a yellow mage", oYellowMage, sYellowMageMask, kStands, true, false, true,
     "its stars leave 8 under its position, the middle of a body 16 high"},
    {"a cat pheasant", oCatPheasant, sCatPeasantMask, kStands, true, true, true},
    {"a pina bakman out of its wall", oPinaBakman, sPinaBakmanMask, kStands, true, false, true,
     "a turret set in the wall, which the game does not size"},
    {"a frore come down to the floor", oFroreEnemy, sFroreEnemyMask, kStands, true, true, true},

};

TEST_F(StruckBodies, HerBlowAndArrowsMeetEachBodyWhereItStands) {
    for (const Body& b : kBodies) {
        SCOPED_TRACE(b.what);
        StartOver();
        const int32_t mask = b.mask;
        PlaceAt(b.object, 320, b.y < 0 ? 100 : static_cast<int32_t>(b.y), 1, 1,
                [mask](CInstance* self, CInstance*) { mask_index(self) = mask; });
        Inert(b.object);
        ASSERT_TRUE(BootWithPlayer(kShootFrom, static_cast<int32_t>(kFloor)));
        player_invul(global) = 0;
        facing(player) = 1;
        const double standingShot = ShotHeight(false), crouchedShot = ShotHeight(true);
        ASSERT_GT(standingShot, crouchedShot) << "a crouched shot leaves lower";
        CInstance* body = h.Instances(b.object).at(0);
        if (b.feet != kFree) {
            y(body) = kFloor - b.feet;
            EXPECT_DOUBLE_EQ(bbox_bottom(body).Real(), kFloor - 1)
                << "its feet " << b.feet << " under its position, on the floor";
        } else if (b.y < 0) {
            y(body) = y(body).Real() + (kFloor - 1) - bbox_bottom(body).Real();
        }
        ASSERT_LE(bbox_bottom(body).Real(), kFloor - 1) << "it stands in the floor";
        if (b.orbsCircleItsMiddle) {
            // One of its orbs, 36 out on its ring: the middle it circles, as the orb's step
            // places it.
            CInstance* orb = h.Find(instance_create(body, body, x(body), y(body), DevaOrb1).Int());
            ASSERT_NE(orb, nullptr);
            radius(orb) = 36;
            angle(orb) = 0;
            h.Step();
            const double phase = angle(orb).Real() + moving(orb).Real();
            const double cx = x(orb).Real() - 36 * std::cos(phase);
            const double cy = y(orb).Real() - 36 * std::sin(phase);
            EXPECT_NEAR((bbox_left(body).Real() + bbox_right(body).Real() + 1) / 2, cx, 0.5)
                << "the middle of its box across, where its orbs circle";
            EXPECT_NEAR((bbox_top(body).Real() + bbox_bottom(body).Real() + 1) / 2, cy, 0.5)
                << "the middle of its box down, where its orbs circle";
            instance_destroy(orb, orb);
        }
        // She stands facing it on the floor, her blow's box reaching 16 into its box.
        const qfpack::Sprite& blowBox = game.sprites[static_cast<size_t>(sLeafMask1)];
        const double kBlowWidth = blowBox.width, kBlowHeight = blowBox.height;
        const double left = bbox_left(body).Real();
        const double blowLeft = left + 16 - kBlowWidth;
        const double herX = blowLeft - 8;
        const bool blow = collision_rectangle(body, body, blowLeft, kFloor - kBlowHeight, left + 15,
                                              kFloor - 1, b.object, 0, 0) >= 0;
        const auto shot = [&](double over) {
            return collision_line(body, body, herX, kFloor - over, herX + 400, kFloor - over,
                                  b.object, 0, 0) >= 0;
        };
        EXPECT_EQ(blow, b.blow) << "her blow";
        EXPECT_EQ(shot(standingShot), b.standing)
            << "her standing arrow, let go " << standingShot << " over her feet";
        EXPECT_EQ(shot(crouchedShot), b.crouched)
            << "her crouched arrow, let go " << crouchedShot << " over her feet";
        if (!b.standing || !b.crouched) {
            EXPECT_STRNE(b.why, "") << "the reason";
        }
    }
}

} // namespace
