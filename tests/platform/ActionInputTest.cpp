// The actions that ask the mouse or change the window: action_if_mouse over the input
// state, action_set_cursor and action_fullscreen over the null display.
#include "PlatformFixture.h"

#include "Function/Function_Action.h"
#include "Run/Run_Step.h"

namespace {

class ActionInput : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        InitActionFunctions();
    }
    void TearDown() override {
        // Cursor_Sprite is a global that outlives the fixture, so a value left by one test would
        // carry over into the next.
        Cursor_Sprite = -1;
        PlatformTest::TearDown();
    }
    // action_if_mouse for buttons 0 (none) .. 3.
    std::vector<double> Answers() {
        // The place in the result is the button number: {0, 0, 1, 0} means that button 2 is down
        // and so "none" is false.
        std::vector<double> out;
        for (int button = 0; button <= 3; ++button)
            out.push_back(Real("action_if_mouse", {double(button)}));
        return out;
    }
};

TEST_F(ActionInput, IfMouseAsksForAHeldOrJustReleasedButton) {
    EXPECT_EQ(Answers(), (std::vector<double>{1, 0, 0, 0})) << "nothing down";
    // A mouse event reaches the answers only through the next Step, which is why one follows each
    // press and release.
    IO_OnMouseDown(2, 10, 10);
    Step();
    EXPECT_EQ(Answers(), (std::vector<double>{0, 0, 1, 0})) << "right pressed";
    Step();
    EXPECT_EQ(Answers(), (std::vector<double>{0, 0, 1, 0})) << "right held";
    IO_OnMouseUp(2, 10, 10);
    Step();
    // "None" and the right button are both true here: nothing is held any more, but the release
    // still counts for this one step.
    EXPECT_EQ(Answers(), (std::vector<double>{1, 0, 1, 0})) << "right released this step";
    Step();
    EXPECT_EQ(Answers(), (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(Real("action_if_mouse", {7}), 1) << "any other value: no button down";
}

TEST_F(ActionInput, SetCursorShowsOrHidesTheSystemCursor) {
    Call("action_set_cursor", {4, 0});
    EXPECT_EQ(Cursor_Sprite, 4);
    EXPECT_EQ(host->cursor, display::Cursor::None);
    EXPECT_EQ(Window_GetCursor(), -1);
    Call("action_set_cursor", {-1, 1});
    EXPECT_EQ(Cursor_Sprite, -1);
    EXPECT_EQ(Window_GetCursor(), 0);
    EXPECT_NE(host->cursor, display::Cursor::None) << "shown again after it was hidden";
}

TEST_F(ActionInput, FullscreenPicksOrSwitches) {
    // Action 1 leaves fullscreen and 2 enters it, whatever the state before; 0 and 3 flip it.
    const struct {
        double action;
        bool before, after;
    } cases[] = {{1, true, false}, {1, false, false}, {2, false, true}, {2, true, true},
                 {0, false, true}, {0, true, false},  {3, false, true}};
    for (const auto& c : cases) {
        // Written directly, so a case does not depend on the state the previous one left.
        MainWindow.fullscreen = c.before;
        Call("action_fullscreen", {c.action});
        EXPECT_EQ(Window_GetFullscreen(), c.after) << c.action << " from " << c.before;
    }
}

} // namespace
