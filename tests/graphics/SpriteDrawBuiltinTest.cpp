// The sprite and background drawing built-ins' checks: missing resources, forms refused
// for vector and skeleton sprites, and the room area of the tiled forms.
#include "BuiltinCall.h"
#include "DrawFixture.h"

#include "Background/Background_Main.h"
#include "Function/Function_BackgroundDraw.h"
#include "Function/Function_SpriteDraw.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

namespace {

class SpriteDrawBuiltinTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        Function_FreeAll();
        InitSpriteDrawFunctions();
        InitBackgroundDrawFunctions();
    }
    void TearDown() override {
        Sprite_FreeAll();
        Background_FreeAll();
        Function_FreeAll();
        DrawTest::TearDown();
    }
};

TEST_F(SpriteDrawBuiltinTest, MissingResourcesReportAndDrawNothing) {
    const struct {
        const char* name;
        std::initializer_list<double> args;
        const char* message;
    } cases[] = {
        {"draw_sprite", {7, 0, 0, 0}, "Trying to draw non-existing sprite."},
        {"draw_sprite_ext", {-1, 0, 0, 0, 1, 1, 0, 0, 1}, "Trying to draw non-existing sprite."},
        {"draw_sprite_pos", {7, -1, 0, 0, 1, 0, 1, 1, 0, 1, 1}, "Trying to draw non-existing sprite."},
        {"draw_background", {-1, 0, 0}, "Trying to draw non-existing background."},
        {"draw_background_tiled_ext", {3, 0, 0, 1, 1, 0, 1},
         "Trying to draw non-existing background."},
    };
    for (const auto& c : cases) {
        ClearErrors();
        CallVoid(c.name, c.args);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name;
        EXPECT_EQ(LastError().find("FATAL"), std::string::npos) << c.name;
        EXPECT_TRUE(Drawn().empty()) << c.name;
    }
}

TEST_F(SpriteDrawBuiltinTest, PartFormsRefuseVectorAndSkeletonSprites) {
    int32_t sprite = Sprite_AddEmpty();
    const struct {
        int32_t kind;
        const char* name;
        std::initializer_list<double> args;
        const char* message;
    } cases[] = {
        {SPRITE_KIND_SKELETON, "draw_sprite_part", {0, 0, 0, 0, 1, 1, 0, 0},
         "draw_sprite_part: not supported for skeleton based sprites"},
        {SPRITE_KIND_VECTOR, "draw_sprite_part_ext", {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1},
         "draw_sprite_part_ext: not supported for vector sprites"},
        {SPRITE_KIND_VECTOR, "draw_sprite_general",
         {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1},
         "draw_sprite_general: not supported for vector sprites"},
        {SPRITE_KIND_SKELETON, "draw_sprite_pos", {0, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1},
         "draw_sprite_pos: not supported for skeleton based sprites"},
    };
    for (const auto& c : cases) {
        Sprite_Data(sprite)->kind = c.kind;
        ClearErrors();
        std::vector<double> args(c.args);
        args[0] = sprite;
        std::vector<RValue> values;
        for (double a : args)
            values.push_back(RValue_Real(a));
        RValue r = CallBuiltin(c.name, values);
        RValue_Release(r);
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": " << LastError();
    }
    Sprite_Data(sprite)->kind = SPRITE_KIND_BITMAP;
}

} // namespace
