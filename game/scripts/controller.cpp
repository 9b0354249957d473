// Controller feedback: timed vibration and the controller light. The main controller's
// alarms finish the job: alarm 4 stops the motors, alarm 5 sends the light colour.
#include "vtl.h"

#include <string_view>

using namespace vtl;

namespace {

const Var gamepad_device("gamepad_device"), vibration_settings("vibration_settings"),
    game_build_type("game_build_type");
const Var left_amt("left_amt"), right_amt("right_amt"), duration("duration"), arg("arg"),
    alarm("alarm");

// The alarms of oMain that end a vibration and set the light.
constexpr int32_t kVibrationAlarm = 4;
constexpr int32_t kLightAlarm = 5;
// Steps until the main controller sets the light.
constexpr int32_t kLightDelay = 5;

} // namespace

// shakeController(left, right, steps): the caller keeps the strengths and the length; the
// pad vibrates only while the player allows it. Without a main controller nothing stops it.
RValue* vtl_Script_shakeController(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    left_amt(self) = s.Arg(0);
    right_amt(self) = s.Arg(1);
    duration(self) = s.Arg(2);
    if (vibration_settings(global) == 1) {
        gamepad_set_vibration(self, other, gamepad_device(global), left_amt(self), right_amt(self));
        const Value steps = duration(self);
        for (With w(self, other, oMain); w.Next();)
            alarm(self)[kVibrationAlarm] = steps;
    }
    return s.Return();
}

// setPS4Led(colour): asks the main controller for a new light colour (0: its own choice);
// only the "PS4" build has the light.
RValue* vtl_Script_setPS4Led(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value build = game_build_type(global);
    if (build.IsString() && std::string_view(build.Text()) == "PS4") {
        const Value colour = s.Arg(0);
        for (With w(self, other, oMain); w.Next();)
            arg(self) = colour;
        for (With w(self, other, oMain); w.Next();)
            alarm(self)[kLightAlarm] = kLightDelay;
    }
    return s.Return();
}
