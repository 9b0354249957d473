// Whether the heroine's blows and shots meet the bodies of the bosses and foes: each body, with
// the mask the game gives it, stands on the arena floor (top at y 224) or hovers where the
// game has it, and she stands on that floor in front of it. Her blow (her first stage's box,
// 32 x 40 over her feet, in front of her), her standing arrow (let go 26 pixels over her feet)
// and her crouched arrow (14 over them), each shot level at the body, must meet it as the row
// says; a body an arrow passes over or under names the game's reason. Where the game's code
// fixes where a body stands about its position (the floor its attacks leave from, the point
// its orbs circle), the body is put at that position over the floor and its box must stand
// there: a body whose origin moved stands in the floor or over it.
#include "FoeRoomGame.h"

#include <cmath>
#include <string>

using namespace vtl;

namespace {

const Var mask_index("mask_index"), radius("radius"), angle("angle"), moving("moving");

constexpr double kFloor = 224;
constexpr double kFree = -1000;
// Her first blow's box (sLeafMask1: 32 x 40, its origin at its bottom left corner), and the
// heights over her feet her arrows are let go at, standing and crouched.
constexpr double kBlowWidth = 32, kBlowHeight = 40, kStandingShot = 26, kCrouchedShot = 14;

class StruckBodies : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        room.width = 640;
        room.height = 240;
        Solid(0, static_cast<int32_t>(kFloor), 40, 1);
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
        PlaceWith(b.object, 320, b.y < 0 ? 100 : static_cast<int32_t>(b.y),
                  [mask](CInstance* self, CInstance*) { mask_index(self) = mask; });
        Inert({b.object});
        ASSERT_TRUE(StartAt());
        CInstance* body = Of(b.object).at(0);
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
        EXPECT_EQ(shot(kStandingShot), b.standing) << "her standing arrow";
        EXPECT_EQ(shot(kCrouchedShot), b.crouched) << "her crouched arrow";
        if (!b.standing || !b.crouched) {
            EXPECT_STRNE(b.why, "") << "the reason";
        }
    }
}

} // namespace
