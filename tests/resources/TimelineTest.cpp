// Timelines: moment search around exact, between and outside times, insertion order and
// duplicates, moment and timeline deletion (with the list's renumbering), and the
// timeline_* built-ins.
#include "ResourceFixture.h"

#include "Code/Code_Function.h"
#include "Timeline/Timeline_Main.h"

#include <string>
#include <vector>

namespace {

class TimelineTest : public ResourceTest {
  protected:
    // A timeline with script moments at `times` (script i + 1 for the i-th time).
    static CTimeLine* WithMoments(std::initializer_list<int32_t> times) {
        // The timeline belongs to the global list, which TearDown frees, so tests must not delete
        // the returned pointer.
        CTimeLine* timeline = TimeLine_Data(TimeLine_Add());
        int32_t script = 1;
        // Scripts are numbered in the order the times are given, not in time order: {30, 10, 20}
        // puts script 2 at time 10.
        for (int32_t time : times)
            timeline->InsertMoment(time, script++);
        return timeline;
    }
    static std::vector<int32_t> Times(const CTimeLine* timeline) {
        std::vector<int32_t> times;
        for (int32_t i = 0; i < timeline->GetCount(); ++i)
            times.push_back(timeline->GetTime(i));
        return times;
    }
};

} // namespace

TEST_F(TimelineTest, MomentSearchAroundExactBetweenAndOutsideTimes) {
    CTimeLine* timeline = WithMoments({10, 20, 30});
    EXPECT_EQ(timeline->FindMoment(20), 1);
    EXPECT_EQ(timeline->FindMoment(25), -1);
    EXPECT_EQ(timeline->FindMoment(10), 0);
    // Next is the first moment at or after the position, and prev the last one at or before it. An
    // exact hit such as 20 gives 1 for both, while 20.5 gives 2 and 1. Past the end, next equals
    // the count: 31 gives 3 and 2. Before the start, prev is -1: -5 gives 0 and -1.
    const struct {
        double position;
        int32_t next, prev;
    } cases[] = {{20, 1, 1}, {20.5, 2, 1}, {31, 3, 2}, {-5, 0, -1}, {29.9, 2, 1},
                 {9, 0, -1}, {100, 3, 2},  {10, 0, 0}, {30, 2, 2},  {9.999, 0, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(timeline->FindNextMoment(c.position), c.next) << c.position;
        EXPECT_EQ(timeline->FindPrevMoment(c.position), c.prev) << c.position;
    }
    CTimeLine empty;
    EXPECT_EQ(empty.FindMoment(0), -1);
    // Next is again the count, here 0, so callers must compare it with GetCount before using it as
    // an index.
    EXPECT_EQ(empty.FindNextMoment(0), 0);
    EXPECT_EQ(empty.FindPrevMoment(0), -1);
}

TEST_F(TimelineTest, InsertionKeepsTimesAscendingAndOneMomentPerTime) {
    CTimeLine* timeline = WithMoments({30, 10, 20});
    EXPECT_EQ(Times(timeline), (std::vector<int32_t>{10, 20, 30}));
    // Scripts 1, 2, 3 went to times 30, 10, 20.
    EXPECT_EQ(timeline->GetEvent(0), TimeLine_ScriptEntry(2));
    EXPECT_EQ(timeline->GetEvent(2), TimeLine_ScriptEntry(1));
    EXPECT_TRUE(TimeLine_EntryIsScript(timeline->GetEvent(1)));
    EXPECT_EQ(TimeLine_EntryScript(timeline->GetEvent(1)), 3);

    // Time 20 already holds script 3, so script 9 is dropped and nothing is overwritten.
    timeline->InsertMoment(20, 9);
    EXPECT_EQ(timeline->GetCount(), 3) << "no second moment at a time";
    EXPECT_EQ(TimeLine_EntryScript(timeline->GetEvent(1)), 3) << "the first action stays";
    // One time goes before the first moment and one after the last. Negative times sort like any
    // others.
    timeline->InsertMoment(-4, 0);
    timeline->InsertMoment(40, 0);
    EXPECT_EQ(Times(timeline), (std::vector<int32_t>{-4, 10, 20, 30, 40}));
    // Five moments end at index 4. Reads outside the range give 0, which for GetTime looks the
    // same as a real moment at time 0.
    EXPECT_EQ(timeline->GetEvent(5), 0u);
    EXPECT_EQ(timeline->GetTime(-1), 0);
}

TEST_F(TimelineTest, DeletingAMoment) {
    CTimeLine* timeline = WithMoments({10, 20, 30});
    timeline->DeleteMoment(20);
    EXPECT_EQ(Times(timeline), (std::vector<int32_t>{10, 30}));
    // Events move along with their times: script 3 goes from index 2 to index 1 together with time
    // 30.
    EXPECT_EQ(TimeLine_EntryScript(timeline->GetEvent(1)), 3);
    // Deletion needs an exact time, so 25 removes neither neighbour.
    timeline->DeleteMoment(25);
    EXPECT_EQ(timeline->GetCount(), 2);
    timeline->Clear();
    EXPECT_EQ(timeline->GetCount(), 0);
    timeline->DeleteMoment(10);
    EXPECT_EQ(timeline->GetCount(), 0);
}

TEST_F(TimelineTest, DeletingATimelineRenumbersTheLaterOnes) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call("timeline_add").Real(), i);
    CTimeLine* last = TimeLine_Data(2);
    // Timeline 2 becomes number 1 but keeps its name, so the digit in "__newtimeline2" no longer
    // matches its number. The count stays 3, which makes the next addition number 3.
    EXPECT_EQ(Call("timeline_delete", 1).Real(), 1);
    EXPECT_EQ(TimeLine_Data(1), last);
    EXPECT_EQ(Call("timeline_name", 1).Text(), "__newtimeline2");
    EXPECT_EQ(Call("timeline_exists", 2).Real(), 0);
    EXPECT_EQ(Call("timeline_get_name", 2).Text(), "<undefined>");
    EXPECT_EQ(TimeLine_GetCount(), 3);
    EXPECT_EQ(TimeLine_Find("__newtimeline2"), 1);
    EXPECT_EQ(Call("timeline_add").Real(), 3);
    EXPECT_TRUE(TakeReports().empty());

    // The shift emptied slot 2, so this delete fails with 0 and one report. The earlier
    // TakeReports cleared the log, so the single entry must come from here.
    EXPECT_EQ(Call("timeline_delete", 2).Real(), 0);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Trying to delete non-existing timeline."), std::string::npos);
}

TEST_F(TimelineTest, MomentBuiltins) {
    int32_t t = static_cast<int32_t>(Call("timeline_add").Real());
    EXPECT_EQ(Call("timeline_size", t).Real(), 0);
    EXPECT_EQ(Call("timeline_max_moment", t).Real(), 0);
    for (int32_t time : {30, 10, 20})
        Call("timeline_moment_add_script", t, time, 4);
    // The repeated time 20 is ignored: the size stays 3 and the moment at index 1 keeps script 4.
    Call("timeline_moment_add_script", t, 20, 5);
    EXPECT_EQ(Call("timeline_size", t).Real(), 3);
    EXPECT_EQ(Call("timeline_max_moment", t).Real(), 30);
    EXPECT_EQ(TimeLine_EntryScript(TimeLine_Data(t)->GetEvent(1)), 4);

    EXPECT_TRUE(Call("timeline_moment_clear", t, 20).IsUndefined());
    EXPECT_EQ(Call("timeline_size", t).Real(), 2);
    // No moment lies at 21, so the size stays 2.
    Call("timeline_moment_clear", t, 21);
    EXPECT_EQ(Call("timeline_size", t).Real(), 2);
    EXPECT_TRUE(Call("timeline_clear", t).IsUndefined());
    EXPECT_EQ(Call("timeline_size", t).Real(), 0);

    EXPECT_TRUE(Call("timeline_moment_add", t, 10, 0).IsUndefined());
    // The deprecated call prints this line on the main console and adds no moment.
    EXPECT_EQ(TakeMainConsole(), "timeline_moment_add :: deprecated function\n");
    EXPECT_EQ(Call("timeline_size", t).Real(), 0);

    // A missing timeline: neutral results, no messages.
    EXPECT_EQ(Call("timeline_size", 5).Real(), -1);
    // A missing timeline gives -1, which sets it apart from an empty one, whose size and highest
    // moment are both 0.
    EXPECT_EQ(Call("timeline_max_moment", 5).Real(), -1);
    EXPECT_EQ(Call("timeline_exists", -1).Real(), 0);
    EXPECT_EQ(Call("timeline_name", 5).Text(), "<undefined>");
    EXPECT_TRUE(Call("timeline_moment_add_script", 5, 1, 1).IsUndefined());
    EXPECT_TRUE(Call("timeline_moment_clear", 5, 1).IsUndefined());
    EXPECT_TRUE(Call("timeline_clear", 5).IsUndefined());
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(TimelineTest, RegisteredInTheirOrder) {
    // The path family comes first in the fixture's registry.
    int first = Function_Count() - 11;
    const char* const order[] = {
        "timeline_name",  "timeline_exists",     "timeline_get_name",
        "timeline_add",   "timeline_delete",     "timeline_moment_clear",
        "timeline_clear", "timeline_moment_add", "timeline_moment_add_script",
        "timeline_size",  "timeline_max_moment"};
    // Argument counts, matched by position with the names in order.
    const int counts[] = {1, 1, 1, 0, 1, 2, 1, 3, 3, 1, 1};
    for (int i = 0; i < 11; ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        // No expected count is -2, so an entry that Function_GetInfo leaves unfilled fails the
        // comparison.
        int argCount = -2;
        bool flag = true;
        Function_GetInfo(first + i, &name, &routine, &argCount, &flag);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, order[i]);
        EXPECT_EQ(argCount, counts[i]) << order[i];
    }
}
