// The player's whole frame as the runner plays it: the begin step (bookkeeping, hit-stop,
// controls, physics, landing, counters and the sprite choice), the animation end, the room
// start and the draw event. Rooms are small: solid ground at y 300 across the room.
#include "DrawRecorder.h"
#include "PlayerGame.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// These are read on an instance, the player or its decoy; those of the next group are read on
// global.
const Var x_vel("x_vel"), y_vel("y_vel"), facing("facing"), grounded("grounded"), land("land"),
    hurt("hurt"), attack("attack"), attack_chain("attack_chain"), bow_attack("bow_attack"),
    item("item"), item_id("item_id"), useladder("useladder"), usingladder("usingladder"),
    dash_next("dash_next"), yawn_step("yawn_step"), image_speed("image_speed"),
    spr_speed("spr_speed"), spr_looping("spr_looping"), spr_loop_pos("spr_loop_pos"),
    spr_anim_end("spr_anim_end"), warping("warping"), xx("xx"), yy("yy"), alpha("alpha"),
    alarm("alarm"), sPlayerPreDash("sPlayerPreDash"), charge_alpha("charge_alpha"),
    charge_dir("charge_dir");
const Var sys_freeze("sys_freeze"), player_invul("player_invul"), world_gravity("world_gravity"),
    world_gravity_max("world_gravity_max"), sys_active_slot("sys_active_slot"),
    sys_equip("sys_equip"), mappos_x("mappos_x"), mappos_y("mappos_y"),
    mapplayer_x("mapplayer_x"), mapplayer_y("mapplayer_y"), mapprev_x("mapprev_x"),
    mapprev_y("mapprev_y"), transition("transition"), cutscene("cutscene"),
    buffer_charge("buffer_charge"), sys_ingame("sys_ingame"), sys_showmap("sys_showmap"),
    dialog("dialog"), mappos_valid("mappos_valid"), player_hp("player_hp"),
    player_maxhp("player_maxhp"), player_dead("player_dead"),
    attack_buff_timer("attack_buff_timer"), defense_buff_timer("defense_buff_timer");

constexpr int32_t kAction3 = 69;

class PlayerFrame : public PlayerGame {
  protected:
    void SetUp() override {
        PlayerGame::SetUp();
        beginStep = true;
        palettes = true;
        // The base fixture's hook is copied before worldSetup is replaced, and the new hook calls
        // the copy first. Capturing worldSetup itself by reference would make the hook call itself
        // without end.
        const Hook players = worldSetup;
        worldSetup = [players](CInstance* self, CInstance* other) {
            players(self, other);
            Call(vtl_Script_loadInventory, self, other); // the item ids
            Call(vtl_Script_pal_swap_add_palette, self, other, dudo_palettes);
            for (const Var* zero : {&sys_ingame, &sys_showmap, &dialog, &mappos_x, &mappos_y,
                                    &mapprev_x, &mapprev_y, &mappos_valid})
                (*zero)(global) = 0;
            world_gravity(global) = 0.15;
            world_gravity_max(global) = 5.5;
            sys_freeze(global) = 0;
            transition(global) = 0;
            cutscene(global) = 0;
            buffer_charge(global) = 0;
            // A slot holding -1 is empty. Starting with none filled keeps items out of the tests
            // that do not put any there.
            for (int32_t slot = 0; slot < 5; ++slot)
                sys_equip(global)[slot] = -1;
            sys_active_slot(global) = 0;
            // The player's status stretch reads its health and the buff timers.
            player_hp(global) = 20;
            player_maxhp(global) = 20;
            player_dead(global) = 0;
            attack_buff_timer(global) = 0;
            defense_buff_timer(global) = 0;
        };
        PlaceAt(oSolid, 0, 300, 40, 1);
    }
    // The player standing on the ground at x 320, not invulnerable.
    void BootStanding() {
        // The invulnerability is cleared only once the player exists, and one frame is then
        // played, so each test begins with a player that has already been through a whole step.
        ASSERT_TRUE(BootWithPlayer(320, 300));
        player_invul(global) = 0;
        h.Step();
    }
    // All text printed since the start is searched, so tests subtract a count taken just before
    // the steps they look at.
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (size_t at = h.DebugText().find(text); at != std::string::npos;
             at = h.DebugText().find(text, at + 1))
            ++n;
        return n;
    }
};

TEST_F(PlayerFrame, RunsUpToTheFormsTopSpeedAndBrakesToAStop) {
    struct Case {
        double form, accel, top, brake;
        int32_t walk;
    };
    // Twelve frames are enough for both forms to reach the cap. The human gains 0.2 a frame and is
    // at 2 in frame 10. The cat is at 2.475 in frame 11, and frame 12 would give 2.7, which is cut
    // to 2.5.
    const Case cases[] = {{0, 0.2, 2, 0.15, sDudoWalk}, {1, 0.225, 2.5, 0.15, sCatWalk}};
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // The form follows event[118] from the next step on.
        event[118] = c.form;
        // Both forms start from the same place with ground ahead of them, and the frame without
        // keys that follows lets the new form take hold before the speed is measured.
        x(player) = 200;
        Keys({});
        ASSERT_DOUBLE_EQ(x_vel(player).Real(), 0);
        for (int frame = 1; frame <= 12; ++frame) {
            Keys({kRight});
            SCOPED_TRACE(frame);
            EXPECT_NEAR(x_vel(player).Real(), std::min(c.accel * frame, c.top), 1e-9);
            EXPECT_DOUBLE_EQ(facing(player).Real(), 1);
            EXPECT_EQ(sprite_index(player).Int(), c.walk);
            EXPECT_DOUBLE_EQ(spr_looping(player).Real(), 1);
            EXPECT_DOUBLE_EQ(spr_loop_pos(player).Real(), 2);
        }
        // Each frame takes off 0.15 and the last one must not pass zero. From 2 the human is at
        // 0.05 after 13 frames and at 0 after 14; the cat needs 17 from 2.5. The limit of 40 ends
        // the loop if the player never stops, and the check after it then fails.
        for (int frame = 1; x_vel(player).Real() > 0 && frame < 40; ++frame) {
            const double before = x_vel(player).Real();
            Keys({});
            EXPECT_NEAR(x_vel(player).Real(), std::max(0.0, before - c.brake), 1e-9);
        }
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), 0);
    }
}

TEST_F(PlayerFrame, AHardLandingHoldsTheLandingPoseAndTheCatLandsSoftly) {
    struct Case {
        double form, fall, land;
        int32_t sound;
    };
    // For the human, 5.5, which is also the world's greatest fall speed here, already counts as a
    // hard landing, while 3 is soft. The cat lands softly even at 6 and gets no landing time.
    const Case cases[] = {
        {0, 5.5, 20, sndHardland}, {0, 6, 20, sndHardland},
        {0, 3, 0, sndSoftland},    {1, 6, 0, sndSoftland},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "form " << c.form << " fall " << c.fall);
        event[118] = c.form;
        // The landing time of the previous case is cleared and one step is played on the ground,
        // so the form is in force before the fall is set up.
        land(player) = 0;
        h.Step();
        // Just above the ground, falling at the given speed: the next step lands.
        y(player) = 297;
        // The player is 3 above the ground, so even the slowest fall of the table, 3 a step,
        // reaches it in the next step.
        y_vel(player) = c.fall;
        grounded(player) = 0;
        // The sounds are cleared just before the landing step, so exactly one sound may follow it.
        SoundsPlayed().clear();
        h.Step();
        ASSERT_DOUBLE_EQ(grounded(player).Real(), 1);
        EXPECT_DOUBLE_EQ(land(player).Real(), c.land);
        ASSERT_EQ(SoundsPlayed().size(), 1u);
        EXPECT_DOUBLE_EQ(SoundsPlayed()[0], c.sound);
        if (c.land > 0) {
            // The pose is checked before each step and the counter after it. The first step takes
            // land from 20 to 19 and the nineteenth to 1, so the landing pose is seen through the
            // whole count.
            for (int frame = 1; frame < 20; ++frame) {
                EXPECT_EQ(sprite_index(player).Int(), sDudoLandHard);
                EXPECT_DOUBLE_EQ(image_speed(player).Real(), 0.5);
                h.Step();
                EXPECT_DOUBLE_EQ(land(player).Real(), 20 - frame);
            }
        }
    }
}

TEST_F(PlayerFrame, HitStopFreezesMovementInputAndFrameButNotInvulnerability) {
    BootStanding();
    // Four frames of walking give the player a speed, a moving sprite and a position that the
    // hit-stop must then preserve.
    for (int frame = 0; frame < 4; ++frame)
        Keys({kRight});
    ASSERT_EQ(sprite_index(player).Int(), sDudoWalk);
    const double speed = x_vel(player).Real(), walkSpeed = image_speed(player).Real();
    player_invul(global) = 30;
    const double at = x(player).Real();
    double frameShown = 0;
    for (int left = 5; left >= 1; --left) {
        SCOPED_TRACE(left);
        // The freeze is written anew before every frame, so the test does not depend on anything
        // else counting it down.
        sys_freeze(global) = left;
        // Jump pressed during the hit-stop is lost; right stays held.
        Keys(left == 3 ? std::vector<int32_t>{kRight, kJump} : std::vector<int32_t>{kRight});
        EXPECT_DOUBLE_EQ(x(player).Real(), at);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), speed);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), 0);
        // Invulnerability goes on running: the first frozen frame, with left at 5, leaves 29, and
        // the last, with left at 1, leaves 25.
        EXPECT_DOUBLE_EQ(player_invul(global).Real(), 30 - (6 - left));
        EXPECT_DOUBLE_EQ(image_speed(player).Real(), 0);
        // The first frozen frame has nothing to compare with, since frameShown is still 0. From
        // the second on, the image index must equal the one before.
        if (left < 5) {
            EXPECT_DOUBLE_EQ(image_index(player).Real(), frameShown);
        }
        frameShown = image_index(player).Real();
    }
    // Right is still held as the freeze ends, so the walk resumes at its old image speed. Being
    // grounded here shows that the jump pressed during the freeze was not stored up and carried
    // out late.
    sys_freeze(global) = 0;
    Keys({kRight});
    EXPECT_DOUBLE_EQ(image_speed(player).Real(), walkSpeed);
    EXPECT_GT(x(player).Real(), at);
    EXPECT_DOUBLE_EQ(grounded(player).Real(), 1);
}

// The room gets two players, so this boots directly and not through BootStanding, which places
// one. Each of them prints the warning once a frame, so three frames give 2 * 3 = 6 lines.
TEST_F(PlayerFrame, EveryPlayerWarnsOfAnotherOneEachFrame) {
    PlaceAt(oPlayer, 100, 300);
    PlaceAt(oPlayer, 320, 300);
    ASSERT_TRUE(Boot());
    ASSERT_EQ(h.Instances(oPlayer).size(), 2u);
    h.Step();
    const size_t before = Count("DANGER MORE THAN ONE PLAYER IS ALIVE");
    h.Step(3);
    EXPECT_EQ(Count("DANGER MORE THAN ONE PLAYER IS ALIVE") - before, 6u);
}

TEST_F(PlayerFrame, TheItemButtonSkipsEmptySlots) {
    struct Case {
        const char* what;
        double slots[3];
        std::vector<double> selected; // after each press
    };
    // The search goes on from the active slot and wraps after slot 2. With 5, -1, 7 it passes slot
    // 1 to reach 2, then returns to 0. With a single item it comes round to the same slot, and
    // with none the selection stays at 0.
    const Case cases[] = {
        {"items in slots 0 and 2", {5, -1, 7}, {2, 0, 2}},
        {"items in every slot", {5, 6, 7}, {1, 2, 0}},
        {"no items", {-1, -1, -1}, {0, 0}},
        {"item in slot 1 only", {-1, 6, -1}, {1, 1}},
    };
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t slot = 0; slot < 3; ++slot)
            sys_equip(global)[slot] = c.slots[slot];
        sys_active_slot(global) = 0;
        for (double selected : c.selected) {
            // The key is down for one step and up for one, so every pass of the loop is a press of
            // its own.
            h.KeyDown(kAction3);
            h.Step();
            h.KeyUp(kAction3);
            h.Step();
            EXPECT_DOUBLE_EQ(sys_active_slot(global).Real(), selected);
        }
    }
}

TEST_F(PlayerFrame, TheMapCellIsClampedToTheRoomAndAChangePrintsUpdateOnce) {
    BootStanding();
    transition(global) = 1; // the player stays where the test puts it
    mappos_x(global) = 10;
    mappos_y(global) = 4;
    struct Case {
        double x, y, column, row;
    };
    // The room is 640 by 480: two screens across, two down.
    const Case cases[] = {
        {960, 100, 11, 4}, {-5, 100, 10, 4}, {330, 100, 11, 4}, {330, 260, 11, 5},
        {330, 9000, 11, 5}, {330, -30, 11, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        x(player) = c.x;
        y(player) = c.y;
        // The previous cell is read before the step, because the step itself brings it up to date.
        // The second step, with the player in the same place, must therefore add no further line.
        const double prevColumn = mapprev_x(global).Real(), prevRow = mapprev_y(global).Real();
        const size_t before = Count("Update");
        h.Step();
        EXPECT_DOUBLE_EQ(mapplayer_x(global).Real(), c.column);
        EXPECT_DOUBLE_EQ(mapplayer_y(global).Real(), c.row);
        const bool moved = prevColumn != c.column || prevRow != c.row;
        EXPECT_EQ(Count("Update") - before, moved ? 1u : 0u);
        h.Step();
        EXPECT_EQ(Count("Update") - before, moved ? 1u : 0u);
    }
}

TEST_F(PlayerFrame, TheDashFlashesOnceWhenItIsAvailableAgain) {
    BootStanding();
    dash_next(player) = 3;
    struct Seen {
        size_t lines, rings, reversed, copies;
    };
    // The rows are the totals after each of three steps, in which dash_next runs from 3 to 0.
    // Nothing shows after the first step, the line and the three effects appear in the second, and
    // the third adds nothing, so the flash comes one step before the counter reaches 0.
    const Seen expected[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    const size_t before = Count("Dash available again");
    for (const Seen& e : expected) {
        h.Step();
        EXPECT_EQ(Count("Dash available again") - before, e.lines);
        EXPECT_EQ(h.Instances(chargefx1).size(), e.rings);
        EXPECT_EQ(h.Instances(reversed_chargefxring).size(), e.reversed);
        EXPECT_EQ(h.Instances(oTrailFx_BmAdd).size(), e.copies);
    }
    EXPECT_DOUBLE_EQ(dash_next(player).Real(), 0);
}

TEST_F(PlayerFrame, TheSpriteFollowsTheActionState) {
    struct Case {
        const char* what;
        double useladder, y_vel, item, attack, attack_chain, bow_attack, hurt, air, spr_speed;
        int32_t sprite;
        double speed, loop_pos;
    };
    // The player stands on the ground at x 320, or hangs in the air at y 100; a ladder stands
    // at x 480. The hurt pose is given speed 0 and then revived at the saved speed, as any pose
    // given speed 0 off a ladder is.
    const Case cases[] = {
        {"climbing up", 1, -1, 0, 0, 0, 0, 0, 0, 0.1, sDudoLadderUp, 0.15, 0},
        {"climbing down", 1, 1, 0, 0, 0, 0, 0, 0, 0.1, sDudoLadderDown, 0.3, 0},
        {"still on a ladder", 1, 0, 0, 0, 0, 0, 0, 0, 0.1, sDudoLadderUp, 0, 0},
        {"using an item", 0, 0, 10, 0, 0, 0, 0, 0, 0.1, sDudoItem, 0.3, 0},
        {"chain stage 2", 0, 0, 0, 10, 2, 0, 0, 0, 0.1, sDudoAttack2, 7.0 / 25, 0},
        {"chain stage 3", 0, 0, 0, 10, 3, 0, 0, 0, 0.1, sDudoAttack3, 9.0 / 38, 0},
        {"bow on the ground", 0, 0, 0, 0, 0, 20, 0, 0, 0.1, sDudoBow, 0.2, 0},
        {"bow in the air", 0, -1, 0, 0, 0, 20, 0, 1, 0.1, sDudoBowAir, 0.2, 0},
        {"rising", 0, -2, 0, 0, 0, 0, 0, 1, 0.1, sDudoJump, 0.1, 0},
        {"falling", 0, 2, 0, 0, 0, 0, 0, 1, 0.1, sDudoFall, 0.3, 2},
        {"hurt", 0, 0, 0, 0, 0, 0, 10, 0, 0, sDudoHurt, 0, 0},
        {"hurt, pose revived", 0, 0, 0, 0, 0, 0, 10, 0, 0.25, sDudoHurt, 0.25, 0},
    };
    // The ladder is placed before the boot, away from x 320, so that the cases standing on the
    // ground there do not touch it.
    PlaceAt(oLadder, 480, 200, 1, 8);
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts again from the idle sprite; otherwise a sprite left by the case before
        // could pass, as with the two hurt rows that expect the same one.
        Call(vtl_Script_setSprite, player, player, sDudoIdle, 0.1);
        x(player) = c.useladder ? 488 : 320;
        y(player) = c.useladder ? 260 : c.air ? 100 : 300;
        grounded(player) = c.air || c.useladder ? 0 : 1;
        x_vel(player) = 0;
        useladder(player) = c.useladder;
        usingladder(player) = 0;
        // All action counters are written in each case, zeros included, so that only the state
        // named in the row can decide the sprite.
        item(player) = c.item;
        item_id(player) = -1;
        attack(player) = c.attack;
        attack_chain(player) = c.attack_chain;
        bow_attack(player) = c.bow_attack;
        hurt(player) = c.hurt;
        land(player) = 0;
        spr_speed(player) = c.spr_speed;
        // A cutscene holds the controls still, so the climb keeps the speed set here.
        cutscene(global) = c.useladder;
        y_vel(player) = c.y_vel;
        h.Step();
        cutscene(global) = 0;
        EXPECT_EQ(sprite_index(player).Int(), c.sprite);
        EXPECT_NEAR(image_speed(player).Real(), c.speed, 1e-6);
        EXPECT_DOUBLE_EQ(spr_loop_pos(player).Real(), c.loop_pos);
        if (c.bow_attack > 0) {
            // The bow's image follows its timer and not the image speed alone: 20 left gives index
            // 2, 19 left gives 2.2. The timer is read after the step so that it matches the image
            // shown.
            EXPECT_NEAR(image_index(player).Real(), (30 - bow_attack(player).Real()) * 0.2, 1e-6);
        }
    }
}

TEST_F(PlayerFrame, AnIdleHumanYawnsAfter180FramesAndStartsOverFromMinus1000) {
    struct Case {
        double draw;
        int32_t yawn;
    };
    // The random draw picks the idle animation: 0.5 gives the yawn and 1.5 the kicks.
    const Case cases[] = {{0.5, sDudoYawn}, {1.5, sDudoKicks}};
    BootStanding();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yawn);
        Call(vtl_Script_setSprite, player, player, sDudoIdle, 0.1);
        yawn_step(player) = 0;
        for (int frame = 1; frame <= 180; ++frame)
            h.Step();
        // At a count of 180 the player is still idle; it is the step after it that draws. The
        // value is queued only now, so that this step is the one to use it.
        EXPECT_EQ(sprite_index(player).Int(), sDudoIdle);
        EXPECT_DOUBLE_EQ(yawn_step(player).Real(), 180);
        h.QueueRandom({c.draw});
        h.Step();
        ASSERT_EQ(sprite_index(player).Int(), c.yawn);
        EXPECT_FLOAT_EQ(image_speed(player).Real(), 0.2);
        int frames = 0;
        // The limit keeps an animation that never ends from hanging the test. Once it is over, the
        // count restarts at -1000, so at one a frame the next yawn is 1180 frames from reaching
        // 180 again.
        while (sprite_index(player).Int() == c.yawn && frames < 600) {
            h.Step();
            ++frames;
        }
        EXPECT_EQ(sprite_index(player).Int(), sDudoIdle);
        EXPECT_DOUBLE_EQ(yawn_step(player).Real(), -1000);
    }
}

TEST_F(PlayerFrame, TheDashWindUpEndsInAnInvisibleDashAndShowsThePlayerThreeFramesLater) {
    BootStanding();
    for (double way : {1.0, -1.0}) {
        SCOPED_TRACE(way);
        // The dash moves the player at 30 a step, so each direction starts again from the middle
        // of the room.
        x(player) = 320;
        facing(player) = way;
        Call(vtl_Script_setSpriteExt, player, player, sPlayerPreDash(player), 0.25, 0, 0);
        // The animation end is called directly, so the wind-up need not play out and the values
        // below are those the handler itself sets, before any step changes them.
        vtl_Object_oPlayer_Other_7(player, player);
        EXPECT_EQ(sprite_index(player).Int(), sDudoDash);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), way * 30);
        EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
        EXPECT_DOUBLE_EQ(alarm(player)[1].Real(), 3);
        // Alarm 1 was set to 3: after two steps the player is still hidden, and the third shows
        // it, stops it and changes to the recovery pose.
        h.Step(2);
        EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
        h.Step();
        EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
        EXPECT_DOUBLE_EQ(x_vel(player).Real(), 0);
        EXPECT_DOUBLE_EQ(y_vel(player).Real(), 0);
        EXPECT_EQ(sprite_index(player).Int(), sDudoPosDash);
        EXPECT_DOUBLE_EQ(image_speed(player).Real(), 0.5);
    }
}

TEST_F(PlayerFrame, AWarpArrivalHidesThePlayerBehindOneFadingDecoy) {
    BootStanding();
    warping(player) = 1;
    xx(player) = 150;
    yy(player) = 220;
    // The room start handler is called by hand with the warp target in xx and yy. No step runs
    // before the checks, so they see the state exactly as the handler leaves it.
    vtl_Object_oPlayer_Other_4(player, player);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
    EXPECT_DOUBLE_EQ(x(player).Real(), 150);
    EXPECT_DOUBLE_EQ(y(player).Real(), 220);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_DOUBLE_EQ(x(decoys[0]).Real(), 150);
    EXPECT_DOUBLE_EQ(y(decoys[0]).Real(), 220);
    EXPECT_DOUBLE_EQ(alpha(decoys[0]).Real(), -4);
    EXPECT_EQ(sprite_index(decoys[0]).Int(), sDudoFall);
    EXPECT_DOUBLE_EQ(spr_loop_pos(decoys[0]).Real(), 2);
    EXPECT_DOUBLE_EQ(alarm(decoys[0])[0].Real(), 180);
}

TEST_F(PlayerFrame, TheInvulnerablePlayerBlinksTwoFramesInFour) {
    BootStanding();
    RecordDraws();
    // The step counts player_invul down by one before the draw.
    const double alphaAt[] = {1, 1, 0, 0, 1, 1, 0, 0};
    for (int invul = 0; invul < 8; ++invul) {
        SCOPED_TRACE(invul);
        player_invul(global) = invul + 1;
        DrawCalls().clear();
        h.Step();
        // Other instances draw sprites in the same step, so only calls made by the player are
        // kept. Its first is the body and its second the tint; argument 7 is the colour and
        // argument 8 the alpha.
        std::vector<DrawCall> own;
        for (const DrawCall& call : DrawCalls())
            if (call.kind == DrawCall::Kind::Sprite && call.self == id(player).Real())
                own.push_back(call);
        ASSERT_GE(own.size(), 2u);
        EXPECT_DOUBLE_EQ(own[0].args[8], alphaAt[invul]);
        EXPECT_DOUBLE_EQ(own[1].args[7], 255); // the bow-charge tint, hidden with charge 0
        EXPECT_DOUBLE_EQ(own[1].args[8], 0);
    }
}

TEST_F(PlayerFrame, TheBowChargeGlowPulsesOncePerDraw) {
    BootStanding();
    // A hit-stop holds the charge where it is set (the bow would drop it, its input not held).
    // The glow starts at the second charge level, 120 steps without the crest's second fragment.
    sys_freeze(global) = 1;
    buffer_charge(global) = 120;
    // charge_rate is 0.1: up to 1 in ten draws, then down to 0 in ten.
    for (int draw = 1; draw <= 20; ++draw) {
        h.Step();
        // The tenth draw reaches 1, the eleventh is back at 0.9 and the twentieth ends at 0. The
        // tolerance allows for the rounding that builds up when 0.1 is added repeatedly.
        const double expected = draw <= 10 ? draw * 0.1 : 1 - (draw - 10) * 0.1;
        EXPECT_NEAR(charge_alpha(player).Real(), expected, 1e-9) << draw;
    }
    // One below the threshold the glow is off, and its direction is set to rising, so the next
    // charge begins its pulse from 0 upwards.
    buffer_charge(global) = 119;
    h.Step();
    EXPECT_DOUBLE_EQ(charge_alpha(player).Real(), 0);
    EXPECT_DOUBLE_EQ(charge_dir(player).Real(), 1);
}

} // namespace
