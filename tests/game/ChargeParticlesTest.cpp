// The streak bursts and the charge specks: when the spawners release, where the particles
// start (their draws in order), how they fly at or away from the point above the player,
// when they go, and their added draws 16 pixels below their position.
#include "EffectGame.h"
#include "StoredReals.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace vtl;

namespace {

using ChargeParticles = EffectGame;

// Instance variables that the checks below read by name, such as the golden speck's `divisor` and
// the orb's `step`.
const Var step("step"), divisor("divisor"), speed("speed"), direction("direction");

// The colour argument expected in the sprite draws: white, so the sprite is drawn untinted.
constexpr double kWhite = 16777215;
constexpr double kPi = 3.14159265358979;

// The direction in degrees from (x1, y1) to (x2, y2), y growing downwards.
double DirectionTo(double x1, double y1, double x2, double y2) {
    // The y difference is taken as y1 - y2 so that 90 degrees points up the screen. atan2 gives
    // negative angles for targets below: from (194, 156) to (300, 160) it is about -2.16, returned
    // as 357.84. Two equal points give 0, on which the streak made right on its goal relies.
    double degrees = std::atan2(y1 - y2, x2 - x1) * 180 / kPi;
    return degrees < 0 ? degrees + 360 : degrees;
}
// Straight-line distance in pixels, used to check that the orb's gap to the point grows by its
// speed.
double Distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
// The difference of two angles in degrees, folded into (-180, 180].
double AngleGap(double a, double b) {
    // fmod keeps the sign of the difference and leaves it within (-360, 360), so a single fold is
    // enough. 359.9 against 0.1 gives 359.8, folded to -0.2; without the fold two nearly equal
    // headings either side of 0 would look a full turn apart.
    double gap = std::fmod(a - b, 360);
    if (gap > 180) gap -= 360;
    if (gap <= -180) gap += 360;
    return gap;
}

using K = DrawCall::Kind;

// Both spawners run side by side with no player placed. Each streak is logged by its id when first
// seen and followed until it is gone, so the burst rhythm, the streaks' life and their spread come
// out of one run.
TEST_F(ChargeParticles, ASpawnerReleasesSixBurstsAndItsStreaksGoInTheirNinthStepWithoutAPlayer) {
    struct Case {
        int32_t spawner, streak;
        size_t perBurst;
        double across, down, heightFrom;
    };
    // Streaks per burst, then the bounds on how far a streak may start from its spawner, across
    // and down.
    const Case cases[] = {
        {chargefx2boss, chargefx2, 4, 60, 53.3333333333333, 0.5},
        {healfx2boss, healfx, 2, 48, 32, 0.1},
    };
    std::vector<double> spawners;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        // The two spawners stand at x 200 and x 400. The spread check at the end works out the
        // same centre from the kind's index, so the two formulas must stay alike.
        for (size_t i = 0; i < std::size(cases); ++i)
            spawners.push_back(
                instance_create(self, other, 200 + 200 * static_cast<double>(i), 150,
                                cases[i].spawner)
                    .Real());
    });
    ASSERT_TRUE(Start());
    // A fixed seed makes the scatter repeat from run to run; the positions themselves are only
    // held to bounds.
    h.SetSeed(5);
    h.Step();
    struct Seen {
        size_t kind;
        int32_t madeIn, goneIn;
        double x, y;
    };
    // Keyed by instance id rather than by pointer, so a record can still be looked up with Exists
    // after its streak is gone.
    std::map<double, Seen> streaks;
    // 0 stands for "still there", which works because the step count starts at 1.
    std::vector<int32_t> spawnerGoneIn(spawners.size(), 0);
    // The last burst comes in step 13 and its streaks go in step 22, so 24 steps see every
    // streak's end. With a shorter loop some would keep goneIn at 0 and fail the life check.
    for (int32_t frame = 1; frame <= 24; ++frame) {
        h.Step();
        SCOPED_TRACE("step " + std::to_string(frame));
        for (size_t i = 0; i < spawners.size(); ++i)
            if (spawnerGoneIn[i] == 0 && !Exists(spawners[i])) spawnerGoneIn[i] = frame;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            size_t fresh = 0;
            for (CInstance* streak : Of(c.streak)) {
                const double made = id(streak).Real();
                auto found = streaks.find(made);
                if (found == streaks.end()) {
                    // A streak seen for the first time counts toward this step's burst, and its
                    // position becomes the reference for the later steps.
                    ++fresh;
                    streaks[made] = {i, frame, 0, x(streak).Real(), y(streak).Real()};
                    continue;
                }
                // Without a player a streak stays where it started and is never turned.
                EXPECT_DOUBLE_EQ(x(streak).Real(), found->second.x);
                EXPECT_DOUBLE_EQ(y(streak).Real(), found->second.y);
                EXPECT_DOUBLE_EQ(speed(streak).Real(), 0);
                EXPECT_DOUBLE_EQ(image_angle(streak).Real(), 0);
            }
            // True in steps 3, 5, 7, 9, 11 and 13: six bursts, two steps apart. In the other steps
            // no new streak may appear.
            const bool burst = frame % 2 == 1 && frame > 1 && frame < 15;
            EXPECT_EQ(fresh, burst ? c.perBurst : 0u) << object_get_name(c.streak).Text();
        }
        // Done after the scan, so streaks made in this step are already in the map and still
        // exist; only the first step without the streak is kept.
        for (auto& [made, seen] : streaks)
            if (seen.goneIn == 0 && !Exists(made)) seen.goneIn = frame;
    }
    // The spawners outlast their final burst in step 13 by seven steps.
    EXPECT_EQ(spawnerGoneIn, (std::vector<int32_t>{20, 20}));
    for (double spawner : spawners)
        EXPECT_TRUE(SpritesOf(spawner).empty());
    size_t counts[2] = {0, 0};
    for (const auto& [made, seen] : streaks) {
        const Case& c = cases[seen.kind];
        ++counts[seen.kind];
        // Counted from the step in which the streak was first seen: one from step 3 must be gone
        // in step 12.
        EXPECT_EQ(seen.goneIn - seen.madeIn, 9);
        const double from = 200 + 200 * static_cast<double>(seen.kind);
        EXPECT_LT(std::fabs(seen.x - from), c.across);
        EXPECT_LT(std::fabs(seen.y - 150), c.down);
    }
    // Six bursts of four, and below six bursts of two.
    EXPECT_EQ(counts[0], 24u);
    EXPECT_EQ(counts[1], 12u);
}

// The goal is 40 pixels above the player's origin: (300, 160) for a player at (300, 200). The test
// follows each streak step by step and works out every heading from the position before the step,
// then compares the draws with the recorded course.
TEST_F(ChargeParticles, AStreakFliesAtSevenTowardTheCurrentPointAboveThePlayer) {
    Place(oPlayer, 300, 200);
    struct Case {
        int32_t object;
        double madeX, madeY;
        std::vector<double> draws; // height, x left, x right, y up, y down
        double startX, startY, height;
    };
    // In the first case the height is 0.5 + 0.25 = 0.75, x is 200 - 10 + 4 = 194 and y is 150 - 3
    // + 9 = 156. The healfx height builds on 0.1 instead: 0.1 + 0.5 = 0.6.
    const Case cases[] = {
        {chargefx2, 200, 150, {0.25, 10, 4, 3, 9}, 194, 156, 0.75},
        {healfx, 200, 150, {0.5, 1, 1, 2, 2}, 200, 150, 0.6},
        // Made on the point itself: it shoots past and turns back every step.
        {chargefx2, 300, 160, {0, 0, 0, 0, 0}, 300, 160, 0.5},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            // Queued right before the create that uses them, so each streak gets its own five
            // draws in the order listed.
            h.QueueRandom(c.draws);
            made.push_back(instance_create(self, other, c.madeX, c.madeY, c.object).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    struct Point {
        double x, y, angle;
    };
    // Each streak's position and angle after each step (0: as made).
    std::vector<std::vector<Point>> course(made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        CInstance* streak = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(streak, nullptr);
        EXPECT_DOUBLE_EQ(x(streak).Real(), c.startX);
        EXPECT_DOUBLE_EQ(y(streak).Real(), c.startY);
        // The expectation goes through stored::Real because a value such as 0.6 or 0.9 need not
        // read back from the instance as the same double.
        EXPECT_DOUBLE_EQ(image_yscale(streak).Real(), stored::Real(c.height));
        EXPECT_DOUBLE_EQ(image_xscale(streak).Real(), 1);
        EXPECT_DOUBLE_EQ(image_alpha(streak).Real(), stored::Real(0.9));
        // The streak is already turned to the point when made, before its first step. The one made
        // on the point has no direction to take and gets 0.
        EXPECT_NEAR(image_angle(streak).Real(), DirectionTo(c.startX, c.startY, 300, 160), 1e-3);
        course[i].push_back({c.startX, c.startY, image_angle(streak).Real()});
    }
    // One running width and alpha serve all three streaks, which start alike and lose 0.1 of each
    // per step. After the eighth step about 0.2 and 0.1 are left.
    double width = 1, alpha = 0.9;
    for (int32_t frame = 1; frame <= 9; ++frame) {
        // The player moves after the third step; the streaks turn to where it is now.
        if (frame == 4) x(oPlayer) = 250;
        // The move is made before the step runs, so step 4 itself already aims at x 250. The
        // point's height stays 160 as the player only moves sideways.
        const double gx = frame >= 4 ? 250 : 300, gy = 160;
        h.Step();
        width = stored::Add(width, -0.1);
        alpha = stored::Add(alpha, -0.1);
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE("streak " + std::to_string(i) + ", step " + std::to_string(frame));
            CInstance* streak = h.Find(static_cast<int32_t>(made[i]));
            // The ninth step must remove the streak, so its course ends with the entry for step 8.
            if (frame == 9) {
                EXPECT_EQ(streak, nullptr);
                continue;
            }
            ASSERT_NE(streak, nullptr);
            const Point from = course[i].back();
            // Taken from the position before the step: the streak aims first and then moves, so
            // the new position is the old one plus 7 pixels along this heading.
            const double heading = DirectionTo(from.x, from.y, gx, gy);
            EXPECT_NEAR(speed(streak).Real(), 7, 1e-5);
            // Compared through AngleGap because headings here lie close to 0 and 360, where a tiny
            // error could jump a whole turn.
            EXPECT_NEAR(AngleGap(direction(streak).Real(), heading), 0, 1e-3);
            EXPECT_NEAR(AngleGap(image_angle(streak).Real(), heading), 0, 1e-3);
            EXPECT_NEAR(x(streak).Real(), from.x + 7 * std::cos(heading * kPi / 180), 1e-3);
            // The sine is subtracted because y grows downwards while angles grow upwards.
            EXPECT_NEAR(y(streak).Real(), from.y - 7 * std::sin(heading * kPi / 180), 1e-3);
            EXPECT_DOUBLE_EQ(image_xscale(streak).Real(), width);
            EXPECT_DOUBLE_EQ(image_alpha(streak).Real(), alpha);
            course[i].push_back({x(streak).Real(), y(streak).Real(), image_angle(streak).Real()});
        }
    }
    // The streak made on the point went right first, then back onto it.
    EXPECT_NEAR(course[2][1].x, 307, 1e-3);
    // Step 1 heads at 0 degrees to 307, step 2 back at 180 to 300, and landing on the point gives
    // heading 0 again. The player has not moved yet in these three steps.
    EXPECT_NEAR(course[2][2].x, 300, 1e-3);
    EXPECT_NEAR(course[2][3].x, 307, 1e-3);
    // The draw after the first step: smooth, added, 16 pixels below, turned to its heading.
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        // Frame 1 is the one in which the streak was made, so frame 2 shows it after its first
        // step, which is entry 1 of its course.
        const std::vector<DrawCall> calls = CallsIn(made[i], 2);
        ASSERT_EQ(calls.size(), 5u);
        // Smoothing and additive blend are switched on around the single sprite and off again in
        // reverse order, so later draws are not affected.
        EXPECT_EQ((std::vector<K>{calls[0].kind, calls[1].kind, calls[2].kind, calls[3].kind,
                                  calls[4].kind}),
                  (std::vector<K>{K::Interpolation, K::Blend, K::Sprite, K::Blend,
                                  K::Interpolation}));
        EXPECT_EQ(calls[0].args, std::vector<double>{1});
        EXPECT_EQ(calls[1].args, std::vector<double>{1});
        EXPECT_EQ(calls[3].args, std::vector<double>{0});
        EXPECT_EQ(calls[4].args, std::vector<double>{0});
        const Point& shown = course[i][1];
        // Exact comparison works because the position and angle were read back from the instance.
        // The height shrinks along with the width: 0.75 is drawn as 0.65 here.
        EXPECT_EQ(calls[2].args,
                  (std::vector<double>{sArrowEffectGolden, 0, shown.x, shown.y + 16,
                                       stored::Add(1, -0.1), stored::Add(cases[i].height, -0.1),
                                       shown.angle, kWhite, stored::Add(0.9, -0.1)}));
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

// Three kinds of speck share one loop, with their differences held in the table. The state before
// each step is kept, because it is what the matching frame must have drawn, and the draws are
// checked once all specks are gone.
TEST_F(ChargeParticles, TheChargeSpecksGatherOrFlyAwayAndGoOnTime) {
    Place(oPlayer, 300, 200);
    struct Case {
        int32_t object;
        std::vector<double> draws; // in the order the create makes them
        double startX, startY, size, angle, alpha;
        double pull;  // speed toward the point; 0: the orb's growing speed away
        double turn;  // per step
        double shrink, fade;
        int32_t removedIn;
        double lastSize; // drawn last
        int32_t passes;
        bool smooth;
    };
    // Scatter is start - first + second on each axis: oFxCharge gets x 300 - 5 + 2 = 297 and y 160
    // - 1 + 3 = 162. The orb's y draws cancel, so it starts level with the point and moves purely
    // sideways. The golden speck starts 25 pixels away, which at 0.5 a step takes 50 steps, so it
    // does not overshoot before it goes in the 51st.
    const Case cases[] = {
        {oFxCharge, {5, 2, 1, 3}, 297, 162, 1, 0, 0.85, 1.5, 0, 0.1, 0.1, 9, 0.2, 1, true},
        // size 1 - 0.2, angle 90, then the scatter (divided by 1.5 before drawing).
        {oFxChargeGolden, {0.2, 90, 30, 10, 5, 20}, 280, 175, 0.8, 90, 0.5, 0.5, 2, 0, 0.01, 51,
         0.8, 2, false},
        {oFxPoisonOrb, {4, 1, 2, 2}, 297, 160, 1, 0, 0.95, 0, 0, 0, 0.025, 39, 1, 1, true},
    };
    std::vector<double> made;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases) {
            h.QueueRandom(c.draws);
            made.push_back(instance_create(self, other, 300, 160, c.object).Real());
        }
    });
    ASSERT_TRUE(Start());
    h.Step();
    struct State {
        double x, y, size, angle, alpha;
    };
    std::vector<State> now;
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(object_get_name(c.object).Text());
        CInstance* speck = h.Find(static_cast<int32_t>(made[i]));
        ASSERT_NE(speck, nullptr);
        EXPECT_DOUBLE_EQ(x(speck).Real(), c.startX);
        EXPECT_DOUBLE_EQ(y(speck).Real(), c.startY);
        EXPECT_DOUBLE_EQ(image_xscale(speck).Real(), stored::Real(c.size));
        EXPECT_DOUBLE_EQ(image_yscale(speck).Real(), stored::Real(c.size));
        EXPECT_DOUBLE_EQ(image_angle(speck).Real(), c.angle);
        EXPECT_DOUBLE_EQ(image_alpha(speck).Real(), stored::Real(c.alpha));
        // A speck gets its speed in its own step, so it is still at rest in the frame in which it
        // was made.
        EXPECT_DOUBLE_EQ(speed(speck).Real(), 0);
        now.push_back({c.startX, c.startY, stored::Real(c.size), c.angle, stored::Real(c.alpha)});
    }
    EXPECT_DOUBLE_EQ(divisor(static_cast<int32_t>(made[1])).Real(), 1.5);
    EXPECT_DOUBLE_EQ(step(static_cast<int32_t>(made[2])).Real(), 0);
    std::vector<std::vector<State>> shown(made.size());
    std::vector<int32_t> removedIn(made.size(), 0);
    // Summed in plain doubles, unlike the sizes and alphas, because the orb's own `step` is
    // compared with it directly below.
    double orbSpeed = 0;
    // One step more than the longest life, 51, so the golden speck's removal is seen too.
    for (int32_t frame = 1; frame <= 52; ++frame) {
        // Saved before the step, so entry frame - 1 holds what that frame drew. Entries added
        // after a speck is gone are stale, but the draw check stops at its removal.
        for (size_t i = 0; i < made.size(); ++i)
            shown[i].push_back(now[i]);
        h.Step();
        orbSpeed += 0.05;
        for (size_t i = 0; i < made.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::string(object_get_name(c.object).Text()) + ", step " +
                         std::to_string(frame));
            CInstance* speck = h.Find(static_cast<int32_t>(made[i]));
            if (speck == nullptr) {
                if (removedIn[i] == 0) removedIn[i] = frame;
                continue;
            }
            State& was = now[i];
            // Worked out before `was` is overwritten below, as the speck aims from where it stood
            // at the start of the step.
            const double heading = DirectionTo(was.x, was.y, 300, 160);
            // The orb's direction still points at the goal; its negative speed is what carries it
            // away.
            const double expectedSpeed = c.pull != 0 ? c.pull : -orbSpeed;
            EXPECT_NEAR(speed(speck).Real(), expectedSpeed, 1e-6);
            EXPECT_NEAR(AngleGap(direction(speck).Real(), heading), 0, 1e-3);
            if (c.pull == 0) {
                // The orb: straight away from the point, 0.05 faster each step.
                EXPECT_NEAR(Distance(x(speck).Real(), y(speck).Real(), 300, 160) -
                                Distance(was.x, was.y, 300, 160),
                            orbSpeed, 1e-3);
                EXPECT_NEAR(y(speck).Real(), 160, 1e-3);
                EXPECT_DOUBLE_EQ(step(speck).Real(), orbSpeed);
            }
            // Positions are taken over from the instance so that small errors do not add up over
            // 50 steps. Size, angle and alpha are carried on from the expected values, so a single
            // wrong step shows in all later ones.
            was.x = x(speck).Real();
            was.y = y(speck).Real();
            was.size = stored::Add(was.size, -c.shrink);
            was.angle = stored::Add(was.angle, c.turn);
            was.alpha = stored::Add(was.alpha, -c.fade);
            EXPECT_DOUBLE_EQ(image_xscale(speck).Real(), was.size);
            EXPECT_DOUBLE_EQ(image_yscale(speck).Real(), was.size);
            EXPECT_DOUBLE_EQ(image_angle(speck).Real(), was.angle);
            EXPECT_DOUBLE_EQ(image_alpha(speck).Real(), was.alpha);
        }
    }
    for (size_t i = 0; i < made.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(object_get_name(c.object).Text());
        EXPECT_EQ(removedIn[i], c.removedIn);
        // Ties the removal to the alpha falling below zero: 0.85 less 0.1 a step is 0.05 after
        // eight steps and negative in the ninth. 0.5 less 0.01 is nominally 0 after 50, so the
        // golden speck lasts until the 51st.
        EXPECT_EQ(stored::StepBelowZero(c.alpha, -c.fade, true), c.removedIn);
        // Drawn in its creation frame and after each step but the last.
        const std::vector<DrawCall> sprites = SpritesOf(made[i]);
        // The creation frame plus removedIn - 1 survived steps, times the passes: 9 sprites for
        // oFxCharge, 2 * 51 = 102 for the golden speck.
        ASSERT_EQ(sprites.size(), static_cast<size_t>(c.passes * c.removedIn));
        // Argument 4 is the horizontal scale. oFxCharge is last drawn after eight steps, at 1 -
        // 0.8 = 0.2.
        EXPECT_NEAR(sprites.back().args[4], c.lastSize, 1e-6);
        for (int32_t frame = 1; frame <= c.removedIn; ++frame) {
            SCOPED_TRACE(frame);
            const State& at = shown[i][static_cast<size_t>(frame - 1)];
            const std::vector<DrawCall> calls = CallsIn(made[i], frame);
            std::vector<K> kinds;
            for (const DrawCall& call : calls)
                kinds.push_back(call.kind);
            std::vector<K> expected;
            if (c.smooth) expected.push_back(K::Interpolation);
            expected.push_back(K::Blend);
            for (int32_t pass = 0; pass < c.passes; ++pass)
                expected.push_back(K::Sprite);
            // Every kind ends by switching smoothing off, even the golden speck that did not
            // switch it on: its list is blend, sprite, sprite, blend, interpolation.
            expected.insert(expected.end(), {K::Blend, K::Interpolation});
            ASSERT_EQ(kinds, expected);
            if (c.smooth) {
                EXPECT_EQ(calls.front().args, std::vector<double>{1});
            }
            EXPECT_EQ(calls.back().args, std::vector<double>{0});
            for (const DrawCall& call : calls) {
                if (call.kind != K::Sprite) continue;
                // The blend and smoothing in force at the moment of the sprite call, which the
                // order of the calls alone would not prove.
                EXPECT_EQ(call.blend, 1);
                EXPECT_EQ(call.interpolation, c.smooth);
                // Each pass must draw the same thing: the object's own sprite, 16 pixels lower,
                // with equal scales. Kinds that do not turn are drawn at angle 0.
                EXPECT_EQ(call.args,
                          (std::vector<double>{
                              static_cast<double>(
                                  game.objects[static_cast<size_t>(c.object)].spriteWord),
                              0, at.x, at.y + 16, at.size, at.size, c.turn != 0 ? at.angle : 0,
                              kWhite, at.alpha}));
            }
        }
    }
    EXPECT_EQ(BlendInForce(), 0);
    EXPECT_FALSE(InterpolationInForce());
}

// With no player there is no point to fly to, so a particle must keep its starting place for its
// whole life and still go on time. A hundred of each kind show how wide the scatter reaches.
TEST_F(ChargeParticles, WithoutAPlayerNoParticleMovesAndEachKindScattersWithinItsSpread) {
    struct Case {
        int32_t object;
        double across, down;
        int32_t removedIn;
    };
    // The outer bounds of the scatter across and down, and the step in which the kind goes, which
    // is the same as with a player.
    const Case cases[] = {
        {chargefx2, 60, 53.3333333333333, 9},
        {healfx, 48, 32, 9},
        {oFxCharge, 40, 26.6666666666667, 9},
        {oFxChargeGolden, 160, 106.666666666667, 51},
        {oFxPoisonOrb, 26.6666666666667, 17.7777777777778, 39},
    };
    constexpr size_t kEach = 100;
    MakeIn(Stage::Step, [&](CInstance* self, CInstance* other) {
        for (const Case& c : cases)
            for (size_t n = 0; n < kEach; ++n)
                instance_create(self, other, 320, 240, c.object);
    });
    ASSERT_TRUE(Start());
    // Fixed, as the lower limits on the widest scatter below hold only by chance for a given set
    // of draws.
    h.SetSeed(3);
    h.Step();
    std::map<double, std::pair<double, double>> start;
    for (const Case& c : cases) {
        SCOPED_TRACE(object_get_name(c.object).Text());
        const std::vector<CInstance*> all = Of(c.object);
        ASSERT_EQ(all.size(), kEach);
        double widest = 0, tallest = 0;
        for (CInstance* particle : all) {
            const double dx = x(particle).Real() - 320, dy = y(particle).Real() - 240;
            EXPECT_LT(std::fabs(dx), c.across);
            EXPECT_LT(std::fabs(dy), c.down);
            widest = std::max(widest, std::fabs(dx));
            tallest = std::max(tallest, std::fabs(dy));
            // Kept by id, so each particle is later compared with its own start whatever order Of
            // returns them in.
            start[id(particle).Real()] = {x(particle).Real(), y(particle).Real()};
            if (c.object == oFxChargeGolden) {
                // The size is 1 less a draw, so 1 itself can occur while 0.5 is left out.
                EXPECT_GT(image_xscale(particle).Real(), 0.5);
                EXPECT_LE(image_xscale(particle).Real(), 1);
                EXPECT_GE(image_angle(particle).Real(), 0);
                EXPECT_LT(image_angle(particle).Real(), 360);
            }
        }
        // An offset is one draw less another, so far ones are rare: with even draws about 1 in 16
        // passes three quarters of the bound. Among 100 some should, which shows that the bound is
        // not far too wide.
        EXPECT_GT(widest, 0.75 * c.across);
        EXPECT_GT(tallest, 0.75 * c.down);
    }
    for (int32_t frame = 1; frame <= 52; ++frame) {
        h.Step();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(object_get_name(c.object).Text()) + ", step " +
                         std::to_string(frame));
            const std::vector<CInstance*> all = Of(c.object);
            // All hundred must last until the step before removedIn and all go in that step, so
            // neither an early nor a late end gets through.
            ASSERT_EQ(all.size(), frame < c.removedIn ? kEach : 0u);
            for (CInstance* particle : all) {
                const auto& [sx, sy] = start[id(particle).Real()];
                EXPECT_DOUBLE_EQ(x(particle).Real(), sx);
                EXPECT_DOUBLE_EQ(y(particle).Real(), sy);
                EXPECT_DOUBLE_EQ(speed(particle).Real(), 0);
            }
        }
    }
}

} // namespace
