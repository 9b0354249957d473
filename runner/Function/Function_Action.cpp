// The action group's registration table, the relative flag and the actions accepted
// without effect.
#include "Function/Function_Action.h"

#include "Function/Function_Action_Routines.h"

#include <cmath>
#include <iterator>
#include <limits>

// Connects the action names that event code calls to the routines behind them. A constant table
// pairs each name with a routine, an argument count and a flag, and InitActionFunctions walks it
// once to hand the rows to Function_Add. Nearly all rows go through a small wrapper that checks
// the argument count before the routine sees the arguments. The particle record defined here is
// shared with the particle actions, which create its handles on demand and expect -1 in unused
// slots, so InitActionFunctions has to run before any of them. Two numeric helpers convert script
// values to double and to int32_t.
ActionParticlesRecord ActionParticles;

namespace ActionRoutines {

// Converts without reporting errors: a kind outside the four numeric ones, such as a string, gives
// 0, so the caller cannot tell it from a real zero. The kind has to be tested first because it
// decides which field of the value holds the number.
double Action_Number(const RValue& value) {
    switch (value.Kind()) {
    case VALUE_REAL:
    // Booleans share the val field with reals, so both kinds return it unchanged.
    case VALUE_BOOL:
        return value.val;
    case VALUE_INT32:
        // Every 32-bit integer fits a double exactly, so this implicit widening loses nothing.
        return value.v32;
    case VALUE_INT64:
        // A double holds whole numbers exactly only up to 2^53, so larger values may be rounded:
        // 9007199254740993 comes back as 9007199254740992.
        return static_cast<double>(value.v64);
    default:
        return 0;
    }
}

// Rounds first and clamps second, so the limits are tested on the value that would be cast. For
// example 2.5 gives 2, 3.5 gives 4, -1.5 gives -2, and 3e9 gives 2147483647. Infinities end at the
// matching limit.
int32_t Action_RoundInt32(double value) {
    // NaN has to leave here: it compares false with both limits below and would reach the cast,
    // where converting it to an integer is undefined behaviour.
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value); // the default rounding: halves to even
    // Both limits are exact as doubles, so the comparisons have no rounding error of their own.
    // Using <= and >= returns the limit itself directly and leaves only values strictly inside the
    // range for the cast.
    if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    // The value is already whole and in range here, so the cast drops no fraction and cannot
    // overflow.
    return static_cast<int32_t>(r);
}

} // namespace ActionRoutines

namespace {

using namespace ActionRoutines;

// Changes shared state instead of returning an answer: the result is left untouched, and the new
// setting applies to the actions that run after this one, not to any that have already run.
ACTION_ROUTINE(F_ActionSetRelative) {
    // Reading argument 0 needs no check here because the table registers this routine with a count
    // of 1, and the wrapper returns early on an empty argument list.
    argument_relative = Arg_GetBool(args, 0);
}

// Older actions kept for old games: accepted, nothing done, no result.
ACTION_ROUTINE(F_ActionIgnored) {}

// Runs the action only when it was given at least as many arguments as it registers.
template <TRoutine Routine, int Count>
void ActionWithArguments(RValue& result, CInstance* self, CInstance* other, int argc,
                         RValue* args) {
    // Returning here leaves the result as the caller set it and reports no error. With a Count of
    // 2, one argument stops the call while two or three let it through; a Count of 0 lets every
    // call through. The routines index args directly, so this test is what keeps them from reading
    // past the end of a short list.
    if (argc < Count) return;
    // The real argc is passed on, not Count, so a routine can still see that extra arguments were
    // given.
    Routine(result, self, other, argc, args);
}

// One registration entry. The members are filled by position from the row macros, so changing
// their order here means changing both macros as well.
struct ActionRow {
    // Points at a string literal, which lives for the whole run, so the pointer stays valid after
    // registration.
    const char* name;
    // For ACTION_ROW this is the wrapper instantiated for that routine and count, not the routine
    // itself. Each different pair is its own function, so rows sharing F_ActionIgnored with
    // different counts hold different pointers.
    TRoutine routine;
    // The count handed to Function_Add. In an ACTION_ROW entry it equals the wrapper's minimum,
    // since one macro argument supplies both.
    int argCount;
    // Passed to Function_Add unchanged; the wrapper does not look at it.
    bool flag;
};

// The count is written once and used twice, as the wrapper's template argument and as the
// registered number, so the two cannot drift apart. Both the routine and the count must be
// compile-time constants because they are template arguments.
#define ACTION_ROW(name, routine, count, flag)                                                     \
    { name, ActionWithArguments<routine, count>, count, flag }
// A row whose routine reads none of the arguments it registers: it runs with any number.
#define ACTION_ROW_UNREAD(name, routine, count, flag)                                              \
    { name, routine, count, flag }

// {name, routine, registered argument count, registration flag}, in registration order.
const ActionRow kActionRows[] = {
    ACTION_ROW("action_path_old", F_ActionIgnored, 3, false),
    ACTION_ROW("action_set_sprite", F_ActionSetSprite, 2, false),
    ACTION_ROW("action_draw_font", F_ActionIgnored, 1, false),
    ACTION_ROW("action_draw_font_old", F_ActionIgnored, 6, false),
    ACTION_ROW("action_fill_color", F_ActionIgnored, 1, false),
    ACTION_ROW("action_fill_colour", F_ActionIgnored, 1, false),
    ACTION_ROW("action_line_color", F_ActionIgnored, 1, false),
    ACTION_ROW("action_line_colour", F_ActionIgnored, 1, false),
    ACTION_ROW("action_highscore", F_ActionIgnored, 0, false),
    ACTION_ROW("action_set_relative", F_ActionSetRelative, 1, false),
    ACTION_ROW("action_move", F_ActionMove, 2, false),
    ACTION_ROW("action_set_motion", F_ActionSetMotion, 2, false),
    ACTION_ROW("action_set_hspeed", F_ActionSetHSpeed, 1, false),
    ACTION_ROW("action_set_vspeed", F_ActionSetVSpeed, 1, false),
    ACTION_ROW("action_set_gravity", F_ActionSetGravity, 2, false),
    ACTION_ROW("action_set_friction", F_ActionSetFriction, 1, false),
    ACTION_ROW("action_move_point", F_ActionMovePoint, 3, false),
    ACTION_ROW("action_move_to", F_ActionMoveTo, 2, false),
    ACTION_ROW("action_move_start", F_ActionMoveStart, 0, false),
    ACTION_ROW("action_move_random", F_ActionMoveRandom, 2, false),
    ACTION_ROW("action_snap", F_ActionSnap, 2, false),
    ACTION_ROW("action_wrap", F_ActionWrap, 1, false),
    ACTION_ROW("action_reverse_xdir", F_ActionReverseXDir, 0, false),
    ACTION_ROW("action_reverse_ydir", F_ActionReverseYDir, 0, false),
    ACTION_ROW("action_move_contact", F_ActionMoveContact, 3, false),
    ACTION_ROW("action_bounce", F_ActionBounce, 2, false),
    ACTION_ROW("action_path", F_ActionPath, 4, false),
    ACTION_ROW("action_path_end", F_ActionPathEnd, 0, false),
    ACTION_ROW("action_path_position", F_ActionPathPosition, 1, false),
    ACTION_ROW("action_path_speed", F_ActionPathSpeed, 1, false),
    ACTION_ROW("action_linear_step", F_ActionLinearStep, 4, false),
    ACTION_ROW("action_potential_step", F_ActionPotentialStep, 4, false),
    ACTION_ROW("action_kill_object", F_ActionKillObject, 0, false),
    ACTION_ROW("action_create_object", F_ActionCreateObject, 3, false),
    ACTION_ROW("action_create_object_motion", F_ActionCreateObjectMotion, 5, false),
    ACTION_ROW("action_create_object_random", F_ActionCreateObjectRandom, 6, false),
    ACTION_ROW("action_change_object", F_ActionChangeObject, 2, false),
    ACTION_ROW("action_kill_position", F_ActionKillPosition, 2, false),
    ACTION_ROW("action_sprite_set", F_ActionSpriteSet, 3, false),
    ACTION_ROW("action_sprite_transform", F_ActionSpriteTransform, 4, true),
    ACTION_ROW("action_sprite_color", F_ActionSpriteColour, 2, true),
    ACTION_ROW("action_sprite_colour", F_ActionSpriteColour, 2, true),
    ACTION_ROW("action_sound", F_ActionSound, 2, false),
    ACTION_ROW("action_end_sound", F_ActionEndSound, 1, false),
    ACTION_ROW("action_if_sound", F_ActionIfSound, 1, false),
    ACTION_ROW("action_another_room", F_ActionAnotherRoom, 1, false),
    ACTION_ROW("action_current_room", F_ActionCurrentRoom, 0, false),
    ACTION_ROW("action_previous_room", F_ActionPreviousRoom, 0, false),
    ACTION_ROW("action_next_room", F_ActionNextRoom, 0, false),
    ACTION_ROW("action_if_previous_room", F_ActionIfPreviousRoom, 0, false),
    ACTION_ROW("action_if_next_room", F_ActionIfNextRoom, 0, false),
    ACTION_ROW("action_set_alarm", F_ActionSetAlarm, 2, false),
    ACTION_ROW("action_sleep", F_ActionSleep, 2, false),
    ACTION_ROW("action_set_timeline", F_ActionSetTimeline, 2, false),
    ACTION_ROW("action_set_timeline_position", F_ActionSetTimelinePosition, 1, false),
    ACTION_ROW("action_set_timeline_speed", F_ActionSetTimelineSpeed, 1, false),
    ACTION_ROW("action_timeline_set", F_ActionTimelineSet, 4, false),
    ACTION_ROW("action_timeline_start", F_ActionTimelineStart, 0, false),
    ACTION_ROW("action_timeline_pause", F_ActionTimelinePause, 0, false),
    ACTION_ROW("action_timeline_stop", F_ActionTimelineStop, 0, false),
    ACTION_ROW("action_message", F_ActionMessage, 1, false),
    ACTION_ROW("action_show_info", F_ActionShowInfo, 0, false),
    ACTION_ROW("action_show_video", F_ActionShowVideo, 3, true),
    ACTION_ROW("action_end_game", F_ActionEndGame, 0, false),
    ACTION_ROW("action_restart_game", F_ActionRestartGame, 0, false),
    ACTION_ROW("action_save_game", F_ActionSaveGame, 1, false),
    ACTION_ROW("action_load_game", F_ActionLoadGame, 1, false),
    ACTION_ROW("action_replace_sprite", F_ActionReplaceSprite, 3, true),
    ACTION_ROW("action_replace_sound", F_ActionReplaceSound, 2, true),
    ACTION_ROW("action_replace_background", F_ActionReplaceBackground, 2, true),
    ACTION_ROW("action_if_empty", F_ActionIfEmpty, 3, false),
    ACTION_ROW("action_if_collision", F_ActionIfCollision, 3, false),
    ACTION_ROW("action_if", F_ActionIf, 1, false),
    ACTION_ROW("action_if_number", F_ActionIfNumber, 3, false),
    ACTION_ROW("action_if_object", F_ActionIfObject, 3, false),
    ACTION_ROW("action_if_question", F_ActionIfQuestion, 1, false),
    ACTION_ROW("action_if_dice", F_ActionIfDice, 1, false),
    ACTION_ROW("action_if_mouse", F_ActionIfMouse, 1, false),
    ACTION_ROW("action_if_aligned", F_ActionIfAligned, 2, false),
    ACTION_ROW("action_execute_script", F_ActionExecuteScript, 6, false),
    ACTION_ROW("action_inherited", F_ActionInherited, 0, false),
    ACTION_ROW("action_if_variable", F_ActionIfVariable, 3, false),
    ACTION_ROW("action_draw_variable", F_ActionDrawVariable, 3, false),
    ACTION_ROW("action_set_score", F_ActionSetScore, 1, false),
    ACTION_ROW("action_if_score", F_ActionIfScore, 2, false),
    ACTION_ROW("action_draw_score", F_ActionDrawScore, 3, false),
    ACTION_ROW_UNREAD("action_highscore_show", F_ActionHighscoreShow, 11, false),
    ACTION_ROW("action_highscore_clear", F_ActionHighscoreClear, 0, false),
    ACTION_ROW("action_set_life", F_ActionSetLife, 1, false),
    ACTION_ROW("action_if_life", F_ActionIfLife, 2, false),
    ACTION_ROW("action_draw_life", F_ActionDrawLife, 3, false),
    ACTION_ROW("action_draw_life_images", F_ActionDrawLifeImages, 3, false),
    ACTION_ROW("action_set_health", F_ActionSetHealth, 1, false),
    ACTION_ROW("action_if_health", F_ActionIfHealth, 2, false),
    ACTION_ROW("action_draw_health", F_ActionDrawHealth, 6, false),
    ACTION_ROW("action_set_caption", F_ActionSetCaption, 6, false),
    ACTION_ROW("action_partsyst_create", F_ActionPartSystCreate, 1, true),
    ACTION_ROW("action_partsyst_destroy", F_ActionPartSystDestroy, 0, true),
    ACTION_ROW("action_partsyst_clear", F_ActionPartSystClear, 0, true),
    ACTION_ROW("action_parttype_create_old", F_ActionPartTypeCreateOld, 6, true),
    ACTION_ROW("action_parttype_create", F_ActionPartTypeCreate, 6, true),
    ACTION_ROW("action_parttype_color", F_ActionPartTypeColour, 6, true),
    ACTION_ROW("action_parttype_colour", F_ActionPartTypeColour, 6, true),
    ACTION_ROW("action_parttype_life", F_ActionPartTypeLife, 3, true),
    ACTION_ROW("action_parttype_speed", F_ActionPartTypeSpeed, 6, true),
    ACTION_ROW("action_parttype_gravity", F_ActionPartTypeGravity, 3, true),
    ACTION_ROW("action_parttype_secondary", F_ActionPartTypeSecondary, 5, true),
    ACTION_ROW("action_partemit_create", F_ActionPartEmitCreate, 6, true),
    ACTION_ROW("action_partemit_destroy", F_ActionPartEmitDestroy, 1, true),
    ACTION_ROW("action_partemit_burst", F_ActionPartEmitBurst, 3, true),
    ACTION_ROW("action_partemit_stream", F_ActionPartEmitStream, 3, true),
    ACTION_ROW("action_cd_play", F_ActionCdPlay, 2, true),
    ACTION_ROW("action_cd_stop", F_ActionCdStop, 0, true),
    ACTION_ROW("action_cd_pause", F_ActionCdPause, 0, true),
    ACTION_ROW("action_cd_resume", F_ActionCdResume, 0, true),
    ACTION_ROW("action_cd_present", F_ActionCdPresent, 0, true),
    ACTION_ROW("action_cd_playing", F_ActionCdPlaying, 0, true),
    ACTION_ROW("action_set_cursor", F_ActionSetCursor, 2, true),
    ACTION_ROW("action_webpage", F_ActionWebpage, 1, true),
    ACTION_ROW("action_draw_sprite", F_ActionDrawSprite, 4, false),
    ACTION_ROW("action_draw_background", F_ActionDrawBackground, 4, false),
    ACTION_ROW("action_draw_text", F_ActionDrawText, 3, false),
    ACTION_ROW("action_draw_text_transformed", F_ActionDrawTextTransformed, 6, true),
    ACTION_ROW("action_draw_rectangle", F_ActionDrawRectangle, 5, false),
    ACTION_ROW("action_draw_gradient_hor", F_ActionDrawGradientHor, 6, true),
    ACTION_ROW("action_draw_gradient_vert", F_ActionDrawGradientVert, 6, true),
    ACTION_ROW("action_draw_ellipse", F_ActionDrawEllipse, 5, false),
    ACTION_ROW("action_draw_ellipse_gradient", F_ActionDrawEllipseGradient, 6, true),
    ACTION_ROW("action_draw_line", F_ActionDrawLine, 4, false),
    ACTION_ROW("action_draw_arrow", F_ActionDrawArrow, 5, false),
    ACTION_ROW("action_color", F_ActionColour, 1, false),
    ACTION_ROW("action_colour", F_ActionColour, 1, false),
    ACTION_ROW("action_font", F_ActionFont, 2, false),
    ACTION_ROW("action_fullscreen", F_ActionFullscreen, 1, false),
    ACTION_ROW("action_snapshot", F_ActionSnapshot, 1, true),
    ACTION_ROW("action_effect", F_ActionEffect, 6, true),
};

#undef ACTION_ROW
#undef ACTION_ROW_UNREAD

// Stops the build when a row is added or lost without this number being updated. Spelling pairs
// such as action_color and action_colour count as two rows. It checks only the total, so a swapped
// order or a repeated name would still pass.
static_assert(std::size(kActionRows) == 136, "the action group registers 136 names");

} // namespace

// Resets the particle handles before any action name is registered. It only overwrites the numbers
// and destroys no particle system, type or emitter, so handles held from an earlier use would
// simply be forgotten.
void InitActionFunctions() {
    ActionParticles.system = -1;
    // The two arrays have no initializer of their own and start as zeros in this global, and 0
    // does not count as empty. Without this loop ActionEnsureType would find 0 in a slot, skip
    // Particle_TypeCreate and return 0 as if it were a type already made.
    for (int32_t i = 0; i < kActionParticleSlots; ++i) {
        ActionParticles.types[i] = -1;
        // An emitter slot at -1 makes a burst or stream report that the emitter must first be
        // created, and makes F_ActionPartEmitCreate create one.
        ActionParticles.emitters[i] = -1;
    }
    // Registers from the first row to the last, so the table's order is the registration order;
    // moving a row changes it for the rows in between too.
    for (const ActionRow& row : kActionRows)
        Function_Add(row.name, row.routine, row.argCount, row.flag);
}
