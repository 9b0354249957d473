// The kit's value type: every operator hands its operands to the runner's value operators,
// so compiled game code computes exactly what the runner computes.
#include "vtl.h"

#include "Code/Code_Array.h"
#include "Code/Code_Conversion.h"
#include "Code/Code_Operators.h"
#include "Support/Support_DS.h"

#include <cmath>

namespace vtl {

namespace {

// The operator forms: (result, left value, right value) and their number-operand siblings.
using OperatorVV = RValue* (*)(RValue*, const RValue*, const RValue*);
using OperatorVD = RValue* (*)(RValue*, const RValue*, double);
using OperatorDV = RValue* (*)(RValue*, double, const RValue*);

Value Apply(OperatorVV op, const Value& a, const Value& b) {
    RValue result = RValue_Undefined();
    op(&result, &a.Raw(), &b.Raw());
    Value out(result);
    RValue_Release(result);
    return out;
}
Value Apply(OperatorVD op, const Value& a, double b) {
    RValue result = RValue_Undefined();
    op(&result, &a.Raw(), b);
    Value out(result);
    RValue_Release(result);
    return out;
}
Value Apply(OperatorDV op, double a, const Value& b) {
    RValue result = RValue_Undefined();
    op(&result, a, &b.Raw());
    Value out(result);
    RValue_Release(result);
    return out;
}

} // namespace

Value::Value(const char* text) {
    String_MakeValue(&m_v, text);
}

// A copy of a kind without a payload (undefined, unset) keeps the payload the destination
// had: a new value starts from the released state, so it never carries stray bits into the
// setters that read any payload as a real.
void Value::CopyAny(const RValue& value) {
    m_v = RValue_Undefined();
    RValue_CopyConstruct(&m_v, &value);
}

void Value::AssignAny(const Value& other) {
    RValue_Assign(&m_v, &other.m_v);
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        RValue_Release(m_v);
        m_v = other.m_v;
        RValue_SetReleased(other.m_v);
    }
    return *this;
}

double Value::RealOfAny() const {
    return Value_ToReal(&m_v);
}

const char* Value::Text() const {
    if (!IsString()) return nullptr;
    const char* text = String_GetText(&m_v);
    return text != nullptr ? text : "";
}

Value::operator bool() const {
    switch (Kind()) {
    case VALUE_REAL:
        return m_v.val > 0.5;
    case VALUE_BOOL:
        return m_v.val != 0.0;
    case VALUE_INT32:
        return m_v.v32 > 0;
    case VALUE_INT64:
        return m_v.v64 > 0;
    default:
        return false;
    }
}

Value Value::Get(int32_t index) const {
    RValue out = RValue_Undefined();
    Array_ReadElement(&out, const_cast<RValue*>(&m_v), index);
    Value v(out);
    RValue_Release(out);
    return v;
}

void Value::Set(int32_t index, const Value& value) {
    Array_WriteElement(&m_v, &value.m_v, index);
}

Value& Value::operator+=(const Value& right) {
    return *this = *this + right;
}
Value& Value::operator-=(const Value& right) {
    return *this = *this - right;
}
Value& Value::operator*=(const Value& right) {
    return *this = *this * right;
}
Value& Value::operator/=(const Value& right) {
    return *this = *this / right;
}

// The out-of-line halves of the arithmetic operators (vtl.h): the runner's operator of each
// form.
#define VTL_OPERATOR_VALUES(Name)                                                                \
    Value Name##Values(const Value& a, const Value& b) { return Apply(RValue_##Name##_VV, a, b); } \
    Value Name##Values(const Value& a, double b) { return Apply(RValue_##Name##_VD, a, b); }       \
    Value Name##Values(double a, const Value& b) { return Apply(RValue_##Name##_DV, a, b); }
VTL_OPERATOR_VALUES(Add)
VTL_OPERATOR_VALUES(Sub)
VTL_OPERATOR_VALUES(Mul)
VTL_OPERATOR_VALUES(Div)
#undef VTL_OPERATOR_VALUES

Value operator-(const Value& a) {
    if (a.IsReal()) return Value(-a.Raw().val);
    return Apply(RValue_Mul_VD, a, -1.0);
}

Value mod(const Value& a, const Value& b) {
    return Value(std::fmod(a.Real(), b.Real()));
}

Value div(const Value& a, const Value& b) {
    return Value(std::trunc(a.Real() / b.Real()));
}

bool operator==(const Value& a, const Value& b) { return Value_Equal(&a.Raw(), &b.Raw()); }
bool operator==(const Value& a, double b) { return a == Value(b); }
bool operator!=(const Value& a, const Value& b) { return !(a == b); }
bool operator!=(const Value& a, double b) { return !(a == Value(b)); }

int Compare(const Value& a, const Value& b) {
    return Value_Compare(&a.Raw(), &b.Raw(), Math_Epsilon);
}

} // namespace vtl
