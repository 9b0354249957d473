// A test-only setPlayerAnimations for the player tests while the game does not build it:
// `cat` takes the form flag event[118]; form 0 loads the human column of the player's sprite
// variables, form 1 the cat column (a cat entry of -1 leaves the variable as it is); any
// other form changes no sprite variable.
#include "vtl.h"

using namespace vtl;

namespace {

const Var cat("cat");

// One row per sprite variable: the variable, its human sprite, its cat sprite (-1: kept).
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
    {Var("sPlayerBow"), sDudoBow, -1},
    {Var("sPlayerBowAir"), sDudoBowAir, -1},
    {Var("sPlayerCrouchBow"), sDudoCrouchBow, -1},
    {Var("sPlayerRoll"), sDudoRoll, sCatRoll},
    {Var("sPlayerDeath"), sDudoDeath, sCatDeath},
    {Var("sPlayerYawn"), sDudoYawn, sDudoYawn},
    {Var("sPlayerItem"), sDudoItem, -1},
    {Var("sPlayerItem2"), sDudoItem2, -1},
    {Var("sPlayerLadderEnter"), sDudoLadderEnter, -1},
    {Var("sPlayerLadderLeave"), sDudoLadderLeave, -1},
    {Var("sPlayerLadderUp"), sDudoLadderUp, -1},
    {Var("sPlayerLadderDown"), sDudoLadderDown, -1},
    {Var("sPlayerDash"), sDudoDash, sCatDash},
    {Var("sPlayerPreDash"), sDudoPreDash, sCatPreDash},
    {Var("sPlayerPosDash"), sDudoPosDash, sCatPosDash},
};

} // namespace

RValue* vtl_Script_setPlayerAnimations(CInstance* self, CInstance*, RValue* result, int argc,
                                       RValue** argv) {
    Script s(__func__, result, argc, argv);
    cat(self) = event[118];
    const Value form = cat(self);
    for (const FormSprites& row : kForms) {
        if (form == 0)
            row.variable(self) = row.human;
        else if (form == 1 && row.catForm >= 0)
            row.variable(self) = row.catForm;
    }
    return s.Return();
}
