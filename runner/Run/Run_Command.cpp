/*
 * Carries out commands on the current room's instances and turns room and game requests into
 * values of New_Room. Counting and searching go through ForEachActive, which walks the room's
 * active list or an object's family list and passes over inactive instances; the bulk activation
 * commands go through Collect, which walks both room lists. A command changes an instance's flags
 * at once and, for activation and copies, enters the instance in a pending list, so flags can be
 * ahead of list membership. The region commands pass their rectangle to the callbacks through
 * ActivationRegion, which must therefore be filled before the walk starts.
 */
#include "Run/Run_Command.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Target.h"
#include "Graphics/Graphics_Screen.h"
#include "Graphics_API/Graphics_Window.h"
#include "Graphics_API/Graphics_Device.h"
#include "Linux/Linux_CommandLine.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Runner/Runner_GameData.h"
#include "host/display/message_box.h"

#include <cfloat>
#include <cstdio>
#include <initializer_list>
#include <vector>

// SetRegion fills this just before a region walk, because an InstanceCallback receives only the
// instance and has no parameter for the rectangle. The values stay in place after the command
// returns.
ActivationRegionRecord ActivationRegion;

namespace {

constexpr int32_t kNoone = -4;
constexpr char kDefaultCaption[] = "Made with Vantrel: Atelier";

// Null counts as not active, so the result of Instance_Find can be passed in without a separate
// test.
bool IsActive(const CInstance* instance) {
    return instance != nullptr && !instance->marked && !instance->deactivated;
}

// Lists an instance in a pending list, making the list on first use.
void AddPending(PtrList* list, CInstance* instance) {
    // Capacity 0 means the list has no storage yet. The unique add keeps an instance that is
    // deactivated and activated again before the next pass from being listed twice.
    if (list->capacity == 0) PtrList_Init(list, 32);
    PtrList_AddUnique(list, instance);
}

// Sets the flag without looking at the current state; filtering is left to the caller. From here
// on IsActive rejects the instance, although it still stands in the room list it was in.
void Deactivate(CInstance* instance) {
    instance->deactivated = true;
    AddPending(&Instance_ActivationChangedList, instance);
}

// Clears the flag at once, so an instance can be active while it still stands in the room's
// deactivated list. Callers test for marked first, since this routine does not.
void Activate(CInstance* instance) {
    instance->deactivated = false;
    AddPending(&Instance_ActivationChangedList, instance);
}

// Whether the instance is `object` or one of its descendants.
bool IsOfObject(const CInstance* instance, int32_t object) {
    // The index is compared first, so an instance without an object pointer can still match its
    // own object.
    return instance->objectIndex == object ||
           (instance->object != nullptr && instance->object->IsDescendantOf(object));
}

// Calls `visit` on each instance of a room list, the successor taken first.
template <typename Visit> void ForEachIn(const InstanceList& list, Visit visit) {
    for (CInstance* instance = list.first; instance != nullptr;) {
        // Read before the call, because visit may run events that alter this instance's links.
        CInstance* next = instance->next;
        visit(instance);
        instance = next;
    }
}

// Calls `visit` on each instance of an object's family list (itself and descendants).
template <typename Visit> void ForEachOfObject(const CObject* object, Visit visit) {
    for (const ObjectInstanceNode* node = object->familyInstances.first; node != nullptr;) {
        const ObjectInstanceNode* next = node->next;
        visit(node->instance);
        node = next;
    }
}

// The instance list of -3 (the room's active list) or of an object: calls `visit` on its
// active instances in order until it returns false. False when the target is neither.
template <typename Visit> bool ForEachActive(int32_t target, Visit visit) {
    if (target == TARGET_ALL) {
        // Without a room, -3 is still a valid target that merely has no instances, hence true and
        // no visits.
        if (Run_Room == nullptr) return true;
        // The link is read after visit returns, unlike in ForEachIn, so a visitor must not unlink
        // or delete the instance. The visitors passed in here only count, compare or record.
        for (CInstance* i = Run_Room->active.first; i != nullptr; i = i->next)
            if (IsActive(i) && !visit(i)) break;
        return true;
    }
    // Turns away -1, -2, -4 and instance ids. A caller that accepts those has to resolve them
    // before coming here.
    if (target < 0 || target >= TARGET_OBJECT_LIMIT) return false;
    const CObject* object = Object_Find(target);
    if (object == nullptr) return false;
    for (const ObjectInstanceNode* n = object->familyInstances.first; n != nullptr; n = n->next)
        if (IsActive(n->instance) && !visit(n->instance)) break;
    return true;
}

// The instance of -3 or an object whose squared distance to (x, y) wins against the best so
// far by `better`, starting from `start`; -4 when there is none.
template <typename Better>
int32_t Extreme(float x, float y, int32_t target, float start, Better better) {
    // The start value must lose to the first real distance, or a lone instance would not be found.
    float best = start;
    CInstance* found = nullptr;
    ForEachActive(target, [&](CInstance* i) {
        const float dx = i->x - x, dy = i->y - y;
        // Squared distances order the same way as real ones, so no root is needed: offsets 3 and 4
        // give 25, which loses to 16 when the nearest is wanted.
        const float d = dx * dx + dy * dy;
        if (better(d, best)) {
            best = d;
            found = i;
        }
        return true;
    });
    return found != nullptr ? found->id : kNoone;
}

// The reused list of the collectors.
std::vector<CInstance*> g_collected;

// Applies keep to each instance immediately before acting on it, so flags changed by an earlier
// callback in the same walk are taken into account. With a callback nothing is gathered, which is
// why the result is then 0.
template <typename Keep> int32_t Collect(InstanceCallback callback, CInstance*** list, Keep keep) {
    g_collected.clear();
    if (Run_Room != nullptr) {
        // Both lists are needed because flags change before membership does: an instance
        // deactivated earlier in the step is still in the active list, and one just activated is
        // still in the deactivated list.
        for (const InstanceList* roomList : {&Run_Room->active, &Run_Room->deactivated}) {
            ForEachIn(*roomList, [&](CInstance* instance) {
                if (!keep(instance)) return;
                if (callback != nullptr)
                    callback(instance);
                else
                    g_collected.push_back(instance);
            });
        }
    }
    // The caller borrows the vector's storage and must not free it. For an empty result the
    // pointer may be null, so the count decides whether it can be read.
    if (list != nullptr) *list = g_collected.data();
    return static_cast<int32_t>(g_collected.size());
}

// Whether the instance lies wholly outside ActivationRegion: by its bounding box when its
// sprite or mask exists, else by its position.
bool OutsideRegion(CInstance* instance) {
    const ActivationRegionRecord& r = ActivationRegion;
    if (Sprite_Exists(instance->spriteIndex) || Sprite_Exists(instance->maskIndex)) {
        const InstanceBox& b = instance->GetBoundingBox();
        // The comparisons are strict, so sharing an edge counts as touching. With a region from 0
        // to 100, a box whose left is 100 is not outside, while one whose left is 101 is.
        return r.left > static_cast<float>(b.right) || static_cast<float>(b.left) > r.right ||
               r.top > static_cast<float>(b.bottom) || static_cast<float>(b.top) > r.bottom;
    }
    return r.left > instance->x || instance->x > r.right || r.top > instance->y ||
           instance->y > r.bottom;
}

// Stores edges instead of a size: left 10 with width 20 gives right 30.
void SetRegion(float left, float top, float width, float height, bool inside) {
    ActivationRegion = ActivationRegionRecord{left, top, left + width, top + height, inside};
}

void ReportMissing(const char* message, int32_t number) {
    RuntimeError_Report(Error_TextWithNumber(message, number), false);
}

// Requests the room change to -400 after a fatal room error.
void FatalRoomError(const char* message) {
    // The request is written after the report, so -400 replaces whatever New_Room held.
    // Run_FrameTick stops the run when it finds that value.
    RuntimeError_Report(message, true);
    New_Room = -400;
}

} // namespace

// ---- Instances ---------------------------------------------------------------------------------

CInstance* Command_CreateInstance(int32_t object, float x, float y) {
    if (!Object_Exists(object)) {
        ReportMissing("Creating instance for non-existing object: ", object);
        return nullptr;
    }
    if (Run_Room == nullptr) return nullptr;
    CInstance* instance = Run_Room->AddInstance(x, y, object);
    // The create event runs before createPerformed is set, so code in the event sees the flag as
    // AddInstance left it. The event may also destroy the instance, so the pointer returned can
    // belong to one that is already marked.
    Instance_PerformCreateEvent(instance);
    instance->createPerformed = true;
    return instance;
}

void Command_DestroyInstance(CInstance* instance) {
    if (instance == nullptr || instance->destroyPerformed) return;
    // Set before the event, so a destroy event that destroys its own instance again returns at the
    // guard above instead of recursing. The mark follows the event, so during it the instance
    // still passes as unmarked.
    instance->destroyPerformed = true;
    Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
    instance->marked = true;
}

void Command_ChangeInstance(CInstance* instance, int32_t object, bool performEvents) {
    if (!Object_Exists(object)) {
        ReportMissing("Asking to change into non-existing object: ", object);
        return;
    }
    // Changing into the current object ends here, so neither event runs even with performEvents.
    if (instance == nullptr || instance->objectIndex == object) return;
    // The destroy event runs without destroy performed being set: the instance lives on.
    if (performEvents && !instance->destroyPerformed)
        Instance_PerformEvent(instance, instance, EVENT_DESTROY, 0);
    // Stands between the two events so that the destroy event runs for the old object and the
    // create event for the new one.
    instance->SetObjectIndex(object);
    if (performEvents) Instance_PerformEvent(instance, instance, EVENT_CREATE, 0);
}

void Command_SetSprite(CInstance* instance, int32_t sprite) {
    // The sprite is checked ahead of the instance, so a missing sprite is reported even when the
    // instance is null.
    if (!Sprite_Exists(sprite)) {
        ReportMissing("Setting instance to non-existing sprite: ", sprite);
        return;
    }
    if (instance != nullptr) instance->SetSpriteIndex(sprite);
}

int32_t Command_InstanceNumber(int32_t target) {
    if (target >= TARGET_OBJECT_LIMIT) return IsActive(Instance_Find(target)) ? 1 : 0;
    int32_t count = 0;
    // The comma expression counts the instance and then yields true to continue. A false result
    // means the target was neither -3 nor an existing object, for example -1 or -4.
    if (!ForEachActive(target, [&](CInstance*) { return ++count, true; })) return 0;
    // The room's list does not depend on which object an instance has, so changed instances are
    // already in this count.
    if (target == TARGET_ALL) return count;
    // Instances that became this object during the step are not in its lists yet.
    for (int32_t i = 0; i < Instance_ChangedObjectList.count; ++i) {
        auto* instance = static_cast<CInstance*>(Instance_ChangedObjectList.items[i]);
        // Compares the exact index, not the family: an instance that changed into a child object
        // is not added for the parent. With 3 active in the family list and 1 changed into the
        // target, the result is 4.
        if (IsActive(instance) && instance->objectIndex == target) ++count;
    }
    return count;
}

CInstance* Command_InstanceCopy(CInstance* self, bool performEvents) {
    if (self == nullptr || Run_Room == nullptr) return nullptr;
    CInstance* copy = Run_Room->AddInstance(self->x, self->y, self->objectIndex);
    // Assign overwrites the new instance with self's state, so the id given by AddInstance is kept
    // aside and put back; otherwise the copy would carry self's id.
    const int32_t id = copy->id;
    CInstance::Assign(copy, self, true);
    copy->id = id;
    AddPending(&Instance_DepthChangedList, copy); // its depth came from self
    if (performEvents) {
        Instance_PerformEvent(copy, copy, EVENT_CREATE, 0);
        copy->createPerformed = true;
    }
    return copy;
}

int32_t Command_InstanceFind(int32_t target, int32_t n) {
    if (n < 0) return kNoone;
    if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        return n == 0 && IsActive(instance) ? instance->id : kNoone;
    }
    int32_t found = kNoone;
    int32_t count = 0;
    ForEachActive(target, [&](CInstance* i) {
        // Compares before incrementing. For n = 2 the first two active instances see 0 and 1 and
        // the walk goes on; the third sees 2, is recorded, and false stops the walk.
        if (count++ != n) return true;
        found = i->id;
        return false;
    });
    return found;
}

int32_t Command_InstanceNearest(float x, float y, int32_t target) {
    return Extreme(x, y, target, FLT_MAX, [](float d, float best) { return d < best; });
}

int32_t Command_InstanceFurthest(float x, float y, int32_t target) {
    // A squared distance is at least 0, so starting from -1 lets an instance standing exactly on
    // the point win when it is the only one.
    return Extreme(x, y, target, -1.0f, [](float d, float best) { return d > best; });
}

void Instance_PositionDestroy(float x, float y) {
    if (Run_Room == nullptr) return;
    ForEachIn(Run_Room->active, [&](CInstance* instance) {
        // The flag is tested first, which also passes over an instance that the destroy event of
        // an earlier one in this walk has already destroyed.
        if (instance->destroyPerformed || !instance->CollisionPoint(x, y, true)) return;
        Command_DestroyInstance(instance);
    });
}

void Instance_PositionChange(float x, float y, int32_t object, bool performEvents) {
    // Checked once before the walk, so a missing object gives one report and not one for each
    // instance under the point.
    if (!Object_Exists(object)) {
        ReportMissing("Asking to change into non-existing object: ", object);
        return;
    }
    if (Run_Room == nullptr) return;
    ForEachIn(Run_Room->active, [&](CInstance* instance) {
        if (instance->CollisionPoint(x, y, true))
            Command_ChangeInstance(instance, object, performEvents);
    });
}

// ---- Activation
// ----------------------------------------------------------------------------------

int32_t Instances_CollectActive(InstanceCallback callback, CInstance*** list) {
    return Collect(callback, list, [](const CInstance* i) { return IsActive(i); });
}

int32_t Instances_CollectDeactivated(InstanceCallback callback, CInstance*** list) {
    return Collect(callback, list, [](const CInstance* i) { return !i->marked && i->deactivated; });
}

void Instance_DeactivateIfInRegion(CInstance* instance) {
    if (instance->marked || instance->deactivated) return;
    // With inside true, an instance touching the region gives false != true and is deactivated.
    // With inside false, only one wholly outside gives true != false and is.
    if (OutsideRegion(instance) != ActivationRegion.inside) Deactivate(instance);
}

void Instance_ActivateIfInRegion(CInstance* instance) {
    if (instance->marked || !instance->deactivated) return;
    if (OutsideRegion(instance) != ActivationRegion.inside) Activate(instance);
}

bool ActivationList_HasObject(int32_t object) {
    for (int32_t i = 0; i < Instance_ActivationChangedList.count; ++i) {
        auto* instance = static_cast<CInstance*>(Instance_ActivationChangedList.items[i]);
        // The pending list also holds instances that were deactivated, so the active test is
        // needed to pick out those coming back.
        if (IsActive(instance) && IsOfObject(instance, object)) return true;
    }
    return false;
}

void Command_DeactivateAll(CInstance* self, bool notme) {
    Instances_CollectActive(Deactivate);
    // self went off with the others and is switched on again here. Its previous state is not
    // consulted, so self ends active even if it was deactivated before the call.
    if (notme && self != nullptr && !self->marked) Activate(self);
}

void Command_DeactivateObject(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* instance = target == TARGET_SELF ? self : other;
        if (instance != nullptr) Deactivate(instance);
    } else if (target == TARGET_ALL) {
        Instances_CollectActive(Deactivate);
    } else if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        if (IsActive(instance)) Deactivate(instance);
    } else if (target >= 0 && Object_Exists(target)) {
        CInstance** list = nullptr;
        // Gathers first and filters afterwards, because a plain function pointer cannot carry the
        // target. Instance ids are handled in the branch above, as they too would pass the test
        // for 0 or more.
        const int32_t count = Instances_CollectActive(nullptr, &list);
        for (int32_t i = 0; i < count; ++i)
            if (IsOfObject(list[i], target)) Deactivate(list[i]);
    }
}

void Command_DeactivateRegion(CInstance* self, float left, float top, float width, float height,
                              bool inside, bool notme) {
    SetRegion(left, top, width, height, inside);
    Instances_CollectActive(Instance_DeactivateIfInRegion);
    // Activates self only if it is deactivated now, so a self that the region left alone is not
    // entered in the pending list.
    if (notme && self != nullptr && !self->marked && self->deactivated) Activate(self);
}

void Command_ActivateAll() {
    Instances_CollectDeactivated(Activate);
}

void Command_ActivateObject(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* instance = target == TARGET_SELF ? self : other;
        if (instance != nullptr && !instance->marked) Activate(instance);
    } else if (target == TARGET_ALL) {
        Instances_CollectDeactivated(Activate);
    } else if (target >= TARGET_OBJECT_LIMIT) {
        CInstance* instance = Instance_Find(target);
        if (instance != nullptr && !instance->marked && instance->deactivated) Activate(instance);
    } else if (target >= 0) {
        CInstance** list = nullptr;
        // The borrowed list stays valid through the loop, because Activate only sets a flag and
        // adds to the pending list and does not start another collection.
        const int32_t count = Instances_CollectDeactivated(nullptr, &list);
        for (int32_t i = 0; i < count; ++i)
            if (IsOfObject(list[i], target)) Activate(list[i]);
    }
}

void Command_ActivateRegion(float left, float top, float width, float height, bool inside) {
    SetRegion(left, top, width, height, inside);
    Instances_CollectDeactivated(Instance_ActivateIfInRegion);
}

// ---- Rooms and the game ------------------------------------------------------------------------

void Command_RoomGoto(int32_t room) {
    New_Room = room;
    Transition_Kind = 0;
    if (!Room_Exists(room)) {
        RuntimeError_Report(Error_TextWithNumber("Unexisting room number: ", room), true);
        New_Room = -400;
    }
}

void Command_RoomGotoPrevious() {
    Transition_Kind = 0;
    // The end of the room order is tested first, so Room_Previous is not asked for a neighbour of
    // the first room.
    if (Run_RoomIndex == Room_First())
        FatalRoomError("Moving to previous room before the first room.");
    else
        Command_RoomGoto(Room_Previous(Run_RoomIndex));
}

void Command_RoomGotoNext() {
    Transition_Kind = 0;
    if (Run_RoomIndex == Room_Last())
        FatalRoomError("Moving to next room after the last room.");
    else
        Command_RoomGoto(Room_Next(Run_RoomIndex));
}

void Command_RoomRestart() {
    Command_RoomGoto(Run_RoomIndex);
}

void Command_GameEnd() {
    // Only records the request; the current step runs on, and a later room command in the same
    // step replaces it.
    New_Room = -100;
}

void Command_ScreenSave(const char* fileName) {
    if (fileName == nullptr || fileName[0] == '\0') {
        RuntimeError_Report("Trying to save screen to empty image file name.", false);
        return;
    }
    int32_t width = MainWindow.clientWidth, height = MainWindow.clientHeight;
    // The size goes in as the wanted one and comes back as the one actually read. The steps below
    // must use the returned values, since they describe the pixel buffer.
    uint32_t* pixels = Graphics_ReadBackBuffer(width, height, 0, 0, &width, &height);
    if (pixels == nullptr) return;
    Bitmap_SwapRedBlue(pixels, width, height); // blue-green-red-alpha to red-green-blue-alpha
    write_png_file(fileName, pixels, width, height);
    // The buffer belongs to this routine once it is read and has to go back through the same
    // memory manager.
    MemoryManager::Free(pixels);
}

// ---- Entry points of the game's code -----------------------------------------------------------

int32_t Instance_CreateAt(float x, float y, int32_t object) {
    CInstance* instance = Command_CreateInstance(object, x, y);
    // Failure is -1 here, not the -4 that the searches return, so callers cannot test both results
    // alike.
    return instance != nullptr ? instance->id : -1;
}

void Instance_Destroy(CInstance* self) {
    Command_DestroyInstance(self);
}

void Room_GotoNext() {
    Command_RoomGotoNext();
}

void Game_End() {
    Command_GameEnd();
}

int32_t Target_IsActive(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF) return IsActive(self) ? 1 : 0;
    if (target == TARGET_OTHER) return IsActive(other) ? 1 : 0;
    // For an object or -3 this is a count and can exceed 1, so test it against 0 and not for
    // equality with 1.
    return Command_InstanceNumber(target);
}

bool Target_Exists(CInstance* self, CInstance* other, int32_t target) {
    if (target == TARGET_SELF) return IsActive(self);
    if (target == TARGET_OTHER) return IsActive(other);
    if (target >= TARGET_OBJECT_LIMIT) return IsActive(Instance_Find(target));
    if (target != TARGET_ALL && (target < 0 || !Object_Exists(target))) return false;
    bool found = false;
    // The visitor sets found and yields false, so the walk ends at the first active instance.
    ForEachActive(target, [&](CInstance*) { return found = true, false; });
    // An instance activated earlier in this step is not back in its object's lists yet.
    return found || (target != TARGET_ALL && ActivationList_HasObject(target));
}

// ---- Messages
// ------------------------------------------------------------------------------------

void Error_ShowMessage(const char* text) {
    if (text == nullptr) text = "";
    if (!Runner_Options.headless) {
        if (ErrorContext_Hooks.graphicsResetIfPending != nullptr)
            ErrorContext_Hooks.graphicsResetIfPending();
        const MessageBoxBackend* box = MessageBox_Backend();
        if (box->hasDisplay()) {
            const char* caption =
                Game_Header.displayName != nullptr && Game_Header.displayName[0] != '\0'
                    ? Game_Header.displayName
                    : kDefaultCaption;
            const MessageBoxButton ok{0, "OK"};
            // Returns only if the box was shown. A failed box falls through to the console, so the
            // text still appears somewhere.
            if (box->show(caption, text, &ok, 1) != kMessageBoxFailed) return;
        }
    }
    // The text is passed as an argument, not as the format, so percent signs in it are printed as
    // they are.
    Console_Main->Output("%s\n", text);
}

const char* Error_TextWithNumber(const char* message, int32_t number) {
    static char buffer[1024];
    // Text beyond 1023 characters is cut off, and the number at the end is the first part lost.
    // "Unexisting room number: " with 12 gives "Unexisting room number: 12".
    std::snprintf(buffer, sizeof(buffer), "%s%d", message != nullptr ? message : "", number);
    return buffer;
}
