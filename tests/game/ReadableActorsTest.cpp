// Actors told apart at a glance: every boss, once made and stepped, shows placeholder art that
// covers just its collision box (where the heroine can strike it and be struck) and writes
// its name.
#include "RoomCodeGame.h"

#include "Qfpack_Art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string>

using namespace vtl;

namespace {

const Var sprite_index("sprite_index"), mask_index("mask_index"), image_index("image_index");

// The bosses that show a sprite of their own (Duva and Rudodoz are figures of parts), each
// with the name its art writes.
struct Boss {
    int32_t object;
    const char* name;
};
const Boss kBosses[] = {
    {oKnightMiniboss, "KNIGHT"},
    {oMagBoss2, "MAG"},
    {oMinibossEro, "ERO"},
    {oBossDeva, "DEVA"},
    {oPPBody, "PP"},
    {oPPPart1, "PP"},
    {oPPPart2, "PP"},
    {oPPPart3, "PP"},
    {oPPTail, "PP"},
    {oQueenBoss1, "QUEEN"},
    {oQueenBoss2, "QUEEN"},
    {oRodoriBoss, "RODORI"},
    {oMosquitoBoss, "MOSQUITO"},
    {oSilkBoss, "SILK"},
    {oChoirBoss, "CHOIR"},
    {oArsonistBoss, "ARSONIST"},
    {oZidivuBoss, "ZIDIVU"},
    {oBossMonkey, "BIG PLANT"},
    {oSilkFakeBoss, "SILK"},
};

// A box {left, top, right, bottom} relative to the instance's position.
using Box = std::array<int32_t, 4>;
std::string Describe(const Box& b) {
    std::ostringstream out;
    out << "(" << b[0] << ", " << b[1] << ")-(" << b[2] << ", " << b[3] << ")";
    return out.str();
}

// The box of the pixels a sprite's placeholder art inks in frame `frame`.
Box InkBox(const qfpack::Sprite& s, int32_t frame) {
    const qfpack::ArtImage art = qfpack::Art_SpriteFrame(s, frame);
    Box b{art.width, art.height, -1, -1};
    for (int32_t y = 0; y < art.height; ++y)
        for (int32_t x = 0; x < art.width; ++x)
            if (art.rgba[(static_cast<size_t>(y) * art.width + x) * 4 + 3] != 0)
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return {b[0] - s.xOrigin, b[1] - s.yOrigin, b[2] - s.xOrigin, b[3] - s.yOrigin};
}
// A sprite's collision box.
Box MaskBox(const qfpack::Sprite& s) {
    const std::vector<int32_t> b = qfpack::Art_SpriteBBox(s);
    return {b[0] - s.xOrigin, b[1] - s.yOrigin, b[2] - s.xOrigin, b[3] - s.yOrigin};
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

class ReadableActors : public RoomCodeGame {};

TEST_F(ReadableActors, EveryBossIsDrawnAtItsMasksSizeWithItsName) {
    Start();
    HandPlayer(160, 224);
    for (const Boss& b : kBosses) {
        SCOPED_TRACE(game.objects[static_cast<size_t>(b.object)].name);
        const int32_t made = instance_create(main, main, 320, 200, b.object).Int();
        h.Step(); // the first step sets the mask a fight keeps
        CInstance* boss = h.Find(made);
        ASSERT_NE(boss, nullptr);
        const int32_t shown = sprite_index(boss).Int();
        const int32_t mask = mask_index(boss) >= 0 ? mask_index(boss).Int() : shown;
        ASSERT_GE(shown, 0);
        const qfpack::Sprite& art = game.sprites[static_cast<size_t>(shown)];
        const qfpack::Sprite& body = game.sprites[static_cast<size_t>(mask)];
        EXPECT_EQ(Describe(InkBox(art, image_index(boss).Int())), Describe(MaskBox(body)))
            << art.name << " drawn over " << body.name;
        EXPECT_TRUE(art.label) << art.name;
        EXPECT_NE(Upper(art.caption).find(b.name), std::string::npos)
            << art.name << " writes \"" << art.caption << "\"";
        instance_destroy(boss, boss);
    }
}
