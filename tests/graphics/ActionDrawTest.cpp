// The drawing actions through the registry: corners made relative to the calling instance,
// the gradients' corner colours, the health bar's colour menus and the reports of missing
// resources, read back from the recording device.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Code/Code_Error.h"
#include "Function/Function_Action.h"
#include "Function/Function_Math.h"
#include "Graphics/Graphics_Text.h"
#include "Object/Object_Class.h"
#include "Object/Object_Event.h"
#include "Object/Object_Instance.h"
#include "Object/Object_ScriptBase.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Step.h"

#include <memory>
#include <string>

namespace {

using gfx::Primitive;

// Calls drawing actions by their registered names, as a game would, and checks the vertices that
// reach a recording device. The fixture holds one instance at (100, 50), whose position is added
// to coordinates while argument_relative is on. Act and ActOn look up and call an action, and
// DrawnBytes, Only16 and Only24 collect what it drew since the last look. Text is checked by
// drawing the expected string directly and comparing the bytes. Score, lives, health and the
// relative flag are globals, so their values carry over from one call to the next.
constexpr uint32_t kActionRed = 0x0000FF, kActionLime = 0x00FF00, kActionBlue = 0xFF0000;

// Sets up a registry that holds the action functions and an instance to call them on. Teardown
// undoes this in an order that lets the instance go while the object tables still exist.
class ActionDraw : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Clears functions left in the registry, so that names and indices come from the action
        // set alone.
        Function_FreeAll();
        InitActionFunctions();
        Object_InitAll();
        // The slot count is set before the instance is created and goes back to 0 only after the
        // instance is gone.
        QFObjectBase_SetInstanceSlotCount(4);
        // The position gives different offsets for x and y, so a swapped pair would show in the
        // relative tests.
        self = std::make_unique<CInstance>(100.0f, 50.0f, 100001, -1, false);
        // Reports are kept in Error_Last instead of opening a dialog, which would wait for a user.
        Error_ShowDialogs = false;
        // Drops an earlier test's report, so that LastReport can only find one made by this test.
        Error_Last = RefString_ReleasePtr(Error_Last);
        argument_relative = false;
        Run_Health = 100;
    }
    void TearDown() override {
        argument_relative = false;
        Run_Health = 100;
        self.reset();
        QFObjectBase_SetInstanceSlotCount(0);
        Object_FreeAll();
        Error_Last = RefString_ReleasePtr(Error_Last);
        Error_ShowDialogs = true;
        Function_FreeAll();
        DrawTest::TearDown();
    }
    // Calls an action with real arguments on the instance.
    void Act(const char* name, std::initializer_list<double> reals) {
        std::vector<RValue> args;
        for (double r : reals)
            args.push_back(RValue_Real(r));
        ActOn(name, args);
    }
    // Calls an action with the given values (released afterwards) on the instance.
    void ActOn(const char* name, std::vector<RValue> args) {
        // Stays -1 for an unknown name; the check records the failure.
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue*> pointers;
        // The pointers refer to the elements of args, so the vector must not grow from here until
        // the call is over.
        for (RValue& v : args)
            pointers.push_back(&v);
        RValue result = RValue_Undefined();
        // The same instance is passed in both places, so an action that looks at either one finds
        // the position (100, 50).
        Builtin_CallByIndex(self.get(), self.get(), &result, static_cast<int>(args.size()), index,
                            pointers.data());
        RValue_Release(result);
        // ActOn owns the values it is given. Texts made by Text() hold a reference that is given
        // up here, so callers must not use them again.
        for (RValue& v : args)
            RValue_Release(v);
    }
    static RValue Text(const char* text) {
        RValue v;
        String_MakeValue(&v, text);
        return v;
    }
    // The vertices of everything drawn since the last look.
    std::vector<uint8_t> DrawnBytes() {
        // Joins the vertex bytes of all draws in order. Looking also empties the record, so a
        // result that is needed later has to be kept before anything else is drawn.
        std::vector<uint8_t> all;
        for (const gfx::RecordedDraw& d : Drawn())
            all.insert(all.end(), d.vertices.begin(), d.vertices.end());
        return all;
    }
    // What the text layer draws for `text` at (x, y).
    std::vector<uint8_t> Expected(float x, float y, std::string text) {
        // Really draws, on the same device, so the action's own output must be collected before
        // this is called. The text is taken by value because the layer gets a writable buffer.
        Graphics_DrawText(x, y, text.data(), -1, -1);
        return DrawnBytes();
    }
    // The newest report's whole text (with its object and event lines).
    std::string LastReport() const {
        // Gives an empty text when there is no report, so a search in it simply finds nothing.
        return Error_Last != nullptr && Error_Last->text != nullptr ? Error_Last->text : "";
    }

    std::unique_ptr<CInstance> self;
};

TEST_F(ActionDraw, RectangleCornersFollowTheInstanceWhileRelative) {
    Draw_SetColour(kActionBlue);
    // Draw colours keep red in the lowest byte, but vertex words are alpha, red, green, blue from
    // the top: 0xFF0000 becomes 0xFF0000FF with full alpha.
    const uint32_t c = 0xFF0000FFu;
    // The far corner is inclusive: 9 covers pixel 9, so the edge lies at 10.
    Act("action_draw_rectangle", {0, 0, 9, 9, 0});
    ExpectVertices(Only24(Primitive::TriangleList),
                   {{0, 0, c}, {10, 0, c}, {10, 10, c}, {10, 10, c}, {0, 10, c}, {0, 0, c}});
    argument_relative = true;
    Act("action_draw_rectangle", {0, 0, 9, 9, 0});
    ExpectVertices(
        Only24(Primitive::TriangleList),
        {{100, 50, c}, {110, 50, c}, {110, 60, c}, {110, 60, c}, {100, 60, c}, {100, 50, c}});
    // Outline for a fifth argument above 0: a strip and the corner points.
    Act("action_draw_rectangle", {0, 0, 9, 9, 0.25});
    // The outline comes as two draws, and the assertion on their number protects the index below.
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].type, Primitive::LineStrip);
}

TEST_F(ActionDraw, GradientsPutTheirColoursOnTheirSides) {
    const uint32_t r = 0xFFFF0000u, b = 0xFF0000FFu;
    Act("action_draw_gradient_hor", {0, 0, 9, 19, kActionRed, kActionBlue});
    // The fan goes round the four corners and returns to the first. Left corners take the first
    // colour and right ones the second, and the far edges lie 1.01 past the given 9 and 19.
    ExpectVertices(Only24(Primitive::TriangleFan),
                   {{0, 0, r}, {10.01f, 0, b}, {10.01f, 20.01f, b}, {0, 20.01f, r}, {0, 0, r}});
    Act("action_draw_gradient_vert", {0, 0, 9, 19, kActionRed, kActionBlue});
    // The same corners as before, with the first colour now on the two upper ones.
    ExpectVertices(Only24(Primitive::TriangleFan),
                   {{0, 0, r}, {10.01f, 0, r}, {10.01f, 20.01f, b}, {0, 20.01f, b}, {0, 0, r}});
    argument_relative = true;
    Act("action_draw_gradient_vert", {0, 0, 9, 19, kActionRed, kActionBlue});
    std::vector<PrimitiveVertex> v = Only24(Primitive::TriangleFan);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_FLOAT_EQ(v[0].x, 100);
    EXPECT_FLOAT_EQ(v[0].y, 50);
}

TEST_F(ActionDraw, LinesAndEllipsesTakeRelativeCorners) {
    Draw_SetColour(kActionRed);
    const uint32_t r = 0xFFFF0000u;
    argument_relative = true;
    Act("action_draw_line", {0, 0, 10, 20});
    // Both ends get the instance's position and one pixel more: 0 + 100 + 1 = 101 and 20 + 50 + 1
    // = 71.
    ExpectVertices(Only16(Primitive::LineList), {{101, 51, r}, {111, 71, r}});
    // The ellipse (90, 45)-(110, 55), offset by a pixel: its centre at (101, 51).
    Act("action_draw_ellipse_gradient", {-10, -5, 10, 5, kActionLime, kActionBlue});
    // The fill arrives as separate triangles that begin at the centre, so vertex 0 shows the
    // centre's colour and vertex 1 the rim's.
    std::vector<DrawV16> fan = Only16(Primitive::TriangleList);
    ASSERT_FALSE(fan.empty());
    EXPECT_FLOAT_EQ(fan[0].x, 101);
    EXPECT_FLOAT_EQ(fan[0].y, 51);
    EXPECT_EQ(fan[0].colour, 0xFF00FF00u) << "the centre takes the first colour";
    EXPECT_EQ(fan[1].colour, 0xFF0000FFu);
    Act("action_draw_ellipse", {-10, -5, 10, 5, 1});
    EXPECT_FALSE(Only16(Primitive::LineStrip).empty()) << "an outline for 1";
    Act("action_draw_ellipse", {-10, -5, 10, 5, 0});
    EXPECT_FALSE(Only16(Primitive::TriangleList).empty()) << "filled for 0";
}

TEST_F(ActionDraw, TextActionsDrawTheirTextsThroughTheTextLayer) {
    // An escaped mark stays one "#" on one line: the text is rewritten once, by the layer.
    ActOn("action_draw_text", {Text("a\\#b"), RValue_Real(5), RValue_Real(6)});
    // Kept before Expected draws, which would otherwise mix its own vertices into this result.
    const std::vector<uint8_t> escaped = DrawnBytes();
    ASSERT_FALSE(escaped.empty());
    const std::vector<uint8_t> once = Expected(5, 6, "a\\#b");
    const std::vector<uint8_t> broken = Expected(5, 6, "a#b");
    EXPECT_EQ(escaped, once);
    // Shows that the comparison above can tell the two readings of the mark apart.
    EXPECT_NE(escaped, broken) << "a break would differ";

    Run_Score = 15;
    Run_Lives = 3;
    argument_relative = true;
    ActOn("action_draw_score", {RValue_Real(10), RValue_Real(20), Text("Points: ")});
    const std::vector<uint8_t> score = DrawnBytes();
    // The caption and the number are joined into one text, and the position is relative: (10, 20)
    // becomes (110, 70).
    EXPECT_EQ(score, Expected(110, 70, "Points: 15"));
    ActOn("action_draw_life", {RValue_Real(0), RValue_Real(0), Text("Men ")});
    const std::vector<uint8_t> lives = DrawnBytes();
    EXPECT_EQ(lives, Expected(100, 50, "Men 3"));
    argument_relative = false;
    ActOn("action_draw_variable", {RValue_Real(2.5), RValue_Real(0), RValue_Real(0)});
    const std::vector<uint8_t> variable = DrawnBytes();
    const RValue number = RValue_Real(2.5);
    // The expected text comes from the runner's own number formatting, so the test doesn't fix how
    // 2.5 is printed. The buffer belongs to the caller and is freed after Expected has copied it.
    char* printed = Value_ToNewText(&number);
    EXPECT_EQ(variable, Expected(0, 0, printed));
    MemoryManager::Free(printed);
    // The fixture resets only the health and the relative flag, so score and lives are put back
    // here.
    Run_Score = 0;
    Run_Lives = -1;
}

TEST_F(ActionDraw, ColourActionsSetTheDrawColour) {
    Act("action_color", {kActionLime});
    // The colour reads back with full alpha added: 0x00FF00 gives 0xFF00FF00.
    EXPECT_EQ(Draw_GetColour(), 0xFF000000u | kActionLime);
    Act("action_colour", {kActionBlue});
    EXPECT_EQ(Draw_GetColour(), 0xFF000000u | kActionBlue);
}

// The rectangles of a health bar: {outline, left, top, colour word}.
struct ActionBarRect {
    bool outline;
    float left, top, right;
    uint32_t colour;
};

TEST_F(ActionDraw, HealthBarTakesItsColoursFromTheMenus) {
    // A full bar over a back gives four rectangles: back, border, bar and the bar's border.
    // Without a back or without health one pair is missing, which leaves two.
    struct {
        int back, bar;
        double health;
        size_t rects;
        uint32_t backWord, barWord;
    } cases[] = {
        {11, 0, 100, 4, 0xFFFF0000u, 0xFF00FF00u},  // red back; full: the maximum, green
        {11, 0, 0, 2, 0xFFFF0000u, 0},              // no health: back and border only
        {0, 12, 100, 2, 0, 0xFFFF0000u},            // no back; bar 12: plain red
        {14, 17, 100, 4, 0xFF0000FFu, 0xFF00FFFFu}, // blue back; bar 17: aqua
        {99, 2, 100, 4, 0xFF000000u, 0xFF000000u},  // unknown back and bar 2: black
        {4, 1, 100, 4, 0xFFFFFFFFu, 0xFFFFFFFFu},   // white; black .. gray .. white
    };
    for (const auto& c : cases) {
        Run_Health = c.health;
        Act("action_draw_health", {0, 0, 100, 10, double(c.back), double(c.bar)});
        std::vector<ActionBarRect> rects;
        for (const gfx::RecordedDraw& d : Drawn()) {
            std::vector<PrimitiveVertex> v = Vertices<PrimitiveVertex>(d);
            // Rectangles are the draws with five vertices, four corners and the first again; other
            // draws are skipped.
            if (v.size() != 5) continue;
            rects.push_back({d.type == Primitive::LineStrip, v[0].x, v[0].y, v[2].x, v[0].colour});
        }
        ASSERT_EQ(rects.size(), c.rects) << c.back << "/" << c.bar;
        EXPECT_TRUE(rects[1].outline) << "the border is always drawn";
        EXPECT_EQ(rects[1].colour, 0xFF000000u);
        if (c.back != 0) {
            EXPECT_EQ(rects[0].colour, c.backWord) << c.back;
        }
        if (c.health > 0) {
            // The bar is the last filled rectangle, just before its border: index 2 of four, or
            // index 0 of two when there is no back.
            EXPECT_EQ(rects[c.rects - 2].colour, c.barWord) << c.bar;
        }
    }
}

TEST_F(ActionDraw, MissingResourcesAreReportedAndNothingIsDrawn) {
    // No sprite is loaded under 4321, so the action has to report it and return.
    Act("action_draw_sprite", {4321, 0, 0, -1});
    EXPECT_NE(LastReport().find("\nTrying to draw a non-existing sprite.\n"), std::string::npos);
    Act("action_draw_background", {4321, 0, 0, 1});
    EXPECT_NE(LastReport().find("\nTrying to draw a non-existing background.\n"),
              std::string::npos);
    Act("action_draw_life_images", {0, 0, 4321}); // quietly nothing
    // Nothing was looked at since the start of the test, so this covers all three calls at once.
    EXPECT_TRUE(Drawn().empty());
}

} // namespace
