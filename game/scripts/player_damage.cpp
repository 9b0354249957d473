// The damage model on the player's side: what a touching attacker does to the player
// (playerHit) and how a hit turns into lost hit points (playerHurt), one poison tick, the
// start of the death, the same model for the cat companion (rovaHit), the little hops that
// cutscenes throw the player back with, and the leaf and orb bursts of a struck enemy.
#include "vtl.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), object_index("object_index"),
    room("room"), alarm("alarm"), dmg("dmg"), hurt("hurt"), roll("roll"), cat("cat"), item("item"),
    useladder("useladder"), usingladder("usingladder"), facing("facing"),
    roll_facing("roll_facing"), underwater("underwater"), current_map("current_map"),
    invincible("invincible"), attack_object("attack_object"), total_damage("total_damage"),
    angleSpeed("angleSpeed"), life("life");
// Globals.
const Var player_hp("player_hp"), player_maxhp("player_maxhp"), player_invul("player_invul"),
    player_hurt("player_hurt"), sys_freeze("sys_freeze"), defense_buff("defense_buff"),
    defense_buff_timer("defense_buff_timer"), player_dead("player_dead"), game_timer("game_timer"),
    game_timer_freeze("game_timer_freeze"), cutscene("cutscene"),
    global_death_count("global_death_count"), sys_screen_shake("sys_screen_shake"),
    sys_screen_shake_x("sys_screen_shake_x"), sys_screen_shake_y("sys_screen_shake_y"),
    rova_hp("rova_hp"), rova_hurt("rova_hurt"), rova_invul("rova_invul"),
    game_build_type("game_build_type"), unique_id("unique_id"), item_double_def("item_double_def"),
    item_poisonheal("item_poisonheal");

// A roll protects the player while `roll` is above this (the roll starts at 47).
constexpr double kRollProtects = 20;
// Knock-back of a counted hit, away from the attacker.
constexpr double kKnockX = 2.5, kKnockY = -2;
constexpr double kPlayerHurt = 31;
constexpr double kInvulnerable = 110;
constexpr double kHurtFlash = 10;
// The cat companion: stun and invulnerability after a hit and after a knock-out.
constexpr double kCatHurt = 30, kCatInvul = 110, kCatKnockedHurt = 180, kCatKnockedInvul = 330;
constexpr double kCatRevival = 60, kCatHurtPose = 30;
// The hop.
constexpr double kHopX = 2, kHopY = -1.5, kHopYUnderwater = -0.6;
// The leaf burst.
constexpr int kLeaves = 9;

// Only these hazards hit a rolling player.
constexpr int32_t kHitsRollingPlayer[] = {oSpikeBall, oMovingSpikeBall, oSpinningSpikePoleChild};

bool Equipped(CInstance* self, CInstance* other, const Var& item_id) {
    return static_cast<bool>(Call(vtl_Script_isEquipped, self, other, item_id(global)));
}

bool HitsRollingPlayer(CInstance* self) {
    const Value object = object_index(self);
    for (int32_t hazard : kHitsRollingPlayer)
        if (object == hazard) return true;
    return false;
}

// The player's hop away from the caller, to the left (and facing right) when `left`.
void Hop(CInstance* self, bool left) {
    const double side = left ? -1 : 1;
    x_vel(oPlayer) = side * kHopX;
    facing(oPlayer) = -side;
    roll_facing(oPlayer) = -side;
    facing(self) = side;
    y_vel(oPlayer) = kHopY;
    if (underwater(oPlayer)) y_vel(oPlayer) = kHopYUnderwater;
}

// The three analytics events of a death.
void ReportDeath(CInstance* self, CInstance* other) {
    const Value client = Value("ID: ") + string(unique_id(global));
    const Value actions[] = {Value("Dudo Death Map: ") + current_map(self), Value("Nº of Deaths"),
                             Value("Global Number of Deaths")};
    for (const Value& action : actions)
        Call(vtl_Script_sendAnalytics, self, other, client, action, string(unique_id(global)),
             "undefined");
}

} // namespace

// playerHit(): self is the attacker touching the player.
RValue* vtl_Script_playerHit(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (!HitsRollingPlayer(self) && roll(oPlayer) > kRollProtects) return s.Return();
    if (!(player_invul(global) == 0 && hurt(self) == 0 && dmg(self) > 0 &&
          !Call(vtl_Script_isCutscene, self, other)))
        return s.Return();
    x_vel(oPlayer) = x(self) > Value(x(oPlayer)) ? -kKnockX : kKnockX;
    y_vel(oPlayer) = kKnockY;
    item(oPlayer) = 0;
    DestroyAll(self, other, oDudoSpellBoss);
    Call(vtl_Script_shakeController, self, other, 0.5, 0.5, 20);
    Call(vtl_Script_shakeScreen, self, other, 25);
    Call(vtl_Script_cancelBossDrop, self, other);
    Call(vtl_Script_playerHurt, self, other, dmg(self));
    hurt(oPlayer) = kPlayerHurt;
    // No hurt sound for the killing hit.
    for (With w(self, other, oPlayer); w.Next();)
        if (player_hp(global) > 0)
            Call(vtl_Script_playSound, self, other,
                 cat(oPlayer) == 0 ? sndDudoHurt : sndCatDudoHurt);
    useladder(oPlayer) = 0;
    usingladder(oPlayer) = 0;
    return s.Return();
}

// playerHurt(damage): the defence buff takes its share first, the worn double defence halves
// (rounded down) what is left, the difficulty multiplies.
RValue* vtl_Script_playerHurt(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Value d = s.Arg(0);
    if (defense_buff_timer(global) > 0) d = d - d * defense_buff(global);
    const double halving = Equipped(self, other, item_double_def) ? 1 : 0;
    d = d - halving * floor(d * 0.5);
    if (d < 0) d = 0;
    player_hp(global) = player_hp(global) - floor(d * event[110]);
    player_hurt(global) = kHurtFlash;
    sys_freeze(global) = 0;
    if (player_hp(global) < 0) player_hp(global) = 0;
    Call(vtl_Script_shakeScreen, self, other, 20);
    const double doubled = Equipped(self, other, item_double_def) ? 1 : 0;
    player_invul(global) = doubled * kInvulnerable + kInvulnerable;
    return s.Return();
}

// playerPoison(amount): one poison tick; it heals one point instead while the poison-heal item
// is worn. No defence, no difficulty factor, no invulnerability.
RValue* vtl_Script_playerPoison(CInstance* self, CInstance* other, RValue* result, int argc,
                                RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (Equipped(self, other, item_poisonheal)) {
        player_hp(global) =
            Call(vtl_Script_approach, self, other, player_hp(global), player_maxhp(global), 1);
    } else {
        Call(vtl_Script_cancelBossDrop, self, other);
        player_hp(global) = player_hp(global) - s.Arg(0);
    }
    if (player_hp(global) < 0) player_hp(global) = 0;
    return s.Return();
}

// playerDie(): self is the player. The dead-player decoy carries the rest.
RValue* vtl_Script_playerDie(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    player_dead(global) = 1;
    game_timer_freeze(global) = game_timer(global);
    cutscene(global) = 1;
    audio_stop_sound(self, other, sndWaterfall);
    global_death_count(global) += 1;
    current_map(self) = room_get_name(room(self));
    const Value build = game_build_type(global);
    if (!(build == Value("PS4") || build == Value("VITA"))) ReportDeath(self, other);
    for (int32_t shield : {oLeafShield, oLeafShield2})
        DestroyAll(self, other, shield);
    const Value decoy = instance_create(self, other, x(oPlayer), y(oPlayer), DudoDeadDecoy);
    cat(decoy) = cat(self);
    sys_screen_shake(global) = 0;
    sys_screen_shake_x(global) = 0;
    sys_screen_shake_y(global) = 0;
    return s.Return();
}

// rovaHit(): self is the enemy touching the cat companion.
RValue* vtl_Script_rovaHit(CInstance* self, CInstance* other, RValue* result, int argc,
                           RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (instance_exists(self, other, oRovaBuddy) && invincible(oRovaBuddy) == 1) return s.Return();
    if (!(rova_invul(global) == 0 && rova_hurt(global) == 0 && dmg(self) > 0)) return s.Return();
    x_vel(oRovaBuddy) = x(self) > Value(x(oRovaBuddy)) ? -kKnockX : kKnockX;
    y_vel(oRovaBuddy) = kKnockY;
    Call(vtl_Script_playSound, self, other, sndRovaHurt);
    for (With w(self, other, oRovaBuddy); w.Next();) {
        const Value strike = attack_object(self);
        if (strike != -4 && instance_exists(self, other, strike))
            for (With box(self, other, strike); box.Next();)
                instance_destroy(self, other);
    }
    total_damage(self) = dmg(self);
    if (total_damage(self) < 0) total_damage(self) = 0;
    for (With w(self, other, oRovaBuddy); w.Next();) {
        Call(vtl_Script_setSprite, self, other, sRovaHurt, 0);
        alarm(self)[1] = kCatHurtPose;
    }
    rova_hp(global) = rova_hp(global) - floor(total_damage(self) * event[110]);
    if (rova_hp(global) < 0) {
        rova_hurt(global) = kCatKnockedHurt;
        rova_invul(global) = kCatKnockedInvul;
        rova_hp(global) = 0;
        for (With w(self, other, oRovaBuddy); w.Next();)
            alarm(self)[0] = kCatRevival;
    } else {
        rova_hurt(global) = kCatHurt;
        rova_invul(global) = kCatInvul;
    }
    return s.Return();
}

// playerHop(): the player hops away from self and both face each other; a player exactly at
// self's x hops to the left.
RValue* vtl_Script_playerHop(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (instance_exists(self, other, oPlayer)) Hop(self, !(x(oPlayer) > Value(x(self))));
    return s.Return();
}

// playerHopLeft(): the hop to the left, whatever the sides.
RValue* vtl_Script_playerHopLeft(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    if (instance_exists(self, other, oPlayer)) Hop(self, true);
    return s.Return();
}

// createLeafsEffect(dir, x, y): nine leaves that fly 32 to 64 pixels toward dir, spread up
// and down around one shared offset, spin against dir and fade out over 30 to 50 steps.
RValue* vtl_Script_createLeafsEffect(CInstance* self, CInstance* other, RValue* result, int argc,
                                     RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value dir = s.Arg(0), at_x = s.Arg(1), at_y = s.Arg(2);
    const Value up = random(16);
    const Value down = random(16);
    const Value yoff = up - down;
    for (int i = 0; i < kLeaves; ++i) {
        const Value steps = random(20) + 30;
        const Value leaf = instance_create(self, other, at_x, at_y, oFxLeaf);
        // The draws of a tween's arguments are made last argument first.
        const Value x_alpha = -ceil(random(3));
        const Value x_end = x(leaf) + (random(32) + 32) * dir;
        Call(vtl_Script_createTween, self, other, x(leaf), x_end, steps, "exponential", tweenX,
             x_alpha, 0, leaf);
        const Value y_alpha = -ceil(random(5));
        const Value y_spread = random(32);
        const Value y_back = random(32);
        const Value y_end = y(leaf) + y_spread - y_back + yoff;
        Call(vtl_Script_createTween, self, other, y(leaf), y_end, steps, "exponential", tweenY,
             y_alpha, 0, leaf);
        Call(vtl_Script_createTween, self, other, 1, 0, steps, "exponential", tweenAlpha, -1, 0,
             leaf);
        const Value spin = random(3) + 2;
        angleSpeed(leaf) = -(dir * spin);
        life(leaf) = steps;
    }
    return s.Return();
}
