// The cutscene decoy as its drivers use it: created, given a sprite, its user events fired.
// It holds the cutscene and the player at its place, fades in, forces the speed of its
// poses and ends the sequences that its last poses close: the spin, the prayer and the
// warp arrival. The objects it creates (prayer menu, glow, flash) are bare here.
#include "BuiltinRecorder.h"
#include "LivePlayerGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each test boots a room, puts a decoy in it, gives it a sprite or fires a user event through the
// object index, then steps whole frames. Results are read from outside the decoy: the global
// cutscene flag, the player's place, sprite and visibility, the recorded draw calls and the debug
// text. The fixture edits the game data before the boot, and the tests keep that order. Recorded
// calls pile up across frames, so a test that counts draws clears them before the step it looks
// at.
const Var y_vel("y_vel"), image_speed("image_speed"), alpha("alpha"), alpha_limit("alpha_limit"),
    warping("warping"), xx("xx"), yy("yy"), decayvalue("decayvalue"), type("type"),
    physics("physics"), add("add"), xt("xt"), image_alpha("image_alpha");

class CutsceneDecoy : public LivePlayerGame {
  protected:
    void SetUp() override {
        LivePlayerGame::SetUp();
        // With no events of their own these objects just stay where they are put, so their
        // instance counts and the values the decoy gives them can be read later unchanged.
        for (int32_t bare : {oPray, oDudoSpellBoss, oModularFlash, oDoubtBalloonFx})
            game.objects[static_cast<size_t>(bare)].events.clear();
        // The poses end by their frame counts, so the counts are fixed here and the tests have
        // known lengths to wait for.
        const std::pair<int32_t, int32_t> frames[] = {
            {sDudoToMagic, 6}, {sDudoFromMagic, 5}, {sDudoFall, 6}, {sDudoItem2, 4}};
        for (const auto& [sprite, count] : frames)
            game.sprites[static_cast<size_t>(sprite)].frames = count;
    }

    // Hides the player along with making the decoy, so that a later check for a visible player
    // shows that the decoy's ending brought it back.
    CInstance* NewDecoy(double at_x, double at_y) {
        CInstance* decoy = Make(oPlayerDecoy, at_x, at_y);
        visible(player) = 0;
        return decoy;
    }
    bool DecoyExists() { return static_cast<bool>(instance_exists(player, player, oPlayerDecoy)); }
    // Frames until no decoy is left (at most `limit`); the count of frames run.
    int UntilDecoyGone(int limit = 300) {
        // A result equal to `limit` can mean that the decoy is still there, so callers must
        // compare with less than the limit or with an exact count.
        int frames = 0;
        while (DecoyExists() && frames < limit) {
            h.Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(CutsceneDecoy, ItFadesInHoldsTheCutsceneAndKeepsThePlayerAtItsPlace) {
    BootStanding();
    WatchBuiltins({"draw_sprite_ext"});
    CInstance* decoy = NewDecoy(200, 250);
    // The fade adds 0.05 a frame, so -4 is a delay: 80 frames bring it to 0 and 20 more to the
    // limit of 1. Frames 101 to 110 then check that it stays there.
    alpha(decoy) = -4;
    alpha_limit(decoy) = 1;
    for (int frame = 1; frame <= 110; ++frame) {
        SCOPED_TRACE(frame);
        BuiltinCalls().clear();
        h.Step();
        ASSERT_DOUBLE_EQ(cutscene(global).Real(), 1);
        ASSERT_DOUBLE_EQ(x(player).Real(), 200);
        ASSERT_DOUBLE_EQ(y(player).Real(), 250);
        ASSERT_DOUBLE_EQ(y_vel(player).Real(), 0);
        std::vector<double> drawnAt;
        // Argument 8 of draw_sprite_ext is the alpha. Matching the decoy's sprite leaves out other
        // pictures drawn with the same call, and exactly one match a frame is required.
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args.at(0) == sprite_index(decoy).Real()) drawnAt.push_back(call.args.at(8));
        ASSERT_EQ(drawnAt.size(), 1u);
        if (frame <= 80) {
            // The alpha is a sum of many small steps, so frame 80 may land a rounding error above
            // 0.
            EXPECT_LE(drawnAt[0], 1e-9);
        }
        if (frame >= 100) {
            EXPECT_NEAR(drawnAt[0], 1, 1e-9);
        }
    }
}

TEST_F(CutsceneDecoy, ForTheCatItShowsAFaintHumanOverAnIdleCat) {
    form = 1;
    BootStanding();
    WatchBuiltins({"draw_sprite_ext"});
    CInstance* decoy = NewDecoy(200, 250);
    // These are the values the decoy starts with for this form; unlike the test above, nothing
    // sets them by hand.
    EXPECT_DOUBLE_EQ(alpha(decoy).Real(), 0);
    EXPECT_DOUBLE_EQ(alpha_limit(decoy).Real(), 0.5);
    Call(vtl_Script_setSprite, decoy, decoy, sDudoTalkIdle, 0.075);
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        BuiltinCalls().clear();
        h.Step();
        // Frame 1 gives 0.05 and frame 10 gives 0.5; frames 11 and 12 check that the limit holds.
        const double shown = std::min(0.05 * frame, 0.5);
        EXPECT_NEAR(alpha(decoy).Real(), shown, 1e-9);
        // The order of the three draws matters: a copy of the human at a quarter of the alpha, the
        // human itself, then the cat at full alpha. In frame 4 the alphas are 0.05, 0.2 and 1.
        const std::vector<BuiltinCall> draws = CallsTo("draw_sprite_ext");
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0].args.at(0), sDudoTalkIdle);
        EXPECT_NEAR(draws[0].args.at(8), shown * 0.25, 1e-9);
        EXPECT_EQ(draws[1].args.at(0), sDudoTalkIdle);
        EXPECT_NEAR(draws[1].args.at(8), shown, 1e-9);
        EXPECT_EQ(draws[2].args.at(0), sCatIdle);
        EXPECT_DOUBLE_EQ(draws[2].args.at(8), 1);
    }
}

TEST_F(CutsceneDecoy, TheSpinRunsAtItsOwnSpeedAndItsEndGivesThePlayerBack) {
    BootStanding();
    CInstance* decoy = NewDecoy(320, 300);
    Call(vtl_Script_setSprite, decoy, decoy, sDudoSpin, 0.2);
    EXPECT_NEAR(image_speed(decoy).Real(), 0.2, 1e-6); // single precision
    h.Step();
    EXPECT_DOUBLE_EQ(image_speed(decoy).Real(), 0.25);
    // The line must be absent now, or finding it after the loop would not show that the end of the
    // spin printed it.
    EXPECT_EQ(h.DebugText().find("CUTSCENE OFF"), std::string::npos);
    // The 0.2 of the first frame plus 75 steps of 0.25 makes 18.95, still short of 19; the 76th
    // step reaches 19.2 and closes the pose.
    const int frames = UntilDecoyGone();
    // The first frame advanced at the driver's 0.2, the rest at 0.25: (19 - 0.2) / 0.25 more.
    EXPECT_EQ(frames, 76);
    EXPECT_NE(h.DebugText().find("CUTSCENE OFF\n"), std::string::npos);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
}

TEST_F(CutsceneDecoy, APrayerKneelsOpensTheMenuHoldsThePoseAndReturnsThePlayerAtItsEnd) {
    BootStanding();
    CInstance* decoy = NewDecoy(x(player).Real(), y(player).Real());
    Call(vtl_Script_setObjectSprite, player, player, oPlayerDecoy, sDudoToMagic);
    Call(vtl_Script_fireEvent, player, player, oPlayerDecoy, 1);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    // The bound of 60 frames turns a pose that does not end into a failed assertion below instead
    // of an endless loop.
    for (int frame = 0; frame < 60 && sprite_index(decoy).Int() == sDudoToMagic; ++frame)
        h.Step();
    ASSERT_EQ(sprite_index(decoy).Int(), sDudoItem2);
    const std::vector<CInstance*> menus = h.Instances(oPray);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_DOUBLE_EQ(x(menus[0]).Real(), x(decoy).Real());
    EXPECT_DOUBLE_EQ(y(menus[0]).Real(), y(decoy).Real() - 64);
    EXPECT_EQ(h.Instances(oDudoSpellBoss).size(), 1u);
    // Still one menu and one glow after 40 more frames: they are made once on entering the pose,
    // not again while it is held.
    h.Step(40); // the held pose holds
    EXPECT_EQ(sprite_index(decoy).Int(), sDudoItem2);
    EXPECT_EQ(h.Instances(oPray).size(), 1u);
    EXPECT_EQ(h.Instances(oDudoSpellBoss).size(), 1u);
    // The menu closes.
    Call(vtl_Script_setSprite, decoy, decoy, sDudoFromMagic, 0.2);
    // Read while the decoy still exists; the loop below runs until it is gone, and the player must
    // end up at this place.
    const double at_x = x(decoy).Real(), at_y = y(decoy).Real();
    EXPECT_LT(UntilDecoyGone(), 300);
    EXPECT_TRUE(h.Instances(oDudoSpellBoss).empty());
    EXPECT_DOUBLE_EQ(x(player).Real(), at_x);
    EXPECT_DOUBLE_EQ(y(player).Real(), at_y);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_EQ(sprite_index(player).Int(), sDudoIdle);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
}

TEST_F(CutsceneDecoy, UserEventZeroEndsTheCutsceneForEveryDecoy) {
    BootStanding();
    NewDecoy(200, 250);
    NewDecoy(260, 250);
    h.Step();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    // Another sprite than the idle one, so that the idle sprite found below must come from the
    // event.
    sprite_index(player) = sDudoWalk;
    Call(vtl_Script_fireEvent, player, player, oPlayerDecoy, 0);
    // No step lies between the event and these checks, so the event itself does all the work. One
    // call reaches both decoys because it names the object, not an instance.
    EXPECT_FALSE(DecoyExists());
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_EQ(sprite_index(player).Int(), sDudoIdle);
    // A decoy left alive would set the cutscene flag again in this step.
    h.Step();
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
}

TEST_F(CutsceneDecoy, WithoutAPlayerItDrawsNothingButStillHoldsTheCutscene) {
    BootStanding();
    Destroy(player);
    h.Step();
    ASSERT_TRUE(h.Instances(oPlayer).empty());
    WatchBuiltins({"draw_sprite_ext"});
    // The player is gone, so `main` stands in as the calling instance, and DecoyExists, which
    // calls through the player, is of no use here.
    CInstance* decoy = h.Find(instance_create(main, main, 200, 250, oPlayerDecoy).Int());
    ASSERT_NE(decoy, nullptr);
    Call(vtl_Script_setSprite, decoy, decoy, sDudoIdle, 0.1);
    h.Step(5);
    EXPECT_TRUE(h.Running());
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 1);
    EXPECT_DOUBLE_EQ(physics(decoy).Real(), 0);
    EXPECT_TRUE(CallsTo("draw_sprite_ext").empty());
    // A read through the object of a player that is not there would print this message, so its
    // absence from both outputs is part of the check.
    const std::string printed = h.MainText() + h.DebugText();
    EXPECT_EQ(printed.find("Unable to find any instance"), std::string::npos);
}

TEST_F(CutsceneDecoy, AWarpArrivesThroughTheDecoyAndTheFlash) {
    // Two rooms: the player warps from the first into the second.
    qfpack::Room target = room;
    target.name = "rmKitTarget";
    target.instances.clear();
    PlaceAt(oSolid, 0, 300, 40, 1);
    PlaceAt(oPlayer, 320, 300);
    // The floor was placed just before the player, so it is the second to last instance. The
    // target room gets a floor but no player: the one found there later is the one that travelled.
    qfpack::RoomInstance floor = room.instances[room.instances.size() - 2];
    // The first room keeps the original floor, so the copy needs an id of its own.
    floor.id = 200001;
    floor.creationCode = -1;
    target.instances.push_back(floor);
    qfpack::Room first = room;
    WithDefaults(first);
    // The order sets the room numbers: the target is room 1, which room_goto names below.
    game.rooms = {first, target};
    ASSERT_TRUE(h.BootGame(game));
    player = h.Instances(oPlayer).at(0);
    h.Step(2);
    // The warp's request is carried by the player: the flag and the place to arrive at, which the
    // decoy must take over in the new room.
    warping(player) = 1;
    xx(player) = 100;
    yy(player) = 300;
    room_goto(player, player, 1);
    h.Step();
    ASSERT_EQ(h.RoomIndex(), 1);
    player = h.Instances(oPlayer).at(0); // the persistent player in the new room
    const std::vector<CInstance*> decoys = h.Instances(oPlayerDecoy);
    ASSERT_EQ(decoys.size(), 1u);
    CInstance* decoy = decoys[0];
    EXPECT_DOUBLE_EQ(visible(player).Real(), 0);
    EXPECT_EQ(sprite_index(decoy).Int(), sDudoFall);
    EXPECT_DOUBLE_EQ(x(decoy).Real(), 100);
    EXPECT_DOUBLE_EQ(y(decoy).Real(), 300);
    ScriptCalls().clear();
    int frames = 0;
    while (DecoyExists() && frames < 300) {
        h.Step();
        ++frames;
        // In the frame that removes the decoy the player is visible again and the flash exists, so
        // the checks below would fail on it.
        if (!DecoyExists()) break;
        // It hovers where it arrived, with the player hidden at its place.
        ASSERT_DOUBLE_EQ(physics(decoy).Real(), 0);
        ASSERT_DOUBLE_EQ(y(decoy).Real(), 300);
        ASSERT_DOUBLE_EQ(x(player).Real(), 100);
        ASSERT_DOUBLE_EQ(visible(player).Real(), 0);
        ASSERT_TRUE(h.Instances(oModularFlash).empty());
    }
    EXPECT_EQ(frames, 180);
    const std::vector<CInstance*> flashes = h.Instances(oModularFlash);
    ASSERT_EQ(flashes.size(), 1u);
    // The flash fades by `add` per step once `xt` is set, as every flash of the game does.
    EXPECT_DOUBLE_EQ(add(flashes[0]).Real(), 0.02);
    EXPECT_DOUBLE_EQ(xt(flashes[0]).Real(), 1);
    EXPECT_DOUBLE_EQ(image_alpha(flashes[0]).Real(), 1);
    // Left without a number: the flash is set up through `add` and `xt` instead.
    EXPECT_FALSE(decayvalue(flashes[0]).Get().IsReal());
    EXPECT_EQ(std::string(type(flashes[0]).Get().Text()), "decreasing");
    EXPECT_DOUBLE_EQ(visible(player).Real(), 1);
    EXPECT_DOUBLE_EQ(x(player).Real(), 100);
    EXPECT_DOUBLE_EQ(y(player).Real(), 300);
    EXPECT_DOUBLE_EQ(warping(player).Real(), 0);
    EXPECT_DOUBLE_EQ(cutscene(global).Real(), 0);
    EXPECT_EQ(h.Instances(areaname_display_ob).size(), 1u);
}

} // namespace
