// The player's form and a few ability helpers: the sprite set of the human and the cat form,
// the bow's charge thresholds, the start of the way back from the cat form, the removal of
// buff effects during the endings, the secret direction code that calls the fairy companion,
// and the withdrawal of the bosses' rewards when the player was hit or helped.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), cat("cat"), facing("facing"), konami("konami"),
    charge1step("charge1step"), charge2step("charge2step"), charge3step("charge3step"),
    item_drop("item_drop"), item_crestfragB("item_crestfragB");

// ---- Sprite set ---------------------------------------------------------------------------

// The cat column's mark for a pose the cat has not got: the variable keeps the human sprite.
constexpr int32_t kKept = -1;

// One row per pose variable: the variable, its human sprite, its cat sprite (or kKept).
struct FormSprites {
    Var variable;
    int32_t human, catForm;
};
const FormSprites kForms[] = {
    {Var("sPlayerIdle"), sDudoIdle, sCatIdle},
    {Var("sPlayerWalk"), sDudoWalk, sCatWalk},
    {Var("sPlayerBrake"), sDudoBrake, sCatBrake},
    {Var("sPlayerJump"), sDudoJump, sCatJump},
    {Var("sPlayerFall"), sDudoFall, sCatFall},
    {Var("sPlayerTurn"), sDudoTurn, sCatTurn},
    {Var("sPlayerLandAttack"), sDudoLandAttack, sCatAttack1},
    {Var("sPlayerAttack1"), sDudoAttack1, sCatAttack1},
    {Var("sPlayerAttack2"), sDudoAttack2, sCatAttack2},
    {Var("sPlayerAttack3"), sDudoAttack3, sCatAttack3},
    {Var("sPlayerAttackAir"), sDudoAttackAir, sCatAttack1},
    {Var("sPlayerLandSoft"), sDudoLandSoft, sCatLandSoft},
    {Var("sPlayerLandHard"), sDudoLandHard, sCatLandSoft},
    {Var("sPlayerCrouch"), sDudoCrouch, sCatCrouch},
    {Var("sPlayerToCrouch"), sDudoCrouch, sCatToCrouch},
    {Var("sPlayerRise"), sDudoRise, sCatRise},
    {Var("sPlayerHurt"), sDudoHurt, sCatHurt},
    {Var("sPlayerBow"), sDudoBow, kKept},
    {Var("sPlayerBowAir"), sDudoBowAir, kKept},
    {Var("sPlayerCrouchBow"), sDudoCrouchBow, kKept},
    {Var("sPlayerRoll"), sDudoRoll, sCatRoll},
    {Var("sPlayerDeath"), sDudoDeath, sCatDeath},
    {Var("sPlayerYawn"), sDudoYawn, sDudoYawn},
    {Var("sPlayerItem"), sDudoItem, kKept},
    {Var("sPlayerItem2"), sDudoItem2, kKept},
    {Var("sPlayerLadderEnter"), sDudoLadderEnter, kKept},
    {Var("sPlayerLadderLeave"), sDudoLadderLeave, kKept},
    {Var("sPlayerLadderUp"), sDudoLadderUp, kKept},
    {Var("sPlayerLadderDown"), sDudoLadderDown, kKept},
    {Var("sPlayerDash"), sDudoDash, sCatDash},
    {Var("sPlayerPreDash"), sDudoPreDash, sCatPreDash},
    {Var("sPlayerPosDash"), sDudoPosDash, sCatPosDash},
};

// ---- Bow charge ---------------------------------------------------------------------------

// The three charge thresholds in steps, without and with the crest's second fragment.
struct Thresholds {
    double first, second, third;
};
constexpr Thresholds kPlainBow{20, 120, 320};
constexpr Thresholds kCrestBow{8, 70, 240};

// ---- Secret code --------------------------------------------------------------------------

// The directions in the order they are tested; only the first one pressed counts.
const ScriptFunction kDirections[] = {vtl_Script_checkUpPressed, vtl_Script_checkDownPressed,
                                      vtl_Script_checkLeftPressed, vtl_Script_checkRightPressed};
// The code, one fresh press per step; `konami` counts the presses matched so far.
const ScriptFunction kCode[] = {vtl_Script_checkUpPressed,   vtl_Script_checkUpPressed,
                                vtl_Script_checkDownPressed, vtl_Script_checkDownPressed,
                                vtl_Script_checkLeftPressed, vtl_Script_checkRightPressed};
constexpr int kCodeLength = static_cast<int>(sizeof(kCode) / sizeof(kCode[0]));

// ---- Buffs and rewards ----------------------------------------------------------------------

// While one of these is present the buff effects go away.
constexpr int32_t kBuffFreeScenes[] = {ending01_NPC, ending02_NPC, oStaffRoll, ngplus_NPC};

// The bosses whose reward a hit or a heal withdraws, in the order they are looked at.
constexpr int32_t kRewardBosses[] = {oPPBody,     oRodoriBoss,   oBossDeva,   oRudodoz,
                                     oMosquitoBoss, oChoirBoss,  oArsonistBoss, oZidivuBoss,
                                     oMagBoss2,   oQueenBoss1,   oQueenBoss2};

} // namespace

// setPlayerAnimations(): `cat` from the form flag event[118]; the human form loads every pose
// variable with its human sprite, the cat form its cat sprite. A pose the cat has not got
// keeps the human sprite of an earlier call, or takes it when none was made yet (a player
// made in cat form would otherwise read it unset). Any other form changes no pose.
RValue* vtl_Script_setPlayerAnimations(CInstance* self, CInstance*, RValue* result, int argc,
                                       RValue** argv) {
    Script s(__func__, result, argc, argv);
    cat(self) = event[118];
    const Value form = cat(self);
    if (form == 0)
        for (const FormSprites& row : kForms)
            row.variable(self) = row.human;
    if (form == 1)
        for (const FormSprites& row : kForms) {
            if (row.catForm != kKept)
                row.variable(self) = row.catForm;
            else if (row.variable(self).Get().Kind() == VALUE_UNSET)
                row.variable(self) = row.human;
        }
    return s.Return();
}

// scrBowChargingTimes(): the thresholds of the three charge levels, shorter with the crest's
// second fragment owned.
RValue* vtl_Script_scrBowChargingTimes(CInstance* self, CInstance* other, RValue* result,
                                       int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    const bool crest = static_cast<bool>(
        Call(vtl_Script_inventoryHasItem, self, other, item_crestfragB(global)));
    const Thresholds& bow = crest ? kCrestBow : kPlainBow;
    charge1step(self) = bow.first;
    charge2step(self) = bow.second;
    charge3step(self) = bow.third;
    return s.Return();
}

// transformBackToHuman(): with the player in cat form, the bell, the healing light and the
// sphere that will turn the player back; the sphere itself changes the form later.
RValue* vtl_Script_transformBackToHuman(CInstance* self, CInstance* other, RValue* result,
                                        int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (cat(oPlayer) != 1) return s.Return();
    Call(vtl_Script_playSound, self, other, sndBellflower);
    instance_create(self, other, x(oPlayer), y(oPlayer) - 40, healfx2boss);
    instance_create(self, other, x(self) - 8, y(self) - 32, chargefx1);
    const Value lights = irandom(2) + 3;
    for (int32_t n = 0; Value(n) < lights; ++n)
        instance_create(self, other, x(oPlayer) + 8 * facing(oPlayer), y(self) - 40, healfx2);
    instance_create(self, other, x(self), y(self) - 20, oCatSphereFx1);
    return s.Return();
}

// buffEraser(): the calling buff effect removes itself during the endings, the staff roll and
// the new-game-plus scene.
RValue* vtl_Script_buffEraser(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const int32_t scene : kBuffFreeScenes)
        if (instance_exists(self, other, scene)) {
            instance_destroy(self, other);
            break;
        }
    return s.Return();
}

// konami_check(): the first direction pressed this step either matches the next press of the
// code and advances `konami`, or starts the code over. The last press calls the fairy
// companion to the player and closes the code until the next save opens it again.
RValue* vtl_Script_konami_check(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    ScriptFunction pressed = nullptr;
    for (const ScriptFunction direction : kDirections)
        if (Call(direction, self, other)) {
            pressed = direction;
            break;
        }
    if (pressed == nullptr) return s.Return();
    int matched = -1;
    for (int n = 0; n < kCodeLength; ++n)
        if (konami(self) == n) matched = n;
    if (matched < 0 || kCode[matched] != pressed) {
        konami(self) = 0;
    } else if (matched + 1 < kCodeLength) {
        konami(self) = matched + 1;
    } else {
        instance_create(self, other, x(self), y(self), oFairyBuddy);
        event[153] = 0;
        konami(self) = 0;
    }
    return s.Return();
}

// cancelBossDrop(): every boss of the list that is present loses its reward, each with a line
// on the debug output.
RValue* vtl_Script_cancelBossDrop(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (const int32_t boss : kRewardBosses)
        if (instance_exists(self, other, boss)) {
            show_debug_message(self, other, "CANCEL BOSS DROP");
            item_drop(boss) = 0;
        }
    return s.Return();
}
