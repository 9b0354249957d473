#include "Run/Run_Stages.h"

#include "Function/Function_Service.h"
#include "Graphics_API/Window_Operations.h"
#include "IO/IO_Input.h"
#include "Networking/Async_Request.h"
#include "Networking/HTTP_Client.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_Lists.h"
#include "Room/Room_Class.h"
#include "Run/Run_Collision.h"
#include "Run/Run_CollisionIndex.h"
#include "Run/Run_Step.h"
#include "Timeline/Timeline_Class.h"
#include "Timeline/Timeline_Main.h"
#include "host/input/input.h"

#include <cmath>
#include <cstdint>
#include <vector>

int32_t Stage_MouseX = 0, Stage_MouseY = 0;
int32_t Stage_MousePreviousX = 0, Stage_MousePreviousY = 0;
uint32_t Stage_JoystickPresence = 0x10000;

namespace {

constexpr int32_t kAlarmStages = 12;
constexpr uint32_t kJoystickProbe = 0x10000;

// The common rule: an instance made after the stage began, marked for removal or
// deactivated takes no part.
bool TakesPart(const CInstance* instance, uint64_t stamp) {
    return instance->creationStamp <= stamp && !instance->marked && !instance->deactivated;
}

// Calls `visit` on every taking-part instance of the objects listed for (type, subtype),
// taking each successor first. The object count is read once.
template <class Visit> void ForListed(int32_t type, int32_t subtype, uint64_t stamp, Visit visit) {
    const ObjectEventList* list = ObjectLists_Get(type, subtype);
    if (list == nullptr) return;
    int32_t count = list->count;
    for (int32_t k = 0; k < count; ++k) {
        CObject* object = Object_Find(list->objects[k]);
        if (object == nullptr) continue;
        for (ObjectInstanceNode* node = object->instances.first; node != nullptr;) {
            ObjectInstanceNode* next = node->next;
            // While this instance's event runs: the instance after it, and the node after
            // that (the hint reads the next node, which the last turn's hint brought in).
            if (next != nullptr) {
                __builtin_prefetch(next->next);
                Instance_PrefetchWalked(next->instance);
            }
            if (TakesPart(node->instance, stamp)) visit(node->instance);
            node = next;
        }
    }
}

// ---- Other events -----------------------------------------------------------------------

struct Area {
    double left, top, right, bottom;
};

bool PointIn(const CInstance* instance, const Area& area) {
    return instance->x >= area.left && instance->x <= area.right && instance->y >= area.top &&
           instance->y <= area.bottom;
}

// An instance has a box when its sprite or its mask names an existing sprite.
bool HasBox(const CInstance* instance) {
    return Sprite_Exists(instance->spriteIndex) || Sprite_Exists(instance->maskIndex);
}

// The box meets the area (or, without a box, the point lies in it).
bool Meets(CInstance* instance, const Area& area) {
    if (!HasBox(instance)) return PointIn(instance, area);
    const InstanceBox& box = instance->GetBoundingBox();
    return box.right >= area.left && box.left <= area.right && box.bottom >= area.top &&
           box.top <= area.bottom;
}

// The box lies wholly inside the area (or, without a box, the point lies in it).
bool WhollyInside(CInstance* instance, const Area& area) {
    if (!HasBox(instance)) return PointIn(instance, area);
    const InstanceBox& box = instance->GetBoundingBox();
    return box.left >= area.left && box.right <= area.right && box.top >= area.top &&
           box.bottom <= area.bottom;
}

// The room area a view shows, its edges rounded to whole pixels.
Area ViewArea(const RoomView& view) {
    return Area{std::round(view.xview), std::round(view.yview), std::round(view.xview + view.wview),
                std::round(view.yview + view.hview)};
}

void RunOther(int32_t subtype, bool (*fires)(CInstance*, const Area&), const Area& area) {
    uint64_t stamp = Stage_Begin();
    ForListed(EVENT_OTHER, subtype, stamp, [&](CInstance* instance) {
        if (fires(instance, area)) Instance_PerformEvent(instance, instance, EVENT_OTHER, subtype);
    });
}

// ---- Collisions ---------------------------------------------------------------------------

void Restore(CInstance* instance) {
    instance->SetPosition(instance->xprevious, instance->yprevious);
    instance->SetPathPosition(instance->Extra().pathPositionPrevious);
}

void MoveAgain(CInstance* instance) {
    instance->AdvancePath();
    instance->SetPosition(static_cast<float>(static_cast<double>(instance->x) + instance->hspeed),
                          static_cast<float>(static_cast<double>(instance->y) + instance->vspeed));
}

void Collide(CInstance* a, CInstance* b) {
    bool solid = a->solid || b->solid;
    if (solid) {
        Restore(a);
        Restore(b);
    }
    Instance_PerformEvent(a, b, EVENT_COLLISION, b->objectIndex);
    Instance_PerformEvent(b, a, EVENT_COLLISION, a->objectIndex);
    if (a->solid || b->solid) {
        MoveAgain(a);
        MoveAgain(b);
        if (Collision_Instance(a, b, true)) {
            Restore(a);
            Restore(b);
        }
    }
}

// ---- Timelines ----------------------------------------------------------------------------

// Runs moment m of the instance's timeline and gives the index the walk goes on at: the next
// one in the walk's direction (`step` 1 or -1). The moment's code may have added or removed
// moments of that timeline (timeline_moment_add_script, timeline_moment_clear): the index of
// the moment just run is then found again by its time, so that no moment runs twice and none
// is passed over. -1 going forwards (the count going backwards never comes) when the timeline
// is gone.
int32_t PerformMomentAndStep(CInstance* instance, int32_t timelineIndex, int32_t m, int32_t step) {
    const CTimeLine* before = TimeLine_Data(timelineIndex);
    if (before == nullptr) return step > 0 ? INT32_MAX : -1;
    const int32_t time = before->GetTime(m), count = before->GetCount();
    Timeline_PerformMoment(instance, instance, timelineIndex, m);
    const CTimeLine* timeline = TimeLine_Data(timelineIndex);
    if (timeline == nullptr) return step > 0 ? INT32_MAX : -1;
    if (timeline == before && timeline->GetCount() == count && timeline->GetTime(m) == time)
        return m + step;
    const int32_t at = timeline->FindMoment(time);
    if (at >= 0) return at + step;
    return step > 0 ? timeline->FindNextMoment(time) : timeline->FindPrevMoment(time);
}

void StepTimeline(CInstance* instance, CTimeLine* timeline) {
    int32_t timelineIndex = instance->Extra().timelineIndex;
    float p = instance->Extra().timelinePosition;
    float s = instance->Extra().timelineSpeed;
    // The moments the step passes: going forwards (and at speed 0, from the previous
    // position) those from the first at or after the start up to the first at or after the
    // end, a bound looked up again after each moment, which may have changed the timeline;
    // going backwards from the last at or before the start down to the moment after the first
    // at or after the end, that moment found again by its time.
    const auto endOf = [timelineIndex](double position) {
        const CTimeLine* now = TimeLine_Data(timelineIndex);
        return now != nullptr ? now->FindNextMoment(position) : -1;
    };
    if (s > 0) {
        const double end = static_cast<double>(p) + s;
        for (int32_t m = timeline->FindNextMoment(p); m < endOf(end);)
            m = PerformMomentAndStep(instance, timelineIndex, m, 1);
    } else if (s < 0) {
        const double end = static_cast<double>(p) + s;
        const int32_t last = timeline->FindNextMoment(end);
        const bool lastIsMoment = last < timeline->GetCount();
        const int32_t lastTime = lastIsMoment ? timeline->GetTime(last) : 0;
        const auto stopAt = [&] {
            const CTimeLine* now = TimeLine_Data(timelineIndex);
            const int32_t at = lastIsMoment ? now->FindMoment(lastTime) : -1;
            return at >= 0 ? at : now->FindNextMoment(end);
        };
        // A walk ended by a deleted timeline stops at -1 before its bound is asked.
        for (int32_t m = timeline->FindPrevMoment(p); m >= 0 && m > stopAt();)
            m = PerformMomentAndStep(instance, timelineIndex, m, -1);
    } else {
        const double start = instance->Extra().timelinePrevPosition;
        for (int32_t m = timeline->FindNextMoment(start); m < endOf(p);)
            m = PerformMomentAndStep(instance, timelineIndex, m, 1);
    }
    // A moment may have deleted the timeline (timeline_delete): its last moment is read from
    // whatever the index names now, and nothing loops when it names none.
    timeline = TimeLine_Data(timelineIndex);
    if (instance->Extra().timelinePosition == p)
        instance->ExtraForWrite().timelinePosition = static_cast<float>(static_cast<double>(p) + s);
    instance->ExtraForWrite().timelinePrevPosition = p;
    if (!instance->Extra().timelineLoop || timeline == nullptr) return;
    float lastTime = static_cast<float>(timeline->GetTime(timeline->GetCount() - 1));
    if (s >= 0 && instance->Extra().timelinePosition > lastTime) instance->ExtraForWrite().timelinePosition = 0;
    if (s < 0 && instance->Extra().timelinePosition < 0) instance->ExtraForWrite().timelinePosition = lastTime;
}

const AsyncEventService kAsyncService = {Async_PerformEvent, Push_Poll, DeferredCalls_Run,
                                         HTTP_Tick};

} // namespace

void Stage_PerformForList(int32_t type, int32_t subtype) {
    uint64_t stamp = Stage_Begin();
    KeptEvent kept;
    ForListed(type, subtype, stamp, [&](CInstance* instance) {
        Instance_PerformKept(instance, instance, kept, type, subtype);
    });
}

void Stage_PerformMouseOver(int32_t subtype) {
    uint64_t stamp = Stage_Begin();
    float x = static_cast<float>(Stage_MouseX), y = static_cast<float>(Stage_MouseY);
    ForListed(EVENT_MOUSE, subtype, stamp, [&](CInstance* instance) {
        if (instance->CollisionPoint(x, y, true))
            Instance_PerformEvent(instance, instance, EVENT_MOUSE, subtype);
    });
}

void HandleStep(int32_t kind) {
    Stage_PerformForList(EVENT_STEP, kind);
}

void HandleAlarm() {
    uint64_t stamp = Stage_Begin();
    for (int32_t i = 0; i < kAlarmStages; ++i) {
        ForListed(EVENT_ALARM, i, stamp, [&](CInstance* instance) {
            if (instance->Extra().alarm[i] >= 0) --instance->ExtraForWrite().alarm[i];
            if (instance->Extra().alarm[i] == 0) Instance_PerformEvent(instance, instance, EVENT_ALARM, i);
        });
    }
}

void Run_KeyboardEvents() {
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    for (int32_t k = 8; k < kInputKeyCount; ++k) {
        bool pressed = InputFrame.keyPressed[k] != 0;
        if (InputFrame.keyDown[k] != 0 || pressed) {
            anyHeld = true;
            Stage_PerformForList(EVENT_KEYBOARD, k);
            if (pressed) {
                anyPressed = true;
                Stage_PerformForList(EVENT_KEYPRESS, k);
            }
        }
        if (InputFrame.keyReleased[k] != 0) {
            anyReleased = true;
            Stage_PerformForList(EVENT_KEYRELEASE, k);
        }
    }
    Stage_PerformForList(EVENT_KEYBOARD, anyHeld ? 1 : 0);
    Stage_PerformForList(EVENT_KEYPRESS, anyPressed ? 1 : 0);
    Stage_PerformForList(EVENT_KEYRELEASE, anyReleased ? 1 : 0);
}

void Run_JoystickEvents() {
    input::Input* host = IO_GetHostInput();
    if (host == nullptr) return;
    input::JoystickState state;
    if ((Stage_JoystickPresence & kJoystickProbe) != 0) {
        Stage_JoystickPresence &= ~kJoystickProbe;
        for (int32_t j = 0; j < input::kJoystickCount; ++j)
            if (host->JoystickGetState(j, &state)) Stage_JoystickPresence |= 1u << j;
    }
    // Per joystick: the first event number (left, right, up, down) and the first button's.
    static const int32_t kFirstEvent[2] = {16, 31};
    static const int32_t kFirstButton[2] = {21, 36};
    for (int32_t j = 0; j < input::kJoystickCount; ++j) {
        if ((Stage_JoystickPresence & (1u << j)) == 0) continue;
        if (!host->JoystickGetState(j, &state)) continue;
        uint32_t x = state.axes[0], y = state.axes[1];
        if (x < 20000) Stage_PerformForList(EVENT_MOUSE, kFirstEvent[j]);
        if (x > 44000) Stage_PerformForList(EVENT_MOUSE, kFirstEvent[j] + 1);
        if (y < 20000) Stage_PerformForList(EVENT_MOUSE, kFirstEvent[j] + 2);
        if (y > 44000) Stage_PerformForList(EVENT_MOUSE, kFirstEvent[j] + 3);
        for (int32_t n = 0; n < 8; ++n)
            if ((state.buttons & (1u << n)) != 0)
                Stage_PerformForList(EVENT_MOUSE, kFirstButton[j] + n);
    }
}

void HandleMouse() {
    if (!Window_IsVisible()) return;
    Stage_MousePreviousX = Stage_MouseX;
    Stage_MousePreviousY = Stage_MouseY;
    Stage_MouseX = Window_ViewsMouseGetX(0);
    Stage_MouseY = Window_ViewsMouseGetY(0);

    bool anyHeld = false;
    for (int32_t b = 1; b <= 3; ++b) {
        if (InputFrame.mouseDown[b - 1] == 0 && InputFrame.mousePressed[b - 1] == 0) continue;
        anyHeld = true;
        Stage_PerformMouseOver(b - 1);
        Stage_PerformForList(EVENT_MOUSE, b + 49);
    }
    if (!anyHeld) Stage_PerformMouseOver(3);
    for (int32_t b = 1; b <= 3; ++b) {
        if (InputFrame.mousePressed[b - 1] == 0) continue;
        Stage_PerformMouseOver(b + 3);
        Stage_PerformForList(EVENT_MOUSE, 12);
        Stage_PerformForList(EVENT_MOUSE, b + 52);
    }
    for (int32_t b = 1; b <= 3; ++b) {
        if (InputFrame.mouseReleased[b - 1] == 0) continue;
        Stage_PerformMouseOver(b + 6);
        Stage_PerformForList(EVENT_MOUSE, 13);
        Stage_PerformForList(EVENT_MOUSE, b + 55);
    }

    // Mouse enter and leave: the mouse-over state of every instance of both lists is
    // updated once, then the two events run on the instances whose state changed.
    uint64_t stamp = Stage_Begin();
    float x = static_cast<float>(Stage_MouseX), y = static_cast<float>(Stage_MouseY);
    for (int32_t subtype : {10, 11}) {
        ForListed(EVENT_MOUSE, subtype, stamp, [&](CInstance* instance) {
            if (instance->creationStamp >= stamp) return;
            instance->creationStamp = stamp;
            int32_t n = instance->CollisionPoint(x, y, true) ? 1 : 2;
            const int32_t state = ((n ^ (instance->Extra().mouseOverState & 3)) << 2) | n;
            if (state != instance->Extra().mouseOverState)
                instance->ExtraForWrite().mouseOverState = state;
        });
    }
    uint64_t enterStamp = Stage_Begin();
    ForListed(EVENT_MOUSE, 10, enterStamp, [&](CInstance* instance) {
        if ((instance->Extra().mouseOverState & 5) == 5)
            Instance_PerformEvent(instance, instance, EVENT_MOUSE, 10);
    });
    uint64_t leaveStamp = Stage_Begin();
    ForListed(EVENT_MOUSE, 11, leaveStamp, [&](CInstance* instance) {
        if ((instance->Extra().mouseOverState & 10) == 10)
            Instance_PerformEvent(instance, instance, EVENT_MOUSE, 11);
    });

    if (InputFrame.wheelUp[0] != 0) Stage_PerformForList(EVENT_MOUSE, 60);
    if (InputFrame.wheelDown[0] != 0) Stage_PerformForList(EVENT_MOUSE, 61);
}

void Run_TimelineStep() {
    if (Run_Room == nullptr) return;
    uint64_t stamp = Stage_Begin();
    for (CInstance* instance = Run_Room->active.first; instance != nullptr;) {
        CInstance* next = instance->next;
        if (TakesPart(instance, stamp) && instance->timelineRunning && instance->Extra().timelineIndex >= 0) {
            CTimeLine* timeline = TimeLine_Data(instance->Extra().timelineIndex);
            if (timeline != nullptr && timeline->GetCount() > 0) StepTimeline(instance, timeline);
        }
        instance = next;
    }
}

void HandleOther() {
    CRoom* room = Run_Room;
    if (room == nullptr) return;
    const Area roomArea{0, 0, static_cast<double>(room->width), static_cast<double>(room->height)};

    uint64_t stamp = Stage_Begin();
    ForListed(EVENT_OTHER, 0, stamp, [&](CInstance* instance) {
        if (Meets(instance, roomArea)) {
            instance->outsideRoom = false;
            return;
        }
        if (!instance->outsideRoom) Instance_PerformEvent(instance, instance, EVENT_OTHER, 0);
        instance->outsideRoom = true;
    });
    RunOther(1, [](CInstance* i, const Area& a) { return !WhollyInside(i, a); }, roomArea);

    if (!room->viewsEnabled) return;
    for (int32_t v = 0; v < kRoomViewCount; ++v) {
        const RoomView& view = room->views[v];
        if (!view.enabled) continue;
        RunOther(40 + v, [](CInstance* i, const Area& a) { return !Meets(i, a); }, ViewArea(view));
    }
    for (int32_t v = 0; v < kRoomViewCount; ++v) {
        const RoomView& view = room->views[v];
        if (!view.enabled) continue;
        RunOther(50 + v, [](CInstance* i, const Area& a) { return !WhollyInside(i, a); },
                 ViewArea(view));
    }
}

void Async_PerformEvent(int32_t n) {
    bool accepted = (n >= 60 && n <= 64) || n == 67 || (n >= 69 && n <= 75);
    if (!accepted) return;
    uint64_t stamp = Stage_Begin();
    ForListed(EVENT_OTHER, n, stamp, [&](CInstance* instance) {
        PerformEvent(instance, instance, instance->objectIndex, EVENT_OTHER, n);
    });
}

namespace {

// The collisions of a's node with the nodes of `list` that the index found near it (`near`,
// in list order): the tests of the others would fail and change nothing. After an event
// has run, while the list itself is unchanged, the index answers again for the nodes after
// the one that collided; else the node that followed it is returned for the walk to go on
// from (null: nothing left).
ObjectInstanceNode* CollideNear(ObjectInstanceNode* a, const ObjectInstanceList& list,
                                uint64_t stamp, std::vector<ObjectInstanceNode*>& near) {
    for (size_t k = 0; k < near.size();) {
        ObjectInstanceNode* b = near[k++];
        if (!TakesPart(b->instance, stamp) || !TakesPart(a->instance, stamp) ||
            !Collision_Instance(a->instance, b->instance, true))
            continue;
        ObjectInstanceNode* next = b->next;
        const uint64_t version = list.version;
        Collide(a->instance, b->instance);
        if (list.version != version || !CollisionIndex_Overlapping(list, a->instance, b, &near))
            return next;
        k = 0;
    }
    return nullptr;
}

} // namespace

void HandleCollision() {
    static std::vector<ObjectInstanceNode*> near; // kept between frames for its capacity
    // A first object without instances stays without them until an event runs: the rest of
    // its run of pairs is passed over at once. A second object without instances meets none.
    // The list is read again at each pair: an event may have built it anew (object_set_parent,
    // object_event_clear) or made a pair forget an object it deleted.
    for (int32_t p = 0; p < ObjectLists_PairCount(); ++p) {
        const CollisionPair* pairs = ObjectLists_Pairs();
        const int32_t count = ObjectLists_PairCount();
        // Most first objects have no instance in the room: the list head of the first object
        // two runs on is brought in while this run is looked at.
        if (const int32_t next = pairs[p].runEnd; next < count)
            if (const int32_t after = pairs[next].runEnd; after < count)
                if (const CObject* ahead = pairs[after].firstRecord; ahead != nullptr)
                    __builtin_prefetch(&ahead->instances);
        CObject* first = pairs[p].firstRecord;
        CObject* second = pairs[p].secondRecord;
        if (first == nullptr || first->instances.first == nullptr) {
            p = pairs[p].runEnd - 1;
            continue;
        }
        uint64_t stamp = Stage_Begin();
        if (second == nullptr || second->instances.first == nullptr) continue;
        for (ObjectInstanceNode* a = first->instances.first; a != nullptr;) {
            ObjectInstanceNode* nextA = a->next;
            if (TakesPart(a->instance, stamp)) {
                ObjectInstanceNode* from = second->instances.first;
                if (CollisionIndex_Overlapping(second->instances, a->instance, nullptr, &near))
                    from = CollideNear(a, second->instances, stamp, near);
                for (ObjectInstanceNode* b = from; b != nullptr;) {
                    ObjectInstanceNode* nextB = b->next;
                    if (TakesPart(b->instance, stamp) && TakesPart(a->instance, stamp) &&
                        Collision_Instance(a->instance, b->instance, true))
                        Collide(a->instance, b->instance);
                    b = nextB;
                }
            }
            a = nextA;
        }
    }
}

void Stages_InstallAsyncService() {
    Async_SetEventService(&kAsyncService);
}
