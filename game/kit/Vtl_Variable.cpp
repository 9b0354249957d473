// Variable handles: the link table every Var joins, and reads and writes of instance,
// global and target variables through the runner's variable access.
#include "vtl.h"

#include "Code/Code_Array.h"
#include "Code/Code_Target.h"

#include <vector>

namespace vtl {

namespace {

// The links of every Var, null-terminated once the game asks for the table. Function-local,
// so that Vars of any file may join while static objects are constructed.
std::vector<VariableLink*>& Links() {
    static std::vector<VariableLink*> links;
    return links;
}

// The global array of progress flags.
const Var g_event("event");

} // namespace

Var::Var(const char* name) : m_link{name, -1} {
    Links().push_back(&m_link);
}

VariableLink* const* VariableLinks() {
    std::vector<VariableLink*>& links = Links();
    if (links.empty() || links.back() != nullptr) links.push_back(nullptr);
    return links.data();
}

Value Ref::Get() const {
    RValue out = RValue_Undefined();
    switch (m_place) {
    case Place::Instance:
        if (m_instance != nullptr) Self_GetVariable(m_instance, m_id, m_index, &out);
        else Runtime_Error("Unable to find any instance for object index '%d'", TARGET_NOONE);
        break;
    case Place::Global:
        Global_GetVariable(m_id, m_index, &out);
        break;
    case Place::Target:
        Target_GetVariable(m_target, m_id, m_index, &out);
        if (Target_NotFound)
            Runtime_Error("Unable to find any instance for object index '%d' name '%s'", m_target,
                          Target_GetObjectName(m_target));
        break;
    }
    Value v(out);
    RValue_Release(out);
    return v;
}

const Ref& Ref::operator=(const Value& value) const {
    RValue* raw = const_cast<RValue*>(&value.Raw());
    switch (m_place) {
    case Place::Instance:
        if (m_instance != nullptr) Self_SetVariable(m_instance, m_id, m_index, raw);
        else Runtime_Error("Unable to find any instance for object index '%d'", TARGET_NOONE);
        break;
    case Place::Global:
        Global_SetVariable(m_id, m_index, raw);
        break;
    case Place::Target:
        Target_SetVariable(m_target, m_id, m_index, raw);
        break;
    }
    return *this;
}

const Ref& Ref::operator+=(const Value& right) const { return *this = Get() + right; }
const Ref& Ref::operator-=(const Value& right) const { return *this = Get() - right; }
const Ref& Ref::operator*=(const Value& right) const { return *this = Get() * right; }
const Ref& Ref::operator/=(const Value& right) const { return *this = Get() / right; }

Ref Flags::operator[](int32_t n) const {
    return g_event(global)[n];
}

} // namespace vtl
