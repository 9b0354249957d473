// The 3-D primitive built-ins and the solid shapes: how long primitives are cut at the
// vertex limit, the colour words and texture coordinates of the vertex forms, and the
// primitives each shape hands to the batcher.
#include "D3DFixture.h"

namespace {

using gfx::Primitive;

constexpr double kStrip = 5, kFan = 6, kList = 4, kLineStrip = 3;

// Adds n vertices whose x is their number.
void AddNumbered(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        CallVoid("d3d_vertex", {static_cast<double>(i), 0, 0});
}

TEST_F(D3DTest, LongStripsAndFansContinueAcrossTheVertexLimit) {
    // The x of each part's first vertices tells where the part was joined to the last.
    const struct {
        double kind;
        int32_t n;
        std::vector<size_t> parts;
        std::vector<std::vector<float>> firstXs;
    } cases[] = {
        // The second part starts with the 999th and 1000th vertices of the first.
        {kStrip, 2501, {1000, 1000, 505}, {{0, 1}, {998, 999}, {1996, 1997}}},
        {kFan, 2500, {1000, 1000, 504}, {{0, 1}, {0, 999}, {0, 1997}}},
        {kLineStrip, 1500, {1000, 501}, {{0}, {999}}},
    };
    for (const auto& c : cases) {
        CallVoid("d3d_primitive_begin", {c.kind});
        AddNumbered(c.n);
        CallVoid("d3d_primitive_end");
        std::vector<gfx::RecordedDraw> draws = Drawn();
        ASSERT_EQ(draws.size(), c.parts.size()) << c.kind;
        for (size_t p = 0; p < draws.size(); ++p) {
            EXPECT_EQ(static_cast<double>(draws[p].type), c.kind);
            std::vector<Vertex3D> v = Vertices36(draws[p]);
            ASSERT_EQ(v.size(), c.parts[p]) << c.kind << " part " << p;
            for (size_t k = 0; k < c.firstXs[p].size(); ++k)
                EXPECT_EQ(v[k].x, c.firstXs[p][k]) << c.kind << " part " << p;
        }
    }
}

TEST_F(D3DTest, TriangleListsAreCutAtWholeTrianglesAndKeepTheirBatch) {
    // 1500 vertices: parts of 999 and 501, which join one batch of list triangles.
    CallVoid("d3d_primitive_begin", {kList});
    AddNumbered(1500);
    CallVoid("d3d_primitive_end");
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    std::vector<Vertex3D> v = Vertices36(draws[0]);
    ASSERT_EQ(v.size(), 1500u);
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(v[i].x, static_cast<float>(i));

    // A list ended with a partial triangle draws its whole ones only, so the next list in
    // the same batch stays aligned.
    CallVoid("d3d_primitive_begin", {kList});
    AddNumbered(4);
    CallVoid("d3d_primitive_end");
    CallVoid("d3d_primitive_begin", {kList});
    for (double x : {10, 11, 12})
        CallVoid("d3d_vertex", {x, 0, 0});
    CallVoid("d3d_primitive_end");
    draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    v = Vertices36(draws[0]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[3].x, 10);
}

TEST_F(D3DTest, EndingTwiceDrawsTwiceAndUnknownKindsDrawNothing) {
    CallVoid("d3d_primitive_begin", {kList});
    AddNumbered(3);
    CallVoid("d3d_primitive_end");
    CallVoid("d3d_primitive_end");
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitives, 2u) << "the same triangle twice";

    for (double kind : {7.0, 0.0, -1.0}) {
        CallVoid("d3d_primitive_begin", {kind});
        AddNumbered(3);
        CallVoid("d3d_primitive_end");
        EXPECT_TRUE(Drawn().empty()) << kind;
    }
    // Vertices before any begin (kind 0) are never drawn.
    Primitive3D = Primitive3DBuilder{};
    AddNumbered(1200);
    CallVoid("d3d_primitive_end");
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(D3DTest, VertexColoursMarkExplicitOnesInTheRedChannel) {
    Draw_SetColour(0xFF0000); // blue
    Draw_SetAlpha(1);
    const struct {
        const char* name;
        std::vector<double> args;
        uint32_t colour;
        float nx;
    } cases[] = {
        // The drawing colour loses bit 0 (blue 0xFF becomes 0xFE).
        {"d3d_vertex", {1, 2, 3}, 0xFF0000FEu, 0},
        {"d3d_vertex_texture", {1, 2, 3, 0, 0}, 0xFF0000FEu, 0},
        {"d3d_vertex_normal", {1, 2, 3, 0.5, 0, 0}, 0xFF0000FEu, 0.5f},
        {"d3d_vertex_normal_texture", {1, 2, 3, 0.5, 0, 0, 0, 0}, 0xFF0000FEu, 0.5f},
        // Black stores red 1; alpha 0.5 is byte 127.
        {"d3d_vertex_colour", {1, 2, 3, 0, 1}, 0xFF010000u, 0},
        {"d3d_vertex_color", {1, 2, 3, 0x0000FF, 0.5}, 0x7FFF0000u, 0},
        {"d3d_vertex_texture_colour", {1, 2, 3, 0, 0, 0x00FF00, 1}, 0xFF01FF00u, 0},
        {"d3d_vertex_normal_colour", {1, 2, 3, 0.5, 0, 0, 0, 1}, 0xFF010000u, 0.5f},
        {"d3d_vertex_normal_texture_color", {1, 2, 3, 0.5, 0, 0, 0, 0, 0xFE, 1}, 0xFFFF0000u, 0.5f},
    };
    for (const auto& c : cases) {
        CallVoid("d3d_primitive_begin", {1});
        std::vector<RValue> args;
        for (double a : c.args)
            args.push_back(RValue_Real(a));
        RValue r = CallBuiltin(c.name, args);
        RValue_Release(r);
        CallVoid("d3d_primitive_end");
        std::vector<Vertex3D> v = Vertices36(Only(Primitive::PointList, 36));
        ASSERT_EQ(v.size(), 1u) << c.name;
        EXPECT_EQ(v[0].colour, c.colour) << c.name;
        EXPECT_EQ(v[0].z, 3) << c.name;
        EXPECT_EQ(v[0].nx, c.nx) << c.name;
    }
}

TEST_F(D3DTest, PageEntryTexturesMapCoordinatesIntoTheEntry) {
    const int32_t page = Texture_CreateEmpty(256, 256, false);
    ASSERT_GE(page, 0);
    // Source (64, 32), drawn size 16 x 16.
    TPageEntry entry{64, 32, 16, 16, 0, 0, 16, 16, 16, 16, static_cast<int16_t>(page)};
    const int64_t handle = TextureHandle_OfPageEntry(&entry);
    const struct {
        double texture;
        float u, v;
    } cases[] = {
        {static_cast<double>(handle), 0.3125f, 0.15625f},
        {static_cast<double>(page), 1.0f, 0.5f}, // a texture id: unchanged
        {-1, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        CallVoid("d3d_primitive_begin_texture", {kList, c.texture});
        for (int i = 0; i < 3; ++i)
            CallVoid("d3d_vertex_texture", {0, 0, 0, 1, 0.5});
        CallVoid("d3d_primitive_end");
        std::vector<Vertex3D> v = Vertices36(Only(Primitive::TriangleList, 36));
        ASSERT_EQ(v.size(), 3u);
        EXPECT_FLOAT_EQ(v[0].u, c.u) << c.texture;
        EXPECT_FLOAT_EQ(v[0].v, c.v) << c.texture;
    }
    TextureHandle_ForgetPageEntry(&entry);
}

TEST_F(D3DTest, RoundShapesClampTheirStepsAndCountTheirRings) {
    // Vertex counts of the primitives each shape draws, in order.
    const struct {
        const char* name;
        std::vector<double> args;
        std::vector<size_t> parts;
    } cases[] = {
        // Closed: top fan (centre + steps + 1), side strip (2 (steps + 1)), bottom fan.
        {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 2}, {5, 8, 5}},
        {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 1000}, {130, 258, 130}},
        {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 24}, {50}},
        {"d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 3}, {8, 5}},
        {"d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0.4, 3}, {8}},
        // rings = (steps + 1) / 2 strips of 2 (steps + 1) vertices.
        {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 3}, {8, 8}},
        {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 4}, {10, 10}},
        {"d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 5}, {12, 12, 12}},
    };
    for (const auto& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args)
            args.push_back(RValue_Real(a));
        CallBuiltin(c.name, args);
        std::vector<gfx::RecordedDraw> draws = Drawn();
        std::vector<size_t> parts;
        for (const gfx::RecordedDraw& d : draws)
            parts.push_back(d.vertices.size() / 36);
        EXPECT_EQ(parts, c.parts) << c.name << " steps " << c.args.back();
    }
}

TEST_F(D3DTest, EllipsoidPolesAndCylinderRingLieOnTheBox) {
    CallVoid("d3d_draw_ellipsoid", {0, 0, 0, 20, 10, 40, -1, 1, 1, 4});
    std::vector<gfx::RecordedDraw> draws = Drawn();
    ASSERT_EQ(draws.size(), 2u);
    std::vector<Vertex3D> top = Vertices36(draws[0]);
    EXPECT_NEAR(top[0].z, 40, 1e-4) << "phi 0 is the +z pole";
    EXPECT_NEAR(top[0].x, 10, 1e-4);
    EXPECT_NEAR(top[0].nz, 1, 1e-6);
    std::vector<Vertex3D> bottom = Vertices36(draws[1]);
    EXPECT_NEAR(bottom[1].z, 0, 1e-3) << "the last ring reaches the -z pole";

    CallVoid("d3d_draw_cylinder", {0, 0, 0, 20, 10, 5, -1, 2, 3, 0, 4});
    std::vector<Vertex3D> side = Vertices36(Only(Primitive::TriangleStrip, 36));
    ASSERT_EQ(side.size(), 10u);
    // Step 1 of 4 is a quarter turn: (cx, cy + ry), u = hrepeat / 4.
    EXPECT_NEAR(side[2].x, 10, 1e-4);
    EXPECT_NEAR(side[2].y, 10, 1e-4);
    EXPECT_FLOAT_EQ(side[2].u, 0.5f);
    EXPECT_FLOAT_EQ(side[2].v, 3);
    EXPECT_FLOAT_EQ(side[3].z, 0);
    EXPECT_FLOAT_EQ(side[3].v, 0);
}

TEST_F(D3DTest, BlockIsSixFacesOfTwoTrianglesInTheDrawingColour) {
    Draw_SetColour(0x0000FF);
    CallVoid("d3d_draw_block", {0, 0, 0, 1, 2, 3, -1, 2, 4});
    std::vector<Vertex3D> v = Vertices36(Only(Primitive::TriangleList, 36));
    ASSERT_EQ(v.size(), 36u);
    for (const Vertex3D& p : v)
        EXPECT_EQ(p.colour, 0xFFFF0000u);
    // Face 1 (z1, normal -z): p1..p4 with (0,0) (0,V) (H,V) (H,V) (H,0) (0,0).
    const float face1[6][5] = {{0, 0, 0, 0, 0}, {0, 2, 0, 0, 4}, {1, 2, 0, 2, 4},
                               {1, 2, 0, 2, 4}, {1, 0, 0, 2, 0}, {0, 0, 0, 0, 0}};
    // Face 2 (z2, normal +z) runs its coordinates the other way round.
    const float face2[6][5] = {{0, 0, 3, 0, 0}, {1, 0, 3, 2, 0}, {1, 2, 3, 2, 4},
                               {1, 2, 3, 2, 4}, {0, 2, 3, 0, 4}, {0, 0, 3, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        const Vertex3D& a = v[i];
        EXPECT_EQ((std::vector<float>{a.x, a.y, a.z, a.u, a.v}),
                  (std::vector<float>(face1[i], face1[i] + 5)))
            << "face 1 vertex " << i;
        EXPECT_EQ(a.nz, -1);
        const Vertex3D& b = v[6 + i];
        EXPECT_EQ((std::vector<float>{b.x, b.y, b.z, b.u, b.v}),
                  (std::vector<float>(face2[i], face2[i] + 5)))
            << "face 2 vertex " << i;
        EXPECT_EQ(b.nz, 1);
    }
    EXPECT_EQ(v[18].nx, 1) << "face 4";
    EXPECT_EQ(v[30].nx, -1) << "face 6";
}

TEST_F(D3DTest, WallsAndFloorsAndTheRepeatSettingTheyLeave) {
    for (bool repeatBefore : {false, true}) {
        Texture_SetRepeat(repeatBefore);
        // Degenerate: nothing drawn, repeat as it was.
        CallVoid("d3d_draw_wall", {5, 5, 0, 5, 5, 10, -1, 1, 1});
        CallVoid("d3d_draw_floor", {5, 0, 3, 5, 10, 3, -1, 1, 1});
        EXPECT_TRUE(Drawn().empty());
        EXPECT_EQ(Texture_GetRepeat(), repeatBefore);
        EXPECT_EQ(Texture_RepeatStage[7] != 0, repeatBefore);

        CallVoid("d3d_draw_wall", {0, 0, 0, 3, 4, 10, -1, 2, 1});
        std::vector<Vertex3D> wall = Vertices36(Only(Primitive::TriangleFan, 36));
        ASSERT_EQ(wall.size(), 4u);
        EXPECT_FLOAT_EQ(wall[0].nx, 0.8f);
        EXPECT_FLOAT_EQ(wall[0].ny, -0.6f);
        EXPECT_EQ((std::vector<float>{wall[2].x, wall[2].y, wall[2].z, wall[2].u, wall[2].v}),
                  (std::vector<float>{3, 4, 10, 2, 1}));
        EXPECT_EQ(Texture_GetRepeat(), repeatBefore);

        CallVoid("d3d_draw_floor", {0, 0, 0, 4, 7, 3, -1, 1, 2});
        std::vector<Vertex3D> floor = Vertices36(Only(Primitive::TriangleFan, 36));
        ASSERT_EQ(floor.size(), 4u);
        EXPECT_FLOAT_EQ(floor[0].nx, -0.6f);
        EXPECT_FLOAT_EQ(floor[0].nz, 0.8f);
        EXPECT_EQ((std::vector<float>{floor[1].x, floor[1].y, floor[1].z, floor[1].v}),
                  (std::vector<float>{0, 7, 0, 2}));
    }
}

TEST_F(D3DTest, AShapeDiscardsThePrimitiveAScriptWasBuilding) {
    CallVoid("d3d_primitive_begin", {kList});
    AddNumbered(2);
    CallVoid("d3d_draw_wall", {0, 0, 0, 1, 0, 1, -1, 1, 1});
    Drawn();
    AddNumbered(1);
    CallVoid("d3d_primitive_end");
    // The builder now holds the wall's fan plus one vertex.
    std::vector<Vertex3D> v = Vertices36(Only(Primitive::TriangleFan, 36));
    EXPECT_EQ(v.size(), 5u);
}

} // namespace
