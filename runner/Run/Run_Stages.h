// The event stages of a frame step: steps, alarms, keyboard, joysticks, mouse, timelines,
// the "other" events about the room and the views, asynchronous results and collisions.
// Each stage walks a per-event object list and each listed object's own instances, takes
// a stage stamp and skips instances made after it, instances marked for removal and
// deactivated instances; an instance's successor is taken before its event runs.
// Main thread only.
#pragma once

#include <cstdint>

// Step events: kind 0 normal, 1 begin, 2 end.
void HandleStep(int32_t kind);
void HandleAlarm();
void Run_KeyboardEvents();
void Run_JoystickEvents();
void HandleMouse();
void Run_TimelineStep();
void HandleOther();
void HandleCollision();
// Raises asynchronous "other" event n (60 to 64, 67, 69 to 75; anything else does
// nothing) on every instance of the objects that have it, outside the room-change rule.
void Async_PerformEvent(int32_t n);
// (type, subtype) on every taking-part instance of the objects listed for it; a sub-stage.
void Stage_PerformForList(int32_t type, int32_t subtype);
// The same for the instances under the mouse only.
void Stage_PerformMouseOver(int32_t subtype);
// The mouse stage's positions (room units) and the joystick presence bits (bit 0 and 1
// joysticks 1 and 2 present, bit 16 a request to probe again; set at start).
extern int32_t Stage_MouseX, Stage_MouseY;
extern int32_t Stage_MousePreviousX, Stage_MousePreviousY;
extern uint32_t Stage_JoystickPresence;
// Installs the asynchronous pump's event service (Async_PerformEvent).
void Stages_InstallAsyncService();
