// The information panel of debug mode: its column of values and the bug flags beside it, the
// keypad's choice of value and what keypad 4 and 6 change, the object picker and its
// right-click, and a second panel giving way. Debug mode is on, so the console keeps the
// panel under the mouse; the test room has no view, so the column stands at (0, 0).
#include "BuiltinRecorder.h"
#include "DebugConsoleGame.h"
#include "ScriptRecorder.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vtl;

namespace {

class InformationPanel : public DebugConsoleGame {
  protected:
    void SetUp() override {
        DebugConsoleGame::SetUp();
        WatchScript("CreateLighting", vtl_Script_CreateLighting);
        WatchScript("CreateFog", vtl_Script_CreateFog);
    }
    void TearDown() override {
        UnwatchScript(vtl_Script_CreateLighting);
        UnwatchScript(vtl_Script_CreateFog);
        DebugConsoleGame::TearDown();
    }
    // Starts in debug mode with the mouse at (200, 150) and returns the panel made there.
    CInstance* StartWithPanel() {
        Start();
        DebugOn();
        h.MouseMove(200, 150);
        Step();
        const std::vector<CInstance*> panels = Panels();
        EXPECT_EQ(panels.size(), 1u);
        return panels.empty() ? nullptr : panels[0];
    }
    // The texts drawn in the last frame at (x, y).
    static std::vector<std::string> TextsAt(double at_x, double at_y) {
        std::vector<std::string> found;
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.args.size() == 3 && call.args[0] == at_x && call.args[1] == at_y)
                found.push_back(std::isnan(call.args[2]) ? call.texts[2]
                                                         : std::to_string(call.args[2]));
        return found;
    }
    static std::string ColumnText() {
        for (const BuiltinCall& call : CallsTo("draw_text"))
            if (call.texts.size() == 3 && call.texts[2].rfind("TIMER: ", 0) == 0)
                return call.texts[2];
        return "";
    }

    static inline const Var obj{"obj"}, debug_option{"debug_option"}, option1{"option1"},
        option2{"option2"}, i{"i"}, game_timer{"game_timer"}, clean_mem_active{"clean_mem_active"},
        xstart{"xstart"}, ystart{"ystart"};
};

TEST_F(InformationPanel, TheColumnShowsPlayTimeWithoutLeadingZerosAndNoMemoryInfo) {
    CInstance* panel = StartWithPanel();
    ASSERT_NE(panel, nullptr);
    clean_mem_active(global) = 0;
    for (int32_t n = 40; n < 60; ++n)
        event[n] = n == 40 || n == 59 ? 1 : 0;
    game_timer(global) = 223500; // 1 hour, 2 minutes, 5 seconds (and a step or none)
    WatchBuiltins({"draw_text", "draw_rectangle"});
    Step();

    const std::string text = ColumnText();
    EXPECT_EQ(text.rfind("TIMER: 1:2:5#OBJ: ", 0), 0u) << text;
    EXPECT_NE(text.find("#MEM: no info MB#RFPS: "), std::string::npos) << text;
    EXPECT_NE(text.find("#PALETTE: 0#FOG: 0#ROOM: rmExitTest#"), std::string::npos) << text;
    EXPECT_EQ(TextsAt(12, 48), std::vector<std::string>{text});
    EXPECT_EQ(TextsAt(5, 48), std::vector<std::string>{"#####>"}) << "beside the FPS line";

    size_t columns = 0;
    for (const BuiltinCall& box : CallsTo("draw_rectangle"))
        if (box.args == std::vector<double>{0, 0, 128, 480, 0}) ++columns;
    EXPECT_EQ(columns, 1u) << "the filled column";

    // The bug flags beside the column, flag n at 8 n - 64.
    EXPECT_EQ(TextsAt(200, 256), std::vector<std::string>{"1"});
    EXPECT_EQ(TextsAt(200, 264), std::vector<std::string>{"0"});
    EXPECT_EQ(TextsAt(200, 408), std::vector<std::string>{"1"});
    EXPECT_TRUE(TextsAt(200, 416).empty());
    EXPECT_DOUBLE_EQ(i(panel).Real(), 60);
}

// Keypad 8 and 2 move the choice round 0, 1, 2; keypad 6 and 4 change the chosen value, the
// palette and fog through their scripts.
TEST_F(InformationPanel, TheKeypadChoosesAValueAndChangesIt) {
    CInstance* panel = StartWithPanel();
    ASSERT_NE(panel, nullptr);
    struct Choice {
        double from;
        int32_t key;
        double to;
    };
    const Choice choices[] = {
        {0, vk_numpad8, 2}, {2, vk_numpad2, 0}, {0, vk_numpad2, 1}, {1, vk_numpad8, 0}};
    for (const Choice& c : choices) {
        debug_option(panel) = c.from;
        Press({c.key});
        EXPECT_DOUBLE_EQ(debug_option(panel).Real(), c.to) << c.from << " " << c.key;
    }

    constexpr int32_t kUp = 102, kDown = 100; // keypad 6 and 4
    room_speed(main) = 30;
    debug_option(panel) = 0;
    Press({kUp});
    Press({kUp});
    Press({kDown});
    EXPECT_DOUBLE_EQ(room_speed(main).Real(), 31);

    ScriptCalls().clear();
    debug_option(panel) = 1;
    Press({kUp});
    Press({kUp});
    debug_option(panel) = 2;
    Press({kDown});
    EXPECT_DOUBLE_EQ(option1(panel).Real(), 2);
    EXPECT_DOUBLE_EQ(option2(panel).Real(), -1);
    const std::vector<ScriptCall> lighting = CallsOf("CreateLighting");
    ASSERT_EQ(lighting.size(), 2u);
    EXPECT_EQ(lighting[1].args, std::vector<double>{2});
    const std::vector<ScriptCall> fog = CallsOf("CreateFog");
    ASSERT_EQ(fog.size(), 1u);
    EXPECT_EQ(fog[0].args, std::vector<double>{-1});

    WatchBuiltins({"draw_text"});
    Step();
    EXPECT_EQ(TextsAt(5, 48), std::vector<std::string>{"#######>"}) << "beside the fog line";
}

TEST_F(InformationPanel, OfTwoPanelsInOneRoomOneIsLeftAfterAStep) {
    CInstance* panel = StartWithPanel();
    ASSERT_NE(panel, nullptr);
    instance_create(main, main, 10, 10, testObjectList);
    ASSERT_EQ(Panels().size(), 2u);
    Step();
    EXPECT_EQ(Panels().size(), 1u);
    Step();
    EXPECT_EQ(Panels().size(), 1u);
}

TEST_F(InformationPanel, ThePickerFollowsTheArrowsAndTabMakesUpCountTwice) {
    CInstance* panel = StartWithPanel();
    ASSERT_NE(panel, nullptr);
    obj(panel) = 10;
    Press({vk_up});
    EXPECT_DOUBLE_EQ(obj(panel).Real(), 11);
    h.KeyDown(vk_up);
    Step(3);
    h.KeyUp(vk_up);
    EXPECT_DOUBLE_EQ(obj(panel).Real(), 12) << "held without Tab: the press only";
    Step();
    h.KeyDown(vk_tab);
    Press({vk_up});
    EXPECT_DOUBLE_EQ(obj(panel).Real(), 14) << "Tab held: once held, once pressed";
    Press({vk_down});
    EXPECT_DOUBLE_EQ(obj(panel).Real(), 12);
    h.KeyUp(vk_tab);
    Step();

    // The picker: the three objects below in grey above the chosen one in white.
    obj(panel) = 3;
    WatchBuiltins({"draw_text", "draw_set_colour"});
    Step();
    const double px = x(panel).Real(), py = y(panel).Real();
    for (int k = 0; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(TextsAt(px - 24, py - 8 * k), std::vector<std::string>{std::to_string(3.0 - k)});
        EXPECT_EQ(TextsAt(px, py - 8 * k), std::vector<std::string>{object_get_name(3 - k).Text()});
    }
}

TEST_F(InformationPanel, TheRightButtonMakesTheChosenObjectAtTheMouse) {
    CInstance* panel = StartWithPanel();
    ASSERT_NE(panel, nullptr);
    obj(panel) = oMoney;
    h.MouseDown(2);
    Step();
    h.MouseUp(2);
    Step();
    const std::vector<CInstance*> made = h.Instances(oMoney);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_DOUBLE_EQ(xstart(made[0]).Real(), 200);
    EXPECT_DOUBLE_EQ(ystart(made[0]).Real(), 150);

    obj(panel) = 99999;
    h.MouseDown(2);
    Step();
    h.MouseUp(2);
    EXPECT_NE(h.DebugText().find("Creating instance for non-existing object: 99999"),
              std::string::npos);
    EXPECT_EQ(Panels().size(), 1u) << "the game goes on";
}

} // namespace
