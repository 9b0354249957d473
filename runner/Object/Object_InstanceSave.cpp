// The instance record of saved games, and the copy of one instance onto another.
//
// Record (items little-endian, 4 bytes each, laid out under the buffer's alignment; saved
// games use alignment 1, so the offsets below hold):
//   0 id, 4 deactivated, 8 object_index, 12 sprite_index (s32); 16 image_index,
//   20 image_speed, 24 image_xscale, 28 image_yscale, 32 image_angle, 36 image_alpha (f32);
//   40 image_blend (u32); 44 mask_index (s32); 48 depth (f32); 52 precise (s32);
//   56 x, 60 y, 64 xstart, 68 ystart, 72 xprevious, 76 yprevious, 80 direction, 84 speed,
//   88 friction, 92 gravity_direction, 96 gravity, 100 hspeed, 104 vspeed (f32);
//   108 bbox left, 112 right, 116 top, 120 bottom, 124 visible, 128 solid, 132 persistent,
//   136 alarms 0..11, 184 marked, 188 path_index (s32); 192 path_position,
//   196 path_positionprevious, 200 path_speed, 204 path_scale, 208 path_orientation (f32);
//   212 path_endaction (s32); 216 path_xstart, 220 path_ystart (f32); 224 timeline_index
//   (s32); 228 timeline previous position, 232 timeline_position, 236 timeline_speed (f32);
//   240 timeline_running, 244 timeline_loop, 248 outside room (s32);
//   252 the property list; then the game's instance-variable count and that many values.
// Booleans are written as 0 or 1 and read as true when not 0.
#include "Object/Object_Instance.h"
#include "Run/Run_CollisionIndex.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Console.h"
#include "Code/Code_Serialise.h"
#include "Code/Code_Variable.h"
#include "Animation/SkeletonAnimation_Class.h"
#include "Object/Object_Class.h"
#include "Variable/Variable_List.h"

#include <cmath>
#include <initializer_list>

namespace {

class RecordWriter {
  public:
    explicit RecordWriter(IBuffer* buffer) : m_buffer(buffer) {}
    void S32(int32_t v) { Put(BUFFER_S32, v); }
    void U32(uint32_t v) { Put(BUFFER_U32, v); }
    void F32(float v) { Put(BUFFER_F32, v); }
    void Flag(bool v) { Put(BUFFER_S32, v ? 1 : 0); }

  private:
    void Put(int32_t type, double v) {
        RValue value = RValue_Real(v);
        m_buffer->Write(type, &value);
    }
    IBuffer* m_buffer;
};

class RecordReader {
  public:
    explicit RecordReader(IBuffer* buffer) : m_buffer(buffer) {}
    int32_t S32() { return static_cast<int32_t>(std::trunc(Get(BUFFER_S32))); }
    uint32_t U32() { return static_cast<uint32_t>(static_cast<int64_t>(Get(BUFFER_U32))); }
    float F32() { return static_cast<float>(Get(BUFFER_F32)); }
    bool Flag() { return Get(BUFFER_S32) != 0; }

  private:
    double Get(int32_t type) {
        RValue value = RValue_Undefined();
        m_buffer->Read(type, &value);
        double v = value.Kind() == VALUE_REAL ? value.val : 0;
        RValue_Release(value);
        return std::isfinite(v) ? v : 0;
    }
    IBuffer* m_buffer;
};

} // namespace

void CInstance::Serialise(IBuffer* buffer) {
    if (bboxDirty) ComputeBoundingBox();
    RecordWriter w(buffer);
    w.S32(id);
    w.Flag(deactivated);
    w.S32(objectIndex);
    w.S32(spriteIndex);
    w.F32(imageIndex);
    w.F32(imageSpeed);
    w.F32(imageXScale);
    w.F32(imageYScale);
    w.F32(imageAngle);
    w.F32(imageAlpha);
    w.U32(imageBlend);
    w.S32(maskIndex);
    w.F32(depth);
    w.Flag(precise);
    const InstanceExtra& e = Extra();
    for (float v : {x, y, xstart, ystart, xprevious, yprevious, direction, speed, e.friction,
                    e.gravityDirection, e.gravity, hspeed, vspeed})
        w.F32(v);
    w.S32(bbox.left);
    w.S32(bbox.right);
    w.S32(bbox.top);
    w.S32(bbox.bottom);
    w.Flag(visible);
    w.Flag(solid);
    w.Flag(persistent);
    for (int32_t a : e.alarm)
        w.S32(a);
    w.Flag(marked);
    w.S32(e.pathIndex);
    for (float v :
         {e.pathPosition, e.pathPositionPrevious, e.pathSpeed, e.pathScale, e.pathOrientation})
        w.F32(v);
    w.S32(e.pathEndAction);
    w.F32(e.pathXStart);
    w.F32(e.pathYStart);
    w.S32(e.timelineIndex);
    w.F32(e.timelinePrevPosition);
    w.F32(e.timelinePosition);
    w.F32(e.timelineSpeed);
    w.Flag(timelineRunning);
    w.Flag(e.timelineLoop);
    w.Flag(outsideRoom);
    if (properties != nullptr) properties->Serialise(buffer);
    if (slots != nullptr) {
        // The game's count, whatever this instance holds; missing slots save as undefined.
        int32_t count = QFObjectBase_InstanceSlotCount();
        w.S32(count);
        RValue undefined = RValue_Undefined();
        for (int32_t i = 0; i < count; ++i)
            Value_Serialise(i < slotCount ? &slots[i] : &undefined, buffer);
    }
}

void CInstance::Deserialise(IBuffer* buffer, bool joinLists) {
    RecordReader r(buffer);
    id = r.S32();
    deactivated = r.Flag();
    AssignObject(r.S32(), joinLists && !deactivated);
    spriteIndex = r.S32();
    imageIndex = r.F32();
    imageSpeed = r.F32();
    imageXScale = r.F32();
    imageYScale = r.F32();
    imageAngle = r.F32();
    imageAlpha = r.F32();
    imageBlend = r.U32();
    maskIndex = r.S32();
    depth = r.F32();
    precise = r.Flag();
    InstanceExtra e = Extra(); // what the record does not hold stays as it is
    for (float* v : {&x, &y, &xstart, &ystart, &xprevious, &yprevious, &direction, &speed,
                     &e.friction, &e.gravityDirection, &e.gravity, &hspeed, &vspeed})
        *v = r.F32();
    bbox.left = r.S32();
    bbox.right = r.S32();
    bbox.top = r.S32();
    bbox.bottom = r.S32();
    CollisionIndex_NoteBoxChange(this);
    visible = r.Flag();
    solid = r.Flag();
    persistent = r.Flag();
    for (int32_t& a : e.alarm)
        a = r.S32();
    marked = r.Flag();
    e.pathIndex = r.S32();
    for (float* v : {&e.pathPosition, &e.pathPositionPrevious, &e.pathSpeed, &e.pathScale,
                     &e.pathOrientation})
        *v = r.F32();
    e.pathEndAction = r.S32();
    e.pathXStart = r.F32();
    e.pathYStart = r.F32();
    e.timelineIndex = r.S32();
    e.timelinePrevPosition = r.F32();
    e.timelinePosition = r.F32();
    e.timelineSpeed = r.F32();
    timelineRunning = r.Flag();
    e.timelineLoop = r.Flag();
    SetExtra(e);
    outsideRoom = r.Flag();
    if (properties != nullptr) properties->Deserialise(buffer);
    if (slots != nullptr) {
        int32_t count = r.S32();
        if (count != QFObjectBase_InstanceSlotCount())
            Console_Main->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
        for (int32_t i = 0; i < count; ++i) {
            if (i < slotCount) {
                Value_Deserialise(&slots[i], buffer);
            } else {
                // Values past the slots are read and dropped, keeping the buffer in step.
                RValue dropped = RValue_Undefined();
                Value_Deserialise(&dropped, buffer);
                RValue_Release(dropped);
            }
        }
    }
}

void CInstance::Assign(CInstance* destination, const CInstance* source, bool joinLists) {
    CInstance* d = destination;
    const CInstance* s = source;
    if (d->object != nullptr) d->object->RemoveInstance(d);
    d->carriedOver = false;

    d->id = s->id;
    d->spriteIndex = s->spriteIndex;
    d->imageIndex = s->imageIndex;
    d->imageSpeed = s->imageSpeed;
    d->imageXScale = s->imageXScale;
    d->imageYScale = s->imageYScale;
    d->imageAngle = s->imageAngle;
    d->imageAlpha = s->imageAlpha;
    d->imageBlend = s->imageBlend;
    d->maskIndex = s->maskIndex;
    d->depth = s->depth;
    d->precise = s->precise;
    d->x = s->x;
    d->y = s->y;
    d->xstart = s->xstart;
    d->ystart = s->ystart;
    d->xprevious = s->xprevious;
    d->yprevious = s->yprevious;
    d->direction = s->direction;
    d->speed = s->speed;
    d->hspeed = s->hspeed;
    d->vspeed = s->vspeed;
    d->bboxDirty = s->bboxDirty;
    d->bbox = s->bbox;
    CollisionIndex_NoteBoxChange(d);
    d->visible = s->visible;
    d->solid = s->solid;
    d->persistent = s->persistent;
    d->objectIndex = s->objectIndex;
    d->object = s->object;
    if (joinLists && d->object != nullptr) d->object->AddInstance(d);

    // The alarms, friction and gravity, the path and its settings, the time line and the
    // creation code are the source's; the mouse-over state and a pending object change stay
    // the destination's own.
    InstanceExtra e = s->Extra();
    e.mouseOverState = d->Extra().mouseOverState;
    e.pendingOldObject = d->Extra().pendingOldObject;
    d->SetExtra(e);
    if (d->properties != nullptr && s->properties != nullptr)
        d->properties->CopyFrom(*s->properties);

    // Slots beyond the destination's own are not there to receive a value.
    int32_t count = s->slotCount < d->slotCount ? s->slotCount : d->slotCount;
    for (int32_t i = 0; i < count; ++i) {
        RValue& slot = d->slots[i];
        uint32_t kind = slot.Kind();
        if (kind == VALUE_STRING || kind == VALUE_ARRAY) {
            if (kind == VALUE_ARRAY && slot.pRefArray != nullptr && slot.pRefArray->owner == &slot)
                slot.pRefArray->owner = nullptr;
            RValue_Release(slot);
        }
        QFObjectBase_CopySlot(&slot, &s->slots[i]);
    }

    d->marked = s->marked;
    d->deactivated = s->deactivated;
    d->timelineRunning = s->timelineRunning;
    d->outsideRoom = s->outsideRoom;

    if (s->skeleton != nullptr) {
        if (d->skeleton != nullptr) SkeletonInstance_Free(d->skeleton);
        d->skeleton = SkeletonInstance_Copy(s->skeleton);
    }
}
