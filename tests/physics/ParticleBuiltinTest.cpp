// The particle built-ins through the runner: group handles, the group definition's
// conversions, data read into buffers, region deletes, the parameters, drawing, the messages
// without a world, and particles falling onto a static body in the room's world.
#include "PhysicsFixture.h"

#include "Buffer/Buffer.h"
#include "Graphics/Graphics_Batch.h"
#include "Graphics_API/Graphics_Device.h"
#include "Physics/Physics_Particle.h"
#include "Room/Room_Main.h"
#include "Support/Support_DSList.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>

namespace particle_builtin_tests {

using Lines = std::vector<std::string>;

// Built-ins take their arguments as RValues, and the tests pass their numbers as reals, flags and
// handles included.
RValue R(double d) {
    return RValue_Real(d);
}

// A physics room (scale 0.1 metres per pixel, room speed 30, gravity (0, 10)) with three
// instances of oFloor for a tray, and a plain room; sprite 0 is 8 x 8 with origin (4, 4).
class ParticleBuiltinTest : public PhysicsTest {
  protected:
    // Starts a small game. The room listed first is the one entered, so passing false starts in
    // the plain room, which has no physics world. A failed assertion in here returns from this
    // helper only; the test body carries on.
    void Boot(bool physicsRoomFirst = true) {
        qfpack::Game game = RunnerHarness::MinimalGame();
        game.objects = {Object("oFloor")};
        qfpack::Sprite dot;
        dot.name = "sprDot";
        dot.width = dot.height = 8;
        // The origin in the middle of the 8 x 8 sprite makes each drawn particle reach 4 pixels to
        // every side of its position, which the vertex checks depend on.
        dot.xOrigin = dot.yOrigin = 4;
        game.sprites = {dot};
        qfpack::Room physics = PhysicsRoom({Placed(0, 320, 400, 100001), Placed(0, 250, 300, 100002),
                                            Placed(0, 390, 300, 100003)},
                                           30, 10);
        qfpack::Room plain;
        plain.name = "rPlain";
        game.rooms = physicsRoomFirst ? std::vector<qfpack::Room>{physics, plain}
                                      : std::vector<qfpack::Room>{plain, physics};
        ASSERT_TRUE(h.Boot(game));
        // Messages left from starting up are dropped, so later checks see only what the test
        // itself caused.
        TakeErrors();
    }
    RValue Call(const char* name, std::vector<RValue> args) {
        return CallBuiltinByName(name, args);
    }
    // For built-ins that must answer with a real. A wrong kind is recorded as a failure, and the
    // test goes on with whatever the value holds.
    double Real(const char* name, std::vector<RValue> args = {}) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
        return r.val;
    }
    // physics_particle_group_begin with the given flags, position and angle, white and
    // opaque, strength 1, category `category`.
    void Begin(double x, double y, double angle = 0, double category = 0, double flags = 0,
               double groupFlags = 0) {
        Call("physics_particle_group_begin", {R(flags), R(groupFlags), R(x), R(y), R(angle), R(0),
                                              R(0), R(0), R(0xFFFFFF), R(1), R(1), R(category)});
    }
    // A box group of half size (hw, hh) pixels at (x, y): its slot.
    double BoxGroup(double x, double y, double hw, double hh, double category = 0) {
        Begin(x, y, 0, category);
        Call("physics_particle_group_box", {R(hw), R(hh), R(0)});
        return Real("physics_particle_group_end");
    }
    // The particle starts without velocity. The result is -1 when the system is full.
    double Create(double x, double y, double flags = 0, double category = 0,
                  double colour = 0x0000FF, double alpha = 1) {
        return Real("physics_particle_create",
                    {R(flags), R(x), R(y), R(0), R(0), R(colour), R(alpha), R(category)});
    }
    // Use this only while the current room has a physics world, as the world pointer is not
    // checked.
    particles::ParticleSystem* System() { return World()->particleSystem; }
};

TEST_F(ParticleBuiltinTest, GroupHandlesAreSlotsReusedFirstFree) {
    Boot();
    Call("physics_particle_set_radius", {R(4)});
    EXPECT_EQ(BoxGroup(100, 100, 10, 10), 0);
    EXPECT_EQ(World()->groupSlotCount, 1);
    EXPECT_EQ(BoxGroup(200, 100, 10, 10), 1);
    // The table grows ahead of need: the second group raises it from 1 slot to 3, so the third
    // fits without growth.
    EXPECT_EQ(World()->groupSlotCount, 3) << "0 -> 1 -> 3";
    EXPECT_EQ(BoxGroup(300, 100, 10, 10), 2);
    Call("physics_particle_group_delete", {R(1)});
    EXPECT_EQ(Real("physics_particle_group_count", {R(1)}), 0) << "the slot is empty at once";
    // No new begin or shape is given, so this builds the box at (300, 100) a second time. It lands
    // in slot 1 because that is the lowest free slot, although slot 2 is in use.
    EXPECT_EQ(Real("physics_particle_group_end"), 1) << "the same definition again, slot 1";
    EXPECT_EQ(BoxGroup(400, 100, 10, 10), 3);
    EXPECT_EQ(World()->groupSlotCount, 6) << "3 -> 6";

    // Joining empties the second slot; the first holds both groups' particles.
    double a = Real("physics_particle_group_count", {R(0)});
    double b = Real("physics_particle_group_count", {R(2)});
    Call("physics_particle_group_join", {R(0), R(2)});
    EXPECT_EQ(Real("physics_particle_group_count", {R(0)}), a + b);
    EXPECT_EQ(Real("physics_particle_group_count", {R(2)}), 0);
    Call("physics_particle_group_join", {R(0), R(0)});
    EXPECT_EQ(Real("physics_particle_group_count", {R(0)}), a + b) << "not with itself";
    // The join freed slot 2, so the next group goes there and not after slot 3.
    EXPECT_EQ(BoxGroup(500, 100, 10, 10), 2);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ParticleBuiltinTest, AGroupTheSystemDroppedLeavesAnEmptyHandle) {
    Boot();
    Call("physics_particle_set_radius", {R(4)});
    double g = BoxGroup(100, 100, 10, 10);
    double n = Real("physics_particle_group_count", {R(g)});
    ASSERT_GT(n, 0);
    // The circle reaches 100 pixels from the group's centre and the box only 10, so every particle
    // of the group is hit. They are only marked here and go in the following step.
    Call("physics_particle_delete_region_circle", {R(100), R(100), R(100)});
    h.Step(); // the particles go, and the emptied group with them
    EXPECT_EQ(Real("physics_particle_count"), 0);
    // The handle still names a slot, but the group behind it is gone. Reading through it must give
    // 0 and say nothing, and so must joining and deleting.
    EXPECT_EQ(Real("physics_particle_group_count", {R(g)}), 0);
    EXPECT_EQ(Real("physics_particle_group_get_mass", {R(g)}), 0);
    EXPECT_EQ(Real("physics_particle_get_group_flags", {R(g)}), 0);
    Call("physics_particle_group_join", {R(g), R(g)});
    Call("physics_particle_group_delete", {R(g)});
    EXPECT_TRUE(TakeErrors().empty());
    // Deleting through the emptied handle did not free slot 0, so the new group gets slot 1. This
    // differs from deleting a live group, whose slot is reused.
    EXPECT_EQ(BoxGroup(100, 100, 10, 10), 1) << "the stale slot is still taken";
}

TEST_F(ParticleBuiltinTest, TheDefinitionConvertsUnitsAndKeepsItsShape) {
    Boot();
    // A half width of 0 counts as 1 pixel: 0.1 and 0.5 metres at scale 0.1.
    Call("physics_particle_group_box", {R(0), R(5), R(0)});
    // The reference points into the world's own definition, so it follows the shape calls made
    // later.
    const particles::Shape& shape = World()->groupDef.shape;
    ASSERT_EQ(shape.kind, particles::Shape::Polygon);
    // Vertex 2 is the corner where both coordinates are positive, so it shows the two half sizes
    // directly.
    EXPECT_FLOAT_EQ(shape.vertices[2].x, 0.1f);
    EXPECT_FLOAT_EQ(shape.vertices[2].y, 0.5f);
    // The circle's radius is the absolute value; the unread second argument changes nothing.
    Call("physics_particle_group_circle", {R(-16), R(99)});
    EXPECT_EQ(World()->groupDef.shape.kind, particles::Shape::Circle);
    EXPECT_FLOAT_EQ(World()->groupDef.shape.radius, 1.6f);
    // Points only while the shape is a polygon of fewer than 8.
    Call("physics_particle_group_add_point", {R(1), R(1), R(0)});
    EXPECT_EQ(World()->groupDef.shape.count, 0);
    // Asking for a polygon starts one without points. Of the ten points offered next, the first
    // eight are kept and the other two are ignored without a message.
    Call("physics_particle_group_polygon", {R(0)});
    for (int i = 0; i < 10; ++i)
        Call("physics_particle_group_add_point", {R(10 * std::cos(i)), R(10 * std::sin(i)), R(0)});
    EXPECT_EQ(World()->groupDef.shape.count, 8);

    // Begin: pixels to metres, the angle negated into radians, the turn speed kept in sense.
    Call("physics_particle_group_begin", {R(4294967297.0), R(2), R(10), R(20), R(30), R(40), R(50),
                                          R(90), R(0x332211), R(0.5), R(2), R(7)});
    const PhysicsParticleGroupDef& def = World()->groupDef;
    EXPECT_EQ(def.flags, 1u) << "the low 32 bits";
    EXPECT_EQ(def.groupFlags, 2u);
    EXPECT_FLOAT_EQ(def.x, 1);
    EXPECT_FLOAT_EQ(def.y, 2);
    // The angle changes sign on the way in, 30 degrees becoming about -0.524 radians, while the
    // turning speed of 90 degrees becomes +1.571.
    EXPECT_FLOAT_EQ(def.angle, -30 * 3.1415927f / 180);
    EXPECT_FLOAT_EQ(def.linearVelocityX, 4);
    EXPECT_FLOAT_EQ(def.angularVelocity, 90 * 3.1415927f / 180);
    // The colour number has red in its low byte, so 0x332211 splits into red 0x11, green 0x22 and
    // blue 0x33.
    EXPECT_EQ(def.colour.r, 0x11);
    EXPECT_EQ(def.colour.g, 0x22);
    EXPECT_EQ(def.colour.b, 0x33);
    // 0.5 * 255 is 127.5, which is cut to 127 and not rounded up.
    EXPECT_EQ(def.colour.a, 127);
    EXPECT_EQ(def.userData, 7);
    EXPECT_EQ(def.shape.count, 8) << "begin leaves the shape";

    // A group begun with angle 30 reads -30 back; its position in pixels.
    Call("physics_particle_set_radius", {R(2)});
    // The box replaces the eight points while everything set by begin still applies, so the group
    // is made with the position, angle and velocities checked above.
    Call("physics_particle_group_box", {R(10), R(10), R(0)});
    double g = Real("physics_particle_group_end");
    // The getter turns radians into degrees but does not undo the sign change made by begin.
    EXPECT_NEAR(Real("physics_particle_group_get_angle", {R(g)}), -30, 1e-4);
    EXPECT_NEAR(Real("physics_particle_group_get_x", {R(g)}), 10, 1e-4);
    EXPECT_NEAR(Real("physics_particle_group_get_y", {R(g)}), 20, 1e-4);
    EXPECT_NEAR(Real("physics_particle_group_get_vel_x", {R(g)}), 40, 1e-3);
    EXPECT_NEAR(Real("physics_particle_group_get_ang_vel", {R(g)}), 90, 1e-2);
    EXPECT_NEAR(Real("physics_particle_group_get_centre_x", {R(g)}), 10, 1);
    EXPECT_EQ(Real("physics_particle_get_group_flags", {R(g)}), 2);
    // 4294967295 sets all 32 bits, and read as a signed number that is -1. Here -1 is a real value
    // and not a failure.
    Call("physics_particle_set_group_flags", {R(g), R(4294967295.0)});
    EXPECT_EQ(Real("physics_particle_get_group_flags", {R(g)}), -1) << "read back signed";
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ParticleBuiltinTest, SlotsOfGroupValuesAreTruncatedWhileOthersAreRounded) {
    Boot();
    Call("physics_particle_set_radius", {R(4)});
    // The three groups differ in x, so the x read back tells which slot was used.
    BoxGroup(100, 100, 10, 10);
    BoxGroup(200, 150, 10, 10);
    BoxGroup(300, 200, 10, 10);
    // The same 1.9 picks two different slots: the getter truncates it to 1 and finds x = 200,
    // while the delete on the next line rounds it to 2.
    EXPECT_NEAR(Real("physics_particle_group_get_x", {R(1.9)}), 200, 1e-3) << "slot 1";
    Call("physics_particle_group_delete", {R(1.9)});
    EXPECT_EQ(Real("physics_particle_group_count", {R(2)}), 0) << "slot 2 went";
    EXPECT_GT(Real("physics_particle_group_count", {R(1)}), 0);
    // Mass and inertia also go through the 32-bit slot number given; an empty slot yields 0, a
    // live one something positive.
    EXPECT_EQ(Real("physics_particle_group_get_mass", {R(2)}), 0) << "a deleted slot's mass";
    EXPECT_GT(Real("physics_particle_group_get_mass", {R(1)}), 0);
    EXPECT_GT(Real("physics_particle_group_get_inertia", {R(1)}), 0);
}

// Reads a float, an unsigned and a signed 32-bit value back at an offset.
float F32At(IBuffer* b, int32_t offset) {
    float f;
    std::memcpy(&f, b->data + offset, 4);
    return f;
}
uint32_t U32At(IBuffer* b, int32_t offset) {
    uint32_t u;
    std::memcpy(&u, b->data + offset, 4);
    return u;
}

TEST_F(ParticleBuiltinTest, DataGoesIntoBuffersInItsLayoutAndThePositionComesBack) {
    Boot();
    Create(10, 20, 0, 3, 0x332211, 0.5);
    Create(30, 40, 4, 5, 0x0000FF, 1);
    const int32_t number = Buffer_Create(64, BUFFER_GROW, 1);
    IBuffer* b = GetIBuffer(number);
    // Starting at byte 4 shows that the data goes in at the buffer's position and not at its
    // start.
    b->Seek(0, 4);
    // The mask 2 | 8 picks position and colour, 4 + 4 + 4 = 12 bytes a particle. The first
    // particle is therefore at bytes 4 to 15 and the second starts at 16.
    EXPECT_EQ(Real("physics_particle_get_data", {R(number), R(2 | 8)}), -1) << "also when written";
    EXPECT_EQ(b->position, 4) << "put back";
    EXPECT_FLOAT_EQ(F32At(b, 4), 10);
    EXPECT_FLOAT_EQ(F32At(b, 8), 20);
    // Alpha goes on top and red and blue change places against the input: 0x332211 at half alpha
    // is stored as 0x7F112233.
    EXPECT_EQ(U32At(b, 12), 127u << 24 | 0x11u << 16 | 0x22u << 8 | 0x33u) << "a r g b";
    EXPECT_FLOAT_EQ(F32At(b, 16), 30);
    EXPECT_FLOAT_EQ(F32At(b, 20), 40);
    EXPECT_EQ(U32At(b, 24), 0xFFFF0000u);
    // Reading from the position yields what was written.
    RValue v = RValue_Undefined();
    // This works without seeking, because the built-in put the position back to 4, where the first
    // x lies.
    b->Read(BUFFER_F32, &v);
    EXPECT_FLOAT_EQ(static_cast<float>(v.val), 10);

    // Every field of one particle: flags, position, velocity, colour, category.
    b->Seek(0, 0);
    // The fill pattern makes untouched bytes recognisable.
    std::memset(b->data, 0xEE, 64);
    // The mask 31 is 1 | 2 | 4 | 8 | 16. The fields take 4 + 8 + 8 + 4 + 4 = 28 bytes, so the fill
    // pattern must still stand at byte 28.
    Real("physics_particle_get_data_particle", {R(1), R(number), R(31)});
    EXPECT_EQ(U32At(b, 0), 4u);
    EXPECT_FLOAT_EQ(F32At(b, 4), 30);
    EXPECT_FLOAT_EQ(F32At(b, 12), 0) << "velocity x";
    EXPECT_EQ(U32At(b, 20), 0xFFFF0000u);
    EXPECT_EQ(static_cast<int32_t>(U32At(b, 24)), 5);
    EXPECT_EQ(U32At(b, 28), 0xEEEEEEEEu) << "nothing more";

    // An index equal to the count, or a group slot that names nothing, writes nothing.
    std::memset(b->data, 0xEE, 64);
    Real("physics_particle_get_data_particle", {R(2), R(number), R(31)});
    Real("physics_particle_group_get_data", {R(0), R(number), R(31)});
    EXPECT_EQ(U32At(b, 0), 0xEEEEEEEEu);
    EXPECT_TRUE(TakeErrors().empty());

    // A group's particles only.
    Call("physics_particle_set_radius", {R(4)});
    // A box this small beside a radius of 4 holds a single particle at its centre, so the expected
    // bytes are known exactly.
    double g = BoxGroup(200, 200, 2, 2, 9);
    ASSERT_EQ(Real("physics_particle_group_count", {R(g)}), 1);
    // Position comes before category because fields follow the order of their bits, not the order
    // in which the mask is written. That puts the category at byte 8 and the end at byte 12.
    Real("physics_particle_group_get_data", {R(g), R(number), R(16 | 2)});
    EXPECT_FLOAT_EQ(F32At(b, 0), 200);
    EXPECT_EQ(U32At(b, 8), 9u);
    EXPECT_EQ(U32At(b, 12), 0xEEEEEEEEu);

    // Success returns -1 as well, so only the message tells that buffer 99 does not exist.
    EXPECT_EQ(Real("physics_particle_get_data", {R(99), R(2)}), -1);
    EXPECT_EQ(TakeErrors(), Lines{"Illegal Buffer Index\n"});
}

TEST_F(ParticleBuiltinTest, FlagsAndCategories) {
    Boot();
    Create(10, 10, 0, 1);
    Create(20, 10, 0, 2);
    Create(30, 10, 0, 2);
    Call("physics_particle_set_flags", {R(0), R(4294967297.0)});
    EXPECT_EQ(System()->Flags()[0], 1u) << "the low 32 bits of the truncated value";
    // Index 3 equals the count and -1 lies below the range. Both are ignored without a message, as
    // the flags and the final error check show.
    Call("physics_particle_set_flags", {R(3), R(8)});
    Call("physics_particle_set_flags", {R(-1), R(8)});
    // The second and third particles carry category 2; the first has category 1 and must keep its
    // flag.
    Call("physics_particle_set_category_flags", {R(2), R(32)});
    EXPECT_EQ(System()->Flags()[0], 1u);
    EXPECT_EQ(System()->Flags()[1], 32u);
    EXPECT_EQ(System()->Flags()[2], 32u);
    // No particle here has category 0, so a change to the first one proves that 0 is treated as a
    // wildcard and not compared.
    Call("physics_particle_set_category_flags", {R(0), R(64)});
    EXPECT_EQ(System()->Flags()[0], 64u) << "category 0 is every particle";
    // Deleting marks; the particle goes at the next step.
    Call("physics_particle_delete", {R(1)});
    // There is no particle 7, so this call does nothing, and only one particle goes at the step.
    Call("physics_particle_delete", {R(7)});
    EXPECT_EQ(Real("physics_particle_count"), 3);
    h.Step();
    EXPECT_EQ(Real("physics_particle_count"), 2);
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(ParticleBuiltinTest, RegionDeletes) {
    Boot();
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            Create(10 * x, 10 * y);
    // The grid is 10 pixels apart, so the circle holds its centre and the four neighbours at
    // exactly 10 pixels. The rim counts as inside: 25 - 5 = 20.
    Call("physics_particle_delete_region_circle", {R(20), R(20), R(10)});
    h.Step();
    EXPECT_EQ(Real("physics_particle_count"), 20);
    // The last two numbers are half sizes: the box spans x from -5 to 5 and y from -80 to 120,
    // which takes the five particles with x = 0 and no others.
    Call("physics_particle_delete_region_box", {R(0), R(20), R(5), R(100)});
    h.Step();
    EXPECT_EQ(Real("physics_particle_count"), 15) << "the column x = 0";

    // A list of 7 reals: three points, the seventh item ignored.
    int32_t list = DS_ListCreate();
    // The odd item is far outside the room, so the result would differ if it were taken for a
    // coordinate.
    for (double x : {25.0, -5.0, 45.0, -5.0, 45.0, 45.0, 1e6}) {
        RValue v = RValue_Real(x);
        DS_GetList(list)->Add(&v);
    }
    Call("physics_particle_delete_region_poly", {R(list)});
    h.Step();
    // The triangle (25, -5), (45, -5), (45, 45) holds (30, 0) and (40, 0) to (40, 30).
    EXPECT_EQ(Real("physics_particle_count"), 15 - 5);
    int32_t empty = DS_ListCreate();
    Call("physics_particle_delete_region_poly", {R(empty)});
    EXPECT_TRUE(TakeErrors().empty()) << "an empty list: nothing, no message";
    Call("physics_particle_delete_region_poly", {R(999)});
    EXPECT_EQ(TakeErrors(), Lines{"Data structure with index does not exist.\n"});
}

TEST_F(ParticleBuiltinTest, SystemParameters) {
    Boot();
    // A maximum of 0 sets no limit: the other tests create their particles with this default in
    // place.
    EXPECT_EQ(Real("physics_particle_get_max_count"), 0);
    EXPECT_NEAR(Real("physics_particle_get_radius"), 10, 1e-4) << "1 metre at scale 0.1";
    // The radius is given in pixels and kept in metres, 8 * 0.1 = 0.8, and the getter converts it
    // back.
    Call("physics_particle_set_radius", {R(8)});
    EXPECT_FLOAT_EQ(static_cast<float>(Real("physics_particle_get_radius")), 8);
    EXPECT_FLOAT_EQ(System()->Radius(), 0.8f);
    Call("physics_particle_set_density", {R(2.5)});
    Call("physics_particle_set_damping", {R(0.25)});
    Call("physics_particle_set_gravity_scale", {R(0.5)});
    // The limit is a whole number, so 2.5 becomes 2, while density, damping and gravity scale keep
    // their fractions.
    Call("physics_particle_set_max_count", {R(2.5)});
    EXPECT_EQ(Real("physics_particle_get_density"), 2.5);
    EXPECT_EQ(Real("physics_particle_get_damping"), 0.25);
    EXPECT_EQ(Real("physics_particle_get_gravity_scale"), 0.5);
    EXPECT_EQ(Real("physics_particle_get_max_count"), 2) << "rounded, halves to even";
    Create(0, 0);
    Create(0, 0);
    // The limit of 2 has been reached. The refusal shows in the result alone, with no error
    // message.
    EXPECT_EQ(Create(0, 0), -1) << "full";
    EXPECT_TRUE(TakeErrors().empty());
}

// The vertices drawn since the last mark: {x, y, z, colour 0xAARRGGBB, u, v}.
struct DrawnVertex {
    // The raw vertex bytes of a recorded draw are copied straight into this struct, so the order
    // and size of its fields must match the vertex layout: six fields of 4 bytes, 24 in all.
    float x, y, z;
    uint32_t colour;
    float u, v;
};
size_t DrawMark() {
    // Vertices still waiting in the batch are sent out first; otherwise they would be counted
    // among the draws after the mark.
    GraphicsFlush();
    return Graphics_GetDevice()->Draws()->size();
}
std::vector<DrawnVertex> DrawnAfter(size_t mark) {
    // The batch may still hold the vertices of the call under test, so it has to be flushed before
    // the recorded draws are read.
    GraphicsFlush();
    std::vector<DrawnVertex> out;
    const std::vector<gfx::RecordedDraw>& all = *Graphics_GetDevice()->Draws();
    for (size_t i = mark; i < all.size(); ++i) {
        // Draws are joined in the order they were recorded, so callers need not care into how many
        // pieces a call was split.
        size_t n = all[i].vertices.size() / sizeof(DrawnVertex);
        size_t from = out.size();
        out.resize(from + n);
        std::memcpy(out.data() + from, all[i].vertices.data(), n * sizeof(DrawnVertex));
    }
    return out;
}

TEST_F(ParticleBuiltinTest, DrawingWritesSixVerticesAParticle) {
    Boot();
    Create(100, 50, 0, 0, 0x0000FF, 1);   // red, plain water
    Create(200, 50, 4, 3, 0x00FF00, 0.5); // flags 4, category 3
    Create(300, 50, 8, 3, 0xFF0000, 1);
    Create(400, 50, 0, 3, 0xFFFFFF, 1);
    Create(500, 50, 0, 0, 0xFFFFFF, 1);

    size_t mark = DrawMark();
    // The arguments are flag mask, category, sprite and frame. The mask covers flags 4 and 8, and
    // category 0 takes all categories, so none of the five is left out.
    Call("physics_particle_draw", {R(4 | 8), R(0), R(0), R(0)});
    std::vector<DrawnVertex> v = DrawnAfter(mark);
    ASSERT_EQ(v.size(), 30u) << "five particles, six vertices each";
    // (left, top), (right, top), (right, bottom), (right, bottom), (left, bottom), (left, top)
    const float xs[6] = {96, 104, 104, 104, 96, 96}, ys[6] = {46, 46, 54, 54, 54, 46};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
        EXPECT_EQ(v[i].colour, 0xFFFF0000u) << "each particle in its own colour";
    }
    // Vertices 0 and 4 are both on the left side and 0 and 1 both on the top, so they share u and
    // v. A u that grows to the right shows that the image is not mirrored.
    EXPECT_EQ(v[0].u, v[4].u);
    EXPECT_EQ(v[0].v, v[1].v);
    EXPECT_LT(v[0].u, v[1].u);
    // Vertex 6 is the first one of the second particle, which was made green with half alpha, 127
    // after truncation.
    EXPECT_EQ(v[6].colour, 127u << 24 | 0x00FF00u);

    mark = DrawMark();
    // The first, fourth and fifth particles have no flags, which makes 3 * 6 = 18 vertices.
    Call("physics_particle_draw", {R(0), R(0), R(0), R(0)});
    EXPECT_EQ(DrawnAfter(mark).size(), 18u) << "a mask of 0 still draws the plain particles";
    mark = DrawMark();
    // In category 3 are the particles with flags 4, flags 8 and none. The mask leaves out flags 8,
    // so two remain and give 12 vertices.
    Call("physics_particle_draw", {R(4), R(3), R(0), R(0)});
    EXPECT_EQ(DrawnAfter(mark).size(), 12u) << "category 3 and (no flags or flags 4)";

    // The extended form: one colour, alpha limited, scaled and turned.
    const struct {
        double alpha;
        uint32_t alphaByte;
    } alphas[] = {{1.5, 255}, {-0.2, 0}, {0.5, 127}, {1.0, 255}};
    for (const auto& a : alphas) {
        mark = DrawMark();
        // A mask of 0 with category 3 leaves only the white particle at (400, 50), so its six
        // vertices can be checked alone. The given colour takes the place of its own white.
        Call("physics_particle_draw_ext", {R(0), R(3), R(0), R(0), R(1), R(1), R(0), R(0x0080FF),
                                           R(a.alpha)});
        v = DrawnAfter(mark);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_EQ(v[0].colour, a.alphaByte << 24 | 0xFF8000u) << a.alpha;
    }
    mark = DrawMark();
    // The built-in takes degrees, so 0.0005 radians is converted first. The scales turn the
    // offsets of 4 into 4 * 2 = 8 across and 4 * 0.5 = 2 down.
    Call("physics_particle_draw_ext", {R(0), R(3), R(0), R(0), R(2), R(0.5), R(0.0005 * 180 / M_PI),
                                       R(0xFFFFFF), R(1)});
    v = DrawnAfter(mark);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 400 - 8) << "unturned below 0.001 radians, scaled";
    EXPECT_FLOAT_EQ(v[0].y, 50 - 2);
    mark = DrawMark();
    Call("physics_particle_draw_ext", {R(0), R(3), R(0), R(0), R(1), R(1), R(90), R(0xFFFFFF), R(1)});
    v = DrawnAfter(mark);
    ASSERT_EQ(v.size(), 6u);
    // Offset (-4, -4) turned a quarter counter-clockwise on screen: (-4, 4).
    EXPECT_NEAR(v[0].x, 396, 1e-3);
    EXPECT_NEAR(v[0].y, 54, 1e-3);

    mark = DrawMark();
    // One call names a sprite that does not exist, the other a frame that sprite 0 does not have.
    // Each must be tried alone, since either one is enough to stop the drawing.
    Call("physics_particle_draw", {R(0), R(0), R(7), R(0)});
    Call("physics_particle_draw", {R(0), R(0), R(0), R(3)});
    EXPECT_TRUE(DrawnAfter(mark).empty()) << "no sprite, no frame: nothing";
    EXPECT_TRUE(TakeErrors().empty()) << "and no message";
}

// More particles than one batch request holds (65536 vertices) are drawn in pieces.
TEST_F(ParticleBuiltinTest, DrawingMoreParticlesThanOneRequestHolds) {
    Boot();
    // Five particles more than fit in one request. With 65536 vertices that is 10922 + 5 = 10927
    // particles, so a second piece is needed.
    const int32_t n = Batch_MaxVertices() / 6 + 5;
    for (int32_t i = 0; i < n; ++i)
        Create(i % 640, i / 640);
    size_t mark = DrawMark();
    Call("physics_particle_draw", {R(0), R(0), R(0), R(0)});
    std::vector<DrawnVertex> v = DrawnAfter(mark);
    ASSERT_EQ(v.size(), static_cast<size_t>(n) * 6);
    // The last six vertices belong to the last particle, so this is its left top corner. With
    // 10927 particles it is number 10926 at (46, 17), which gives (42, 13). The check fails if the
    // remainder is lost or drawn out of order.
    const DrawnVertex& last = v[v.size() - 6];
    EXPECT_NEAR(last.x, (n - 1) % 640 - 4, 1e-3);
    EXPECT_NEAR(last.y, (n - 1) / 640 - 4, 1e-3);
}

TEST_F(ParticleBuiltinTest, WithoutAWorldEachRoutineReportsItsOwnMessage) {
    // The plain room comes first, so no physics world exists during the whole test.
    Boot(false);
    const std::string tail = " The current room does not have a physics world representation\n";
    // The reported text has its own column because it cannot be derived from the built-in's name.
    // hasResult separates routines that answer -1 from those that leave the result undefined.
    const struct {
        const char* name;
        int args;
        const char* reported;
        bool hasResult;
    } cases[] = {
        {"physics_particle_create", 8, "physics_particle_create()", true},
        {"physics_particle_get_group_flags", 1, "physics_particle_create()", true},
        {"physics_particle_delete", 1, "physics_particle_delete()", false},
        {"physics_particle_delete_region_circle", 3, "physics_particle_delete_region_circle()", false},
        {"physics_particle_delete_region_box", 4, "physics_particle_delete_region_box()", false},
        {"physics_particle_delete_region_poly", 1, "physics_particle_delete_region_poly()", false},
        {"physics_particle_set_flags", 2, "physics_particle_group_delete()", false},
        {"physics_particle_set_category_flags", 2, "physics_particle_group_delete()", false},
        {"physics_particle_set_group_flags", 2, "physics_particle_group_delete()", false},
        {"physics_particle_group_delete", 1, "physics_particle_group_delete()", false},
        {"physics_particle_group_begin", 12, "physics_particle_group_begin()", false},
        {"physics_particle_group_circle", 2, "physics_particle_group_circle()", false},
        {"physics_particle_group_box", 3, "physics_particle_group_box()", false},
        {"physics_particle_group_polygon", 1, "physics_particle_group_polygon()", false},
        {"physics_particle_group_add_point", 3, "physics_particle_group_add_point()", false},
        {"physics_particle_group_end", 0, "physics_particle_group_end()", true},
        {"physics_particle_group_join", 2, "physics_particle_group_join()", false},
        {"physics_particle_draw", 4, "physics_particles_draw()", false},
        {"physics_particle_draw_ext", 9, "physics_particles_draw()", false},
        {"physics_particle_count", 0, "physics_particle_count()", true},
        {"physics_particle_get_data", 2, "physics_particle_data()", true},
        {"physics_particle_get_data_particle", 3, "physics_particle_get_data_particle()", true},
        {"physics_particle_group_count", 1, "physics_particle_group_count()", true},
        {"physics_particle_group_get_data", 3, "physics_particle_group_get_data()", true},
        {"physics_particle_group_get_mass", 1, "physics_particle_group_get_mass()", true},
        {"physics_particle_group_get_inertia", 1, "physics_particle_group_get_inertia()", true},
        {"physics_particle_group_get_centre_x", 1, "physics_particle_group_get_centre_x()", true},
        {"physics_particle_group_get_centre_y", 1, "physics_particle_group_get_centre_y()", true},
        {"physics_particle_group_get_vel_x", 1, "physics_particle_group_get_vel_x()", true},
        {"physics_particle_group_get_vel_y", 1, "physics_particle_group_get_vel_y()", true},
        {"physics_particle_group_get_ang_vel", 1, "physics_particle_group_get_x()", true},
        {"physics_particle_group_get_x", 1, "physics_particle_group_get_x()", true},
        {"physics_particle_group_get_y", 1, "physics_particle_group_get_y()", true},
        {"physics_particle_group_get_angle", 1, "physics_particle_group_get_angle()", true},
        {"physics_particle_get_max_count", 0, "physics_particle_max_count()", true},
        {"physics_particle_get_radius", 0, "physics_particle_radius()", true},
        {"physics_particle_get_density", 0, "physics_particle_density()", true},
        {"physics_particle_get_damping", 0, "physics_particle_damping()", true},
        {"physics_particle_get_gravity_scale", 0, "physics_particle_gravity_scale()", true},
        {"physics_particle_set_max_count", 1, "physics_particle_set_max_count()", false},
        {"physics_particle_set_radius", 1, "physics_particle_set_radius()", false},
        {"physics_particle_set_density", 1, "physics_particle_set_radius()", false},
        {"physics_particle_set_damping", 1, "physics_particle_set_damping()", false},
        {"physics_particle_set_gravity_scale", 1, "physics_particle_set_gravity_scale()", false},
    };
    for (const auto& c : cases) {
        // Every argument is 1. The values do not matter, because without a world the only outcome
        // expected is the message.
        RValue r = Call(c.name, std::vector<RValue>(static_cast<size_t>(c.args), R(1)));
        // Comparing the whole list shows that exactly one message was made, and taking it leaves
        // the list empty for the next case.
        EXPECT_EQ(TakeErrors(), Lines{c.reported + tail}) << c.name;
        if (c.hasResult) {
            EXPECT_EQ(r.Kind(), VALUE_REAL) << c.name;
            EXPECT_EQ(r.val, -1) << c.name;
        } else {
            EXPECT_EQ(r.Kind(), VALUE_UNDEFINED) << c.name;
        }
    }
}

// A tray of three static boxes, 12 metres wide; a block of particles dropped into it falls, spreads and
// comes to rest on the floor, read back through the data built-in.
TEST_F(ParticleBuiltinTest, ParticlesFallAndSettleOnAStaticBox) {
    Boot();
    BindBox(h.Find(100001), 200, 20, 0); // floor: top at y = 380
    BindBox(h.Find(100002), 10, 100, 0); // walls: inner faces at x = 260 and 380
    BindBox(h.Find(100003), 10, 100, 0);
    // The rooms places the wall instances at x = 250 and 390, so with half a width of 10 the inner
    // faces come out at 260 and 380.
    Call("physics_particle_set_radius", {R(3)});
    double g = BoxGroup(320, 340, 30, 30, 1); // 1 metre above the floor
    const int32_t n = static_cast<int32_t>(Real("physics_particle_group_count", {R(g)}));
    ASSERT_GT(n, 50);

    // In five frames the block falls less than 2 pixels of the 10 it has below it, so nothing has
    // touched the floor when its speed is read.
    h.Step(5);
    EXPECT_NEAR(Real("physics_particle_group_get_vel_y", {R(g)}), 5 * 10.0 / 30 / 0.1, 1e-3)
        << "free fall: 10 m/s² for 5 frames of 1/30 s, in pixels per second";
    // Together with the first five this makes 450 frames, 15 seconds at 30 frames a second, for
    // the heap to settle.
    h.Step(445);
    ASSERT_EQ(Real("physics_particle_count"), n);
    // The mask 2 | 4 writes position and velocity, four floats or 16 bytes a particle. The buffer
    // is fixed and fits exactly, so the count must still be n, which the line above asserts.
    const int32_t number = Buffer_Create(n * 16, BUFFER_FIXED, 1);
    IBuffer* b = GetIBuffer(number);
    Real("physics_particle_get_data", {R(number), R(2 | 4)});
    // y grows downward, so the lowest particle is the one with the largest y.
    float lowest = 0, fastest = 0;
    for (int32_t i = 0; i < n; ++i) {
        float x = F32At(b, i * 16), y = F32At(b, i * 16 + 4);
        float vx = F32At(b, i * 16 + 8), vy = F32At(b, i * 16 + 12);
        lowest = std::max(lowest, y);
        fastest = std::max(fastest, std::sqrt(vx * vx + vy * vy));
        EXPECT_GT(x, 260) << i;
        EXPECT_LT(x, 380) << i;
    }
    // Resting on the floor puts a centre at 380 - 3 = 377. The two limits accept 375.5 to 377.5,
    // so the heap may neither sink in nor hang above the floor.
    EXPECT_LE(lowest, 380 - 3 + 0.5f) << "a radius above the floor";
    EXPECT_GT(lowest, 380 - 3 - 1.5f) << "on it";
    EXPECT_LT(fastest, 1.5f) << "pixels per second, from 45 at the landing: at rest";
    EXPECT_TRUE(TakeErrors().empty());
}

// Particles meet every kind of shape a body can carry: a chain's edges, a circle, an edge.
TEST_F(ParticleBuiltinTest, ParticlesRestOnChainsCirclesAndEdges) {
    Boot();
    // These shapes are set on the fixtures directly and not through built-ins, so the pixel values
    // have to be turned into metres here.
    const float s = World()->scale;
    // On the floor instance (320, 400): a chain from (-200, -50) down to (0, -20) and on to
    // (200, -20) and an edge from (-300, -250) to (-200, -250), relative; on the instance at
    // (250, 300) a circle of radius 20.
    auto bind = [&](CPhysicsFixture* f, int32_t id = 100001) {
        PhysicsWorld_BindFixture(World(), f, h.Find(id), 0, 0);
        // The fixture is deleted once it is bound. The body keeps its own shape, which is what the
        // particles land on.
        PhysicsFixture_Delete(f->id);
    };
    CPhysicsFixture* chain = PhysicsFixture_Create();
    chain->SetChainShape(false);
    // In room pixels the chain runs through (120, 350), (320, 380) and (520, 380), so x = 420 lies
    // over the flat stretch and a particle there has no slope to slide down.
    PhysicsFixture_AddPoint(chain, -200 * s, -50 * s);
    PhysicsFixture_AddPoint(chain, 0, -20 * s);
    PhysicsFixture_AddPoint(chain, 200 * s, -20 * s);
    bind(chain);
    CPhysicsFixture* circle = PhysicsFixture_Create();
    circle->SetCircleShape(20 * s);
    bind(circle, 100002);
    CPhysicsFixture* edge = PhysicsFixture_Create();
    // Relative to (320, 400) this is a level line from (20, 150) to (120, 150), and the third
    // particle starts 100 pixels above its middle.
    edge->SetEdgeShape(-300 * s, -250 * s, -200 * s, -250 * s);
    bind(edge);
    Call("physics_particle_set_radius", {R(2)});
    Create(420, 300);      // above the chain's flat part
    Create(250, 100);      // straight above the circle's centre
    Create(70, 50);        // above the edge
    // 120 frames are 4 seconds. The longest fall, 178 pixels onto the circle, takes about 1.9
    // seconds, so all three have landed by then.
    h.Step(120);
    ASSERT_EQ(Real("physics_particle_count"), 3);
    // The positions are in metres and in order of creation, so they are divided by the scale
    // before they are compared with pixels.
    const particles::Vec2* p = System()->Positions();
    EXPECT_NEAR(p[0].y / s, 380 - 2 - 0.1f, 0.2f) << "on the chain, a radius and its skin up";
    EXPECT_NEAR(p[0].x / s, 420, 0.01f);
    // The circle's top is at 300 - 20 = 280, and the radius of 2 puts the centre at 278. It stays
    // there only because it came down exactly on the middle line.
    EXPECT_NEAR(p[1].y / s, 300 - 20 - 2, 0.05f) << "balanced on top of the circle";
    EXPECT_NEAR(p[1].x / s, 250, 0.01f);
    EXPECT_NEAR(p[2].y / s, 150 - 2 - 0.1f, 0.2f) << "on the edge";
    EXPECT_TRUE(TakeErrors().empty());
}

// Leaving the room releases its world with its groups; coming back makes a fresh world whose
// particle system and group table start empty.
TEST_F(ParticleBuiltinTest, ARoomChangeReleasesTheParticlesWithTheWorld) {
    Boot();
    Call("physics_particle_set_radius", {R(4)});
    BoxGroup(100, 100, 10, 10);
    BoxGroup(200, 100, 10, 10);
    Create(10, 10);
    ASSERT_GT(Real("physics_particle_count"), 2);
    // Room 1 is the plain one. From here there is no world, so the count answers -1 with a
    // message, which is taken before the test goes on.
    Room_Goto(1);
    EXPECT_EQ(Real("physics_particle_count"), -1);
    EXPECT_EQ(TakeErrors(), Lines{"physics_particle_count() The current room does not have a "
                                  "physics world representation\n"});
    Room_Goto(0);
    // The checks below go through the world pointer, so the test stops here if coming back made no
    // world.
    ASSERT_NE(World(), nullptr);
    EXPECT_EQ(Real("physics_particle_count"), 0);
    // The table must be empty and not merely hold released groups; otherwise the next group would
    // not get handle 0.
    EXPECT_EQ(World()->groupSlotCount, 0);
    EXPECT_NEAR(Real("physics_particle_get_radius"), 10, 1e-4) << "the parameters start afresh";
    EXPECT_EQ(BoxGroup(100, 100, 10, 10), 0);
}

} // namespace particle_builtin_tests
