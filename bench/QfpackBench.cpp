// The game-data builder on a manifest the size of the whole game: ~600 objects, ~800
// sprites of several frames, ~190 sounds, ~270 rooms of tiles and instances, ~500 scripts
// and ~4,000 code entries. The manifest is generated here (never committed): parse it, then
// write the container (art, masks, texture pages, sounds).
#include "Qfpack.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A stress manifest with the counts above; sizes and frame counts vary with the index.
std::string StressManifest() {
    // The manifest is JSON text built by hand, so each loop writes a comma before all its entries
    // except the first.
    std::string m = "{\"code\": [";
    for (int i = 0; i < 1500; ++i) m += (i ? ",\"" : "\"") + std::string("vtl_Script_s") + std::to_string(i) + "\"";
    m += "], \"sprites\": [";
    for (int i = 0; i < 800; ++i) {
        // Width and height stay within 16 to 63 and frames within 1 to 12, and the multipliers 7
        // and 11 keep the two sides from moving in step. Sprite 10 gets 16 + 70 % 48 = 38 by 16 +
        // 110 % 48 = 30, with 11 frames.
        const int w = 16 + (i * 7) % 48, h = 16 + (i * 11) % 48, frames = 1 + (i % 12);
        // Every hundredth sprite ignores w and h and is 320 x 240, so a few large images mix with
        // the small ones.
        m += (i ? "," : "") + std::string("{\"name\": \"spr") + std::to_string(i) + "\", \"width\": " +
             std::to_string(i % 100 == 0 ? 320 : w) + ", \"height\": " + std::to_string(i % 100 == 0 ? 240 : h) +
             ", \"frames\": " + std::to_string(frames) + ", \"precise\": " + (i % 3 == 0 ? "true" : "false") +
             ", \"shape\": \"" + (i % 2 ? "ellipse" : "rectangle") + "\"}";
    }
    m += "], \"backgrounds\": [";
    for (int i = 0; i < 120; ++i)
        m += (i ? "," : "") + std::string("{\"name\": \"bg") + std::to_string(i) + "\", \"width\": " +
             std::to_string(i % 10 == 0 ? 640 : 256) + ", \"height\": " + std::to_string(i % 10 == 0 ? 480 : 128) + "}";
    m += "], \"sounds\": [";
    for (int i = 0; i < 190; ++i)
        m += (i ? "," : "") + std::string("{\"name\": \"snd") + std::to_string(i) + "\", \"kind\": " +
             (i == 0 ? "103" : "101") + "}";
    m += "], \"scripts\": [";
    for (int i = 0; i < 500; ++i)
        m += (i ? "," : "") + std::string("{\"name\": \"s") + std::to_string(i) + "\", \"code\": \"vtl_Script_s" +
             std::to_string(i) + "\"}";
    m += "], \"objects\": [";
    // Object i takes sprite i, which exists because there are fewer objects (600) than sprites
    // (800).
    for (int i = 0; i < 600; ++i) {
        m += (i ? "," : "") + std::string("{\"name\": \"o") + std::to_string(i) + "\", \"sprite\": \"spr" +
             std::to_string(i) + "\", \"events\": [";
        for (int e = 0; e < 5; ++e)
            m += (e ? "," : "") + std::string("{\"type\": ") + std::to_string(e) + ", \"code\": \"vtl_Object_o" +
                 std::to_string(i) + "_" + std::to_string(e) + "\"}";
        m += "]}";
    }
    m += "], \"rooms\": [";
    for (int r = 0; r < 270; ++r) {
        m += (r ? "," : "") + std::string("{\"name\": \"rm") + std::to_string(r) + "\", \"creation_code\": \"vtl_Room_rm" +
             std::to_string(r) + "_Create\", \"instances\": [";
        // The modulo keeps each name among the 600 objects: room 85 starts at 85 * 7 = 595, so its
        // instance 5 wraps to o0.
        for (int k = 0; k < 60; ++k)
            m += (k ? "," : "") + std::string("{\"x\": ") + std::to_string(k * 16) + ", \"y\": 32, \"object\": \"o" +
                 std::to_string((r * 7 + k) % 600) + "\"}";
        m += "], \"tiles\": [";
        // The tiles form a grid 40 across and 10 down in 16-pixel steps: k = 41 lands at x 16, y
        // 16. The source square ends at 32 x 16, inside even the 256 x 128 backgrounds.
        for (int k = 0; k < 400; ++k)
            m += (k ? "," : "") + std::string("{\"x\": ") + std::to_string(k % 40 * 16) + ", \"y\": " +
                 std::to_string(k / 40 * 16) + ", \"background\": \"bg" + std::to_string(r % 120) +
                 "\", \"left\": 16, \"top\": 0, \"width\": 16, \"height\": 16, \"depth\": 1000}";
        m += "]}";
    }
    m += "]}";
    return m;
}

void BM_QfpackParseStressManifest(benchmark::State& state) {
    const std::string text = StressManifest();
    for (auto _ : state) {
        // A new Game each time means no parse adds to an earlier result; destroying it is part of
        // the measured time.
        qfpack::Game game;
        std::string error;
        if (!qfpack::Manifest_Parse(text, game, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(game.code.size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_QfpackParseStressManifest)->Unit(benchmark::kMillisecond);

void BM_QfpackWriteStressGame(benchmark::State& state) {
    qfpack::Game game;
    std::string error;
    // Parsing happens before the timed loop, so only the writing is measured.
    if (!qfpack::Manifest_Parse(StressManifest(), game, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = qfpack::Game_Write(game);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["container_bytes"] = static_cast<double>(size);
}
// One iteration is fixed here instead of letting the library repeat the write until its timing
// settles, so the result is a single sample.
BENCHMARK(BM_QfpackWriteStressGame)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
