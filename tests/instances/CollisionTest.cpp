// Collision tests of instances: boxes, sprite-less instances, the ellipse and line tests,
// searches over targets, the place_ tests and the pixel-exact tests on collision masks.
#include "CommandFixture.h"

#include "support/SkeletonFixture.h"
#include "Run/Run_Collision.h"
#include "Run/Run_Command.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <cmath>
#include <vector>

namespace {

// Builds a small room of box-shaped instances and asks the collision code the same questions by
// script command and by direct call, checking answers worked out by hand. SetUp makes a plain box
// object and one without a sprite, and MaskSprite adds sprites whose solid pixels a test picks.
// Most tests place instances and pass Search a command name with its arguments, which for the
// collision_ commands end in target, precise flag and notme flag. A search answers with the
// instance's id or -4 for none, while the place_ tests answer 1 or 0. Boxes include their last
// pixel, so a 16 pixel sprite at 10 covers 10 to 25.
class Collisions : public CommandTest {
  protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The sprite has to exist before the object below, which takes its index. The right and
        // bottom edges are the last covered pixel, hence 15 for a width of 16.
        boxSprite = AddSprite([&](CSprite& sp) {
            sp.width = sp.height = 16;
            sp.bboxRight = sp.bboxBottom = 15;
            sp.frameCount = 1;
        });
        boxObject = AddObject(-1, boxSprite);
        bare = AddObject();
    }

    // A precise 8 x 8 sprite (origin 0) whose mask has solid pixels only at `solid` {u, v}.
    int32_t MaskSprite(const std::vector<std::pair<int, int>>& solid) {
        // The mask is 8 rows of 8 bytes, row after row, so pixel {2, 3} is byte 3 * 8 + 2 = 26.
        // Coordinates must stay within 0 to 7, since the index is not checked.
        masks.emplace_back(64, 0);
        for (auto [u, v] : solid)
            masks.back()[static_cast<size_t>(v * 8 + u)] = 1;
        maskPointers.push_back(masks.back().data());
        return AddSprite([&](CSprite& sp) {
            sp.width = sp.height = 8;
            sp.bboxRight = sp.bboxBottom = 7;
            sp.frameCount = 1;
            sp.precise = true;
            // One mask from runs of one pixel each: bit 7 is the pixel's value.
            std::vector<uint8_t> runs(64);
            // The callback reads masks.back(), so it depends on this sprite's mask still being the
            // last one added.
            for (size_t i = 0; i < runs.size(); ++i)
                runs[i] = masks.back()[i] != 0 ? 0x80 : 0x00;
            const uint8_t* run = runs.data();
            const int32_t length = static_cast<int32_t>(runs.size());
            sp.LoadMaskRuns(&run, &length, 1);
        });
    }

    // Tests call this because the using declaration below makes Real private to this fixture, out
    // of reach of the test classes derived from it. It passes no other instance; a test that needs
    // one uses Call.
    double Search(const char* name, CInstance* self, const std::vector<Num>& args) {
        return Real(name, self, args);
    }

    int32_t boxSprite = -1;
    int32_t boxObject = -1;
    int32_t bare = -1;
    // Growing the outer vector moves the inner ones but keeps their buffers, so pointers taken
    // with data() stay valid as more masks are added.
    std::vector<std::vector<uint8_t>> masks;
    std::vector<const uint8_t*> maskPointers = std::vector<const uint8_t*>(16);

  private:
    using CommandTest::Real;
};

TEST_F(Collisions, RectangleTestsDoNotDependOnCornerOrder) {
    CInstance* a = Make(boxObject, 10, 10); // box (10, 10)-(25, 25)
    struct Case {
        float l, t, r, b;
        bool hit;
    };
    // The box spans 10 up to but not including 26 on both axes. A rectangle starting at 25.9
    // therefore still touches the last column, one starting at 26 does not, and one ending at 9.9
    // stops short of the first.
    const Case cases[] = {
        {0, 0, 12, 12, true},    {25, 25, 40, 40, true},   {25.9f, 10, 30, 20, true},
        {26, 10, 30, 20, false}, {0, 0, 9.9f, 40, false},  {12, 26, 14, 40, false},
        {12, 12, 13, 13, true},  {-50, -50, 90, 90, true},
    };
    for (const Case& c : cases) {
        // The same rectangle is given from each of its four corners: as listed, both axes swapped,
        // only y swapped, only x swapped. The answer must be the same for all four.
        const float corners[4][4] = {
            {c.l, c.t, c.r, c.b}, {c.r, c.b, c.l, c.t}, {c.l, c.b, c.r, c.t}, {c.r, c.t, c.l, c.b}};
        for (const auto& k : corners) {
            EXPECT_EQ(a->CollisionRectangle(k[0], k[1], k[2], k[3], false), c.hit)
                << k[0] << "," << k[1] << " " << k[2] << "," << k[3];
            // The command runs with the precise flag on, yet must agree with the plain box test
            // above, because the box sprite has no mask to consult.
            EXPECT_EQ(Search("collision_rectangle", nullptr, {k[0], k[1], k[2], k[3], -3, 1, 0}),
                      c.hit ? a->id : -4);
        }
    }
}

TEST_F(Collisions, ASpriteLessInstanceIsHitByItsPixelButNeverByAPointOrAnInstance) {
    CInstance* s = Make(bare, 5.7f, 5.2f); // box (5, 5)-(5, 5) from the truncated position
    CInstance* b = Make(boxObject, 0, 0);
    for (int prec = 0; prec <= 1; ++prec) {
        // The rectangle from 5 to 5.5 lies within the single pixel at (5, 5). Both values of prec
        // must agree, as there is no sprite that could supply a mask.
        EXPECT_EQ(Search("collision_rectangle", nullptr, {5, 5, 5.5, 5.5, bare, prec, 0}), s->id);
        EXPECT_EQ(Search("collision_ellipse", nullptr, {3, 3, 8, 8, bare, prec, 0}), s->id);
        EXPECT_EQ(Search("collision_line", nullptr, {0, 5.5, 10, 5.5, bare, prec, 0}), s->id);
        EXPECT_EQ(Search("collision_point", nullptr, {5.5, 5.5, bare, prec, 0}), -4);
        // Even the exact position of the instance does not count as a hit for a point.
        EXPECT_EQ(Search("collision_point", nullptr, {5.7, 5.2, bare, prec, 0}), -4);
    }
    EXPECT_EQ(Search("collision_rectangle", nullptr, {6, 6, 9, 9, bare, 0, 0}), -4);
    EXPECT_EQ(Search("instance_position", nullptr, {5.5, 5.5, bare}), -4);
    // The box sprite covers the sprite-less instance's pixel, yet they never meet.
    EXPECT_FALSE(Collision_Instance(b, s, false));
    EXPECT_FALSE(Collision_Instance(s, b, false));
    EXPECT_EQ(Search("place_meeting", b, {0, 0, bare}), 0);
    // The box instance covers 0 to 15 and so contains (5, 5), but the place still counts as empty
    // for an instance without a sprite.
    EXPECT_EQ(Search("place_empty", s, {5, 5}), 1);
}

TEST_F(Collisions, AnEmptyMaskMeetsNothingWhateverItsScale) {
    // A 32 x 32 sprite whose box is turned inside out (left past right, top past bottom): a
    // mask without a pixel. Its instance box, turned the right way round, still covers the
    // middle of the sprite, but no test meets it, scaled or not.
    const int32_t empty = AddSprite([&](CSprite& sp) {
        sp.width = sp.height = 32;
        sp.xOrigin = sp.yOrigin = 16;
        // With the origin at 16, an instance at 100 gets a left edge of 100 + 31 - 16 = 115 and a
        // right edge of 100 + 0 - 16 = 84. Turned round, that is 84 to 115, well inside the
        // rectangle searched below, so a plain box test would report a hit.
        sp.bboxLeft = sp.bboxTop = 31;
        sp.bboxRight = sp.bboxBottom = 0;
        sp.frameCount = 1;
    });
    const int32_t hollow = AddObject(-1, empty);
    for (float scale : {1.0f, 2.0f, -1.0f}) {
        SCOPED_TRACE(scale);
        CInstance* e = Make(hollow, 100, 100);
        e->imageXScale = e->imageYScale = scale;
        // The scales are written straight into the fields, so the box must be flagged stale by
        // hand; otherwise a box computed for the old scale could be used.
        e->bboxDirty = true;
        CInstance* b = Make(boxObject, 92, 92); // box (92, 92)-(107, 107) over the middle
        for (int prec = 0; prec <= 1; ++prec) {
            EXPECT_EQ(Search("collision_point", nullptr, {100, 100, hollow, prec, 0}), -4);
            EXPECT_EQ(Search("collision_rectangle", nullptr, {60, 60, 140, 140, hollow, prec, 0}),
                      -4);
            EXPECT_EQ(Search("collision_ellipse", nullptr, {60, 60, 140, 140, hollow, prec, 0}),
                      -4);
            EXPECT_EQ(Search("collision_line", nullptr, {60, 100, 140, 100, hollow, prec, 0}), -4);
        }
        EXPECT_FALSE(Collision_Instance(b, e, false));
        EXPECT_FALSE(Collision_Instance(e, b, true));
        EXPECT_EQ(Search("place_meeting", e, {100, 100, boxObject}), 0);
        EXPECT_EQ(Search("place_meeting", b, {92, 92, hollow}), 0);
        // Both instances go before the next scale is tried, so that its searches cannot find the
        // pair of this round.
        Command_DestroyInstance(e);
        Command_DestroyInstance(b);
    }
}

TEST_F(Collisions, SelfAndOtherNameNoObjectForSearchesButArePlaceMeetingIds) {
    // The boxes are 0 to 15 and 8 to 23 wide, so they overlap, and (4, 4) lies in the first one
    // only. The searches below would find it if -1 meant self to them.
    CInstance* a = Make(boxObject, 0, 0);
    CInstance* b = Make(boxObject, 8, 0);
    EXPECT_EQ(Search("collision_point", a, {4, 4, -1, 0, 0}), -4);
    EXPECT_EQ(Search("collision_point", a, {4, 4, -2, 0, 0}), -4);
    EXPECT_EQ(Search("collision_point", a, {4, 4, -4, 0, 0}), -4);
    // place_meeting(-1) tests self against itself: never.
    EXPECT_EQ(Search("place_meeting", a, {0, 0, -1}), 0);
    // Call is used here since the third argument supplies the other instance that -2 refers to.
    // Other covers x 8 to 23: 20 is inside it and 2 is not.
    EXPECT_EQ(Call("place_meeting", a, b, {0, 0, -2}).Real(), 1);
    EXPECT_EQ(Call("position_meeting", a, b, {20, 4, -2}).Real(), 1);
    EXPECT_EQ(Call("position_meeting", a, b, {2, 4, -2}).Real(), 0);
    // Unlike place_meeting, a point can be tested against self: 2 lies within self's own 0 to 15.
    EXPECT_EQ(Call("position_meeting", a, nullptr, {2, 4, -1}).Real(), 1);
}

TEST_F(Collisions, ACircleOfRadiusZeroTakesTheRectangleTest) {
    CInstance* a = Make(boxObject, 10, 10);
    // With radius 0 the circle shrinks to the single point (12, 12), which lies in the box; at x =
    // 9 the point is one pixel left of it.
    EXPECT_EQ(Search("collision_circle", nullptr, {12, 12, 0, -3, 0, 0}), a->id);
    EXPECT_EQ(Search("collision_circle", nullptr, {9, 12, 0, -3, 0, 0}), -4);
    // A real circle: its corner region misses the box corner, its rim reaches the side.
    EXPECT_EQ(Search("collision_circle", nullptr, {0, 0, 13, -3, 0, 0}), -4);
    // Radius 13 from (0, 0) falls short of the corner (10, 10), which is about 14.1 away, although
    // the circle's bounding square does overlap the box. From (0, 17) the rim reaches x = 10.5 in
    // a row the box covers.
    EXPECT_EQ(Search("collision_circle", nullptr, {0, 17, 10.5, -3, 0, 0}), a->id);
}

TEST_F(Collisions, AnEllipseMissesABoxInTheCornerOfItsRectangle) {
    CInstance* a = Make(boxObject, 18, 18); // box (18, 18)-(33, 33)
    EXPECT_EQ(Search("collision_rectangle", nullptr, {0, 0, 20, 20, -3, 0, 0}), a->id);
    // The centre is (10, 10) with radius 10. The box corner (18, 18) is 8 away on each axis, and
    // 64 + 64 = 128 exceeds 100, so only the bounding rectangle touches the box.
    EXPECT_EQ(Search("collision_ellipse", nullptr, {0, 0, 20, 20, -3, 0, 0}), -4);
    EXPECT_EQ(Search("collision_ellipse", nullptr, {0, 0, 40, 40, -3, 0, 0}), a->id);
    // The centre's x inside the box's columns is enough.
    EXPECT_EQ(Search("collision_ellipse", nullptr, {10, 0, 30, 20, -3, 0, 0}), a->id);
}

TEST_F(Collisions, LinesAreClippedToTheBoxColumns) {
    CInstance* a = Make(boxObject, 10, 10); // box (10, 10)-(25, 25)
    struct Case {
        float x1, y1, x2, y2;
        bool hit;
    };
    // On the diagonal from (0, 18) to (18, 0) x + y is 18, so at the first box column, x = 10, y
    // is 8 and already above the top row, and it rises from there. On the other diagonal the sum
    // is 40, which gives y = 25 at x = 15, inside the box.
    const Case cases[] = {
        {15, 0, 15, 12, true},     // vertical, reaching the top row
        {15, 0, 15, 9.5f, false},  // vertical, above
        {15, 26, 15, 40, false},   // vertical, below bottom + 1
        {15, 25.5f, 15, 40, true}, // vertical, starting in the last row
        {0, 0, 40, 40, true},      // diagonal through
        {0, 18, 18, 0, false},     // diagonal passing above the top-left corner
        {18, 0, 0, 18, false},     // the same, ends swapped
        {0, 40, 40, 0, true},      // the other diagonal
        {30, 12, 40, 12, false},   // right of the box
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a->CollisionLine(c.x1, c.y1, c.x2, c.y2, false), c.hit)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(Collisions, SearchesWalkTheirTargetsAndSkipMarkedDeactivatedAndSelf) {
    const int32_t child = AddObject(boxObject, boxSprite);
    CInstance* deep = Make(boxObject, 0, 0);
    deep->depth = 5;
    // Writing depth does not move an instance already in the list. The list is emptied and the
    // instance inserted again to sort it by its new depth, which loses nothing only because it is
    // the sole instance so far.
    room.active = InstanceList{};
    InstanceList_AddSorted(&room.active, deep);
    CInstance* kid = Make(child, 0, 0);
    CInstance* near = Make(boxObject, 0, 0);
    // -3 walks the room list in depth order; an object its family list in joining order.
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, -3, 0, 0}), kid->id);
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, boxObject, 0, 0}), deep->id);
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, child, 0, 0}), kid->id);
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, near->id, 0, 0}), near->id);
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, 99999, 0, 0}), -4);
    // notme skips self, also when self is named by its id.
    EXPECT_EQ(Search("collision_point", kid, {4, 4, -3, 0, 1}), near->id);
    EXPECT_EQ(Search("collision_point", kid, {4, 4, kid->id, 0, 1}), -4);
    EXPECT_EQ(Search("collision_point", kid, {4, 4, kid->id, 0, 0}), kid->id);
    kid->marked = true;
    near->deactivated = true;
    // With the other two marked and deactivated, only the instance at depth 5 can answer, though
    // it is last in the room list.
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, -3, 0, 0}), deep->id);
    EXPECT_EQ(Search("collision_point", nullptr, {4, 4, near->id, 0, 0}), -4);
    EXPECT_EQ(Search("instance_position", nullptr, {4, 4, kid->id}), -4);
    EXPECT_EQ(Search("position_empty", nullptr, {4, 4}), 0);
    EXPECT_EQ(Search("position_empty", nullptr, {40, 4}), 1);
    // The instance's own method refuses a marked instance too, so a direct call does not depend on
    // a search filtering it out first.
    EXPECT_FALSE(kid->CollisionRectangle(0, 0, 40, 40, false));
}

TEST_F(Collisions, PlaceTestsTryThePositionAndPutTheInstanceBack) {
    CInstance* mover = Make(boxObject, 0, 0);
    CInstance* wall = Make(boxObject, 40, 0);
    // Moved to x = 30 the mover covers 30 to 45 and overlaps the wall at 40 to 55. At x = 10 it
    // ends at 25 and touches nothing.
    EXPECT_EQ(Search("place_meeting", mover, {30, 0, boxObject}), 1);
    EXPECT_EQ(Search("instance_place", mover, {30, 0, -3}), wall->id);
    EXPECT_EQ(Search("instance_place", mover, {10, 0, -3}), -4);
    EXPECT_EQ(mover->x, 0);
    // The box must be left stale after the position is restored. A box kept from the trial
    // position would report a left edge of 30 or 10 in place of 0.
    EXPECT_TRUE(mover->bboxDirty);
    EXPECT_EQ(mover->GetBoundingBox().left, 0);
    // place_free counts only solid instances; place_empty every one.
    EXPECT_EQ(Search("place_free", mover, {30, 0}), 1);
    EXPECT_EQ(Search("place_empty", mover, {30, 0}), 0);
    wall->solid = true;
    EXPECT_EQ(Search("place_free", mover, {30, 0}), 0);
    EXPECT_EQ(Search("place_free", mover, {0, 0}), 1); // self never meets itself
}

TEST_F(Collisions, PlaceFreeSeesADeactivatedSolidUntilThePendingPass) {
    CInstance* mover = Make(boxObject, 0, 0);
    CInstance* wall = Make(boxObject, 40, 0);
    wall->solid = true;
    Command_DeactivateObject(mover, nullptr, wall->id);
    // Deactivation only sets a flag at first. The wall still blocks place_free until the pass
    // below has run, so the two commands disagree about the same spot in between.
    EXPECT_EQ(Search("place_free", mover, {30, 0}), 0);
    EXPECT_EQ(Search("place_meeting", mover, {30, 0, -3}), 0); // searches skip it at once
    room.ApplyActivationChanges();
    EXPECT_EQ(Search("place_free", mover, {30, 0}), 1);
}

TEST_F(Collisions, PlaceSnappedHasAToleranceOfAThousandth) {
    CInstance* a = Make(boxObject, 32.0005f, 48);
    // 32.0005 is 0.0005 away from 2 * 16 and passes, while 32.01 is 0.01 away and fails. The y of
    // 48 is exactly 3 * 16.
    EXPECT_EQ(Search("place_snapped", a, {16, 16}), 1);
    a->SetPosition(32.01f, 48);
    EXPECT_EQ(Search("place_snapped", a, {16, 16}), 0);
    EXPECT_EQ(Search("place_snapped", a, {0, 16}), 1); // a snap of 0 is not tested
    // A negative snap skips its axis just as 0 does, so the unaligned x is ignored and only y
    // decides.
    EXPECT_EQ(Search("place_snapped", a, {-5, 16}), 1);
    EXPECT_EQ(Search("place_snapped", a, {16, 5}), 0);
}

TEST_F(Collisions, PixelTestsRunOnlyForPreciseMasksWhenAsked) {
    const int32_t dot = MaskSprite({{2, 3}});
    const int32_t dotObject = AddObject(-1, dot);
    CInstance* a = Make(dotObject, 100, 100); // box (100, 100)-(107, 107), solid pixel (102, 103)
    // The point falls in room pixel (102, 103), which is frame pixel (2, 3). At (101, 101) the box
    // is hit but the frame pixel is empty, so the answer changes with the precise flag.
    EXPECT_EQ(Search("collision_point", nullptr, {102.4, 103.4, dotObject, 1, 0}), a->id);
    EXPECT_EQ(Search("collision_point", nullptr, {101, 101, dotObject, 1, 0}), -4);
    EXPECT_EQ(Search("collision_point", nullptr, {101, 101, dotObject, 0, 0}), a->id);
    // Columns 100 and 101 stop just short of the solid pixel; the next rectangle has it as its
    // last corner and hits.
    EXPECT_EQ(Search("collision_rectangle", nullptr, {100, 100, 101, 107, dotObject, 1, 0}), -4);
    EXPECT_EQ(Search("collision_rectangle", nullptr, {100, 100, 102, 103, dotObject, 1, 0}), a->id);
    EXPECT_EQ(Search("collision_line", nullptr, {102, 90, 102, 120, dotObject, 1, 0}), a->id);
    EXPECT_EQ(Search("collision_line", nullptr, {103, 90, 103, 120, dotObject, 1, 0}), -4);
    // This line follows y = x + 3 and passes x = 102 at y = 105, two rows too low. The next one
    // follows y = x + 1 and meets the pixel at (102, 103).
    EXPECT_EQ(Search("collision_line", nullptr, {90, 93, 110, 113, dotObject, 1, 0}), -4);
    EXPECT_EQ(Search("collision_line", nullptr, {90, 91, 110, 111, dotObject, 1, 0}), a->id);
    EXPECT_EQ(Search("collision_ellipse", nullptr, {99, 99, 106, 106, dotObject, 1, 0}), a->id);
    EXPECT_EQ(Search("collision_ellipse", nullptr, {104, 100, 110, 110, dotObject, 1, 0}), -4);
    // instance_position has no precise argument but still reads the mask: (103, 103) is inside the
    // box and misses.
    EXPECT_EQ(Search("instance_position", nullptr, {102, 103, -3}), a->id);
    EXPECT_EQ(Search("instance_position", nullptr, {103, 103, -3}), -4);
}

TEST_F(Collisions, TwoMasksMeetOnlyWhereSolidPixelsOverlap) {
    const int32_t dot = MaskSprite({{2, 3}});
    const int32_t dotObject = AddObject(-1, dot);
    CInstance* a = Make(dotObject, 100, 100);
    CInstance* b = Make(dotObject, 100, 100);
    // At the same position both solid pixels lie on (102, 103). Moving one instance right by 1
    // puts its pixel on 103, so the precise test fails while the 8 pixel boxes still overlap.
    EXPECT_TRUE(Collision_Instance(a, b, true));
    b->SetPosition(101, 100); // boxes overlap, the solid pixels do not
    EXPECT_FALSE(Collision_Instance(a, b, true));
    EXPECT_TRUE(Collision_Instance(a, b, false));
    // The instance stands at 101 and does not meet the other there. The hit comes from the
    // position tried, where the solid pixels coincide.
    EXPECT_EQ(Search("place_meeting", b, {100, 100, dotObject}), 1);
    // A mask-less sprite is solid everywhere: only the other's pixel decides.
    CInstance* c = Make(boxObject, 95, 100);
    EXPECT_TRUE(Collision_Instance(a, c, true));
    c->SetPosition(103, 100); // covers (103..118): a's pixel at 102 lies left of it
    EXPECT_FALSE(Collision_Instance(c, a, true));
    a->marked = true;
    // A marked instance is refused even by the plain box test, although the boxes still overlap.
    EXPECT_FALSE(Collision_Instance(a, b, false));
}

TEST_F(Collisions, AScaledMaskMapsRoomPixelsBackToFramePixels) {
    const int32_t dot = MaskSprite({{0, 0}});
    const int32_t dotObject = AddObject(-1, dot);
    CInstance* a = Make(dotObject, 10, 10);
    // The width doubles to 16 room pixels, so the box ends at 10 + 15 = 25. Going back, x = 11.2
    // is 1.2 from the origin and halves to frame column 0, while x = 12 halves to column 1, which
    // is empty.
    a->SetImageXScale(2); // frame pixel 0 covers room x 10 and 11
    EXPECT_EQ(a->GetBoundingBox().right, 25);
    EXPECT_TRUE(a->CollisionPoint(11.2f, 10, true));
    EXPECT_FALSE(a->CollisionPoint(12, 10, true));
    EXPECT_TRUE(a->CollisionRectangle(11, 10, 11, 10, true));
    EXPECT_FALSE(a->CollisionRectangle(12, 10, 20, 17, true));
}

TEST_F(Collisions, ASkeletonWithoutBoundingPolygonsMeetsNothingPrecisely) {
    const int32_t object = AddObject(-1, AddSprite([&](CSprite& sp) {
        sp.width = sp.height = 16;
        sp.bboxRight = sp.bboxBottom = 15;
        sp.frameCount = 1;
        sp.precise = true;
        sp.kind = SPRITE_KIND_SKELETON;
        // The skeleton has one bone and no bounding polygon, so a precise test has no shape to
        // hit, while the sprite's box of 0 to 15 still serves the plain tests.
        sp.skeletonData = TestSkeleton_Make(R"({"bones": [{"name": "root"}]})");
    }));
    CInstance* s = Make(object, 0, 0);
    CInstance* b = Make(boxObject, 4, 4);
    // Without a skeleton instance the precise misses below could come from some other cause, so
    // the test stops here if there is none.
    ASSERT_NE(s->GetSkeletonInstance(), nullptr);
    EXPECT_TRUE(s->CollisionPoint(4, 4, false));
    EXPECT_FALSE(s->CollisionPoint(4, 4, true));
    EXPECT_TRUE(Collision_Instance(b, s, false));
    EXPECT_FALSE(Collision_Instance(b, s, true));
}

TEST_F(Collisions, RectangleEllipseContainsPointUsesIntegerCentreAndRadii) {
    // The middle of 0 and 9 is 4.5, cut to 4, and half the extent is cut to 4 as well. So x = 8 is
    // the last column on the rim and x = 9 is outside, although the box includes it.
    const InstanceBox e{0, 0, 9, 9}; // centre (4, 4), radii 4
    EXPECT_TRUE(Rect_EllipseContainsPoint(e, 0, 4));
    EXPECT_TRUE(Rect_EllipseContainsPoint(e, 8, 4));
    EXPECT_FALSE(Rect_EllipseContainsPoint(e, 9, 4));
    EXPECT_FALSE(Rect_EllipseContainsPoint(e, 0, 0));
    // The width of 1 halves to a radius of 0. The point (0, 4) is the very centre of this box and
    // is still not contained.
    EXPECT_FALSE(Rect_EllipseContainsPoint(InstanceBox{0, 0, 1, 9}, 0, 4)); // radius 0
}

} // namespace
