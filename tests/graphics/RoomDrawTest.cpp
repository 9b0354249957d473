// Room drawing: the application surface's letterbox, the GUI transform, view following
// and its limits, and the per-view draw order on the recording device.
#include "DrawFixture.h"

#include "Graphics/Graphics_RoomDraw.h"
#include "Graphics_API/Graphics_Device.h"
#include "Graphics_API/Window_Operations.h"
#include "Object/Object_Instance.h"
#include "Room/Room_Class.h"
#include "Room/Room_Table.h"

#include <cstdio>

namespace {

// The results are left, top, width and height. A 4:3 picture in 800 x 500 is limited by height:
// 500 * 4 / 3 = 666.67 wide, with (800 - 666.67) / 2 = 66.67 left over on each side. In 800 x 800
// it is limited by width: 600 high, with bars of 100. Without keep-aspect the given rectangle
// comes back unscaled.
TEST(RoomDrawMaths, KeepAspectLetterboxes) {
    float t[4];
    Graphics_AppSurfaceTarget(320, 240, 0, 0, 800, 500, true, t);
    EXPECT_NEAR(t[0], 66.6667f, 1e-3);
    EXPECT_EQ(t[1], 0);
    EXPECT_NEAR(t[2], 666.6667f, 1e-3);
    EXPECT_EQ(t[3], 500);
    Graphics_AppSurfaceTarget(320, 240, 0, 0, 800, 800, true, t);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 100);
    EXPECT_EQ(t[2], 800);
    EXPECT_EQ(t[3], 600);
    Graphics_AppSurfaceTarget(320, 240, 5, 6, 800, 500, false, t);
    EXPECT_EQ(t[0], 5);
    EXPECT_EQ(t[2], 800);
    EXPECT_EQ(t[3], 500);
}

class RoomDrawTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        room.width = 200;
        room.height = 150;
        Run_Room = &room;
    }
    // The instances go while Run_Room still points at the room, and the pointer is cleared before
    // the fixture, which owns the room, is destroyed. The GUI size is global too, so it returns to
    // -1 for the next test.
    void TearDown() override {
        room.DeleteActiveInstances();
        Run_Room = nullptr;
        GUI_Width = GUI_Height = -1;
        DrawTest::TearDown();
    }
    CRoom room;
};

TEST_F(RoomDrawTest, GuiSizeMapsToTheWholeBackBuffer) {
    // The device size is global, so it is kept here and put back at the end; the checks are
    // EXPECTs, which let the test run on to that point after a failure.
    int32_t w = GraphicsDevice.graphicsWidth, h = GraphicsDevice.graphicsHeight;
    GraphicsDevice.graphicsWidth = 1280;
    GraphicsDevice.graphicsHeight = 720;
    GUI_Width = 640;
    GUI_Height = 360;
    float m[16], inv[16], sx, sy, ox, oy;
    Graphics_GetGUITransform(m, inv, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(sy, 2);
    // GUI (640, 360) lands at the bottom-right corner, centred coordinates (640, 360).
    EXPECT_EQ(640 * m[0] + m[12], 640);
    EXPECT_EQ(360 * m[5] + m[13], 360);
    // With a scale of 2 and an offset of -640, GUI x 0 maps to -640 and x 640 to 2 * 640 - 640 =
    // 640.
    EXPECT_EQ(0 * m[0] + m[12], -640);
    // At -1 no GUI size is set, and the scale falls back to 1.
    GUI_Width = GUI_Height = -1;
    Graphics_GetGUITransform(m, inv, &sx, &sy, &ox, &oy);
    EXPECT_EQ(sx, 1);
    GraphicsDevice.graphicsWidth = w;
    GraphicsDevice.graphicsHeight = h;
}

TEST_F(RoomDrawTest, ViewFollowingLimits) {
    CRoom* f = &room;
    f->viewsEnabled = true;
    RoomView& v = f->views[0];
    v.enabled = true;
    v.wview = 300; // wider than the 200-pixel room
    v.hview = 100;
    Room_InstanceIdCounter = 100000;
    CInstance* inst = room.AddInstance(150, 120, -1);
    v.object = inst->id;
    Room_UpdateViews();
    EXPECT_EQ(v.xview, -100) << "room width - view width";
    // The room's bottom limit: 150 - 100 = 50.
    EXPECT_EQ(v.yview, 50);

    // The view now fits the room and its target is 82, so a speed of 4 gives 4, then 8, each call
    // starting from the xview the last one left.
    v.wview = 100;
    v.xview = 0;
    v.hspeed = 4;
    Room_UpdateViews();
    EXPECT_EQ(v.xview, 4) << "at most 4 pixels a frame";
    Room_UpdateViews();
    EXPECT_EQ(v.xview, 8);
    v.hspeed = -1;
    Room_UpdateViews();
    // 150 + 32 - 100 = 82, below the right limit of 200 - 100.
    EXPECT_EQ(v.xview, 82) << "no limit: x + border - width at once";
    EXPECT_TRUE(Window_ViewMappings[0].inUse);
}

// Two side-by-side views each clear their own port: the clears are scissored by the
// viewport the view sets, one per view, after the viewport of that view.
TEST_F(RoomDrawTest, EachViewClearsItsOwnPort) {
    CRoom* f = &room;
    f->viewsEnabled = true;
    f->clearWindow = false;
    f->drawBackgroundColour = true;
    // Room colours are 0x00BBGGRR, so this red is logged by the device as ARGB 0xFFFF0000.
    f->backgroundColour = 0x0000FF;
    for (int i = 0; i < 2; ++i) {
        RoomView& v = f->views[i];
        v.enabled = true;
        v.xview = static_cast<float>(i * 100);
        v.wview = 100;
        v.hview = 100;
        v.xport = i * 100;
        v.wport = 100;
        v.hport = 100;
    }
    // Marks the log's end, so that only this frame's lines are examined.
    size_t from = Log().size();
    DrawRoom();
    std::vector<std::string> lines = Since(from);
    // The last viewport before each clear is that view's port.
    std::vector<std::string> viewportAtClear;
    std::string viewport;
    for (const std::string& line : lines) {
        if (line.rfind("Viewport", 0) == 0) viewport = line;
        if (line.rfind("Clear", 0) == 0) {
            EXPECT_NE(line.find("0xFFFF0000"), std::string::npos) << line;
            viewportAtClear.push_back(viewport);
        }
    }
    // Exactly two clears, so an extra one for the whole window would fail here; the indexing below
    // relies on the count.
    ASSERT_EQ(viewportAtClear.size(), 2u);
    int x0 = -1, x1 = -1, w0 = 0, w1 = 0, y, h;
    ASSERT_EQ(std::sscanf(viewportAtClear[0].c_str(), "Viewport %d %d %d %d", &x0, &y, &w0, &h), 4);
    ASSERT_EQ(std::sscanf(viewportAtClear[1].c_str(), "Viewport %d %d %d %d", &x1, &y, &w1, &h), 4);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, static_cast<int>(100 * Room_ScaleX));
    // Truncating the scaled port may leave a gap, but the ports must not overlap.
    EXPECT_LE(x0 + w0, x1) << "the first view's port ends where the second begins";
}

} // namespace
