// Object records read from the OBJT chunk: fields, sprite words, physics by format
// version, events bound to code entries, parents, and the table's order.
#include "GameDataFixture.h"

#include "Code/Code_Function.h"
#include "Object/Object_Class.h"
#include "Runner/Runner_GameData.h"

#include <string>
#include <vector>

namespace {

// Each test builds a small game in memory, changes its objects, turns it into file bytes with
// qfpack::Game_Write and loads those through LoadPasses. It then checks the loaded table through
// Object_Find and the functions around it, using EventOf to reach a single event. The
// CompiledGameInfo handed to LoadPasses decides whether events get code: tests that check code
// pass SmallGameInfo(), and the one that passes nullptr expects none. The loaded table is global,
// so each load is checked before the next one begins.
class ObjectTest : public GameDataTest {};

// Null stands for an unknown object, a subtype at or past the table's count, or a null stored in
// the slot. Only the upper end of subtype is checked and type is not checked at all, so callers
// must pass a type that eventTables holds.
const CEvent* EventOf(int32_t object, int type, int subtype) {
    const CObject* o = Object_Find(object);
    if (o == nullptr || subtype >= o->eventTables[type].count) return nullptr;
    return o->eventTables[type].events[subtype];
}

} // namespace

TEST_F(ObjectTest, FieldsEventsAndParentsOfTheSmallGame) {
    CompiledGameInfo info = SmallGameInfo();
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(SmallGame()), &info));
    ASSERT_EQ(Object_Count, 2);
    const CObject* parent = Object_Find(0);
    const CObject* child = Object_Find(1);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_STREQ(Object_GetName(1), "oChild");
    EXPECT_EQ(Object_FindByName("oParent"), 0);
    // The lookup is case-sensitive, and -1 is the answer for a name that is not found.
    EXPECT_EQ(Object_FindByName("oparent"), -1);
    EXPECT_EQ(child->parent, parent);
    EXPECT_EQ(child->parentIndex, 0);
    EXPECT_EQ(child->depth, -10);
    EXPECT_EQ(child->flags, kObjectSolid | kObjectVisible);
    EXPECT_EQ(child->spriteIndex, -1);

    // The code names checked below show the numbering: type 0 is create and type 3 is step, each
    // with subtype 0 here.
    const CEvent* create = EventOf(0, 0, 0);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create->code, nullptr);
    EXPECT_STREQ(create->name, "");
    EXPECT_EQ(create->code->index, 0);
    EXPECT_STREQ(create->code->name, "vtl_Object_oParent_Create_0");
    const CEvent* step = EventOf(1, 3, 0);
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->code->name, "vtl_Object_oChild_Step_0");
    EXPECT_EQ(EventOf(1, 0, 0), nullptr) << "the child's create is its parent's, not its own";
}

TEST_F(ObjectTest, EventsWithoutCodeTableOrCodeChunkHaveNoCode) {
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(SmallGame()), nullptr));
    const CEvent* create = EventOf(0, 0, 0);
    ASSERT_NE(create, nullptr);
    // The event record itself survives without code, so a reader of the table must test the code
    // pointer and not just the event pointer.
    EXPECT_EQ(create->code, nullptr);
    EXPECT_EQ(create->name, nullptr) << "counts as absent";
}

TEST_F(ObjectTest, SpriteWordsReadAsIndexesOrNone) {
    // 0x80000005 loses its top bit and becomes 5, but 0x90000003, which has bit 28 set as well, is
    // kept whole and comes out as a negative int32_t.
    const struct {
        uint32_t word;
        int32_t sprite;
    } cases[] = {{0xFFFFFFFFu, -1}, {0x80000005u, 5}, {7, 7}, {0x90000003u, static_cast<int32_t>(0x90000003u)}};
    qfpack::Game game = SmallGame();
    game.objects.clear();
    for (const auto& c : cases) {
        qfpack::Object o;
        // The name is taken from the size before the push, so object i is named "o" plus i and
        // belongs to cases[i].
        o.name = "o" + std::to_string(game.objects.size());
        o.spriteWord = c.word;
        game.objects.push_back(o);
    }
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Object_Find(static_cast<int32_t>(i))->spriteIndex, cases[i].sprite) << i;
}

TEST_F(ObjectTest, PhysicsBlockDependsOnTheFormatVersion) {
    // Version 5 comes before the physics block, 6 has the block without friction, awake and
    // kinematic, and 9 has those three as well.
    for (int version : {5, 6, 9}) {
        SCOPED_TRACE(version);
        qfpack::Game game = SmallGame();
        game.header.version = static_cast<uint8_t>(version);
        qfpack::Physics& p = game.objects[1].physics;
        p.uses = true;
        p.sensor = true;
        p.shape = 2;
        p.density = 2.5f;
        p.group = -3;
        // These last three values differ from the defaults expected below (0.2, true, false), so a
        // field that was not read can be told from one that was.
        p.friction = 0.75f;
        p.awake = false;
        p.kinematic = true;
        p.points = {{1, 2}, {3, 4}, {5, 6}};
        CompiledGameInfo info = SmallGameInfo();
        ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info)) << console.Main();
        const CObject* o = Object_Find(1);
        if (version < 6) {
            EXPECT_FALSE(o->usesPhysics);
            EXPECT_EQ(o->pointCount, 0);
        } else {
            EXPECT_TRUE(o->usesPhysics);
            EXPECT_TRUE(o->sensor);
            EXPECT_EQ(o->shape, 2);
            EXPECT_FLOAT_EQ(o->density, 2.5f);
            EXPECT_EQ(o->collisionGroup, -3);
            ASSERT_EQ(o->pointCount, 3);
            // Points are stored flat as x, y pairs: three points give six floats, and index 5 is
            // the y of the third.
            EXPECT_FLOAT_EQ(o->points[5], 6.0f);
        }
        EXPECT_FLOAT_EQ(o->friction, version >= 9 ? 0.75f : 0.2f);
        EXPECT_EQ(o->awake, version >= 9 ? false : true);
        EXPECT_EQ(o->kinematic, version >= 9);
        // Events are found after the physics block whatever its size.
        ASSERT_NE(EventOf(1, 3, 0), nullptr);
        EXPECT_STREQ(EventOf(1, 3, 0)->code->name, "vtl_Object_oChild_Step_0");
        // The next pass loads another game, so the functions of this one are released first.
        Function_FreeAll();
    }
}

TEST_F(ObjectTest, ParentsThatNameNoObjectAreNotLinked) {
    qfpack::Game game = SmallGame();
    game.objects[1].parent = 100000;
    qfpack::Object stray;
    stray.name = "oStray";
    stray.parent = 7;
    // SmallGame has two objects, so the stray gets index 2 and its parent 7 lies past the end of a
    // table of three.
    game.objects.push_back(stray);
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_EQ(Object_Find(1)->parent, nullptr);
    // The index stays as it was read even though no link was made; code that needs a real parent
    // must use the pointer.
    EXPECT_EQ(Object_Find(1)->parentIndex, 100000);
    EXPECT_EQ(Object_Find(2)->parent, nullptr);
}

TEST_F(ObjectTest, EmptySlotsAndEventSubtypesOfEveryType) {
    qfpack::Game game = SmallGame();
    qfpack::Object busy;
    busy.name = "oBusy";
    // Each triple is type, subtype and code index.
    busy.events = {{2, 12, 0}, {4, 1, 1}, {5, 37, 0}, {8, 0, 1}, {11, 3, 0}};
    qfpack::Object gone;
    gone.empty = true;
    // The empty slot goes first, so oBusy is found at index 1 only if empty slots keep their
    // place.
    game.objects = {gone, busy};
    CompiledGameInfo info = SmallGameInfo();
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game), &info));
    // Empty slots count towards Object_Count, so a walk up to it must also ask Object_Exists.
    EXPECT_EQ(Object_Count, 2);
    EXPECT_FALSE(Object_Exists(0));
    EXPECT_STREQ(Object_GetName(0), "<undefined>");
    for (auto [type, subtype] : {std::pair{2, 12}, {4, 1}, {5, 37}, {8, 0}, {11, 3}}) {
        const CEvent* e = EventOf(1, type, subtype);
        ASSERT_NE(e, nullptr) << type << "," << subtype;
        EXPECT_NE(e->code, nullptr);
    }
    // The table is sized by the highest subtype and not by the number of events: one event at
    // subtype 12 gives slots 0 to 12.
    EXPECT_EQ(Object_Find(1)->eventTables[2].count, 13);
}

TEST_F(ObjectTest, TableBeyond512ObjectsIsPreparedInBucketOrder) {
    qfpack::Game game = SmallGame();
    game.objects.clear();
    // 514 is two more than 512, so objects 512 and 513 share buckets with 0 and 1.
    for (int i = 0; i < 514; ++i) {
        qfpack::Object o;
        o.name = "o" + std::to_string(i);
        game.objects.push_back(o);
    }
    ASSERT_TRUE(LoadPasses(qfpack::Game_Write(game)));
    EXPECT_STREQ(Object_GetName(513), "o513");
    // The load's own output is dropped, because the text below must stand at the very start.
    console.Clear();
    ASSERT_TRUE(Object_Prepare());
    const std::string& out = console.Main();
    // Objects come out by index modulo 512: 0 and 512, then 1 and 513, then 2 alone. Searching
    // backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(out.rfind("Preparing 514 objects:\n\tObjects 0: o0\n\tObjects 512: o512\n"
                        "\tObjects 1: o1\n\tObjects 513: o513\n\tObjects 2: o2\n",
                        0),
              0u)
        << out.substr(0, 200);
}
