// Calls out of game code: built-ins through their link slots, scripts as plain calls, and
// the with-statement over the runner's with record.
#include "vtl.h"

#include "Code/Code_Target.h"

#include <type_traits>
#include <vector>

namespace vtl {

namespace slots {
#define VTL_BUILTIN(name) BuiltinFunctionSlot name{#name, -1};
#define VTL_PURE(name) BuiltinFunctionSlot name{#name, -1};
#include "vtl_builtins.inc"
#undef VTL_BUILTIN
#undef VTL_PURE
} // namespace slots

namespace {

// Every slot of the list, in list order, null-terminated.
BuiltinFunctionSlot* const kBuiltinLinks[] = {
#define VTL_BUILTIN(name) &slots::name,
#define VTL_PURE(name) &slots::name,
#include "vtl_builtins.inc"
#undef VTL_BUILTIN
#undef VTL_PURE
    nullptr,
};

// The argument pointers of one call: on the stack for the usual few, else on the heap.
class ArgumentPointers {
  public:
    ArgumentPointers(const Value* args, int argc) {
        m_pointers = argc <= kInline ? m_inline : (m_heap.resize(static_cast<size_t>(argc)), m_heap.data());
        for (int i = 0; i < argc; ++i)
            m_pointers[i] = const_cast<RValue*>(&args[i].Raw());
    }
    RValue** Get() { return m_pointers; }

  private:
    static constexpr int kInline = 16;
    RValue* m_inline[kInline];
    std::vector<RValue*> m_heap;
    RValue** m_pointers;
};

static_assert(sizeof(With_Record) <= sizeof(void*) * 4, "the with record must fit the kit's room");

With_Record* RecordOf(void* storage) {
    return reinterpret_cast<With_Record*>(storage);
}

} // namespace

BuiltinFunctionSlot* const* BuiltinLinks() {
    return kBuiltinLinks;
}

// A value is its raw value alone: a list of values is a list of raw values.
static_assert(sizeof(Value) == sizeof(RValue) && std::is_standard_layout_v<Value>);

Value CallSlot(const BuiltinFunctionSlot& slot, CInstance* self, CInstance* other, const Value* args,
               int argc) {
    Value result;
    Builtin_CallWithValues(self, other, &result.Raw(), argc, slot.index,
                           argc > 0 ? &args[0].Raw() : nullptr);
    return result;
}

namespace {
ScriptCallObserver g_scriptCallObserver = nullptr;
} // namespace

void SetScriptCallObserver(ScriptCallObserver observer) {
    g_scriptCallObserver = observer;
}

Value CallScript(ScriptFunction script, CInstance* self, CInstance* other, const Value* args,
                 int argc) {
    if (g_scriptCallObserver != nullptr) g_scriptCallObserver(script, self, args, argc);
    ArgumentPointers pointers(args, argc);
    Value result;
    script(self, other, &result.Raw(), argc, pointers.Get());
    return result;
}

RValue* Script::Return(const Value& value) {
    RValue_Assign(m_result, &value.Raw());
    return m_result;
}

With::With(CInstance*& self, CInstance*& other, int32_t target) : m_self(self), m_other(other) {
    m_count = With_Begin(RecordOf(m_record), &m_self, &m_other, target);
}

With::~With() {
    With_End(RecordOf(m_record), &m_self, &m_other);
}

bool With::Next() {
    if (!m_started) {
        m_started = true;
        return m_count > 0;
    }
    return With_Next(RecordOf(m_record), &m_self);
}

} // namespace vtl
