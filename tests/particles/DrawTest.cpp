// Drawing particle systems on the recording device: shape quads, their colour words and
// rotation, draw order, blending and the end of drawing at a particle without life.
#include "ParticleFixture.h"

#include "Graphics/Graphics_BuiltinImages.h"
#include "graphics/DrawFixture.h"

#include <cmath>

namespace {

class ParticleDrawTest : public DrawTest {
  protected:
    // The drawing fixture comes up before the particle state and goes down after it. The reset
    // clears particle state first, so each test starts with a single system.
    void SetUp() override {
        DrawTest::SetUp();
        Particle_Reset();
        system = Particle_SystemCreate();
    }
    void TearDown() override {
        Particle_Shutdown();
        DrawTest::TearDown();
    }
    // Makes a type with one shape, colour and alpha. Equal life bounds give each particle a life
    // of 10, which leaves no randomness there.
    int32_t Shape(int32_t shape, uint32_t colour, float alpha) {
        const int32_t t = Particle_TypeCreate();
        ParticleType_SetShape(t, shape);
        ParticleType_SetColour1(t, static_cast<int32_t>(colour));
        ParticleType_SetAlpha1(t, alpha);
        ParticleType_SetLife(t, 10, 10);
        return t;
    }
    int32_t system = -1;
};

TEST_F(ParticleDrawTest, ShapeTexturesAreMadeAtFirstUseAndKept) {
    for (int32_t k = 0; k < kParticleShapeCount; ++k) {
        TextureRecord* texture = Particle_ShapeTexture(k);
        EXPECT_NE(texture, nullptr) << k;
        // A second request must return the same texture, not build another.
        EXPECT_EQ(Particle_ShapeTexture(k), texture) << k;
    }
    // Indices past the end and below zero give null instead of a texture.
    EXPECT_EQ(Particle_ShapeTexture(14), nullptr);
    EXPECT_EQ(Particle_ShapeTexture(-1), nullptr);
}

TEST_F(ParticleDrawTest, AShapeIsAQuadAroundTheTruncatedCentre) {
    const int32_t t = Shape(kParticleShapeDisk, 0x0000FF, 0.5f);
    ParticleType_SetScale(t, 2, 1);
    ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
    ParticleSystem_SetPosition(system, 10, 20);
    ParticleSystem_CreateParticles(system, 5.7f, -3.7f, t, 1);
    ParticleSystem_Draw(system);
    std::vector<PrimitiveVertex> v = Only24(gfx::Primitive::TriangleList);
    // The type's colour has red in its low byte, while the vertex word has it in bits 16 to 23.
    // Alpha 0.5 x 255 = 127.5 is cut to 127, which is 0x7F.
    const uint32_t word = 0x7FFF0000u; // red, alpha 127
    // Centre (trunc(15.7), trunc(16.3)) = (15, 16); half sizes 32 x 2 x 0.5 and 32 x 0.5.
    ExpectVertices(v, {{-17, 0, word}, {47, 0, word}, {47, 32, word}, {47, 32, word},
                       {-17, 32, word}, {-17, 0, word}});
    // Vertex 1 is the top right corner and vertex 4 the bottom left, so together they show that
    // the texture spans the whole quad.
    EXPECT_FLOAT_EQ(v[1].u, 1);
    EXPECT_FLOAT_EQ(v[4].v, 1);
}

TEST_F(ParticleDrawTest, OrientationRotatesTheQuad) {
    const int32_t t = Shape(kParticleShapeSquare, 0xFFFFFF, 1);
    // Equal bounds and no increment or wiggle fix the angle at exactly 90 degrees.
    ParticleType_SetOrientation(t, 90, 90, 0, 0, false);
    ParticleSystem_CreateParticles(system, 100, 100, t, 1);
    ParticleSystem_Draw(system);
    std::vector<PrimitiveVertex> v = Only24(gfx::Primitive::TriangleList);
    // The top-left corner (-32, -32) turns to (-32, 32) under a quarter turn.
    EXPECT_NEAR(v[0].x, 100 - 32, 1e-3);
    EXPECT_NEAR(v[0].y, 100 + 32, 1e-3);
}

// What is drawn first lies underneath. The two particles are 500 apart, so the x of the first
// vertex tells which one was drawn first: -32 for the oldest, 468 for the newest.
TEST_F(ParticleDrawTest, NewestFirstDrawsTheNewestParticleUnderTheOthers) {
    const int32_t t = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    ParticleSystem_CreateParticles(system, 0, 0, t, 1);
    ParticleSystem_CreateParticles(system, 500, 0, t, 1);
    ParticleSystem_Draw(system);
    std::vector<PrimitiveVertex> oldest = Only24(gfx::Primitive::TriangleList);
    // Two quads of two triangles each, 6 vertices per particle.
    ASSERT_EQ(oldest.size(), 12u);
    EXPECT_NEAR(oldest[0].x, -32, 1e-3);
    ParticleSystem_SetDrawOrder(system, false);
    ParticleSystem_Draw(system);
    std::vector<PrimitiveVertex> newest = Only24(gfx::Primitive::TriangleList);
    ASSERT_EQ(newest.size(), 12u);
    EXPECT_NEAR(newest[0].x, 500 - 32, 1e-3);
}

TEST_F(ParticleDrawTest, AdditiveTypesSwitchTheBlendModeOnlyWhereTheyAlternate) {
    const int32_t normal = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    const int32_t additive = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    ParticleType_SetBlend(additive, true);
    ParticleSystem_CreateParticles(system, 0, 0, normal, 1);
    ParticleSystem_CreateParticles(system, 0, 0, additive, 2);
    ParticleSystem_CreateParticles(system, 0, 0, normal, 1);
    // Reads the destination blend that belongs to each mode by setting it, additive first and
    // normal last, so drawing starts from the normal mode. If both modes gave the same value, the
    // final check would prove nothing, hence the assertion.
    RenderState_SetBlendMode(1);
    const uint32_t addDest = RenderState_Get(kRSDestBlend);
    RenderState_SetBlendMode(0);
    const uint32_t normalDest = RenderState_Get(kRSDestBlend);
    ASSERT_NE(addDest, normalDest);
    Mark();
    ParticleSystem_Draw(system);
    // Normal, additive, additive, normal: three batches (the blend breaks them).
    EXPECT_EQ(Drawn().size(), 3u);
    EXPECT_EQ(RenderState_Get(kRSDestBlend), normalDest) << "normal again at the end";
}

TEST_F(ParticleDrawTest, AShapeOutOfRangeEndsTheDrawingOfTheSystem) {
    const int32_t good = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    const int32_t bad = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    // Shape 20 has no texture. Drawing runs oldest first, so the first good particle gives its 6
    // vertices, the bad one stops the system, and the third particle is not drawn although it is
    // valid.
    ParticleType_SetShape(bad, 20);
    ParticleSystem_CreateParticles(system, 0, 0, good, 1);
    ParticleSystem_CreateParticles(system, 0, 0, bad, 1);
    ParticleSystem_CreateParticles(system, 0, 0, good, 1);
    ParticleSystem_Draw(system);
    EXPECT_EQ(Only24(gfx::Primitive::TriangleList).size(), 6u);
}

TEST_F(ParticleDrawTest, DrawAtDepthDrawsOnlyAutomaticSystemsNearThatDepth) {
    const int32_t t = Shape(kParticleShapePixel, 0xFFFFFF, 1);
    const int32_t other = Particle_SystemCreate();
    ParticleSystem_SetDepth(system, 5);
    // 0.005 away from the requested depth still counts as the same depth, so both systems draw.
    // Depth 6 below is a whole unit away from the first system and draws neither.
    ParticleSystem_SetDepth(other, 5.005f);
    ParticleSystem_CreateParticles(system, 0, 0, t, 1);
    ParticleSystem_CreateParticles(other, 0, 0, t, 1);
    ParticleSystems_DrawAtDepth(5);
    EXPECT_EQ(Only24(gfx::Primitive::TriangleList).size(), 12u);
    ParticleSystem_SetAutoDraw(other, false);
    ParticleSystems_DrawAtDepth(5);
    // 6 and not 18: a read covers what was drawn since the previous read, not the whole test.
    EXPECT_EQ(Only24(gfx::Primitive::TriangleList).size(), 6u);
    ParticleSystems_DrawAtDepth(6);
    EXPECT_TRUE(Drawn().empty());
}

// Needs no fixture, because the frame is worked out from the two records passed in. Both are
// zeroed, so fields not set here are 0.
TEST(ParticleSpriteFrame, FramesFollowAgeAsTheTypeSays) {
    ParticleType t{};
    Particle p{};
    p.frame = 2;
    p.age = 5;
    p.life = 10;
    t.animate = 0;
    EXPECT_EQ(Particle_SpriteFrame(&t, &p, 4), 2);
    t.animate = 1;
    // Start frame 2 plus age 5 is 7. The result is not wrapped to the 4 images here, which would
    // give 3.
    EXPECT_EQ(Particle_SpriteFrame(&t, &p, 4), 7);
    t.stretch = 1;
    // Stretching spreads the 4 images over the life: half of it has passed, so 2 images are added
    // to the start frame, giving 4.
    EXPECT_EQ(Particle_SpriteFrame(&t, &p, 4), 2 + 5 * 4 / 10);
}

} // namespace
