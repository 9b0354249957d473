// Writes the seed corpus of the loader fuzz target into the folder named by argv[1]: games
// made by the builder, with byte code that passes the verifier (*.qfd), and forged games the
// loader must refuse or run without a leak (forged-*). Given the source folder as argv[2], it
// also builds the small complete games listed in kSmallGames (refused-* for those the
// verifier refuses) and those of kOlderLayouts, written in the older header versions.
#include "Qfpack.h"
#include "Qfpack_Art.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void Write(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// A game of one object whose create event runs `main`, and a script `helper`.
std::string Manifest(int version, const std::string& main, const std::string& helper) {
    return "{\"header\": {\"version\": " + std::to_string(version) +
           ", \"name\": \"Seed\"}, \"code\": [\"main\", \"helper\"], \"scripts\": [{\"name\": "
           "\"helper\", \"code\": \"helper\"}], \"bytecode\": {\"entries\": [{\"name\": \"main\", "
           "\"asm\": " +
           Quoted(main) + "}, {\"name\": \"helper\", \"arguments\": 1, \"asm\": " + Quoted(helper) +
           "}]}}";
}

const char kMain[] = R"(
    push.d 0
    conv.d.v
    pop.v.v $i$ scope=local
@loop:
    push.l.v $i$
    push.i 3
    set.i.v cmp=lt
    bf @done
    push.s "text"
    conv.s.v
    call.i helper argc=1
    pop.v.v $last$ scope=global
    push.l.v $i$
    push.d 1
    add.d.v
    pop.v.v $i$ scope=local
    b @loop
@done:
    push.i -3
    pushenv @end
@body:
    push.v $hp$
    popz.v
@end:
    popenv @body
    push.g.v $last$
    ret.v
)";

const char kHelper[] = R"(
    push.d 2
    push.i 4
    mul.i.d
    conv.d.v
    dup.v imm=0
    popz.v
    ret.v
)";

// The offset of entry `index` of chunk `tag` in a game the builder wrote (0 when there is
// none).
uint32_t ChunkEntry(const std::vector<uint8_t>& bytes, const char* tag, uint32_t index) {
    const auto u32 = [&](size_t at) {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    for (size_t at = 8; at + 8 <= bytes.size(); at += 8 + u32(at + 4)) {
        if (std::memcmp(bytes.data() + at, tag, 4) != 0) continue;
        if (u32(at + 8) <= index) return 0;
        return u32(at + 12 + 4 * index);
    }
    return 0;
}

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// The forged games: a debugger break in the code (at run time it would enter itself without
// end), an exit that leaves a text on the stack, a loop without end (the target's branch
// bound stops it), a number times a string past the strings' limit (refused as it runs), a sprite
// of empty masks with a huge mask count (no bytes bound it), one whose mask sizes wrap, and a font
// whose glyph count wraps.
bool WriteForged(const std::string& folder) {
    const struct {
        const char* file;
        const char* main;
    } codes[] = {{"forged-break", "break 0\npush.d 1\nconv.d.v\nret.v\n"},
                 {"forged-exit-text", "push.s \"ab\"\npush.s \"cd\"\nadd.s.s\nexit.i\n"},
                 {"forged-endless-loop", "@top:\n    b @top\n"},
                 {"forged-long-repeat", "push.d 536870914\npush.s \"xy\"\nmul.s.d\npopz.s\n"
                                        "push.d 1\nconv.d.v\nret.v\n"}};
    for (const auto& c : codes) {
        qfpack::Game game;
        std::string error;
        if (!qfpack::Manifest_Parse(Manifest(15, c.main, kHelper), game, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        Write(folder, c.file, qfpack::Game_Write(game));
    }
    qfpack::Game game;
    game.header.name = "Seed";
    qfpack::Sprite sprite;
    sprite.name = "sprEmpty";
    sprite.width = 8;
    sprite.height = 2;
    sprite.frames = 2;
    sprite.separateMasks = true;
    sprite.masks = {{"########", "........"}, {"........", "########"}};
    game.sprites = {sprite};
    std::vector<uint8_t> bytes = qfpack::Game_Write(game);
    const uint32_t entry = ChunkEntry(bytes, "SPRT", 0);
    if (entry == 0) return false;
    Put(bytes, entry + 4, 0);                    // width 0: each mask takes no bytes
    Put(bytes, entry + 60 + 4 * 2, 0x7FFFFFFFu); // the mask count after the two frames
    Write(folder, "forged-empty-masks", bytes);
    // Masks whose bytes wrap 64 bits to exactly 0: 2^28 bytes a row (width 2^31 - 1) times
    // 2^30 rows times 64 masks; the pixels of one mask overflow an int32.
    bytes = qfpack::Game_Write(game);
    Put(bytes, entry + 4, 0x7FFFFFFFu);
    Put(bytes, entry + 8, 0x40000000u);
    Put(bytes, entry + 60 + 4 * 2, 64);
    Write(folder, "forged-mask-size", bytes);
    // A font whose glyph table would be 2^30 words: four times that wraps 32 bits to 0.
    qfpack::Game withFont;
    withFont.header.name = "Seed";
    qfpack::Font font;
    font.name = "fntSeed";
    font.glyphs = qfpack::Font::BoxGlyphs(32, 35, 4, 6);
    withFont.fonts = {font};
    bytes = qfpack::Game_Write(withFont);
    const uint32_t fontEntry = ChunkEntry(bytes, "FONT", 0);
    if (fontEntry == 0) return false;
    Put(bytes, fontEntry + 40, 0x40000000u);
    Write(folder, "forged-font-glyphs", bytes);
    return true;
}

// Small complete games (objects, rooms, resources of every kind, code that plays to its end),
// by their manifests under the source folder: they reach much more of the loader than the
// one-object seeds. Written as NAME.qfd.
// {manifest, verified, skeleton}: a game the verifier refuses is written as "refused-NAME"
// instead; `skeleton` names the description and atlas (SKELETON.skel, SKELETON.atlas) that
// turn the game's first sprite into a skeleton sprite, which a manifest cannot describe.
const struct {
    const char* manifest;
    bool verified;
    const char* skeleton;
} kSmallGames[] = {
    {"tests/fuzz/games/kinds.json", true, nullptr},
    {"tests/fuzz/games/variety.json", true, nullptr},
    // Code that uses every kind of resource through its built-ins, and a room with tiles,
    // views, backgrounds and layers of each kind.
    {"tests/fuzz/games/resources.json", true, nullptr},
    {"tests/fuzz/games/skeleton.json", true, "tests/fuzz/games/skeleton"},
    // The script object model on: object and array literals, for-in, new and instanceof, the
    // conversions, and one entry for each hostile shape of the object model's games (forged
    // internal names, pointer values and buffer addresses as members, instance built-ins for
    // script objects, arrays that hold themselves), each of which the target runs.
    {"tests/fuzz/games/objmodel.json", true, nullptr},
    {"tests/endtoend/games/hello.json", true, nullptr},
    {"tests/endtoend/games/frames.json", true, nullptr},
    {"tests/endtoend/games/ending.json", true, nullptr},
    {"tests/endtoend/games/badevent.json", true, nullptr},
    {"tests/endtoend/games/grid.json", true, nullptr},
    {"tests/endtoend/games/recursion.json", true, nullptr},
    {"tests/endtoend/games/divide.json", true, nullptr},
    {"tests/endtoend/games/extensions.json", true, nullptr},
    {"tests/endtoend/games/manyargs.json", false, nullptr},
    {"tests/endtoend/games/underflow.json", false, nullptr},
    {"tests/endtoend/games/forged.json", false, nullptr},
    // Games of the benchmarks (bench/games): calls, string loops, map keys, script_execute,
    // sorting and sums, some in the generic byte-code forms as well. (Not "exits": one run of
    // it takes some 20 s under the sanitizers, which holds the fuzzer back.)
    {"bench/games/calls.json", true, nullptr},
    {"bench/games/calls_generic.json", true, nullptr},
    {"bench/games/chars2.json", true, nullptr},
    {"bench/games/chars2_generic.json", true, nullptr},
    {"bench/games/keys.json", true, nullptr},
    {"bench/games/selfexec_var.json", true, nullptr},
    {"bench/games/selfexec_var_generic.json", true, nullptr},
    {"bench/games/sortreal.json", true, nullptr},
    {"bench/games/strkeys.json", true, nullptr},
    {"bench/games/sum_int_generic.json", true, nullptr},
};

// How a game of kOlderLayouts keeps its byte code.
enum class OlderCode {
    None,  // dropped: the events name entries of native code, as in the program's own game
    Older, // rewritten in the older opcode numbering that versions before 15 use
};

// Games written in the layouts of older header versions (GEN8, OBJT, ROOM physics, OPTN, CODE,
// VARI, FUNC and where the room order lies), under the header tags the loader accepts. Written
// as NAME-vVERSION.qfd.
const struct {
    const char* manifest;
    int version;
    const char* tag;
    OlderCode code;
} kOlderLayouts[] = {
    {"tests/fuzz/games/kinds.json", 4, "GEN7", OlderCode::None},
    {"tests/fuzz/games/kinds.json", 7, "GEN7", OlderCode::None},
    {"tests/fuzz/games/kinds.json", 9, "GEN8", OlderCode::None},
    {"tests/fuzz/games/kinds.json", 10, "GENL", OlderCode::None},
    {"tests/fuzz/games/kinds.json", 11, "GEN8", OlderCode::None},
    {"tests/fuzz/games/kinds.json", 12, "GEN8", OlderCode::None},
    {"tests/fuzz/games/variety.json", 13, "GEN8", OlderCode::None},
    {"tests/fuzz/games/older.json", 14, "GEN8", OlderCode::Older},
};

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game's first sprite made a skeleton sprite of the description and atlas at `base`, with
// a page image of the atlas page's size.
bool MakeSkeleton(qfpack::Game& game, const std::string& base) {
    if (game.sprites.empty()) return false;
    qfpack::Sprite& sprite = game.sprites[0];
    sprite.skeleton = true;
    sprite.skeletonJson = FileText(base + ".skel");
    sprite.skeletonAtlas = FileText(base + ".atlas");
    qfpack::ArtImage page;
    page.width = page.height = 32;
    page.rgba.assign(32 * 32 * 4, 0xC0);
    sprite.skeletonPage = qfpack::Art_EncodePng(page);
    sprite.skeletonPageWidth = sprite.skeletonPageHeight = 32;
    return !sprite.skeletonJson.empty() && !sprite.skeletonAtlas.empty();
}

// The older opcode of an instruction word's opcode (its low five bits), or -1 where the older
// numbering has none (push.l, push.g, push.b, push.i and popz are newer). A comparison
// carries its kind in the opcode there.
int OlderOpcode(uint32_t word) {
    const uint32_t opcode = (word >> 24) & 0x1F;
    if (opcode == 0 || opcode == 31) return static_cast<int>(opcode);
    if (opcode == 5) return 1;
    if (opcode >= 6 && opcode <= 20) return static_cast<int>(opcode) - 4;
    if (opcode == 21) return 16 + static_cast<int>((word >> 8) & 0xFF);
    if (opcode >= 22 && opcode <= 29) return static_cast<int>(opcode) + 1;
    return -1;
}

// Rewrites every entry's instructions in the older opcode numbering; false when one has no
// older form.
bool ToOlderOpcodes(qfpack::ByteCode& code) {
    static const int kOperandBytes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (qfpack::CodeEntry& entry : code.entries) {
        for (size_t at = 0; at < entry.words.size();) {
            uint32_t& word = entry.words[at];
            const int older = OlderOpcode(word);
            if (older < 0 || older > 31) {
                std::fprintf(stderr, "%s: instruction %08x has no older form\n", entry.name.c_str(), word);
                return false;
            }
            const bool operand = (word & 0x40000000u) != 0;
            const int type = static_cast<int>((word >> 16) & 0xF);
            word = (word & ~(0x1Fu << 24)) | (static_cast<uint32_t>(older) << 24);
            at += 1 + (operand ? kOperandBytes[type] / 4 : 0);
        }
    }
    return true;
}

bool ReadGame(const std::string& source, const char* manifest, qfpack::Game& game) {
    std::string error;
    if (qfpack::Manifest_Load(source + "/" + manifest, game, error)) return true;
    std::fprintf(stderr, "%s: %s\n", manifest, error.c_str());
    return false;
}

std::string BaseName(std::string path) {
    path = path.substr(path.rfind('/') + 1);
    return path.substr(0, path.size() - 5);
}

bool WriteSmallGames(const std::string& folder, const std::string& source) {
    for (const auto& small : kSmallGames) {
        qfpack::Game game;
        if (!ReadGame(source, small.manifest, game)) return false;
        if (small.skeleton != nullptr && !MakeSkeleton(game, source + "/" + small.skeleton)) {
            std::fprintf(stderr, "%s: no skeleton at %s\n", small.manifest, small.skeleton);
            return false;
        }
        const std::string name = BaseName(small.manifest);
        Write(folder, small.verified ? name + ".qfd" : "refused-" + name, qfpack::Game_Write(game));
    }
    for (const auto& older : kOlderLayouts) {
        qfpack::Game game;
        if (!ReadGame(source, older.manifest, game)) return false;
        game.header.version = static_cast<uint8_t>(older.version);
        game.header.tag = older.tag;
        if (older.code == OlderCode::None)
            game.bytecode = qfpack::ByteCode{};
        else if (!ToOlderOpcodes(game.bytecode))
            return false;
        Write(folder, BaseName(older.manifest) + "-v" + std::to_string(older.version) + ".qfd",
              qfpack::Game_Write(game));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    const struct {
        const char* file;
        const char* main;
    } games[] = {{"game.qfd", kMain}, {"short.qfd", kHelper}};
    for (const auto& g : games) {
        qfpack::Game game;
        std::string error;
        if (!qfpack::Manifest_Parse(Manifest(15, g.main, kHelper), game, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        Write(folder, g.file, qfpack::Game_Write(game));
    }
    if (argc >= 3 && !WriteSmallGames(folder, argv[2])) return 1;
    return WriteForged(folder) ? 0 : 1;
}
