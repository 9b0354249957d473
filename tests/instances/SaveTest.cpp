// The instance record of saved games (layout, round trip, load rules) and instance copies.
#include <cmath>
#include "InstanceFixture.h"

#include "Buffer/Buffer.h"
#include "Code/Code_Array.h"
#include "Code/Code_Console.h"
#include "Code/Code_Variable.h"
#include "support/SkeletonFixture.h"
#include "Variable/Variable_List.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Collects what is printed on the main console.
class Capture final : public tagIConsole {
  public:
    // vsnprintf never writes past the 1024 bytes of line and ends the text with a zero, so a
    // longer message is cut off. Messages are joined without a separator, so a test searches text
    // with find instead of comparing it as a whole.
    void Output(const char* format, ...) override {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        text += line;
    }
    std::string text;
};

class InstanceSave : public InstanceTest {
  protected:
    // The base fixture is set up first and torn down last. Names go to slots 0, 1 and 3, so slot 2
    // stays without one. The buffer starts at 64 bytes, far less than an instance record takes, so
    // writing one makes it grow.
    void SetUp() override {
        InstanceTest::SetUp();
        Code_Variable_SetCounts(0, 4);
        Code_Variable_SetName("hp", VARIABLE_SCOPE_INSTANCE, 0);
        Code_Variable_SetName("name", VARIABLE_SCOPE_INSTANCE, 1);
        Code_Variable_SetName("extra", VARIABLE_SCOPE_INSTANCE, 3);
        extraId = Code_Variable_Add("save_test_extra"); // a user variable name
        buffer = std::make_unique<Buffer_Standard>(64, BUFFER_GROW, 1);
    }
    void TearDown() override {
        buffer.reset();
        Code_Variable_SetCounts(0, 0);
        InstanceTest::TearDown();
    }
    // Copying the four bytes avoids reading through a pointer of the wrong type or alignment.
    // buffer->data is fetched anew on each call because growing may move the storage. The offset
    // is not checked, so it must lie within what was already written.
    int32_t S32At(int32_t offset) const {
        int32_t v;
        std::memcpy(&v, buffer->data + offset, 4);
        return v;
    }
    // Reads the same four bytes as S32At but keeps them as a float's bits. A field holding 10.5f
    // would come out of S32At as 1093140480, so each offset has to be checked with the reader that
    // fits its stored type.
    float F32At(int32_t offset) const {
        float v;
        std::memcpy(&v, buffer->data + offset, 4);
        return v;
    }
    // An instance with a distinct value in every field of the record.
    CInstance* Filled(int32_t object) {
        CInstance* i = Make(object, 10.5f, 20.25f);
        i->spriteIndex = -1;
        i->imageIndex = 1.5f;
        i->imageSpeed = 0.25f;
        i->imageXScale = 2;
        i->imageYScale = -3;
        i->imageAngle = 45;
        i->imageAlpha = 0.5f;
        i->imageBlend = 0x123456;
        i->maskIndex = -1;
        i->depth = -12;
        i->xstart = 1;
        i->ystart = 2;
        i->xprevious = 3;
        i->yprevious = 4;
        // Goes through the setter because the speed is derived from it. The offset test finds 3 at
        // both 84 and 100, with 0 at 80 and 104, although this one call is the sole source of
        // motion.
        i->SetHSpeed(3);
        i->ExtraForWrite().friction = 0.125f;
        i->ExtraForWrite().gravityDirection = 180;
        i->ExtraForWrite().gravity = 0.75f;
        i->visible = false;
        i->solid = true;
        i->persistent = true;
        // Gives the alarms 0, 10, 20 and so on up to 110, so a shifted or swapped entry shows. In
        // the record they run from offset 136 to 180: alarm 11 lies at 136 + 11 * 4 = 180 and
        // holds 110.
        for (int a = 0; a < kAlarmCount; ++a)
            i->ExtraForWrite().alarm[a] = a * 10;
        i->ExtraForWrite().pathIndex = 2;
        i->ExtraForWrite().pathPosition = 0.5f;
        i->ExtraForWrite().pathPositionPrevious = 0.4f;
        i->ExtraForWrite().pathSpeed = -2;
        i->ExtraForWrite().pathScale = 1.5f;
        i->ExtraForWrite().pathOrientation = 30;
        i->ExtraForWrite().pathEndAction = PATH_END_REVERSE;
        i->ExtraForWrite().pathXStart = 7;
        i->ExtraForWrite().pathYStart = 8;
        i->ExtraForWrite().timelineIndex = 3;
        i->ExtraForWrite().timelinePrevPosition = 5;
        i->ExtraForWrite().timelinePosition = 6;
        i->ExtraForWrite().timelineSpeed = 2;
        i->timelineRunning = true;
        i->ExtraForWrite().timelineLoop = true;
        i->outsideRoom = true;
        // Slots 0 and 1 get a number and a string, two kinds whose payloads differ in length.
        // Slots 2 and 3 are left as Make gave them, and the copy test later puts an array into
        // slot 2.
        i->slots[0] = RValue_Real(99);
        String_MakeValue(&i->slots[1], "knight");
        return i;
    }
    std::unique_ptr<IBuffer> buffer;
    int32_t extraId = 0;
};

} // namespace

TEST_F(InstanceSave, RecordFieldsLieAtTheirOffsets) {
    CInstance* i = Filled(AddObject());
    i->Serialise(buffer.get());
    // Pairs of byte offset and expected integer. The box at 108 to 120 reads 10, 10, 20, 20: the
    // instance stands at 10.5, 20.25 without a sprite, so both x edges are 10 and both y edges 20.
    // Flags take a whole word each, such as 0 for visible at 124.
    const struct {
        int32_t offset;
        int32_t value;
    } ints[] = {{0, i->id}, {4, 0},     {8, 0},    {12, -1}, {44, -1}, {52, 0},  {108, 10},
                {112, 10},  {116, 20},  {120, 20}, {124, 0}, {128, 1}, {132, 1}, {136, 0},
                {140, 10},  {180, 110}, {184, 0},  {188, 2}, {212, 3}, {224, 3}, {240, 1},
                {244, 1},   {248, 1},   {252, 0},  {256, 4}};
    for (const auto& c : ints)
        EXPECT_EQ(S32At(c.offset), c.value) << "offset " << c.offset;
    EXPECT_EQ(static_cast<uint32_t>(S32At(40)), 0x123456u);
    // Exact comparison is right here, since the floats are stored and read back without
    // arithmetic. Even 0.4f, which has no exact binary form, matches because both sides hold the
    // same rounded float. The depth belongs in this table too: it was assigned as -12 but is
    // stored as a float.
    const struct {
        int32_t offset;
        float value;
    } floats[] = {{16, 1.5f}, {20, 0.25f}, {24, 2},      {28, -3},     {32, 45},  {36, 0.5f},
                  {48, -12},  {56, 10.5f}, {60, 20.25f}, {64, 1},      {68, 2},   {72, 3},
                  {76, 4},    {80, 0},     {84, 3},      {88, 0.125f}, {92, 180}, {96, 0.75f},
                  {100, 3},   {104, 0},    {192, 0.5f},  {196, 0.4f},  {200, -2}, {204, 1.5f},
                  {208, 30},  {216, 7},    {220, 8},     {228, 5},     {232, 6},  {236, 2}};
    for (const auto& c : floats)
        EXPECT_EQ(F32At(c.offset), c.value) << "offset " << c.offset;
    // The slots follow the empty property list: kind word, then payload (Value_Serialise).
    EXPECT_EQ(S32At(260), static_cast<int32_t>(VALUE_REAL));
    // A real takes a four-byte kind word at 260 and an eight-byte double at 264, so the next slot
    // begins at 272. Its string starts at 276 and is compared as a C string, which needs the
    // terminating zero to be in the record.
    double hp;
    std::memcpy(&hp, buffer->data + 264, 8);
    EXPECT_EQ(hp, 99.0);
    EXPECT_EQ(S32At(272), static_cast<int32_t>(VALUE_STRING));
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer->data + 276), "knight");
}

// The rarely used state out of line: an instance reads its defaults without a record, a
// write of a default makes none, and a save record read back makes one only when a field is
// off its default (a path speed of -0 counts: its bits are kept). A copy takes the source's
// alarms, path and time line and keeps its own mouse-over state.
TEST_F(InstanceSave, TheRarelyUsedStateIsMadeOnlyForWhatLeavesItsDefaults) {
    const int32_t o = AddObject();
    CInstance* plain = Make(o, 1, 2);
    EXPECT_EQ(plain->extra, nullptr);
    EXPECT_EQ(plain->GetAlarm(0), -1);
    EXPECT_EQ(plain->Extra().pathScale, 1.0f);
    EXPECT_EQ(plain->Extra().timelineSpeed, 1.0f);
    // These writes pass through setters that compare with the default before making a record.
    // ExtraForWrite gives no such protection: it hands out a writable record, so it suits values
    // that are meant to differ.
    plain->SetAlarm(4, -1);
    plain->SetPathSpeed(0);
    Instance_SetExtra(plain, &InstanceExtra::mouseOverState, 2);
    EXPECT_EQ(plain->extra, nullptr) << "defaults written make no record";

    plain->Serialise(buffer.get());
    CInstance read(0, 0, 0, o, true);
    // Serialise leaves the position behind the record, so it has to go back to 0 before anything
    // can be read.
    buffer->Seek(0, 0);
    read.Deserialise(buffer.get(), true);
    EXPECT_EQ(read.extra, nullptr) << "a record of defaults read back";

    // change moves one field off its default and kept looks for that value afterwards. The same
    // check serves the loaded instance and the copy. Both members are plain function pointers, so
    // the lambdas given for them cannot capture anything.
    struct Case {
        const char* name;
        void (*change)(CInstance*);
        bool (*kept)(const CInstance*);
    };
    // The alarm case also checks that alarm 10 is still -1, so a single entry changed. The speed
    // case tests the sign bit because -0.0f == 0.0f holds, and an ordinary comparison would pass
    // even if the sign had been lost.
    const Case cases[] = {
        {"an alarm", [](CInstance* i) { i->SetAlarm(11, 0); },
         [](const CInstance* i) { return i->GetAlarm(11) == 0 && i->GetAlarm(10) == -1; }},
        {"a path speed of -0", [](CInstance* i) { i->SetPathSpeed(-0.0f); },
         [](const CInstance* i) { return std::signbit(i->Extra().pathSpeed); }},
        {"a time line", [](CInstance* i) { i->ExtraForWrite().timelineIndex = 0; },
         [](const CInstance* i) { return i->Extra().timelineIndex == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInstance* source = Make(o, 1, 2);
        c.change(source);
        ASSERT_NE(source->extra, nullptr);
        // Each case writes over the record of the one before. Old bytes behind the new record do
        // no harm, since loading starts at 0 and takes what the new record describes.
        buffer->Seek(0, 0);
        source->Serialise(buffer.get());
        CInstance target(0, 0, 0, o, true);
        buffer->Seek(0, 0);
        target.Deserialise(buffer.get(), true);
        ASSERT_NE(target.extra, nullptr);
        EXPECT_TRUE(c.kept(&target));

        CInstance copy(0, 0, 0, o, false);
        // The source's mouse-over state was left alone, so a 5 that is still there after the call
        // proves Assign skipped this field. It must be set before the call, or nothing would be
        // tested.
        copy.ExtraForWrite().mouseOverState = 5;
        CInstance::Assign(&copy, source, false);
        EXPECT_TRUE(c.kept(&copy));
        EXPECT_EQ(copy.Extra().mouseOverState, 5) << "the copy's own";
    }
}

TEST_F(InstanceSave, ADirtyBoxIsRecomputedBeforeItIsWritten) {
    CInstance* i = Make(AddObject(), 33.6f, 44.2f);
    // The planted edges 1 to 4 match no edge of an instance at 33.6, 44.2. If the stale box were
    // written, offset 108 would not read 33. The position is cut, not rounded: 33.6 gives 33.
    i->bbox = InstanceBox{1, 2, 3, 4};
    i->bboxDirty = true;
    i->Serialise(buffer.get());
    EXPECT_EQ(S32At(108), 33) << "no sprite: the truncated position";
    EXPECT_EQ(S32At(116), 44);
    // Saving is not a pure read: it stores the recomputed box in the instance and clears the flag.
    EXPECT_FALSE(i->bboxDirty);
}

TEST_F(InstanceSave, RecordRoundTripsIntoAnotherInstance) {
    // The object is made with 5 as its last argument while Filled sets the depth to -12, so the
    // check below can tell a loaded depth from one taken from the object.
    int32_t o = AddObject(-1, -1, 5);
    CInstance* source = Filled(o);
    RValue four = RValue_Real(4);
    // A property besides the slots makes the property list non-empty. The slots then start further
    // back than offset 260, so loading has to follow the list's real length.
    source->properties->SetValue(extraId, NO_INDEX, &four);
    source->Serialise(buffer.get());
    // Writing began at 0, so this position is also the record's length. Loading must stop at
    // exactly the same place, or whatever follows in a save would be read out of step.
    int32_t end = buffer->position;

    // The target begins with another object. Loading has to move it to the saved one, whose list
    // then counts two instances: the source and the target.
    CInstance target(0, 0, 0, AddObject(), true);
    buffer->Seek(0, 0);
    target.Deserialise(buffer.get(), true);
    EXPECT_EQ(buffer->position, end);
    EXPECT_EQ(target.id, source->id);
    EXPECT_EQ(target.object, Object_Find(o));
    EXPECT_EQ(Object_Find(o)->instances.count, 2);
    EXPECT_EQ(target.depth, -12.0f) << "stored, not taken from the object";
    EXPECT_FALSE(target.visible);
    EXPECT_EQ(target.imageBlend, 0x123456u);
    EXPECT_EQ(target.hspeed, 3.0f);
    EXPECT_EQ(target.Extra().alarm[11], 110);
    EXPECT_EQ(target.Extra().pathEndAction, PATH_END_REVERSE);
    EXPECT_EQ(target.Extra().pathYStart, 8.0f);
    EXPECT_TRUE(target.Extra().timelineLoop);
    EXPECT_TRUE(target.outsideRoom);
    EXPECT_EQ(target.slots[0].val, 99.0);
    EXPECT_STREQ(String_GetText(&target.slots[1]), "knight");
    RValue extra = RValue_Undefined();
    ASSERT_TRUE(target.properties->Exists(extraId));
    target.properties->GetValue(extraId, NO_INDEX, &extra);
    EXPECT_EQ(extra.val, 4.0);

    // Saving the loaded instance gives the same bytes.
    std::unique_ptr<IBuffer> again = std::make_unique<Buffer_Standard>(64, BUFFER_GROW, 1);
    // Comparing bytes also covers fields the checks above leave out. The lengths are asserted
    // equal first, because comparing end bytes of a shorter result would read data that was not
    // written.
    target.Serialise(again.get());
    ASSERT_EQ(again->position, end);
    EXPECT_EQ(std::memcmp(again->data, buffer->data, static_cast<size_t>(end)), 0);
}

TEST_F(InstanceSave, LoadRulesForDeactivatedMarkedAndFlagValues) {
    int32_t o = AddObject();
    CInstance* source = Make(o);
    // Setting the field directly leaves the source in its object's list. The count of 1 at the end
    // is therefore the source alone, and a loaded instance that joined would make it 2.
    source->deactivated = true;
    source->marked = true;
    source->Serialise(buffer.get());
    RValue two = RValue_Real(2);
    // Replaces the word at offset 124 inside the finished record. Loading must turn the 2 into
    // true; a comparison with 1 would give false.
    buffer->Poke(124, BUFFER_S32, &two); // visible saved as 2

    CInstance loaded(0, 0, 0, -1, false);
    buffer->Seek(0, 0);
    loaded.Deserialise(buffer.get(), true);
    EXPECT_TRUE(loaded.deactivated);
    EXPECT_TRUE(loaded.marked);
    EXPECT_TRUE(loaded.visible);
    EXPECT_EQ(loaded.object, Object_Find(o));
    EXPECT_EQ(Object_Find(o)->instances.count, 1) << "a deactivated record joins no list";
}

TEST_F(InstanceSave, SlotCountMismatchWarnsAndKeepsTheBufferInStep) {
    CInstance* source = Filled(AddObject());
    source->Serialise(buffer.get());
    // The marker sits directly behind the record, so reading it back shows where loading stopped.
    RValue marker = RValue_Real(1234);
    buffer->Write(BUFFER_S32, &marker);

    // Lowered after saving, so the record carries more slots than the new instance has room for.
    // The surplus begins with the string "knight", whose length varies, so it has to be read value
    // by value to find the end.
    QFObjectBase_SetInstanceSlotCount(1);
    CInstance narrow(0, 0, 0, -1, false);
    Capture capture;
    tagIConsole* old = Console_Main;
    // The global console points at a local object from here on. It is put back before the first
    // check, and nothing in between returns early, so no later output can reach the capture after
    // its lifetime.
    Console_Main = &capture;
    buffer->Seek(0, 0);
    narrow.Deserialise(buffer.get(), false);
    Console_Main = old;
    EXPECT_NE(capture.text.find("WARNING! game_load variable mismatch - unpredictable results!"),
              std::string::npos);
    EXPECT_EQ(narrow.slots[0].val, 99.0);
    RValue after = RValue_Undefined();
    buffer->Read(BUFFER_S32, &after);
    EXPECT_EQ(after.val, 1234.0) << "the values past the slots were read and dropped";
}

TEST_F(InstanceSave, AssignCopiesStateAndSharesStringsAndArrays) {
    // Kept for the process: the instances' skeletons outlive this test body.
    static SkeletonSprite* const data = TestSkeleton_Make(TestSkeleton_Json(), TestSkeleton_Atlas());
    ASSERT_NE(data, nullptr);
    int32_t o = AddObject();
    CInstance* source = Filled(o);
    RValue element = RValue_Real(5);
    Array_WriteElement(&source->slots[2], &element, 0);
    // The raw pointers are kept to prove sharing: the copy must hold these very objects, not equal
    // ones. Each then counts two references, one from either instance's slot.
    RefString* name = source->slots[1].pRefString;
    RefArray* array = source->slots[2].pRefArray;
    // Clearing the owner sets up the case checked below, where Assign makes the copy's slot the
    // owner of an array that has none.
    array->owner = nullptr;
    source->properties->SetValue(extraId, NO_INDEX, &element);
    source->skeleton = SkeletonInstance_Create(data);
    SkeletonInstance_SetAnimation(source->skeleton, "wave");
    SkeletonInstance_SetSkin(source->skeleton, "red");

    // The copy starts with its own object, its own id and a string in slot 1, so Assign has to
    // replace existing state and not just fill an empty instance.
    CInstance copy(0, 0, 77, AddObject(), true);
    String_MakeValue(&copy.slots[1], "old");
    CInstance::Assign(&copy, source, true);
    EXPECT_EQ(copy.id, source->id);
    EXPECT_EQ(copy.object, Object_Find(o));
    EXPECT_EQ(Object_Find(o)->instances.count, 2);
    EXPECT_EQ(Object_Find(1)->instances.count, 0) << "left its former object's lists";
    EXPECT_EQ(copy.x, source->x);
    EXPECT_EQ(copy.direction, source->direction);
    EXPECT_EQ(copy.Extra().alarm[3], 30);
    EXPECT_EQ(copy.Extra().pathXStart, 7.0f);
    EXPECT_TRUE(copy.timelineRunning);
    EXPECT_EQ(copy.slots[1].pRefString, name);
    EXPECT_EQ(name->refCount, 2);
    EXPECT_EQ(copy.slots[2].pRefArray, array);
    EXPECT_EQ(array->refCount, 2);
    EXPECT_EQ(array->owner, &copy.slots[2]) << "an array without owner takes the copy";
    EXPECT_TRUE(copy.properties->Exists(extraId));
    ASSERT_NE(copy.skeleton, nullptr);
    // The skeleton is duplicated, unlike strings and arrays. The copy gets a separate one set to
    // the same animation and skin, so a later change to one instance's pose leaves the other
    // alone.
    EXPECT_NE(copy.skeleton, source->skeleton);
    EXPECT_EQ(SkeletonInstance_GetAnimation(copy.skeleton, 0), "wave");
    EXPECT_EQ(SkeletonInstance_GetSkin(copy.skeleton), "red");
    // The table slot says where this very object is registered, so it stays the copy's own even
    // though the id was taken over.
    EXPECT_NE(copy.tableSlot, source->tableSlot);
    // instance_copy gives the copy back an id of its own; the path goes on from the same start.
    copy.id = 100099;
    EXPECT_EQ(copy.Extra().pathIndex, source->Extra().pathIndex);
}
