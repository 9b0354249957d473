// qfpack MANIFEST [-o FILE] [--side DIR] [--cpp DIR]: writes the game-data container that a
// manifest describes and the files that go beside the game (music streams, audio-group
// files), and with --cpp the C++ side of the game (Qfpack_CodeGen.h) into DIR.
#include "Qfpack.h"
#include "Qfpack_CodeGen.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: qfpack MANIFEST [-o FILE [--side DIR]] [--cpp DIR]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifest, output, side, cppDirectory;
    bool sideGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
            output = argv[++i];
        } else if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc) {
            side = argv[++i];
            sideGiven = true;
        } else if (std::strcmp(argv[i], "--cpp") == 0 && i + 1 < argc) {
            cppDirectory = argv[++i];
        } else if (manifest.empty() && argv[i][0] != '-') {
            manifest = argv[i];
        } else {
            return Usage();
        }
    }
    if (manifest.empty() || (output.empty() && cppDirectory.empty()) || (sideGiven && side.empty()) ||
        (sideGiven && output.empty()))
        return Usage();
    qfpack::Game game;
    std::string error;
    if (!qfpack::Manifest_Load(manifest, game, error)) {
        std::fprintf(stderr, "qfpack: %s\n", error.c_str());
        return 1;
    }
    if (!output.empty()) {
        if (!qfpack::File_WriteAll(output, qfpack::Game_Write(game), error)) {
            std::fprintf(stderr, "qfpack: %s\n", error.c_str());
            return 1;
        }
        // Side files go beside the output unless a folder is given.
        if (!sideGiven) side = std::filesystem::path(output).parent_path().string();
        if (!qfpack::SideFiles_Write(game, side.empty() ? "." : side, error)) {
            std::fprintf(stderr, "qfpack: %s\n", error.c_str());
            return 1;
        }
    }
    if (!cppDirectory.empty() && !qfpack::CodeGen_WriteFiles(game, cppDirectory, error)) {
        std::fprintf(stderr, "qfpack: %s: %s\n", manifest.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
