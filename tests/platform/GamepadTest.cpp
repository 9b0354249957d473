/*
 * Tests the gamepad layer directly, from the translation of button and axis codes to the pad table
 * and the values that a GamePad reports. A test on the fixture puts state into a slot of the null
 * host, lets GamePad_DetectAll connect the pad and GamePad_PollAll read it, and then checks the
 * GamePad or the events from Delivered. Delivered also empties the queue, so a comparison covers
 * what has happened since the previous one.
 */
#include "GamepadFixture.h"

#include <cstring>

namespace {

using Events = std::vector<std::string>;

TEST(GamepadCodes, ButtonConstantsMapToTheirButtonsAndOtherCodesToZero) {
    struct Case {
        int32_t code, index;
    };
    // Codes up to 32767, negative ones included, count as indices already and pass unchanged. From
    // 32768 on, a code that is no button constant gives 0, which is also the index of the d-pad up
    // button.
    const Case cases[] = {
        {kGpFace1, 12},
        {kGpFace2, 13},
        {kGpFace3, 14},
        {kGpFace4, 15},
        {kGpShoulderL, 8},
        {kGpShoulderR, 9},
        {kGpShoulderLB, 10},
        {kGpShoulderRB, 11},
        {kGpSelect, 5},
        {kGpStart, 4},
        {kGpStickL, 6},
        {kGpStickR, 7},
        {kGpPadU, 0},
        {kGpPadD, 1},
        {kGpPadL, 2},
        {kGpPadR, 3},
        {3, 3},
        {0x3001, 0x3001},
        {-5, -5},
        {32767, 32767},
        {32768, 0},
        {kGpAxisLH, 0},
        {kGpAxisRV, 0},
        {70000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamePad_ButtonToXInput(c.code), c.index) << c.code;
}

TEST(GamepadCodes, AxisConstantsMapToAxesWithTheVerticalOnesInverted) {
    struct Case {
        int32_t code, axis;
    };
    // The bit 0x8000 on top of the axis number asks for the sign to be flipped, so 0x8001 is axis
    // 1 inverted. A button constant gives axis 0, as 32768 does, and small codes pass unchanged.
    const Case cases[] = {
        {kGpAxisLH, 0}, {kGpAxisLV, 0x8001}, {kGpAxisRH, 2}, {kGpAxisRV, 0x8003},
        {kGpFace1, 0},  {32768, 0},          {2, 2},         {0x1005, 0x1005},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GamePad_AxisToXInput(c.code), c.axis) << c.code;
    // With no bit set the answer is 0, the same as for bit 0. 0x3000 has bits 12 and 13, and the
    // lower one counts.
    EXPECT_EQ(GamePad_LowestBitIndex(0), 0);
    EXPECT_EQ(GamePad_LowestBitIndex(0x3000), 12);
    EXPECT_EQ(GamePad_LowestBitIndex(0x80000000u), 31);
}

TEST_F(GamepadTest, InitMakesFourUnconnectedPadsWithTheirDefaults) {
    ASSERT_EQ(GamePad_DeviceCount, 4);
    for (int32_t i = 0; i < 4; ++i) {
        GamePad* pad = GamePad_Get(i);
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(pad->connected);
        EXPECT_EQ(pad->ButtonCount(), 0); // counts only while connected
        EXPECT_EQ(pad->AxisCount(), 0);
        EXPECT_FLOAT_EQ(pad->buttonThreshold, 0.5f);
        EXPECT_FLOAT_EQ(pad->axisDeadZone, 0.0f);
        EXPECT_STREQ(pad->description, "");
    }
    EXPECT_EQ(GamePad_Get(-1), nullptr);
    EXPECT_EQ(GamePad_Get(4), nullptr);
    EXPECT_EQ(Delivered(), Events{}); // no pad was there at start
}

TEST_F(GamepadTest, ConstructionAnnouncesTheArrayOfPreviousAxes) {
    // The line is printed by the constructor, so the capture has to exist before the pad.
    CaptureOutput out;
    GamePad pad(16, 4);
    char expected[80];
    // The address goes through unsigned, so on a 64-bit build its low 32 bits are compared.
    std::snprintf(expected, sizeof expected, "GAMEPAD: 4 axis values (last) at 0x%x\n",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(pad.previousAxes)));
    EXPECT_EQ(out.Text(), expected);
}

TEST_F(GamepadTest, PadIsFoundOnlyByDetectionAndLostAtTheNextPoll) {
    Plug(2);
    pads->slots[2].subType = input::kPadSubTypeGamepad;
    GamePad_PollAll(); // polls look at connected pads only
    EXPECT_FALSE(GamePad_Get(2)->connected);
    EXPECT_EQ(Delivered(), Events{});

    GamePad_DetectAll(); // a device change
    GamePad* pad = GamePad_Get(2);
    EXPECT_TRUE(pad->connected);
    EXPECT_EQ(pad->ButtonCount(), 16);
    EXPECT_EQ(pad->AxisCount(), 4);
    EXPECT_STREQ(pad->description, "Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    EXPECT_EQ(Delivered(), Events{"75:gamepad discovered:2"});

    GamePad_DetectAll(); // still there: nothing new
    EXPECT_EQ(Delivered(), Events{});

    State(2).buttons = input::kPadA;
    State(2).thumbLX = 16384;
    GamePad_PollAll();
    EXPECT_FLOAT_EQ(pad->ButtonValue(12), 1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(0), 0.5f);

    Plug(2, false);
    GamePad_PollAll();
    EXPECT_FALSE(pad->connected);
    EXPECT_STREQ(pad->description, "");
    EXPECT_FLOAT_EQ(pad->ButtonValue(12), 0.0f); // cleared
    EXPECT_FLOAT_EQ(pad->AxisValue(0), 0.0f);
    EXPECT_EQ(Delivered(), Events{"75:gamepad lost:2"});
}

TEST_F(GamepadTest, DetectionAlsoNoticesPadsThatAreGone) {
    Plug(0);
    Plug(1);
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), (Events{"75:gamepad discovered:0", "75:gamepad discovered:1"}));
    Plug(0, false);
    GamePad_DetectAll();
    EXPECT_EQ(Delivered(), Events{"75:gamepad lost:0"});
    EXPECT_GE(pads->rescanCount, 2); // every detection asks the host to look again
}

TEST_F(GamepadTest, PadsAreNotReadWithoutTheGameOptionOrTheHostSupport) {
    Plug(0);
    // Clears the bit with value 4 and leaves the other options set; without it a plugged pad stays
    // unconnected.
    Game_Header.optionMask = ~0ull & ~4ull;
    GamePad_DetectAll();
    EXPECT_FALSE(GamePad_Get(0)->connected);

    Game_Header.optionMask = ~0ull;
    InstallHost(false);
    // The host just installed starts with empty slots. Without plugging the pad in again, its
    // absence and not the lack of support would explain the result.
    Plug(0);
    GamePad_DetectAll();
    EXPECT_FALSE(GamePad_Get(0)->connected);
    EXPECT_FALSE(GamePad_XInputLoaded());
    EXPECT_EQ(Delivered(), Events{});
}

TEST_F(GamepadTest, RestartAnnouncesEveryConnectedPadAgain) {
    Plug(1);
    Plug(3);
    GamePad_DetectAll();
    // Takes the first announcements out of the queue, so that the check below sees the repeated
    // ones alone.
    Delivered();
    GamePad_AnnounceConnected();
    EXPECT_EQ(Delivered(), (Events{"75:gamepad discovered:1", "75:gamepad discovered:3"}));
}

TEST_F(GamepadTest, DescriptionsFollowTheSubType) {
    struct Case {
        int32_t subType;
        const char* text; // null: the description stays as it was
    };
    const Case cases[] = {
        {1, "Xbox 360 Controller (XInput STANDARD GAMEPAD)"},
        {2, "Xbox 360 Controller (XInput WHEEL)"},
        {3, "Xbox 360 Controller (XInput ARCADE STICK)"},
        {4, "Xbox 360 Controller (XInput FLIGHT STICK)"},
        {5, "Xbox 360 Controller (XInput DANCE PAD)"},
        {6, "Xbox 360 Controller (XInput GUITAR)"},
        {7, nullptr},
        {8, "Xbox 360 Controller (XInput DRUM KIT)"},
        {0x13, nullptr},
        {0, nullptr},
    };
    Plug(0);
    GamePad_DetectAll();
    GamePad* pad = GamePad_Get(0);
    for (const Case& c : cases) {
        // Written anew for each row, so that a sub type without a text shows up as an unchanged
        // description.
        pad->SetDescription("before");
        pads->slots[0].subType = c.subType;
        XInput_DescribePad(0);
        EXPECT_STREQ(pad->description, c.text != nullptr ? c.text : "before") << c.subType;
    }
    // Sub type 2 would give the WHEEL text, so the old description staying shows that a failed
    // query is not used.
    pads->slots[0].subTypeFails = true;
    pads->slots[0].subType = 2;
    XInput_DescribePad(0);
    EXPECT_STREQ(pad->description, "before");
}

TEST_F(GamepadTest, DescriptionKeepsAtMost512BytesAndIgnoresNull) {
    GamePad* pad = GamePad_Get(0);
    std::string longText(600, 'x');
    pad->SetDescription(longText.c_str());
    EXPECT_EQ(std::strlen(pad->description), 512u);
    pad->SetDescription(nullptr);
    EXPECT_EQ(std::strlen(pad->description), 512u);
    pad->SetDescription("short");
    EXPECT_STREQ(pad->description, "short");
}

TEST_F(GamepadTest, HostValuesBecomeButtonAndAxisValues) {
    input::GamepadState s;
    s.buttons = input::kPadDpadUp | input::kPadStart | input::kPadY;
    s.leftTrigger = 255;
    s.rightTrigger = 128;
    s.thumbLX = -32768;
    s.thumbLY = 32767;
    s.thumbRX = 8192;
    s.thumbRY = -16384;
    // Triggers are divided by 256 and thumb sticks by 32768: 128 becomes 0.5 and 8192 becomes
    // 0.25. So -32768 reaches exactly -1, while 32767 and a trigger of 255 stay just short of 1.
    GamePad* pad = Connected(s);
    EXPECT_FLOAT_EQ(pad->ButtonValue(0), 1.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(1), 0.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(4), 1.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(15), 1.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(10), 255.0f / 256.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(11), 0.5f);
    EXPECT_FLOAT_EQ(pad->AxisValue(0), -1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(1), 32767.0f / 32768.0f); // y positive upward
    EXPECT_FLOAT_EQ(pad->AxisValue(2), 0.25f);
    EXPECT_FLOAT_EQ(pad->AxisValue(3), -0.5f);
    // Indices past the counts and negative codes read 0.
    EXPECT_FLOAT_EQ(pad->ButtonValue(16), 0.0f);
    EXPECT_FLOAT_EQ(pad->ButtonValue(-1), 0.0f);
    EXPECT_FALSE(pad->ButtonDown(-1));
    EXPECT_FLOAT_EQ(pad->AxisValue(4), 0.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(-3), 0.0f);
}

TEST_F(GamepadTest, FullyPulledTriggerNeverReachesAThresholdOfOne) {
    input::GamepadState s;
    s.leftTrigger = 255;
    GamePad* pad = Connected(s);
    EXPECT_TRUE(pad->ButtonDown(10));
    // 255 / 256 is about 0.996, above the default threshold of 0.5 but below 1.
    pad->buttonThreshold = 1.0f;
    EXPECT_FALSE(pad->ButtonDown(10));
    EXPECT_FALSE(pad->ButtonPressed(10));
}

TEST_F(GamepadTest, PressedAndReleasedLastOnePollEach) {
    // This first poll with no button held gives the next one something to differ from: a press is
    // a button that is down now and was up at the poll before.
    GamePad* pad = Connected({});
    State(0).buttons = input::kPadB;
    GamePad_PollAll();
    EXPECT_TRUE(pad->ButtonPressed(13));
    EXPECT_TRUE(pad->ButtonPressed(13)); // two checks in one step agree
    EXPECT_TRUE(pad->ButtonDown(13));
    EXPECT_FALSE(pad->ButtonReleased(13));
    GamePad_PollAll();
    EXPECT_FALSE(pad->ButtonPressed(13));
    EXPECT_TRUE(pad->ButtonDown(13));
    State(0).buttons = 0;
    GamePad_PollAll();
    EXPECT_TRUE(pad->ButtonReleased(13));
    EXPECT_FALSE(pad->ButtonDown(13));
    GamePad_PollAll();
    EXPECT_FALSE(pad->ButtonReleased(13));
}

TEST_F(GamepadTest, DeadZoneRescalesWhatLiesBeyondIt) {
    struct Case {
        float deadZone;
        int16_t thumb; // thumbLX
        float value;
    };
    // The values fit (|v| - zone) / (1 - zone) with the sign put back: 19661 / 32768 is about 0.6,
    // and 0.4 / 0.8 gives 0.5. With a zone of 1 that divisor would be 0, and the expected answer
    // is 0 even at full deflection.
    const Case cases[] = {
        {0.2f, 19661, 0.5f},   // 0.6 -> 0.5
        {0.2f, 3277, 0.0f},    // 0.1 -> 0
        {0.2f, -19661, -0.5f}, // -0.6 -> -0.5
        {0.2f, -32768, -1.0f}, // full deflection stays full
        {0.0f, 3277, 3277.0f / 32768.0f},
        {1.0f, -32768, 0.0f}, // a dead zone of 1 covers everything
        {1.0f, 16384, 0.0f},
    };
    GamePad* pad = Connected({});
    for (const Case& c : cases) {
        pad->axisDeadZone = c.deadZone;
        State(0).thumbLX = c.thumb;
        GamePad_PollAll();
        EXPECT_NEAR(pad->AxisValue(0), c.value, 1e-4) << c.deadZone << " " << c.thumb;
    }
}

TEST_F(GamepadTest, StickPushedUpReadsNegativeThroughTheVerticalConstant) {
    input::GamepadState s;
    s.thumbLY = 32767;  // up
    s.thumbRY = -32768; // down
    GamePad* pad = Connected(s);
    EXPECT_LT(pad->AxisValue(GamePad_AxisToXInput(kGpAxisLV)), -0.99f);
    // -32768 is exactly -1 and flips to exactly 1; the left stick ends at 32767 and so comes just
    // short of -1.
    EXPECT_FLOAT_EQ(pad->AxisValue(GamePad_AxisToXInput(kGpAxisRV)), 1.0f);
    EXPECT_FLOAT_EQ(pad->AxisValue(GamePad_AxisToXInput(kGpAxisLH)), 0.0f);
}

TEST_F(GamepadTest, AxesReadAsButtonsAndButtonsAsAxes) {
    input::GamepadState s;
    s.thumbLX = 16384;   // axis 0 at 0.5
    s.thumbLY = -26214;  // axis 1 at -0.8
    s.rightTrigger = 64; // button 11 at 0.25
    GamePad* pad = Connected(s);
    pad->axisDeadZone = 0.3f;
    struct Case {
        int32_t code;
        float value;
    };
    // 0x1000 marks a code of the other kind, 0x2000 picks the negative direction, and the low bits
    // give the index. Axis 1 at -0.8 thus reads 0.8 through 0x3001 and 0 through 0x1001. Rescaling
    // would have turned 0.5 into (0.5 - 0.3) / 0.7, about 0.29.
    const Case cases[] = {
        {0x1000 | 0, 0.5f},                     // positive direction, not rescaled
        {0x3000 | 0, 0.0f},                     // negative direction of a positive axis
        {0x3000 | 1, 0.8f},                     // |v| beyond the dead zone
        {0x1000 | 1, 0.0f}, {0x5000 | 0, 0.5f}, // 0x4000 is ignored
        {0x1000 | 7, 0.0f},                     // no such axis
    };
    for (const Case& c : cases)
        EXPECT_NEAR(pad->ButtonValue(c.code), c.value, 1e-4) << std::hex << c.code;
    EXPECT_TRUE(pad->ButtonDown(0x3001));
    EXPECT_TRUE(pad->ButtonPressed(0x3001)); // the previous poll read 0
    // Button 11 holds 64 / 256 = 0.25, less than the dead zone of 0.3, and still comes back in
    // full: the zone is not applied to a button read as an axis.
    EXPECT_FLOAT_EQ(pad->AxisValue(0x1000 | 11), 0.25f);
    EXPECT_FLOAT_EQ(pad->AxisValue(0x1000 | 40), 0.0f);
}

TEST_F(GamepadTest, VibrationIsClampedAndSentWithEveryPoll) {
    GamePad* pad = Connected({});
    pad->SetVibration(-0.5f, 2.0f);
    EXPECT_FLOAT_EQ(pad->vibrationLeft, 0.0f);
    EXPECT_FLOAT_EQ(pad->vibrationRight, 1.0f);
    pad->SetVibration(0.5f, 0.25f);
    // Connecting has already polled once, so the count is compared with this starting point and
    // not with 0.
    int32_t sent = pads->slots[0].vibrationCount;
    GamePad_PollAll();
    GamePad_PollAll();
    EXPECT_EQ(pads->slots[0].vibrationCount, sent + 2);
    EXPECT_EQ(pads->slots[0].vibrationLeft, 32767); // trunc(0.5 * 65535)
    // 0.25 * 65535 is 16383.75, and the fraction is cut, not rounded.
    EXPECT_EQ(pads->slots[0].vibrationRight, 16383);
}

TEST_F(GamepadTest, TableResizeKeepsPadsAndFillsNewSlotsWithNull) {
    GamePad* first = GamePad_Get(0);
    GamePad** table = GamePad_SetDeviceCount(6);
    EXPECT_EQ(GamePad_DeviceCount, 6);
    EXPECT_EQ(table[0], first);
    // New slots hold null and no pad, so code that walks the table has to expect null entries.
    EXPECT_EQ(table[4], nullptr);
    EXPECT_EQ(GamePad_SetDeviceCount(6), table); // same count, same table
    GamePad_SetDeviceCount(1);
    EXPECT_EQ(GamePad_Get(0), first);
    EXPECT_EQ(GamePad_Get(1), nullptr);
    Plug(0);
    Plug(3);
    GamePad_DetectAll(); // only slots the table has
    EXPECT_EQ(Delivered(), Events{"75:gamepad discovered:0"});
}

TEST_F(GamepadTest, ShutdownEmptiesTheTable) {
    // TearDown calls this a second time, so it has to work on an empty table too.
    GamePad_Shutdown();
    EXPECT_EQ(GamePad_DeviceCount, 0);
    EXPECT_EQ(GamePad_Get(0), nullptr);
    GamePad_DetectAll(); // nothing to look at
    GamePad_PollAll();
    EXPECT_EQ(Delivered(), Events{});
}

} // namespace
