// The Duva encounter: the trigger that leaves her remains once she is beaten or else closes
// the arena and brings her controller in; the controller's entrance on its schedule (the
// decoy, the walk along the path part by part, the gathering of the figure at the path's
// end, the roar and the start of the fight); and the controller's side of the fight: each
// keyframe table's speeds and body sprite, the return to the idle loop, and the arena's
// bounds.
#include "DuvaGame.h"
#include "ScriptRecorder.h"
#include "SoundRecorder.h"

#include <map>
#include <vector>

using namespace vtl;

namespace {

const Var species("species"), angle2("angle2");

class DuvaTriggerTest : public DuvaGame {
  protected:
    void SetUp() override {
        DuvaGame::SetUp();
        Inert({oDuvaBoss});
    }
    CInstance* Player() { return players.at(0); }
};

TEST_F(DuvaTriggerTest, OnceDuvaIsBeatenOnlyHerRemainsAreLeft) {
    beaten = 1;
    fellAt = 300;
    Place(DuvaTrigger, 0, 0);
    Place(oPlayer, 200, 240);
    ASSERT_TRUE(StartAt());
    h.Step(3);
    EXPECT_EQ(Count(DuvaTrigger), 0u);
    ASSERT_EQ(Count(oDuvaDeadBody), 1u);
    EXPECT_DOUBLE_EQ(x(Of(oDuvaDeadBody)[0]).Real(), 236);
    EXPECT_DOUBLE_EQ(y(Of(oDuvaDeadBody)[0]).Real(), 112);
    EXPECT_EQ(Count(oFogGate), 0u);
    EXPECT_EQ(Count(oDuvaBoss), 0u);
    EXPECT_TRUE(CallsOf("fadeMusicExt").empty());
}

TEST_F(DuvaTriggerTest, PastX64TheArenaClosesAndPastX128TheBossComes) {
    Place(DuvaTrigger, 0, 0);
    Place(oPlayer, 64, 240);
    ASSERT_TRUE(StartAt());
    h.Step(2);
    EXPECT_EQ(Count(oFogGate), 0u) << "at x 64 itself nothing happens";
    x(Player()) = 65;
    h.Step(3);
    ASSERT_EQ(Count(oFogGate), 1u) << "one gate, however long the player waits";
    CInstance* gate = Of(oFogGate)[0];
    EXPECT_DOUBLE_EQ(x(gate).Real(), 0);
    EXPECT_DOUBLE_EQ(y(gate).Real(), 0);
    EXPECT_DOUBLE_EQ(image_yscale(gate).Real(), 13);
    EXPECT_EQ(Count(DuvaTrigger), 1u);
    EXPECT_EQ(Count(oDuvaBoss), 0u);

    x(Player()) = 128.5;
    h.Step();
    ASSERT_EQ(Count(oDuvaBoss), 1u);
    EXPECT_DOUBLE_EQ(x(Controller()).Real(), 512);
    EXPECT_DOUBLE_EQ(y(Controller()).Real(), 208);
    const std::vector<ScriptCall> fades = CallsOf("fadeMusicExt");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_DOUBLE_EQ(fades[0].args.at(0), 2000);
    EXPECT_EQ(Count(DuvaTrigger), 0u);
    EXPECT_EQ(Count(oFogGate), 1u);
}

TEST_F(DuvaTriggerTest, AGateAlreadyStandingKeepsItFromMakingAnother) {
    Place(oFogGate, 96, 64);
    Place(DuvaTrigger, 0, 0);
    Place(oPlayer, 200, 240); // past both lines at once: the gate check comes first
    ASSERT_TRUE(StartAt());
    h.Step();
    ASSERT_EQ(Count(oFogGate), 1u);
    EXPECT_DOUBLE_EQ(x(Of(oFogGate)[0]).Real(), 96);
    EXPECT_EQ(Count(oDuvaBoss), 1u);
}

// ---- The entrance ----

class DuvaEntrance : public DuvaGame {};

// When each part set out along the path (the first intro at which it follows one), when the
// path ended, and what the schedule did around it.
TEST_F(DuvaEntrance, TheFigureCrawlsInPartByPartRoarsAndTheFightBegins) {
    Place(oDuvaBoss, 512, 208);
    Place(oPlayer, 150, 240);
    PlaceWith(oForestProp, 300, 230, [](CInstance* self, CInstance*) {
        species(self) = "grass";
        angle2(self) = 0;
    });
    ASSERT_TRUE(StartAt());
    CInstance* boss = Controller();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1) << "its creation starts the cutscene";
    EXPECT_DOUBLE_EQ(intro(boss).Real(), 1);
    EXPECT_DOUBLE_EQ(pattern(boss).Real(), 4);
    EXPECT_DOUBLE_EQ(facing(boss).Real(), -1);
    EXPECT_EQ(skeletal_index(boss).Int(), aPPIdle);
    // The parts, bone 8 (the body) to bone 0 (the tail), each hung on the controller.
    const int32_t parts[] = {oPPTail,  oPPPart7, oPPPart6, oPPPart5, oPPPart4,
                             oPPPart3, oPPPart2, oPPPart1, oPPBody};
    for (int32_t k = 0; k < 9; ++k) {
        ASSERT_NE(Bone(k), nullptr) << k;
        EXPECT_EQ(object_index(Bone(k)).Int(), parts[k]) << k;
        EXPECT_DOUBLE_EQ(parent(Bone(k)).Real(), id(boss).Real()) << k;
    }

    std::map<int32_t, double> setOut; // bone -> intro
    double controllerSetOut = -1, decoyAt = -1, roarAt = -1, lastWalkIntro = -1;
    bool cameraFollowed = true;
    double previous = intro(boss).Real();
    for (int frame = 0; frame < 2000 && intro(Controller()).Real() > 0.5; ++frame) {
        const size_t sounds = SoundsPlayed().size();
        // The step sets the camera from where the controller stood before the path moved it.
        const double stoodX = x(boss).Real(), stoodY = y(boss).Real();
        h.Step();
        boss = Controller();
        const double now = intro(boss).Real();
        if (now == 0) {
            EXPECT_DOUBLE_EQ(previous, 1118);
            break;
        }
        if (controllerSetOut < 0 && path_index(boss).Real() >= 0) controllerSetOut = now;
        for (int32_t k = 0; k < 9; ++k)
            if (setOut.count(k) == 0 && path_index(Bone(k)).Real() >= 0) setOut[k] = now;
        if (decoyAt < 0 && Count(oPlayerDecoy) == 1) {
            decoyAt = now;
            EXPECT_DOUBLE_EQ(visible(players.at(0)).Real(), 0) << "the player is hidden";
        }
        if (now > 80 && now < 1000 &&
            (cam_focus(global) != 1 || focus_x(global) != stoodX - 160 ||
             focus_y(global) != stoodY))
            cameraFollowed = false;
        if (now == 1000 && previous < 999) {
            lastWalkIntro = previous;
            // The path's end: the controller steps down to its place and the parts stop.
            EXPECT_DOUBLE_EQ(x(boss).Real(), 240 + 48);
            EXPECT_DOUBLE_EQ(y(boss).Real(), 144 + 48);
            EXPECT_EQ(skeletal_index(boss).Int(), aPPVomit);
            for (int32_t k = 0; k < 9; ++k)
                EXPECT_LT(path_index(Bone(k)).Real(), 0) << k;
        }
        if (now == 1010) {
            // Eight steps later every part stands in its place of the vomit pose.
            for (int32_t k = 0; k < 9; ++k) {
                CInstance* part = Bone(k);
                EXPECT_NEAR(x(part).Real(), x(boss).Real() - skelX(part).Real(), 1e-3) << k;
                EXPECT_NEAR(y(part).Real(), y(boss).Real() + skelY(part).Real(), 1e-3) << k;
                EXPECT_NEAR(imageangle(part).Real(), -skelAngle(part).Real(), 1e-3) << k;
            }
        }
        for (size_t n = sounds; n < SoundsPlayed().size(); ++n)
            if (SoundsPlayed()[n] == sndDuvaScream && roarAt < 0) {
                roarAt = now;
                CInstance* prop = Of(oForestProp).at(0);
                EXPECT_DOUBLE_EQ(can_tween(prop).Real(), 0);
                EXPECT_DOUBLE_EQ(alarm(prop)[1].Real(), 60);
                bool bent = false;
                for (CInstance* tween : Of(oTween))
                    bent = bent || obj(tween).Real() == id(prop).Real();
                EXPECT_TRUE(bent) << "the plant bends in a tween of its own";
            }
        previous = now;
    }
    EXPECT_DOUBLE_EQ(decoyAt, 65);
    EXPECT_DOUBLE_EQ(controllerSetOut, 80);
    const std::map<int32_t, double> expected = {{8, 82},  {7, 84},  {6, 88},  {5, 92}, {4, 96},
                                                {3, 100}, {2, 104}, {1, 108}, {0, 112}};
    EXPECT_EQ(setOut, expected);
    EXPECT_GT(lastWalkIntro, 112) << "the path ends long before intro could reach 1000";
    EXPECT_TRUE(cameraFollowed);
    EXPECT_DOUBLE_EQ(roarAt, 1030);

    // The fight has begun.
    boss = Controller();
    EXPECT_DOUBLE_EQ(intro(boss).Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(cam_focus(global).Real(), 0);
    EXPECT_EQ(Count(oPlayerDecoy), 0u);
    EXPECT_DOUBLE_EQ(visible(players.at(0)).Real(), 1);
    const std::vector<ScriptCall> music = CallsOf("playMusic");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_DOUBLE_EQ(music[0].args.at(0), sndGeyser) << "the boss music";
    // From now on the parts follow the controller.
    h.Step();
    EXPECT_FLOAT_EQ(x(Body()).Real(), x(Controller()).Real() - skelX(Body()).Real());
}

// ---- The controller in the fight ----

class DuvaController : public DuvaGame {};

TEST_F(DuvaController, EachKeyFrameTableSetsItsSpeedAndTheBodysSprite) {
    struct Case {
        int32_t table;
        double speed;
        int32_t bodySprite;
        bool restarts;
        double bodySpeed, partSpeed;
    };
    // aPPAttack changes nothing: what the table before it set stays.
    const Case cases[] = {
        {aPPClawAttack, 0.1, sPPBodyAttack, true, 0.25, 0.15},
        {aPPVomit, 0.1, sPPBodyVomit, true, 0.11, 0.15},
        {aPPVomitBomb, 0.1, sPPBodyVomitBomb, true, 0.13, 0.15},
        {aPPTailSlam, 0.2, sPPBody, true, 0.1, 0.1},
        {aPPAttack, 0.2, sPPBody, false, 0.1, 0.1},
        {aPPIdle, 0.05, sPPBody, false, 0.1, 0.15},
    };
    BootFight(300, 240, false);
    pattern(Controller()) = 99;
    h.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        image_index(Body()) = 3;
        Call(vtl_Script_setSkeletalAnimation, Controller(), Controller(), c.table);
        EXPECT_EQ(skeletal_index(Controller()).Int(), c.table);
        EXPECT_DOUBLE_EQ(skeletal_speed(Controller()).Real(), c.speed);
        EXPECT_EQ(sprite_index(Body()).Int(), c.bodySprite);
        EXPECT_DOUBLE_EQ(image_index(Body()).Real(), c.restarts ? 0 : 3);
        EXPECT_FLOAT_EQ(image_speed(Body()).Real(), c.bodySpeed);
        for (int32_t k = 0; k < 8; ++k)
            EXPECT_FLOAT_EQ(image_speed(Bone(k)).Real(), c.partSpeed) << k;
    }
}

TEST_F(DuvaController, AnActionPlaysOnceAndTheFigureGoesBackToItsIdleLoop) {
    BootFight(300, 240, false);
    pattern(Controller()) = 99; // no pattern: the figure only plays
    Call(vtl_Script_setSkeletalAnimation, Controller(), Controller(), aPPClawAttack);
    // Seven rows at 0.1: the last row is entered about 60 updates later.
    h.Step(55);
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPClawAttack);
    h.Step(10);
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPIdle);
    EXPECT_DOUBLE_EQ(skeletal_speed(Controller()).Real(), 0.05);
    // The idle loop plays on by itself.
    h.Step(200);
    EXPECT_EQ(skeletal_index(Controller()).Int(), aPPIdle);
}

TEST_F(DuvaController, APatternWithoutAScriptOnlyCountsAndTheArenaHoldsTheController) {
    struct Case {
        double from, to;
    };
    // The room is 640 wide: x stays within 32 .. 512.
    const Case cases[] = {{10, 32}, {300, 300}, {600, 512}};
    BootFight(300, 240, false);
    pattern(Controller()) = 99;
    step(Controller()) = 0;
    h.Step(5);
    EXPECT_DOUBLE_EQ(Step(), 5);
    EXPECT_DOUBLE_EQ(Pattern(), 99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        x(Controller()) = c.from;
        h.Step();
        EXPECT_DOUBLE_EQ(x(Controller()).Real(), c.to);
        EXPECT_FLOAT_EQ(x(Body()).Real(), c.to - skelX(Body()).Real()) << "the body follows";
    }
}

} // namespace
