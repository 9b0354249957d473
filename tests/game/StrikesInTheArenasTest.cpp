// Where the foes' attacks strike in the arenas as the game ships them: each fight's arena
// entered as the fights suite enters it (a new game from the program's own way in, the fights
// before won, in through the exit from the room before, up to the trigger, the intro read
// through), the fight under way with the game's own camera and controller, and then, for each
// row, the attack made as its maker makes it (where the maker puts it: over the room's top, at
// the boss, at the view's corner), with the heroine held standing or crouched on her floor
// where it is meant to land. The row's attack (or what it turns into: what it makes, as the
// game's instance_create reports its maker) must call the game's hit routine on her in the
// steps where it strikes; the boss fights on meanwhile, and its other attacks are not counted.
#include "ArenaStrikeKinds.h"
#include "BossFights.h"
#include "BuiltinRecorder.h"
#include "FinalFight.h"
#include "ScriptRecorder.h"
#include "UnhurtOnTheRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace walker;

namespace {

const Var x_vel_of("x_vel"), y_vel_of("y_vel"), imageangle("imageangle"),
    target_angle("target_angle"), hspeed("hspeed"), object_index("object_index"),
    view_xview("view_xview"), view_yview("view_yview"), player_hp_of("player_hp"),
    player_maxhp_of("player_maxhp"), player_invul_of("player_invul"), facing_of("facing"),
    type_of("type"), angle_of("angle"), spd_of("spd"), hv_of("hv"), hp_of("hp"),
    phase_of("phase"), pattern_of("pattern"), ignores_of("can_ignore_dmg"), scene_of("cutscene");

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
    std::function<double(CInstance* boss, double viewX, double feet)> herX;
    bool crouched;
    std::function<CInstance*(StrikesInTheArenas& t, CInstance* boss, double herX, double viewX,
                             double viewY)>
        make;
    std::vector<int32_t> turnsInto;
    int first, last;
    // Whether the attack made counts itself (else only what it turns into).
    bool itself = true;
};

class StrikesInTheArenas : public FinalFightGame,
                           public BossFightGame,
                           public virtual UnhurtOnTheRoad {
  public:
    CInstance* Make(int32_t object, double px, double py) {
        const Value made = instance_create(main, main, px, py, object);
        return h.Find(made.Int());
    }

    CInstance* Her() const { return Player(); }

  protected:
    // The Queen's room as the final fight's suite comes to it (a new game, the castle's save
    // room, the tea taken for her last form, her room's exit) and her opening played through;
    // for her last form her first one is then brought down at once (its hit points set below
    // 12 at each of its two phases) and the last one waited for until it has faded in.
    bool IntoTheQueensFight(bool last) {
        Start();
        PlayTheIntro(1);
        if (HasFatalFailure()) return false;
        GoTo(rmCastle01, 280, kFloor);
        if (HasFatalFailure()) return false;
        if (last) AnswerTheTea(true);
        if (HasFatalFailure()) return false;
        std::string why;
        const std::optional<ExitRow> e = ExitTo(rmCastle02);
        if (!e || !Take(*e, &why)) {
            ADD_FAILURE() << "into the Queen's room: " << why;
            return false;
        }
        MeetTheQueen();
        if (HasFatalFailure()) return false;
        if (!last) return true;
        for (int frame = 0; frame < kFramesToTheLastForm; ++frame) {
            const std::vector<CInstance*> first = h.Instances(oQueenBoss1);
            if (!first.empty() && pattern_of(first[0]) != 7 && pattern_of(first[0]) != 8 &&
                hp_of(first[0]) >= 12)
                hp_of(first[0]) = 11;
            const std::vector<CInstance*> second = h.Instances(oQueenBoss2);
            if (!second.empty() && ignores_of(second[0]) == 0 && scene_of(global) == 0)
                return true;
            Frame(key_confirm(global).Int());
            KeepHerUp();
        }
        ADD_FAILURE() << "her last form never came";
        return false;
    }

    // Enters the arena of fight `name` as the fights suite does and waits for the fight to be
    // under way: a boss of it there, no scene, no talk.
    // The arena of `name` (a fight of the fights suite, "Queen" or "LastQueen"), the fight
    // under way there for kSettle frames, as a player meets it (the camera settled on the
    // fight as its rule places it).
    bool IntoTheArena(const std::string& name) {
        const bool in = name == "Queen" || name == "LastQueen"
                            ? IntoTheQueensFight(name == "LastQueen")
                            : IntoTheFight(name.c_str()) != nullptr;
        if (!in) return false;
        for (int frame = 0; frame < kSettle; ++frame) {
            Hold({});
            h.Step();
            KeepHerUp();
        }
        return Player() != nullptr;
    }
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
        return BossCount(f) > 0 && scene_of(global) == 0 && dialog(global) == 0;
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
        const double herX = r.herX(boss, vx, y(Player()).Real());
        Stand(herX, y(Player()).Real() - 48);
        const double feet = y(Player()).Real();
        CInstance* attack = r.make(*this, boss, herX, vx, vy);
        if (!attack) {
            ADD_FAILURE() << "nothing made";
            return struck;
        }
        where = "the maker at (" + std::to_string(x(boss).Real()) + ", " +
                std::to_string(y(boss).Real()) + "), she at (" + std::to_string(herX) + ", " +
                std::to_string(feet) + ")";
        const double made = id(attack).Real();
        // The attack's own line: what it makes, and what they make in turn, as the game's
        // instance_create reports them (the boss's other attacks are none of it).
        std::set<double> line{made};
        size_t read = 0;
        const auto follow = [&] {
            std::vector<BuiltinCall>& calls = BuiltinCalls();
            for (; read < calls.size(); ++read)
                if (calls[read].name == "instance_create" && line.count(calls[read].self) > 0)
                    line.insert(calls[read].result);
        };
        WatchBuiltins({"instance_create"});
        int step = 0;
        HookScript(vtl_Script_playerHit, [&](CInstance* self) {
            follow();
            const double who = id(self).Real();
            const int32_t kind = object_index(self).Int();
            if ((who == made && r.itself) ||
                (who != made && line.count(who) > 0 &&
                 std::count(r.turnsInto.begin(), r.turnsInto.end(), kind) > 0))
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
            follow();
        }
        RemoveScriptHook(vtl_Script_playerHit);
        WatchBuiltins({});
        BuiltinCalls().clear();
        Hold({});
        return struck;
    }

    std::string where;
    static constexpr int kFramesToTheFight = 3000, kFramesToTheLastForm = 6000, kSettle = 120;
};

// The Queen's slow triangle, made 16 under her at 2 pixels a step and slowing by 0.0195 a
// step, comes to rest some 100 pixels on: where, on the side of her toward the middle of the
// view at `viewX`, it comes to rest 16 over feet at `feet`; and such a triangle sent toward
// that place over the heroine at `herX`, in `mode`.
constexpr double kTriangleRest = 100;
double RestAside(CInstance* queen, double viewX, double feet) {
    const double down = (feet - 16) - (y(queen).Real() + 16);
    const double aside = std::sqrt(std::max(0.0, kTriangleRest * kTriangleRest - down * down));
    return x(queen).Real() + (x(queen).Real() > viewX + 160 ? -aside : aside);
}
CInstance* Triangle(StrikesInTheArenas& t, CInstance* queen, double herX, const char* mode) {
    const double feet = y(t.Her()).Real();
    const double fromX = x(queen).Real(), fromY = y(queen).Real() + 16;
    CInstance* triangle = t.Make(oQueenAttack3, fromX, fromY);
    angle_of(triangle) = point_direction(fromX, fromY, herX, feet - 16);
    spd_of(triangle) = 2;
    motion_set(triangle, triangle, angle_of(triangle), 2);
    type_of(triangle) = mode;
    return triangle;
}

const ArenaRow kRows[] = {
    // The choir's rain: each drop is made 16 over the room's top about the spot she stood at
    // and falls on her there, the view at the room's top as the camera keeps it.
    {"the choir's rain drop, standing", oChoirRain, "Choir", oChoirBoss,
     [](CInstance*, double vx, double) { return vx + 120; }, false,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {}, 1, 30},
    {"the choir's rain drop, crouched", oChoirRain, "Choir", oChoirBoss,
     [](CInstance*, double vx, double) { return vx + 200; }, true,
     [](StrikesInTheArenas& t, CInstance*, double herX, double, double) {
         return t.Make(oChoirRain, herX, -16);
     },
     {}, 1, 30},
    // The Arsonist's orb, thrown from 16 over his feet away from his facing at 3 pixels a
    // step, brakes to a hover once she is within 50 pixels of it and bursts into its pillar
    // where it hovers: she stands where it comes to hover, 24 pixels out from him.
    {"the Arsonist's orb", oArsonistProjectile, "Arsonist", oArsonistBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 24 * facing_of(b).Real(); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* orb = t.Make(oArsonistProjectile, x(b).Real(), y(b).Real() - 16);
         hspeed(orb) = -3 * facing_of(b).Real();
         return orb;
     },
     {oArsonistPillar}, 1, 300},
    // Verazuva's fast arrow, shot down from where she is at 14 pixels a step, on her under it.
    {"Verazuva's fast arrow", oMagArrow2, "ZidivuAndVerazuva", oMagBoss,
     [](CInstance* b, double, double) { return x(b).Real(); }, false,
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
     [](CInstance*, double vx, double) { return vx + 128; }, false,
     [](StrikesInTheArenas& t, CInstance*, double, double vx, double vy) {
         CInstance* spawner = t.Make(RudodozMeteorBoss, vx + 128, vy + 68);
         target_angle(spawner) = 270;
         return spawner;
     },
     {RudodozMeteorAttack}, 60, 120},
    // The spawners of Zidivu's second ground strike, made 16 ahead of her and 16 under her
    // position (8 over her floor), launched up and drifting forward 0.9 a step, leave an
    // explosion every third step along their arc: she stands just ahead of the strike.
    {"the explosions of Zidivu's ground strike", oKExplosion, "ZidivuAndVerazuva", oZidivuBoss,
     [](CInstance* b, double, double) { return x(b).Real() - 24 * facing_of(b).Real(); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* spawner =
             t.Make(oKExplosionBoss, x(b).Real() - 16 * facing_of(b).Real(), feet - 8);
         hspeed(spawner) = -0.9 * facing_of(b).Real();
         return spawner;
     },
     {oKExplosion}, 1, 125, false},
    // The Queen's slow triangle, made 16 under her and sent toward her at 2 pixels a step,
    // slowing to a rest some 100 pixels on: she stands on its way, and it strikes on as it
    // rests on her until it has split and faded.
    {"the Queen's slow triangle", oQueenAttack3, "Queen", oQueenBoss1,
     [](CInstance* b, double, double) { return x(b).Real() - 40; }, false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* triangle = t.Make(oQueenAttack3, x(b).Real(), y(b).Real() + 16);
         angle_of(triangle) = point_direction(x(b).Real(), y(b).Real() + 16, herX, feet - 16);
         spd_of(triangle) = 2;
         motion_set(triangle, triangle, angle_of(triangle), 2);
         type_of(triangle) = "nondanmaku";
         return triangle;
     },
     {}, 1, 140},
    // The same triangle in its splitting mode, sent to come to rest 16 over her feet, splits
    // at 120 steps into three that stay where they were made, spinning, until they fade.
    {"the three a slow triangle splits into", oQueenAttack2, "Queen", oQueenBoss1,
     [](CInstance* b, double vx, double feet) { return RestAside(b, vx, feet); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return Triangle(t, b, herX, "nondanmaku");
     },
     {oQueenAttack2}, 120, 220, false},
    // In its spraying mode it sprays bullets every fifth step from 121 where it rests, up to
    // its fading at 500; the last of them reach her a little later.
    {"the bullets a slow triangle sprays", oQueenDanmaku, "Queen", oQueenBoss1,
     [](CInstance* b, double vx, double feet) { return RestAside(b, vx, feet); }, false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         return Triangle(t, b, herX, "danmaku");
     },
     {oQueenDanmaku}, 121, 700, false},
    // Her last form's bullets, made at her and sent at 16 over the heroine's feet.
    {"the last form's bullet", oQueenBullet, "LastQueen", oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() - 60; }, false,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* bullet = t.Make(oQueenBullet, x(b).Real(), y(b).Real());
         spd_of(bullet) = 5;
         angle_of(bullet) = point_direction(x(b).Real(), y(b).Real(), herX, feet - 16);
         move_towards_point(bullet, bullet, herX, feet - 16, 5);
         return bullet;
     },
     {}, 1, 60},
    {"the last form's fast bullet, crouched", oQueenBullet2, "LastQueen", oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() + 60; }, true,
     [](StrikesInTheArenas& t, CInstance* b, double herX, double, double) {
         const double feet = y(t.Her()).Real();
         CInstance* bullet = t.Make(oQueenBullet2, x(b).Real(), y(b).Real());
         spd_of(bullet) = 7;
         angle_of(bullet) = point_direction(x(b).Real(), y(b).Real(), herX, feet - 16);
         move_towards_point(bullet, bullet, herX, feet - 16, 7);
         return bullet;
     },
     {oKExplosion}, 1, 60},
    // Her last form's balls, made 88 under her and 8 to a side, thrown up and drifting out,
    // burst where they come down.
    {"the last form's ball", oQueen3BallAttack, "LastQueen", oQueenBoss2,
     [](CInstance* b, double, double) { return x(b).Real() - 8; }, false,
     [](StrikesInTheArenas& t, CInstance* b, double, double, double) {
         CInstance* ball = t.Make(oQueen3BallAttack, x(b).Real() - 8, y(b).Real() + 88);
         hv_of(ball) = -2;
         return ball;
     },
     {}, 1, 300},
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
    ASSERT_TRUE(IntoTheArena(fight));
    for (const ArenaRow& r : kRows) {
        if (std::string(r.fight) != fight) continue;
        SCOPED_TRACE(r.what);
        const std::set<int> struck = Play(r);
        if (struck.empty()) {
            ADD_FAILURE() << "it never met her (" << where << ")";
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
                         testing::Values("Choir", "Arsonist", "ZidivuAndVerazuva", "SecondRudodoz",
                                         "Queen", "LastQueen"),
                         ArenaName);

} // namespace
