// The knight fight's trigger: gone once the knight is beaten; otherwise, after the player
// touches its line, the camera and the gates, the knight's leap, its start and the music, at
// their counted steps; a knight removed before its start is left alone.
#include "BuiltinRecorder.h"
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <vector>

using namespace vtl;

namespace {

const Var flag("flag"), step("step"), depth("depth"), mask_index("mask_index"),
    image_xscale("image_xscale"), image_yscale("image_yscale"), cam_focus("cam_focus"),
    focus_x("focus_x"), focus_y("focus_y"), bgmBoss("bgmBoss"), bgm("bgm"),
    sys_bgm_volume("sys_bgm_volume"), sys_debug("sys_debug");

// The height at which every test places the trigger. The outline test expects the line as a band
// from 207 to 208, and a player at y 216 touches it while one at y 400 is clear of it.
constexpr int32_t kLine = 208;

// Each test first calls Beaten, then places the trigger and any player, and only then starts the
// room; stepping the room afterwards drives the trigger's own counter.
class KnightTrigger : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oFogGate, oKnightMiniboss});
        WatchScript("playMusicNoFade", vtl_Script_playMusicNoFade);
    }
    // The progress flag of the knight's defeat, set before the room's instances are made.
    void Beaten(double value) {
        // `value` is captured by copy because the handler runs when the room starts, after Beaten
        // has returned. The globals get known starting values here, so a later change such as
        // cam_focus going from 0 to 1 can be pinned on the trigger.
        const int32_t flags = AddObject("oKnightFlagTest", [value](CInstance*, CInstance*) {
            event[77] = value;
            cam_focus(global) = 0;
            bgmBoss(global) = sndGeyser; // any sound stands in for the boss music
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
        });
        Place(flags, 0, 0);
    }
    CInstance* Player() { return players.at(0); }
    // x 100 lies inside the line's span of 32 to 320. This only moves the player; the trigger
    // notices in the next step.
    void ToLine() {
        x(Player()) = 100;
        y(Player()) = kLine + 8;
    }
};

TEST_F(KnightTrigger, OnceTheKnightIsBeatenItIsGone) {
    Beaten(1);
    Place(KnightMiniBossTrigger, 176, kLine);
    Place(oPlayer, 100, 400);
    ASSERT_TRUE(StartAt());
    EXPECT_EQ(instance_number(Player(), Player(), KnightMiniBossTrigger).Int(), 0);
    ToLine();
    // 120 steps would cover both the gates (step 2) and the knight (step 100) if a trigger were
    // still there to count.
    h.Step(120);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_EQ(Count(oKnightMiniboss), 0u);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
}

TEST_F(KnightTrigger, TheFightStartsOnItsScheduleAfterThePlayerTouchesTheLine) {
    Beaten(0);
    Place(KnightMiniBossTrigger, 176, kLine);
    Place(oPlayer, 100, 400);
    ASSERT_TRUE(StartAt());
    CInstance* trigger = Of(KnightMiniBossTrigger).at(0);
    h.Step(3);
    EXPECT_DOUBLE_EQ(flag(trigger).Real(), 0);
    // The line runs from x 32 to 320 at the trigger's height, wherever the trigger stands.
    x(Player()) = 330;
    // At the line's height but 10 past its right end, so only the horizontal limit keeps the flag
    // at 0.
    y(Player()) = kLine + 8;
    h.Step(2);
    EXPECT_DOUBLE_EQ(flag(trigger).Real(), 0);
    ToLine();
    h.Step();
    EXPECT_DOUBLE_EQ(step(trigger).Real(), 1);
    EXPECT_EQ(Count(oFogGate), 0u);
    // With the player off the line, everything below shows that the count runs on the flag and
    // needs no further contact.
    y(Player()) = 400; // flag stays set
    h.Step();
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 0);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), 32);
    const std::vector<CInstance*> gates = Of(oFogGate);
    ASSERT_EQ(gates.size(), 2u);
    // The checks rely on the order of the list: the wide gate at y 240 first, then the tall one at
    // y 160.
    EXPECT_DOUBLE_EQ(x(gates[0]).Real(), 0);
    EXPECT_DOUBLE_EQ(y(gates[0]).Real(), 240);
    EXPECT_DOUBLE_EQ(image_xscale(gates[0]).Real(), 20);
    EXPECT_DOUBLE_EQ(x(gates[1]).Real(), 0);
    EXPECT_DOUBLE_EQ(y(gates[1]).Real(), 160);
    EXPECT_DOUBLE_EQ(image_yscale(gates[1]).Real(), 4);
    for (CInstance* gate : gates)
        EXPECT_DOUBLE_EQ(depth(gate).Real(), 0);

    // The counter stood at 1 after the touch and 2 at the gates, so 97 more steps make 99, the
    // last one without a knight.
    h.Step(97); // step 99
    EXPECT_EQ(Count(oKnightMiniboss), 0u);
    h.Step();
    const std::vector<CInstance*> knights = Of(oKnightMiniboss);
    ASSERT_EQ(knights.size(), 1u);
    CInstance* knight = knights[0];
    EXPECT_DOUBLE_EQ(x(knight).Real(), 80);
    EXPECT_DOUBLE_EQ(y(knight).Real(), 224);
    EXPECT_DOUBLE_EQ(y_vel(knight).Real(), -5);
    EXPECT_DOUBLE_EQ(mask_index(knight).Real(), sNothing);
    EXPECT_DOUBLE_EQ(depth(knight).Real(), 5);
    EXPECT_EQ(Played(sndKnightJump), 1u);
    // A value the trigger would not leave behind, so the 0 read at step 130 has to be its own
    // write.
    step(knight) = 9999;

    h.Step(29); // step 129
    EXPECT_DOUBLE_EQ(mask_index(knight).Real(), sNothing);
    h.Step();
    EXPECT_DOUBLE_EQ(depth(knight).Real(), 1);
    EXPECT_DOUBLE_EQ(mask_index(knight).Real(), sKnightMask);
    EXPECT_DOUBLE_EQ(step(knight).Real(), 0);

    // 130 + 31 = 161; the music is due one step later, at 162.
    h.Step(31); // step 161
    EXPECT_TRUE(CallsOf("playMusicNoFade").empty());
    h.Step();
    const std::vector<ScriptCall> music = CallsOf("playMusicNoFade");
    ASSERT_EQ(music.size(), 1u);
    // The sound Beaten put in bgmBoss, so the trigger passes on that global.
    EXPECT_DOUBLE_EQ(music[0].args.at(0), sndGeyser);
    // Runs on to step 212 to show that the music starts once and is not repeated.
    h.Step(50);
    EXPECT_EQ(CallsOf("playMusicNoFade").size(), 1u);
    EXPECT_EQ(Count(oFogGate), 2u);
}

// A knight removed before step 130 is not written to.
TEST_F(KnightTrigger, AKnightGoneBeforeItsStartIsLeftAlone) {
    Beaten(0);
    Place(KnightMiniBossTrigger, 176, kLine);
    Place(oPlayer, 100, kLine + 8);
    ASSERT_TRUE(StartAt());
    // The player stands on the line from the start, so the first step already counts as 1 and the
    // hundredth makes the knight.
    h.Step(100);
    ASSERT_EQ(Count(oKnightMiniboss), 1u);
    CInstance* knight = Of(oKnightMiniboss).at(0);
    instance_destroy(knight, knight);
    // Takes the counter to 140, past step 130, where the trigger would write the knight's mask,
    // depth and clock.
    h.Step(40);
    EXPECT_EQ(Count(oKnightMiniboss), 0u);
}

TEST_F(KnightTrigger, InDebugModeItOutlinesItsLine) {
    Beaten(0);
    Place(KnightMiniBossTrigger, 176, kLine);
    ASSERT_TRUE(StartAt());
    WatchBuiltins({"draw_rectangle"});
    h.Step();
    size_t lines = 0;
    // Left, top, right, bottom and the outline flag. Calls are matched on all five values, so
    // other rectangles drawn in the step do not count.
    const std::vector<double> line{32, kLine - 1, 320, kLine, 1};
    for (const BuiltinCall& call : CallsTo("draw_rectangle"))
        lines += call.args == line ? 1 : 0;
    EXPECT_EQ(lines, 0u);
    sys_debug(global) = 1;
    h.Step();
    // The count before was 0, so a single match now can only come from the step run with sys_debug
    // on.
    lines = 0;
    for (const BuiltinCall& call : CallsTo("draw_rectangle"))
        lines += call.args == line ? 1 : 0;
    EXPECT_EQ(lines, 1u);
}

} // namespace
