// The display and window built-ins, called through the registry as game code calls them.
#include "GraphicsFixture.h"

#include "Code/Code_Function.h"
#include "Function/Function_Display.h"
#include "Graphics_API/Window_Operations.h"

#include <cstring>

namespace {

// Drives each built-in by its registered name through the registry, then checks three things: the
// value it returned, the globals it changed, and what the fake host was told. Every test begins
// with a registry filled only by the calls in SetUp and ends with it emptied again.
class DisplayBuiltinsTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        // The registry is emptied first because RegistrationOrderAndCounts expects an exact total
        // and rising indices; entries left from elsewhere would break both.
        Function_FreeAll();
        // The order of these four calls decides the indices, and that same test checks it.
        InitDisplayFunctions_Modes();
        InitDisplayFunctions_Methods();
        InitDisplayFunctions_Window();
        InitDisplayFunctions_SwfAntialias();
        StartUp();
    }
    void TearDown() override {
        // The last result may still hold a string or an array, so it is released before the rest
        // is torn down.
        RValue_Release(result);
        Function_FreeAll();
        GraphicsTest::TearDown();
    }

    // Calls a built-in by name with real arguments (a string for text ones).
    RValue& Call(const char* name, std::initializer_list<double> reals = {},
                 const char* text = nullptr) {
        int index = -1;
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // a reference.
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        std::vector<RValue> values;
        for (double r : reals) values.push_back(RValue_Real(r));
        if (text != nullptr) {
            // The slot is a valid undefined value before String_MakeValue writes to it. The text
            // always comes after the reals.
            values.push_back(RValue_Undefined());
            String_MakeValue(&values.back(), text);
        }
        std::vector<RValue*> pointers;
        // Pointers are taken only once the vector has stopped growing, because a push_back may
        // move the elements and leave earlier pointers dangling.
        for (RValue& v : values) pointers.push_back(&v);
        Builtin_CallByIndex(nullptr, nullptr, &result, static_cast<int>(values.size()), index,
                            pointers.data());
        for (RValue& v : values) RValue_Release(v);
        // This refers to the shared member, so the next Call overwrites what the caller sees. Read
        // a string or array before calling again.
        return result;
    }
    // Returns a copy of the number, so unlike the reference from Call it stays valid across later
    // calls.
    double Real(const char* name, std::initializer_list<double> reals = {}) {
        RValue& r = Call(name, reals);
        EXPECT_EQ(r.Kind(), VALUE_REAL) << name;
        return r.val;
    }

    RValue result = RValue_Undefined();
};

TEST_F(DisplayBuiltinsTest, ConstantAnswersInEveryState) {
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        double expected;
    } cases[] = {
        {"display_get_orientation", {}, 0},    {"window_get_visible", {}, 1},
        {"window_get_showborder", {}, 0},      {"window_get_showicons", {}, 0},
        {"window_get_stayontop", {}, 0},       {"window_get_sizeable", {}, 0},
    };
    // The first round runs windowed, the second after the switch to fullscreen at the end of the
    // loop. The second round also shows that the setters of the first had no effect:
    // window_get_visible must still be 1 after window_set_visible was given 0.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) EXPECT_EQ(Real(c.name, c.args), c.expected) << c.name;
        // Setters that do nothing leave everything as it was.
        Call("window_set_stayontop", {1});
        Call("window_set_visible", {0});
        Call("window_set_showborder", {0});
        Call("window_set_sizeable", {1});
        Call("window_default");
        Call("window_view_mouse_set", {0, 1, 2});
        Call("window_views_mouse_set", {1, 2});
        EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
        Window_SetFullscreen(true);
        Graphics_FrameTick();
    }
}

TEST_F(DisplayBuiltinsTest, ScreenQueries) {
    // The 24-bit mode must be reported below as a depth of 32.
    host->monitors[0].current = display::Mode{1024, 768, 24, 75};
    EXPECT_EQ(Real("display_get_width"), 1024);
    EXPECT_EQ(Real("display_get_height"), 768);
    EXPECT_EQ(Real("display_get_colordepth"), 32);
    EXPECT_EQ(Real("display_get_frequency"), 75);
    host->SetGlobalMouse(12, 34);
    EXPECT_EQ(Real("display_mouse_get_x"), 12);
    EXPECT_EQ(Real("display_mouse_get_y"), 34);
    Call("display_mouse_set", {56, 78});
    EXPECT_EQ(host->mouseX, 56);
    // Without focus the request to move the pointer is ignored, so x stays at 56 and does not
    // become 1.
    MainWindow.focus = false;
    Call("display_mouse_set", {1, 1});
    EXPECT_EQ(host->mouseX, 56);
}

TEST_F(DisplayBuiltinsTest, ModeSwitchesResetTheDevice) {
    host->modes[0] = {{1024, 768, 32, 60}, {800, 600, 32, 60}};
    // Resets are counted from here, so those made by StartUp do not matter.
    size_t resets = Count("ResetBackBuffer");
    // The arguments are width, height, frequency and depth. Testing a mode must not reset the
    // device.
    EXPECT_EQ(Real("display_test_all", {800, 600, 60, 32}), 1);
    EXPECT_EQ(Real("display_test_all", {800, 600, 75, 32}), 0);
    EXPECT_EQ(Count("ResetBackBuffer"), resets);
    EXPECT_EQ(Real("display_set_all", {640, 480, 60, 32}), 0);
    EXPECT_EQ(Real("display_set_size", {800, 600}), 1);
    EXPECT_EQ(Real("display_set_colordepth", {16}), 0);
    EXPECT_EQ(Real("display_set_frequency", {60}), 1);
    // All four setters reset the back buffer, including the two that returned 0 because no listed
    // mode matched (640 x 480, and 16 bits).
    EXPECT_EQ(Count("ResetBackBuffer"), resets + 4);
    EXPECT_EQ(Display_GetScreenWidth(), 800);
}

TEST_F(DisplayBuiltinsTest, DisplayResetTakesTheLowByteAndWaitsAFrame) {
    // 264 has the low byte 8, which gives 8 samples and swap effect 1. The later call with 3 gives
    // no multisampling and swap effect 3. The second argument is the vsync switch.
    Call("display_reset", {256 + 8, 1});
    EXPECT_EQ(result.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(GraphicsDevice.multisampleType, 8);
    EXPECT_EQ(GraphicsDevice.savedSwapEffect, 1);
    EXPECT_TRUE(GraphicsDevice.vsync);
    // The call only stores the settings and starts the countdown; the next frame tick does the
    // reset with them.
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    Graphics_FrameTick();
    EXPECT_EQ(Count("ResetBackBuffer 640 480 8 24"), 1u);
    Call("display_reset", {3, 0});
    EXPECT_EQ(GraphicsDevice.multisampleType, 0);
    EXPECT_EQ(GraphicsDevice.savedSwapEffect, 3);
    EXPECT_FALSE(GraphicsDevice.vsync);
}

TEST_F(DisplayBuiltinsTest, VertexBufferMethodAndAlternateSync) {
    // The cases depend on their order, since a value outside 0 to 2 keeps the previous one: 5
    // reads back as 2 after 2, but as 0 after 0. The setter returns 0 either way.
    struct Case {
        double set;
        double expected;
    } cases[] = {{1, 1}, {2, 2}, {5, 2}, {-1, 2}, {0, 0}, {5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Real("display_set_windows_vertex_buffer_method", {c.set}), 0);
        EXPECT_EQ(Real("display_get_windows_vertex_buffer_method"), c.expected) << c.set;
    }
    EXPECT_EQ(Real("display_get_windows_alternate_sync"), 0);
    EXPECT_EQ(Real("display_set_windows_alternate_sync", {1}), 0);
    EXPECT_EQ(Real("display_get_windows_alternate_sync"), 1);
    // The getter answers 1 at once, but the device fields checked below are read only after the
    // frame tick has done the reset.
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    Graphics_FrameTick();
    EXPECT_EQ(GraphicsDevice.backBufferCount, 2);
    EXPECT_EQ(GraphicsDevice.swapEffect, 5);
    EXPECT_EQ(GraphicsDevice.interval, 1u);
}

TEST_F(DisplayBuiltinsTest, SwfAntialiasLevelIsClamped) {
    struct Case {
        double set;
        double expected;
    } cases[] = {{3, 1}, {-1, 0}, {0.25, 0.25}, {1, 1}};
    EXPECT_EQ(Real("draw_get_swf_aa_level"), 1);
    for (const Case& c : cases) {
        Call("draw_set_swf_aa_level", {c.set});
        EXPECT_EQ(Real("draw_get_swf_aa_level"), c.expected);
    }
    // Changing the level does not turn antialiasing on; only the separate switch does.
    EXPECT_FALSE(VectorSprite_AntialiasEnabled);
    Call("draw_enable_swf_aa", {1});
    EXPECT_TRUE(VectorSprite_AntialiasEnabled);
}

TEST_F(DisplayBuiltinsTest, ColoursAreStoredOpaqueAndReadWithoutAlpha) {
    // The top byte is dropped on reading, so 0x12345678 comes back as 0x345678, and -1, with all
    // bits set, as 0xFFFFFF. The third case sets with one spelling and reads with the other, so
    // both must share one value.
    struct Case {
        const char* setter;
        const char* getter;
        double set;
        double expected;
    } cases[] = {
        {"window_set_colour", "window_get_colour", 255, 255},
        {"window_set_color", "window_get_color", 0x12345678, 0x345678},
        {"window_set_colour", "window_get_color", 0xFFFFFF, 0xFFFFFF},
        {"window_set_colour", "window_get_colour", -1, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        Call(c.setter, {c.set});
        EXPECT_EQ(Real(c.getter), c.expected) << c.set;
    }
}

TEST_F(DisplayBuiltinsTest, CursorConstants) {
    Graphics_GameSettings.cursorVisible = true;
    // The order matters for 5: it is stored and read back, but has no shape, so the host keeps
    // SizeAll from the case before.
    struct Case {
        double set;
        double expected;
        display::Cursor shown;
    } cases[] = {
        {-22, -22, display::Cursor::SizeAll}, {5, 5, display::Cursor::SizeAll},
        {-3, -3, display::Cursor::Cross},     {-15, -15, display::Cursor::No},
        {-21, -21, display::Cursor::Hand},    {-1, -1, display::Cursor::None},
        {0, 0, display::Cursor::Arrow},       {-23, -23, display::Cursor::Arrow},
    };
    for (const Case& c : cases) {
        Call("window_set_cursor", {c.set});
        EXPECT_EQ(Real("window_get_cursor"), c.expected);
        EXPECT_EQ(host->cursor, c.shown) << c.set;
    }
    // With the cursor option off only the constant is kept.
    Graphics_GameSettings.cursorVisible = false;
    Call("window_set_cursor", {-4});
    EXPECT_EQ(Real("window_get_cursor"), -4);
    // Arrow is left over from the last case of the loop.
    EXPECT_EQ(host->cursor, display::Cursor::Arrow);
}

TEST_F(DisplayBuiltinsTest, CaptionAndFullscreen) {
    Call("window_set_caption", {}, "Ünïcode title");
    EXPECT_EQ(host->title, "Ünïcode title");
    RValue& caption = Call("window_get_caption");
    // Stops the test here if the kind is wrong, before the value is read as text.
    ASSERT_EQ(caption.Kind(), VALUE_STRING);
    EXPECT_STREQ(String_GetText(&caption), "Ünïcode title");
    EXPECT_EQ(Real("window_get_fullscreen"), 0);
    Call("window_set_fullscreen", {1});
    EXPECT_EQ(Real("window_get_fullscreen"), 1);
    // The getter already reports fullscreen although the reset is still pending, and the windowed
    // width has been saved.
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    EXPECT_EQ(MainWindow.savedWidth, 640);
}

TEST_F(DisplayBuiltinsTest, WindowPlaceAndSize) {
    EXPECT_EQ(Real("window_get_width"), 640);
    EXPECT_EQ(Real("window_get_height"), 480);
    Call("window_set_position", {100, 50});
    EXPECT_EQ(Real("window_get_x"), 100);
    EXPECT_EQ(Real("window_get_y"), 50);
    // The position names the client area, so the outer frame starts 8 further left and 31 higher.
    EXPECT_EQ(host->outerRect.x, 100 - 8);
    EXPECT_EQ(host->outerRect.y, 50 - 31);
    Call("window_center");
    // The outer size is 640 + 8 + 8 = 656 by 480 + 31 + 8 = 519. Centred on 1024 x 768 that gives
    // 184 and 124, the latter rounded down by integer division.
    EXPECT_EQ(host->outerRect.x, (1024 - 656) / 2);
    EXPECT_EQ(host->outerRect.y, (768 - 519) / 2);
    // A zero or negative side and an unchanged size schedule nothing. A real change starts a
    // countdown of 10.
    struct Case {
        double w, h;
        int32_t countdown;
    } cases[] = {{0, 100, 0}, {100, -1, 0}, {640, 480, 0}, {320, 240, 10}};
    for (const Case& c : cases) {
        Call("window_set_size", {c.w, c.h});
        EXPECT_EQ(MainWindow.resetCountdown, c.countdown) << c.w << "x" << c.h;
    }
    EXPECT_EQ(MainWindow.requestedWidth, 320);
    MainWindow.resetCountdown = 1; // a reset already due is not delayed
    Call("window_set_size", {400, 300});
    EXPECT_EQ(MainWindow.resetCountdown, 1);
    Call("window_set_rectangle", {10, 20, 300, 200});
    EXPECT_TRUE(MainWindow.userResized);
    EXPECT_EQ(Real("window_get_x"), 10);
    Call("window_set_max_width", {800});
    Call("window_set_max_height", {600});
    Call("window_set_min_height", {100});
    // Limits are given for the client area and stored for the outer window: 800 + 16, 600 + 39 and
    // 100 + 39. The rectangle's y holds the minimum height.
    EXPECT_EQ(host->limits.width, 816);
    EXPECT_EQ(host->limits.height, 639);
    EXPECT_EQ(host->limits.y, 139);
}

TEST_F(DisplayBuiltinsTest, VisibleRectsCoverEachMonitor) {
    display::Monitor second;
    second.bounds = display::Rect{1024, 0, 800, 600};
    second.workArea = display::Rect{1024, 0, 800, 560};
    host->monitors.push_back(second);
    // The arguments are left, top, right and bottom. Each monitor yields eight numbers: the
    // visible part's corners, then the monitor area's corners. The second part ends at 560, not
    // 700, because the work area cuts it off.
    RValue& r = Call("window_get_visible_rects", {1000, 100, 1100, 700});
    ASSERT_EQ(r.Kind(), VALUE_ARRAY);
    ASSERT_EQ(r.pRefArray->rowCount, 1);
    ASSERT_EQ(r.pRefArray->rows[0].length, 16);
    const RValue* v = r.pRefArray->rows[0].items;
    double expected[16] = {1000, 100, 1024, 700, 0, 0, 1024, 768,
                           1024, 100, 1100, 560, 1024, 0, 1824, 560};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(v[i].val, expected[i]) << i;
    // A rectangle that touches no monitor still gives an entry per monitor, with a zero visible
    // part; item 6 is the first monitor's right edge.
    RValue& missed = Call("window_get_visible_rects", {-50, -50, -10, -10});
    EXPECT_EQ(missed.pRefArray->rows[0].items[0].val, 0);
    EXPECT_EQ(missed.pRefArray->rows[0].items[6].val, 1024);
}

TEST_F(DisplayBuiltinsTest, MouseInTheWindow) {
    display::Event move;
    move.kind = display::EventKind::MouseMove;
    move.x = 30, move.y = 40;
    Window_Proc(move);
    EXPECT_EQ(Real("window_mouse_get_x"), 30);
    EXPECT_EQ(Real("window_mouse_get_y"), 40);
    EXPECT_EQ(Real("window_views_mouse_get_x"), 30);
    EXPECT_EQ(Real("window_views_mouse_get_y"), 40);
    EXPECT_EQ(Real("window_view_mouse_get_x", {0}), 0);
    Call("window_mouse_set", {5, 6});
    display::Rect client;
    host->GetClientRect(&client);
    // The pointer is set in screen coordinates, so the client origin is added to the window
    // position.
    EXPECT_EQ(host->mouseX, client.x + 5);
    EXPECT_EQ(host->mouseY, client.y + 6);
}

TEST_F(DisplayBuiltinsTest, RegistrationOrderAndCounts) {
    struct Entry {
        const char* name;
        int argCount;
    };
    // A sample in registration order. Indices must rise but need not be adjacent.
    const Entry expected[] = {
        {"display_get_width", 0}, {"display_reset", 2}, {"display_mouse_set", 2},
        {"display_get_windows_vertex_buffer_method", 0}, {"display_set_windows_alternate_sync", 1},
        {"window_set_visible", 1}, {"window_set_fullscreen", 1}, {"window_set_colour", 1},
        {"window_set_color", 1}, {"window_get_visible_rects", 4}, {"window_view_mouse_set", 3},
        {"window_views_mouse_set", 2}, {"draw_enable_swf_aa", 1}, {"draw_get_swf_aa_level", 0},
    };
    int last = -1;
    for (const Entry& e : expected) {
        int index = -1;
        ASSERT_TRUE(Function_Find(e.name, &index)) << e.name;
        EXPECT_GT(index, last) << e.name;
        last = index;
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // Starts at a value that no entry expects, so a count that was never filled in fails the
        // check.
        int argCount = -2;
        bool flag = false;
        Function_GetInfo(index, &name, &routine, &argCount, &flag);
        EXPECT_EQ(argCount, e.argCount) << e.name;
    }
    // One term for each of the four init calls in SetUp, in their order; change the term when a
    // built-in is added or removed.
    EXPECT_EQ(Function_Count(), 14 + 4 + 43 + 3);
    int colour = -1, color = -1;
    Function_Find("window_get_colour", &colour);
    Function_Find("window_get_color", &color);
    const char* n;
    TRoutine a = nullptr, b = nullptr;
    int c;
    bool f;
    Function_GetInfo(colour, &n, &a, &c, &f);
    Function_GetInfo(color, &n, &b, &c, &f);
    // Both spellings must lead to the same routine.
    EXPECT_EQ(a, b);
    int none = -1;
    EXPECT_FALSE(Function_Find("display_get_colourdepth", &none));
}

TEST_F(DisplayBuiltinsTest, TooFewArgumentsDoNothing) {
    Call("window_set_size", {300});
    // -1 means that no size has been requested, so the incomplete call left no trace.
    EXPECT_EQ(MainWindow.requestedWidth, -1);
    Call("display_reset", {4});
    EXPECT_EQ(MainWindow.resetCountdown, 0);
    EXPECT_EQ(Call("display_set_size", {800}).Kind(), VALUE_UNDEFINED);
}

} // namespace
