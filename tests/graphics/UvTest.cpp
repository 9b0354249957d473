// The texture and uv built-ins over page entries of the game data and texture ids of
// sprites made at run time, with the sprite, background and font links replaced by a small
// table of resources.
#include "SurfaceFixture.h"

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Graphics/Graphics_TextureLinks.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Object/Object_Instance.h"

#include <vector>

namespace {

// Resources of the links: sprite 0 is on the game's page entries, sprite 1 has run-time
// textures (one per frame), 2 is a skeleton sprite, 3 a vector sprite; background 0 is on a
// page entry; no font exists.
struct Resources {
    // One handle per element of the fixture's entries, in the same order, so frame 1 of sprite 0
    // is entries[1]. SpriteLink divides by the size of this list, so it must not be empty when
    // sprite 0 is asked for.
    std::vector<int64_t> pageFrames; // handles of sprite 0's frames
    int32_t runtimeTexture = -1;     // sprite 1's one frame
    int64_t backgroundHandle = -1;
    // Starts at a value no test passes as a frame, so a link that was not called can be told from
    // one called with frame 0 or -1.
    int32_t lastFrame = -99;
};
Resources g_res;

bool SpriteLink(int32_t sprite, int32_t frame, int32_t* kind, int64_t* handle) {
    // Stored before the wrap below, so a test sees the frame as the built-in passed it on: 3 stays
    // 3 here although the handle returned is that of frame 1.
    g_res.lastFrame = frame;
    int32_t n = static_cast<int32_t>(g_res.pageFrames.size());
    switch (sprite) {
    // The double modulo brings a negative frame into range as well: with two frames, 3 gives 1,
    // and -1 gives (-1 + 2) % 2 = 1.
    case 0:
        *kind = kTextureSpriteBitmap;
        *handle = g_res.pageFrames[static_cast<size_t>(((frame % n) + n) % n)];
        return true;
    case 1:
        *kind = kTextureSpriteBitmap;
        *handle = g_res.runtimeTexture;
        return true;
    // Kinds without a texture still return true, with handle -1. False is kept for a resource that
    // does not exist, and the two lead to different error texts.
    case 2:
        *kind = kTextureSpriteSkeleton;
        *handle = -1;
        return true;
    case 3:
        *kind = kTextureSpriteVector;
        *handle = -1;
        return true;
    default:
        return false;
    }
}
bool BackgroundLink(int32_t background, int64_t* handle) {
    // On failure the handle is left untouched, so a caller may read it only after a true result.
    if (background != 0) return false;
    *handle = g_res.backgroundHandle;
    return true;
}
bool NoFont(int32_t, int64_t*) {
    return false;
}

// Copies the numbers of the first row out of an array result, so the value can be released before
// the checks. Anything that is not an array with a row gives an empty vector, which then fails the
// size or equality check of the test instead of reading through a null pointer.
std::vector<double> Reals(const RValue& v) {
    std::vector<double> out;
    if (v.Kind() != VALUE_ARRAY || v.pRefArray == nullptr || v.pRefArray->rowCount < 1) return out;
    const RefArrayRow& row = v.pRefArray->rows[0];
    for (int32_t i = 0; i < row.length; ++i)
        out.push_back(row.items[i].val);
    return out;
}

class UvTest : public SurfaceTest {
  protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        // The links are global. They are saved before being replaced so that TearDown can put them
        // back for other tests.
        saved = Texture_ResourceLinks;
        Texture_ResourceLinks = {SpriteLink, BackgroundLink, NoFont};
        // The page's size sets the scale of the expected uvs: one pixel is 1/256 across and 1/128
        // down.
        page = Texture_CreateEmpty(256, 128, false);
        // source 32,16 20x10; target offset 2,3, size 20x10; frame 24x16
        entries[0] = TPageEntry{32, 16, 20, 10, 2, 3, 20, 10, 24, 16, static_cast<int16_t>(page)};
        entries[1] = TPageEntry{64, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
        // The table outlives each test. Without this reset the push_back below would add to
        // handles of the previous fixture's entries, and frame 0 would name an entry that is gone.
        g_res = Resources{};
        for (TPageEntry& e : entries)
            g_res.pageFrames.push_back(TextureHandle_OfPageEntry(&e));
        g_res.runtimeTexture = Texture_CreateEmpty(24, 16, false);
        // The background shares the page entry of sprite 0's first frame, so both must report the
        // same area.
        g_res.backgroundHandle = g_res.pageFrames[0];
    }
    void TearDown() override {
        // The handles were made from the addresses of members of this fixture, so they are dropped
        // before the fixture and its entries are destroyed.
        for (TPageEntry& e : entries)
            TextureHandle_ForgetPageEntry(&e);
        Texture_ResourceLinks = saved;
        SurfaceTest::TearDown();
    }
    // Looks a built-in up by name and runs its routine directly, with the same instance as self
    // and other. The result starts as undefined, so a routine that sets nothing hands back
    // VALUE_UNDEFINED, which the missing-resource cases check for. The caller releases the result.
    RValue Call(const char* name, std::initializer_list<double> reals, CInstance* self = nullptr) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index));
        std::vector<RValue> args;
        for (double r : reals)
            args.push_back(RValue_Real(r));
        RValue result = RValue_Undefined();
        TRoutine routine = nullptr;
        const char* n = nullptr;
        int count = 0;
        bool flag = false;
        Function_GetInfo(index, &n, &routine, &count, &flag);
        routine(result, self, self, static_cast<int>(args.size()), args.data());
        return result;
    }

    TextureResourceLinks saved{};
    int32_t page = -1;
    // Must stay in place for the whole test, because the handles in g_res refer to these elements
    // by address.
    TPageEntry entries[2];
};

TEST_F(UvTest, GameDataSpriteGivesItsPageArea) {
    RValue uvs = Call("sprite_get_uvs", {0, 0});
    std::vector<double> v = Reals(uvs);
    RValue_Release(uvs);
    // Both factors are powers of two, so they are exact in float and EXPECT_DOUBLE_EQ can hold.
    // The area is 32/256 = 0.125 to 52/256 = 0.203125 across, and 16/128 to 26/128 down. The last
    // four values are the offset 2,3 and the parts of the 24x16 frame that the 20x10 area covers.
    const double tw = static_cast<double>(1.0f / 256), th = static_cast<double>(1.0f / 128);
    const std::vector<double> expected = {32 * tw, 16 * th, 52 * tw, 26 * th,
                                          2,       3,       20.0 / 24, 10.0 / 16};
    ASSERT_EQ(v.size(), expected.size());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_DOUBLE_EQ(v[i], expected[i]) << i;

    RValue texture = Call("sprite_get_texture", {0, 1});
    EXPECT_EQ(texture.Kind(), VALUE_PTR);
    // The pointer is compared as an integer with the stored handle; frame 1 has to select the
    // second entry.
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), g_res.pageFrames[1]);

    RValue back = Call("background_get_uvs", {0});
    std::vector<double> b = Reals(back);
    RValue_Release(back);
    // A background yields only the four corners of its area, without the offset and size ratios a
    // sprite adds.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(b[2], 52 * tw);
}

TEST_F(UvTest, RunTimeSpriteCoversItsWholeTexture) {
    RValue uvs = Call("sprite_get_uvs", {1, 0});
    // A texture made at run time has no page entry to narrow it, so the corners are 0 to 1, the
    // offset is 0,0 and both ratios are 1.
    EXPECT_EQ(Reals(uvs), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    RValue_Release(uvs);
    RValue texture = Call("sprite_get_texture", {1, 0});
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), g_res.runtimeTexture);
    EXPECT_EQ(CallReal("texture_exists", {static_cast<double>(g_res.runtimeTexture)}), 1);
    EXPECT_FLOAT_EQ(CallReal("texture_get_width", {static_cast<double>(g_res.runtimeTexture)}),
                    Texture_GetUVWidth(g_res.runtimeTexture));
    // A page-entry handle stands for its page's texture.
    EXPECT_EQ(CallReal("texture_exists", {static_cast<double>(g_res.pageFrames[0])}), 1);
    // For no texture the width is the neutral 1, while texture_exists answers 0.
    EXPECT_EQ(CallReal("texture_get_width", {-1}), 1);
    EXPECT_EQ(CallReal("texture_exists", {-1}), 0);
}

TEST_F(UvTest, NegativeFrameIsTheInstancesImage) {
    auto* self = new CInstance(0, 0, 1, 0, false);
    // The fraction is dropped, so image index 3.2 asks the link for frame 3, which wraps to 3 % 2
    // = 1 and gives the second entry.
    self->imageIndex = 3.2f;
    RValue texture = Call("sprite_get_texture", {0, -1}, self);
    EXPECT_EQ(g_res.lastFrame, 3);
    EXPECT_EQ(reinterpret_cast<intptr_t>(texture.ptr), g_res.pageFrames[1]);
    delete self;
}

TEST_F(UvTest, UnsupportedAndMissingResourcesAreReported) {
    struct Case {
        const char* name;
        std::initializer_list<double> args;
        bool realMinusOne; // the result is -1, else it stays undefined
        const char* error;
    };
    const Case cases[] = {
        {"sprite_get_texture", {2, 0}, true,
         "sprite_get_texture: not supported for skeleton based sprites"},
        {"sprite_get_texture", {3, 0}, true, "sprite_get_texture: not supported for vector sprites"},
        {"sprite_get_uvs", {2, 0}, false, "sprite_get_uvs: not supported for vector sprites"},
        {"sprite_get_uvs", {9, 0}, false, "Trying to get texture from non-existing sprite."},
        {"background_get_texture", {4}, false,
         "Trying to get texture from non-existing background."},
        {"font_get_texture", {0}, false, "trying to get texture from non-existing font"},
        {"font_get_uvs", {0}, false, "trying to get texture from non-existing font"},
    };
    for (const Case& c : cases) {
        // Empties the log, so the text found below can only come from this case's call.
        ClearErrors();
        RValue result = Call(c.name, c.args);
        if (c.realMinusOne) {
            EXPECT_EQ(result.Kind(), VALUE_REAL) << c.name;
            EXPECT_EQ(result.val, -1) << c.name;
        } else {
            EXPECT_EQ(result.Kind(), VALUE_UNDEFINED) << c.name;
        }
        // Searches for the text inside the report, so whatever the error handler puts around it
        // does not matter.
        EXPECT_NE(LastError().find(c.error), std::string::npos) << c.name << ": " << LastError();
        RValue_Release(result);
    }
}

TEST_F(UvTest, CornerIdSwitch) {
    CallVoid("shader_enable_corner_id", {1});
    EXPECT_EQ(CornerIdEnabled, 1);
    // The second call checks switching off and also leaves the global switch at 0 for later tests.
    CallVoid("shader_enable_corner_id", {0});
    EXPECT_EQ(CornerIdEnabled, 0);
}

} // namespace
