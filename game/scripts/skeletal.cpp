// Skeletal figures: a figure instance owns bone instances and plays animations from a
// keyframe table; every update sets each bone's offset and angle between the current and the
// next keyframe, and every bone places itself relative to its figure and draws its sprite.
//
// Keyframe table `keyFrames`: row r is keyframe r (0 to keyFramesTotal - 1); for bone slot b
// column 4b holds the bone's instance id, 4b + 1 its x offset, 4b + 2 its y offset and
// 4b + 3 its angle in degrees, all relative to the figure. A keyframe script fills the rows
// it needs and sets keyFramesTotal; selecting an animation gives it a fresh table first.
#include "skeletal.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), image_angle("image_angle"), image_xscale("image_xscale"),
    image_yscale("image_yscale"), image_blend("image_blend"), image_alpha("image_alpha"),
    sprite_index("sprite_index"), image_index("image_index");
const Var skeletal_index("skeletal_index"), animationTimer("animationTimer"),
    skeletal_speed("skeletal_speed"), facing("facing"), bones("bones"), keyFrames("keyFrames"),
    keyFramesTotal("keyFramesTotal"), keyFrame("keyFrame"), drawBones("drawBones"),
    prev_skeletal_index("prev_skeletal_index");
const Var parent("parent"), skelX("skelX"), skelY("skelY"), skelAngle("skelAngle"),
    imageangle("imageangle"), offsetX("offsetX"), offsetY("offsetY");

// Columns of one bone slot in a keyframe row.
constexpr int32_t kSlotColumns = 4;
constexpr int32_t kBoneId = 0, kBoneX = 1, kBoneY = 2, kBoneAngle = 3;

// User events of a figure: 0 runs on every update that lands on the last keyframe, 1 after
// an animation is switched to.
constexpr int32_t kLastKeyFrameEvent = 0, kAnimationSetEvent = 1;

} // namespace

// initSkeletal(): a figure without an animation yet. Setting keyFrames[100, 100] makes
// room for 101 keyframes.
RValue* vtl_Script_initSkeletal(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    skeletal_index(self) = 0;
    animationTimer(self) = 0;
    skeletal_speed(self) = 1;
    facing(self) = 1;
    bones(self)[0] = 0;
    keyFrames(self).At(100, 100) = 0;
    keyFramesTotal(self) = 0;
    keyFrame(self) = 0;
    drawBones(self) = 1;
    return s.Return();
}

// setSkeletalAnimation(script): switches self to the animation of a keyframe script (by
// script index): the script fills a fresh table, then user event 1 runs and sees the new
// index (the old one is in prev_skeletal_index). The animation already playing is not
// restarted and raises nothing.
//
// The fresh table keeps a narrower animation from playing the columns a wider one left in
// its rows (bones it does not drive would be posed from the old table).
RValue* vtl_Script_setSkeletalAnimation(CInstance* self, CInstance* other, RValue* result, int argc,
                                        RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value script = s.Arg(0);
    if (Compare(script, skeletal_index(self)) == 0) return s.Return();
    prev_skeletal_index(self) = skeletal_index(self);
    skeletal_index(self) = script;
    keyFrames(self) = 0;
    keyFrames(self).At(100, 100) = 0;
    script_execute(self, other, script);
    animationTimer(self) = 0;
    keyFrame(self) = 0;
    event_user(self, other, kAnimationSetEvent);
    return s.Return();
}

// updateSkeletal(): advances self's animation by skeletal_speed keyframes (looping), runs
// user event 0 when it lands on the last keyframe, then sets every bone between the current
// keyframe and the next (the first after the last). What user event 0 switches to applies
// at once. A figure without keyframes has nothing to play: nothing happens.
//
// The wrap compares in single precision, so a timer a hair below the count has reached it;
// the hair it leaves below 0 counts as 0 (floor would make it keyframe -1).
RValue* vtl_Script_updateSkeletal(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (keyFramesTotal(self) < 1) return s.Return();
    animationTimer(self) += skeletal_speed(self);
    while (animationTimer(self) >= keyFramesTotal(self)) {
        animationTimer(self) -= keyFramesTotal(self);
        if (animationTimer(self).Real() < 0) animationTimer(self) = 0;
    }
    keyFrame(self) = floor(animationTimer(self));
    if (keyFrame(self) == keyFramesTotal(self) - 1) event_user(self, other, kLastKeyFrameEvent);

    const Value total = keyFramesTotal(self);
    const int32_t cur = keyFrame(self).Int();
    const int32_t next = keyFrame(self) + 1 >= total ? 0 : cur + 1;
    const Value frac = animationTimer(self) - keyFrame(self);
    const Ref table = keyFrames(self);
    const Value slots = array_length_2d(table, cur) / kSlotColumns;
    for (int32_t i = 0; i < slots; ++i) {
        const int32_t at = kSlotColumns * i;
        const Value boneX = Call(vtl_Script_linearInterpolate, self, other,
                                 table.At(cur, at + kBoneX), table.At(next, at + kBoneX), frac);
        const Value boneY = Call(vtl_Script_linearInterpolate, self, other,
                                 table.At(cur, at + kBoneY), table.At(next, at + kBoneY), frac);
        const Value boneAngle =
            Call(vtl_Script_linearInterpolate, self, other, table.At(cur, at + kBoneAngle),
                 table.At(next, at + kBoneAngle), frac);
        for (With w(self, other, table.At(cur, at + kBoneId)); w.Next();) {
            skelX(self) = boneX;
            skelY(self) = boneY;
            skelAngle(self) = boneAngle;
        }
    }
    return s.Return();
}

void WriteKeyFrames(CInstance* self, std::span<const int32_t> order,
                    std::span<const BonePose> poses) {
    const Ref table = keyFrames(self);
    const size_t groups = order.size();
    const size_t rows = groups == 0 ? 0 : poses.size() / groups;
    for (size_t r = 0; r < rows; ++r)
        for (size_t g = 0; g < groups; ++g) {
            const BonePose& pose = poses[r * groups + g];
            const int32_t row = static_cast<int32_t>(r);
            const int32_t at = kSlotColumns * static_cast<int32_t>(g);
            table.At(row, at + kBoneId) = bones(self)[order[g]];
            table.At(row, at + kBoneX) = pose.x;
            table.At(row, at + kBoneY) = pose.y;
            table.At(row, at + kBoneAngle) = pose.angle;
        }
    keyFramesTotal(self) = static_cast<double>(rows);
}

// initBone(): a bone at the figure's origin, unturned.
RValue* vtl_Script_initBone(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    parent(self) = 0;
    skelX(self) = 0;
    skelY(self) = 0;
    skelAngle(self) = 0;
    imageangle(self) = 0;
    offsetX(self) = 0;
    offsetY(self) = 0;
    return s.Return();
}

// updateBone(): places self relative to its figure. Facing -1 mirrors the x offset, the
// angle and the sprite; the offsets are not turned with the figure's angle. Without its
// figure the bone stays where it was.
RValue* vtl_Script_updateBone(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value figure = parent(self);
    if (!instance_exists(self, other, figure)) return s.Return();
    x(self) = x(figure) + facing(figure) * skelX(self);
    y(self) = y(figure) + skelY(self);
    imageangle(self) = (skelAngle(self) + image_angle(figure)) * facing(figure);
    image_xscale(self) = facing(figure);
    return s.Return();
}

// drawBone(): draws self's sprite at its place (plus its drawing offset, floored) while its
// figure shows its bones; nothing once the figure is gone.
RValue* vtl_Script_drawBone(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value figure = parent(self);
    if (!instance_exists(self, other, figure) || !(drawBones(figure) > 0.5)) return s.Return();
    draw_sprite_ext(self, other, sprite_index(self), image_index(self),
                    floor(x(self) + offsetX(self)), floor(y(self) + offsetY(self)),
                    image_xscale(self), image_yscale(self), imageangle(self), image_blend(self),
                    image_alpha(self));
    return s.Return();
}
