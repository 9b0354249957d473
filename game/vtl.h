// The kit: what the game's code sees of the runner. Every file under game/scripts,
// game/objects and game/rooms includes this header and nothing of the runner besides.
//
//   Value      a script value over the runner's value record, with the runner's operators:
//              reals equal within the maths epsilon, ordering by the runner's three-way
//              comparison, truth above 0.5, `+` concatenating strings.
//   Var        a named variable handle, bound once at start-up through the variable link
//              table; `hp(self)`, `hp(other)`, `hp(global)`, `hp(oPlayer)` (first active
//              instance on read, every active instance on write), `hp(id)`, `alarm(self)[3]`.
//   event[n]   the progress flags (the global array `event`).
//   built-ins  plain functions calling through the built-in slot table (vtl_builtins.inc):
//              instance built-ins take (self, other, ...) first, pure ones only their
//              arguments: `place_meeting(self, other, x(self), y(self), oWater)`, `sign(v)`.
//   Call       calls a script as a plain C++ call: `Call(vtl_Script_approach, self, other,
//              a, b, 0.5)`.
//   Script / Event   the scope object of a code entry: pushes its stack-trace entry, keeps
//              its line, reads the arguments and writes the result.
//   With       the with-statement: `for (With w(self, other, oEnemy); w.Next();) { ... }`.
//
// Random draws: the order in which C++ evaluates the operands of one expression or the
// arguments of one call is not the game's order, so never make two draws in one
// expression: draw into locals first, in the order the game makes them.
//
// Resource constants (objects, sprites, rooms, ...) and the declarations of every code
// entry come from the headers that qfpack writes from game/data (vtl_resources.h,
// vtl_code.h).
#pragma once

#include "Code/Code_Array.h"
#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Code/Code_Main.h"
#include "Code/Code_Value.h"
#include "Code/Code_Variable.h"

#include <cstdint>
#include <span>
#include <type_traits>

#include "vtl_code.h"
#include "vtl_resources.h"

class CInstance;

namespace vtl {

// ---- Values ---------------------------------------------------------------------------

class Value {
  public:
    // Undefined, as a fresh call result is.
    Value() : m_v(RValue_Undefined()) {}
    // Every number becomes a real, an enumerator its number; a bool the real 1 or 0.
    template <class T, class = std::enable_if_t<(std::is_arithmetic_v<T> || std::is_enum_v<T>) &&
                                                !std::is_same_v<T, bool>>>
    Value(T number) : m_v(RValue_Real(static_cast<double>(number))) {}
    Value(bool flag) : m_v(RValue_Real(flag ? 1.0 : 0.0)) {}
    // A new string holding a copy of the text (null: a string without text).
    Value(const char* text);
    // Pointers other than text are no values (an instance is named by its id).
    template <class T> Value(T*) = delete;
    // A copy of a runner value (references added by the copy rule). A real, the commonest
    // value, is copied whole in line.
    explicit Value(const RValue& value) : m_v(value) {
        if (value.kind != VALUE_REAL) CopyAny(value);
    }

    Value(const Value& other) : m_v(other.m_v) {
        if (other.m_v.kind != VALUE_REAL) CopyAny(other.m_v);
    }
    Value(Value&& other) noexcept : m_v(other.m_v) { RValue_SetReleased(other.m_v); }
    Value& operator=(const Value& other) {
        if (m_v.kind == VALUE_REAL && other.m_v.kind == VALUE_REAL) m_v = other.m_v;
        else AssignAny(other);
        return *this;
    }
    Value& operator=(Value&& other) noexcept;
    ~Value() { RValue_Release(m_v); }

    // The runner's real of the value (a string's leading number, 0 with a report for
    // kinds without one).
    double Real() const { return m_v.kind == VALUE_REAL ? m_v.val : RealOfAny(); }
    // The real truncated toward zero to 32 bits (indices, resource numbers, ids).
    int32_t Int() const {
        const double d = Real();
        if (!(d >= -2147483648.0 && d < 2147483648.0)) return INT32_MIN;
        return static_cast<int32_t>(d);
    }
    // A string's text ("" for a string without text), null for any other kind.
    const char* Text() const;
    uint32_t Kind() const { return m_v.Kind(); }
    bool IsReal() const { return Kind() == VALUE_REAL; }
    bool IsString() const { return Kind() == VALUE_STRING; }
    bool IsUndefined() const { return Kind() == VALUE_UNDEFINED; }
    // Truth: a real above 0.5 (booleans not 0, integers above 0); other kinds are false.
    explicit operator bool() const;

    // Elements of an array value (packed index: row * 32000 + column). A read outside the
    // array gives the real 0; a write grows the array.
    Value Get(int32_t index) const;
    void Set(int32_t index, const Value& value);

    // Compound assignment with the runner's rules: += on a string and a number reports
    // "unable to add a number to string"; -= acts only on two reals.
    Value& operator+=(const Value& right);
    Value& operator-=(const Value& right);
    Value& operator*=(const Value& right);
    Value& operator/=(const Value& right);

    RValue& Raw() { return m_v; }
    const RValue& Raw() const { return m_v; }

  private:
    // The copy rule for every kind (m_v holds the source's bits on entry), copy assignment
    // and the real, for the kinds other than a real.
    void CopyAny(const RValue& value);
    void AssignAny(const Value& other);
    double RealOfAny() const;

    RValue m_v;
};

inline Value RealWithFlags(double d, uint32_t flags) {
    Value v(d);
    v.Raw().flags = flags;
    return v;
}

// Arithmetic through the runner's value operators (NameValues, out of line); two reals (the
// commonest operands) are computed in line, as the operators compute them: the result keeps
// the left real's flags (none for a plain number on the left).
#define VTL_REAL_OPERATOR(op, Name)                                                              \
    Value Name##Values(const Value& a, const Value& b);                                          \
    Value Name##Values(const Value& a, double b);                                                \
    Value Name##Values(double a, const Value& b);                                                \
    inline Value operator op(const Value& a, const Value& b) {                                   \
        if (a.Raw().kind == VALUE_REAL && b.Raw().kind == VALUE_REAL)                            \
            return RealWithFlags(a.Raw().val op b.Raw().val, a.Raw().flags);                     \
        return Name##Values(a, b);                                                               \
    }                                                                                            \
    inline Value operator op(const Value& a, double b) {                                         \
        if (a.Raw().kind == VALUE_REAL) return RealWithFlags(a.Raw().val op b, a.Raw().flags);   \
        return Name##Values(a, b);                                                               \
    }                                                                                            \
    inline Value operator op(double a, const Value& b) {                                         \
        if (b.Raw().kind == VALUE_REAL) return RealWithFlags(a op b.Raw().val, 0);               \
        return Name##Values(a, b);                                                               \
    }
VTL_REAL_OPERATOR(+, Add)
VTL_REAL_OPERATOR(-, Sub)
VTL_REAL_OPERATOR(*, Mul)
VTL_REAL_OPERATOR(/, Div)
#undef VTL_REAL_OPERATOR
// Negation of a real; any other kind reports as a multiplication by -1 would.
Value operator-(const Value& a);
// The remainder of the real division with the sign of the dividend (C fmod).
Value mod(const Value& a, const Value& b);
// The quotient truncated toward zero.
Value div(const Value& a, const Value& b);

// Equality: reals within the maths epsilon, strings by text, the runner's rule for the
// rest. Ordering: the runner's three-way comparison with the maths epsilon (reals in single
// precision; mixed kinds as the runner orders them).
bool operator==(const Value& a, const Value& b);
bool operator==(const Value& a, double b);
bool operator!=(const Value& a, const Value& b);
bool operator!=(const Value& a, double b);
int Compare(const Value& a, const Value& b);
inline bool operator<(const Value& a, const Value& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Value& a, const Value& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Value& a, const Value& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Value& a, const Value& b) { return Compare(a, b) >= 0; }
inline bool operator<(const Value& a, double b) { return Compare(a, Value(b)) < 0; }
inline bool operator<=(const Value& a, double b) { return Compare(a, Value(b)) <= 0; }
inline bool operator>(const Value& a, double b) { return Compare(a, Value(b)) > 0; }
inline bool operator>=(const Value& a, double b) { return Compare(a, Value(b)) >= 0; }

// ---- Variables ------------------------------------------------------------------------

// Names the global scope: `hp(global)`.
struct GlobalScope {};
inline constexpr GlobalScope global{};

// A variable (or one element of it) of one place: an instance, the global scope, or a
// target (object index: the first active instance on read, every active instance on
// write; instance id; -3 all). Made by a Var and used at once; it holds no value.
class Ref {
  public:
    enum class Place : uint8_t { Instance, Global, Target };

    Ref(Place place, CInstance* instance, int32_t target, int32_t id, int32_t index)
        : m_instance(instance), m_target(target), m_id(id), m_index(index), m_place(place) {}

    // Reads the value. A target without an active instance is the run-time error "Unable
    // to find any instance for object index '%d'" and reads as undefined.
    Value Get() const;
    operator Value() const { return Get(); }
    double Real() const { return Get().Real(); }
    int32_t Int() const { return Get().Int(); }
    explicit operator bool() const { return static_cast<bool>(Get()); }

    // Writes the value.
    const Ref& operator=(const Value& value) const;
    const Ref& operator=(const Ref& other) const { return *this = other.Get(); }
    const Ref& operator+=(const Value& right) const;
    const Ref& operator-=(const Value& right) const;
    const Ref& operator*=(const Value& right) const;
    const Ref& operator/=(const Value& right) const;

    // Element `index` of the variable's array (row 0), or element (row, column).
    Ref operator[](int32_t index) const { return Ref(m_place, m_instance, m_target, m_id, index); }
    Ref operator[](const Value& index) const { return (*this)[index.Int()]; }
    Ref At(int32_t row, int32_t column) const {
        return Ref(m_place, m_instance, m_target, m_id, row * 32000 + column);
    }

  private:
    CInstance* m_instance;
    int32_t m_target;
    int32_t m_id;
    int32_t m_index; // NO_INDEX: the whole value
    Place m_place;
};

// A variable name, bound to its id at each game load through the variable link table. Game
// code makes its Vars at namespace scope (they join the link table when they are
// constructed); a Var made while a game runs is bound at once, and one that goes leaves the
// table:
//
//   namespace { const vtl::Var x_vel("x_vel"), y_vel("y_vel"); }
class Var {
  public:
    explicit Var(const char* name);
    ~Var();
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;

    Ref operator()(CInstance* instance) const {
        return Ref(Ref::Place::Instance, instance, -1, m_link.id, NO_INDEX);
    }
    Ref operator()(GlobalScope) const { return Ref(Ref::Place::Global, nullptr, -5, m_link.id, NO_INDEX); }
    // An object index (its instances and its descendants'), an instance id, or -3 all.
    Ref operator()(int32_t target) const {
        return Ref(Ref::Place::Target, nullptr, target, m_link.id, NO_INDEX);
    }
    Ref operator()(const Value& target) const { return (*this)(target.Int()); }
    Ref operator()(const Ref& target) const { return (*this)(target.Int()); }

    const char* Name() const { return m_link.name; }
    int32_t Id() const { return m_link.id; }

  private:
    VariableLink m_link;
};

// One row of a table of start values, `{&hp, 8}`; SetValues writes a table of them to an
// instance, row by row in the table's order.
struct VarValue {
    const Var* var;
    double value;
};
inline void SetValues(CInstance* self, std::span<const VarValue> rows) {
    for (const VarValue& row : rows)
        (*row.var)(self) = row.value;
}

// The progress flags: `event[n]` is element n of the global array `event`.
struct Flags {
    Ref operator[](int32_t n) const;
    Ref operator[](const Value& n) const { return (*this)[n.Int()]; }
};
inline constexpr Flags event{};

// ---- Built-in functions ----------------------------------------------------------------

// Calls the built-in bound to `slot` with (self, other) and the arguments; an unbound name
// is the runner's run-time error "Unable to call unknown function".
Value CallSlot(const BuiltinFunctionSlot& slot, CInstance* self, CInstance* other,
               const Value* args, int argc);

namespace slots {
#define VTL_BUILTIN(name) extern BuiltinFunctionSlot name;
#define VTL_PURE(name) extern BuiltinFunctionSlot name;
#include "vtl_builtins.inc"
#undef VTL_BUILTIN
#undef VTL_PURE
} // namespace slots

#define VTL_BUILTIN(name)                                                                         \
    template <class... A> Value name(CInstance* self, CInstance* other, const A&... args) {       \
        const Value list[] = {Value(args)..., Value()};                                           \
        return CallSlot(slots::name, self, other, list, static_cast<int>(sizeof...(A)));          \
    }
#define VTL_PURE(name)                                                                            \
    template <class... A> Value name(const A&... args) {                                          \
        const Value list[] = {Value(args)..., Value()};                                           \
        return CallSlot(slots::name, nullptr, nullptr, list, static_cast<int>(sizeof...(A)));     \
    }
#include "vtl_builtins.inc"
#undef VTL_BUILTIN
#undef VTL_PURE

// ---- Scripts, events and with ----------------------------------------------------------

// Calls a script with the values given as its arguments; returns its result (undefined
// when the script leaves it as passed).
Value CallScript(ScriptFunction script, CInstance* self, CInstance* other, const Value* args,
                 int argc);
// Tests watch the scripts the game calls: the observer sees each call made through Call
// before the script runs (null: none, the default).
using ScriptCallObserver = void (*)(ScriptFunction script, CInstance* self, const Value* args,
                                    int argc);
void SetScriptCallObserver(ScriptCallObserver observer);
template <class... A>
Value Call(ScriptFunction script, CInstance* self, CInstance* other, const A&... args) {
    const Value list[] = {Value(args)..., Value()};
    return CallScript(script, self, other, list, static_cast<int>(sizeof...(A)));
}

// The scope of an event, room or instance creation code: its stack-trace entry for the
// life of the body. `Event e(__func__);`
class Event {
  public:
    explicit Event(const char* name) : m_trace(name) {}
    // The source line now running (error reports name it).
    void Line(int32_t line) { m_trace.SetLine(line); }

  private:
    StackTraceScope m_trace;
};

// The scope of a script: its stack-trace entry, its arguments and its result.
//
//   RValue* vtl_Script_approach(CInstance* self, CInstance* other, RValue* result, int argc,
//                               RValue** argv) {
//       Script s(__func__, result, argc, argv);
//       ...
//       return s.Return(value);
//   }
//
// Optional arguments: test Count() before reading them; Arg past the count is undefined.
class Script {
  public:
    Script(const char* name, RValue* result, int argc, RValue** argv)
        : m_trace(name), m_result(result), m_argv(argv), m_argc(argc) {}

    int Count() const { return m_argc; }
    Value Arg(int index) const {
        return index >= 0 && index < m_argc ? Value(*m_argv[index]) : Value();
    }
    // Stores a copy of the value as the result and hands the result back.
    RValue* Return(const Value& value);
    // Leaves the result as the caller passed it.
    RValue* Return() { return m_result; }
    void Line(int32_t line) { m_trace.SetLine(line); }

  private:
    StackTraceScope m_trace;
    RValue* m_result;
    RValue** m_argv;
    int m_argc;
};

// The with-statement over a target (-1 self, -2 other, -3 all, an object with its
// descendants, an instance id): the body runs with each active instance as self and the
// caller's self as other; leaving the loop (break, return) or its end restores both.
//
//   for (With w(self, other, oEnemy); w.Next();) { hp(self) -= 1; }
class With {
  public:
    With(CInstance*& self, CInstance*& other, int32_t target);
    With(CInstance*& self, CInstance*& other, const Value& target) : With(self, other, target.Int()) {}
    ~With();
    With(const With&) = delete;
    With& operator=(const With&) = delete;
    // Moves to the next instance; false when every instance was visited.
    bool Next();

  private:
    CInstance*& m_self;
    CInstance*& m_other;
    void* m_record[4]; // the runner's with record
    int32_t m_count;
    bool m_started = false;
};

// with (target) instance_destroy(): each instance the target names destroys itself.
inline void DestroyAll(CInstance* self, CInstance* other, int32_t target) {
    for (With w(self, other, target); w.Next();)
        instance_destroy(self, other);
}
inline void DestroyAll(CInstance* self, CInstance* other, const Value& target) {
    DestroyAll(self, other, target.Int());
}

// ---- Start-up ----------------------------------------------------------------------------

// The null-terminated link tables of every Var and every built-in slot, for the
// descriptor the game hands to the runner.
VariableLink* const* VariableLinks();
BuiltinFunctionSlot* const* BuiltinLinks();

} // namespace vtl
