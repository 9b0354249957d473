// The player's begin step: everything the player does in a frame, one section after the
// other. Hit-stop (sys_freeze) skips the sections that read input; a cutscene skips the
// actions. Later sections see the variables as the earlier ones left them.
#include "oPlayer_attack.h"
#include "oPlayer_items.h"
#include "oPlayer_status.h"
#include "vtl.h"
#include "trail_copies.h"

#include <iterator>

using namespace vtl;

namespace {

// Turns input and timers into the player's movement and pose for one step. Actions live as
// countdowns on the instance (attack, bow_attack, roll, item, hurt): the control and action
// sections set them, Physics and Animation run them down, and ChoosePose picks the sprite from
// whichever is active. The input_ flags mark an action begun in this step; the poses use them to
// restart a sprite, and Animation clears them at its end. Physics and Animation also run during
// hit-stop, so they test sys_freeze themselves where something must stand still.
const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), grounded("grounded"),
    y_meeting("y_meeting"), underwater("underwater"), facing("facing"), cat("cat"),
    isCat("isCat"), mask_index("mask_index"), sprite_index("sprite_index"),
    image_index("image_index"), image_speed("image_speed"), image_number("image_number"),
    image_yscale("image_yscale"), id("id"), room_width("room_width"),
    room_height("room_height"), image_alpha("image_alpha"), default_alpha("default_alpha");
const Var move("move"), crouch("crouch"), jump("jump"), djump("djump"),
    jump_buffer("jump_buffer"), item("item"), item_id("item_id"), hurt("hurt"),
    attack("attack"), attack_air("attack_air"), attack_chain("attack_chain"),
    bow_attack("bow_attack"), bow_unblock("bow_unblock"), useladder("useladder"),
    usingladder("usingladder"), ladderanim("ladderanim"), currladder("currladder"),
    land("land"), roll("roll"), roll_facing("roll_facing"), dash_next("dash_next"),
    current_pal("current_pal"), general_step("general_step"),
    yawn_step("yawn_step"), clarity_step("clarity_step"), regen_step("regen_step");
const Var input_roll("input_roll"), input_attack("input_attack"),
    input_bow_attack("input_bow_attack"), input_item("input_item");
const Var spr_override("spr_override"), spr_override_index("spr_override_index"),
    spr_override_speed("spr_override_speed"), spr_pause("spr_pause"), spr_prev("spr_prev"),
    spr_speed("spr_speed"), spr_anim_end("spr_anim_end"), spr_looping("spr_looping"),
    spr_loop_pos("spr_loop_pos");
const Var steps_attack1("steps_attack1"), steps_attack2("steps_attack2"),
    steps_attack3("steps_attack3"), steps_attackair("steps_attackair");
const Var speed_accl("speed_accl"), speed_decl("speed_decl"), speed_run("speed_run"),
    speed_jump("speed_jump"), speed_djump("speed_djump"), speed_norm_accl("speed_norm_accl"),
    speed_norm_decl("speed_norm_decl"), speed_norm_run("speed_norm_run"),
    speed_norm_jump("speed_norm_jump"), speed_norm_djump("speed_norm_djump"),
    speed_cat_accl("speed_cat_accl"), speed_cat_decl("speed_cat_decl"),
    speed_cat_run("speed_cat_run"), speed_cat_jump("speed_cat_jump"),
    speed_cat_djump("speed_cat_djump");
// The form's sprites.
const Var sPlayerIdle("sPlayerIdle"), sPlayerWalk("sPlayerWalk"), sPlayerBrake("sPlayerBrake"),
    sPlayerJump("sPlayerJump"), sPlayerFall("sPlayerFall"), sPlayerTurn("sPlayerTurn"),
    sPlayerLandAttack("sPlayerLandAttack"), sPlayerLandSoft("sPlayerLandSoft"),
    sPlayerLandHard("sPlayerLandHard"), sPlayerCrouch("sPlayerCrouch"),
    sPlayerToCrouch("sPlayerToCrouch"), sPlayerRise("sPlayerRise"), sPlayerHurt("sPlayerHurt"),
    sPlayerBow("sPlayerBow"), sPlayerBowAir("sPlayerBowAir"),
    sPlayerCrouchBow("sPlayerCrouchBow"), sPlayerRoll("sPlayerRoll"), sPlayerItem("sPlayerItem"),
    sPlayerLadderEnter("sPlayerLadderEnter"), sPlayerLadderLeave("sPlayerLadderLeave"),
    sPlayerLadderUp("sPlayerLadderUp"), sPlayerLadderDown("sPlayerLadderDown"),
    sPlayerDash("sPlayerDash"), sPlayerPreDash("sPlayerPreDash"),
    sPlayerPosDash("sPlayerPosDash"), sPlayerAttack1("sPlayerAttack1"),
    sPlayerAttack2("sPlayerAttack2"), sPlayerAttack3("sPlayerAttack3"),
    sPlayerAttackAir("sPlayerAttackAir");
// Globals.
const Var sys_freeze("sys_freeze"), sys_active_slot("sys_active_slot"), sys_equip("sys_equip"),
    sys_showmap("sys_showmap"), mappos_x("mappos_x"), mappos_y("mappos_y"),
    mapplayer_x("mapplayer_x"), mapplayer_y("mapplayer_y"), mapprev_x("mapprev_x"),
    mapprev_y("mapprev_y"), type("type"), transition("transition"), trans_to("trans_to"),
    world_gravity_max("world_gravity_max"), player_invul("player_invul"),
    cutscene("cutscene"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    item_deva("item_deva"), item_eri("item_eri"), item_softvelvet("item_softvelvet"),
    item_purplymagic("item_purplymagic"), item_leafstorm("item_leafstorm"),
    item_crestfragC("item_crestfragC"), item_healthregen("item_healthregen");

bool Cutscene(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_isCutscene, self, other));
}
// The form's sprites are held in instance variables, so the comparison follows the current form
// instead of a fixed sprite.
bool Is(CInstance* self, const Var& sprite_variable) {
    return sprite_index(self) == sprite_variable(self);
}
void Set(CInstance* self, CInstance* other, const Value& sprite_id, double speed) {
    Call(vtl_Script_setSprite, self, other, sprite_id, speed);
}
// Plays once.
void Once(CInstance* self, CInstance* other, const Value& sprite_id, const Value& speed) {
    Call(vtl_Script_setSpriteExt, self, other, sprite_id, speed, 0, 0);
}
// Loops from frame 2.
void LoopFrom2(CInstance* self, CInstance* other, const Value& sprite_id, double speed) {
    Call(vtl_Script_setSpriteExt, self, other, sprite_id, speed, 1, 2);
}
// Both parts are needed: with spr_anim_end still set, Animation would jump straight to the last
// frame again.
void Restart(CInstance* self) {
    image_index(self) = 0;
    spr_anim_end(self) = 0;
}
bool AnimEnd(CInstance* self, CInstance* other, int32_t sprite_id) {
    return static_cast<bool>(Call(vtl_Script_animEnd, self, other, sprite_id));
}

void WarnDuplicate(CInstance* self, CInstance* other) {
    if (instance_number(self, other, oPlayer) >= 2)
        show_debug_message(self, other, "DANGER MORE THAN ONE PLAYER IS ALIVE");
}

// The pause map counts in screens of 320 by 240; the player's cell is clamped to the room.
void MapCell(CInstance* self, CInstance* other) {
    // In a room 960 wide the columns are 0 to 2: x 700 gives 2, x 1000 gives 3 and is clamped to
    // 2, and x -5 gives -1 and is clamped to 0.
    const Value column = max(0, min(floor(x(self) / 320), ceil(room_width(self) / 320) - 1));
    const Value row = max(0, min(floor(y(self) / 240), ceil(room_height(self) / 240) - 1));
    mapplayer_x(global) = mappos_x(global) + column;
    mapplayer_y(global) = mappos_y(global) + row;
    // The map is updated when the cell changes, not in every step. The previous cell is stored
    // after this comparison, otherwise no change would be seen.
    if (Value(mapplayer_x(global)) != Value(mapprev_x(global)) ||
        Value(mapplayer_y(global)) != Value(mapprev_y(global))) {
        show_debug_message(self, other, "Update");
        Call(vtl_Script_updateMap, self, other);
    }
    mapprev_x(global) = mapplayer_x(global);
    mapprev_y(global) = mapplayer_y(global);
}

void CountStep(CInstance* self) {
    general_step(self) += 1;
    if (general_step(self) > 10000) general_step(self) = 0;
}

void InputCode(CInstance* self, CInstance* other) {
    if (event[153] == 1 && !Cutscene(self, other)) Call(vtl_Script_konami_check, self, other);
}

void Form(CInstance* self, CInstance* other) { Call(vtl_Script_setPlayerAnimations, self, other); }

void ResetStep(CInstance* self, CInstance* other) {
    // Both describe a single step and are set anew by the controls. Hit-stop skips this reset, so
    // a crouch keeps its pose while the game is held.
    move(self) = 0;
    crouch(self) = 0;
    // The full mask is restored before movement; Physics puts the crouch mask on after the player
    // has moved. It must also be in place before the push out of walls below, which deals with the
    // new form's shape.
    mask_index(self) = cat(self) == 0 ? sPlayerMask : sCatMask;
    if (isCat(self) != Value(cat(self))) {
        isCat(self) = cat(self);
        Call(vtl_Script_playerPushOutWall, self, other);
    }
}

void JumpFlags(CInstance* self) {
    // y grows downwards, so a y_vel of 0 or more means the rise is over. The double jump, by
    // contrast, is given back on the ground alone.
    if (grounded(self) || y_vel(self) >= 0) jump(self) = 0;
    if (grounded(self)) djump(self) = 0;
    // Holds at 7 on the ground, is 6 after the first step in the air and reaches 0 after the
    // seventh.
    if (grounded(self))
        jump_buffer(self) = 7;
    else
        jump_buffer(self) = max(jump_buffer(self) - 1, 0);
}

void FormSpeeds(CInstance* self) {
    // Pairs the speed in use with its human and cat sources. The members refer to the variable
    // names, not to values, so the lookup on the instance happens in the loop. A form other than 0
    // or 1 leaves the speeds as they were.
    struct Speeds {
        const Var& used;
        const Var& human;
        const Var& catForm;
    };
    const Speeds speeds[] = {{speed_accl, speed_norm_accl, speed_cat_accl},
                             {speed_decl, speed_norm_decl, speed_cat_decl},
                             {speed_run, speed_norm_run, speed_cat_run},
                             {speed_jump, speed_norm_jump, speed_cat_jump},
                             {speed_djump, speed_norm_djump, speed_cat_djump}};
    const Value form = cat(self);
    for (const Speeds& s : speeds) {
        if (form == 0)
            s.used(self) = s.human(self);
        else if (form == 1)
            s.used(self) = s.catForm(self);
    }
}

// One press moves to the next active slot that holds an item, trying at most two more.
void ActiveSlot(CInstance* self, CInstance* other) {
    int i = 0;
    if (item(self) != 0 || Cutscene(self, other) ||
        !Call(vtl_Script_checkAction3Pressed, self, other))
        return;
    sys_active_slot(global) += 1;
    if (sys_active_slot(global) > 2) sys_active_slot(global) = 0;
    // With an item in slot 0 alone and slot 0 active, a press goes to 1, 2 and back to 0. With
    // three empty slots it ends where it began too, and the limit on i keeps the loop from running
    // forever.
    while (sys_equip(global)[Value(sys_active_slot(global))] == -1 && i < 2) {
        sys_active_slot(global) += 1;
        if (sys_active_slot(global) > 2) sys_active_slot(global) = 0;
        ++i;
    }
}

void Crouch(CInstance* self, CInstance* other) {
    if (Call(vtl_Script_checkDown, self, other) && grounded(self) && useladder(self) == 0)
        crouch(self) = 1;
}

void MovementControls(CInstance* self, CInstance* other) {
    const bool canAct = item(self) == 0 && hurt(self) == 0 && sys_showmap(global) == 0 &&
                        !Cutscene(self, other);
    if (canAct) {
        // Without a melee attack the player may jump. Walking stays blocked on the ground until
        // the bow timer falls below bow_unblock, though crouching is allowed; in the air the
        // player can steer throughout. A melee attack leaves air steering alone.
        if (attack(self) == 0) {
            if (bow_attack(self) < Value(bow_unblock(self))) {
                Crouch(self, other);
                Call(vtl_Script_playerMove, self, other);
            } else if (grounded(self)) {
                Crouch(self, other);
            } else {
                Call(vtl_Script_playerMove, self, other);
            }
            Call(vtl_Script_playerJump, self, other);
        } else if (!grounded(self)) {
            Call(vtl_Script_playerMove, self, other);
        }
        // On the ground a melee attack slides to a stop at half the normal deceleration, a bow
        // shot at the full one. This comes after the movement script so that it acts on the speed
        // that script left.
        if (attack(self) != 0 && grounded(self))
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0,
                               speed_decl(self) * 0.5);
        else if (bow_attack(self) != 0 && grounded(self))
            x_vel(self) = Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self));
    } else {
        // With no control the player still slows down, in the air as well.
        x_vel(self) =
            Call(vtl_Script_approach, self, other, x_vel(self), 0, speed_decl(self) * 0.5);
        // With the map open a climber would keep the last climbing speed, so it is set to 0.
        if (instance_exists(self, other, currladder(self)) && useladder(self) &&
            sys_showmap(global) == 1)
            y_vel(self) = 0;
    }
    // The jump script is not called during an attack, so the jump cut is repeated here.
    if (attack(self) > 0 && Call(vtl_Script_checkJumpReleased, self, other) && !grounded(self) &&
        y_vel(self) < 0 && jump(self) == 1) {
        // Letting go early halves the rise, for example -4 to -2. Clearing jump keeps a second
        // release from halving it again.
        y_vel(self) = y_vel(self) * 0.5;
        jump(self) = 0;
    }
}

void DashFlash(CInstance* self, CInstance* other) {
    show_debug_message(self, other, "Dash available again");
    instance_create(self, other, x(self) - 8, y(self) - 32, chargefx1);
    instance_create(self, other, x(self) - 8, y(self) - 32, reversed_chargefxring);
    MakeTrailCopy(self, other, oTrailFx_BmAdd,
                  {0, facing(self) * 1.025, image_yscale(self) * 1.025, -1,
                   make_colour_rgb(87, 204, 242)});
}

void Physics(CInstance* self, CInstance* other) {
    // Taken before the physics script runs, since afterwards the landing could no longer be told
    // from standing, nor the speed of the fall be known.
    const bool wasGrounded = static_cast<bool>(grounded(self));
    const Value fallSpeed = y_vel(self);
    if (sys_freeze(global) <= 0 && !transition(global) && !trans_to(global)) {
        Call(vtl_Script_stepPhysicsPlayer, self, other);
        // A climber and a dashing player are spared gravity, which keeps the dash level.
        if (useladder(self) == 0 && !Is(self, sPlayerPreDash) && !Is(self, sPlayerDash))
            Call(vtl_Script_stepGravity, self, other);
    }
    underwater(self) = Call(vtl_Script_isUnderwater, self, other);
    if (grounded(self) && !wasGrounded) {
        // A fall at or above the gravity limit lands the human hard and sets 20 steps of the
        // landing pose. The cat lands softly from any height.
        if (fallSpeed >= Value(world_gravity_max(global)) && cat(self) == 0) {
            land(self) = 20;
            Call(vtl_Script_playSound, self, other, sndHardland);
        } else {
            Call(vtl_Script_playSound, self, other, sndSoftland);
        }
    } else {
        land(self) = max(0, land(self) - 1);
    }
    // Vertical contact without standing on ground, as under a ceiling: the rise ends at once.
    if (y_meeting(self) && !grounded(self)) y_vel(self) = 0;
    // These countdowns lie outside the hit-stop test above, so they go on while the game is held.
    // The melee timer is different: Animation lowers it, and not during hit-stop.
    if (player_invul(global) > 0) player_invul(global) -= 1;
    if (crouch(self) == 1 && cat(self) == 0) mask_index(self) = sPlayerCrouchMask;
    if (hurt(self) > 0) hurt(self) -= 1;
    if (bow_attack(self) > 0) bow_attack(self) -= 1;
    if (dash_next(self) > 0) dash_next(self) -= 1;
    // True for a single step, since the next one brings the timer to 0. The dash itself waits for
    // that 0, so the flash comes slightly ahead of it.
    if (dash_next(self) == 1) DashFlash(self, other);
    if (roll(self) > 0) {
        roll(self) -= 1;
        const bool left = static_cast<bool>(Call(vtl_Script_checkLeft, self, other));
        const bool right = static_cast<bool>(Call(vtl_Script_checkRight, self, other));
        // Animation sets facing back to roll_facing while roll is above 0, unless a sprite
        // override is on. A turn read here therefore lasts when this step brought roll to 0, and
        // the player leaves the roll facing the held way.
        if (!(left && right)) {
            if (left)
                facing(self) = -1;
            else if (right)
                facing(self) = 1;
        }
    }
    if (item(self) > 0) item(self) -= 1;
    // Checked after the movement, which may have carried the player off the ladder.
    if (useladder(self) == 1 && !place_meeting(self, other, x(self), y(self), oLadder))
        useladder(self) = 0;
    audio_listener_position(self, other, x(self), y(self), 0);
}

// The idle yawn of each form: the idle pose it counts in, when it starts, the yawn (one of
// two for the human, drawn at random) and the pose after it.
struct Yawn {
    int32_t idle;
    // Steps in the idle pose that must be exceeded: with 180 the yawn starts at the 181st.
    double after;
    int32_t first, second;
    double speed;
    int32_t rest;
};
const Yawn kYawns[] = {
    {sDudoIdle, 180, sDudoYawn, sDudoKicks, 0.2, sDudoIdle},
    {sCatIdle, 500, sCatGoingZZZ, sCatGoingZZZ, 0.1, sCatNpcSleep},
};

void IdleYawn(CInstance* self, CInstance* other) {
    const Value form = cat(self);
    const Yawn* yawn = form == 0 ? &kYawns[0] : form == 1 ? &kYawns[1] : nullptr;
    if (!yawn) return;
    // A cutscene or a dialog pauses the count without losing it; any other pose, the yawn
    // included, sets it back to 0.
    if (sprite_index(self) == yawn->idle) {
        if (!cutscene(global) && !instance_exists(self, other, oDialog)) yawn_step(self) += 1;
    } else {
        yawn_step(self) = 0;
    }
    if (yawn_step(self) > yawn->after) {
        if (yawn->first == yawn->second) {
            Once(self, other, yawn->first, yawn->speed);
        } else {
            // random(2) lies between 0 and 2, so rounding up gives 1 or 2 with equal chance. An
            // exact 0 falls to the second yawn.
            const Value pick = ceil(random(2));
            Once(self, other, pick == 1 ? yawn->first : yawn->second, yawn->speed);
        }
    }
    if (AnimEnd(self, other, yawn->first) || AnimEnd(self, other, yawn->second)) {
        // The human goes back to the pose that counts, so the next yawn needs 1181 steps: 1000 to
        // reach 0 and 181 more. The cat's resting pose is not its idle one, so its count returns
        // to 0 in the next step if that pose stays.
        yawn_step(self) = -1000;
        Set(self, other, yawn->rest, 0.1);
    }
}

void ClarityEnd(CInstance* self, CInstance* other) {
    if (clarity_step(self) <= 0) return;
    clarity_step(self) -= 1;
    // The fog returns when the count drops to 1, so a clarity effect has to start at 2 or more.
    // Inside the loop self is the fog, and default_alpha is its own.
    if (clarity_step(self) != 1) return;
    for (int32_t fog : {oDarkerDarknessFogFX, oDarknessFogFX, oChurchDarknessFogFX})
        for (With w(self, other, fog); w.Next();) image_alpha(self) = default_alpha(self);
}

void Regeneration(CInstance* self, CInstance* other) {
    if (Call(vtl_Script_isEquipped, self, other, item_healthregen(global)))
        regen_step(self) += 1;
    else
        regen_step(self) = 0;
    // The first point comes in the first step the item is worn, the next 600 steps later at count
    // 601. Taking it off sets the count to 0, where nothing is healed.
    if (mod(regen_step(self), 600) == 1)
        player_hp(global) =
            Call(vtl_Script_approach, self, other, player_hp(global), player_maxhp(global), 1);
}

void LadderPose(CInstance* self, CInstance* other) {
    if (usingladder(self) > 0)
        Once(self, other, sPlayerLadderEnter(self), 0.2);
    else if (y_vel(self) < 0)
        Set(self, other, sPlayerLadderUp(self), 0.15);
    else if (y_vel(self) > 0)
        Set(self, other, sPlayerLadderDown(self), 0.3);
    else
        Set(self, other, sPlayerLadderUp(self), 0);
    // A motionless climber has speed 0 on purpose. Without this mark Animation would take it for
    // the end of a hit-stop and restore the saved speed.
    spr_pause(self) = 1;
}

// These are the same five items for which the item section starts the casting pose. The two lists
// must agree, or ItemPose would replace that pose in the same step.
bool BringsOwnPose(const Value& used) {
    for (const Var* own : {&item_deva, &item_eri, &item_softvelvet, &item_purplymagic,
                           &item_leafstorm})
        if (used == Value((*own)(global))) return true;
    return false;
}

void ItemPose(CInstance* self, CInstance* other) {
    if (BringsOwnPose(item_id(self))) return;
    if (cat(self) == 0)
        Once(self, other, sPlayerItem(self), 0.3);
    else
        Set(self, other, sPlayerCrouch(self), 0.3);
}

void RollPose(CInstance* self, CInstance* other) {
    const bool dashes = static_cast<bool>(
        Call(vtl_Script_inventoryHasItem, self, other, item_crestfragC(global)));
    if (!dashes) {
        Once(self, other, sPlayerRoll(self), 0.17);
    } else if (!grounded(self) && input_roll(self) == 2) {
        // The dash already cleared y_vel, but gravity may have acted in Physics since then,
        // because the pre-dash sprite was not yet set.
        y_vel(self) = 0;
        Once(self, other, sPlayerPreDash(self), 0.25);
    } else if (input_roll(self) == 1 || input_roll(self) == 2) {
        Once(self, other, sPlayerRoll(self), 0.17);
    }
    // A new roll may begin before the last one has run out, so the sprite can already be showing
    // and has to go back to frame 0.
    if (input_roll(self) == 1) Restart(self);
    // Without the dash ability, a roll that leaves the ground ends once it reaches frame 5.
    if (!dashes && floor(image_index(self)) >= 5 && !grounded(self)) roll(self) = 0;
}

void CrouchPose(CInstance* self, CInstance* other) {
    if (cat(self) == 0) {
        Once(self, other, sPlayerCrouch(self), 0.3);
    } else if (Is(self, sPlayerToCrouch) && spr_anim_end(self)) {
        Set(self, other, sPlayerCrouch(self), 0.1);
    } else if (!Is(self, sPlayerCrouch)) {
        Once(self, other, sPlayerToCrouch(self), 0.2);
    }
}

void AttackPose(CInstance* self, CInstance* other) {
    bow_attack(self) = 0;
    roll(self) = 0;
    if (input_attack(self)) Restart(self);
    if (attack_air(self) && grounded(self)) {
        // Landing in the middle of an air swing changes the sprite directly and leaves image_index
        // alone, so the swing goes on from the frame it had reached. The loop settings are
        // therefore written by hand.
        sprite_index(self) = sPlayerLandAttack(self);
        spr_looping(self) = 0;
        spr_loop_pos(self) = 0;
        attack_chain(self) = 1;
    } else if (attack_air(self)) {
        // Once the landing version is showing it stays, even if the player leaves the ground
        // again. The speed spreads six frames over the attack's length: 24 steps would give 0.25
        // frames a step.
        if (!Is(self, sPlayerLandAttack))
            Once(self, other, sPlayerAttackAir(self), 6 / Value(steps_attackair(self)));
        attack_chain(self) = 1;
    } else if (attack_chain(self) > 0) {
        const Value stage = attack_chain(self);
        if (stage == 2)
            Once(self, other, sPlayerAttack2(self), 7 / Value(steps_attack2(self)));
        else if (stage == 3)
            Once(self, other, sPlayerAttack3(self), 9 / Value(steps_attack3(self)));
        else
            Once(self, other, sPlayerAttack1(self), 7 / Value(steps_attack1(self)));
    }
}

void BowPose(CInstance* self, CInstance* other) {
    if (input_bow_attack(self)) Restart(self);
    const Value pose = !grounded(self) ? sPlayerBowAir(self)
                       : crouch(self)  ? sPlayerCrouchBow(self)
                                       : sPlayerBow(self);
    Once(self, other, pose, 0.2);
    // The frame follows the timer, so a change between standing, crouching and air poses keeps the
    // shot's progress: 30 gives frame 0, 20 gives frame 2 and 5 gives frame 5.
    image_index(self) = (30 - Value(bow_attack(self))) * 0.2;
}

void StandingPose(CInstance* self, CInstance* other) {
    // The order matters here: the pose being left decides the transition, and the general return
    // to idle after a finished one-shot pose comes behind the crouch, fall and walk cases.
    if ((cat(self) == 1 && Is(self, sPlayerToCrouch)) || Is(self, sPlayerCrouch)) {
        Once(self, other, sPlayerRise(self), 0.3);
    } else if (Is(self, sPlayerFall) || Is(self, sPlayerPosDash)) {
        Once(self, other, sPlayerLandSoft(self), 0.3);
        bow_attack(self) = 0;
    } else if (Is(self, sPlayerWalk)) {
        if (abs(x_vel(self)) > 1.5)
            Once(self, other, sPlayerBrake(self), 0.2);
        else
            Set(self, other, sPlayerIdle(self), 0.1);
    } else if (spr_anim_end(self)) {
        Set(self, other, sPlayerIdle(self), 0.1);
    } else if (ladderanim(self) == 1) {
        Once(self, other, sPlayerLadderLeave(self), 0.2);
    } else if (Is(self, sPlayerLadderDown) || Is(self, sPlayerLadderUp)) {
        Once(self, other, sPlayerRise(self), 0.3);
    }
}

void MovingPose(CInstance* self, CInstance* other) {
    // Moving at -1.2 while facing 1 compares -1 with 1 and shows the turn. The turn then plays to
    // its end before the walk takes over at frame 4, while a brake gives way to the walk at once.
    if (sign(x_vel(self)) != Value(facing(self))) {
        Once(self, other, sPlayerTurn(self), 0.2);
    } else if (spr_anim_end(self) && Is(self, sPlayerTurn)) {
        show_debug_message(self, other, Value("Ending at: ") + string(image_index(self)));
        LoopFrom2(self, other, sPlayerWalk(self), 0.2);
        image_index(self) = 4;
    } else if (Is(self, sPlayerBrake) ||
               (!Is(self, sPlayerWalk) && !Is(self, sPlayerTurn))) {
        LoopFrom2(self, other, sPlayerWalk(self), 0.2);
    }
}

void ChoosePose(CInstance* self, CInstance* other) {
    // The first match wins, so the order is the priority of the states. A crouching archer passes
    // the crouch case and gets the bow's crouched pose, and a hard landing holds back standing and
    // walking until land runs out.
    if (useladder(self))
        LadderPose(self, other);
    else if (item(self) > 0)
        ItemPose(self, other);
    else if (roll(self) > 0.5)
        RollPose(self, other);
    else if (crouch(self) && bow_attack(self) == 0)
        CrouchPose(self, other);
    else if (attack(self) > 0)
        AttackPose(self, other);
    else if (bow_attack(self) > 0)
        BowPose(self, other);
    else if (grounded(self) && land(self) > 0) {
        Once(self, other, sPlayerLandHard(self), 0.5);
        bow_attack(self) = 0;
        roll(self) = 0;
    } else if (grounded(self) && move(self) == 0)
        StandingPose(self, other);
    else if (grounded(self))
        MovingPose(self, other);
    else if (y_vel(self) < 0)
        Set(self, other, sPlayerJump(self), 0.1);
    else
        LoopFrom2(self, other, sPlayerFall(self), 0.3);
}

void Animation(CInstance* self, CInstance* other) {
    spr_pause(self) = 0;
    // An override replaces the whole block below, so the yawn, clarity and regeneration counts
    // stand still too.
    if (spr_override(self) == 1) {
        sprite_index(self) = spr_override_index(self);
        image_speed(self) = spr_override_speed(self);
    } else {
        if (roll(self) > 0) facing(self) = roll_facing(self);
        // Kept from before the pose is chosen, so the footstep section can tell later in the step
        // that the sprite has changed.
        spr_prev(self) = sprite_index(self);
        IdleYawn(self, other);
        ClarityEnd(self, other);
        Regeneration(self, other);
        if (hurt(self) == 0 && Is(self, sPlayerHurt) && grounded(self))
            Set(self, other, sPlayerIdle(self), 0.1);
        // Being hurt outranks every pose in ChoosePose and breaks off a bow shot or a roll.
        if (hurt(self) > 0) {
            Set(self, other, sPlayerHurt(self), 0);
            bow_attack(self) = 0;
            roll(self) = 0;
        } else {
            ChoosePose(self, other);
        }
    }
    if (Cutscene(self, other)) {
        // A cutscene ends an item use. Its spell object goes as well unless one of the two objects
        // tested below is present, and a held casting pose is led out through its closing
        // animation, after which the animation end returns to idle.
        item(oPlayer) = 0;
        if (!instance_exists(self, other, oPray) && !instance_exists(self, other, ending02_NPC))
            for (With w(self, other, oDudoSpellBoss); w.Next();) instance_destroy(self, other);
        if (sprite_index(self) == sDudoItem2) Set(self, other, sDudoFromMagic, 0.2);
    }
    // The speed is saved while it is not 0, so later steps of the same hit-stop cannot overwrite
    // it with 0. A pose that asked for speed 0 through spr_pause is not set going again.
    if (sys_freeze(global) > 0 && image_speed(self) != 0) {
        spr_speed(self) = image_speed(self);
        image_speed(self) = 0;
    } else if (sys_freeze(global) == 0 && image_speed(self) == 0 && spr_pause(self) == 0) {
        image_speed(self) = spr_speed(self);
    }
    // Holds a finished one-shot pose on its last frame, 7 for a sprite of eight, instead of
    // letting it wrap around.
    if (spr_anim_end(self)) image_index(self) = image_number(self) - 1;
    if (sys_freeze(global) <= 0) {
        // Lowered after the pose is chosen, so the pose sees the value the attack section set.
        // Hit-stop keeps the swing from running out.
        if (attack(self) > 0) attack(self) -= 1;
        if (hurt(self) > 0) hurt(self) -= 1;
    }
    // Cleared after the poses have read them; left set, they would restart the same pose in the
    // following step.
    input_attack(self) = 0;
    input_bow_attack(self) = 0;
    input_roll(self) = 0;
    input_item(self) = 0;
    ladderanim(self) = 0;
}

} // namespace

void vtl_Object_oPlayer_Step_1(CInstance* self, CInstance* other) {
    Event e(__func__);
    WarnDuplicate(self, other);
    MapCell(self, other);
    PlayerLightingPalette(self, other);
    CountStep(self);
    InputCode(self, other);
    Form(self, other);
    // Hit-stop: no input is read and no action starts.
    if (!(sys_freeze(global) > 0)) {
        ResetStep(self, other);
        JumpFlags(self);
        FormSpeeds(self);
        ActiveSlot(self, other);
        MovementControls(self, other);
        // The timers pass from one section to the next: a roll started first has already set
        // attack to 0 when the melee section runs.
        if (!Cutscene(self, other)) {
            PlayerItemSection(self, other);
            PlayerMeleeSection(self, other);
            PlayerBowSection(self, other);
        }
    }
    // Follows the action sections so that the speed of a roll started above moves the player in
    // this same step, and precedes Animation so that the pose fits the new ground state.
    Physics(self, other);
    Animation(self, other);
    // Status and periodic effects.
    PlayerStatusSection(self, other);
    // Footsteps, debug move and death.
    PlayerFootstepsAndDeathSection(self, other);
}
