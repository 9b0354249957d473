// Small platform services: the text clipboard, the scheduling priority of the runner's
// process and main thread, and the back ends of the splash and show built-ins, which
// show nothing on this platform.
#pragma once

#include "Code/Code_Function.h"

#include <cstdint>

// The system layer's priority kinds.
enum class SystemPriorityClass;
enum class SystemThreadPriority;

// The clipboard built-ins, registered by the miscellaneous group:
// clipboard_has_text () -> 1 when the clipboard holds text, else 0;
// clipboard_get_text () -> its text ("" when none or unreadable);
// clipboard_set_text (text) -> replaces the clipboard's content (empty text leaves it
// empty); any argument but a string with a text is the real 0, the clipboard untouched.
void F_ClipboardHasText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardGetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_ClipboardSetText(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// set_program_priority (level): the level rounded to the nearest integer sets the process
// class and the calling (main) thread's priority; best effort, refusals are ignored.
void F_SetProgramPriority(RValue& result, CInstance* self, CInstance* other, int argc,
                          RValue* args);

struct ProgramPriority {
    SystemPriorityClass processClass;
    SystemThreadPriority thread;
};
// -3 idle/idle, -2 normal/lowest, -1 normal/below normal, 1 normal/above normal, 2
// high/highest, 3 real-time/time-critical; 0 and every other level normal/normal.
ProgramPriority Program_PriorityOfLevel(int32_t level);
// Applies a level's priorities to the process and the calling thread.
void Program_SetPriority(int32_t level);

// Splash back ends behind splash_show_video, show_video and action_show_video;
// splash_show_image and show_image; splash_show_text and show_text. They show nothing and
// report success at once; their built-ins then clear the input state.
bool Splash_ShowVideo(const char* fileName, bool loop);
bool Splash_ShowImage(const char* fileName, int32_t delay);
bool Splash_ShowText(const char* fileName, int32_t delay);
