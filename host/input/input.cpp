// The choice of the input back end.
#include "host/input/input.h"
#include "host/input/null_input.h"

namespace input {

std::unique_ptr<Input> OpenInput(bool headless) {
    std::unique_ptr<Input> in;
    if (!headless) in = OpenSdlInput(nullptr);
    if (in == nullptr) in = std::make_unique<NullInput>();
    return in;
}

} // namespace input
