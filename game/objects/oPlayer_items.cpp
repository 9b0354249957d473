// The player's item use, roll and dash. These only start actions: the item, roll and dash
// timers count down in the physics section, the poses are chosen by the animation section,
// and the dash's burst of speed comes when the pre-dash animation ends.
#include "oPlayer_items.h"

#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), facing("facing"),
    cat("cat"), type("type");
const Var item("item"), item_id("item_id"), used("used"), input_item("input_item"), roll("roll"),
    roll_control("roll_control"), roll_next("roll_next"), roll_facing("roll_facing"),
    input_roll("input_roll"), dash_next("dash_next"), bow_attack("bow_attack"),
    bow_roll("bow_roll"), attack("attack"), hurt("hurt"), jump("jump"), curse("curse"),
    useladder("useladder"), usingladder("usingladder");
const Var sys_equip("sys_equip"), sys_active_slot("sys_active_slot"), item_deva("item_deva"),
    item_eri("item_eri"), item_softvelvet("item_softvelvet"), item_purplymagic("item_purplymagic"),
    item_leafstorm("item_leafstorm"), item_crestfragC("item_crestfragC");

constexpr int32_t kEmpty = -1;
// Item timers: an ordinary use, a spell, and any use in the cat form. The effect comes when
// the timer has come down to kEffectAt.
constexpr double kItemSteps = 40, kSpellSteps = 120, kCatSteps = 20, kEffectAt = 20;
// A melee attack whose timer is below this may be cancelled by a roll or a dash.
constexpr double kCancelBelow = 15;
constexpr double kRollSteps = 47, kRollSpeed = 3.75, kDashWait = 65;
// Hit boxes of this type outlive an item use that cuts a melee attack short.
constexpr double kKeptType = 3;

Value ActiveItem() {
    return sys_equip(global)[Value(sys_active_slot(global))];
}
bool Check(CInstance* self, CInstance* other, ScriptFunction check) {
    return static_cast<bool>(Call(check, self, other));
}
bool CanUse(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_equipCanUse, self, other));
}

// The five spell items play the casting pose and take effect later.
bool IsSpell(const Value& used_item) {
    for (const Var* spell :
         {&item_deva, &item_eri, &item_softvelvet, &item_purplymagic, &item_leafstorm})
        if (used_item == Value((*spell)(global))) return true;
    return false;
}

// The melee swing ends: its leaf and its hit boxes go, boxes of the kept type stay.
void CancelMelee(CInstance* self, CInstance* other) {
    attack(self) = 0;
    DestroyAll(self, other, oPlayerAttack);
    for (With w(self, other, oPlayerDamage); w.Next();)
        if (type(self) != kKeptType) instance_destroy(self, other);
}

void StartItem(CInstance* self, CInstance* other) {
    if (!(Check(self, other, vtl_Script_checkAction2Pressed) && grounded(self) == 1 &&
          item(self) == 0 && curse(self) == 0 && roll(self) <= Value(roll_control(self)) &&
          useladder(self) == 0 && hurt(self) == 0 && jump(self) == 0 && ActiveItem() != kEmpty &&
          CanUse(self, other)))
        return;
    if (attack(self) > 0) CancelMelee(self, other);
    input_item(self) = 1;
    x_vel(self) = 0;
    item_id(self) = ActiveItem();
    if (cat(self) == 0) {
        if (!IsSpell(item_id(self))) {
            item(self) = kItemSteps;
        } else {
            Call(vtl_Script_setSpriteExt, self, other, sDudoToMagic, 0.2, 0, 0);
            instance_create(self, other, x(self), y(self), oDudoSpellBoss);
            item(self) = kSpellSteps;
        }
    }
    if (cat(self) == 1) item(self) = kCatSteps;
    used(self) = 0;
}

// The effect comes in the first step of the pose's last part in which the item may still be
// used; an item taken out of the slot meanwhile ends the use without effect.
void ItemEffect(CInstance* self, CInstance* other) {
    if (!(item(self) != 0 && item(self) <= kEffectAt && used(self) == 0 && ActiveItem() != kEmpty &&
          CanUse(self, other)))
        return;
    input_item(self) = 1;
    used(self) = 1;
    if (Value(item_id(self)) != ActiveItem()) return;
    Call(vtl_Script_equipUse, self, other);
}

// Left or right held (not both) turns the player before a roll or a dash.
void TakeFacing(CInstance* self, CInstance* other) {
    const bool left = Check(self, other, vtl_Script_checkLeft);
    const bool right = Check(self, other, vtl_Script_checkRight);
    if (left && right) return;
    if (left)
        facing(self) = -1;
    else if (right)
        facing(self) = 1;
}

// What a roll and a dash both need besides the ground or the air and the button.
bool FreeToRoll(CInstance* self) {
    return item(self) == 0 && attack(self) < kCancelBelow &&
           bow_attack(self) <= Value(bow_roll(self)) && useladder(self) == 0 &&
           usingladder(self) == 0;
}

void Roll(CInstance* self, CInstance* other) {
    if (!(FreeToRoll(self) && grounded(self) == 1 && roll(self) <= Value(roll_next(self)) &&
          Check(self, other, vtl_Script_checkAction1Pressed)))
        return;
    bow_attack(self) = 0;
    Call(vtl_Script_playSound, self, other, sndRoll);
    input_roll(self) = 1;
    roll(self) = kRollSteps;
    TakeFacing(self, other);
    x_vel(self) = facing(self) * kRollSpeed;
    roll_facing(self) = facing(self);
    attack(self) = 0;
}

// The dash is the ability the third crest fragment gives. It stops the fall; its speed
// comes when the pre-dash animation ends.
void Dash(CInstance* self, CInstance* other) {
    if (!(FreeToRoll(self) && grounded(self) == 0 &&
          Call(vtl_Script_inventoryHasItem, self, other, item_crestfragC(global)) == 1 &&
          dash_next(self) == 0 && Check(self, other, vtl_Script_checkAction1Pressed)))
        return;
    bow_attack(self) = 0;
    instance_create(self, other, x(self) - 8, y(self) - 32, chargefxring);
    Call(vtl_Script_playSound, self, other, sndAirRoll);
    input_roll(self) = 2;
    roll(self) = kRollSteps;
    dash_next(self) = kDashWait;
    TakeFacing(self, other);
    y_vel(self) = 0;
    roll_facing(self) = facing(self);
    attack(self) = 0;
}

} // namespace

void PlayerItemSection(CInstance* self, CInstance* other) {
    StartItem(self, other);
    ItemEffect(self, other);
    Roll(self, other);
    Dash(self, other);
}
