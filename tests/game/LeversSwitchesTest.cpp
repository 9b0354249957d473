// The openers: levers struck like enemies (the flag in the first frame of contact, the door's
// shake and sound once, the switch sound and hit freeze on the next step, the handle thrown
// from step 37) and orb switches lit by a strike or a stuck arrow (rings while unlit, the
// glow once lit, the flag on every frame of contact).
#include "EnemyGame.h"
#include "TerrainGame.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), flagHit("hit");

class Levers : public EnemyGame {
  protected:
    void SetUp() override {
        EnemyGame::SetUp();
        const int32_t flags = AddObject("oLeverTestFlags", [this](CInstance*, CInstance*) {
            for (int32_t n = 0; n < 256; ++n)
                event[n] = 0;
            for (const int32_t f : preset)
                event[f] = 1;
        });
        Place(flags, 0, 0);
    }
    void Again() {
        enemies.clear();
        players.clear();
        StartOver();
    }
    // A lever at (100, 200) and a blow over its mask's box (108 .. 123, 226 .. 231); the
    // blow's id is 100004 (the lever's 100003, after the flags' set-up).
    void LeverAndBlow(int32_t lever) {
        Place(lever, 100, 200);
        Place(AddBlow("oLeverTestBlow", attackSprites[0]), 116, 232);
        Place(oPlayer, 400, 200);
    }
    // Steps once and says whether the step set the hit freeze (put back to 0 after).
    bool StepFroze() {
        h.Step();
        const bool froze = sys_freeze(global).Real() == 15;
        sys_freeze(global) = 0;
        return froze;
    }
    // The door's shake of strength 20 (each strike also shakes by the blow's own strength).
    static int64_t DoorShakes() {
        const std::vector<ScriptCall> calls = CallsOf("shakeScreen");
        return std::count_if(calls.begin(), calls.end(),
                             [](const ScriptCall& c) { return c.args.at(0) == 20; });
    }
    // The lever's own draws (the strike's sparks and leaves draw too).
    static std::vector<BuiltinCall> LeverDraws() {
        std::vector<BuiltinCall> own;
        for (const BuiltinCall& c : CallsTo("draw_sprite_ext"))
            if (c.args[0] == sLever || c.args[0] == sLever2) own.push_back(c);
        return own;
    }
    std::vector<int32_t> preset;
};

TEST_F(Levers, AStruckLeverWritesItsFlagAtOnceAndSoundsFreezesAndSwingsOnce) {
    WatchScript("shakeScreen", vtl_Script_shakeScreen);
    LeverAndBlow(Lever2);
    ASSERT_TRUE(Start());
    CInstance* lever = h.Find(100003);
    ASSERT_NE(lever, nullptr);
    ScriptCalls().clear();
    SoundsPlayed().clear();
    std::vector<int32_t> freezes;
    for (int32_t frame = 1; frame <= 5; ++frame) {
        if (StepFroze()) freezes.push_back(frame);
        if (frame == 1) {
            EXPECT_EQ(event[136].Real(), 1) << "in the frame of the first contact";
            EXPECT_EQ(Played(sndSwitch), 0u);
        }
    }
    x(h.Find(100004)) = 1000; // the blow is gone
    for (int32_t frame = 6; frame <= 35; ++frame)
        if (StepFroze()) freezes.push_back(frame);
    EXPECT_EQ(DoorShakes(), 1);
    EXPECT_EQ(Played(sndCityDoor), 1u);
    EXPECT_EQ(Played(sndSwitch), 1u);
    EXPECT_EQ(freezes, std::vector<int32_t>{2});
    // The lever's own count began with the step after the strike: step 37 is frame 38.
    WatchBuiltins({"draw_sprite_ext"});
    h.Step(2);
    BuiltinCalls().clear();
    h.Step();
    EXPECT_EQ(step(lever).Real(), 37);
    const std::vector<BuiltinCall> drawn = LeverDraws();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args[0], sLever);
    EXPECT_EQ(drawn[0].args[1], 2) << "thrown";
    EXPECT_EQ(drawn[1].args[1], 0) << "the base over the handle";
}

TEST_F(Levers, EachLeverWritesItsOwnFlagAndOnlyTheFirstNeitherShakesNorSoundsTheDoor) {
    struct Case {
        int32_t lever, flag;
        bool door;
    };
    for (const Case c : {Case{Lever1, 135, false}, Case{Lever3, 137, true}, Case{Lever4, 138, true},
                         Case{oLever5, 139, true}}) {
        SCOPED_TRACE(c.flag);
        Again();
        WatchScript("shakeScreen", vtl_Script_shakeScreen);
        LeverAndBlow(c.lever);
        ASSERT_TRUE(Start());
        ScriptCalls().clear();
        SoundsPlayed().clear();
        h.Step(2);
        for (int32_t f = 135; f <= 139; ++f)
            EXPECT_EQ(event[f].Real(), f == c.flag ? 1 : 0) << "flag " << f;
        EXPECT_EQ(Played(sndCityDoor), c.door ? 1u : 0u);
        EXPECT_EQ(DoorShakes(), c.door ? 1 : 0);
        EXPECT_EQ(Played(sndSwitch), 1u);
        // The first lever writes its flag on every frame of contact; the others only while
        // it is 0, with the door's shake and sound again.
        event[c.flag] = 0;
        h.Step();
        EXPECT_EQ(event[c.flag].Real(), 1);
        EXPECT_EQ(Played(sndCityDoor), c.door ? 2u : 0u);
    }
}

TEST_F(Levers, ALeverUsedBeforeIsDrawnThrownAndStrikingItPlaysNothing) {
    preset = {136};
    WatchScript("shakeScreen", vtl_Script_shakeScreen);
    LeverAndBlow(Lever2);
    ASSERT_TRUE(Start());
    EXPECT_EQ(step(h.Find(100003)).Real(), 38);
    ScriptCalls().clear();
    SoundsPlayed().clear();
    WatchBuiltins({"draw_sprite_ext"});
    h.Step(10);
    EXPECT_EQ(Played(sndSwitch), 0u) << "the strike's own hit sound aside";
    EXPECT_EQ(Played(sndCityDoor), 0u);
    EXPECT_EQ(DoorShakes(), 0);
    EXPECT_EQ(sys_freeze(global).Real(), 0);
    const std::vector<BuiltinCall> drawn = LeverDraws();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].args[1], 2);
}

class Switches : public TerrainGame {
  protected:
    void SetUp() override {
        TerrainGame::SetUp();
        worldSetup = [this](CInstance*, CInstance*) { NewGameFlags(preset); };
        touch = AddSprite("sSwitchTestTouch", 8, 8, 0, 0);
        // The stuck arrow and the blow as plain boxes.
        for (const int32_t object : {oFxProjectile, oPlayerDamage}) {
            qfpack::Object& o = game.objects[static_cast<size_t>(object)];
            o.events.clear();
            o.spriteWord = static_cast<uint32_t>(touch);
            o.mask = -1;
        }
    }
    // The frames (from 1) in which rings were made, over `frames` steps.
    std::vector<int32_t> RingFrames(int32_t frames) {
        std::vector<int32_t> at;
        std::set<int32_t> seen;
        for (int32_t frame = 1; frame <= frames; ++frame) {
            h.Step();
            for (CInstance* ring : h.Instances(oOrbFxRing))
                if (seen.insert(id(ring).Int()).second) at.push_back(frame);
        }
        return at;
    }
    std::vector<int32_t> preset;
    int32_t touch = -1;
};

TEST_F(Switches, AnUnlitSwitchSendsRingsAtOneHundredEightyOneAndEightySevenOfEachCycle) {
    PlaceAt(Switch1, 100, 100);
    ASSERT_TRUE(Boot());
    EXPECT_EQ(RingFrames(400), (std::vector<int32_t>{1, 181, 187, 202, 382, 388}));
    EXPECT_EQ(event[11].Real(), 0);
}

TEST_F(Switches, AStuckArrowLightsItOnceAndWritesTheFlagOnEveryFrameOfContact) {
    PlaceAt(Switch2, 100, 100);
    PlaceAt(oFxProjectile, 104, 104);
    PlaceAt(oPlayerDamage, 102, 102); // a blow in the same frame: still one sound
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    const std::vector<int32_t> rings = RingFrames(3);
    EXPECT_EQ(rings, std::vector<int32_t>{1}) << "the first step's ring, then lit";
    EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndSwitch), 1);
    EXPECT_EQ(flagHit(h.Find(100002)).Real(), 1);
    EXPECT_EQ(step(h.Find(100002)).Real(), -999);
    event[17] = 0;
    h.Step();
    EXPECT_EQ(event[17].Real(), 1);
    EXPECT_EQ(std::count(SoundsPlayed().begin(), SoundsPlayed().end(), sndSwitch), 1);
}

TEST_F(Switches, ASwitchUsedBeforeIsLitWithoutRingsAndDrawsItsGlowAdded) {
    preset = {165};
    PlaceAt(Switch7, 100, 100);
    ASSERT_TRUE(Boot());
    SoundsPlayed().clear();
    EXPECT_TRUE(RingFrames(250).empty());
    EXPECT_TRUE(SoundsPlayed().empty());
    WatchBuiltins({"draw_sprite_ext", "draw_set_blend_mode"});
    h.Step();
    const std::vector<BuiltinCall> calls = BuiltinCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].args[0], sOrb);
    EXPECT_EQ(calls[1].name, "draw_set_blend_mode");
    EXPECT_EQ(calls[1].args[0], 1);
    EXPECT_EQ(calls[2].args[0], sLampShine);
    EXPECT_EQ(calls[2].args[2], 108);
    EXPECT_EQ(calls[2].args[3], 107);
    EXPECT_EQ(calls[2].args[8], 0.9);
    EXPECT_GE(calls[2].args[4], 1.2 - 1e-9);
    EXPECT_LE(calls[2].args[4], 1.45 + 1e-9);
    EXPECT_EQ(calls[3].args[0], 0);
}

} // namespace
