// Drawing particle systems: sprite particles through the sprite module, shape particles as
// textured quads on the shape textures, additive blending switched only where additive and
// normal types alternate.
#include "Particle/Particle_Internal.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics/Graphics_BuiltinImages.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Matrix.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Device.h"
#include "Particle/Particle_Sprite.h"

#include <cmath>

namespace {

// The shape textures, by shape; null where none was made.
TextureRecord* g_shapeTextures[kParticleShapeCount] = {};

// The triangle wave of the wiggles: -1 to 1 for p in [0, 4).
double Wave(double p) {
    // Rises from -1 at p = 0 to 1 at p = 2, then falls back: p = 1 and p = 3 both give 0.
    return (p > 2.0 ? 4.0 - p : p) - 1.0;
}

// Corner offsets and texture coordinates of a shape quad, as two triangles.
constexpr float kCornerX[6] = {-1, 1, 1, 1, -1, -1};
constexpr float kCornerY[6] = {-1, -1, 1, 1, 1, -1};
constexpr float kCornerU[6] = {0, 1, 1, 1, 0, 0};
constexpr float kCornerV[6] = {0, 0, 1, 1, 1, 0};

void DrawShape(const ParticleSystem* s, const Particle* p, const ParticleType* t, float angle,
               float size) {
    // The shape texture may be made here on first use; without one the particle is skipped before
    // any vertices are taken from the batch.
    TextureRecord* texture = Particle_ShapeTexture(t->shape);
    if (texture == nullptr) return;
    auto* v = static_cast<PrimitiveVertex*>(Graphics_AllocVerts(kPrimTriangleList, texture, 24, 6));
    if (v == nullptr) return;
    // The centre is cut to whole pixels after the system position is added, toward zero, so -3.7
    // becomes -3. Sprite particles keep their fractions.
    const float cx = std::trunc(p->x + s->x), cy = std::trunc(p->y + s->y);
    // Half extents, because the corners lie at -1 and 1: a shape is 64 pixels wide at scale 1 and
    // size 1, and 32 at size 0.5.
    const float hx = 32.0f * t->xscale * size, hy = 32.0f * t->yscale * size;
    const bool rotate = std::fabs(angle) >= 0.01f;
    const float a = angle * 0.017453292f;
    const float ca = std::cos(a), sa = std::sin(a);
    const uint32_t word = ConvertColourAlpha(p->colour, Colour_AlphaToByte(p->alpha));
    const float z = Graphics_Matrices.drawDepth;
    for (int i = 0; i < 6; ++i) {
        float ox = kCornerX[i] * hx, oy = kCornerY[i] * hy;
        // With y pointing down this turns counter-clockwise on screen: at 90 degrees the offset
        // (1, 0) becomes (0, -1), which is up.
        if (rotate) {
            const float rx = ox * ca + oy * sa;
            const float ry = -ox * sa + oy * ca;
            ox = rx;
            oy = ry;
        }
        v[i] = PrimitiveVertex{cx + ox, cy + oy, z, word, kCornerU[i], kCornerV[i]};
    }
}

// Draws one particle; false ends the drawing of the system for this frame.
bool DrawParticle(const ParticleSystem* s, const Particle* p, bool* additive) {
    const ParticleType* t = ParticleType_Get(p->type);
    // A particle whose type is gone is passed over and the rest are still drawn, while the
    // failures below stop the whole system.
    if (t == nullptr) return true;
    if (p->life <= 0) return false;
    // A negative count selects the shape path, which needs a valid shape index; a positive count
    // selects the sprite path; zero draws nothing.
    const int32_t frames = ParticleSprite_FrameCount(t->sprite);
    if (frames < 0 && (t->shape < 0 || t->shape >= kParticleShapeCount)) return false;
    if (frames == 0) return false;

    double angle = t->orientationRelative ? p->orientation + p->direction : p->orientation;
    // The wiggle repeats every 16 steps. With seed 0, age 4 gives Wave(1) = 0 and age 8 gives
    // Wave(2) = 1, the full wiggle. The seed counts twice here and once for the size, so particles
    // differ in phase and the two wiggles need not move together.
    angle += t->orientationWiggle * Wave(((p->age + 2 * p->seed) % 16) * 0.25);
    const double size = p->size + t->sizeWiggle * Wave(((p->age + p->seed) % 16) * 0.25);

    // The flag lives in ParticleSystem_DrawRecord and carries over between particles, so a run of
    // one kind costs at most one blend change.
    if (t->additive && !*additive) {
        RenderState_SetBlendMode(1);
        *additive = true;
    } else if (!t->additive && *additive) {
        RenderState_SetBlendMode(0);
        *additive = false;
    }
    if (frames > 0) {
        ParticleSprite_Draw(t->sprite, Particle_SpriteFrame(t, p, frames), p->x + s->x, p->y + s->y,
                            static_cast<float>(t->xscale * size), static_cast<float>(t->yscale * size),
                            static_cast<float>(angle), p->colour, p->alpha);
    } else {
        DrawShape(s, p, t, static_cast<float>(angle), static_cast<float>(size));
    }
    return true;
}

} // namespace

int32_t Particle_SpriteFrame(const ParticleType* type, const Particle* particle, int32_t frameCount) {
    if (!type->animate) return particle->frame;
    // Stretched, age 5 of life 20 with 8 frames gives 5 * 8 / 20 = 2 frames past the start. The
    // product is taken in 64 bits so it can't overflow, and the life test prevents a division by
    // zero. The result is not wrapped to the frame count here.
    if (type->stretch && particle->life > 0)
        return particle->frame +
               static_cast<int32_t>(static_cast<int64_t>(particle->age) * frameCount / particle->life);
    return particle->frame + particle->age;
}

void ParticleSystem_DrawRecord(ParticleSystem* s) {
    const bool interpolation = Texture_GetInterpolation();
    bool additive = false;
    // Index 0 is the oldest particle. Later draws cover earlier ones, so this order puts the
    // newest on top and the reverse puts the oldest on top.
    if (s->oldToNew) {
        for (int32_t i = 0; i < s->count; ++i)
            if (!DrawParticle(s, s->particles[i], &additive)) break;
    } else {
        for (int32_t i = s->count - 1; i >= 0; --i)
            if (!DrawParticle(s, s->particles[i], &additive)) break;
    }
    // Normal blending is set even when the loop broke off early after an additive particle, so
    // additive blending doesn't leak into what is drawn next.
    RenderState_SetBlendMode(0);
    Texture_SetInterpolation(interpolation);
}

void ParticleSystem_Draw(int32_t system) {
    if (ParticleSystem* s = ParticleSystem_Get(system)) ParticleSystem_DrawRecord(s);
}

TextureRecord* Particle_ShapeTexture(int32_t shape) {
    if (shape < 0 || shape >= kParticleShapeCount) return nullptr;
    // A reference to the table slot, so the assignment below caches the texture. While there is no
    // device the slot stays null and a later call tries again.
    TextureRecord*& texture = g_shapeTextures[shape];
    if (texture == nullptr && Graphics_GetDevice() != nullptr)
        texture = RunnerImages_CreateTexture(shape + 1);
    return texture;
}

void Particle_Shutdown() {
    ParticleSystems_FreeAll();
    ParticleTypes_FreeAll();
    for (TextureRecord*& texture : g_shapeTextures) {
        if (texture == nullptr) continue;
        // The batch must drop its reference before the record is freed. Nulling the slot
        // afterwards lets Particle_ShapeTexture make the texture anew.
        Batch_ForgetTexture(texture);
        TextureRecord_Free(texture);
        texture = nullptr;
    }
}
