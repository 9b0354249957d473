// The intro cutscene's timeline, counted in the controller's own steps from its first: the
// narration cut at once in step 1, the pan of the camera focus toward x 0, the move into the
// first forest room, the decoy and the guide, the guide's animation and talk, and the end
// that the talk's sprite change brings.
#include "RoomChangeGame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), step2("step2"), sprite_index("sprite_index"), visible("visible"),
    image_alpha("image_alpha"), image_speed("image_speed"), image_index("image_index"),
    first_cutscene_skip("first_cutscene_skip"), facing("facing"), a("a"), b("b"),
    hud_visibility("hud_visibility"), cutscene("cutscene"), cam_focus("cam_focus"),
    focus_x("focus_x"), focus_y("focus_y"), sys_dialog_queue("sys_dialog_queue"),
    bgmForest("bgmForest"), bgmForest2("bgmForest2"), talking("talking"), id("id");

class IntroCutscene : public RoomChangeGame {
  protected:
    // The game running in the test room with a hidden-to-be heroine in cat form and the HUD
    // shown; the intro made where the difficulty screen makes it.
    void Begin() {
        Start();
        heroine = MakePlayer(100, 100);
        cat(heroine) = 1;
        event[118] = 1;
        hud_visibility(main) = 1;
        intro = h.Find(instance_create(main, main, 160, 240, oIntroCutscene).Int());
        ASSERT_NE(intro, nullptr);
    }
    // The controller's steps so far, counted the way its own `step` counts them. A room
    // change moves the persistent instances, so the controller and the heroine are looked up
    // again.
    void StepTo(int controllerStep) {
        while (steps < controllerStep) {
            Step();
            ++steps;
            const std::vector<CInstance*> intros = h.Instances(oIntroCutscene);
            intro = intros.empty() ? nullptr : intros[0];
            heroine = Player();
        }
    }
    double QueueSize() const {
        return ds_queue_size(main, main, sys_dialog_queue(global)).Real();
    }
    bool Playing(const Var& music) const {
        return static_cast<bool>(audio_is_playing(main, main, music(global)));
    }

    CInstance* heroine = nullptr;
    CInstance* intro = nullptr;
    int steps = 0;
};

// Made, the controller hides the heroine and the HUD at once. Its first step queues the
// narration and cuts it off in the same step: no entry is left, none ever shows, and the
// camera goes to (320, 0) with the controller; the heroine is human again.
TEST_F(IntroCutscene, TheFirstStepCutsTheNarrationAndMovesToTheRightEdge) {
    Begin();
    EXPECT_EQ(visible(heroine).Real(), 0);
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    EXPECT_EQ(cutscene(global).Real(), 1);
    EXPECT_EQ(image_alpha(intro).Real(), 0);
    EXPECT_EQ(step2(intro).Real(), 200);

    StepTo(1);
    EXPECT_EQ(Count("skipped"), 1u);
    EXPECT_EQ(x(intro).Real(), 320);
    EXPECT_EQ(step2(intro).Real(), 201) << "the count waits for the next step";
    EXPECT_EQ(cam_focus(global).Real(), 1);
    EXPECT_EQ(focus_x(global).Real(), 320);
    EXPECT_EQ(focus_y(global).Real(), 0);
    EXPECT_EQ(sprite_index(intro).Real(), sNothing);
    EXPECT_EQ(visible(intro).Real(), 1);
    EXPECT_EQ(first_cutscene_skip(intro).Real(), 1);
    EXPECT_TRUE(h.Instances(oDialog).empty());
    EXPECT_EQ(QueueSize(), 0);
    EXPECT_EQ(dialog(global).Real(), 0);
    EXPECT_EQ(event[118].Real(), 0);
    EXPECT_EQ(cat(heroine).Real(), 0);

    StepTo(2);
    EXPECT_EQ(step2(intro).Real(), 202);
    EXPECT_EQ(x(intro).Real(), 319.5) << "the pan starts in the second step";
    EXPECT_EQ(focus_x(global).Real(), 319.5);
    StepTo(30);
    EXPECT_EQ(Count("skipped"), 1u) << "the transition runs once";
    EXPECT_TRUE(h.Instances(oDialog).empty());
}

// Step by step: `step2` is 200 + `step` from the first step on (the count starts in the
// second step, from the transition's 201), so the room changes in step 180 (380), the
// forest scene is set in step 181, the guide moves from step 500 (700) and talks in step 700
// (900), when the pan, which ran while `step2` was below 900, is over. The focus closes in on
// 0 without passing it.
TEST_F(IntroCutscene, TheTimelineRunsFromThePanToTheGuidesTalk) {
    Begin();
    double lowestFocus = 320;
    auto runTo = [&](int last) {
        while (steps < last) {
            StepTo(steps + 1);
            lowestFocus = std::min(lowestFocus, focus_x(global).Real());
            ASSERT_EQ(step2(intro).Real(), 200 + steps);
        }
    };
    runTo(179);
    EXPECT_EQ(h.RoomIndex(), kTestRoom);
    StepTo(180);
    EXPECT_EQ(h.RoomIndex(), rmForest01);
    EXPECT_EQ(x(heroine).Real(), 72);
    EXPECT_EQ(y(heroine).Real(), 192);
    EXPECT_TRUE(h.Instances(oPlayerDecoy).empty());

    StepTo(181);
    ASSERT_NE(intro, nullptr) << "persistent, it came along";
    EXPECT_TRUE(Playing(bgmForest2));
    EXPECT_EQ(facing(heroine).Real(), 1);
    EXPECT_EQ(h.Instances(oFadeoutFx).size(), 1u);
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(b(intro).Real(), id(decoys[0]).Real());
    EXPECT_EQ(sprite_index(decoys[0]).Real(), sDudoTalkIdle);
    EXPECT_EQ(x(decoys[0]).Real(), 72);
    EXPECT_EQ(y(decoys[0]).Real(), 192);
    const std::vector<CInstance*> guides = h.Instances(intro_npc);
    ASSERT_EQ(guides.size(), 1u);
    CInstance* guide = guides[0];
    EXPECT_EQ(a(intro).Real(), id(guide).Real());
    EXPECT_EQ(x(guide).Real(), 112);
    EXPECT_EQ(y(guide).Real(), 192);

    runTo(499);
    EXPECT_EQ(image_speed(guide).Real(), 0) << "the guide stands still";
    runTo(500);
    EXPECT_NEAR(image_speed(guide).Real(), 0.2, 1e-6); // kept in single precision

    runTo(699);
    EXPECT_EQ(QueueSize(), 0) << "nothing said yet";
    EXPECT_EQ(x(intro).Real(), 320 - 0.5 * 698) << "panned from the second step on";
    const double focusAtEnd = focus_x(global).Real();
    EXPECT_GT(focusAtEnd, 0);
    EXPECT_LT(focusAtEnd, 8) << "the last stretch is the slow one";
    EXPECT_GE(lowestFocus, focusAtEnd);
    EXPECT_EQ(std::floor(image_index(guide).Real()), 27) << "the animation holds its last frame";

    runTo(700);
    EXPECT_GT(QueueSize() + static_cast<double>(h.Instances(oDialog).size()), 0)
        << "the guide's talk is queued";
    EXPECT_EQ(dialog(global).Real(), 1);
    EXPECT_EQ(x(intro).Real(), 320 - 0.5 * 698) << "the pan is over";
    EXPECT_EQ(focus_x(global).Real(), focusAtEnd);
    runTo(760);
    EXPECT_EQ(cam_focus(global).Real(), 1) << "the camera stays in focus mode";
    EXPECT_EQ(hud_visibility(main).Real(), 0);
    EXPECT_EQ(h.Instances(oIntroCutscene).size(), 1u);
}

// The guide's talk ends the scene with sprite57: in its next step the controller gives the
// camera and the HUD back and goes. The guide's user event 0 starts the forest music.
TEST_F(IntroCutscene, Sprite57EndsTheSceneAndTheGuideStartsTheForestMusic) {
    Begin();
    StepTo(700);
    sprite_index(intro) = sprite57;
    StepTo(701);
    EXPECT_TRUE(h.Instances(oIntroCutscene).empty());
    EXPECT_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(hud_visibility(main).Real(), 1);
    EXPECT_EQ(cutscene(global).Real(), 1) << "the decoy hands control back, not the scene";

    const Value guide = instance_create(main, main, 112, 192, intro_npc);
    EXPECT_EQ(image_speed(guide).Real(), 0) << "a new guide stands still";
    EXPECT_EQ(talking(guide).Real(), 0);
    EXPECT_FALSE(Playing(bgmForest));
    Call(vtl_Script_fireEvent, main, main, intro_npc, 0);
    EXPECT_TRUE(Playing(bgmForest));
}

} // namespace
