// Talk prompts: a talking object's draw makes one sign while the player stands still on the
// ground in its talk zone, of the kind its object or sprite gives; the sign fades in and out
// and draws its pieces and label by language; it goes when the player leaves its zone or the
// ground or its owner is gone. The objects and the player keep the fields a test gives them
// (their own events are left out); so does the sign's fading (its step is left out, and its
// pop-in tween removed) except where its step is the subject.
#include "OverlayGame.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each name here is a handle to a field: applied to an instance, as in x(player), it reads or
// writes that instance's field, and applied to global it reaches the game-wide one. The tests set
// such fields, run single frames, then check the fields and the recorded draw calls. That only
// works while no event rewrites the fields in between.
const Var grounded("grounded"), roll("roll"), type("type"), parent("parent"), id("id"),
    signalpha("signalpha"), bye("bye"), xscale("xscale"), yscale("yscale"),
    sys_dia16("sys_dia16"), sys_dia17("sys_dia17"), sys_dia27("sys_dia27"), x("x"), y("y"),
    sprite_width("sprite_width"), sprite_xoffset("sprite_xoffset"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom");

// Tests come in two kinds. Some let an owner ask for a sign through AskFrom and look at what was
// created; others make one with Sign and study what SignFrame records of its draw. Start the game
// with StartWithPlayer first, since both need a running game and the talk rules look at the
// player.
class TalkPrompt : public OverlayGame {
  protected:
    // Edits the object table before the game boots, so instances made later run without the
    // removed events. signSteps must already hold its final value when this runs.
    void SetUp() override {
        OverlayGame::SetUp();
        const int32_t quiet[] = {oPlayer,  oDialogNPC,  SavePoint,   SavePoint2, oMusicbox,
                                 oTeaNPC, ct_sparkle2, oBellTree1, oImpNPC};
        for (int32_t object : quiet) game.objects[object].events.clear();
        // Event type 3 is the step event. Only that one goes: the sign's create and draw events
        // stay, and the fade still advances because it happens in the draw.
        if (!signSteps) {
            auto& sign = game.objects[oTalkSign].events;
            sign.erase(std::remove_if(sign.begin(), sign.end(), [](const auto& e) { return e.type == 3; }),
                       sign.end());
        }
        Sentences() = {{"sys_dia16", "Talk"}, {"sys_dia17", "Pray"}, {"sys_dia27", "Inspect"}};
    }
    // Boots with the player standing at (x, y).
    bool StartWithPlayer(double at_x, double at_y) {
        if (!Start()) return false;
        // The player is added after boot with its events cleared, so grounded and roll have to be
        // given here; these values let a sign appear.
        player = Create(oPlayer, at_x, at_y);
        if (player == nullptr) return false;
        grounded(player) = 1;
        roll(player) = 0;
        return true;
    }
    // Runs one frame in which `owner` asks for a sign; returns the signs there are after.
    std::vector<CInstance*> AskFrom(CInstance* owner) {
        // The script runs with the owner as both self and other, as in the owner's own draw event.
        // The result lists all signs in the game, including one left from an earlier call, so
        // callers destroy a sign before expecting a new one.
        Frame([owner](CInstance*) { Call(vtl_Script_TalkSignDraw, owner, owner); },
              {"draw_rectangle", "draw_set_colour"});
        return h.Instances(oTalkSign);
    }
    // A sign at (x, y) as its creation leaves it, fully popped in.
    CInstance* Sign(double at_x, double at_y, const char* kind = "") {
        // Creation runs the sign's create event; the fields are then overwritten with a known
        // state: transparent, not leaving, full size. A tween left alive would go on changing
        // yscale under the test.
        CInstance* sign = Create(oTalkSign, at_x, at_y);
        EXPECT_NE(sign, nullptr);
        for (CInstance* tween : h.Instances(oTween)) instance_destroy(tween, tween);
        type(sign) = kind;
        signalpha(sign) = 0;
        bye(sign) = 0;
        xscale(sign) = 1;
        yscale(sign) = 1;
        // Fixed labels keep the letter count, and with it the number of body pieces, the same in
        // whatever language a test selects.
        sys_dia16(sign) = "Talk";
        sys_dia17(sign) = "Pray";
        sys_dia27(sign) = "Inspect";
        return sign;
    }
    // One frame of the sign's own draw.
    std::vector<BuiltinCall> SignFrame() {
        return Frame(nullptr, {"draw_sprite_ext", "draw_text_ext_colour", "draw_set_font",
                               "draw_set_colour", "draw_rectangle", "draw_set_alpha"});
    }
    // Keeps the calls in the order they were made, so front, back and index checks on the result
    // speak about drawing order.
    static std::vector<BuiltinCall> Only(const std::vector<BuiltinCall>& calls, const char* name) {
        std::vector<BuiltinCall> out;
        for (const BuiltinCall& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }

    CInstance* player = nullptr;
    bool signSteps = false;
};

TEST_F(TalkPrompt, APlayerStandingInTheZoneGetsOneSign) {
    // A save point at (100, 100), 48 pixels wide: the zone is x 100..148, y 68..136. The
    // player's box is 14 wide around its x and 29 high above its feet.
    struct Case {
        // The two near misses follow from the player's box. With the feet at y 166 the box starts
        // at 166 - 29 = 137, just past the zone's bottom at 136; with x 156 its left side is 156 -
        // 7 = 149, just past the right edge at 148.
        const char* what;
        double at_x, at_y, on_ground, rolling, talking;
        size_t signs;
    } const cases[] = {
        {"standing in the zone", 124, 130, 1, 0, 0, 1},
        {"in the air", 124, 130, 0, 0, 0, 0},
        {"rolling", 124, 130, 1, 1, 0, 0},
        {"during a conversation", 124, 130, 1, 0, 1, 0},
        {"a pixel below the zone", 124, 166, 1, 0, 0, 0},
        {"a pixel right of the zone", 156, 130, 1, 0, 0, 0},
    };
    ASSERT_TRUE(StartWithPlayer(0, 0));
    CInstance* save = Create(SavePoint2, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x(player) = c.at_x;
        y(player) = c.at_y;
        grounded(player) = c.on_ground;
        roll(player) = c.rolling;
        dialog(global) = c.talking;
        // The debug text keeps growing over the cases, so the search below starts at its present
        // length and cannot find a message from an earlier case.
        const size_t told_before = h.DebugText().size();
        const auto signs = AskFrom(save);
        ASSERT_EQ(signs.size(), c.signs);
        const bool told = h.DebugText().find("talk was created", told_before) != std::string::npos;
        EXPECT_EQ(told, c.signs == 1);
        if (c.signs == 1) {
            EXPECT_EQ(type(signs[0]).Get(), Value("Pray"));
            EXPECT_EQ(parent(signs[0]).Real(), id(save).Real());
            EXPECT_EQ(x(signs[0]).Real(), 124);
            // The sign is centred across the save point, 100 + 48 / 2 = 124, while its height is
            // taken from the middle of the collision box, raised by 40 and rounded up.
            const double middle = (bbox_top(save).Real() + bbox_bottom(save).Real()) / 2;
            EXPECT_EQ(y(signs[0]).Real(), std::ceil(middle - 40));
            // Without this the next case would still find this sign, and no second one is made
            // while one exists.
            instance_destroy(signs[0], signs[0]);
        }
    }
}

TEST_F(TalkPrompt, WhileASignExistsNoSecondOneAppears) {
    ASSERT_TRUE(StartWithPlayer(124, 130));
    CInstance* save = Create(SavePoint2, 100, 100);
    CInstance* other_save = Create(SavePoint2, 100, 100);
    EXPECT_EQ(AskFrom(save).size(), 1u);
    // The other save point shares the first one's place, so the player stands in its zone too;
    // only the existing sign holds it back. The third call shows that the first owner gets no
    // second sign either.
    EXPECT_EQ(AskFrom(other_save).size(), 1u);
    EXPECT_EQ(AskFrom(save).size(), 1u);
}

TEST_F(TalkPrompt, TheKindComesFromTheObjectOrItsSprite) {
    struct Case {
        int32_t object;
        const char* kind;
    } const cases[] = {
        {SavePoint2, "Pray"},     {oMusicbox, "Inspect"}, {oTeaNPC, "Inspect"},
        {ct_sparkle2, "Inspect"}, {oBellTree1, "Inspect"}, {oImpNPC, ""},
    };
    ASSERT_TRUE(StartWithPlayer(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(object_get_name(c.object).Text()));
        CInstance* owner = Create(c.object, 100, 100);
        // The owners' sprites differ in width and origin, so the player is put at the sprite's
        // horizontal middle. For a 48 pixel sprite at x 100 with its origin at the left edge that
        // is 100 + 24 - 0 = 124.
        const double middle =
            x(owner).Real() + sprite_width(owner).Real() * 0.5 - sprite_xoffset(owner).Real();
        x(player) = middle;
        y(player) = 130;
        const auto signs = AskFrom(owner);
        ASSERT_EQ(signs.size(), 1u);
        EXPECT_EQ(type(signs[0]).Get(), Value(c.kind));
        instance_destroy(signs[0], signs[0]);
        instance_destroy(owner, owner);
    }
}

TEST_F(TalkPrompt, DebugModeOutlinesTheTalkZone) {
    // The player stands well outside the zone: the outline does not depend on a sign being made.
    ASSERT_TRUE(StartWithPlayer(300, 300));
    sys_debug(global) = 1;
    CInstance* save = Create(SavePoint2, 100, 100);
    Frame([save](CInstance*) { Call(vtl_Script_TalkSignDraw, save, save); },
          {"draw_rectangle", "draw_set_colour"});
    const auto calls = BuiltinCalls();
    // The order matters: set the outline colour, draw the box, set white again so that later
    // drawing is not tinted. The box's last argument of 1 asks for an outline instead of a filled
    // rectangle.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args[0], 255);
    EXPECT_EQ(calls[1].args, (std::vector<double>{100, 68, 148, 136, 1}));
    EXPECT_EQ(calls[2].args[0], kWhite);
}

TEST_F(TalkPrompt, TheSignsPiecesAndLabelFollowTheLanguage) {
    struct Case {
        const char* language;
        double at_x;
        // Pixels from one body piece to the next, the sideways move applied to pieces and label
        // alike, and the label's distance below the sign's y. Russian is listed at two places
        // because its shift depends on where the sign stands: 0 at x 100, -12 at x 200.
        double spacing, shift, label_drop;
        int32_t font; // -1: the game font
    } const cases[] = {
        {"en", 200, 4, 0, 2, -1},   {"da", 100, 5, 0, 2, -1},   {"ru", 100, 6, 0, 2, ftRU},
        {"ru", 200, 6, -12, 2, ftRU}, {"ko", 200, 10, -12, 1, ftKO}, {"ja", 200, 8, 0, 2, ftJP},
        {"zh", 100, 8, 0, 2, ftZH},
    };
    ASSERT_TRUE(StartWithPlayer(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " at " + std::to_string(c.at_x));
        language(global) = c.language;
        CInstance* sign = Sign(c.at_x, 100);
        signalpha(sign) = 0.5;
        const auto calls = SignFrame();
        const Drawing drawing = Replay(calls);
        const auto pieces = SpritesOf(drawing, sTalk);
        // "Talk": 4 letters, 6 body pieces, then the ends and the icon.
        ASSERT_EQ(pieces.size(), 9u);
        // English at x 200 gives 200 + 0 - 24 = 176: body pieces at 176, 180 and so on to 196, the
        // right end at 176 + 4 * 6 = 200. Russian at the same x starts at 200 - 12 - 24 = 164 and
        // ends at 164 + 36 = 200.
        const double left = c.at_x + c.shift - 24;
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(pieces[n].frame, 1) << n;
            EXPECT_EQ(pieces[n].x, std::floor(left + c.spacing * n)) << n;
        }
        EXPECT_EQ(pieces[6].frame, 0);
        EXPECT_EQ(pieces[6].x, std::floor(left));
        EXPECT_EQ(pieces[7].frame, 2);
        EXPECT_EQ(pieces[7].x, std::floor(left + c.spacing * 6));
        // The icon is drawn last and shares the left end's x, so it lies over that end.
        EXPECT_EQ(pieces[8].frame, 3);
        EXPECT_EQ(pieces[8].x, std::floor(left));
        for (const DrawnSprite& piece : pieces) {
            EXPECT_EQ(piece.y, 108);
            EXPECT_NEAR(piece.alpha, 0.5, 1e-9);
            EXPECT_EQ(piece.xscale, 1);
            EXPECT_EQ(piece.yscale, 1);
        }
        const auto labels = Only(calls, "draw_text_ext_colour");
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].texts[2], "Talk");
        EXPECT_EQ(labels[0].args[0], c.at_x + c.shift - 8);
        EXPECT_EQ(labels[0].args[1], 100 + c.label_drop);
        // The two -1 arguments mean the font's own line spacing and no wrapping, so the label
        // stays on one line.
        EXPECT_EQ(labels[0].args[3], -1);
        EXPECT_EQ(labels[0].args[4], -1);
        for (int corner = 5; corner < 9; ++corner) EXPECT_EQ(labels[0].args[corner], kWhite);
        // The frame raises the sign's alpha by 0.1. The pieces still show the 0.5 from before,
        // while the label matches the raised value.
        EXPECT_NEAR(labels[0].args[9], 0.6, 1e-9);
        const auto fonts = Only(calls, "draw_set_font");
        ASSERT_FALSE(fonts.empty());
        // The last font set in the frame is the one compared, as a frame may set more than one.
        EXPECT_EQ(fonts.back().args[0], c.font < 0 ? font : c.font);
        instance_destroy(sign, sign);
    }
}

TEST_F(TalkPrompt, ALabelOfNLettersGetsNPlusTwoBodyPieces) {
    struct Case {
        const char* kind;
        const char* label;
    } const cases[] = {{"", "Hi"}, {"Pray", "Pray"}, {"Inspect", "Look at it"}};
    ASSERT_TRUE(StartWithPlayer(0, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The kind picks the label: an empty kind shows sys_dia16, "Pray" shows sys_dia17 and
        // "Inspect" shows sys_dia27. Two of the texts are replaced to get lengths of 2 and 10.
        CInstance* sign = Sign(150, 100, c.kind);
        sys_dia16(sign) = "Hi";
        sys_dia27(sign) = "Look at it";
        const auto calls = SignFrame();
        const auto pieces = SpritesOf(Replay(calls), sTalk);
        // Counts bytes, which equals letters only because these labels are plain ASCII.
        const size_t n = std::string(c.label).size();
        const auto body = std::count_if(pieces.begin(), pieces.end(),
                                        [](const DrawnSprite& s) { return s.frame == 1; });
        EXPECT_EQ(static_cast<size_t>(body), n + 2);
        // From the left end to the right end's place: 4 pixels a piece.
        ASSERT_FALSE(pieces.empty());
        // The last two pieces are the right end and the icon, and the icon sits at the left end's
        // x. "Hi" therefore spans 4 * (2 + 2) = 16 pixels and "Look at it" 4 * (10 + 2) = 48.
        EXPECT_EQ(pieces[pieces.size() - 2].x - pieces[pieces.size() - 1].x, 4.0 * (n + 2));
        const auto labels = Only(calls, "draw_text_ext_colour");
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].texts[2], c.label);
        instance_destroy(sign, sign);
    }
}

TEST_F(TalkPrompt, TheSignFadesInThenOutAndGoes) {
    ASSERT_TRUE(StartWithPlayer(0, 0));
    CInstance* sign = Sign(150, 100);
    yscale(sign) = 0.3;
    SignFrame();
    EXPECT_NEAR(signalpha(sign).Real(), 0.1, 1e-9);
    EXPECT_EQ(yscale(sign).Real(), 1); // only the pop above full height shows
    // Fifteen frames in all: ten bring the alpha to about 1, the eleventh to 1.1, and the other
    // four leave it there.
    for (int frame = 0; frame < 14; ++frame) SignFrame();
    EXPECT_NEAR(signalpha(sign).Real(), 1.1, 1e-9); // it stops once above 1

    // The id is kept because the instance is destroyed below; looking the id up afterwards is
    // valid where reading through the old pointer would not be.
    const int32_t sign_id = static_cast<int32_t>(id(sign).Real());
    bye(sign) = 1;
    // Eleven frames bring it down to nothing; the twelfth takes it below 0 and removes it
    // (gone from the game by the next frame).
    for (int frame = 0; frame < 11; ++frame) SignFrame();
    ASSERT_NE(h.Find(sign_id), nullptr);
    EXPECT_NEAR(signalpha(sign).Real(), 0, 1e-9);
    SignFrame();
    SignFrame();
    EXPECT_EQ(h.Find(sign_id), nullptr);
}

TEST_F(TalkPrompt, RollingSendsTheSignAwayAndConversationsHideIt) {
    ASSERT_TRUE(StartWithPlayer(0, 0));
    CInstance* sign = Sign(150, 100);
    SignFrame();
    SignFrame();
    roll(player) = 1;
    SignFrame();
    EXPECT_EQ(bye(sign).Real(), 1);
    // Rolling has to stop before the next sign is made, or that one would be sent away as well.
    roll(player) = 0;

    CInstance* hidden = Sign(150, 100);
    for (const Var* busy : {&dialog, &cutscene}) {
        // Both flags are cleared first, so each round tests one of them alone.
        dialog(global) = 0;
        cutscene(global) = 0;
        (*busy)(global) = 1;
        signalpha(hidden) = 0.5;
        bye(hidden) = 0;
        const auto calls = SignFrame();
        EXPECT_TRUE(Only(calls, "draw_text_ext_colour").empty()) << busy->Name();
        // The sign's own pieces only: the sign that is going away also draws nothing.
        EXPECT_TRUE(Only(calls, "draw_sprite_ext").empty()) << busy->Name();
        EXPECT_NEAR(signalpha(hidden).Real(), 0.6, 1e-9) << busy->Name(); // still fading in
    }
}

TEST_F(TalkPrompt, DebugModeOutlinesTheKeepZone) {
    ASSERT_TRUE(StartWithPlayer(0, 0));
    sys_debug(global) = 1;
    Sign(150, 100);
    const auto calls = SignFrame();
    const auto boxes = Only(calls, "draw_rectangle");
    ASSERT_EQ(boxes.size(), 1u);
    // For a sign at (150, 100) the keep zone reaches 48 pixels to either side, 48 up and 80 down.
    // It is larger than the sign's own surroundings need, which leaves the player room to move
    // before the sign goes.
    EXPECT_EQ(boxes[0].args, (std::vector<double>{102, 52, 198, 180, 1}));
    const auto colours = Only(calls, "draw_set_colour");
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours[0].args[0], 32768);
    EXPECT_EQ(colours[1].args[0], kWhite);
}

class TalkSignLife : public TalkPrompt {
  protected:
    void SetUp() override {
        // Has to come before the base SetUp, which reads the flag when it decides whether to strip
        // the step event.
        signSteps = true;
        TalkPrompt::SetUp();
    }
};

TEST_F(TalkSignLife, ASignStartsHiddenWithItsLabelsAndPopsIn) {
    ASSERT_TRUE(StartWithPlayer(150, 120));
    CInstance* owner = Create(oImpNPC, 140, 100);
    // Made directly and not through Sign, which would remove the pop-in tween and overwrite the
    // starting values checked here.
    CInstance* sign = Create(oTalkSign, 150, 100);
    // The owner must be set before the first frame, because the sign's step sends it away when its
    // parent does not exist. The player stands on the ground inside the keep zone for the same
    // reason.
    parent(sign) = id(owner);
    EXPECT_EQ(type(sign).Get(), Value(""));
    EXPECT_EQ(bye(sign).Real(), 0);
    EXPECT_EQ(signalpha(sign).Real(), 0);
    EXPECT_EQ(xscale(sign).Real(), 1);
    EXPECT_EQ(yscale(sign).Real(), 0);
    EXPECT_EQ(sys_dia16(sign).Get(), Value("Talk"));
    EXPECT_EQ(sys_dia17(sign).Get(), Value("Pray"));
    EXPECT_EQ(sys_dia27(sign).Get(), Value("Inspect"));
    // The height springs from twice the size back towards it; the drawing never shows less.
    std::vector<double> heights;
    for (int frame = 0; frame < 45; ++frame) {
        SignFrame();
        heights.push_back(yscale(sign).Real());
    }
    EXPECT_GT(*std::max_element(heights.begin(), heights.end()), 1.2);
    // After 45 frames the spring has come to rest at normal size.
    EXPECT_NEAR(heights.back(), 1, 1e-6);
    EXPECT_EQ(bye(sign).Real(), 0);
}

TEST_F(TalkSignLife, TheSignGoesWhenThePlayerLeavesOrJumpsOrItsOwnerIsGone) {
    struct Case {
        const char* what;
        // The keep zone is x 102 to 198 and y 52 to 180. At x 215 the player's box starts at 215 -
        // 7 = 208, and at y 240 its top is 240 - 29 = 211, both outside; at (190, 170) it still
        // overlaps.
        double player_x, player_y, on_ground;
        bool owner_gone;
        // The value bye should have after one frame. 1 only marks the sign as leaving; it still
        // exists and has yet to fade out.
        double gone;
    } const cases[] = {
        {"standing near", 150, 120, 1, false, 0},
        {"at the zone's edge", 190, 170, 1, false, 0},
        {"walked off to the right", 215, 120, 1, false, 1},
        {"walked off below", 150, 240, 1, false, 1},
        {"in the air", 150, 120, 0, false, 1},
        {"the owner gone", 150, 120, 1, true, 1},
    };
    ASSERT_TRUE(StartWithPlayer(150, 120));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* owner = Create(oImpNPC, 140, 100);
        CInstance* sign = Create(oTalkSign, 150, 100);
        parent(sign) = id(owner);
        x(player) = c.player_x;
        y(player) = c.player_y;
        grounded(player) = c.on_ground;
        // The sign keeps the id of an owner that no longer exists, which is the state under test.
        // The clean-up below skips this owner so that it is not destroyed twice.
        if (c.owner_gone) instance_destroy(owner, owner);
        SignFrame();
        EXPECT_EQ(bye(sign).Real(), c.gone);
        instance_destroy(sign, sign);
        if (!c.owner_gone) instance_destroy(owner, owner);
    }
}

} // namespace
