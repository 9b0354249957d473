// Sprite helpers: change an instance's sprite without restarting an animation that already
// shows, remember how the animation loops, ask whether a one-shot animation has ended, and
// set the sprite or visibility of every instance of a target.
#include "vtl.h"

#include <cmath>

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    visible("visible");
const Var spr_looping("spr_looping"), spr_loop_pos("spr_loop_pos"), spr_anim_end("spr_anim_end");
const Var spr_trans("spr_trans"), spr("spr"), spr_speed("spr_speed"), spr_frames("spr_frames"),
    act_next("act_next"), spr_subimg("spr_subimg");
const Var spr_override("spr_override"), spr_override_index("spr_override_index"),
    spr_override_speed("spr_override_speed"), spr_override_timer("spr_override_timer");

constexpr double kTolerance = 1e-10;

// Shows `sprite` at `speed` with the given loop settings; the frame and the ended flag start
// over only when the sprite really changes.
void ShowSprite(CInstance* self, const Value& sprite, const Value& speed, const Value& looping,
                const Value& loop_pos) {
    const Value previous = sprite_index(self);
    sprite_index(self) = sprite;
    image_speed(self) = speed;
    spr_looping(self) = looping;
    spr_loop_pos(self) = loop_pos;
    if (Compare(previous, sprite_index(self)) != 0) {
        image_index(self) = 0;
        spr_anim_end(self) = 0;
    }
}

} // namespace

// setSprite(sprite, speed): a looping animation from frame 0, unless the sprite already shows.
RValue* vtl_Script_setSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowSprite(self, s.Arg(0), s.Arg(1), 1, 0);
    return s.Return();
}

// setSpriteExt(sprite, speed, looping, loop frame): setSprite with its own loop settings.
RValue* vtl_Script_setSpriteExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowSprite(self, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(3));
    return s.Return();
}

// animEnd(sprite): 1 while `sprite` shows and its one-shot animation has ended, else 0.
RValue* vtl_Script_animEnd(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (sprite_index(self) == s.Arg(0) && spr_anim_end(self).Int() > 0) return s.Return(1);
    return s.Return(0);
}

// setObjectSprite(target, sprite): every instance of the target shows the sprite from frame 0.
RValue* vtl_Script_setObjectSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value target = s.Arg(0), sprite = s.Arg(1);
    for (With w(self, other, target); w.Next();) {
        image_index(self) = 0;
        sprite_index(self) = sprite;
    }
    return s.Return();
}

// setObjectVisible(target, flag): every instance of the target shown or hidden.
RValue* vtl_Script_setObjectVisible(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value target = s.Arg(0), flag = s.Arg(1);
    for (With w(self, other, target); w.Next();)
        visible(self) = flag;
    return s.Return();
}

// setTransSprite(sprite, speed, frames, next action): a one-shot scripted animation that
// leads to the next action.
RValue* vtl_Script_setTransSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    spr_trans(self) = 1;
    spr_looping(self) = 0;
    spr(self) = s.Arg(0);
    spr_speed(self) = s.Arg(1);
    spr_frames(self) = s.Arg(2);
    act_next(self) = s.Arg(3);
    return s.Return();
}

// animateSprite(): advances the scripted frame by spr_speed and wraps it at spr_frames (to
// the loop frame when looping). With no frames, or a loop frame at or past the end, a wrap
// cannot bring the frame back into range: it wraps once and stops there.
RValue* vtl_Script_animateSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    spr_subimg(self) += spr_speed(self);
    const double frames = spr_frames(self).Real();
    const bool endless = frames <= kTolerance || spr_loop_pos(self).Real() - frames >= -kTolerance;
    while (std::floor(spr_subimg(self).Real()) - frames >= -kTolerance) {
        spr_subimg(self) -= spr_frames(self);
        if (spr_looping(self)) spr_subimg(self) += spr_loop_pos(self);
        if (endless) break;
    }
    return s.Return();
}

// setPlayerSprite(sprite, speed, time): the player shows `sprite` for `time` steps in place
// of its own animation.
RValue* vtl_Script_setPlayerSprite(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value sprite = s.Arg(0), speed = s.Arg(1), time = s.Arg(2);
    for (With w(self, other, oPlayer); w.Next();) {
        image_index(self) = 0;
        spr_override(self) = 1;
        spr_override_index(self) = sprite;
        spr_override_speed(self) = speed;
        spr_override_timer(self) = time;
    }
    return s.Return();
}
