// The fog clouds and their spawners: where a ground cloud settles, how long it lives and how
// it draws; the courtyard cloud that rises until it lands (and the one that lands too late);
// the city fog's clouds and its fade on leaving; the courtyard fog's cycle, its draw of the
// landed clouds and when it goes.
#include "BuiltinRecorder.h"
#include "EffectGame.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), type("type"), papa("papa"), flag("flag"), byebye("byebye"),
    graphic_settings("graphic_settings"), area_name("area_name"), area8_name("area8_name"),
    sys_debug("sys_debug");

constexpr double kWhite = 16777215;

class FogClouds : public EffectGame {
  protected:
    void SetUp() override {
        EffectGame::SetUp();
        game.objects[oPlayer].persistent = false;
        // Blocks stand in without events of their own.
        game.objects[oSolid].events.clear();
        MakeIn(Stage::Create, [](CInstance*, CInstance*) {
            graphic_settings(global) = 1;
            sys_debug(global) = 0;
            area_name(global) = "";
            area8_name(global) = "Castle";
        });
    }
    // The id of the block whose corner is at (x, y).
    double SolidAt(double atX, double atY) const {
        for (CInstance* block : Of(oSolid))
            if (x(block).Real() == atX && y(block).Real() == atY) return id(block).Real();
        ADD_FAILURE() << "no block at " << atX << ", " << atY;
        return -1;
    }
    // Steps until the instance is gone (at most `most`); the count of steps.
    int32_t StepsUntilGone(double instance, int32_t most) {
        int32_t steps = 0;
        while (Exists(instance) && steps < most) {
            h.Step();
            ++steps;
        }
        return steps;
    }
    // The fog kind asked for by the maker, between frames.
    void Fog(double kind) {
        CInstance* caller = Of(maker).at(0);
        Call(vtl_Script_CreateFog, caller, caller, kind);
    }
};

TEST_F(FogClouds, AGroundCloudSettlesAboveTheNearestSolidLivesAndDrawsAQuarterOfItsAlpha) {
    Place(oSolid, 100, 400);
    Place(oSolid, 500, 300);
    // random(0.05), random(4), then the two random(8) of its height.
    const double cloud = MakeOne(stage2_fogparticle, 120, 380, {0.02, 3.5, 5, 2});
    CInstance* c = Get(cloud);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(hspeed(c).Real()), -0.03f);
    EXPECT_EQ(type(c).Real(), 4);
    EXPECT_EQ(papa(c).Real(), SolidAt(100, 400));
    EXPECT_EQ(y(c).Real(), 400 - 36 + 5 - 2);
    EXPECT_NEAR(x(c).Real(), 120 - 0.03, 1e-4) << "made at 120, then one step of drift";
    // Drawn in its creation frame, smoothed and added, at frame `type`, a quarter alpha.
    const std::vector<DrawCall> drawn = SpritesOf(cloud);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].args[0], sFogCloud);
    EXPECT_EQ(drawn[0].args[1], 4);
    EXPECT_EQ(drawn[0].args[7], kWhite);
    EXPECT_FLOAT_EQ(static_cast<float>(drawn[0].args[8]), 0.01f * 0.25f);
    EXPECT_EQ(drawn[0].blend, 1);
    EXPECT_TRUE(drawn[0].interpolation);
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
    EXPECT_EQ(StepsUntilGone(cloud, 600), 552);
}

TEST_F(FogClouds, TheNearestSolidNeedNotBeBelowAndWithoutOneTheCloudStaysWhereMade) {
    Place(oSolid, 100, 400);
    Place(oSolid, 500, 300);
    double near = -1, none = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        h.QueueRandom({0.02, 1, 4, 4});
        near = instance_create(self, other, 480, 380, stage2_fogparticle).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(y(Get(near)).Real(), 300 - 36);
    StartOver();
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        none = instance_create(self, other, 480, 380, stage2_fogparticle).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_EQ(y(Get(none)).Real(), 380);
}

TEST_F(FogClouds, ACourtyardCloudRisesUntilItTouchesASolidThenRestsOnIt) {
    Place(oSolid, 100, 300);
    const double cloud = MakeOne(courtyard_fogparticle, 60, 480, {0.01, 2});
    CInstance* c = Get(cloud);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(flag(c).Real(), 0);
    EXPECT_TRUE(papa(c).Get().IsString());
    // Its mask's top (21 below its origin) reaches the block's bottom row (315) in step 187.
    h.Step(186);
    c = Get(cloud);
    EXPECT_EQ(flag(c).Real(), 0);
    EXPECT_EQ(y(c).Real(), 480 - 186);
    h.QueueRandom({4, 1});
    h.Step();
    c = Get(cloud);
    EXPECT_EQ(flag(c).Real(), 1);
    EXPECT_EQ(papa(c).Real(), SolidAt(100, 300));
    EXPECT_EQ(y(c).Real(), 300 - 36 + 4 - 1);
    // Landing starts its fade-in again.
    EXPECT_FLOAT_EQ(static_cast<float>(image_alpha(c).Real()), 0.02f);
    h.Step(10);
    EXPECT_EQ(y(Get(cloud)).Real(), 267) << "it rests";
}

TEST_F(FogClouds, ACourtyardCloudLandingAfterStep500GoesInThatStep) {
    room.height = 1000;
    // Its mask's top meets this block's bottom row (520) in its 502nd step.
    Place(oSolid, 100, 505);
    const double cloud = MakeOne(courtyard_fogparticle, 60, 1000);
    h.Step(501);
    ASSERT_TRUE(Exists(cloud));
    EXPECT_EQ(flag(Get(cloud)).Real(), 0);
    h.Step();
    EXPECT_FALSE(Exists(cloud));
}

TEST_F(FogClouds, AtGraphicsSetting3NoCloudIsMade) {
    MakeIn(Stage::Create, [](CInstance*, CInstance*) { graphic_settings(global) = 3; });
    double ground = -1, courtyard = -1;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        ground = instance_create(self, other, 60, 100, stage2_fogparticle).Real();
        courtyard = instance_create(self, other, 60, 100, courtyard_fogparticle).Real();
    });
    ASSERT_TRUE(Start());
    h.Step();
    EXPECT_FALSE(Exists(ground));
    EXPECT_FALSE(Exists(courtyard));
    EXPECT_TRUE(SpritesOf(ground).empty());
}

TEST_F(FogClouds, TheCityFogLaysFiveCloudsAndFadesOutWithThemIn181StepsWhenToldToLeave) {
    Place(oSolid, 0, 460);
    MakeIn(Stage::Step, [this](CInstance*, CInstance*) { Fog(2); });
    ASSERT_TRUE(Start());
    h.Step();
    ASSERT_EQ(Count(oCityFogFXBoss), 1u);
    const double city = id(Of(oCityFogFXBoss)[0]).Real();
    std::vector<double> clouds;
    for (CInstance* c : Of(stage2_fogparticle)) {
        clouds.push_back(id(c).Real());
        EXPECT_NEAR(y(c).Real(), 460 - 36, 8);
    }
    EXPECT_EQ(clouds.size(), 5u);
    h.Step(5); // the clouds fade in by 0.01 a step
    Fog(0);
    std::vector<double> before;
    for (double c : clouds)
        before.push_back(image_alpha(Get(c)).Real());
    float alpha = 0.9f;
    for (int32_t s = 1; s <= 180; ++s) {
        h.Step();
        alpha = static_cast<float>(static_cast<double>(alpha) - 0.005);
        ASSERT_TRUE(Exists(city)) << s;
        ASSERT_FLOAT_EQ(static_cast<float>(image_alpha(Get(city)).Real()), alpha) << s;
        if (s == 1) {
            for (size_t i = 0; i < clouds.size(); ++i)
                EXPECT_NEAR(image_alpha(Get(clouds[i])).Real(), before[i] + 0.01 - 0.005, 1e-6);
        }
    }
    h.Step();
    EXPECT_FALSE(Exists(city)) << "gone in its 181st step";
}

// The courtyard fog, placed as the castle rooms place it.
class CourtyardFog : public FogClouds {
  protected:
    void SetUp() override {
        FogClouds::SetUp();
        ViewAt(100, 0);
        for (int32_t bare : {ending01_NPC, ending02_NPC})
            game.objects[static_cast<size_t>(bare)].events.clear();
        Place(oCourtyardFogFxBoss, 0, 0);
    }
    CInstance* Fog() const { return Of(oCourtyardFogFxBoss).at(0); }
    // The ids of the instances of `object` not seen before; adds them to `seen`.
    std::vector<double> New(int32_t object, std::set<double>& seen) const {
        std::vector<double> fresh;
        for (CInstance* i : Of(object))
            if (seen.insert(id(i).Real()).second) fresh.push_back(id(i).Real());
        return fresh;
    }
};

TEST_F(CourtyardFog, ACycleMakesTwelveGlintsAndABurstThenPauses) {
    ASSERT_TRUE(Start());
    std::set<double> glints, clouds;
    EXPECT_EQ(New(courtyard_fogparticle, clouds).size(), 5u) << "five at its creation";
    for (CInstance* c : Of(courtyard_fogparticle)) {
        EXPECT_EQ(y(c).Real(), room.height);
        EXPECT_LE(std::abs(x(c).Real() - 100), 320);
    }
    std::vector<int32_t> glintSteps, burstSteps;
    for (int32_t s = 1; s <= 300; ++s) {
        h.Step();
        for (double g : New(oCastleParticle, glints)) {
            glintSteps.push_back(s);
            // Over the view's left part.
            EXPECT_GE(x(Get(g)).Real(), 99);
            EXPECT_LE(x(Get(g)).Real(), 301);
        }
        if (!New(courtyard_fogparticle, clouds).empty()) burstSteps.push_back(s);
    }
    std::vector<int32_t> expected;
    for (int32_t s = 1; s <= 276; s += 25)
        expected.push_back(s);
    EXPECT_EQ(glintSteps, expected);
    EXPECT_EQ(burstSteps, std::vector<int32_t>{100});
    EXPECT_EQ(clouds.size(), 10u);
    // The pause: no glint until the counter is back at 1.
    const double pause = -step(Fog()).Real();
    EXPECT_GE(pause, 1);
    EXPECT_LE(pause, 400);
    for (int32_t s = 0; s < static_cast<int32_t>(pause); ++s) {
        h.Step();
        EXPECT_TRUE(New(oCastleParticle, glints).empty()) << s;
    }
    h.Step();
    EXPECT_EQ(New(oCastleParticle, glints).size(), 1u);
}

TEST_F(CourtyardFog, ItGoesWhenTheAreaChangesInTheMenuAndInTheEndings) {
    enum class How { AreaName, Ending };
    struct Case {
        const char* name;
        How how;
        const char* area;
        bool stays, glintsGo;
    };
    const Case cases[] = {
        {"no area shown yet", How::AreaName, "", true, false},
        {"still the castle", How::AreaName, "Castle", true, false},
        {"another area", How::AreaName, "Forest", false, false},
        {"an ending", How::Ending, "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        ASSERT_TRUE(Start());
        h.Step(2);
        ASSERT_EQ(Count(oCastleParticle), 1u);
        CInstance* caller = Of(maker).at(0);
        if (c.how == How::AreaName)
            area_name(global) = c.area;
        else
            instance_create(caller, caller, 0, 0, ending01_NPC);
        h.Step();
        EXPECT_EQ(Count(oCourtyardFogFxBoss), c.stays ? 1u : 0u);
        EXPECT_EQ(Count(courtyard_fogparticle), c.stays ? 5u : 0u);
        // Its glints go with it, or by themselves once it is gone.
        if (c.glintsGo) { EXPECT_EQ(Count(oCastleParticle), 0u); }
        h.Step();
        EXPECT_EQ(Count(oCastleParticle), c.stays ? 1u : 0u);
    }
    // In the main menu room it goes in its first step.
    StartOver();
    ASSERT_TRUE(BootAsRoom(rmMenu));
    EXPECT_EQ(Count(oCourtyardFogFxBoss), 1u);
    h.Step();
    EXPECT_EQ(Count(oCourtyardFogFxBoss), 0u);
    EXPECT_EQ(Count(courtyard_fogparticle), 0u);
}

TEST_F(CourtyardFog, OnlyLandedCloudsAreDrawnTwiceAtHalfAlphaWithTheDebugLineToTheirBlock) {
    Place(oSolid, 40, 300);
    Place(oPlayer, 200, 100);
    ASSERT_TRUE(Start());
    std::vector<CInstance*> clouds = Of(courtyard_fogparticle);
    ASSERT_EQ(clouds.size(), 5u);
    const double landed = id(clouds[0]).Real(), rising = id(clouds[1]).Real();
    const double block = SolidAt(40, 300);
    flag(clouds[0]) = 1;
    papa(clouds[0]) = block;
    sys_debug(global) = 1;
    WatchBuiltins({"draw_set_blend_mode_ext", "draw_line"});
    h.Step();
    EXPECT_TRUE(SpritesOf(rising).empty());
    const std::vector<DrawCall> drawn = SpritesOf(landed);
    ASSERT_EQ(drawn.size(), 2u);
    CInstance* c = Get(landed);
    for (const DrawCall& d : drawn) {
        EXPECT_EQ(d.args[0], sFogCloud2);
        EXPECT_EQ(d.args[1], type(c).Real());
        EXPECT_EQ(d.args[2], x(c).Real());
        EXPECT_FLOAT_EQ(static_cast<float>(d.args[8]),
                        static_cast<float>(image_alpha(c).Real() * 0.5));
        EXPECT_TRUE(d.interpolation);
    }
    // (source alpha, one) first, then the additive mode, which has the same factors.
    EXPECT_EQ(drawn[0].blend, 1);
    EXPECT_EQ(drawn[1].blend, 1);
    const std::vector<BuiltinCall> ext = CallsTo("draw_set_blend_mode_ext");
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0].args, (std::vector<double>{5, 2}));
    // One line, from the player to the landed cloud's block; none for the rising ones.
    const std::vector<BuiltinCall> lines = CallsTo("draw_line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args, (std::vector<double>{200, 100, 40, 300}));
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

} // namespace
