// The memory cleaner: its two functions bound through the extension built-ins. The
// library name is served by the runner's own cleaner, so nothing is loaded from disk.
#include "vtl.h"

using namespace vtl;

namespace {

const Var _memtrim("_memtrim"), _memtrim_get_mem("_memtrim_get_mem");

constexpr const char* kLibrary = "MemTrim.dll";
constexpr double kCdecl = 0;  // dll_cdecl
constexpr double kReal = 0;   // ty_real

} // namespace

// memtrim_init(free): binds the clean and report functions, or frees the library.
RValue* vtl_Script_memtrim_init(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (s.Arg(0)) {
        external_free(self, other, kLibrary);
        return s.Return();
    }
    _memtrim(global) = external_define(self, other, kLibrary, "memtrim", kCdecl, kReal, 0);
    _memtrim_get_mem(global) =
        external_define(self, other, kLibrary, "memtrim_get_mem", kCdecl, kReal, 0);
    return s.Return(0);
}

RValue* vtl_Script_memtrim(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(external_call(self, other, _memtrim(global)));
}

RValue* vtl_Script_memtrim_get_mem(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    return s.Return(external_call(self, other, _memtrim_get_mem(global)));
}
