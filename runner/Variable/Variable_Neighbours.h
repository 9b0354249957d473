// Services of other modules that the built-in variables read and write, in the least form
// they need while those modules are being written elsewhere. Every declaration carries the
// name its owning module gives it; this header and its source are dropped when the owners'
// modules are joined, and the variables then include theirs.
#pragma once

#include <cstdint>

class CInstance;
struct CPhysicsObject;

// ---- The run loop ------------------------------------------------------------------------

// The index of the running room (the variable room); -1 before the first room.
extern int32_t Run_RoomIndex;
// The frames begun in the last whole second (fps).
extern int32_t Run_Fps;
// Microseconds between the starts of the last two steps (delta_time).
extern int64_t Run_DeltaTime;

// ---- Commands ----------------------------------------------------------------------------

// Requests room `index` for the end of the step (New_Room) and sets the transition kind to
// 0; an index that names no room is the fatal report "Unexisting room number: <index>",
// after which New_Room is -400.
void Command_RoomGoto(int32_t index);

// ---- Rooms -------------------------------------------------------------------------------

class CRoom;

// The room index in the first and in the last slot of the room order; -1 when it is empty.
int32_t Room_First();
int32_t Room_Last();

constexpr int32_t kRoomBackgroundCount = 8;
constexpr int32_t kRoomViewCount = 8;

// One of a room's eight backgrounds (reset values in the initialisers).
struct RoomBackground {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1; // background resource, -1 none
    float x = 0;        // room pixels
    float y = 0;
    bool htiled = true;
    bool vtiled = true;
    float hspeed = 0; // pixels per step
    float vspeed = 0;
    float xscale = 1;
    float yscale = 1;
    uint32_t blend = 0xFFFFFF; // 0x00BBGGRR
    float alpha = 1;           // 0..1
};

// One of a room's eight views (reset values in the initialisers).
struct RoomView {
    bool enabled = false;
    float xview = 0; // the room area shown, room pixels
    float yview = 0;
    float wview = 640;
    float hview = 480;
    int32_t xport = 0; // where it is shown, window pixels
    int32_t yport = 0;
    int32_t wport = 640;
    int32_t hport = 480;
    float angle = 0; // degrees
    int32_t hborder = 32;
    int32_t vborder = 32;
    int32_t hspeed = -1; // -1: follow at once
    int32_t vspeed = -1;
    int32_t object = -1;    // followed object or instance, -1 none
    int32_t surfaceId = -1; // set -1 by the room constructor only; saved and restored
};

// The fields of the room record that the variables read and write beyond those CRoom has
// here, under the names the room record gives them.
struct RoomVariableFields {
    uint32_t backgroundColour = 0; // 0x00BBGGRR
    bool drawBackgroundColour = false;
    RoomBackground backgrounds[kRoomBackgroundCount];
    bool viewsEnabled = false;
    RoomView views[kRoomViewCount];
};
// The fields of a room (made with their reset values on first use); null for null.
RoomVariableFields* Room_VariableFields(CRoom* room);
// Forgets the fields of every room.
void Room_ForgetVariableFields();

// ---- Graphics and the debug overlay --------------------------------------------------------

// The view being drawn (set by room drawing; 0 outside it).
extern int32_t View_Current;
// The application surface's id as surface_* built-ins see it (-1 while it is not made).
extern int32_t Graphics_ApplicationSurfaceId;
// 1,000,000 divided by the microseconds of the last frame's processing (the debug
// overlay measures it every frame).
extern float DebugOverlay_FpsReal;

// ---- Dates ---------------------------------------------------------------------------------

// Calendar fields are read in local time while set (the default), else in UTC.
extern bool Date_LocalTime;

// ---- Backgrounds -----------------------------------------------------------------------------

// A background resource as the variables see it: its image size in pixels.
class CBackground {
  public:
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    int32_t width = 0;
    int32_t height = 0;
};
// The background table: a count and, by background number, the records (null for a free
// slot). The background module fills and empties it.
struct BackgroundTableRecord {
    int32_t count = 0;
    CBackground** backgrounds = nullptr;
};
extern BackgroundTableRecord BackgroundTable;
// True when the index names a background.
bool Background_Exists(int32_t index);
// The background of an index, null when it names none.
CBackground* Background_Data(int32_t index);

// ---- Physics bodies --------------------------------------------------------------------------

// A body of the rigid-body library as the physics variables read it: world units (metres),
// radians and seconds.
struct PhysicsBodyState {
    float x = 0, y = 0; // the body's origin
    float angle = 0;
    float linearVelocityX = 0, linearVelocityY = 0;
    float angularVelocity = 0;
    float linearDamping = 0;
    float angularDamping = 0;
    float mass = 0;
    float inertia = 0;                        // about the body's origin
    float worldCentreX = 0, worldCentreY = 0; // the centre of mass
    int32_t type = 0;                         // PHYSICS_BODY_*
    bool bullet = false;
    bool fixedRotation = false;
    bool active = true;
    bool awake = true;
};
enum : int32_t {
    PHYSICS_BODY_STATIC = 0,
    PHYSICS_BODY_KINEMATIC = 1,
    PHYSICS_BODY_DYNAMIC = 2,
};

// The physics module's side of an instance's physics object: reads the body and carries
// out the writes of the physics variables (angles in degrees where named, velocities per
// second, positions in metres). The physics module installs it; while none is installed
// no body can be read or written, as if no instance had one.
class IPhysicsBodies {
  public:
    virtual ~IPhysicsBodies() = default;
    // False when the object has no body.
    virtual bool GetState(const CPhysicsObject* object, PhysicsBodyState* state) = 0;
    // PhysicsObject_SetPosition, _SetRotation, _SetAngularVelocity, _SetLinearVelocity.
    virtual void SetPosition(CPhysicsObject* object, float x, float y) = 0;
    virtual void SetRotation(CPhysicsObject* object, float degrees) = 0;
    virtual void SetAngularVelocity(CPhysicsObject* object, float degreesPerSecond) = 0;
    virtual void SetLinearVelocity(CPhysicsObject* object, float vx, float vy) = 0;
    // Written into the body as they are.
    virtual void SetLinearDamping(CPhysicsObject* object, float damping) = 0;
    virtual void SetAngularDamping(CPhysicsObject* object, float damping) = 0;
    virtual void SetBullet(CPhysicsObject* object, bool on) = 0;
    virtual void SetFixedRotation(CPhysicsObject* object, bool on) = 0;
    virtual void SetActive(CPhysicsObject* object, bool on) = 0;
    // PhysicsWorld_GetContactPointCount, _GetContactPoint, _GetContactNormal: the contact
    // being dispatched, as seen from the instance.
    virtual int32_t ContactPointCount(CInstance* instance) = 0;
    virtual bool ContactPoint(CInstance* instance, int32_t n, float* x, float* y) = 0;
    virtual bool ContactNormal(CInstance* instance, int32_t n, float* x, float* y) = 0;
};
extern IPhysicsBodies* Physics_Bodies;
