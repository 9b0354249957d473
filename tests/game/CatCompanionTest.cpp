// The cat companion beside the player: whom she targets, her strike with its lunge and
// recovery, and what enemy contacts do to her (with the enemy parent's contact event standing
// in as a call of the cat's hit script). Enemies are plain oEnemy children whose `dmg` a test
// gives.
#include "BuiltinRecorder.h"
#include "LivePlayerGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var specialParameter("specialParameter"), x_vel("x_vel"), image_speed("image_speed"),
    alarm("alarm"), target("target"), targetall("targetall"), canAct("canAct"),
    invincible("invincible"), attack_object("attack_object"), rova_maxhp("rova_maxhp");

class CatCompanion : public LivePlayerGame {
  protected:
    void SetUp() override {
        LivePlayerGame::SetUp();
        h.AddCode(game, "vtl_Object_oEnemy_Collision_7",
                  [](CInstance* self, CInstance* other) { Call(vtl_Script_rovaHit, self, other); });
        game.sprites[static_cast<size_t>(sRovaAttack)].frames = 14;
        for (int32_t bare : {oArsonistBoss, rova_npc_2}) {
            game.objects[static_cast<size_t>(bare)].events.clear();
            game.objects[static_cast<size_t>(bare)].parent = -1;
        }
        foe = AddObject("oFoeTest", nullptr, nullptr, attackerSprite);
        game.objects[static_cast<size_t>(foe)].parent = oEnemy;
    }
    CInstance* Foe(double at_x, double damage) { return Attacker(at_x, damage, foe); }
    // On the floor: her mask's top left is at her position.
    CInstance* Cat(double at_x) { return Make(oRovaBuddy, at_x, 284); }
    CInstance* Strike() {
        const std::vector<CInstance*> boxes = h.Instances(oRovaBuddyAttack);
        return boxes.empty() ? nullptr : boxes[0];
    }

    int32_t foe = -1;
};

TEST_F(CatCompanion, SheHuntsTheNearestEnemyStrikesLungesAndRecovers) {
    BootStanding();
    rova_hp(global) = 3;
    rova_maxhp(global) = 10;
    CInstance* cat = Cat(100);
    EXPECT_DOUBLE_EQ(rova_hp(global).Real(), 50);
    EXPECT_DOUBLE_EQ(rova_maxhp(global).Real(), 50);
    EXPECT_DOUBLE_EQ(targetall(cat).Real(), 1);
    h.Step(); // no enemy yet: no target
    EXPECT_DOUBLE_EQ(target(cat).Real(), -4);
    CInstance* far = Foe(600, 1);
    CInstance* near = Foe(400, 1);
    h.Step();
    EXPECT_DOUBLE_EQ(target(cat).Real(), id(near).Real());
    // She runs to it and strikes once it is in reach.
    int frames = 0;
    while (!Strike() && frames < 200) {
        h.Step();
        ++frames;
    }
    ASSERT_NE(Strike(), nullptr);
    EXPECT_EQ(h.Instances(oRovaBuddyAttack).size(), 1u);
    EXPECT_DOUBLE_EQ(attack_object(cat).Real(), id(Strike()).Real());
    EXPECT_DOUBLE_EQ(canAct(cat).Real(), 0);
    EXPECT_EQ(sprite_index(cat).Int(), sRovaAttack);
    EXPECT_DOUBLE_EQ(facing(cat).Real(), 1);
    // The enemies go; the strike plays on.
    Destroy(near);
    Destroy(far);
    CInstance* box = Strike();
    double lungeFrame = 0, stopFrame = 0;
    for (int frame = 0; frame < 40 && stopFrame == 0; ++frame) {
        h.Step();
        // The frame advances before the step runs: the box's step saw this frame.
        const double seen = std::ceil(image_index(box).Real());
        if (lungeFrame == 0 && invincible(cat).Real() == 1) {
            lungeFrame = seen;
            EXPECT_DOUBLE_EQ(x_vel(cat).Real(), 15 * facing(cat).Real());
        } else if (lungeFrame != 0 && x_vel(cat).Real() == 0) {
            stopFrame = seen;
        }
    }
    EXPECT_EQ(lungeFrame, 6);
    EXPECT_EQ(stopFrame, 7);
    // Ready again 120 frames after the strike animation ends.
    frames = 0;
    while (sprite_index(cat).Int() == sRovaAttack && frames < 100) {
        h.Step();
        ++frames;
    }
    ASSERT_EQ(sprite_index(cat).Int(), sRovaIdle2);
    // The animation ends at the start of a frame, before the alarms count: this frame is
    // the first of the 120.
    EXPECT_DOUBLE_EQ(alarm(cat)[1].Real(), 119);
    h.Step(118);
    EXPECT_DOUBLE_EQ(canAct(cat).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(canAct(cat).Real(), 1);
}

TEST_F(CatCompanion, AnEnemyContactHurtsHerCancelsHerStrikeAndABlowBelowZeroKnocksHerOut) {
    BootStanding();
    WatchBuiltins({"draw_sprite_ext"});
    CInstance* cat = Cat(100);
    CInstance* enemy = Foe(108, 3); // touching her, and in her reach: she strikes, then it hits her
    h.Step();
    EXPECT_DOUBLE_EQ(rova_hp(global).Real(), 47);
    EXPECT_DOUBLE_EQ(rova_hurt(global).Real(), 30);
    EXPECT_DOUBLE_EQ(rova_invul(global).Real(), 110);
    EXPECT_NE(attack_object(cat).Real(), -4);
    EXPECT_FALSE(instance_exists(player, player, attack_object(cat)));
    EXPECT_EQ(Strike(), nullptr);
    EXPECT_EQ(sprite_index(cat).Int(), sRovaHurt);
    Destroy(enemy);
    // She blinks in turns of two frames while invulnerable.
    for (int frame = 0; frame < 110; ++frame) {
        BuiltinCalls().clear();
        h.Step();
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext")) {
            if (call.args.at(0) != sprite_index(cat).Real()) continue;
            const double invul = rova_invul(global).Real();
            EXPECT_DOUBLE_EQ(call.args.at(8), 1 - std::fmod(std::floor(invul * 0.5), 2));
        }
    }
    EXPECT_DOUBLE_EQ(rova_invul(global).Real(), 0);
    // A blow below 0.
    rova_hp(global) = 2;
    Foe(x(cat).Real() + 8, 3); // she slid back after the first hit
    h.Step();
    EXPECT_DOUBLE_EQ(rova_hp(global).Real(), 0);
    EXPECT_DOUBLE_EQ(rova_hurt(global).Real(), 180);
    EXPECT_DOUBLE_EQ(rova_invul(global).Real(), 330);
    h.Step(59);
    EXPECT_DOUBLE_EQ(rova_hp(global).Real(), 0);
    h.Step();
    EXPECT_DOUBLE_EQ(rova_hp(global).Real(), 50);
}

TEST_F(CatCompanion, AStrikeWhoseCompanionIsGoneEndsQuietly) {
    BootStanding();
    CInstance* cat = Cat(100);
    Foe(150, 1);
    h.Step();
    ASSERT_NE(Strike(), nullptr);
    Destroy(cat);
    h.Step(80); // past the lunge, the stop and the strike's end
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(Strike(), nullptr);
    const std::string printed = h.MainText() + h.DebugText();
    EXPECT_EQ(printed.find("Unable to find any instance"), std::string::npos);
}

TEST_F(CatCompanion, WithTheArsonistPresentSheTargetsItAlone) {
    BootStanding();
    Make(oArsonistBoss, 500, 300);
    CInstance* cat = Cat(100);
    EXPECT_DOUBLE_EQ(target(cat).Real(), oArsonistBoss);
    EXPECT_DOUBLE_EQ(targetall(cat).Real(), 0);
}

TEST_F(CatCompanion, AtTheFightsEndSheWalksToThePlayerTurnsItAndLeavesForTheConversation) {
    Place(oDialogManager, 0, 0); // the queue of the conversation she leaves for
    BootStanding();
    CInstance* cat = Cat(200);
    targetall(cat) = 0;
    target(cat) = -4;
    specialParameter(cat) = "Arsonist Cutscene";
    cutscene(global) = 1;
    h.Step(2);
    EXPECT_DOUBLE_EQ(x_vel(cat).Real(), 2);
    EXPECT_EQ(sprite_index(cat).Int(), sRovaRun);
    int frames = 0;
    while (!h.Instances(oRovaBuddy).empty() && frames < 100) {
        h.Step();
        ++frames;
    }
    ASSERT_TRUE(h.Instances(oRovaBuddy).empty());
    const std::vector<CInstance*> npcs = h.Instances(rova_npc_2);
    ASSERT_EQ(npcs.size(), 1u);
    EXPECT_LE(x(player).Real(), x(npcs[0]).Real() + 32 + 7); // in reach of her
    EXPECT_DOUBLE_EQ(facing(player).Real(), -1);             // turned to her
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(dialog(global).Real(), 1) << "the Rova she left for speaks";
}

} // namespace
