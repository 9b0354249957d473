// Drawing the particles of a world: one quad of a sprite frame per selected particle, two
// triangles written straight into the vertex batch with the frame's page texture.
#include "Physics/Physics_Particle.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_TextureTable.h"
#include "Physics/Physics_World.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <cmath>
#include <vector>

namespace {

// What every particle quad shares: the page texture, its texture coordinates and the
// frame's offsets from the sprite origin.
struct ParticleQuadFrame {
    TextureRecord* texture;
    float uLeft, vTop, uRight, vBottom;
    TPageEntry* entry;
    float xOrigin, yOrigin;
};

// The frame's page entry and texture; false when there is nothing to draw with.
bool ParticleFrame(int32_t sprite, int32_t frame, ParticleQuadFrame* out) {
    CSprite* s = Sprite_Data(sprite);
    if (s == nullptr || s->pageEntries == nullptr || s->pageEntryCount <= 0) return false;
    if (frame < 0 || frame >= s->pageEntryCount) return false;
    TPageEntry* e = s->pageEntries[frame];
    if (e == nullptr || !Texture_Exists(e->textureId)) return false;
    const TextureEntry* t = TextureTable_Entry(e->textureId);
    if (t == nullptr) return false;
    out->texture = t->record;
    out->entry = e;
    out->uLeft = e->sourceX * t->texelWidth;
    out->vTop = e->sourceY * t->texelHeight;
    out->uRight = (e->sourceX + e->sourceWidth) * t->texelWidth;
    out->vBottom = (e->sourceY + e->sourceHeight) * t->texelHeight;
    out->xOrigin = static_cast<float>(s->xOrigin);
    out->yOrigin = static_cast<float>(s->yOrigin);
    return true;
}

// The indices of the particles the type mask and the category select, in index order.
std::vector<int32_t> SelectedParticles(CPhysicsWorld* world, uint32_t typeMask, int32_t category) {
    particles::ParticleSystem* system = world->particleSystem;
    const uint32_t* flags = system->Flags();
    const int32_t* categories = system->UserData();
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < system->Count(); ++i) {
        if (flags[i] != 0 && (flags[i] & typeMask) == 0) continue;
        if (category != 0 && categories[i] != category) continue;
        selected.push_back(i);
    }
    return selected;
}

// Corner offsets from a particle's pixel position: left-top, right-top, right-bottom,
// left-bottom.
struct ParticleCorners {
    float x[4], y[4];
};

// Writes the quads: six vertices per particle, (left, top), (right, top), (right, bottom),
// (right, bottom), (left, bottom), (left, top). `colourOf` gives a particle's colour word.
// The batch takes at most Batch_MaxVertices() a request, so large counts go in pieces.
template <typename ColourOf>
void EmitParticleQuads(CPhysicsWorld* world, const ParticleQuadFrame& f,
                       const std::vector<int32_t>& selected, const ParticleCorners& c,
                       ColourOf colourOf) {
    static constexpr int kCorner[6] = {0, 1, 2, 2, 3, 0};
    const float us[4] = {f.uLeft, f.uRight, f.uRight, f.uLeft};
    const float vs[4] = {f.vTop, f.vTop, f.vBottom, f.vBottom};
    const float k = 1.0f / world->scale;
    const float z = Graphics_Matrices.drawDepth;
    const particles::Vec2* positions = world->particleSystem->Positions();
    const size_t perRequest = static_cast<size_t>(Batch_MaxVertices() / 6);
    if (perRequest == 0) return;
    for (size_t from = 0; from < selected.size(); from += perRequest) {
        const size_t n = std::min(perRequest, selected.size() - from);
        auto* v = static_cast<PrimitiveVertex*>(
            Graphics_AllocVerts(kPrimTriangleList, f.texture, 24, static_cast<int32_t>(n * 6)));
        if (v == nullptr) return;
        for (size_t q = 0; q < n; ++q) {
            const int32_t i = selected[from + q];
            const float px = positions[i].x * k, py = positions[i].y * k;
            const uint32_t colour = colourOf(i);
            for (int corner : kCorner)
                *v++ = PrimitiveVertex{px + c.x[corner], py + c.y[corner], z, colour, us[corner],
                                       vs[corner]};
        }
    }
}

// The frame's target rectangle; a zero target size becomes 1 in the entry itself.
void FixParticleTarget(TPageEntry* e) {
    if (e->targetWidth == 0) e->targetWidth = 1;
    if (e->targetHeight == 0) e->targetHeight = 1;
}

} // namespace

void PhysicsWorld_DrawParticles(CPhysicsWorld* world, uint32_t typeMask, int32_t category,
                                int32_t sprite, int32_t frame) {
    ParticleQuadFrame f;
    if (!ParticleFrame(sprite, frame, &f)) return;
    std::vector<int32_t> selected = SelectedParticles(world, typeMask, category);
    if (selected.empty()) return;
    FixParticleTarget(f.entry);
    const float left = f.entry->targetX - f.xOrigin, top = f.entry->targetY - f.yOrigin;
    const float right = left + f.entry->targetWidth, bottom = top + f.entry->targetHeight;
    const ParticleCorners c{{left, right, right, left}, {top, top, bottom, bottom}};
    const particles::Colour* colours = world->particleSystem->Colours();
    EmitParticleQuads(world, f, selected, c, [colours](int32_t i) {
        const particles::Colour& p = colours[i];
        const float a = std::trunc(static_cast<float>(p.a) / 255.0f * 255.0f);
        const uint32_t alpha = a < 0 ? 0u : a > 255 ? 255u : static_cast<uint32_t>(a);
        return alpha << 24 | static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 |
               p.b;
    });
}

void PhysicsWorld_DrawParticlesExt(CPhysicsWorld* world, uint32_t typeMask, int32_t category,
                                   int32_t sprite, int32_t frame, float xScale, float yScale,
                                   float angle, uint32_t colour, float alpha) {
    ParticleQuadFrame f;
    if (!ParticleFrame(sprite, frame, &f)) return;
    std::vector<int32_t> selected = SelectedParticles(world, typeMask, category);
    if (selected.empty()) return;
    FixParticleTarget(f.entry);
    const float scaled = std::trunc(alpha * 255.0f);
    const uint32_t a = !(scaled >= 0) ? 0u : scaled >= 256 ? 255u : static_cast<uint32_t>(scaled);
    const uint32_t word = a << 24 | (colour & 0xFF) << 16 | ((colour >> 8) & 0xFF) << 8 |
                          ((colour >> 16) & 0xFF);
    const float l = (f.entry->targetX - f.xOrigin) * xScale;
    const float r = l + f.entry->targetWidth * xScale;
    const float t = (f.entry->targetY - f.yOrigin) * yScale;
    const float b = t + f.entry->targetHeight * yScale;
    ParticleCorners c{{l, r, r, l}, {t, t, b, b}};
    if (!(std::fabs(angle) < 0.001f)) {
        const float cs = std::cos(angle), sn = std::sin(angle);
        for (int i = 0; i < 4; ++i) {
            const float ox = c.x[i], oy = c.y[i];
            c.x[i] = ox * cs + oy * sn;
            c.y[i] = -ox * sn + oy * cs;
        }
    }
    EmitParticleQuads(world, f, selected, c, [word](int32_t) { return word; });
}
