// The texts a room draws while the heroine plays in it (the HUD, the area's name as she comes
// in, the tutorial banners, the talk signs) keep inside the view and clear of one another, in
// a room of each area and in each language the game ships: every frame of her first seconds
// there is checked.
#include "TextBoxes.h"
#include "UnhurtOnTheRoad.h"
#include "WalkerGame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace walker;

namespace {

const Var language("language");

// A room of each area of the world.
const struct {
    const char* area;
    int32_t room;
} kAreaRoomsToRead[] = {
    {"forest", rmForest01}, {"city", rmCity01},   {"garden", rmGarden01},
    {"cells", rmCells02},   {"church", rmChurch01}, {"paint", rmPaint01},
    {"exile", rmExile01},   {"castle", rmCastle01}, {"courtyard", rmCourtyard},
    {"winter", rmWinterForest01},
};
// Frames read after she comes into a room: the area's name shows and fades in them.
constexpr int kFramesRead = 240;

class ReadableRoomTexts : public UnhurtOnTheRoad {};

TEST_F(ReadableRoomTexts, EachAreasRoomKeepsItsTextsApartAndInsideTheView) {
    Start();
    BeginAt(kAreaRoomsToRead[0].room, 160, kFloor);
    WatchBuiltins({"draw_text", "draw_text_ext", "draw_text_ext_colour", "draw_set_font",
                   "draw_set_halign", "draw_set_valign", "draw_set_alpha"});
    size_t framesWithText = 0;
    for (const char* code : textboxes::kLanguages) {
        SCOPED_TRACE(code);
        language(global) = code;
        Call(vtl_Script_stringMapPreload, main, main);
        for (const auto& a : kAreaRoomsToRead) {
            SCOPED_TRACE(a.area);
            room_goto(main, main, a.room);
            h.Step(1);
            main = h.Instances(oMain).at(0);
            ASSERT_EQ(h.RoomIndex(), a.room);
            std::set<std::string> faults;
            for (int frame = 0; frame < kFramesRead; ++frame) {
                player_invul(global) = 30;
                player_hp(global) = player_maxhp(global);
                BuiltinCalls().clear();
                h.Step();
                const std::vector<textboxes::TextBox> boxes =
                    textboxes::DrawnBoxes(Var("ftGame")(global).Int());
                if (boxes.empty()) continue;
                ++framesWithText;
                for (const std::string& fault : textboxes::Faults(boxes)) faults.insert(fault);
            }
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
    }
    // The HUD and the areas' names are drawn: the check has texts to read.
    EXPECT_GT(framesWithText, 0u);
}

} // namespace
