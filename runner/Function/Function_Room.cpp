/*
 * Implements the script functions that read and change objects and room resources, registered from
 * two tables by InitObjectFunctions and InitRoomFunctions. Most routines go through four small
 * templates: ReadObject and WriteObject for objects, WriteRoom for rooms, and RegisterRoomTable
 * for the tables. The templates do the lookup and null test, so the lambdas passed to them handle
 * just the fields. Changing an object's parent is the involved case, because the family lists and
 * per-event lists depend on the parent chain and must be updated in a fixed order. Room setters
 * write to the record that Room_Data returns for the number given.
 */
#include "Function/Function_Room.h"

#include "Code/Code_Console.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Object/Object_Class.h"
#include "Object/Object_Lists.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Room/Room_Table.h"

#include <utility>
#include <vector>

namespace {

// Gives each routine the signature that a TRoutine needs to sit in the tables below. The bodies
// rely on the parameter names `result`, `argc` and `args`.
#define QF_ROUTINE(name)                                                                           \
    void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// The highest event type F_ObjectEventClear accepts, inclusive, so valid types run from 0 to 11.
constexpr int32_t kLastEventType = 11;
// The highest parent number for which SetParent looks up the parent's record, also inclusive.
constexpr int32_t kParentRecordLimit = 999999;

// Passing false keeps the error non-fatal, so the routine goes on and must still choose its own
// result and return.
void ReportRoom(const char* message) {
    RuntimeError_Report(message, false);
}

// The object of argument 0, or null when it names none.
CObject* ObjectArg(RValue* args) {
    return Object_Find(Arg_GetInt32(args, 0));
}

// The room resource of argument 0, or null when it names none.
CRoom* RoomArg(RValue* args) {
    return Room_Data(Arg_GetInt32(args, 0));
}

// ---- Object queries -----------------------------------------------------------------------

QF_ROUTINE(F_ObjectName) {
    if (argc < 1) return;
    String_AssignValue(&result, Object_GetName(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_ObjectExists) {
    if (argc < 1) return;
    SetReal(result, Object_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// A reader of one value of an object: the value, or `missing` for no object.
template <typename Read> void ReadObject(RValue& result, RValue* args, double missing, Read read) {
    // The value for a missing object varies by query: -1 where the answer is a number such as a
    // sprite or depth, 0 where it is yes or no. A script thus cannot tell a missing object from
    // one that is not solid.
    const CObject* object = ObjectArg(args);
    SetReal(result, object != nullptr ? static_cast<double>(read(object)) : missing);
}

QF_ROUTINE(F_ObjectGetSprite) {
    if (argc < 1) return;
    ReadObject(result, args, -1, [](const CObject* o) { return o->spriteIndex; });
}

QF_ROUTINE(F_ObjectGetSolid) {
    if (argc < 1) return;
    // The comparison with 0 turns the masked bit into a bool, so the script gets 1 rather than the
    // numeric value of the flag bit.
    ReadObject(result, args, 0, [](const CObject* o) { return (o->flags & kObjectSolid) != 0; });
}

QF_ROUTINE(F_ObjectGetVisible) {
    if (argc < 1) return;
    ReadObject(result, args, 0, [](const CObject* o) { return (o->flags & kObjectVisible) != 0; });
}

QF_ROUTINE(F_ObjectGetDepth) {
    if (argc < 1) return;
    ReadObject(result, args, -1, [](const CObject* o) { return o->depth; });
}

QF_ROUTINE(F_ObjectGetPersistent) {
    if (argc < 1) return;
    ReadObject(result, args, 0, [](const CObject* o) { return (o->flags & kObjectPersistent) != 0; });
}

QF_ROUTINE(F_ObjectGetMask) {
    if (argc < 1) return;
    ReadObject(result, args, -1, [](const CObject* o) { return o->maskIndex; });
}

QF_ROUTINE(F_ObjectGetParent) {
    if (argc < 1) return;
    ReadObject(result, args, -1, [](const CObject* o) { return o->parentIndex; });
}

QF_ROUTINE(F_ObjectGetPhysics) {
    if (argc < 1) return;
    ReadObject(result, args, 0, [](const CObject* o) { return o->usesPhysics; });
}

// Walks the parent indices upward from the object's parent; the object is not its own
// ancestor.
QF_ROUTINE(F_ObjectIsAncestor) {
    if (argc < 2) return;
    const CObject* object = ObjectArg(args);
    int32_t ancestor = Arg_GetInt32(args, 1);
    bool found = false;
    // Bounds the walk, so that parent numbers that happen to form a loop cannot keep it running
    // forever.
    int32_t steps = Object_ParentWalkLimit();
    // The loop has no step expression because `p` moves on at the end of the body. With A under B
    // and B under C, asking whether C is an ancestor of A compares B, then C, and finds it on the
    // second step. A missing object skips the loop and gives 0.
    for (int32_t p = object != nullptr ? object->parentIndex : -1; object != nullptr && steps-- > 0;) {
        if (p == ancestor) {
            found = true;
            break;
        }
        const CObject* parent = Object_Find(p);
        // A number that names no object marks the top of the chain.
        if (parent == nullptr) break;
        p = parent->parentIndex;
    }
    SetReal(result, found ? 1 : 0);
}

// ---- Object changes -------------------------------------------------------------------------

// A setter of one field of an object; nothing for no object.
template <typename Write> void WriteObject(int argc, RValue* args, Write write) {
    // Argument 0 is the object and argument 1 the new value, so both must be present before the
    // lambda reads index 1.
    if (argc < 2) return;
    if (CObject* object = ObjectArg(args)) write(object, args);
}

void SetFlag(CObject* object, uint32_t flag, bool on) {
    // Sets or clears the given bit and leaves the other flags as they were.
    object->flags = on ? object->flags | flag : object->flags & ~flag;
}

QF_ROUTINE(F_ObjectSetSprite) {
    // Writes the object record alone. No existing instance is visited here, and the same holds for
    // the other setters that use WriteObject.
    WriteObject(argc, args, [](CObject* o, RValue* a) { o->spriteIndex = Arg_GetInt32(a, 1); });
}

QF_ROUTINE(F_ObjectSetSolid) {
    WriteObject(argc, args, [](CObject* o, RValue* a) { SetFlag(o, kObjectSolid, Arg_GetBool(a, 1)); });
}

QF_ROUTINE(F_ObjectSetVisible) {
    WriteObject(argc, args,
                [](CObject* o, RValue* a) { SetFlag(o, kObjectVisible, Arg_GetBool(a, 1)); });
}

QF_ROUTINE(F_ObjectSetDepth) {
    WriteObject(argc, args, [](CObject* o, RValue* a) { o->depth = Arg_GetInt32(a, 1); });
}

QF_ROUTINE(F_ObjectSetPersistent) {
    WriteObject(argc, args,
                [](CObject* o, RValue* a) { SetFlag(o, kObjectPersistent, Arg_GetBool(a, 1)); });
}

QF_ROUTINE(F_ObjectSetMask) {
    WriteObject(argc, args, [](CObject* o, RValue* a) { o->maskIndex = Arg_GetInt32(a, 1); });
}

// The instances listed under an object and its descendants leave the family lists of the
// ancestors above it before the parent changes and join those of the new ancestors after,
// so no family list keeps an instance its new parent chain would not take out again. Each
// stays in its own object's list as it stands: the event stage that runs the code calling
// this walks that list. An instance whose object change is pending is listed under the object
// it changes from.
void SetParent(CObject* object, int32_t parent) {
    // Collected in full before anything changes. Leaving edits family lists, so they cannot be
    // walked at the same time, and the join step needs exactly the same pairs.
    std::vector<std::pair<CInstance*, CObject*>> family;
    for (ObjectInstanceNode* node = object->familyInstances.first; node != nullptr;
         node = node->next) {
        CInstance* instance = node->instance;
        CObject* listed =
            instance->Extra().pendingOldObject != nullptr ? instance->Extra().pendingOldObject
                                                : instance->object;
        // An instance without an object to be listed under has no chain to leave or join.
        if (listed != nullptr) family.emplace_back(instance, listed);
    }
    // Has to run while the old parent is still in place, because the lists to leave are found
    // through the old chain.
    for (auto [instance, listed] : family)
        listed->LeaveFamilyLists(instance);
    object->parentIndex = parent;
    // Index and pointer are set together. A number that is negative or above the limit keeps its
    // index but gets a null record pointer.
    object->parent = parent >= 0 && parent <= kParentRecordLimit ? Object_Find(parent) : nullptr;
    ++Object_EventGeneration;
    // The mirror of the leave step, now following the new chain with the same pairs.
    for (auto [instance, listed] : family)
        listed->JoinFamilyLists(instance);
    // Comes last, so that the per-event lists are built from the finished parent chain.
    ObjectLists_Build();
}

QF_ROUTINE(F_ObjectSetParent) {
    if (argc < 2) return;
    int32_t index = Room_TruncToInt32(args[0].val);
    int32_t parent = Room_TruncToInt32(args[1].val);
    // Making an object its own parent is ignored without a message, while the longer cycles caught
    // below are reported.
    if (parent == index) return;
    CObject* object = Object_Find(index);
    if (object == nullptr) return;
    if (parent < 0) {
        object->parentIndex = -1;
        ++Object_EventGeneration;
        return;
    }
    const CObject* parentRecord = Object_Find(parent);
    if (parentRecord == nullptr) {
        ReportRoom("Setting a non-existing parent.");
        return;
    }
    // With B already under A, a call that puts A under B arrives here with B as the new parent. B
    // descends from A, so the call is refused. Without the test the parent chain would loop back
    // on itself.
    if (parentRecord->IsDescendantOf(index)) {
        ReportRoom("Creating a cycle in the parent relation.");
        return;
    }
    SetParent(object, parent);
}

QF_ROUTINE(F_ObjectAdd) {
    SetReal(result, Object_Add());
}

QF_ROUTINE(F_ObjectDelete) {
    if (argc < 1) return;
    int32_t index = Arg_GetInt32(args, 0);
    // Tested first so that a missing object gives an error and 0, while a deletion gives 1.
    if (!Object_Exists(index)) {
        ReportRoom("Trying to delete non-existing object.");
        SetReal(result, 0);
        return;
    }
    Object_Delete(index);
    SetReal(result, 1);
}

// Clearing an event changes nothing in it: the event stays, and the per-event lists are
// built again.
QF_ROUTINE(F_ObjectEventClear) {
    if (argc < 3) return;
    CObject* object = ObjectArg(args);
    // A missing object returns silently before the event arguments are looked at, so invalid ones
    // are reported only for an object that exists.
    if (object == nullptr) return;
    int32_t type = Arg_GetInt32(args, 1);
    int32_t number = Arg_GetInt32(args, 2);
    if (type < 0 || type > kLastEventType || number < 0) {
        // The one report in this part of the code that passes true instead of going through
        // ReportRoom, so it is not marked as non-fatal.
        RuntimeError_Report("Invalid event argument", true);
        return;
    }
    if (object->GetOwnEvent(type, number) != nullptr) ObjectLists_Build();
}

QF_ROUTINE(F_ObjectEventAdd) {
    // Changes no object and leaves `result` unset; the arguments are not read.
    Console_Main->Output("object_event_add :: deprecated function\n");
}

// ---- Room queries and changes ---------------------------------------------------------------

QF_ROUTINE(F_RoomName) {
    if (argc < 1) return;
    String_AssignValue(&result, Room_GetName(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_RoomExists) {
    if (argc < 1) return;
    SetReal(result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// A setter of a room resource taking `needed` arguments; nothing for no room.
template <typename Write> void WriteRoom(int argc, RValue* args, int needed, Write write) {
    // `needed` counts the room argument too, and must be one more than the highest index the
    // lambda reads: F_RoomSetView reads up to index 15 and passes 16.
    if (argc < needed) return;
    if (CRoom* room = RoomArg(args)) write(room, args);
}

QF_ROUTINE(F_RoomSetWidth) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) { r->width = Arg_GetInt32(a, 1); });
}

QF_ROUTINE(F_RoomSetHeight) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) { r->height = Arg_GetInt32(a, 1); });
}

QF_ROUTINE(F_RoomSetCaption) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) {
        // The new text is copied before the old one is freed, so a source that pointed into the
        // old caption would still be readable. The room owns its copy and frees it on the next
        // change.
        char* caption = String_Duplicate(Arg_GetString(a, 1));
        MemoryManager::Free(r->caption);
        r->caption = caption;
    });
}

QF_ROUTINE(F_RoomSetPersistent) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) { r->persistent = Arg_GetBool(a, 1); });
}

// The text is kept; it does not become the room's creation code.
QF_ROUTINE(F_RoomSetCode) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) {
        // Same order and ownership as for the caption: copy, free, then store.
        char* code = String_Duplicate(Arg_GetString(a, 1));
        MemoryManager::Free(r->creationCodeText);
        r->creationCodeText = code;
    });
}

QF_ROUTINE(F_RoomSetBackgroundColour) {
    WriteRoom(argc, args, 3, [](CRoom* r, RValue* a) {
        // The cast only reinterprets the integer as the unsigned colour field. Whether the colour
        // is drawn at all is a separate switch, taken from argument 2.
        r->backgroundColour = static_cast<uint32_t>(Arg_GetInt32(a, 1));
        r->drawBackgroundColour = Arg_GetBool(a, 2);
    });
}

// Background `number` (0 to 7) of the room; its scales become 1, its blend colour stays.
QF_ROUTINE(F_RoomSetBackground) {
    WriteRoom(argc, args, 12, [](CRoom* r, RValue* a) {
        int32_t number = Arg_GetInt32(a, 1);
        // An out-of-range number is dropped without a message before any field is written, which
        // keeps the array access below in bounds.
        if (number < 0 || number >= kRoomBackgroundCount) return;
        RoomBackground& b = r->backgrounds[number];
        b.visible = Arg_GetBool(a, 2);
        b.foreground = Arg_GetBool(a, 3);
        b.index = Arg_GetInt32(a, 4);
        b.x = Arg_GetFloat(a, 5);
        b.y = Arg_GetFloat(a, 6);
        b.htiled = Arg_GetBool(a, 7);
        b.vtiled = Arg_GetBool(a, 8);
        b.hspeed = Arg_GetFloat(a, 9);
        b.vspeed = Arg_GetFloat(a, 10);
        b.alpha = Arg_GetFloat(a, 11);
        // The script function has no scale arguments, so scales left from an earlier setup are
        // reset rather than carried over to the new background.
        b.xscale = 1;
        b.yscale = 1;
    });
}

// View `number` (0 to 7) of the room; its angle stays.
QF_ROUTINE(F_RoomSetView) {
    WriteRoom(argc, args, 16, [](CRoom* r, RValue* a) {
        int32_t number = Arg_GetInt32(a, 1);
        // As with backgrounds, a number outside the array is ignored silently and no view changes.
        if (number < 0 || number >= kRoomViewCount) return;
        RoomView& v = r->views[number];
        v.enabled = Arg_GetBool(a, 2);
        // The view rectangle is read as floats, while the port, the borders, the speeds and the
        // followed object are read as integers.
        v.xview = Arg_GetFloat(a, 3);
        v.yview = Arg_GetFloat(a, 4);
        v.wview = Arg_GetFloat(a, 5);
        v.hview = Arg_GetFloat(a, 6);
        v.xport = Arg_GetInt32(a, 7);
        v.yport = Arg_GetInt32(a, 8);
        v.wport = Arg_GetInt32(a, 9);
        v.hport = Arg_GetInt32(a, 10);
        v.hborder = Arg_GetInt32(a, 11);
        v.vborder = Arg_GetInt32(a, 12);
        v.hspeed = Arg_GetInt32(a, 13);
        v.vspeed = Arg_GetInt32(a, 14);
        v.object = Arg_GetInt32(a, 15);
    });
}

QF_ROUTINE(F_RoomSetViewEnabled) {
    WriteRoom(argc, args, 2, [](CRoom* r, RValue* a) { r->viewsEnabled = Arg_GetBool(a, 1); });
}

QF_ROUTINE(F_RoomAdd) {
    SetReal(result, Room_Add());
}

QF_ROUTINE(F_RoomDuplicate) {
    if (argc < 1) return;
    SetReal(result, Room_Duplicate(Arg_GetInt32(args, 0)));
}

QF_ROUTINE(F_RoomAssign) {
    if (argc < 2) return;
    // Only a failure is made known, and as a report: `result` is not set in either case.
    if (!Room_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) ReportRoom("Error assigning a room.");
}

QF_ROUTINE(F_RoomInstanceAdd) {
    if (argc < 4) return;
    CRoom* room = RoomArg(args);
    float x = Arg_GetFloat(args, 1);
    float y = Arg_GetFloat(args, 2);
    int32_t object = Arg_GetInt32(args, 3);
    // A missing room gives -1 without a report.
    SetReal(result, room != nullptr ? room->AddInstanceDef(x, y, object) : -1);
}

// The room keeps its instance definitions.
QF_ROUTINE(F_RoomInstanceClear) {}

// room_tile_add and room_tile_add_ext: the background is checked before the room.
void AddTileDef(RValue& result, RValue* args, float xscale, float yscale, uint32_t colour) {
    int32_t background = Arg_GetInt32(args, 1);
    // A missing background is reported and gives -1; a missing room gives -1 silently. When both
    // are missing, the script therefore sees the background error.
    if (!Background_Exists(background)) {
        ReportRoom("Background does not exist.");
        SetReal(result, -1);
        return;
    }
    CRoom* room = RoomArg(args);
    if (room == nullptr) {
        SetReal(result, -1);
        return;
    }
    // Arguments 2 to 8 have the same meaning in both tile functions, which is why they are read
    // here. Scale and colour differ between the two and come in as parameters.
    SetReal(result, room->AddTileDef(background, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                     Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                                     Arg_GetInt32(args, 6), Arg_GetInt32(args, 7),
                                     Arg_GetInt32(args, 8), xscale, yscale, colour));
}

QF_ROUTINE(F_RoomTileAdd) {
    if (argc < 9) return;
    // Scale 1 and a colour with every bit set: alpha 255 in the top byte and white below it, so
    // the tile is drawn unchanged.
    AddTileDef(result, args, 1, 1, 0xFFFFFFFFu);
}

QF_ROUTINE(F_RoomTileAddExt) {
    if (argc < 12) return;
    float xscale = Arg_GetFloat(args, 9);
    float yscale = Arg_GetFloat(args, 10);
    double alpha = Arg_GetFloat(args, 11);
    // Clamped to the range 0 to 1 before the conversion, since casting a negative double to an
    // unsigned integer is undefined and a value above 1 would overflow the alpha byte.
    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    // The cast truncates: an alpha of 0.5 gives 127.5, stored as 127 or 0x7F, and the colour
    // becomes 0x7FFFFFFF. The blend colour itself is always white here.
    auto a = static_cast<uint32_t>(alpha * 255);
    AddTileDef(result, args, xscale, yscale, (a << 24) | 0xFFFFFF);
}

QF_ROUTINE(F_RoomTileClear) {
    // The room is the only argument, so a count of 1 is enough and the lambda ignores its second
    // parameter.
    WriteRoom(argc, args, 1, [](CRoom* r, RValue*) { r->ClearTileDefs(); });
}

// One table row. The rows are brace lists in this member order, shared by the object and the room
// table.
struct RoomBuiltin {
    const char* name;
    TRoutine routine;
    int argCount;
};

// The object built-ins: {name, routine, registered argument count}, in registration order.
const RoomBuiltin kObjectBuiltins[] = {
    {"object_name", F_ObjectName, 1},
    {"object_exists", F_ObjectExists, 1},
    {"object_get_name", F_ObjectName, 1},
    {"object_get_sprite", F_ObjectGetSprite, 1},
    {"object_get_solid", F_ObjectGetSolid, 1},
    {"object_get_visible", F_ObjectGetVisible, 1},
    {"object_get_depth", F_ObjectGetDepth, 1},
    {"object_get_persistent", F_ObjectGetPersistent, 1},
    {"object_get_mask", F_ObjectGetMask, 1},
    {"object_get_parent", F_ObjectGetParent, 1},
    {"object_get_physics", F_ObjectGetPhysics, 1},
    {"object_is_ancestor", F_ObjectIsAncestor, 2},
    {"object_set_sprite", F_ObjectSetSprite, 2},
    {"object_set_solid", F_ObjectSetSolid, 2},
    {"object_set_visible", F_ObjectSetVisible, 2},
    {"object_set_depth", F_ObjectSetDepth, 2},
    {"object_set_persistent", F_ObjectSetPersistent, 2},
    {"object_set_mask", F_ObjectSetMask, 2},
    {"object_set_parent", F_ObjectSetParent, 2},
    {"object_add", F_ObjectAdd, 0},
    {"object_delete", F_ObjectDelete, 1},
    {"object_event_clear", F_ObjectEventClear, 3},
    {"object_event_add", F_ObjectEventAdd, 4},
};

// The room built-ins: {name, routine, registered argument count}, in registration order.
const RoomBuiltin kRoomBuiltins[] = {
    {"room_name", F_RoomName, 1},
    {"room_exists", F_RoomExists, 1},
    {"room_get_name", F_RoomName, 1},
    {"room_set_width", F_RoomSetWidth, 2},
    {"room_set_height", F_RoomSetHeight, 2},
    {"room_set_caption", F_RoomSetCaption, 2},
    {"room_set_persistent", F_RoomSetPersistent, 2},
    {"room_set_code", F_RoomSetCode, 2},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3},
    {"room_set_background", F_RoomSetBackground, 12},
    {"room_set_view", F_RoomSetView, 16},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2},
    {"room_add", F_RoomAdd, 0},
    {"room_duplicate", F_RoomDuplicate, 1},
    {"room_assign", F_RoomAssign, 2},
    {"room_instance_add", F_RoomInstanceAdd, 4},
    {"room_instance_clear", F_RoomInstanceClear, 1},
    {"room_tile_add", F_RoomTileAdd, 9},
    {"room_tile_add_ext", F_RoomTileAddExt, 12},
    {"room_tile_clear", F_RoomTileClear, 1},
};

// Taking the array by reference lets the compiler deduce its length, so rows can be added without
// keeping a count. Rows are registered in table order.
template <size_t N> void RegisterRoomTable(const RoomBuiltin (&builtins)[N]) {
    for (const RoomBuiltin& builtin : builtins)
        Function_Add(builtin.name, builtin.routine, builtin.argCount, false);
}

} // namespace

// Objects and rooms have separate entry points, so each family can be registered at its own
// moment.
void InitObjectFunctions() {
    RegisterRoomTable(kObjectBuiltins);
}

void InitRoomFunctions() {
    RegisterRoomTable(kRoomBuiltins);
}

#undef QF_ROUTINE
