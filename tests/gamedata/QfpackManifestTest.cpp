// The builder's manifest: files that include others, entries placed by index, resource
// names as one namespace, the code list that grows by reference, and the checks that name
// the place and the reason of every broken manifest.
#include "GameDataFixture.h"
#include "Qfpack.h"
#include "Qfpack_Art.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Feeds manifests to qfpack, either as text through ParseError or as files through Manifest_Load,
// and compares the resulting Game or the error message. Later tests go on to the art: they draw
// sprites with Art_SpriteFrame and compare that with Art_SpritePageImage, which may return a frame
// kept from an earlier call. The last test runs the command itself in a shell. WriteText creates
// missing parent folders, so a test can write rooms/forest.json straight into an empty TempDir.
void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Parses manifest text; the error ("" when it parsed).
std::string ParseError(const std::string& text, qfpack::Game* out = nullptr) {
    qfpack::Game game;
    std::string error;
    // The last argument is only the name that messages start with; no file of that name is read
    // here.
    const bool ok = qfpack::Manifest_Parse(text, game, error, "game.json");
    // Copied even when the parse failed. The parse starts from a fresh Game each time, so nothing
    // from an earlier call is left in the caller's.
    if (out != nullptr) *out = game;
    return ok ? std::string() : error;
}

// An empty slot is shown as "-", so a gap stays visible in the compared list.
std::vector<std::string> Names(const std::vector<qfpack::Object>& objects) {
    std::vector<std::string> names;
    for (const qfpack::Object& o : objects) names.push_back(o.empty ? "-" : o.name);
    return names;
}

} // namespace

TEST(QfpackManifest, IncludedFilesJoinTheirListsInIncludeOrder) {
    TempDir dir;
    // The object refers to code by name, and the include list stands before the file's own lists.
    // Even so, the file's own objects come first in the result.
    WriteText(dir.File("game.json"), R"({
        "include": ["objects.json", "rooms/forest.json"],
        "code": ["vtl_Object_oA_Create_0"],
        "objects": [{"name": "oA", "events": [{"type": "create", "code": "vtl_Object_oA_Create_0"}]}]
    })");
    WriteText(dir.File("objects.json"), R"({"objects": [{"name": "oB"}, {"name": "oC", "parent": "oA"}]})");
    // Paths inside an included file are relative to that file; includes nest.
    WriteText(dir.File("rooms/forest.json"), R"({"include": ["more.json"],
        "rooms": [{"name": "rmForest1", "instances": [{"object": "oD"}]}]})");
    WriteText(dir.File("rooms/more.json"), R"({"objects": [{"name": "oD"}],
        "rooms": [{"name": "rmForest2", "creation_code": "vtl_Room_rmForest2_Create"}]})");
    qfpack::Game game;
    std::string error;
    ASSERT_TRUE(qfpack::Manifest_Load(dir.File("game.json"), game, error)) << error;
    // The main file's oA comes first, then objects.json with oB and oC, then oD, reached through
    // rooms/forest.json and more.json.
    EXPECT_EQ(Names(game.objects), (std::vector<std::string>{"oA", "oB", "oC", "oD"}));
    // A parent named in one file and defined in another still resolves, here to index 0.
    EXPECT_EQ(game.objects[2].parent, 0);
    ASSERT_EQ(game.rooms.size(), 2u);
    EXPECT_EQ(game.rooms[0].name, "rmForest1");
    EXPECT_EQ(game.rooms[0].instances[0].object, 3) << "a name from a file included later";
    // The room's creation code is in no code list, so it is added after the listed entry and gets
    // index 1, which the next line checks.
    EXPECT_EQ(game.code, (std::vector<std::string>{"vtl_Object_oA_Create_0", "vtl_Room_rmForest2_Create"}));
    EXPECT_EQ(game.rooms[1].creationCode, 1);
}

TEST(QfpackManifest, BrokenIncludesNameTheFile) {
    TempDir dir;
    WriteText(dir.File("game.json"), R"({"include": ["parts/missing.json"]})");
    qfpack::Game game;
    std::string error;
    EXPECT_FALSE(qfpack::Manifest_Load(dir.File("game.json"), game, error));
    // A message is made of the file, the place inside it and the reason, in that order.
    EXPECT_NE(error.find("game.json: include[0]: cannot read the included file"), std::string::npos) << error;
    EXPECT_NE(error.find("parts/missing.json"), std::string::npos) << error;

    // A file that includes itself through another, and two files that give the header.
    WriteText(dir.File("a.json"), R"({"include": ["b.json"]})");
    WriteText(dir.File("b.json"), R"({"include": ["a.json"]})");
    EXPECT_FALSE(qfpack::Manifest_Load(dir.File("a.json"), game, error));
    // The file being loaded counts as the first inclusion. The message therefore names b.json,
    // where a.json comes up for the second time, and the circle ends there.
    EXPECT_NE(error.find("b.json: include[0]: '"), std::string::npos) << error;
    EXPECT_NE(error.find("a.json' is included twice"), std::string::npos) << error;
    WriteText(dir.File("h1.json"), R"({"header": {"name": "x"}, "include": ["h2.json"]})");
    WriteText(dir.File("h2.json"), R"({"header": {"name": "y"}})");
    EXPECT_FALSE(qfpack::Manifest_Load(dir.File("h1.json"), game, error));
    // The message gives both places: the second header, where the error is, and in brackets the
    // first one.
    EXPECT_NE(error.find("h2.json: header: given twice (also in "), std::string::npos) << error;
    EXPECT_NE(error.find("h1.json: header)"), std::string::npos) << error;

    // A syntax error in an included file gives that file's line and column.
    WriteText(dir.File("s.json"), R"({"include": ["bad.json"]})");
    // The colon between "name" and "oA" is missing on the third line. The check below asks for
    // that line and leaves the column open.
    WriteText(dir.File("bad.json"), "{\n  \"objects\": [\n    {\"name\" \"oA\"}\n  ]\n}\n");
    EXPECT_FALSE(qfpack::Manifest_Load(dir.File("s.json"), game, error));
    EXPECT_NE(error.find("bad.json:3:"), std::string::npos) << error;
}

TEST(QfpackManifest, EntriesWithAnIndexTakeThatSlotAndTheOthersFillTheGaps) {
    qfpack::Game game;
    // A null entry takes a slot like any other but leaves it empty.
    ASSERT_EQ(ParseError(R"({"objects": [
        {"name": "oA"}, {"name": "oFive", "index": 5}, {"name": "oB"}, null, {"name": "oZero", "index": 0},
        {"name": "oC"}]})",
                         &game),
              "");
    // oZero holds 0; oA, oB, the null and oC fill 1 to 4; oFive stays at 5.
    EXPECT_EQ(Names(game.objects), (std::vector<std::string>{"oZero", "oA", "oB", "-", "oC", "oFive"}));

    ASSERT_EQ(ParseError(R"({"sprites": [{"name": "sFar", "index": 3}], "objects": [{"name": "o", "sprite": "sFar"}]})",
                         &game),
              "");
    // One sprite at index 3 makes a list of four, with slots 0 to 2 marked empty.
    ASSERT_EQ(game.sprites.size(), 4u);
    EXPECT_TRUE(game.sprites[0].empty && game.sprites[1].empty && game.sprites[2].empty);
    // The reference resolves to the sprite's slot number, not to its position in the manifest's
    // list.
    EXPECT_EQ(game.objects[0].spriteWord, 3u);
}

TEST(QfpackManifest, ResourceNamesAreOneNamespace) {
    // Sharing a slot, a name within one kind or a name across kinds is an error. A code entry
    // counts as repeated even if one is a plain string and the other an object with an index.
    // Music names become file names, so one with a path in it is refused.
    const struct {
        const char* manifest;
        const char* message;
    } cases[] = {
        {R"({"objects": [{"name": "oA", "index": 2}, {"name": "oB", "index": 2}]})",
         "game.json: objects[1].index: slot 2 is taken by game.json: objects[0]"},
        {R"({"sprites": [{"name": "sA"}, {"name": "sA"}]})",
         "game.json: sprites[1].name: a second sprite named 'sA' (the first: game.json: sprites[0].name)"},
        {R"({"sprites": [{"name": "thing"}], "rooms": [{"name": "thing"}]})",
         "game.json: rooms[0].name: 'thing' names a room and a sprite (game.json: sprites[0].name)"},
        {R"({"sounds": [{"name": "x"}], "scripts": [{"name": "x"}]})", "'x' names a script and a sound"},
        {R"({"code": ["a", {"name": "a", "index": 4}]})", "code entry 'a' is listed twice"},
        {R"({"music": ["title", "title"]})", "game.json: music[1]: music 'title' is listed twice"},
        {R"({"music": ["../escape"]})", "game.json: music[0]: a music name is a file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        // A manifest that parses gives "", in which no message can be found, so a wrongly accepted
        // one fails here as well.
        EXPECT_NE(ParseError(c.manifest).find(c.message), std::string::npos) << ParseError(c.manifest);
    }
}

TEST(QfpackManifest, CodeEntriesReferencedButNotListedFillFreeSlotsInOrderOfFirstReference) {
    qfpack::Game game;
    // The events include a code name that is already listed (cListed) and one first used by a
    // script (cScript); neither may take a second slot.
    ASSERT_EQ(ParseError(R"({
        "code": ["cListed", {"name": "cAtThree", "index": 3}],
        "scripts": [{"name": "scr", "code": "cScript"}],
        "timelines": [{"name": "tl", "moments": [{"time": 2, "code": "cMoment"}]}],
        "objects": [{"name": "o", "events": [{"type": "step", "code": "cStep"},
                                              {"type": "create", "code": "cListed"},
                                              {"type": "draw", "code": "cScript"}]}],
        "rooms": [{"name": "r", "creation_code": "cRoom",
                   "instances": [{"object": "o", "creation_code": "cInstance"}]}]
    })",
                         &game),
              "");
    // Listed entries keep their slots (slot 3 given, cListed first free); the referenced ones
    // fill 1, 2, then 4 on: scripts, timelines, objects and rooms in that order.
    EXPECT_EQ(game.code, (std::vector<std::string>{"cListed", "cScript", "cMoment", "cAtThree", "cStep",
                                                    "cRoom", "cInstance"}));
    // Slot 0 belongs to cListed, so the first referenced name gets 1. The next gets 2, and the one
    // after that skips the taken 3 and gets 4.
    EXPECT_EQ(game.scripts[0].codeIndex, 1);
    EXPECT_EQ(game.timelines[0].moments[0].codeIndex, 2);
    EXPECT_EQ(game.objects[0].events[0].codeIndex, 4);
    // The draw event and the script share one entry because both name cScript.
    EXPECT_EQ(game.objects[0].events[2].codeIndex, 1);
    EXPECT_EQ(game.rooms[0].creationCode, 5);
    // Within a room its own creation code is numbered before those of its instances, hence 5 and
    // then 6.
    EXPECT_EQ(game.rooms[0].instances[0].creationCode, 6);

    // Gaps that nothing fills stay unused ("").
    ASSERT_EQ(ParseError(R"({"code": [{"name": "cFar", "index": 4}, "cNear"]})", &game), "");
    // cNear has no index and takes the first free slot, 0, although it is listed after cFar.
    EXPECT_EQ(game.code, (std::vector<std::string>{"cNear", "", "", "", "cFar"}));
}

// Broken manifests: each message names the place and the reason.
TEST(QfpackManifest, BrokenManifestsSayWhereAndWhy) {
    const struct {
        const char* manifest;
        const char* message;
    } cases[] = {
        // JSON syntax: file, line and column.
        {"{\n  \"objects\": [\n    {\"name\": \"oA\"\n  ]\n}", "game.json:4:"},
        {"{\"objects\": []} x", "game.json:1:17: "},
        {"[1, 2]", "game.json: the manifest is not a JSON object"},
        // Unknown or misspelt keys, at every level.
        {R"({"objcts": []})", "game.json: unknown key 'objcts'"},
        {R"({"objects": [{"name": "oA", "sprit": "sA"}]})", "game.json: objects[0]: unknown key 'sprit'"},
        {R"({"objects": [{"name": "oA", "events": [{"type": "step", "cod": "x"}]}]})",
         "game.json: objects[0].events[0]: unknown key 'cod'"},
        {R"({"rooms": [{"name": "r", "instances": [{"objet": "oA"}]}]})",
         "game.json: rooms[0].instances[0]: unknown key 'objet'"},
        {R"({"rooms": [{"name": "r", "layers": [{"kind": "tiles", "tiles": [{"bakground": 0}]}]}]})",
         "game.json: rooms[0].layers[0].tiles[0]: unknown key 'bakground'"},
        {R"({"header": {"window_widht": 320}})", "game.json: header: unknown key 'window_widht'"},
        {R"({"sounds": [{"name": "sndA", "pitch": 2}]})", "game.json: sounds[0]: unknown key 'pitch'"},
        // Names that could not be found.
        {R"({"objects": [{"name": "oA", "sprite": "sFoo"}]})", "game.json: objects[0].sprite: unknown sprite 'sFoo'"},
        {R"({"objects": [{"name": "oA", "mask": "sFoo"}]})", "game.json: objects[0].mask: unknown sprite 'sFoo'"},
        {R"({"rooms": [{"name": "r", "tiles": [{"background": "bgNone"}]}]})",
         "game.json: rooms[0].tiles[0].background: unknown background 'bgNone'"},
        {R"({"rooms": [{"name": "r", "views": [{"follow": "oGone"}]}]})",
         "game.json: rooms[0].views[0].follow: unknown object 'oGone'"},
        {R"({"objects": [{"name": "oA", "events": [{"type": "collision", "subtype": "oGone"}]}]})",
         "game.json: objects[0].events[0].subtype: unknown object 'oGone'"},
        {R"({"fonts": [{"name": "fnt", "sprite": "sGone", "glyphs": "ab"}]})",
         "game.json: fonts[0].sprite: unknown sprite 'sGone'"},
        {R"({"sounds": [{"name": "snd", "group": "agMissing"}]})",
         "game.json: sounds[0].group: unknown audio group 'agMissing'"},
        // Values of the wrong kind.
        {R"({"sprites": [{"name": "s", "width": "wide"}]})", "game.json: sprites[0].width: expected an integer, not \"wide\""},
        {R"({"objects": [{"name": "oA", "depth": [1]}]})", "game.json: objects[0].depth: expected an integer, not [ 1 ]"},
        {R"({"objects": [{"depth": 1}]})", "game.json: objects[0]: has no name"},
        {R"({"objects": ["oA"]})", "game.json: objects[0]: expected an object"},
        {R"({"sprites": [{"name": "s", "frames": 2, "frame_bboxes": [[0, 0, 3, 3]]}]})",
         "game.json: sprites[0].frame_bboxes: one box per frame: 1 boxes for 2 frames"},
        {R"({"sprites": [{"name": "s", "pixel_colours": {"ab": 1}}]})",
         "game.json: sprites[0].pixel_colours: a pixel is one character, not 'ab'"},
        {R"({"sprites": [{"name": "s", "pixel_colours": ["a"]}]})",
         "game.json: sprites[0].pixel_colours: pixel colours are an object"},
        {R"({"sounds": [{"name": "s", "group": 1}]})", "game.json: sounds[0].group: audio group 1 is not in audio_groups"},
        {R"({"objects": [{"name": "o", "index": -1}]})", "game.json: objects[0].index: an index lies between 0 and"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        const std::string error = ParseError(c.manifest);
        // Stops here if the manifest was accepted, so that this is not mistaken for a wrongly
        // worded message.
        ASSERT_FALSE(error.empty());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Drawn art: each keyed character is an opaque pixel of its colour; unkeyed characters, short
// rows and frames past the list are transparent.
TEST(QfpackManifest, DrawnSpritesTakeTheirPixelsFromTheRows) {
    qfpack::Game game;
    // A colour may be hexadecimal text or a plain number, and 65280 is 0x00FF00. The lowest byte
    // is red: 0x0000FF for "r" is drawn as the bytes FF 00 00 FF. Only two of the three frames
    // have rows.
    ASSERT_EQ(ParseError(R"({"sprites": [{"name": "sDrawn", "width": 3, "height": 2, "frames": 3,
        "pixel_colours": {"r": "0x0000FF", "g": 65280},
        "pixels": [["r.g", "gr"], ["...", "rrr"]]}]})", &game), "");
    ASSERT_EQ(game.sprites.size(), 1u);
    struct Pixel {
        int32_t frame, x, y;
        uint32_t rgba; // bytes R, G, B, A from the top
    };
    // In frame 0 the second row is "gr", so its third pixel has no character and is transparent.
    // Frame 2 has no rows at all and is blank throughout.
    const Pixel pixels[] = {
        {0, 0, 0, 0xFF0000FFu}, {0, 1, 0, 0}, {0, 2, 0, 0x00FF00FFu},
        {0, 0, 1, 0x00FF00FFu}, {0, 1, 1, 0xFF0000FFu}, {0, 2, 1, 0}, // a short row
        {1, 0, 0, 0},           {1, 2, 1, 0xFF0000FFu},
        {2, 0, 0, 0},           {2, 2, 1, 0}, // no rows for the frame
    };
    for (const Pixel& p : pixels) {
        const qfpack::ArtImage image = qfpack::Art_SpriteFrame(game.sprites[0], p.frame);
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        // Four bytes per pixel, three pixels per row: x 2, y 1 starts at (1 * 3 + 2) * 4 = 20. The
        // fixed 3 relies on the width asserted above.
        const uint8_t* at = &image.rgba[(static_cast<size_t>(p.y) * 3 + p.x) * 4];
        // The first byte is widened to unsigned before the shift, since 255 shifted by 24 does not
        // fit a signed int.
        const uint32_t got = static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
        EXPECT_EQ(got, p.rgba) << "frame " << p.frame << " pixel " << p.x << "," << p.y;
    }
}

// A program that writes many games (the tests) keeps the frames it drew, by sprite name, and
// the pages it packed: a sprite changed between two writes is drawn anew, as a first
// drawing draws it, and the writes give the containers a fresh program would.
TEST(QfpackManifest, ASpriteChangedBetweenWritesIsDrawnAnew) {
    qfpack::Sprite base;
    // All variants below keep this name, so a frame kept by name alone would be handed to the
    // wrong sprite.
    base.name = "sChangingArt";
    base.width = 32;
    base.height = 24;
    base.frames = 2;
    base.colours = {0x0000FFu, 0x00FF00u};
    base.label = true;
    base.caption = "box";
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(qfpack::Sprite&);
    };
    // Each case changes one thing the drawing depends on. The last also sets the rows, because a
    // pixel colour shows only through a character in them.
    const Case cases[] = {
        {"colours", [](qfpack::Sprite& s) { s.colours = {0xFF0000u}; }},
        {"width", [](qfpack::Sprite& s) { s.width = 30; }},
        {"height", [](qfpack::Sprite& s) { s.height = 20; }},
        {"shape", [](qfpack::Sprite& s) { s.shape = qfpack::ArtShape::Ellipse; }},
        {"frame boxes",
         [](qfpack::Sprite& s) {
             s.frameBoxes = {{2, 2, 20, 20}, {0, 0, 9, 9}};
         }},
        {"label", [](qfpack::Sprite& s) { s.label = false; }},
        {"caption", [](qfpack::Sprite& s) { s.caption = "crate"; }},
        {"palette", [](qfpack::Sprite& s) { s.palette = true; }},
        {"pixels",
         [](qfpack::Sprite& s) {
             s.pixels = {{"r.r", ".r."}};
         }},
        {"pixel colours",
         [](qfpack::Sprite& s) {
             s.pixels = {{"r.r", ".r."}};
             s.pixelColours = {{'r', 0x00FFFFu}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the unchanged base, so changes do not add up from one case to the
        // next.
        qfpack::Sprite changed = base;
        c.change(changed);
        // The base is drawn again after the variant, which would show a kept frame of the variant
        // being returned for the base. Art_SpriteFrame provides the expected picture each time.
        for (const qfpack::Sprite* sprite : {&base, &changed, &base})
            for (int32_t frame = 0; frame < 2; ++frame)
                EXPECT_EQ(qfpack::Art_SpritePageImage(*sprite, frame),
                          qfpack::Art_SpriteFrame(*sprite, frame))
                    << "frame " << frame;
    }
    // A frame cut to its columns: the kept whole frame is not what a cut sprite gets.
    qfpack::Sprite cut = base;
    // A pair is the first column and the one past the last: {4, 12} leaves 8 columns, and {0, 32}
    // is the full width.
    cut.frameColumns = {{4, 12}, {0, 32}};
    EXPECT_EQ(qfpack::Art_SpritePageImage(cut, 0).width, 8);
    // Asking for the cut frame must not replace the whole one kept under the same name.
    EXPECT_EQ(qfpack::Art_SpritePageImage(base, 0).width, 32);

    qfpack::Game game;
    game.sprites = {base};
    // Written, changed, written, restored and written again: the last result must equal this one
    // byte for byte, so neither kept frames nor kept pages may carry over the change.
    const std::vector<uint8_t> first = qfpack::Game_Write(game);
    game.sprites[0].colours = {0xFF0000u};
    const std::vector<uint8_t> changed = qfpack::Game_Write(game);
    // Shows that the colour does reach the output; otherwise the equality below would say little.
    EXPECT_NE(changed, first);
    game.sprites[0] = base;
    EXPECT_EQ(qfpack::Game_Write(game), first);
}

// Copies of a game share their sprites' drawn rows: a copy that changes its rows changes
// neither the original nor the art the original is drawn with.
TEST(QfpackManifest, ACopyOfADrawnSpriteChangesOnlyItsOwnRows) {
    qfpack::Sprite drawn;
    drawn.name = "rowsOfACopy";
    drawn.width = 3;
    drawn.height = 2;
    drawn.frames = 2;
    // Rows for one frame only, although the sprite has two, so frame 1 is blank.
    drawn.pixels = {{"r.r", ".r."}};
    drawn.pixelColours = {{'r', 0x0000FFu}};
    // Both reference pictures are taken before any copy is changed.
    const qfpack::ArtImage first = qfpack::Art_SpriteFrame(drawn, 0);
    const qfpack::ArtImage blank = qfpack::Art_SpriteFrame(drawn, 1);
    // This call also gives the art a chance to keep the original's frame before copies with the
    // same name are drawn.
    EXPECT_EQ(qfpack::Art_SpritePageImage(drawn, 0), first);

    qfpack::Sprite grown = drawn;
    EXPECT_TRUE(grown.pixels == drawn.pixels);
    // The new rows belong to frame 1. The copy must stop sharing before it grows, or the original
    // would gain a second frame of rows too.
    grown.pixels.push_back({"rrr", "rrr"});
    ASSERT_EQ(grown.pixels.size(), 2u);
    EXPECT_EQ(grown.pixels[1], (std::vector<std::string>{"rrr", "rrr"}));
    EXPECT_FALSE(grown.pixels == drawn.pixels);
    // Frame 1 now has rows in the copy and none in the original under the same name, so the
    // picture has to follow the rows and not just the name.
    EXPECT_EQ(qfpack::Art_SpritePageImage(grown, 1), qfpack::Art_SpriteFrame(grown, 1));
    EXPECT_NE(qfpack::Art_SpriteFrame(grown, 1), blank);

    qfpack::Sprite emptied = drawn;
    // Clearing is the other way to change shared rows, and it too must leave the original's in
    // place.
    emptied.pixels.clear();
    EXPECT_TRUE(emptied.pixels.empty());

    // The original still has its one frame of rows and is drawn from them.
    ASSERT_EQ(drawn.pixels.size(), 1u);
    EXPECT_EQ(drawn.pixels[0], (std::vector<std::string>{"r.r", ".r."}));
    EXPECT_EQ(qfpack::Art_SpritePageImage(drawn, 0), first);
    // The copy's frame 1 has been drawn by now, yet the original's is still blank.
    EXPECT_EQ(qfpack::Art_SpritePageImage(drawn, 1), blank);

    // Rows of the same text compare equal whether shared or not.
    qfpack::Sprite retyped = drawn;
    retyped.pixels = {{"r.r", ".r."}};
    EXPECT_TRUE(retyped.pixels == drawn.pixels);
}

TEST(QfpackManifest, TheCommandReportsTheMessageAndFails) {
    TempDir dir;
    WriteText(dir.File("game.json"), "{\"include\": [\"objects.json\"]}");
    WriteText(dir.File("objects.json"), "{\"objects\": [{\"name\": \"oA\", \"sprite\": \"sFoo\"}]}");
    // The paths are in single quotes for the shell, so spaces in them do no harm, and the error
    // output goes to a file that the test can read.
    const std::string command = QfpackTool() + " '" + dir.File("game.json") + "' -o '" + dir.File("game.qfd") +
                                "' 2>'" + dir.File("err.txt") + "'";
    // std::system returns a wait status, from which WEXITSTATUS takes the command's own exit code.
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
    // The message names objects.json, where the mistake is, and not the game.json given on the
    // command line.
    EXPECT_NE(ReadFileText(dir.File("err.txt")).find("objects.json: objects[0].sprite: unknown sprite 'sFoo'"),
              std::string::npos)
        << ReadFileText(dir.File("err.txt"));
    // A failed build leaves no output file that could be taken for a finished game.
    EXPECT_FALSE(std::filesystem::exists(dir.File("game.qfd")));
}
