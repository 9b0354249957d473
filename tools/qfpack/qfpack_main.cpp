// qfpack MANIFEST [-o FILE] [--cpp DIR]: writes the game-data container that a manifest
// describes, and with --cpp the C++ side of the game (Qfpack_CodeGen.h) into DIR.
#include "Qfpack.h"
#include "Qfpack_CodeGen.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qfpack MANIFEST [-o FILE] [--cpp DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifest, output, cppDirectory;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
        else if (std::strcmp(argv[i], "--cpp") == 0 && i + 1 < argc) cppDirectory = argv[++i];
        else if (manifest.empty()) manifest = argv[i];
        else return Usage();
    }
    if (manifest.empty() || (output.empty() && cppDirectory.empty())) return Usage();
    qfpack::Game game;
    std::string error;
    if (!qfpack::Manifest_Load(manifest, game, error)) {
        std::fprintf(stderr, "qfpack: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    if (!output.empty() && !qfpack::File_WriteAll(output, qfpack::Game_Write(game), error)) {
        std::fprintf(stderr, "qfpack: %s\n", error.c_str());
        return 1;
    }
    if (!cppDirectory.empty() && !qfpack::CodeGen_WriteFiles(game, cppDirectory, error)) {
        std::fprintf(stderr, "qfpack: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
