// The player's status over time and the end of its begin step: the boss that holds the player
// back, after-images, the effects that come every few steps, poison and curse build-up and
// their ticks, the buff timers; then footsteps, the debug move and the start of the death.
#include "oPlayer_status.h"

#include "vtl.h"
#include "trail_copies.h"

#include <initializer_list>

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_yscale("image_yscale"), bbox_top("bbox_top"),
    bbox_bottom("bbox_bottom"), room_height("room_height"), mouse_x("mouse_x"), mouse_y("mouse_y"),
    alarm("alarm"), dead("dead"), footstep_sfx("footstep_sfx");
const Var facing("facing"), cat("cat"), crouch("crouch"), grounded("grounded"),
    underwater("underwater"), warping("warping"), buff_aura("buff_aura"),
    general_step("general_step"), sound_step("sound_step"), spr_prev("spr_prev"),
    i("i"), spr_override("spr_override"), spr_override_timer("spr_override_timer"),
    sPlayerDash("sPlayerDash"), sPlayerIdle("sPlayerIdle");
const Var poison("poison"), poison_resist("poison_resist"), poison_maxresist("poison_maxresist"),
    poison_duration("poison_duration"), poison_timer("poison_timer"),
    poison_inflict("poison_inflict"), poison_damage("poison_damage"), curse("curse"),
    curse_resist("curse_resist"), curse_maxresist("curse_maxresist"),
    curse_maxresist_default("curse_maxresist_default"), curse_duration("curse_duration"),
    poisoned_step("poisoned_step"), cursed_step("cursed_step");
// Globals.
const Var cutscene("cutscene"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    player_dead("player_dead"), sys_debug("sys_debug"), attack_buff_timer("attack_buff_timer"),
    defense_buff_timer("defense_buff_timer"), item_sachet("item_sachet"),
    item_atk_buff("item_atk_buff"), item_curseresist("item_curseresist");

// The boss keeps the player this far to its left until it is beaten.
constexpr double kBossHold = 48;
// Exposure added per step inside a boss's poison attack and inside a poison or curse cloud.
constexpr double kMagExposure = 50, kCloudExposure = 1;
// Steps of the HUD's poison and curse notices.
constexpr double kNoticeSteps = 300;
// The exposure limits while the curse-resist item is worn.
constexpr double kResistCurseLimit = 90, kResistPoisonLimit = 180;
// Low health: at most this many hit points, or at most a quarter of the maximum.
constexpr double kLowHealth = 5;
// Home: the debug move to the mouse.
constexpr int32_t kHomeKey = 36;

bool Cutscene(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_isCutscene, self, other));
}
bool Equipped(CInstance* self, CInstance* other, const Var& item_id) {
    return static_cast<bool>(Call(vtl_Script_isEquipped, self, other, item_id(global)));
}
bool Exists(CInstance* self, CInstance* other, int32_t object) {
    return static_cast<bool>(instance_exists(self, other, object));
}
// Steps in which `counter` mod `period` equals 1.
bool Every(const Value& counter, double period) {
    return mod(counter, period) == 1;
}
Value MiddleY(CInstance* self) {
    return (bbox_top(self) + Value(bbox_bottom(self))) / 2;
}

bool LowHealth() {
    return player_hp(global) <= kLowHealth ||
           player_hp(global) <= ceil(player_maxhp(global) * 0.25);
}

// ---- Effects that come every few steps ----

struct Place {
    Value x, y;
};

// One effect object that appears every `period` counts of its counter while its condition
// holds; `where` makes its position (with its random draws, in order).
struct Periodic {
    int32_t object;
    Value (*counter)(CInstance* self);
    double period;
    bool (*when)(CInstance* self, CInstance* other);
    Place (*where)(CInstance* self);
};

Value GeneralStep(CInstance* self) {
    return general_step(self);
}
Value BuffTimer(CInstance*) {
    return attack_buff_timer(global);
}

Place WarpSpark(CInstance* self) {
    const Value right = random(32);
    const Value left = random(32);
    return {x(self) + right - left, y(self) + 8};
}
Place Breath(CInstance* self) {
    return {x(self) + 4 * Value(facing(self)), y(self) - (crouch(self) ? 12 : 28)};
}
Place SachetSpark(CInstance* self) {
    const Value right = random(8);
    const Value left = random(8);
    return {x(self) + right - left, y(self)};
}
Place AboveHead(CInstance* self) {
    return {x(self), y(self) - 40};
}

bool BuffShows(CInstance* self, const char* colour) {
    return buff_aura(self) == Value(colour) && attack_buff_timer(global) > 0;
}

const Periodic kPeriodic[] = {
    {oWarpFx, GeneralStep, 3, [](CInstance* self, CInstance*) { return warping(self) == 1; },
     WarpSpark},
    {oHeatFx, GeneralStep, 180,
     [](CInstance* self, CInstance* other) {
         return Exists(self, other, oWinterOverlayFX) && cat(self) == 0;
     },
     Breath},
    {oSachetParticle, GeneralStep, 20,
     [](CInstance* self, CInstance* other) { return Equipped(self, other, item_sachet); },
     SachetSpark},
    {BuffFxBoss, BuffTimer, 20, [](CInstance* self, CInstance*) { return BuffShows(self, "red"); },
     AboveHead},
    {BuffFxBoss2, BuffTimer, 20,
     [](CInstance* self, CInstance*) { return BuffShows(self, "blue"); }, AboveHead},
};

void PeriodicEffects(CInstance* self, CInstance* other) {
    for (const Periodic& effect : kPeriodic) {
        if (!Every(effect.counter(self), effect.period) || !effect.when(self, other)) continue;
        const Place at = effect.where(self);
        instance_create(self, other, at.x, at.y, effect.object);
    }
}

// ---- The stretch's steps ----

void BossHold(CInstance* self, CInstance* other) {
    if (!Exists(self, other, oDuvaBoss) || dead(oDuvaBoss) != 0 || cutscene(global)) return;
    const Value limit = x(oDuvaBoss) - kBossHold;
    if (x(self) > limit) x(self) = limit;
}

void DashAfterImage(CInstance* self, CInstance* other) {
    if (sprite_index(self) != Value(sPlayerDash(self))) return;
    MakeTrailCopy(self, other, oTrailFx_BmAdd,
                  {0, facing(self), image_yscale(self), 1, make_colour_rgb(87, 204, 242)});
}

void WarpSound(CInstance* self, CInstance* other) {
    if (warping(self) == 1 && Every(general_step(self), 20))
        Call(vtl_Script_playSound, self, other, sndWarp);
}

void Bubbles(CInstance* self, CInstance* other) {
    if (underwater(self)) {
        if (!Exists(self, other, PlayerBubbleFxBoss))
            instance_create(self, other, x(self), y(self), PlayerBubbleFxBoss);
    } else {
        DestroyAll(self, other, PlayerBubbleFxBoss);
    }
}

// The necklace's glow shows exactly while its low-health bonus applies.
void NecklaceGlow(CInstance* self, CInstance* other) {
    const bool worn = Equipped(self, other, item_atk_buff);
    if (worn && !Exists(self, other, oNecklaceBuffBoss)) {
        if (LowHealth()) instance_create(self, other, x(self), y(self) - 40, oNecklaceBuffBoss);
    } else if (!worn) {
        DestroyAll(self, other, oNecklaceBuffBoss);
    }
    if (player_hp(global) > kLowHealth && player_hp(global) > ceil(player_maxhp(global) * 0.25))
        DestroyAll(self, other, oNecklaceBuffBoss);
}

void Notice(CInstance* self, CInstance* other, const Var& counter) {
    for (With w(self, other, oMain); w.Next();)
        counter(self) = kNoticeSteps;
}

// Adds exposure; at the limit the status (re)starts at full length with its HUD notice.
void Expose(CInstance* self, CInstance* other, double amount, const Var& meter, const Var& limit,
            const Var& status, const Var& duration, const Var& notice) {
    meter(self) += amount;
    if (meter(self) >= Value(limit(self))) {
        meter(self) = limit(self);
        status(self) = duration(self);
        Notice(self, other, notice);
    }
}

void Recover(CInstance* self, const Var& meter) {
    if (meter(self) > 0) meter(self) -= 1;
}

void PoisonExposure(CInstance* self, CInstance* other) {
    const bool boss = static_cast<bool>(place_meeting(self, other, x(self), y(self), oMagAttack));
    if (boss)
        Expose(self, other, kMagExposure, poison_resist, poison_maxresist, poison, poison_duration,
               poisoned_step);
    const bool cloud = static_cast<bool>(place_meeting(self, other, x(self), y(self), oPoison));
    if (cloud)
        Expose(self, other, kCloudExposure, poison_resist, poison_maxresist, poison,
               poison_duration, poisoned_step);
    if (!boss && !cloud) Recover(self, poison_resist);
}

void PoisonTicks(CInstance* self, CInstance* other) {
    if (!(poison(self) > 0)) return;
    if (Every(poison(self), 10)) instance_create(self, other, x(self), MiddleY(self), oFxPoison);
    if (poison_timer(self) == 0) {
        if (!Cutscene(self, other)) Call(vtl_Script_playerPoison, self, other, poison_damage(self));
        poison_timer(self) = poison_inflict(self);
    }
    poison(self) -= 1;
}

// The resist item answers even while the player is cursed. Taking it off restores the curse
// limit only; the poison limit stays raised.
void CurseLimits(CInstance* self, CInstance* other) {
    if (Call(vtl_Script_isEquippedOverride, self, other, item_curseresist(global))) {
        curse_maxresist(self) = kResistCurseLimit;
        poison_maxresist(self) = kResistPoisonLimit;
    } else {
        curse_maxresist(self) = curse_maxresist_default(self);
    }
}

void CurseExposure(CInstance* self, CInstance* other) {
    if (place_meeting(self, other, x(self), y(self), oCurse))
        Expose(self, other, kCloudExposure, curse_resist, curse_maxresist, curse, curse_duration,
               cursed_step);
    else
        Recover(self, curse_resist);
}

void CurseTicks(CInstance* self, CInstance* other) {
    if (!(curse(self) > 0)) return;
    if (Every(curse(self), 10))
        for (int n = 0; n < 2; ++n)
            instance_create(self, other, x(self), MiddleY(self), oFxCurse);
    curse(self) -= 1;
}

void Timers(CInstance* self, CInstance* other) {
    if (poison_timer(self) > 0) poison_timer(self) -= 1;
    if (attack_buff_timer(global) > 0) {
        attack_buff_timer(global) -= 1;
        if (attack_buff_timer(global) == 1) Call(vtl_Script_setPS4Led, self, other, 0);
    }
    if (defense_buff_timer(global) > 0) defense_buff_timer(global) -= 1;
    if (spr_override_timer(self) > 0) {
        spr_override_timer(self) -= 1;
        if (spr_override_timer(self) == 0) {
            spr_override(self) = 0;
            Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
        }
    }
}

// ---- Footsteps, debug move, death ----

struct Footstep {
    const char* material;
    int32_t sound;
};
const Footstep kFootsteps[] = {
    {"stone", sndstone_footstep},
    {"grass", sndgrass_footstep},
    {"wood", sndwood_footstep},
};

// The footstep sound of the block under the player: -1 for none or an unknown material.
int32_t FootstepUnder(CInstance* self, CInstance* other) {
    int32_t block = -1;
    for (int32_t ground : {oSolid, oPlatform}) {
        if (place_meeting(self, other, x(self), y(self) + 1, ground)) {
            block = ground;
            break;
        }
    }
    if (block < 0) return -1;
    i(self) = instance_place(self, other, x(self), y(self) + 1, block);
    const Value material = footstep_sfx(i(self));
    if (!material.IsString()) return -1;
    for (const Footstep& step : kFootsteps)
        if (material == Value(step.material)) return step.sound;
    return -1;
}

void FootstepTiming(CInstance* self) {
    if (sprite_index(self) == Value(spr_prev(self))) return;
    if (image_speed(self) != 0)
        sound_step(self) = floor(image_index(self) / Value(image_speed(self)));
    else
        sound_step(self) = 0;
}

// Two steps a cycle: when the walk reaches its frames 3 and 7.
void Footsteps(CInstance* self, CInstance* other) {
    if (sprite_index(self) != sDudoWalk || grounded(self) != 1 || image_speed(self) == 0) return;
    const int32_t sound = FootstepUnder(self, other);
    if (sound < 0) return;
    const Value speed = image_speed(self);
    const Value at = sound_step(self);
    if (at != floor(3 / speed) && at != floor(7 / speed)) return;
    // The pitch draws: the last argument's first.
    const Value down = random(0.2);
    const Value up = random(0.2);
    Call(vtl_Script_playSoundExt, self, other, sound, up, down);
}

void DebugMove(CInstance* self, CInstance* other) {
    if (!sys_debug(global) || !keyboard_check(self, other, kHomeKey)) return;
    x(self) = mouse_x(self);
    y(self) = mouse_y(self);
}

// After a fall out of the room the fade and the game-over come 200 steps sooner.
void Death(CInstance* self, CInstance* other) {
    if (!(player_hp(global) <= 0) || sys_debug(global) || player_dead(global) != 0) return;
    const bool fell = bbox_top(self) >= room_height(self) - 1;
    for (With w(self, other, oMain); w.Next();) {
        alarm(self)[0] = fell ? 60 : 260;
        alarm(self)[1] = fell ? 30 : 230;
    }
    Call(vtl_Script_playerDie, self, other);
}

} // namespace

void PlayerStatusSection(CInstance* self, CInstance* other) {
    BossHold(self, other);
    DashAfterImage(self, other);
    WarpSound(self, other);
    Bubbles(self, other);
    PeriodicEffects(self, other);
    NecklaceGlow(self, other);
    PoisonExposure(self, other);
    PoisonTicks(self, other);
    CurseLimits(self, other);
    CurseExposure(self, other);
    CurseTicks(self, other);
    Timers(self, other);
}

void PlayerFootstepsAndDeathSection(CInstance* self, CInstance* other) {
    FootstepTiming(self);
    Footsteps(self, other);
    sound_step(self) += 1;
    DebugMove(self, other);
    Death(self, other);
}
