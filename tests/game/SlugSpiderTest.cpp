// The slug spider: noticing the player ahead only, the charge that ends in an explosion
// which also ends the spider, the stab with its owned box, hits interrupting a charge and
// its two-hit stagger.
#include "FoeRoomGame.h"

#include <cmath>
#include <vector>

using namespace vtl;

namespace {

const Var alert("alert"), flag("flag"), can_atk("can_atk"), step("step"), alarm("alarm"),
    attack_object("attack_object"), parent("parent"), blast_scale("blast_scale"), xstart("xstart"),
    ystart("ystart"), mask_index("mask_index");

class SlugSpider : public FoeRoomGame {
  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({chargefx1, chargefxring, oFxDarkExplosion, oSmokeCloud});
    }
    // A floor under row `y`, where a spider's feet stand.
    void Floor(int32_t y) { Solid(0, y, 40, 1); }
    // A spider at (x, y) facing `dir`, alert from the start when `awake`.
    void PlaceSpider(int32_t x, int32_t y, double dir, bool awake) {
        PlaceWith(oSlugSpider, x, y, [dir, awake](CInstance* self, CInstance*) {
            facing(self) = dir;
            if (awake) alert(self) = 1;
        });
    }
    CInstance* SpiderAt(double xs) {
        for (CInstance* s : Of(oSlugSpider))
            if (xstart(s).Real() == xs) return s;
        return nullptr;
    }
    size_t CountAt(int32_t object, double px, double py) {
        size_t n = 0;
        for (CInstance* i : Of(object))
            n += std::abs(x(i).Real() - px) < 1e-9 && std::abs(y(i).Real() - py) < 1e-9 ? 1 : 0;
        return n;
    }
};

// Only a player inside the 280-pixel box ahead wakes it; a spider facing away stays idle.
TEST_F(SlugSpider, ItNoticesThePlayerOnlyInTheLongBoxAhead) {
    struct Case {
        double facing, playerOffset, alert;
    };
    const Case cases[] = {
        {1, 200, 1},   // ahead, well inside
        {1, -60, 0},   // behind
        {-1, -200, 1}, // ahead of a spider facing left
        {-1, 60, 0},   // behind it
        {1, 300, 0},   // past the box's far end
    };
    int32_t row = 40;
    for (const Case& c : cases) {
        Floor(row);
        PlaceSpider(300, row, c.facing, false);
        Place(oPlayer, static_cast<int32_t>(300 + c.playerOffset), row);
        row += 90;
    }
    ASSERT_TRUE(StartAt());
    h.Step(3);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        CInstance* s = nullptr;
        for (CInstance* each : Of(oSlugSpider))
            if (ystart(each).Real() == 40 + 90.0 * static_cast<double>(i)) s = each;
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(alert(s).Real(), cases[i].alert);
        // An idle spider's cycle stays put.
        if (cases[i].alert == 0) {
            EXPECT_DOUBLE_EQ(step(s).Real(), 0);
        }
    }
}

// The charge roll: it stops, shows the charge effects centred by its facing, and 80 steps
// later explodes; its own blast ends it at the next step, paid but not counted as a kill.
TEST_F(SlugSpider, AChargeExplodesAfter80StepsAndTheBlastEndsTheSpider) {
    struct Case {
        int32_t x;
        double facing;
        int32_t player;
    };
    const Case cases[] = {{100, 1, 118}, {400, -1, 386}};
    Floor(200);
    for (const Case& c : cases) {
        PlaceSpider(c.x, 200, c.facing, true);
        Place(oPlayer, c.player, 200);
    }
    ASSERT_TRUE(StartAt());
    h.QueueRandom({0.5, 0.5}); // ceil(random(7)) = 1 for both
    h.Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* s = SpiderAt(c.x);
        ASSERT_NE(s, nullptr);
        EXPECT_DOUBLE_EQ(flag(s).Real(), 1);
        EXPECT_DOUBLE_EQ(can_atk(s).Real(), 0);
        EXPECT_DOUBLE_EQ(x_vel(s).Real(), 0);
        EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sSlugSpiderIdle);
        EXPECT_DOUBLE_EQ(alarm(s)[0].Real(), 80);
        const double fx = c.x - 8 + c.facing;
        EXPECT_EQ(CountAt(chargefx1, fx, 184), 1u);
        EXPECT_EQ(CountAt(chargefxring, fx, 184), 1u);
    }
    EXPECT_EQ(Count(oSlugSpiderAttack), 0u);
    // The charge goes on without the player (who would pick the coins up).
    for (size_t i = 0; i < players.size(); ++i)
        x(players[i]) = 600 + 10 * static_cast<double>(i);
    h.Step(79);
    EXPECT_EQ(Played(sndRudodozExplosion), 0u);
    EXPECT_EQ(Count(oBombBlast), 0u);
    // The first explosion's first cloud: y + 10 - 4, x + 30 - 5 (the y pair drawn first).
    h.QueueRandom({10, 4, 30, 5});
    h.Step();
    EXPECT_EQ(Played(sndRudodozExplosion), 2u);
    const std::vector<CInstance*> blasts = Of(oBombBlast);
    ASSERT_EQ(blasts.size(), 2u);
    for (CInstance* b : blasts) {
        EXPECT_DOUBLE_EQ(dmg(b).Real(), 30);
        EXPECT_DOUBLE_EQ(blast_scale(b).Real(), 2);
    }
    EXPECT_EQ(Count(oFxDarkExplosion), 120u);
    EXPECT_EQ(Count(oSmokeCloud), 40u);
    EXPECT_EQ(CountAt(oFxDarkExplosion, 125, 206) + CountAt(oFxDarkExplosion, 425, 206), 1u);
    for (int32_t fx : {oFxDarkExplosion, oSmokeCloud})
        for (CInstance* i : Of(fx)) {
            const double home = x(i).Real() < 250 ? 100 : 400;
            EXPECT_LE(std::abs(x(i).Real() - home), 48);
            EXPECT_LE(std::abs(y(i).Real() - 200), 48);
        }
    for (const Case& c : cases) {
        CInstance* s = SpiderAt(c.x);
        ASSERT_NE(s, nullptr);
        EXPECT_LT(hp(s).Real(), 0);
        EXPECT_DOUBLE_EQ(step(s).Real(), -60 + 1); // the step after the alarm counts once
        EXPECT_DOUBLE_EQ(flag(s).Real(), 0);
    }
    h.Step();
    EXPECT_EQ(Count(oSlugSpider), 0u);
    EXPECT_GE(Count(oMoney), 14u);
    EXPECT_LE(Count(oMoney), 20u);
    EXPECT_DOUBLE_EQ(vtl::event[73].Real(), 0);
}

// Otherwise it stabs: a box of its own whose parent is the spider, gone with the spider.
TEST_F(SlugSpider, TheOtherRollsStabWithABoxTheSpiderOwns) {
    Floor(200);
    PlaceSpider(100, 200, 1, true);
    Place(oPlayer, 118, 200);
    ASSERT_TRUE(StartAt());
    h.QueueRandom({6.5}); // ceil = 7
    h.Step();
    CInstance* s = SpiderAt(100);
    ASSERT_NE(s, nullptr);
    const std::vector<CInstance*> boxes = Of(oSlugSpiderAttack);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(attack_object(s).Real(), id(boxes[0]).Real());
    EXPECT_DOUBLE_EQ(parent(boxes[0]).Real(), id(s).Real());
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sSlugSpiderStab);
    EXPECT_DOUBLE_EQ(flag(s).Real(), 0);
    EXPECT_DOUBLE_EQ(can_atk(s).Real(), 0);
    EXPECT_LT(alarm(s)[0].Real(), 0);
    EXPECT_TRUE(Of(chargefx1).empty());
    // Destroyed during the stab, it takes its box with it.
    hp(s) = 0;
    h.Step();
    EXPECT_EQ(Count(oSlugSpider), 0u);
    EXPECT_EQ(Count(oSlugSpiderAttack), 0u);
}

// Let go over a floor, it comes to stand on it on its feet, and its front box and its stab
// rise from there: the heroine on that floor in front of it, clear of its body, standing or
// crouched, is found by the box and met by the stab low over the floor, on either side.
TEST_F(SlugSpider, ItStandsOnItsFloorAndItsStabMeetsTheHeroineThereInFrontOfIt) {
    struct Case {
        double facing;
        int32_t player; // her x: clear of its body, inside its front box
        bool crouched;
    };
    const Case cases[] = {{1, 124, false}, {-1, 76, false}, {1, 124, true}, {-1, 76, true}};
    constexpr int32_t kGround = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "facing " << c.facing << (c.crouched ? ", crouched" : ""));
        StartOver();
        Floor(kGround);
        PlaceSpider(100, kGround - 40, c.facing, false); // let go over the floor
        Place(oPlayer, 600, kGround);
        ASSERT_TRUE(StartAt());
        PlayerReady();
        h.Step(40);
        CInstance* s = Of(oSlugSpider).at(0);
        EXPECT_DOUBLE_EQ(bbox_bottom(s).Real(), kGround - 1) << "not on the floor";
        EXPECT_DOUBLE_EQ(y(s).Real(), kGround) << "not on its feet";
        // She is in front of it, crouched (in the mask her step gives her then) or standing,
        // and it wakes.
        CInstance* her = players.at(0);
        x(her) = c.player;
        if (c.crouched) mask_index(her) = sPlayerCrouchMask;
        alert(s) = 1;
        const double before = player_hp(global).Real();
        h.QueueRandom({6.5}); // ceil = 7: the stab
        h.Step();
        const std::vector<CInstance*> boxes = Of(oSlugSpiderAttack);
        ASSERT_EQ(boxes.size(), 1u) << "its front box missed her";
        const Value stab = id(boxes[0]);
        const double harm = dmg(boxes[0]).Real();
        for (int frame = 0;
             frame < 60 && Exists(stab.Real()) && player_hp(global).Real() == before; ++frame)
            h.Step();
        EXPECT_DOUBLE_EQ(before - player_hp(global).Real(), harm) << "the stab passed her by";
    }
}

// One blow only marks it (the second within the window staggers); the stagger removes a
// pending explosion for good.
TEST_F(SlugSpider, ItsFirstHitDoesNotStaggerButAStaggerCancelsTheCharge) {
    Floor(200);
    PlaceSpider(100, 200, 1, true);
    Place(oPlayer, 118, 200);
    ASSERT_TRUE(StartAt());
    h.QueueRandom({0.5});
    h.Step();
    CInstance* s = SpiderAt(100);
    ASSERT_NE(s, nullptr);
    ASSERT_DOUBLE_EQ(flag(s).Real(), 1);
    Strike(s);
    h.Step();
    EXPECT_DOUBLE_EQ(hurt(s).Real(), 0);
    EXPECT_DOUBLE_EQ(freeze(s).Real(), 0);
    EXPECT_DOUBLE_EQ(flag(s).Real(), 1);
    EXPECT_GT(alarm(s)[0].Real(), 0);
    Strike(s);
    x(players.at(0)) = 600; // no new attack after the hurt time
    h.Step();
    EXPECT_GT(hurt(s).Real(), 0);
    EXPECT_DOUBLE_EQ(alarm(s)[0].Real(), -1);
    EXPECT_DOUBLE_EQ(flag(s).Real(), 0);
    EXPECT_DOUBLE_EQ(can_atk(s).Real(), 1);
    EXPECT_DOUBLE_EQ(step(s).Real(), 0);
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sSlugSpiderHurt);
    h.Step(120);
    EXPECT_EQ(Played(sndRudodozExplosion), 0u);
    EXPECT_EQ(Count(oBombBlast), 0u);
    EXPECT_EQ(Count(oSlugSpider), 1u);
}

// Alert and free, it turns toward the player and crawls at 15 of each 60-step turn.
TEST_F(SlugSpider, AnAlertSpiderCrawlsTowardThePlayerEachTurn) {
    Floor(200);
    PlaceSpider(300, 200, 1, true);
    Place(oPlayer, 150, 200);
    ASSERT_TRUE(StartAt());
    CInstance* s = SpiderAt(300);
    ASSERT_NE(s, nullptr);
    h.Step(14);
    EXPECT_DOUBLE_EQ(x_vel(s).Real(), 0);
    EXPECT_DOUBLE_EQ(facing(s).Real(), 1);
    h.Step();
    EXPECT_DOUBLE_EQ(facing(s).Real(), -1);
    EXPECT_DOUBLE_EQ(x_vel(s).Real(), -0.5);
    EXPECT_DOUBLE_EQ(sprite_index(s).Real(), sSlugSpiderWalk);
    h.Step(45);
    EXPECT_DOUBLE_EQ(step(s).Real(), 0);
    EXPECT_LT(x(s).Real(), 300 - 10);
}

} // namespace
