// Skeletal figures: what the keyframe scripts share. A keyframe script is data: one table of
// rows, each a pose (x, y, angle relative to the figure) for every bone the table drives, in
// the table's own order of bones; one writer puts it into the figure's keyframe table.
#pragma once

#include "vtl.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One bone at one keyframe: its offset from the figure's origin in pixels (x for a figure
// facing 1, y growing downwards) and its angle in degrees, counter-clockwise, relative to
// the figure's image_angle.
struct BonePose {
    double x, y, angle;
};

// Writes the rows into self's `keyFrames` from row 0, each row group by group in the order of
// `order` (bone numbers): the bone's id from `bones`, then x, y and angle; then sets
// `keyFramesTotal` to the number of rows. Nothing else is written or cleared.
void WriteKeyFrames(CInstance* self, std::span<const int32_t> order,
                    std::span<const BonePose> poses);

template <size_t Groups, size_t Rows>
void WriteKeyFrames(CInstance* self, const int32_t (&order)[Groups],
                    const BonePose (&rows)[Rows][Groups]) {
    WriteKeyFrames(self, order, std::span<const BonePose>(&rows[0][0], Rows * Groups));
}

// A keyframe script: writes `rows` with the bones in `order`.
#define KEYFRAME_SCRIPT(name, order, rows)                                                         \
    RValue* vtl_Script_##name(CInstance* self, CInstance* other, RValue* result, int argc,         \
                              RValue** argv) {                                                     \
        vtl::Script s(__func__, result, argc, argv);                                               \
        WriteKeyFrames(self, order, rows);                                                         \
        return s.Return();                                                                         \
    }
