// Commands on the running game: instances created, destroyed, changed into another object,
// copied, counted, found and (de)activated; room changes, the end and restart of the game;
// and a few routines of the same family (the message box of start-up errors, error texts
// with a number, saving the screen to a PNG file).
//
// Every command acts on the current room (Run_Room). Room commands only record the request
// in New_Room (-100 end the game, -200 restart it, -400 end it after a fatal room error,
// else a room index) and set the transition kind to 0; the frame loop carries the request
// out. Destruction, object changes and (de)activation set flags at once and change list
// membership at the next pending-changes pass; until then the flags decide what stages,
// tests and counts see. Commands that name a missing object or sprite report a non-fatal
// run-time error, a missing room a fatal one; searches yield -4 (noone) and report nothing.
//
// Targets: -1 self, -2 other, -3 all instances of the room, -4 noone, 0 to 99999 an object
// with its descendants, 100000 and above an instance id; -1 and -2 are turned into
// instances only where a routine says so. An instance is active when it is neither marked
// nor deactivated. Main thread only.
#pragma once

#include <cstdint>

class CInstance;

// ---- Instances -------------------------------------------------------------------------

// A new instance of `object` at (x, y) in the current room, after its create event; null
// (with "Creating instance for non-existing object: <n>") when the object does not exist or
// there is no room.
CInstance* Command_CreateInstance(int32_t object, float x, float y);
// Runs the destroy event once (a second call does nothing) and marks the instance.
void Command_DestroyInstance(CInstance* instance);
// Changes the instance into `object` ("Asking to change into non-existing object: <n>" when
// it does not exist; nothing for its current object). With `performEvents` the destroy
// event runs first (unless the instance was destroyed) and the create event after.
void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents);
// sprite_index := sprite, or "Setting instance to non-existing sprite: <n>".
void Command_SetSprite(CInstance* instance, int32_t sprite);
// The number of active instances of a target: -3 the room's; an instance id 1 or 0; an
// object its family's plus those that changed into exactly that object this step; else 0.
int32_t Command_InstanceNumber(int32_t target);

// instance_copy: a copy of self at self's position with a new id, listed for re-sorting by
// depth; with `performEvents` its create event runs. Null without self or room.
CInstance* Command_InstanceCopy(CInstance* self, bool performEvents);
// instance_find: the n-th active instance (from 0) of -3, an object or an instance id (n 0
// only); -4 when there is none.
int32_t Command_InstanceFind(int32_t target, int32_t n);
// instance_nearest / instance_furthest: the active instance of -3 or an object whose
// position is nearest to (furthest from) (x, y); the first in list order on ties; -4 for
// an instance id, any other target, or none.
int32_t Command_InstanceNearest(float x, float y, int32_t target);
int32_t Command_InstanceFurthest(float x, float y, int32_t target);
// position_destroy: every instance of the room's active list that covers the point
// (precise test) and was not destroyed is destroyed, in list order.
void Instance_PositionDestroy(float x, float y);
// position_change: every instance of the room's active list that covers the point is
// changed into `object` (Command_ChangeInstance).
void Instance_PositionChange(float x, float y, int32_t object, bool performEvents);

// ---- Activation --------------------------------------------------------------------------

// The rectangle (room pixels) and inside flag of the region built-ins.
struct ActivationRegionRecord {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    bool inside = false;
};
extern ActivationRegionRecord ActivationRegion;

using InstanceCallback = void (*)(CInstance* instance);
// The active (neither marked nor deactivated) instances of the room's active list, then
// of its deactivated list; the deactivated (and unmarked) instances of both lists. Given a
// callback each calls it on those instances and returns 0; without one each gathers them
// into one reused list (valid until the next call) and returns their number.
int32_t Instances_CollectActive(InstanceCallback callback, CInstance*** list = nullptr);
int32_t Instances_CollectDeactivated(InstanceCallback callback, CInstance*** list = nullptr);
// Region callbacks: an instance with an existing sprite or mask is tested by its bounding
// box, any other by its position; it is outside when it does not touch the region.
// Deactivate (skipping marked and deactivated instances) / activate (deactivated, unmarked
// instances) when outside differs from the region's inside flag.
void Instance_DeactivateIfInRegion(CInstance* instance);
void Instance_ActivateIfInRegion(CInstance* instance);
// True when an active instance waiting in Instance_ActivationChangedList is an instance of
// `object` or of one of its descendants.
bool ActivationList_HasObject(int32_t object);

// The (de)activation built-ins; self is the calling instance (may be null).
void Command_DeactivateAll(CInstance* self, bool notme);
void Command_DeactivateObject(CInstance* self, CInstance* other, int32_t target);
void Command_DeactivateRegion(CInstance* self, float left, float top, float width, float height,
                              bool inside, bool notme);
void Command_ActivateAll();
void Command_ActivateObject(CInstance* self, CInstance* other, int32_t target);
void Command_ActivateRegion(float left, float top, float width, float height, bool inside);

// ---- Rooms and the game ------------------------------------------------------------------

// New_Room := room; a room that does not exist is the fatal "Unexisting room number: <n>"
// and New_Room -400.
void Command_RoomGoto(int32_t room);
// The room before / after the current one in the room order; in the first / last room the
// fatal "Moving to previous room before the first room." / "Moving to next room after the
// last room." and New_Room -400.
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
// Command_RoomGoto with the current room.
void Command_RoomRestart();
// New_Room := -100.
void Command_GameEnd();
// Reads the back buffer and writes it as a PNG file under the save area; an empty or null
// name is the non-fatal "Trying to save screen to empty image file name.".
void Command_ScreenSave(const char* fileName);

// ---- Entry points of the game's code ---------------------------------------------------------

// instance_create: the new instance's id, -1 when none was made.
int32_t Instance_CreateAt(float x, float y, int32_t object);
// instance_destroy of self.
void Instance_Destroy(CInstance* self);
// room_goto_next.
void Room_GotoNext();
// Requests the end of the game at the end of the step (New_Room := -100).
void Game_End();
// -1 and -2: 1 when self / other is present and active, else 0; any other target its
// Command_InstanceNumber.
int32_t Target_IsActive(CInstance* self, CInstance* other, int32_t target);
// instance_exists: whether the target has an active instance (-1 self and -2 other when
// present and active; an object also through instances activated earlier in this step).
bool Target_Exists(CInstance* self, CInstance* other, int32_t target);

// ---- Messages ------------------------------------------------------------------------------

// Shows the text in a message box with only an OK button, captioned with the game's display
// name, and returns when it is closed; under -headless, or with no display, the text goes
// to the main console instead.
void Error_ShowMessage(const char* text);
// The message followed by the number in decimal, in one static buffer that the next call
// overwrites.
const char* Error_TextWithNumber(const char* message, int32_t number);
