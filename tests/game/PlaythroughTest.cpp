// The game played the way a player plays it: a new game from the file list, the intro, then
// room to room through the exits on foot, with held keys only (the heroine is never moved
// and no room is changed by the test), up to each fight, and the fight fought. The heroine
// is kept unhurt; no progress flag is written.
#include "RoadWalker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace walker;

namespace {

const Var hp("hp"), player_money("player_money"), money_queue("money_queue"), facing("facing"),
    attack("attack");

// Frames the fight with the giant monkey may take at most.
constexpr int kFightFrames = 6000;

// What she does in a room of the journey: fights what stands there (a boss's trigger, or
// the giant monkey itself), inspects it with up (an item sparkle, a character who hands
// something over) until its progress flag is set, or touches it (a crest fragment).
enum class Do { kFight, kInspect, kTouch };
struct Leg {
    int32_t room;
    Do what;
    int32_t object;
    int32_t flag; // kInspect: the flag that says it is done
};
// The journey from the first forest room to the Queen, in the order the way opens: each
// fight opens the way on (its arena's gates), the key from the cells opens the florist's and
// the cells' garden doors, Cotillard's key the church door, and the four crest fragments the
// crest gate into the painting, whose way leads on to the castle.
constexpr int32_t kNone = -1;
const Leg kJourney[] = {
    {rmForest10B, Do::kFight, oBossMonkey, kNone},
    {rmWinterForest05, Do::kTouch, CrestFrag03, kNone},
    {rmForest17, Do::kFight, DuvaTrigger, kNone},
    {rmCity10, Do::kFight, deva_intro_cutscene_controller, kNone},
    {rmCity10, Do::kFight, oRudodoz1Trigger, kNone},
    {rmCity14, Do::kFight, KnightMiniBossTrigger, kNone},
    {rmCells13, Do::kInspect, ct_sparkle11, 112},
    {rmCells18, Do::kFight, oMosquitoBossController, kNone},
    {rmCells19, Do::kTouch, CrestFrag02, kNone},
    {rmGarden01, Do::kFight, oRudodoz2Trigger, kNone},
    {rmChurch09, Do::kFight, RodoriTrigger, kNone},
    {rmChurch09B, Do::kTouch, CrestFrag01, kNone},
    {rmChurch17, Do::kInspect, oCotillardNPC, 38},
    {rmChurch22, Do::kFight, oMinibossEro, kNone},
    {rmChurch08C, Do::kInspect, ct_sparkle10, 87},
    {rmChurch04C, Do::kFight, oChoirBossTrigger, kNone},
    {rmExile19B, Do::kInspect, ct_sparkle16, 155},
    {rmExile21, Do::kFight, oArsonistIntroController, kNone},
    {rmExile23, Do::kTouch, CrestFrag04, kNone},
    {rmPaint14, Do::kFight, oZidivuTrigger, kNone},
    {rmCastle10, Do::kFight, oSilkTrigger, kNone},
    {rmCastle02, Do::kFight, oQueenTrigger, kNone},
};

} // namespace

class Playthrough : public RoadWalker {
  protected:
    // Fights `foe` on foot with the heroine's own strikes: walks up to it, turns to it,
    // jumps and strikes, until it is gone; whether it is.
    bool FightUntilGone(int32_t foe, int limit) {
        double lastX = -1;
        int stuck = 0, jumping = 0;
        for (int frame = 0; frame < limit; ++frame) {
            if (h.Instances(foe).empty()) return true;
            CInstance* p = Player();
            if (!p) {
                ADD_FAILURE() << "the heroine is gone";
                return false;
            }
            player_invul(global) = 30;
            player_hp(global) = player_maxhp(global);
            CInstance* it = h.Instances(foe)[0];
            const double off = x(it).Real() - x(p).Real();
            std::vector<const Var*> keys;
            // Close in to striking range, turned toward it.
            if (std::abs(off) > 40)
                keys.push_back(off > 0 ? &key_right : &key_left);
            else if ((off > 0) != (facing(p).Real() > 0) && frame % 8 == 0)
                keys.push_back(off > 0 ? &key_right : &key_left);
            stuck = !keys.empty() && grounded(p) != 0 && std::abs(x(p).Real() - lastX) < 0.01
                        ? stuck + 1
                        : 0;
            if (stuck > 2 && jumping == 0) jumping = 16;
            lastX = x(p).Real();
            if (jumping > 0) {
                if (jumping > 1) keys.push_back(&key_jump);
                --jumping;
            }
            // Near: jump and strike at the top of the jump, where the big ones are widest.
            if (std::abs(off) <= 64 && jumping == 0) {
                const int beat = frame % 40;
                if (beat < 12) keys.push_back(&key_jump);
                if (beat >= 6 && beat < 20 && beat % 2 == 0) keys.push_back(&key_attack);
            }
            // QF_WALK_TRACE=1 prints every frame of the fight.
            if (std::getenv("QF_WALK_TRACE"))
                std::printf(
                    "fight frame %d: heroine (%.1f, %.1f) facing %g, foe (%.1f, %.1f) hp "
                    "%g, keys %zu, attack %g, damage boxes %zu, foe box %g..%g, box %g..%g\n",
                    frame, x(p).Real(), y(p).Real(), facing(p).Real(), x(it).Real(), y(it).Real(),
                    hp(it).Real(), keys.size(), attack(p).Real(), h.Instances(oPlayerDamage).size(),
                    bbox_left(it).Real(), bbox_right(it).Real(),
                    h.Instances(oPlayerDamage).empty()
                        ? 0.0
                        : bbox_left(h.Instances(oPlayerDamage)[0]).Real(),
                    h.Instances(oPlayerDamage).empty()
                        ? 0.0
                        : bbox_right(h.Instances(oPlayerDamage)[0]).Real());
            Hold(keys);
            h.Step();
        }
        return h.Instances(foe).empty();
    }
    // Where she and the first `object` stand, for a failure's message.
    std::string Where(int32_t object) const {
        std::string at;
        if (CInstance* p = Player())
            at += "; she stands at (" + std::to_string(x(p).Real()) + ", " +
                  std::to_string(y(p).Real()) + ")";
        if (!h.Instances(object).empty())
            at += ", it at (" + std::to_string(x(h.Instances(object)[0]).Real()) + ", " +
                  std::to_string(y(h.Instances(object)[0]).Real()) + ")";
        return at;
    }

    // The fight of `leg`, from her coming into its room to the boss's defeat; whether it was
    // won.
    bool Fight(const Leg& leg, std::string* why) {
        if (leg.object == oBossMonkey) {
            if (h.Instances(oBossMonkey).size() != 1) {
                *why = "the giant monkey is not in its room";
                return false;
            }
            const double money = player_money(global).Real() + money_queue(global).Real();
            if (!FightUntilGone(oBossMonkey, kFightFrames)) {
                *why = "the giant monkey never falls";
                return false;
            }
            Hold({});
            // Its drop is picked up where it fell, when she walks there; the money counts in.
            h.Step(600);
            if (player_money(global).Real() + money_queue(global).Real() <= money) {
                *why = "the monkey's money is not the heroine's";
                return false;
            }
            return true;
        }
        *why = "no fight routine yet";
        return false;
    }

    // Plays `legs` from the room she is in: the way to each leg's room on foot, and there what
    // the leg asks. Stops at the first leg that fails.
    void Journey(const Leg* begin, const Leg* end) {
        for (const Leg* leg = begin; leg != end; ++leg)
            if (leg->what == Do::kFight) shunned.insert(leg->room);
        for (const Leg* leg = begin; leg != end; ++leg) {
            const std::string name = game.objects[static_cast<size_t>(leg->object)].name;
            SCOPED_TRACE(Name(leg->room) + ": " + name);
            std::string why;
            ASSERT_TRUE(GoTo(leg->room, &why)) << why;
            switch (leg->what) {
            case Do::kFight:
                ASSERT_TRUE(Fight(*leg, &why)) << why;
                shunned.erase(leg->room);
                break;
            case Do::kInspect: {
                const std::vector<CInstance*> there = h.Instances(leg->object);
                ASSERT_FALSE(there.empty()) << "not in its room";
                ASSERT_TRUE(Inspect(there[0], [&] { return event[leg->flag] == 1; }))
                    << "inspected, it hands nothing over" << Where(leg->object);
                break;
            }
            case Do::kTouch:
                ASSERT_FALSE(h.Instances(leg->object).empty()) << "not in its room";
                ASSERT_TRUE(Touch(leg->object)) << "never taken";
                break;
            }
        }
    }
};

// A new game played from the file list through the intro, and then the whole journey on
// foot: every fight from its trigger to the boss's defeat, every key and crest fragment the
// gates ahead need picked up, every opener struck on the way.
TEST_F(Playthrough, ANewGameIsPlayedThroughOnFoot) {
    ReadTheRoad();
    SaveArea saves;
    Start();
    PlayTheIntro(1);
    Journey(std::begin(kJourney), std::end(kJourney));
}
