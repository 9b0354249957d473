// The falling block character: the hanging block's spin, the player below it that sets it
// falling, its landing with smoke that drifts, the hit points that always come back, and the
// invisible talker it drags along, which talks and shows its sign only on the ground.
#include "FoeRoomGame.h"
#include "StandingTalkerGame.h"

#include <vector>

using namespace vtl;

namespace {

const Var saw("saw"), hit_s("hit_s"), image_angle("image_angle"), xstart("xstart"),
    ystart("ystart"), parent("parent"), a("a"), dir("dir"), spd("spd"), grounded("grounded"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max");

// Placed at (200, 100), the block hangs centred at (208, 108), its mask 200 .. 215 by
// 100 .. 115; the floor's top is at 300.
constexpr int32_t kX = 208, kY = 108, kFloor = 300;

class FallingBlock : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oSmokeCloud});
        // The talker only follows the block here; its talk has the room below.
        for (const char* event : {"vtl_Object_oMazzelNPC2_Step_0", "vtl_Object_oMazzelNPC2_Draw_0"})
            h.AddCode(game, event, [](CInstance*, CInstance*) {});
    }
    void Boot(int32_t px, int32_t py) {
        Solid(0, kFloor, 40, 1);
        Place(oMazzelNPC, kX - 8, kY - 8);
        Place(oPlayer, px, py);
        ASSERT_TRUE(StartAt());
        block = Of(oMazzelNPC).at(0);
        player = Of(oPlayer).at(0);
    }
    void PlayerAt(double at_x, double at_y) {
        x(player) = at_x;
        y(player) = at_y;
    }
    CInstance* block = nullptr;
    CInstance* player = nullptr;
};

TEST_F(FallingBlock, ItHangsWithItsTalkerAndItsOwnValues) {
    Boot(500, 50);
    EXPECT_DOUBLE_EQ(x(block).Real(), kX);
    EXPECT_DOUBLE_EQ(y(block).Real(), kY);
    EXPECT_DOUBLE_EQ(hp(block).Real(), 700);
    EXPECT_DOUBLE_EQ(dmg(block).Real(), 0);
    EXPECT_DOUBLE_EQ(money_min(block).Real(), 5);
    EXPECT_DOUBLE_EQ(money_max(block).Real(), 5);
    EXPECT_DOUBLE_EQ(knockback_x(block).Real(), 0);
    EXPECT_DOUBLE_EQ(steps_hurt(block).Real(), 60);
    ASSERT_EQ(Count(oMazzelNPC2), 1u);
    CInstance* talker = Of(oMazzelNPC2).at(0);
    EXPECT_DOUBLE_EQ(a(block).Real(), id(talker).Real());
    EXPECT_DOUBLE_EQ(parent(talker).Real(), id(block).Real());
    EXPECT_DOUBLE_EQ(xstart(talker).Real(), kX);
    EXPECT_DOUBLE_EQ(ystart(talker).Real(), kY);
}

// The player moves about; the block reacts each step.
TEST_F(FallingBlock, ItSpinsFasterNearThePlayerAndFallsOnlyForAPlayerBelowItsMask) {
    Boot(500, 50);
    struct Case {
        const char* name;
        double px, py;
        double spin; // degrees this step
        bool falls;
    };
    const Case cases[] = {
        {"far off, above", 500, 50, 5, false},
        {"near, above", 230, 60, 25, false},
        {"near, below but beside its mask", 240, 180, 25, false},
        {"far, below but beside its mask", 240, 250, 5, false},
        {"far, below and under its mask", 215, 250, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAt(c.px, c.py);
        const double before = image_angle(block).Real();
        h.Step();
        EXPECT_DOUBLE_EQ(image_angle(block).Real() - before, c.spin);
        EXPECT_DOUBLE_EQ(saw(block).Real(), c.falls ? 1 : 0);
        EXPECT_DOUBLE_EQ(y(block).Real(), c.falls ? kY + 4 : kY);
    }
    EXPECT_EQ(Played(sndBakFall), 1u);
}

TEST_F(FallingBlock, ItFallsFourPixelsAStepAndLandsWithDriftingSmoke) {
    Boot(215, 250);
    CInstance* talker = Of(oMazzelNPC2).at(0);
    double last = kY;
    bool stopped = false;
    for (int frame = 1; frame < 100; ++frame) {
        h.Step();
        // The talker is dragged along, one step behind the block's move.
        EXPECT_DOUBLE_EQ(y(talker).Real(), last);
        ASSERT_EQ(Played(sndBakLand), 0u);
        const double moved = y(block).Real() - last;
        last = y(block).Real();
        if (moved == 4) continue;
        // Its turned mask was stopped one pixel above the floor; it lands in the next step.
        EXPECT_TRUE(place_meeting(block, block, x(block), last + 1, oSolid));
        stopped = true;
        break;
    }
    ASSERT_TRUE(stopped);
    sys_screen_shake(global) = 0;
    h.Step();
    EXPECT_EQ(Played(sndBakLand), 1u);
    EXPECT_DOUBLE_EQ(sys_screen_shake(global).Real(), 15);
    EXPECT_DOUBLE_EQ(y(block).Real(), last + 4);
    EXPECT_DOUBLE_EQ(hit_s(block).Real(), 1);
    const std::vector<CInstance*> smoke = Of(oSmokeCloud);
    ASSERT_EQ(smoke.size(), 4u);
    for (CInstance* s : smoke) {
        EXPECT_DOUBLE_EQ(xstart(s).Real(), kX);
        EXPECT_DOUBLE_EQ(ystart(s).Real(), last);
        EXPECT_DOUBLE_EQ(spd(s).Real(), 0.86);
        EXPECT_GE(dir(s).Real(), 0);
        EXPECT_LT(dir(s).Real(), 360);
    }
    const double restAngle = image_angle(block).Real();
    h.Step(10);
    EXPECT_DOUBLE_EQ(image_angle(block).Real(), restAngle) << "no spin once landed";
    EXPECT_DOUBLE_EQ(grounded(block).Real(), 1);
    EXPECT_EQ(Played(sndBakLand), 1u);
}

TEST_F(FallingBlock, HitsNeverBreakItAndAHitAloneDoesNotDropIt) {
    Boot(500, 50);
    h.Step();
    Strike(block, 5);
    EXPECT_DOUBLE_EQ(hp(block).Real(), 695);
    const double angle = image_angle(block).Real();
    h.Step();
    EXPECT_DOUBLE_EQ(hp(block).Real(), 700);
    EXPECT_DOUBLE_EQ(sprite_index(block).Real(), sBakBlockHurt);
    EXPECT_DOUBLE_EQ(image_angle(block).Real(), angle) << "frozen, it does not spin";
    Strike(block, 699);
    h.Step(2);
    EXPECT_EQ(Count(oMazzelNPC), 1u);
    EXPECT_DOUBLE_EQ(hp(block).Real(), 700);
    const int free =
        StepUntil([&] { return hurt(block).Real() == 0 && freeze(block).Real() == 0; }, 300);
    ASSERT_GT(free, 0);
    EXPECT_DOUBLE_EQ(sprite_index(block).Real(), sBakBlock2);
    EXPECT_DOUBLE_EQ(saw(block).Real(), 0);
    EXPECT_DOUBLE_EQ(y(block).Real(), kY);
    // The hits took over its `a`; its talker still goes along when it falls.
    PlayerAt(215, 250);
    h.Step(3);
    ASSERT_DOUBLE_EQ(y(block).Real(), kY + 12);
    EXPECT_DOUBLE_EQ(y(Of(oMazzelNPC2).at(0)).Real(), kY + 8);
    EXPECT_DOUBLE_EQ(x(Of(oMazzelNPC2).at(0)).Real(), kX);
}

// The talker with the real conversation: nothing while the block hangs, a sign and the
// conversation once it stands on the floor.
class FallingBlockTalk : public StandingTalkerGame {
  protected:
    void SetUp() override {
        StandingTalkerGame::SetUp();
        Sentences()["dev_dia13"] = "dev_dia13";
        WatchScript("TalkSignDraw", vtl_Script_TalkSignDraw);
        // The controller's gravity, which the block falls by.
        const Hook before = worldSetup;
        worldSetup = [before](CInstance* self, CInstance* other) {
            before(self, other);
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
        };
    }
    size_t SignsBy(CInstance* self) {
        size_t n = 0;
        for (const ScriptCall& call : CallsOf("TalkSignDraw"))
            n += call.self == id(self).Real();
        return n;
    }
};

TEST_F(FallingBlockTalk, ItTalksAndShowsItsSignOnlyOnceTheBlockIsGrounded) {
    for (int32_t at = 160; at < 272; at += 16)
        Place(oSolid, at, 300);
    Place(oMazzelNPC, 200, 200); // hangs centred at (208, 208)
    StartWithPlayer(400, 100);
    ASSERT_EQ(h.Instances(oMazzelNPC).size(), 1u);
    CInstance* block = h.Instances(oMazzelNPC)[0];
    CInstance* talker = h.Instances(oMazzelNPC2).at(0);
    Idle(3);
    EXPECT_EQ(SignsBy(talker), 0u);
    // Asking while it hangs (standing below it sets it falling too).
    EXPECT_FALSE(AskToTalk(talker));
    EXPECT_DOUBLE_EQ(saw(block).Real(), 1);
    for (int i = 0; i < 100 && !(grounded(block).Real() == 1); ++i)
        Idle();
    ASSERT_DOUBLE_EQ(grounded(block).Real(), 1);
    EXPECT_DOUBLE_EQ(x(talker).Real(), x(block).Real());
    Idle(2);
    EXPECT_GT(SignsBy(talker), 0u);
    EXPECT_TRUE(AskToTalk(talker));
    EXPECT_EQ(QueuedWords(), std::vector<std::string>{"dev_dia13"});
}

} // namespace
