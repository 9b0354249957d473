// Writes the seed corpus of the loader fuzz target into the folder named by argv[1]: games
// made by the builder, with byte code that passes the verifier (*.qfd), and forged games the
// loader must refuse or run without a leak (forged-*). Given the source folder as argv[2], it
// also builds the small complete games listed in kSmallGames (refused-* for those the
// verifier refuses).
#include "Qfpack.h"

#include <cstdio>
#include <cstring>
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
// {manifest, verified}: a game the verifier refuses is written as "refused-NAME" instead.
const struct {
    const char* manifest;
    bool verified;
} kSmallGames[] = {
    {"tests/fuzz/games/kinds.json", true},
    {"tests/fuzz/games/variety.json", true},
    {"tests/endtoend/games/hello.json", true},
    {"tests/endtoend/games/frames.json", true},
    {"tests/endtoend/games/ending.json", true},
    {"tests/endtoend/games/badevent.json", true},
    {"tests/endtoend/games/grid.json", true},
    {"tests/endtoend/games/recursion.json", true},
    {"tests/endtoend/games/divide.json", true},
    {"tests/endtoend/games/extensions.json", true},
    {"tests/endtoend/games/manyargs.json", false},
    {"tests/endtoend/games/underflow.json", false},
    {"tests/endtoend/games/forged.json", false},
    // Games of the benchmarks (bench/games): calls, string loops, map keys, script_execute,
    // sorting and sums, some in the generic byte-code forms as well. (Not "exits": one run of
    // it takes some 20 s under the sanitizers, which holds the fuzzer back.)
    {"bench/games/calls.json", true},
    {"bench/games/calls_generic.json", true},
    {"bench/games/chars2.json", true},
    {"bench/games/chars2_generic.json", true},
    {"bench/games/keys.json", true},
    {"bench/games/selfexec_var.json", true},
    {"bench/games/selfexec_var_generic.json", true},
    {"bench/games/sortreal.json", true},
    {"bench/games/strkeys.json", true},
    {"bench/games/sum_int_generic.json", true},
};

bool WriteSmallGames(const std::string& folder, const std::string& source) {
    for (const auto& small : kSmallGames) {
        qfpack::Game game;
        std::string error;
        if (!qfpack::Manifest_Load(source + "/" + small.manifest, game, error)) {
            std::fprintf(stderr, "%s: %s\n", small.manifest, error.c_str());
            return false;
        }
        std::string name = small.manifest;
        name = name.substr(name.rfind('/') + 1);
        name = name.substr(0, name.size() - 5);
        Write(folder, small.verified ? name + ".qfd" : "refused-" + name, qfpack::Game_Write(game));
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
