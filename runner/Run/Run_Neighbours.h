// Services of other modules that the frame loop calls, in the least form it needs while
// those modules are being written elsewhere. Every declaration carries the name its owning
// module gives it (a member routine of the room record is written here as a function
// taking the room first); this header and its source are dropped when the owners' modules
// are joined, and the loop then includes theirs.
#pragma once

#include <cstdint>

class CCode;
class CInstance;
class CRoom;
class IBuffer;

// ---- Rooms: resource, running room, layers, room list ----------------------------------

// The ROOM chunk reader: one room resource per non-empty entry, with its name, caption,
// size, speed, persistence, creation code, views, backgrounds and instance definitions.
bool Room_Load(uint8_t* data, uint32_t length, uint8_t* base);
// At restart and shutdown: no current room; every room resource, the names and the room
// order are released; the step counter becomes 0.
void Room_FreeAll();
// CRoom::Assign: makes `room` a copy of `source` (a room resource); with `makeInstances`
// an instance is made from every instance definition (in definition order) and its id
// appended to the room's creation list.
void Room_Assign(CRoom* room, const CRoom* source, bool makeInstances);
// Releases what the running room holds beyond its instances (creation list, views,
// backgrounds); called before the room record is deleted.
void Room_ReleaseExtra(CRoom* room);
// The room's creation list: ids of the instances whose create event and creation code
// are still to run.
int32_t Room_CreationCount(const CRoom* room);
int32_t Room_CreationId(const CRoom* room, int32_t i);
void Room_ClearCreationList(CRoom* room);
// The room's creation code, null when it has none.
CCode* Room_CreationCode(const CRoom* room);
// CRoom::ScrollBackgrounds: each present background moves by its speeds.
void Room_ScrollBackgrounds(CRoom* room);
// A background's position (for tests and the drawing code); false outside 0..7.
bool Room_GetBackgroundPosition(const CRoom* room, int32_t index, float* x, float* y);
// The views as the "other" stage reads them.
bool Room_ViewsEnabled(const CRoom* room);
struct RoomViewRect {
    bool visible;
    float x, y, width, height;
};
bool Room_GetView(const CRoom* room, int32_t view, RoomViewRect* out);
// Room layers (rooms of room format 2 and later; this build reads format 0 rooms, which
// have none).
void Room_BuildLayers(CRoom* room);
void Layer_ClearAll();
void Layer_AttachInstance(CInstance* instance);
void Layer_DetachInstance(CInstance* instance);

// ---- Saved games -----------------------------------------------------------------------

// Reads the saved game file into a buffer and queues it; warnings on the main console.
void Game_LoadFromFile(const char* name);
// The queued load, taken out of the queue: its buffer (null when none) and, when the load
// came from a file, the buffer number to delete afterwards (-1 otherwise).
IBuffer* Game_TakeQueuedLoad(int32_t* fileBuffer);
// The run-state part of a saved game; false when the format number is not 851.
bool Game_LoadStateFromBuffer(IBuffer* buffer);
// CRoom::LoadFromSave into a new running room; null when the section cannot be read.
CRoom* Room_LoadFromSave(IBuffer* buffer, bool isCurrentRoom);

// ---- Collisions ------------------------------------------------------------------------

// Whether two instances' masks overlap (false for an instance with itself and for an
// instance without a mask).
bool Collision_Instance(CInstance* a, CInstance* b, bool precise);
// CInstance::CollisionPoint: whether the point lies in the instance's mask.
bool Instance_CollisionPoint(CInstance* instance, float x, float y, bool precise);
// The instance has a box: its sprite or its mask names an existing sprite.
bool Instance_HasBox(const CInstance* instance);

// ---- Physics ---------------------------------------------------------------------------

// Steps the room's physics world for one room frame and raises its collision events.
void PhysicsWorldUpdate(int32_t roomSpeed, bool anyPath);

// ---- Drawing, platform services ----------------------------------------------------------

// Draws the running room: the draw events of the visible instances, back to front.
void DrawRoom();
// Extensions' initialisation and finalisation functions (no extension packages are
// loaded in this build: both succeed).
bool Extension_CallInitFunctions();
bool Extension_CallFinalFunctions();
// Per-frame processing of the network sockets and the Steam callbacks (neither exists in
// this build).
void Network_ProcessSockets();
void Steam_ProcessCallbacks();
// The window-visible flag that window_get_visible reads (the window counts as visible).
bool Window_IsVisible();
