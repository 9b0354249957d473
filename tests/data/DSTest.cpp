#include "DSTest.h"

namespace {

template <typename T> void DestroyAll(DS_IndexTable<T>& table) {
    for (int32_t i = 0; i < table.count; ++i)
        delete table.Take(i);
}

} // namespace

V Call(const char* name, const std::vector<V>& args) {
    // Other suites of this program may have registered their own built-ins (or freed the
    // table): the data-structure group is registered whenever its names are missing.
    int id = -1;
    if (!Function_Find(name, &id)) InitDSFunctions();
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << "no built-in " << name;
        return V();
    }
    std::vector<RValue*> pointers;
    for (const V& a : args)
        pointers.push_back(const_cast<RValue*>(&a.v));
    V result;
    Builtin_CallByIndex(nullptr, nullptr, &result.v, static_cast<int>(args.size()), id,
                        pointers.data());
    return result;
}

std::string Captured(const std::function<void()>& body) {
    ::testing::internal::CaptureStdout();
    body();
    return ::testing::internal::GetCapturedStdout();
}

void DSTest::SetUp() {
    DS_SetPrecision(0.00000001);
    Runner_CheckedMode = true;
}

void DSTest::TearDown() {
    DestroyAll(DS_MapTable);
    DestroyAll(DS_ListTable);
    DestroyAll(DS_StackTable);
    DestroyAll(DS_QueueTable);
    DestroyAll(DS_GridTable);
    DestroyAll(DS_PriorityTable);
    if (!Runner_CheckedMode) DS_SetGridChecking(true);
    Runner_CheckedMode = true;
}
