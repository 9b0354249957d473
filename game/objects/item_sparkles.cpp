// The item sparkles: twinkling lights over a find lying in the world. Each is a character
// the player inspects with up; its message script then queues the pickup (the sparkle taken
// away, the line with the item's icon, the item or its charges, the sparkle's flag). A
// sparkle whose flag is set is gone again when it is created. The twinkle plays the eight
// frames, throws a ring at frames 1 and 7, then holds frame 7 for 150 steps. The charge
// sparkles (and the first one) write their item's maximum uses into the item table when they
// go, and hand the item over to a player who lacks it.
#include "vtl.h"

using namespace vtl;

namespace {

// The instance's `flag` is the twinkle's state, 0 while the frames play and 1 while frame 7 is
// held. It is not the progress flag of the same name in the Sparkle row.
const Var x("x"), y("y"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), alarm("alarm"), human("human"), flag("flag"), talking("talking");
// Global variables, not instance ones: each use below applies them to `global` to get the item's
// value.
const Var item_fairy("item_fairy"), item_bloodybuff("item_bloodybuff"), item_fairy2("item_fairy2"),
    item_shroom("item_shroom"), item_softvelvet("item_softvelvet"), item_arsonist("item_arsonist");

// If the index moves by this much per step, a frame lasts four steps and the quarters add up
// exactly, so the index is exactly 1 and exactly 7 for one step each. A speed like 0.3 would go
// from 0.9 to 1.2 and miss the ring's test.
constexpr double kTwinkleSpeed = 0.25;
// Steps counted by alarm 0. At a quarter frame per step the eight frames take 32 steps, so a round
// of twinkle and hold lasts about 182.
constexpr double kHold = 150;
// The frames at which a ring leaves the sparkle, and the frame held between twinkles.
constexpr double kRingFrameA = 1, kRingFrameB = 7, kHeldFrame = 7;
// Offset from the sparkle's position: one at (100, 200) makes its ring at (115, 217).
constexpr double kRingX = 15, kRingY = 17;

// Besides its own flag, what else removes a member at creation.
enum class Gone {
    // Each row with an item uses this rule, so its removal at creation calls instance_destroy just
    // once.
    kFlag,              // its flag only
    kFlagOrShroomFound, // ct_sparkle9: also flag 80 or the shroom carried
    // Takes the place of the plain flag test instead of adding to it: SparkleCreate checks the
    // row's own flag inside this rule's branch.
    kVelvetHandedOver,  // ct_sparkle10: flag 87 or 152, or the velvet carried
    kFlagOrArsonist,    // ct_sparkle17: also the arsonist's item carried
};

// The members. Fields: progress flag, message script, removal rule, and for the members with
// a Destroy event the item it hands over and the flag holding that item's maximum uses (-1:
// no Destroy event); whether the talk sign is drawn.
struct Sparkle {
    // Index into `event`. Only the value 1 counts as found; with another value the sparkle stays,
    // unless its rule names a further cause.
    int32_t flag;
    // Called by SparkleStep on every step, not only when the player inspects the sparkle, so the
    // script itself has to tell when to act.
    ScriptFunction message;
    Gone gone;
    // Points to the variable and not to its value, so the item is looked up when the sparkle goes
    // and not when the table is built. Null for the members without a Destroy event.
    const Var* item;
    // A second index into `event`, whose entry holds a count of uses and not a yes or no. The -1
    // is only a mark and must not be used as an index.
    int32_t usesFlag;
    bool sign;
};
// Kept by item, not by sparkle: the four fairy sparkles read entry 63 and the two bloodybuff ones
// entry 64, so a changed maximum reaches whichever of them goes next.
constexpr int32_t kFairyUses = 63, kBloodyBuffUses = 64, kFairy2Uses = 157;
// The order is the numbering: member n sits at index n - 1, so a row put in the middle would shift
// the flag and script of those after it. The flags follow no pattern (ct_sparkle12 has 114,
// ct_sparkle13 has 88) and can't be worked out from the number. A row with an item needs a
// Destroy_0 function below, and a row without one must not have it.
const Sparkle kSparkles[] = {
    {15, vtl_Script_ctsparkle1, Gone::kFlag, &item_fairy, kFairyUses, false},
    {16, vtl_Script_ctsparkle2, Gone::kFlag, nullptr, -1, true},
    {20, vtl_Script_ctsparkle3, Gone::kFlag, nullptr, -1, true},
    {39, vtl_Script_ctsparkle4, Gone::kFlag, &item_bloodybuff, kBloodyBuffUses, true},
    {65, vtl_Script_ctsparkle5, Gone::kFlag, &item_fairy, kFairyUses, true},
    {66, vtl_Script_ctsparkle6, Gone::kFlag, &item_bloodybuff, kBloodyBuffUses, true},
    {67, vtl_Script_ctsparkle7, Gone::kFlag, nullptr, -1, true},
    {69, vtl_Script_ctsparkle8, Gone::kFlag, nullptr, -1, true},
    {72, vtl_Script_ctsparkle9, Gone::kFlagOrShroomFound, nullptr, -1, true},
    {87, vtl_Script_ctsparkle10, Gone::kVelvetHandedOver, nullptr, -1, true},
    {112, vtl_Script_ctsparkle11, Gone::kFlag, nullptr, -1, true},
    {114, vtl_Script_ctsparkle12, Gone::kFlag, nullptr, -1, true},
    {88, vtl_Script_ctsparkle13, Gone::kFlag, nullptr, -1, true},
    {125, vtl_Script_ctsparkle14, Gone::kFlag, nullptr, -1, true},
    {126, vtl_Script_ctsparkle15, Gone::kFlag, &item_fairy, kFairyUses, true},
    {155, vtl_Script_ctsparkle16, Gone::kFlag, nullptr, -1, true},
    {159, vtl_Script_ctsparkle17, Gone::kFlagOrArsonist, nullptr, -1, true},
    {160, vtl_Script_ctsparkle18, Gone::kFlag, nullptr, -1, true},
    {169, vtl_Script_ctsparkle19, Gone::kFlag, nullptr, -1, true},
    {103, vtl_Script_ctsparkle20, Gone::kFlag, nullptr, -1, true},
    {105, vtl_Script_ctsparkle21, Gone::kFlag, &item_fairy2, kFairy2Uses, true},
    {107, vtl_Script_ctsparkle22, Gone::kFlag, nullptr, -1, true},
    {109, vtl_Script_ctsparkle23, Gone::kFlag, &item_fairy, kFairyUses, true},
};
// The flags that also mean ct_sparkle9's shroom and ct_sparkle10's velvet are found.
constexpr int32_t kShroomFound = 80, kVelvetGiven = 152;

// Asks with the value the global variable holds at this moment. Only an answer equal to 1 counts
// as carried.
bool Carries(CInstance* self, CInstance* other, const Var& item) {
    return Call(vtl_Script_inventoryHasItem, self, other, item(global)) == 1;
}

// `entry` is the caller's `__func__`; taken in here it would name this helper, and the events of
// all the sparkles would go by one name. `member` runs from 1 to 23 and is used as an index
// without a check.
void SparkleCreate(const char* entry, CInstance* self, CInstance* other, int32_t member) {
    Event e(entry);
    const Sparkle& s = kSparkles[member - 1];
    // The parent's create comes first, so that the values set at the end of this function stand
    // over what it may have written.
    event_inherited(self, other);
    if (s.gone == Gone::kVelvetHandedOver) {
        // instance_destroy does not leave the running event: the code below still runs, and this
        // line and the next can both call it. The one member with this rule has no Destroy event
        // that could hand something over twice.
        if (event[s.flag] == 1 || event[kVelvetGiven] == 1) instance_destroy(self, other);
        if (Carries(self, other, item_softvelvet)) instance_destroy(self, other);
    } else if (event[s.flag] == 1) {
        // For a member with an item this sets off its Destroy event too, so a sparkle found
        // earlier passes through SparkleGone whenever it is created again: the uses are written
        // anew, and the item is given back to a player who no longer has it.
        instance_destroy(self, other);
    }
    if (s.gone == Gone::kFlagOrShroomFound) {
        // Comes on top of the test of flag 72 above, so ct_sparkle9 goes if either flag is 1 or
        // the shroom is carried.
        if (event[kShroomFound] == 1) instance_destroy(self, other);
        if (Carries(self, other, item_shroom)) instance_destroy(self, other);
    }
    // The rule is tested before the inventory is asked, so this look-up is made for ct_sparkle17
    // alone.
    if (s.gone == Gone::kFlagOrArsonist && Carries(self, other, item_arsonist))
        instance_destroy(self, other);
    human(self) = 0;
    image_speed(self) = kTwinkleSpeed;
    // Starts in the twinkling state, which SparkleTwinkled requires before it arms the alarm.
    flag(self) = 0;
    talking(self) = 0;
}

// The end of the hold: the twinkle starts again from frame 0.
void SparkleAlarm(const char* entry, CInstance* self) {
    Event e(entry);
    // Both writes are needed. With only the state at 0 the frames would run on from 7, and the end
    // of the animation would start the next hold almost at once; with only the frame at 0
    // SparkleStep would put it back to 7.
    flag(self) = 0;
    image_index(self) = 0;
}

void SparkleStep(const char* entry, CInstance* self, CInstance* other, int32_t member) {
    Event e(entry);
    event_inherited(self, other);
    // Has to come before the held frame is written. During the hold the animation still moves the
    // index on from 7, to 7.25 for instance, so this test fails and no ring is made. With the two
    // lines turned round the index would be exactly 7 on each held step, and each would make a
    // ring.
    if (image_index(self) == kRingFrameA || image_index(self) == kRingFrameB)
        instance_create(self, other, x(self) + kRingX, y(self) + kRingY, ct_sparkle_ring);
    // Written again on every held step, because image_speed keeps running: left alone, the index
    // would pass the last frame and wrap to 0.
    if (flag(self) == 1) image_index(self) = kHeldFrame;
    // Last, so that nothing here touches the sparkle after its script has run.
    Call(kSparkles[member - 1].message, self, other);
}

// The twinkle ran through: frame 7 is held until alarm 0.
void SparkleTwinkled(const char* entry, CInstance* self) {
    Event e(entry);
    // Lets an end of the animation start a hold only from the twinkling state. One that came
    // during a hold would set the alarm back to 150 and lengthen it.
    if (!(flag(self) == 0)) return;
    alarm(self)[0] = kHold;
    // The animation has wrapped by now; the next SparkleStep sees this state and brings it back to
    // frame 7, until SparkleAlarm clears it.
    flag(self) = 1;
}

void SparkleDraw(const char* entry, CInstance* self, CInstance* other, int32_t member) {
    Event e(entry);
    // An object with a draw event is not drawn by the runner itself, so the sprite is drawn here.
    // The -1 picks the current image_index, and draw_sprite takes no scale, angle or alpha from
    // the instance.
    draw_sprite(self, other, sprite_index(self), -1, x(self), y(self));
    // After the sprite, so that the sign lies over it.
    if (kSparkles[member - 1].sign) Call(vtl_Script_TalkSignDraw, self, other);
}

// The item's maximum uses into the item table; the item itself to a player without it.
void SparkleGone(const char* entry, CInstance* self, CInstance* other, int32_t member) {
    Event e(entry);
    // Only for members with an item: the next line follows the pointer and the one after it uses
    // `usesFlag` as an index, so a row with nullptr and -1 must not get here.
    const Sparkle& s = kSparkles[member - 1];
    // Read once, so that the entry updated, the item looked for and the item given are the same.
    const Value item = (*s.item)(global);
    // Done whether or not the player has the item. For ct_sparkle21 this passes the value of
    // item_fairy2 with the count in event[157].
    Call(vtl_Script_itemUpdate, self, other, item, 1, event[s.usesFlag]);
    // A player who has the item gets only the uses, so a further sparkle of the same item adds no
    // second one from here.
    if (Call(vtl_Script_inventoryHasItem, self, other, item) == 0)
        Call(vtl_Script_inventoryGive, self, other, item);
}

} // namespace

// clang-format off
void vtl_Object_ct_sparkle1_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 1); }
// The members with a Destroy_0 function are 1, 4, 5, 6, 15, 21 and 23, the same as the rows with
// an item; the two must be changed together.
void vtl_Object_ct_sparkle1_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 1); }
// Takes no member number: the hold ends the same way for every sparkle, without a look at the
// table.
void vtl_Object_ct_sparkle1_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle1_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 1); }
// Other event 7 is the runner's end of animation, raised when the index passes the last frame.
void vtl_Object_ct_sparkle1_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
// The one member whose row turns the talk sign off, so just its sprite is drawn.
void vtl_Object_ct_sparkle1_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 1); }
// Row 2 has no item, so no Destroy_0 follows, and nothing is handed over from here when it goes.
void vtl_Object_ct_sparkle2_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 2); }
void vtl_Object_ct_sparkle2_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle2_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 2); }
void vtl_Object_ct_sparkle2_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle2_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 2); }
void vtl_Object_ct_sparkle3_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 3); }
void vtl_Object_ct_sparkle3_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle3_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 3); }
void vtl_Object_ct_sparkle3_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle3_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 3); }
void vtl_Object_ct_sparkle4_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 4); }
void vtl_Object_ct_sparkle4_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 4); }
void vtl_Object_ct_sparkle4_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle4_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 4); }
void vtl_Object_ct_sparkle4_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle4_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 4); }
void vtl_Object_ct_sparkle5_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 5); }
// Same item and uses entry as ct_sparkle1, so with the fairy already carried this only writes
// event[63] into the item table again.
void vtl_Object_ct_sparkle5_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 5); }
void vtl_Object_ct_sparkle5_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle5_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 5); }
void vtl_Object_ct_sparkle5_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle5_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 5); }
void vtl_Object_ct_sparkle6_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 6); }
// Shares item_bloodybuff and event[64] with ct_sparkle4; whichever goes first gives the item if it
// is lacking.
void vtl_Object_ct_sparkle6_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 6); }
void vtl_Object_ct_sparkle6_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle6_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 6); }
void vtl_Object_ct_sparkle6_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle6_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 6); }
void vtl_Object_ct_sparkle7_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 7); }
void vtl_Object_ct_sparkle7_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle7_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 7); }
void vtl_Object_ct_sparkle7_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle7_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 7); }
void vtl_Object_ct_sparkle8_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 8); }
void vtl_Object_ct_sparkle8_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle8_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 8); }
void vtl_Object_ct_sparkle8_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle8_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 8); }
// Reads index 8: flag 72 first, then flag 80 and the shroom in the inventory.
void vtl_Object_ct_sparkle9_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 9); }
void vtl_Object_ct_sparkle9_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle9_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 9); }
void vtl_Object_ct_sparkle9_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle9_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 9); }
// Reads index 9: flag 87 or 152 at 1 is enough, and so is the velvet carried with both at 0.
void vtl_Object_ct_sparkle10_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 10); }
void vtl_Object_ct_sparkle10_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle10_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 10); }
void vtl_Object_ct_sparkle10_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle10_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 10); }
void vtl_Object_ct_sparkle11_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 11); }
void vtl_Object_ct_sparkle11_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle11_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 11); }
void vtl_Object_ct_sparkle11_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle11_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 11); }
void vtl_Object_ct_sparkle12_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 12); }
void vtl_Object_ct_sparkle12_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle12_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 12); }
void vtl_Object_ct_sparkle12_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle12_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 12); }
void vtl_Object_ct_sparkle13_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 13); }
void vtl_Object_ct_sparkle13_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle13_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 13); }
void vtl_Object_ct_sparkle13_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle13_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 13); }
void vtl_Object_ct_sparkle14_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 14); }
void vtl_Object_ct_sparkle14_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle14_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 14); }
void vtl_Object_ct_sparkle14_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle14_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 14); }
void vtl_Object_ct_sparkle15_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 15); }
void vtl_Object_ct_sparkle15_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 15); }
void vtl_Object_ct_sparkle15_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle15_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 15); }
void vtl_Object_ct_sparkle15_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle15_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 15); }
void vtl_Object_ct_sparkle16_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 16); }
void vtl_Object_ct_sparkle16_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle16_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 16); }
void vtl_Object_ct_sparkle16_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle16_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 16); }
// Reads index 16: gone when flag 159 is 1, or when the arsonist's item is carried though that flag
// is still 0.
void vtl_Object_ct_sparkle17_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 17); }
void vtl_Object_ct_sparkle17_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle17_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 17); }
void vtl_Object_ct_sparkle17_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle17_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 17); }
void vtl_Object_ct_sparkle18_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 18); }
void vtl_Object_ct_sparkle18_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle18_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 18); }
void vtl_Object_ct_sparkle18_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle18_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 18); }
void vtl_Object_ct_sparkle19_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 19); }
void vtl_Object_ct_sparkle19_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle19_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 19); }
void vtl_Object_ct_sparkle19_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle19_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 19); }
void vtl_Object_ct_sparkle20_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 20); }
void vtl_Object_ct_sparkle20_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle20_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 20); }
void vtl_Object_ct_sparkle20_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle20_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 20); }
void vtl_Object_ct_sparkle21_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 21); }
// The only member that uses item_fairy2 and its own uses entry, so its going leaves the plain
// fairy's entry as it was.
void vtl_Object_ct_sparkle21_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 21); }
void vtl_Object_ct_sparkle21_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle21_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 21); }
void vtl_Object_ct_sparkle21_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle21_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 21); }
void vtl_Object_ct_sparkle22_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 22); }
void vtl_Object_ct_sparkle22_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle22_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 22); }
void vtl_Object_ct_sparkle22_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle22_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 22); }
// Reads index 22, the last row. A further member needs its row in the table before its functions,
// or the look-up would run past the end.
void vtl_Object_ct_sparkle23_Create_0(CInstance* self, CInstance* other) { SparkleCreate(__func__, self, other, 23); }
void vtl_Object_ct_sparkle23_Destroy_0(CInstance* self, CInstance* other) { SparkleGone(__func__, self, other, 23); }
void vtl_Object_ct_sparkle23_Alarm_0(CInstance* self, CInstance*) { SparkleAlarm(__func__, self); }
void vtl_Object_ct_sparkle23_Step_0(CInstance* self, CInstance* other) { SparkleStep(__func__, self, other, 23); }
void vtl_Object_ct_sparkle23_Other_7(CInstance* self, CInstance*) { SparkleTwinkled(__func__, self); }
void vtl_Object_ct_sparkle23_Draw_0(CInstance* self, CInstance* other) { SparkleDraw(__func__, self, other, 23); }
// clang-format on
