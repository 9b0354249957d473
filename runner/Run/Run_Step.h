// The frame step: the event stages of one frame in their fixed order, the structural
// changes that events queue (object changes, depth changes, activations) applied between
// the stages, the motion stage, drawing and background scrolling; a room change requested
// by any stage cuts the step short after that stage. Also the run defaults taken at
// start-up and the reset between two runs of the restart loop. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct RefString;

// ---- Run state read and written by the built-in variables and saved games ----------------

extern int32_t Run_Score;        // score
extern int32_t Run_Lives;        // lives (-1 at start)
extern double Run_Health;        // health (100 at start)
extern bool Run_ShowScore;       // show_score
extern bool Run_ShowLives;       // show_lives
extern bool Run_ShowHealth;      // show_health
// Caption prefixes caption_score, caption_lives, caption_health: one reference each, null
// while the prefix has no text (caption_health is "Health: " after the run defaults).
extern RefString* Run_CaptionScore;
extern RefString* Run_CaptionLives;
extern RefString* Run_CaptionHealth;
// The window caption shows the score display (set by show_score and action_set_caption;
// saved games keep it).
extern bool Run_CaptionInUse;
extern int32_t Transition_Kind;  // transition_kind
extern int32_t Cursor_Sprite;    // cursor_sprite (-1: none)
extern int32_t View_Current;     // view_current
// The draw switch (draw_enable_drawevent): when off the step does not draw and the frame
// is not presented.
extern bool Run_DrawEnabled;
// The window-resize notification (nothing sets it in this runner).
extern bool Run_WindowResized;
// The start time of the last step (microseconds, Timing_Time).
extern int64_t Run_StepStartTime;
// The saved-game file that game_load queued for New_Room -300 (empty: none).
extern std::string Run_QueuedLoadName;

// Starts a stage: returns the stage stamp (the counter's value) and advances the counter.
// The stage skips instances whose creation stamp is greater than its stamp.
uint64_t Stage_Begin();

// One game step (Run_FrameTick calls it between the frame begin and end).
void Run_Step();
// Applies the pending lists: object changes, depth changes, then (de)activations.
void UpdateActiveLists();
// The motion stage: the room's physics world step, or friction, gravity, paths and speeds
// with the end-of-path event. True when the physics world stepped (no collision stage).
bool HandleInstanceMovement(bool anyPath);
// Empties the object-change and depth-change lists (start-up).
void Run_ClearPendingChanges();
// The run defaults, once per run of the restart loop.
void Run_InitCaptions();
// Frees the texts of the run and puts the run state back before the restart loop runs
// again.
void Runner_ResetForRestart();
