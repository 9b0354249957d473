// The number helpers: leading zeros (in front of a minus sign too, nothing cut), rounding
// away from zero and the sign with the comparison tolerance, and the turn toward a
// direction along the shorter arc, across 0/360 and snapping to the target.
#include "kit/KitGameFixture.h"

#include <string>
#include <vector>

using namespace vtl;

namespace {

// Each helper is called as a script with the same placed instance as self and other, so a script
// that works on instance variables, as TurnTowards does on direction, leaves its result where the
// test can read it.
class NumberHelpers : public KitGame {
  protected:
    // The object is added and placed before Boot, since self is looked up among the instances that
    // exist once the game runs. A failed Boot ends SetUp with self still null.
    void SetUp() override {
        KitGame::SetUp();
        probe = AddObject("oNumberProbe", nullptr);
        Place(probe, 0, 0);
        ASSERT_TRUE(Boot());
        self = h.Instances(probe)[0];
    }
    int32_t probe = -1;
    CInstance* self = nullptr;
    static inline const Var direction{"direction"};
};

TEST_F(NumberHelpers, PaddingRoundingAndSigns) {
    struct Text {
        ScriptFunction script;
        const char* name;
        Value n;
        const char* expected;
    };
    // The width counts characters of the value's text, sign included: -5 has two, so padding to
    // three adds one zero and gives "0-5". The text of 1.5 is "1.50", already longer than two.
    const Text texts[] = {
        {vtl_Script_padZeros, "padZeros", 7, "007"},
        {vtl_Script_padZeros, "padZeros", 1234, "1234"},
        {vtl_Script_padZeros, "padZeros", -5, "0-5"},
        {vtl_Script_padZeros, "padZeros", 0, "000"},
        {vtl_Script_padZeroes2, "padZeroes2", 5, "05"},
        {vtl_Script_padZeroes1, "padZeroes1", 5, "5"},
        {vtl_Script_padZeroes4, "padZeroes4", 42, "0042"},
        {vtl_Script_padZeroes4, "padZeroes4", "ab", "00ab"},
        {vtl_Script_padZeroes2, "padZeroes2", 1.5, "1.50"},
    };
    for (const Text& t : texts) {
        const Value got = Call(t.script, self, self, t.n);
        // Stops before Text() is read from a result that is no string.
        ASSERT_TRUE(got.IsString()) << t.name;
        EXPECT_STREQ(got.Text(), t.expected) << t.name << " of " << string(t.n).Text();
    }

    struct Number {
        ScriptFunction script;
        const char* name;
        double v;
        double expected;
    };
    // The tolerance lies between 1e-11, which counts as zero, and 1e-9, which has a sign. A plain
    // ceiling would make 1e-11 into 1.
    const Number numbers[] = {
        {vtl_Script_aceil, "aceil", 1.2, 2},       {vtl_Script_aceil, "aceil", -1.2, -2},
        {vtl_Script_aceil, "aceil", 3, 3},         {vtl_Script_aceil, "aceil", 1e-11, 0},
        {vtl_Script_aceil, "aceil", -1e-11, 0},    {vtl_Script_signZero, "signZero", 1e-11, 0},
        {vtl_Script_signZero, "signZero", -1e-11, 0}, {vtl_Script_signZero, "signZero", 1e-9, 1},
        {vtl_Script_signZero, "signZero", -0.3, -1},
    };
    for (const Number& n : numbers)
        EXPECT_EQ(Call(n.script, self, self, n.v).Real(), n.expected)
            << n.name << "(" << n.v << ")";
}

// Each row: the start direction, the target and the turn, then the directions after each
// call.
TEST_F(NumberHelpers, TurningTakesTheShorterArcAndSnapsToTheTarget) {
    struct Case {
        double from, target, turn;
        std::vector<double> after;
    };
    // From 90 to 200 by 45 gives 135 and 180, then only 20 remain, so the last call lands on 200.
    // A repeated last value checks that a further call stays put. From 180 to 0 both arcs are
    // equal, and the turn goes down through 90.
    const Case cases[] = {
        {10, 350, 5, {5, 0, 355, 350, 350}},
        {352, 350, 5, {350}},
        {350, 10, 5, {355, 0, 5, 10, 10}},
        {88, 90, 5, {90}},
        {90, 200, 45, {135, 180, 200}},
        {200, 90, 45, {155, 110, 90}},
        {180, 0, 90, {90, 0}},
    };
    for (const Case& c : cases) {
        direction(self) = c.from;
        std::vector<double> after;
        // Direction carries over from call to call; only a new case resets it.
        for (size_t i = 0; i < c.after.size(); ++i) {
            Call(vtl_Script_TurnTowards, self, self, c.target, c.turn);
            after.push_back(direction(self).Real());
        }
        EXPECT_EQ(after, c.after) << c.from << " toward " << c.target << " by " << c.turn;
    }
}

} // namespace
