// Virtual keys: handles, the hit test's transitions, the options file, drawing, the
// saved-game section and the built-ins' checks.
#include "PlatformFixture.h"

#include <cstring>
#include <map>

namespace {

using display::EventKind;

// A byte buffer of aligned-to-1 little-endian items: s16 (type 4) and s32 (type 6).
class TestBuffer {
  public:
    // Appends the low bytes of the value, lowest first: 851 (0x353) as type 6 becomes 53 03 00 00.
    // A negative value is stored in two's complement. An unknown type writes nothing and returns
    // -1.
    int32_t Write(int32_t type, const RValue* value) {
        int32_t size = type == 4 ? 2 : type == 6 ? 4 : 0;
        if (size == 0) return -1;
        uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(value->val));
        for (int32_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return 0;
    }
    // Reads one item at position and extends its sign, so the bytes FF FF as type 4 give -1. With
    // too few bytes left, or an unknown type, position stays put, the value becomes -3 and the
    // result is -1.
    int32_t Read(int32_t type, RValue* value) {
        int32_t size = type == 4 ? 2 : type == 6 ? 4 : 0;
        if (size == 0 || position + size > bytes.size()) {
            *value = RValue_Real(-3);
            return -1;
        }
        uint32_t v = 0;
        for (int32_t i = 0; i < size; ++i)
            v |= static_cast<uint32_t>(bytes[position++]) << (8 * i);
        *value = RValue_Real(size == 2 ? static_cast<int16_t>(v) : static_cast<int32_t>(v));
        return 0;
    }
    std::vector<uint8_t> bytes;
    // Only Read moves this; Write appends at the end. A buffer that was just written is therefore
    // read from its start.
    size_t position = 0;
};

// An INI file held in a map of "section/key" to value text.
class TestIni {
  public:
    // The text goes through atoi, so text that does not start with a number gives 0, not the
    // fallback.
    int32_t ReadInt(const char* s, const char* k, int32_t fallback) {
        auto it = values.find(std::string(s) + "/" + k);
        return it == values.end() ? fallback : std::atoi(it->second.c_str());
    }
    // The pointer refers to the string in the map and holds only while that entry is left
    // unchanged.
    const char* ReadString(const char* s, const char* k, const char* fallback) {
        auto it = values.find(std::string(s) + "/" + k);
        return it == values.end() ? fallback : it->second.c_str();
    }
    std::map<std::string, std::string> values;
};

// Replaces the drawing hooks with recorders, so a test can examine the vertices without a screen.
class VirtualKeyTest : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        InitVirtualKeyFunctions();
        // The recorders are static and keep their content from one test to the next unless cleared
        // here.
        drawn.clear();
        screenDraws = 0;
        VirtualKey_Hooks.beginScreenDraw = [] { ++screenDraws; };
        // Each call replaces the earlier vertices, so drawn holds the last batch only.
        VirtualKey_Hooks.drawTriangles = [](const VirtualKeyVertex* v, int32_t n) {
            drawn.assign(v, v + n);
        };
    }

    // Gives the new key's handle, or 0 when none was made.
    double Add(double x, double y, double w, double h, double key) {
        return Real("virtual_key_add", {x, y, w, h, key});
    }
    // The mouse moved to a window position and its left button pressed there.
    void Press(int32_t x, int32_t y) {
        Mouse(EventKind::MouseMove, 0, x, y);
        Mouse(EventKind::ButtonDown, 1, x, y);
    }
    void Lift(int32_t x, int32_t y) { Mouse(EventKind::ButtonUp, 1, x, y); }

    // Static because the hook lambdas capture nothing and could not reach members of the fixture
    // object.
    static inline std::vector<VirtualKeyVertex> drawn;
    static inline int screenDraws = 0;
};

TEST_F(VirtualKeyTest, HandlesStartAtOneAndFreedOnesComeBack) {
    EXPECT_EQ(Add(0, 0, 10, 10, 'A'), 1);
    EXPECT_EQ(Add(0, 0, 10, 10, 'B'), 2);
    EXPECT_EQ(Real("virtual_key_delete", {1}), 0);
    // Handle n stands for entry n - 1, and the freed first entry is used again before later ones.
    EXPECT_EQ(Add(5, 6, 7, 8, 'C'), 1);
    const VirtualKey& k = VirtualKeys.entries[0];
    EXPECT_EQ(k.flags, kVirtualKeyActive); // active and hidden
    // The edges are stored, not the size: 5 + 7 = 12 and 6 + 8 = 14.
    EXPECT_EQ(k.right, 12);
    EXPECT_EQ(k.bottom, 14);
    EXPECT_EQ(k.key, 'C');
    EXPECT_EQ(k.button, 0);
    // Two entries are in use, so counting from 2 fills exactly the rest of the table.
    for (int i = 2; i < kVirtualKeyTableSize; ++i)
        Add(0, 0, 1, 1, 'D');
    EXPECT_EQ(Add(0, 0, 1, 1, 'E'), 0); // the table is full
}

TEST_F(VirtualKeyTest, TouchGivesPressedThenHeldThenReleased) {
    // Covers 10 up to 50 in both directions, so a contact at (20, 20) hits it.
    Add(10, 10, 40, 40, 'K');
    Press(20, 20);
    Step(); // the same step in which the merge reports the click
    EXPECT_TRUE(IO_MousePressed(1, 0));
    // A touched key is only "pressed" in its first step and counts as down from the second step
    // on.
    EXPECT_TRUE(IO_KeyPressed('K'));
    EXPECT_FALSE(IO_KeyDown('K'));
    Step();
    EXPECT_TRUE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_KeyPressed('K'));
    Step();
    EXPECT_TRUE(IO_KeyDown('K'));
    Lift(20, 20);
    Step();
    // The release lasts one step; the next step clears it.
    EXPECT_TRUE(IO_KeyReleased('K'));
    EXPECT_FALSE(IO_KeyDown('K'));
    Step();
    EXPECT_FALSE(IO_KeyReleased('K'));
    // Right and bottom edges are outside; a physically held key stays held.
    Press(50, 20);
    // The contact at x = 50 lies on the right edge (10 + 40) and misses. Pressed and down in the
    // same step come from the physical key, which a touch would not give; the empty hit mask
    // confirms it.
    IO_OnKeyDown('K', 0, false);
    Step();
    EXPECT_TRUE(IO_KeyPressed('K'));
    EXPECT_TRUE(IO_KeyDown('K'));
    EXPECT_EQ(VirtualKeys.hitMask, 0u);
}

TEST_F(VirtualKeyTest, AnEntryWithoutKeyActsAsItsMouseButton) {
    Add(0, 0, 100, 100, 0);
    // virtual_key_add has no argument for a button, so the field is set directly.
    VirtualKeys.entries[0].button = 2;
    Press(5, 5);
    Step();
    // The left button was pressed, yet the entry reports button 2.
    EXPECT_TRUE(IO_MousePressed(2, 0));
    Step();
    EXPECT_TRUE(IO_MouseDown(2, 0));
    Lift(5, 5);
    Step();
    EXPECT_TRUE(IO_MouseReleased(2, 0));
    // Out-of-range keys and buttons give no transition.
    VirtualKeys.entries[0].button = 4;
    Add(0, 0, 100, 100, 300);
    Press(5, 5);
    Step();
    // Both entries are still hit, bits 0 and 1 giving 3, although neither causes a transition.
    EXPECT_EQ(VirtualKeys.hitMask, 3u);
    EXPECT_TRUE(IO_MousePressed(1, 0)); // the physical click only
    EXPECT_FALSE(IO_MousePressed(2, 0));
    EXPECT_FALSE(IO_MousePressed(3, 0));
}

TEST_F(VirtualKeyTest, OnlyTheFirst32EntriesCanBeTouched) {
    // These take entries 0 to 32, so the key within reach gets entry 33 and handle 34.
    for (int i = 0; i < 33; ++i)
        Add(1000, 1000, 10, 10, 'A');         // out of reach
    double handle = Add(0, 0, 100, 100, 'Z'); // entry 33
    EXPECT_EQ(handle, 34);
    Call("virtual_key_show", {handle});
    Press(5, 5);
    Step();
    EXPECT_FALSE(IO_KeyPressed('Z'));
    // A second step, because a touched key would show as down only then.
    Step();
    EXPECT_FALSE(IO_KeyDown('Z'));
    VirtualKey_Draw(); // shown entries past 32 are still drawn
    // Six vertices make one rectangle; the other 33 keys are hidden and add none.
    EXPECT_EQ(drawn.size(), 6u);
}

TEST_F(VirtualKeyTest, ContactsAreMappedIntoGuiCoordinates) {
    // Halves both coordinates and adds 3 to x: 40 becomes 23 across and 20 down. The key spans 20
    // up to 30, so the unmapped contact at (40, 40) would miss it. The top edge at 20 counts as
    // inside.
    static const float kHalf[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    VirtualKey_Hooks.windowToGui = [] { return kHalf; };
    Add(20, 20, 10, 10, 'M');
    Press(40, 40); // GUI (23, 20)
    Step();
    EXPECT_TRUE(IO_KeyPressed('M'));
    EXPECT_EQ(InputFrame.contacts[0].flags, 0u); // taken by the hit test
}

TEST_F(VirtualKeyTest, RoomChangeDeletesEveryKey) {
    // One key comes from the options file and one from Add; both must go.
    TestIni ini;
    ini.values["IO_VIRTUAL_BUTTONS/NUM_BUTTONS"] = "1";
    ini.values["IO_BUTTON_0/KEY"] = "Q";
    VirtualKey_LoadFromIni(&ini);
    Add(0, 0, 10, 10, 'A');
    VirtualKey_DeleteAll();
    EXPECT_EQ(VirtualKey_FindFree(), &VirtualKeys.entries[0]);
    for (int i = 0; i < kVirtualKeyTableSize; ++i)
        EXPECT_EQ(VirtualKeys.entries[i].flags, 0);
    Press(5, 5);
    Step();
    EXPECT_FALSE(IO_KeyPressed('A'));
}

TEST_F(VirtualKeyTest, OptionsFileDeclaresKeys) {
    // Static so that the lambda below can use it without a capture.
    static std::map<std::string, double> constants = {
        {"vk_left", 37}, {"mb_right", 2}, {"vk_big", 0x1FF}};
    // Finds names in either case by lowering them first. For an unknown name it returns false and
    // leaves the value alone.
    VirtualKey_Hooks.findConstant = [](const char* name, double* value) {
        std::string lower(name);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(c));
        auto it = constants.find(lower);
        if (it == constants.end()) return false;
        *value = it->second;
        return true;
    };
    TestIni ini;
    ini.values["IO_VIRTUAL_BUTTONS/NUM_BUTTONS"] = "7";
    ini.values["IO_VIRTUAL_BUTTONS/TEXTURE"] = "keys.png";
    auto button = [&](int i, const char* key, const char* value) {
        ini.values["IO_BUTTON_" + std::to_string(i) + "/" + key] = value;
    };
    button(0, "X", "10"), button(0, "Y", "20"), button(0, "W", "30"), button(0, "H", "40");
    button(0, "U", "5"), button(0, "V", "6"), button(0, "KEY", "VK_LEFT");
    // The map has no "mb_left", so KEY gives 0, while BUTTON finds "mb_right" and gives 2.
    button(1, "KEY", "MB_LEFT"), button(1, "BUTTON", "MB_RIGHT");
    // A leading space gives key 0.
    button(2, "KEY", " x");
    // A text that is not a constant's name gives its first character, here 'j', with its case
    // kept.
    button(3, "KEY", "jump");
    button(4, "KEY", "VK_BIG");  // the constant's low byte
    button(5, "KEY", "VK_NONE"); // no such constant
    // button 6 has no section at all
    VirtualKey_LoadFromIni(&ini);
    EXPECT_STREQ(VirtualKeys.textureName, "keys.png");
    // One row for each button, in order. Button 0 shows edges worked out from position and size:
    // 10 + 30 = 40 and 20 + 40 = 60. Items missing from the file come out as 0.
    struct Expected {
        int32_t left, top, right, bottom, u, v, key, button;
    } expected[] = {
        {10, 20, 40, 60, 5, 6, 37, 0}, {0, 0, 0, 0, 0, 0, 0, 2},    {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 'j', 0},    {0, 0, 0, 0, 0, 0, 0xFF, 0}, {0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int i = 0; i < 7; ++i) {
        const VirtualKey& k = VirtualKeys.entries[i];
        const Expected& e = expected[i];
        // Even a button without a section takes an entry, active but hidden.
        EXPECT_EQ(k.flags, kVirtualKeyActive) << i;
        EXPECT_EQ(k.left, e.left) << i;
        EXPECT_EQ(k.top, e.top) << i;
        EXPECT_EQ(k.right, e.right) << i;
        EXPECT_EQ(k.bottom, e.bottom) << i;
        EXPECT_EQ(k.u, e.u) << i;
        EXPECT_EQ(k.v, e.v) << i;
        EXPECT_EQ(k.key, e.key) << i;
        EXPECT_EQ(k.button, e.button) << i;
    }
    EXPECT_EQ(VirtualKeys.entries[7].flags, 0);
    // Buttons beyond the free entries are skipped.
    ini.values["IO_VIRTUAL_BUTTONS/NUM_BUTTONS"] = "200";
    VirtualKey_LoadFromIni(&ini);
    EXPECT_EQ(VirtualKey_FindFree(), nullptr);
}

TEST_F(VirtualKeyTest, OptionsFileKeysReadBeforeStartUpSurviveIt) {
    IO_End(); // start-up reads the options file before the input state starts
    TestIni ini;
    ini.values["IO_VIRTUAL_BUTTONS/NUM_BUTTONS"] = "1";
    // X and Y are left out and read as 0, so the key covers 0 up to 10 and the press at (5, 5)
    // hits it.
    ini.values["IO_BUTTON_0/W"] = "10";
    ini.values["IO_BUTTON_0/H"] = "10";
    ini.values["IO_BUTTON_0/KEY"] = "Q";
    VirtualKey_LoadFromIni(&ini);
    IO_Init();
    // Runs a whole step before looking, so a table cleared by IO_Init or by the first step would
    // be noticed.
    Step();
    EXPECT_EQ(VirtualKeys.entries[0].key, 'Q');
    Press(5, 5);
    Step();
    EXPECT_TRUE(IO_KeyPressed('Q'));
}

TEST_F(VirtualKeyTest, ShownKeysAreDrawnAsWhiteRectanglesInWindowPixels) {
    VirtualKey_Draw();
    EXPECT_EQ(screenDraws, 0); // nothing shown: no drawing at all
    double a = Add(10, 20, 30, 40, 'A');
    Add(0, 0, 5, 5, 'B'); // hidden
    Call("virtual_key_show", {a});
    VirtualKey_Draw();
    EXPECT_EQ(screenDraws, 1);
    ASSERT_EQ(drawn.size(), 6u);
    // Two triangles: top left, top right, bottom right, then bottom right, bottom left, top left.
    // The right edge is 10 + 30 and the bottom edge 20 + 40.
    const float corners[6][2] = {{10, 20}, {40, 20}, {40, 60}, {40, 60}, {10, 60}, {10, 20}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(drawn[i].x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(drawn[i].y, corners[i][1]) << i;
        EXPECT_FLOAT_EQ(drawn[i].z, 0.5f);
        EXPECT_EQ(drawn[i].colour, 0xFFFFFFFFu);
    }
    // A 320 x 240 GUI over the 640 x 480 display, letterboxed into 480 x 480.
    VirtualKey_Hooks.guiSize = [](int32_t* w, int32_t* h) { *w = 320, *h = 240; };
    GraphicsDevice.keepAspect = true;
    // A square window shows a 480 x 480 part of the display, leaving a margin of (640 - 480) / 2 =
    // 80 on either side.
    Window_Surface = WindowSurfaceInfo{true, 300, 300, 1.0f, 1.0f};
    VirtualKey_Draw();
    // 10 / 320 of 480 is 15, plus the margin of 80, makes 95. The height has no margin, so y is 20
    // / 240 of 480, which is 40.
    EXPECT_FLOAT_EQ(drawn[0].x, 10.0f / 320 * (640 - 160) + 80);
    EXPECT_FLOAT_EQ(drawn[0].y, 20.0f / 240 * 480);
    Call("virtual_key_hide", {a});
    // With nothing shown the drawing hook is not called, so old vertices would otherwise remain
    // and fail the check.
    drawn.clear();
    VirtualKey_Draw();
    EXPECT_TRUE(drawn.empty());
}

TEST_F(VirtualKeyTest, SavedGameRestoresTheEntriesExactly) {
    double a = Add(1, 2, 3, 4, 'A');
    Add(5, 6, 7, 8, 'B');
    Call("virtual_key_show", {a});
    TestBuffer buffer;
    IO_SaveVirtualKeys(&buffer);
    // Eight bytes hold the marker and the count. Each entry then takes two s16 and ten s32 items,
    // 44 bytes, which makes 5,640 in all.
    ASSERT_EQ(buffer.bytes.size(), 8u + 128u * (2 * 2 + 10 * 4));
    EXPECT_EQ(buffer.bytes[0], 851 & 0xFF);
    EXPECT_EQ(buffer.bytes[1], 851 >> 8);
    // The count is that of the whole table, not of the two keys in use.
    EXPECT_EQ(buffer.bytes[4], 128);
    EXPECT_EQ(buffer.bytes[8], kVirtualKeyActive | kVirtualKeyShown);
    static VirtualKey saved[kVirtualKeyTableSize];
    std::memcpy(saved, VirtualKeys.entries, sizeof saved);
    // The table is emptied and given a different key, so a load that changed nothing could not
    // pass.
    VirtualKey_DeleteAll();
    Add(9, 9, 9, 9, 'Z');
    EXPECT_TRUE(IO_LoadVirtualKeys(&buffer));
    EXPECT_EQ(std::memcmp(saved, VirtualKeys.entries, sizeof saved), 0);
    EXPECT_EQ(VirtualKeys.count, 128);
}

TEST_F(VirtualKeyTest, LoadingChecksTheSectionBeforeChangingAnything) {
    Add(1, 2, 3, 4, 'A');
    TestBuffer good;
    IO_SaveVirtualKeys(&good);
    // Added after saving, so the table differs from the saved section and even a partial load
    // would show.
    Add(0, 0, 1, 1, 'B');
    static VirtualKey before[kVirtualKeyTableSize];
    std::memcpy(before, VirtualKeys.entries, sizeof before);
    TestBuffer wrongMarker = good;
    // Turns the marker 851 (0x353) into 850 (0x352).
    wrongMarker.bytes[0] = 0x52;
    TestBuffer cut = good;
    // Only the very last item is cut short, so everything must be read before the first entry is
    // changed.
    cut.bytes.resize(good.bytes.size() - 1);
    TestBuffer negative = good;
    // Four bytes of FF make the count -1.
    negative.bytes[4] = negative.bytes[5] = negative.bytes[6] = negative.bytes[7] = 0xFF;
    for (TestBuffer* b : {&wrongMarker, &cut, &negative}) {
        EXPECT_FALSE(IO_LoadVirtualKeys(b));
        EXPECT_EQ(std::memcmp(before, VirtualKeys.entries, sizeof before), 0);
        EXPECT_EQ(VirtualKeys.count, 128);
    }
}

TEST_F(VirtualKeyTest, LoadingKeepsTheCountWithinTheTable) {
    // Builds a section by hand in the order IO_SaveVirtualKeys uses. The ten s32 items of an entry
    // all hold its index, which shows later where each entry ended up.
    auto section = [](int32_t count) {
        TestBuffer b;
        RValue v = RValue_Real(851);
        b.Write(6, &v);
        v = RValue_Real(count);
        b.Write(6, &v);
        for (int32_t i = 0; i < count; ++i) {
            v = RValue_Real(1);
            b.Write(4, &v);
            v = RValue_Real(i % 128);
            b.Write(4, &v);
            for (int f = 0; f < 10; ++f) {
                v = RValue_Real(i);
                b.Write(6, &v);
            }
        }
        return b;
    };
    TestBuffer many = section(130);
    EXPECT_TRUE(IO_LoadVirtualKeys(&many));
    EXPECT_EQ(VirtualKeys.count, 128);
    // 127 and not 129: the two extra entries did not overwrite the last one.
    EXPECT_EQ(VirtualKeys.entries[127].left, 127);
    // Whatever follows the section in a buffer can then be read from the right place.
    EXPECT_EQ(many.position, many.bytes.size()); // the extra entries were read over
    TestBuffer few = section(3);
    EXPECT_TRUE(IO_LoadVirtualKeys(&few));
    EXPECT_EQ(VirtualKeys.count, 3);
    // A successful delete returns 0 as well, so only the error text tells the refusal apart.
    EXPECT_EQ(Real("virtual_key_delete", {4}), 0); // beyond the stored count
    EXPECT_NE(TakeError().find("Illegal virtual key handle"), std::string::npos);
}

TEST_F(VirtualKeyTest, BuiltinsCheckTheirArguments) {
    // Clears any error left from before, as each later check must see its own.
    TakeError();
    std::vector<RValue> four = {RValue_Real(0), RValue_Real(0), RValue_Real(1), RValue_Real(1)};
    EXPECT_EQ(CallWith("virtual_key_add", four).val, 0);
    EXPECT_NE(TakeError().find("Illegal argument count"), std::string::npos);
    std::vector<RValue> text = {RValue_Real(0), RValue_Real(0), RValue_Real(1), RValue_Real(1),
                                RValue_Undefined()};
    String_MakeValue(&text[4], "A");
    EXPECT_EQ(CallWith("virtual_key_add", text).val, 0);
    EXPECT_NE(TakeError().find("Illegal argument type"), std::string::npos);
    EXPECT_EQ(VirtualKeys.entries[0].flags, 0); // nothing was made
    // A string is refused even when it spells a valid handle; it is not converted to a number.
    std::vector<RValue> name = {RValue_Undefined()};
    String_MakeValue(&name[0], "1");
    CallWith("virtual_key_show", name);
    EXPECT_NE(TakeError().find("Illegal argument"), std::string::npos);
    // Just outside either end of the valid handles, 1 to 128.
    for (double handle : {0.0, 129.0}) {
        Call("virtual_key_hide", {handle});
        EXPECT_NE(TakeError().find("Illegal virtual key handle"), std::string::npos) << handle;
    }
    std::vector<RValue> none;
    CallWith("virtual_key_delete", none);
    EXPECT_NE(TakeError().find("Illegal argument count"), std::string::npos);
    // The refused calls took no entry, so the first valid one still gets handle 1 and raises no
    // error.
    EXPECT_EQ(Add(0, 0, 1, 1, 'A'), 1);
    EXPECT_EQ(TakeError(), "");
}

TEST_F(VirtualKeyTest, RegisteredUnderBothNamesInOrder) {
    const char* names[] = {"Quillfen_AddVirtualKey",  "Quillfen_DeleteVirtualKey",
                           "Quillfen_ShowVirtualKey", "Quillfen_HideVirtualKey",
                           "virtual_key_add",         "virtual_key_delete",
                           "virtual_key_show",        "virtual_key_hide"};
    const int counts[] = {5, 1, 1, 1, 5, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        int index = -1;
        ASSERT_TRUE(Function_Find(names[i], &index)) << names[i];
        // The index is the order of registration, so adding or moving a registration changes what
        // is expected here.
        EXPECT_EQ(index, i);
        const char* n;
        TRoutine r;
        int argc;
        // Starts as true so that the false below must come from Function_GetInfo.
        bool flag = true;
        Function_GetInfo(index, &n, &r, &argc, &flag);
        EXPECT_EQ(argc, counts[i]);
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(Real("Quillfen_AddVirtualKey", {0, 0, 1, 1, 'A'}), 1);
}

} // namespace
