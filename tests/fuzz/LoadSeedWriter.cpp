// Writes the seed corpus of the loader fuzz target into the folder named by argv[1]: games
// made by the builder, with byte code that passes the verifier.
#include "Qfpack.h"

#include <cstdio>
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
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

// A game of one object whose create event runs `main`, and a script `helper`.
std::string Manifest(int version, const std::string& main, const std::string& helper) {
    return "{\"header\": {\"version\": " + std::to_string(version) +
           ", \"name\": \"Seed\"}, \"code\": [\"main\", \"helper\"], \"scripts\": [{\"name\": "
           "\"helper\", \"code\": \"helper\"}], \"bytecode\": {\"entries\": [{\"name\": \"main\", "
           "\"asm\": " + Quoted(main) + "}, {\"name\": \"helper\", \"arguments\": 1, \"asm\": " +
           Quoted(helper) + "}]}}";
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
    return 0;
}
