// Motion commands: contact and outside moves, bounces, snapping, wrapping, random places,
// motion setters, distances, paths started and ended, and the angle helpers.
#include "MotionFixture.h"

#include "Support/Support_Random.h"

#include <cmath>

namespace {

// Places boxes in a room, calls a motion command by name or a Motion_ function directly, and
// checks the resulting position, speed parts and direction. Calls in one test build on each other,
// so a later expected value often starts from where the earlier call left the mover. Where a test
// repeats cases against obstacles, it marks the old instances so that they no longer take part.
// The random tests set the seed first, which makes the draws repeatable. Angles run
// counter-clockwise with y pointing down, so 90 moves towards smaller y.
class MotionStep : public MotionTest {};

TEST_F(MotionStep, ContactSolidStopsOnePixelShortOfTheWall) {
    Block(100, 0, 16, 16);
    CInstance* self = Block(10, 4, 8, 8, false);
    // The move goes one pixel at a time and stops before the first blocked one: 82 pixels from 10
    // to 92. A limit of -1 puts no smaller bound on it.
    Call("move_contact_solid", self, {0, -1});
    EXPECT_EQ(self->x, 92.0f) << "the box ends at 99, the wall starts at 100";
    EXPECT_EQ(self->y, 4.0f);
    // Already in contact: the next pixel is blocked, so nothing moves.
    Call("move_contact_solid", self, {0, -1});
    EXPECT_EQ(self->x, 92.0f);
}

TEST_F(MotionStep, ContactMovesAtMostTheLimitOrAThousandPixels) {
    CInstance* self = Block(10, 4, 8, 8, false);
    Call("move_contact_solid", self, {0, 5});
    EXPECT_EQ(self->x, 15.0f);
    Call("move_contact_solid", self, {0, 0});
    // Nothing holds the mover inside the room: from 15 it ends at 1015, well past the width of
    // 640.
    EXPECT_EQ(self->x, 1015.0f) << "a limit of 0 means 1000 one-pixel steps";
    Call("move_contact_all", self, {180, 2.5});
    EXPECT_EQ(self->x, 1013.0f) << "2.5 rounds to the even 2";
}

TEST_F(MotionStep, ContactStartedInsideDoesNothing) {
    Block(0, 0, 32, 32);
    CInstance* self = Block(10, 10, 8, 8, false);
    // The box 10..17 lies inside the solid at 0..31. Both commands need a free start and otherwise
    // leave the mover where it is, even though a way out exists.
    Call("move_contact_solid", self, {0, -1});
    Call("move_contact_all", self, {90, 50});
    EXPECT_EQ(self->x, 10.0f);
    EXPECT_EQ(self->y, 10.0f);
}

TEST_F(MotionStep, ContactSolidPassesThroughNonSolidsAndAllStopsAtThem) {
    Block(50, 0, 8, 16, false);
    CInstance* self = Block(0, 0, 8, 8, false);
    Call("move_contact_solid", self, {0, 100});
    // The box passes the non-solid at 50..57 and uses up the full limit of 100.
    EXPECT_EQ(self->x, 100.0f);
    self->SetPosition(0, 0);
    Call("move_contact_all", self, {0, 100});
    // Counting every instance, the box stops at 42..49, right before the obstacle at 50.
    EXPECT_EQ(self->x, 42.0f);
}

TEST_F(MotionStep, MoveContactGoesOutWhenStartedInsideASolid) {
    Block(0, 20, 32, 12); // rows 20..31
    CInstance* self = Block(0, 26, 8, 8, false);
    // Which way this command works depends on the start: from inside a solid it moves until free,
    // from a free place it moves until contact. Here 14 single pixels take the box from 26..33 to
    // 12..19.
    Call("move_contact", self, {90});
    EXPECT_EQ(self->y, 12.0f) << "moved up until free: box 12..19";
    Call("move_contact", self, {270});
    EXPECT_EQ(self->y, 12.0f) << "free and touching: contact moves nothing";
    // The same direction as the first call now gives the other behaviour, since the mover starts
    // free: 12 - 1000 = -988.
    Call("move_contact", self, {90});
    EXPECT_EQ(self->y, -988.0f) << "free with nothing above: 1000 pixels";
}

TEST_F(MotionStep, OutsideAllStopsAtTheFirstFreePositionWithinTheLimit) {
    Block(0, 20, 32, 12, false); // rows 20..31, not solid
    CInstance* self = Block(0, 24, 8, 8, false);
    Call("move_outside_solid", self, {90, 10});
    EXPECT_EQ(self->y, 24.0f) << "free of solids already";
    Call("move_outside_all", self, {90, 10});
    // The move is kept even though the limit ran out before a free place was found, so a second
    // call can go on from there.
    EXPECT_EQ(self->y, 14.0f) << "free only at 12, twelve pixels up: limited to 10";
    Call("move_outside_all", self, {90, 10});
    EXPECT_EQ(self->y, 12.0f) << "two pixels up are enough";
    // The result tells whether the final position is free. At 12 it is free from the start, so the
    // answer is true without a move.
    EXPECT_TRUE(Motion_Outside(self, 90, 10, true));
    EXPECT_EQ(self->y, 12.0f);
    self->SetPosition(0, 30);
    // Ten pixels up from 30 give the box 20..27, still inside the obstacle: the result is false,
    // but the ten pixels stay.
    EXPECT_FALSE(Motion_Outside(self, 90, 10, true));
    EXPECT_EQ(self->y, 20.0f);
}

// One bounce: the solid's place and size, the speed before the call and the speed wanted after it.
struct BounceCase {
    const char* what;
    float blockX, blockY;
    int32_t blockW, blockH;
    float hspeed, vspeed;
    float wantH, wantV;
};

TEST_F(MotionStep, SimpleBounceNegatesTheBlockedComponents) {
    // The mover is an 8 x 8 box at (100, 100), moving by (h, v).
    const BounceCase cases[] = {
        {"vertical wall to the right", 108, 0, 8, 480, 4, 3, -4, 3},
        {"floor below", 0, 108, 640, 8, 4, 3, 4, -3},
        {"corner hit only diagonally", 108, 108, 8, 8, 4, 3, -4, -3},
        {"wall, no vertical motion", 108, 0, 8, 480, 4, 0, -4, 0},
        {"nothing in the way", 300, 300, 8, 8, 4, 3, 4, 3},
    };
    for (const BounceCase& c : cases) {
        CInstance* wall = Block(c.blockX, c.blockY, c.blockW, c.blockH);
        CInstance* self = Block(100, 100, 8, 8, false);
        self->SetHSpeed(c.hspeed);
        self->SetVSpeed(c.vspeed);
        Call("move_bounce_solid", self, {0});
        EXPECT_FLOAT_EQ(self->hspeed, c.wantH) << c.what;
        EXPECT_FLOAT_EQ(self->vspeed, c.wantV) << c.what;
        // Both are taken out of play, or the next case would also meet this case's wall.
        wall->marked = true;
        self->marked = true;
    }
}

TEST_F(MotionStep, BounceFromInsideGoesBackToThePreviousPosition) {
    Block(108, 0, 8, 480);
    CInstance* self = Block(100, 100, 8, 8, false);
    // The previous position is set by hand, as the bounce returns there when the current place
    // overlaps a solid.
    self->xprevious = 100;
    self->yprevious = 100;
    self->SetPosition(104, 100); // now overlapping the wall
    self->SetHSpeed(4);
    Call("move_bounce", self, {0});
    EXPECT_EQ(self->x, 100.0f);
    // From 100 a move of 4 gives the box 104..111, which hits the wall at 108, so hspeed is
    // negated.
    EXPECT_FLOAT_EQ(self->hspeed, -4);
}

TEST_F(MotionStep, AdvancedBounceLeavesTheDirectionWhenNothingIsHit) {
    CInstance* self = Block(100, 100, 8, 8, false);
    Motion_Set(self, 37, 4);
    // The argument 1 selects the advanced bounce. With nothing to hit, direction and speed must
    // come out as they went in, not turned around by 180.
    Call("move_bounce_all", self, {1});
    EXPECT_FLOAT_EQ(self->direction, 37);
    EXPECT_FLOAT_EQ(self->speed, 4);
}

TEST_F(MotionStep, AdvancedBounceTurnsAroundAtAWallAhead) {
    Block(108, 0, 8, 480);
    CInstance* self = Block(100, 100, 8, 8, false);
    Motion_Set(self, 0, 4);
    // The box 100..107 stands right at the wall, so the way ahead is blocked, while straight up
    // and straight down along the wall are free.
    Call("move_bounce", self, {1});
    // Both fans stop at the first free direction, -90 and 90: 90 - 90 + 180 - 0.
    EXPECT_FLOAT_EQ(self->direction, 180);
    EXPECT_EQ(self->x, 100.0f);
}

TEST_F(MotionStep, SnapRoundsHalvesToEven) {
    const struct {
        float x, y;
        double hsnap, vsnap;
        float wantX, wantY;
    } cases[] = {
        {23.9f, 5, 16, 0, 16, 5}, {24, 5, 16, 0, 32, 5},   {40, 5, 16, 0, 32, 5},
        {7, 13, 0, 10, 7, 10},    {7, 15, -4, 10, 7, 20},  {-9, -25, 16, 10, -16, -20},
        {5, 5, 16.9, 0, 0, 5},    {12, 5, 16.9, 0, 16, 5}, // snaps are read as integers
    };
    for (const auto& c : cases) {
        CInstance* self = Block(c.x, c.y, 4, 4, false);
        Call("move_snap", self, {c.hsnap, c.vsnap});
        EXPECT_EQ(self->x, c.wantX) << c.x << " by " << c.hsnap;
        EXPECT_EQ(self->y, c.wantY) << c.y << " by " << c.vsnap;
    }
}

TEST_F(MotionStep, WrapWithAMarginComesInOnTheOtherSide) {
    const struct {
        float x, y;
        bool hor, vert;
        float margin;
        float wantX, wantY;
    } cases[] = {
        {-1, 10, true, false, 0, 639, 10},  {641, 10, true, false, 0, 1, 10},
        {640, 10, true, false, 0, 640, 10}, {-1, -1, false, true, 0, -1, 479},
        {10, 481, false, true, 0, 10, 1},   {-11, 10, true, false, 10, 649, 10},
        {-5, 10, true, false, 10, -5, 10},  {700, 500, true, true, 0, 60, 20},
    };
    for (const auto& c : cases) {
        CInstance* self = Block(c.x, c.y, 4, 4, false);
        Call("move_wrap", self, {c.hor ? 1.0 : 0.0, c.vert ? 1.0 : 0.0, c.margin});
        EXPECT_EQ(self->x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(self->y, c.wantY) << c.x << "," << c.y;
    }
}

TEST_F(MotionStep, WrapActionOffsetsBySpriteSizeAndNeedsMotionOutwards) {
    CInstance* self = Block(-3, 10, 16, 8, false);
    // The scaled width, 16 * 2 = 32, is what the wrap adds to the room's width.
    self->SetImageXScale(2);
    Motion_Wrap(self, true, true);
    EXPECT_EQ(self->x, -3.0f) << "not moving left: stays";
    self->SetHSpeed(-1);
    Motion_Wrap(self, true, true);
    // The mover keeps its overshoot of -3: it goes across by 640 + 32 = 672 to 669, and the move
    // back below takes off the same 672.
    EXPECT_EQ(self->x, 640 - 3 + 32.0f);
    self->SetHSpeed(1);
    Motion_Wrap(self, true, false);
    EXPECT_EQ(self->x, -3.0f);
    // Exactly at the room's height this wrap already acts, unlike move_wrap, which leaves a
    // position on the edge. The shift is 480 + 8, giving -8.
    self->SetPosition(10, 480);
    self->SetVSpeed(2);
    Motion_Wrap(self, false, true);
    EXPECT_EQ(self->y, -8.0f);
}

TEST_F(MotionStep, RandomPlacesKeepTheBoxInTheRoomOnFreeSnappedPositions) {
    Random_SetSeed(1234);
    Block(0, 0, 640, 240); // the top half is solid
    CInstance* self = Block(0, 300, 16, 8, false);
    for (int i = 0; i < 50; ++i) {
        // Each round must find a free place again, as half of the room is solid; the fixed seed
        // gives the same 50 places on every run.
        Call("move_random", self, {8, 4});
        const InstanceBox& box = self->GetBoundingBox();
        EXPECT_GE(box.left, 0);
        EXPECT_LE(box.right, 639);
        EXPECT_GE(box.top, 240);
        EXPECT_LE(box.bottom, 479);
        EXPECT_EQ(std::fmod(self->x, 8.0f), 0.0f);
        EXPECT_EQ(std::fmod(self->y, 4.0f), 0.0f);
    }
}

TEST_F(MotionStep, RandomDrawsXThenYAndGivesUpAfterAHundredTries) {
    CInstance* self = Block(0, 0, 16, 8, false);
    Random_SetSeed(99);
    // The box reaches 15 pixels right and 7 down from its first pixel, which leaves 640 - 15 = 625
    // places across and 473 down. The order of the two draws matters, as swapping them would give
    // each axis the other's number.
    const int32_t wantX = Random_Int(640 - 15);
    const int32_t wantY = Random_Int(480 - 7);
    // The same seed again, so that the command draws the very numbers just computed.
    Random_SetSeed(99);
    Call("move_random", self, {0, 0});
    EXPECT_EQ(self->x, static_cast<float>(wantX));
    EXPECT_EQ(self->y, static_cast<float>(wantY));

    Block(0, 0, 640, 480); // nowhere free
    self->SetPosition(3, 4);
    Random_SetSeed(5);
    Call("move_random", self, {0, 0});
    EXPECT_EQ(self->x, 3.0f);
    EXPECT_EQ(self->y, 4.0f);
    // The next number shows how far the generator has moved on. Starting again from the same seed
    // and skipping 200 numbers must lead to the same one.
    const uint32_t next = Random_Next32();
    Random_SetSeed(5);
    for (int i = 0; i < 200; ++i)
        Random_Next32();
    EXPECT_EQ(Random_Next32(), next) << "100 tries of two draws each";
}

TEST_F(MotionStep, RandomInARoomNoLargerThanTheBoxUsesOffsetZero) {
    room.width = 15;
    room.height = 7;
    CInstance* self = Block(40, 40, 16, 8, false);
    // The room is one pixel narrower and lower than the 16 by 8 box, so no place fits; the command
    // must still settle on an offset of 0.
    Call("move_random", self, {0, 0});
    // x from round(x - left) = 0; the range 15 + 40 - 55 - 0 = 0 draws offset 0.
    EXPECT_EQ(self->x, 0.0f);
    EXPECT_EQ(self->y, 0.0f);
    CInstance* bare = Make(AddObject(), 9, 9); // no sprite: the whole room
    room.width = 0;
    room.height = 0;
    Call("move_random", bare, {0, 0});
    EXPECT_EQ(bare->x, 0.0f);
    EXPECT_EQ(bare->y, 0.0f);
}

TEST_F(MotionStep, MotionSetAndAdd) {
    CInstance* self = Block(0, 0, 4, 4, false);
    Call("motion_set", self, {90, 4});
    // Straight up has no horizontal part, and its vertical part is negative because y grows
    // downwards.
    EXPECT_FLOAT_EQ(self->hspeed, 0);
    EXPECT_FLOAT_EQ(self->vspeed, -4);
    // The motions add as vectors: (0, -4) plus (3, 0) gives speed 5 at an angle of 53.1301. Angles
    // are then brought into 0..360, so -90 below reads back as 270.
    Call("motion_add", self, {0, 3});
    EXPECT_FLOAT_EQ(self->hspeed, 3);
    EXPECT_FLOAT_EQ(self->vspeed, -4);
    EXPECT_FLOAT_EQ(self->speed, 5);
    EXPECT_NEAR(self->direction, 53.1301, 1e-3);
    Call("motion_set", self, {-90, 2});
    EXPECT_FLOAT_EQ(self->direction, 270);
    EXPECT_FLOAT_EQ(self->vspeed, 2);
}

TEST_F(MotionStep, TowardsPointSetsTheDirectionThenTheSpeed) {
    CInstance* self = Block(10, 10, 4, 4, false);
    // The offset to the point is (3, -4), with a length of 5. A speed of 10 doubles it to (6, -8).
    Call("move_towards_point", self, {13, 6, 10});
    EXPECT_FLOAT_EQ(self->speed, 10);
    EXPECT_FLOAT_EQ(self->hspeed, 6);
    EXPECT_FLOAT_EQ(self->vspeed, -8);
    EXPECT_EQ(self->x, 10.0f) << "only the motion changes";
}

TEST_F(MotionStep, DistanceToPointMeasuresToTheBox) {
    CInstance* self = Block(10, 10, 10, 10, false); // box 10..19
    EXPECT_EQ(Call("distance_to_point", self, {15, 12}).Real(), 0);
    // The nearest corner of the box is (19, 19), so the gaps are 3 and 4 and the distance is 5. A
    // point inside the box gives 0.
    EXPECT_EQ(Call("distance_to_point", self, {22, 23}).Real(), 5);
    EXPECT_EQ(Call("distance_to_point", self, {7, 15}).Real(), 3);
    self->marked = true;
    EXPECT_EQ(Call("distance_to_point", self, {7, 15}).Real(), 3) << "marks are not looked at";
}

TEST_F(MotionStep, DistanceToObjectTakesTheNearestActiveInstanceOfTheTarget) {
    const int32_t parent = BoxObject(4, 4, false);
    const int32_t child = BoxObject(4, 4, false, parent);
    CInstance* self = Make(parent, 0, 0);  // box 0..3
    CInstance* far = Make(child, 20, 0);   // box 20..23: 20 - 3 across
    CInstance* near = Make(parent, 0, 13); // box 13..16 down: 13 - 3
    // When the target matches no instance the result is 1000000, not a negative or undefined
    // value. Here -1 and -4 match nothing, while -3 below takes in every active instance except
    // self.
    EXPECT_EQ(Call("distance_to_object", self, {-1}).Real(), 1000000);
    EXPECT_EQ(Call("distance_to_object", self, {-4}).Real(), 1000000);
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(parent)}).Real(), 10)
        << "self does not count; the child's instance does";
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(child)}).Real(), 17);
    EXPECT_EQ(Call("distance_to_object", self, {-3}).Real(), 10);
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(far->id)}).Real(), 17);
    // The third argument of Call supplies the other instance, which is what -2 refers to.
    EXPECT_EQ(Call("distance_to_object", self, {-2}, far).Real(), 17);
    EXPECT_EQ(Call("distance_to_object", self, {-2}).Real(), 1000000) << "no other";
    EXPECT_EQ(Call("distance_to_object", self, {12345}).Real(), 1000000) << "no such object";
    // The nearest instance is switched off first, so the next answer falls back to the one 17
    // pixels away.
    near->deactivated = true;
    EXPECT_EQ(Call("distance_to_object", self, {-3}).Real(), 17);
    // Marking excludes the instance even when it is asked for by its id. With the nearer one
    // deactivated, nothing is left for the parent object either.
    far->marked = true;
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(far->id)}).Real(), 1000000);
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(parent)}).Real(), 1000000);
    // Diagonal gaps: 3 across and 4 down.
    CInstance* corner = Make(child, 6, 7);
    EXPECT_EQ(Call("distance_to_object", self, {static_cast<double>(corner->id)}).Real(), 5);
}

TEST_F(MotionStep, PathStartAndEnd) {
    const int32_t path = AddPath({{100, 100}, {200, 100}});
    CInstance* self = Block(5, 6, 4, 4, false);
    // The arguments are path, speed, end action and a flag for absolute. The end action 1 is read
    // back as PATH_END_RESTART.
    Call("path_start", self, {static_cast<double>(path), 3, 1, 1});
    EXPECT_EQ(self->Extra().pathIndex, path);
    EXPECT_FLOAT_EQ(self->Extra().pathSpeed, 3);
    EXPECT_EQ(self->Extra().pathEndAction, PATH_END_RESTART);
    EXPECT_EQ(self->x, 100.0f) << "absolute: the instance goes to the path's start";
    Call("path_end", self, {});
    EXPECT_EQ(self->Extra().pathIndex, -1);
    // The first start moved the mover to the path, so it is put back to tell a relative start from
    // an absolute one.
    self->SetPosition(5, 6);
    Call("path_start", self, {static_cast<double>(path), 2, 0, 0});
    EXPECT_EQ(self->x, 5.0f) << "relative: the path starts where the instance is";
    EXPECT_EQ(self->Extra().pathXStart, 5.0f);
    EXPECT_FLOAT_EQ(self->Extra().pathScale, 1);
    EXPECT_FLOAT_EQ(self->Extra().pathOrientation, 0);
}

TEST_F(MotionStep, PointDirection) {
    const struct {
        float x1, y1, x2, y2, want;
    } cases[] = {
        {0, 0, 0, 0, 0},    {0, 0, 0, 5, 270}, {0, 0, 0, -5, 90},  {0, 0, 5, 0, 0},
        {0, 0, -5, 0, 180}, {0, 0, 1, -1, 45}, {0, 0, -1, 1, 225}, {3, 4, 4, 5, 315},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(Motion_PointDirection(c.x1, c.y1, c.x2, c.y2), c.want)
            << c.x2 - c.x1 << "," << c.y2 - c.y1;
}

TEST_F(MotionStep, AngleDifference) {
    const struct {
        float a, b, want;
    } cases[] = {
        {0, 0, 0},     {10, 350, 20}, {350, 10, 20}, {-10, 10, 20},  {720, 90, 90},
        {0, 180, 180}, {0, 181, 179}, {360, 0, 0},   {1e30f, 0, -1}, {-3e9f, 45, -1},
    };
    for (const auto& c : cases) {
        // At 1e30 a float can't hold a change of 360, so taking off full turns one by one would
        // never end.
        const float d = Math_AngleDifference(c.a, c.b);
        if (c.want < 0) {
            // Far-out angles: only that it ends and stays within 0..180.
            EXPECT_GE(d, 0) << c.a;
            EXPECT_LE(d, 180) << c.a;
        } else {
            EXPECT_FLOAT_EQ(d, c.want) << c.a << " " << c.b;
        }
    }
}

TEST_F(MotionStep, BuiltinsWithoutSelfDoNothing) {
    // Without an instance to act on, the commands return undefined, and so does the distance query
    // below, which would otherwise give a number.
    for (const char* name : {"move_contact_solid", "move_snap", "motion_set", "move_random"})
        EXPECT_TRUE(Call(name, nullptr, {1, 1}).IsUndefined()) << name;
    EXPECT_TRUE(Call("distance_to_point", nullptr, {1, 1}).IsUndefined());
}

} // namespace
