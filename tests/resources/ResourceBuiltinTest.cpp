/*
 * Runs the resource built-ins by name, as a game's code would, and compares their results, console
 * text, error reports and saved files with what is expected. Call passes plain values and hands
 * back a result to read as a number, a text or undefined; TakeMain returns the console text and
 * empties it, so a later exact comparison sees just newer messages. Literal indexes such as 0 and
 * 1 rely on every test starting with empty resource lists and on new entries being numbered in
 * order. The script tests extend the shared set-up with a small compiled code table and take it
 * down again before the base class cleans up.
 */
#include "AddResourceFixture.h"

#include "core/CodeFixtures.h"

#include "Background/Background_Main.h"
#include "Code/Code_Constant.h"
#include "Code/VM_Exec.h"
#include "Graphics/Graphics_ImageDecode.h"
#include "Graphics/Graphics_TextureTable.h"
#include "IO/IO_LoadSave.h"
#include "Path/Path_Main.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Main.h"

#include <filesystem>

namespace {

using SpriteBuiltins = ResourceBuiltinTest;

// A 2-frame 4 x 3 sprite whose frames lie on page entries that are not its own (as a sprite
// of the game data).
int32_t AddGamePageSprite(std::vector<TPageEntry>& entries) {
    const int32_t index = Sprite_AddEmpty();
    CSprite* sprite = Sprite_Data(index);
    sprite->frameCount = 2;
    sprite->width = 4;
    sprite->height = 3;
    // The vector gets its final size before addresses are taken. Resizing it later could move the
    // entries and leave the sprite's table pointing at freed memory.
    entries.assign(2, TPageEntry{0, 0, 4, 3, 0, 0, 4, 3, 4, 3, -1});
    // Just the table of pointers is allocated here; the entries it points to stay in the caller's
    // vector.
    auto** table = static_cast<TPageEntry**>(
        MemoryManager::Alloc(sizeof(TPageEntry*) * 2, __FILE__, __LINE__, true));
    table[0] = &entries[0];
    table[1] = &entries[1];
    sprite->pageEntries = table;
    sprite->pageEntryCount = 2;
    return index;
}

TEST_F(SpriteBuiltins, SaveStripOfGameSpriteFailsAndOfLoadedSpriteWritesOnePng) {
    std::vector<TPageEntry> entries;
    const int32_t game = AddGamePageSprite(entries);
    // This sprite has page entries but no bitmap of its own, so there are no pixels to write. The
    // call must report that and leave no file behind.
    Call("sprite_save_strip", game, "game.png");
    EXPECT_EQ(TakeMain(), "sprite_save_strip() failed - Missing bitmap data\n");
    EXPECT_FALSE(std::filesystem::exists(save + "/game.png"));

    // A 9 x 2 image split into 3 frames gives frames 3 pixels wide, which the strip has to put
    // back side by side as 9 x 2.
    WriteProgramFile("strip.png", StripPng(9, 2));
    const int32_t loaded = static_cast<int32_t>(Call("sprite_add", "strip.png", 3, 0, 0, 0, 0).Real());
    const int32_t copy = static_cast<int32_t>(Call("sprite_duplicate", loaded).Real());
    ASSERT_EQ(copy, loaded + 1);
    // Saving the duplicate instead of the original also shows that duplicating brings the bitmap
    // data along. The folder in the path does not have to be made beforehand by the test.
    Call("sprite_save_strip", copy, "out/strip.png");
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveFile("out/strip.png", &size);
    ASSERT_NE(bytes, nullptr);
    int32_t w = 0, h = 0;
    const uint8_t* pixels = PNG_LoadImage(bytes, static_cast<size_t>(size), &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 2);
    // Decoded bytes blue, green, red, alpha: pixel x keeps red = x across the three frames.
    for (int32_t x = 0; x < 9; ++x) {
        // Index 9 + x lies in the second row, at 4 bytes a pixel. For x = 2 the pixel starts at
        // byte 44 and its red is byte 46, expected to be 2.
        EXPECT_EQ(pixels[(9 + x) * 4 + 2], x);
        EXPECT_EQ(pixels[(9 + x) * 4 + 1], 10);
        EXPECT_EQ(pixels[(9 + x) * 4 + 3], 255);
    }
    // Released after the last look at the pixels. The file's bytes are a separate allocation and
    // are freed on their own.
    PNG_ReleaseReader();
    MemoryManager::Free(bytes);

    Call("sprite_save", copy, 1, "frame.png");
    EXPECT_TRUE(std::filesystem::exists(save + "/frame.png"));
    Call("sprite_save", game, 0, "none.png");
    EXPECT_NE(TakeMain().find("sprite_save() failed - no bitmap data available\n"), std::string::npos);
}

TEST_F(SpriteBuiltins, MissingSpritesGiveNeutralResults) {
    const struct {
        const char* name;
        double expected;
    } rows[] = {
        {"sprite_get_width", -1},      {"sprite_get_transparent", -1}, {"sprite_get_number", -1},
        {"sprite_get_bbox_left", -1},  {"sprite_get_precise", -1},     {"sprite_exists", 0},
        {"sprite_delete", -1},         {"sprite_duplicate", -1},       {"sprite_prefetch", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Call(row.name, 5).Real(), row.expected);
    }
    EXPECT_EQ(Call("sprite_get_name", 5).Text(), "<undefined>");
    // TakeMain also clears what the calls above printed, which the exact comparison at the end of
    // this test depends on.
    EXPECT_NE(TakeMain().find("sprite_prefetch: Sprite id 5 not found\n"), std::string::npos);
    // A plain number instead of an array is refused with -1 and a message, whether or not such a
    // sprite exists.
    EXPECT_EQ(Call("sprite_prefetch_multi", 3).Real(), -1);
    EXPECT_EQ(Call("sprite_set_cache_size", 1, 2).Real(), 0);
    EXPECT_EQ(Call("sprite_add_sprite", 1).Real(), -1);
    EXPECT_EQ(TakeMain(),
              "sprite_prefetch_multi: parameter should be array of sprite indices\n"
              "unsupported function\n");
}

TEST_F(SpriteBuiltins, PrecisePrefetchAndSkeletonRefusals) {
    WriteProgramFile("a.png", StripPng(4, 4));
    ASSERT_EQ(Call("sprite_add", "a.png", 1, 0, 0, 0, 0).Real(), 0);
    Call("sprite_set_precise", 0, 1);
    EXPECT_EQ(Call("sprite_get_precise", 0).Real(), 1);
    Call("sprite_set_precise", 0, 0);
    EXPECT_EQ(Call("sprite_get_precise", 0).Real(), 0);
    // A sprite that is present gives 0, the same as a missing one does; the console message is
    // what tells the two apart.
    EXPECT_EQ(Call("sprite_prefetch", 0).Real(), 0);

    // The kind is overwritten by hand to reach the refusals without loading a skeleton. It is set
    // back to bitmap before the sprite is used again.
    Sprite_Data(0)->kind = SPRITE_KIND_SKELETON;
    Result unset = Call("sprite_duplicate", 0);
    EXPECT_TRUE(unset.IsUndefined());
    EXPECT_NE(LastError().find("sprite_duplicate: not supported for skeleton based sprites"), std::string::npos);
    EXPECT_EQ(Call("sprite_prefetch", 0).Real(), -1);
    Sprite_Data(0)->kind = SPRITE_KIND_BITMAP;
    Call("sprite_assign", 0, 9);
    EXPECT_NE(LastError().find("Cannot assign to or from non-existing sprite"), std::string::npos);
}

TEST_F(SpriteBuiltins, BackgroundsFromColoursAndGradients) {
    // Both spellings share one list, so the new backgrounds are numbered 0, 1 and 2, and the
    // duplicate below becomes 3.
    EXPECT_EQ(Call("background_create_colour", 4, 3, 255).Real(), 0);
    EXPECT_EQ(Call("background_create_color", 2, 2, 0).Real(), 1);
    EXPECT_EQ(Call("background_create_gradient", 8, 2, 0, 0xFFFFFF, 0).Real(), 2);
    EXPECT_EQ(Background_Number(), 3);
    EXPECT_EQ(Call("background_get_width", 2).Real(), 8);
    EXPECT_EQ(Call("background_duplicate", 0).Real(), 3);
    Call("background_save", 0, "bg.png");
    EXPECT_TRUE(std::filesystem::exists(save + "/bg.png"));
    EXPECT_EQ(Call("background_delete", 9).Real(), 0);
    EXPECT_NE(LastError().find("Trying to delete non-existing background."), std::string::npos);
    EXPECT_EQ(Call("background_delete", 3).Real(), 1);
    // Index 3 was deleted on the line before, so prefetching it takes the path for a missing
    // background.
    EXPECT_EQ(Call("background_prefetch", 3).Real(), 0);
    EXPECT_NE(TakeMain().find("background_prefetch: Background id 3 not found\n"), std::string::npos);
}

using AssetBuiltins = ResourceBuiltinTest;

TEST_F(AssetBuiltins, LookupPrecedenceAndConstants) {
    Sprite_AddEmpty();
    Sprite_AddEmpty(); // sprite 1: "__newsprite1"
    const int32_t both = Background_AddEmpty();
    ASSERT_EQ(both, 0);
    Constant_AddReal("c_red", 255);
    // Deliberately the name that sprite 1 already has, to show which of the two the lookup finds
    // first.
    Constant_AddReal("__newsprite1", 77);
    const struct {
        const char* name;
        double index, type;
    } rows[] = {
        {"__newsprite1", 1, 1},     // a sprite before a constant of the same name
        {"__newbackground0", 0, 4}, // a background
        {"c_red", 255, -1},         // a constant: asset_get_type ignores constants
        {"nothing", -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Call("asset_get_index", row.name).Real(), row.index);
        EXPECT_EQ(Call("asset_get_type", row.name).Real(), row.type);
    }
    // Drops both constants so that their names do not carry over into another test.
    Constant_FreeAll();
}

// Packs three facts into one number: argc in the thousands, VM_ArgCount in the tens and the last
// argument in the units. Arguments 7 and 8 give 2000 + 20 + 8 = 2028. The argc test keeps args[-1]
// from being read when there are none.
RValue* CountArguments(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    *result = RValue_Real(argc * 1000 + VM_ArgCount * 10 + (argc > 0 ? args[argc - 1]->val : 0));
    return result;
}
// Leaves the result untouched, so the caller sees whatever script_execute put there beforehand,
// which the test below expects to be 0.
RValue* ReturnsNothing(CInstance*, CInstance*, RValue* result, int, RValue**) {
    return result;
}

const CompiledCodeEntry kScripts[] = {
    {"vtl_Script_count", CountArguments},
    {"vtl_Script_nothing", ReturnsNothing},
};

class ScriptBuiltins : public ResourceBuiltinTest {
  protected:
    void SetUp() override {
        ResourceBuiltinTest::SetUp();
        // The numbers beside the script names are positions in kScripts, and the 2 has to match
        // that table's size.
        LoadCompiledScripts(m_block, kScripts, 2, {{"scr_count", 0}, {"scr_nothing", 1}});
    }
    void TearDown() override {
        Script_FreeAll();
        Code_SetSources(CodeSources{});
        ResourceBuiltinTest::TearDown();
    }

  private:
    GameDataBlock m_block;
};

TEST_F(ScriptBuiltins, ExecutePassesAtMostFifteenArguments) {
    // Element 0 is the script's index, not an argument for it, so the loop adds twenty real
    // arguments after it.
    std::vector<RValue> args = {RValue_Real(0)};
    for (int i = 1; i <= 20; ++i)
        args.push_back(RValue_Real(i));
    Result twenty(CallValue("script_execute", args));
    // Arguments past the fifteenth are dropped without an error. The last one the script sees has
    // the value 15, so the sum is 15000 + 150 + 15 = 15165.
    EXPECT_EQ(twenty.Real(), 15 * 1000 + 15 * 10 + 15);
    EXPECT_EQ(Call("script_execute", 0, 7, 8).Real(), 2 * 1000 + 2 * 10 + 8);
    EXPECT_EQ(Call("script_execute", 1, 5).Real(), 0); // a script that sets no result
    Result missing = Call("script_execute", 4, 1);
    EXPECT_TRUE(missing.IsUndefined());
    EXPECT_NE(LastError().find("Trying to execute non-existing script."), std::string::npos);
    EXPECT_EQ(Call("script_get_name", 1).Text(), "scr_nothing");
    EXPECT_EQ(Call("script_get_text", 1).Text(), "");
    EXPECT_EQ(Call("asset_get_type", "scr_count").Real(), 6);
    EXPECT_EQ(Call("asset_get_index", "scr_nothing").Real(), 1);
}

TEST_F(ScriptBuiltins, SoundsAnswerAsMissing) {
    EXPECT_EQ(Call("sound_exists", 0).Real(), 0);
    EXPECT_EQ(Call("sound_get_name", 0).Text(), "<undefined>");
    EXPECT_EQ(Call("sound_get_kind", 0).Real(), -1);
    EXPECT_EQ(Call("sound_get_preload", 0).Real(), 0);
    EXPECT_EQ(Call("sound_delete", 0).Real(), 0);
    EXPECT_NE(LastError().find("Trying to delete non-existing sound."), std::string::npos);
    // A file that cannot be loaded: the add fails but its slot stays, and can be deleted.
    EXPECT_EQ(Call("sound_add", "a.wav", 0, 1).Real(), -1);
    // The failed replacement answers 0 and does not remove the slot, which still counts as
    // existing until it is deleted.
    EXPECT_EQ(Call("sound_replace", 0, "a.wav", 0, 1).Real(), 0);
    EXPECT_EQ(Call("sound_exists", 0).Real(), 1);
    EXPECT_EQ(Call("sound_delete", 0).Real(), 1);
    EXPECT_EQ(Call("sound_exists", 0).Real(), 0);
}

} // namespace
