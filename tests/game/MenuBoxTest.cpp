// The shop and prayer boxes as the menus draw them each frame: held at the goods list's size
// while the shop waits, resizing a quarter of the way each frame, kept on the screen by the
// size they grow toward, the nine-piece frame, the spinning cursor, rows rising into place,
// grey rows for goods owned and for teleporting while it is not available.
#include "BuiltinRecorder.h"
#include "DialogueGame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var view("view"), step("step"), item("item"), item_select("item_select"),
    items_total("items_total"), price("price"), alpha_main("alpha_main"), alpha("alpha"),
    box_length_disp("box_length_disp"), box_height_disp("box_height_disp"),
    cursor_step("cursor_step"), warping("warping"), warp_items_total("warp_items_total"),
    warp_item("warp_item"), warp_item_select("warp_item_select"), ftDialogue("ftDialogue"),
    confirm_select("confirm_select"),
    ftGame("ftGame"), item_curseresist("item_curseresist"), item_crestfragD("item_crestfragD");

constexpr double kGrey = 8421504, kWhite = 16777215;

struct Corner {
    double x, y;
};

class MenuBox : public DialogueGame {
  protected:
    void SetUp() override {
        DialogueGame::SetUp();
        Sentences() = {{"shop_dia06", "Goods"}, {"shop_dia07", "Price"}, {"sys_ui38", "Pray"},
                       {"sys_ui47", "Save"},    {"sys_ui48", "Teleport"}, {"sys_ui40", "Leave"},
                       {"sys_dia32", "Yes"},    {"sys_dia33", "No"},      {"shop_dia05", "Too poor"}};
        for (int32_t n = 1; n <= 8; ++n)
            Sentences()["sys_area0" + std::to_string(n)] = "Area" + std::to_string(n);
        for (int32_t good = 0; good < 100; ++good) {
            char key[32];
            std::snprintf(key, sizeof key, "item_name_%02d", good);
            Sentences()[key] = "Good" + std::to_string(good);
            std::snprintf(key, sizeof key, "item_effect_%02d", good);
            Sentences()[key] = "Does " + std::to_string(good);
        }
        const Hook keys = worldSetup;
        worldSetup = [keys](CInstance* self, CInstance* other) {
            keys(self, other);
            for (int32_t flag = 0; flag < 256; ++flag) event[flag] = 0;
            Call(vtl_Script_loadInventory, self, other);
            Call(vtl_Script_itemAddScript, self, other); // the goods' names and effects
            // Stands in for the fonts the controller makes.
            ftDialogue(global) = ftDialogue2;
            ftGame(global) = ftDialogue2;
        };
        // The menus' drawing: every shop and every prayer menu, as the controller's post-draw
        // does.
        const int32_t menus = AddObject("oMenusTestDraw", nullptr);
        game.objects[static_cast<size_t>(menus)].events.push_back(
            {8, 0, h.AddCode(game, "oMenusTestDraw_Draw", [](CInstance* self, CInstance* other) {
                 for (With w(self, other, oShop); w.Next();) Call(vtl_Script_oShopDrawEvent, self, other);
                 for (With w(self, other, oPray); w.Next();) Call(vtl_Script_oPrayDrawEvent, self, other);
             })});
        Place(menus, 0, 0);
    }
    void BootShopRoom(int32_t asRoom) {
        BootAs(asRoom);
        WatchBuiltins({"draw_sprite_ext", "draw_text", "draw_text_ext", "draw_set_colour",
                       "draw_set_alpha", "texture_set_interpolation", "draw_set_font"});
    }
    // A shop at (x, y), waiting for its turn (not queued) for a frame.
    Value Shop(double at_x, double at_y) {
        const Value shop = instance_create(manager, manager, at_x, at_y, oShop);
        Frame();
        return shop;
    }
    // Its turn comes, as in a conversation.
    void Activate(const Value& shop) {
        ds_queue_enqueue(manager, manager, sys_dialog_queue(global), shop);
        sys_dialog_next(global) = 1;
        dialog(global) = 1;
    }
    // One frame, with the record of that frame only.
    void Frame(int32_t key = -1) {
        BuiltinCalls().clear();
        if (key >= 0) Tap(key);
        else Idle();
    }

    static std::vector<BuiltinCall> Sprites(int32_t sprite) {
        std::vector<BuiltinCall> out;
        for (const BuiltinCall& call : CallsTo("draw_sprite_ext"))
            if (call.args.at(0) == sprite) out.push_back(call);
        return out;
    }
    // The draw_text calls of `words`, each with the colour set last before it.
    struct TextAt {
        double x, y, colour;
    };
    static std::vector<TextAt> Texts(const std::string& words) {
        std::vector<TextAt> out;
        double colour = -1;
        for (const BuiltinCall& call : BuiltinCalls()) {
            if (call.name == "draw_set_colour") colour = call.args.at(0);
            if (call.name == "draw_text" && call.texts.at(2) == words)
                out.push_back({call.args.at(0), call.args.at(1), colour});
        }
        return out;
    }
    // The box's corner this frame, from its frame's top-left piece.
    static Corner BoxCorner() {
        for (const BuiltinCall& call : Sprites(sSaveMenuBorder))
            if (call.args.at(1) == 0) return {call.args.at(2) + 4, call.args.at(3) + 4};
        ADD_FAILURE() << "no frame drawn";
        return {-1, -1};
    }
    std::string Name(const Value& good) {
        return Call(vtl_Script_itemGetName, manager, manager, good).Text();
    }
};

// A shop waits invisible at its list's size, opens without resizing, and grows toward the
// confirmation view a quarter of the remaining width a frame, at least a pixel.
TEST_F(MenuBox, TheShopBoxWaitsAtItsListSizeAndResizesByQuarters) {
    BootShopRoom(rmChurch15); // one good on sale
    const Value shop = Shop(160, 180);
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        EXPECT_EQ(box_length_disp(shop).Real(), 160);
        EXPECT_EQ(box_height_disp(shop).Real(), 32);
        EXPECT_TRUE(Sprites(sSaveMenuBorder).empty());
        EXPECT_TRUE(Sprites(sShopCursor).empty());
        EXPECT_TRUE(CallsTo("draw_text_ext").empty());
        EXPECT_TRUE(Texts("Goods").empty());
        EXPECT_TRUE(Texts(Name(item(shop)[0].Get())).empty());
    }
    Activate(shop);
    for (int frame = 0; frame < 12; ++frame) {
        Frame();
        ASSERT_EQ(box_length_disp(shop).Real(), 160);
        ASSERT_EQ(box_height_disp(shop).Real(), 32);
    }
    EXPECT_NEAR(alpha_main(shop).Real(), 1, 1e-9);
    Frame(kConfirm);
    ASSERT_EQ(view(shop).Real(), 1);
    std::vector<double> widths = {box_length_disp(shop).Real()};
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
        widths.push_back(box_length_disp(shop).Real());
    }
    EXPECT_EQ(widths, (std::vector<double>{164, 167, 170, 172, 173, 174, 175, 176, 176}));
}

// The confirmation wraps the good's effect text at 176 pixels and grows 16 pixels a line;
// its two answers and the cursor follow the text. The outcome wraps at 128. Each view shows
// at its own opacity, the one in front fading in.
TEST_F(MenuBox, TheConfirmationAndTheOutcomeWrapTheirTexts) {
    const std::string effect = "Lowers the damage of every curse that touches you by a good "
                               "deal for as long as you wear it";
    Sentences()["item_effect_11"] = effect; // the church's one good
    BootShopRoom(rmChurch15);
    player_money(global) = 0;
    draw_set_font(manager, manager, ftDialogue2);
    const double lines = string_height_ext(effect.c_str(), 16, 176).Real();
    ASSERT_GE(lines, 32) << "the text wraps";
    const Value shop = Shop(160, 180);
    Activate(shop);
    Frame();
    Frame(kConfirm);
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(box_length_disp(shop).Real(), 176);
    EXPECT_EQ(box_height_disp(shop).Real(), 32 + lines);
    for (int32_t answer : {0, 1}) {
        SCOPED_TRACE(answer);
        if (answer == 1) Frame(kDown);
        ASSERT_EQ(confirm_select(shop).Real(), answer);
        const Corner at = BoxCorner();
        const std::vector<BuiltinCall> wrapped = CallsTo("draw_text_ext");
        ASSERT_EQ(wrapped.size(), 2u) << "the effect text and the outcome";
        EXPECT_EQ(wrapped[0].texts.at(2), effect);
        EXPECT_EQ(wrapped[0].args[0], at.x);
        EXPECT_EQ(wrapped[0].args[1], at.y);
        EXPECT_EQ(wrapped[0].args[3], 16);
        EXPECT_EQ(wrapped[0].args[4], 176);
        EXPECT_EQ(wrapped[1].args[4], 128);
        const std::vector<TextAt> yes = Texts("Yes"), no = Texts("No");
        ASSERT_EQ(yes.size(), 1u);
        ASSERT_EQ(no.size(), 1u);
        EXPECT_EQ(yes[0].x, at.x + 8);
        EXPECT_EQ(yes[0].y, at.y + lines);
        EXPECT_EQ(no[0].y, at.y + lines + 16);
        const std::vector<BuiltinCall> cursors = Sprites(sShopCursor);
        ASSERT_EQ(cursors.size(), 2u);
        EXPECT_EQ(cursors[1].args[2], at.x + 3);
        EXPECT_EQ(cursors[1].args[3], at.y + lines + 16 * answer + 8);
        EXPECT_NEAR(cursors[1].args[8], alpha(shop)[1].Real(), 1e-9);
        EXPECT_NEAR(alpha(shop)[1].Real(), 1, 1e-9);
        EXPECT_NEAR(alpha(shop)[0].Real(), 0, 1e-9);
    }
    // Buying without the money: the outcome, one line.
    Frame(kUp);
    Frame(kConfirm);
    ASSERT_EQ(view(shop).Real(), 2);
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_EQ(box_length_disp(shop).Real(), 128);
    EXPECT_EQ(box_height_disp(shop).Real(), string_height_ext("Too poor", 16, 128).Real());
    const Corner at = BoxCorner();
    const std::vector<BuiltinCall> wrapped = CallsTo("draw_text_ext");
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_EQ(wrapped[1].texts.at(2), "Too poor");
    EXPECT_EQ(wrapped[1].args[0], at.x);
    EXPECT_EQ(wrapped[1].args[1], at.y);
    EXPECT_NEAR(alpha(shop)[2].Real(), 1, 1e-9);
    EXPECT_NEAR(alpha(shop)[1].Real(), 0, 1e-9);
}

// Leaving the list fades the box and its views out over 10 frames; the shop is gone 30
// frames after the leave.
TEST_F(MenuBox, LeavingFadesTheShopOut) {
    BootShopRoom(rmChurch15);
    const Value shop = Shop(160, 180);
    Activate(shop);
    for (int frame = 0; frame < 12; ++frame) Frame();
    ASSERT_NEAR(alpha_main(shop).Real(), 1, 1e-9);
    Frame(kCancel);
    ASSERT_EQ(active(shop).Real(), 2);
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        const double left = std::max(0.0, 1 - 0.1 * frame);
        EXPECT_NEAR(alpha_main(shop).Real(), left, 1e-9);
        EXPECT_NEAR(alpha(shop)[0].Real(), left, 1e-9);
        const std::vector<BuiltinCall> frame_pieces = Sprites(sSaveMenuBorder);
        ASSERT_EQ(frame_pieces.size(), 9u);
        EXPECT_NEAR(frame_pieces[0].args[8], left, 1e-9);
        Frame();
    }
    int more = 12;
    while (Exists(shop) && more < 40) {
        Frame();
        ++more;
    }
    EXPECT_EQ(more, 30);
}

// The boxes' font follows the language: the dialogue font unless the language has one of
// its own. Each box sets its font, then its prompt bar sets the bar's.
TEST_F(MenuBox, TheBoxesUseTheFontOfTheLanguage) {
    BootShopRoom(rmChurch15);
    Shop(160, 180);
    instance_create(manager, manager, 160, 150, oPray);
    const struct {
        const char* code;
        double font;
    } cases[] = {{"en", ftDialogue2}, {"ja", ftJP}, {"ru", ftRU}, {"zh", ftZH},
                 {"ko", ftKO},        {"fr", ftDialogue2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        language(global) = c.code;
        Frame();
        std::vector<double> fonts;
        for (const BuiltinCall& call : CallsTo("draw_set_font")) fonts.push_back(call.args.at(0));
        EXPECT_EQ(fonts, std::vector<double>(4, c.font));
    }
}

// The frame's nine pieces around the displayed size, 4 pixels outside the box, in the
// order right, left, top, bottom edge, centre, then the corners.
TEST_F(MenuBox, TheFrameIsNinePiecesAroundTheDisplayedBox) {
    BootShopRoom(rmChurch15);
    const Value shop = Shop(160, 180);
    Activate(shop);
    Frame();
    Frame();
    // Box 160 x 32 at (80, 100): the frame spans (76, 96)-(244, 136), 136 x 8 between corners.
    struct Piece {
        double frame, x, y, xscale, yscale;
    };
    const Piece pieces[] = {
        {4, 228, 112, 1, 0.5},   {5, 76, 112, 1, 0.5},   {6, 92, 96, 8.5, 1},
        {7, 92, 120, 8.5, 1},    {8, 92, 112, 8.5, 0.5}, {0, 76, 96, 1, 1},
        {1, 76, 120, 1, 1},      {2, 228, 120, 1, 1},    {3, 228, 96, 1, 1},
    };
    const std::vector<BuiltinCall> drawn = Sprites(sSaveMenuBorder);
    ASSERT_EQ(drawn.size(), 9u);
    for (size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        const Piece& p = pieces[i];
        EXPECT_EQ(drawn[i].args, (std::vector<double>{sSaveMenuBorder, p.frame, p.x, p.y, p.xscale,
                                                      p.yscale, 0, kWhite, alpha_main(shop).Real()}));
    }
}

// A merchant near an edge: the box is kept inside x 8-312 and y 48-232 by the size of the
// view it grows toward.
TEST_F(MenuBox, TheBoxStaysOnTheScreenByItsTargetSize) {
    BootShopRoom(rmChurch15);
    struct Case {
        double x, y;
        Corner corner; // of the 160 x 32 list box
    };
    const Case cases[] = {
        {160, 180, {80, 100}},  // in the open
        {160, 120, {80, 48}},   // near the top
        {20, 200, {8, 120}},    // near the left
        {310, 300, {152, 200}}, // near the bottom right
        {-40, 20, {8, 48}},     // past the top left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        const Value shop = Shop(c.x, c.y);
        Activate(shop);
        Frame();
        Frame();
        const Corner at = BoxCorner();
        EXPECT_EQ(at.x, c.corner.x);
        EXPECT_EQ(at.y, c.corner.y);
        const std::vector<TextAt> header = Texts("Goods");
        ASSERT_EQ(header.size(), 1u);
        EXPECT_EQ(header[0].x, c.corner.x + 8);
        EXPECT_EQ(header[0].y, c.corner.y);
        CInstance* gone = h.Find(shop.Int());
        instance_destroy(gone, gone);
        Call(vtl_Script_dialogTerminate, manager, manager);
        Idle();
    }
}

// Row i of the list comes in once `step` passes 10 * i and rises from (3 - i) * 16 pixels
// below its place, fast at first; owned goods are grey. The cursor spins at the selection.
TEST_F(MenuBox, TheListRowsRiseInOneAfterAnotherAndOwnedGoodsAreGrey) {
    BootShopRoom(rmCity02); // three goods
    const Value shop = Shop(160, 200);
    Call(vtl_Script_inventoryGive, manager, manager, item_curseresist(global)); // the second
    Activate(shop);
    const Corner at{80, 104};
    double spun = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        if (frame > 0) {
            EXPECT_EQ(cursor_step(shop).Real(), spun + 4);
        }
        spun = cursor_step(shop).Real();
        const double now = step(shop).Real();
        SCOPED_TRACE("step " + std::to_string(now));
        for (int32_t i = 0; i < 3; ++i) {
            const std::vector<TextAt> rows = Texts(string(price(shop)[i].Get()).Text());
            if (!(now > 10 * i)) {
                EXPECT_TRUE(rows.empty()) << "row " << i;
                continue;
            }
            const double t = (now - 10 * i) / 10;
            const double offset = now <= 10 * (i + 1) ? (3 - i) * 16 * (1 - std::sqrt(t)) : 0;
            ASSERT_EQ(rows.size(), 1u) << "row " << i;
            EXPECT_EQ(rows[0].x, at.x + 120);
            EXPECT_NEAR(rows[0].y, at.y + 16 * i + 16 + offset, 1e-9) << "row " << i;
            EXPECT_EQ(rows[0].colour, i == 1 ? kGrey : kWhite) << "row " << i;
            const std::vector<TextAt> names = Texts(Name(item(shop)[i].Get()));
            ASSERT_EQ(names.size(), 1u);
            EXPECT_EQ(names[0].x, at.x + 8);
            EXPECT_EQ(names[0].y, rows[0].y);
        }
        const std::vector<BuiltinCall> cursors = Sprites(sShopCursor);
        ASSERT_EQ(cursors.size(), 2u) << "the list's and the confirmation's";
        const double spin = std::sin(cursor_step(shop).Real() / 45);
        EXPECT_EQ(cursors[0].args[2], at.x + 3);
        EXPECT_EQ(cursors[0].args[3], at.y + 16 * item_select(shop).Real() + 24);
        EXPECT_NEAR(cursors[0].args[4], spin, 1e-6);
        EXPECT_EQ((std::vector<double>(cursors[0].args.begin() + 5, cursors[0].args.begin() + 8)),
                  (std::vector<double>{1, 15, kWhite}));
    }
    // Coming back to the list replays the rise.
    Frame(kConfirm);
    Frame(kCancel);
    EXPECT_EQ(view(shop).Real(), 0);
    EXPECT_EQ(step(shop).Real(), 1);
    EXPECT_EQ(Texts(string(price(shop)[0].Get()).Text()).size(), 1u);
    EXPECT_TRUE(Texts(string(price(shop)[1].Get()).Text()).empty());
}

// The prayer box grows from nothing to 96 x 64 as it opens; the teleport list of eight
// areas fills 160 x 128 with rows 16 apart from the top line.
TEST_F(MenuBox, ThePrayerBoxGrowsOpenAndTheEightAreasFillTheTeleportView) {
    BootShopRoom(rmChurch15);
    for (int32_t flag = 180; flag <= 187; ++flag) event[flag] = 1;
    Call(vtl_Script_inventoryGive, manager, manager, item_crestfragD(global));
    const Value menu = instance_create(manager, manager, 160, 150, oPray);
    Frame();
    EXPECT_EQ(box_length_disp(menu).Real(), 24);
    EXPECT_EQ(box_height_disp(menu).Real(), 16);
    double w = 24, hgt = 16;
    for (int frame = 0; frame < 20; ++frame) {
        Frame();
        w += std::ceil((96 - w) * 0.25);
        hgt += std::ceil((64 - hgt) * 0.25);
        ASSERT_EQ(box_length_disp(menu).Real(), w);
        ASSERT_EQ(box_height_disp(menu).Real(), hgt);
    }
    EXPECT_EQ(w, 96);
    EXPECT_EQ(hgt, 64);
    // Box 96 x 64 centred 64 above: (112, 54).
    EXPECT_EQ(BoxCorner().x, 112);
    EXPECT_EQ(BoxCorner().y, 54);
    ASSERT_EQ(Texts("Pray:").size(), 1u);
    EXPECT_EQ(Texts("Pray:")[0].x, 120);

    Frame(kDown);
    Frame();
    Frame(kConfirm);
    ASSERT_EQ(view(menu).Real(), 2);
    ASSERT_EQ(warp_items_total(menu).Real(), 8);
    for (int frame = 0; frame < 20; ++frame) Frame();
    EXPECT_EQ(box_length_disp(menu).Real(), 160);
    EXPECT_EQ(box_height_disp(menu).Real(), 128);
    const Corner at = BoxCorner(); // 160 x 128 at (80, 48): pushed down to the top margin
    EXPECT_EQ(at.x, 80);
    EXPECT_EQ(at.y, 48);
    for (int32_t j = 0; j < 8; ++j) {
        const std::vector<TextAt> row = Texts("Area" + std::to_string(j + 1));
        ASSERT_EQ(row.size(), 1u) << j;
        EXPECT_EQ(row[0].x, at.x + 8);
        EXPECT_EQ(row[0].y, at.y + 16 * j);
        EXPECT_EQ(row[0].colour, kWhite);
    }
    EXPECT_TRUE(Texts("Save").empty()) << "the options show only in the option view";
    const std::vector<BuiltinCall> cursors = Sprites(sShopCursor);
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[1].args[2], at.x + 3);
    EXPECT_EQ(cursors[1].args[3], at.y + 16 * warp_item_select(menu).Real() + 8);
    EXPECT_NEAR(cursors[1].args[8], alpha(menu)[2].Real(), 1e-9);
}

// Teleporting not available: the option is grey, the other two white.
TEST_F(MenuBox, TheTeleportOptionIsGreyWhileItIsNotAvailable) {
    BootShopRoom(rmChurch15);
    for (double crest : {0.0, 1.0}) {
        SCOPED_TRACE(crest);
        if (crest != 0) Call(vtl_Script_inventoryGive, manager, manager, item_crestfragD(global));
        const Value menu = instance_create(manager, manager, 160, 150, oPray);
        ASSERT_EQ(warping(menu).Real(), crest);
        for (int frame = 0; frame < 40; ++frame) Frame();
        const struct {
            const char* text;
            double colour;
        } rows[] = {{"Save", kWhite}, {"Teleport", crest != 0 ? kWhite : kGrey}, {"Leave", kWhite}};
        const Corner at = BoxCorner();
        for (int32_t i = 0; i < 3; ++i) {
            // "Leave" is also the prompt bar's cancel label, drawn at its foot.
            std::vector<TextAt> row = Texts(rows[i].text);
            std::erase_if(row, [](const TextAt& text) { return text.y >= 200; });
            ASSERT_EQ(row.size(), 1u) << rows[i].text;
            EXPECT_EQ(row[0].colour, rows[i].colour) << rows[i].text;
            EXPECT_EQ(row[0].y, at.y + 16 * i + 16) << rows[i].text;
        }
        CInstance* gone = h.Find(menu.Int());
        instance_destroy(gone, gone);
        Idle();
    }
}

} // namespace
