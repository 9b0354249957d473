// The path list behind path_add, path_delete, path_duplicate and path_assign, and the path_*
// built-ins: results for missing paths, their messages, and edits through the registry.
#include "ResourceFixture.h"

#include "Code/Code_Function.h"
#include "Path/Path_Main.h"

#include <string>
#include <vector>

namespace {

class PathBuiltinsTest : public ResourceTest {
  protected:
    // A new path through the built-ins: open, straight, the given points at speed 100.
    int32_t AddLine(std::initializer_list<std::pair<double, double>> points) {
        int32_t index = static_cast<int32_t>(Call("path_add").Real());
        Call("path_set_closed", index, 0);
        for (const auto& [x, y] : points)
            Call("path_add_point", index, x, y, 100);
        return index;
    }
};

} // namespace

TEST_F(PathBuiltinsTest, AddedPathsAreNamedByNumberAndNeverReuseOne) {
    EXPECT_EQ(Call("path_add").Real(), 0);
    EXPECT_EQ(Call("path_add").Real(), 1);
    EXPECT_EQ(Call("path_name", 1).Text(), "__newpath1");
    EXPECT_EQ(Call("path_get_name", 0).Text(), "__newpath0");
    EXPECT_EQ(Path_Find("__newpath1"), 1);

    EXPECT_EQ(Call("path_delete", 1).Real(), 1);
    EXPECT_EQ(Call("path_exists", 1).Real(), 0);
    EXPECT_EQ(Call("path_name", 1).Text(), "<undefined>");
    EXPECT_EQ(Path_Find("__newpath1"), -1);
    EXPECT_EQ(Path_Count(), 2);
    EXPECT_EQ(Call("path_add").Real(), 2) << "the next number after the last slot";
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(PathBuiltinsTest, ReadersOfAMissingPath) {
    const struct {
        const char* name;
        int argc;
        double missing;
    } cases[] = {
        {"path_get_length", 1, -1},  {"path_get_time", 2, -1},      {"path_get_kind", 1, -1},
        {"path_get_closed", 1, 0},   {"path_get_precision", 1, -1}, {"path_get_number", 1, -1},
        {"path_get_point_x", 2, -1}, {"path_get_point_y", 2, -1},   {"path_get_point_speed", 2, -1},
        {"path_get_x", 2, -1},       {"path_get_y", 2, -1},         {"path_get_speed", 2, -1},
        {"path_exists", 1, 0}};
    Call("path_add");
    for (int32_t missing : {1, -1, 7}) {
        for (const auto& c : cases) {
            std::vector<RValue> args{RValue_Real(missing), RValue_Real(0.5)};
            args.resize(static_cast<size_t>(c.argc));
            Result r(CallValue(c.name, args));
            EXPECT_EQ(r.value.kind, VALUE_REAL) << c.name;
            EXPECT_EQ(r.Real(), c.missing) << c.name << " of " << missing;
        }
    }
    EXPECT_EQ(Call("path_name", 3).Text(), "<undefined>");
    EXPECT_TRUE(TakeReports().empty()) << "readers report nothing";
}

TEST_F(PathBuiltinsTest, ReadersOfAPath) {
    int32_t p = AddLine({{0, 0}, {100, 0}, {100, 50}});
    Call("path_change_point", p, 2, 100, 50, 50);
    EXPECT_EQ(Call("path_get_length", p).Real(), 150);
    EXPECT_EQ(Call("path_get_number", p).Real(), 3);
    EXPECT_EQ(Call("path_get_kind", p).Real(), 0);
    EXPECT_EQ(Call("path_get_closed", p).Real(), 0);
    EXPECT_EQ(Call("path_get_precision", p).Real(), 4);
    EXPECT_EQ(Call("path_get_point_x", p, 1).Real(), 100);
    EXPECT_EQ(Call("path_get_point_speed", p, 2).Real(), 50);
    EXPECT_EQ(Call("path_get_point_speed", p, 3).Real(), 1) << "outside the points";
    EXPECT_EQ(Call("path_get_point_x", p, -1).Real(), 0);
    EXPECT_EQ(Call("path_get_x", p, 0.5).Real(), 75);
    EXPECT_EQ(Call("path_get_y", p, 1).Real(), 50);
    EXPECT_EQ(Call("path_get_speed", p, 0).Real(), 100);
    double whole = Call("path_get_time", p, 1).Real();
    EXPECT_NEAR(whole, 100 + 50 / 0.75, 1e-3);
    EXPECT_EQ(Call("path_get_time", p, 0.5).Real(), static_cast<float>(whole * 0.5));
}

TEST_F(PathBuiltinsTest, SettersAndEditsChangeThePath) {
    int32_t p = AddLine({{0, 0}, {10, 0}});
    Call("path_set_kind", p, 1);
    EXPECT_EQ(Call("path_get_kind", p).Real(), 1);
    Call("path_set_kind", p, 5);
    EXPECT_EQ(Call("path_get_kind", p).Real(), 0);
    Call("path_set_closed", p, 0.6);
    EXPECT_EQ(Call("path_get_closed", p).Real(), 1);
    Call("path_set_closed", p, 0.5);
    EXPECT_EQ(Call("path_get_closed", p).Real(), 0) << "a real is true above 0.5";
    Call("path_set_precision", p, 20);
    EXPECT_EQ(Call("path_get_precision", p).Real(), 8);
    Call("path_set_precision", p, -3);
    EXPECT_EQ(Call("path_get_precision", p).Real(), 0);

    Call("path_insert_point", p, 1, 5, 5, 100);
    Call("path_delete_point", p, 0);
    EXPECT_EQ(Call("path_get_number", p).Real(), 2);
    EXPECT_EQ(Call("path_get_point_x", p, 0).Real(), 5);
    Call("path_shift", p, 1, 2);
    EXPECT_EQ(Call("path_get_point_y", p, 0).Real(), 7);
    Call("path_reverse", p);
    EXPECT_EQ(Call("path_get_point_x", p, 0).Real(), 11);
    Call("path_mirror", p);
    EXPECT_EQ(Call("path_get_point_x", p, 0).Real(), 6);
    Call("path_flip", p);
    EXPECT_EQ(Call("path_get_point_y", p, 0).Real(), 7);
    Call("path_rescale", p, 2, 1);
    EXPECT_EQ(Call("path_get_point_x", p, 0).Real(), 3.5);
    Call("path_rotate", p, 180);
    EXPECT_NEAR(Call("path_get_point_x", p, 0).Real(), 13.5, 1e-4);
    Call("path_clear_points", p);
    EXPECT_EQ(Call("path_get_number", p).Real(), 0);

    // Edits of a missing path do nothing and report nothing.
    for (const char* name : {"path_set_kind", "path_set_closed", "path_set_precision",
                             "path_delete_point", "path_rotate"})
        EXPECT_TRUE(Call(name, 9, 1).IsUndefined()) << name;
    for (const char* name : {"path_clear_points", "path_reverse", "path_mirror", "path_flip"})
        EXPECT_TRUE(Call(name, 9).IsUndefined()) << name;
    EXPECT_TRUE(Call("path_add_point", 9, 1, 1, 1).IsUndefined());
    EXPECT_TRUE(Call("path_insert_point", 9, 0, 1, 1, 1).IsUndefined());
    EXPECT_TRUE(Call("path_change_point", 9, 0, 1, 1, 1).IsUndefined());
    EXPECT_TRUE(Call("path_shift", 9, 1, 1).IsUndefined());
    EXPECT_TRUE(Call("path_rescale", 9, 1, 1).IsUndefined());
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(PathBuiltinsTest, DuplicateAndDeleteOfMissingPathsReport) {
    Result duplicate = Call("path_duplicate", 4);
    EXPECT_EQ(duplicate.Real(), 0) << "0, not -1";
    Result deleted = Call("path_delete", 4);
    EXPECT_EQ(deleted.Real(), 0);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("Trying to duplicate non-existing path."), std::string::npos);
    EXPECT_NE(reports[1].find("Trying to delete non-existing path."), std::string::npos);
    EXPECT_EQ(Path_Count(), 0) << "nothing was added";
}

TEST_F(PathBuiltinsTest, DuplicateMakesAnIndependentCopy) {
    int32_t p = AddLine({{0, 0}, {30, 40}});
    Call("path_set_precision", p, 2);
    int32_t q = static_cast<int32_t>(Call("path_duplicate", p).Real());
    EXPECT_EQ(q, 1);
    EXPECT_EQ(Call("path_name", q).Text(), "__newpath1");
    EXPECT_EQ(Call("path_get_length", q).Real(), 50);
    EXPECT_EQ(Call("path_get_precision", q).Real(), 2);
    Call("path_delete", p);
    EXPECT_EQ(Call("path_get_length", q).Real(), 50);
}

TEST_F(PathBuiltinsTest, AssignCopiesIntoAnExistingOrEmptySlot) {
    int32_t p = AddLine({{0, 0}, {3, 4}});
    int32_t q = AddLine({{0, 0}, {1, 0}, {2, 0}});
    Call("path_assign", q, p);
    EXPECT_EQ(Call("path_get_number", q).Real(), 2);
    EXPECT_EQ(Call("path_get_length", q).Real(), 5);
    EXPECT_EQ(Call("path_name", q).Text(), "__newpath1") << "the destination keeps its name";

    Call("path_delete", q);
    Call("path_assign", q, p);
    EXPECT_EQ(Call("path_exists", q).Real(), 1) << "an empty slot gets a new path";
    EXPECT_EQ(Call("path_get_length", q).Real(), 5);
    EXPECT_TRUE(TakeReports().empty());
}

TEST_F(PathBuiltinsTest, AssignErrors) {
    int32_t p = AddLine({{0, 0}, {3, 4}});
    Call("path_assign", p, p);
    std::vector<std::string> reports = TakeReports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("ERROR: Can not assign a path to itself!"), std::string::npos);
    EXPECT_NE(reports[1].find("Error assigning a path."), std::string::npos);
    EXPECT_EQ(Call("path_get_length", p).Real(), 5) << "unchanged";

    Call("path_assign", p, 5); // no source
    Call("path_assign", 5, p); // destination outside the list
    Call("path_assign", -1, p);
    reports = TakeReports();
    ASSERT_EQ(reports.size(), 3u);
    for (const std::string& report : reports)
        EXPECT_NE(report.find("Error assigning a path."), std::string::npos);
    EXPECT_EQ(Path_Count(), 1);
}

TEST_F(PathBuiltinsTest, AppendAndItsMessages) {
    int32_t p = AddLine({{0, 0}, {10, 0}});
    int32_t q = AddLine({{10, 10}});
    Call("path_append", p, q);
    EXPECT_EQ(Call("path_get_number", p).Real(), 3);
    EXPECT_EQ(Call("path_get_length", p).Real(), 20);
    Call("path_append", p, 7);
    EXPECT_EQ(Call("path_get_number", p).Real(), 3) << "a missing source adds nothing";
    EXPECT_TRUE(TakeReports().empty()) << "and reports nothing";

    for (int32_t source : {q, 7}) {
        Call("path_append", 7, source);
        std::vector<std::string> reports = TakeReports();
        ASSERT_EQ(reports.size(), 2u) << source;
        EXPECT_NE(reports[0].find("Appending to non-existing path."), std::string::npos);
        EXPECT_NE(reports[1].find("Appending a non-existing path."), std::string::npos);
    }
}

TEST_F(PathBuiltinsTest, TooFewArgumentsDoNothing) {
    Call("path_add");
    EXPECT_TRUE(Call("path_get_length").IsUndefined());
    EXPECT_TRUE(Call("path_get_x", 0).IsUndefined());
    EXPECT_TRUE(Call("path_add_point", 0, 1, 2).IsUndefined());
    EXPECT_EQ(Path_Data(0)->GetPointCount(), 0);
    EXPECT_TRUE(Call("path_delete").IsUndefined());
    EXPECT_TRUE(Path_Exists(0));
}

TEST_F(PathBuiltinsTest, RegisteredInTheirOrder) {
    const char* const order[] = {
        "path_name",         "path_exists",        "path_get_name",     "path_get_length",
        "path_get_time",     "path_get_kind",      "path_get_closed",   "path_get_precision",
        "path_get_number",   "path_get_point_x",   "path_get_point_y",  "path_get_point_speed",
        "path_get_x",        "path_get_y",         "path_get_speed",    "path_set_kind",
        "path_set_closed",   "path_set_precision", "path_add",          "path_duplicate",
        "path_assign",       "path_append",        "path_delete",       "path_add_point",
        "path_insert_point", "path_change_point",  "path_delete_point", "path_clear_points",
        "path_reverse",      "path_mirror",        "path_flip",         "path_rotate",
        "path_rescale",      "path_shift",
    };
    const int counts[] = {1, 1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2,
                          2, 0, 1, 2, 2, 1, 4, 5, 5, 2, 1, 1, 1, 1, 2, 3, 3};
    for (int i = 0; i < static_cast<int>(std::size(order)); ++i) {
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = -2;
        bool flag = true;
        Function_GetInfo(i, &name, &routine, &argCount, &flag);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_STREQ(name, order[i]);
        EXPECT_EQ(argCount, counts[i]) << order[i];
    }
    const char* entryName = nullptr;
    TRoutine pathName = nullptr, pathGetName = nullptr;
    int argCount = 0;
    bool flag = false;
    Function_GetInfo(0, &entryName, &pathName, &argCount, &flag);
    Function_GetInfo(2, &entryName, &pathGetName, &argCount, &flag);
    EXPECT_EQ(pathName, pathGetName) << "path_get_name is path_name's routine";
}
