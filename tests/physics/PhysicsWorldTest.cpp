// The physics world in the frame loop: sub-steps, pausing, binding and write-back,
// collision categories, contact events and their points, sensors.
#include "PhysicsFixture.h"

#include <cmath>
#include <functional>
#include <tuple>

namespace {

using Lines = std::vector<std::string>;

// A falling dynamic body's velocity and position after one frame at each pair of update
// speed and room speed: the sub-steps the update takes, by the library's integration
// (v += g dt, then y += v dt, per step).
TEST_F(PhysicsTest, SubStepsFollowUpdateSpeedAgainstRoomSpeed) {
    // The steps of each row add up to one frame of 1 / roomSpeed. At 45 against 30 a step of 1/45
    // leaves 1/90 of the 1/30 frame, which becomes a shorter last step; at 30 against 60 the
    // single step is cut to the frame's 1/60 instead of running a full 1/30.
    struct Case {
        int32_t updateSpeed, roomSpeed;
        std::vector<float> steps;
    } cases[] = {
        {30, 30, {1.0f / 30}},
        {60, 30, {1.0f / 60, 1.0f / 60}},
        {30, 60, {1.0f / 60}},
        {45, 30, {1.0f / 45, 1.0f / 90}},
    };
    for (const Case& c : cases) {
        // Each case boots a harness of its own, since the room speed is part of the game data and
        // the world has to start from it again.
        RunnerHarness harness;
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.objects = {Object("oBall")};
        game.rooms = {PhysicsRoom({Placed(0, 100, 100, 100001)}, c.roomSpeed)};
        ASSERT_TRUE(harness.Boot(game));
        CPhysicsWorld* world = harness.Room()->physicsWorld;
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->updateSpeed, c.roomSpeed) << "the room's speed at first";
        // Set after the boot, because the world begins with the room's speed, and before the
        // single frame that is measured.
        world->updateSpeed = c.updateSpeed;
        CInstance* ball = harness.Find(100001);
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetCircleShape(0.5f);
        f->SetDensity(1);
        ASSERT_EQ(PhysicsWorld_BindFixture(world, f, ball, 0, 0), 0);
        // The body must keep its shape and density once the fixture is deleted: the fall below is
        // measured without it.
        PhysicsFixture_Delete(f->id);
        // 100 pixels at the scale of 0.1 are 10 world units. At 60 against 30, v becomes 0.1667
        // and y 10.0028, then v 0.3333 and y 10.0083; one step of 1/30 would give the same v but a
        // y of 10.0111. So y is what tells the number of steps apart, not v.
        float v = 0, y = 10;
        for (float dt : c.steps) {
            v += dt * 10.0f;
            y += dt * v;
        }
        harness.Step();
        PhysicsBodyState s;
        ASSERT_TRUE(PhysicsObject_GetState(ball->physicsBody, &s));
        EXPECT_FLOAT_EQ(s.linearVelocityY, v) << c.updateSpeed << " / " << c.roomSpeed;
        EXPECT_FLOAT_EQ(s.y, y) << c.updateSpeed << " / " << c.roomSpeed;
        EXPECT_FLOAT_EQ(ball->y, y * (1.0f / 0.1f)) << "written back in pixels";
        // The position before the whole frame, not before its last sub-step: at 60 against 30 the
        // last step starts from about 10.0028 and 10 is still expected.
        EXPECT_FLOAT_EQ(ball->physicsBody->previousY, 10) << "the position before the steps";
        harness.Shutdown();
    }
}

TEST_F(PhysicsTest, APausedWorldDoesNotStepNorWriteBack) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.objects = {Object("oBall")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100, 100001)})};
    ASSERT_TRUE(h.Boot(game));
    CInstance* ball = h.Find(100001);
    ASSERT_EQ(BindCircle(ball, 5, 1), 0);
    World()->paused = true;
    ball->x = 50; // a write-back would put it back at the body's 100
    h.Step(3);
    EXPECT_FLOAT_EQ(State(ball).y, 10);
    EXPECT_FLOAT_EQ(State(ball).linearVelocityY, 0);
    EXPECT_FLOAT_EQ(ball->x, 50);
    // Assigning x moved only the instance. The body still stands at 100 pixels, so the first frame
    // after the pause overwrites the 50.
    World()->paused = false;
    h.Step();
    EXPECT_GT(State(ball).linearVelocityY, 0);
    EXPECT_FLOAT_EQ(ball->x, 100);
}

TEST_F(PhysicsTest, BindingPlacesTheBodyAndWriteBackTurnsTheOffset) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.objects = {Object("oA")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100, 100001, 90), Placed(0, 200, 100, 100002)},
                              30, 0)};
    ASSERT_TRUE(h.Boot(game));
    CInstance* turned = h.Find(100001);
    ASSERT_FLOAT_EQ(turned->imageAngle, 90);
    // The offset (16, 0) turned by -90 degrees is (0, -16), so the body goes to (100, 100 + 16)
    // pixels, which is (10, 11.6) in the world. The instance's 90 degrees become minus half pi, as
    // the two angles run in opposite senses.
    ASSERT_EQ(BindBox(turned, 8, 8, 0, 16, 0), 0);
    PhysicsBodyState s = State(turned);
    EXPECT_NEAR(s.x, 10, 1e-5);
    EXPECT_NEAR(s.y, 11.6, 1e-5) << "(y - offset turned by -90 degrees) x scale";
    EXPECT_FLOAT_EQ(s.angle, -3.1415927410125732f / 2);
    EXPECT_EQ(s.type, PHYSICS_BODY_STATIC) << "density 0, not kinematic";
    h.Step();
    // Write-back is the inverse of the binding: the body's (100, 116) pixels plus the turned
    // offset (0, -16) give (100, 100) again. The tolerances leave room for rounding in the scale
    // and the rotation.
    EXPECT_NEAR(turned->x, 100, 1e-3) << "the offset turns back with the body";
    EXPECT_NEAR(turned->y, 100, 1e-3);
    EXPECT_NEAR(turned->imageAngle, 90, 1e-4);

    // Offset (10, 0) on a body turned +90 degrees in the library's sense: 10 pixels below.
    CInstance* other = h.Find(100002);
    // With no rotation yet, the body is bound at (200 - 10, 100) pixels, that is (19, 10) in the
    // world.
    ASSERT_EQ(BindBox(other, 8, 8, 0.5f, 10, 0), 0);
    EXPECT_EQ(State(other).type, PHYSICS_BODY_DYNAMIC) << "density 0.5";
    PhysicsObject_SetRotation(other->physicsBody, 90);
    // Read before the step and compared after it, so the check holds only while the body stays at
    // rest during that frame.
    PhysicsBodyState o = State(other);
    h.Step();
    // The offset (10, 0) turned by +90 degrees is (0, 10), so the instance lands at (190, 110)
    // pixels: x equals the body's and y is 10 more.
    EXPECT_NEAR(other->x, o.x * 10, 1e-3);
    EXPECT_NEAR(other->y, o.y * 10 + 10, 1e-3);
    EXPECT_NEAR(other->imageAngle, -90, 1e-4);

    // A second fixture: index 1, the offset ignored.
    EXPECT_EQ(BindCircle(other, 4, 1, 50, 50), 1);
    // A body has one offset, taken from its first fixture. If the second binding replaced it, the
    // next write-back would move the instance although the body had not moved.
    EXPECT_FLOAT_EQ(other->physicsBody->offsetX, 10);
}

TEST_F(PhysicsTest, KinematicFlagMattersOnlyWithoutDensity) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    game.objects = {Object("oA")};
    game.rooms = {PhysicsRoom({Placed(0, 10, 10, 100001), Placed(0, 50, 10, 100002)})};
    ASSERT_TRUE(h.Boot(game));
    // Both fixtures carry the kinematic flag and differ only in density. Density 0 lets the flag
    // decide, while any mass makes the body dynamic whatever the flag says.
    for (auto [id, density, type] : {std::tuple{100001, 0.0f, PHYSICS_BODY_KINEMATIC},
                                     std::tuple{100002, 0.5f, PHYSICS_BODY_DYNAMIC}}) {
        CPhysicsFixture* f = PhysicsFixture_Create();
        f->SetBoxShape(1, 1);
        f->SetDensity(density);
        f->kinematic = true;
        PhysicsWorld_BindFixture(World(), f, h.Find(id), 0, 0);
        PhysicsFixture_Delete(f->id);
        EXPECT_EQ(State(h.Find(id)).type, type) << id;
    }
}

// Object 0 collides with objects 1 and 2; 3 is a child of 0 with the same partners; 4 a
// child of 0 with one partner more (itself); 5 has no collision event with anything.
TEST_F(PhysicsTest, CategoriesFollowTheCollisionEvents) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int none = h.AddCode("none", [](CInstance*, CInstance*) {});
    game.objects = {Object("oHub", {{4, 1, none}, {4, 2, none}}), Object("oB"), Object("oC"),
                    Object("oChild", {}, 0), Object("oOwn", {{4, 4, none}}, 0), Object("oLone")};
    game.rooms = {PhysicsRoom({Placed(0, 10, 10, 100001), Placed(1, 100, 10, 100002),
                               Placed(2, 200, 10, 100003), Placed(3, 300, 10, 100004),
                               Placed(4, 400, 10, 100005), Placed(5, 500, 10, 100006)},
                              30, 0)};
    ASSERT_TRUE(h.Boot(game));
    CPhysicsWorld* w = World();
    // Slots are handed out in the order of binding, so the order of these calls matters: oHub
    // takes slot 0, oB slot 1 and oC slot 2, with 1 << slot as the category bit. A mask is the
    // union of the partners' bits, hence 2 | 4 for oHub once both partners are bound.
    ASSERT_EQ(BindBox(h.Find(100001), 4, 4, 0), 0);
    EXPECT_EQ(h.Find(100001)->physicsBody->category, 0);
    EXPECT_EQ(w->categories[0].categoryBits, 1u);
    EXPECT_EQ(w->categories[0].maskBits, 0u) << "the partners have no slot yet";
    BindBox(h.Find(100002), 4, 4, 0);
    BindBox(h.Find(100003), 4, 4, 0);
    EXPECT_EQ(w->categories[0].maskBits, 2u | 4u);
    EXPECT_EQ(w->categories[1].maskBits, 1u);
    EXPECT_EQ(w->categories[2].maskBits, 1u);
    // The world's table and the library's fixture each hold a mask. This fixture was made while
    // oHub's mask was still 0, so a 6 here means that later bindings updated fixtures that already
    // existed.
    b2Fixture* hub = h.Find(100001)->physicsBody->body->GetFixtureList();
    EXPECT_EQ(Physics_FixtureMask(hub), 6u) << "every categorised body's fixtures refreshed";

    BindBox(h.Find(100004), 4, 4, 0);
    EXPECT_EQ(h.Find(100004)->physicsBody->category, 0) << "shares its parent's slot";
    BindBox(h.Find(100005), 4, 4, 0);
    // Slot 3 is the next free one because oChild took none. The extra partner makes oOwn's mask
    // differ from its parent's, so sharing slot 0 would be wrong for both.
    int32_t own = h.Find(100005)->physicsBody->category;
    EXPECT_EQ(own, 3) << "one partner more: a slot of its own";
    BindBox(h.Find(100006), 4, 4, 0);
    // Category -1 means no slot. An object without collision events gets zero bits on both sides
    // and so touches nothing, and this raises no error, unlike running out of slots.
    EXPECT_EQ(h.Find(100006)->physicsBody->category, -1);
    b2Fixture* lone = h.Find(100006)->physicsBody->body->GetFixtureList();
    EXPECT_EQ(Physics_FixtureCategory(lone), 0u);
    EXPECT_EQ(Physics_FixtureMask(lone), 0u);
    EXPECT_TRUE(TakeErrors().empty());
}

// 33 objects that each collide with themselves: the 33rd gets no category.
TEST_F(PhysicsTest, TheThirtyThirdCategoryIsRefusedAndCollidesWithNothing) {
    qfpack::Game game = RunnerHarness::MinimalGame();
    int hit = h.AddCode("hit", [this](CInstance* self, CInstance*) {
        h.Write("hit:" + std::to_string(self->id));
    });
    std::vector<qfpack::RoomInstance> placed;
    // None of these objects has a parent, so no slot can be shared and each binding asks for a new
    // one.
    for (int32_t i = 0; i < 34; ++i) {
        game.objects.push_back(Object("o" + std::to_string(i), {{4, i, hit}}));
        placed.push_back(Placed(i, 20 * i, 100, 100001 + i));
    }
    game.objects[33].events.clear();
    game.objects[33].events.push_back({4, 32, hit}); // 33 collides with 32
    game.rooms = {PhysicsRoom(placed)};
    ASSERT_TRUE(h.Boot(game));
    // Objects 0 to 31 use up the 32 slots, one per bit of the 32-bit mask. Object 32, instance
    // 100033, is the first to find none left.
    for (int32_t i = 0; i < 32; ++i)
        BindBox(h.Find(100001 + i), 4, 4, 0);
    // Empties the error list, so that the single error counted below belongs to object 32's
    // binding.
    TakeErrors();
    CInstance* last = h.Find(100033);
    BindBox(last, 4, 4, 0);
    Lines errors = TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Unable to assign a collision category for object o32.\nConsider "
                             "using parenting to reduce collision overheads where possible."),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(last->physicsBody->category, -1);
    // A dynamic body of object 33 dropped onto it: its category links nothing to 32's.
    CInstance* faller = h.Find(100034);
    // Starting 4 pixels above a box of half-height 4, the faller overlaps it from the first step,
    // so a contact would show at once if the filter allowed one.
    faller->x = last->x;
    faller->y = last->y - 4;
    BindBox(faller, 4, 4, 1);
    TakeErrors();
    TakeLog();
    h.Step(30);
    EXPECT_TRUE(TakeLog().empty()) << "no contact, no event";
    // The faller has to pass from 4 pixels above to more than 20 below, well beyond the 8 at which
    // the two boxes stop overlapping.
    EXPECT_GT(faller->y, last->y + 20) << "fell through";
}

// A dynamic box dropped onto a static one; both objects have collision events with the other.
class ContactTest : public PhysicsTest {
  protected:
    // Sizes are half extents: the floor at y 200 with 30 has its top at 170, and the box reaches
    // 10 below its centre. A dropY of 160 therefore starts in touch, 150 starts 10 pixels above,
    // and 190 starts inside the floor.
    void Boot(int32_t roomSpeed = 30, bool sensor = false, float dropY = 160) {
        qfpack::Game game = RunnerHarness::MinimalGame();
        int hit = h.AddCode("hit", [this](CInstance* self, CInstance* other) {
            CPhysicsWorld* w = World();
            int32_t n = PhysicsWorld_GetContactPointCount(w, self);
            std::string line = "hit:" + std::to_string(self->id) + "<" + std::to_string(other->id) +
                               " points " + std::to_string(n);
            float x, y;
            if (n > 0 && PhysicsWorld_GetContactPoint(w, self, 0, &x, &y))
                line += " y " + std::to_string(static_cast<int>(std::lround(y)));
            // This overwrites x and y, which is why the point has to be added to the line first.
            // After this call y is the vertical part of the normal.
            if (n > 0 && PhysicsWorld_GetContactNormal(w, self, 0, &x, &y))
                line += " normal " + std::to_string(static_cast<int>(std::lround(y)));
            h.Write(line);
            // Runs after the line is logged, so a hook that removes fixtures cannot change what
            // this event reports.
            if (onHit) onHit(self);
        });
        game.objects = {Object("oBox", {{4, 1, hit}}), Object("oFloor", {{4, 0, hit}})};
        game.rooms = {PhysicsRoom({Placed(0, 100, static_cast<int32_t>(dropY), 100001),
                                   Placed(1, 100, 200, 100002)},
                                  roomSpeed)};
        ASSERT_TRUE(h.Boot(game));
        box = h.Find(100001);
        floor = h.Find(100002);
        ASSERT_EQ(BindBox(box, 10, 10, 1, 0, 0, sensor), 0);
        ASSERT_EQ(BindBox(floor, 100, 30, 0), 0);
    }
    CInstance* box = nullptr;
    CInstance* floor = nullptr;
    std::function<void(CInstance*)> onHit;
};

TEST_F(ContactTest, OneEventPairPerFrameWithPointsInsideOnly) {
    Boot(30, false, 150);
    TakeLog();
    int frames = 0;
    std::vector<std::string> log;
    // The limit turns a contact that never comes into a failed check instead of an endless loop. A
    // fall of 10 pixels, one world unit, at gravity 10 takes about 13 frames of 1/30.
    while (log.empty() && frames < 60) {
        h.Step();
        ++frames;
        log = TakeLog();
    }
    ASSERT_EQ(log.size(), 2u) << "one event on each instance";
    EXPECT_EQ(log[0].rfind("hit:100001<100002 points 2 y 170 normal 1", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("hit:100002<100001 points 2 y 170", 0), 0u) << log[1];
    // The boxes still touch, yet the count is 0: contact points can be read only while a collision
    // event is running.
    EXPECT_EQ(PhysicsWorld_GetContactPointCount(World(), box), 0) << "outside the events";
    float x, y;
    EXPECT_FALSE(PhysicsWorld_GetContactPoint(World(), box, 0, &x, &y));
    h.Step();
    EXPECT_EQ(TakeLog().size(), 2u) << "again while it touches and is awake";
}

TEST_F(ContactTest, TooManyManifoldsInOneFrameWarnTwiceAndRaiseOnePair) {
    Boot(30, false, 160); // resting on the floor from the start
    // 300 / 30 gives ten sub-steps, each adding a manifold for the same pair of fixtures. Eight
    // are kept and the last two each print a warning, which leaves 8 x 2 = 16 points.
    World()->updateSpeed = 300; // ten sub-steps per frame
    size_t before = h.MainText().size();
    TakeLog();
    h.Step();
    std::string printed = h.MainText().substr(before);
    size_t warnings = 0;
    for (size_t at = printed.find("WARNING: Too many manifolds in collision\n");
         at != std::string::npos;
         at = printed.find("WARNING: Too many manifolds in collision\n", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 2u);
    Lines log = TakeLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("hit:100001<100002 points 16", 0), 0u) << "8 manifolds of 2 points";
}

TEST_F(ContactTest, ASensorRaisesItsEventsOnlyWhenTheOverlapBegins) {
    Boot(30, true, 190); // the sensor box overlaps the floor from the start
    // Without gravity the sensor stays where it is, so the overlap neither ends nor begins anew
    // during the later frames.
    PhysicsWorld_SetGravity(World(), 0, 0);
    TakeLog();
    h.Step();
    // A sensor reports no manifold, so the count is 0 and the handler adds neither y nor normal.
    EXPECT_EQ(TakeLog(), (Lines{"hit:100001<100002 points 0", "hit:100002<100001 points 0"}));
    h.Step(5);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ContactTest, AFixtureRemovedByAnEarlierEventIsSkipped) {
    Boot(30, false, 160);
    ASSERT_EQ(BindBox(box, 10, 10, 1, 0, 0), 1); // two fixtures, both on the floor
    TakeLog();
    h.Step();
    // Two fixture pairs with one event on each instance make four lines. This is the baseline for
    // the two lines expected after the removal.
    ASSERT_EQ(TakeLog().size(), 4u) << "one pair of events per fixture pair";
    // The box's first event removes both its fixtures: the pair running finishes, the other
    // fixture pair's entry is skipped.
    onHit = [this](CInstance* self) {
        // The floor's event calls the hook too, and must not repeat the removal.
        if (self != box) return;
        PhysicsObject_RemoveFixture(box->physicsBody, 0);
        // Index 1 still names the second fixture after index 0 has been removed.
        PhysicsObject_RemoveFixture(box->physicsBody, 1);
    };
    h.Step();
    EXPECT_EQ(TakeLog().size(), 2u);
    EXPECT_FALSE(PhysicsObject_RemoveFixture(box->physicsBody, 0)) << "already gone";
}

} // namespace
