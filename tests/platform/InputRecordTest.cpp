// Input recording and playback: the record layout, one record per step, and playback
// reproducing what the game read in the recorded run.
#include "PlatformFixture.h"

#include "support/TempDir.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// What the game reads in one step.
struct Snapshot {
    std::string text;
    uint32_t currentKey, lastKey;
    uint16_t lastChar;
    std::vector<uint8_t> keys, mouse;
    int32_t mouseButton, mouseLastButton, mouseX, mouseY;
    bool wheelUp, wheelDown;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
    const InputFrameState& f = InputFrame;
    Snapshot s{IO_GetKeyboardString(),
               f.currentKey,
               f.lastKey,
               f.lastChar,
               {},
               {},
               f.mouseButton[0],
               f.mouseLastButton[0],
               f.mouseX,
               f.mouseY,
               IO_WheelUp(0),
               IO_WheelDown(0)};
    s.keys.insert(s.keys.end(), f.keyDown, f.keyDown + kInputKeyCount);
    s.keys.insert(s.keys.end(), f.keyPressed, f.keyPressed + kInputKeyCount);
    s.keys.insert(s.keys.end(), f.keyReleased, f.keyReleased + kInputKeyCount);
    s.mouse.insert(s.mouse.end(), f.mouseDown, f.mouseDown + 30);
    s.mouse.insert(s.mouse.end(), f.mousePressed, f.mousePressed + 30);
    s.mouse.insert(s.mouse.end(), f.mouseReleased, f.mouseReleased + 30);
    return s;
}

class InputRecordTest : public PlatformTest {
  protected:
    // Restarts the input state with the command line's record and playback files.
    void Restart(const std::string& record, const std::string& playback) {
        IO_End();
        Runner_Options.recordFile = record;
        Runner_Options.playbackFile = playback;
        IO_Init();
    }

    TempDir dir;
};

// The window input of each step of the recorded run (the first merge after start drops
// what came before it, so the first step has none).
const std::vector<std::function<void()>> kScript = {
    [] {},
    [] { IO_OnKeyDown('A', 0, false); },
    [] {
        IO_OnChar('h');
        IO_OnChar('i');
        IO_OnMouseMove(10, 20);
    },
    [] {
        IO_OnKeyDown('B', 0, false);
        IO_OnKeyUp('B', 0);
        IO_OnMouseDown(1, 10, 20);
    },
    [] {},
    [] {
        IO_OnKeyUp('A', 0);
        IO_OnChar(8);
        IO_OnMouseUp(1, 11, 21);
        bool handled;
        IO_OnWheelUp(&handled);
    },
    [] { IO_OnChar(0x263A); },
};

TEST_F(InputRecordTest, EveryStepAppendsOneRecord) {
    std::string file = dir.File("run.rec");
    Restart(file, "");
    EXPECT_TRUE(IO_IsRecording());
    EXPECT_FALSE(IO_IsPlayingBack());
    for (int i = 0; i < 7; ++i) {
        Step();
        // Flushed at every step: the file grows while the run goes on.
        EXPECT_EQ(std::filesystem::file_size(file), (i + 1) * 3034u);
    }
    IO_End();
    EXPECT_EQ(std::filesystem::file_size(file), 7u * kInputRecordFrameSize);
}

TEST_F(InputRecordTest, RecordLayoutIsLittleEndianAtFixedOffsets) {
    static InputFrameState frame, back;
    std::memset(&frame, 0, sizeof frame);
    frame.lastChar = 0x1234;
    frame.text[0] = 0xABCD;
    frame.text[1024] = 0x0102;
    frame.lastKey = 0x11223344;
    frame.currentKey = 65;
    frame.keyDown[1] = 1;
    frame.keyReleased[2] = 1;
    frame.keyPressed[255] = 1;
    frame.mouseLastButton[9] = -2;
    frame.mouseButton[0] = 3;
    frame.mouseDown[29] = 1;
    frame.mouseReleased[0] = 1;
    frame.mousePressed[1] = 1;
    frame.wheelUp[9] = 1;
    frame.wheelDown[0] = 1;
    frame.cursorX = -1;
    frame.cursorY = 0x01020304;
    frame.mouseX = 640;
    frame.mouseY = -7;
    uint8_t r[kInputRecordFrameSize];
    IO_EncodeRecordFrame(frame, r);
    struct Field {
        int offset;
        std::vector<uint8_t> bytes;
    } fields[] = {
        {0, {0x34, 0x12}},
        {2, {0xCD, 0xAB}},
        {2050, {0x02, 0x01}},
        {2052, {0x44, 0x33, 0x22, 0x11}},
        {2056, {65, 0, 0, 0}},
        {2060 + 1, {1}},
        {2316 + 2, {1}},
        {2572 + 255, {1}},
        {2828 + 36, {0xFE, 0xFF, 0xFF, 0xFF}},
        {2868, {3, 0, 0, 0}},
        {2908 + 29, {1}},
        {2938, {1}},
        {2968 + 1, {1}},
        {2998 + 9, {1}},
        {3008, {1}},
        {3018, {0xFF, 0xFF, 0xFF, 0xFF}},
        {3022, {4, 3, 2, 1}},
        {3026, {0x80, 2, 0, 0}},
        {3030, {0xF9, 0xFF, 0xFF, 0xFF}},
    };
    for (const Field& f : fields)
        for (size_t i = 0; i < f.bytes.size(); ++i)
            EXPECT_EQ(r[f.offset + i], f.bytes[i]) << "offset " << f.offset + i;
    std::memset(&back, 0, sizeof back);
    back.rawX[0] = 5;
    back.contacts[0].flags = kPointerContactMouse;
    IO_DecodeRecordFrame(r, &back);
    EXPECT_EQ(back.lastKey, frame.lastKey);
    EXPECT_EQ(back.mouseLastButton[9], -2);
    EXPECT_EQ(back.mouseY, -7);
    EXPECT_EQ(back.text[1024], 0x0102);
    EXPECT_EQ(back.rawX[0], 5); // raw positions and contacts are not recorded
    EXPECT_EQ(back.contacts[0].flags, kPointerContactMouse);
    uint8_t again[kInputRecordFrameSize];
    IO_EncodeRecordFrame(back, again);
    EXPECT_EQ(std::memcmp(r, again, sizeof r), 0);
}

TEST_F(InputRecordTest, PlaybackReproducesWhatTheRecordedRunRead) {
    std::string file = dir.File("run.rec");
    Restart(file, "");
    std::vector<Snapshot> recorded;
    for (const auto& input : kScript) {
        input();
        Step();
        recorded.push_back(Take());
    }
    Restart("", file);
    EXPECT_TRUE(IO_IsPlayingBack());
    for (size_t i = 0; i < kScript.size(); ++i) {
        IO_OnKeyDown('Z', 0, false); // live input is not used in playback
        IO_OnChar('z');
        IO_OnMouseDown(2, 99, 99);
        Step();
        EXPECT_EQ(Take(), recorded[i]) << "step " << i;
        EXPECT_EQ(Window_MouseGetX(), recorded[i].mouseX) << "step " << i;
        EXPECT_EQ(Window_ViewsMouseGetY(0), recorded[i].mouseY) << "step " << i;
        EXPECT_STREQ(IO_GetKeyboardString(), recorded[i].text.c_str());
    }
    EXPECT_TRUE(recorded[1].keys['A']);
    EXPECT_EQ(recorded[2].text, "hi");
    EXPECT_EQ(recorded[5].text, "h");
    // Past the end the state stays, losing only its press, release and wheel flags.
    InputFrame.keyPressed['Q'] = 1;
    Step();
    Snapshot after = Take();
    EXPECT_EQ(after.text, recorded.back().text);
    EXPECT_EQ(after.lastKey, recorded.back().lastKey);
    EXPECT_FALSE(IO_KeyPressed('Q'));
    EXPECT_FALSE(IO_KeyDown('Z'));
}

TEST_F(InputRecordTest, PlaybackWinsAndMissingFilesLeaveNoFile) {
    std::string file = dir.File("run.rec");
    Restart(file, "");
    Step();
    IO_End();
    Runner_Options.recordFile = dir.File("other.rec");
    Runner_Options.playbackFile = file;
    IO_Init();
    EXPECT_TRUE(IO_IsPlayingBack());
    EXPECT_FALSE(IO_IsRecording());
    EXPECT_FALSE(std::filesystem::exists(dir.File("other.rec")));
    // A recording that cannot be made writes nothing; the run goes on.
    Restart(dir.File("no/such/folder.rec"), "");
    Step();
    IO_OnKeyDown('A', 0, false);
    Step();
    EXPECT_TRUE(IO_KeyDown('A'));
    // A playback file that cannot be read gives no input at all.
    Restart("", dir.File("missing.rec"));
    EXPECT_TRUE(IO_IsPlayingBack());
    Step();
    IO_OnKeyDown('B', 0, false);
    Step();
    EXPECT_FALSE(IO_KeyDown('B'));
}

TEST_F(InputRecordTest, RecordCutShortEndsThePlayback) {
    std::string file = dir.File("run.rec");
    Restart(file, "");
    Step();
    IO_OnKeyDown('A', 0, false);
    Step();
    IO_OnKeyUp('A', 0);
    Step();
    IO_End();
    std::filesystem::resize_file(file, 2 * kInputRecordFrameSize + 100);
    Restart("", file);
    Step();
    Step();
    EXPECT_TRUE(IO_KeyPressed('A'));
    Step(); // the partial second record is not applied
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyReleased('A'));
}

} // namespace
