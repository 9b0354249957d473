// The two hit variants of a multi-part boss: enemyHitExt takes a hit passed on from another
// part, enemyHitFx shows only the sight of it. The attacker is named by id, in the target's
// hit_obj or as the first argument.
#include "EnemyGame.h"
#include "LeafBursts.h"

#include <string>

using namespace vtl;

namespace {

const Var a("a"), argOther("argOther"), hit_obj("hit_obj"), display_hit_fx("display_hit_fx"),
    hits_min("hits_min");

struct VariantCase {
    const char* what;
    bool fx;  // enemyHitFx, else enemyHitExt
    int show; // enemyHitExt's arguments: -1 none, else (attacker, show)
    double can_ignore_dmg, can_recv_arrow_dmg, display_hit_fx;
    bool projectile; // the attacker is the player's projectile (else a plain object)
    double type, phase;
    // What the call did.
    double hp, hit, attackerHp, shakeFreeze, xVel;
    std::vector<double> sounds;
    size_t sparks, reflected, leaves;
};

// clang-format off
const VariantCase kCases[] = {
    // what                                fx     show ign arw fx  proj   type ph   hp  hit att sf xv  sounds         sp rf lv
    {"Ext: the player's block",            false, -1,  0,  1,  2,  false, 2,   0,   3,  30, 4,  1, -1, {sndEHurt},    1, 0, 1},
    {"Ext: show 0",                        false, 0,   0,  1,  2,  false, 0,   0,   3,  30, 4,  1, -1, {sndEHurt},    0, 0, 0},
    {"Ext: an arrow",                      false, 1,   0,  1,  2,  true,  3,   1,   3,  30, 4,  1, 0, {sndEHurt},     1, 0, 0},
    {"Ext: refused piercing arrow",        false, 1,   0,  0,  2,  true,  3,   1,   5,  30, 4,  0, 0, {sndNoDamage},  0, 1, 0},
    {"Ext: refused arrow, show 0",         false, 0,   0,  0,  2,  true,  3,   0,   5,  30, 4,  0, 0, {sndNoDamage},  0, 0, 0},
    {"Ext: ignored",                       false, 1,   1,  1,  2,  false, 0,   0,   5,  0,  5,  0, 0, {},             0, 0, 0},
    {"Fx: melee",                          true,  -1,  0,  1,  2,  false, 0,   0,   5,  0,  5,  1, 0, {},             1, 0, 1},
    {"Fx: no hit effects",                 true,  -1,  0,  1,  0,  false, 0,   0,   5,  0,  5,  1, 0, {},             0, 0, 0},
    {"Fx: ignored",                        true,  -1,  1,  1,  2,  false, 0,   0,   5,  0,  5,  0, 0, {},             0, 0, 0},
    {"Fx: refused arrow",                  true,  -1,  0,  0,  2,  true,  3,   0,   5,  0,  5,  0, 0, {},             0, 1, 0},
};
// clang-format on

class HitVariants : public EnemyGame {};

TEST_F(HitVariants, PassOnTheHitOrShowItsSight) {
    const size_t count = std::size(kCases);
    const int32_t part = AddEnemy("oBossPartTest");
    const int32_t plain = AddObject("oPlainAttackerTest", nullptr);
    for (size_t i = 0; i < count; ++i) {
        const int32_t column = static_cast<int32_t>(i);
        Place(part, 40 + 60 * column, 100);
        Place(kCases[i].projectile ? oPlayerProjectile : plain, 40 + 60 * column, 400);
    }
    ASSERT_TRUE(Start());
    ASSERT_EQ(enemies.size(), count);
    std::vector<CInstance*> projectiles = Of(oPlayerProjectile), plains = Of(plain);
    for (size_t i = 0; i < count; ++i) {
        const VariantCase& c = kCases[i];
        SCOPED_TRACE(c.what);
        CInstance* target = enemies[i];
        // The attacker of this case: the next one of its object, by position.
        CInstance* attacker = nullptr;
        for (CInstance* candidate : c.projectile ? projectiles : plains)
            if (x(candidate).Real() == x(target).Real()) attacker = candidate;
        ASSERT_NE(attacker, nullptr);
        type(attacker) = c.type;
        phase(attacker) = c.phase;
        dmg(attacker) = 2;
        hp(attacker) = 5;
        facing(attacker) = -1;
        shake(attacker) = 4;
        shake_freeze(attacker) = 0;
        can_ignore_dmg(target) = c.can_ignore_dmg;
        can_recv_arrow_dmg(target) = c.can_recv_arrow_dmg;
        display_hit_fx(target) = c.display_hit_fx;
        hit_obj(target) = id(attacker);
        sys_screen_shake(global) = 0;

        const size_t sounds = SoundsPlayed().size(), sparks = Count(oFxHit),
                     reflected = Count(oReflectedArrow),
                     leaves = LeafBursts(h).size();
        if (c.fx)
            Call(vtl_Script_enemyHitFx, target, target);
        else if (c.show < 0)
            Call(vtl_Script_enemyHitExt, target, target);
        else
            Call(vtl_Script_enemyHitExt, target, target, id(attacker), c.show);

        EXPECT_DOUBLE_EQ(argOther(target).Real(), id(attacker).Real());
        EXPECT_DOUBLE_EQ(hp(target).Real(), c.hp);
        EXPECT_DOUBLE_EQ(hit(target).Real(), c.hit);
        EXPECT_DOUBLE_EQ(hp(attacker).Real(), c.attackerHp);
        EXPECT_DOUBLE_EQ(shake_freeze(attacker).Real(), c.shakeFreeze);
        EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), c.shakeFreeze ? 4 : 0);
        EXPECT_DOUBLE_EQ(x_vel(target).Real(), c.xVel);
        EXPECT_EQ(std::vector<double>(SoundsPlayed().begin() + static_cast<long>(sounds),
                                      SoundsPlayed().end()),
                  c.sounds);
        EXPECT_EQ(Count(oFxHit) - sparks, c.sparks);
        EXPECT_EQ(Count(oReflectedArrow) - reflected, c.reflected);
        EXPECT_EQ(LeafBursts(h).size() - leaves, c.leaves);
        if (c.sparks + c.reflected > 0) {
            // The new effect is in the target's `a`: a spark of a melee-kind hit above the
            // target at its box centre, an arrow's where the arrow is; a bounced arrow flies
            // up and back.
            CInstance* made = h.Find(a(target).Int());
            ASSERT_NE(made, nullptr);
            if (c.reflected) {
                EXPECT_DOUBLE_EQ(y_vel(made).Real(), -3);
                EXPECT_DOUBLE_EQ(x_vel(made).Real(), -2);
                // enemyHitExt's bounced arrow looks like the arrow; enemyHitFx's keeps its own.
                EXPECT_EQ(sprite_index(made).Real() == sprite_index(attacker).Real(), !c.fx);
            } else {
                EXPECT_DOUBLE_EQ(facing(made).Real(), -1);
                const double centre = (bbox_left(target).Real() + bbox_right(target).Real()) / 2;
                EXPECT_DOUBLE_EQ(x(made).Real(), centre);
                if (c.type == 3) {
                    EXPECT_DOUBLE_EQ(y(made).Real(), y(attacker).Real());
                }
            }
        }
    }
    // Neither variant makes orbs, poison clouds or flames.
    EXPECT_EQ(Count(oFxHit2), 0u);
    EXPECT_EQ(Count(oEnemyPoison), 0u);
    EXPECT_EQ(Count(oPlayerFlameDmg), 0u);
    // The variants' own lines: Ext names the attack's type, Fx its attacker every time.
    EXPECT_EQ(Printed("TYPE: 2\n"), 1u);
    EXPECT_EQ(Printed("TYPE: 0\n"), 1u);
    EXPECT_EQ(Printed("TYPE: 3\n"), 1u);
    EXPECT_EQ(Printed("argOther: oPlainAttackerTest\n"), 3u);
    EXPECT_EQ(Printed("argOther: oPlayerProjectile\n"), 1u);
    EXPECT_EQ(Printed("argOther.facing: -1\n"), 1u);
    EXPECT_EQ(Printed("Enemy receiving damage"), 0u);
}

TEST_F(HitVariants, TheHitCountsAndStaggersThroughExt) {
    const int32_t part = AddEnemy("oBossPartTest");
    enemySetup = [](CInstance* self) { hits_min(self) = 2; };
    const int32_t plain = AddObject("oPlainAttackerTest", nullptr);
    Place(part, 100, 100);
    Place(plain, 300, 400);
    ASSERT_TRUE(Start());
    CInstance* target = enemies.at(0);
    CInstance* attacker = Of(plain).at(0);
    type(attacker) = 0;
    dmg(attacker) = 1;
    hp(attacker) = 5;
    facing(attacker) = 1;
    shake(attacker) = 0;
    hit_obj(target) = id(attacker);
    Call(vtl_Script_enemyHitExt, target, target, id(attacker), 0);
    EXPECT_DOUBLE_EQ(hits(target).Real(), 1);
    EXPECT_DOUBLE_EQ(freeze(target).Real(), 0);
    Call(vtl_Script_enemyHitExt, target, target);
    EXPECT_DOUBLE_EQ(hits(target).Real(), 2);
    EXPECT_DOUBLE_EQ(freeze(target).Real(), 15);
    EXPECT_DOUBLE_EQ(x_vel(target).Real(), 1);
    EXPECT_DOUBLE_EQ(hp(target).Real(), 3);
    EXPECT_DOUBLE_EQ(hp(attacker).Real(), 3);
}

} // namespace
