// Vector sprite files (".qfs", any case) added and replaced through the sprite built-ins:
// read from the program folder or the save area, the save area first; a missing file adds
// nothing.
#include "AddResourceFixture.h"

#include "Qfpack.h"
#include "Sprite/Sprite_Main.h"

namespace {

using VectorFiles = ResourceBuiltinTest;

// A one-frame vector file of a filled square of `size` pixels.
std::vector<uint8_t> SquareFile(float size) {
    qfpack::VectorArt art;
    qfpack::VectorShape shape;
    shape.fills.push_back(qfpack::VectorFillStyle{});
    qfpack::VectorPart part;
    part.fill = 0;
    part.polygon = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    shape.parts.push_back(part);
    art.shapes = {shape};
    art.frames = {{qfpack::VectorPlacement{}}};
    return qfpack::VectorArt_Write(art);
}

TEST_F(VectorFiles, AddedFromTheProgramFolderOrTheSaveAreaFirst) {
    WriteProgramFile("star.qfs", SquareFile(12));
    WriteProgramFile("both.QFS", SquareFile(12));
    WriteSaveFile("both.QFS", SquareFile(30));
    const struct {
        const char* file;
        int32_t width;
    } cases[] = {{"star.qfs", 12}, {"both.QFS", 30}};
    for (const auto& c : cases) {
        Result index = Call("sprite_add", c.file, 1, 0, 0, 3, 4);
        ASSERT_GE(index.Real(), 0) << c.file;
        const CSprite* s = Sprite_Data(static_cast<int32_t>(index.Real()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR) << c.file;
        EXPECT_EQ(s->frameCount, 1) << c.file;
        EXPECT_EQ(s->width, c.width) << c.file;
        EXPECT_EQ(s->xOrigin, 3) << c.file;
        EXPECT_EQ(s->yOrigin, 4) << c.file;
        EXPECT_FALSE(s->precise) << c.file; // no masks
    }
    const int32_t count = Sprite_Number();
    EXPECT_EQ(Call("sprite_add", "missing.qfs", 1, 0, 0, 0, 0).Real(), -1);
    EXPECT_EQ(Sprite_Number(), count);
    // A file that ends early adds nothing either.
    std::vector<uint8_t> cut = SquareFile(5);
    cut.resize(cut.size() - 8);
    WriteProgramFile("cut.qfs", cut);
    EXPECT_EQ(Call("sprite_add", "cut.qfs", 1, 0, 0, 0, 0).Real(), -1);
    // Replacing a bitmap sprite by a vector file makes it a vector sprite.
    WriteProgramFile("strip.png", StripPng(4, 2));
    const auto bitmap = static_cast<int32_t>(Call("sprite_add", "strip.png", 1, 0, 0, 0, 0).Real());
    ASSERT_GE(bitmap, 0);
    EXPECT_EQ(Call("sprite_replace", bitmap, "star.qfs", 1, 0, 0, 0, 0).Real(), 1);
    EXPECT_EQ(Sprite_Data(bitmap)->kind, SPRITE_KIND_VECTOR);
}

} // namespace
