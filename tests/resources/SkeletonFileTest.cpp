// Skeleton sprites added from files: a ".json" description with its ".atlas" beside it and
// the page image the atlas names, read from the program folder or the save area.
#include "AddResourceFixture.h"

#include "Animation/SkeletonAnimation_Class.h"
#include "Qfpack_Art.h"
#include "Sprite/Sprite_Main.h"
#include "support/SkeletonFixture.h"

#include <filesystem>
#include <string>

namespace {

using SkeletonFiles = ResourceBuiltinTest;

std::vector<uint8_t> TextBytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A 32 x 32 page: the body region red, the rest blue.
std::vector<uint8_t> PagePng() {
    qfpack::ArtImage art;
    art.width = art.height = 32;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x) {
            const bool body = x < 16 && y < 16;
            art.rgba.insert(art.rgba.end(), {static_cast<uint8_t>(body ? 255 : 0), 0,
                                             static_cast<uint8_t>(body ? 0 : 255), 255});
        }
    return qfpack::Art_EncodePng(art);
}

TEST_F(SkeletonFiles, AJsonFileWithItsAtlasAndPageLoadsAsASkeletonSprite) {
    std::filesystem::create_directories(root + "/prog/hero");
    std::filesystem::create_directories(save + "/hero");
    WriteProgramFile("hero/hero.json", TextBytes(TestSkeleton_Json()));
    WriteProgramFile("hero/hero.atlas", TextBytes(TestSkeleton_Atlas()));
    WriteProgramFile("hero/skeleton.png", PagePng());
    TakeMain();
    const auto index = static_cast<int32_t>(Call("sprite_add", "hero/hero.json", 1, 0, 0, 0, 0).Real());
    ASSERT_GE(index, 0) << TakeMain();
    const CSprite* s = Sprite_Data(index);
    EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(s->frameCount, kSkeletonFrameCount);
    ASSERT_TRUE(SkeletonSprite_IsValid(s->skeletonData));
    const skel::AtlasPage& page = *s->skeletonData->atlas->Pages()[0];
    EXPECT_GE(page.texture, 0) << "the page image beside the atlas became a texture";
    EXPECT_EQ(page.width, 32);
    const std::string console = TakeMain();
    EXPECT_NE(console.find("First region name: body, x: 0, y: 0\n"
                           "First page name: skeleton.png, size: 32, 32\n"
                           "Default skin name: default\n"),
              std::string::npos)
        << console;

    // The save area first; a missing atlas or a description that can't be read adds
    // nothing; a missing page image leaves the page without texture.
    WriteSaveFile("hero/hero.json", TextBytes("{\"bones\": [}"));
    const int32_t count = Sprite_Number();
    EXPECT_EQ(Call("sprite_add", "hero/hero.json", 1, 0, 0, 0, 0).Real(), -1);
    EXPECT_NE(TakeMain().find("Error: "), std::string::npos);
    WriteProgramFile("lone.json", TextBytes(TestSkeleton_Json()));
    EXPECT_EQ(Call("sprite_add", "lone.json", 1, 0, 0, 0, 0).Real(), -1);
    EXPECT_EQ(Sprite_Number(), count);
    WriteProgramFile("bare.json", TextBytes(TestSkeleton_Json()));
    WriteProgramFile("bare.atlas", TextBytes(TestSkeleton_Atlas()));
    const auto bare = static_cast<int32_t>(Call("sprite_add", "bare.json", 1, 0, 0, 0, 0).Real());
    ASSERT_GE(bare, 0);
    EXPECT_EQ(Sprite_Data(bare)->skeletonData->atlas->Pages()[0]->texture, -1);
}

} // namespace
