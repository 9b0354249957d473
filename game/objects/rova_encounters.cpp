// Rova, met three times: rova_npc_1 before the Arsonist falls, rova_npc_2 between his
// defeat and the paint area, rova_npc_3 dying. The progress flags decide which of them
// stays when a room starts. All three talk through the talking-character parent, are drawn
// in Rova's palettes following the room's lighting, and take the poses their conversations
// give them; what differs between them is one row of kRovas.
#include "talkers.h"
#include "vtl.h"

#include <span>

using namespace vtl;

namespace {

const Var x("x"), y("y"), object_index("object_index"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), talking("talking"), human("human"),
    dating("dating"), dead("dead"), cutscene("cutscene"), sys_debug("sys_debug");

// Flags of Rova's story.
constexpr int32_t kArsonistBeaten = 158, kPaintAreaEntered = 186, kRovaDied = 104,
                  kRovaBuried = 188;

constexpr double kIdleSpeed = 0.1;
constexpr double kRed = 255, kWhite = 0xFFFFFF;

// A pose's animation speed while it shows.
struct PoseSpeed {
    int32_t sprite;
    double speed;
};
// What the end of a pose's animation does: hold frame `hold`, or (hold < 0) go on to
// `next`.
struct PoseEnd {
    int32_t sprite;
    double hold;
    int32_t next;
};

const PoseSpeed kFirstSpeeds[] = {{sRovaIdle, 0.1}, {sRovaPoint, 0.2}, {sRovaHandOnHip, 0.15}};
const PoseSpeed kSecondSpeeds[] = {
    {sRovaIdle, 0.1}, {sRovaPoint, 0.2}, {sRovaHandOnHip2, 0.15}, {sRovaCute, 0.15}};
const PoseEnd kFirstEnds[] = {
    {sRovaPoint, 10, -1}, {sRovaHandOnHip, 12, -1}, {sRovaToIdle, -1, sRovaIdle}};
const PoseEnd kSecondEnds[] = {
    {sRovaPoint, 10, -1}, {sRovaHandOnHip2, 10, -1}, {sRovaToIdle, -1, sRovaIdle}};
constexpr std::span<const PoseSpeed> kNoSpeeds;
constexpr std::span<const PoseEnd> kNoEnds;

// When she may be talked to (her conversation runs and her talk sign shows).
enum class Talkable {
    Always,
    NoRewardAtFeet, // no ct_sparkle17 within x - 32 .. x + 32, y .. y + 64
    WhileAlive,     // event[104] still 0
};

// The three meetings. Fields: object; the existence test of the create event (true: she
// is gone); whether she is the dying Rova (she lies on her death sprite, which sets its own
// speed, and freezes at the end of its animation once dead); her own counter, 0 at
// creation (none: nullptr); animation speeds by pose (none: the speed stays as set);
// whether she turns to the player; the ends of her poses; her conversation script; when
// she may be talked to.
struct Rova {
    int32_t object;
    bool (*gone)();
    bool dying;
    const Var* counter;
    std::span<const PoseSpeed> speeds;
    bool turns;
    std::span<const PoseEnd> ends;
    ScriptFunction conversation;
    Talkable talkable;
};

const Rova kRovas[] = {
    {rova_npc_1, [] { return event[kArsonistBeaten] == 1; }, false, nullptr, kFirstSpeeds, true,
     kFirstEnds, vtl_Script_rova_1, Talkable::Always},
    {rova_npc_2, [] { return event[kArsonistBeaten] == 0 || event[kPaintAreaEntered] == 1; }, false,
     &dating, kSecondSpeeds, true, kSecondEnds, vtl_Script_rova_22, Talkable::NoRewardAtFeet},
    {rova_npc_3, [] { return event[kRovaDied] == 1 && event[kRovaBuried] == 1; }, true, &dead,
     kNoSpeeds, false, kNoEnds, vtl_Script_rova_3, Talkable::WhileAlive},
};

const Rova& RowOf(CInstance* self) {
    const int32_t object = object_index(self).Int();
    for (const Rova& row : kRovas)
        if (row.object == object) return row;
    return kRovas[0];
}

// The reward sparkle the second Rova waits beside until the player takes it.
bool RewardAtFeet(CInstance* self, CInstance* other) {
    return static_cast<bool>(collision_rectangle(self, other, x(self) - 32, y(self), x(self) + 32,
                                                 y(self) + 64, ct_sparkle17, false, true));
}

bool Talkative(CInstance* self, CInstance* other, Talkable talkable) {
    switch (talkable) {
    case Talkable::Always:
        return true;
    case Talkable::NoRewardAtFeet:
        return !RewardAtFeet(self, other);
    case Talkable::WhileAlive:
        return event[kRovaDied] == 0;
    }
    return true;
}

// The dying Rova lies down; once she has died her reward lies at her side, and once she was
// buried her grave light stands in her place. True when she removed herself.
bool LieDown(CInstance* self, CInstance* other, const Rova& rova) {
    Call(vtl_Script_setSprite, self, other, sRovaDeath, 0.1);
    if (event[kRovaDied] != 1) return false;
    human(self) = 0;
    instance_create(self, other, x(self) - 16 + 1, y(self) + 32 - 2, ct_sparkle21);
    if (rova.gone()) {
        instance_create(self, other, x(self), y(self) + 48, oRovaBurialLight);
        instance_destroy(self, other);
        return true;
    }
    Call(vtl_Script_setSprite, self, other, sRovaDeath, 0);
    return false;
}

void Create(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Rova& rova = RowOf(self);
    if (rova.dying) {
        if (LieDown(self, other, rova)) return;
    } else if (rova.gone()) {
        instance_destroy(self, other);
        return;
    }
    talking(self) = 0;
    if (!rova.dying) image_speed(self) = kIdleSpeed;
    if (rova.counter) (*rova.counter)(self) = 0;
    UsePalette(self);
}

void Step(CInstance* self, CInstance* other) {
    event_inherited(self, other);
    const Rova& rova = RowOf(self);
    for (const PoseSpeed& pose : rova.speeds)
        if (sprite_index(self) == pose.sprite) image_speed(self) = pose.speed;
    if (rova.turns) FacePlayer(self, other);
    if (Talkative(self, other, rova.talkable)) Call(rova.conversation, self, other);
    FollowLighting(self, other);
}

void AnimationEnd(CInstance* self, CInstance* other) {
    const Rova& rova = RowOf(self);
    for (const PoseEnd& pose : rova.ends) {
        if (sprite_index(self) != pose.sprite) continue;
        if (pose.hold >= 0)
            image_index(self) = pose.hold;
        else
            sprite_index(self) = pose.next;
        return;
    }
    // The dying Rova: the first end after her death leaves her still on frame 0.
    if (rova.dying && dead(self) == 1) {
        image_index(self) = 0;
        Call(vtl_Script_setSprite, self, other, sRovaDeath, 0);
    }
}

void Draw(CInstance* self, CInstance* other) {
    const Rova& rova = RowOf(self);
    DrawTalkerSignWhile(self, other, Talkative(self, other, rova.talkable), rova_palettes);
    if (rova.talkable == Talkable::NoRewardAtFeet && sys_debug(global) == 1) {
        draw_set_colour(self, other, kRed);
        draw_rectangle(self, other, x(self) - 32, y(self), x(self) + 32, y(self) + 64, true);
        draw_set_colour(self, other, kWhite);
    }
}

// Her death is set off (with or without the burial): she lies still at the next end of
// her animation and no longer turns the player back from cat form.
void Dies(CInstance* self) {
    human(self) = 0;
    dead(self) = 1;
}

} // namespace

void vtl_Object_rova_npc_1_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_rova_npc_1_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_rova_npc_1_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    AnimationEnd(self, other);
}
void vtl_Object_rova_npc_1_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other);
}

void vtl_Object_rova_npc_2_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_rova_npc_2_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_rova_npc_2_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    AnimationEnd(self, other);
}
// One more friendly talk after her question was accepted.
void vtl_Object_rova_npc_2_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    dating(self) += 1;
}
void vtl_Object_rova_npc_2_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other);
}

void vtl_Object_rova_npc_3_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Create(self, other);
}
void vtl_Object_rova_npc_3_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Step(self, other);
}
void vtl_Object_rova_npc_3_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    AnimationEnd(self, other);
}
// The player agreed to bury her: the burial starts where she lies.
void vtl_Object_rova_npc_3_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    instance_create(self, other, x(self), y(self), oRovaBurialCutscene);
    cutscene(global) = 1;
    Dies(self);
}
// The player refused: she dies without a burial.
void vtl_Object_rova_npc_3_Other_11(CInstance* self, CInstance* other) {
    Event e(__func__);
    (void)other;
    Dies(self);
}
void vtl_Object_rova_npc_3_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Draw(self, other);
}
