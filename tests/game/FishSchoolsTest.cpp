// The fish schools: the chevron each draws for its columns and facing, the added draw its
// creator may ask for, its swim, its end after 2000 steps or at the garden pond's edge, and
// the pond's spawner that sends one every 500 steps.
#include "EffectGame.h"

#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var bmadd("bmadd"), type("type"), number("number"), walkspd("walkspd"), step("step");

class FishSchools : public EffectGame {
  protected:
    // The draws of a school's create: its frame (ceil(random(5))), its columns less one
    // (ceil(random(3))), its speed less 0.5 (random(0.3)), its facing (1 for a first roll).
    static std::vector<double> SchoolDraws(double columns, double facing) {
        return {2.5, columns - 1.5, 0.1, facing > 0 ? 0.5 : 1.5};
    }
};

// Column i of a school trails 12 i pixels behind and holds the heights +-8i and +-8j for j up
// to i - 2: 3 fish for 2 columns, 6 for 3, 11 for 4; facing -1 the school is mirrored and
// trails to the right.
TEST_F(FishSchools, ASchoolDrawsAChevronOfItsColumnsTrailingBehindIt) {
    struct Case {
        double columns, facing;
        size_t fish, draws;
        bool added;
    };
    const Case cases[] = {
        {2, 1, 3, 4, false},
        {3, 1, 6, 8, false},
        {4, 1, 11, 14, true},
        {4, -1, 11, 14, false},
    };
    std::vector<double> schools;
    MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            h.QueueRandom(SchoolDraws(cases[i].columns, cases[i].facing));
            const Value school = instance_create(self, other, 300, 60 + 50 * i, oFishschoolPond);
            if (cases[i].added) bmadd(school) = 1;
            image_alpha(school) = 0.25;
            schools.push_back(school.Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.columns * c.facing);
        CInstance* school = Get(schools[i]);
        EXPECT_EQ(sprite_index(school).Real(), sFishschool);
        EXPECT_EQ(type(school).Real(), 3);
        EXPECT_EQ(number(school).Real(), c.columns);
        EXPECT_FLOAT_EQ(walkspd(school).Real(), 0.6);
        EXPECT_FLOAT_EQ(hspeed(school).Real(), 0.6 * c.facing);
        EXPECT_NEAR(x(school).Real(), 300 + 0.6 * c.facing, 1e-4) << "swims from its first step";
        const double sx = x(school).Real(), sy = y(school).Real();
        std::set<std::pair<double, double>> expected;
        for (int32_t col = 0; col < c.columns; ++col) {
            const double fx = sx - 12 * col * c.facing;
            expected.insert({fx, sy - 8 * col});
            expected.insert({fx, sy + 8 * col});
            for (int32_t j = 0; j <= col - 2; ++j) {
                expected.insert({fx, sy - 8 * j});
                expected.insert({fx, sy + 8 * j});
            }
        }
        const std::vector<DrawCall> drawn = SpritesOf(schools[i]);
        ASSERT_EQ(drawn.size(), c.draws);
        std::set<std::pair<double, double>> fish;
        for (const DrawCall& d : drawn) {
            fish.insert({d.args.at(2), d.args.at(3)});
            if (c.facing < 0) {
                EXPECT_GE(d.args.at(2), sx) << "trails to the right";
            }
            EXPECT_EQ(d.args.at(0), sFishschool);
            EXPECT_EQ(d.args.at(1), 3);
            EXPECT_EQ(d.args.at(4), c.facing);
            EXPECT_EQ(d.args.at(5), 1);
            EXPECT_EQ(d.args.at(6), 0);
            EXPECT_FLOAT_EQ(d.args.at(8), 0.25);
            EXPECT_EQ(d.blend, c.added ? 1 : 0);
        }
        EXPECT_EQ(fish.size(), c.fish);
        EXPECT_EQ(fish, expected);
    }
    EXPECT_EQ(BlendInForce(), 0);
}

// A school is gone after 2000 steps; in the garden's pond room it goes as soon as it is left
// of x 160, elsewhere not.
TEST_F(FishSchools, ASchoolEndsAfter2000StepsOrAtThePondsEdge) {
    for (const bool garden : {false, true}) {
        SCOPED_TRACE(garden);
        StartOver();
        double school = -1;
        MakeIn(Stage::Create, [&](CInstance* self, CInstance* other) {
            h.QueueRandom(SchoolDraws(2, -1));
            school = instance_create(self, other, 200, 100, oFishschoolPond).Real();
        });
        ASSERT_TRUE(garden ? BootAsRoom(rmGarden07) : Start());
        // At 0.6 pixels a step to the left it passes x 160 in its 67th step, after its step
        // event: the next one ends it.
        h.Step(67);
        ASSERT_TRUE(Exists(school));
        EXPECT_LT(x(Get(school)).Real(), 160);
        h.Step();
        EXPECT_EQ(Exists(school), !garden);
        if (garden) continue;
        h.Step(1999 - 68);
        ASSERT_TRUE(Exists(school)) << "step 1999";
        h.Step();
        EXPECT_FALSE(Exists(school)) << "step 2000";
    }
}

// The pond's spawner sends a school on its first step and every 500 after, up to 8 pixels
// above itself, drawn normally just behind the scenery.
TEST_F(FishSchools, ThePondSpawnerSendsASchoolEvery500Steps) {
    MakeIn(Stage::Create, [](CInstance* self, CInstance* other) {
        instance_create(self, other, 400, 120, oFishchoolPondBoss);
    });
    ASSERT_TRUE(Start());
    h.QueueRandom({6});
    h.QueueRandom(SchoolDraws(3, 1));
    h.Step();
    ASSERT_EQ(Count(oFishschoolPond), 1u);
    CInstance* school = Of(oFishschoolPond)[0];
    EXPECT_EQ(y(school).Real(), 114);
    EXPECT_EQ(depth(school).Real(), 1);
    EXPECT_EQ(bmadd(school).Real(), 0);
    EXPECT_EQ(number(school).Real(), 3);
    h.Step(499);
    EXPECT_EQ(Count(oFishschoolPond), 1u);
    h.Step();
    EXPECT_EQ(Count(oFishschoolPond), 2u) << "step 501";
    EXPECT_EQ(step(Of(oFishchoolPondBoss).at(0)).Real(), 501);
}

} // namespace
