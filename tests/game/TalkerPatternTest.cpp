// What every talking character shares: the talk box around the middle of its sprite, turning
// to the player, following the room's lighting, the conversation's user events reaching
// every instance of the character, and the five looks of its draw event.
#include "BuiltinRecorder.h"
#include "DialogueGame.h"
#include "objects/talkers.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace vtl;

namespace {

const Var human("human"), facing("facing"), roll("roll"), grounded("grounded"),
    current_pal("current_pal"), my_shader("my_shader"), type("type"), image_blend("image_blend");

enum class Look { Plain, InPalette, SignWhile, ByFacing, Hidden };

class TalkerPattern : public DialogueGame {
  protected:
    // A character made as the game's are: create and step run the parent's first; the step
    // turns to the player, starts a conversation on a talk (when `converse`) whose one entry
    // fires the character's user event 0, and follows the lighting; the draw uses `look`.
    // Its sprite is 32 wide with the origin 4 from the left, so the middle is at x + 12.
    void AddTalker() {
        const int32_t sprite = AddSprite("sTalkerPatternTest", 32, 32, 4, 32);
        game.sprites[static_cast<size_t>(sprite)].frames = 3;
        talker = AddObject(
            "oTalkerPatternTest",
            [](CInstance* self, CInstance* other) {
                event_inherited(self, other);
                UsePalette(self);
            },
            [this](CInstance* self, CInstance* other) {
                event_inherited(self, other);
                heard.push_back(talking(self).Real());
                if (turns) FacePlayer(self, other);
                if (converse && talking(self) > 0.5) {
                    Call(vtl_Script_dialogPushScript, self, other, fireEvent, talker, 0);
                    Call(vtl_Script_dialogBegin, self, other);
                }
                FollowLighting(self, other);
            },
            sprite);
        qfpack::Object& object = game.objects[static_cast<size_t>(talker)];
        object.parent = oDialogNPC;
        object.events.push_back(
            {7, 10, h.AddCode(game, "oTalkerPatternTest_User0", [this](CInstance* self, CInstance*) {
                 fired.push_back(id(self).Real());
             })});
        object.events.push_back(
            {8, 0, h.AddCode(game, "oTalkerPatternTest_Draw", [this](CInstance* self, CInstance* other) {
                 switch (look) {
                 case Look::Plain: DrawTalkerPlain(self, other); break;
                 case Look::InPalette: DrawTalkerInPalette(self, other, savebell_palettes); break;
                 case Look::SignWhile: DrawTalkerSignWhile(self, other, showSign, paletteForSign); break;
                 case Look::ByFacing: DrawTalkerByFacing(self, other, showSign); break;
                 case Look::Hidden: DrawTalkerHidden(self, other); break;
                 }
             })});
    }
    // One step with these keys; the value of `talking` the character saw in it.
    double Heard(const std::vector<int32_t>& keys) {
        heard.clear();
        Keys(keys);
        return heard.empty() ? -1 : heard.back();
    }

    int32_t talker = -1;
    bool converse = false, turns = true;
    std::vector<double> heard, fired;
    Look look = Look::Plain;
    bool showSign = true;
    int32_t paletteForSign = -1;
};

// The box spans 24 either side of the sprite's middle (x + 12 here) and from 32 above the
// character's y to 36 below it, edges included: for each edge, the player's box just
// touching it and one pixel beyond it. (The box is measured on the scaled sprite, so here
// the character keeps facing right.)
TEST_F(TalkerPattern, TheTalkBoxEndsExactlyAtItsEdges) {
    AddTalker();
    turns = false;
    Place(talker, 200, 300); // middle 212: box 188 .. 236, 268 .. 336
    StartWithPlayer(212, 320);
    // The player's box relative to its position.
    const double left = bbox_left(player).Real() - 212, right = bbox_right(player).Real() - 212,
                 top = bbox_top(player).Real() - 320, bottom = bbox_bottom(player).Real() - 320;
    struct Case {
        const char* name;
        double px, py, talks;
    };
    const Case cases[] = {
        {"middle", 212, 320, 1},
        {"left edge", 188 - right, 320, 1},
        {"left, one out", 187 - right, 320, 0},
        {"right edge", 236 - left, 320, 1},
        {"right, one out", 237 - left, 320, 0},
        {"top edge", 212, 268 - bottom, 1},
        {"top, one out", 212, 267 - bottom, 0},
        {"bottom edge", 212, 336 - top, 1},
        {"bottom, one out", 212, 337 - top, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x(player) = c.px;
        y(player) = c.py;
        EXPECT_EQ(Heard({kUp}), c.talks);
        EXPECT_EQ(Heard({}), 0) << "for one step only";
    }
}

// The talk is asked for in the air as well; rolling still keeps it back.
TEST_F(TalkerPattern, UpInTheAirTalksButNotWhileRolling) {
    AddTalker();
    Place(talker, 200, 300);
    StartWithPlayer(212, 300);
    grounded(player) = 0;
    EXPECT_EQ(Heard({kUp}), 1);
    Heard({});
    roll(player) = 1;
    EXPECT_EQ(Heard({kUp}), 0);
}

// The character faces the player every step, even in the step of the talk (which gave it
// its `facing` first); a player exactly at its x sees it facing left.
TEST_F(TalkerPattern, TheCharacterTurnsToThePlayerAndLeftWhenLevel) {
    AddTalker();
    Place(talker, 200, 300);
    StartWithPlayer(200, 300);
    CInstance* npc = h.Instances(talker).at(0);
    struct Case {
        double px, keyUp, scale;
    };
    const Case cases[] = {
        {201, 0, 1}, {200, 0, -1}, {199, 0, -1}, {200.5, 0, 1}, {200 + 1e-12, 0, -1},
        // facing 1 is taken on the talk, then the turn to the player wins.
        {190, 1, -1}, {210, 1, 1}, {200, 1, -1},
    };
    facing(npc) = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.px) + (c.keyUp ? " talking" : ""));
        x(player) = c.px;
        // The other answer (the talk box, measured on the scaled sprite, stays over the player).
        image_xscale(npc) = -c.scale;
        const double talked = Heard(c.keyUp ? std::vector<int32_t>{kUp} : std::vector<int32_t>{});
        EXPECT_EQ(talked, c.keyUp);
        EXPECT_EQ(image_xscale(npc).Real(), c.scale);
        Heard({});
    }
}

// With a lighting controller the palette row is its mode, step by step; without one the
// row stays as it was.
TEST_F(TalkerPattern, ThePaletteRowFollowsTheLightingController) {
    AddTalker();
    Place(talker, 200, 300);
    StartWithPlayer(400, 300);
    CInstance* npc = h.Instances(talker).at(0);
    EXPECT_EQ(my_shader(npc).Real(), kTalkerShader);
    EXPECT_EQ(current_pal(npc).Real(), 0);
    current_pal(npc) = 2;
    Idle();
    EXPECT_EQ(current_pal(npc).Real(), 2) << "no controller: left alone";
    const Value lights = instance_create(manager, manager, 0, 0, oLightingController);
    type(lights) = 1;
    Idle();
    EXPECT_EQ(current_pal(npc).Real(), 1);
    type(lights) = 0;
    Idle();
    EXPECT_EQ(current_pal(npc).Real(), 0);
}

// A conversation's user-event entry reaches every instance of the character, once each.
TEST_F(TalkerPattern, AConversationEventRunsOnEveryInstance) {
    AddTalker();
    Place(talker, 200, 300);
    Place(talker, 500, 300);
    converse = true;
    StartWithPlayer(212, 300);
    Keys({kUp});
    EXPECT_EQ(dialog(global).Real(), 1) << "the talk began the conversation";
    for (int i = 0; i < 10 && fired.empty(); ++i) Idle();
    std::vector<double> expected;
    for (CInstance* npc : h.Instances(talker)) expected.push_back(id(npc).Real());
    ASSERT_EQ(expected.size(), 2u);
    std::sort(expected.begin(), expected.end());
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, expected);
    Idle(10);
    EXPECT_EQ(fired.size(), 2u);
}

// The five looks: what each draws and whether it shows the talk sign.
TEST_F(TalkerPattern, EachLookDrawsItsWayAndShowsTheSignWhenAsked) {
    AddTalker();
    Place(talker, 200, 300);
    palettes = true;
    const Hook keys = worldSetup;
    worldSetup = [keys](CInstance* self, CInstance* other) {
        keys(self, other);
        Call(vtl_Script_pal_swap_add_palette, self, other, savebell_palettes);
    };
    StartWithPlayer(400, 300);
    CInstance* npc = h.Instances(talker).at(0);
    image_blend(npc) = 255;
    image_alpha(npc) = 0.75;
    facing(npc) = -1;
    struct Case {
        const char* name;
        Look look;
        bool sign;
        int32_t palette;
        bool drawn, shaded, signs;
        double xscale;
    };
    // The character faces right (toward the player); `facing` is -1.
    const Case cases[] = {
        {"plain", Look::Plain, true, -1, true, false, true, 1},
        {"in palette", Look::InPalette, true, -1, true, true, true, 1},
        {"sign while (held)", Look::SignWhile, true, -1, true, false, true, 1},
        {"sign while (not)", Look::SignWhile, false, -1, true, false, false, 1},
        {"sign while, in palette", Look::SignWhile, false, savebell_palettes, true, true, false, 1},
        {"by facing", Look::ByFacing, true, -1, true, false, true, -1},
        {"by facing, no sign", Look::ByFacing, false, -1, true, false, false, -1},
        {"hidden", Look::Hidden, true, -1, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look = c.look;
        showSign = c.sign;
        paletteForSign = c.palette;
        image_index(npc) = 1.75; // drawn as frame 1
        // collision_rectangle: the talk sign's test of the player against the talk box.
        WatchBuiltins({"draw_sprite_ext", "shader_set", "shader_reset", "collision_rectangle"});
        ScriptCalls().clear();
        Idle();
        std::vector<std::string> order;
        for (const BuiltinCall& call : BuiltinCalls())
            if (call.name != "collision_rectangle") order.push_back(call.name);
        std::vector<std::string> expected;
        if (c.shaded) expected.push_back("shader_set");
        if (c.drawn) expected.push_back("draw_sprite_ext");
        if (c.shaded) expected.push_back("shader_reset");
        EXPECT_EQ(order, expected);
        const std::vector<BuiltinCall> sprites = CallsTo("draw_sprite_ext");
        if (c.drawn && sprites.size() == 1) {
            const std::vector<double> args = {sprite_index(npc).Real(), 1, 200, 300,
                                              c.xscale, 1, 0, 255, 0.75};
            EXPECT_EQ(sprites[0].args, args);
        }
        if (c.shaded) {
            EXPECT_EQ(CallsTo("shader_set").at(0).args.at(0), kTalkerShader)
                << "row 0 is drawn through the palette as well";
        }
        // The step tests the talk box once; a sign tests it again in the draw.
        EXPECT_EQ(CallsTo("collision_rectangle").size(), c.signs ? 2u : 1u);
    }
}

} // namespace
