// The way into Rodori's fight: her trigger and intro figure leave at once after the victory;
// otherwise the player passing x 48 starts the intro (cutscene, music fade, camera on the
// figure, her conversation), and the intro ends in the boss, either when the last pose ends
// or at once when the start input is pressed during it.
#include "DialogueGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    sound_flag("sound_flag"), cutscene("cutscene"), cam_focus("cam_focus"), focus_x("focus_x"),
    focus_y("focus_y"), bgm("bgm"), bgmBoss2("bgmBoss2"), cat("cat"),
    sys_bgm_volume("sys_bgm_volume");

constexpr int32_t kDecoyX = 240, kDecoyY = 160;
constexpr int32_t kStart = 16; // the start binding of the test room's keys

class RodoriEncounter : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        // The boss and the flash only mark where they were made.
        for (int32_t object : {oRodoriBoss, oFxFlash}) {
            game.objects[static_cast<size_t>(object)].events.clear();
            game.objects[static_cast<size_t>(object)].parent = -1;
        }
        // The intro poses as long as the frames they are held on.
        const std::pair<int32_t, int32_t> poses[] = {
            {sRodoriIntro1, 19}, {sRodoriIntro2, 8}, {sRodoriIntro3, 14}, {sRodoriIntro4, 10}};
        for (const auto& [sprite, frames] : poses)
            game.sprites[static_cast<size_t>(sprite)].frames = frames;
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            NewGameFlags(beaten ? std::vector<int32_t>{61} : std::vector<int32_t>{});
            bgm(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmBoss2(global) = sndGeyser; // any sound stands in for the boss music
        };
        for (const auto& [name, script] : kWatched)
            WatchScript(name, script);
    }
    void TearDown() override {
        for (const auto& [name, script] : kWatched)
            UnwatchScript(script);
        ScriptCalls().clear();
        DialogueGame::TearDown();
    }

    // The trigger and the intro figure placed, the player at `playerX` on the ground.
    void BootEncounter(int32_t playerX) {
        Place(RodoriTrigger, 16, 160);
        Place(NPC_Rodori_Intro_Decoy, kDecoyX, kDecoyY);
        Place(oSolid, 0, 240);
        room.instances.back().xscale = 40;
        StartWithPlayer(playerX, 192);
        ASSERT_NE(player, nullptr);
        cat(player) = 0;
    }
    CInstance* Decoy() const {
        const std::vector<CInstance*> all = h.Instances(NPC_Rodori_Intro_Decoy);
        return all.empty() ? nullptr : all[0];
    }
    size_t Count(int32_t object) const { return h.Instances(object).size(); }
    // One step with the start input pressed in it, then one with it let go.
    void PressStart() {
        h.KeyDown(kStart);
        h.Step();
        h.KeyUp(kStart);
        h.Step();
    }

    bool beaten = false;

    static inline const std::pair<const char*, RecordedScript> kWatched[] = {
        {"rodori_talk", vtl_Script_rodori_talk},
        {"fadeMusic", vtl_Script_fadeMusic},
        {"transformBackToHuman", vtl_Script_transformBackToHuman},
        {"playMusic", vtl_Script_playMusic},
        {"dialogTerminate", vtl_Script_dialogTerminate},
    };
};

TEST_F(RodoriEncounter, AfterTheVictoryNeitherTheTriggerNorTheFigureStays) {
    beaten = true;
    BootEncounter(100);
    h.Step(3);
    EXPECT_EQ(Count(RodoriTrigger), 0u);
    EXPECT_EQ(Count(NPC_Rodori_Intro_Decoy), 0u);
    EXPECT_EQ(Count(oRodoriBoss), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_TRUE(CallsOf("rodori_talk").empty());
}

// At x 48 nothing happens and the figure holds its first frame; any x above starts the intro,
// wherever the trigger stands: the camera rests 210 left of the figure (which stands one
// pixel above where it was placed) and the figure's conversation begins.
TEST_F(RodoriEncounter, ThePlayerPastXFortyEightStartsTheIntro) {
    BootEncounter(30);
    ASSERT_NE(Decoy(), nullptr);
    EXPECT_DOUBLE_EQ(y(Decoy()).Real(), kDecoyY - 1);
    x(player) = 48;
    h.Step(3);
    EXPECT_EQ(Count(RodoriTrigger), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(image_index(Decoy()).Real(), 0);

    x(player) = 48.5;
    h.Step();
    EXPECT_EQ(Count(RodoriTrigger), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), kDecoyX - 210);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), kDecoyY - 1);
    EXPECT_EQ(CallsOf("transformBackToHuman").size(), 1u);
    EXPECT_EQ(CallsOf("fadeMusic").size(), 1u);
    const std::vector<ScriptCall> talks = CallsOf("rodori_talk");
    ASSERT_EQ(talks.size(), 1u);
    EXPECT_EQ(talks[0].self, id(Decoy()).Real());
    EXPECT_GT(Count(oDialog), 0u);
    EXPECT_EQ(Count(oRodoriBoss), 0u);
    h.Step(5);
    EXPECT_GT(image_index(Decoy()).Real(), 0); // the intro's motion has begun
}

// With no player in the room the trigger waits (reading a missing player's x would be an
// error).
TEST_F(RodoriEncounter, WithoutAPlayerTheTriggerWaits) {
    Place(RodoriTrigger, 16, 160);
    Place(NPC_Rodori_Intro_Decoy, kDecoyX, kDecoyY);
    Start();
    h.Step(3);
    EXPECT_EQ(Count(RodoriTrigger), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_TRUE(CallsOf("rodori_talk").empty());
}

// The start input does nothing before the intro; during it the conversation is dropped and
// the boss appears at once where the figure stood, with a flash and the boss music.
TEST_F(RodoriEncounter, StartDuringTheIntroSkipsToTheFight) {
    BootEncounter(30);
    PressStart();
    EXPECT_NE(Decoy(), nullptr);
    EXPECT_EQ(Count(oRodoriBoss), 0u);
    EXPECT_TRUE(CallsOf("dialogTerminate").empty());

    x(player) = 60;
    h.Step(3);
    ASSERT_DOUBLE_EQ(cutscene(global).Real(), 1);
    const double at_x = x(Decoy()).Real(), at_y = y(Decoy()).Real();
    PressStart();
    EXPECT_EQ(Decoy(), nullptr);
    EXPECT_EQ(CallsOf("dialogTerminate").size(), 1u);
    EXPECT_EQ(Count(oDialog), 0u);
    for (int32_t object : {oRodoriBoss, oFxFlash}) {
        const std::vector<CInstance*> made = h.Instances(object);
        ASSERT_EQ(made.size(), 1u) << object;
        EXPECT_DOUBLE_EQ(x(made[0]).Real(), at_x) << object;
        EXPECT_DOUBLE_EQ(y(made[0]).Real(), at_y) << object;
    }
    const std::vector<ScriptCall> music = CallsOf("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].args, (std::vector<double>{static_cast<double>(sndGeyser)}));
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
}

// Each intro pose is held on its last frame until the conversation changes it (with a sound
// as the head turns and as the sword is drawn); the end of the last pose starts the fight.
TEST_F(RodoriEncounter, TheIntroPosesHoldAndTheLastOneEndsInTheFight) {
    BootEncounter(30);
    CInstance* decoy = Decoy();
    cutscene(global) = 1;
    struct Hold {
        int32_t sprite;
        double frame;
    };
    const Hold holds[] = {{sRodoriIntro1, 18}, {sRodoriIntro2, 7}, {sRodoriIntro3, 13}};
    for (const Hold& hold : holds) {
        sprite_index(decoy) = hold.sprite;
        image_index(decoy) = 2;
        vtl_Object_NPC_Rodori_Intro_Decoy_Other_7(decoy, decoy);
        EXPECT_DOUBLE_EQ(image_index(decoy).Real(), hold.frame) << hold.sprite;
    }
    SoundsPlayed().clear();
    Call(vtl_Script_setObjectSprite, decoy, decoy, NPC_Rodori_Intro_Decoy, sRodoriIntro2);
    image_index(decoy) = 0.5;
    h.Step();
    Call(vtl_Script_setObjectSprite, decoy, decoy, NPC_Rodori_Intro_Decoy, sRodoriIntro3);
    image_index(decoy) = 3.5;
    h.Step();
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{static_cast<double>(sndRodoriIntrohead),
                                                   static_cast<double>(sndRodoriIntroattack)}));
    EXPECT_DOUBLE_EQ(sound_flag(decoy).Real(), 2);

    const double at_x = x(decoy).Real(), at_y = y(decoy).Real();
    sprite_index(decoy) = sRodoriIntro4;
    cam_focus(global) = 1;
    vtl_Object_NPC_Rodori_Intro_Decoy_Other_7(decoy, decoy);
    h.Step();
    EXPECT_EQ(Decoy(), nullptr);
    const std::vector<CInstance*> bosses = h.Instances(oRodoriBoss);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_DOUBLE_EQ(x(bosses[0]).Real(), at_x);
    EXPECT_DOUBLE_EQ(y(bosses[0]).Real(), at_y);
    EXPECT_EQ(Count(oFxFlash), 0u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
}

} // namespace
