// Rova's three meetings: which of them stays for the story's flags, the poses her
// conversations leave her in, the reward that silences her second meeting, the talks she
// keeps count of, and her death with or without the burial.
#include "BareObjects.h"
#include "DialogueGame.h"
#include "ScriptRecorder.h"

#include <string>
#include <utility>
#include <vector>

using namespace vtl;

namespace {

const Var ftGame("ftGame"), type("type"), current_pal("current_pal"), dating("dating"),
    dead("dead"), human("human"), image_speed("image_speed"), grounded("grounded"), roll("roll");

constexpr int32_t kArsonistBeaten = 158, kPaintAreaEntered = 186, kRovaDied = 104,
                  kRovaBuried = 188;
constexpr int32_t kRovaX = 200, kRovaY = 300;

class RovaGame : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        WatchScript("rova_1", vtl_Script_rova_1);
        WatchScript("rova_22", vtl_Script_rova_22);
        WatchScript("rova_3", vtl_Script_rova_3);
        // The rewards she looks for or leaves are markers here; their own events stay out.
        MakeBare(game, ct_sparkle17);
        MakeBare(game, ct_sparkle21);
        palettes = true;
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, rova_palettes);
            // The talk sign's font, as the controller's start-up gives it.
            ftGame(global) = ftDialogue2;
            for (int32_t flag = 0; flag < 256; ++flag)
                event[flag] = 0;
            for (const auto& [flag, value] : flags)
                event[flag] = value;
        };
        // Her poses as long as the frames they hold need (the manifest's stand at one).
        const std::pair<int32_t, uint32_t> lengths[] = {{sRovaPoint, 11},      {sRovaHandOnHip, 13},
                                                        {sRovaHandOnHip2, 11}, {sRovaToIdle, 4},
                                                        {sRovaCute, 4},        {sRovaDeath, 6}};
        for (const auto& [sprite, frames] : lengths)
            game.sprites[static_cast<size_t>(sprite)].frames = frames;
    }

    // Boots with Rova's `object` at (200, 300) and the player far off.
    void StartWith(int32_t object, int32_t playerX = 520) {
        Place(object, kRovaX, kRovaY);
        StartWithPlayer(playerX, kRovaY);
    }
    CInstance* One(int32_t object) const { return h.Instances(object).at(0); }
    CInstance* Make(int32_t object, double at_x, double at_y) {
        return h.Find(instance_create(manager, manager, at_x, at_y, object).Int());
    }
    void Fire(int32_t object, int32_t number) {
        Call(vtl_Script_fireEvent, manager, manager, object, number);
    }
    // Removes every instance of `object`.
    void Clear(int32_t object) {
        for (CInstance* found : h.Instances(object))
            instance_destroy(found, found);
    }
    // Conversation calls made in one idle step by `rova`.
    size_t TalksInAStep(const char* script, CInstance* rova) {
        ScriptCalls().clear();
        Idle();
        size_t made = 0;
        for (const ScriptCall& call : CallsOf(script))
            if (call.self == id(rova).Real()) ++made;
        return made;
    }

    std::vector<std::pair<int32_t, double>> flags;
};

struct ExistenceCase {
    const char* name;
    int32_t object;
    double arsonistBeaten, paintAreaEntered, died, buried;
    bool stays;
    bool reward; // a ct_sparkle21 at (x - 15, y + 30)
    bool light;  // an oRovaBurialLight at (x, y + 48)
};

class RovaExistence : public RovaGame, public ::testing::WithParamInterface<ExistenceCase> {};

TEST_P(RovaExistence, TheFlagsDecideWhichMeetingStaysAndWhatTheDeadOneLeaves) {
    const ExistenceCase& c = GetParam();
    flags = {{kArsonistBeaten, c.arsonistBeaten},
             {kPaintAreaEntered, c.paintAreaEntered},
             {kRovaDied, c.died},
             {kRovaBuried, c.buried}};
    StartWith(c.object);
    ASSERT_EQ(h.Instances(c.object).size(), c.stays ? 1u : 0u);
    const std::vector<CInstance*> rewards = h.Instances(ct_sparkle21);
    ASSERT_EQ(rewards.size(), c.reward ? 1u : 0u);
    if (c.reward) {
        EXPECT_EQ(x(rewards[0]).Real(), kRovaX - 15);
        EXPECT_EQ(y(rewards[0]).Real(), kRovaY + 30);
    }
    const std::vector<CInstance*> lights = h.Instances(oRovaBurialLight);
    ASSERT_EQ(lights.size(), c.light ? 1u : 0u);
    if (c.light) {
        EXPECT_EQ(x(lights[0]).Real(), kRovaX + 0.5) << "the light sits half a pixel right";
        EXPECT_EQ(y(lights[0]).Real(), kRovaY + 48);
    }
    if (c.object != rova_npc_3 || !c.stays) return;
    CInstance* rova = One(rova_npc_3);
    EXPECT_EQ(sprite_index(rova).Real(), sRovaDeath);
    // Dying she breathes (the animation loops); dead she lies still and talks to the cat.
    EXPECT_FLOAT_EQ(image_speed(rova).Real(), c.died == 1 ? 0 : 0.1);
    EXPECT_EQ(human(rova).Real(), c.died == 1 ? 0 : 1);
    EXPECT_EQ(dead(rova).Real(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RovaExistence,
    ::testing::Values(
        ExistenceCase{"FirstBeforeTheArsonist", rova_npc_1, 0, 0, 0, 0, true, false, false},
        ExistenceCase{"FirstAfterTheArsonist", rova_npc_1, 1, 0, 0, 0, false, false, false},
        ExistenceCase{"SecondBeforeTheArsonist", rova_npc_2, 0, 0, 0, 0, false, false, false},
        ExistenceCase{"SecondAfterTheArsonist", rova_npc_2, 1, 0, 0, 0, true, false, false},
        ExistenceCase{"SecondOnceInThePaintArea", rova_npc_2, 1, 1, 0, 0, false, false, false},
        ExistenceCase{"SecondPaintAreaWithoutArsonist", rova_npc_2, 0, 1, 0, 0, false, false,
                      false},
        ExistenceCase{"DyingAlive", rova_npc_3, 1, 1, 0, 0, true, false, false},
        ExistenceCase{"DyingBuriedFlagAlone", rova_npc_3, 1, 1, 0, 1, true, false, false},
        ExistenceCase{"DyingDead", rova_npc_3, 1, 1, 1, 0, true, true, false},
        ExistenceCase{"DyingBuried", rova_npc_3, 1, 1, 1, 1, false, true, true}),
    [](const ::testing::TestParamInfo<ExistenceCase>& info) {
        return std::string(info.param.name);
    });

// The end of a pose holds a late frame or returns to the idle sprite; a pose the meeting
// has no rule for simply loops. Each pose also sets its own animation speed.
TEST_F(RovaGame, EachMeetingHoldsOrEndsItsOwnPoses) {
    flags = {{kArsonistBeaten, 0}};
    StartWith(rova_npc_1);
    event[kArsonistBeaten] = 1;
    Make(rova_npc_2, kRovaX + 100, kRovaY);
    struct Case {
        int32_t object, pose;
        int32_t after; // the sprite after the end
        double held;   // the frame held, or -1: the animation goes on
        double speed;  // the pose's speed (the speed it was given when it has none)
    };
    constexpr double kGiven = 0.1;
    const Case cases[] = {
        {rova_npc_1, sRovaPoint, sRovaPoint, 10, 0.2},
        {rova_npc_1, sRovaHandOnHip, sRovaHandOnHip, 12, 0.15},
        {rova_npc_1, sRovaToIdle, sRovaIdle, -1, kGiven},
        {rova_npc_1, sRovaHandOnHip2, sRovaHandOnHip2, -1, kGiven},
        {rova_npc_1, sRovaCute, sRovaCute, -1, kGiven},
        {rova_npc_2, sRovaPoint, sRovaPoint, 10, 0.2},
        {rova_npc_2, sRovaHandOnHip2, sRovaHandOnHip2, 10, 0.15},
        {rova_npc_2, sRovaToIdle, sRovaIdle, -1, kGiven},
        {rova_npc_2, sRovaHandOnHip, sRovaHandOnHip, -1, kGiven},
        {rova_npc_2, sRovaCute, sRovaCute, -1, 0.15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object == rova_npc_1 ? "first, " : "second, ") +
                     std::to_string(c.pose));
        CInstance* rova = One(c.object);
        sprite_index(rova) = c.pose;
        image_speed(rova) = kGiven;
        const double frames = sprite_get_number(c.pose).Real();
        image_index(rova) = frames - 0.05;
        Idle();
        EXPECT_EQ(sprite_index(rova).Real(), c.after);
        EXPECT_FLOAT_EQ(image_speed(rova).Real(), c.speed) << "image_speed is single precision";
        if (c.held >= 0) {
            EXPECT_EQ(image_index(rova).Real(), c.held);
        } else {
            EXPECT_LT(image_index(rova).Real(), 1) << "the animation starts over";
        }
    }
}

// The reward lying in the rectangle x - 32 .. x + 32, y .. y + 64 of the second meeting
// silences her: no conversation and no talk sign until it is taken. The first meeting
// does not look for it, and another reward does not silence her.
TEST_F(RovaGame, ARewardAtHerFeetSilencesTheSecondMeeting) {
    // Both meetings in one room: the second made once the Arsonist has fallen.
    flags = {{kArsonistBeaten, 0}};
    Place(rova_npc_1, 400, kRovaY);
    StartWithPlayer(520, kRovaY);
    event[kArsonistBeaten] = 1;
    Make(rova_npc_2, kRovaX, kRovaY);
    struct Case {
        const char* name;
        int32_t object, reward;
        double dx, dy; // the reward's place from Rova's (its box is 16 x 16 from there)
        bool talks;
    };
    const Case cases[] = {
        {"no reward", rova_npc_2, -1, 0, 0, true},
        {"at her feet", rova_npc_2, ct_sparkle17, -15, 30, false},
        {"touching the left edge", rova_npc_2, ct_sparkle17, -47, 30, false},
        {"left of it", rova_npc_2, ct_sparkle17, -48, 30, true},
        {"touching the right edge", rova_npc_2, ct_sparkle17, 32, 30, false},
        {"right of it", rova_npc_2, ct_sparkle17, 33, 30, true},
        {"touching the top", rova_npc_2, ct_sparkle17, 0, -15, false},
        {"above it", rova_npc_2, ct_sparkle17, 0, -16, true},
        {"touching the bottom", rova_npc_2, ct_sparkle17, 0, 64, false},
        {"below it", rova_npc_2, ct_sparkle17, 0, 65, true},
        {"another reward", rova_npc_2, ct_sparkle21, -15, 30, true},
        {"the first meeting", rova_npc_1, ct_sparkle17, -15, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* rova = One(c.object);
        const double rx = x(rova).Real(), ry = y(rova).Real();
        Clear(ct_sparkle17);
        Clear(ct_sparkle21);
        Clear(oTalkSign);
        if (c.reward >= 0) Make(c.reward, rx + c.dx, ry + c.dy);
        // The player on the ground at her side, inside her talk box.
        x(player) = rx + 8;
        y(player) = ry + 20;
        grounded(player) = 1;
        roll(player) = 0;
        const char* script = c.object == rova_npc_1 ? "rova_1" : "rova_22";
        EXPECT_EQ(TalksInAStep(script, rova), c.talks ? 1u : 0u);
        EXPECT_EQ(h.Instances(oTalkSign).size(), c.talks ? 1u : 0u);
    }
}

// With the debug flag on, the second meeting outlines the rectangle it looks for rewards
// in, in red, and goes back to white.
TEST_F(RovaGame, TheSecondMeetingOutlinesItsRewardRectangleInDebug) {
    flags = {{kArsonistBeaten, 1}};
    debug = 1;
    StartWith(rova_npc_2);
    WatchBuiltins({"draw_rectangle", "draw_set_colour"});
    Idle();
    bool outlined = false;
    const std::vector<BuiltinCall>& calls = BuiltinCalls();
    for (size_t i = 0; i + 2 < calls.size(); ++i) {
        const std::vector<double> box = {kRovaX - 32, kRovaY, kRovaX + 32, kRovaY + 64, 1};
        if (calls[i + 1].name == "draw_rectangle" && calls[i + 1].args == box) {
            outlined = true;
            EXPECT_EQ(calls[i].name, "draw_set_colour");
            EXPECT_EQ(calls[i].args, std::vector<double>{255});
            EXPECT_EQ(calls[i + 2].name, "draw_set_colour");
            EXPECT_EQ(calls[i + 2].args, std::vector<double>{0xFFFFFF});
        }
    }
    EXPECT_TRUE(outlined);
}

// The two living meetings turn to the player; the dying Rova does not.
TEST_F(RovaGame, OnlyTheLivingMeetingsTurnToThePlayer) {
    flags = {{kArsonistBeaten, 0}};
    StartWith(rova_npc_1);
    event[kArsonistBeaten] = 1;
    CInstance* second = Make(rova_npc_2, kRovaX, kRovaY);
    CInstance* dying = Make(rova_npc_3, kRovaX, kRovaY);
    CInstance* first = One(rova_npc_1);
    for (const double px : {kRovaX + 50.0, kRovaX - 50.0}) {
        x(player) = px;
        Idle();
        const double expected = px > kRovaX ? 1 : -1;
        EXPECT_EQ(image_xscale(first).Real(), expected);
        EXPECT_EQ(image_xscale(second).Real(), expected);
        EXPECT_EQ(image_xscale(dying).Real(), 1);
    }
}

// All three are drawn through Rova's palettes, in the row of the room's lighting.
TEST_F(RovaGame, AllThreeAreDrawnInHerPaletteOfTheRoomsLighting) {
    flags = {{kArsonistBeaten, 0}};
    PlaceAt(oLightingController, 0, 0, 1, 1, [](CInstance* self, CInstance*) { type(self) = 1; });
    StartWith(rova_npc_1);
    event[kArsonistBeaten] = 1;
    Make(rova_npc_2, kRovaX + 60, kRovaY);
    Make(rova_npc_3, kRovaX + 120, kRovaY);
    WatchBuiltins({"shader_set", "draw_sprite_ext"});
    Idle();
    for (const int32_t object : {rova_npc_1, rova_npc_2, rova_npc_3}) {
        SCOPED_TRACE(object);
        CInstance* rova = One(object);
        EXPECT_EQ(current_pal(rova).Real(), 1);
        size_t drawn = 0;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args.at(2) == x(rova).Real() && call.args.at(3) == kRovaY) ++drawn;
        EXPECT_EQ(drawn, 1u);
    }
    const std::vector<BuiltinCall> shaders = CallsTo("shader_set");
    ASSERT_EQ(shaders.size(), 3u);
    for (const BuiltinCall& call : shaders)
        EXPECT_EQ(call.args.at(0), 3) << "the palette shader";
}

// Each of her second meeting's friendly talks after the question counts once.
TEST_F(RovaGame, TheSecondMeetingCountsHerTalks) {
    flags = {{kArsonistBeaten, 1}};
    StartWith(rova_npc_2);
    CInstance* rova = One(rova_npc_2);
    EXPECT_EQ(dating(rova).Real(), 0);
    Fire(rova_npc_2, 0);
    Fire(rova_npc_2, 0);
    EXPECT_EQ(dating(rova).Real(), 2);
}

// The dying Rova talks only while flag 104 is 0; then neither her conversation nor her
// sign.
TEST_F(RovaGame, TheDyingRovaTalksOnlyWhileAlive) {
    StartWith(rova_npc_3, kRovaX + 8);
    CInstance* rova = One(rova_npc_3);
    y(player) = kRovaY + 20;
    grounded(player) = 1;
    roll(player) = 0;
    EXPECT_EQ(TalksInAStep("rova_3", rova), 1u);
    EXPECT_EQ(h.Instances(oTalkSign).size(), 1u);
    Clear(oTalkSign);
    event[kRovaDied] = 1;
    EXPECT_EQ(TalksInAStep("rova_3", rova), 0u);
    EXPECT_EQ(h.Instances(oTalkSign).size(), 0u);
}

// Agreeing to bury her starts the burial where she lies and the cutscene at once; refusing
// does not. Either way she stops turning the player back from cat form and, at the next
// end of her animation, lies still on frame 0.
TEST_F(RovaGame, HerDeathWithOrWithoutTheBurial) {
    struct Case {
        const char* name;
        int32_t userEvent;
        bool burial;
    };
    const Case cases[] = {{"bury her", 0, true}, {"refuse", 1, false}};
    StartWith(rova_npc_3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear(oRovaBurialCutscene);
        Clear(rova_npc_3);
        Idle(); // (instances leave at the end of a step)
        event[kRovaDied] = 0;
        event[kRovaBuried] = 0;
        cutscene(global) = 0;
        CInstance* rova = Make(rova_npc_3, kRovaX, kRovaY);
        ASSERT_FLOAT_EQ(image_speed(rova).Real(), 0.1);
        Fire(rova_npc_3, c.userEvent);
        EXPECT_EQ(dead(rova).Real(), 1);
        EXPECT_EQ(human(rova).Real(), 0);
        const std::vector<CInstance*> burials = h.Instances(oRovaBurialCutscene);
        ASSERT_EQ(burials.size(), c.burial ? 1u : 0u);
        EXPECT_EQ(cutscene(global).Real(), c.burial ? 1 : 0);
        if (c.burial) {
            EXPECT_EQ(x(burials[0]).Real(), kRovaX);
            EXPECT_EQ(y(burials[0]).Real(), kRovaY);
        }
        image_index(rova) = sprite_get_number(sRovaDeath).Real() - 0.05;
        Idle();
        EXPECT_EQ(sprite_index(rova).Real(), sRovaDeath);
        EXPECT_EQ(image_index(rova).Real(), 0);
        EXPECT_EQ(image_speed(rova).Real(), 0);
    }
}

} // namespace
