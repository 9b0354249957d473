// Rudodoz's moves: her idle loop, her laugh and her defeat with their ways in and out, on the
// six bones of her figure (the left arm 0, the right arm 1, the body 2, the head 3, the chest
// 4, the left forearm 5), listed as 0, 1, 2, 4, 3, 5; and the wind-up of her attack figure
// (the left attack arm 0, the body 1, the right attack arm 2), listed as 0, 2, 1.
#include "skeletal.h"
#include "vtl.h"

using namespace vtl;

namespace {

constexpr int32_t kFigure[] = {0, 1, 2, 4, 3, 5};
constexpr int32_t kAttackFigure[] = {0, 2, 1};

// The arms rise and turn apart, the chest rises, the head sinks; the forearm hidden far below.
const BonePose kIdle[][6] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-34, 205, 0}},     // 0
    {{0, -3, -2}, {0, -3, 2}, {0, 0, 0}, {0, -2, 0}, {0, 2, 0}, {-37, 199, 0}}, // 1
    {{0, -3, -4}, {0, -3, 4}, {0, 0, 0}, {0, -4, 0}, {0, 4, 0}, {-35, 199, 0}}, // 2
    {{0, -1, 0}, {0, -1, 0}, {0, 0, 0}, {0, -1, 0}, {0, 1, 0}, {-35, 204, 0}},  // 3
};

// Into the laugh pose (and into the defeat): the left arm swings up, the forearm follows.
const BonePose kToPose[][6] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {-42, 60, -33}},    // 0
    {{-9, 12, -32}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-73, 23, -12}}, // 1
    {{-13, 13, -40}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-77, 16, 0}},  // 2
};

// The arm and forearm shake, the right arm turns up, body and chest rise, the head sinks.
const BonePose kLaugh[][6] = {
    {{-13, 13, -40}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {-77, 16, 0}},   // 0
    {{-14, 9, -40}, {2, 0, 6}, {0, -2, 0}, {0, -2, 0}, {0, 3, 0}, {-79, 11, -3}}, // 1
    {{-14, 7, -42}, {3, 0, 8}, {0, -4, 0}, {0, -6, 0}, {0, 4, 0}, {-80, 8, -5}},  // 2
};

// Out of the laugh pose through a middle pose of its own back to neutral.
const BonePose kFromLaugh[][6] = {
    {{-13, 13, -40}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-77, 16, 0}}, // 0
    {{0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {-55, 52, -22}}, // 1
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, -1, 0}, {-42, 60, -33}},   // 2
};

// The left arm turned further sways with the forearm; the head sinks.
const BonePose kDefeat[][6] = {
    {{-13, 13, -53}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {-82, 5, -8}},    // 0
    {{-13, 13, -55}, {0, 0, 2}, {0, 0, 0}, {0, -1, 0}, {0, 3, 0}, {-81, 4, -10}},  // 1
    {{-13, 13, -56}, {0, -1, 4}, {0, 0, 0}, {0, -3, 0}, {0, 5, 0}, {-80, 2, -11}}, // 2
    {{-12, 12, -53}, {0, -1, 1}, {0, 0, 0}, {0, -2, 0}, {0, 3, 0}, {-81, 5, -8}},  // 3
};

// The attack figure winds up: the arms turn apart and shift, the body leans, then holds.
const BonePose kAttackReady[][3] = {
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},      // 0
    {{-2, -3, -6}, {3, 2, 5}, {0, 0, -1}},  // 1
    {{-2, -3, -9}, {4, 4, 7}, {0, 0, -2}},  // 2
    {{-2, -3, -11}, {4, 4, 8}, {0, 0, -3}}, // 3
    {{-2, -3, -11}, {4, 4, 8}, {0, 0, -3}}, // 4
    {{-2, -3, -11}, {4, 4, 8}, {0, 0, -3}}, // 5
    {{-2, -3, -11}, {4, 4, 8}, {0, 0, -3}}, // 6
};

} // namespace

KEYFRAME_SCRIPT(aRudodozIdle, kFigure, kIdle)
KEYFRAME_SCRIPT(aRudodozDefeat, kFigure, kDefeat)
KEYFRAME_SCRIPT(aRudodozLaugh, kFigure, kLaugh)
KEYFRAME_SCRIPT(aRudodozToLaugh, kFigure, kToPose)
KEYFRAME_SCRIPT(aRudodozToDefeat, kFigure, kToPose)
KEYFRAME_SCRIPT(aRudodozFromLaugh, kFigure, kFromLaugh)
KEYFRAME_SCRIPT(aRudodozAttackReady, kAttackFigure, kAttackReady)
