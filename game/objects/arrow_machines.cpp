// The invisible emitters of the arrow traps. A machine counts its steps while switched on and,
// at fixed counts, makes arrows at fixed places around itself, flying along one axis. The
// first four wait for their pressure plate and fire their sequence once; the fifth starts on
// and repeats its sequence every 200 steps.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), step("step"), refstep("refstep"), son("son"),
    x_vel("x_vel"), y_vel("y_vel"), imageangle("imageangle");

// One arrow of a firing: its place from the machine, the k-th firing (from 0) moving it
// `dxPerFiring` further along x.
struct Arrow {
    double dx, dxPerFiring, dy;
};

// The machines. Fields: whether the machine starts on, the first firing step (kept in
// `refstep` for every machine but the first), the steps between firings and their count,
// the arrows of one firing in creation order, the axis of flight (true: across) with its
// speed and the arrows' starting angle, and the cycle after which the count starts over
// (0: none).
struct Machine {
    bool startsOn;
    bool keepsRefstep;
    double firstStep, spacing;
    int firings;
    Arrow arrows[3];
    int arrowCount;
    bool across;
    double speed, angle;
    double cycle;
};
constexpr Machine kMachines[] = {
    // oArrowMachine1: three arrows leftward, 60 steps apart.
    {false, false, 100, 60, 3, {{16, 0, 8}}, 1, true, -12, 180, 0},
    // oArrowMachine2: five falling pairs, 5 steps apart, widening by 16 px a firing.
    {false, true, 10, 5, 5, {{-24, -8, 8}, {24, 8, 8}}, 2, false, 12, 270, 0},
    // oArrowMachine3: three columns of three arrows leftward, 10 steps apart.
    {false, true, 40, 10, 3, {{32, 0, 8}, {32, 0, -8}, {32, 0, 24}}, 3, true, -12, 180, 0},
    // oArrowMachine4: six falling arrows, 10 steps apart.
    {false, true, 40, 10, 6, {{0, 0, 8}}, 1, false, 12, 270, 0},
    // oArrowMachine5: five rising arrows, 10 steps apart, in every cycle of 200 steps.
    {true, true, 40, 10, 5, {{8, 0, 8}}, 1, false, -12, 90, 200},
};
enum Member { kMachine1, kMachine2, kMachine3, kMachine4, kMachine5 };

void MachineCreate(const char* entry, CInstance* self, Member member) {
    Event e(entry);
    const Machine& m = kMachines[member];
    active(self) = m.startsOn ? 1 : 0;
    step(self) = 0;
    if (m.keepsRefstep) refstep(self) = m.firstStep;
}

void Fire(CInstance* self, CInstance* other, const Machine& m, int firing) {
    for (int n = 0; n < m.arrowCount; ++n) {
        const Arrow& a = m.arrows[n];
        son(self) = instance_create(self, other, x(self) + a.dx + a.dxPerFiring * firing,
                                    y(self) + a.dy, oCatacombsArrow);
        if (m.across) {
            x_vel(son(self)) = m.speed;
        } else {
            y_vel(son(self)) = m.speed;
        }
        imageangle(son(self)) = m.angle;
    }
}

// The firing test runs whether the machine is on or not: a machine never switched on keeps
// `step` at 0, below every firing step.
void MachineStep(const char* entry, CInstance* self, CInstance* other, Member member) {
    Event e(entry);
    const Machine& m = kMachines[member];
    if (active(self) == 1) step(self) += 1;
    const Value first = m.keepsRefstep ? refstep(self).Get() : Value(m.firstStep);
    for (int k = 0; k < m.firings; ++k)
        if (step(self) == first + m.spacing * k) Fire(self, other, m, k);
    if (m.cycle > 0 && step(self) == m.cycle) step(self) = 0;
}

} // namespace

void vtl_Object_oArrowMachine1_Create_0(CInstance* self, CInstance*) {
    MachineCreate(__func__, self, kMachine1);
}
void vtl_Object_oArrowMachine1_Step_0(CInstance* self, CInstance* other) {
    MachineStep(__func__, self, other, kMachine1);
}
void vtl_Object_oArrowMachine2_Create_0(CInstance* self, CInstance*) {
    MachineCreate(__func__, self, kMachine2);
}
void vtl_Object_oArrowMachine2_Step_0(CInstance* self, CInstance* other) {
    MachineStep(__func__, self, other, kMachine2);
}
void vtl_Object_oArrowMachine3_Create_0(CInstance* self, CInstance*) {
    MachineCreate(__func__, self, kMachine3);
}
void vtl_Object_oArrowMachine3_Step_0(CInstance* self, CInstance* other) {
    MachineStep(__func__, self, other, kMachine3);
}
void vtl_Object_oArrowMachine4_Create_0(CInstance* self, CInstance*) {
    MachineCreate(__func__, self, kMachine4);
}
void vtl_Object_oArrowMachine4_Step_0(CInstance* self, CInstance* other) {
    MachineStep(__func__, self, other, kMachine4);
}
void vtl_Object_oArrowMachine5_Create_0(CInstance* self, CInstance*) {
    MachineCreate(__func__, self, kMachine5);
}
void vtl_Object_oArrowMachine5_Step_0(CInstance* self, CInstance* other) {
    MachineStep(__func__, self, other, kMachine5);
}
