// Three townspeople of the city: a girl who turns to the player and talks, a crying woman
// who answers no talk request but speaks once by herself after the player has spent 100
// steps near her, and a figure that only turns to the player.
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), object_index("object_index"), image_index("image_index"),
    image_speed("image_speed"), talking("talking"), step("step");

// The townspeople: object, animation speed (negative: the parent's is kept), whether they
// turn to the player, their conversation (none: nullptr), and whether they count the steps
// the player spends near them. The two that have no draw event of their own are drawn as
// their sprite, with no talk sign.
struct Townsperson {
    int32_t object;
    double speed;
    bool turns;
    ScriptFunction conversation;
    bool countsNearSteps;
};
const Townsperson kTownspeople[] = {
    {oCityNPC_5, 0.075, true, vtl_Script_city_npc_3, false},
    {oCityNPC_3, 0.15, false, nullptr, true},
    {oCityNPC_4, -1, true, nullptr, false},
};

constexpr double kNear = 100;       // the player is near below this distance
constexpr double kSpeaksAfter = 100; // the crying woman's line comes in this near-step
constexpr double kLineRight = 16, kLineBelow = 48;
constexpr double kLineSteps = 400;   // her line's countdown
constexpr double kLetterStyle = 0;
constexpr double kSobEnd = 4;        // the frame at which her sobbing may start over
constexpr double kSobRestart = 1;    // ...when irandom(10) gives this

const Townsperson& TownspersonOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Townsperson& person : kTownspeople)
        if (person.object == object) return person;
    return kTownspeople[0];
}

bool PlayerNear(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return false;
    const double distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer)).Real();
    return kNear - distance > 1e-10;
}

void TownCreate(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Townsperson& person = TownspersonOf(self);
    talking(self) = 0;
    if (person.countsNearSteps) step(self) = 0;
    if (person.speed >= 0) image_speed(self) = person.speed;
}

// The crying woman: her line once, in the 100th step the player spends near her; her
// sobbing loop restarts at frame 4 with a chance of one in eleven.
void CryingWomanStep(CInstance* self, CInstance* other) {
    if (PlayerNear(self, other)) step(self) += 1;
    if (step(self) == kSpeaksAfter) {
        const Value words = Call(vtl_Script_stringGet, self, other, "citynpc01_dia04");
        const Value at_x = x(self) + kLineRight;
        const Value at_y = y(self) + kLineBelow;
        Call(vtl_Script_dialogLocalStyle, self, other, at_x, at_y, words, kLetterStyle,
             id(self).Get(), kLineSteps);
    }
    if (ceil(image_index(self)) == kSobEnd && irandom(10) == kSobRestart) image_index(self) = 0;
}

void TownStep(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Townsperson& person = TownspersonOf(self);
    if (person.turns) FacePlayer(self, other);
    if (person.conversation) Call(person.conversation, self, other);
    if (person.countsNearSteps) CryingWomanStep(self, other);
}

} // namespace

void vtl_Object_oCityNPC_5_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownCreate(self, other);
}
void vtl_Object_oCityNPC_5_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownStep(self, other);
}
void vtl_Object_oCityNPC_5_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_oCityNPC_3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownCreate(self, other);
}
void vtl_Object_oCityNPC_3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownStep(self, other);
}

void vtl_Object_oCityNPC_4_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownCreate(self, other);
}
void vtl_Object_oCityNPC_4_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    TownStep(self, other);
}
