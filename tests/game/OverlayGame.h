// A test game for the overlays drawn over the play field (speech boxes, freeze notices, the
// area banner, talk prompts): the game's own manifest on a 320 x 240 room without views, a
// fixed-width font of 6-pixel letters that the game's font globals name, and a probe whose
// draw event runs what a test asks for. Frame() runs one frame and returns the calls made
// to the watched drawing built-ins; Drawing() replays them into what ended on screen.
#pragma once

#include "BuiltinRecorder.h"
#include "SentenceStandIn.h"
#include "kit/KitGameFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class OverlayGame : public KitGame {
  public:
    static constexpr int32_t kWhite = 16777215, kGrey = 8421504;
    static constexpr int32_t kLetter = 6;

    // One text as drawn: its place, colour, alpha, font and alignment then in force.
    struct DrawnText {
        std::string text;
        double x, y;
        double colour, alpha, font, halign;
    };
    // One sprite as drawn by draw_sprite_ext or draw_sprite (scale 1, white, the alpha then
    // in force for draw_sprite).
    struct DrawnSprite {
        double sprite, frame, x, y, xscale, yscale, colour, alpha;
    };
    struct Drawing {
        std::vector<DrawnText> texts;
        std::vector<DrawnSprite> sprites;
        double colour = -1, alpha = -1, halign = -1; // state after the frame, -1 untouched
    };

  protected:
    using Body = std::function<void(CInstance* probe)>;

    void SetUp() override {
        KitGame::SetUp();
        room.width = 320;
        room.height = 240;
        qfpack::Font fixed;
        fixed.name = "fntFixedSix";
        fixed.displayName = "Fixed";
        fixed.first = 32;
        fixed.last = 255;
        fixed.glyphs = qfpack::Font::BoxGlyphs(32, 255, kLetter, 12);
        game.fonts.push_back(fixed);
        font = static_cast<int32_t>(game.fonts.size()) - 1;
        probeObject = AddObject("oOverlayProbe", [](CInstance*, CInstance*) {});
        game.objects[probeObject].events.push_back(
            {8, 0, h.AddCode(game, "oOverlayProbe_Draw", [this](CInstance* self, CInstance*) {
                 if (body) body(self);
             })});
        Place(probeObject, 0, 0);
    }
    void TearDown() override { Sentences().clear(); }

    // Boots the room and gives the globals the overlays read their start-up values.
    bool Start() {
        if (!Boot()) return false;
        const auto found = h.Instances(probeObject);
        if (found.empty()) return false;
        probe = found.front();
        LoadSentences();
        language(vtl::global) = "en";
        ftDialogue(vtl::global) = font;
        ftGame(vtl::global) = font;
        dialog(vtl::global) = 0;
        cutscene(vtl::global) = 0;
        sys_debug(vtl::global) = 0;
        sys_dialog_voice(vtl::global) = -1;
        return true;
    }

    // Runs one frame with `drawing` in the probe's draw event, watching `watched` (at most
    // eight built-ins); returns the calls.
    std::vector<BuiltinCall> Frame(Body drawing, const std::vector<std::string>& watched) {
        WatchBuiltins(watched);
        body = std::move(drawing);
        h.Step();
        body = nullptr;
        return BuiltinCalls();
    }

    // What the calls put on screen, with the state each text and sprite was drawn in.
    static Drawing Replay(const std::vector<BuiltinCall>& calls) {
        Drawing out;
        double font_now = -1;
        for (const BuiltinCall& call : calls) {
            const auto& a = call.args;
            if (call.name == "draw_set_colour") out.colour = a[0];
            if (call.name == "draw_set_alpha") out.alpha = a[0];
            if (call.name == "draw_set_font") font_now = a[0];
            if (call.name == "draw_set_halign") out.halign = a[0];
            if (call.name == "draw_text")
                out.texts.push_back({call.texts[2], a[0], a[1], out.colour, out.alpha, font_now,
                                     out.halign});
            if (call.name == "draw_sprite_ext")
                out.sprites.push_back({a[0], a[1], a[2], a[3], a[4], a[5], a[7], a[8]});
            if (call.name == "draw_sprite")
                out.sprites.push_back({a[0], a[1], a[2], a[3], 1, 1, kWhite, out.alpha});
        }
        return out;
    }
    static std::vector<DrawnSprite> SpritesOf(const Drawing& drawing, int32_t sprite) {
        std::vector<DrawnSprite> out;
        for (const DrawnSprite& s : drawing.sprites)
            if (s.sprite == sprite) out.push_back(s);
        return out;
    }
    static std::string Joined(const std::vector<DrawnText>& texts) {
        std::string out;
        for (const DrawnText& t : texts) out += t.text;
        return out;
    }

    CInstance* Create(int32_t object, double x, double y) {
        return h.Find(vtl::instance_create(probe, probe, x, y, object).Int());
    }

    int32_t probeObject = -1;
    int32_t font = -1;
    CInstance* probe = nullptr;
    Body body;

  public:
    static inline const vtl::Var language{"language"}, ftDialogue{"ftDialogue"},
        ftGame{"ftGame"}, dialog{"dialog"}, cutscene{"cutscene"}, sys_debug{"sys_debug"},
        sys_dialog_voice{"sys_dialog_voice"};
};
