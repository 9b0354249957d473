// Calls ds_* built-ins by name through the registry, with values that release themselves,
// and a fixture that leaves every container table empty after each test.
#pragma once

#include "Code/Code_Function.h"
#include "Code/Code_Value.h"
#include "Function/Function_Data_Structures.h"
#include "Support/Support_DS.h"
#include "Support/Support_DSGrid.h"
#include "Support/Support_DSList.h"
#include "Support/Support_DSMap.h"
#include "Support/Support_DSPriority.h"
#include "Support/Support_DSQueue.h"
#include "Support/Support_DSStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// An owned value: copies add references, destruction releases.
struct V {
    RValue v;
    V() { v = RValue_Undefined(); }
    V(double d) { v = RValue_Real(d); }                          // NOLINT: implicit on purpose
    V(int d) { v = RValue_Real(d); }                             // NOLINT
    V(const char* s) { String_MakeValue(&v, s); }                // NOLINT
    V(const std::string& s) { String_MakeValue(&v, s.c_str()); } // NOLINT
    V(const V& o) { RValue_CopyConstruct(&v, &o.v); }
    V& operator=(const V& o) {
        RValue_Assign(&v, &o.v);
        return *this;
    }
    ~V() { RValue_Release(v); }
    static V Raw(RValue r) {
        V out;
        out.v = r;
        return out;
    }
    static V Int32(int32_t i) {
        RValue r;
        r.v64 = 0;
        r.v32 = i;
        r.flags = 0;
        r.kind = VALUE_INT32;
        return Raw(r);
    }
    static V Int64(int64_t i) {
        RValue r;
        r.v64 = i;
        r.flags = 0;
        r.kind = VALUE_INT64;
        return Raw(r);
    }
    static V Bool(bool b) {
        RValue r = RValue_Real(b ? 1 : 0);
        r.kind = VALUE_BOOL;
        return Raw(r);
    }
    uint32_t Kind() const { return v.kind; }
    double Real() const { return v.val; }
    std::string Text() const {
        const char* t = String_GetText(&v);
        return t != nullptr ? t : "";
    }
    bool IsUndefined() const { return v.kind == VALUE_UNDEFINED; }
    bool IsReal(double d) const { return v.kind == VALUE_REAL && v.val == d; }
    bool IsText(const std::string& s) const { return v.kind == VALUE_STRING && Text() == s; }
};

// Calls the built-in of that name with the arguments; the result starts undefined.
V Call(const char* name, const std::vector<V>& args = {});

// Everything the code under `body` printed on standard output.
std::string Captured(const std::function<void()>& body);

inline constexpr const char* kMissing = "Data structure with index does not exist.";

class DSTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};
