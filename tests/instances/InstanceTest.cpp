// Instances: defaults, motion components, bounding boxes, sprites, paths, the room list,
// the instance-id hash, object changes and physics bodies.
#include "InstanceFixture.h"

#include <algorithm>

#include "Buffer/Buffer.h"
#include "Object/Object_Class.h"
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Object.h"
#include "Platform/MemoryManager.h"
#include "Run/Run_Command.h"
#include "Run/Run_Step.h"
#include "Variable/Variable_List.h"
#include "support/SkeletonFixture.h"

#include <cmath>
#include <random>

namespace {

class InstanceBasics : public InstanceTest {};

// A 16 x 8 sprite whose box covers it all.
std::function<void(CSprite&)> Box16x8(int32_t xOrigin, int32_t yOrigin, int32_t frames = 1) {
    return [=](CSprite& s) {
        s.bboxLeft = 0;
        s.bboxTop = 0;
        s.bboxRight = 15;
        s.bboxBottom = 7;
        s.width = 16;
        s.height = 8;
        s.xOrigin = xOrigin;
        s.yOrigin = yOrigin;
        s.frameCount = frames;
        s.precise = false;
    };
}

} // namespace

TEST_F(InstanceBasics, ConstructorTakesTheObjectsFieldsAndTheDefaults) {
    int32_t sprite = AddSprite(Box16x8(0, 0, 3));
    int32_t parent = AddObject();
    int32_t o = AddObject(parent, sprite, -7, kObjectSolid | kObjectPersistent);
    Object_Find(o)->maskIndex = 4;
    CInstance* i = Make(o, 12.5f, -3);
    EXPECT_EQ(i->id, 100001);
    EXPECT_EQ(i->objectIndex, o);
    EXPECT_EQ(i->object, Object_Find(o));
    EXPECT_EQ(i->spriteIndex, sprite);
    EXPECT_EQ(i->maskIndex, 4);
    EXPECT_EQ(i->depth, -7.0f);
    EXPECT_TRUE(i->solid);
    EXPECT_FALSE(i->visible);
    EXPECT_TRUE(i->persistent);
    EXPECT_EQ(i->x, 12.5f);
    EXPECT_EQ(i->xstart, 12.5f);
    EXPECT_EQ(i->yprevious, -3.0f);
    EXPECT_EQ(i->Extra().gravityDirection, 270.0f);
    EXPECT_EQ(i->imageBlend, 0xFFFFFFu);
    EXPECT_EQ(i->Extra().mouseOverState, 2);
    EXPECT_EQ(i->layerId, -1);
    EXPECT_EQ(i->Extra().pathIndex, -1);
    EXPECT_EQ(i->Extra().timelineIndex, -1);
    EXPECT_TRUE(i->bboxDirty);
    EXPECT_EQ(i->isInstance, 1);
    EXPECT_GE(i->tableSlot, 0);
    for (int a = 0; a < kAlarmCount; ++a)
        EXPECT_EQ(i->Extra().alarm[a], -1);
    ASSERT_EQ(i->slotCount, 4);
    EXPECT_EQ(i->slots[3].Kind(), VALUE_UNSET);
    // The object's own list and the family lists of the object and its parent.
    EXPECT_EQ(Object_Find(o)->instances.count, 1);
    EXPECT_EQ(Object_Find(o)->familyInstances.count, 1);
    EXPECT_EQ(Object_Find(parent)->instances.count, 0);
    EXPECT_EQ(Object_Find(parent)->familyInstances.count, 1);
    EXPECT_EQ(Instance_Find(100001), i);
}

TEST_F(InstanceBasics, ObjectIndexMinusOneIsStoredAsZeroWithoutRecord) {
    AddObject();
    CInstance i(0, 0, 7, -1, true);
    EXPECT_EQ(i.objectIndex, 0);
    EXPECT_EQ(i.object, nullptr);
    EXPECT_EQ(Object_Find(0)->instances.count, 0);
    CInstance missing(0, 0, 8, 55, true);
    EXPECT_EQ(missing.objectIndex, 55);
    EXPECT_EQ(missing.object, nullptr);
}

// Instances made with new share one block with their slots and property list, and a
// destroyed instance's block is handed to the next one: each must start with unset slots and
// no properties, and its slots' bytes count as in use only while it lives, whatever the slot
// count and whether the instance was made with new or on the stack.
TEST_F(InstanceBasics, EveryInstanceStartsCleanAndGivesBackWhatItHeld) {
    // Property records stay on their free list once made: one made first is the one reused.
    RVariable_Free(RVariable_Take());
    const int32_t before = MemoryManager::TotalInUse();
    for (int32_t count : {4, 0, 7, 7}) {
        SCOPED_TRACE(count);
        QFObjectBase_SetInstanceSlotCount(count);
        const int32_t slotBytes = count * static_cast<int32_t>(sizeof(RValue));
        auto check = [&](CInstance& instance) {
            ASSERT_EQ(instance.slotCount, count);
            for (int32_t s = 0; s < count; ++s)
                EXPECT_EQ(instance.slots[s].Kind(), VALUE_UNSET) << s;
            ASSERT_NE(instance.properties, nullptr);
            EXPECT_EQ(instance.properties->count, 0);
            EXPECT_EQ(instance.properties->Find("kept"), nullptr);
            EXPECT_EQ(MemoryManager::TotalInUse() - before, slotBytes);
            // Values that hold memory, for the release to give back.
            if (count > 0) String_MakeValue(&instance.slots[count - 1], "a slot's string");
            RVariable* entry = instance.properties->Add(RVariable_NewByName("kept"));
            String_MakeValue(&entry->value, "a property's string");
        };
        for (int round = 0; round < 3; ++round) {
            auto* made = new CInstance(0, 0, 1, -1, false);
            check(*made);
            delete made;
            EXPECT_EQ(MemoryManager::TotalInUse(), before);
        }
        {
            CInstance onStack(0, 0, 2, -1, false);
            check(onStack);
        }
        EXPECT_EQ(MemoryManager::TotalInUse(), before);
    }
}

// An instance's block holds nothing but the instance and its room: the pool tells its own
// blocks by the chunks they lie in. A block made for an earlier slot count is too small for a
// later one and must never be handed out again; a block of the current count is.
TEST_F(InstanceBasics, ABlockOfAnEarlierSlotCountIsNeverReused) {
    QFObjectBase_SetInstanceSlotCount(2);
    auto* small = new CInstance(0, 0, 1, -1, false);
    QFObjectBase_SetInstanceSlotCount(9);
    auto* large = new CInstance(0, 0, 2, -1, false);
    delete small; // of the earlier count: left where it is
    std::vector<CInstance*> made;
    for (int i = 0; i < 200; ++i) {
        made.push_back(new CInstance(0, 0, 3 + i, -1, false));
        EXPECT_NE(static_cast<void*>(made.back()), static_cast<void*>(small)) << i;
        ASSERT_EQ(made.back()->slotCount, 9);
        for (int32_t s = 0; s < 9; ++s)
            String_MakeValue(&made.back()->slots[s], "every slot written");
    }
    void* freed = large;
    delete large;
    auto* again = new CInstance(0, 0, 500, -1, false);
#if !defined(__SANITIZE_ADDRESS__)
    // Blocks come from the pool (each from the heap under the address sanitizer).
    EXPECT_EQ(static_cast<void*>(again), freed) << "a released block of the current size is reused";
#else
    (void)freed;
#endif
    delete again;
    for (CInstance* instance : made)
        delete instance;
}

TEST_F(InstanceBasics, TheWalkedFieldsLieInThePrefetchedBytes) {
    CInstance* i = Make(AddObject(), 3, 4);
    const char* start = reinterpret_cast<const char*>(i);
    // What the animation walk, the step events' walk, the motion stage and the draw walk
    // read of each instance (the slot pointer for the events' own variables).
    const struct {
        const char* name;
        const void* field;
        size_t size;
    } walked[] = {
        {"slots", &i->slots, sizeof(i->slots)},
        {"visible", &i->visible, sizeof(i->visible)},
        {"marked", &i->marked, sizeof(i->marked)},
        {"deactivated", &i->deactivated, sizeof(i->deactivated)},
        {"timelineRunning", &i->timelineRunning, sizeof(i->timelineRunning)},
        {"objectIndex", &i->objectIndex, sizeof(i->objectIndex)},
        {"creationStamp", &i->creationStamp, sizeof(i->creationStamp)},
        {"next", &i->next, sizeof(i->next)},
        {"previous", &i->previous, sizeof(i->previous)},
        {"object", &i->object, sizeof(i->object)},
        {"spriteIndex", &i->spriteIndex, sizeof(i->spriteIndex)},
        {"imageIndex", &i->imageIndex, sizeof(i->imageIndex)},
        {"imageSpeed", &i->imageSpeed, sizeof(i->imageSpeed)},
        {"x", &i->x, sizeof(i->x)},
        {"y", &i->y, sizeof(i->y)},
        {"xprevious", &i->xprevious, sizeof(i->xprevious)},
        {"yprevious", &i->yprevious, sizeof(i->yprevious)},
        {"hspeed", &i->hspeed, sizeof(i->hspeed)},
        {"vspeed", &i->vspeed, sizeof(i->vspeed)},
        {"extra", &i->extra, sizeof(i->extra)},
        {"depth", &i->depth, sizeof(i->depth)},
        {"imageXScale", &i->imageXScale, sizeof(i->imageXScale)},
        {"imageYScale", &i->imageYScale, sizeof(i->imageYScale)},
        {"imageAngle", &i->imageAngle, sizeof(i->imageAngle)},
        {"imageAlpha", &i->imageAlpha, sizeof(i->imageAlpha)},
        {"imageBlend", &i->imageBlend, sizeof(i->imageBlend)},
    };
    for (const auto& f : walked) {
        size_t end = static_cast<size_t>(static_cast<const char*>(f.field) - start) + f.size;
        EXPECT_LE(end, kInstanceWalkedBytes) << f.name;
    }
    // The hint changes nothing and takes a null.
    Instance_PrefetchWalked(i);
    Instance_PrefetchWalked(nullptr);
    EXPECT_EQ(i->x, 3.0f);
    EXPECT_EQ(i->y, 4.0f);
}

TEST_F(InstanceBasics, DirectionAndSpeedFollowTheComponents) {
    const struct {
        float h, v, direction, speed;
    } cases[] = {
        {0, 5, 270, 5},
        {0, -5, 90, 5},
        {0, 0, 0, 0},
        {3, 0, 0, 3},
        {-3, 0, 180, 3},
        {3, -3, 45, 4.2426405f},
        {-2, 2, 225, 2.8284271f},
        {1, 1, 315, 1.4142135f},
    };
    int32_t o = AddObject();
    for (const auto& c : cases) {
        CInstance* i = Make(o);
        i->SetHSpeed(c.h);
        i->SetVSpeed(c.v);
        EXPECT_FLOAT_EQ(i->direction, c.direction) << c.h << "," << c.v;
        EXPECT_FLOAT_EQ(i->speed, c.speed) << c.h << "," << c.v;
    }
}

TEST_F(InstanceBasics, ComponentsFollowDirectionAndSpeedExactlyAfterSnapping) {
    CInstance* i = Make(AddObject());
    i->SetSpeed(3);
    i->SetDirection(90);
    EXPECT_EQ(i->hspeed, 0.0f);
    EXPECT_FALSE(std::signbit(i->hspeed));
    EXPECT_EQ(i->vspeed, -3.0f);
    i->SetDirection(180);
    EXPECT_EQ(i->hspeed, -3.0f);
    EXPECT_EQ(i->vspeed, 0.0f);
    i->SetDirection(30);
    EXPECT_NEAR(i->hspeed, 2.5980762, 1e-5);
    EXPECT_NEAR(i->vspeed, -1.5, 1e-5);
}

TEST_F(InstanceBasics, SetDirectionNormalises) {
    const struct {
        float in, out;
    } cases[] = {{-30, 330}, {725, 5},         {360, 0},       {-360, 0},
                 {0, 0},     {359.5f, 359.5f}, {7200.5f, 0.5f}};
    CInstance* i = Make(AddObject());
    for (const auto& c : cases) {
        i->SetDirection(c.in);
        EXPECT_FLOAT_EQ(i->direction, c.out) << c.in;
        EXPECT_FALSE(std::signbit(i->direction)) << c.in;
    }
}

// The motion stage asks for friction, gravity, a path and a new position before calling
// the instance's own steps; each kind of instance moves as those steps alone move it.
TEST_F(InstanceBasics, TheMotionStageMovesAsTheInstancesOwnSteps) {
    struct Motion {
        const char* name;
        float friction, gravity, hspeed, vspeed;
        bool path, marked;
    };
    const Motion cases[] = {
        {"still", 0, 0, 0, 0, false, false},
        {"moving", 0, 0, 1.5f, -2, false, false},
        {"friction", 0.25f, 0, 3, 0, false, false},
        {"gravity", 0, 0.5f, 0, 0, false, false},
        {"friction only, still", 0.25f, 0, 0, 0, false, false},
        {"on a path", 0, 0, 0, 0, true, false},
        {"on a path, moving", 0, 0, 1, 1, true, false},
        {"marked", 0.25f, 0.5f, 1, 1, true, true},
    };
    int32_t object = AddObject();
    int32_t path = AddPath({{0, 0}, {100, 0}});
    for (const Motion& c : cases) {
        CInstance* staged = Make(object, 10, 20);
        CInstance* direct = Make(object, 10, 20);
        for (CInstance* i : {staged, direct}) {
            i->SetHSpeed(c.hspeed);
            i->SetVSpeed(c.vspeed);
            i->ExtraForWrite().friction = c.friction;
            i->ExtraForWrite().gravity = c.gravity;
            if (c.path) i->StartPath(path, 4, 1, 0, true, PATH_END_RESTART);
            i->marked = c.marked;
            i->GetBoundingBox(); // clean, so a move shows as a dirty box
        }
        // Only the staged instance is in the walk.
        direct->marked = true;
        HandleInstanceMovement(false);
        if (!c.marked) {
            direct->ApplyFrictionGravity();
            direct->AdvancePath();
            direct->SetPosition(
                static_cast<float>(static_cast<double>(direct->x) + direct->hspeed),
                static_cast<float>(static_cast<double>(direct->y) + direct->vspeed));
        }
        EXPECT_EQ(staged->x, direct->x) << c.name;
        EXPECT_EQ(staged->y, direct->y) << c.name;
        EXPECT_EQ(staged->speed, direct->speed) << c.name;
        EXPECT_EQ(staged->hspeed, direct->hspeed) << c.name;
        EXPECT_EQ(staged->vspeed, direct->vspeed) << c.name;
        EXPECT_EQ(staged->Extra().pathPosition, direct->Extra().pathPosition) << c.name;
        EXPECT_EQ(staged->bboxDirty, direct->bboxDirty) << c.name;
        staged->marked = true;
    }
}

TEST_F(InstanceBasics, FrictionStopsWithoutReversingAndGravityAddsMotion) {
    CInstance* i = Make(AddObject());
    i->SetSpeed(0.5f);
    i->ExtraForWrite().friction = 1;
    i->ApplyFrictionGravity();
    EXPECT_EQ(i->speed, 0.0f);
    i->ApplyFrictionGravity();
    EXPECT_EQ(i->speed, 0.0f);

    i->SetDirection(180);
    i->SetSpeed(-2); // moving right with a negative speed
    i->ExtraForWrite().friction = 0.5f;
    i->ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(i->speed, -1.5f);

    CInstance* g = Make(AddObject());
    g->ExtraForWrite().gravity = 0.5f;
    g->ApplyFrictionGravity();
    g->ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(g->vspeed, 1.0f);
    EXPECT_FLOAT_EQ(g->direction, 270.0f);
    EXPECT_FLOAT_EQ(g->speed, 1.0f);
}

TEST_F(InstanceBasics, BoundingBoxFromSpriteOriginScaleAndAngle) {
    const struct {
        int32_t xo, yo;
        float x, y, xs, ys, angle;
        InstanceBox box;
    } cases[] = {
        {8, 0, 100, 50, 1, 1, 0, {92, 50, 107, 57}},
        {8, 0, 100, 50, -1, 1, 0, {92, 50, 107, 57}}, // edges swapped, then right - 1
        {8, 4, 100, 50, 2, -0.5f, 0, {84, 48, 115, 51}},
        {0, 0, 10.4f, 20.6f, 1, 1, 0, {10, 21, 25, 28}},
        {0, 0, 100, 100, 1, 1, 90, {100, 84, 107, 99}}, // rotated a quarter turn upwards
    };
    int32_t o = AddObject();
    for (const auto& c : cases) {
        int32_t sprite = AddSprite(Box16x8(c.xo, c.yo));
        CInstance* i = Make(o, c.x, c.y);
        i->SetSpriteIndex(sprite);
        i->SetImageXScale(c.xs);
        i->SetImageYScale(c.ys);
        i->SetImageAngle(c.angle);
        const InstanceBox& b = i->GetBoundingBox();
        EXPECT_EQ(b.left, c.box.left) << c.x << " scale " << c.xs << " angle " << c.angle;
        EXPECT_EQ(b.top, c.box.top) << c.x << " scale " << c.xs << " angle " << c.angle;
        EXPECT_EQ(b.right, c.box.right) << c.x << " scale " << c.xs << " angle " << c.angle;
        EXPECT_EQ(b.bottom, c.box.bottom) << c.x << " scale " << c.xs << " angle " << c.angle;
        EXPECT_FALSE(i->bboxDirty);
    }
}

TEST_F(InstanceBasics, BoundingBoxOfNoSpriteAndOfAMask) {
    int32_t sprite = AddSprite([](CSprite& s) {
        Box16x8(0, 0)(s);
        s.precise = true;
    });
    int32_t mask = AddSprite(Box16x8(8, 4));
    CInstance* i = Make(AddObject(), -3.7f, 9.9f);
    i->GetBoundingBox();
    EXPECT_EQ(i->bbox.left, -3);
    EXPECT_EQ(i->bbox.right, -3);
    EXPECT_EQ(i->bbox.top, 9);
    EXPECT_EQ(i->bbox.bottom, 9);
    EXPECT_FALSE(i->precise);

    i->SetSpriteIndex(sprite);
    i->SetPosition(0, 0);
    i->GetBoundingBox();
    EXPECT_TRUE(i->precise);
    EXPECT_EQ(i->bbox.right, 15);
    i->SetMaskIndex(mask); // the mask's box and origin win over the sprite's
    i->GetBoundingBox();
    EXPECT_EQ(i->bbox.left, -8);
    EXPECT_EQ(i->bbox.top, -4);
    EXPECT_FALSE(i->precise);
}

TEST_F(InstanceBasics, SettersDirtyTheBoxOnlyWhenTheValueChanges) {
    CInstance* i = Make(AddObject(), 5, 5);
    i->GetBoundingBox();
    i->SetPosition(5, 5);
    i->SetImageXScale(1);
    i->SetImageAngle(0);
    i->SetMaskIndex(-1);
    EXPECT_FALSE(i->bboxDirty);
    i->SetPosition(5, 6);
    EXPECT_TRUE(i->bboxDirty);
}

TEST_F(InstanceBasics, SpriteChangesResetImageIndexWhenPastTheFrames) {
    int32_t three = AddSprite(Box16x8(0, 0, 3));
    int32_t five = AddSprite(Box16x8(0, 0, 5));
    const struct {
        float image;
        int32_t sprite;
        float expected;
    } cases[] = {{3.5f, three, 0}, {2.9f, three, 2.9f}, {3.5f, five, 3.5f},
                 {0.5f, 99, 0},    {-0.5f, 99, 0},      {-1.5f, 99, -1.5f}};
    int32_t o = AddObject();
    for (const auto& c : cases) {
        CInstance* i = Make(o);
        i->imageIndex = c.image;
        i->SetSpriteIndex(c.sprite);
        EXPECT_FLOAT_EQ(i->imageIndex, c.expected) << c.image << " sprite " << c.sprite;
        EXPECT_EQ(i->GetImageNumber(), c.sprite == 99 ? 0 : Sprite_Data(c.sprite)->frameCount);
    }
}

TEST_F(InstanceBasics, SkeletonSpriteMakesAStateAndCountsFramesByRoomSpeed) {
    // The sprite owns it; its first animation lasts 1.25 s.
    SkeletonSprite* data = TestSkeleton_Make(R"({"bones": [{"name": "root"}],
        "animations": {"a": {"bones": {"root": {"translate": [{"time": 1.25, "x": 1}]}}}}})");
    ASSERT_NE(data, nullptr);
    int32_t sprite = AddSprite([&](CSprite& s) {
        Box16x8(0, 0, 1)(s);
        s.kind = SPRITE_KIND_SKELETON;
        s.skeletonData = data;
    });
    CInstance* i = Make(AddObject(-1, sprite));
    ASSERT_NE(i->skeleton, nullptr);
    EXPECT_EQ(i->skeleton->data, data->data.get());
    room.speed = 60;
    EXPECT_EQ(i->GetImageNumber(), 75);
    Run_Room = nullptr;
    EXPECT_EQ(i->GetImageNumber(), 38); // 30 frames a second without a room, + 0.5
    Run_Room = &room;
}

TEST_F(InstanceBasics, AlarmsOutsideZeroToElevenAreIgnored) {
    CInstance* i = Make(AddObject());
    i->SetAlarm(11, 5);
    i->SetAlarm(12, 5);
    i->SetAlarm(-1, 5);
    EXPECT_EQ(i->GetAlarm(11), 5);
    EXPECT_EQ(i->GetAlarm(12), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
    i->SetPathPosition(1.5f);
    EXPECT_EQ(i->Extra().pathPosition, 1.0f);
    i->SetPathPositionPrevious(-0.5f);
    EXPECT_EQ(i->Extra().pathPositionPrevious, 0.0f);
}

TEST_F(InstanceBasics, PathStartChecksPathAndScale) {
    int32_t line = AddPath({{0, 0}, {100, 0}});
    int32_t point = AddPath({{5, 5}});
    CInstance* i = Make(AddObject(), 40, 40);
    i->StartPath(point, 1, 1, 0, true, PATH_END_STOP);
    EXPECT_EQ(i->Extra().pathIndex, -1) << "a path of length 0";
    i->StartPath(line, 1, -1, 0, true, PATH_END_STOP);
    EXPECT_EQ(i->Extra().pathIndex, -1) << "a negative scale";
    i->StartPath(7, 1, 1, 0, true, PATH_END_STOP);
    EXPECT_EQ(i->Extra().pathIndex, -1) << "no such path";

    i->StartPath(line, 4, 1, 0, true, PATH_END_RESTART);
    EXPECT_EQ(i->Extra().pathIndex, line);
    EXPECT_EQ(i->Extra().pathXStart, 40.0f);
    EXPECT_EQ(i->Extra().pathPosition, 0.0f);
    i->StartPath(line, -4, 1, 0, false, PATH_END_RESTART);
    EXPECT_EQ(i->Extra().pathPosition, 1.0f);
    EXPECT_EQ(i->x, 100.0f) << "absolute, backwards: placed on the end";
    EXPECT_EQ(i->Extra().pathXStart, 0.0f);
    i->StartPath(-1, 0, 1, 0, false, 0);
    EXPECT_EQ(i->Extra().pathIndex, -1);
}

TEST_F(InstanceBasics, PathEndActionsAtTheEnds) {
    int32_t line = AddPath({{0, 0}, {100, 0}});
    const struct {
        int32_t action;
        float speed;
        float position, pathSpeed, x;
        int32_t index;
        float xstart;
    } cases[] = {
        {PATH_END_RESTART, 30, 0.2f, 30, 20, 0, 0},
        {PATH_END_REVERSE, 30, 0.8f, -30, 80, 0, 0},
        {PATH_END_STOP, 30, 1, 30, 100, -1, 0},
        {PATH_END_CONTINUE, 30, 0.2f, 30, 120, 0, 100},
        {9, 30, 1, 30, 100, -1, 0},
        {PATH_END_REVERSE, -30, 0.2f, 30, 20, 0, 0}, // backwards past 0: mirrored, forwards
        {PATH_END_RESTART, -30, 0.8f, -30, 80, 0, 0},
        {PATH_END_CONTINUE, -30, 0.8f, -30, -20, 0, -100},
    };
    int32_t o = AddObject();
    for (const auto& c : cases) {
        CInstance* i = Make(o);
        i->StartPath(line, c.speed, 1, 0, false, c.action);
        i->ExtraForWrite().pathPosition = c.speed > 0 ? 0.9f : 0.1f; // one step of 30 px on 100 px: 0.3
        EXPECT_TRUE(i->AdvancePath()) << c.action;
        EXPECT_NEAR(i->Extra().pathPosition, c.position, 1e-5) << c.action << " " << c.speed;
        EXPECT_EQ(i->Extra().pathSpeed, c.pathSpeed) << c.action << " " << c.speed;
        EXPECT_EQ(i->Extra().pathIndex, c.index < 0 ? -1 : line) << c.action << " " << c.speed;
        EXPECT_NEAR(i->x, c.x, 1e-3) << c.action << " " << c.speed;
        EXPECT_NEAR(i->Extra().pathXStart, c.xstart, 1e-3) << c.action << " " << c.speed;
        EXPECT_EQ(i->speed, 0.0f) << "path motion leaves no speed behind";
    }
}

TEST_F(InstanceBasics, PathAdvanceScalesRotatesAndSetsDirection) {
    int32_t line = AddPath({{0, 0}, {100, 0}});
    CInstance* i = Make(AddObject(), 10, 10);
    i->StartPath(line, 10, 2, 90, true, PATH_END_STOP);
    EXPECT_FALSE(i->AdvancePath());
    EXPECT_NEAR(i->Extra().pathPosition, 0.05f, 1e-6); // 10 px a step on a path twice as big
    EXPECT_NEAR(i->x, 10, 1e-3);
    EXPECT_NEAR(i->y, 0, 1e-3) << "a quarter turn points the path up";
    EXPECT_FLOAT_EQ(i->direction, 90);
}

TEST_F(InstanceBasics, RoomListKeepsDepthOrderAndCreationOrderForEqualDepths) {
    int32_t deep = AddObject(-1, -1, 10);
    int32_t shallow = AddObject(-1, -1, -5);
    CInstance* a = Make(deep);
    CInstance* b = Make(shallow);
    CInstance* c = Make(deep);
    CInstance* d = Make(shallow);
    std::vector<CInstance*> order;
    for (CInstance* i = room.active.first; i != nullptr; i = i->next)
        order.push_back(i);
    EXPECT_EQ(order, (std::vector<CInstance*>{b, d, a, c}));
    EXPECT_EQ(room.active.count, 4);
    EXPECT_EQ(room.active.last, c);

    // A depth change moves the instance only when the pending pass re-sorts it.
    b->depth = 20;
    EXPECT_EQ(room.active.first, b);
    InstanceList_Remove(&room.active, b);
    InstanceList_AddSorted(&room.active, b);
    EXPECT_EQ(room.active.first, d);
    EXPECT_EQ(room.active.last, b);
    EXPECT_EQ(room.active.count, 4);
}

TEST_F(InstanceBasics, ObjectChangeTakesEffectForFieldsAtOnceAndForListsAtThePendingPass) {
    int32_t sprite = AddSprite(Box16x8(0, 0, 2));
    int32_t first = AddObject(-1, -1, 0);
    int32_t second = AddObject(-1, sprite, -3, kObjectSolid);
    CInstance* other = Make(first);
    CInstance* i = Make(first);
    i->SetObjectIndex(second);
    EXPECT_EQ(i->objectIndex, second);
    EXPECT_EQ(i->spriteIndex, sprite);
    EXPECT_TRUE(i->solid);
    EXPECT_FALSE(i->visible);
    EXPECT_EQ(i->depth, -3.0f);
    EXPECT_EQ(i->Extra().pendingOldObject, Object_Find(first));
    EXPECT_EQ(Object_Find(first)->instances.count, 2);
    EXPECT_EQ(Object_Find(second)->instances.count, 0);
    ASSERT_EQ(Instance_ChangedObjectList.count, 1);
    EXPECT_EQ(Instance_DepthChangedList.count, 1);
    EXPECT_EQ(room.active.first, other);

    i->ApplyObjectChange();
    EXPECT_EQ(i->Extra().pendingOldObject, nullptr);
    EXPECT_EQ(Object_Find(first)->instances.count, 1);
    EXPECT_EQ(Object_Find(second)->instances.count, 1);
    EXPECT_EQ(room.active.first, i) << "re-sorted by its new depth";
}

TEST_F(InstanceBasics, DeletingAnInstanceWithAPendingChangeLeavesBothObjectsLists) {
    int32_t first = AddObject();
    int32_t second = AddObject();
    CInstance* i = Make(first);
    i->SetObjectIndex(second);
    i->marked = true;
    room.RemoveMarkedInstances();
    EXPECT_EQ(Object_Find(first)->instances.count, 0);
    EXPECT_EQ(Object_Find(first)->familyInstances.count, 0);
    EXPECT_EQ(Instance_ChangedObjectList.count, 0);
    EXPECT_EQ(room.active.count, 0);
    EXPECT_EQ(InstanceHash_Count(), 0);
}

// The removal of marked instances skips its walk over the room while no live instance is
// marked: each way an instance comes to be marked (destroy, the flag set by hand, a record
// read back, the state assigned from a marked copy as the persistent carry-over does, in the
// deactivated list too) counts it, so the walk runs and takes it out; an instance unmarked
// again or deleted while marked gives its count back.
TEST_F(InstanceBasics, TheRemovalWalkRunsWheneverAnInstanceIsMarked) {
    int32_t o = AddObject();
    const int64_t base = InstanceMark::Live();
    const struct {
        const char* name;
        std::function<void(CInstance*)> mark;
        int64_t live; // marked after `mark`, beyond `base`
        bool stays;   // still listed after the removal
    } cases[] = {
        {"destroy", [](CInstance* i) { Command_DestroyInstance(i); }, 1, false},
        {"flag", [](CInstance* i) { i->marked = true; }, 1, false},
        {"flag twice",
         [](CInstance* i) {
             i->marked = true;
             i->marked = true;
         },
         1, false},
        {"record read back",
         [](CInstance* i) {
             Buffer_Standard record(64, BUFFER_GROW, 1);
             i->marked = true;
             i->Serialise(&record);
             i->marked = false;
             record.Seek(0, 0);
             i->Deserialise(&record, false);
         },
         1, false},
        {"assigned from a marked copy",
         [](CInstance* i) {
             CInstance copy(i->x, i->y, i->id, i->objectIndex, false);
             CInstance::Assign(&copy, i, false);
             copy.marked = true;
             CInstance::Assign(i, &copy, false);
         },
         1, false},
        {"deactivated",
         [this](CInstance* i) {
             i->deactivated = true;
             room.ApplyActivationChanges();
             i->marked = true;
         },
         1, false},
        {"unmarked again",
         [](CInstance* i) {
             i->marked = true;
             i->marked = false;
         },
         0, true},
        {"deleted while marked",
         [this](CInstance* i) {
             i->marked = true;
             room.DeleteInstance(i);
         },
         0, false},
    };
    auto listed = [&](int32_t id) {
        for (const InstanceList* list : {&room.active, &room.deactivated})
            for (const CInstance* i = list->first; i != nullptr; i = i->next)
                if (i->id == id) return true;
        return false;
    };
    for (const auto& c : cases) {
        CInstance* before = Make(o);
        CInstance* target = Make(o);
        CInstance* after = Make(o);
        const int32_t id = target->id;
        EXPECT_EQ(InstanceMark::Live(), base) << c.name;
        c.mark(target);
        EXPECT_EQ(InstanceMark::Live(), base + c.live) << c.name;
        const int32_t count = room.active.count + room.deactivated.count;
        room.RemoveMarkedInstances();
        EXPECT_EQ(InstanceMark::Live(), base) << c.name;
        if (c.stays) {
            EXPECT_TRUE(listed(id)) << c.name;
            EXPECT_FALSE(target->marked) << c.name;
            EXPECT_EQ(room.active.count + room.deactivated.count, count) << c.name;
            room.DeleteInstance(target);
        } else if (c.live > 0) {
            EXPECT_EQ(room.active.count + room.deactivated.count, count - 1) << c.name;
        }
        EXPECT_FALSE(!c.stays && listed(id)) << c.name;
        EXPECT_TRUE(listed(before->id) && listed(after->id)) << c.name;
        room.DeleteInstance(before);
        room.DeleteInstance(after);
        EXPECT_EQ(room.active.count + room.deactivated.count, 0) << c.name;
    }
}

// A frame that destroys many instances, in an order unlike that of their objects' lists
// (the room list runs by depth, the object lists by creation): every list keeps the order
// of what stays, and the lists stay right for later additions and removals.
TEST_F(InstanceBasics, RemovingManyMarkedInstancesKeepsTheOrderOfWhatStays) {
    int32_t parent = AddObject();
    int32_t child = AddObject(parent);
    std::vector<CInstance*> made;
    for (int32_t n = 0; n < 120; ++n) {
        CInstance* i = Make(n % 4 == 3 ? parent : child);
        // Depths fall with creation, so the room list runs newest first.
        i->depth = static_cast<float>(-n);
        made.push_back(i);
    }
    if (Instance_DepthChangedList.capacity == 0) PtrList_Init(&Instance_DepthChangedList, 32);
    for (CInstance* i : made) {
        InstanceList_Remove(&room.active, i);
        InstanceList_AddSorted(&room.active, i);
        PtrList_AddUnique(&Instance_DepthChangedList, i);
    }
    auto roomOrder = [&] {
        std::vector<CInstance*> order;
        for (CInstance* i = room.active.first; i != nullptr; i = i->next)
            order.push_back(i);
        return order;
    };
    auto listOrder = [](const ObjectInstanceList& list) {
        std::vector<CInstance*> order;
        for (const ObjectInstanceNode* n = list.first; n != nullptr; n = n->next)
            order.push_back(n->instance);
        int32_t backwards = 0;
        for (const ObjectInstanceNode* n = list.last; n != nullptr; n = n->previous)
            ++backwards;
        EXPECT_EQ(backwards, list.count) << "the back links agree with the count";
        return order;
    };
    auto expectLists = [&](const std::vector<CInstance*>& alive) {
        std::vector<CInstance*> ofChild, ofParent, family;
        for (CInstance* i : alive) {
            (i->objectIndex == child ? ofChild : ofParent).push_back(i);
            family.push_back(i);
        }
        std::vector<CInstance*> byDepth(alive.rbegin(), alive.rend());
        EXPECT_EQ(roomOrder(), byDepth);
        EXPECT_EQ(listOrder(Object_Find(child)->instances), ofChild);
        EXPECT_EQ(listOrder(Object_Find(child)->familyInstances), ofChild);
        EXPECT_EQ(listOrder(Object_Find(parent)->instances), ofParent);
        EXPECT_EQ(listOrder(Object_Find(parent)->familyInstances), family);
        EXPECT_EQ(InstanceHash_Count(), static_cast<int32_t>(alive.size()));
    };

    // Every third one goes, the first and the last made among them.
    std::vector<CInstance*> alive;
    for (size_t n = 0; n < made.size(); ++n) {
        if (n % 3 == 0 || n == made.size() - 1)
            made[n]->marked = true;
        else
            alive.push_back(made[n]);
    }
    room.RemoveMarkedInstances();
    expectLists(alive);
    std::vector<void*> pending(Instance_DepthChangedList.items,
                               Instance_DepthChangedList.items + Instance_DepthChangedList.count);
    EXPECT_EQ(pending, std::vector<void*>(alive.begin(), alive.end()))
        << "the pending list keeps the survivors in their order";

    // Instances made after the first removal join the ends of the lists, and a second round
    // (newest first, through the room list) takes out old and new alike.
    for (int32_t n = 0; n < 6; ++n) {
        CInstance* i = Make(n % 2 == 0 ? child : parent);
        i->depth = static_cast<float>(-1000 - n);
        InstanceList_Remove(&room.active, i);
        InstanceList_AddSorted(&room.active, i);
        alive.push_back(i);
    }
    expectLists(alive);
    std::vector<CInstance*> left;
    for (size_t n = 0; n < alive.size(); ++n) {
        if (n % 2 == 1)
            alive[n]->marked = true;
        else
            left.push_back(alive[n]);
    }
    room.RemoveMarkedInstances();
    expectLists(left);

    // An instance listed twice under its object loses its first node, then its second.
    CInstance* twice = left.front();
    ASSERT_EQ(twice->objectIndex, child);
    Object_Find(child)->AddInstance(twice);
    std::vector<CInstance*> doubled = listOrder(Object_Find(child)->instances);
    EXPECT_EQ(std::count(doubled.begin(), doubled.end(), twice), 2);
    Object_Find(child)->RemoveInstance(twice);
    std::vector<CInstance*> once = listOrder(Object_Find(child)->instances);
    ASSERT_EQ(std::count(once.begin(), once.end(), twice), 1);
    EXPECT_EQ(once.back(), twice) << "the later node stays";
    room.DeleteInstance(twice);
    once = listOrder(Object_Find(child)->instances);
    EXPECT_EQ(std::count(once.begin(), once.end(), twice), 0);
}

// A long object list is indexed by instance when it first loses one: removals in any order,
// of instances listed once or several times, and additions while the index is kept, give
// the same list as taking each instance's first node out of a plain list.
TEST_F(InstanceBasics, LongObjectListsLoseTheFirstNodeOfEachInstanceInAnyOrder) {
    const int32_t o = AddObject();
    CObject* object = Object_Find(o);
    std::vector<CInstance*> made;
    for (int n = 0; n < 300; ++n)
        made.push_back(Make(o));
    std::mt19937 random(7);
    const auto any = [&] { return made[random() % made.size()]; };
    for (int n = 0; n < 80; ++n)
        object->AddInstance(any()); // some listed two or three times
    std::vector<CInstance*> expected;
    for (const ObjectInstanceNode* node = object->instances.first; node != nullptr;
         node = node->next)
        expected.push_back(node->instance);
    const auto listed = [&] {
        std::vector<CInstance*> order;
        for (const ObjectInstanceNode* node = object->instances.first; node != nullptr;
             node = node->next)
            order.push_back(node->instance);
        EXPECT_EQ(static_cast<int32_t>(order.size()), object->instances.count);
        return order;
    };
    const auto removeFirst = [&](CInstance* instance) {
        object->RemoveInstance(instance);
        const auto at = std::find(expected.begin(), expected.end(), instance);
        if (at != expected.end()) expected.erase(at);
    };
    std::vector<CInstance*> removals = expected;
    std::shuffle(removals.begin(), removals.end(), random);
    for (size_t n = 0; n < removals.size(); ++n) {
        removeFirst(removals[n]);
        if (n % 3 == 0) { // listed again at the end while the index is kept
            object->AddInstance(removals[n]);
            expected.push_back(removals[n]);
        }
        ASSERT_EQ(listed(), expected) << "after removal " << n;
    }
    while (!expected.empty()) {
        removeFirst(expected[random() % expected.size()]);
        ASSERT_EQ(listed(), expected);
    }
    removeFirst(made.front()); // no longer listed: nothing changes
    EXPECT_EQ(object->instances.count, 0);
}

// A long list that loses its instances from the front (a room's end, a walk destroying in
// creation order) takes them out without its index; an order that later leaves the front
// builds the index from the list as it is then. Every order gives the list that taking each
// instance's first node out of a plain list gives, with instances listed twice among them.
TEST_F(InstanceBasics, LongObjectListsLosingTheirFrontKeepTheirOrder) {
    struct Order {
        const char* name;
        size_t fromFront; // removals of the front instance before the rest
        bool restShuffled; // the rest in any order (else from the front as well)
    };
    const Order orders[] = {
        {"from the front only", SIZE_MAX, false},
        {"from the front, then in any order", 50, true},
        {"in any order, then from the front", 0, true},
    };
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        const int32_t parent = AddObject();
        const int32_t o = AddObject(parent);
        CObject* object = Object_Find(o);
        std::vector<CInstance*> expected;
        for (int n = 0; n < 120; ++n)
            expected.push_back(Make(o));
        for (int n = 0; n < 120; n += 7) { // listed a second time, at the end
            object->AddInstance(expected[static_cast<size_t>(n)]);
            expected.push_back(expected[static_cast<size_t>(n)]);
        }
        const auto listed = [](const ObjectInstanceList& list) {
            std::vector<CInstance*> order;
            for (const ObjectInstanceNode* node = list.first; node != nullptr; node = node->next)
                order.push_back(node->instance);
            EXPECT_EQ(static_cast<int32_t>(order.size()), list.count);
            return order;
        };
        const auto remove = [&](CInstance* instance) {
            object->RemoveInstance(instance);
            expected.erase(std::find(expected.begin(), expected.end(), instance));
            ASSERT_EQ(listed(object->instances), expected);
            ASSERT_EQ(listed(object->familyInstances), expected);
            ASSERT_EQ(listed(Object_Find(parent)->familyInstances), expected);
        };
        for (size_t n = 0; n < order.fromFront && !expected.empty(); ++n)
            remove(expected.front());
        if (order.fromFront == SIZE_MAX) {
            EXPECT_EQ(object->instances.index, nullptr) << "no index for removals at the front";
            continue;
        }
        std::mt19937 random(11);
        for (int n = 0; order.restShuffled && n < 60; ++n)
            remove(expected[random() % expected.size()]);
        while (!expected.empty())
            remove(expected.front());
    }
}

// However an instance came into its object's lists (made in the room, listed later as a
// carried copy is, given its object with the lists), its end takes it out of all of them;
// one never listed (a creation code's stand-in) leaves a long list as it was, unsearched.
TEST_F(InstanceBasics, AnInstanceLeavesTheListsItJoinedHoweverItJoined) {
    enum class Joined { kMadeInRoom, kListedLater, kObjectAssigned, kNever };
    const std::pair<const char*, Joined> ways[] = {
        {"made in the room", Joined::kMadeInRoom},
        {"listed after it was made", Joined::kListedLater},
        {"given its object with the lists", Joined::kObjectAssigned},
        {"never listed", Joined::kNever},
    };
    for (const auto& [name, joined] : ways) {
        SCOPED_TRACE(name);
        const int32_t parent = AddObject();
        const int32_t o = AddObject(parent);
        CObject* object = Object_Find(o);
        std::vector<CInstance*> others;
        for (int n = 0; n < 40; ++n) // longer than a list searched from the front alone
            others.push_back(Make(o));
        CInstance* subject = nullptr;
        switch (joined) {
        case Joined::kMadeInRoom:
            subject = Make(o);
            break;
        case Joined::kListedLater:
            subject = new CInstance(0, 0, 900, o, false);
            object->AddInstance(subject);
            break;
        case Joined::kObjectAssigned:
            subject = new CInstance(0, 0, 900, -1, false);
            subject->AssignObject(o, true);
            break;
        case Joined::kNever:
            subject = new CInstance(0, 0, 900, o, false);
            break;
        }
        // Listed behind the others (when at all), so only a search finds it.
        if (joined == Joined::kMadeInRoom)
            room.DeleteInstance(subject);
        else
            delete subject;
        CObject* ancestor = Object_Find(parent);
        for (const ObjectInstanceList* list :
             {&object->instances, &object->familyInstances, &ancestor->familyInstances}) {
            std::vector<CInstance*> order;
            for (const ObjectInstanceNode* node = list->first; node != nullptr; node = node->next)
                order.push_back(node->instance);
            EXPECT_EQ(order, others);
        }
        if (joined == Joined::kNever) {
            EXPECT_EQ(object->instances.index, nullptr) << "nothing to search for";
        }
    }
}

TEST_F(InstanceBasics, ActivationChangesMoveInstancesBetweenTheRoomLists) {
    int32_t o = AddObject();
    CInstance* a = Make(o);
    CInstance* b = Make(o);
    a->deactivated = true;
    room.ApplyActivationChanges();
    EXPECT_EQ(room.active.count, 1);
    EXPECT_EQ(room.deactivated.first, a);
    EXPECT_EQ(Object_Find(o)->instances.count, 1);
    a->deactivated = false;
    room.ApplyActivationChanges();
    EXPECT_EQ(room.deactivated.count, 0);
    EXPECT_EQ(room.active.first, b);
    EXPECT_EQ(room.active.last, a);
    EXPECT_EQ(Object_Find(o)->instances.count, 2);
}

TEST_F(InstanceBasics, InstanceIdHashFindsIteratesAndDeletes) {
    int32_t o = AddObject();
    std::vector<CInstance*> made;
    // Ids 512 apart share a bucket; insertion appends to the bucket's tail.
    for (int32_t id : {1000, 1000 + 512, 1001, 1000 + 1024}) {
        auto* i = new CInstance(0, 0, id, o, false);
        InstanceHash_Insert(id, i);
        made.push_back(i);
    }
    EXPECT_EQ(Instance_Find(1512), made[1]);
    EXPECT_EQ(Instance_Find(-5), nullptr);
    EXPECT_EQ(Instance_Find(4), nullptr);
    InstanceHashIterator it;
    std::vector<int32_t> ids;
    for (CInstance* i = InstanceHash_First(&it); i != nullptr; i = InstanceHash_Next(&it))
        ids.push_back(i->id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1000, 1512, 2024, 1001}));
    EXPECT_TRUE(InstanceHash_Delete(1512));
    EXPECT_FALSE(InstanceHash_Delete(1512));
    EXPECT_EQ(Instance_Find(2024), made[3]);
    delete made[1];
    EXPECT_TRUE(InstanceHash_Remove(1001, 1));
    EXPECT_EQ(InstanceHash_Count(), 2);
    Instance_DeleteAll();
    EXPECT_EQ(InstanceHash_Count(), 0);
    EXPECT_EQ(Instance_Find(1000), nullptr);
}

// A room that keeps growing: the pool's chunks pass a megabyte and a helper makes their
// pages resident ahead of the instances, while instances are made in them. Every instance
// keeps its own fields and slots, none shares a byte with another, and destroyed ones hand
// their blocks on to later ones that start clean.
TEST_F(InstanceBasics, ManyInstancesMadeInPreparedChunksKeepTheirOwnBytes) {
    QFObjectBase_SetInstanceSlotCount(6);
    int32_t o = AddObject();
    std::vector<CInstance*> made;
    for (int32_t k = 0; k < 30000; ++k) {
        CInstance* i = room.AddInstance(static_cast<float>(k % 1000), static_cast<float>(k), o);
        ASSERT_EQ(i->slots[5].Kind(), VALUE_UNSET);
        i->slots[0] = RValue_Real(k);
        i->slots[5] = RValue_Real(-k);
        made.push_back(i);
        if (k % 10 == 9) { // one in ten destroyed at once: its block is reused
            room.DeleteInstance(made[made.size() - 2]);
            made.erase(made.end() - 2);
        }
    }
    for (CInstance* i : made) {
        const int32_t k = static_cast<int32_t>(i->y);
        ASSERT_EQ(i->x, static_cast<float>(k % 1000));
        ASSERT_EQ(i->slots[0].val, k);
        ASSERT_EQ(i->slots[5].val, -k);
        ASSERT_EQ(i->slots[3].Kind(), VALUE_UNSET);
        ASSERT_EQ(Instance_Find(i->id), i);
    }
    EXPECT_EQ(room.active.count, static_cast<int32_t>(made.size()));
}

// Deleting an instance's own entry: the chain of its bucket is searched from the nearer
// end by id, whatever order the ids were inserted in; another instance under the same id
// keeps its entry, and an instance not in the hash deletes nothing.
TEST_F(InstanceBasics, InstanceIdHashDeletesTheInstancesOwnEntry) {
    int32_t o = AddObject();
    // One bucket (ids 512 apart), inserted out of id order; 3560 is held twice.
    const std::vector<int32_t> ids = {1000, 6120, 1512, 9192, 2024, 3560, 8168, 3560, 4584};
    std::vector<CInstance*> made;
    for (int32_t id : ids) {
        made.push_back(new CInstance(0, 0, id, o, false));
        InstanceHash_Insert(id, made.back());
    }
    CInstance* stranger = new CInstance(0, 0, 1000, o, false);
    EXPECT_FALSE(InstanceHash_Delete(1000, stranger));
    EXPECT_FALSE(InstanceHash_Delete(77, made[0]));
    // The chain's tail, its head, an id nearer the tail placed before smaller ones, the
    // second holder of 3560 (the first is still found), one in the middle, the last.
    std::vector<bool> gone(ids.size(), false);
    for (size_t k : {8u, 0u, 3u, 7u, 2u, 5u, 1u, 6u, 4u}) {
        SCOPED_TRACE(ids[k]);
        ASSERT_TRUE(InstanceHash_Delete(ids[k], made[k]));
        EXPECT_FALSE(InstanceHash_Delete(ids[k], made[k]));
        gone[k] = true;
        // What is left: each instance found under its id (the earlier holder of an id
        // first), in insertion order through the iterator.
        std::vector<CInstance*> left;
        for (size_t j = 0; j < ids.size(); ++j)
            if (!gone[j]) left.push_back(made[j]);
        EXPECT_EQ(InstanceHash_Count(), static_cast<int32_t>(left.size()));
        for (size_t j = 0; j < ids.size(); ++j) {
            CInstance* first = nullptr;
            for (size_t f = 0; f < ids.size() && first == nullptr; ++f)
                if (!gone[f] && ids[f] == ids[j]) first = made[f];
            EXPECT_EQ(Instance_Find(ids[j]), first);
        }
        InstanceHashIterator it;
        std::vector<CInstance*> listed;
        for (CInstance* i = InstanceHash_First(&it); i != nullptr; i = InstanceHash_Next(&it))
            listed.push_back(i);
        EXPECT_EQ(listed, left);
    }
    for (CInstance* i : made)
        delete i;
    delete stranger;
}

// The vertices of the body's only fixture, sorted.
static std::vector<std::pair<float, float>> BodyPolygon(CInstance* i) {
    std::vector<std::pair<float, float>> points;
    b2Fixture* f = i->physicsBody->body->GetFixtureList();
    if (f == nullptr || f->GetType() != b2Shape::e_polygon) return points;
    auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
    for (int32_t v = 0; v < polygon->m_count; ++v)
        points.emplace_back(polygon->m_vertices[v].x, polygon->m_vertices[v].y);
    std::sort(points.begin(), points.end());
    return points;
}

TEST_F(InstanceBasics, PhysicsBodiesFollowTheObjectsShape) {
    room.physicsWorld = new CPhysicsWorld(0.5f, 30);
    int32_t sprite = AddSprite(Box16x8(0, 0));
    int32_t box = AddObject(-1, sprite);
    CObject* b = Object_Find(box);
    b->usesPhysics = true;
    b->shape = 1;
    b->density = 0.75f;
    float square[] = {0, 0, 4, 0, 4, 2};
    b->pointCount = 3;
    b->points =
        static_cast<float*>(MemoryManager::Alloc(sizeof(square), __FILE__, __LINE__, false));
    std::copy(std::begin(square), std::end(square), b->points);

    CInstance* i = Make(box);
    ASSERT_NE(i->physicsBody, nullptr);
    using Points = std::vector<std::pair<float, float>>;
    EXPECT_EQ(BodyPolygon(i), (Points{{0, 0}, {2, 0}, {2, 1}}));
    EXPECT_EQ(i->physicsBody->body->GetFixtureList()->GetDensity(), 0.75f);
    EXPECT_EQ(i->physicsBody->body->GetType(), b2_dynamicBody);

    // A mirrored instance keeps the winding: its points are added in reverse.
    i->SetImageXScale(-1);
    i->RebuildPhysicsBody(&room);
    ASSERT_NE(i->physicsBody, nullptr);
    EXPECT_EQ(BodyPolygon(i), (Points{{-2, 0}, {-2, 1}, {0, 0}}));
    EXPECT_EQ(room.physicsWorld->world->GetBodyCount(), 1) << "the old body is gone";

    // Circles: point 0 the centre, point 1 the rim.
    b->shape = 0;
    i->SetImageXScale(2);
    i->SetImageYScale(2);
    i->RebuildPhysicsBody(&room);
    b2Fixture* circle = i->physicsBody->body->GetFixtureList();
    ASSERT_EQ(circle->GetType(), b2Shape::e_circle);
    EXPECT_EQ(circle->GetShape()->m_radius, 4.0f); // 4 * 0.5 * 2
    EXPECT_EQ(i->physicsBody->offsetX, 0.0f);
    EXPECT_EQ(room.physicsWorld->world->GetBodyCount(), 1);
}
