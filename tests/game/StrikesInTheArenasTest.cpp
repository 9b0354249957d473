// Where the foes' attacks strike in the arenas as the game ships them: each fight's arena
// entered as the fights suite enters it (a new game from the program's own way in, the fights
// before won, in through the exit from the room before, up to the trigger, the intro read
// through), the fight under way with the game's own camera and controller, and then, for each
// row, the attack made as its maker makes it (where the maker puts it: over the room's top, at
// the boss, at the view's corner), with the heroine held standing or crouched on her floor
// where it is meant to land. The row's attack (or what it turns into) must call the game's hit
// routine on her in the steps where it strikes; the boss fights on meanwhile, and its other
// attacks are not counted.
#include "ArenaStrikeKinds.h"
#include "BossFights.h"
#include "ScriptRecorder.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var x_vel_of("x_vel"), y_vel_of("y_vel"), imageangle("imageangle"),
    target_angle("target_angle"), hspeed("hspeed"), object_index("object_index"),
    view_xview("view_xview"), view_yview("view_yview"), player_hp_of("player_hp"),
    player_maxhp_of("player_maxhp"), player_invul_of("player_invul"), facing_of("facing");

class StrikesInTheArenas;

// One row: the fight whose arena it is played in, the boss the maker is (or the first boss
// there), where she stands (given the boss and the view's corner), standing or crouched, the
// attack made (given her x), and the kinds it turns into that strike for it; it must strike in
// some of the steps `first` .. `last` after it was made, and in no other of `last` + 30.
struct ArenaRow {
    const char* what;
    int32_t kind; // the kind of the foes' side the row is for
    const char* fight;
    int32_t maker;
    std::function<double(CInstance* boss, double viewX)> herX;
    bool crouched;
    std::function<CInstance*(StrikesInTheArenas& t, CInstance* boss, double herX, double viewX,
                             double viewY)>
        make;
    std::vector<int32_t> turnsInto;
    int first, last;
};

class StrikesInTheArenas : public BossFightGame, public virtual UnhurtOnTheRoad {
  public:
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(main, main, px, py, object);
        return h.Find(made.Int());
    }

  protected:
    // Enters the arena of fight `name` as the fights suite does and waits for the fight to be
    // under way: a boss of it there, no scene, no talk.
    const Fight* IntoTheFight(const char* name) {
        const Fight* f = nullptr;
        for (const Fight& each : Fights())
            if (std::string(each.name) == name) f = &each;
        if (!f) {
            ADD_FAILURE() << "no fight " << name;
            return nullptr;
        }
        Start();
        ComeInThroughTheExit(*f);
        if (HasFatalFailure()) return nullptr;
        std::string why;
        if (!ToTheTrigger(*f, &why)) {
            ADD_FAILURE() << why;
            return nullptr;
        }
        for (int frame = 0; frame < kFramesToTheFight; ++frame) {
            if (Under(*f)) return f;
            if (!TalkFrame(frame)) {
                Hold({});
                h.Step();
            }
            KeepHerUp();
        }
        ADD_FAILURE() << "the fight with " << name << " never came under way";
        return nullptr;
    }
    bool Under(const Fight& f) const {
        return BossCount(f) > 0 && cutscene(global) == 0 && dialog(global) == 0;
    }
    void KeepHerUp() {
        player_hp_of(global) = player_maxhp_of(global);
        player_invul_of(global) = 0;
    }

    // Plays row `r` in the arena now: the steps in which it struck her.
    std::set<int> Play(const ArenaRow& r) {
        std::set<int> struck;
        const std::vector<CInstance*> bosses = h.Instances(r.maker);
        if (bosses.empty()) {
            ADD_FAILURE() << "no maker there";
            return struck;
        }
        CInstance* boss = bosses[0];
        const double vx = view_xview(main)[0].Real(), vy = view_yview(main)[0].Real();
        const double herX = r.herX(boss, vx);
        Stand(herX, y(Player()).Real() - 48);
        const double feet = y(Player()).Real();
        CInstance* attack = r.make(*this, boss, herX, vx, vy);
        if (!attack) {
            ADD_FAILURE() << "nothing made";
            return struck;
        }
        const double made = id(attack).Real();
        int step = 0;
        HookScript(vtl_Script_playerHit, [&](CInstance* self) {
            const double who = id(self).Real();
            const int32_t kind = object_index(self).Int();
            if (who == made || (who > made && std::count(r.turnsInto.begin(), r.turnsInto.end(),
                                                         kind) > 0))
                struck.insert(step);
        });
        for (step = 1; step <= r.last + 30; ++step) {
            CInstance* p = Player();
            if (!p) break;
            x(p) = herX;
            y(p) = feet;
            KeepHerUp();
            if (r.crouched)
                Hold({&key_down});
            else
                Hold({});
            h.Step();
        }
        RemoveScriptHook(vtl_Script_playerHit);
        Hold({});
        return struck;
    }

    static constexpr int kFramesToTheFight = 3000;
};

const ArenaRow kRows[] = {
    // The choir's rain: each drop is made 16 over the room's top about the spot she stood at
    // and falls on her there, the view at the room's top as the camera keeps it.
    {"the choir's rain drop, standing", oChoirRain, "Choir", oChoirBoss,
     [](CInstance*, double vx) { return vx + 120; }, false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {}, 1, 30},
    {"the choir's rain drop, crouched", oChoirRain, "Choir", oChoirBoss,
     [](CInstance*, double vx) { return vx + 200; }, true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {}, 1, 30},
    // The Arsonist's orb, thrown from 16 over his feet away from his facing at 3 pixels a
    // step, brakes to a hover once she is within 50 pixels of it and bursts into its pillar
    // where it hovers: she stands where it comes to hover, 24 pixels out from him.
    {"the Arsonist's orb", oArsonistProjectile, "Arsonist", oArsonistBoss,
     [](CInstance* b, double) { return x(b).Real() - 24 * facing_of(b).Real(); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* orb = t.Make(oArsonistProjectile, x(b).Real(), y(b).Real() - 16);
         hspeed(orb) = -3 * facing_of(b).Real();
         return orb;
     },
     {oArsonistPillar}, 1, 300},
    // Verazuva's fast arrow, shot down from where she is at 14 pixels a step, on her under it.
    {"Verazuva's fast arrow", oMagArrow2, "ZidivuAndVerazuva", oMagBoss,
     [](CInstance* b, double) { return x(b).Real(); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* arrow = t.Make(oMagArrow2, x(b).Real(), y(b).Real());
         y_vel_of(arrow) = 14;
         imageangle(arrow) = 170;
         return arrow;
     },
     {}, 1, 60},
    // A meteor's spawner, made at 128 and 68 from the view's corner as Rudodoz's pattern makes
    // it, looses its meteor straight down a second later, on her under it.
    {"Rudodoz's meteor, loosed by its spawner", RudodozMeteorAttack, "SecondRudodoz", oRudodoz,
     [](CInstance*, double vx) { return vx + 128; }, false,
     [](StrikesInTheArenas& t, CInstance*, double, double vx, double vy) {
         CInstance* spawner = t.Make(RudodozMeteorBoss, vx + 128, vy + 68);
         target_angle(spawner) = 270;
         return spawner;
     },
     {RudodozMeteorAttack}, 60, 120},
};

// Every kind the table of made attacks leaves to this suite has a row here.
TEST(StrikesInTheArenasKinds, EveryKindLeftToTheArenasHasARowThere) {
    for (int32_t kind : kArenaStrikeKinds) {
        bool found = false;
        for (const ArenaRow& r : kRows)
            found = found || r.kind == kind;
        EXPECT_TRUE(found) << "kind " << kind;
    }
}

class StrikesInTheArena : public StrikesInTheArenas, public testing::WithParamInterface<const char*> {};

TEST_P(StrikesInTheArena, EachAttackMeetsHerWhereAndWhenItStrikes) {
    const char* fight = GetParam();
    const Fight* f = IntoTheFight(fight);
    ASSERT_NE(f, nullptr);
    for (const ArenaRow& r : kRows) {
        if (std::string(r.fight) != fight) continue;
        SCOPED_TRACE(r.what);
        const std::set<int> struck = Play(r);
        if (struck.empty()) {
            ADD_FAILURE() << "it never met her";
            continue;
        }
        EXPECT_GE(*struck.begin(), r.first)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
        EXPECT_LE(*struck.rbegin(), r.last)
            << "struck in steps " << *struck.begin() << " to " << *struck.rbegin();
    }
}

std::string ArenaName(const testing::TestParamInfo<const char*>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(Arenas, StrikesInTheArena,
                         testing::Values("Choir", "Arsonist", "ZidivuAndVerazuva", "SecondRudodoz"),
                         ArenaName);

} // namespace
