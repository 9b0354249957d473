// The crest and vitality fragments: spinning emblems over a glow. A touch hides them; from
// the first step the player then stands on ground a spinning double holds the scene, and on
// the 75th such step the fragment is taken: its flag, its count, its reward (a crest key item,
// or maximum health by the difficulty) and a pause message naming it. A fragment taken before
// is gone again at once when its room starts.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), a("a"), son("son"), touched("touched"), step("step"), step2("step2"),
    angle("angle"), amount("amount"), dead("dead"), type("type"), intro("intro");
// These five are looked up on `global`, while the names above are looked up on an instance: the
// fragment itself, its glow or the pause message.
const Var cutscene("cutscene"), player_maxhp("player_maxhp"), game_build_type("game_build_type"),
    unique_id("unique_id"), game_timer("game_timer");

// Progress flags holding the counts of fragments taken.
constexpr int32_t kCrestCount = 95, kVitalityCount = 174;

// The crest members. Fields: progress flag, item given, message key, usage-report action.
struct CrestFragment {
    // Index into `event`. CrestTaken sets that entry to 1 and FragmentCreate tests it, so two
    // fragments sharing an index would vanish together.
    int32_t flag;
    // A reference to the Var, not the item's value: the value is read from `global` when the
    // fragment is taken, not when the table is built.
    const Var& item;
    const char* message;
    const char* action;
};
// The rows of kCrests bind references to these, so they have to be declared before the table.
const Var item_crestfragA("item_crestfragA"), item_crestfragB("item_crestfragB"),
    item_crestfragC("item_crestfragC"), item_crestfragD("item_crestfragD");
// Used as indexes into kCrests, so the order here must match the order of the rows.
enum Crest { kCrest01, kCrest02, kCrest03, kCrest04 };
// Items and message keys do not run in step with the object numbers: CrestFrag03 gives
// item_crestfragD and CrestFrag04 gives item_crestfragC. Pair them by row, not by letter.
const CrestFragment kCrests[] = {
    {90, item_crestfragA, "sys_dia54", "Playtime Until Rodori Vit Frag"},   // CrestFrag01
    {91, item_crestfragB, "sys_dia53", "Playtime Until Ruzoz Vit Frag"},    // CrestFrag02
    {92, item_crestfragD, "sys_dia55", "Playtime Until Winter Vit Frag"},   // CrestFrag03
    {93, item_crestfragC, "sys_dia52", "Playtime Until Arsonist Vit Frag"}, // CrestFrag04
};

// The vitality members. Fields: progress flag, whether the touch itself starts the scene
// (VitFrag1 and its children) or the player keeps control until landing.
struct VitalityFragment {
    // Index into `event`, set to 1 by VitalityTaken and tested by FragmentCreate when the object
    // is next created.
    int32_t flag;
    bool sceneAtTouch;
};
// Indexes into kVitality, one lower than the object's number: kVit1 is 0 and kVit17 is 16. A new
// member needs its row at the same position in the table.
enum Vitality {
    kVit1,
    kVit2,
    kVit3,
    kVit4,
    kVit5,
    kVit6,
    kVit7,
    kVit8,
    kVit9,
    kVit10,
    kVit11,
    kVit12,
    kVit13,
    kVit14,
    kVit15,
    kVit16,
    kVit17
};
// The flags are not one continuous run: kVit1 to kVit8 hold 21 to 28, then kVit9 jumps to 140 and
// kVit17 ends at 148. Look a flag up here rather than computing it from the member's number.
constexpr VitalityFragment kVitality[] = {
    {21, true},  {22, false}, {23, false}, {24, false}, {25, true},  {26, true},
    {27, true},  {28, true},  {140, true}, {141, true}, {142, true}, {143, true},
    {144, true}, {145, true}, {146, true}, {147, true}, {148, true},
};

// Gone at once when taken before; otherwise its glow is made.
void FragmentCreate(CInstance* self, CInstance* other, int32_t flag) {
    // Only a flag of exactly 1 counts as taken. Destroying the instance does not return from this
    // function, so the resets below and whatever the caller does after it still run. `son` is set
    // only on the other branch, so a fragment taken before has no glow to refer to.
    if (event[flag] == 1)
        instance_destroy(self, other);
    else
        son(self) = instance_create(self, other, x(self), y(self), oVitFx);
    // 0 means not touched yet; both touch handlers act only on this value.
    touched(self) = 0;
    step(self) = 0;
    angle(self) = 0;
}

// The pause message naming what was found; the glow fades out.
void Announce(CInstance* self, CInstance* other, const char* message) {
    // The message instance is kept in `a` so that its fields can be filled in. In GameMaker the
    // create event has finished by the time instance_create returns, so the two values written
    // next replace any defaults set there.
    a(self) = instance_create(self, other, x(self), y(self), oGameFreezeMSG);
    type(a(self)) = message;
    intro(a(self)) = 1;
    // Reaches the glow through the handle FragmentCreate stored, so this relies on a create that
    // found the flag clear.
    dead(son(self)) = 1;
}

void CrestCreate(const char* entry, CInstance* self, CInstance* other, Crest member) {
    // `entry` is the `__func__` of the calling event function. It has to be taken there, because
    // `__func__` in this helper would name the helper instead.
    Event e(entry);
    FragmentCreate(self, other, kCrests[member].flag);
    step2(self) = 0;
}

void CrestStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    // The step script shared with the vitality fragments runs first, then the one for crests
    // alone.
    Call(vtl_Script_vigFragStep, self, other);
    Call(vtl_Script_crestFragStep, self, other);
}

void CrestTouch(const char* entry, CInstance* self) {
    Event e(entry);
    // A collision event repeats for as long as the two overlap. The test lets only the first one
    // through, so a later value of `touched` is not set back to 1. Unlike VitalityTouch, this
    // leaves `cutscene` alone.
    if (touched(self) == 0) touched(self) = 1;
}

// The usage report is only built, never sent, and not at all on the consoles.
void CrestTaken(const char* entry, CInstance* self, CInstance* other, Crest member) {
    Event e(entry);
    const CrestFragment& c = kCrests[member];
    // The flag and the count are separate entries of `event`: taking CrestFrag01 sets entry 90 to
    // 1 and raises entry 95 by one. The count rises on each run without looking at the flag. What
    // keeps it to one per fragment is the destroy at the end, together with the flag test in the
    // next create.
    event[c.flag] = 1;
    event[kCrestCount] += 1;
    Call(vtl_Script_inventoryGive, self, other, c.item(global));
    Announce(self, other, c.message);
    if (!(game_build_type(global) == "PS4") && !(game_build_type(global) == "VITA")) {
        // Turned into text once, because the same string fills both of the last two arguments.
        const Value timer = string(game_timer(global));
        // Wrapping the literal in Value makes `+` join two Values; a bare literal would be a char
        // pointer.
        Call(vtl_Script_sendAnalytics, self, other, Value("ID: ") + string(unique_id(global)),
             c.action, timer, timer);
    }
    // Last, since the steps above still use this instance's position and its `son`.
    instance_destroy(self, other);
}

void CrestDraw(const char* entry, CInstance* self, CInstance* other) {
    // In GameMaker an object with a draw event is no longer drawn by default, so the emblem
    // appears only as far as this script draws it.
    Event e(entry);
    Call(vtl_Script_crestFragDrawEvent, self, other);
}

void VitalityCreate(const char* entry, CInstance* self, CInstance* other, Vitality member) {
    Event e(entry);
    FragmentCreate(self, other, kVitality[member].flag);
    // Runs even when FragmentCreate has just destroyed the instance, as that call returns
    // normally.
    Call(vtl_Script_vitFragAmounts, self, other);
}

void VitalityStep(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_vigFragStep, self, other);
}

void VitalityTouch(const char* entry, CInstance* self, CInstance* other, Vitality member) {
    Event e(entry);
    // Later contacts end here, so the scene is started at most once per fragment and `touched`
    // keeps any later value.
    if (!(touched(self) == 0)) return;
    // Rows with `sceneAtTouch` false (kVit2 to kVit4) skip this and only mark the touch. The
    // second test keeps the debug message to real changes from off to on.
    if (kVitality[member].sceneAtTouch && !(cutscene(global) == 1)) {
        show_debug_message(self, other, "CUTSCENE ON");
        cutscene(global) = 1;
    }
    touched(self) = 1;
}

void VitalityTaken(const char* entry, CInstance* self, CInstance* other, Vitality member) {
    Event e(entry);
    // Count, flag and maximum health are all updated before the achievement script is called, so
    // it runs with this fragment already included.
    event[kVitalityCount] += 1;
    event[kVitality[member].flag] = 1;
    // Raises the maximum only; current health is not changed here. `amount` belongs to this
    // instance, so it must be set before this event runs.
    player_maxhp(global) += amount(self);
    Call(vtl_Script_scrVitAchievement, self, other);
    // All vitality fragments share this one message key, which is why their table has no message
    // column.
    Announce(self, other, "sys_dia10");
    instance_destroy(self, other);
}

void VitalityDraw(const char* entry, CInstance* self, CInstance* other) {
    Event e(entry);
    Call(vtl_Script_vitFragDrawEvent, self, other);
}

} // namespace

// clang-format off
void vtl_Object_CrestFrag01_Create_0(CInstance* self, CInstance* other) { CrestCreate(__func__, self, other, kCrest01); }
void vtl_Object_CrestFrag01_Step_0(CInstance* self, CInstance* other) { CrestStep(__func__, self, other); }
void vtl_Object_CrestFrag01_Collision_0(CInstance* self, CInstance*) { CrestTouch(__func__, self); }
// Other_10 is GameMaker's user event 0: it does not fire by itself but runs when code raises it
// for this instance.
void vtl_Object_CrestFrag01_Other_10(CInstance* self, CInstance* other) { CrestTaken(__func__, self, other, kCrest01); }
void vtl_Object_CrestFrag01_Draw_0(CInstance* self, CInstance* other) { CrestDraw(__func__, self, other); }
void vtl_Object_CrestFrag02_Create_0(CInstance* self, CInstance* other) { CrestCreate(__func__, self, other, kCrest02); }
void vtl_Object_CrestFrag02_Step_0(CInstance* self, CInstance* other) { CrestStep(__func__, self, other); }
void vtl_Object_CrestFrag02_Collision_0(CInstance* self, CInstance*) { CrestTouch(__func__, self); }
void vtl_Object_CrestFrag02_Other_10(CInstance* self, CInstance* other) { CrestTaken(__func__, self, other, kCrest02); }
void vtl_Object_CrestFrag02_Draw_0(CInstance* self, CInstance* other) { CrestDraw(__func__, self, other); }
void vtl_Object_CrestFrag03_Create_0(CInstance* self, CInstance* other) { CrestCreate(__func__, self, other, kCrest03); }
void vtl_Object_CrestFrag03_Step_0(CInstance* self, CInstance* other) { CrestStep(__func__, self, other); }
void vtl_Object_CrestFrag03_Collision_0(CInstance* self, CInstance*) { CrestTouch(__func__, self); }
void vtl_Object_CrestFrag03_Other_10(CInstance* self, CInstance* other) { CrestTaken(__func__, self, other, kCrest03); }
void vtl_Object_CrestFrag03_Draw_0(CInstance* self, CInstance* other) { CrestDraw(__func__, self, other); }
void vtl_Object_CrestFrag04_Create_0(CInstance* self, CInstance* other) { CrestCreate(__func__, self, other, kCrest04); }
void vtl_Object_CrestFrag04_Step_0(CInstance* self, CInstance* other) { CrestStep(__func__, self, other); }
void vtl_Object_CrestFrag04_Collision_0(CInstance* self, CInstance*) { CrestTouch(__func__, self); }
void vtl_Object_CrestFrag04_Other_10(CInstance* self, CInstance* other) { CrestTaken(__func__, self, other, kCrest04); }
void vtl_Object_CrestFrag04_Draw_0(CInstance* self, CInstance* other) { CrestDraw(__func__, self, other); }

// VitFrag1 holds the step, touch and draw of VitFrag5 to VitFrag17; VitFrag2 to VitFrag4 have
// their own, with the touch that leaves the player in control.
void vtl_Object_VitFrag1_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit1); }
void vtl_Object_VitFrag1_Step_0(CInstance* self, CInstance* other) { VitalityStep(__func__, self, other); }
// VitFrag5 to VitFrag17 share this touch, which passes kVit1, so it is that row's `sceneAtTouch`
// that decides for them as well.
void vtl_Object_VitFrag1_Collision_0(CInstance* self, CInstance* other) { VitalityTouch(__func__, self, other, kVit1); }
void vtl_Object_VitFrag1_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit1); }
void vtl_Object_VitFrag1_Draw_0(CInstance* self, CInstance* other) { VitalityDraw(__func__, self, other); }
void vtl_Object_VitFrag2_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit2); }
void vtl_Object_VitFrag2_Step_0(CInstance* self, CInstance* other) { VitalityStep(__func__, self, other); }
void vtl_Object_VitFrag2_Collision_0(CInstance* self, CInstance* other) { VitalityTouch(__func__, self, other, kVit2); }
void vtl_Object_VitFrag2_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit2); }
void vtl_Object_VitFrag2_Draw_0(CInstance* self, CInstance* other) { VitalityDraw(__func__, self, other); }
void vtl_Object_VitFrag3_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit3); }
void vtl_Object_VitFrag3_Step_0(CInstance* self, CInstance* other) { VitalityStep(__func__, self, other); }
void vtl_Object_VitFrag3_Collision_0(CInstance* self, CInstance* other) { VitalityTouch(__func__, self, other, kVit3); }
void vtl_Object_VitFrag3_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit3); }
void vtl_Object_VitFrag3_Draw_0(CInstance* self, CInstance* other) { VitalityDraw(__func__, self, other); }
void vtl_Object_VitFrag4_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit4); }
void vtl_Object_VitFrag4_Step_0(CInstance* self, CInstance* other) { VitalityStep(__func__, self, other); }
void vtl_Object_VitFrag4_Collision_0(CInstance* self, CInstance* other) { VitalityTouch(__func__, self, other, kVit4); }
void vtl_Object_VitFrag4_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit4); }
void vtl_Object_VitFrag4_Draw_0(CInstance* self, CInstance* other) { VitalityDraw(__func__, self, other); }
// Create and Other_10 stay separate for each object because both need its own flag. The member
// passed must be the same in the two: here create tests flag 25 and taking sets flag 25. With
// different members, a taken fragment would come back when its room starts again.
void vtl_Object_VitFrag5_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit5); }
void vtl_Object_VitFrag5_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit5); }
void vtl_Object_VitFrag6_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit6); }
void vtl_Object_VitFrag6_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit6); }
void vtl_Object_VitFrag7_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit7); }
void vtl_Object_VitFrag7_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit7); }
void vtl_Object_VitFrag8_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit8); }
void vtl_Object_VitFrag8_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit8); }
void vtl_Object_VitFrag9_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit9); }
void vtl_Object_VitFrag9_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit9); }
void vtl_Object_VitFrag10_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit10); }
void vtl_Object_VitFrag10_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit10); }
void vtl_Object_VitFrag11_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit11); }
void vtl_Object_VitFrag11_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit11); }
void vtl_Object_VitFrag12_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit12); }
void vtl_Object_VitFrag12_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit12); }
void vtl_Object_VitFrag13_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit13); }
void vtl_Object_VitFrag13_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit13); }
void vtl_Object_VitFrag14_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit14); }
void vtl_Object_VitFrag14_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit14); }
void vtl_Object_VitFrag15_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit15); }
void vtl_Object_VitFrag15_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit15); }
void vtl_Object_VitFrag16_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit16); }
void vtl_Object_VitFrag16_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit16); }
void vtl_Object_VitFrag17_Create_0(CInstance* self, CInstance* other) { VitalityCreate(__func__, self, other, kVit17); }
void vtl_Object_VitFrag17_Other_10(CInstance* self, CInstance* other) { VitalityTaken(__func__, self, other, kVit17); }
// clang-format on
