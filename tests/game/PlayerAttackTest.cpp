// The player's weapons as the begin step plays them: the melee chain with its leaf swings and
// hit boxes, the damage that equipment and buffs give a box, the bow's charge and shot, and
// how the leaf swing holds during hit-stop and glows during an attack buff. A clock object
// counts the melee buffer and the hit-stop down after the begin step, as the controller does.
#include "BuiltinRecorder.h"
#include "ArmedPlayerGame.h"
#include "BareObjects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// A Var names a variable and is applied to its holder, so attack(player) reads the player's and
// buffer_charge(global) the global one. Writing through it changes the live game between two
// steps.
const Var x_vel("x_vel"), facing("facing"), grounded("grounded"), cat("cat"), attack("attack"),
    attack_air("attack_air"), attack_chain("attack_chain"), bow_attack("bow_attack"),
    land("land"), hurt("hurt"), a("a"), b("b"), p("p"), p1("p1"), p2("p2"), dmg("dmg"),
    freeze("freeze"), shake("shake"), dir("dir"), spd("spd"), image_speed("image_speed"),
    image_speed_base("image_speed_base"), buff_aura("buff_aura"),
    createGoldenMachine("createGoldenMachine"), item("item"), roll("roll"),
    useladder("useladder"), currladder("currladder"), sPlayerDash("sPlayerDash"), sPlayerPreDash("sPlayerPreDash");
const Var sys_freeze("sys_freeze"), buffer_attack("buffer_attack"),
    buffer_charge("buffer_charge"), pause_ignore_input("pause_ignore_input"),
    attack_buff("attack_buff"), attack_buff_timer("attack_buff_timer"),
    player_invul("player_invul"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    world_gravity("world_gravity"), world_gravity_max("world_gravity_max"),
    sys_equip("sys_equip"), sys_active_slot("sys_active_slot"), sys_ingame("sys_ingame"),
    sys_showmap("sys_showmap"), dialog("dialog"), mappos_x("mappos_x"), mappos_y("mappos_y"),
    mapprev_x("mapprev_x"), mapprev_y("mapprev_y"), mappos_valid("mappos_valid"),
    transition("transition"), cutscene("cutscene"), item_atk_buff("item_atk_buff"),
    item_sachet("item_sachet"), item_fastarrow("item_fastarrow"),
    item_bloodarrow("item_bloodarrow"), item_crestfragA("item_crestfragA"),
    item_drop("item_drop");

// The setup for every weapon test here: a floor, a standing player and short ways to reach
// instances. Objects, sprites and form have to be set up before BootStanding; player and global
// variables are written after it.
class PlayerAttack : public ArmedPlayerGame {
  protected:
    void SetUp() override {
        ArmedPlayerGame::SetUp();
        // The base class's hook is copied before worldSetup is replaced, because the new one still
        // runs it. event[96] is cleared after that call, so a first swing starts from plain damage
        // of 1 whatever the base hook wrote.
        const Hook armed = worldSetup;
        worldSetup = [armed](CInstance* self, CInstance* other) {
            armed(self, other);
            event[96] = 0;
        };
        // This is the floor, with its top at y 300, the height at which BootStanding puts the
        // player. It is placed before the boot, so she has ground under her from the first step.
        PlaceAt(oSolid, 0, 300, 40, 1);
    }
    // The player standing on the ground at x 320, facing right, not invulnerable.
    void BootStanding() {
        ASSERT_TRUE(BootWithPlayer(320, 300));
        // These are written once the player exists. One step then runs with them, so that the
        // frame a test counts as 1 starts from a standing player who faces right.
        player_invul(global) = 0;
        facing(player) = 1;
        h.Step();
    }
    // Frames with no key down, long enough for any swing to end.
    void Rest(int frames = 60) {
        // The longest swing takes 38 steps, so the default of 60 idle frames outlasts it. Tests
        // that loop over cases in one boot rest in between, or the next press would be taken as a
        // chained swing.
        for (int i = 0; i < frames; ++i)
            Keys({});
    }
    std::vector<CInstance*> Of(int32_t object) const { return h.Instances(object); }
    // Gives null once the instance is gone, so callers assert on the pointer before they read from
    // it. Look instances up again after a step instead of keeping the pointer.
    CInstance* Instance(const Value& id) const { return h.Find(id.Int()); }
};

// Plays one swing to each side in the same boot and checks what a single press creates: exactly
// one leaf and one box, turned the way the player faces and running at the same speed.
TEST_F(PlayerAttack, APressOnTheGroundStartsTheFirstSwingWithItsLeafAndItsHitBox) {
    BootStanding();
    for (double side : {1.0, -1.0}) {
        SCOPED_TRACE(side);
        facing(player) = side;
        // The speed is cleared so that the x_vel checked below can come from this swing alone and
        // not from the swing to the other side.
        x_vel(player) = 0;
        const size_t leaves = Of(oPlayerAttack).size(), boxes = Of(oPlayerDamage).size();
        Keys({kAttack});
        ASSERT_EQ(Of(oPlayerAttack).size(), leaves + 1);
        ASSERT_EQ(Of(oPlayerDamage).size(), boxes + 1);
        // The player keeps the ids of the two new instances, and the lookups turn them back into
        // pointers. A count raised by one and a live id together tie these two to this press.
        CInstance* leaf = Instance(a(player));
        CInstance* box = Instance(b(player));
        ASSERT_NE(leaf, nullptr);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(sprite_index(leaf).Int(), sLeaf1);
        // The animation runs 7 frames over the 22 steps of the swing, about 0.318 frames a step.
        // The base speed is an ordinary variable and compares exactly, unlike image_speed below.
        EXPECT_DOUBLE_EQ(image_speed_base(leaf).Real(), 7.0 / 22);
        EXPECT_NEAR(image_speed(leaf).Real(), 7.0 / 22, 1e-6); // single precision
        EXPECT_DOUBLE_EQ(image_xscale(leaf).Real(), side);
        EXPECT_EQ(sprite_index(box).Int(), sLeafMask1);
        EXPECT_NEAR(image_speed(box).Real(), 7.0 / 22, 1e-6); // single precision
        EXPECT_DOUBLE_EQ(dmg(box).Real(), 1);
        EXPECT_DOUBLE_EQ(freeze(box).Real(), 0);
        EXPECT_DOUBLE_EQ(shake(box).Real(), 0);
        EXPECT_DOUBLE_EQ(image_xscale(box).Real(), side);
        EXPECT_DOUBLE_EQ(attack(player).Real(), 21); // 22, lowered once at the step's end
        EXPECT_DOUBLE_EQ(attack_chain(player).Real(), 1);
        EXPECT_DOUBLE_EQ(attack_air(player).Real(), 0);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), side); // half the run speed of 2
        Rest();
    }
}

// Runs each list of presses for 100 frames and notes the frame in which attack_chain first reaches
// 2 and 3. This pins down both the moment a chained swing starts and how early a press may come to
// count for it.
TEST_F(PlayerAttack, ABufferedPressChainsTheNextSwingInTheLastFrameOfTheOneRunning) {
    struct Case {
        const char* what;
        std::vector<int> presses; // frames of the presses, the first swing's press in frame 1
        int second, third;        // frame in which each chained swing starts (0: never)
    };
    // The first swing sets attack to 22 in frame 1 and it drops by one a step, so it enters frame
    // 22 at 1, its last frame, and the second swing starts there. That one sets 25, which is down
    // to 1 on entering frame 46, where the third starts. A press in frame 25 is too early to bring
    // the third; one in frame 26 does.
    const Case cases[] = {
        {"a single press", {1}, 0, 0},
        {"a second press four frames later", {1, 5}, 22, 0},
        {"two more presses during the first swing", {1, 5, 9}, 22, 0},
        {"a press in the frame the second swing starts", {1, 5, 22}, 22, 0},
        {"a press three frames into the second swing", {1, 5, 25}, 22, 0},
        {"a press four frames into the second swing", {1, 5, 26}, 22, 46},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int second = 0, third = 0;
        // 100 frames cover the longest case: a third swing started in frame 46 leaves attack at 37
        // and reaches 0 in frame 83. The cases share one boot, so the check for 0 after the loop
        // also shows that the next case begins at rest.
        for (int frame = 1; frame <= 100; ++frame) {
            const bool press =
                std::find(c.presses.begin(), c.presses.end(), frame) != c.presses.end();
            // The key is down for a single frame and up in the next, so every listed frame is a
            // new press and not a held key.
            Keys(press ? std::vector<int32_t>{kAttack} : std::vector<int32_t>{});
            const double chain = attack_chain(player).Real();
            // The chain value stays at 2 for the whole swing. Testing second == 0 as well takes
            // the first such frame only, when the box has just been made and attack has been
            // lowered once.
            if (chain == 2 && second == 0) {
                second = frame;
                CInstance* box = Instance(b(player));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(sprite_index(box).Int(), sLeafMask2);
                EXPECT_DOUBLE_EQ(dmg(box).Real(), 2);
                EXPECT_DOUBLE_EQ(shake(box).Real(), 10);
                EXPECT_NEAR(image_speed(box).Real(), 7.0 / 25, 1e-6); // single precision
                EXPECT_EQ(sprite_index(Instance(a(player))).Int(), sLeaf2);
                EXPECT_DOUBLE_EQ(attack(player).Real(), 24); // 25, lowered at the step's end
            }
            if (chain == 3 && third == 0) {
                third = frame;
                CInstance* box = Instance(b(player));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(sprite_index(box).Int(), sLeafMask3);
                EXPECT_DOUBLE_EQ(dmg(box).Real(), 3);
                EXPECT_DOUBLE_EQ(shake(box).Real(), 20);
                EXPECT_DOUBLE_EQ(attack(player).Real(), 37);
                EXPECT_DOUBLE_EQ(x_vel(player).Real(), 2); // the full run speed
            }
        }
        // A swing that never started leaves its 0 here, which is what the table holds for it, so
        // an unwanted chain fails as surely as a missing one.
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(third, c.third);
        EXPECT_DOUBLE_EQ(attack(player).Real(), 0);
    }
}

TEST_F(PlayerAttack, TheAirSwingHoldsTheGameLongerAndNeverChains) {
    BootStanding();
    // She is lifted well above the floor's top at 300 and marked as not grounded, so the press in
    // frame 1 is taken as an air attack. The assertion in that frame confirms she has not been put
    // back on the ground.
    y(player) = 40;
    grounded(player) = 0;
    // Collects the ids the player holds for her box, frame by frame. One id after 30 frames means
    // that the presses in frames 5, 9 and 20 made no second box. Ids are used because the number
    // can still be read when the box itself is gone.
    std::set<double> boxes;
    for (int frame = 1; frame <= 30; ++frame) {
        const bool press = frame == 1 || frame == 5 || frame == 9 || frame == 20;
        Keys(press ? std::vector<int32_t>{kAttack} : std::vector<int32_t>{});
        if (frame == 1) {
            ASSERT_FALSE(grounded(player));
            CInstance* box = Instance(b(player));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(sprite_index(box).Int(), sLeafAirMask);
            EXPECT_EQ(sprite_index(Instance(a(player))).Int(), sLeafAir);
            EXPECT_DOUBLE_EQ(dmg(box).Real(), 2);
            // The first ground swing gives its box a freeze of 0; the air swing's 17 is the longer
            // hold that the test is named for.
            EXPECT_DOUBLE_EQ(freeze(box).Real(), 17);
            EXPECT_DOUBLE_EQ(shake(box).Real(), 10);
            EXPECT_NEAR(image_speed(box).Real(), 6.0 / 22, 1e-6); // single precision
            EXPECT_DOUBLE_EQ(attack_air(player).Real(), 1);
        }
        boxes.insert(b(player).Real());
        EXPECT_DOUBLE_EQ(attack_chain(player).Real(), 1);
    }
    EXPECT_EQ(boxes.size(), 1u);
}

// Puts the player into one busy state at a time and presses attack. Rolling appears twice with the
// same value because the ground decides it: refused when she stands, allowed in the air.
TEST_F(PlayerAttack, APressIsRefusedWhileThePlayerIsBusy) {
    struct Case {
        const char* what;
        // A pointer to the variable lets one table cover ordinary player variables and the
        // built-in sprite_index, and lets the loop recognise the ladder row by comparing
        // addresses.
        const Var* state;
        double value;
        bool air;
        bool attacks;
    };
    const Case cases[] = {
        {"using an item", &item, 5, false, false},
        {"hurt", &hurt, 10, false, false},
        {"in a hard landing", &land, 5, false, false},
        {"in the shooting pose", &bow_attack, 20, false, false},
        {"on a ladder", &useladder, 1, false, false},
        {"rolling on the ground", &roll, 10, false, false},
        {"rolling in the air", &roll, 10, true, true},
        {"in the dash pose", &sprite_index, sDudoDash, false, false},
        {"in the dash wind-up", &sprite_index, sDudoPreDash, false, false},
    };
    PlaceAt(oLadder, 480, 200, 1, 8);
    BootStanding();
    // The two dash rows set sprite_index directly. These assertions make sure that the sprites
    // they use are the ones the player holds as her dash and wind-up poses; with other sprites the
    // rows would not describe a dash.
    ASSERT_DOUBLE_EQ(sPlayerDash(player).Real(), sDudoDash);
    ASSERT_DOUBLE_EQ(sPlayerPreDash(player).Real(), sDudoPreDash);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.air) {
            y(player) = 40;
            grounded(player) = 0;
        }
        // Being on a ladder takes more than the flag: she is moved to the ladder, taken off the
        // ground and given the ladder's id in currladder, so that the state holds together when
        // the step runs.
        if (c.state == &useladder) { // on the ladder at x 480
            x(player) = 488;
            y(player) = 260;
            grounded(player) = 0;
            currladder(player) = id(Of(oLadder)[0]);
        }
        const size_t boxes = Of(oPlayerDamage).size();
        (*c.state)(player) = c.value;
        Keys({kAttack});
        EXPECT_EQ(attack(player).Real() > 0, c.attacks);
        EXPECT_EQ(Of(oPlayerDamage).size(), boxes + (c.attacks ? 1 : 0));
        // The states are written by hand, so they are cleared by hand as well, all of them in
        // every round; one left over would refuse the press of a later row. She also goes back to
        // x 320, away from the ladder.
        for (const Var* clear : {&item, &hurt, &land, &bow_attack, &useladder, &roll})
            (*clear)(player) = 0;
        x(player) = 320;
        Rest();
    }
}

// Checks how the bonuses combine in the damage of a first swing, and that each one stops at its
// limit. Health is compared as well, to show that the sachet's price was not paid in these rows.
TEST_F(PlayerAttack, EquipmentAndBuffsRaiseAFirstSwingsDamage) {
    struct Case {
        const char* what;
        double power, hp, timer, buff;
        bool charm, sachet;
        double dmg; // of the first swing's box
    };
    // event[96] is added before the factors apply. In the last row 1 + 1 gives 2, the buff of 0.5
    // makes it 3, the charm doubles it to 6 and the sachet's 1.5 makes it 9. The charm counts at
    // 25 health and no longer at 26, and a buff counts only while its timer runs.
    const Case cases[] = {
        {"plain", 0, 100, 0, 0, false, false, 1},
        {"event[96] adds to the swing", 2, 100, 0, 0, false, false, 3},
        {"an attack buff adds its share", 0, 100, 10, 0.5, false, false, 1.5},
        {"a buff that has run out", 0, 100, 0, 0.5, false, false, 1},
        {"the charm at full health", 0, 100, 0, 0, true, false, 1},
        {"the charm at a quarter of the health", 0, 25, 0, 0, true, false, 2},
        {"the charm just above a quarter", 0, 26, 0, 0, true, false, 1},
        {"the sachet", 0, 100, 0, 0, false, true, 1.5},
        {"low health with the charm and the sachet", 1, 10, 0, 0, true, true, 2 * 2 * 1.5},
        {"and an attack buff of 0.5", 1, 10, 10, 0.5, true, true, 2 * 1.5 * 2 * 1.5},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event[96] = c.power;
        player_hp(global) = c.hp;
        attack_buff_timer(global) = c.timer;
        attack_buff(global) = c.buff;
        // Slots 3 and 4 are written in every row, with -1 for nothing worn, so that no item
        // carries over from the row before.
        sys_equip(global)[3] = c.charm ? item_atk_buff(global) : Value(-1);
        sys_equip(global)[4] = c.sachet ? item_sachet(global) : Value(-1);
        // A draw of 50 lies far above the limit of about 6.66 at which the sachet takes health, as
        // the next test shows. It is queued just for the rows that wear the sachet.
        if (c.sachet) h.QueueRandom({50}); // the sachet asks for no health this time
        Keys({kAttack});
        CInstance* box = Instance(b(player));
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(dmg(box).Real(), c.dmg);
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.hp);
        attack_buff_timer(global) = 0;
        Rest();
    }
}

TEST_F(PlayerAttack, TheSachetNowAndThenCostsATenthOfTheHealth) {
    struct Case {
        double roll, hp, after;
        bool withdrawn; // the boss's reward
    };
    // The limit lies between the first two draws: 6.65 costs health and 6.66 does not. The price
    // is 10 even at 50 health, so it is not a tenth of what is left, which would be 5. From 1
    // health the result stops at 0.
    const Case cases[] = {
        {6.65, 50, 40, true},
        {6.66, 50, 50, false},
        {0, 1, 0, true}, // never below 0
    };
    // The boss is stripped before the boot so that its own code does not disturb the test; it is
    // there to hold item_drop, which a paid price sets to 0.
    MakeBare(game, oBossDeva);
    Place(oBossDeva, 40, 40);
    BootStanding();
    CInstance* boss = h.Instances(oBossDeva).at(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        // Set back to 1 in every round, or the withdrawal in the first row would still show in the
        // second, where the reward must stay.
        item_drop(boss) = 1;
        player_hp(global) = c.hp;
        sys_equip(global)[4] = item_sachet(global);
        h.QueueRandom({c.roll});
        Keys({kAttack});
        EXPECT_DOUBLE_EQ(player_hp(global).Real(), c.after);
        EXPECT_DOUBLE_EQ(item_drop(boss).Real(), c.withdrawn ? 0 : 1);
        Rest();
    }
}

// Sounds played in each frame of a run of frames.
using SoundLog = std::map<int, std::vector<double>>;
// Lists the frames in rising order, with a frame repeated when the sound played more than once in
// it. Comparing with an exact list therefore catches doubled sounds as well as late ones.
std::vector<int> FramesOf(const SoundLog& log, double sound) {
    std::vector<int> frames;
    for (const auto& [frame, sounds] : log)
        for (double played : sounds)
            if (played == sound) frames.push_back(frame);
    return frames;
}

// Follows a charge frame by frame up to the second level, then releases it and checks the three
// arrows one by one.
TEST_F(PlayerAttack, ABowHeldToTheSecondLevelShootsThreeArrows) {
    BootStanding();
    SoundLog log;
    for (int frame = 1; frame <= 120; ++frame) {
        // Cleared before every step, so each log entry holds the sounds of its own frame and not
        // those of the frames before.
        SoundsPlayed().clear();
        Keys({kAttack2});
        log[frame] = SoundsPlayed();
        ASSERT_DOUBLE_EQ(buffer_charge(global).Real(), frame);
    }
    EXPECT_EQ(FramesOf(log, sndCharge2), (std::vector<int>{20}));
    EXPECT_EQ(FramesOf(log, sndCharge3), (std::vector<int>{120}));
    EXPECT_TRUE(FramesOf(log, sndCharge4).empty());
    SoundsPlayed().clear();
    // The shot comes from the release: this is the first frame without the key. The exact list
    // below also shows that three arrows share one sound.
    Keys({});
    EXPECT_EQ(SoundsPlayed(), (std::vector<double>{sndArrow2}));
    EXPECT_DOUBLE_EQ(buffer_charge(global).Real(), 0);
    EXPECT_DOUBLE_EQ(bow_attack(player).Real(), 29); // 30, lowered by the same step's physics
    const std::vector<CInstance*> arrows = Of(oPlayerProjectile);
    ASSERT_EQ(arrows.size(), 3u);
    struct Arrow {
        const Var* kept;
        double dir, spd;
    };
    // The middle arrow flies straight at 16; the outer two leave 10 degrees to either side at 15.
    // Each is found through the player variable that keeps its id, so the order of creation does
    // not matter.
    const Arrow expected[] = {{&p, 0, 16}, {&p1, 10, 15}, {&p2, -10, 15}};
    for (const Arrow& e : expected) {
        SCOPED_TRACE(e.dir);
        CInstance* arrow = Instance((*e.kept)(player));
        ASSERT_NE(arrow, nullptr);
        EXPECT_DOUBLE_EQ(dir(arrow).Real(), e.dir);
        EXPECT_DOUBLE_EQ(spd(arrow).Real(), e.spd);
        EXPECT_DOUBLE_EQ(dmg(arrow).Real(), 2);
        EXPECT_DOUBLE_EQ(facing(arrow).Real(), 1);
    }
}

// Covers the charge levels, the side she faces and the worn items by what comes out at release.
// Damage is checked on every new arrow, while direction, speed and the golden flag are checked on
// the first.
TEST_F(PlayerAttack, TheChargeAtReleaseChoosesTheShot) {
    struct Case {
        const char* what;
        int hold; // frames attack-2 is held before the release
        double side;
        std::vector<const Var*> worn;
        size_t arrows;
        double dir, dmg, spd; // of the first arrow
        double sound, golden;
    };
    // A hold of 5 frames gives damage 1 at speed 15, 20 frames give 2 at 16, and 120 frames give
    // three arrows. Items multiply: after 120 frames the 2 is doubled by blood and raised by the
    // sachet's 1.5 to 6. In the row with no arrows left, only the count and the sound are
    // compared.
    const Case cases[] = {
        {"a quick release", 5, 1, {}, 1, 0, 1, 15, sndArrow, 0},
        {"facing left", 5, -1, {}, 1, 180, 1, 15, sndArrow, 0},
        {"the first level", 20, 1, {}, 1, 0, 2, 16, sndArrow2, 0},
        // The quick arrow crosses the room and is gone in the frame it is shot.
        {"the quick arrow's sound", 20, 1, {&item_fastarrow}, 0, 0, 2, 16, sndQuickArrow, 0},
        {"a blood arrow doubles", 5, 1, {&item_bloodarrow}, 1, 0, 2, 15, sndArrow, 0},
        {"three arrows with blood and the sachet", 120, 1, {&item_bloodarrow, &item_sachet}, 3,
         0, 2 * 2 * 1.5, 16, sndArrow2, 0},
        {"the last level with the crest", 320, 1, {&item_crestfragA}, 1, 0, 4, 16, sndArrow2, 1},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Worn items fill slot 3 and then slot 4, and the rest become -1. With one item, slot 3
        // holds it and slot 4 is emptied, whatever the row before had put there.
        for (size_t slot = 0; slot < 2; ++slot)
            sys_equip(global)[static_cast<int32_t>(slot + 3)] =
                slot < c.worn.size() ? (*c.worn[slot])(global) : Value(-1);
        facing(player) = c.side;
        for (int frame = 1; frame <= c.hold; ++frame)
            Keys({kAttack2});
        // Arrows of earlier rows may still be flying, so their ids are noted before the release
        // and the new arrows are those whose id is not among them.
        std::set<double> before;
        for (CInstance* arrow : Of(oPlayerProjectile))
            before.insert(id(arrow).Real());
        SoundsPlayed().clear();
        // Three draws, one for each arrow of the only row that wears the sachet; all lie above the
        // limit, so no health is taken.
        if (std::find(c.worn.begin(), c.worn.end(), &item_sachet) != c.worn.end())
            h.QueueRandom({50, 50, 50}); // the sachet asks no health of the three arrows
        Keys({});
        std::vector<CInstance*> made;
        for (CInstance* arrow : Of(oPlayerProjectile))
            if (!before.count(id(arrow).Real())) made.push_back(arrow);
        ASSERT_EQ(made.size(), c.arrows);
        EXPECT_TRUE(std::find(SoundsPlayed().begin(), SoundsPlayed().end(), c.sound) !=
                    SoundsPlayed().end());
        if (c.arrows == 0) {
            // This branch skips the end of the loop, so it has to rest here itself. 40 frames
            // outlast the shooting pose, which starts at 30 and drops by one a step.
            Rest(40);
            continue;
        }
        CInstance* first = Instance(p(player));
        ASSERT_NE(first, nullptr);
        EXPECT_DOUBLE_EQ(dir(first).Real(), c.dir);
        EXPECT_DOUBLE_EQ(facing(first).Real(), c.side);
        EXPECT_DOUBLE_EQ(spd(first).Real(), c.spd);
        for (CInstance* arrow : made)
            EXPECT_DOUBLE_EQ(dmg(arrow).Real(), c.dmg);
        EXPECT_DOUBLE_EQ(createGoldenMachine(first).Real(), c.golden);
        Rest(40);
    }
}

// Holds the bow longer than the 320 frames that bring the golden shot when the crest is worn.
// Without it the count stands at 319 after 330 frames, and the release still gives the three
// arrows of the second level.
TEST_F(PlayerAttack, WithoutTheCrestTheChargeStopsBelowTheLastLevel) {
    BootStanding();
    SoundLog log;
    for (int frame = 1; frame <= 330; ++frame) {
        SoundsPlayed().clear();
        Keys({kAttack2});
        log[frame] = SoundsPlayed();
    }
    EXPECT_EQ(FramesOf(log, sndCharge4), (std::vector<int>{126, 181, 241, 301}));
    EXPECT_DOUBLE_EQ(buffer_charge(global).Real(), 319);
    Keys({});
    EXPECT_EQ(Of(oPlayerProjectile).size(), 3u); // still the second level
}

TEST_F(PlayerAttack, HurtDropsTheChargeWhichStartsOverWhenHeldAgain) {
    BootStanding();
    for (int frame = 1; frame <= 30; ++frame)
        Keys({kAttack2});
    ASSERT_DOUBLE_EQ(buffer_charge(global).Real(), 30);
    for (int frame = 1; frame <= 5; ++frame) {
        // Written again before every step, so the hurt state cannot run out while the key stays
        // down. The count must stay at 0 throughout, and then begin at 1 instead of going on from
        // 30.
        hurt(player) = 30;
        Keys({kAttack2});
        EXPECT_DOUBLE_EQ(buffer_charge(global).Real(), 0);
    }
    hurt(player) = 0;
    Keys({kAttack2});
    EXPECT_DOUBLE_EQ(buffer_charge(global).Real(), 1);
}

TEST_F(PlayerAttack, TheCatHasNoBow) {
    // The form is chosen before the boot, and the assertion on cat confirms that the player took
    // it. Without that check a human player could go unnoticed until the charge rises.
    form = 1;
    BootStanding();
    ASSERT_DOUBLE_EQ(cat(player).Real(), 1);
    SoundsPlayed().clear();
    // 40 frames are twice the 20 after which the human form plays the first charge sound, so a
    // charge hidden from the counter would still be heard or would shoot at the release.
    for (int frame = 1; frame <= 40; ++frame) {
        Keys({kAttack2});
        EXPECT_DOUBLE_EQ(buffer_charge(global).Real(), 0);
    }
    Keys({});
    EXPECT_TRUE(Of(oPlayerProjectile).empty());
    EXPECT_TRUE(std::find(SoundsPlayed().begin(), SoundsPlayed().end(), sndCharge2) ==
                SoundsPlayed().end());
}

TEST_F(PlayerAttack, TheLeafHoldsItsFrameDuringHitStop) {
    BootStanding();
    Keys({kAttack});
    Keys({});
    CInstance* leaf = Instance(a(player));
    ASSERT_NE(leaf, nullptr);
    // The clock counts this down, and 10 lasts longer than the four frames checked below, so the
    // leaf is still held in the last of them.
    sys_freeze(global) = 10;
    Keys({});
    EXPECT_DOUBLE_EQ(image_speed(leaf).Real(), 0);
    const double held = image_index(leaf).Real();
    for (int frame = 0; frame < 3; ++frame) {
        Keys({});
        EXPECT_DOUBLE_EQ(image_index(leaf).Real(), held);
    }
    // The first frame after the hold gives the leaf its speed back, and the one after it moves the
    // picture. That is why the index is expected just one step of 7/22 further after two frames.
    sys_freeze(global) = 0;
    Keys({});
    EXPECT_NEAR(image_speed(leaf).Real(), 7.0 / 22, 1e-6); // single precision
    Keys({});
    EXPECT_NEAR(image_index(leaf).Real(), held + 7.0 / 22, 1e-6);
}

// Replays the drawing calls of the frame in which a swing starts, and checks the shader, the
// number of leaf copies and the blend mode they are drawn in.
TEST_F(PlayerAttack, DuringABuffTheLeafGlowsThroughItsAuraShader) {
    struct Case {
        const char* what;
        double timer;
        const char* aura;
        std::vector<double> shaders; // set while the leaf draws
        size_t copies;
        int32_t blend; // while the copies draw
    };
    // A running buff draws the leaf five times in blend mode 1, with or without a colour; the
    // colour only decides whether a shader is set. Without a buff there is one copy, drawn in mode
    // 0 through the palette shader.
    const Case cases[] = {
        {"red", 10, "red", {red_aura_shader}, 5, 1},
        {"blue", 10, "blue", {blue_aura_shader}, 5, 1},
        {"a buff of no colour", 10, "none", {}, 5, 1},
        {"no buff: the palette", 0, "red", {shd_color_swapper_22}, 1, 0},
    };
    // Only the leaf draws: the player's own draw event is left out.
    std::erase_if(game.objects[oPlayer].events,
                  [](const qfpack::Event& e) { return e.type == 8; });
    BootStanding();
    WatchBuiltins({"shader_set", "shader_reset", "draw_sprite_ext", "draw_set_blend_mode"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        attack_buff_timer(global) = c.timer;
        buff_aura(player) = c.aura;
        // Calls gathered while the last swing rested are dropped, so the counts below belong to
        // the one frame with the press.
        BuiltinCalls().clear();
        Keys({kAttack});
        std::vector<double> shaders;
        size_t copies = 0;
        // Holds the mode last set while the calls are read in the order they were made, so every
        // copy is compared with the mode in force when it was drawn. It starts at 0, the normal
        // mode.
        int32_t blend = 0;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "shader_set") shaders.push_back(call.args[0]);
            if (call.name == "draw_set_blend_mode") blend = static_cast<int32_t>(call.args[0]);
            if (call.name == "draw_sprite_ext" && call.args[0] == sLeaf1) {
                ++copies;
                EXPECT_EQ(blend, c.blend);
            }
        }
        EXPECT_EQ(shaders, c.shaders);
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(blend, 0); // normal again afterwards
        // The reset is expected once even for the buff without a colour, which sets no shader. The
        // row without a buff makes no claim about it.
        if (c.timer > 0) {
            EXPECT_EQ(CallsTo("shader_reset").size(), 1u);
        }
        attack_buff_timer(global) = 0;
        Rest();
    }
}

// Every melee swing, human and cat, facing either way, against two foes standing on her floor:
// one just in front of her, one just behind. The front one is struck, the back one never; the
// swing's box lives out the stage (its animation runs the stage's frames over the stage's
// steps), and the swing's sound plays once, at its frame.
struct Swing {
    // Describes the row in failure messages and also gives the test its name, so it must stay
    // unique once spaces and punctuation are dropped.
    const char* what;
    double form; // event[118]: 0 human, 1 cat
    int stage;   // 1, 2, 3 on the ground; 0 in the air
    double side; // her facing
    // The sprite of the stage's hit box, by which the test tells the wanted swing from the ones
    // that lead up to it.
    int32_t mask;
    double frames, steps; // of the stage: the animation runs `frames` frames over `steps`
    double sound, soundFrame;
    // Usually one less than steps: a swing of 22 steps has its box in steps 1 to 21. The cat's air
    // swing differs, since 7 frames at 6/22 a step take about 25.7 steps, which gives 25.
    int lived; // steps after the stage's start in which the box is still there
};

// Adds a foe that does nothing but note which box touched it. The foe's object is made before the
// boot, its instances only when the tested stage begins.
class MeleeSwing : public PlayerAttack, public testing::WithParamInterface<Swing> {
  protected:
    void SetUp() override {
        PlayerAttack::SetUp();
        // The origin (8, 16) is the bottom middle of the 16 by 16 picture, so a foe created at y
        // 300 stands on the floor with its middle at the given x.
        const int32_t foeSprite = AddSprite("sMeleeSwingFoe", 16, 16, 8, 16);
        foe = AddObject("oMeleeSwingFoe", nullptr, nullptr, foeSprite);
        // This is the foe's collision event with the player's hit box: self is the foe, other the
        // box. Ids are stored instead of pointers because the box is gone by the time the contacts
        // are compared.
        game.objects[static_cast<size_t>(foe)].events.push_back(
            {4, oPlayerDamage, h.AddCode(game, "oMeleeSwingFoe_Hit", [this](CInstance* self,
                                                                           CInstance* other) {
                 touches.emplace_back(id(self).Real(), id(other).Real());
             })});
    }
    // A foe standing on the floor (top y 300) with its middle at `at_x`.
    double FoeAt(double at_x) {
        // The create call needs an instance as its caller, and the player serves for that; she has
        // no other part in the foe.
        CInstance* any = player;
        return instance_create(any, any, at_x, 300, foe).Real();
    }
    // Asks for the exact pair, so a contact with the box of another swing does not count. Several
    // contacts of the same pair do no harm.
    bool Touched(double foeId, double boxId) const {
        return std::find(touches.begin(), touches.end(), std::make_pair(foeId, boxId)) !=
               touches.end();
    }
    int32_t foe = -1;
    std::vector<std::pair<double, double>> touches; // (foe, box) of every contact
};

// Presses until the wanted stage starts, sets a foe on either side at that moment, then follows
// the box and the sounds to the end. Steps are counted from the start of the stage, not from the
// first press.
TEST_P(MeleeSwing, StrikesTheFoeInFrontNotTheOneBehindAndSoundsOnceAtItsFrame) {
    const Swing& c = GetParam();
    form = c.form;
    BootStanding();
    facing(player) = c.side;
    if (c.stage == 0) { // in the air, her feet 12 pixels over the floor
        // Low enough for the swing to reach foes standing on the floor, yet off the ground, so
        // that the press brings the air attack.
        y(player) = 300 - 12;
        grounded(player) = 0;
    }
    // The presses that bring the stage: the second and third swings are chained.
    const std::vector<int> presses = c.stage == 3 ? std::vector<int>{1, 5, 26}
                                     : c.stage == 2 ? std::vector<int>{1, 5}
                                                    : std::vector<int>{1};
    double box = -1, front = -1, back = -1;
    // 0 means that the stage has not begun, which the assertion after the loop relies on; frames
    // count from 1, so no real start can be mistaken for it.
    int started = 0;
    std::vector<int> sounded, alive;
    for (int frame = 1; frame <= 120; ++frame) {
        const bool press = std::find(presses.begin(), presses.end(), frame) != presses.end();
        SoundsPlayed().clear();
        Keys(press ? std::vector<int32_t>{kAttack} : std::vector<int32_t>{});
        if (started == 0) {
            // The mask alone is not enough: the cat's air swing uses the same one as her first
            // ground swing, and attack_air tells them apart. In the air the chain value is 1 while
            // the stage is 0, hence the maximum.
            CInstance* made = Instance(b(player));
            if (made == nullptr || sprite_index(made).Int() != c.mask ||
                attack_chain(player).Real() != std::max(c.stage, 1) ||
                attack_air(player).Real() != (c.stage == 0 ? 1 : 0))
                continue;
            // The stage starts: the foes stand 20 pixels either side of her middle.
            started = frame;
            box = id(made).Real();
            EXPECT_NEAR(image_speed(made).Real(), c.frames / c.steps, 1e-6); // single precision
            EXPECT_DOUBLE_EQ(image_xscale(made).Real(), c.side);
            // Her position is read now because the earlier swings of a chain may have moved her.
            // Placing the foes no sooner also keeps them out of reach of those swings.
            front = FoeAt(x(player).Real() + c.side * 20);
            back = FoeAt(x(player).Real() - c.side * 20);
            // The starting frame is step 0 and is left out of both lists, so the first step
            // recorded is 1.
            continue;
        }
        const int step = frame - started;
        if (std::find(SoundsPlayed().begin(), SoundsPlayed().end(), c.sound) !=
            SoundsPlayed().end())
            sounded.push_back(step);
        if (h.Find(static_cast<int32_t>(box)) != nullptr) alive.push_back(step);
    }
    ASSERT_NE(started, 0) << "the stage never started";
    // For the first swing with its sound at frame 4, 3 * 22 / 7 is 9.43, so the sound is due in
    // step 10: the animation is at 2.86 after step 9 and at 3.18 after step 10. The one-element
    // list compared below also rules out a second playing.
    EXPECT_TRUE(Touched(front, box)) << "the foe in front was not struck";
    EXPECT_FALSE(Touched(back, box)) << "the foe behind was struck";
    // The sound's frame is reached in the first step whose frame rounds up to it.
    EXPECT_EQ(sounded, std::vector<int>{static_cast<int>(
                           std::floor((c.soundFrame - 1) * c.steps / c.frames)) + 1});
    ASSERT_FALSE(alive.empty());
    // The first step, the last step and the count together show that the box was there without a
    // gap and vanished right after step c.lived.
    EXPECT_EQ(alive.front(), 1);
    EXPECT_EQ(alive.back(), c.lived);
    EXPECT_EQ(alive.size(), static_cast<size_t>(c.lived));
}

// clang-format off
const Swing kSwings[] = {
    {"human first, right", 0, 1, 1, sLeafMask1, 7, 22, sndLeaf3, 4, 21},
    {"human first, left", 0, 1, -1, sLeafMask1, 7, 22, sndLeaf3, 4, 21},
    {"human second, right", 0, 2, 1, sLeafMask2, 7, 25, sndLeaf, 4, 24},
    {"human second, left", 0, 2, -1, sLeafMask2, 7, 25, sndLeaf, 4, 24},
    {"human third, right", 0, 3, 1, sLeafMask3, 9, 38, sndLeaf2, 6, 37},
    {"human third, left", 0, 3, -1, sLeafMask3, 9, 38, sndLeaf2, 6, 37},
    {"human air, right", 0, 0, 1, sLeafAirMask, 6, 22, sndLeaf, 3, 21},
    {"human air, left", 0, 0, -1, sLeafAirMask, 6, 22, sndLeaf, 3, 21},
    {"cat first, right", 1, 1, 1, sCatLeafMask1, 7, 22, sndLeaf3, 4, 21},
    {"cat first, left", 1, 1, -1, sCatLeafMask1, 7, 22, sndLeaf3, 4, 21},
    {"cat second, right", 1, 2, 1, sCatLeafMask2, 7, 25, sndLeaf, 4, 24},
    {"cat second, left", 1, 2, -1, sCatLeafMask2, 7, 25, sndLeaf, 4, 24},
    {"cat third, right", 1, 3, 1, sCatLeafMask3, 9, 38, sndLeaf2, 6, 37},
    {"cat third, left", 1, 3, -1, sCatLeafMask3, 9, 38, sndLeaf2, 6, 37},
    // The cat's air swing shows her first swing's mask of 7 frames at the air stage's speed.
    {"cat air, right", 1, 0, 1, sCatLeafMask1, 6, 22, sndLeaf3, 4, 25},
    {"cat air, left", 1, 0, -1, sCatLeafMask1, 6, 22, sndLeaf3, 4, 25},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(EveryStage, MeleeSwing, testing::ValuesIn(kSwings),
                         [](const testing::TestParamInfo<Swing>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // everything but letters and digits is dropped: "human first, right"
                             // becomes humanfirstright.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
