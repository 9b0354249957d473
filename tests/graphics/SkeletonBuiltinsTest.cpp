// The skeleton built-ins called as an instance's code: their defaults and messages on an
// instance whose sprite is a bitmap sprite, and their results on a skeleton sprite's
// instance (animation, attachments, lists).
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Function/Function_Skeleton.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "support/SkeletonFixture.h"

#include <string>

namespace {

// One argument: a real or a text.
struct Arg {
    // The int overload keeps a literal 0 unambiguous: without it, 0 would convert equally well to
    // double and to a null const char*. None of the constructors is explicit, so a braced list can
    // mix numbers and text, as in {"hand", -1}.
    Arg(double v) : real(v) {}
    Arg(int v) : real(v) {}
    Arg(const char* t) : text(t) {}
    double real = 0;
    // Null marks the argument as a real. An empty string is not null, so "" is still passed as
    // text.
    const char* text = nullptr;
};

// Fixture holding one bitmap sprite, one skeleton sprite and one instance in a running room. The
// instance starts with neither sprite; each test picks one with SetSpriteIndex before calling
// built-ins through Shown.
class SkeletonBuiltins : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Empties the function table before the skeleton built-ins are registered, so Call looks
        // names up in a table filled by this set-up.
        Function_FreeAll();
        InitSkeletonFunctions();
        bitmap = Sprite_AddEmpty();
        CSprite* b = Sprite_Data(bitmap);
        b->frameCount = 1;
        b->width = b->height = 4;
        skeleton = Sprite_AddEmpty();
        CSprite* s = Sprite_Data(skeleton);
        s->kind = SPRITE_KIND_SKELETON;
        s->frameCount = kSkeletonFrameCount;
        s->skeletonData = TestSkeleton_Make(TestSkeleton_Json(), TestSkeleton_Atlas());
        // A fatal failure here leaves SetUp at once and the test body is not run, but TearDown
        // still is.
        ASSERT_NE(s->skeletonData, nullptr);
        room.width = 320;
        room.height = 240;
        Run_Room = &room;
        // Set before AddInstance so that numbering starts from the same value in every test.
        Room_InstanceIdCounter = 100000;
        self = room.AddInstance(0, 0, -1);
        // The result is dropped on purpose: this takes away what set-up drew, so later
        // Drawn().empty() checks concern the built-ins alone.
        Drawn();
    }
    void TearDown() override {
        // The instances go first, while Run_Room and the sprites they may use are still there.
        room.DeleteActiveInstances();
        Run_Room = nullptr;
        Sprite_FreeAll();
        Function_FreeAll();
        DrawTest::TearDown();
    }
    // Calls the built-in as `self`; the result (released by the caller with Release).
    RValue Call(const char* name, std::initializer_list<Arg> args) {
        std::vector<RValue> values;
        for (const Arg& a : args) {
            // Starts as a real, 0 for a text argument, and becomes a string only when text is set.
            // The vector's copy is the one released after the call, so each value is released
            // once.
            RValue v = RValue_Real(a.real);
            if (a.text != nullptr) String_MakeValue(&v, a.text);
            values.push_back(v);
        }
        // Pointers are collected in a second pass because push_back can move the elements of
        // values, which would leave earlier pointers dangling.
        std::vector<RValue*> pointers;
        for (RValue& v : values)
            pointers.push_back(&v);
        int index = -1;
        // EXPECT rather than ASSERT, since ASSERT macros need a function returning void.
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result = RValue_Undefined();
        Builtin_CallByIndex(self, self, &result, static_cast<int>(values.size()), index,
                            pointers.data());
        for (RValue& v : values)
            RValue_Release(v);
        return result;
    }
    // "real <n>", "text <t>", "no text" or "other".
    std::string Shown(const char* name, std::initializer_list<Arg> args) {
        // Reals are cut to an int, so 2.7 would show as "real 2". A string without a string
        // reference shows as "no text", while an empty one shows as "text " with its trailing
        // space. The characters are copied into shown before the value is released.
        RValue r = Call(name, args);
        std::string shown = "other";
        if (r.Kind() == VALUE_REAL)
            shown = "real " + std::to_string(static_cast<int>(r.val));
        else if (r.Kind() == VALUE_STRING)
            shown = r.pRefString == nullptr
                        ? "no text"
                        : "text " + std::string(r.pRefString->text != nullptr ? r.pRefString->text : "");
        RValue_Release(r);
        return shown;
    }

    CRoom room;
    CInstance* self = nullptr;
    int32_t bitmap = -1, skeleton = -1;
};

TEST_F(SkeletonBuiltins, OnABitmapSpriteEachGivesItsDefault) {
    self->SetSpriteIndex(bitmap);
    // A non-zero fraction, so that a built-in resetting the image index to 0 would be noticed at
    // the end.
    self->imageIndex = 0.5f;
    const int32_t list = DS_ListCreate();
    const double b = bitmap;
    const struct {
        const char* name;
        std::initializer_list<Arg> args;
        const char* shown;
        const char* error; // "" none
    } cases[] = {
        {"skeleton_animation_set", {"walk"}, "real 0", ""},
        {"skeleton_animation_set_ext", {"walk", 1}, "real -1", ""},
        {"skeleton_animation_get", {}, "no text", ""},
        {"skeleton_animation_get_ext", {1}, "no text", ""},
        {"skeleton_animation_get_duration", {"walk"}, "real 0", ""},
        {"skeleton_animation_clear", {0}, "real 0", ""},
        {"skeleton_animation_mix", {"walk", "wave", 0.5}, "real -1", ""},
        {"skeleton_skin_set", {"red"}, "real -1", ""},
        {"skeleton_skin_get", {}, "no text", ""},
        {"skeleton_attachment_set", {"hand", -1}, "real -1", ""},
        {"skeleton_attachment_get", {"hand"}, "no text", ""},
        {"skeleton_attachment_create", {"x", b, 0, 0, 0, 1, 1, 0}, "real -1", ""},
        {"skeleton_collision_draw_set", {1}, "real -1", ""},
        {"skeleton_bone_data_get", {"arm", 0}, "real -1", ""},
        {"skeleton_bone_state_set", {"arm", 0}, "real -1", ""},
        {"draw_skeleton", {b, "", "", 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1}, "real -1", ""},
        {"draw_skeleton_time", {b, "", "", 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1}, "real -1", ""},
        {"draw_skeleton_collision", {b, "", 0, 0, 0, 1, 1, 0, 0}, "real -1", ""},
        {"skeleton_animation_list", {b, static_cast<double>(list)}, "real -1",
         "skeleton_animation_list: Sprite is not a Skeleton"},
        {"skeleton_skin_list", {b, static_cast<double>(list)}, "real -1",
         "skeleton_skin_list: Sprite is not a Skeleton"},
        {"skeleton_slot_data", {b, static_cast<double>(list)}, "real -1",
         "skeleton_slot_map: Sprite is not a Skeleton"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so an error from one row cannot satisfy or fail the next.
        ClearErrors();
        EXPECT_EQ(Shown(c.name, c.args), c.shown) << c.name;
        if (c.error[0] == '\0') {
            EXPECT_FALSE(Error_Occurred) << c.name << ": " << LastError();
        } else {
            EXPECT_NE(LastError().find(c.error), std::string::npos) << c.name;
            // The message must be reported as an ordinary error, not a fatal one.
            EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << c.name;
        }
        EXPECT_TRUE(Drawn().empty()) << c.name;
    }
    EXPECT_FLOAT_EQ(self->imageIndex, 0.5f) << "image_index left alone";
    // The three list built-ins were given this list and must have added nothing to it.
    EXPECT_EQ(DS_GetList(list)->Size(), 0);
}

// The steps build on each other: each setter is followed by a getter that reads the state it left,
// so their order matters.
TEST_F(SkeletonBuiltins, OnASkeletonInstanceTheyReachItsState) {
    self->SetSpriteIndex(skeleton);
    // Starts away from 0 so the check after skeleton_animation_set can show that the call resets
    // it.
    self->imageIndex = 7;
    EXPECT_EQ(Shown("skeleton_animation_get", {}), "text walk");
    EXPECT_EQ(Shown("skeleton_animation_set", {"wave"}), "real 1");
    EXPECT_FLOAT_EQ(self->imageIndex, 0);
    EXPECT_EQ(Shown("skeleton_animation_get", {}), "text wave");
    EXPECT_EQ(Shown("skeleton_animation_set_ext", {"reach", 1}), "real 1");
    EXPECT_EQ(Shown("skeleton_animation_get_ext", {1}), "text reach");
    // Asked by name while "wave" and "reach" are the ones set, so the length does not depend on
    // what is playing.
    EXPECT_EQ(Shown("skeleton_animation_get_duration", {"walk"}), "real 2");
    EXPECT_EQ(Shown("skeleton_skin_set", {"red"}), "real 1");
    EXPECT_EQ(Shown("skeleton_skin_get", {}), "text red");
    EXPECT_EQ(Shown("skeleton_attachment_get", {"hand"}), "text hand");
    // A real that names no sprite clears the slot.
    EXPECT_EQ(Shown("skeleton_attachment_set", {"hand", -1}), "real 1");
    // A cleared slot gives an empty string, unlike the "no text" a bitmap sprite gives.
    EXPECT_EQ(Shown("skeleton_attachment_get", {"hand"}), "text ");
    EXPECT_EQ(Shown("skeleton_attachment_set", {"hand", "hand"}), "real 1");
    EXPECT_EQ(Shown("skeleton_attachment_get", {"hand"}), "text hand");
    EXPECT_EQ(Shown("skeleton_collision_draw_set", {1}), "real 1");
    EXPECT_TRUE(self->GetSkeletonInstance()->drawCollision);
    EXPECT_EQ(Shown("skeleton_bone_data_get", {"leg", static_cast<double>(DS_MapCreate())}),
              "real 0");

    // Lists: names appended in order; a list that does not exist is reported.
    const int32_t list = DS_ListCreate();
    const double s = skeleton;
    // The answer is -1 on success too, the same as on failure, so the list's contents are what
    // prove the call worked.
    EXPECT_EQ(Shown("skeleton_animation_list", {s, static_cast<double>(list)}), "real -1");
    CDS_List* l = DS_GetList(list);
    // Fatal on a wrong size, because items 0 and 2 are read next.
    ASSERT_EQ(l->Size(), 3);
    EXPECT_STREQ(String_GetText(l->GetItem(0)), "walk");
    EXPECT_STREQ(String_GetText(l->GetItem(2)), "reach");
    EXPECT_EQ(Shown("skeleton_skin_list", {s, static_cast<double>(list)}), "real -1");
    // The list is not emptied between calls: 3 animations plus 2 skins make 5, and the slot call
    // below adds 3 more for 8.
    EXPECT_EQ(l->Size(), 5);
    EXPECT_EQ(Shown("skeleton_slot_data", {s, static_cast<double>(list)}), "real -1");
    EXPECT_EQ(l->Size(), 8);
    ClearErrors();
    EXPECT_EQ(Shown("skeleton_animation_list", {s, 999}), "real -1");
    EXPECT_NE(LastError().find("Data structure with index does not exist."), std::string::npos);

    // draw_skeleton of a skeleton sprite draws (the page has no texture here: nothing
    // reaches the device) and answers -1.
    EXPECT_EQ(Shown("draw_skeleton", {s, "walk", "", 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1}), "real -1");
}

} // namespace
