// The scene figures: Rova thrown through the air who lands, slides to a halt and becomes the
// companion; the heroine's figure that falls, lands hard and stands with a light; and the
// little heroine who hops about.
#include "DialogueGame.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"), speed_decl("speed_decl"),
    canAct("canAct"), a("a"), parent("parent"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max"), dlocal("dlocal"), timer("timer"), target("target"),
    object_index("object_index");

constexpr int32_t kFloor = 200;

class SceneFigures : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences()["rova02_dia15"] = "Ouch!";
        // Their masks cover the whole frame.
        for (int32_t sprite : {sRovaMask, sDudoFall, sDudoLandHard, sDudoIdle, sMiniDudoFun}) {
            qfpack::Sprite& s = game.sprites[static_cast<size_t>(sprite)];
            s.bbox = {0, 0, s.width - 1, s.height - 1};
            s.precise = false;
        }
        const Hook before = worldSetup;
        worldSetup = [before](CInstance* self, CInstance* other) {
            before(self, other);
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
        PlaceAt(oSolid, 0, kFloor, 40, 1);
    }

    CInstance* Make(int32_t object, double at_x, double at_y) {
        const Value made = instance_create(manager, manager, at_x, at_y, object);
        return h.Find(made.Int());
    }
};

// Thrown: flying left and up, in pain, with her cry; the cry's line shows under her for 350
// steps unless a dialogue box is already open.
TEST_F(SceneFigures, RovaIsThrownCryingOutUnlessADialogueIsOpen) {
    Start();
    for (const bool boxOpen : {false, true}) {
        SCOPED_TRACE(boxOpen ? "a box is open" : "no box");
        if (boxOpen) Line("Already talking");
        const std::vector<CInstance*> before = h.Instances(oDialog);
        SoundsPlayed().clear();
        SoundPlayers().clear();
        CInstance* rova = Make(oRovaDecoy, 400, 100);
        ASSERT_NE(rova, nullptr);
        EXPECT_EQ(x_vel(rova).Real(), -3);
        EXPECT_EQ(y_vel(rova).Real(), -1.5);
        EXPECT_DOUBLE_EQ(speed_decl(rova).Real(), 0.15);
        EXPECT_EQ(sprite_index(rova).Int(), sRovaHurt);
        EXPECT_EQ(mask_index(rova).Int(), sRovaMask);
        EXPECT_EQ(SoundsPlayed(), std::vector<double>{sndRovaHurt});
        EXPECT_EQ(SoundPlayers(), std::vector<double>{id(rova).Real()});
        std::vector<CInstance*> made;
        for (CInstance* box : h.Instances(oDialog))
            if (std::find(before.begin(), before.end(), box) == before.end()) made.push_back(box);
        if (boxOpen) {
            EXPECT_TRUE(made.empty());
        } else {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(std::string(text(made[0]).Get().Text()), "Ouch!");
            EXPECT_EQ(x(made[0]).Real(), 400);
            EXPECT_EQ(y(made[0]).Real(), 148);
            EXPECT_EQ(dlocal(made[0]).Real(), 1);
            EXPECT_EQ(timer(made[0]).Real(), 350);
            EXPECT_EQ(target(made[0]).Real(), id(rova).Real());
        }
        instance_destroy(rova, rova);
        for (CInstance* box : made) instance_destroy(box, box);
    }
}

// She flies, lands at full speed, then slows by 0.15 a step with a dust cloud under her each
// grounded step; the twentieth grounded step brings her to rest and the companion takes her
// place there in the same frame, not ready to attack.
TEST_F(SceneFigures, RovaSlidesToAHaltAndBecomesTheCompanion) {
    Start();
    CInstance* rova = Make(oRovaDecoy, 400, 100);
    const double rovaId = id(rova).Real();
    std::set<int32_t> dust;
    int grounded_steps = 0;
    double last_x = 0;
    bool landed_fast = false;
    for (int n = 0; n < 400 && h.Find(static_cast<int32_t>(rovaId)) != nullptr; ++n) {
        const double speed_before = x_vel(rova).Real();
        last_x = x(rova).Real();
        h.Step();
        const bool gone = h.Find(static_cast<int32_t>(rovaId)) == nullptr;
        // Where she stood after her move this step.
        const double here = gone ? x(h.Instances(oRovaBuddy).at(0)).Real() : x(rova).Real();
        const double height = gone ? y(h.Instances(oRovaBuddy).at(0)).Real() : y(rova).Real();
        // A puff has drifted by less than 0.1 pixel from where it was made (the runner moves
        // it in its creation frame too).
        for (CInstance* cloud : h.Instances(oSmokeCloud)) {
            if (!dust.insert(id(cloud).Int()).second) continue;
            EXPECT_NEAR(y(cloud).Real(), height + 48, 0.1);
            EXPECT_LT(std::abs(x(cloud).Real() - here), 4.1);
        }
        if (gone) break;
        if (grounded(rova) == 1) {
            ++grounded_steps;
            if (grounded_steps == 1) landed_fast = speed_before == -3;
            EXPECT_EQ(sprite_index(rova).Int(), sRovaIdle2);
            EXPECT_NEAR(x_vel(rova).Real(), speed_before + 0.15, 1e-9);
        } else {
            EXPECT_EQ(x_vel(rova).Real(), -3) << "no slowing in the air";
        }
    }
    ASSERT_EQ(h.Find(static_cast<int32_t>(rovaId)), nullptr);
    EXPECT_TRUE(landed_fast);
    EXPECT_EQ(grounded_steps + 1, 20) << "the twentieth grounded step is her last";
    EXPECT_EQ(dust.size(), 20u);
    const std::vector<CInstance*> buddies = h.Instances(oRovaBuddy);
    ASSERT_EQ(buddies.size(), 1u);
    // Where she stood: her last move was less than a pixel.
    EXPECT_NEAR(x(buddies[0]).Real(), last_x, 1);
    EXPECT_EQ(canAct(buddies[0]).Real(), 0);
}

// At rest anywhere, even in the air, she becomes the companion at once, with her frame.
TEST_F(SceneFigures, RovaAtRestBecomesTheCompanionWherever) {
    Start();
    CInstance* rova = Make(oRovaDecoy, 300, 60);
    x_vel(rova) = 0;
    y_vel(rova) = 0;
    image_index(rova) = 2.5;
    const double at_x = x(rova).Real();
    vtl_Object_oRovaDecoy_Step_0(rova, rova);
    const Value buddy = a(rova);
    ASSERT_NE(h.Find(buddy.Int()), nullptr);
    EXPECT_EQ(object_index(buddy).Int(), oRovaBuddy);
    EXPECT_EQ(x(buddy).Real(), at_x);
    EXPECT_LT(y(buddy).Real(), kFloor - 16) << "made in the air";
    EXPECT_EQ(image_index(buddy).Real(), 2.5);
    EXPECT_EQ(canAct(buddy).Real(), 0);
    const int32_t rova_id = id(rova).Int();
    h.Step();
    EXPECT_EQ(h.Find(rova_id), nullptr);
}

// The heroine's figure faces left with a light of her own, falls in her falling pose, lands
// hard with her fall stopped and then stands idle.
TEST_F(SceneFigures, TheHeroineFigureFallsLandsHardAndStands) {
    Start();
    CInstance* figure = Make(oMelko_NPC_Decoy, 200, 100);
    EXPECT_EQ(image_xscale(figure).Real(), -1);
    const std::vector<CInstance*> lights = h.Instances(parent_lightsource);
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(id(lights[0]).Real(), a(figure).Real());
    EXPECT_EQ(parent(lights[0]).Real(), id(figure).Real());
    std::vector<int32_t> poses;
    for (int n = 0; n < 300; ++n) {
        h.Step();
        const int32_t pose = sprite_index(figure).Int();
        if (poses.empty() || poses.back() != pose) poses.push_back(pose);
    }
    EXPECT_EQ(poses, (std::vector<int32_t>{-1, sDudoFall, sDudoLandHard, sDudoIdle}));
    sprite_index(figure) = sDudoLandHard;
    image_index(figure) = 3;
    event_perform(figure, figure, 7, 7);
    EXPECT_EQ(sprite_index(figure).Int(), sDudoIdle);
    EXPECT_EQ(image_index(figure).Real(), 0);
    sprite_index(figure) = sDudoFall;
    image_index(figure) = 3;
    event_perform(figure, figure, 7, 7);
    EXPECT_EQ(sprite_index(figure).Int(), sDudoFall) << "only the hard landing ends";
}

// The little heroine hops every 30 steps (steps 1, 31, 61 ...) and loses her drift every 45
// (steps 1, 46, 91 ...): on steps 1, 91, 181 ... both come together and she hops straight up.
TEST_F(SceneFigures, TheMiniHeroineHopsAndSometimesStraightUp) {
    Start();
    CInstance* mini = Make(oMiniDudo, 320, kFloor - 12);
    EXPECT_EQ(step(mini).Real(), 0);
    std::vector<int> straight_up, sideways;
    for (int n = 1; n <= 181; ++n) {
        const bool hop = n % 30 == 1, stop = n % 45 == 1;
        if (hop) h.QueueRandom({0.6, 0.9, 0.2});
        h.Step();
        ASSERT_EQ(step(mini).Real(), n);
        if (hop) {
            EXPECT_EQ(y_vel(mini).Real(), -0.6);
            if (x_vel(mini) == 0) straight_up.push_back(n);
            else {
                EXPECT_NEAR(x_vel(mini).Real(), 0.9 - 0.2, 1e-12);
                sideways.push_back(n);
            }
        } else if (stop) {
            EXPECT_EQ(x_vel(mini).Real(), 0);
        }
    }
    EXPECT_EQ(straight_up, (std::vector<int>{1, 91, 181}));
    EXPECT_EQ(sideways, (std::vector<int>{31, 61, 121, 151}));
}

} // namespace
