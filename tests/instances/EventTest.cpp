// Objects, event lookup with inheritance, dispatch with the current-event values, nesting,
// the room-change rule, timeline moments and the per-event object lists.
#include "InstanceFixture.h"

#include "Code/Code_Console.h"
#include "Code/Code_ErrorContext.h"
#include "Code/Code_Function.h"
#include "Function/Function_Room.h"
#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_RoomDraw.h"
#include "Object/Object_Event.h"
#include "Object/Object_Lists.h"
#include "Run/Run_Command.h"
#include "Timeline/Timeline_Main.h"
#include "host/display/message_box.h"
#include "support/BuiltinByName.h"
#include "support/ChildProcess.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks which object's event an instance runs and what is in place while it runs. A lookup goes
// from the instance's object up through its parents, and the owner found is published in
// event_object, with event_type and event_number, until the event ends and the old values return.
// The hook and Fixture_Log show what ran. Other tests compare faster paths, such as kept lookups
// and the per-event object lists, with the plain lookup. Changes to parents or events take effect
// on links and lists only once these are rebuilt, so the order of set-up, linking and building
// matters.
class Events : public InstanceTest {};

// Copies the list, so the result stays valid when the lists are built again. The type must be one
// that has lists, since ObjectLists_Get gives null for others.
std::vector<int32_t> Listed(int32_t type, int32_t subtype) {
    const ObjectEventList* list = ObjectLists_Get(type, subtype);
    return std::vector<int32_t>(list->objects, list->objects + list->count);
}

// Calls a registered object built-in with real arguments.
void CallObjectBuiltin(const char* name, std::initializer_list<double> args) {
    int id = -1;
    // The object group is registered on first use. Later calls find the name and skip it, so the
    // group is not registered twice.
    if (!Function_Find(name, &id)) InitObjectFunctions();
    std::vector<RValue> values;
    for (double a : args)
        values.push_back(RValue_Real(a));
    RValue result = CallBuiltinByName(name, values);
    // The result belongs to the caller, even when it is not looked at.
    RValue_Release(result);
}

// The objects of a walk, by their offset from the first: R has the event, M inherits it
// from R, L from R two levels up, N has none, S has its own, X's parent N has none, and E's
// event without code falls through to R.
enum WalkObject : int32_t { kR, kM, kL, kN, kS, kX, kE, kWalkObjects };

// What the hook does when the instance at `at` runs its event.
enum class MidWalk {
    kNothing,
    kChangeNext,  // the next instance becomes an S (instance_change, pending lists)
    kParentMToS,  // object_set_parent(M, S)
    kUnparentL,   // object_set_parent(L, -1)
    kDeleteR,     // object_delete(R)
    kDestroyNext, // the next instance is marked (its event still runs when called)
};

struct WalkCase {
    const char* name;
    std::vector<int32_t> objects; // the walk's instances, by object
    MidWalk action;
    // Position in the walk whose event performs the action. If nothing runs at that position, the
    // action does not happen.
    int32_t at;
    // Per instance in walk order: '-' when nothing ran, else the owner's letter.
    const char* expected;
};

} // namespace

// One lookup per object kept over a walk gives what a lookup per instance gives, with
// inherited events, objects without the event, and instances and parents changed, and an
// owner deleted, between two instances of the walk.
TEST_F(Events, AKeptLookupRunsWhatALookupPerInstanceRuns) {
    // In the first case L finds R's event by way of M, N and its child X find nothing, and E
    // passes over its own codeless event to R's. In "instance changed" the second R runs as an S,
    // and the third must run R's event again, so a kept result has to notice both switches. When
    // M's parent becomes S, L follows because its chain goes through M. When R is deleted at
    // position 1, its heirs have nothing left to run.
    const std::vector<WalkCase> cases = {
        {"own, inherited, two up, none",
         {kR, kR, kM, kM, kL, kN, kL, kS, kX, kE, kR},
         MidWalk::kNothing,
         0,
         "RRRRR-RS-RR"},
        {"instance changed", {kR, kR, kR, kM, kM}, MidWalk::kChangeNext, 0, "RSRRR"},
        {"instance changed to the same run", {kS, kR, kS}, MidWalk::kChangeNext, 0, "SSS"},
        {"parent changed", {kM, kM, kL, kL, kR}, MidWalk::kParentMToS, 0, "RSSSR"},
        {"parent removed", {kL, kL, kM}, MidWalk::kUnparentL, 0, "R-R"},
        {"owner deleted", {kL, kM, kM, kL, kL, kE, kE, kR, kR}, MidWalk::kDeleteR, 1, "RR-------"},
        {"instance destroyed", {kR, kR, kR}, MidWalk::kDestroyNext, 0, "RRR"},
    };
    for (const WalkCase& c : cases) {
        std::string results[2];
        for (int keep = 0; keep < 2; ++keep) {
            // Both passes add their own seven objects, so parents changed or owners deleted in the
            // first pass do not reach the second.
            int32_t base = Object_Count;
            // Adding in enum order makes the object with offset o get index base + o. The parents
            // of M, L, X and E have smaller offsets, so they already exist when they are named.
            for (int32_t o = 0; o < kWalkObjects; ++o)
                AddObject(o == kM   ? base + kR
                          : o == kL ? base + kM
                          : o == kX ? base + kN
                          : o == kE ? base + kR
                                    : -1);
            AddEvent(base + kR, EVENT_OTHER, 10, kCodeHook);
            AddEvent(base + kS, EVENT_OTHER, 10, kCodeHook);
            // Code -1 makes an event that exists but has nothing to run, so the lookup goes on to
            // the parent.
            AddEvent(base + kE, EVENT_OTHER, 10, -1);
            std::vector<CInstance*> walk;
            for (int32_t o : c.objects)
                walk.push_back(Make(base + o));
            std::string& ran = results[keep];
            // Starts as all dashes, and the hook overwrites the position whose event ran.
            ran.assign(walk.size(), '-');
            size_t position = 0;
            Fixture_Hook = [&](CInstance* self, CInstance*) {
                // Catches an event run for the wrong instance, which the letters alone would not
                // show.
                ASSERT_EQ(self, walk[position]);
                // The letter names the owner of the event and not the object of the instance: an L
                // that runs R's event gives R.
                ran[position] = "RMLNSXE"[event_object - base];
                if (static_cast<int32_t>(position) != c.at) return;
                switch (c.action) {
                case MidWalk::kNothing:
                    break;
                case MidWalk::kChangeNext:
                    // The change takes effect for lookups at once, while the move between object
                    // lists stays pending. The position after c.at must exist.
                    walk[position + 1]->SetObjectIndex(base + kS);
                    break;
                case MidWalk::kParentMToS:
                    CallObjectBuiltin("object_set_parent", {double(base + kM), double(base + kS)});
                    break;
                case MidWalk::kUnparentL:
                    CallObjectBuiltin("object_set_parent", {double(base + kL), -1.0});
                    break;
                case MidWalk::kDeleteR:
                    CallObjectBuiltin("object_delete", {double(base + kR)});
                    break;
                case MidWalk::kDestroyNext:
                    // Marking alone does not stop a direct call. Walks that should skip marked
                    // instances have to check that themselves.
                    walk[position + 1]->marked = true;
                    break;
                }
            };
            // Starts empty for the walk and is handed to the calls one after another, which is
            // what lets one lookup serve several instances.
            KeptEvent kept;
            for (position = 0; position < walk.size(); ++position) {
                bool expectRun = c.expected[position] != '-';
                // Both paths must also return the same answer, true where an event ran and false
                // where the position keeps its dash.
                bool result = keep != 0 ? Instance_PerformKept(walk[position], walk[position], kept,
                                                               EVENT_OTHER, 10)
                                        : Instance_PerformEvent(walk[position], walk[position],
                                                                EVENT_OTHER, 10);
                EXPECT_EQ(result, expectRun) << c.name << " at " << position;
            }
            // The hook refers to locals of this pass, so it must not outlive them.
            Fixture_Hook = nullptr;
            // No pending pass runs here. The queued changes are dropped so that they do not reach
            // the next pass.
            Instance_ChangedObjectList.count = 0;
            Instance_DepthChangedList.count = 0;
        }
        EXPECT_EQ(results[0], c.expected) << c.name << ": a lookup per instance";
        EXPECT_EQ(results[1], c.expected) << c.name << ": the kept lookup";
    }
}

// The draw walk asks whether each instance's record has the event and runs it from one
// lookup: instances without a record, of a changed object or of a deleted owner draw as a
// lookup per instance does.
TEST_F(Events, TheDrawWalkAsksAndRunsFromOneLookup) {
    int32_t root = AddObject();
    int32_t mid = AddObject(root);
    int32_t leaf = AddObject(mid);
    int32_t none = AddObject();
    int32_t own = AddObject();
    AddEvent(root, EVENT_DRAW, 64, kCodeHook);
    AddEvent(own, EVENT_DRAW, 64, kCodeHook);
    // The room walk goes from the last instance to the first.
    std::vector<CInstance*> made;
    // Positions 0 to 6 hold own, leaf, none, mid, leaf, leaf and root. The walk starts at the end,
    // so made[5] runs before made[4], and made[3] before made[1].
    for (int32_t o : {own, leaf, none, mid, leaf, leaf, root})
        made.push_back(Make(o));
    // Made without an object: index 0 (the root's) but no record, so nothing runs.
    CInstance* lost = Make(-1);
    // The case needs the root at index 0: looking up the event by index would find the root's,
    // while the missing record means there is nothing to run.
    ASSERT_EQ(lost->objectIndex, root);
    ASSERT_EQ(lost->object, nullptr);
    // Set by hand, so that the instance is not skipped for being invisible and the missing record
    // is what decides.
    lost->visible = true;
    std::vector<std::string> seen;
    Fixture_Hook = [&](CInstance* self, CInstance*) {
        seen.push_back(std::to_string(self->objectIndex) + "/" + std::to_string(event_object));
        // Changes an instance the walk has not reached yet, after the lookup for leaf was made.
        if (self == made[5]) made[4]->SetObjectIndex(own);
        // Cuts leaf off from the root's event. The leaf at made[1] comes later and must draw
        // nothing, even though earlier leaves did.
        if (self == made[3]) CallObjectBuiltin("object_set_parent", {double(leaf), -1.0});
    };
    const int32_t rect[4] = {0, 0, 100, 100};
    Room_PerformDrawEvent(rect, EVENT_DRAW, 64);
    auto entry = [](int32_t object, int32_t owner) {
        return std::to_string(object) + "/" + std::to_string(owner);
    };
    // From the end: lost runs nothing, root and leaf run the root's event, made[4] runs as own,
    // mid still inherits, none and the unparented leaf are silent, and own closes the walk.
    EXPECT_EQ(seen, (std::vector<std::string>{entry(root, root), entry(leaf, root), entry(own, own),
                                              entry(mid, root), entry(own, own)}));
    Fixture_Hook = nullptr;
    Instance_ChangedObjectList.count = 0;
    Instance_DepthChangedList.count = 0;
}

TEST_F(Events, ChildRunsItsNearestParentsEventAsThatParent) {
    int32_t grand = AddObject();
    int32_t parent = AddObject(grand);
    int32_t child = AddObject(parent);
    AddEvent(grand, EVENT_STEP, 0, kCodeA);
    AddEvent(parent, EVENT_STEP, 0, kCodeB);
    CInstance* i = Make(child);
    // Odd values that no event here uses, so the checks below can tell that they were put back.
    event_object = 41;
    event_type = 42;
    event_number = 43;
    EXPECT_TRUE(Instance_PerformEvent(i, i, EVENT_STEP, 0));
    // Neither a missing subtype nor a missing self is an error. Both return false and leave the
    // log alone.
    EXPECT_FALSE(Instance_PerformEvent(i, i, EVENT_STEP, 1));
    EXPECT_FALSE(Instance_PerformEvent(nullptr, i, EVENT_STEP, 0));
    ASSERT_EQ(Fixture_Log.size(), 1u);
    // Grand, parent and child have indices 0, 1 and 2. The 1 shows that the nearest owner ran and
    // that event_object names it and not the child.
    EXPECT_EQ(Fixture_Log[0], "B:" + std::to_string(i->id) + ":1/3/0");
    EXPECT_EQ(event_object, 41);
    EXPECT_EQ(event_type, 42);
    EXPECT_EQ(event_number, 43);
    int32_t owner = -1;
    EXPECT_NE(Object_FindEvent(child, EVENT_STEP, 0, &owner), nullptr);
    EXPECT_EQ(owner, parent);
    // HasEvent counts inherited events, since the child has no step event of its own.
    EXPECT_TRUE(Object_Find(child)->HasEvent(EVENT_STEP, 0));
    EXPECT_FALSE(Object_Find(child)->HasEvent(EVENT_DRAW, 0));
}

TEST_F(Events, AnEventWithoutCodeFallsThroughButAnEmptyEventBlocks) {
    int32_t parent = AddObject();
    int32_t silent = AddObject(parent);
    int32_t codeless = AddObject(parent);
    AddEvent(parent, EVENT_OTHER, 10, kCodeA);
    AddEvent(silent, EVENT_OTHER, 10, kCodeEmpty);
    AddEvent(codeless, EVENT_OTHER, 10, -1);
    CInstance* s = Make(silent);
    CInstance* c = Make(codeless);
    // True means that an event was found and performed, even if its code did nothing.
    EXPECT_TRUE(Instance_PerformEvent(s, s, EVENT_OTHER, 10));
    EXPECT_TRUE(Fixture_Log.empty()) << "the child's empty event hides the parent's";
    // Code -1 is treated as no event, so the search reaches the parent. The empty code above is an
    // event and stops it.
    EXPECT_TRUE(Instance_PerformEvent(c, c, EVENT_OTHER, 10));
    ASSERT_EQ(Fixture_Log.size(), 1u);
    EXPECT_EQ(Fixture_Log[0].substr(0, 2), "A:");
}

TEST_F(Events, CollisionsSearchTheOwnChainBeforeTheOtherObjectsParents) {
    int32_t aParent = AddObject();
    int32_t a = AddObject(aParent);
    int32_t bParent = AddObject();
    int32_t b = AddObject(bParent);
    int32_t c = AddObject(bParent);
    // Two events could serve a meeting of a and b: a's own with b's parent, and the one a inherits
    // with b itself.
    AddEvent(a, EVENT_COLLISION, bParent, kCodeA);
    AddEvent(aParent, EVENT_COLLISION, b, kCodeB);
    int32_t owner = -1;
    // The search takes b first and tries a and then aParent, and only then moves on to bParent.
    // Searching by object first would have stopped at a's event.
    CEvent* found = Object_FindEvent(a, EVENT_COLLISION, b, &owner);
    EXPECT_EQ(owner, aParent) << "the parent's event with B itself wins over A's event with P";
    EXPECT_EQ(found, Object_Find(aParent)->GetOwnEvent(EVENT_COLLISION, b));
    // No event in a's chain names c, so the search repeats with c's parent and finds a's own
    // event.
    found = Object_FindEvent(a, EVENT_COLLISION, c, &owner);
    EXPECT_EQ(owner, a) << "A's event with P covers P's other children";
    // aParent has an event with b only. Its child's event with bParent is not visible from the
    // parent.
    EXPECT_EQ(Object_FindEvent(aParent, EVENT_COLLISION, c, &owner), nullptr);
    EXPECT_EQ(Object_GetEvent(Object_Find(a), EVENT_COLLISION, c), found);
}

TEST_F(Events, ArgumentRelativeStartsFalseAndIsPutBack) {
    int32_t o = AddObject();
    AddEvent(o, EVENT_CREATE, 0, kCodeHook);
    // Starts true, so the check also fails if the hook never ran.
    bool seen = true;
    Fixture_Hook = [&](CInstance*, CInstance*) { seen = argument_relative; };
    argument_relative = true;
    CInstance* i = Make(o);
    Instance_PerformEvent(i, i, EVENT_CREATE, 0);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(argument_relative);
    argument_relative = false;
}

TEST_F(Events, NestedEventsAreLimitedToThirtyTwo) {
    int32_t o = AddObject();
    AddEvent(o, EVENT_OTHER, 10, kCodeHook);
    CInstance* i = Make(o);
    // Run in a child process, so the fatal report and the state it leaves do not touch the
    // following tests, and the output can be read back.
    ChildResult child = RunInChild([&] {
        // A fatal report would otherwise try to open a box.
        MessageBox_SetBackend(&NullMessageBoxBackend);
        int deepest = 0;
        Fixture_Hook = [&](CInstance* self, CInstance*) {
            if (Event_Depth() > deepest) deepest = Event_Depth();
            // The event starts itself without end. At depth 32 the next call is refused with a
            // report, and the calls then return one by one.
            PerformEvent(self, self, self->objectIndex, EVENT_OTHER, 10);
        };
        event_type = 5;
        event_number = 6;
        event_object = 7;
        PerformEvent(i, i, o, EVENT_OTHER, 10);
        std::printf("deepest %d depth %d values %d %d %d\n", deepest, Event_Depth(), event_type,
                    event_number, event_object);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("PerformEvent recursion depth failure - check for infinite loops, "
                                "check objects for parenting"),
              std::string::npos)
        << child.output;
    // Depth 0 and the values 5, 6, 7 show that all nested calls restored what they had saved, the
    // refused one included.
    EXPECT_NE(child.output.find("deepest 32 depth 0 values 5 6 7"), std::string::npos)
        << child.output;
}

// A bad type or a negative number is a fatal report that ends the game at the next frame
// boundary; the call itself finds no event and the process goes on.
TEST_F(Events, InvalidEventArgumentIsAFatalReportAndFindsNothing) {
    int32_t o = AddObject();
    ChildResult child = RunInChild([&] {
        MessageBox_SetBackend(&NullMessageBoxBackend);
        // Types go from 0 to 11, so 12 and -1 are just outside. The third pair has a good type and
        // a negative number. Exit code 3 tells a wrongly found event from a crash.
        for (auto [type, number] : {std::pair{12, 0}, std::pair{-1, 0}, std::pair{3, -1}})
            if (Object_Find(o)->GetOwnEvent(type, number) != nullptr) std::exit(3);
        // Printed by the child, since its copy of New_Room is lost when it ends.
        std::printf("went on %d\n", New_Room);
        std::exit(0);
    });
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("Invalid event argument"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("went on -400"), std::string::npos) << child.output;
}

// The create event is looked up once per object and kept: each new instance still runs the
// event its object has at that moment, after the event was given, replaced, left without
// code, or the parent link changed, with instances of another object made in between.
TEST_F(Events, EachNewInstanceRunsTheCreateEventItsObjectHasThen) {
    const int32_t parent = AddObject();
    const int32_t o = AddObject(parent);
    const int32_t other = AddObject();
    AddEvent(parent, EVENT_CREATE, 0, kCodeA);
    AddEvent(other, EVENT_CREATE, 0, kCodeB);
    const auto setParent = [&](int32_t to) {
        CallObjectBuiltin("object_set_parent", {double(o), double(to)});
    };
    struct Step {
        const char* change;
        std::function<void()> apply;
        const char* ran; // "<entry>@<owner>", "-" for nothing
    };
    // The steps build on one another. The codeless event of the fourth step is still there in the
    // last two, which is why cutting the link leaves nothing to run and the new parent's event
    // shows through.
    const std::vector<Step> steps = {
        {"inherited from the parent", [] {}, "A@parent"},
        {"its own event given", [&] { AddEvent(o, EVENT_CREATE, 0, kCodeB); }, "B@o"},
        {"its own event replaced", [&] { AddEvent(o, EVENT_CREATE, 0, kCodeC); }, "C@o"},
        {"its own event left without code", [&] { AddEvent(o, EVENT_CREATE, 0, -1); }, "A@parent"},
        {"the parent link cut", [&] { setParent(-1); }, "-"},
        {"another parent", [&] { setParent(other); }, "B@other"},
    };
    const auto name = [&](int32_t owner) {
        return owner == parent ? "parent" : owner == o ? "o" : owner == other ? "other" : "?";
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        // The first round meets a lookup made before the change, the second one made after it.
        // Both must give the same event.
        for (int round = 0; round < 2; ++round) {
            Fixture_Log.clear();
            CInstance* made = Command_CreateInstance(o, 0, 0);
            ASSERT_NE(made, nullptr);
            EXPECT_TRUE(made->createPerformed);
            // Takes the letter and the owner out of an entry such as "A:7:0/0/0". The part after
            // the last colon is 0/0/0, and stoi stops at the slash, so the owner is object 0.
            const std::string ran = Fixture_Log.empty()
                                        ? "-"
                                        : Fixture_Log[0].substr(0, 1) + "@" +
                                              name(std::stoi(Fixture_Log[0].substr(
                                                  Fixture_Log[0].rfind(':') + 1)));
            EXPECT_EQ(ran, step.ran) << "instance " << round;
            Fixture_Log.clear();
            // Looks up a different object between the rounds, so a result kept for the last object
            // used must not be taken for o's.
            Command_CreateInstance(other, 0, 0);
            EXPECT_EQ(Fixture_Log.size(), 1u) << "the other object's own event";
        }
    }
}

TEST_F(Events, WhileARoomChangeIsPendingOnlyPersistentOnesGetCoreEvents) {
    int32_t plain = AddObject();
    int32_t kept = AddObject(-1, -1, 0, kObjectVisible | kObjectPersistent);
    for (int32_t o : {plain, kept}) {
        AddEvent(o, EVENT_STEP, 0, kCodeA);
        AddEvent(o, EVENT_DESTROY, 0, kCodeB);
    }
    CInstance* p = Make(plain);
    CInstance* k = Make(kept);
    // Any number but -1 is a pending request, and the room need not exist for this rule.
    New_Room = 3;
    EXPECT_FALSE(Instance_PerformEvent(p, p, EVENT_STEP, 0));
    // Being persistent does not help with a step event. The exception covers the destroy event,
    // tried next.
    EXPECT_FALSE(Instance_PerformEvent(k, k, EVENT_STEP, 0));
    EXPECT_TRUE(Instance_PerformEvent(k, k, EVENT_DESTROY, 0));
    EXPECT_FALSE(Instance_PerformEvent(p, p, EVENT_DESTROY, 0));
    // A persistent room keeps its instances, so now the plain one gets its destroy event as well.
    room.persistent = true;
    EXPECT_TRUE(Instance_PerformEvent(p, p, EVENT_DESTROY, 0));
    // Naming the object directly does not get round the rule.
    EXPECT_FALSE(Instance_PerformObjectEvent(p, p, plain, EVENT_STEP, 0));
    // The two entries are the destroy events of k and p. The refused calls logged nothing.
    EXPECT_EQ(Fixture_Log.size(), 2u);
    New_Room = -1;
}

TEST_F(Events, PerformEventAllSkipsMarkedAndDeactivatedAndStopsOnARoomChange) {
    int32_t o = AddObject();
    AddEvent(o, EVENT_OTHER, 4, kCodeHook);
    CInstance* a = Make(o);
    CInstance* b = Make(o);
    CInstance* c = Make(o);
    CInstance* d = Make(o);
    b->marked = true;
    c->deactivated = true;
    std::vector<int32_t> seen;
    Fixture_Hook = [&](CInstance* self, CInstance* other) {
        // Without a second instance involved, self is passed as other too.
        EXPECT_EQ(self, other);
        seen.push_back(self->id);
    };
    PerformEventAll(EVENT_OTHER, 4);
    // Only a and d are left, and they run in the order they were made.
    EXPECT_EQ(seen, (std::vector<int32_t>{a->id, d->id}));
    // With a room change pending the walk stops before the first instance.
    New_Room = 2;
    seen.clear();
    PerformEventAll(EVENT_OTHER, 4);
    EXPECT_TRUE(seen.empty());
    New_Room = -1;
}

TEST_F(Events, TimelineMomentsRunOnlyWhereThereIsAMoment) {
    TimeLine_Init();
    int32_t index = TimeLine_Add();
    TimeLine_Data(index)->InsertMoment(30, 12345); // a script that does not exist
    CInstance* i = Make(AddObject());
    event_type = 3;
    event_number = 4;
    event_object = 5;
    // The last argument is a position in the timeline's list of moments, so 0 is the inserted one
    // whatever its step is.
    Timeline_PerformMoment(i, i, index, 0);
    Timeline_PerformMoment(i, i, index, 1);     // no such moment
    Timeline_PerformMoment(i, i, index + 1, 0); // no such timeline
    // The three values must be back after a moment that was found and also after the two calls
    // that found nothing.
    EXPECT_EQ(event_type, 3);
    EXPECT_EQ(event_number, 4);
    EXPECT_EQ(event_object, 5);
    TimeLine_FreeAll();
}

TEST_F(Events, ObjectListsHoldOwnAndInheritedEventsInIndexOrder) {
    int32_t parent = AddObject();
    int32_t child = AddObject(parent);
    int32_t other = AddObject();
    AddEvent(parent, EVENT_STEP, 0, kCodeA);
    AddEvent(other, EVENT_STEP, 0, kCodeB);
    AddEvent(other, EVENT_ALARM, 12, kCodeB);
    AddEvent(child, EVENT_DRAW, 64, kCodeB);
    AddEvent(other, EVENT_CREATE, 0, -1);
    ObjectLists_Build();
    // The child has no step event but inherits one, so it is listed too. The order is by object
    // index and not by owner.
    EXPECT_EQ(Listed(EVENT_STEP, 0), (std::vector<int32_t>{parent, child, other}));
    EXPECT_EQ(Listed(EVENT_ALARM, 12), (std::vector<int32_t>{other}));
    EXPECT_TRUE(Listed(EVENT_CREATE, 0).empty()) << "an event without code is not listed";
    EXPECT_TRUE(Listed(EVENT_DRAW, 64).empty()) << "only draw subtype 0 is built";
    // Type 11 has a list that happens to be empty, while 12 is past the last type and gives null.
    // Callers have to tell the two apart.
    EXPECT_EQ(ObjectLists_Get(11, 0)->count, 0);
    EXPECT_EQ(ObjectLists_Get(12, 0), nullptr);
    // The draw walks skip the kinds no object has.
    EXPECT_TRUE(ObjectLists_DrawEventPresent(64));
    EXPECT_FALSE(ObjectLists_DrawEventPresent(0));
    EXPECT_FALSE(ObjectLists_DrawEventPresent(72));
    EXPECT_FALSE(ObjectLists_DrawEventPresent(-1));

    // Rebuilding keeps nothing stale.
    Object_Find(other)->eventTables[EVENT_STEP].events[0]->name = nullptr;
    Object_Find(child)->eventTables[EVENT_DRAW].events[64]->name = nullptr;
    ObjectLists_Build();
    EXPECT_EQ(Listed(EVENT_STEP, 0), (std::vector<int32_t>{parent, child}));
    EXPECT_FALSE(ObjectLists_DrawEventPresent(64));
    // Until the lists are built again every kind counts as present.
    ObjectLists_Free();
    EXPECT_TRUE(ObjectLists_DrawEventPresent(72));
}

TEST_F(Events, CollisionPairsAreListedOnce) {
    for (int n = 0; n < 8; ++n)
        AddObject();
    // The literal indices work because the eight objects are the first ones in the table.
    AddEvent(3, EVENT_COLLISION, 7, kCodeA);
    AddEvent(7, EVENT_COLLISION, 3, kCodeA);
    AddEvent(5, EVENT_COLLISION, 5, kCodeA);
    Object_Find(6)->parentIndex = 5; // 5's event with itself covers 6 too
    // The index was written directly, so the parent pointers must be linked again before the lists
    // are built.
    Object_LinkParents();
    ObjectLists_Build();
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t k = 0; k < ObjectLists_PairCount(); ++k)
        pairs.emplace_back(ObjectLists_Pairs()[k].first, ObjectLists_Pairs()[k].second);
    // Objects 3 and 7 name each other but give one pair. Object 6 inherits 5's event with itself,
    // which yields 5 with 6 and 6 with 6, and 6 with 5 is not added as a second entry.
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{3, 7}, {5, 5}, {5, 6}, {6, 6}}));
    EXPECT_EQ(ObjectLists_Pairs()[0].secondRecord, Object_Find(7));
}

// The lists and the pairs hold just what a lookup per object finds, over a forest of
// parents several levels deep (a cycle among them too), events with and without code, and
// collision events with other objects and with their ancestors.
TEST_F(Events, ObjectListsAndPairsHoldWhatALookupFinds) {
    constexpr int32_t kObjects = 40;
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    uint32_t state = 12345;
    auto next = [&state](uint32_t range) {
        // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a generator
        // repeat quickly, so they are shifted away before the remainder is taken.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % range;
    };
    // A parent is drawn from the indices below i, so this step alone makes no cycle. About two
    // objects in three get one, and object 0 does not.
    for (int32_t i = 0; i < kObjects; ++i)
        AddObject(i > 0 && next(3) != 0 ? static_cast<int32_t>(next(static_cast<uint32_t>(i))) : -1);
    Object_Find(2)->parentIndex = 39; // 39's chain comes back to 2
    Object_LinkParents();
    // Each row is a type and the highest subtype to use with it. A row added here also needs a
    // higher range in the draw of the kind.
    const int32_t kinds[][2] = {{EVENT_CREATE, 0}, {EVENT_STEP, 16}, {EVENT_ALARM, 12},
                                {EVENT_OTHER, 128}, {EVENT_KEYPRESS, 128}, {EVENT_DRAW, 0}};
    for (int n = 0; n < 200; ++n) {
        const auto& kind = kinds[next(6)];
        // The + 1 lets the highest subtype be drawn. C++ leaves the order of argument evaluation
        // open, so compilers may build different events, but the expectation is computed from the
        // same objects and holds either way.
        AddEvent(static_cast<int32_t>(next(kObjects)), kind[0],
                 static_cast<int32_t>(next(static_cast<uint32_t>(kind[1]) + 1)),
                 next(5) == 0 ? -1 : kCodeA);
    }
    for (int n = 0; n < 30; ++n)
        AddEvent(static_cast<int32_t>(next(kObjects)), EVENT_COLLISION,
                 static_cast<int32_t>(next(kObjects)), next(5) == 0 ? -1 : kCodeA);
    ObjectLists_Build();
    for (const auto& kind : kinds) {
        for (int32_t subtype = 0; subtype <= kind[1]; ++subtype) {
            std::vector<int32_t> found;
            // Looks up every object in index order, which is also the order the list must have.
            for (int32_t i = 0; i < kObjects; ++i)
                if (Object_GetEvent(Object_Find(i), kind[0], subtype) != nullptr) found.push_back(i);
            EXPECT_EQ(Listed(kind[0], subtype), found) << "type " << kind[0] << " subtype " << subtype;
        }
    }
    std::vector<std::pair<int32_t, int32_t>> expected, pairs;
    // A pair is taken when first met, in the order i then j, and skipped when it is there already
    // in either direction. The built pairs must match in order as well as in content.
    for (int32_t i = 0; i < kObjects; ++i)
        for (int32_t j = 0; j < kObjects; ++j)
            if (Object_GetEvent(Object_Find(i), EVENT_COLLISION, j) != nullptr &&
                std::find(expected.begin(), expected.end(), std::make_pair(j, i)) == expected.end() &&
                std::find(expected.begin(), expected.end(), std::make_pair(i, j)) == expected.end())
                expected.emplace_back(i, j);
    for (int32_t k = 0; k < ObjectLists_PairCount(); ++k)
        pairs.emplace_back(ObjectLists_Pairs()[k].first, ObjectLists_Pairs()[k].second);
    EXPECT_EQ(pairs, expected);
    // Keeps the comparison from passing on lists that are almost empty.
    EXPECT_GT(pairs.size(), 10u);
}

TEST_F(Events, ObjectTableGrowsAndNamesNewObjects) {
    // Moves the count up directly, so the next object gets index 300 without 300 objects being
    // made.
    Object_Count = 300;
    EXPECT_EQ(Object_Add(), 300);
    EXPECT_STREQ(Object_GetName(300), "__newobject300");
    EXPECT_EQ(Object_Count, 301);
    // Index 5 is below the count but has no object, and still gives a printable name.
    EXPECT_STREQ(Object_GetName(5), "<undefined>");
    EXPECT_EQ(Object_FindByName("__newobject300"), 300);

    // Objects beyond the first 512 indices are still found, in bucket order.
    Object_Count = 512;
    EXPECT_EQ(Object_Add(), 512);
    EXPECT_EQ(Object_Find(512)->index, 512);
    Object_Delete(300);
    EXPECT_FALSE(Object_Exists(300));
    // Deleting leaves the count alone, so index 300 is not given out again by the next add.
    EXPECT_EQ(Object_Count, 513);
}

TEST_F(Events, ParentLinksAndFamilyLists) {
    int32_t root = AddObject();
    int32_t mid = AddObject(root);
    int32_t leaf = AddObject(mid);
    // Neither 100000 nor 77 is an object, so both children end up without a parent instead of with
    // a bad pointer.
    int32_t orphan = AddObject(100000);
    int32_t lost = AddObject(77);
    EXPECT_TRUE(Object_Find(leaf)->IsDescendantOf(root));
    EXPECT_TRUE(Object_Find(leaf)->IsDescendantOf(mid));
    // An object is not its own descendant, so callers that mean "this object or a child" must test
    // equality too.
    EXPECT_FALSE(Object_Find(leaf)->IsDescendantOf(leaf));
    EXPECT_FALSE(Object_Find(root)->IsDescendantOf(mid));
    EXPECT_EQ(Object_Find(orphan)->parent, nullptr);
    EXPECT_EQ(Object_Find(lost)->parent, nullptr);
    CInstance* o = Make(orphan);
    // An object's family list holds its own instances as well as those of its descendants.
    EXPECT_EQ(Object_Find(orphan)->familyInstances.count, 1);
    CInstance* l = Make(leaf);
    EXPECT_EQ(Object_Find(root)->familyInstances.count, 1);
    EXPECT_EQ(Object_Find(root)->familyInstances.first->instance, l);
    (void)o;

    // Deleting an object takes its instances out of the ancestors' lists.
    Object_Delete(leaf);
    EXPECT_EQ(Object_Find(root)->familyInstances.count, 0);
    // The instance outlives its object and is left without a record, so code that walks instances
    // must expect null here.
    EXPECT_EQ(l->object, nullptr);

    // A parent cycle does not hang a walk.
    Object_Find(root)->parentIndex = mid;
    Object_LinkParents();
    // The object sought is not in the loop, so the walk has to end by its own limit and not by
    // finding it.
    EXPECT_FALSE(Object_Find(mid)->IsDescendantOf(orphan));
    EXPECT_EQ(Object_FindEvent(mid, EVENT_STEP, 0, nullptr), nullptr);
}

TEST_F(Events, ColourToDeviceWord) {
    // The colour has red in its low byte: 0x11 red, 0x22 green, 0x33 blue. The device word has
    // alpha on top and blue lowest, which reverses the three.
    EXPECT_EQ(Colour_ToARGB(0x00332211, 1.0f), 0xFF112233u);
    // Half of 255 is 127.5 and is cut to 127, which is 0x7F, not rounded up to 0x80.
    EXPECT_EQ(Colour_ToARGB(0x00FFFFFF, 0.5f), 0x7FFFFFFFu);
    // Alpha outside 0 to 1 is clamped before it is scaled, so 2 gives 0xFF and -1 gives 0 instead
    // of spilling into other bits.
    EXPECT_EQ(Colour_ToARGB(0, 2.0f), 0xFF000000u);
    EXPECT_EQ(Colour_ToARGB(0, -1.0f), 0x00000000u);
}
