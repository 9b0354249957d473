// The routines of the action group, shared between the files that define them and the
// registration table in Function_Action.cpp, with the relative helpers they share. Not for
// use outside this module: other code calls them through the built-in table.
#pragma once

#include "Code/Code_Function.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"

#define ACTION_ROUTINE(name)                                                                       \
    void name([[maybe_unused]] RValue& result, [[maybe_unused]] CInstance* self,                   \
              [[maybe_unused]] CInstance* other, [[maybe_unused]] int argc,                        \
              [[maybe_unused]] RValue* args)

namespace ActionRoutines {

// Whether the relative flag applies for this self (it needs an instance to be relative to).
inline bool Relative(const CInstance* self) {
    return argument_relative && self != nullptr;
}
// A position argument with self's x (y) added while relative.
inline float RelativeX(const CInstance* self, float x) {
    return Relative(self) ? self->x + x : x;
}
inline float RelativeY(const CInstance* self, float y) {
    return Relative(self) ? self->y + y : y;
}
// A value argument with the current value added while relative.
inline double RelativeValue(const CInstance* self, double current, double value) {
    return Relative(self) ? current + value : value;
}

// The number of a value read directly, without a kind check: reals and booleans as they
// are, 32- and 64-bit integers converted, every other kind 0.
double Action_Number(const RValue& value);
// Nearest 32-bit integer of a real, halves to even; NaN 0, beyond the range its nearest end.
int32_t Action_RoundInt32(double value);
// A result of 1 or 0.
inline void Action_Answer(RValue& result, bool yes) {
    SetReal(result, yes ? 1 : 0);
}

// ---- Motion and instances (Function_Action_Motion.cpp) ----
ACTION_ROUTINE(F_ActionSetSprite);
ACTION_ROUTINE(F_ActionMove);
ACTION_ROUTINE(F_ActionSetMotion);
ACTION_ROUTINE(F_ActionSetHSpeed);
ACTION_ROUTINE(F_ActionSetVSpeed);
ACTION_ROUTINE(F_ActionSetGravity);
ACTION_ROUTINE(F_ActionSetFriction);
ACTION_ROUTINE(F_ActionMovePoint);
ACTION_ROUTINE(F_ActionMoveTo);
ACTION_ROUTINE(F_ActionMoveStart);
ACTION_ROUTINE(F_ActionMoveRandom);
ACTION_ROUTINE(F_ActionSnap);
ACTION_ROUTINE(F_ActionWrap);
ACTION_ROUTINE(F_ActionReverseXDir);
ACTION_ROUTINE(F_ActionReverseYDir);
ACTION_ROUTINE(F_ActionMoveContact);
ACTION_ROUTINE(F_ActionBounce);
ACTION_ROUTINE(F_ActionPath);
ACTION_ROUTINE(F_ActionPathEnd);
ACTION_ROUTINE(F_ActionPathPosition);
ACTION_ROUTINE(F_ActionPathSpeed);
ACTION_ROUTINE(F_ActionLinearStep);
ACTION_ROUTINE(F_ActionPotentialStep);
ACTION_ROUTINE(F_ActionKillObject);
ACTION_ROUTINE(F_ActionCreateObject);
ACTION_ROUTINE(F_ActionCreateObjectMotion);
ACTION_ROUTINE(F_ActionCreateObjectRandom);
ACTION_ROUTINE(F_ActionChangeObject);
ACTION_ROUTINE(F_ActionKillPosition);
ACTION_ROUTINE(F_ActionSpriteSet);
ACTION_ROUTINE(F_ActionSpriteTransform);
ACTION_ROUTINE(F_ActionSpriteColour);
ACTION_ROUTINE(F_ActionInherited);

// ---- Sound, rooms, time, game, questions, score (Function_Action_Game.cpp) ----
ACTION_ROUTINE(F_ActionSound);
ACTION_ROUTINE(F_ActionEndSound);
ACTION_ROUTINE(F_ActionIfSound);
ACTION_ROUTINE(F_ActionAnotherRoom);
ACTION_ROUTINE(F_ActionCurrentRoom);
ACTION_ROUTINE(F_ActionPreviousRoom);
ACTION_ROUTINE(F_ActionNextRoom);
ACTION_ROUTINE(F_ActionIfPreviousRoom);
ACTION_ROUTINE(F_ActionIfNextRoom);
ACTION_ROUTINE(F_ActionSetAlarm);
ACTION_ROUTINE(F_ActionSleep);
ACTION_ROUTINE(F_ActionSetTimeline);
ACTION_ROUTINE(F_ActionSetTimelinePosition);
ACTION_ROUTINE(F_ActionSetTimelineSpeed);
ACTION_ROUTINE(F_ActionTimelineSet);
ACTION_ROUTINE(F_ActionTimelineStart);
ACTION_ROUTINE(F_ActionTimelinePause);
ACTION_ROUTINE(F_ActionTimelineStop);
ACTION_ROUTINE(F_ActionMessage);
ACTION_ROUTINE(F_ActionShowInfo);
ACTION_ROUTINE(F_ActionShowVideo);
ACTION_ROUTINE(F_ActionEndGame);
ACTION_ROUTINE(F_ActionRestartGame);
ACTION_ROUTINE(F_ActionSaveGame);
ACTION_ROUTINE(F_ActionLoadGame);
ACTION_ROUTINE(F_ActionReplaceSprite);
ACTION_ROUTINE(F_ActionReplaceSound);
ACTION_ROUTINE(F_ActionReplaceBackground);
ACTION_ROUTINE(F_ActionIfEmpty);
ACTION_ROUTINE(F_ActionIfCollision);
ACTION_ROUTINE(F_ActionIf);
ACTION_ROUTINE(F_ActionIfNumber);
ACTION_ROUTINE(F_ActionIfObject);
ACTION_ROUTINE(F_ActionIfQuestion);
ACTION_ROUTINE(F_ActionIfDice);
ACTION_ROUTINE(F_ActionIfMouse);
ACTION_ROUTINE(F_ActionIfAligned);
ACTION_ROUTINE(F_ActionExecuteScript);
ACTION_ROUTINE(F_ActionIfVariable);
ACTION_ROUTINE(F_ActionSetScore);
ACTION_ROUTINE(F_ActionIfScore);
ACTION_ROUTINE(F_ActionSetLife);
ACTION_ROUTINE(F_ActionIfLife);
ACTION_ROUTINE(F_ActionSetHealth);
ACTION_ROUTINE(F_ActionIfHealth);
ACTION_ROUTINE(F_ActionSetCaption);
ACTION_ROUTINE(F_ActionSetCursor);
ACTION_ROUTINE(F_ActionWebpage);
ACTION_ROUTINE(F_ActionFullscreen);
ACTION_ROUTINE(F_ActionSnapshot);
ACTION_ROUTINE(F_ActionHighscoreClear);

// ---- Drawing, particles, CD audio (Function_Action_Draw.cpp) ----
ACTION_ROUTINE(F_ActionDrawVariable);
ACTION_ROUTINE(F_ActionDrawScore);
ACTION_ROUTINE(F_ActionHighscoreShow);
ACTION_ROUTINE(F_ActionDrawLife);
ACTION_ROUTINE(F_ActionDrawLifeImages);
ACTION_ROUTINE(F_ActionDrawHealth);
ACTION_ROUTINE(F_ActionPartSystCreate);
ACTION_ROUTINE(F_ActionPartSystDestroy);
ACTION_ROUTINE(F_ActionPartSystClear);
ACTION_ROUTINE(F_ActionPartTypeCreateOld);
ACTION_ROUTINE(F_ActionPartTypeCreate);
ACTION_ROUTINE(F_ActionPartTypeColour);
ACTION_ROUTINE(F_ActionPartTypeLife);
ACTION_ROUTINE(F_ActionPartTypeSpeed);
ACTION_ROUTINE(F_ActionPartTypeGravity);
ACTION_ROUTINE(F_ActionPartTypeSecondary);
ACTION_ROUTINE(F_ActionPartEmitCreate);
ACTION_ROUTINE(F_ActionPartEmitDestroy);
ACTION_ROUTINE(F_ActionPartEmitBurst);
ACTION_ROUTINE(F_ActionPartEmitStream);
ACTION_ROUTINE(F_ActionCdPlay);
ACTION_ROUTINE(F_ActionCdStop);
ACTION_ROUTINE(F_ActionCdPause);
ACTION_ROUTINE(F_ActionCdResume);
ACTION_ROUTINE(F_ActionCdPresent);
ACTION_ROUTINE(F_ActionCdPlaying);
ACTION_ROUTINE(F_ActionDrawSprite);
ACTION_ROUTINE(F_ActionDrawBackground);
ACTION_ROUTINE(F_ActionDrawText);
ACTION_ROUTINE(F_ActionDrawTextTransformed);
ACTION_ROUTINE(F_ActionDrawRectangle);
ACTION_ROUTINE(F_ActionDrawGradientHor);
ACTION_ROUTINE(F_ActionDrawGradientVert);
ACTION_ROUTINE(F_ActionDrawEllipse);
ACTION_ROUTINE(F_ActionDrawEllipseGradient);
ACTION_ROUTINE(F_ActionDrawLine);
ACTION_ROUTINE(F_ActionDrawArrow);
ACTION_ROUTINE(F_ActionColour);
ACTION_ROUTINE(F_ActionFont);
ACTION_ROUTINE(F_ActionEffect);

} // namespace ActionRoutines
