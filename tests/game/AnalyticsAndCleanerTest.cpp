// The analytics hit scripts (their only visible effect is the report of a bad value), the
// "#" splitter of sentence texts, and the memory cleaner's binding.
#include "SlotGame.h"

using namespace vtl;

namespace {

const Var _memtrim("_memtrim"), _memtrim_get_mem("_memtrim_get_mem");

using Analytics = SlotGame;

TEST_F(Analytics, OnlyAValueThatIsNeitherANumberNorUndefinedIsReported) {
    struct Case {
        Value value;
        Value label;
        size_t reports;
    };
    const Case cases[] = {
        {Value(5), Value("undefined"), 0},
        {Value("undefined"), Value("undefined"), 0},
        {Value(2.5), Value("a label"), 0},
        {Value("5"), Value("undefined"), 1}, // the text of a number is no number
        {Value("undefined"), Value("a label"), 0},
    };
    for (const Case& c : cases) {
        const size_t before = Count("ERROR: enter a number as value");
        Run(vtl_Script_sendAnalytics, "category", "action", c.value, c.label);
        EXPECT_EQ(Count("ERROR: enter a number as value") - before, c.reports)
            << (c.value.IsString() ? c.value.Text() : "number");
    }
    // The page view reports nothing.
    const std::string console = h.DebugText();
    Run(vtl_Script_initAnalytics);
    EXPECT_EQ(h.DebugText(), console);
}

TEST_F(Analytics, SplittingAtTheMarksDropsTheCharacterAfterEachMarkButTheLast) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"ab#cd#ef", {"ab", "d", "ef"}},
        {"a#b", {"a", "b"}},
        {"no marks", {"no marks"}},
        {"#", {"", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh instance each time: the script keeps its work in the caller's variables.
        CInstance* caller = h.Instances(oMain)[0];
        instance_create(caller, caller, 0, 0, oSolid);
        const std::vector<CInstance*> solids = h.Instances(oSolid);
        ASSERT_FALSE(solids.empty());
        CInstance* self = solids.back();
        const Value pieces = Call(vtl_Script_splitString, self, self, c.text);
        ASSERT_EQ(array_length_1d(pieces).Int(), static_cast<int32_t>(c.pieces.size()));
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_STREQ(pieces.Get(static_cast<int32_t>(i)).Text(), c.pieces[i].c_str()) << i;
        instance_destroy(self, self);
    }
}

TEST_F(Analytics, TheMemoryCleanerBindsTheRunnersOwnFunctions) {
    EXPECT_EQ(Run(vtl_Script_memtrim_init, 0).Real(), 0);
    EXPECT_GE(_memtrim(global).Real(), 0);
    EXPECT_GE(_memtrim_get_mem(global).Real(), 0);
    EXPECT_NE(_memtrim(global).Real(), _memtrim_get_mem(global).Real());
    EXPECT_TRUE(Run(vtl_Script_memtrim).IsReal());
    EXPECT_GT(Run(vtl_Script_memtrim_get_mem).Real(), 0) << "the memory in use";
    Run(vtl_Script_memtrim_init, 1);
}

} // namespace
