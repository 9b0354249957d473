// The current room's variables of the global group: its size, caption, speed and
// persistence, its background colour and eight backgrounds, and its eight views. Setters
// store the converted value and recompute nothing. Without a running room every getter and
// setter returns false and touches nothing.
#include "Variable/Variable_BuiltInRoutines.h"

#include "Base/Common.h"
#include "Code/Code_Error.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Run/Run_Step.h"

namespace {

// ---- The room record ---------------------------------------------------------------------

template <int32_t CRoom::*Field> BUILTIN_GETTER(GetRoomInt) {
    // self is not consulted anywhere in this group: the values belong to the current room, so the
    // accessing instance makes no difference.
    if (Run_Room == nullptr) return false;
    Builtin_SetReal(out, Run_Room->*Field);
    return true;
}
template <int32_t CRoom::*Field> BUILTIN_SETTER(SetRoomIntI) {
    if (Run_Room == nullptr) return false;
    // No range is checked here. A room field with a limit needs its own setter, as room_speed has.
    Run_Room->*Field = Builtin_I(value);
    return true;
}

// A speed that rounds to 0 or less is refused with a report that lets the game go on.
BUILTIN_SETTER(SetRoomSpeed) {
    if (Run_Room == nullptr) return false;
    int32_t speed = Builtin_I(value);
    // The test is made on the converted integer, so 0.4 is refused although it is above 0. Keeping
    // the speed positive also matters to the physics variables, which divide by it to turn
    // velocities per second into velocities per step.
    if (speed <= 0) {
        RuntimeError_Report("Trying to set the room speed to a value <= 0.", false);
        // The store has not been reached, so the room keeps its former speed.
        return false;
    }
    Run_Room->speed = speed;
    return true;
}

BUILTIN_GETTER(GetRoomPersistent) {
    if (Run_Room == nullptr) return false;
    Builtin_SetReal(out, Run_Room->persistent ? 1 : 0);
    return true;
}
BUILTIN_SETTER(SetRoomPersistent) {
    if (Run_Room == nullptr) return false;
    Run_Room->persistent = Builtin_B(value);
    return true;
}

BUILTIN_GETTER(GetRoomCaption) {
    if (Run_Room == nullptr) return false;
    // The caption can be null here, since SetRoomCaption stores null for a value that is no text.
    // It is passed on as it is.
    Builtin_SetText(out, Run_Room->caption);
    return true;
}
// A text becomes the caption (a copy); any other kind leaves the room without caption.
BUILTIN_SETTER(SetRoomCaption) {
    if (Run_Room == nullptr) return false;
    // The kind is checked before the text is fetched, so a number is not turned into its digits:
    // room_caption = 5 clears the caption.
    const char* text = value->Kind() == VALUE_STRING ? String_GetText(value) : nullptr;
    // The copy is made before the old caption is freed. The order matters if the new text points
    // into the old caption, as it might when a game assigns room_caption to itself; freeing first
    // would then copy released memory.
    char* copy = text != nullptr ? String_Duplicate(text) : nullptr;
    MemoryManager::Free(Run_Room->caption);
    // The room owns this copy, and the next assignment releases it with MemoryManager::Free.
    // Anything else that stores a caption must therefore use memory that Free can take back.
    Run_Room->caption = copy;
    return true;
}

// ---- Background colour and flags ---------------------------------------------------------

CRoom* Fields() {
    // The colour, flag, background and view routines below reach the room through this one
    // function. It returns null without a room, and each caller tests for that before touching a
    // field.
    return Run_Room;
}

BUILTIN_GETTER(GetBackgroundColour) {
    CRoom* room = Fields();
    if (room == nullptr) return false;
    Builtin_SetReal(out, room->backgroundColour);
    return true;
}
BUILTIN_SETTER(SetBackgroundColour) {
    CRoom* room = Fields();
    if (room == nullptr) return false;
    // The signed result is stored by its bits, so a converted -1 becomes 4294967295.
    room->backgroundColour = static_cast<uint32_t>(Builtin_I(value));
    return true;
}

template <bool CRoom::*Flag> BUILTIN_GETTER(GetRoomFlag) {
    CRoom* room = Fields();
    if (room == nullptr) return false;
    // Serves drawBackgroundColour and viewsEnabled, which are single flags of the room; the flags
    // held per slot go through GetSlotFlag.
    Builtin_SetReal(out, room->*Flag ? 1 : 0);
    return true;
}
template <bool CRoom::*Flag> BUILTIN_SETTER(SetRoomFlagB) {
    CRoom* room = Fields();
    if (room == nullptr) return false;
    room->*Flag = Builtin_B(value);
    return true;
}

// ---- Eight-slot records: element 0 outside 0..7 ------------------------------------------

RoomBackground* Background(int32_t index) {
    CRoom* room = Fields();
    // With eight slots, index 3 gives backgrounds[3], while 8 and -1 both give backgrounds[0].
    // Null therefore means that there is no room, never that the index was bad. The pointer leads
    // into the room record itself, so use it at once and do not keep it across a room change.
    return room != nullptr ? &room->backgrounds[Builtin_Slot(index, kRoomBackgroundCount)]
                           : nullptr;
}
RoomView* View(int32_t index) {
    CRoom* room = Fields();
    // Views follow the same rule with their own count, so a write to view_xview[8] changes view 0.
    return room != nullptr ? &room->views[Builtin_Slot(index, kRoomViewCount)] : nullptr;
}

// Getters and setters of one field of a slot record; `Slot` finds the record.
template <typename Record, Record* (*Slot)(int32_t), typename T, T Record::*Field>
BUILTIN_GETTER(GetSlotField) {
    // Slot is called once per access and does both the room test and the index mapping, so the
    // routines built on it need nothing but the null check.
    Record* record = Slot(index);
    if (record == nullptr) return false;
    Builtin_SetReal(out, record->*Field);
    return true;
}
template <typename Record, Record* (*Slot)(int32_t), bool Record::*Field>
BUILTIN_GETTER(GetSlotFlag) {
    Record* record = Slot(index);
    if (record == nullptr) return false;
    Builtin_SetReal(out, record->*Field ? 1 : 0);
    return true;
}
template <typename Record, Record* (*Slot)(int32_t), float Record::*Field>
BUILTIN_SETTER(SetSlotF) {
    Record* record = Slot(index);
    if (record == nullptr) return false;
    // The record is the room's own, not a copy, so the store takes effect in the room directly.
    record->*Field = Builtin_F(value);
    return true;
}
template <typename Record, Record* (*Slot)(int32_t), int32_t Record::*Field>
BUILTIN_SETTER(SetSlotI) {
    Record* record = Slot(index);
    if (record == nullptr) return false;
    // Any number is accepted, also for background_index and view_object. Whether a background
    // index names a resource is asked when it is used, as GetBackgroundSize does.
    record->*Field = Builtin_I(value);
    return true;
}
template <typename Record, Record* (*Slot)(int32_t), bool Record::*Field> BUILTIN_SETTER(SetSlotB) {
    Record* record = Slot(index);
    if (record == nullptr) return false;
    record->*Field = Builtin_B(value);
    return true;
}

// Background shorthands.
template <float RoomBackground::*F>
constexpr TGetVarRoutine kBgGetF = GetSlotField<RoomBackground, Background, float, F>;
template <float RoomBackground::*F>
constexpr TSetVarRoutine kBgSetF = SetSlotF<RoomBackground, Background, F>;
template <bool RoomBackground::*F>
constexpr TGetVarRoutine kBgGetB = GetSlotFlag<RoomBackground, Background, F>;
template <bool RoomBackground::*F>
constexpr TSetVarRoutine kBgSetB = SetSlotB<RoomBackground, Background, F>;

// View shorthands.
template <float RoomView::*F>
constexpr TGetVarRoutine kViewGetF = GetSlotField<RoomView, View, float, F>;
template <float RoomView::*F> constexpr TSetVarRoutine kViewSetF = SetSlotF<RoomView, View, F>;
// The integer forms serve the port, border, speed, object and surface fields. The view rectangle
// and angle are floats and take the F forms; the member pointer's type makes a mismatch fail to
// compile.
template <int32_t RoomView::*F>
constexpr TGetVarRoutine kViewGetI = GetSlotField<RoomView, View, int32_t, F>;
template <int32_t RoomView::*F> constexpr TSetVarRoutine kViewSetI = SetSlotI<RoomView, View, F>;

// The blend colour reads as a signed number.
BUILTIN_GETTER(GetBackgroundBlend) {
    RoomBackground* background = Background(index);
    if (background == nullptr) return false;
    // The cast makes the round trip work for negative numbers: a stored 4294967295 reads as -1,
    // the number that SetBackgroundBlend was given.
    Builtin_SetReal(out, static_cast<int32_t>(background->blend));
    return true;
}
BUILTIN_SETTER(SetBackgroundBlend) {
    RoomBackground* background = Background(index);
    if (background == nullptr) return false;
    background->blend = static_cast<uint32_t>(Builtin_I(value));
    return true;
}

// The size of the background resource the slot names; 0 when it names none.
template <int32_t (CBackground::*Size)() const> BUILTIN_GETTER(GetBackgroundSize) {
    RoomBackground* background = Background(index);
    if (background == nullptr) return false;
    // Two cases are kept apart: without a room the getter has already returned false, while a slot
    // that names no resource succeeds with 0.
    int32_t size = 0;
    // The existence test guards the call on the record from Background_Data. The slot's scale is
    // not applied, unlike in sprite_width: a background 640 wide reads 640 even with an xscale of
    // 2.
    if (Background_Exists(background->index)) size = (Background_Data(background->index)->*Size)();
    Builtin_SetReal(out, size);
    return true;
}

BUILTIN_GETTER(GetViewCurrent) {
    // This reads a global of the run step and does not ask for a room, so it returns true in
    // either case.
    Builtin_SetReal(out, View_Current);
    return true;
}

using R = CRoom;
using F = CRoom;
using G = RoomBackground;
using V = RoomView;

// Registration order from room_width to view_surface_id: {name, getter, setter}. The
// -color and -colour spellings share their routines.
const BuiltinVariableDef kRoomVariables[] = {
    {"room_width", GetRoomInt<&R::width>, SetRoomIntI<&R::width>},
    {"room_height", GetRoomInt<&R::height>, SetRoomIntI<&R::height>},
    {"room_caption", GetRoomCaption, SetRoomCaption},
    {"room_speed", GetRoomInt<&R::speed>, SetRoomSpeed},
    {"room_persistent", GetRoomPersistent, SetRoomPersistent},
    {"background_color", GetBackgroundColour, SetBackgroundColour},
    {"background_showcolor", GetRoomFlag<&F::drawBackgroundColour>,
     SetRoomFlagB<&F::drawBackgroundColour>},
    {"background_colour", GetBackgroundColour, SetBackgroundColour},
    {"background_showcolour", GetRoomFlag<&F::drawBackgroundColour>,
     SetRoomFlagB<&F::drawBackgroundColour>},
    {"background_visible", kBgGetB<&G::visible>, kBgSetB<&G::visible>},
    {"background_foreground", kBgGetB<&G::foreground>, kBgSetB<&G::foreground>},
    {"background_index", GetSlotField<G, Background, int32_t, &G::index>,
     SetSlotI<G, Background, &G::index>},
    {"background_x", kBgGetF<&G::x>, kBgSetF<&G::x>},
    {"background_y", kBgGetF<&G::y>, kBgSetF<&G::y>},
    {"background_width", GetBackgroundSize<&CBackground::GetWidth>, nullptr},
    {"background_height", GetBackgroundSize<&CBackground::GetHeight>, nullptr},
    {"background_htiled", kBgGetB<&G::htiled>, kBgSetB<&G::htiled>},
    {"background_vtiled", kBgGetB<&G::vtiled>, kBgSetB<&G::vtiled>},
    {"background_xscale", kBgGetF<&G::xscale>, kBgSetF<&G::xscale>},
    {"background_yscale", kBgGetF<&G::yscale>, kBgSetF<&G::yscale>},
    {"background_hspeed", kBgGetF<&G::hspeed>, kBgSetF<&G::hspeed>},
    {"background_vspeed", kBgGetF<&G::vspeed>, kBgSetF<&G::vspeed>},
    {"background_blend", GetBackgroundBlend, SetBackgroundBlend},
    {"background_alpha", kBgGetF<&G::alpha>, kBgSetF<&G::alpha>},
    {"view_enabled", GetRoomFlag<&F::viewsEnabled>, SetRoomFlagB<&F::viewsEnabled>},
    {"view_current", GetViewCurrent, nullptr},
    {"view_visible", GetSlotFlag<V, View, &V::enabled>, SetSlotB<V, View, &V::enabled>},
    {"view_xview", kViewGetF<&V::xview>, kViewSetF<&V::xview>},
    {"view_yview", kViewGetF<&V::yview>, kViewSetF<&V::yview>},
    {"view_wview", kViewGetF<&V::wview>, kViewSetF<&V::wview>},
    {"view_hview", kViewGetF<&V::hview>, kViewSetF<&V::hview>},
    {"view_xport", kViewGetI<&V::xport>, kViewSetI<&V::xport>},
    {"view_yport", kViewGetI<&V::yport>, kViewSetI<&V::yport>},
    {"view_wport", kViewGetI<&V::wport>, kViewSetI<&V::wport>},
    {"view_hport", kViewGetI<&V::hport>, kViewSetI<&V::hport>},
    {"view_angle", kViewGetF<&V::angle>, kViewSetF<&V::angle>},
    {"view_hborder", kViewGetI<&V::hborder>, kViewSetI<&V::hborder>},
    {"view_vborder", kViewGetI<&V::vborder>, kViewSetI<&V::vborder>},
    {"view_hspeed", kViewGetI<&V::hspeed>, kViewSetI<&V::hspeed>},
    {"view_vspeed", kViewGetI<&V::vspeed>, kViewSetI<&V::vspeed>},
    {"view_object", kViewGetI<&V::object>, kViewSetI<&V::object>},
    {"view_surface_id", kViewGetI<&V::surfaceId>, kViewSetI<&V::surfaceId>},
};

} // namespace

// The span covers the whole table in registration order. Both spellings of the colour variables
// are rows of their own, so a routine changed for one must be changed for the other too.
BuiltinVariableSpan BuiltinVariables_RoomSpan() {
    return MakeSpan(kRoomVariables);
}
