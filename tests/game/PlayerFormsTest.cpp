// The player's form and ability helpers: the pose sprites of the human and the cat form, the
// bow's charge thresholds, the secret direction code, the way back from the cat form, the
// buff effects that leave during the endings and the bosses' rewards that a hit withdraws.
#include "ItemGame.h"
#include "BareObjects.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// These variables hold values under a runtime name and are read by passing the owner: the player
// or a boss for most of them, global for the two fragment ids.
const Var cat("cat"), konami("konami"), charge1step("charge1step"), charge2step("charge2step"),
    charge3step("charge3step"), item_drop("item_drop"), item_crestfragA("item_crestfragA"),
    item_crestfragB("item_crestfragB");

// Both Column and the first test compare against this mark before using a cat sprite, so it must
// never equal a real sprite index.
constexpr int32_t kKept = -1; // the cat keeps what the variable holds

struct Pose {
    Var variable;
    // A kept pose differs from one that shares the human sprite. sPlayerYawn lists sDudoYawn in
    // both columns, so the cat form loads it anew, whereas sPlayerBow is left untouched. If both
    // variables held sCatHurt, switching to the cat would restore the yawn and leave the bow at
    // sCatHurt.
    int32_t human, catForm;
};
// Every pose variable with its human and its cat sprite.
const Pose kPoses[] = {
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

// The bosses whose reward a hit withdraws, in the order they are looked at.
constexpr int32_t kRewardBosses[] = {oPPBody,       oRodoriBoss, oBossDeva,     oRudodoz,
                                     oMosquitoBoss, oChoirBoss,  oArsonistBoss, oZidivuBoss,
                                     oMagBoss2,     oQueenBoss1, oQueenBoss2};
// The scenes in which the buff effects leave.
constexpr int32_t kEndingScenes[] = {ending01_NPC, ending02_NPC, oStaffRoll, ngplus_NPC};
// The effects of the way back from the cat form.
constexpr int32_t kBackToHumanFx[] = {healfx2boss, chargefx1, healfx2, oCatSphereFx1};

class PlayerForms : public ItemGame {
  protected:
    // The manifest is changed here because each test boots the game afterwards; an object that is
    // to be a bare instance has to be set up before that.
    void SetUp() override {
        ItemGame::SetUp();
        // Bosses, scenes and effects as bare instances: only the scripts under test act on them.
        for (int32_t boss : kRewardBosses)
            MakeBare(game, boss);
        // This boss stays out of kRewardBosses on purpose: the reward test needs one boss whose
        // item_drop must survive the withdrawal.
        MakeBare(game, oDuvaBoss);
        for (int32_t scene : kEndingScenes)
            MakeBare(game, scene);
        for (int32_t fx : kBackToHumanFx)
            MakeBare(game, fx);
        // The fairy stays where it is made, and a second one does not leave for the first.
        MakeBare(game, oFairyBuddy);
        // An object of its own lets the test place the calling instance away from the player, so
        // offsets taken from the caller and offsets taken from the player give different
        // positions.
        caller = AddObject("oFormsTestCaller", nullptr);
    }
    // Makes an instance of `object` at (x, y) outside any event.
    CInstance* Make(int32_t object, double at_x, double at_y) {
        // The player serves as both self and other of the creation, so this can be used only after
        // BootStanding.
        return Instance(instance_create(player, player, at_x, at_y, object));
    }
    // The script takes the wanted form from event[118] and copies it into the player's cat
    // variable, even for values that load no sprites. Forms(2) therefore leaves cat at 2 and the
    // poses as they were.
    void Forms(double form) {
        event[118] = form;
        Run(vtl_Script_setPlayerAnimations);
    }
    // Each pose variable's sprite, in the order of kPoses.
    std::vector<double> PoseSprites() const {
        // The result lines up index by index with Column, which walks the same table, so one
        // vector comparison checks every pose.
        std::vector<double> sprites;
        for (const Pose& pose : kPoses)
            sprites.push_back(pose.variable(player).Real());
        return sprites;
    }
    double PoseSprite(const std::string& name) const {
        for (const Pose& pose : kPoses)
            if (name == pose.variable.Name()) return pose.variable(player).Real();
        // An unknown name is recorded as a failure without ending the test; the -1 returned
        // matches no sprite, so the caller's comparison fails as well.
        ADD_FAILURE() << "no pose " << name;
        return -1;
    }
    static std::vector<double> Column(bool catForm) {
        std::vector<double> sprites;
        // For a pose the cat keeps, the human sprite is expected, which holds only if the human
        // form was loaded before. Column(true) gives sDudoBow for sPlayerBow but sCatLandSoft for
        // sPlayerLandHard.
        for (const Pose& pose : kPoses)
            sprites.push_back(catForm && pose.catForm != kKept ? pose.catForm : pose.human);
        return sprites;
    }
    size_t Printed(const std::string& line) const {
        size_t n = 0;
        // The search covers all text printed so far, so callers take the count before and after a
        // script and look at the difference.
        for (size_t at = h.DebugText().find(line); at != std::string::npos;
             at = h.DebugText().find(line, at + 1))
            ++n;
        return n;
    }

    int32_t caller = -1;
};

TEST_F(PlayerForms, EachFormLoadsItsColumnAndTheCatKeepsThePosesItHasNot) {
    BootStanding();
    // The creation made the human form.
    EXPECT_DOUBLE_EQ(cat(player).Real(), 0);
    EXPECT_EQ(PoseSprites(), Column(false));

    Forms(1);
    EXPECT_DOUBLE_EQ(cat(player).Real(), 1);
    EXPECT_EQ(PoseSprites(), Column(true));
    // The checks by name cover the four kinds of row: a cat sprite of its own, a cat sprite shared
    // by two poses, a kept pose, and a pose for which the cat loads the human sprite.
    EXPECT_DOUBLE_EQ(PoseSprite("sPlayerWalk"), sCatWalk);
    EXPECT_DOUBLE_EQ(PoseSprite("sPlayerLandHard"), sCatLandSoft);
    EXPECT_DOUBLE_EQ(PoseSprite("sPlayerBow"), sDudoBow);
    EXPECT_DOUBLE_EQ(PoseSprite("sPlayerYawn"), sDudoYawn);

    Forms(0);
    EXPECT_DOUBLE_EQ(cat(player).Real(), 0);
    EXPECT_EQ(PoseSprites(), Column(false));

    // A kept pose keeps whatever it holds; the cat's own poses are loaded again.
    for (const Pose& pose : kPoses)
        pose.variable(player) = sCatHurt;
    // With every variable at sCatHurt, a kept pose can be told from a loaded one: sPlayerBow must
    // still hold sCatHurt, while sPlayerIdle must have gone to sCatIdle.
    Forms(1);
    for (const Pose& pose : kPoses) {
        SCOPED_TRACE(pose.variable.Name());
        EXPECT_DOUBLE_EQ(pose.variable(player).Real(), pose.catForm == kKept ? sCatHurt : pose.catForm);
    }

    // Any other form changes no pose.
    const std::vector<double> before = PoseSprites();
    // The snapshot mixes loaded sprites with sCatHurt, so loading either column would show. The
    // values rule out treating any nonzero form as the cat and rounding 0.5 to a form; cat takes
    // the value all the same.
    for (double form : {2.0, 0.5, -1.0}) {
        SCOPED_TRACE(form);
        Forms(form);
        EXPECT_DOUBLE_EQ(cat(player).Real(), form);
        EXPECT_EQ(PoseSprites(), before);
    }
}

TEST_F(PlayerForms, APlayerMadeInCatFormGetsTheHumanSpriteForEachPoseTheCatHasNot) {
    // The form has to be set before the boot, because the player's creation already loads the
    // sprites for it.
    form = 1;
    BootStanding();
    EXPECT_DOUBLE_EQ(cat(player).Real(), 1);
    // A new player has no earlier sprite for a kept pose to hold. Checking the kind first shows
    // that each variable was really given a number before PoseSprites reads them as numbers.
    for (const Pose& pose : kPoses)
        EXPECT_EQ(pose.variable(player).Get().Kind(), static_cast<uint32_t>(VALUE_REAL))
            << pose.variable.Name();
    EXPECT_EQ(PoseSprites(), Column(true));
    // Back to human form and to the cat again: nothing of that first call lingers.
    Forms(0);
    EXPECT_EQ(PoseSprites(), Column(false));
    Forms(1);
    EXPECT_EQ(PoseSprites(), Column(true));
}

TEST_F(PlayerForms, TheCrestsSecondFragmentShortensTheBowCharge) {
    struct Case {
        const char* what;
        // This points at the global variable that holds the item's id, and the id is read only
        // inside the loop, after the boot.
        const Var* owned; // null: nothing
        bool worn;
        double first, second, third;
    };
    const Case cases[] = {
        {"nothing owned", nullptr, false, 20, 120, 320},
        {"only the crest's first fragment", &item_crestfragA, false, 20, 120, 320},
        {"the crest's second fragment", &item_crestfragB, false, 8, 70, 240},
        {"the crest's second fragment in a slot", &item_crestfragB, true, 8, 70, 240},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(vtl_Script_inventoryClear);
        // Inventory and slot are emptied separately, since either place alone can shorten the
        // charge. A worn fragment is put into slot 2 without being given to the inventory, so the
        // last case proves that the slot is enough.
        sys_equip(global)[2] = -1;
        if (c.owned != nullptr && c.worn) sys_equip(global)[2] = (*c.owned)(global);
        if (c.owned != nullptr && !c.worn) Run(vtl_Script_inventoryGive, (*c.owned)(global));
        // Zeroing the thresholds keeps values from the creation or the previous case from passing:
        // the first two cases expect the same 20, 120 and 320.
        for (const Var* threshold : {&charge1step, &charge2step, &charge3step})
            (*threshold)(player) = 0;
        Run(vtl_Script_scrBowChargingTimes);
        EXPECT_DOUBLE_EQ(charge1step(player).Real(), c.first);
        EXPECT_DOUBLE_EQ(charge2step(player).Real(), c.second);
        EXPECT_DOUBLE_EQ(charge3step(player).Real(), c.third);
    }
}

// Each press is a step of its own after a step with no key down; the player's script runs in
// every step, as the begin step runs it.
TEST_F(PlayerForms, TheSecretCodeCallsTheFairyOnceWhenEnteredExactly) {
    using Keys_ = std::vector<int32_t>;
    struct Case {
        const char* what;
        std::vector<Keys_> presses;
        // A finished code and a wrong press both put the progress back to 0, so the last entry
        // alone cannot tell them apart; the fairy and event[153] do.
        std::vector<double> progress; // konami after each press
        bool fairy;
    };
    const Keys_ U{kUp}, D{kDown}, L{kLeft}, R{kRight};
    // A wrong press resets the progress and is not itself taken as a first press. In the third-up
    // case U, U gives 2, the third U gives 0, and D, D, L, R then all miss the expected up and
    // stay at 0. Where two directions go down together, up wins over right and down over left,
    // which is why up with right fails as the last press.
    const Case cases[] = {
        {"the code", {U, U, D, D, L, R}, {1, 2, 3, 4, 5, 0}, true},
        {"a third up starts over", {U, U, U, D, D, L, R}, {1, 2, 0, 0, 0, 0, 0}, false},
        {"up and right together are up", {{kUp, kRight}, U, D, D, L, R}, {1, 2, 3, 4, 5, 0}, true},
        {"up and right for the last press", {U, U, D, D, L, {kUp, kRight}}, {1, 2, 3, 4, 5, 0},
         false},
        {"down and left together are down", {U, U, {kDown, kLeft}, D, L, R}, {1, 2, 3, 4, 5, 0},
         true},
        {"a wrong press then the code", {L, U, U, D, D, L, R}, {0, 1, 2, 3, 4, 5, 0}, true},
        {"left twice", {U, U, D, D, L, L}, {1, 2, 3, 4, 5, 0}, false},
        {"right too early", {U, U, D, D, R}, {1, 2, 3, 4, 0}, false},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event[153] = 1;
        konami(player) = 0;
        const size_t fairies = Count(oFairyBuddy);
        for (size_t n = 0; n < c.presses.size(); ++n) {
            SCOPED_TRACE(n);
            // The script also runs in the step without keys, which shows that an idle step neither
            // advances the progress nor resets it.
            Keys({});
            Run(vtl_Script_konami_check);
            Keys(c.presses[n]);
            Run(vtl_Script_konami_check);
            EXPECT_DOUBLE_EQ(konami(player).Real(), c.progress[n]);
        }
        // Fairies of earlier cases stay in the room, so the count is relative to the one taken
        // before the presses. The assertion is fatal because the code below takes the last element
        // of the list.
        ASSERT_EQ(Count(oFairyBuddy), fairies + (c.fairy ? 1 : 0));
        EXPECT_DOUBLE_EQ(event[153].Real(), c.fairy ? 0 : 1);
        if (c.fairy) {
            CInstance* fairy = Of(oFairyBuddy).back();
            EXPECT_DOUBLE_EQ(x(fairy).Real(), x(player).Real());
            EXPECT_DOUBLE_EQ(y(fairy).Real(), y(player).Real());
        }
    }
    // A held direction is no fresh press.
    konami(player) = 0;
    // The first step with up takes the progress to 1. Up is still down in the second step, and
    // counting it again would give 2.
    Keys({});
    Keys(U);
    Run(vtl_Script_konami_check);
    Keys(U);
    Run(vtl_Script_konami_check);
    EXPECT_DOUBLE_EQ(konami(player).Real(), 1);
}

// The player's own begin step asks for the code only while it is open, so a second entry
// does nothing until a save opens it again.
TEST_F(PlayerForms, TheBeginStepTakesTheCodeOnlyUntilItSucceeds) {
    // This is set before the boot and makes the player's own begin step run, so nothing here calls
    // konami_check by hand.
    beginStep = true;
    BootStanding();
    event[153] = 1;
    // The step without keys before each key makes the doubled up and the doubled down two presses
    // each; held through, each pair would count once and the code would fail.
    const auto enter = [this] {
        for (int32_t key : {kUp, kUp, kDown, kDown, kLeft, kRight}) {
            Keys({});
            Keys({key});
        }
        Keys({});
    };
    enter();
    EXPECT_EQ(Count(oFairyBuddy), 1u);
    EXPECT_DOUBLE_EQ(event[153].Real(), 0);
    enter();
    EXPECT_EQ(Count(oFairyBuddy), 1u);
    event[153] = 1;
    enter();
    EXPECT_EQ(Count(oFairyBuddy), 2u);
}

TEST_F(PlayerForms, TheWayBackFromTheCatStartsOnlyInCatForm) {
    struct Case {
        const char* what;
        double form, facing, roll;
        // The number of lights is the queued random value plus 3, so rolls of 0, 1 and 2 give 3, 4
        // and 5.
        size_t lights; // healfx2
    };
    const Case cases[] = {
        {"the human", 0, 1, 0, 0},
        {"the cat facing right, fewest lights", 1, 1, 0, 3},
        {"the cat facing left", 1, -1, 1, 4},
        {"the cat, most lights", 1, 1, 2, 5},
    };
    BootStanding();
    CInstance* asking = Make(caller, 100, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Effects of the previous case are destroyed and a step is played before the next call, so
        // the counts below see only what this case makes.
        for (int32_t fx : kBackToHumanFx)
            for (CInstance* made : Of(fx))
                instance_destroy(made, made);
        h.Step();
        event[118] = c.form;
        cat(player) = c.form;
        facing(player) = c.facing;
        SoundsPlayed().clear();
        // The roll is queued only where the script uses it, so that no value is left over for the
        // next case.
        if (c.form == 1) h.QueueRandom({c.roll}); // the human form draws nothing
        Call(vtl_Script_transformBackToHuman, asking, asking);
        EXPECT_DOUBLE_EQ(cat(player).Real(), c.form) << "the form is left to the sphere";
        EXPECT_DOUBLE_EQ(event[118].Real(), c.form);
        if (c.form == 0) {
            EXPECT_TRUE(SoundsPlayed().empty());
            for (int32_t fx : kBackToHumanFx)
                EXPECT_EQ(Count(fx), 0u);
            continue;
        }
        EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndBellflower});
        const double px = x(player).Real(), py = y(player).Real();
        struct Made {
            int32_t object;
            size_t count;
            double x, y;
        };
        // The positions combine two origins. healfx2boss goes by the player and chargefx1 and
        // oCatSphereFx1 by the caller, while healfx2 takes x from the player and y from the
        // caller. With the cat facing left, the lights stand at px - 8 and y 160.
        const Made made[] = {
            {healfx2boss, 1, px, py - 40},
            {chargefx1, 1, 100 - 8, 200 - 32},
            {healfx2, c.lights, px + 8 * c.facing, 200 - 40},
            {oCatSphereFx1, 1, 100, 200 - 20},
        };
        for (const Made& m : made) {
            SCOPED_TRACE(m.object);
            const std::vector<CInstance*> found = Of(m.object);
            ASSERT_EQ(found.size(), m.count);
            for (CInstance* one : found) {
                EXPECT_DOUBLE_EQ(x(one).Real(), m.x);
                EXPECT_DOUBLE_EQ(y(one).Real(), m.y);
            }
        }
    }
}

TEST_F(PlayerForms, BuffEffectsLeaveDuringTheEndingsAndTheStaffRoll) {
    BootStanding();
    std::vector<int32_t> scenes(std::begin(kEndingScenes), std::end(kEndingScenes));
    // The run without any scene is the control: there the buff effect must still exist after the
    // step.
    scenes.push_back(-1); // none
    for (int32_t scene : scenes) {
        SCOPED_TRACE(scene);
        CInstance* present = scene >= 0 ? Make(scene, 0, 0) : nullptr;
        CInstance* buff = Make(BuffFxBoss, 50, 50);
        // The id is read while the effect surely exists. Afterwards the effect is looked up by
        // that id, as its pointer may no longer refer to a live instance.
        const double buffId = id(buff).Real();
        Call(vtl_Script_buffEraser, buff, buff);
        h.Step();
        EXPECT_EQ(h.Find(static_cast<int32_t>(buffId)) != nullptr, scene < 0);
        // Scene and leftover effect are removed before the next round, so each scene is shown to
        // be sufficient alone and the last round truly has none.
        if (present != nullptr) instance_destroy(present, present);
        for (CInstance* left : Of(BuffFxBoss))
            instance_destroy(left, left);
        h.Step();
    }
}

TEST_F(PlayerForms, AHitWithdrawsTheRewardOfEveryListedBossPresent) {
    struct Case {
        const char* what;
        std::vector<int32_t> present;
        // The line is printed once for each listed boss object that is present, not for each
        // instance. Two oQueenBoss2 print one line, yet both lose their item_drop.
        size_t lines;
    };
    const Case cases[] = {
        {"no boss", {}, 0},
        {"a boss not on the list", {oDuvaBoss}, 0},
        {"two listed bosses", {oBossDeva, oChoirBoss}, 2},
        {"two of one boss", {oQueenBoss2, oQueenBoss2}, 1},
        {"the first and the last of the list", {oPPBody, oQueenBoss2}, 2},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<CInstance*> bosses;
        for (int32_t boss : c.present) {
            bosses.push_back(Make(boss, 40, 40));
            item_drop(bosses.back()) = 1;
        }
        const size_t before = Printed("CANCEL BOSS DROP");
        Run(vtl_Script_cancelBossDrop);
        EXPECT_EQ(Printed("CANCEL BOSS DROP") - before, c.lines);
        for (size_t n = 0; n < bosses.size(); ++n)
            EXPECT_DOUBLE_EQ(item_drop(bosses[n]).Real(), c.present[n] == oDuvaBoss ? 1 : 0);
        // Bosses left standing would be found again by the next case and add to its lines.
        for (CInstance* boss : bosses)
            instance_destroy(boss, boss);
        h.Step();
    }
}

} // namespace
