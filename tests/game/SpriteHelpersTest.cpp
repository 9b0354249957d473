// Sprite helpers: setting a sprite without restarting one that shows, the loop settings the
// animation-end event reads, the end test, and the sprite and visibility of other instances.
#include "kit/KitGameFixture.h"

#include <cmath>
#include <string>

using namespace vtl;

namespace {

// Each Var names one variable of an instance: applied to an instance, as in image_index(actor), it
// reads or writes that instance's value, so the tests can set up and check the state the scripts
// work on.
const Var id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), visible("visible"), spr_looping("spr_looping"),
    spr_loop_pos("spr_loop_pos"), spr_anim_end("spr_anim_end"), spr_trans("spr_trans"), spr("spr"),
    spr_speed("spr_speed"), spr_frames("spr_frames"), act_next("act_next"),
    spr_subimg("spr_subimg"), spr_override("spr_override"),
    spr_override_index("spr_override_index"), spr_override_speed("spr_override_speed"),
    spr_override_timer("spr_override_timer");

// Adds a recording of every test instance to the kit's game: tests place objects, boot, then reach
// the instances through actors.
class SpriteHelpers : public KitGame {
  protected:
    // A test object showing `sprite` whose animation-end event does what the player's does:
    // a one-shot animation marks its end, a looping one goes back to its loop frame.
    int32_t AddAnimated(const std::string& name, int32_t sprite) {
        // The creation code stores each new instance in actors, which therefore stays empty until
        // Boot has created the room's instances; tests use actors.at(0) only after that.
        const int32_t object = AddObject(
            name, [this](CInstance* self, CInstance*) { actors.push_back(self); }, nullptr, sprite);
        // Registered as code of its own and attached below as event type 7, subtype 7, which is
        // GameMaker's Other / Animation End. The loop frame is added to image_index, not assigned,
        // so a fraction of a frame left over from the wrap is kept.
        const int code = h.AddCode(game, name + "_AnimationEnd", [](CInstance* self, CInstance*) {
            if (spr_looping(self) == 0)
                spr_anim_end(self) = 1;
            else
                image_index(self) += spr_loop_pos(self);
        });
        game.objects[static_cast<size_t>(object)].events.push_back({7, 7, code});
        return object;
    }
    std::vector<CInstance*> actors;
};

TEST_F(SpriteHelpers, SetSpriteRestartsOnlyASpriteThatIsNotShownYet) {
    Place(AddAnimated("oSpriteTest", sLeafMask1), 100, 100);
    ASSERT_TRUE(Boot());
    CInstance* actor = actors.at(0);
    // The object starts with sLeafMask1, so this is a real change of sprite. The short call gives
    // no loop settings, and the checks pin its defaults: looping on, loop frame 0.
    Call(vtl_Script_setSprite, actor, actor, sHitSmall, 0.25);
    EXPECT_DOUBLE_EQ(sprite_index(actor).Real(), sHitSmall);
    EXPECT_DOUBLE_EQ(image_speed(actor).Real(), 0.25);
    EXPECT_DOUBLE_EQ(image_index(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_anim_end(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_looping(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(spr_loop_pos(actor).Real(), 0);

    // The same sprite again: the frame and the ended flag stay; speed and loop settings are
    // refreshed.
    image_index(actor) = 3;
    // These values all differ from what a fresh setSprite leaves, so the checks can tell kept from
    // rewritten: 3 and 1 must survive, while 0 and 2 must turn back into 1 and 0.
    spr_anim_end(actor) = 1;
    spr_looping(actor) = 0;
    spr_loop_pos(actor) = 2;
    Call(vtl_Script_setSprite, actor, actor, sHitSmall, 0.5);
    EXPECT_DOUBLE_EQ(image_index(actor).Real(), 3);
    EXPECT_DOUBLE_EQ(spr_anim_end(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(image_speed(actor).Real(), 0.5);
    EXPECT_DOUBLE_EQ(spr_looping(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(spr_loop_pos(actor).Real(), 0);

    // Another sprite with loop settings of its own starts over.
    Call(vtl_Script_setSpriteExt, actor, actor, sHitLarge, 1, 0, 2);
    // The last three arguments are speed 1, looping 0 and loop frame 2. Frame 3 and a set end flag
    // were left from before, so the zeros below prove the restart.
    EXPECT_DOUBLE_EQ(sprite_index(actor).Real(), sHitLarge);
    EXPECT_DOUBLE_EQ(image_index(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_anim_end(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_looping(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_loop_pos(actor).Real(), 2);
}

TEST_F(SpriteHelpers, AnimEndIsTrueOnlyWhileTheEndedSpriteShows) {
    struct Case {
        double flag;
        int32_t asked;
        double result;
    };
    // The flag counts from 1 upwards: 2 passes, while 0.9 is not rounded up and -1 is not taken as
    // true. The last case has the flag set but asks for a sprite that is not the one showing.
    const Case cases[] = {
        {1, sHitSmall, 1},   {2, sHitSmall, 1},  {0, sHitSmall, 0},
        {0.9, sHitSmall, 0}, {-1, sHitSmall, 0}, {1, sHitLarge, 0},
    };
    Place(AddAnimated("oSpriteTest", sLeafMask1), 100, 100);
    ASSERT_TRUE(Boot());
    CInstance* actor = actors.at(0);
    // No step runs in this test, so the flag holds just what each case writes.
    Call(vtl_Script_setSprite, actor, actor, sHitSmall, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " asked " + std::to_string(c.asked));
        spr_anim_end(actor) = c.flag;
        EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, actor, actor, c.asked).Real(), c.result);
    }
}

TEST_F(SpriteHelpers, AOneShotAnimationEndsAndALoopingOneGoesBackToItsLoopFrame) {
    const int32_t object = AddAnimated("oSpriteTest", sLeafMask1);
    Place(object, 100, 100);
    Place(object, 200, 100);
    ASSERT_TRUE(Boot());
    CInstance* once = actors.at(0);
    CInstance* looping = actors.at(1);
    Call(vtl_Script_setSpriteExt, once, once, sHitSmall, 1, 0, 0); // five frames, once
    Call(vtl_Script_setSpriteExt, looping, looping, sHitSmall, 1, 1, 2);
    // Nothing has stepped yet, so the end cannot have been marked.
    EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, once, once, sHitSmall).Real(), 0);
    h.Step(6);
    EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, once, once, sHitSmall).Real(), 1);
    EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, looping, looping, sHitSmall).Real(), 0);
    // Six steps at one frame a step pass the end of five frames. A plain wrap would leave frame 1;
    // going back to frame 2 keeps the index at 2 or more.
    EXPECT_GE(image_index(looping).Real(), 2);
    // Showing another sprite clears the end for good.
    Call(vtl_Script_setSprite, once, once, sHitLarge, 1);
    EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, once, once, sHitSmall).Real(), 0);
    // The check before this one would fail on the sprite alone; asking for the sprite now showing
    // proves that the flag itself was cleared.
    EXPECT_DOUBLE_EQ(Call(vtl_Script_animEnd, once, once, sHitLarge).Real(), 0);
}

TEST_F(SpriteHelpers, OtherInstancesSpriteAndVisibilityByObjectOrId) {
    const int32_t object = AddAnimated("oSpriteTest", sLeafMask1);
    // Never placed, so it is a valid object with no instances.
    const int32_t nobody = AddObject("oNobodyTest", nullptr);
    Place(object, 100, 100);
    Place(object, 200, 100);
    ASSERT_TRUE(Boot());
    for (CInstance* actor : actors)
        image_index(actor) = 4;
    CInstance* caller = actors[0];
    // An object as target reaches all its instances, the caller included; frame 4 set above makes
    // the restart visible.
    Call(vtl_Script_setObjectSprite, caller, caller, object, sHitAir);
    for (CInstance* actor : actors) {
        EXPECT_DOUBLE_EQ(sprite_index(actor).Real(), sHitAir);
        EXPECT_DOUBLE_EQ(image_index(actor).Real(), 0);
    }
    // An instance id reaches that instance alone, though both share one object.
    Call(vtl_Script_setObjectVisible, caller, caller, id(actors[1]), 0);
    EXPECT_DOUBLE_EQ(visible(actors[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(visible(actors[1]).Real(), 0);
    Call(vtl_Script_setObjectVisible, caller, caller, object, 0);
    EXPECT_DOUBLE_EQ(visible(actors[0]).Real(), 0);
    // Targets without instances: nothing happens and nothing is reported.
    Call(vtl_Script_setObjectVisible, caller, caller, nobody, 1);
    Call(vtl_Script_setObjectSprite, caller, caller, nobody, sHitSmall);
    // Still hidden: the call with 1 did not fall back on the caller.
    EXPECT_DOUBLE_EQ(visible(actors[0]).Real(), 0);
    EXPECT_EQ(h.MainText().find("ERROR"), std::string::npos);
    EXPECT_EQ(h.DebugText().find("ERROR"), std::string::npos);
}

TEST_F(SpriteHelpers, TheScriptedAnimationAdvancesAndWraps) {
    struct Case {
        const char* what;
        double subimg, speed, frames, looping, loop_pos;
        double result;
    };
    // The speed is added first; on reaching the frame count, the index drops by frames minus loop
    // frame, or by all frames when not looping. So 3.5 + 0.75 = 4.25 gives 4.25 - (4 - 1) = 1.25,
    // or 0.25 without looping, and 3 + 9 = 12 drops by 4 three times to 0. Where that drop is zero
    // or negative, repeating it would never end, hence one wrap: 2 - (-2) = 4, and 4 - (4 - 6) =
    // 6.
    const Case cases[] = {
        {"within the frames", 0, 0.5, 4, 1, 0, 0.5},
        {"wraps to the loop frame", 3.5, 0.75, 4, 1, 1, 1.25},
        {"wraps to the start when not looping", 3.5, 0.75, 4, 0, 1, 0.25},
        {"wraps as often as needed", 3, 9, 4, 1, 0, 0},
        {"no frames: one wrap", 1, 1, 0, 1, 0, 2},
        {"negative frames: one wrap", 1, 1, -2, 0, 0, 4},
        {"loop frame at the end: one wrap", 3, 1, 4, 1, 4, 4},
        {"loop frame past the end: one wrap", 3, 1, 4, 1, 6, 6},
    };
    Place(AddAnimated("oSpriteTest", sLeafMask1), 100, 100);
    ASSERT_TRUE(Boot());
    CInstance* actor = actors.at(0);
    // The arguments after the sprite are speed, frame count and next act; the call also turns
    // looping off.
    Call(vtl_Script_setTransSprite, actor, actor, sHitAir, 0.5, 8, 3);
    EXPECT_DOUBLE_EQ(spr_trans(actor).Real(), 1);
    EXPECT_DOUBLE_EQ(spr_looping(actor).Real(), 0);
    EXPECT_DOUBLE_EQ(spr(actor).Real(), sHitAir);
    EXPECT_DOUBLE_EQ(spr_speed(actor).Real(), 0.5);
    EXPECT_DOUBLE_EQ(spr_frames(actor).Real(), 8);
    EXPECT_DOUBLE_EQ(act_next(actor).Real(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // animateSprite overwrites spr_subimg, so every input is set anew and no case depends on
        // the one before.
        spr_subimg(actor) = c.subimg;
        spr_speed(actor) = c.speed;
        spr_frames(actor) = c.frames;
        spr_looping(actor) = c.looping;
        spr_loop_pos(actor) = c.loop_pos;
        Call(vtl_Script_animateSprite, actor, actor);
        EXPECT_DOUBLE_EQ(spr_subimg(actor).Real(), c.result);
    }
}

TEST_F(SpriteHelpers, ThePlayersSpriteOverride) {
    std::vector<CInstance*> players;
    // Must be registered before Boot, which creates the player; the lambda holds the local players
    // by reference.
    h.AddCode(game, "vtl_Object_oPlayer_Create_0",
              [&](CInstance* self, CInstance*) { players.push_back(self); });
    Place(AddAnimated("oSpriteTest", sLeafMask1), 100, 100);
    Place(oPlayer, 300, 300);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(players.size(), 1u);
    CInstance* player = players[0];
    image_index(player) = 5;
    // Called with another instance as self and other, so the script has to find the player itself.
    Call(vtl_Script_setPlayerSprite, actors.at(0), actors.at(0), sHitLarge, 0.3, 40);
    EXPECT_DOUBLE_EQ(image_index(player).Real(), 0);
    EXPECT_DOUBLE_EQ(spr_override(player).Real(), 1);
    EXPECT_DOUBLE_EQ(spr_override_index(player).Real(), sHitLarge);
    EXPECT_DOUBLE_EQ(spr_override_speed(player).Real(), 0.3);
    EXPECT_DOUBLE_EQ(spr_override_timer(player).Real(), 40);
    EXPECT_FALSE(spr_override(actors.at(0)) == 1); // only the player
}

} // namespace
