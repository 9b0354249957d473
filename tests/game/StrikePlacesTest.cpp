// Where the foes' attacks strike: every damaging kind of every fight, and the ordinary foes'
// attacks, made as their makers make them over an arena floor whose top is at y 224 (the
// floor of every 240-high arena), with the heroine standing (or crouched) on that floor where
// the attack is meant to land. Each must take her health in the steps where it strikes, and
// in no other; the kinds that never reach the floor are listed apart, with why.
#include "FoeRoomGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var parent("parent"), mask_index("mask_index"), image_xscale("image_xscale"),
    image_speed("image_speed"), buffed("buffed"), step("step"), player_invul("player_invul"),
    radius("radius"), angle("angle"), spd("spd");

constexpr double kFloor = 224; // the top of the arena's floor, where her feet are

class StrikePlaces : public FoeRoomGame {
  public:
    // A boss the attacks read (inert: it only stands there), at (x, y) facing `side`.
    void Boss(int32_t object, double bx, double by, double side) {
        PlaceWith(object, static_cast<int32_t>(bx), static_cast<int32_t>(by),
                  [side](CInstance* self, CInstance*) {
                      facing(self) = side;
                      buffed(self) = 0;
                  });
    }
    CInstance* BossOf(int32_t object) const { return Of(object).at(0); }
    // Makes an instance of `object` at (x, y) now, its create run, as a pattern would.
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(strike, strike, px, py, object);
        return h.Find(made.Int());
    }

  protected:
    void SetUp() override {
        FoeRoomGame::SetUp();
        Inert({oRodoriBoss, oBossDeva, oRudodoz, oSmokeCloud, chargefx1, chargefxring,
               oFxRedCircle, RudodozMeteorFx, RudodozMeteorFx2, RudodozMeteorFx3, oEnemyCurse});
        room.width = 640;
        room.height = 240;
        UseView(0, 0);
        Solid(0, static_cast<int32_t>(kFloor), 40, 1);
    }
};

// One attack as the text lays it out: made by `make` (with the heroine and the room in place),
// struck at `herX` on the floor, standing or crouched, in some of the steps `first` .. `last`
// after it was made and in no other (all of them where `every`).
struct Landing {
    const char* what;
    std::function<CInstance*(StrikePlaces&)> make;
    double herX;
    bool crouched;
    int first, last;
    bool every = false;
    // The bosses the attack reads: (object, x, y, facing), placed before the boot.
    std::vector<std::vector<double>> bosses = {};
    // Steps watched after `last` in which it must not strike (0: it rests where it struck, on
    // her, and strikes on).
    int after = 30;
};

// Rodori stands at (160, 208): its position is the middle of its 32-high body, its feet on the
// floor. Deva stands at (160, 208), her position at the top of her 16-high body.
const Landing kLandings[] = {
    // The bolt falls from 32 over the room's top, around her x, and strikes in its steps 50 to
    // 54 only; she is met standing or crouched under it.
    {"Rodori's bolt over her, standing",
     [](StrikePlaces& t) { return t.Make(oRodoriThunder, 100, -32); }, 100, false, 50, 54, true,
     {{oRodoriBoss, 260, 208, 1}}},
    {"Rodori's bolt beside her, crouched",
     [](StrikePlaces& t) { return t.Make(oRodoriThunder, 110, -32); }, 100, true, 50, 54, true,
     {{oRodoriBoss, 260, 208, 1}}},
    // The shock wave, made 112 over the boss where its leap lands, strikes from the start of its
    // one animation pass over the landing and beside it.
    {"Rodori's shock wave beside the landing",
     [](StrikePlaces& t) { return t.Make(oRodoriAOE, 160, 208 - 112); }, 200, false, 1, 5, false,
     {{oRodoriBoss, 160, 208, 1}}},
    {"Rodori's shock wave, crouched under it",
     [](StrikePlaces& t) { return t.Make(oRodoriAOE, 160, 208 - 112); }, 130, true, 1, 5, false,
     {{oRodoriBoss, 160, 208, 1}}},
    // The ground slash, made at the boss when she is 16 to 112 pixels in front of it, cuts from
    // its first sound (frame 5 reached) to its second (frame 14).
    {"Rodori's ground slash in front of it",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     100, false, 14, 47, false, {{oRodoriBoss, 160, 208, 1}}},
    {"Rodori's ground slash, facing right, crouched",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     250, true, 14, 47, false, {{oRodoriBoss, 160, 208, -1}}},
    {"Rodori's air slash in front of it",
     [](StrikePlaces& t) {
         CInstance* sword = t.Make(oRodoriSwordAttack2, 160, 208);
         parent(sword) = StrikePlaces::id(t.BossOf(oRodoriBoss));
         return sword;
     },
     90, false, 1, 25, false, {{oRodoriBoss, 160, 208, 1}}},
    // A pillar is made 20 left of and 48 over each block's point (Deva's position) and stands on
    // the floor beside the block for its one animation pass.
    {"Deva's pillar beside its block",
     [](StrikePlaces& t) { return t.Make(energypillar_fx, 160 + 32 - 20, 208 - 48); }, 200,
     false, 1, 5},
    {"Deva's pillar, crouched",
     [](StrikePlaces& t) { return t.Make(energypillar_fx, 160 - 32 - 20, 208 - 48); }, 116, true,
     1, 5},
    // The blocks rise from her position beside her, 4 pixels a step, harmful while they rise.
    {"Deva's stone block beside her",
     [](StrikePlaces& t) {
         CInstance* block = t.Make(oDevaBakBlock, 160 + 16, 208);
         StrikePlaces::y_vel(block) = -4;
         return block;
     },
     180, true, 1, 2},
    // The orbs of her ring circle 8 under her position at 12 to 48 pixels.
    {"Deva's orb ring about her",
     [](StrikePlaces& t) {
         CInstance* orb = t.Make(DevaOrb1, 160, 208);
         radius(orb) = 36;
         angle(orb) = 0;
         return orb;
     },
     196, false, 1, 150, false, {{oBossDeva, 160, 208, 1}}},
    // Her aimed shot flies at her feet at 2 pixels a step, brakes once she is near and bursts
    // into three blasts about where it stopped.
    {"Deva's aimed shot and its blasts",
     [](StrikePlaces& t) {
         CInstance* shot = t.Make(DevaAtk1, 160, 208);
         angle(shot) = point_direction(160, 208, 240, kFloor);
         motion_set(shot, shot, angle(shot), 2);
         spd(shot) = 2;
         return shot;
     },
     240, false, 30, 85},
    // A press hung under the top drops straight on her once she is under its right side, at 4
    // pixels a step, and rests on the floor where she stands.
    {"a press hung over her",
     [](StrikePlaces& t) { return t.Make(oPress, 152, 16); }, 163, false, 40, 120, false, {}, 0},
    {"a press hung over her, crouched",
     [](StrikePlaces& t) { return t.Make(oPress, 152, 16); }, 163, true, 40, 120, false, {}, 0},
    // A castle press sends its probes out every third step; the one sent down finds her under
    // it and the press flies down that line at 6 pixels a step.
    {"a castle press hung over her",
     [](StrikePlaces& t) { return t.Make(oStalkerPress, 152, 16); }, 160, false, 40, 120, false, {},
     0},
};

TEST(StrikePlacesTable, EveryRowIsAStrike) {
    for (const Landing& s : kLandings)
        EXPECT_LE(s.first, s.last) << s.what;
}

TEST_F(StrikePlaces, EachAttackTakesHerHealthWhereAndWhenItStrikes) {
    for (const Landing& s : kLandings) {
        SCOPED_TRACE(s.what);
        StartOver();
        Place(oPlayer, static_cast<int32_t>(s.herX), static_cast<int32_t>(kFloor));
        for (const std::vector<double>& b : s.bosses)
            Boss(static_cast<int32_t>(b[0]), b[1], b[2], b[3]);
        ASSERT_TRUE(StartAt());
        PlayerReady();
        CInstance* her = Of(oPlayer).at(0);
        if (s.crouched) mask_index(her) = sPlayerCrouchMask;
        CInstance* attack = s.make(*this);
        ASSERT_NE(attack, nullptr);
        const double attackId = id(attack).Real();
        std::set<int> struck;
        for (int n = 1; n <= s.last + s.after && Exists(attackId); ++n) {
            x(her) = s.herX;
            y(her) = kFloor;
            player_invul(global) = 0;
            player_hp(global) = 100;
            h.Step();
            if (player_hp(global).Real() < 100) struck.insert(n);
        }
        ASSERT_FALSE(struck.empty()) << "it never met her";
        EXPECT_GE(*struck.begin(), s.first) << "struck in steps " << *struck.begin() << " to "
                                            << *struck.rbegin();
        EXPECT_LE(*struck.rbegin(), s.last) << "struck in steps " << *struck.begin() << " to "
                                            << *struck.rbegin();
        if (s.every) EXPECT_EQ(struck.size(), static_cast<size_t>(s.last - s.first + 1));
    }
}

} // namespace
