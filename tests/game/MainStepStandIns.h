// Recording stand-ins for the scripts the controller's step calls while the game does not
// build them yet: the room exits, the settings file, restart and stop, the music volume,
// the debug keys and the pause screen's settings and controls pages. Each
// records its call (ScriptRecorder.h);
// canExit answers from ExitsOpen() and leaveExit marks its caller as leaving, as the real
// ones do.
#pragma once

#include <array>

// Which of the exits 0 left, 1 right, 2 up, 3 down canExit reports as open (all closed
// until a test opens one; reset it in the test's set-up).
std::array<bool, 4>& ExitsOpen();
