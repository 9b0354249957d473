// Eri's pose table (see eri_poses.h).
#include "eri_poses.h"

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), image_index("image_index");

constexpr double kKeepsSpeed = -1;

// Idle and walking loop; the shock, hand-on-hip and sad poses hold their last frame until a
// conversation changes the sprite; leaving the shock or the hip returns to idle.
const EriPose kEriPoses[] = {
    {sEriIdle, 0.1, -1, -1},
    {sEriWalk, 0.15, -1, -1},
    {sEriToShock, 0.2, 4, -1},
    {sEriFromShock, kKeepsSpeed, -1, sEriIdle},
    {sEriHandOnHip, 0.2, 5, -1},
    {sEriHandOffHip, 0.3, -1, sEriIdle},
    {sEriSad, 0.15, 3, -1},
};

} // namespace

const EriPose* FindEriPose(int32_t sprite) {
    for (const EriPose& pose : kEriPoses)
        if (pose.sprite == sprite) return &pose;
    return nullptr;
}

void StepEriPoseEnd(CInstance* self, CInstance*) {
    const EriPose* pose = FindEriPose(sprite_index(self).Int());
    if (pose == nullptr) return;
    if (pose->holdFrame >= 0) {
        image_index(self) = pose->holdFrame;
    } else if (pose->thenSprite >= 0) {
        image_index(self) = 0;
        sprite_index(self) = pose->thenSprite;
    }
}
