// Paramol's scene: the player coming within 150 pixels before flag 37 is set makes her
// turn, fade the music, start a cutscene with the camera on a focus point and, four steps
// later, her first conversation; her user events silence the music and end the scene.
#include "DialogueGame.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var ftGame("ftGame"), sonny("sonny"), seen("seen"), cam_focus("cam_focus"),
    focus_x("focus_x"), focus_y("focus_y"), view_xview("view_xview"), bgm("bgm"),
    bgmCity("bgmCity"), bgmNothing("bgmNothing"), sys_bgm_volume("sys_bgm_volume"), music("music"),
    image_speed("image_speed"), dialog("dialog"), sys_dialog_queue("sys_dialog_queue"),
    talking("talking");

constexpr int32_t kMetFlag = 37;
constexpr int32_t kParamolX = 300, kParamolY = 300;
constexpr double kViewX = 40; // the view's left edge during the test
// A small lamp sits half a pixel right of where it is made, until she places it.
constexpr double kLampNudge = 0.5;

class Paramol : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        palettes = true;
        const Hook keys = worldSetup;
        worldSetup = [this, keys](CInstance* self, CInstance* other) {
            keys(self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, paramol_palettes);
            // The talk sign's font, as the controller's start-up gives it.
            ftGame(global) = ftDialogue2;
            event[kMetFlag] = met;
            // The camera follows the player; the music streams as the controller opens them,
            // nothing playing yet.
            cam_focus(global) = 0;
            bgm(global) = -1;
            music(global) = -1;
            sys_bgm_volume(global) = 10;
            bgmCity(global) = audio_create_stream(self, other, "music/city.oggx");
            bgmNothing(global) = audio_create_stream(self, other, "music/nothing.oggx");
        };
    }
    // Boots with Paramol at (300, 300) and the player at (px, py); the view's left edge 40.
    void StartWith(int32_t px, int32_t py) {
        Place(oParamolNPC, kParamolX, kParamolY);
        StartWithPlayer(px, py);
        view_xview(manager)[0] = kViewX;
        paramol = h.Instances(oParamolNPC).at(0);
    }
    double LampX() const { return x(static_cast<int32_t>(sonny(paramol).Real())).Real(); }

    double met = 0;
    CInstance* paramol = nullptr;
};

// Her lamp stands 10 (and the lamp's half pixel) in front of her and 31 below her origin from
// the start.
TEST_F(Paramol, SheCarriesHerLampInFront) {
    StartWith(600, 300);
    ASSERT_EQ(h.Instances(oLampSmall).size(), 1u);
    EXPECT_EQ(sonny(paramol).Real(), id(h.Instances(oLampSmall)[0]).Real());
    EXPECT_EQ(LampX(), kParamolX + 10 + kLampNudge);
    EXPECT_EQ(y(h.Instances(oLampSmall)[0]).Real(), kParamolY + 31);
    EXPECT_FLOAT_EQ(image_speed(paramol).Real(), 0.05);
    EXPECT_EQ(seen(paramol).Real(), 0);
}

struct ApproachCase {
    const char* name;
    int32_t px, py;
    double met;    // flag 37 at the start
    bool scene;    // she notices the player and stages her scene
    double xscale; // her facing (and so her lamp's side) after the first step
    double focusX; // the camera's focus x once the scene started
};

class ParamolApproach : public Paramol, public ::testing::WithParamInterface<ApproachCase> {};

TEST_P(ParamolApproach, TheFirstApproachStagesHerScene) {
    const ApproachCase& c = GetParam();
    met = c.met;
    StartWith(c.px, c.py);
    // The boot's step: she noticed the player (or not); nothing else yet.
    EXPECT_EQ(seen(paramol).Real(), c.scene ? 1 : 0);
    EXPECT_EQ(image_xscale(paramol).Real(), c.xscale);
    // She sets her lamp's place only once she has noticed or met the player.
    const bool placed = c.scene || c.met != 0;
    EXPECT_EQ(LampX(), placed ? kParamolX + 10 * c.xscale : kParamolX + 10 + kLampNudge);
    EXPECT_EQ(cutscene(global).Real(), 0);
    // The scene's first step: the music fades over two seconds, the cutscene and the
    // camera's focus.
    WatchBuiltins({"audio_sound_gain"});
    Idle();
    EXPECT_EQ(cutscene(global).Real(), c.scene ? 1 : 0);
    EXPECT_EQ(cam_focus(global).Real(), c.scene ? 1 : 0);
    const std::vector<BuiltinCall> fades = CallsTo("audio_sound_gain");
    if (c.scene) {
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(fades[0].args, (std::vector<double>{-1, 0, 2000}));
        EXPECT_EQ(focus_x(global).Real(), c.focusX);
        EXPECT_EQ(focus_y(global).Real(), kParamolY);
    } else {
        EXPECT_TRUE(fades.empty());
    }
    // Her first conversation in the scene's fifth step, once; the later talk runs every step
    // (a request is answered at once, before the meeting with an empty dialogue).
    Idle(3);
    EXPECT_EQ(dialog(global).Real(), 0);
    Idle();
    EXPECT_EQ(dialog(global).Real(), c.scene ? 1 : 0);
    const int32_t queued = ds_queue_size(paramol, paramol, sys_dialog_queue(global)).Int();
    Idle(5);
    EXPECT_LE(ds_queue_size(paramol, paramol, sys_dialog_queue(global)).Int(), queued);
    talking(paramol) = 1;
    Idle();
    EXPECT_EQ(talking(paramol).Real(), 0);
    EXPECT_EQ(image_xscale(paramol).Real(), c.xscale);
}

INSTANTIATE_TEST_SUITE_P(Approaches, ParamolApproach,
                         ::testing::Values(
                             // From the left the focus is 200 left of her; from the right it is the
                             // room's middle less half the view's left edge (320 - 20).
                             ApproachCase{"FromTheLeft", 200, 300, 0, true, -1, 100},
                             ApproachCase{"AtHerX", 300, 350, 0, true, -1, 100},
                             ApproachCase{"FromTheRight", 400, 300, 0, true, 1, 300},
                             ApproachCase{"JustWithinReach", 151, 300, 0, true, -1, 100},
                             ApproachCase{"AtTheEdgeOfReach", 150, 300, 0, false, 1, 0},
                             ApproachCase{"FarOff", 100, 300, 0, false, 1, 0},
                             // Once they have met she only faces the player.
                             ApproachCase{"AlreadyMetFromTheLeft", 200, 300, 1, false, -1, 0},
                             ApproachCase{"AlreadyMetFromTheRight", 400, 300, 1, false, 1, 0}),
                         [](const ::testing::TestParamInfo<ApproachCase>& info) {
                             return std::string(info.param.name);
                         });

// After the meeting she faces the player wherever they go, her lamp following her.
TEST_F(Paramol, OnceMetSheFacesThePlayerWithHerLamp) {
    met = 1;
    StartWith(600, 300);
    for (const int32_t px : {200, 300, 301, 600}) {
        SCOPED_TRACE(px);
        x(player) = px;
        Idle();
        const double facing = px > kParamolX ? 1 : -1;
        EXPECT_EQ(image_xscale(paramol).Real(), facing);
        EXPECT_EQ(LampX(), kParamolX + 10 * facing);
    }
}

// User event 1 silences the music; user event 0 plays the city's music and gives the
// player and the camera back.
TEST_F(Paramol, HerUserEventsSilenceTheMusicAndEndTheScene) {
    StartWith(200, 300);
    Idle();
    ASSERT_EQ(cutscene(global).Real(), 1);
    WatchBuiltins({"audio_play_sound"});
    Call(vtl_Script_fireEvent, manager, manager, oParamolNPC, 1);
    ASSERT_EQ(CallsTo("audio_play_sound").size(), 1u);
    EXPECT_EQ(CallsTo("audio_play_sound")[0].args.at(0), bgmNothing(global).Real());
    EXPECT_EQ(cutscene(global).Real(), 1);
    Call(vtl_Script_fireEvent, manager, manager, oParamolNPC, 0);
    ASSERT_EQ(CallsTo("audio_play_sound").size(), 2u);
    EXPECT_EQ(CallsTo("audio_play_sound")[1].args.at(0), bgmCity(global).Real());
    EXPECT_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(cam_focus(global).Real(), 0);
}

} // namespace
