// The camera-focus zones: while the player overlaps a zone's rectangle the zone asks for the
// view's corner at its focus point every step; outside, two zones hand the camera back and
// the first castle zone leaves its request standing; without a player nothing changes. Where
// two zones share a room, the one that steps later has the last word.
#include "kit/KitGameFixture.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), cam_focus("cam_focus"), focus_x("focus_x"), focus_y("focus_y");

class CameraFocusZones : public KitGame {
  protected:
    void SetUp() override {
        KitGame::SetUp();
        room.width = 1280;
        room.height = 960;
        game.objects[oPlayer].events.clear();
        probe = AddObject("oCamFocusProbe", nullptr);
        Place(probe, 0, 0);
        Place(oPlayer, 900, 900);
    }
    bool Begin() {
        if (!Boot()) return false;
        self = h.Instances(probe).at(0);
        return true;
    }
    CInstance* Player() const { return h.Instances(oPlayer).at(0); }
    CInstance* Make(int32_t object, double at_x, double at_y) {
        return h.Find(instance_create(self, self, at_x, at_y, object).Int());
    }
    // Puts the player's origin at (px, py) (its box reaches 7 pixels left, 6 right and 29
    // up) and marks the request so a step that leaves it alone shows.
    void Stand(double px, double py) {
        x(Player()) = px;
        y(Player()) = py;
        cam_focus(global) = 7;
        focus_x(global) = -1;
        focus_y(global) = -1;
    }
    void ExpectRequest(double mode, double fx, double fy) {
        EXPECT_EQ(cam_focus(global).Real(), mode);
        EXPECT_EQ(focus_x(global).Real(), fx);
        EXPECT_EQ(focus_y(global).Real(), fy);
    }
    int32_t probe = -1;
    CInstance* self = nullptr;
};

TEST_F(CameraFocusZones, InsideAsksForTheFocusPointOutsideMostHandTheCameraBack) {
    struct Case {
        const char* what;
        int32_t zone;
        double inside_x, inside_y, outside_x, outside_y;
        double focus_x;
        bool releases;
    } const cases[] = {
        // Each zone at (200, 200); places inside and outside its rectangle.
        {"orb puzzle", oOrbPuzzleCamFocus, 260, 220, 190, 220, 152, true},
        {"castle 1", oCastleCamFocusFx1, 180, 200, 260, 200, -56, false},
        {"castle 2", oCastleCamFocusFx2, 300, 200, 100, 220, 176, true},
    };
    ASSERT_TRUE(Begin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* zone = Make(c.zone, 200, 200);
        ASSERT_NE(zone, nullptr);
        Stand(c.inside_x, c.inside_y);
        h.Step();
        ExpectRequest(1, c.focus_x, 200);
        // Asked for again every step.
        focus_x(global) = 0;
        h.Step();
        EXPECT_EQ(focus_x(global).Real(), c.focus_x);
        Stand(c.outside_x, c.outside_y);
        h.Step();
        ExpectRequest(c.releases ? 0 : 7, -1, -1);
        // With no player the request keeps what it holds.
        Stand(c.inside_x, c.inside_y);
        CInstance* player = Player();
        instance_destroy(player, player);
        h.Step();
        ExpectRequest(7, -1, -1);
        Make(oPlayer, 900, 900);
        instance_destroy(zone, zone);
        h.Step();
    }
}

TEST_F(CameraFocusZones, InTheCastleRoomTheFirstCastleZoneStepsAfterTheOrbZone) {
    ASSERT_TRUE(Begin());
    Make(oOrbPuzzleCamFocus, 176, 96);
    Make(oCastleCamFocusFx1, 416, 144);
    // In the castle zone only: the orb zone writes 0, then the castle zone 1.
    Stand(400, 150);
    h.Step();
    ExpectRequest(1, 160, 144);
    // In the orb zone only: the castle zone leaves the orb zone's request.
    Stand(250, 120);
    h.Step();
    ExpectRequest(1, 128, 96);
    // In neither: the orb zone hands the camera back.
    Stand(700, 400);
    h.Step();
    ExpectRequest(0, -1, -1);
}

} // namespace
