// The instance group of the built-in variables: position, motion, flags, depth, alarms,
// bounding box, sprite and image, path and timeline of the accessing instance, and the few
// global values registered with the group.
#include "Variable/Variable_BuiltInRoutines.h"

#include "Base/Common.h"
#include "Graphics_API/Graphics_Device.h"
#include "Networking/Async_Request.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Instance.h"
#include "Run/Run_Main.h"

namespace {

// ---- Plain fields ---------------------------------------------------------------------

template <float CInstance::*Field> BUILTIN_GETTER(GetFloat) {
    // The guard has to come before the member access, because self may be no instance at all. On
    // false nothing has been written to out. The field is a template argument, so each table row
    // gets its own function with the plain getter signature and no lookup at run time.
    if (Builtin_NoInstance(self)) return false;
    Builtin_SetReal(out, self->*Field);
    return true;
}
template <int32_t CInstance::*Field> BUILTIN_GETTER(GetInt) {
    if (Builtin_NoInstance(self)) return false;
    Builtin_SetReal(out, self->*Field);
    return true;
}
template <bool CInstance::*Field> BUILTIN_GETTER(GetFlag) {
    if (Builtin_NoInstance(self)) return false;
    // The result is a real, so a flag reaches the game as the number 1 or 0.
    Builtin_SetReal(out, self->*Field ? 1 : 0);
    return true;
}
template <float CInstance::*Field> BUILTIN_SETTER(SetFloatF) {
    if (Builtin_NoInstance(self)) return false;
    // A bare store with no follow-up work, as the table uses it for image_alpha and xprevious. A
    // field whose change must also update something else needs SetThroughF or a setter of its own,
    // as image_angle and depth have.
    self->*Field = Builtin_F(value);
    return true;
}
template <int32_t CInstance::*Field> BUILTIN_SETTER(SetIntFI) {
    if (Builtin_NoInstance(self)) return false;
    self->*Field = Builtin_FI(value);
    return true;
}
template <bool CInstance::*Field> BUILTIN_SETTER(SetFlagBI) {
    if (Builtin_NoInstance(self)) return false;
    // The difference from SetFlagB is the conversion alone: solid, visible and persistent go
    // through Builtin_BI, timeline_running through Builtin_B. Choose between the two by the
    // conversion the variable needs, since the field type is the same.
    self->*Field = Builtin_BI(value);
    return true;
}
template <bool CInstance::*Field> BUILTIN_SETTER(SetFlagB) {
    if (Builtin_NoInstance(self)) return false;
    self->*Field = Builtin_B(value);
    return true;
}
// Fields of the rarely used state (InstanceExtra), read as their defaults without a record.
template <typename T, T InstanceExtra::*Field> BUILTIN_GETTER(GetExtra) {
    if (Builtin_NoInstance(self)) return false;
    // No test for a missing record is needed, because Extra() supplies the defaults in that case.
    Builtin_SetReal(out, self->Extra().*Field);
    return true;
}
template <bool InstanceExtra::*Field> BUILTIN_GETTER(GetExtraFlag) {
    if (Builtin_NoInstance(self)) return false;
    Builtin_SetReal(out, self->Extra().*Field ? 1 : 0);
    return true;
}
template <float InstanceExtra::*Field> BUILTIN_SETTER(SetExtraF) {
    if (Builtin_NoInstance(self)) return false;
    // The store is left to Instance_SetExtra, which is told the field and the value. Assigning
    // through Extra() would not do, since an instance without a record has only the defaults there
    // and no storage of its own.
    Instance_SetExtra(self, Field, Builtin_F(value));
    return true;
}
template <int32_t InstanceExtra::*Field> BUILTIN_SETTER(SetExtraFI) {
    if (Builtin_NoInstance(self)) return false;
    Instance_SetExtra(self, Field, Builtin_FI(value));
    return true;
}
template <bool InstanceExtra::*Field> BUILTIN_SETTER(SetExtraB) {
    if (Builtin_NoInstance(self)) return false;
    Instance_SetExtra(self, Field, Builtin_B(value));
    return true;
}
// F through a setter routine of the instance.
template <void (CInstance::*Set)(float)> BUILTIN_SETTER(SetThroughF) {
    // The instance's method does the store, so it can keep related fields in step. hspeed, vspeed,
    // direction and speed describe one motion; a plain store to one of them would leave the others
    // stale.
    if (Builtin_NoInstance(self)) return false;
    (self->*Set)(Builtin_F(value));
    return true;
}
template <void (CInstance::*Set)(int32_t)> BUILTIN_SETTER(SetThroughFI) {
    // The whole-number counterpart, used for sprite_index and mask_index. Their getters read the
    // fields directly, so what the game reads back is what the method left there, not necessarily
    // the number it was given.
    if (Builtin_NoInstance(self)) return false;
    (self->*Set)(Builtin_FI(value));
    return true;
}

// ---- Position, motion, depth, alarms, box ------------------------------------------------

BUILTIN_SETTER(SetX) {
    if (Builtin_NoInstance(self)) return false;
    // SetPosition takes both coordinates, so the current y is passed back unchanged. From (10,
    // 20), writing x = 15 calls SetPosition(15, 20). A game that sets x and then y makes two
    // moves, with the mixed position in between.
    self->SetPosition(Builtin_F(value), self->y);
    return true;
}
BUILTIN_SETTER(SetY) {
    if (Builtin_NoInstance(self)) return false;
    self->SetPosition(self->x, Builtin_F(value));
    return true;
}

// An equal depth changes nothing; a new one waits for the re-sort of the pending pass.
BUILTIN_SETTER(SetDepth) {
    if (Builtin_NoInstance(self)) return false;
    float depth = Builtin_F(value);
    // The comparison is made after the conversion to float, so a real that differs only beyond
    // float precision counts as equal: 100.000000001 against a depth of 100 queues nothing.
    if (depth == self->depth) return true;
    // The field changes at once, so a read of depth straight after gives the new value even though
    // the re-sort is still to come.
    self->depth = depth;
    // An instance is listed once however often its depth changes before the pass. Going from 100
    // to 50 and back to 100 still leaves it listed, because each step differed from the depth
    // before it.
    PtrList_AddUnique(&Instance_DepthChangedList, self);
    return true;
}

BUILTIN_GETTER(GetAlarm) {
    if (Builtin_NoInstance(self)) return false;
    // Builtin_Slot turns an index outside the alarm range into 0, so alarm[-1] reads alarm[0]
    // instead of failing.
    Builtin_SetReal(out, self->GetAlarm(Builtin_Slot(index, kAlarmCount)));
    return true;
}
BUILTIN_SETTER(SetAlarm) {
    if (Builtin_NoInstance(self)) return false;
    // The same mapping applies to writes: an index out of range sets alarm 0 and still returns
    // true.
    self->SetAlarm(Builtin_Slot(index, kAlarmCount), Builtin_FI(value));
    return true;
}

template <int32_t InstanceBox::*Side> BUILTIN_GETTER(GetBoxSide) {
    if (Builtin_NoInstance(self)) return false;
    // The box is asked for on each read and not taken from stored sides, because a move through
    // SetX or SetY only marks it. The sides are whole numbers, unlike the float x and y.
    Builtin_SetReal(out, self->GetBoundingBox().*Side);
    return true;
}

// ---- Sprite and image --------------------------------------------------------------------

BUILTIN_GETTER(GetImageSingle) {
    if (Builtin_NoInstance(self)) return false;
    // The frame is given only while the speed is exactly 0; -1 stands for a running animation.
    // With imageIndex 3, a speed of 0.5 reads as -1 and a speed of 0 reads as 3.
    Builtin_SetReal(out, self->imageSpeed == 0 ? self->imageIndex : -1);
    return true;
}
// A negative value restarts the animation; any other freezes that frame.
BUILTIN_SETTER(SetImageSingle) {
    if (Builtin_NoInstance(self)) return false;
    // The sign is tested on the real itself, before any conversion, so -0.3 already counts as
    // negative, while 0 freezes frame 0.
    if (value->val < 0) {
        // imageIndex is left alone, so the animation runs on from the current frame. The speed
        // becomes 1 whatever it was before the freeze.
        self->imageSpeed = 1;
    } else {
        self->imageIndex = Builtin_F(value);
        self->imageSpeed = 0;
    }
    return true;
}

BUILTIN_GETTER(GetImageNumber) {
    if (Builtin_NoInstance(self)) return false;
    Builtin_SetReal(out, self->GetImageNumber());
    return true;
}

// A sprite measure (width, height, x or y origin) times a scale; 0 without a sprite.
template <int32_t CSprite::*Measure, float CInstance::*Scale> BUILTIN_GETTER(GetSpriteMeasure) {
    if (Builtin_NoInstance(self)) return false;
    float result = 0;
    // The existence test must come first, because the record from Sprite_Data is dereferenced
    // straight away. The scale keeps its sign: a width of 32 at a scale of -1.5 gives -48.
    if (Sprite_Exists(self->spriteIndex))
        result = static_cast<float>(Sprite_Data(self->spriteIndex)->*Measure) * (self->*Scale);
    Builtin_SetReal(out, result);
    return true;
}

BUILTIN_GETTER(GetImageBlend) {
    if (Builtin_NoInstance(self)) return false;
    Builtin_SetReal(out, self->imageBlend);
    return true;
}
BUILTIN_SETTER(SetImageBlend) {
    if (Builtin_NoInstance(self)) return false;
    // The cast keeps the bits of the signed number, so a converted -1 is stored as 4294967295.
    // Reading image_blend applies no cast back to signed, unlike background_blend.
    self->imageBlend = static_cast<uint32_t>(Builtin_FI(value));
    return true;
}

// ---- Path --------------------------------------------------------------------------------

BUILTIN_SETTER(SetPathSpeed) {
    if (Builtin_NoInstance(self)) return false;
    self->SetPathSpeed(Builtin_F(value));
    return true;
}

// ---- Values registered with the instance group ---------------------------------------------

BUILTIN_GETTER(GetAsyncLoad) {
    // self is not looked at here, nor in the three getters that follow: these values are global
    // and can be read without an instance.
    Builtin_SetReal(out, async_load);
    return true;
}

// 0 plus each multisample count (2, 4, 8, 16) that the device supports.
BUILTIN_GETTER(GetDisplayAA) {
    uint32_t mask = 0;
    // The bit tested is the one whose number is the sample count, not whose value is. Support bits
    // 2 and 4 set (the number 20) give 2 + 4 = 6; all four counts give 30, and no support gives 0.
    // The counts are distinct powers of two, so the sum can be taken apart again.
    for (uint32_t samples : {2u, 4u, 8u, 16u})
        if ((GraphicsDevice.multisampleSupport & (1u << samples)) != 0) mask += samples;
    Builtin_SetReal(out, mask);
    return true;
}

BUILTIN_GETTER(GetDeltaTime) {
    Builtin_SetReal(out, static_cast<double>(Run_DeltaTime));
    return true;
}

BUILTIN_GETTER(GetWebGLEnabled) {
    // The answer is fixed; the graphics device is not asked.
    Builtin_SetReal(out, 1);
    return true;
}

using I = CInstance;
using E = InstanceExtra;

// Registration order of the instance group up to async_load: {name, getter, setter, runs no
// game code (x and y: the position and the bounding box's mark alone)}.
const BuiltinVariableDef kInstanceVariables[] = {
    {"x", GetFloat<&I::x>, SetX, true},
    {"y", GetFloat<&I::y>, SetY, true},
    {"xprevious", GetFloat<&I::xprevious>, SetFloatF<&I::xprevious>},
    {"yprevious", GetFloat<&I::yprevious>, SetFloatF<&I::yprevious>},
    {"xstart", GetFloat<&I::xstart>, SetFloatF<&I::xstart>},
    {"ystart", GetFloat<&I::ystart>, SetFloatF<&I::ystart>},
    {"hspeed", GetFloat<&I::hspeed>, SetThroughF<&I::SetHSpeed>},
    {"vspeed", GetFloat<&I::vspeed>, SetThroughF<&I::SetVSpeed>},
    {"direction", GetFloat<&I::direction>, SetThroughF<&I::SetDirection>},
    {"speed", GetFloat<&I::speed>, SetThroughF<&I::SetSpeed>},
    {"friction", GetExtra<float, &E::friction>, SetExtraF<&E::friction>},
    {"gravity", GetExtra<float, &E::gravity>, SetExtraF<&E::gravity>},
    {"gravity_direction", GetExtra<float, &E::gravityDirection>,
     SetExtraF<&E::gravityDirection>},
    {"object_index", GetInt<&I::objectIndex>, nullptr},
    {"id", GetInt<&I::id>, nullptr},
    {"alarm", GetAlarm, SetAlarm},
    {"solid", GetFlag<&I::solid>, SetFlagBI<&I::solid>},
    {"visible", GetFlag<&I::visible>, SetFlagBI<&I::visible>},
    {"persistent", GetFlag<&I::persistent>, SetFlagBI<&I::persistent>},
    {"depth", GetFloat<&I::depth>, SetDepth},
    {"bbox_left", GetBoxSide<&InstanceBox::left>, nullptr},
    {"bbox_right", GetBoxSide<&InstanceBox::right>, nullptr},
    {"bbox_top", GetBoxSide<&InstanceBox::top>, nullptr},
    {"bbox_bottom", GetBoxSide<&InstanceBox::bottom>, nullptr},
    {"sprite_index", GetInt<&I::spriteIndex>, SetThroughFI<&I::SetSpriteIndex>},
    {"image_index", GetFloat<&I::imageIndex>, SetFloatF<&I::imageIndex>},
    {"image_single", GetImageSingle, SetImageSingle},
    {"image_number", GetImageNumber, nullptr},
    {"sprite_width", GetSpriteMeasure<&CSprite::width, &I::imageXScale>, nullptr},
    {"sprite_height", GetSpriteMeasure<&CSprite::height, &I::imageYScale>, nullptr},
    {"sprite_xoffset", GetSpriteMeasure<&CSprite::xOrigin, &I::imageXScale>, nullptr},
    {"sprite_yoffset", GetSpriteMeasure<&CSprite::yOrigin, &I::imageYScale>, nullptr},
    {"image_xscale", GetFloat<&I::imageXScale>, SetThroughF<&I::SetImageXScale>},
    {"image_yscale", GetFloat<&I::imageYScale>, SetThroughF<&I::SetImageYScale>},
    {"image_angle", GetFloat<&I::imageAngle>, SetThroughF<&I::SetImageAngle>},
    {"image_alpha", GetFloat<&I::imageAlpha>, SetFloatF<&I::imageAlpha>},
    {"image_blend", GetImageBlend, SetImageBlend},
    {"image_speed", GetFloat<&I::imageSpeed>, SetFloatF<&I::imageSpeed>},
    {"mask_index", GetInt<&I::maskIndex>, SetThroughFI<&I::SetMaskIndex>},
    {"path_index", GetExtra<int32_t, &E::pathIndex>, nullptr},
    {"path_position", GetExtra<float, &E::pathPosition>, SetThroughF<&I::SetPathPosition>},
    {"path_positionprevious", GetExtra<float, &E::pathPositionPrevious>,
     SetThroughF<&I::SetPathPositionPrevious>},
    {"path_speed", GetExtra<float, &E::pathSpeed>, SetPathSpeed},
    {"path_scale", GetExtra<float, &E::pathScale>, SetExtraF<&E::pathScale>},
    {"path_orientation", GetExtra<float, &E::pathOrientation>, SetExtraF<&E::pathOrientation>},
    {"path_endaction", GetExtra<int32_t, &E::pathEndAction>, SetExtraFI<&E::pathEndAction>},
    {"timeline_index", GetExtra<int32_t, &E::timelineIndex>, SetExtraFI<&E::timelineIndex>},
    {"timeline_position", GetExtra<float, &E::timelinePosition>,
     SetExtraF<&E::timelinePosition>},
    {"timeline_speed", GetExtra<float, &E::timelineSpeed>, SetExtraF<&E::timelineSpeed>},
    {"timeline_running", GetFlag<&I::timelineRunning>, SetFlagB<&I::timelineRunning>},
    {"timeline_loop", GetExtraFlag<&E::timelineLoop>, SetExtraB<&E::timelineLoop>},
    {"async_load", GetAsyncLoad, nullptr},
};

// The end of the instance group, after the physics variables.
const BuiltinVariableDef kInstanceTail[] = {
    {"display_aa", GetDisplayAA, nullptr},
    {"delta_time", GetDeltaTime, nullptr},
    {"webgl_enabled", GetWebGLEnabled, nullptr},
};

} // namespace

// The instance group comes in two spans because the physics variables are registered between them:
// this one, then BuiltinVariables_PhysicsSpan, then the tail. The order of rows within the table
// is the registration order, so a new row shifts those after it.
BuiltinVariableSpan BuiltinVariables_InstanceSpan() {
    return MakeSpan(kInstanceVariables);
}

// The table has static storage, so what the span refers to lasts as long as the program.
BuiltinVariableSpan BuiltinVariables_InstanceTailSpan() {
    return MakeSpan(kInstanceTail);
}
