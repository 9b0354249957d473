// The instance group of the built-in variables: what each reads and writes on the accessing
// instance, and the conversion rules of the setters.
#include "BuiltinVariableFixture.h"

#include "Graphics_API/Graphics_Device.h"
#include "Networking/Async_Request.h"

#include <cmath>

namespace {

class InstanceVariables : public BuiltinVariableTest {
  protected:
    void SetUp() override {
        BuiltinVariableTest::SetUp();
        // The instance is made after the base set-up and starts at x 10, y 20, which the tests
        // below rely on.
        self = Make(AddObject(), 10, 20);
    }
    CInstance* self = nullptr;
};

TEST_F(InstanceVariables, WithoutAnInstanceNothingIsReadOrWritten) {
    // The interpreter's built-in scope reads with no instance: nothing to follow, no crash.
    for (const char* name : {"x", "id", "sprite_index", "visible", "alarm"}) {
        int32_t id = BuiltinVariable_Find(name);
        ASSERT_GE(id, 0) << name;
        RValue out = RValue_Real(7);
        // Most global variables are read with a null instance. These belong to an instance, so
        // both directions report failure by returning false.
        EXPECT_FALSE(Self_GetVariable(nullptr, id, NO_INDEX, &out)) << name;
        RValue in = RValue_Real(3);
        EXPECT_FALSE(Self_SetVariable(nullptr, id, NO_INDEX, &in)) << name;
    }
}

TEST_F(InstanceVariables, GettersWriteARealAndLeaveTheFlagsWord) {
    RValue out = RValue_Real(0);
    // The flags get a recognisable pattern and the kind is set to a different one, so the test can
    // tell that the getter replaces the kind and the value but not the flags.
    out.flags = 0x1234;
    out.kind = VALUE_INT32;
    ASSERT_TRUE(Self_GetVariable(self, Id("y"), NO_INDEX, &out));
    EXPECT_EQ(out.Kind(), VALUE_REAL);
    EXPECT_EQ(out.val, 20.0);
    EXPECT_EQ(out.flags, 0x1234u);
}

TEST_F(InstanceVariables, PositionAndMotionGoThroughTheInstanceSetters) {
    // Computing the box clears its dirty flag, so the flag seen after the write to x can only come
    // from that write.
    self->GetBoundingBox();
    ASSERT_FALSE(self->bboxDirty);
    EXPECT_TRUE(Set(self, "x", 30.5));
    EXPECT_EQ(self->x, 30.5f);
    EXPECT_EQ(self->y, 20.0f);
    EXPECT_TRUE(self->bboxDirty);
    Set(self, "y", 7);
    EXPECT_EQ(Real(self, "y"), 7.0);

    // The speed is the length of (3, -4), which is 5. The y axis points down, so a negative vspeed
    // moves up and the direction is about 53.13 degrees.
    Set(self, "hspeed", 3);
    Set(self, "vspeed", -4);
    EXPECT_FLOAT_EQ(Real(self, "speed"), 5);
    EXPECT_NEAR(Real(self, "direction"), 53.13, 0.01);
    // 450 becomes 90, straight up. The speed of 5 is kept, so hspeed goes to about 0 and vspeed to
    // about -5.
    Set(self, "direction", 450); // wrapped into 0..360; the components follow
    EXPECT_EQ(Real(self, "direction"), 90.0);
    EXPECT_NEAR(Real(self, "hspeed"), 0, 1e-5);
    EXPECT_NEAR(Real(self, "vspeed"), -5, 1e-5);
    // Changing the speed keeps the direction, so only the length of the movement changes.
    Set(self, "speed", 2);
    EXPECT_NEAR(Real(self, "vspeed"), -2, 1e-5);

    // Each row sets exactly one of the two pointers, depending on whether the field lives in the
    // instance or in its extra record. The check uses the one that is not null.
    struct Field {
        const char* name;
        float CInstance::*field;
        float InstanceExtra::*extraField; // kept out of line
    } stored[] = {{"xprevious", &CInstance::xprevious, nullptr},
                  {"ystart", &CInstance::ystart, nullptr},
                  {"friction", nullptr, &InstanceExtra::friction},
                  {"gravity", nullptr, &InstanceExtra::gravity},
                  {"gravity_direction", nullptr, &InstanceExtra::gravityDirection}};
    for (const Field& f : stored) {
        EXPECT_TRUE(Set(self, f.name, 0.1)) << f.name;
        const float stored = f.field != nullptr ? self->*f.field : self->Extra().*f.extraField;
        EXPECT_EQ(stored, 0.1f) << f.name; // F: a 32-bit float
        EXPECT_EQ(Real(self, f.name), static_cast<double>(0.1f)) << f.name;
    }
    EXPECT_EQ(Real(self, "id"), self->id);
    EXPECT_EQ(Real(self, "object_index"), self->objectIndex);
}

TEST_F(InstanceVariables, FlagRules) {
    // BI for the instance flags: narrowed, rounded half to even, true when not 0.
    // B for the timeline flags: rounded, true when above 0.5.
    struct Case {
        double value;
        bool bi, b;
    } cases[] = {{-1, true, false},   {0, false, false}, {0.4, false, false},
                 {0.5, false, false}, {0.6, true, true}, {1, true, true},
                 {1.5, true, true},   {2.5, true, true}, {-0.6, true, false}};
    // The rules part on negative values: -0.6 rounds to -1, which is not 0 and so true for the
    // instance flags, but is not above 0.5 and so false for the timeline flags. 0.5 rounds to 0
    // and is false for both.
    for (const Case& c : cases) {
        Set(self, "visible", c.value);
        Set(self, "solid", c.value);
        Set(self, "persistent", c.value);
        Set(self, "timeline_running", c.value);
        Set(self, "timeline_loop", c.value);
        EXPECT_EQ(self->visible, c.bi) << c.value;
        EXPECT_EQ(self->solid, c.bi) << c.value;
        EXPECT_EQ(self->persistent, c.bi) << c.value;
        EXPECT_EQ(self->timelineRunning, c.b) << c.value;
        EXPECT_EQ(self->Extra().timelineLoop, c.b) << c.value;
        EXPECT_EQ(Real(self, "visible"), c.bi ? 1.0 : 0.0) << c.value;
        EXPECT_EQ(Real(self, "timeline_running"), c.b ? 1.0 : 0.0) << c.value;
    }
}

TEST_F(InstanceVariables, WholeNumberRulesRoundHalvesToEven) {
    // FI (alarm, path_endaction, timeline_index): narrowed to a float first.
    struct Case {
        double value;
        double fi;
    } cases[] = {{2.5, 2},        {3.5, 4}, {-1.5, -2},           {-2.5, -2},
                 {0.49, 0},       {7.9, 8}, {16777217, 16777216}, {1e10, INT32_MIN},
                 {NAN, INT32_MIN}};
    // 16777217 loses its last unit when narrowed to a float and becomes 16777216, while the score
    // keeps it. 1e10 does not fit in 32 bits and NaN is no number, and both end as INT32_MIN.
    for (const Case& c : cases) {
        Set(self, "alarm", c.value, 1);
        Set(self, "path_endaction", c.value);
        Set(self, "timeline_index", c.value);
        EXPECT_EQ(self->Extra().alarm[1], c.fi) << c.value;
        EXPECT_EQ(self->Extra().pathEndAction, c.fi) << c.value;
        EXPECT_EQ(self->Extra().timelineIndex, c.fi) << c.value;
    }
}

TEST_F(InstanceVariables, AlarmsUseElementZeroOutsideTheirRange) {
    Set(self, "alarm", 7, 11);
    EXPECT_EQ(self->Extra().alarm[11], 7);
    EXPECT_EQ(Real(self, "alarm", 11), 7.0);
    struct Index {
        int32_t index;
        double value;
    } outside[] = {{12, 1}, {-1, 2}, {NO_INDEX, 3}, {100000, 4}};
    // Valid indices are 0 to 11. Reads and writes outside them both use alarm 0, so each value
    // also reads back through the same bad index.
    for (const Index& i : outside) {
        Set(self, "alarm", i.value, i.index);
        EXPECT_EQ(self->Extra().alarm[0], i.value) << i.index;
        EXPECT_EQ(Real(self, "alarm", i.index), i.value) << i.index;
    }
    // The stray writes left the last alarm alone, and an alarm that was never set reads as -1.
    EXPECT_EQ(self->Extra().alarm[11], 7);
    EXPECT_EQ(Real(self, "alarm", 5), -1.0);
}

TEST_F(InstanceVariables, DepthQueuesAReSortOnlyWhenItChanges) {
    // The list is emptied so that the counts below come from the writes in this test alone.
    Instance_DepthChangedList.count = 0;
    Set(self, "depth", self->depth);
    EXPECT_EQ(Instance_DepthChangedList.count, 0);
    Set(self, "depth", -10.5);
    EXPECT_EQ(self->depth, -10.5f);
    EXPECT_EQ(self->sortDepth, 0.0f) << "the room order changes at the pending pass";
    // This is the second change before the pending pass, and the count of 1 shows that the
    // instance is not queued twice.
    Set(self, "depth", 3);
    ASSERT_EQ(Instance_DepthChangedList.count, 1);
    EXPECT_EQ(Instance_DepthChangedList.items[0], self);
    EXPECT_EQ(Real(self, "depth"), 3.0);
}

TEST_F(InstanceVariables, SpriteMeasuresAndTheBoundingBox) {
    EXPECT_EQ(Real(self, "sprite_width"), 0.0) << "sprite_index names no sprite";
    EXPECT_EQ(Real(self, "sprite_yoffset"), 0.0);
    int32_t s = AddSprite([](CSprite& sprite) {
        sprite.width = 16;
        sprite.height = 8;
        sprite.xOrigin = 4;
        sprite.yOrigin = 2;
        sprite.bboxLeft = 1;
        sprite.bboxTop = 0;
        sprite.bboxRight = 14;
        sprite.bboxBottom = 7;
        sprite.frameCount = 3;
    });
    EXPECT_TRUE(Set(self, "sprite_index", s + 0.4)); // FI
    EXPECT_EQ(self->spriteIndex, s);
    // The measures are the sprite's own times the scale, sign included: 16 * 2 = 32 wide, 8 * -0.5
    // = -4 high, and offsets 4 * 2 = 8 and 2 * -0.5 = -1.
    Set(self, "image_xscale", 2);
    Set(self, "image_yscale", -0.5);
    EXPECT_EQ(Real(self, "sprite_width"), 32.0);
    EXPECT_EQ(Real(self, "sprite_height"), -4.0);
    EXPECT_EQ(Real(self, "sprite_xoffset"), 8.0);
    EXPECT_EQ(Real(self, "sprite_yoffset"), -1.0);
    EXPECT_EQ(Real(self, "image_number"), 3.0);
    Set(self, "image_yscale", 1);
    ASSERT_TRUE(self->bboxDirty);
    const InstanceBox& box = self->GetBoundingBox();
    EXPECT_EQ(Real(self, "bbox_left"), box.left);
    EXPECT_EQ(Real(self, "bbox_right"), box.right);
    EXPECT_EQ(Real(self, "bbox_top"), box.top);
    EXPECT_EQ(Real(self, "bbox_bottom"), box.bottom);
    // The move from x 10 to 100 makes the box out of date. A left edge above 50 then shows that
    // the read used the new position.
    Set(self, "x", 100);
    ASSERT_TRUE(self->bboxDirty);
    double left = Real(self, "bbox_left");
    EXPECT_FALSE(self->bboxDirty) << "a dirty box is recomputed first";
    EXPECT_EQ(left, self->bbox.left);
    EXPECT_GT(left, 50.0);
}

TEST_F(InstanceVariables, ImageSingleFreezesOrRestartsTheAnimation) {
    self->imageIndex = 2;
    self->imageSpeed = 0.5;
    // While the animation runs, at a speed other than 0, the variable reads as -1. Once the speed
    // is 0 it reads as the current frame.
    EXPECT_EQ(Real(self, "image_single"), -1.0);
    Set(self, "image_single", 3);
    EXPECT_EQ(self->imageIndex, 3.0f);
    EXPECT_EQ(self->imageSpeed, 0.0f);
    EXPECT_EQ(Real(self, "image_single"), 3.0);
    // -1 starts the animation again at speed 1, not at the 0.5 it had before it was frozen.
    Set(self, "image_single", -1);
    EXPECT_EQ(self->imageSpeed, 1.0f);
    EXPECT_EQ(self->imageIndex, 3.0f) << "the frame is left as it was";
    Set(self, "image_single", 0);
    EXPECT_EQ(self->imageIndex, 0.0f);
    EXPECT_EQ(self->imageSpeed, 0.0f);
}

TEST_F(InstanceVariables, ImageSettings) {
    Set(self, "image_angle", 45);
    Set(self, "image_alpha", 5); // no clamp
    Set(self, "image_speed", -0.25);
    Set(self, "image_index", 1.75);
    // The mask is a whole number, so 2.6 is rounded to 3, while the image fields around it keep
    // their fractions.
    Set(self, "mask_index", 2.6);
    EXPECT_EQ(self->imageAngle, 45.0f);
    EXPECT_EQ(self->imageAlpha, 5.0f);
    EXPECT_EQ(self->imageSpeed, -0.25f);
    EXPECT_EQ(self->imageIndex, 1.75f);
    EXPECT_EQ(self->maskIndex, 3);
    Set(self, "image_blend", 0xFF00FF);
    EXPECT_EQ(Real(self, "image_blend"), 16711935.0);
    // background_blend has the same bits after this write but reads back as -1.
    Set(self, "image_blend", -1);
    EXPECT_EQ(self->imageBlend, 0xFFFFFFFFu);
    EXPECT_EQ(Real(self, "image_blend"), 4294967295.0) << "read as an unsigned number";
}

TEST_F(InstanceVariables, PathAndTimelineFields) {
    EXPECT_EQ(Real(self, "path_index"), -1.0);
    Set(self, "path_position", 1.5);
    // The previous position is clamped like the position itself, so -2 becomes 0.
    Set(self, "path_positionprevious", -2);
    Set(self, "path_speed", 4);
    Set(self, "path_scale", 2);
    Set(self, "path_orientation", 90);
    EXPECT_EQ(Real(self, "path_position"), 1.0) << "clamped to 0..1";
    EXPECT_EQ(Real(self, "path_positionprevious"), 0.0);
    EXPECT_EQ(Real(self, "path_speed"), 4.0);
    EXPECT_EQ(Real(self, "path_scale"), 2.0);
    EXPECT_EQ(Real(self, "path_orientation"), 90.0);
    Set(self, "timeline_index", 99); // names no timeline: stored anyway
    // Only the timeline's index is rounded. Its position and speed keep their fractions.
    Set(self, "timeline_position", 12.5);
    Set(self, "timeline_speed", 0.5);
    EXPECT_EQ(Real(self, "timeline_index"), 99.0);
    EXPECT_EQ(Real(self, "timeline_position"), 12.5);
    EXPECT_EQ(Real(self, "timeline_speed"), 0.5);
}

TEST_F(InstanceVariables, ValuesRegisteredWithTheGroup) {
    async_load = 7;
    // Bit n of the mask stands for n samples. display_aa adds up the supported counts, so bits 2
    // and 8 read as 2 + 8 = 10 and not as the mask value 260.
    GraphicsDevice.multisampleSupport = (1u << 2) | (1u << 8);
    Run_DeltaTime = 16667;
    EXPECT_EQ(Real(self, "async_load"), 7.0);
    EXPECT_EQ(Real(self, "display_aa"), 10.0) << "2 and 8 samples";
    // delta_time and webgl_enabled need no instance, although they are registered with this group.
    EXPECT_EQ(Real(nullptr, "delta_time"), 16667.0);
    EXPECT_EQ(Real(nullptr, "webgl_enabled"), 1.0);
    GraphicsDevice.multisampleSupport = 0;
    EXPECT_EQ(Real(self, "display_aa"), 0.0);
    // These globals outlive the fixture and its TearDown does not reset them, so the test does so
    // itself.
    async_load = -1;
    Run_DeltaTime = 0;
}

} // namespace
