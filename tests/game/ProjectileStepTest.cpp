// Projectiles stop at walls and at enemies that take their damage; simple movers pass
// through everything.
#include "ActorGame.h"

#include <string>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), x_spd("x_spd"), x_meeting("x_meeting"),
    meeting("meeting"), enemy_meeting("enemy_meeting"), phase("phase"), fast("fast"),
    can_ignore_dmg("can_ignore_dmg"), can_ignore_arrow_dmg("can_ignore_arrow_dmg");

using ProjectileStep = ActorGame;

TEST_F(ProjectileStep, AnArrowStopsTouchingAWallAndDropsItsRemainder) {
    CInstance* arrow = nullptr;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            arrow = self;
            x_vel(self) = 6;
            phase(self) = 0;
            fast(self) = 0;
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysicsProjectile, self, other); });
    Place(oSolid, 112, 184); // four pixels ahead of the arrow's mask (92 .. 107)
    Place(object, 100, 200);
    ASSERT_TRUE(Boot());
    h.Step();
    ASSERT_NE(arrow, nullptr);
    EXPECT_DOUBLE_EQ(x(arrow).Real(), 104);
    EXPECT_DOUBLE_EQ(x_meeting(arrow).Real(), 1);
    EXPECT_DOUBLE_EQ(meeting(arrow).Real(), 1);
    EXPECT_DOUBLE_EQ(x_spd(arrow).Real(), 0);
}

TEST_F(ProjectileStep, EnemiesStopArrowsThatHurtThem) {
    struct Case {
        const char* what;
        double phase, fast, can_ignore_dmg, can_ignore_arrow_dmg;
        double x, enemy_meeting;
    };
    // The arrow flies 6 pixels a step from x 100 for three steps; the enemy's mask begins
    // at column 122, which the arrow's mask reaches at x 115.
    const Case cases[] = {
        {"enemy that takes arrow damage", 0, 0, 0, 0, 115, 1},
        {"enemy that ignores arrows", 0, 0, 0, 1, 118, 0},
        {"enemy that ignores damage", 0, 0, 1, 0, 118, 0},
        {"fast piercing projectile", 1, 1, 1, 1, 115, 0},
        {"slow piercing projectile", 1, 0, 0, 0, 118, 0},
    };
    const int32_t sprite = AddSprite("sEnemyTest", 16, 16, 8, 16);
    std::vector<CInstance*> enemies;
    const int32_t enemy = AddObject(
        "oEnemyTest",
        [&](CInstance* self, CInstance* other) {
            event_inherited(self, other); // the enemy parent's values first, as every enemy does
            const Case& c = cases[enemies.size()];
            can_ignore_dmg(self) = c.can_ignore_dmg;
            can_ignore_arrow_dmg(self) = c.can_ignore_arrow_dmg;
            enemies.push_back(self);
        },
        nullptr, sprite);
    game.objects[static_cast<size_t>(enemy)].parent = oEnemy;
    std::vector<CInstance*> arrows;
    const int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            const Case& c = cases[arrows.size()];
            x_vel(self) = 6;
            phase(self) = c.phase;
            fast(self) = c.fast;
            arrows.push_back(self);
        },
        [&](CInstance* self, CInstance* other) { Call(vtl_Script_stepPhysicsProjectile, self, other); });
    for (size_t i = 0; i < std::size(cases); ++i) {
        const int32_t row = 60 + 80 * static_cast<int32_t>(i);
        Place(enemy, 130, row);
        Place(object, 100, row);
    }
    ASSERT_TRUE(Boot());
    h.Step(3);
    ASSERT_EQ(arrows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_DOUBLE_EQ(x(arrows[i]).Real(), cases[i].x);
        EXPECT_DOUBLE_EQ(enemy_meeting(arrows[i]).Real(), cases[i].enemy_meeting);
    }
    // Only the fast piercing projectile stopped inside an enemy, once.
    const std::string& text = h.DebugText();
    size_t count = 0;
    for (size_t at = text.find("place_meeting oEnemy (break)"); at != std::string::npos;
         at = text.find("place_meeting oEnemy (break)", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

TEST_F(ProjectileStep, SimpleMoversSpendTheirSpeedInWholePixelsThroughSolids) {
    std::vector<double> moves, remainders;
    CInstance* mover = nullptr;
    int32_t object = AddActor(
        [&](CInstance* self, CInstance*) {
            mover = self;
            x_vel(self) = 2.5;
        },
        [&](CInstance* self, CInstance* other) {
            const double before = x(self).Real();
            Call(vtl_Script_stepPhysicsSimple, self, other);
            moves.push_back(x(self).Real() - before);
            remainders.push_back(x_spd(self).Real());
        });
    Place(oSolid, 108, 184); // right in its way
    Place(object, 100, 200);
    ASSERT_TRUE(Boot());
    h.Step(4);
    EXPECT_EQ(moves, (std::vector<double>{3, 2, 3, 2}));
    EXPECT_EQ(remainders, (std::vector<double>{-0.5, 0, -0.5, 0}));
    EXPECT_DOUBLE_EQ(y(mover).Real(), 200);
}

} // namespace
