// Stand-ins for the batcher, the matrix layer and the draw state that the texture
// drawing calls: every vertex reservation is kept so tests can read what was written.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct TextureRecord;

struct StandInReservation {
    int32_t type = 0;
    TextureRecord* texture = nullptr;
    int32_t format = 0;
    int32_t count = 0;
    std::vector<uint8_t> bytes;
};

struct StandInState {
    std::deque<StandInReservation> reservations;
    std::vector<TextureRecord*> forgotten;
    int32_t flushes = 0;
    float drawDepth = 0.0f;
    float alpha = 1.0f;
    int32_t cullRect[4] = {0, 0, 0, 0};
};
extern StandInState StandIn;
void StandIn_Reset();
