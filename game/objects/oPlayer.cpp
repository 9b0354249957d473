// The player: every variable its create event gives it (the actor variables first, then the
// player's own in a fixed order, since hit scripts, items and companions read them by name),
// the end of a dash (alarm 1) and the placement at a room's entry position (alarm 0).
#include "vtl.h"

#include <iterator>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), visible("visible"),
    sprite_index("sprite_index"), image_index("image_index"), image_speed("image_speed"),
    facing("facing"), cat("cat"), isCat("isCat"), roll("roll");
const Var sPlayerIdle("sPlayerIdle"), sPlayerPosDash("sPlayerPosDash");
const Var player_invul("player_invul"), attack_buff("attack_buff"),
    attack_buff_timer("attack_buff_timer"), defense_buff("defense_buff"),
    defense_buff_timer("defense_buff_timer"), trans_to("trans_to"), trans_x("trans_x"),
    trans_y("trans_y");
const Var spr_override("spr_override"), spr_override_index("spr_override_index"),
    spr_override_speed("spr_override_speed"), spr_override_timer("spr_override_timer"),
    spr_pause("spr_pause"), spr_anim_end("spr_anim_end"), spr_prev("spr_prev"),
    subimg_prev("subimg_prev"), spr_speed("spr_speed"), spr_looping("spr_looping"),
    spr_loop_pos("spr_loop_pos");

// The player's own variables with their starting values, in the order the create event sets
// them (after the form and before the buff globals): attack freezes and lengths, drawing,
// ladders, movement flags, attacks, the bow, rolls and dashes, poison, the curse and items.
struct Start {
    Var name;
    double value;
};
const Start kState[] = {
    {Var("ff1"), 0},
    {Var("ff2"), 0},
    {Var("ff3"), 0},
    {Var("ffa"), 17},
    {Var("ff1_v"), 20},
    {Var("ff2_v"), 25},
    {Var("ff3_v"), 32},
    {Var("ffa_v"), 17},
    {Var("steps_attack1"), 22},
    {Var("steps_attack2"), 25},
    {Var("steps_attack3"), 38},
    {Var("steps_attackair"), 22},
    {Var("my_shader"), shd_color_swapper_22},
    {Var("current_pal"), 0},
    {Var("useladder"), 1},
    {Var("usingladder"), 0},
    {Var("ladderanim"), 0},
    {Var("currladder"), -1},
    {Var("crouch"), 0},
    {Var("djump"), 0},
    {Var("jump"), 0},
    {Var("jump_buffer"), 0},
    {Var("move"), 0},
    {Var("attack"), 0},
    {Var("attack_chain"), 0},
    {Var("attack_air"), 0},
    {Var("hurt"), 0},
    {Var("land"), 0},
    {Var("bow_attack"), 0},
    {Var("bow_unblock"), 15},
    {Var("bow_roll"), 25},
};
// `buff_aura` ("none") stands between bow_roll and swim.
const Var buff_aura("buff_aura");
const Start kStateAfterAura[] = {
    {Var("swim"), 0},
    {Var("warping"), 0},
    {Var("input_roll"), 0},
    {Var("roll_facing"), 0},
    {Var("roll"), 0},
    {Var("roll_control"), 15},
    {Var("roll_next"), 10},
    {Var("dash_next"), 0},
    {Var("poison"), 0},
    {Var("poison_resist"), 0},
    {Var("poison_maxresist"), 30},
    {Var("poison_duration"), 600},
    {Var("poison_timer"), 0},
    {Var("poison_inflict"), 60},
    {Var("poison_damage"), 1},
    {Var("curse"), 0},
    {Var("curse_resist"), 0},
    {Var("curse_maxresist"), 15},
    {Var("curse_maxresist_default"), 15},
    {Var("curse_duration"), 1200},
    {Var("input_attack"), 0},
    {Var("input_bow_attack"), 0},
    {Var("item"), 0},
    {Var("item_id"), -1},
    {Var("used"), 0},
    {Var("input_item"), 0},
};
// The bow-charge glow: pulse speed (alpha per step), alpha, direction (1 rising).
const Start kCharge[] = {
    {Var("charge_rate"), 0.1},
    {Var("charge_alpha"), 0},
    {Var("charge_dir"), 1},
};

// The speeds of each form (pixels per step, and per step squared for acceleration and
// deceleration): acceleration, deceleration, run, jump, double jump. `used` are the speeds
// in force, which start as the human ones whatever the form.
struct FormSpeed {
    Var human, catForm, used;
    double humanValue, catValue;
};
const FormSpeed kSpeeds[] = {
    {Var("speed_norm_accl"), Var("speed_cat_accl"), Var("speed_accl"), 0.2, 0.225},
    {Var("speed_norm_decl"), Var("speed_cat_decl"), Var("speed_decl"), 0.15, 0.15},
    {Var("speed_norm_run"), Var("speed_cat_run"), Var("speed_run"), 2, 2.5},
    {Var("speed_norm_jump"), Var("speed_cat_jump"), Var("speed_jump"), 3.5, 3.75},
    {Var("speed_norm_djump"), Var("speed_cat_djump"), Var("speed_djump"), 2.5, 2.75},
};

// Counters of footsteps, the yawn, regeneration, clarity, the player's own step count and
// the directional input sequence.
const Var kCounters[] = {Var("sound_step"),   Var("yawn_step"),    Var("regen_step"),
                         Var("clarity_step"), Var("general_step"), Var("konami")};

void SetAll(CInstance* self, const Start* first, const Start* last) {
    for (const Start* v = first; v != last; ++v)
        v->name(self) = v->value;
}

} // namespace

void vtl_Object_oPlayer_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_initPhysics, self, other);
    cat(self) = 0;
    isCat(self) = 0;
    // The form follows event[118]; its sprite variables come with it.
    Call(vtl_Script_setPlayerAnimations, self, other);
    player_invul(global) = 90;
    SetAll(self, std::begin(kState), std::end(kState));
    buff_aura(self) = "none";
    SetAll(self, std::begin(kStateAfterAura), std::end(kStateAfterAura));
    attack_buff(global) = 0;
    attack_buff_timer(global) = 0;
    defense_buff(global) = 0;
    defense_buff_timer(global) = 0;
    SetAll(self, std::begin(kCharge), std::end(kCharge));
    for (const FormSpeed& speed : kSpeeds) {
        speed.human(self) = speed.humanValue;
        speed.catForm(self) = speed.catValue;
    }
    for (const FormSpeed& speed : kSpeeds)
        speed.used(self) = speed.human(self);
    spr_override(self) = 0;
    spr_override_index(self) = sPlayerIdle(self);
    spr_override_speed(self) = 0.1;
    spr_override_timer(self) = 0;
    spr_pause(self) = 0;
    Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
    facing(self) = 1;
    spr_anim_end(self) = 0;
    spr_prev(self) = sprite_index(self);
    subimg_prev(self) = image_index(self);
    spr_speed(self) = image_speed(self);
    spr_looping(self) = 1;
    spr_loop_pos(self) = 0;
    for (const Var& counter : kCounters)
        counter(self) = 0;
}

// The end of a dash: the post-dash animation once through, the player still and shown again.
void vtl_Object_oPlayer_Alarm_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_setSpriteExt, self, other, sPlayerPosDash(self), 0.5, 0, 0);
    roll(self) = 0;
    x_vel(self) = 0;
    y_vel(self) = 0;
    visible(self) = 1;
}

// One step into a room reached through an exit: the player stands at the exit's entry
// position, whatever the room start did; the request is used up.
void vtl_Object_oPlayer_Alarm_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (!trans_to(global)) return;
    x(self) = trans_x(global);
    y(self) = trans_y(global);
    trans_to(global) = 0;
}
