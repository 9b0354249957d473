// The story scenes that play once: the crest gate opening, Eri in the cells and the cat form.
// Each runs in a room with the game's own player standing on a floor at y 300 (x 320) and a
// bare controller; the effects the scenes create (charge bursts, light sources, the black
// fade, motes, sparkles, the area banner) are bare objects here, counted and placed only.
// Eri's conversations are recording stand-ins: a test fires the controller's user events
// where a conversation's last entry would.
#include "LivePlayerGame.h"

#include "objects/eri_poses.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var step("step"), step2("step2"), angle("angle"), angle_modifier("angle_modifier"),
    radius("radius"), alpha1("alpha1"), px("px"), py("py"), walk_go("walk_go"),
    hud_visibility("hud_visibility"), x_vel("x_vel"), y_vel("y_vel"), image_index("image_index"),
    image_speed("image_speed"), hspeed("hspeed"), cat("cat"), parent("parent"),
    cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y"),
    sys_screen_shake("sys_screen_shake"), screenshake_settings("screenshake_settings"),
    bgmSunken("bgmSunken"), sys_dialog_queue("sys_dialog_queue"), current_pal("current_pal"),
    image_alpha("image_alpha"), image_xscale("image_xscale");

constexpr double kPi = 3.14159265358979323846;

class StoryScene : public LivePlayerGame {
  protected:
    void SetUp() override {
        LivePlayerGame::SetUp();
        WatchScript("eri_1", vtl_Script_eri_1);
        WatchScript("eri_2", vtl_Script_eri_2);
        WatchScript("eri_3", vtl_Script_eri_3);
        for (int32_t bare :
             {chargefx1, chargefxring, oFogGate2, parent_lightsource, oSlowFadeoutFx,
              RudodozFxCatCutscene, ct_sparkle13, areaname_display_ob, oLightingController})
            game.objects[static_cast<size_t>(bare)].events.clear();
    }

    void Start() {
        BootStanding();
        sys_dialog_queue(global) = ds_queue_create(main, main);
        bgmSunken(global) = audio_create_stream(main, main, "music/xxxx.oggx");
        // Bakman's palette, as the controller's start-up adds every palette.
        Call(vtl_Script_pal_swap_add_palette, main, main, bakman_palettes);
        screenshake_settings(global) = 1;
        sys_screen_shake(global) = 0;
    }
    // A scene object made by the controller (so that it works without a player too).
    CInstance* Scene(int32_t object, double at_x, double at_y) {
        return h.Find(instance_create(main, main, at_x, at_y, object).Int());
    }
    bool Exists(int32_t object) { return !h.Instances(object).empty(); }
    // The light sources whose owner is `owner`.
    size_t LightsOf(CInstance* owner) {
        size_t found = 0;
        for (CInstance* light : h.Instances(parent_lightsource))
            if (parent(light).Real() == id(owner).Real()) ++found;
        return found;
    }

    static inline const Var id{"id"}, x{"x"}, y{"y"}, visible{"visible"},
        sprite_index{"sprite_index"}, cutscene{"cutscene"};
};

// ---- The crest gate -----------------------------------------------------------------------

class CrestScene : public StoryScene {
  protected:
    // The crests drawn in the last frame: (x, y) of each, in drawing order.
    std::vector<std::pair<double, double>> Crests() {
        std::vector<std::pair<double, double>> drawn;
        for (const BuiltinCall& call : CallsTo("draw_sprite"))
            if (call.args.at(0) == sCrests) drawn.push_back({call.args.at(2), call.args.at(3)});
        return drawn;
    }
    // The alpha set before the crests were drawn in the last frame.
    double CrestAlpha() {
        const std::vector<BuiltinCall> alphas = CallsTo("draw_set_alpha");
        return alphas.empty() ? -1 : alphas.front().args.at(0);
    }
    void Frame() {
        BuiltinCalls().clear();
        h.Step();
    }
    // The ids of the instances that played `sound` so far, in order.
    static std::vector<double> PlayersOf(int32_t sound) {
        std::vector<double> players;
        for (size_t k = 0; k < SoundsPlayed().size(); ++k)
            if (SoundsPlayed()[k] == sound) players.push_back(SoundPlayers()[k]);
        return players;
    }
};

TEST_F(CrestScene, TheCrestsGatherAtThePlayerCircleOutwardsSlowDownBurstAndOpenTheGate) {
    Start();
    const CInstance* gateA = Scene(oFogGate2, 600, 64);
    const CInstance* gateB = Scene(oFogGate2, 600, 16);
    ASSERT_TRUE(gateA && gateB);
    WatchBuiltins({"draw_sprite", "draw_set_alpha", "draw_text"});
    SoundsPlayed().clear();
    SoundPlayers().clear();
    CInstance* scene = Scene(oCrestCutscene, 560, 280);
    ASSERT_NE(scene, nullptr);
    const double sceneId = id(scene).Real();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_LT(y_vel(player).Real(), 0); // the hop

    double turned = 0; // the first crest's angle as the turn table gives it
    double centreX = 0, centreY = 0;
    for (int frame = 1; frame <= 479; ++frame) {
        SCOPED_TRACE(frame);
        const double before = angle(scene).Real();
        Frame();
        ASSERT_DOUBLE_EQ(cutscene(global).Real(), 1);
        EXPECT_TRUE(CallsTo("draw_text").empty()); // no debug read-out
        // The turn of this step: none before the gathering, 5 degrees, slowing by 0.2 from
        // the step after 331, none from 356.
        double turn = 0;
        if (frame > 60 && frame <= 331) turn = 5;
        if (frame > 331 && frame < 356) turn = 5 - 0.2 * (frame - 331);
        ASSERT_NEAR(angle(scene).Real() - before, turn, 1e-9);
        turned += turn;
        if (frame <= 60) {
            ASSERT_TRUE(Crests().empty());
        } else {
            ASSERT_EQ(Crests().size(), 4u);
        }
        if (frame == 59) {
            EXPECT_TRUE(PlayersOf(sndZovizCrest1).empty());
        }
        if (frame == 60) {
            // The chime at the player, and the centre where she stands, 16 pixels up.
            EXPECT_EQ(PlayersOf(sndZovizCrest1), std::vector<double>{id(player).Real()});
            centreX = x(player).Real();
            centreY = y(player).Real() - 16;
            EXPECT_DOUBLE_EQ(px(scene).Real(), centreX);
            EXPECT_DOUBLE_EQ(py(scene).Real(), centreY);
            // She walks away: the crests stay where she was.
            x(player) = 150;
        }
        if (frame == 61) {
            const auto first = Crests()[0];
            EXPECT_NEAR(first.first, centreX + 3.1 * std::cos(5 * kPi / 180), 1e-4);
            EXPECT_NEAR(first.second, centreY - 3.1 * std::sin(5 * kPi / 180), 1e-4);
            // The others a quarter turn apart each, counter-clockwise on screen.
            for (size_t k = 1; k < 4; ++k) {
                const double a = (5 + 90.0 * static_cast<double>(k)) * kPi / 180;
                EXPECT_NEAR(Crests()[k].first, centreX + 3.1 * std::cos(a), 1e-4);
                EXPECT_NEAR(Crests()[k].second, centreY - 3.1 * std::sin(a), 1e-4);
            }
        }
        if (frame == 354) {
            EXPECT_GT(angle_modifier(scene).Real(), 0);
        }
        if (frame == 355) {
            EXPECT_DOUBLE_EQ(angle_modifier(scene).Real(), 0);
        }
        if (frame >= 359) {
            ASSERT_NEAR(radius(scene).Real(), 32.9, 1e-9);
        }
        if (frame < 360) {
            ASSERT_FALSE(Exists(chargefx1));
        }
        if (frame == 360) {
            // Still drawn, fully, while each crest bursts at its place, 8 pixels up and left.
            EXPECT_DOUBLE_EQ(CrestAlpha(), 1);
            const std::vector<CInstance*> bursts = h.Instances(chargefx1);
            const std::vector<CInstance*> rings = h.Instances(chargefxring);
            ASSERT_EQ(bursts.size(), 4u);
            ASSERT_EQ(rings.size(), 4u);
            std::vector<std::pair<double, double>> drawn = Crests();
            for (size_t k = 0; k < 4; ++k) {
                bool burst = false, ring = false;
                for (CInstance* made : bursts)
                    burst = burst || (std::fabs(x(made).Real() - (drawn[k].first - 8)) < 1e-3 &&
                                      std::fabs(y(made).Real() - (drawn[k].second - 8)) < 1e-3);
                for (CInstance* made : rings)
                    ring = ring || (std::fabs(x(made).Real() - (drawn[k].first - 8)) < 1e-3 &&
                                    std::fabs(y(made).Real() - (drawn[k].second - 8)) < 1e-3);
                EXPECT_TRUE(burst) << "crest " << k;
                EXPECT_TRUE(ring) << "crest " << k;
            }
        }
        if (frame > 60) {
            // Every crest on its circle round the centre fixed at the gathering.
            for (const auto& [cx, cy] : Crests())
                ASSERT_NEAR(std::hypot(cx - centreX, cy - centreY), radius(scene).Real(), 1e-4);
        }
        if (frame <= 380 && frame > 60) {
            ASSERT_DOUBLE_EQ(CrestAlpha(), 1);
        }
        if (frame == 385) {
            EXPECT_NEAR(CrestAlpha(), 0.5, 1e-9);
        }
        if (frame >= 390 && frame > 60) {
            ASSERT_LE(CrestAlpha(), 1e-9);
        }
    }
    // The angles were never wrapped.
    EXPECT_NEAR(angle(scene).Real(), turned, 1e-9);
    EXPECT_GT(angle(scene).Real(), 1000);
    EXPECT_DOUBLE_EQ(event[179].Real(), 0);
    EXPECT_EQ(h.Instances(oFogGate2).size(), 2u);
    EXPECT_TRUE(PlayersOf(sndZovizCrest3).empty());

    Frame();
    EXPECT_DOUBLE_EQ(event[179].Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 5);
    EXPECT_EQ(PlayersOf(sndZovizCrest3), std::vector<double>{sceneId});
    EXPECT_TRUE(h.Instances(oFogGate2).empty());
    EXPECT_FALSE(Exists(oCrestCutscene));
}

TEST_F(CrestScene, WithoutAPlayerTheCrestsCircleTheGateAndTheDebugReadOutShowsTheStep) {
    debug = 1;
    Start();
    Destroy(player);
    h.Step();
    ASSERT_FALSE(Exists(oPlayer));
    WatchBuiltins({"draw_sprite", "draw_set_alpha", "draw_text"});
    CInstance* scene = Scene(oCrestCutscene, 560, 280);
    for (int frame = 1; frame <= 61; ++frame) {
        SCOPED_TRACE(frame);
        Frame();
        const std::vector<BuiltinCall> texts = CallsTo("draw_text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_DOUBLE_EQ(texts[0].args.at(0), 640);
        EXPECT_DOUBLE_EQ(texts[0].args.at(1), 280);
        EXPECT_DOUBLE_EQ(texts[0].args.at(2), frame);
    }
    // The centre is the gate's own place, 16 pixels up.
    ASSERT_EQ(Crests().size(), 4u);
    EXPECT_NEAR(Crests()[0].first, 560 + 3.1 * std::cos(5 * kPi / 180), 1e-4);
    EXPECT_NEAR(Crests()[0].second, 264 - 3.1 * std::sin(5 * kPi / 180), 1e-4);
    h.Step(480 - 61);
    EXPECT_FALSE(Exists(oCrestCutscene));
    EXPECT_DOUBLE_EQ(event[179].Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    const std::string printed = h.MainText() + h.DebugText();
    EXPECT_EQ(printed.find("Unable to find any instance"), std::string::npos);
    EXPECT_EQ(printed.find("not set before reading"), std::string::npos);
    (void)scene;
}

// ---- Eri in the cells -------------------------------------------------------------------

class EriScene : public StoryScene {
  protected:
    void Fire(int32_t userEvent) {
        Call(vtl_Script_fireEvent, main, main, oEri_Cutscene1_Controller, userEvent);
    }
    CInstance* Figure() {
        const std::vector<CInstance*> figures = h.Instances(oEri_NPC_Decoy);
        return figures.size() == 1 ? figures[0] : nullptr;
    }
    // Asserts that the player still hangs hidden above the room.
    void ExpectHeld() {
        ASSERT_DOUBLE_EQ(x(player).Real(), 376);
        ASSERT_DOUBLE_EQ(y(player).Real(), 0);
        ASSERT_DOUBLE_EQ(visible(player).Real(), 0);
    }
};

TEST_F(EriScene, TheFirstVisitPlaysTheWholeSceneAndLeavesATalkingEri) {
    form = 1; // she comes in as a cat
    Start();
    CInstance* controller = Scene(oEri_Cutscene1_Controller, 80, 128);
    ASSERT_NE(controller, nullptr);
    // At creation: the player and the HUD hidden, Eri above the controller with her light.
    EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
    EXPECT_DOUBLE_EQ(hud_visibility(main).Real(), 0);
    CInstance* figure = Figure();
    ASSERT_NE(figure, nullptr);
    EXPECT_DOUBLE_EQ(x(figure).Real(), 80);
    EXPECT_DOUBLE_EQ(y(figure).Real(), 96);
    EXPECT_EQ(sprite_index(figure).Int(), sEriIdle);
    EXPECT_EQ(LightsOf(figure), 1u);
    EXPECT_DOUBLE_EQ(step(controller).Real(), -300);

    h.Step();
    // Silence, the black fade, the view to the corner.
    EXPECT_TRUE(audio_is_playing(main, main, bgmNothing(global)));
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    const std::vector<CInstance*> fades = h.Instances(oSlowFadeoutFx);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_NEAR(image_alpha(fades[0]).Real(), 1.3, 1e-6);
    EXPECT_DOUBLE_EQ(x(fades[0]).Real(), 80);
    EXPECT_DOUBLE_EQ(y(fades[0]).Real(), 128);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 1);
    EXPECT_DOUBLE_EQ(focus_x(global).Real(), 0);
    EXPECT_DOUBLE_EQ(focus_y(global).Real(), 0);
    ExpectHeld();

    for (int frame = 2; frame <= 460; ++frame) {
        SCOPED_TRACE(frame);
        h.Step();
        ExpectHeld();
        ASSERT_EQ(CallsOf("eri_1").size(), frame == 460 ? 1u : 0u);
        if (frame == 454) {
            EXPECT_EQ(sprite_index(figure).Int(), sEriIdle);
        }
        if (frame == 455) {
            EXPECT_EQ(sprite_index(figure).Int(), sEriHandOnHip);
        }
    }
    // The first conversation speaks with Eri as its instance.
    EXPECT_DOUBLE_EQ(CallsOf("eri_1")[0].self, id(figure).Real());
    h.Step(30); // the conversation plays; nothing moves on until it ends
    EXPECT_DOUBLE_EQ(step2(controller).Real(), 0);

    // Its last entry: the hand leaves the hip; 80 steps later Eri walks off.
    Fire(0);
    EXPECT_EQ(sprite_index(figure).Int(), sEriHandOffHip);
    EXPECT_DOUBLE_EQ(image_index(figure).Real(), 0);
    h.Step(79);
    EXPECT_DOUBLE_EQ(walk_go(controller).Real(), 0);
    EXPECT_DOUBLE_EQ(step2(controller).Real(), 0);
    EXPECT_NE(sprite_index(figure).Int(), sEriWalk);
    h.Step();
    EXPECT_EQ(sprite_index(figure).Int(), sEriWalk);
    EXPECT_DOUBLE_EQ(x_vel(figure).Real(), 0.75);
    EXPECT_DOUBLE_EQ(facing(figure).Real(), 1);
    EXPECT_DOUBLE_EQ(walk_go(controller).Real(), 1);
    EXPECT_DOUBLE_EQ(step2(controller).Real(), 1);

    while (step2(controller).Real() < 239) {
        h.Step();
        ExpectHeld();
        if (step2(controller).Real() == 119) {
            EXPECT_DOUBLE_EQ(focus_x(global).Real(), 0);
        }
        if (step2(controller).Real() == 120) {
            EXPECT_DOUBLE_EQ(focus_x(global).Real(), 185);
            EXPECT_DOUBLE_EQ(focus_y(global).Real(), y(figure).Real());
        }
    }
    EXPECT_EQ(LightsOf(player), 0u);
    h.Step(); // step2 240: she drops in, facing left, with a light
    EXPECT_DOUBLE_EQ(x(player).Real(), 376);
    EXPECT_DOUBLE_EQ(y(player).Real(), 0);
    EXPECT_DOUBLE_EQ(y_vel(player).Real(), 2);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(facing(player).Real(), -1);
    EXPECT_EQ(LightsOf(player), 1u);
    h.Step();
    EXPECT_GT(y(player).Real(), 0);
    EXPECT_DOUBLE_EQ(x(player).Real(), 376);

    h.Step(29); // step2 270: Eri stops in shock
    EXPECT_DOUBLE_EQ(step2(controller).Real(), 270);
    EXPECT_DOUBLE_EQ(x_vel(figure).Real(), 0);
    EXPECT_EQ(sprite_index(figure).Int(), sEriToShock);
    h.Step(49);
    EXPECT_TRUE(CallsOf("eri_2").empty());
    EXPECT_FALSE(Exists(oCatSphereFx1));
    h.Step(); // step2 320: back to human, and the second conversation
    EXPECT_EQ(h.Instances(oCatSphereFx1).size(), 1u);
    ASSERT_EQ(CallsOf("eri_2").size(), 1u);
    EXPECT_DOUBLE_EQ(CallsOf("eri_2")[0].self, id(figure).Real());
    h.Step(10);

    // Its last entry ends the scene: Eri stays to talk where the figure stood.
    const double lastX = x(figure).Real(), lastY = y(figure).Real();
    Fire(1);
    h.Step();
    EXPECT_DOUBLE_EQ(event[79].Real(), 1);
    EXPECT_DOUBLE_EQ(hud_visibility(main).Real(), 1);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_FALSE(Exists(oEri_NPC_Decoy));
    const std::vector<CInstance*> eri = h.Instances(oEri1NPC);
    ASSERT_EQ(eri.size(), 1u);
    EXPECT_DOUBLE_EQ(x(eri[0]).Real(), lastX);
    EXPECT_DOUBLE_EQ(y(eri[0]).Real(), lastY);
    EXPECT_EQ(LightsOf(eri[0]), 1u);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);

    const std::string banner = "areaname_display should appear now.";
    h.Step(28);
    EXPECT_FALSE(Exists(areaname_display_ob));
    EXPECT_EQ(h.DebugText().find(banner), std::string::npos);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    // Eri talks from now on, facing the player.
    EXPECT_FALSE(CallsOf("eri_3").empty());
    EXPECT_DOUBLE_EQ(CallsOf("eri_3").back().self, id(eri[0]).Real());
    EXPECT_DOUBLE_EQ(image_xscale(eri[0]).Real(), x(player).Real() > lastX ? 1 : -1);
    h.Step();
    EXPECT_TRUE(Exists(areaname_display_ob));
    EXPECT_FALSE(Exists(oEri_Cutscene1_Controller));
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_NE(h.DebugText().find(banner + " lets check some variables: #global.dialog: 0"
                                          "#global.cutscene: 0"),
              std::string::npos);
}

TEST_F(EriScene, ALaterVisitOnlyStartsTheAreaMusic) {
    Start();
    event[79] = 1;
    const size_t lights = h.Instances(parent_lightsource).size();
    Scene(oEri_Cutscene1_Controller, 80, 128);
    EXPECT_TRUE(audio_is_playing(main, main, bgmSunken(global)));
    h.Step();
    EXPECT_FALSE(Exists(oEri_Cutscene1_Controller));
    EXPECT_FALSE(Exists(oEri_NPC_Decoy));
    EXPECT_EQ(h.Instances(parent_lightsource).size(), lights);
    h.Step(3);
    EXPECT_FALSE(Exists(oSlowFadeoutFx));
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
}

TEST_F(EriScene, EachOfEriSPosesRunsAtItsSpeedAndHoldsOrEndsAtItsLastFrame) {
    struct Case {
        int32_t pose;
        double speed; // below 0: the speed it had stays
        int32_t after;
        double frame; // image_index after the animation end
    };
    const Case cases[] = {
        {sEriIdle, 0.1, sEriIdle, 7},           {sEriWalk, 0.15, sEriWalk, 7},
        {sEriToShock, 0.2, sEriToShock, 4},     {sEriFromShock, -1, sEriIdle, 0},
        {sEriHandOnHip, 0.2, sEriHandOnHip, 5}, {sEriHandOffHip, 0.3, sEriIdle, 0},
    };
    Start();
    CInstance* figure = Scene(oEri_NPC_Decoy, 200, 299);
    ASSERT_NE(figure, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(sprite_get_name(c.pose).Text());
        sprite_index(figure) = c.pose;
        image_speed(figure) = 0.7;
        h.Step();
        EXPECT_NEAR(image_speed(figure).Real(), c.speed < 0 ? 0.7 : c.speed, 1e-6);
        image_index(figure) = 7; // as if the loop had just come round
        vtl_Object_oEri_NPC_Decoy_Other_7(figure, figure);
        EXPECT_EQ(sprite_index(figure).Int(), c.after);
        EXPECT_DOUBLE_EQ(image_index(figure).Real(), c.frame);
    }
    // A sprite that is none of hers is left alone.
    EXPECT_EQ(FindEriPose(sDudoIdle), nullptr);
    sprite_index(figure) = sDudoIdle;
    image_index(figure) = 2;
    vtl_Object_oEri_NPC_Decoy_Other_7(figure, figure);
    EXPECT_EQ(sprite_index(figure).Int(), sDudoIdle);
    EXPECT_DOUBLE_EQ(image_index(figure).Real(), 2);
}

// ---- The cat form ----------------------------------------------------------------------------

class CatScene : public StoryScene {
  protected:
    CInstance* Decoy() {
        const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
        return decoys.size() == 1 ? decoys[0] : nullptr;
    }
};

TEST_F(CatScene, TheSleepingCatWakesAsThePlayerWhileMotesRiseAndBakmanWalksOff) {
    Start();
    CInstance* bakman = Scene(oCatCutsceneBakman, 272, 208);
    CInstance* controller = Scene(oCatCutsceneController, 48, 64);
    ASSERT_TRUE(bakman && controller);
    EXPECT_DOUBLE_EQ(facing(bakman).Real(), -1);
    EXPECT_EQ(sprite_index(bakman).Int(), sBakmanIdle);

    // The first mote rises where the player came in; then she is a sleeping cat.
    h.QueueRandom({6, 2});
    h.Step();
    EXPECT_DOUBLE_EQ(event[118].Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    const std::vector<CInstance*> motes = h.Instances(RudodozFxCatCutscene);
    ASSERT_EQ(motes.size(), 1u);
    EXPECT_DOUBLE_EQ(x(motes[0]).Real(), 324);
    EXPECT_DOUBLE_EQ(y(motes[0]).Real(), 300);
    EXPECT_EQ(h.Instances(oSlowFadeoutFx).size(), 1u);
    EXPECT_DOUBLE_EQ(cat(player).Real(), 1);
    EXPECT_DOUBLE_EQ(x(player).Real(), 109);
    EXPECT_DOUBLE_EQ(y(player).Real(), 207);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
    CInstance* decoy = Decoy();
    ASSERT_NE(decoy, nullptr);
    EXPECT_DOUBLE_EQ(x(decoy).Real(), 109);
    EXPECT_DOUBLE_EQ(y(decoy).Real(), 207);
    EXPECT_EQ(sprite_index(decoy).Int(), sCatNpcSleep);
    EXPECT_TRUE(h.Instances(ct_sparkle13).empty()); // its item was found

    size_t count = 1;
    for (int frame = 2; frame <= 480; ++frame) {
        SCOPED_TRACE(frame);
        h.Step();
        ASSERT_DOUBLE_EQ(cutscene(global).Real(), 1);
        if (frame % 5 == 1 && frame < 480) ++count;
        const std::vector<CInstance*> now = h.Instances(RudodozFxCatCutscene);
        ASSERT_EQ(now.size(), count);
        if (frame % 5 == 1) {
            // Round the hidden player's fixed place.
            ASSERT_LE(std::fabs(x(now.back()).Real() - 109), 8);
            ASSERT_DOUBLE_EQ(y(now.back()).Real(), 207);
        }
        if (frame < 240) {
            ASSERT_DOUBLE_EQ(x(bakman).Real(), 272);
            ASSERT_EQ(sprite_index(bakman).Int(), sBakmanIdle);
        }
        if (frame == 240) {
            EXPECT_DOUBLE_EQ(hspeed(bakman).Real(), 0.25);
            EXPECT_DOUBLE_EQ(facing(bakman).Real(), 1);
            EXPECT_EQ(sprite_index(bakman).Int(), sBakmanWalk);
            EXPECT_NEAR(image_speed(bakman).Real(), 0.15, 1e-6);
        }
        if (frame > 240) {
            ASSERT_NEAR(x(bakman).Real(), 272 + 0.25 * (frame - 240 + 1), 0.25 + 1e-9);
        }
        if (frame < 480) {
            ASSERT_EQ(sprite_index(decoy).Int(), sCatNpcSleep);
        }
    }
    EXPECT_EQ(count, 96u);
    EXPECT_EQ(sprite_index(decoy).Int(), sCatWakingUp);

    // The scene ends in the frame in which the waking animation ends.
    int frames = 0;
    while (Exists(oCatCutsceneController) && frames < 600) {
        ASSERT_EQ(sprite_index(decoy).Int(), sCatWakingUp);
        ASSERT_DOUBLE_EQ(visible(player).Real(), 0);
        h.Step();
        ++frames;
    }
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(Exists(oCatCutsceneController));
    EXPECT_FALSE(Exists(oPlayerDecoy));
    EXPECT_DOUBLE_EQ(event[117].Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(cat(player).Real(), 1);
    EXPECT_DOUBLE_EQ(hud_visibility(main).Real(), 1);
    h.Step(5);
    EXPECT_EQ(h.Instances(RudodozFxCatCutscene).size(), 96u);
    EXPECT_TRUE(Exists(oCatCutsceneBakman)); // he walks on
}

TEST_F(CatScene, ASparkleLiesInTheGardenOnlyWhileItsItemIsThere) {
    Start();
    event[89] = 1;
    Scene(oCatCutsceneController, 48, 64);
    h.Step();
    const std::vector<CInstance*> sparkles = h.Instances(ct_sparkle13);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_DOUBLE_EQ(x(sparkles[0]).Real(), 32);
    EXPECT_DOUBLE_EQ(y(sparkles[0]).Real(), 188);
    h.Step(10);
    EXPECT_EQ(h.Instances(ct_sparkle13).size(), 1u);
}

TEST_F(CatScene, ALaterVisitKeepsNeitherTheControllerNorBakman) {
    Start();
    event[117] = 1;
    Scene(oCatCutsceneBakman, 272, 208);
    Scene(oCatCutsceneController, 48, 64);
    h.Step(10);
    EXPECT_FALSE(Exists(oCatCutsceneBakman));
    EXPECT_FALSE(Exists(oCatCutsceneController));
    EXPECT_TRUE(h.Instances(RudodozFxCatCutscene).empty());
    EXPECT_FALSE(Exists(oPlayerDecoy));
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
}

TEST_F(CatScene, BakmanIsDrawnInHisPaletteFacingHisWayAndFollowsTheLighting) {
    Start();
    CInstance* bakman = Scene(oCatCutsceneBakman, 272, 208);
    WatchBuiltins({"draw_sprite_ext"});
    h.Step();
    std::vector<BuiltinCall> draws;
    for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
        if (call.args.at(0) == sBakmanIdle) draws.push_back(call);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_DOUBLE_EQ(draws[0].args.at(2), 272);
    EXPECT_DOUBLE_EQ(draws[0].args.at(3), 208);
    EXPECT_DOUBLE_EQ(draws[0].args.at(4), -1);
    EXPECT_DOUBLE_EQ(draws[0].args.at(5), 1);
    EXPECT_DOUBLE_EQ(draws[0].args.at(8), 1);
    EXPECT_DOUBLE_EQ(current_pal(bakman).Real(), 0);
    Scene(oLightingController, 0, 0);
    h.Step();
    EXPECT_DOUBLE_EQ(current_pal(bakman).Real(), 1);
}

} // namespace
