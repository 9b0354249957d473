// Merlot and Mallory, side by side in the paint gallery. Until the player comes near, Merlot
// talks to himself: three one-off lines at fixed steps of his counter. The first time the
// player comes within 100 pixels of either of them, a running line is cut off, the counter
// stops and both answer talk requests. Merlot keeps the pair's `dudo_near`; Mallory reads and
// writes his. After each pass of his idle animation Merlot plays his second one with a chance
// of one in ten.
#include "talkers.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    talking("talking"), step("step"), dudo_near("dudo_near");

constexpr double kNear = 100;       // the player is near below this distance
constexpr double kLineBelow = 32;   // Merlot's own lines hang this far below him
constexpr double kLineSteps = 200;  // their countdown
constexpr double kLetterStyle = 0;
constexpr double kMerlotSpeed = 0.1, kMerlotSecondSpeed = 0.15, kMallorySpeed = 0.085;
constexpr double kSecondIdleOdds = 10; // one pass in this many plays the second idle

// Merlot's lines to himself: the step of his counter, whether a running dialogue is ended
// first, and the line.
struct OwnLine {
    double step;
    bool cutsIn;
    const char* key;
};
constexpr OwnLine kOwnLines[] = {
    {100, false, "merlot_dia05"},
    {301, true, "merlot_dia06"},
    {501, true, "merlot_dia07"},
};

// True when the player stands less than 100 pixels from self (beyond the game's tolerance).
bool PlayerNear(CInstance* self, CInstance* other) {
    if (!instance_exists(self, other, oPlayer)) return false;
    const double distance = point_distance(x(self), y(self), x(oPlayer), y(oPlayer)).Real();
    return kNear - distance > 1e-10;
}

// The pair has met the player: a running line is cut off.
void MeetPlayer(CInstance* self, CInstance* other, const Ref& near) {
    show_debug_message(self, other, "DUDO NEAR");
    Call(vtl_Script_dialogTerminate, self, other);
    near = 1;
}

void SayOwnLine(CInstance* self, CInstance* other, const OwnLine& line) {
    if (line.cutsIn) Call(vtl_Script_dialogTerminate, self, other);
    if (instance_exists(self, other, oDialog)) return;
    const Value words = Call(vtl_Script_stringGet, self, other, line.key);
    const Value at_y = y(self) + kLineBelow;
    Call(vtl_Script_dialogLocalStyle, self, other, x(self).Get(), at_y, words, kLetterStyle,
         id(self).Get(), kLineSteps);
}

} // namespace

void vtl_Object_oMerlotNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sMerlot, kMerlotSpeed);
    talking(self) = 0;
    step(self) = 0;
    dudo_near(self) = 0;
}

void vtl_Object_oMerlotNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (dudo_near(self) == 0 && PlayerNear(self, other)) MeetPlayer(self, other, dudo_near(self));
    // Alone he counts and talks to himself; once met he does neither, so a counter that
    // stopped on a line's step does not show that line (or end the talk) again.
    if (dudo_near(self) == 0) {
        step(self) += 1;
        for (const OwnLine& line : kOwnLines)
            if (step(self) == line.step) SayOwnLine(self, other, line);
    }
    if (dudo_near(self) == 1) Call(vtl_Script_merlot_1, self, other);
}

void vtl_Object_oMerlotNPC_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (sprite_index(self) == sMerlot) {
        const Value roll = ceil(random(kSecondIdleOdds));
        if (roll == 1)
            Call(vtl_Script_setSprite, self, other, sMerlot2, kMerlotSecondSpeed);
        else
            image_index(self) = 0;
    } else if (sprite_index(self) == sMerlot2) {
        Call(vtl_Script_setSprite, self, other, sMerlot, kMerlotSpeed);
    }
}

void vtl_Object_oMerlotNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}

void vtl_Object_oMalloryNPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    Call(vtl_Script_setSprite, self, other, sMallory, kMallorySpeed);
    talking(self) = 0;
}

// Without Merlot in the room there is no pair to meet: she stays silent.
void vtl_Object_oMalloryNPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    if (!instance_exists(self, other, oMerlotNPC)) return;
    if (dudo_near(oMerlotNPC) == 0 && PlayerNear(self, other))
        MeetPlayer(self, other, dudo_near(oMerlotNPC));
    if (dudo_near(oMerlotNPC) == 1) Call(vtl_Script_mallory_1, self, other);
}

void vtl_Object_oMalloryNPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    DrawTalkerPlain(self, other);
}
