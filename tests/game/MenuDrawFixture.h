// A test game of the game's own manifest on a 320 x 240 room whose one probe instance draws
// what the test asks for in its draw event. What a drawing script hands to the graphics
// device is compared with a scene of expected items (rectangles, texts, sprite frames)
// drawn through the plain drawing built-ins in a frame of its own: the same triangles, in
// the same order, with the same colours, texture coordinates and textures mean the same
// picture.
#pragma once

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"
#include "host/gfx/recording_log.h"
#include "kit/KitGameFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// One thing on the screen, drawn with its colour and alpha (and font, for text) set first.
struct Drawn {
    enum class Kind { Rect, Text, Sprite } kind;
    double x, y, x2, y2;
    std::string text;
    int32_t sprite, frame, colour, font;
    double alpha;
    int32_t halign = 0; // text: 0 left, 1 centre, 2 right

    std::string Describe() const {
        std::ostringstream out;
        if (kind == Kind::Rect)
            out << "filled rectangle (" << x << ", " << y << ")-(" << x2 << ", " << y2 << ")";
        if (kind == Kind::Text)
            out << "text \"" << text << "\" at (" << x << ", " << y << ") font " << font
                << " align " << halign;
        if (kind == Kind::Sprite)
            out << "sprite " << sprite << " frame " << frame << " at (" << x << ", " << y << ")";
        out << " colour " << colour << " alpha " << alpha;
        return out.str();
    }
};

inline Drawn Rect(double x1, double y1, double x2, double y2, int32_t colour, double alpha) {
    return {Drawn::Kind::Rect, x1, y1, x2, y2, "", -1, 0, colour, -1, alpha};
}
inline Drawn Text(double x, double y, std::string text, int32_t colour, double alpha,
                  int32_t font) {
    return {Drawn::Kind::Text, x, y, 0, 0, std::move(text), -1, 0, colour, font, alpha};
}
inline Drawn Sprite(int32_t sprite, int32_t frame, double x, double y, double alpha) {
    return {Drawn::Kind::Sprite, x, y, 0, 0, "", sprite, frame, 16777215, -1, alpha};
}

// A vertex as the device received it, with the texture bound to stage 0 for its draw.
struct DeviceVertex {
    float x, y;
    uint32_t colour;
    float u, v;
    uint32_t texture;
    bool operator==(const DeviceVertex&) const = default;
};

class MenuDrawGame : public KitGame {
  protected:
    using Body = std::function<void(CInstance* self)>;

    void SetUp() override {
        KitGame::SetUp();
        // The device's log tells each draw's texture (Capture).
        gfx::Recording_KeepLog(true);
        room.width = 320;
        room.height = 240;
        probeObject = AddObject("oMenuProbe", [](CInstance*, CInstance*) {});
        game.objects[probeObject].events.push_back(
            {8, 0, h.AddCode(game, "oMenuProbe_Draw", [this](CInstance* self, CInstance*) {
                 GraphicsFlush();
                 from = Graphics_GetDevice()->Draws()->size();
                 if (body) body(self);
                 GraphicsFlush();
                 to = Graphics_GetDevice()->Draws()->size();
                 colourAfter = static_cast<int32_t>(Draw_GetColour() & 0xFFFFFFu);
                 alphaAfter = Draw_GetAlpha();
             })});
        Place(probeObject, 0, 0);
    }

    bool BootMenu() {
        if (!Boot()) return false;
        auto found = h.Instances(probeObject);
        probe = found.empty() ? nullptr : found.front();
        return probe != nullptr;
    }

    // Runs `drawing` in the probe's next draw event; returns the vertices it drew.
    std::vector<DeviceVertex> Capture(Body drawing) {
        body = std::move(drawing);
        from = to = 0;
        h.Step();
        body = nullptr;
        return Vertices(from, to);
    }

    // Draws the expected items, each with its own state, in a frame of their own; returns
    // the vertices of each item. The state that the last Capture left is kept.
    std::vector<std::vector<DeviceVertex>> Render(const std::vector<Drawn>& items) {
        std::vector<std::vector<DeviceVertex>> out;
        const int32_t colour = colourAfter;
        const float fade = alphaAfter;
        Capture([&](CInstance* self) {
            using namespace vtl;
            for (const Drawn& item : items) {
                GraphicsFlush();
                const size_t start = Graphics_GetDevice()->Draws()->size();
                draw_set_alpha(self, self, item.alpha);
                draw_set_colour(self, self, item.colour);
                draw_set_halign(self, self, item.halign);
                if (item.kind == Drawn::Kind::Rect)
                    draw_rectangle(self, self, item.x, item.y, item.x2, item.y2, 0);
                if (item.kind == Drawn::Kind::Text) {
                    draw_set_font(self, self, item.font);
                    draw_text(self, self, item.x, item.y, item.text.c_str());
                }
                if (item.kind == Drawn::Kind::Sprite)
                    draw_sprite(self, self, item.sprite, item.frame, item.x, item.y);
                GraphicsFlush();
                out.push_back(Vertices(start, Graphics_GetDevice()->Draws()->size()));
            }
        });
        colourAfter = colour;
        alphaAfter = fade;
        return out;
    }

    // The drawing matches the expected items one by one, in order.
    void ExpectScene(const std::vector<DeviceVertex>& drawn, const std::vector<Drawn>& items) {
        const auto expected = Render(items);
        size_t at = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const std::vector<DeviceVertex>& want = expected[i];
            ASSERT_FALSE(want.empty()) << "item " << i << " draws nothing: " << items[i].Describe();
            const bool same =
                at + want.size() <= drawn.size() &&
                std::equal(want.begin(), want.end(), drawn.begin() + static_cast<long>(at));
            ASSERT_TRUE(same) << "item " << i << " differs: " << items[i].Describe() << "\n"
                              << Show(drawn, at, want.size()) << "expected\n"
                              << Show(want, 0, want.size());
            at += want.size();
        }
        EXPECT_EQ(at, drawn.size()) << "drawn beyond the expected items:\n"
                                    << Show(drawn, at, drawn.size() - std::min(at, drawn.size()));
    }

    // The drawing state that the last Capture left: the game colour 0x00BBGGRR and the
    // alpha 0..1.
    int32_t StateColour() const { return colourAfter; }
    float StateAlpha() const { return alphaAfter; }

    int32_t probeObject = -1;
    CInstance* probe = nullptr;

  private:
    // The triangle-list vertices of draws [first, last) of the current scene, each with the
    // stage-0 texture of its draw (the device keeps the draws of one scene, the log of all).
    static std::vector<DeviceVertex> Vertices(size_t first, size_t last) {
        gfx::Device* device = Graphics_GetDevice();
        std::vector<uint32_t> textures;
        uint32_t bound = 0;
        for (const std::string& line : *device->Log()) {
            unsigned stage = 0, texture = 0;
            if (std::sscanf(line.c_str(), "SetTexture %u %u", &stage, &texture) == 2 && stage == 0)
                bound = texture;
            if (line == "BeginScene") textures.clear();
            if (line.rfind("DrawPrimitive", 0) == 0) textures.push_back(bound);
        }
        std::vector<DeviceVertex> out;
        const auto& draws = *device->Draws();
        for (size_t d = first; d < last && d < draws.size(); ++d) {
            const gfx::RecordedDraw& draw = draws[d];
            EXPECT_EQ(draw.type, gfx::Primitive::TriangleList) << "draw " << d;
            const uint32_t texture = d < textures.size() ? textures[d] : 0;
            for (size_t at = 0; draw.stride >= 16 && at + draw.stride <= draw.vertices.size();
                 at += draw.stride) {
                float xyz[3];
                DeviceVertex v{};
                std::memcpy(xyz, draw.vertices.data() + at, sizeof xyz);
                std::memcpy(&v.colour, draw.vertices.data() + at + 12, 4);
                if (draw.stride >= 24) {
                    std::memcpy(&v.u, draw.vertices.data() + at + 16, 4);
                    std::memcpy(&v.v, draw.vertices.data() + at + 20, 4);
                    v.texture = texture;
                }
                v.x = xyz[0];
                v.y = xyz[1];
                out.push_back(v);
            }
        }
        return out;
    }
    static std::string Show(const std::vector<DeviceVertex>& v, size_t from, size_t count) {
        std::ostringstream out;
        for (size_t i = from; i < from + count && i < v.size(); ++i)
            out << "  (" << v[i].x << ", " << v[i].y << ") colour 0x" << std::hex << v[i].colour
                << std::dec << " uv " << v[i].u << ", " << v[i].v << " texture " << v[i].texture
                << "\n";
        return out.str();
    }

    Body body;
    size_t from = 0, to = 0;
    int32_t colourAfter = -1;
    float alphaAfter = -1;
};
