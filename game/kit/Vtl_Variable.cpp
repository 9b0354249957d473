// Variable handles: the link table every Var joins, and reads and writes of instance,
// global and target variables through the runner's variable access.
#include "vtl.h"

#include "Code/Code_Array.h"
#include "Code/Code_Target.h"
#include "Code/Code_Variable.h"

#include <iterator>

#include <vector>

namespace vtl {

namespace {

// The links of every Var alive, in the order they were made, and the null-terminated copy
// handed to the runner at the last game load. Made on first use, so that Vars of any file may
// join while static objects are constructed, and never destroyed, so that Vars going at exit
// (in whatever order) still find them.
struct LinkTables {
    std::vector<VariableLink*> links;
    std::vector<VariableLink*> handed{nullptr};
};
LinkTables& Tables() {
    static LinkTables* const tables = new LinkTables;
    return *tables;
}
std::vector<VariableLink*>& Links() {
    return Tables().links;
}
std::vector<VariableLink*>& Handed() {
    return Tables().handed;
}

// Takes `link` out of `list` (searched from the back: Vars go in the reverse order they came).
void Remove(std::vector<VariableLink*>& list, VariableLink* link) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it == link) {
            list.erase(std::next(it).base());
            return;
        }
}

// The global array of progress flags.
const Var g_event("event");

} // namespace

Var::Var(const char* name) : m_link{name, -1} {
    Links().push_back(&m_link);
    // Made while a game runs (a Var local to a function or a test): bound now, as the load
    // bound the others; the next load binds it with the rest.
    if (Global_Object != nullptr) {
        VariableLink* const one[] = {&m_link, nullptr};
        Code_Variable_BindLinks(one);
    }
}

Var::~Var() {
    Remove(Links(), &m_link);
    Remove(Handed(), &m_link);
}

VariableLink* const* VariableLinks() {
    std::vector<VariableLink*>& handed = Handed();
    handed = Links();
    handed.push_back(nullptr);
    return handed.data();
}

// What a read of any kind but a real hands back: a copy of the value read (the copy rule's
// references taken) in place of it, the value read then released, as a copy out of a local.
static void CopyOut(RValue& read) {
    RValue out = read;
    read = RValue_Undefined();
    RValue_CopyConstruct(&read, &out);
    RValue_Release(out);
}

Value Ref::Get() const {
    // The runner writes the value straight into the result: a real (the commonest read) is
    // what the copy would give; any other kind is copied out as from a local.
    Value v;
    RValue& out = v.Raw();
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
    if (out.kind != VALUE_REAL) CopyOut(out);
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
