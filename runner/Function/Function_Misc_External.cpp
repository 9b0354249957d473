// The external-function built-ins: external_define and its fixed-arity forms bind a
// function of an outside library, external_call and its forms call it, external_free
// releases a library.
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Extension/Extension_DLL.h"
#include "Function/Function_Misc_Routines.h"
#include "Variable/Variable_External.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t kTextKind = 1;

void DefineResult(RValue& result, int32_t id) {
    if (id == -1) RuntimeError_Report("Error defining an external function.", false);
    result = RValue_Real(id);
}

// external_define(dll, name, calltype, restype, argnumb, argtype_1 .. argtype_argnumb)
// The five fixed arguments are read only when they were passed.
void F_ExternalDefine(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc <= 4) {
        RuntimeError_Report("Wrong number of arguments to external_define()", false);
        return;
    }
    const char* dll = Arg_GetString(args, 0);
    const char* name = Arg_GetString(args, 1);
    int32_t callType = Arg_GetInt32(args, 2);
    int32_t resultType = Arg_GetInt32(args, 3);
    int32_t count = Arg_GetInt32(args, 4);
    if (argc != count + 5) {
        RuntimeError_Report("Wrong number of arguments to external_define()", false);
        return;
    }
    if (count > kDLLMaxArguments) {
        RuntimeError_Report("DLL functions can have at most 16 arguments", false);
        return;
    }
    int32_t kinds[kDLLMaxArguments] = {};
    for (int32_t i = 0; i < count; ++i) kinds[i] = Arg_GetInt32(args, 5 + i) == kTextKind ? 1 : 0;
    if (count > kDLLMaxTextArguments)
        for (int32_t i = 0; i < count; ++i)
            if (kinds[i] != 0) {
                RuntimeError_Report("DLL functions with more than 4 arguments cannot have string "
                                    "arguments",
                                    false);
                return;
            }
    DefineResult(result,
                 DLL_Define(dll, name, callType, count, kinds, resultType == kTextKind));
}

// external_defineN(dll, name, argtype_1 .. argtype_N, restype) for N 0..4; N 5..8 take
// (dll, name, restype) and only reals.
template <int N> void F_ExternalDefineN(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const char* dll = Arg_GetString(args, 0);
    const char* name = Arg_GetString(args, 1);
    int32_t kinds[kDLLMaxArguments] = {};
    int resultArg = 2;
    if constexpr (N <= kDLLMaxTextArguments) {
        for (int i = 0; i < N; ++i) kinds[i] = Arg_GetInt32(args, 2 + i) == kTextKind ? 1 : 0;
        resultArg = 2 + N;
    }
    bool textResult = Arg_GetInt32(args, resultArg) == kTextKind;
    DefineResult(result, DLL_Define(dll, name, 0, N, kinds, textResult));
}

// The id of external_call: a number rounded to the nearest integer (halves to even); a
// value that holds no number names no function.
int32_t CallId(const RValue& value) {
    double number;
    switch (value.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: number = value.val; break;
    case VALUE_INT32: number = value.v32; break;
    case VALUE_INT64: number = static_cast<double>(value.v64); break;
    default: return -1;
    }
    if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0) return -1;
    return static_cast<int32_t>(std::nearbyint(number));
}

// external_call(id, arg_1 .. arg_n).
void F_ExternalCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    result = RValue_Real(0.0);
    if (argc < 1) return;
    int32_t count = argc - 1;
    if (count > kDLLMaxArguments) return;
    RValue values[kDLLMaxArguments];
    for (int32_t i = 0; i < count; ++i) values[i] = args[1 + i]; // borrowed, bytewise
    DLL_Call(CallId(args[0]), count, values, &result);
}

template <int N> void F_ExternalCallN(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    DLL_Call(Arg_GetInt32(args, 0), N, args + 1, &result);
}

// Frees the library under the name as given and under the path it binds to, so that a
// library found in the program folder is freed by the name the game knows it by.
void F_ExternalFree(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* dll = Arg_GetString(args, 0);
    if (dll == nullptr) return;
    DLL_FreeByLibraryName(dll);
    std::string path = DLL_ResolveLibraryPath(dll);
    if (!path.empty() && path != dll) DLL_FreeByLibraryName(path.c_str());
}

struct ExternalRow {
    const char* name;
    TRoutine routine;
    int argCount;
};

// {name, routine, argument count (-1 any)}, flag 1, in registration order.
const ExternalRow kExternalRows[] = {
    {"external_define", F_ExternalDefine, -1},
    {"external_call", F_ExternalCall, -1},
    {"external_free", F_ExternalFree, 1},
    {"external_define0", F_ExternalDefineN<0>, 3},
    {"external_define1", F_ExternalDefineN<1>, 4},
    {"external_define2", F_ExternalDefineN<2>, 5},
    {"external_define3", F_ExternalDefineN<3>, 6},
    {"external_define4", F_ExternalDefineN<4>, 7},
    {"external_define5", F_ExternalDefineN<5>, 3},
    {"external_define6", F_ExternalDefineN<6>, 3},
    {"external_define7", F_ExternalDefineN<7>, 3},
    {"external_define8", F_ExternalDefineN<8>, 3},
    {"external_call0", F_ExternalCallN<0>, 1},
    {"external_call1", F_ExternalCallN<1>, 2},
    {"external_call2", F_ExternalCallN<2>, 3},
    {"external_call3", F_ExternalCallN<3>, 4},
    {"external_call4", F_ExternalCallN<4>, 5},
    {"external_call5", F_ExternalCallN<5>, 6},
    {"external_call6", F_ExternalCallN<6>, 7},
    {"external_call7", F_ExternalCallN<7>, 8},
    {"external_call8", F_ExternalCallN<8>, 9},
};

} // namespace

void InitMiscFunctions_External() {
    for (const ExternalRow& row : kExternalRows)
        Function_Add(row.name, row.routine, row.argCount, true);
}
