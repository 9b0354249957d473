// The motion, instance and appearance actions: thin layers over the instance setters
// (Object/Object_Instance.h), the motion commands (Motion/Motion_Main.h) and the instance
// commands (Run/Run_Command.h), with the relative flag applied to their arguments.
#include "Function/Function_Action_Routines.h"

#include "Code/Code_Error.h"
#include "Function/Function_Misc.h"
#include "Motion/Motion_Main.h"
#include "Object/Object_Class.h"
#include "Room/Room_Class.h"
#include "Run/Run_Collision.h"
#include "Run/Run_Command.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <cstring>

namespace ActionRoutines {

namespace {

// action_move: the direction of each position of the 3 x 3 mask, laid out as on a numeric
// keypad (0 .. 2 the bottom row, 6 .. 8 the top row); the centre (4) stops the instance.
constexpr int32_t kMoveCentre = 4;
constexpr float kMoveDirections[9] = {225, 270, 315, 180, 0, 0, 135, 90, 45};
constexpr int32_t kMoveMaskLength = 9;

// action_move_random tries this many random positions.
constexpr int32_t kActionRandomTries = 99;

// A new instance of `object` at (x, y) (relative to self while the flag is set) whose create
// event runs; with `motion` it gets the speed and then the direction first.
void ActionCreate(CInstance* self, int32_t object, float x, float y, bool motion, float speed,
                  float direction) {
    if (!Object_Exists(object)) {
        RuntimeError_Report(
            Error_TextWithNumber("Creating instance for non-existing object: ", object), false);
        return;
    }
    x = RelativeX(self, x);
    y = RelativeY(self, y);
    if (Run_Room == nullptr) return;
    CInstance* instance = Run_Room->AddInstance(x, y, object);
    if (motion) {
        instance->SetSpeed(speed);
        instance->SetDirection(direction);
    }
    Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
    instance->createPerformed = true;
}

// One axis of action_move_random: `low` plus a draw over the span (a span of 0 or less
// gives `low`), snapped down to a multiple of `snap` when snap > 0.
double ActionRandomCoordinate(double low, double high, float snap) {
    const int32_t span = Action_RoundInt32(high - low);
    double v = low + (span > 0 ? Random_Int(span) : 0);
    if (snap > 0) v = snap * std::floor(v / snap);
    return v;
}

} // namespace

ACTION_ROUTINE(F_ActionSetSprite) {
    const int32_t sprite = Arg_GetInt32(args, 0);
    const float scale = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    Command_SetSprite(self, sprite);
    if (scale > 0) {
        self->SetImageXScale(scale);
        self->SetImageYScale(scale);
    }
}

// The directions text must be exactly 9 characters of "0" and "1" (bytes: only ASCII
// characters carry a meaning); a random position holding "1" picks the direction.
ACTION_ROUTINE(F_ActionMove) {
    const char* mask = args[0].Kind() == VALUE_STRING ? String_GetText(&args[0]) : nullptr;
    if (mask == nullptr || std::strlen(mask) != kMoveMaskLength) {
        RuntimeError_Report("Wrong argument to action_move().", false);
        return;
    }
    if (self == nullptr || std::memchr(mask, '1', kMoveMaskLength) == nullptr) return;
    const float speed = Arg_GetFloat(args, 1);
    self->SetSpeed(argument_relative ? self->speed + speed : speed);
    int32_t position;
    do {
        position = Random_Int(kMoveMaskLength);
    } while (mask[position] != '1');
    if (position == kMoveCentre) {
        self->SetDirection(0);
        self->SetSpeed(0);
        return;
    }
    self->SetDirection(kMoveDirections[position]);
}

ACTION_ROUTINE(F_ActionSetMotion) {
    const float direction = Arg_GetFloat(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    if (Relative(self)) {
        self->AddMotion(direction, speed);
        return;
    }
    self->SetDirection(direction);
    self->SetSpeed(speed);
}

ACTION_ROUTINE(F_ActionSetHSpeed) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->SetHSpeed(static_cast<float>(RelativeValue(self, self->hspeed, value)));
}

ACTION_ROUTINE(F_ActionSetVSpeed) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->SetVSpeed(static_cast<float>(RelativeValue(self, self->vspeed, value)));
}

ACTION_ROUTINE(F_ActionSetGravity) {
    const float direction = Arg_GetFloat(args, 0);
    const float amount = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    Instance_SetExtra(self, &InstanceExtra::gravityDirection,
                      static_cast<float>(RelativeValue(self, self->Extra().gravityDirection, direction)));
    Instance_SetExtra(self, &InstanceExtra::gravity,
                      static_cast<float>(RelativeValue(self, self->Extra().gravity, amount)));
}

ACTION_ROUTINE(F_ActionSetFriction) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        Instance_SetExtra(self, &InstanceExtra::friction,
                          static_cast<float>(RelativeValue(self, self->Extra().friction, value)));
}

ACTION_ROUTINE(F_ActionMovePoint) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const float speed = Arg_GetFloat(args, 2);
    if (self != nullptr) Motion_TowardsPoint(self, RelativeX(self, x), RelativeY(self, y), speed);
}

ACTION_ROUTINE(F_ActionMoveTo) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    if (self != nullptr) self->SetPosition(RelativeX(self, x), RelativeY(self, y));
}

ACTION_ROUTINE(F_ActionMoveStart) {
    if (self != nullptr) self->SetPosition(self->xstart, self->ystart);
}

// A random place where the instance stands free of solid instances: with a sprite or mask
// its box stays inside the room, otherwise its position does. When none of the tries is
// free the instance stays where it is.
ACTION_ROUTINE(F_ActionMoveRandom) {
    const float hsnap = Arg_GetFloat(args, 0), vsnap = Arg_GetFloat(args, 1);
    if (self == nullptr || Run_Room == nullptr) return;
    const double roomW = Run_Room->width, roomH = Run_Room->height;
    double left = 0, right = roomW, top = 0, bottom = roomH;
    if (Sprite_Exists(self->spriteIndex) || Sprite_Exists(self->maskIndex)) {
        const InstanceBox& box = self->GetBoundingBox();
        left = std::nearbyint(self->x - box.left);
        right = std::nearbyint(roomW + self->x - box.right);
        top = std::nearbyint(self->y - box.top);
        bottom = std::nearbyint(roomH + self->y - box.bottom);
    }
    for (int32_t i = 0; i < kActionRandomTries; ++i) {
        const double x = ActionRandomCoordinate(left, right, hsnap);
        const double y = ActionRandomCoordinate(top, bottom, vsnap);
        if (Collision_PlaceFree(self, static_cast<float>(x), static_cast<float>(y))) {
            self->SetPosition(static_cast<float>(x), static_cast<float>(y));
            return;
        }
    }
}

ACTION_ROUTINE(F_ActionSnap) {
    const float hsnap = Arg_GetFloat(args, 0), vsnap = Arg_GetFloat(args, 1);
    if (self != nullptr) Motion_Snap(self, hsnap, vsnap);
}

// 0 horizontal, 1 vertical, 2 both; other values nothing.
ACTION_ROUTINE(F_ActionWrap) {
    const int32_t direction = Arg_GetInt32(args, 0);
    if (self == nullptr || direction < 0 || direction > 2) return;
    Motion_Wrap(self, direction != 1, direction != 0);
}

ACTION_ROUTINE(F_ActionReverseXDir) {
    if (self != nullptr) self->SetHSpeed(-self->hspeed);
}

ACTION_ROUTINE(F_ActionReverseYDir) {
    if (self != nullptr) self->SetVSpeed(-self->vspeed);
}

ACTION_ROUTINE(F_ActionMoveContact) {
    const float direction = Arg_GetFloat(args, 0);
    const float maxDistance = Arg_GetFloat(args, 1);
    const bool all = Arg_GetBool(args, 2);
    if (self != nullptr) Motion_Contact(self, direction, maxDistance, all);
}

ACTION_ROUTINE(F_ActionBounce) {
    const bool advanced = Arg_GetBool(args, 0), all = Arg_GetBool(args, 1);
    if (self != nullptr) Motion_Bounce(self, advanced, all);
}

ACTION_ROUTINE(F_ActionPath) {
    const int32_t path = Arg_GetInt32(args, 0);
    const float speed = Arg_GetFloat(args, 1);
    const int32_t endAction = Arg_GetInt32(args, 2);
    const bool absolute = Arg_GetBool(args, 3);
    if (self != nullptr) self->StartPath(path, speed, 1, 0, !absolute, endAction);
}

ACTION_ROUTINE(F_ActionPathEnd) {
    if (self != nullptr) self->StartPath(-1, 0, 1, 0, false, PATH_END_STOP);
}

ACTION_ROUTINE(F_ActionPathPosition) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->SetPathPosition(static_cast<float>(RelativeValue(self, self->Extra().pathPosition, value)));
}

ACTION_ROUTINE(F_ActionPathSpeed) {
    const float value = Arg_GetFloat(args, 0);
    if (self != nullptr)
        self->SetPathSpeed(static_cast<float>(RelativeValue(self, self->Extra().pathSpeed, value)));
}

ACTION_ROUTINE(F_ActionLinearStep) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const float step = Arg_GetFloat(args, 2);
    const bool all = Arg_GetBool(args, 3);
    if (self != nullptr)
        Motion_LinearStep(self, RelativeX(self, x), RelativeY(self, y), step, -3, all);
}

ACTION_ROUTINE(F_ActionPotentialStep) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const float step = Arg_GetFloat(args, 2);
    const bool all = Arg_GetReal(args, 3) > 0;
    if (self != nullptr)
        Motion_PotentialStep(self, RelativeX(self, x), RelativeY(self, y), step, -3, all);
}

// ---- Instances ----

// The destroy event once (a second call does nothing), then the mark for removal.
ACTION_ROUTINE(F_ActionKillObject) {
    Command_DestroyInstance(self);
}

ACTION_ROUTINE(F_ActionCreateObject) {
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    ActionCreate(self, object, x, y, false, 0, 0);
}

ACTION_ROUTINE(F_ActionCreateObjectMotion) {
    const int32_t object = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const float speed = Arg_GetFloat(args, 3), direction = Arg_GetFloat(args, 4);
    ActionCreate(self, object, x, y, true, speed, direction);
}

// One of four objects, drawn until the slot drawn holds a defined object.
ACTION_ROUTINE(F_ActionCreateObjectRandom) {
    int32_t objects[4];
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        objects[i] = Arg_GetInt32(args, i);
        any = any || Object_Exists(objects[i]);
    }
    const float x = Arg_GetFloat(args, 4), y = Arg_GetFloat(args, 5);
    if (!any) return;
    int32_t slot;
    do {
        slot = Random_Int(4);
    } while (!Object_Exists(objects[slot]));
    ActionCreate(self, objects[slot], x, y, false, 0, 0);
}

ACTION_ROUTINE(F_ActionChangeObject) {
    const int32_t object = Arg_GetInt32(args, 0);
    const bool perform = Arg_GetBool(args, 1);
    if (self != nullptr) Command_ChangeInstance(self, object, perform);
}

ACTION_ROUTINE(F_ActionKillPosition) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    Instance_PositionDestroy(RelativeX(self, x), RelativeY(self, y));
}

ACTION_ROUTINE(F_ActionInherited) {
    Event_Inherited(self, other);
}

// ---- Appearance ----

ACTION_ROUTINE(F_ActionSpriteSet) {
    const int32_t sprite = Arg_GetInt32(args, 0);
    const int32_t subimage = Arg_GetInt32(args, 1);
    const float speed = Arg_GetFloat(args, 2);
    if (self == nullptr) return;
    Command_SetSprite(self, sprite);
    if (subimage >= 0) self->imageIndex = static_cast<float>(subimage);
    self->imageSpeed = speed;
}

// Mirror 1 or 3 flips horizontally, 2 or 3 vertically.
ACTION_ROUTINE(F_ActionSpriteTransform) {
    const float xscale = Arg_GetFloat(args, 0), yscale = Arg_GetFloat(args, 1);
    const float angle = Arg_GetFloat(args, 2);
    const int32_t mirror = Arg_GetInt32(args, 3);
    if (self == nullptr) return;
    self->SetImageXScale(mirror == 1 || mirror == 3 ? -xscale : xscale);
    self->SetImageYScale(mirror == 2 || mirror == 3 ? -yscale : yscale);
    self->SetImageAngle(angle);
}

ACTION_ROUTINE(F_ActionSpriteColour) {
    const int32_t colour = Arg_GetInt32(args, 0);
    const float alpha = Arg_GetFloat(args, 1);
    if (self == nullptr) return;
    self->imageBlend = static_cast<uint32_t>(colour);
    self->imageAlpha = alpha;
}

} // namespace ActionRoutines
