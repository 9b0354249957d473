/*
 * Records the texture code's calls in the one global StandIn and answers its depth, alpha and cull
 * queries from there, so a test sets those first and reads the records afterwards.
 */
#include "TextureStandIns.h"

#include "Graphics/Graphics_TextureDeps.h"

#include <cstddef>

StandInState StandIn;

// Also frees the vertex bytes, so pointers from Graphics_AllocVerts dangle afterwards.
void StandIn_Reset() {
    StandIn = StandInState{};
}

void* Graphics_AllocVerts(int32_t type, TextureRecord* texture, int32_t format, int32_t count) {
    StandInReservation& r = StandIn.reservations.emplace_back();
    r.type = type;
    r.texture = texture;
    r.format = format;
    r.count = count;
    // Formats 36 and 16 are their own stride in bytes, and others take 24: 4 vertices of format 16
    // get 64 zeroed bytes.
    r.bytes.assign(static_cast<size_t>(count) * (format == 36 ? 36 : format == 16 ? 16 : 24), 0);
    return r.bytes.data();
}
void GraphicsFlush() {
    ++StandIn.flushes;
}
int32_t Batch_MaxVertices() {
    return 65536;
}
void Batch_ForgetTexture(TextureRecord* record) {
    StandIn.forgotten.push_back(record);
}
float Graphics_GetDrawDepth() {
    return StandIn.drawDepth;
}
void Graphics_GetCullRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    *left = StandIn.cullRect[0];
    *top = StandIn.cullRect[1];
    *right = StandIn.cullRect[2];
    *bottom = StandIn.cullRect[3];
}
float Draw_GetAlpha() {
    return StandIn.alpha;
}
