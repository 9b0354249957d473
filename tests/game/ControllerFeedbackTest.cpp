// Controller feedback: the vibration honours the player's setting and hands its end to the
// main controller's alarm; the light request exists only on the "PS4" build.
#include "InputPadFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var gamepad_device("gamepad_device"), vibration_settings("vibration_settings"),
    game_build_type("game_build_type");
const Var left_amt("left_amt"), right_amt("right_amt"), duration("duration"), arg("arg"),
    alarm("alarm");

class ControllerFeedback : public InputPadGame {
  protected:
    // A child of oMain with its own empty create event stands in for the main controller.
    // The controller's game end, room start and room end need the start-up the stand-in
    // skips, so it has empty ones of its own.
    void AddMainController() {
        main = AddObject("oMainStandIn", [](CInstance*, CInstance*) {});
        game.objects[main].parent = oMain;
        for (int32_t subtype : {3, 4, 5})
            game.objects[main].events.push_back(
                {7, subtype, h.AddCode(game, "oMainStandIn_Other_" + std::to_string(subtype),
                                       [](CInstance*, CInstance*) {})});
        Place(main, 0, 0);
    }
    CInstance* Main() { return h.Instances(main).front(); }
    std::vector<float> Vibration(int32_t pad) {
        return {GamePad_Get(pad)->vibrationLeft, GamePad_Get(pad)->vibrationRight};
    }

    int32_t main = -1;
};

TEST_F(ControllerFeedback, VibrationOffOnlyRecordsTheRequest) {
    AddMainController();
    ASSERT_TRUE(BootWithProbe());
    for (double setting : {0.0, 2.0, 0.99}) {
        vibration_settings(global) = setting;
        gamepad_device(global) = 1;
        Call(vtl_Script_shakeController, probe, probe, 0.5, 0.8, 30);
        EXPECT_EQ(left_amt(probe).Real(), 0.5);
        EXPECT_EQ(right_amt(probe).Real(), 0.8);
        EXPECT_EQ(duration(probe).Real(), 30);
        EXPECT_EQ(Vibration(1), (std::vector<float>{0, 0})) << "setting " << setting;
        EXPECT_EQ(alarm(Main())[4].Real(), -1) << "setting " << setting;
    }
}

TEST_F(ControllerFeedback, VibrationOnShakesThePadInUseAndSetsTheAlarm) {
    AddMainController();
    ASSERT_TRUE(BootWithProbe());
    vibration_settings(global) = 1;
    gamepad_device(global) = 1;
    Call(vtl_Script_shakeController, probe, probe, 0.5, 0.8, 30);
    EXPECT_EQ(Vibration(1), (std::vector<float>{0.5f, 0.8f}));
    EXPECT_EQ(Vibration(0), (std::vector<float>{0, 0}));
    EXPECT_EQ(alarm(Main())[4].Real(), 30);
    // A second call in the same step wins.
    Call(vtl_Script_shakeController, probe, probe, 0.25, 0.125, 12);
    EXPECT_EQ(Vibration(1), (std::vector<float>{0.25f, 0.125f}));
    EXPECT_EQ(alarm(Main())[4].Real(), 12);
    // The stop call with vibration switched off in the meantime touches nothing.
    vibration_settings(global) = 0;
    Call(vtl_Script_shakeController, probe, probe, 0, 0, 0);
    EXPECT_EQ(Vibration(1), (std::vector<float>{0.25f, 0.125f}));
    EXPECT_EQ(alarm(Main())[4].Real(), 12);
    EXPECT_EQ(duration(probe).Real(), 0);
    // With it on, the stop call stops both motors.
    vibration_settings(global) = 1;
    Call(vtl_Script_shakeController, probe, probe, 0, 0, 0);
    EXPECT_EQ(Vibration(1), (std::vector<float>{0, 0}));
}

TEST_F(ControllerFeedback, VibrationWithoutAMainControllerStillStartsTheMotors) {
    ASSERT_TRUE(BootWithProbe());
    vibration_settings(global) = 1;
    gamepad_device(global) = 0;
    Call(vtl_Script_shakeController, probe, probe, 1, 0.5, 10);
    EXPECT_EQ(Vibration(0), (std::vector<float>{1, 0.5f}));
    EXPECT_EQ(h.MainText().find("Unable to find any instance"), std::string::npos);
    EXPECT_EQ(h.DebugText().find("Unable to find any instance"), std::string::npos);
}

TEST_F(ControllerFeedback, LightRequestsReachTheMainControllerOnlyOnPS4) {
    struct Case {
        Value build;
        bool requested;
    };
    const Case cases[] = {
        {"PC", false}, {"VITA", false}, {"ps4", false}, {4, false}, {"PS4", true},
    };
    AddMainController();
    ASSERT_TRUE(BootWithProbe());
    for (const Case& c : cases) {
        game_build_type(global) = c.build;
        arg(Main()) = 7;
        alarm(Main())[5] = -1;
        Call(vtl_Script_setPS4Led, probe, probe, 0xFF00FF);
        EXPECT_EQ(arg(Main()).Real(), c.requested ? 0xFF00FF : 7);
        EXPECT_EQ(alarm(Main())[5].Real(), c.requested ? 5 : -1);
    }
}

} // namespace
