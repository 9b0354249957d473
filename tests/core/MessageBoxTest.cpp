/*
 * Checks how the message box back end is chosen from the display variables and how an installed
 * one overrides that choice; the child prints its answers and the parent compares the text.
 */
#include "host/display/message_box.h"

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each case runs in a child: the environment and the installed back end are per process.
TEST(MessageBox, WithoutADisplayTheNullBackEndAnswers) {
    ChildResult child = RunInChild([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        const MessageBoxButton ok = {1, "OK"};
        // The SDL back end, called directly and not through the choice, must also answer -2 when
        // neither variable is set.
        std::printf("%s %d %d", MessageBox_Backend()->name,
                    MessageBox_Backend()->show("caption", "text", &ok, 1),
                    SdlMessageBoxBackend.show("caption", "text", &ok, 1));
    });
    EXPECT_EQ(child.output, "null -2 -2");
}

TEST(MessageBox, ADesktopDisplayPicksSdlAndAnInstalledBackEndWins) {
    ChildResult child = RunInChild([] {
        setenv("DISPLAY", ":7", 1);
        std::printf("%s ", MessageBox_Backend()->name);
        MessageBox_SetBackend(&NullMessageBoxBackend);
        std::printf("%s ", MessageBox_Backend()->name);
        // Null removes the override, so the display decides again.
        MessageBox_SetBackend(nullptr);
        std::printf("%s", MessageBox_Backend()->name);
    });
    EXPECT_EQ(child.output, "sdl null sdl");
}

} // namespace
