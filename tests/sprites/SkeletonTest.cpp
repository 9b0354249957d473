// Skeleton sprites on the recording device: frames advancing the animation at the room
// speed, flips and scales of the drawn attachments, mixing, skins and attachments, bone maps,
// bounding polygons in collision tests, and skeletons read from the game data.
#include "SpriteFixture.h"

#include "Animation/SkeletonAnimation_Class.h"
#include "Object/Object_Instance.h"
#include "Qfpack.h"
#include "Room/Room_Class.h"
#include "Support/Support_DSMap.h"
#include "support/GameDataPasses.h"
#include "support/SkeletonFixture.h"

#include <cmath>

namespace {

class Skeletons : public SpriteTest {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        sprite.reset(TestSkeleton_Make(TestSkeleton_Json(), TestSkeleton_Atlas()));
        ASSERT_NE(sprite, nullptr);
        // One 32 x 32 page texture for the atlas's page.
        std::vector<uint32_t> pixels(32 * 32, 0xFFFFFFFFu);
        pageTexture = Texture_CreateFromData(32, 32, reinterpret_cast<uint8_t*>(pixels.data()),
                                             32 * 32 * 4);
        sprite->atlas->Pages()[0]->texture = pageTexture;
        state = SkeletonInstance_Create(sprite.get());
        room.speed = 30;
        Run_Room = &room;
    }
    void TearDown() override {
        Run_Room = nullptr;
        SkeletonInstance_Free(state);
        sprite.reset();
        skel::Skeleton_SetYDown(false);
        SpriteTest::TearDown();
    }
    float ArmX() {
        return state->skeleton->bones[1].x;
    }
    // The body's six vertices (the first slot drawn) after drawing the pose.
    std::vector<V> Body(int32_t frame, float x, float y, float xscale, float yscale,
                        float angle = 0) {
        Mark();
        SkeletonSprite_DrawPose(sprite.get(), nullptr, nullptr, frame, x, y, xscale, yscale,
                                angle, 0xFFFFFF, 1, nullptr);
        std::vector<V> v = Drawn();
        if (v.size() > 6) v.resize(6);
        return v;
    }

    std::unique_ptr<SkeletonSprite> sprite;
    SkeletonInstance* state = nullptr;
    int32_t pageTexture = -1;
    CRoom room;
};

TEST_F(Skeletons, FramesAdvanceTheAnimationAtTheRoomSpeed) {
    // "walk" lasts 2 s and moves the arm from 0 to 20: at 30 frames a second one loop is
    // 60 frames. Each row poses the frames in order and reads the arm.
    const struct {
        int32_t speed;
        std::vector<int32_t> frames;
        float arm;
    } cases[] = {
        {30, {30}, 10},
        {30, {30, 30}, 10},      // the same frame again does not advance
        {30, {15, 45}, 15},      // forward by 30 frames
        {30, {60}, 0},           // one whole loop
        {30, {58, 2}, 2 / 3.0f}, // 58 to 2 wraps: 4/60 of the loop past frame 58
        {30, {-15}, 15},         // negative frames wrap too
        {60, {30}, 5},           // twice the speed: 120 frames a loop
    };
    for (const auto& c : cases) {
        SkeletonInstance_Free(state);
        state = SkeletonInstance_Create(sprite.get());
        room.speed = c.speed;
        for (int32_t f : c.frames)
            SkeletonInstance_Update(state, f, 0, 0, 1, 1, 0, nullptr);
        EXPECT_NEAR(ArmX(), c.arm, 1e-3) << c.speed << " frame " << c.frames.back();
    }
    // Without a room the speed is 30.
    Run_Room = nullptr;
    SkeletonInstance_Free(state);
    state = SkeletonInstance_Create(sprite.get());
    SkeletonInstance_Update(state, 30, 0, 0, 1, 1, 0, nullptr);
    EXPECT_NEAR(ArmX(), 10, 1e-3);
}

TEST_F(Skeletons, FlipsAndScalesOfTheDrawnBody) {
    // The body is 16 x 16 standing on the root (y-up 0..16): at (100, 100) it covers
    // x 92..108 and, y growing downwards, y 84..100. The first vertex is the top-left corner
    // of the image (u, v = 0, 0).
    const struct {
        float xscale, yscale, angle;
        float x0, y0;                           // where the image's top-left corner lands
        float left, top, right, bottom;         // extent of the six vertices
    } cases[] = {
        {1, 1, 0, 92, 84, 92, 84, 108, 100},
        {-1, 1, 0, 108, 84, 92, 84, 108, 100},  // mirrored left to right
        {1, -1, 0, 92, 116, 92, 100, 108, 116}, // upside down below the root
        {2, 0.5f, 0, 84, 92, 84, 92, 116, 100}, // scaled about the root
        {-2, 1, 0, 116, 84, 84, 84, 116, 100},
        {1, 1, 90, 84, 108, 84, 92, 100, 108},  // a quarter turn counter-clockwise
    };
    for (const auto& c : cases) {
        const std::vector<V> v = Body(0, 100, 100, c.xscale, c.yscale, c.angle);
        ASSERT_EQ(v.size(), 6u);
        EXPECT_NEAR(v[0].x, c.x0, 1e-3) << c.xscale << " " << c.yscale << " " << c.angle;
        EXPECT_NEAR(v[0].y, c.y0, 1e-3) << c.xscale << " " << c.yscale << " " << c.angle;
        EXPECT_FLOAT_EQ(v[0].u, 0);
        EXPECT_FLOAT_EQ(v[0].v, 0);
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (const V& p : v) {
            l = std::min(l, p.x), r = std::max(r, p.x);
            t = std::min(t, p.y), b = std::max(b, p.y);
        }
        EXPECT_NEAR(l, c.left, 1e-3) << c.xscale << " " << c.yscale << " " << c.angle;
        EXPECT_NEAR(t, c.top, 1e-3);
        EXPECT_NEAR(r, c.right, 1e-3);
        EXPECT_NEAR(b, c.bottom, 1e-3);
    }
    // The root's scale stays positive under a flip; the flip is the skeleton's.
    SkeletonInstance_Update(state, 0, 0, 0, -2, 1, 0, nullptr);
    EXPECT_TRUE(state->skeleton->flipX);
    EXPECT_FLOAT_EQ(state->skeleton->bones[0].scaleX, 2);
}

TEST_F(Skeletons, SlotColoursAndTheDrawColourMultiply) {
    Mark();
    SkeletonSprite_DrawPose(sprite.get(), nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0x0000FF, 0.5f,
                            nullptr);
    const std::vector<V> v = Drawn();
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v[0].colour, 0x7FFF0000u); // red drawn at half alpha: 0xAARRGGBB
}

TEST_F(Skeletons, MixingBlendsOutOfThePreviousAnimation) {
    ASSERT_TRUE(state->stateData->SetMix("walk", "reach", 0.5f));
    EXPECT_FALSE(state->stateData->SetMix("walk", "nothing", 0.5f));
    skel::Skeleton& sk = *state->skeleton;
    state->state->Update(1); // walk at 1 s: the arm at 10
    state->state->Apply(sk);
    EXPECT_NEAR(ArmX(), 10, 1e-4);
    SkeletonInstance_SetAnimation(state, "reach");
    state->state->Update(0.25f); // walk at 1.25 s (12.5), halfway into reach (40)
    state->state->Apply(sk);
    EXPECT_NEAR(ArmX(), 26.25f, 1e-3);
    state->state->Update(0.5f); // the mix is over
    state->state->Apply(sk);
    EXPECT_NEAR(ArmX(), 40, 1e-4);
    // Without a mix the change is at once.
    SkeletonInstance_SetAnimation(state, "walk");
    state->state->Apply(sk);
    EXPECT_NEAR(ArmX(), 0, 1e-4);
}

TEST_F(Skeletons, AnimationsSkinsAndAttachmentsByName) {
    EXPECT_EQ(SkeletonInstance_GetAnimation(state, 0), "walk"); // the first one plays
    EXPECT_EQ(SkeletonInstance_GetAnimation(state, 3), "");
    SkeletonInstance_SetAnimation(state, "nothing");
    EXPECT_EQ(SkeletonInstance_GetAnimation(state, 0), "walk");
    SkeletonInstance_SetAnimationTrack(state, "wave", 2);
    EXPECT_EQ(SkeletonInstance_GetAnimation(state, 2), "wave");
    EXPECT_EQ(state->animation->name, "walk") << "only track 0 is the current animation";
    SkeletonInstance_ClearTrack(state, 2);
    SkeletonInstance_ClearTrack(state, 9);
    EXPECT_EQ(SkeletonInstance_GetAnimation(state, 2), "");
    EXPECT_FLOAT_EQ(SkeletonInstance_GetAnimationDuration(state, "wave"), 1);
    EXPECT_FLOAT_EQ(SkeletonInstance_GetAnimationDuration(state, "gone"), 0);
    EXPECT_EQ(TakeConsole(), "WARNING: Could not find animation \"gone\"\n");

    EXPECT_EQ(SkeletonInstance_GetSkin(state), "default");
    SkeletonInstance_SetSkin(state, "red");
    EXPECT_EQ(SkeletonInstance_GetSkin(state), "red");
    const auto* body = static_cast<const skel::RegionAttachment*>(state->skeleton->slots[0].attachment);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->region->name, "body_red");
    SkeletonInstance_SetSkin(state, "missing");
    EXPECT_EQ(SkeletonInstance_GetSkin(state), "red");
    SkeletonInstance_SetSkin(state, nullptr);
    EXPECT_EQ(SkeletonInstance_GetSkin(state), "default");

    // Attachments: none clears the slot; a name only a sprite attachment has shows it; an
    // unknown name or slot changes nothing.
    EXPECT_EQ(SkeletonInstance_GetAttachment(state, "hand"), "hand");
    SkeletonInstance_SetAttachment(state, "hand", nullptr);
    EXPECT_EQ(SkeletonInstance_GetAttachment(state, "hand"), "");
    CSprite* patch = GamePageSprite(2, 8, 4, 0, 0);
    patch->name = "spr_patch";
    SkeletonInstance_AttachmentFromSprite(state, "patch", patch->index, 3, 1, 2, 1, 1, 0);
    SkeletonInstance_SetAttachment(state, "hand", "patch");
    EXPECT_EQ(SkeletonInstance_GetAttachment(state, "hand"), "patch");
    const auto* made = static_cast<const skel::RegionAttachment*>(state->skeleton->slots[2].attachment);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->width, 8);
    EXPECT_FLOAT_EQ(made->region->u, 16 / 256.0f); // frame 3 modulo 2: frame 1 at x 16
    SkeletonInstance_SetAttachment(state, "hand", "unknown");
    EXPECT_EQ(SkeletonInstance_GetAttachment(state, "hand"), "patch");
    SkeletonInstance_SetAttachment(state, "no slot", "hand");
    EXPECT_EQ(SkeletonInstance_GetAttachment(state, "no slot"), "");
    // A sprite without page entries cannot be cut into an attachment.
    CSprite* bare = Sprite_Data(Sprite_AddEmpty());
    bare->name = "spr_bare";
    bare->frameCount = 1;
    SkeletonInstance_AttachmentFromSprite(state, "bare", bare->index, 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(TakeConsole(), "ERROR: Sprite 'spr_bare' is not valid for use as an attachment\n");

    // A copy plays and shows what the original does (the hand is keyed by "wave": posing
    // the copy shows the key's attachment there).
    SkeletonInstance_SetAnimation(state, "wave");
    SkeletonInstance_SetAttachment(state, "body", "patch");
    SkeletonInstance* copy = SkeletonInstance_Copy(state);
    EXPECT_EQ(SkeletonInstance_GetAnimation(copy, 0), "wave");
    EXPECT_EQ(SkeletonInstance_GetAttachment(copy, "body"), "patch");
    EXPECT_EQ(SkeletonInstance_GetAttachment(copy, "hand"), "hand");
    SkeletonInstance_Free(copy);
}

TEST_F(Skeletons, BoneMapsReadAndWriteSetUpAndPosedValues) {
    const int32_t map = DS_MapCreate();
    SkeletonInstance_Update(state, 30, 50, 60, 1, 1, 0, nullptr);
    ASSERT_TRUE(SkeletonInstance_GetBoneState(state, "arm", map));
    CDS_Map* m = DS_GetMap(map);
    auto real = [&](const char* key) {
        RValue k;
        String_MakeValue(&k, key);
        CDS_MapEntry* e = m->Find(&k);
        RValue_Release(k);
        return e != nullptr ? e->value.val : -999.0;
    };
    auto has = [&](const char* key) {
        RValue k;
        String_MakeValue(&k, key);
        const bool found = m->Exists(&k);
        RValue_Release(k);
        return found;
    };
    EXPECT_NEAR(real("x"), 10, 1e-3);
    EXPECT_NEAR(real("worldX"), 60, 1e-3);
    EXPECT_NEAR(real("worldY"), 60, 1e-3);
    EXPECT_TRUE(has("parent"));
    ASSERT_TRUE(SkeletonInstance_GetBoneData(state, "arm", map));
    EXPECT_NEAR(real("length"), 10, 1e-6);
    EXPECT_NEAR(real("x"), 0, 1e-6); // the set-up value
    const int32_t rootMap = DS_MapCreate();
    ASSERT_TRUE(SkeletonInstance_GetBoneData(state, "root", rootMap));
    m = DS_GetMap(rootMap);
    EXPECT_FALSE(has("parent")) << "the root has no parent entry";
    // Setting the state moves the bone; unknown bones and maps fail.
    m = DS_GetMap(map);
    RValue k, v = RValue_Real(3);
    String_MakeValue(&k, "y");
    m->Replace(&k, &v);
    RValue_Release(k);
    ASSERT_TRUE(SkeletonInstance_SetBoneState(state, "arm", map));
    EXPECT_FLOAT_EQ(state->skeleton->bones[1].y, 3);
    EXPECT_FALSE(SkeletonInstance_GetBoneState(state, "leg", map));
    EXPECT_FALSE(SkeletonInstance_SetBoneData(state, "arm", 999));
}

TEST_F(Skeletons, BoundingPolygonsAnswerTheCollisionTests) {
    // The 16 x 16 box on the root at (100, 100): x 92..108, y 84..100 on screen.
    InstanceBox box;
    ASSERT_TRUE(SkeletonInstance_GetBoundingBox(state, &box, 0, 100, 100, 1, 1, 0));
    EXPECT_EQ((std::vector<int32_t>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int32_t>{92, 84, 108, 100}));
    const struct {
        const char* what;
        bool hit;
        bool (*test)(SkeletonInstance*);
    } cases[] = {
        {"point inside", true,
         [](SkeletonInstance* s) { return SkeletonInstance_PointCollision(s, 0, 100, 100, 1, 1, 0, 100, 90); }},
        {"point outside", false,
         [](SkeletonInstance* s) { return SkeletonInstance_PointCollision(s, 0, 100, 100, 1, 1, 0, 120, 90); }},
        {"line across", true,
         [](SkeletonInstance* s) { return SkeletonInstance_LineCollision(s, 0, 100, 100, 1, 1, 0, 80, 90, 120, 90); }},
        {"line beside", false,
         [](SkeletonInstance* s) { return SkeletonInstance_LineCollision(s, 0, 100, 100, 1, 1, 0, 80, 70, 120, 70); }},
        {"line inside", true,
         [](SkeletonInstance* s) { return SkeletonInstance_LineCollision(s, 0, 100, 100, 1, 1, 0, 98, 90, 102, 90); }},
        {"rectangle overlapping", true,
         [](SkeletonInstance* s) { return SkeletonInstance_RectangleCollision(s, 0, 100, 100, 1, 1, 0, InstanceBox{104, 96, 130, 130}); }},
        {"rectangle apart", false,
         [](SkeletonInstance* s) { return SkeletonInstance_RectangleCollision(s, 0, 100, 100, 1, 1, 0, InstanceBox{110, 96, 130, 130}); }},
        {"ellipse reaching in", true,
         [](SkeletonInstance* s) { return SkeletonInstance_EllipseCollision(s, 0, 100, 100, 1, 1, 0, InstanceBox{100, 80, 120, 100}); }},
        {"ellipse corner outside", false,
         [](SkeletonInstance* s) { return SkeletonInstance_EllipseCollision(s, 0, 100, 100, 1, 1, 0, InstanceBox{107, 99, 127, 119}); }},
        {"scaled twice as wide", true,
         [](SkeletonInstance* s) { return SkeletonInstance_PointCollision(s, 0, 100, 100, 2, 1, 0, 114, 90); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(state), c.hit) << c.what;

    // Two skeletons meet when an edge of one crosses the other's polygon.
    SkeletonInstance* other = SkeletonInstance_Create(sprite.get());
    EXPECT_TRUE(SkeletonInstance_SkeletonCollision(state, 0, 100, 100, 1, 1, 0, other, 0, 110, 100, 1, 1, 0));
    EXPECT_FALSE(SkeletonInstance_SkeletonCollision(state, 0, 100, 100, 1, 1, 0, other, 0, 130, 100, 1, 1, 0));
    SkeletonInstance_Free(other);

    // A sprite's precise mask: only its solid pixels count.
    CSprite* dot = GamePageSprite(1, 4, 4, 0, 0);
    dot->precise = true;
    const uint8_t run[] = {0x80, 0x0E}; // one solid pixel, then 15 empty ones
    const uint8_t* runs[] = {run};
    const int32_t lengths[] = {2};
    dot->LoadMaskRuns(runs, lengths, 1);
    EXPECT_TRUE(SkeletonInstance_SpriteCollision(state, 0, 100, 100, 1, 1, 0, dot, 0,
                                                 InstanceBox{105, 90, 108, 93}, 105, 90, 1, 1, 0));
    EXPECT_FALSE(SkeletonInstance_SpriteCollision(state, 0, 100, 100, 1, 1, 0, dot, 0,
                                                  InstanceBox{107, 90, 110, 93}, 106, 89, 1, 1, 0));
}

TEST_F(Skeletons, ScrambledTextsRoundTrip) {
    std::string text = TestSkeleton_Atlas();
    std::vector<uint8_t> bytes(text.begin(), text.end());
    SkeletonText_Scramble(bytes.data(), bytes.size());
    EXPECT_NE(std::string(bytes.begin(), bytes.end()), text);
    SkeletonText_Descramble(bytes.data(), bytes.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
}

class SkeletonChunks : public SpriteTest, public GameDataPasses {
  protected:
    void SetUp() override {
        SpriteTest::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        SpriteTest::TearDown();
    }
};

TEST_F(SkeletonChunks, TheBuilderWritesASkeletonSpriteIntoTheGameData) {
    qfpack::ArtImage page;
    page.width = page.height = 32;
    page.rgba.assign(32 * 32 * 4, 0xFF);
    qfpack::Game game;
    qfpack::Sprite hero;
    hero.name = "spr_hero";
    hero.skeleton = true;
    hero.skeletonJson = TestSkeleton_Json();
    hero.skeletonAtlas = TestSkeleton_Atlas();
    hero.skeletonPage = qfpack::Art_EncodePng(page);
    hero.skeletonPageWidth = hero.skeletonPageHeight = 32;
    qfpack::Sprite broken = hero;
    broken.name = "spr_broken";
    broken.skeletonJson = "{\"bones\": [";
    game.sprites = {hero, broken};
    ASSERT_TRUE(Load(qfpack::Game_Write(game)));
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(s->frameCount, kSkeletonFrameCount);
    ASSERT_TRUE(SkeletonSprite_IsValid(s->skeletonData));
    EXPECT_EQ(s->skeletonData->data->animations.size(), 3u);
    EXPECT_GE(s->skeletonData->atlas->Pages()[0]->texture, 0);
    const std::string console = TakeConsole();
    EXPECT_NE(console.find("First region name: body, x: 0, y: 0\n"), std::string::npos) << console;
    EXPECT_NE(console.find("First page name: skeleton.png, size: 32, 32\n"), std::string::npos);
    EXPECT_NE(console.find("Default skin name: default\n"), std::string::npos);
    EXPECT_NE(console.find("Error: "), std::string::npos) << "the broken description";
    // A description that can't be read leaves that sprite without skeleton data.
    EXPECT_EQ(Sprite_Data(1)->kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(Sprite_Data(1)->skeletonData, nullptr);
}

} // namespace
