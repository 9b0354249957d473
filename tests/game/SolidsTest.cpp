// The collision objects: footstep materials and the paint gallery's wood, slope angles,
// drawing only in debug mode 1, and the collision shapes of the slopes (and of an empty
// mask) as point and placement queries see them.
#include "TerrainGame.h"

#include "Graphics/Graphics_Batch.h"
#include "Graphics_API/Graphics_Device.h"
#include "host/gfx/gfx.h"

#include <cmath>
#include <cstring>

using namespace vtl;

namespace {

// One block and the footstep material expected of it: beforeStep holds after Boot with no frame
// run, inGallery after a step in area 7.
struct Material {
    int32_t object;
    bool grass; // the instance's creation code sets "grass"
    const char* beforeStep;
    const char* inGallery; // after a step in the paint gallery
};

class Solids : public TerrainGame {
  protected:
    // A child of oSolid whose Create runs the parent's and whose Step is its own (as the
    // level mechanisms are).
    int32_t AddMechanism() {
        // The empty Step takes the place of oSolid's, so whatever the parent does to the material
        // in its step never happens here, while Create still sets it through event_inherited. The
        // parent link must be in place before Boot.
        const int32_t object = AddObject(
            "oMechanismTest",
            [](CInstance* self, CInstance* other) { event_inherited(self, other); },
            [](CInstance*, CInstance*) {});
        game.objects[static_cast<size_t>(object)].parent = oSolid;
        return object;
    }

    // Places the cases 32 pixels apart from x = 32; the first case's id is 100002.
    void PlaceMaterials(const std::vector<Material>& cases) {
        // Sfx finds the blocks by id, counting up from 100002, so these must be the first
        // instances a test places. A case without grass gets an empty Hook and keeps the material
        // its Create gave it.
        for (size_t i = 0; i < cases.size(); ++i)
            PlaceAt(cases[i].object, 32 + 32 * static_cast<int32_t>(i), 200, 1, 1,
                    cases[i].grass
                        ? Hook([](CInstance* self, CInstance*) { footstep_sfx(self) = "grass"; })
                        : Hook());
    }
    // A missing instance or a value that is not text comes back as a marker, so the comparison
    // fails with a readable message instead of stopping on a bad access.
    std::string Sfx(size_t i) const {
        CInstance* found = h.Find(100002 + static_cast<int32_t>(i));
        if (!found) return "(none)";
        const Value v = footstep_sfx(found);
        return v.IsString() ? v.Text() : "(not text)";
    }

    // The alpha bytes of the vertices drawn in the last frame.
    static std::vector<uint32_t> FrameAlphas() {
        std::vector<uint32_t> alphas;
        // The colour is the four bytes at offset 12 of each vertex, with alpha in its top byte:
        // 0xE6FFFFFF >> 24 gives 230. Requiring a stride of at least 16 keeps that read inside the
        // vertex and also rules out a stride of 0, which would never advance the loop.
        for (const gfx::RecordedDraw& draw : *Graphics_GetDevice()->Draws())
            for (size_t at = 0; draw.stride >= 16 && at + draw.stride <= draw.vertices.size();
                 at += draw.stride) {
                uint32_t colour = 0;
                std::memcpy(&colour, draw.vertices.data() + at + 12, 4);
                alphas.push_back(colour >> 24);
            }
        return alphas;
    }
    static size_t Translucent(const std::vector<uint32_t>& alphas) {
        size_t count = 0;
        // 0.9 * 255 is 229.5, so either neighbour counts, whichever way the alpha was rounded.
        for (uint32_t a : alphas)
            count += a == 229 || a == 230 ? 1 : 0; // 0.9 of 255
        return count;
    }
};

// The mechanism's index is passed in because it exists only once AddMechanism has run. Its two
// rows expect the same material in both columns, as its own Step changes nothing.
std::vector<Material> MaterialCases(int32_t mechanism) {
    return {
        {oSolid, true, "grass", "wood"},
        {oSolid, false, "stone", "wood"},
        {oPlatform, true, "grass", "wood"},
        {oPlatform, false, "stone", "wood"},
        {oHalfSlopeL, true, "grass", "wood"},
        {oSlopeR, false, "stone", "wood"},
        {oGhostHalfSlopeR, false, "stone", "wood"},
        {mechanism, false, "stone", "stone"},
        {mechanism, true, "grass", "grass"},
    };
}

TEST_F(Solids, PaintGalleryBlocksSoundLikeWoodFromTheirFirstStep) {
    area = Area(7);
    const auto cases = MaterialCases(AddMechanism());
    PlaceMaterials(cases);
    ASSERT_TRUE(Boot());
    // Checked before a frame has run, which shows that the wood comes from the step and not from
    // Create.
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Sfx(i), cases[i].beforeStep) << "case " << i;
    h.Step();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Sfx(i), cases[i].inGallery) << "case " << i;
    // Leaving the gallery's name behind restores nothing.
    area_name(global) = Area(1).c_str();
    h.Step();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Sfx(i), cases[i].inGallery) << "case " << i;
}

TEST_F(Solids, OtherAreasKeepTheMaterialOfCreateAndCreationCode) {
    area = Area(8);
    const auto cases = MaterialCases(AddMechanism());
    PlaceMaterials(cases);
    ASSERT_TRUE(Boot());
    h.Step(2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Sfx(i), cases[i].beforeStep) << "case " << i;
}

TEST_F(Solids, SolidsAndSlopesCarryTheirSlopeAngle) {
    const std::pair<int32_t, double> cases[] = {
        {oSolid, 0}, {oHalfSlopeL, 22.5}, {oHalfSlopeR, -22.5}, {oSlopeL, 45}, {oSlopeR, -45}};
    // 48 pixels apart leaves a gap even after the half slopes, which are 32 wide.
    for (size_t i = 0; i < std::size(cases); ++i)
        PlaceAt(cases[i].first, 32 + 48 * static_cast<int32_t>(i), 200);
    ASSERT_TRUE(Boot());
    h.Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        CInstance* block = h.Find(100002 + static_cast<int32_t>(i));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(slope_angle(block).Real(), cases[i].second) << "case " << i;
        EXPECT_EQ(Value(footstep_sfx(block)), Value("stone")) << "case " << i;
    }
}

TEST_F(Solids, OnlyDebugModeOneDrawsTheCollisionObjects) {
    debug = 1;
    PlaceAt(oSolid, 16, 200, 2, 1);
    PlaceAt(oPlatform, 64, 200, 3, 1);
    PlaceAt(oSlopeL, 128, 200);
    PlaceAt(oGhostHalfSlopeL, 160, 200);
    // Each block is one quad of two triangles whatever its scale, so the four of them give 24
    // translucent vertices.
    const size_t quads = 4, perQuad = 6;
    ASSERT_TRUE(Boot());
    // Slopes start visible by their object's default; the first step settles them all.
    EXPECT_EQ(visible(h.Find(100004)).Real(), 1);
    h.Step();
    for (CInstance* block : h.Instances()) {
        // 100001 is not one of the blocks placed above.
        if (id(block).Real() == 100001) continue;
        EXPECT_EQ(visible(block).Real(), 1);
        EXPECT_NEAR(image_alpha(block).Real(), 0.9, 1e-6);
    }
    const auto shown = FrameAlphas();
    EXPECT_EQ(Translucent(shown), quads * perQuad);

    struct Case {
        double debug;
        bool drawn;
    };
    // The order hides the blocks, keeps them hidden, brings them back and hides them again, so
    // both directions of the switch are covered.
    for (const Case c : {Case{2, false}, Case{0, false}, Case{1, true}, Case{-1, false}}) {
        sys_debug(global) = c.debug;
        h.Step();
        const auto alphas = FrameAlphas();
        EXPECT_EQ(Translucent(alphas), c.drawn ? quads * perQuad : 0) << "debug " << c.debug;
        // The total must fall by exactly the blocks' 24 vertices: they are not drawn with some
        // other alpha, and nothing else disappears with them.
        EXPECT_EQ(alphas.size(), shown.size() - (c.drawn ? 0 : quads * perQuad))
            << "debug " << c.debug;
        for (CInstance* block : h.Instances())
            if (id(block).Real() != 100001) {
                EXPECT_EQ(visible(block).Real(), c.drawn ? 1 : 0);
            }
    }
}

TEST_F(Solids, SlopesCollideWithTheirSurfaceShape) {
    struct Case {
        int32_t object;
        int32_t width;
        // Rows count down from the block's top. For oHalfSlopeR, column 0 gives (31 - 0) / 2 = 15,
        // only the bottom row, and column 31 gives 0, the full height.
        int32_t (*top)(int32_t column); // first solid row of the column
    };
    const Case cases[] = {
        {oSlopeL, 16, [](int32_t c) { return c; }},
        {oSlopeR, 16, [](int32_t c) { return 15 - c; }},
        {oHalfSlopeL, 32, [](int32_t c) { return c / 2; }},
        {oHalfSlopeR, 32, [](int32_t c) { return (31 - c) / 2; }},
        {oGhostSlopeL, 16, [](int32_t c) { return c; }},
        {oGhostHalfSlopeR, 32, [](int32_t c) { return (31 - c) / 2; }},
    };
    // Each block 48 pixels apart at y = 100; the probe asks for every pixel of every block.
    for (size_t i = 0; i < std::size(cases); ++i)
        PlaceAt(cases[i].object, 48 * static_cast<int32_t>(i) + 16, 100);
    std::vector<std::string> wrong;
    const int32_t probe = AddObject(
        "oSlopeProbe", [](CInstance* self, CInstance*) { step(self) = 0; },
        [&](CInstance* self, CInstance* other) {
            // The hook runs every frame; the scan is needed once.
            if (step(self).Real() > 0) return;
            step(self) = 1;
            for (size_t i = 0; i < std::size(cases); ++i) {
                const int32_t left = 48 * static_cast<int32_t>(i) + 16;
                // Columns and rows run one pixel past each edge, where both queries must miss. The
                // blocks are at most 32 wide and 48 apart, so this border never reaches a
                // neighbour.
                for (int32_t c = -1; c <= cases[i].width; ++c)
                    for (int32_t r = -1; r <= 16; ++r) {
                        // The column is tested first, so top is never asked about a column outside
                        // the block. For oHalfSlopeL, column 10 is solid from row 5 to row 15.
                        const bool inside =
                            c >= 0 && c < cases[i].width && r <= 15 && r >= cases[i].top(c);
                        const bool hit = static_cast<bool>(
                            position_meeting(self, other, left + c, 100 + r, cases[i].object));
                        // collision_point answers with an instance id, or a negative value when it
                        // finds nothing.
                        const bool pointHit =
                            collision_point(self, other, left + c, 100 + r, cases[i].object, 1, 0)
                                .Real() >= 0;
                        if (hit != inside || pointHit != inside)
                            wrong.push_back("case " + std::to_string(i) + " column " +
                                            std::to_string(c) + " row " + std::to_string(r));
                    }
            }
        });
    PlaceAt(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    CInstance* p = h.Instances(probe).at(0);
    // Without this, a probe that never ran would leave the list empty and pass.
    EXPECT_EQ(step(p).Real(), 1);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels wrong, first " << wrong.front();
}

TEST_F(Solids, AnEmptyMaskNeverCollides) {
    // A solid whose creation code empties its mask, and a probe with an empty mask over a
    // plain solid.
    PlaceAt(oSolid, 100, 100, 2, 2,
            [](CInstance* self, CInstance*) { mask_index(self) = sNothing; });
    PlaceAt(oSolid, 200, 100, 2, 2);
    std::vector<double> got;
    const int32_t probe = AddObject(
        "oEmptyProbe", [](CInstance* self, CInstance*) { mask_index(self) = sNothing; },
        [&](CInstance* self, CInstance* other) {
            if (!got.empty()) return;
            got.push_back(
                position_meeting(self, other, 116, 116, oSolid).Real()); // inside the emptied solid
            got.push_back(
                collision_point(self, other, 100, 100, oSolid, 1, 0).Real()); // its corner
            got.push_back(collision_rectangle(self, other, 90, 90, 140, 140, oSolid, 0, 0).Real());
            got.push_back(
                place_meeting(self, other, 216, 116, oSolid).Real()); // probe over the plain one
            got.push_back(
                position_meeting(self, other, 216, 116, oSolid).Real()); // the plain one itself
        });
    // The probe gets a sprite of its own, so that it is the emptied mask_index that leaves it
    // without a shape.
    game.objects[static_cast<size_t>(probe)].spriteWord = static_cast<uint32_t>(sBlue);
    PlaceAt(probe, 0, 0);
    ASSERT_TRUE(Boot());
    h.Step();
    // The meeting queries answer 0 for a miss, the collision ones -4 (noone). The final 1 is the
    // control: the plain solid is there, and a point query finds it although the caller's own mask
    // is empty.
    EXPECT_EQ(got, (std::vector<double>{0, -4, -4, 0, 1}));
}

} // namespace
