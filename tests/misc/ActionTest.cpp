// The action built-ins: their registration, the relative flag within one event, the
// motion and value setters, the questions, lives and health with their events, instance
// creation, the high-score layout and the actions' particle state.
#include "MiscFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_ErrorContext.h"
#include "Function/Function_Action.h"
#include "Function/Function_Dialog.h"
#include "Object/Object_Event.h"
#include "Particle/Particle_Main.h"
#include "Room/Room_Table.h"
#include "Run/Run_Main.h"
#include "Run/Run_Step.h"
#include "Support/Support_Highscore.h"
#include "Support/Support_Random.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for the action tests. It registers the action group and gives the global score, lives,
// health, room size and relative flag known values, because the actions read and write those
// globals rather than a state passed to them.
class Actions : public MiscTest {
  protected:
    // The base fixture is set up first, and the action state is laid over it. Several tests count
    // from these numbers: lives start at 3, so setting them to 0 is a real drop, and wrapping
    // relies on the 640 by 480 room.
    void SetUp() override {
        MiscTest::SetUp();
        InitActionFunctions();
        Particle_Reset();
        // A fixed seed makes the random moves and dice throws the same on each run, so their range
        // checks cannot fail by chance now and then.
        Random_SetSeed(4242);
        room.width = 640;
        room.height = 480;
        argument_relative = false;
        Run_Score = 0;
        Run_Lives = 3;
        Run_Health = 100;
    }
    // These globals outlive the test, so they are put back here, before the base fixture is taken
    // down. A relative flag left on would change what the setters do in whichever test runs next.
    void TearDown() override {
        argument_relative = false;
        Run_Score = 0;
        Run_Lives = -1;
        Run_Health = 100;
        Particle_Reset();
        MiscTest::TearDown();
    }
    // An instance of a fresh object at (x, y).
    CInstance* At(float x, float y) {
        // Each call adds an object of its own, so the instance never shares its object index with
        // the instances a test makes from another object and then counts.
        CInstance* self = Make(AddObject());
        self->SetPosition(x, y);
        return self;
    }
    // Counts of a text in what the error reports printed.
    size_t Reports(const std::string& text) const {
        // The printed text builds up over a test, so the result is a running total. Tests that
        // cause several reports compare it with a growing number or with a count taken before the
        // call.
        const std::string all = DebugText();
        size_t n = 0;
        // The search resumes one character after the last hit, so overlapping matches would count
        // too.
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
};

// ---- Registration ----

struct ActionRegistered {
    const char* name;
    int argCount;
    bool flag;
};

// Every action in registration order with its argument count and flag.
const ActionRegistered kActionOrder[] = {
    {"action_path_old", 3, false},
    {"action_set_sprite", 2, false},
    {"action_draw_font", 1, false},
    {"action_draw_font_old", 6, false},
    {"action_fill_color", 1, false},
    {"action_fill_colour", 1, false},
    {"action_line_color", 1, false},
    {"action_line_colour", 1, false},
    {"action_highscore", 0, false},
    {"action_set_relative", 1, false},
    {"action_move", 2, false},
    {"action_set_motion", 2, false},
    {"action_set_hspeed", 1, false},
    {"action_set_vspeed", 1, false},
    {"action_set_gravity", 2, false},
    {"action_set_friction", 1, false},
    {"action_move_point", 3, false},
    {"action_move_to", 2, false},
    {"action_move_start", 0, false},
    {"action_move_random", 2, false},
    {"action_snap", 2, false},
    {"action_wrap", 1, false},
    {"action_reverse_xdir", 0, false},
    {"action_reverse_ydir", 0, false},
    {"action_move_contact", 3, false},
    {"action_bounce", 2, false},
    {"action_path", 4, false},
    {"action_path_end", 0, false},
    {"action_path_position", 1, false},
    {"action_path_speed", 1, false},
    {"action_linear_step", 4, false},
    {"action_potential_step", 4, false},
    {"action_kill_object", 0, false},
    {"action_create_object", 3, false},
    {"action_create_object_motion", 5, false},
    {"action_create_object_random", 6, false},
    {"action_change_object", 2, false},
    {"action_kill_position", 2, false},
    {"action_sprite_set", 3, false},
    {"action_sprite_transform", 4, true},
    {"action_sprite_color", 2, true},
    {"action_sprite_colour", 2, true},
    {"action_sound", 2, false},
    {"action_end_sound", 1, false},
    {"action_if_sound", 1, false},
    {"action_another_room", 1, false},
    {"action_current_room", 0, false},
    {"action_previous_room", 0, false},
    {"action_next_room", 0, false},
    {"action_if_previous_room", 0, false},
    {"action_if_next_room", 0, false},
    {"action_set_alarm", 2, false},
    {"action_sleep", 2, false},
    {"action_set_timeline", 2, false},
    {"action_set_timeline_position", 1, false},
    {"action_set_timeline_speed", 1, false},
    {"action_timeline_set", 4, false},
    {"action_timeline_start", 0, false},
    {"action_timeline_pause", 0, false},
    {"action_timeline_stop", 0, false},
    {"action_message", 1, false},
    {"action_show_info", 0, false},
    {"action_show_video", 3, true},
    {"action_end_game", 0, false},
    {"action_restart_game", 0, false},
    {"action_save_game", 1, false},
    {"action_load_game", 1, false},
    {"action_replace_sprite", 3, true},
    {"action_replace_sound", 2, true},
    {"action_replace_background", 2, true},
    {"action_if_empty", 3, false},
    {"action_if_collision", 3, false},
    {"action_if", 1, false},
    {"action_if_number", 3, false},
    {"action_if_object", 3, false},
    {"action_if_question", 1, false},
    {"action_if_dice", 1, false},
    {"action_if_mouse", 1, false},
    {"action_if_aligned", 2, false},
    {"action_execute_script", 6, false},
    {"action_inherited", 0, false},
    {"action_if_variable", 3, false},
    {"action_draw_variable", 3, false},
    {"action_set_score", 1, false},
    {"action_if_score", 2, false},
    {"action_draw_score", 3, false},
    {"action_highscore_show", 11, false},
    {"action_highscore_clear", 0, false},
    {"action_set_life", 1, false},
    {"action_if_life", 2, false},
    {"action_draw_life", 3, false},
    {"action_draw_life_images", 3, false},
    {"action_set_health", 1, false},
    {"action_if_health", 2, false},
    {"action_draw_health", 6, false},
    {"action_set_caption", 6, false},
    {"action_partsyst_create", 1, true},
    {"action_partsyst_destroy", 0, true},
    {"action_partsyst_clear", 0, true},
    {"action_parttype_create_old", 6, true},
    {"action_parttype_create", 6, true},
    {"action_parttype_color", 6, true},
    {"action_parttype_colour", 6, true},
    {"action_parttype_life", 3, true},
    {"action_parttype_speed", 6, true},
    {"action_parttype_gravity", 3, true},
    {"action_parttype_secondary", 5, true},
    {"action_partemit_create", 6, true},
    {"action_partemit_destroy", 1, true},
    {"action_partemit_burst", 3, true},
    {"action_partemit_stream", 3, true},
    {"action_cd_play", 2, true},
    {"action_cd_stop", 0, true},
    {"action_cd_pause", 0, true},
    {"action_cd_resume", 0, true},
    {"action_cd_present", 0, true},
    {"action_cd_playing", 0, true},
    {"action_set_cursor", 2, true},
    {"action_webpage", 1, true},
    {"action_draw_sprite", 4, false},
    {"action_draw_background", 4, false},
    {"action_draw_text", 3, false},
    {"action_draw_text_transformed", 6, true},
    {"action_draw_rectangle", 5, false},
    {"action_draw_gradient_hor", 6, true},
    {"action_draw_gradient_vert", 6, true},
    {"action_draw_ellipse", 5, false},
    {"action_draw_ellipse_gradient", 6, true},
    {"action_draw_line", 4, false},
    {"action_draw_arrow", 5, false},
    {"action_color", 1, false},
    {"action_colour", 1, false},
    {"action_font", 2, false},
    {"action_fullscreen", 1, false},
    {"action_snapshot", 1, true},
    {"action_effect", 6, true},
};

TEST_F(Actions, TheGroupRegistersItsNamesInOrderWithCountsAndFlags) {
    // Both sizes are asserted before the loop because it walks the registered functions and
    // indexes the table with the same number. With unequal sizes it could read past the end of
    // kActionOrder.
    ASSERT_EQ(std::size(kActionOrder), 136u);
    ASSERT_EQ(Function_Count(), 136);
    for (int i = 0; i < Function_Count(); ++i) {
        // The outputs start with values that no table entry has, such as -2 for the count. If
        // Function_GetInfo wrote nothing, the comparisons would fail instead of passing on a
        // leftover.
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        EXPECT_STREQ(name, kActionOrder[i].name) << "entry " << i;
        EXPECT_EQ(argCount, kActionOrder[i].argCount) << kActionOrder[i].name;
        EXPECT_EQ(flag, kActionOrder[i].flag) << kActionOrder[i].name;
        EXPECT_NE(routine, nullptr) << kActionOrder[i].name;
    }
}

TEST_F(Actions, RegistrationPutsTheParticleStateBackToNone) {
    // Arbitrary numbers stand in for existing particle objects, including the last type slot, 15.
    // Nothing is created for them; the test needs just something other than -1 to be overwritten.
    ActionParticles.system = 3;
    ActionParticles.types[15] = 2;
    ActionParticles.emitters[0] = 1;
    // SetUp has already registered the group, so the function table is emptied before the names
    // are registered a second time.
    Function_FreeAll();
    InitActionFunctions();
    EXPECT_EQ(ActionParticles.system, -1);
    for (int i = 0; i < kActionParticleSlots; ++i) {
        EXPECT_EQ(ActionParticles.types[i], -1);
        EXPECT_EQ(ActionParticles.emitters[i], -1);
    }
}

TEST_F(Actions, TooFewArgumentsDoNothingAndMoreAreIgnored) {
    CInstance* self = At(10, 20);
    // action_move_to is registered with two arguments. One argument leaves x at 10; with three,
    // the first two are used and the 3 is dropped.
    CallOn(self, "action_move_to", R(99));
    EXPECT_EQ(self->x, 10);
    CallOn(self, "action_move_to", R(1), R(2), R(3));
    EXPECT_EQ(self->x, 1);
    EXPECT_EQ(self->y, 2);
}

// ---- The relative flag ----

TEST_F(Actions, RelativeHoldsForTheRestOfTheEventOnly) {
    const int32_t object = AddObject();
    // The step event runs hook A, which performs the second event from inside itself. That nesting
    // shows whether the flag is kept separately for each running event.
    AddEvent(object, EVENT_STEP, 0, kMiscHookA);
    AddEvent(object, EVENT_OTHER, 10, kMiscHookB);
    CInstance* self = Make(object);
    self->SetPosition(100, 50);
    // Filled in the order the code runs: on entry to hook A, on entry to hook B, and in hook A
    // again once the nested event has returned. The second hook further down appends a fourth
    // entry.
    std::vector<bool> seen;
    Misc_Hook = [&](const char* entry, CInstance* s, CInstance*) {
        seen.push_back(argument_relative);
        if (std::strcmp(entry, "HA") == 0) {
            CallOn(s, "action_set_relative", R(1));
            CallOn(s, "action_move_to", R(10), R(0));
            CallOn(s, "action_move_to", R(0), R(5)); // still relative
            // Hook A has set the flag by now. The nested event must start with it off, and
            // whatever it does to the flag must be undone when control comes back here.
            Instance_PerformEvent(s, s, EVENT_OTHER, 10);
            seen.push_back(argument_relative); // the nested event did not change it
            CallOn(s, "action_move_to", R(1), R(1));
        } else {
            // The flag is already off in the nested event. Writing 0 explicitly makes sure that
            // hook A sees its own saved value afterwards and not the one written here.
            CallOn(s, "action_set_relative", R(0));
        }
    };
    Instance_PerformEvent(self, self, EVENT_STEP, 0);
    // Starting from (100, 50), the moves add (10, 0), (0, 5) and, after the nested event, (1, 1).
    // That gives 111 and 56; a flag lost on the way would leave an absolute position such as (1,
    // 1).
    EXPECT_EQ(self->x, 111);
    EXPECT_EQ(self->y, 56);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0]) << "an event starts without the flag";
    EXPECT_FALSE(seen[1]) << "so does an event run from inside another";
    EXPECT_TRUE(seen[2]);
    EXPECT_FALSE(argument_relative) << "the caller's value comes back after the event";

    // The next event starts without the flag again.
    Misc_Hook = [&](const char*, CInstance* s, CInstance*) {
        seen.push_back(argument_relative);
        CallOn(s, "action_move_to", R(10), R(0));
    };
    Instance_PerformEvent(self, self, EVENT_STEP, 0);
    EXPECT_FALSE(seen.back());
    // The move is absolute now. Had the flag survived from the previous event, x would be 111 + 10
    // = 121.
    EXPECT_EQ(self->x, 10);
}

// ---- action_move ----

struct ActionMoveCase {
    // Nine characters, one per cell of a three by three grid read from the bottom row up and left
    // to right. A '1' marks a direction that may be taken, and the fifth character is the centre.
    const char* mask;
    double speed;
    bool relative;
    float expectSpeed;
    std::vector<float> directions; // any of these
};

TEST_F(Actions, MoveTakesADirectionFromTheMask) {
    const ActionMoveCase cases[] = {
        {"000010000", 6, false, 0, {0}},       // the centre alone stops
        {"000010000", 6, true, 0, {0}},        // whatever the speed
        {"000001000", 4, false, 4, {0}},       // right
        {"100000000", 2, false, 2, {225}},     // the first three are the bottom row
        {"000000001", 2, false, 2, {45}},      // the last three the top row
        {"010000000", 3, true, 5, {270}},      // relative adds the current speed 2
        {"000100010", 1, false, 1, {180, 90}}, // one of the marked ones
        {"111101111", 1, false, 1, {225, 270, 315, 180, 0, 135, 90, 45}},
    };
    for (const ActionMoveCase& c : cases) {
        // A fresh instance with direction 90 and speed 2 for each mask. The relative case with
        // speed 3 therefore ends at 5, while the centre alone gives 0 even when relative, not 2 +
        // 6.
        CInstance* self = At(0, 0);
        self->SetDirection(90);
        self->SetSpeed(2);
        // The action is called directly and not from an event, so nothing else sets or restores
        // the flag. It is switched off again at once so that it does not reach the next case.
        argument_relative = c.relative;
        CallOn(self, "action_move", S(c.mask), R(c.speed));
        argument_relative = false;
        EXPECT_FLOAT_EQ(self->speed, c.expectSpeed) << c.mask;
        // With several cells marked the choice is random, so the test accepts a direction from the
        // list and does not depend on which one the seed picks.
        bool found = false;
        for (float d : c.directions)
            found = found || self->direction == d;
        EXPECT_TRUE(found) << c.mask << " gave direction " << self->direction;
    }
    EXPECT_EQ(Reports("Wrong argument"), 0u);
}

// Nine zeros are a valid mask that marks nothing, so the call is silent. Masks of eight or ten
// characters, a real and an empty string each give one report. Speed 3 and direction 90 must
// survive in both groups.
TEST_F(Actions, MoveWithoutAOneOrWithABadMaskChangesNothing) {
    struct Bad {
        Value mask;
        size_t reports;
    };
    Bad cases[] = {{S("000000000"), 0},
                   {S("00001000"), 1},
                   {S("0000100000"), 1},
                   {R(111111111), 1},
                   {S(""), 1}};
    // Reports returns the total for the whole test, so the expected number grows by each case's
    // share: 0, 1, 2, 3, 4.
    size_t expected = 0;
    for (Bad& c : cases) {
        CInstance* self = At(0, 0);
        self->SetDirection(90);
        self->SetSpeed(3);
        CallOn(self, "action_move", c.mask, R(7));
        EXPECT_FLOAT_EQ(self->speed, 3);
        EXPECT_FLOAT_EQ(self->direction, 90);
        expected += c.reports;
        EXPECT_EQ(Reports("Wrong argument to action_move()."), expected);
    }
}

// ---- Setters, plain and relative ----

struct ActionSetterCase {
    const char* name;
    std::vector<double> args;
    bool relative;
    // A plain function pointer picks the field to look at, so one table can check positions,
    // speeds, alarms and scales. An action that changes two fields simply gets two rows.
    float (*read)(CInstance*);
    float expected;
};

float ActionReadX(CInstance* i) {
    return i->x;
}
float ActionReadY(CInstance* i) {
    return i->y;
}
float ActionReadHSpeed(CInstance* i) {
    return i->hspeed;
}
float ActionReadVSpeed(CInstance* i) {
    return i->vspeed;
}
float ActionReadSpeed(CInstance* i) {
    return i->speed;
}
float ActionReadDirection(CInstance* i) {
    return i->direction;
}
float ActionReadGravity(CInstance* i) {
    // Gravity and several of the fields below sit in the instance's extra block. It is read
    // through Extra(), while the tests write through ExtraForWrite().
    return i->Extra().gravity;
}
float ActionReadGravityDirection(CInstance* i) {
    return i->Extra().gravityDirection;
}
float ActionReadFriction(CInstance* i) {
    return i->Extra().friction;
}
float ActionReadAlarm3(CInstance* i) {
    // Alarms are cast to float so that this reader fits the signature shared by the table.
    return static_cast<float>(i->Extra().alarm[3]);
}
float ActionReadAlarm4(CInstance* i) {
    return static_cast<float>(i->Extra().alarm[4]);
}
float ActionReadTimelinePosition(CInstance* i) {
    return i->Extra().timelinePosition;
}
float ActionReadTimelineSpeed(CInstance* i) {
    return i->Extra().timelineSpeed;
}
float ActionReadPathSpeed(CInstance* i) {
    return i->Extra().pathSpeed;
}
float ActionReadXScale(CInstance* i) {
    return i->imageXScale;
}
float ActionReadYScale(CInstance* i) {
    return i->imageYScale;
}

TEST_F(Actions, SettersTakeTheirValueOrAddItWhileRelative) {
    // The instance starts at (100, 50) with hspeed 3, vspeed -4 (speed 5), gravity 0.5 at
    // 270, friction 0.25, alarm 3 at 10 (alarm 4 off), timeline at 4 speed 1, path speed 2.
    const ActionSetterCase cases[] = {
        {"action_move_to", {10, 20}, false, ActionReadX, 10},
        {"action_move_to", {10, 20}, true, ActionReadY, 70},
        {"action_move_start", {}, true, ActionReadX, 7}, // xstart, never relative
        {"action_set_hspeed", {1}, false, ActionReadHSpeed, 1},
        {"action_set_hspeed", {1}, true, ActionReadHSpeed, 4},
        {"action_set_vspeed", {-1}, true, ActionReadVSpeed, -5},
        {"action_set_motion", {0, 2}, false, ActionReadHSpeed, 2},
        {"action_set_motion", {0, 2}, false, ActionReadVSpeed, 0},
        {"action_set_motion", {0, 2}, true, ActionReadHSpeed, 5}, // added motion
        {"action_set_motion", {0, 2}, true, ActionReadVSpeed, -4},
        {"action_set_gravity", {180, 1}, false, ActionReadGravityDirection, 180},
        {"action_set_gravity", {180, 1}, true, ActionReadGravityDirection, 450},
        {"action_set_gravity", {180, 1}, true, ActionReadGravity, 1.5},
        {"action_set_friction", {0.5}, false, ActionReadFriction, 0.5},
        {"action_set_friction", {0.5}, true, ActionReadFriction, 0.75},
        {"action_set_alarm", {5, 3}, false, ActionReadAlarm3, 5},
        {"action_set_alarm", {5, 3}, true, ActionReadAlarm3, 15},
        {"action_set_alarm", {5, 4}, true, ActionReadAlarm4, 5}, // an alarm that is off is set
        {"action_set_timeline_position", {2}, true, ActionReadTimelinePosition, 6},
        {"action_set_timeline_speed", {2}, false, ActionReadTimelineSpeed, 2},
        {"action_set_timeline_speed", {2}, true, ActionReadTimelineSpeed, 3},
        {"action_path_speed", {3}, true, ActionReadPathSpeed, 5},
        {"action_reverse_xdir", {}, false, ActionReadHSpeed, -3},
        {"action_reverse_ydir", {}, false, ActionReadVSpeed, 4},
        {"action_move_point", {100, 0, 5}, false, ActionReadDirection, 90},
        {"action_move_point", {0, -10, 5}, true, ActionReadDirection, 90}, // to (100, 40)
        {"action_move_point", {0, -10, 5}, true, ActionReadSpeed, 5},
        {"action_snap", {32, 32}, false, ActionReadX, 96},
        {"action_snap", {32, 32}, false, ActionReadY, 64},
        {"action_linear_step", {200, 50, 5, 0}, false, ActionReadX, 105},
        {"action_linear_step", {100, 0, 5, 0}, true, ActionReadX, 105}, // towards (200, 50)
        // Towards (200, 50), turning from the direction of about 53 by at most 30 degrees.
        {"action_potential_step", {100, 0, 5, 1}, true, ActionReadX, 104.330127f},
        {"action_move_contact", {0, 12, 0}, false, ActionReadX, 112}, // nothing in the way
        {"action_kill_position", {0, 0}, true, ActionReadX, 100},     // no shape: nothing to kill
        {"action_set_sprite", {-1, 2}, false, ActionReadXScale, 2},
        {"action_set_sprite", {-1, 0}, false, ActionReadYScale, 1}, // scale 0 leaves the scales
        {"action_sprite_transform", {2, 3, 0, 1}, false, ActionReadXScale, -2},
        {"action_sprite_transform", {2, 3, 0, 1}, false, ActionReadYScale, 3},
        {"action_sprite_transform", {2, 3, 0, 2}, false, ActionReadXScale, 2},
        {"action_sprite_transform", {2, 3, 0, 2}, false, ActionReadYScale, -3},
        {"action_sprite_transform", {2, 3, 0, 3}, false, ActionReadXScale, -2},
        {"action_sprite_transform", {2, 3, 0, 3}, false, ActionReadYScale, -3},
    };
    for (const ActionSetterCase& c : cases) {
        // Each row gets its own instance with the full starting state, because one action may
        // change several fields and would spoil the numbers of the next row.
        CInstance* self = At(100, 50);
        // Differs from the x of 100, so action_move_start is seen to go to xstart: x becomes 7,
        // and not 107 even with the flag on.
        self->xstart = 7;
        self->SetHSpeed(3);
        self->SetVSpeed(-4);
        self->ExtraForWrite().gravity = 0.5f;
        self->ExtraForWrite().friction = 0.25f;
        self->ExtraForWrite().alarm[3] = 10;
        self->ExtraForWrite().timelinePosition = 4;
        self->ExtraForWrite().pathSpeed = 2;
        std::vector<Value> values;
        for (double a : c.args)
            values.push_back(R(a));
        int index = -1;
        // The number of arguments differs from row to row, so the function is looked up by name
        // and called by index with an array of pointers.
        ASSERT_TRUE(Function_Find(c.name, &index)) << c.name;
        std::vector<RValue*> pointers;
        // The addresses are taken in a second loop, once values is complete. Taking them while it
        // still grows would leave dangling pointers whenever push_back moves the elements.
        for (Value& v : values)
            pointers.push_back(&v.value);
        argument_relative = c.relative;
        RValue result = RValue_Undefined();
        Builtin_CallByIndex(self, self, &result, static_cast<int>(pointers.size()), index,
                            pointers.data());
        argument_relative = false;
        // The tolerance is for results that pass through trigonometry in floats, such as the
        // potential step. Whole-number results meet it too.
        EXPECT_NEAR(c.read(self), c.expected, 1e-4)
            << c.name << (c.relative ? " (relative)" : "")
            << " argument 0 = " << (c.args.empty() ? 0 : c.args[0]);
    }
}

TEST_F(Actions, RandomMoveKeepsAnInstanceWithoutBoxInTheRoomAndOnTheSnaps) {
    // Starts outside the room, so the first draw already has to bring the instance in.
    CInstance* self = At(-50, -50);
    for (int i = 0; i < 20; ++i) {
        CallOn(self, "action_move_random", R(32), R(16));
        EXPECT_GE(self->x, 0);
        EXPECT_LE(self->x, 640);
        EXPECT_GE(self->y, 0);
        EXPECT_LE(self->y, 480);
        // Multiples of 32 and 16 in this range are exact in a float, so the remainder can be
        // compared with 0 directly. The room edges, 640 and 480, are themselves multiples of the
        // snaps.
        EXPECT_EQ(std::fmod(self->x, 32.0f), 0);
        EXPECT_EQ(std::fmod(self->y, 16.0f), 0);
    }
}

TEST_F(Actions, WrapDirectionsPickTheAxes) {
    // Out through the top left corner while moving that way: comes in on the far side (no
    // sprite, no offset); an unknown direction does nothing.
    struct {
        // 0 wraps horizontally, 1 vertically and 2 both ways. The far side is one room size away:
        // -10 + 640 = 630 and -10 + 480 = 470.
        int direction;
        float x, y;
    } cases[] = {{0, 630, -10}, {1, -10, 470}, {2, 630, 470}, {3, -10, -10}, {-1, -10, -10}};
    for (const auto& c : cases) {
        CInstance* self = At(-10, -10);
        // The instance moves outwards on both axes, so the direction argument alone decides which
        // coordinates change.
        self->SetHSpeed(-1);
        self->SetVSpeed(-1);
        CallOn(self, "action_wrap", R(c.direction));
        EXPECT_FLOAT_EQ(self->x, c.x) << c.direction;
        EXPECT_FLOAT_EQ(self->y, c.y) << c.direction;
    }
}

TEST_F(Actions, TimelineActionsSetTheInstancesTimeline) {
    CInstance* self = At(0, 0);
    CallOn(self, "action_set_timeline", R(2), R(7));
    EXPECT_EQ(self->Extra().timelineIndex, 2);
    EXPECT_EQ(self->Extra().timelinePosition, 7);
    EXPECT_TRUE(self->timelineRunning);
    // The arguments are timeline, position, don't-start and loop. Don't-start has to stop a
    // timeline that the previous action left running.
    CallOn(self, "action_timeline_set", R(3), R(1), R(1), R(1));
    EXPECT_EQ(self->Extra().timelineIndex, 3);
    EXPECT_FALSE(self->timelineRunning) << "dontstart 1";
    EXPECT_TRUE(self->Extra().timelineLoop);
    CallOn(self, "action_timeline_set", R(3), R(1), R(0), R(2));
    EXPECT_TRUE(self->timelineRunning);
    EXPECT_FALSE(self->Extra().timelineLoop) << "only loop 1 loops";
    CallOn(self, "action_timeline_pause");
    EXPECT_FALSE(self->timelineRunning);
    CallOn(self, "action_timeline_start");
    EXPECT_TRUE(self->timelineRunning);
    // Unlike pause, stop also rewinds. The position was 1 from the action_timeline_set above, so
    // the 0 checked below comes from this call.
    CallOn(self, "action_timeline_stop");
    EXPECT_FALSE(self->timelineRunning);
    EXPECT_EQ(self->Extra().timelinePosition, 0);
}

TEST_F(Actions, PathActionsStartAndEndThePath) {
    CInstance* self = At(0, 0);
    // The path fields are filled in by hand, so ending a path can be tested without a path
    // resource behind index 4.
    self->ExtraForWrite().pathIndex = 4;
    self->ExtraForWrite().pathSpeed = 3;
    CallOn(self, "action_path_end");
    EXPECT_EQ(self->Extra().pathIndex, -1);
    CallOn(self, "action_path_position", R(0.25));
    // The relative call adds to the position set just before: 0.25 + 0.5 = 0.75. The plain call
    // after it asks for 3 and is limited to 1.
    argument_relative = true;
    CallOn(self, "action_path_position", R(0.5));
    argument_relative = false;
    EXPECT_FLOAT_EQ(self->Extra().pathPosition, 0.75f);
    CallOn(self, "action_path_position", R(3));
    EXPECT_FLOAT_EQ(self->Extra().pathPosition, 1) << "kept within 0 .. 1";
}

// ---- Score, lives and health ----

TEST_F(Actions, RunningOutOfLivesOrHealthRunsItsEventOnce) {
    // One object listens for both events: number 6 goes with the lives and 9 with the health. Two
    // instances of it exist, so each time an event is triggered the log grows by two.
    const int32_t object = AddObject();
    AddEvent(object, EVENT_OTHER, 6, kMiscA);
    AddEvent(object, EVENT_OTHER, 9, kMiscB);
    Make(object);
    Make(object);

    Call("action_set_life", R(0)); // 3 -> 0: once per instance
    EXPECT_EQ(Misc_Log.size(), 2u);
    // What triggers the event is the step from above 0 to 0 or less, not the value itself. Going
    // from 0 to -1 stores the new number without running anything.
    Call("action_set_life", R(-1)); // already 0
    EXPECT_EQ(Misc_Log.size(), 2u);
    EXPECT_EQ(Run_Lives, -1);
    // Writing the variable directly runs no event; it just arms the next drop. The relative calls
    // then go 2, 1, 0, and the last one alone adds to the log.
    Run_Lives = 2;
    argument_relative = true;
    Call("action_set_life", R(-1)); // 2 -> 1
    EXPECT_EQ(Misc_Log.size(), 2u);
    Call("action_set_life", R(-1)); // 1 -> 0
    EXPECT_EQ(Misc_Log.size(), 4u);
    EXPECT_EQ(Run_Lives, 0);
    argument_relative = false;

    // Health has fractions: 0.5 is still above 0, so no event runs until the next call brings it
    // to 0.
    Call("action_set_health", R(0.5));
    EXPECT_EQ(Misc_Log.size(), 4u);
    Call("action_set_health", R(0));
    ASSERT_EQ(Misc_Log.size(), 6u);
    // The prefix shows that the health event's code was run and not the one for lives.
    EXPECT_EQ(Misc_Log[5].substr(0, 2), "B:");
    Call("action_set_health", R(-5)); // from 0: nothing
    EXPECT_EQ(Misc_Log.size(), 6u);
    EXPECT_EQ(Run_Health, -5);
}

TEST_F(Actions, ScoreIsSetOrAddedAndKeptWhole) {
    Call("action_set_score", R(10));
    EXPECT_EQ(Run_Score, 10);
    argument_relative = true;
    Call("action_set_score", R(5)); // relative needs no instance
    argument_relative = false;
    EXPECT_EQ(Run_Score, 15);
    // The score is stored as a whole number, so 2.5 has to be rounded. Rounding halves upwards
    // would give 3.
    Call("action_set_score", R(2.5));
    EXPECT_EQ(Run_Score, 2) << "halves to even, as score = 2.5 does";
}

// ---- Questions ----

struct ActionQuestion {
    const char* name;
    std::vector<Value> args;
    double expected;
};

std::vector<Value> ActionArgs(std::initializer_list<double> reals) {
    std::vector<Value> out;
    for (double d : reals)
        out.push_back(R(d));
    return out;
}

// Asks a question by name and returns its answer. An unknown name gives -99 and an answer that is
// not a real gives -98; neither can be mistaken for 0 or 1, so the comparison in the test fails
// visibly.
double ActionAsk(CInstance* self, const char* name, std::vector<Value>& args) {
    int index = -1;
    if (!Function_Find(name, &index)) return -99;
    std::vector<RValue*> pointers;
    // The pointers lead into the caller's vector, which must therefore stay unchanged until the
    // call has returned. This is also why args is taken by non-const reference.
    for (Value& v : args)
        pointers.push_back(&v.value);
    RValue result = RValue_Undefined();
    Builtin_CallByIndex(self, self, &result, static_cast<int>(pointers.size()), index,
                        pointers.data());
    Value owned(result);
    return owned.Kind() == VALUE_REAL ? owned.Real() : -98;
}

TEST_F(Actions, QuestionsAnswerOneOrZero) {
    const int32_t object = AddObject();
    // Two instances of this object, while self below belongs to an object of its own. The count
    // that action_if_number compares is therefore 2.
    Make(object);
    Make(object);
    CInstance* self = At(32, 48);
    Run_Score = 7;
    Run_Lives = 2;
    Run_Health = 50;
    std::vector<ActionQuestion> cases;
    auto add = [&](const char* name, std::vector<Value> args, double expected) {
        cases.push_back({name, std::move(args), expected});
    };
    // A die with one side or fewer has to say yes whatever the seed, even with 0.5 or -3 sides.
    add("action_if_dice", ActionArgs({1}), 1);
    add("action_if_dice", ActionArgs({0.5}), 1);
    add("action_if_dice", ActionArgs({-3}), 1);
    // The last argument picks the comparison, with the game's value on the left: 1 is less, 2 is
    // greater, and 0 or an unlisted number such as 7 is equal.
    add("action_if_number", ActionArgs({double(object), 3, 1}), 1); // 2 < 3
    add("action_if_number", ActionArgs({double(object), 2, 1}), 0);
    add("action_if_number", ActionArgs({double(object), 1, 2}), 1); // 2 > 1
    add("action_if_number", ActionArgs({double(object), 2, 0}), 1); // equal
    add("action_if_number", ActionArgs({double(object), 2, 7}), 1); // any other: equal
    add("action_if_number", ActionArgs({double(object), 3, 0}), 0);
    // The score is 7 here, so 7 < 8 holds. A fractional operation number is rounded before it is
    // used, as the rows with 1.6 and 2.5 show.
    add("action_if_score", ActionArgs({8, 1}), 1);
    add("action_if_score", ActionArgs({7, 0}), 1);
    add("action_if_score", ActionArgs({7, 1.6}), 0); // 1.6 rounds to 2: 7 > 7 is false
    add("action_if_score", ActionArgs({6, 1.6}), 1); // 7 > 6
    add("action_if_score", ActionArgs({6, 2.5}), 1); // 2.5 rounds to 2 (halves to even): 7 > 6
    // Lives are 2: 2 < 3 holds and 2 > 2 does not.
    add("action_if_life", ActionArgs({3, 1}), 1);
    add("action_if_life", ActionArgs({2, 2}), 0);
    add("action_if_health", ActionArgs({50, 0}), 1);
    // The health of 50 is compared with the unrounded 49.5, so "greater" holds.
    add("action_if_health", ActionArgs({49.5, 2}), 1);
    // Self stands at (32, 48). Both coordinates are multiples of 16, but 48 is not one of 32,
    // which is why snapping y to 32 answers no.
    add("action_if_aligned", ActionArgs({16, 16}), 1);
    add("action_if_aligned", ActionArgs({32, 16}), 1);
    add("action_if_aligned", ActionArgs({32, 32}), 0);
    add("action_if_aligned", ActionArgs({0, -1}), 1); // no axis tested
    // x is tested against 5 and leaves 2, so the answer is no. A snap of 0 or less leaves that
    // axis out, as the row before shows for both.
    add("action_if_aligned", ActionArgs({5, 0}), 0);
    // The same place is asked about in both ways: empty answers yes exactly where collision
    // answers no, for both values of the third argument.
    add("action_if_empty", ActionArgs({0, 0, 0}), 1);
    add("action_if_empty", ActionArgs({0, 0, 1}), 1);
    add("action_if_collision", ActionArgs({0, 0, 0}), 0);
    add("action_if_collision", ActionArgs({0, 0, 1}), 0);
    // Two instances of the object exist, yet the answer is no, so existing somewhere in the room
    // is not enough.
    add("action_if_object", ActionArgs({double(object), 0, 0}), 0);
    for (ActionQuestion& q : cases) {
        EXPECT_EQ(ActionAsk(self, q.name, q.args), q.expected)
            << q.name << "(" << (q.args.empty() ? 0 : q.args[0].Real()) << ", "
            << (q.args.size() > 1 ? q.args[1].Real() : 0) << ")";
    }
}

TEST_F(Actions, DiceOfMoreSidesSometimesSaysNo) {
    // With four sides about 50 of the 200 throws should say yes. The bounds of 20 and 100 are wide
    // enough not to depend on the exact sequence and still rule out "always" and "never".
    int yes = 0;
    for (int i = 0; i < 200; ++i)
        yes += Call("action_if_dice", R(4)).Real() == 1;
    EXPECT_GT(yes, 20);
    EXPECT_LT(yes, 100) << "about 1001 in 4000";
}

TEST_F(Actions, IfVariableComparesValuesOfOneKind) {
    // Used after the table: two values that hold the very same string record must compare as
    // equal, just like two strings made separately from the same text.
    RValue shared;
    String_MakeValue(&shared, "same");
    struct {
        Value a, b;
        // Indexed by the operation: 0 equal, 1 less, 2 greater, 3 less or equal, 4 greater or
        // equal. For 1 and 2 this gives 0, 1, 0, 1, 0.
        std::vector<double> byOperation; // operations 0 .. 4
    } cases[] = {
        {R(1), R(2), {0, 1, 0, 1, 0}},
        {R(2), R(2), {1, 0, 0, 1, 1}},
        {R(3), R(2), {0, 0, 1, 0, 1}},
        {S("apple"), S("banana"), {0, 1, 0, 1, 0}},
        {S("b"), S("a"), {0, 0, 1, 0, 1}},
        {S("same"), S("same"), {1, 0, 0, 1, 1}},
        {Value(RValue_Int32(4)), Value(RValue_Int32(9)), {0, 1, 0, 1, 0}},
    };
    for (auto& c : cases) {
        for (int op = 0; op <= 4; ++op)
            EXPECT_EQ(Call("action_if_variable", c.a, c.b, R(op)).Real(), c.byOperation[op])
                << "operation " << op << " of " << c.a.Real() << "/" << c.a.Text();
    }
    RValue copy;
    // The copy refers to the record of shared and does not get a text of its own, which is what
    // the comparison below needs.
    RValue_CopyConstruct(&copy, &shared);
    Value a(shared), b(copy);
    EXPECT_EQ(Call("action_if_variable", a, b, R(0)).Real(), 1) << "one record";
    // Counted over the whole test, so none of the pairs above, the 32-bit integers included, may
    // have been refused.
    EXPECT_EQ(Reports("Cannot compare arguments."), 0u);
}

// The kinds have to match, not just the numbers: a real 1 and a 32-bit integer 1 are refused too.
// The answer is still a real 0, so the question counts as "no" after the report.
TEST_F(Actions, IfVariableOfDifferentKindsCannotCompare) {
    const struct {
        Value a, b;
    } cases[] = {
        {R(1), S("1")},
        {S(""), R(0)},
        {R(1), Value(RValue_Int32(1))},
        {Value(RValue_Undefined()), R(0)},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        Value answer = Call("action_if_variable", c.a, c.b, R(0));
        EXPECT_EQ(answer.Kind(), VALUE_REAL);
        EXPECT_EQ(answer.Real(), 0);
        // The counter goes up inside the check, so each pair has to add exactly one report to the
        // running total.
        EXPECT_EQ(Reports("Cannot compare arguments."), ++n);
    }
}

TEST_F(Actions, IfGivesBackItsArgumentOfAnyKind) {
    // The argument is handed back unchanged and not turned into 0 or 1: a string stays a string,
    // and 0.25 stays 0.25 although it would not count as true.
    Value text = Call("action_if", S("yes"));
    EXPECT_EQ(text.Kind(), VALUE_STRING);
    EXPECT_EQ(text.Text(), "yes");
    EXPECT_EQ(Call("action_if", R(0.25)).Real(), 0.25);
}

// ---- Instances ----

TEST_F(Actions, CreateObjectReportsAMissingObject) {
    CInstance* self = At(0, 0);
    // One negative index and one beyond the objects that exist. Both must be named in the report
    // as whole numbers.
    for (double object : {-5.0, 99.0}) {
        CallOn(self, "action_create_object", R(object), R(0), R(0));
        const std::string line =
            "Creating instance for non-existing object: " + std::to_string(int(object));
        EXPECT_NE(DebugText().find(line), std::string::npos) << line;
    }
    // Self is the single instance left in the room, so neither call made one.
    EXPECT_EQ(room.active.count, 1);
}

TEST_F(Actions, CreatedInstancesRunTheirCreateEventWithTheirMotionSet) {
    const int32_t object = AddObject();
    AddEvent(object, EVENT_CREATE, 0, kMiscHookA);
    float speedSeen = -1, directionSeen = -1;
    // The hook records the motion as the create event sees it. Looking at the instance afterwards
    // could not show whether speed and direction were set before the event or after it.
    Misc_Hook = [&](const char*, CInstance* s, CInstance*) {
        speedSeen = s->speed;
        directionSeen = s->direction;
    };
    CInstance* self = At(100, 200);
    // Relative applies to the place: (100, 200) plus (5, -5) gives (105, 195). The speed of 3 and
    // direction of 90 arrive as given.
    argument_relative = true;
    CallOn(self, "action_create_object_motion", R(object), R(5), R(-5), R(3), R(90));
    argument_relative = false;
    std::vector<CInstance*> made;
    for (CInstance* i = room.active.first; i != nullptr; i = i->next)
        if (i->objectIndex == object) made.push_back(i);
    // Asserted because the lines below read made[0]. Self has another object and is not collected.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->x, 105);
    EXPECT_EQ(made[0]->y, 195);
    EXPECT_TRUE(made[0]->createPerformed);
    EXPECT_FLOAT_EQ(speedSeen, 3);
    EXPECT_FLOAT_EQ(directionSeen, 90);

    // Of four slots only one holds an object: that one is made, at the plain position.
    CallOn(self, "action_create_object_random", R(-1), R(77), R(object), R(-4), R(1), R(2));
    // The position is part of the condition because the instance made earlier, at (105, 195), has
    // the same object and is still in the room.
    size_t count = 0;
    for (CInstance* i = room.active.first; i != nullptr; i = i->next)
        if (i->objectIndex == object && i->x == 1 && i->y == 2) ++count;
    EXPECT_EQ(count, 1u);
    // None defined: nothing, and nothing reported.
    CallOn(self, "action_create_object_random", R(-1), R(77), R(-2), R(-4), R(1), R(2));
    // This covers both random calls, so the undefined slots of the first one were skipped without
    // a report as well.
    EXPECT_EQ(Reports("non-existing object"), 0u);
}

TEST_F(Actions, KillObjectRunsTheDestroyEventOnce) {
    const int32_t object = AddObject();
    AddEvent(object, EVENT_DESTROY, 0, kMiscA);
    CInstance* self = Make(object);
    CallOn(self, "action_kill_object");
    // The first call has already marked the instance. A second one must not run the destroy event
    // again, so the log stays at one entry. The marked instance can still be read afterwards.
    CallOn(self, "action_kill_object");
    EXPECT_EQ(Misc_Log.size(), 1u);
    EXPECT_TRUE(self->marked);
}

TEST_F(Actions, InheritedRunsTheParentsEvent) {
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    AddEvent(parent, EVENT_STEP, 0, kMiscB);
    AddEvent(child, EVENT_STEP, 0, kMiscHookA);
    // The child's step event does nothing but ask for the inherited one. That has to lead to the
    // parent's code for the same event.
    Misc_Hook = [](const char*, CInstance* s, CInstance*) { CallOn(s, "action_inherited"); };
    Instance_PerformEvent(Make(child), nullptr, EVENT_STEP, 0);
    // The hook's own run is logged first, so the inherited event is the second entry. It names the
    // parent as the object whose event ran, although the instance is one of the child's.
    ASSERT_EQ(Misc_Log.size(), 2u);
    EXPECT_EQ(Misc_Log[1], "B:" + std::to_string(parent) + "/3/0");
}

TEST_F(Actions, SpriteColourAndSetWriteTheFields) {
    CInstance* self = At(0, 0);
    CallOn(self, "action_sprite_colour", R(255), R(0.5));
    EXPECT_EQ(self->imageBlend, 255u);
    EXPECT_FLOAT_EQ(self->imageAlpha, 0.5f);
    // A frame other than 0 is needed to see the difference between keeping the subimage (-1) and
    // setting it to 0 further down.
    self->imageIndex = 3;
    CallOn(self, "action_sprite_set", R(-1), R(-1), R(0.25));
    EXPECT_FLOAT_EQ(self->imageIndex, 3) << "a negative subimage keeps the frame";
    EXPECT_FLOAT_EQ(self->imageSpeed, 0.25f);
    CallOn(self, "action_sprite_set", R(-1), R(0), R(1));
    EXPECT_FLOAT_EQ(self->imageIndex, 0);
}

// ---- Game ----

TEST_F(Actions, RestartAndEndRequestTheirRoomChange) {
    // Both actions only leave a request in New_Room, as a negative number instead of a room index.
    // No room is changed within the call.
    Call("action_restart_game");
    EXPECT_EQ(New_Room, -200);
    Call("action_end_game");
    EXPECT_EQ(New_Room, -100);
}

TEST_F(Actions, ReplacingAMissingResourceIsReported) {
    for (const char* name :
         {"action_replace_sprite", "action_replace_sound", "action_replace_background"}) {
        // The three actions share one message, so the count is taken before each call and must
        // rise by one.
        const size_t before = Reports("Trying to replace non-existing resource.");
        Call(name, R(12345), S("nothing.png"), R(1));
        EXPECT_EQ(Reports("Trying to replace non-existing resource."), before + 1) << name;
    }
    // The resource is looked up before the file: the named file is never reported as missing,
    // since the action has already given up by then.
    EXPECT_EQ(Reports("File does not exist."), 0u);
}

TEST_F(Actions, SetCaptionSetsTheSixCaptionVariables) {
    // Cleared so that the check below sees the flag being set by the action itself.
    Run_CaptionInUse = false;
    Call("action_set_caption", R(1), S("Points: "), R(0), S("Men: "), R(1), S("HP: "));
    EXPECT_TRUE(Run_ShowScore);
    EXPECT_FALSE(Run_ShowLives);
    EXPECT_TRUE(Run_ShowHealth);
    // The captions are pointers, so this one is asserted before its text is read.
    ASSERT_NE(Run_CaptionScore, nullptr);
    EXPECT_STREQ(Run_CaptionScore->text, "Points: ");
    EXPECT_STREQ(Run_CaptionLives->text, "Men: ");
    EXPECT_STREQ(Run_CaptionHealth->text, "HP: ");
    EXPECT_TRUE(Run_CaptionInUse);
    // Called again while all three captions hold a string, to cover replacing them and not just
    // filling them for the first time.
    Call("action_set_caption", R(0), S("S"), R(0), S("L"), R(0), S("H"));
    EXPECT_STREQ(Run_CaptionScore->text, "S");
    // The captions are globals that outlive the test, so it gives up its strings by hand. Storing
    // the result back keeps the pointers from naming strings that were released.
    Run_CaptionScore = RefString_ReleasePtr(Run_CaptionScore);
    Run_CaptionLives = RefString_ReleasePtr(Run_CaptionLives);
    Run_CaptionHealth = RefString_ReleasePtr(Run_CaptionHealth);
    Run_CaptionInUse = false;
}

// ---- Rooms ----

TEST_F(Actions, RoomActionsFollowTheRoomOrder) {
    // Rooms 0 to 3; the order plays 2, 0, 3.
    RoomArray_SetLength(&Room_Table, 4);
    for (int32_t i = 0; i < 4; ++i)
        Room_Table.items[i] = new CRoom();
    // The order differs from the indices on purpose: after room 2 comes room 0, not room 3. Room 1
    // exists but is not part of the order.
    const int32_t order[] = {2, 0, 3};
    RoomOrder_SetLength(3);
    for (int32_t i = 0; i < 3; ++i)
        Room_Order[i] = order[i];
    const struct {
        // At the first room there is no previous one and at the last no next one. The questions
        // answer 0 there, and the matching action requests -400 in place of a room index.
        int32_t current;
        double hasPrevious, hasNext;
        int32_t next, previous;
    } cases[] = {{2, 0, 1, 0, -400}, {0, 1, 1, 3, 2}, {3, 1, 0, -400, 0}};
    for (const auto& c : cases) {
        Run_RoomIndex = c.current;
        EXPECT_EQ(Call("action_if_previous_room").Real(), c.hasPrevious) << c.current;
        EXPECT_EQ(Call("action_if_next_room").Real(), c.hasNext) << c.current;
        // Reset before each action so that the number checked comes from that action and not from
        // the one before.
        New_Room = -1;
        Call("action_next_room");
        EXPECT_EQ(New_Room, c.next) << c.current;
        New_Room = -1;
        Call("action_previous_room");
        EXPECT_EQ(New_Room, c.previous) << c.current;
        New_Room = -1;
        Call("action_current_room");
        EXPECT_EQ(New_Room, c.current);
        // Room 1 is missing from the order but can still be requested directly by its index.
        Call("action_another_room", R(1));
        EXPECT_EQ(New_Room, 1);
        // An abort raised while one case runs, for instance by stepping past an end of the order,
        // must not carry over into the next.
        Error_Abort = false;
    }
    // The rooms and their order are globals, so both are emptied again and the current room is set
    // back to none.
    RoomArray_SetLength(&Room_Table, 0);
    RoomOrder_SetLength(0);
    Run_RoomIndex = -1;
}

// ---- The high-score table ----

struct ActionDrawnText {
    float x, y;
    std::string text;
};
// Global because the drawing hook is a lambda without captures and has no other place to put the
// texts it receives. It is cleared before each drawing that is counted.
std::vector<ActionDrawnText> g_actionDrawn;

TEST_F(Actions, HighscoreShowDrawsTheTableAroundTheRoomCentre) {
    // The hooks are replaced for the whole program, so the old ones are kept here and put back at
    // the end.
    TextDrawHooks saved = Highscore_TextDraw;
    Highscore_TextDraw = {[](float x, float y, const char* t) {
                              g_actionDrawn.push_back({x, y, t});
                          },
                          [](const char* t) { return 6.0f * static_cast<float>(std::strlen(t)); }};
    Highscore_Init();
    // Just one place is filled, yet ten rows must be drawn: empty places are part of the table
    // too.
    Highscore_SetEntry(1, "Ann", 900);
    struct {
        int32_t width, height;
        // The table reaches 100 to each side of the centre. For 640 by 480 that is 320 - 100 =
        // 220, 240 - 100 = 140 and 320 + 100 = 420. Odd sizes are halved downwards, so 641 gives
        // the same numbers, and a small room gives negative ones: 50 - 100 = -50.
        float left, top, right;
    } rooms[] = {{640, 480, 220, 140, 420}, {641, 481, 220, 140, 420}, {100, 60, -50, -70, 150}};
    for (const auto& r : rooms) {
        room.width = r.width;
        room.height = r.height;
        g_actionDrawn.clear();
        // Eleven arguments of any kind, all ignored.
        Call("action_highscore_show", S("x"), R(1), R(2), R(3), R(4), R(5), R(6), R(7), R(8), R(9),
             R(10));
        // Ten places with a name and a value each. Asserted because the loop reads all twenty
        // entries.
        ASSERT_EQ(g_actionDrawn.size(), 20u);
        for (int place = 0; place < 10; ++place) {
            // Name and value are drawn in turn, so the name of a place is at the even index and
            // its value right after it.
            const ActionDrawnText& name = g_actionDrawn[2 * place];
            const ActionDrawnText& value = g_actionDrawn[2 * place + 1];
            EXPECT_EQ(name.x, r.left) << r.width;
            EXPECT_EQ(name.y, r.top + 20 * place) << "rows 200 / 10 apart";
            // Values are aligned to the right edge. The hook measures 6 per character, so "900" is
            // 18 wide and starts at 402 to end at 420.
            EXPECT_EQ(value.x + 6.0f * value.text.size(), r.right);
        }
        EXPECT_EQ(g_actionDrawn[0].text, "Ann");
        EXPECT_EQ(g_actionDrawn[1].text, "900");
    }
    g_actionDrawn.clear();
    Call("action_highscore_show"); // no arguments at all: the same table
    EXPECT_EQ(g_actionDrawn.size(), 20u);
    Call("action_highscore_clear");
    EXPECT_EQ(Highscore_GetValue(1), 0);
    Highscore_TextDraw = saved;
    // Starts the table afresh, so the entry for place 1 does not stay behind for other tests.
    Highscore_Init();
}

// ---- Particles ----

TEST_F(Actions, ATypeActionMakesTheSystemAndTheTypeOnTheSpot) {
    ASSERT_EQ(ActionParticles.system, -1);
    // No system or type exists yet. The action has to make both before it can store the lifetime,
    // and the new numbers are left in ActionParticles.
    Call("action_parttype_life", R(0), R(10), R(20));
    ASSERT_GE(ActionParticles.system, 0);
    EXPECT_TRUE(ParticleSystem_Exists(ActionParticles.system));
    const int32_t type = ActionParticles.types[0];
    ASSERT_GE(type, 0);
    // The pointer is kept for the rest of the test. That works because later actions on slot 0
    // change this same record and do not create a new type.
    const ParticleType* record = ParticleType_Get(type);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->lifeMin, 10);
    EXPECT_EQ(record->lifeMax, 20);
    // Just the slot that was named gets a type; its neighbour stays empty.
    EXPECT_EQ(ActionParticles.types[1], -1);

    // The same slot again: the same type and system.
    Call("action_parttype_speed", R(0), R(1), R(2), R(30), R(60), R(0.1));
    EXPECT_EQ(ActionParticles.types[0], type);
    EXPECT_FLOAT_EQ(record->speedMin, 1);
    // The action takes a friction of 0.1, while the type stores a change in speed per step, so the
    // sign is turned round.
    EXPECT_FLOAT_EQ(record->speedIncrement, -0.1f) << "friction slows";
    EXPECT_FLOAT_EQ(record->directionMax, 60);
    Call("action_parttype_gravity", R(0), R(0.5), R(270));
    EXPECT_FLOAT_EQ(record->gravityAmount, 0.5f);
    EXPECT_FLOAT_EQ(record->gravityDirection, 270);
    // The first argument after the slot picks the mode: 1 takes one of two colours and 0 mixes
    // them. Both spellings of the action are used, and both must reach the same record.
    Call("action_parttype_colour", R(0), R(1), R(255), R(65280), R(1), R(0));
    EXPECT_EQ(record->colourMode, kParticleColourTwo);
    Call("action_parttype_color", R(0), R(0), R(255), R(65280), R(1), R(0));
    EXPECT_EQ(record->colourMode, kParticleColourMix);
    EXPECT_FLOAT_EQ(record->alpha1, 1);
    Call("action_parttype_create", R(0), R(3), R(-1), R(1), R(2), R(0.5));
    EXPECT_EQ(record->shape, 3);
    EXPECT_FLOAT_EQ(record->sizeIncrement, 0.5f);
    // The old form has no argument for growth, so the 0.5 set by the newer form has to go back to
    // 0.
    Call("action_parttype_create_old", R(0), R(4), R(1), R(2), R(255), R(0));
    EXPECT_EQ(record->shape, 4);
    EXPECT_FLOAT_EQ(record->sizeIncrement, 0);
}

TEST_F(Actions, SecondaryParticlesNameTheSlotsTypes) {
    // Slot 2 is filled beforehand, so the step type has something to refer to. Slot 7 is
    // deliberately left empty.
    Call("action_parttype_life", R(2), R(5), R(5));
    // The pairs are step type and count, then death type and count. The numbers are slots of the
    // action table, and the record must hold the real type behind the slot: slot 2 is looked up,
    // not stored as 2.
    Call("action_parttype_secondary", R(0), R(2), R(3), R(7), R(4));
    const ParticleType* record = ParticleType_Get(ActionParticles.types[0]);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stepType, ActionParticles.types[2]);
    EXPECT_EQ(record->stepNumber, 3);
    EXPECT_EQ(record->deathType, -1) << "slot 7 was never made";
    EXPECT_EQ(ActionParticles.types[7], -1) << "and is not made now";
    // The count is stored even though there is no type to go with it.
    EXPECT_EQ(record->deathNumber, 4);
}

TEST_F(Actions, EmittersMustBeCreatedBeforeTheyEmit) {
    // Neither emitter slot 3 nor type slot 0 has been made. Both calls must report the emitter and
    // emit nothing.
    Call("action_partemit_burst", R(3), R(0), R(10));
    Call("action_partemit_stream", R(3), R(0), R(10));
    EXPECT_EQ(Reports("The particle emitter must first be created."), 2u);
    ASSERT_GE(ActionParticles.system, 0) << "the system is made all the same";
    EXPECT_EQ(ParticleSystem_ParticleCount(ActionParticles.system), 0);

    // A burst needs a type as well as an emitter, so slot 0 gets one now, with a fixed lifetime of
    // 30.
    Call("action_parttype_life", R(0), R(30), R(30));
    Call("action_partemit_create", R(3), R(kEmitterShapeRectangle), R(10), R(20), R(30), R(40));
    // Kept so that the second create call can be seen to reuse this emitter; a new one would
    // normally get another number.
    const int32_t emitter = ActionParticles.emitters[3];
    ASSERT_GE(emitter, 0);
    Call("action_partemit_create", R(3), R(kEmitterShapeEllipse), R(0), R(1), R(0), R(1));
    EXPECT_EQ(ActionParticles.emitters[3], emitter) << "a made emitter is only moved";
    Call("action_partemit_burst", R(3), R(0), R(10));
    EXPECT_EQ(ParticleSystem_ParticleCount(ActionParticles.system), 10);
    // Still the two reports from the start, so creating the emitter and bursting from it raised no
    // further one.
    EXPECT_EQ(Reports("The particle emitter must first be created."), 2u);

    // Clearing removes the particles but keeps the system, which is still asked for its count
    // afterwards.
    Call("action_partsyst_clear");
    EXPECT_EQ(ParticleSystem_ParticleCount(ActionParticles.system), 0);
    Call("action_partemit_destroy", R(3));
    EXPECT_EQ(ActionParticles.emitters[3], -1);
    // The slot is empty again after the destroy call, so the emitter counts as never created and a
    // third report follows.
    Call("action_partemit_burst", R(3), R(0), R(10));
    EXPECT_EQ(Reports("The particle emitter must first be created."), 3u);
}

TEST_F(Actions, SystemCreateForgetsTheSlotsAndDestroyForgetsTheSystem) {
    // Fills one type slot and one emitter slot, so there is something to forget, and makes the
    // system along the way.
    Call("action_parttype_life", R(5), R(1), R(2));
    Call("action_partemit_create", R(1), R(0), R(0), R(1), R(0), R(1));
    const int32_t system = ActionParticles.system;
    // With a system already there this does not make a second one. It sets the depth and empties
    // the slots.
    Call("action_partsyst_create", R(-50));
    EXPECT_EQ(ActionParticles.system, system) << "an existing system is kept";
    EXPECT_FLOAT_EQ(ParticleSystem_Get(system)->depth, -50);
    EXPECT_EQ(ActionParticles.types[5], -1);
    EXPECT_EQ(ActionParticles.emitters[1], -1);
    Call("action_partsyst_destroy");
    EXPECT_EQ(ActionParticles.system, -1);
    EXPECT_FALSE(ParticleSystem_Exists(system));
    Call("action_partsyst_destroy"); // nothing left to destroy
    // Clearing does not create a system when there is none, unlike the type and emitter actions,
    // so the number stays -1.
    Call("action_partsyst_clear");
    EXPECT_EQ(ActionParticles.system, -1);
}

TEST_F(Actions, ParticleNumbersOutsideTheTablesAreRefused) {
    // Slots run from 0 to 15, so -1 and 16 are the nearest numbers outside on either side.
    for (double n : {-1.0, 16.0, 1000.0}) {
        Call("action_parttype_life", R(n), R(1), R(2));
        Call("action_partemit_create", R(n), R(0), R(0), R(1), R(0), R(1));
        Call("action_partemit_burst", R(n), R(0), R(1));
    }
    for (int i = 0; i < kActionParticleSlots; ++i) {
        EXPECT_EQ(ActionParticles.types[i], -1);
        EXPECT_EQ(ActionParticles.emitters[i], -1);
    }
    // A slot number out of range is turned away before the emitter is looked up, so the message
    // about a missing emitter must not appear.
    EXPECT_EQ(Reports("The particle emitter must first be created."), 0u);
}

} // namespace
