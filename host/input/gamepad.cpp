// The choice of the gamepad back end.
#include "host/input/gamepad.h"
#include "host/input/null_gamepad.h"

namespace input {

std::unique_ptr<Gamepads> OpenGamepads(bool headless) {
    if (headless) return std::make_unique<NullGamepads>(true);
    std::unique_ptr<Gamepads> pads = OpenSdlGamepads(nullptr);
    if (pads == nullptr) pads = std::make_unique<NullGamepads>(false);
    return pads;
}

} // namespace input
