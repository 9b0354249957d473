// The church cats: their coat, facing and behaviour rolls, the choice every 200 steps, the
// sleepers on anything but a solid, the room's edges, the meow to a cat-form player, their
// draw, and that one seed repeats a run exactly.
#include "BareObjects.h"
#include "BuiltinRecorder.h"
#include "SoundRecorder.h"
#include "kit/KitGameFixture.h"

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

using namespace vtl;

namespace {

const Var x("x"), y("y"), depth("depth"), hspeed("hspeed"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), current_pal("current_pal"),
    my_shader("my_shader"), xscale("xscale"), walk("walk"), step("step"), pattern("pattern"),
    cat("cat"), sys_debug("sys_debug");

// The floor's top, where the church's floor cats stand; a cat stands on it at its own y (its
// seated sprite covers its whole 16 x 16 frame, whose origin is the middle of its bottom edge).
constexpr int32_t kFloor = 192;
constexpr double kStanding = kFloor;

class ChurchCats : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        SoundsPlayed().clear();
        qfpack::Sprite& seated = game.sprites[static_cast<size_t>(sCatNpc)];
        seated.bbox = {0, 0, 15, 15};
        seated.precise = false;
        MakeBare(game, oPlayer);
        const int32_t probeObject = AddObject("oChurchCatsProbe", [this](CInstance* self, CInstance* other) {
            probe = self;
            sys_debug(global) = 0;
            Call(vtl_Script_pal_swap_init_system, self, other);
            Call(vtl_Script_pal_swap_add_palette, self, other, cat_palettes);
        });
        Place(probeObject, 0, 0);
        room.width = 320;
        room.height = 240;
        for (int32_t at = 0; at < 320; at += 16) Place(oSolid, at, kFloor);
    }

    void Start() {
        ASSERT_TRUE(Boot());
        ASSERT_NE(probe, nullptr);
    }

    // A cat made now at (x, y), its create draws taken from `draws` (palette, facing,
    // pattern) where given.
    CInstance* MakeCat(double at_x, double at_y, const std::vector<double>& draws = {}) {
        if (!draws.empty()) h.QueueRandom(draws);
        const Value made = instance_create(probe, probe, at_x, at_y, oCotCat);
        return h.Find(made.Int());
    }

    CInstance* probe = nullptr;
};

// The create rolls in their order: the coat (1 to 4), the facing on a coin, then the
// behaviour (1 sit, 2 walk, 3 sleep) for a cat on a solid; a cat on anything else goes one
// pixel down, behind, and sleeps without a third roll.
TEST_F(ChurchCats, TheCreateRollsCoatFacingAndBehaviour) {
    Start();
    struct Case {
        const char* name;
        double at_y;
        std::vector<double> draws;
        double pal, face, pattern;
        int32_t sprite;
        double speed, moving, y, depth;
    };
    const Case cases[] = {
        {"sits", kStanding, {0.5, 0.5, 0.5}, 1, 1, 1, sCatNpc, 0.15, 0, kStanding, 0},
        {"walks left", kStanding, {3.5, 1.5, 1.5}, 4, -1, 2, sCatNpcWalk, 0.175, -0.3, kStanding, 0},
        {"walks right", kStanding, {2.0, 1.0, 2.0}, 2, 1, 2, sCatNpcWalk, 0.175, 0.3, kStanding, 0},
        {"sleeps", kStanding, {1.2, 0.1, 2.9}, 2, 1, 3, sCatNpcSleep, 0.1, 0, kStanding, 0},
        // One pixel higher the solid is out of reach: the cat sinks a pixel and sleeps; the
        // third draw is left for the next caller.
        {"above nothing", kStanding - 1, {2.5, 1.9}, 3, -1, 3, sCatNpcSleep, 0.1, 0, kStanding, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* kitty = MakeCat(100, c.at_y, c.draws);
        ASSERT_NE(kitty, nullptr);
        h.QueueRandom({0.25});
        EXPECT_EQ(random(1).Real(), 0.25) << "every create draw was used, no more";
        EXPECT_EQ(my_shader(kitty).Real(), 3);
        EXPECT_EQ(current_pal(kitty).Real(), c.pal);
        EXPECT_EQ(xscale(kitty).Real(), c.face);
        EXPECT_EQ(pattern(kitty).Real(), c.pattern);
        EXPECT_EQ(sprite_index(kitty).Int(), c.sprite);
        // The runner keeps the animation speed and the motion in single precision.
        EXPECT_FLOAT_EQ(image_speed(kitty).Real(), c.speed);
        EXPECT_FLOAT_EQ(hspeed(kitty).Real(), c.moving);
        EXPECT_EQ(y(kitty).Real(), c.y);
        EXPECT_EQ(depth(kitty).Real(), c.depth);
        EXPECT_EQ(walk(kitty).Real(), 0.3);
        EXPECT_EQ(step(kitty).Real(), 0);
        instance_destroy(kitty, kitty);
    }
}

// An awake cat chooses on steps 1, 201, 401 ... (the first step already chooses); a sleeping
// cat never chooses, never moves and never wakes.
TEST_F(ChurchCats, AwakeCatsChooseEvery200StepsSleepersNever) {
    Start();
    CInstance* awake = MakeCat(100, kStanding, {0.5, 0.5, 0.5});
    CInstance* asleep = MakeCat(200, kStanding - 1, {0.5, 0.5});
    ASSERT_EQ(sprite_index(asleep).Int(), sCatNpcSleep);
    std::vector<int> chosen;
    for (int n = 1; n <= 601; ++n) {
        pattern(awake) = 0;
        pattern(asleep) = 0;
        x(awake) = 100; // keeps it off the edges
        h.Step();
        if (pattern(awake) != 0) chosen.push_back(n);
        EXPECT_EQ(pattern(asleep).Real(), 0);
    }
    EXPECT_EQ(chosen, (std::vector<int>{1, 201, 401, 601}));
    EXPECT_EQ(sprite_index(asleep).Int(), sCatNpcSleep);
    EXPECT_EQ(x(asleep).Real(), 200);
    EXPECT_EQ(y(asleep).Real(), kStanding);
    EXPECT_EQ(depth(asleep).Real(), 1);
}

// The choice: sit (a walker stops at once and sits down through its animation) or walk (a
// sitter gets up through its animation but moves at once, in the direction of a new coin).
TEST_F(ChurchCats, TheChoiceStopsOrStartsAWalk) {
    Start();
    struct Case {
        const char* name;
        std::vector<double> create; // sit or walk right
        std::vector<double> choice; // pattern, then the facing when walking
        int32_t sprite;
        double moving, face;
    };
    const Case cases[] = {
        {"sitter sits on", {0.5, 0.5, 0.5}, {0.5}, sCatNpc, 0, 1},
        {"sitter gets up to the left", {0.5, 0.5, 0.5}, {1.5, 1.5}, sCatNpcToWalk, -0.3, -1},
        {"walker stops", {0.5, 0.5, 1.5}, {0.5}, sCatNpcFromWalk, 0, 1},
        {"walker walks on, turned", {0.5, 0.5, 1.5}, {1.5, 1.5}, sCatNpcWalk, -0.3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* kitty = MakeCat(160, kStanding, c.create);
        h.QueueRandom(c.choice);
        h.Step();
        EXPECT_EQ(sprite_index(kitty).Int(), c.sprite);
        EXPECT_FLOAT_EQ(hspeed(kitty).Real(), c.moving);
        EXPECT_EQ(xscale(kitty).Real(), c.face);
        instance_destroy(kitty, kitty);
    }
}

// The animations between sitting and walking: getting up ends in the walk from frame 0,
// sitting down ends seated at the sitting speed.
TEST_F(ChurchCats, GettingUpEndsWalkingSittingDownEndsSeated) {
    Start();
    CInstance* kitty = MakeCat(160, kStanding, {0.5, 0.5, 0.5});
    sprite_index(kitty) = sCatNpcToWalk;
    image_index(kitty) = 3.4;
    event_perform(kitty, kitty, 7, 7);
    EXPECT_EQ(sprite_index(kitty).Int(), sCatNpcWalk);
    EXPECT_EQ(image_index(kitty).Real(), 0);
    sprite_index(kitty) = sCatNpcFromWalk;
    image_speed(kitty) = 0.175;
    h.QueueRandom({0.5});
    event_perform(kitty, kitty, 7, 7);
    EXPECT_EQ(random(1).Real(), 0.5) << "no player: no coin is thrown";
    EXPECT_EQ(sprite_index(kitty).Int(), sCatNpc);
    EXPECT_FLOAT_EQ(image_speed(kitty).Real(), 0.15);
    EXPECT_EQ(image_index(kitty).Real(), 0);
}

// Walkers press against the room's edges: each step puts them back 8 pixels inside, and
// the runner's motion after the step carries them the walk's 0.3 further until the next.
TEST_F(ChurchCats, WalkersStopEightPixelsInsideTheRoom) {
    Start();
    struct Case {
        const char* name;
        double from;
        std::vector<double> draws; // create: walk, facing; step 1: walk on, same facing
        double stop;
    };
    const Case cases[] = {
        {"left", 12, {0.5, 1.5, 1.5, 1.5, 1.5}, 8},
        {"right", 300, {0.5, 0.5, 1.5, 1.5, 0.5}, 320 - 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* kitty = MakeCat(c.from, kStanding, c.draws);
        const double towards = hspeed(kitty).Real();
        ASSERT_FLOAT_EQ(std::abs(towards), 0.3);
        h.Step(60);
        EXPECT_FLOAT_EQ(x(kitty).Real(), c.stop + towards);
        h.Step();
        EXPECT_FLOAT_EQ(x(kitty).Real(), c.stop + towards);
        EXPECT_EQ(hspeed(kitty).Real(), towards) << "no turn at the edge";
        instance_destroy(kitty, kitty);
    }
}

// Sitting down throws a coin when a player exists; heads and a cat-form player make a meow
// at 1 + up - down (the down draw comes first).
TEST_F(ChurchCats, ACatSittingDownMeowsOnlyToACatFormPlayer) {
    Place(oPlayer, 40, 100);
    Start();
    CInstance* player = h.Instances(oPlayer).at(0);
    struct Case {
        const char* name;
        double form, coin;
        bool meows;
    };
    const Case cases[] = {
        {"cat form, heads", 1, 0.5, true},
        {"cat form, tails", 1, 1.5, false},
        {"human form, heads", 0, 0.5, false},
        {"human form, tails", 0, 1.5, false},
    };
    CInstance* kitty = MakeCat(160, kStanding, {0.5, 0.5, 0.5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cat(player) = c.form;
        SoundsPlayed().clear();
        WatchBuiltins({"audio_sound_pitch"});
        sprite_index(kitty) = sCatNpcFromWalk;
        // The coin, then (with the meow only) the pitch's down and up draws.
        if (c.meows) h.QueueRandom({c.coin, 0.15, 0.05, 0.75});
        else h.QueueRandom({c.coin, 0.75});
        event_perform(kitty, kitty, 7, 7);
        EXPECT_EQ(SoundsPlayed(), c.meows ? std::vector<double>{sndMeow} : std::vector<double>{});
        const std::vector<BuiltinCall> pitches = CallsTo("audio_sound_pitch");
        if (c.meows) {
            ASSERT_EQ(pitches.size(), 1u);
            EXPECT_NEAR(pitches[0].args[1], 1 + 0.05 - 0.15, 1e-12);
        } else {
            EXPECT_TRUE(pitches.empty());
        }
        EXPECT_EQ(random(1).Real(), 0.75) << "the coin is thrown every time";
    }
}

// Drawn through its coat's palette row, facing by `xscale`, at the frame rounded down; the
// frame counter above it in debug mode.
TEST_F(ChurchCats, TheCatIsDrawnInItsCoatAndShowsItsCounterInDebug) {
    Start();
    CInstance* kitty = MakeCat(160, kStanding, {2.5, 1.5, 0.5});
    for (const double debug : {0.0, 1.0}) {
        SCOPED_TRACE(debug);
        sys_debug(global) = debug;
        WatchBuiltins({"draw_sprite_ext", "draw_text"});
        h.Step();
        const std::vector<BuiltinCall> sprites = CallsTo("draw_sprite_ext");
        std::vector<std::vector<double>> mine;
        for (const BuiltinCall& call : sprites)
            if (call.args.size() == 9 && call.args[2] == x(kitty).Real() && call.args[3] == kStanding)
                mine.push_back(call.args);
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0][0], sprite_index(kitty).Real());
        EXPECT_EQ(mine[0][1], std::floor(mine[0][1]));
        EXPECT_EQ(mine[0][4], xscale(kitty).Real());
        EXPECT_EQ(mine[0][5], 1);
        EXPECT_EQ(mine[0][6], 0);
        const std::vector<BuiltinCall> texts = CallsTo("draw_text");
        if (debug == 1) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].args[1], kStanding - 16);
            EXPECT_EQ(texts[0].args[2], step(kitty).Real());
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

// Seven cats where the church places them, run twice from one seed: the same coats,
// facings, behaviours and places all the way.
TEST_F(ChurchCats, OneSeedRepeatsTheRunExactly) {
    Start();
    using Look = std::tuple<double, double, double, int32_t, double>;
    const std::pair<double, double> places[] = {{48, 192}, {128, 168}, {136, 127}, {184, 168},
                                                {192, 79}, {208, 192}, {272, 192}};
    auto Run = [&] {
        h.SetSeed(1234);
        std::vector<CInstance*> cats;
        for (const auto& [px, py] : places) cats.push_back(MakeCat(px, py));
        std::vector<Look> seen;
        for (int n = 0; n < 900; ++n) {
            h.Step();
            if (n % 50 == 0)
                for (CInstance* kitty : cats)
                    seen.emplace_back(current_pal(kitty).Real(), xscale(kitty).Real(),
                                      pattern(kitty).Real(), sprite_index(kitty).Int(), x(kitty).Real());
        }
        for (CInstance* kitty : cats) instance_destroy(kitty, kitty);
        h.Step();
        return seen;
    };
    const std::vector<Look> first = Run();
    const std::vector<Look> second = Run();
    EXPECT_EQ(first, second);
    // The seed does make choices: the run is not all one coat and one behaviour.
    bool coats = false, behaviours = false;
    for (const Look& look : first) {
        coats |= std::get<0>(look) != std::get<0>(first[0]);
        behaviours |= std::get<2>(look) != std::get<2>(first[0]);
    }
    EXPECT_TRUE(coats);
    EXPECT_TRUE(behaviours);
}

} // namespace
