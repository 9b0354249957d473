// The player's animation end (its own looping model and the chained poses, the dash launch),
// its room start (warp arrival, room-transition target, ladder on entry) and its drawing.
#include "vtl.h"

using namespace vtl;

namespace {

// Handles three engine events for the player: the end of an animation, the start of a room and
// drawing. The animation end marks a one-shot pose as finished or rewinds a looping one, then
// moves chained poses on and launches the dash. The room start first places a warping player and
// leaves a decoy there, then settles a ladder hold carried in from the last room. Drawing applies
// the palette, paints the body, charge tint and glow, and then advances the charge pulse, so a new
// charge_alpha shows in the next draw.
const Var x("x"), y("y"), x_vel("x_vel"), y_vel("y_vel"), facing("facing"),
    visible("visible"), sprite_index("sprite_index"), image_index("image_index"),
    image_speed("image_speed"), image_blend("image_blend"), image_alpha("image_alpha"),
    mask_index("mask_index"), underwater("underwater"), bbox_top("bbox_top"), id("id"),
    parent("parent"), alpha("alpha"), alpha_limit("alpha_limit"), dmg("dmg");
const Var spr_looping("spr_looping"), spr_loop_pos("spr_loop_pos"),
    spr_anim_end("spr_anim_end"), sound_step("sound_step");
const Var sPlayerIdle("sPlayerIdle"), sPlayerItem2("sPlayerItem2"), sPlayerFall("sPlayerFall"),
    sPlayerPreDash("sPlayerPreDash"), sPlayerDash("sPlayerDash");
const Var warping("warping"), xx("xx"), yy("yy"), a("a"), useladder("useladder"),
    usingladder("usingladder"), ladderanim("ladderanim"), currladder("currladder"),
    mysplash("mysplash"), my_shader("my_shader"), current_pal("current_pal"),
    charge_alpha("charge_alpha"), charge_dir("charge_dir"), charge_rate("charge_rate"),
    charge2step("charge2step"), blinkcolor("blinkcolor"), roll("roll"), item("item");
const Var alarm("alarm");
constexpr double kWhite = 16777215;
const Var cutscene("cutscene"), trans_to("trans_to"), player_invul("player_invul"),
    buffer_charge("buffer_charge"), player_hp("player_hp"), player_maxhp("player_maxhp"),
    sys_debug("sys_debug");

bool Cutscene(CInstance* self, CInstance* other) {
    return static_cast<bool>(Call(vtl_Script_isCutscene, self, other));
}

// Climbing off the top of a ladder, for a player who enters the room holding only its top end.
void LeaveAtLadderTop(CInstance* self, CInstance* other, const Value& top) {
    show_debug_message(self, other, "Teleport player to top of ladder");
    // -4 is GameMaker's noone. The water is looked up before y changes, because the splash needs
    // the instance touched at the old position.
    Value water = -4;
    if (Call(vtl_Script_isUnderwater, self, other))
        water = instance_place(self, other, x(self), y(self), oWater);
    y(self) = top;
    useladder(self) = 0;
    ladderanim(self) = 1;
    usingladder(self) = 30;
    // This second test is made at the new height while underwater(self) still holds the old state,
    // so both together mean the move lifted the player out of the water. With no water instance
    // found, the flag is cleared without a splash.
    if (!Call(vtl_Script_isUnderwater, self, other) && underwater(self) == 1) {
        underwater(self) = 0;
        if (water != -4) {
            mysplash(self) = instance_create(self, other, x(self), y(water), oFxSplashAlt);
            parent(mysplash(self)) = id(self);
        }
    }
}

void LadderOnEntry(CInstance* self, CInstance* other) {
    if (useladder(self) == 1 && place_meeting(self, other, x(self), y(self), oLadder)) {
        currladder(self) = instance_place(self, other, x(self), y(self), oLadder);
        const Value ladder = currladder(self);
        // No ladder 27 pixels higher means the player holds its upper end. A ladder whose top is
        // at 0 or above reaches the room's edge, so the player stays on it.
        if (!place_meeting(self, other, x(self), y(self) - 27, oLadder) && bbox_top(ladder) > 0) {
            show_debug_message(self, other, "Entering room latching onto ladder partially");
            y_vel(self) = 0;
            const Value top = bbox_top(ladder);
            if (!place_meeting(self, other, x(self), top, oSolid) &&
                place_meeting(self, other, x(self), y(self), oPlatform))
                LeaveAtLadderTop(self, other, top);
        }
    } else if (useladder(self) > 0.5) {
        // The hold came from the previous room but no ladder is touched here, so it is dropped.
        useladder(self) = 0;
    }
}

// The bow-charge glow pulses between 0 and 1 once the charge reaches its second stage.
void ChargePulse(CInstance* self) {
    // Below the second stage the pulse is reset to dark and rising, so the next glow starts from
    // 0. The turn comes after the limit is reached: at a rate of 0.3 it runs 0.3, 0.6, 0.9, 1.2
    // and then falls.
    if (buffer_charge(global) < Value(charge2step(self))) {
        charge_alpha(self) = 0;
        charge_dir(self) = 1;
    } else if (charge_dir(self) == 1) {
        charge_alpha(self) += charge_rate(self);
        if (charge_alpha(self) >= 1) charge_dir(self) = 0;
    } else {
        charge_alpha(self) -= charge_rate(self);
        if (charge_alpha(self) <= 0) charge_dir(self) = 1;
    }
}

void DebugOverlay(CInstance* self, CInstance* other) {
    draw_sprite_ext(self, other, mask_index(self), image_index(self), x(self), y(self),
                    facing(self), 1, 0, kWhite, image_alpha(self) * 0.5);
    draw_set_colour(self, other, kWhite);
    const Value text = Value("HP: ") + string(player_hp(global)) + "/" +
                       string(player_maxhp(global)) + "#Palette: " + string(current_pal(self)) +
                       "#Roll: " + string(roll(self)) + "#Item: " + string(item(self));
    draw_text(self, other, x(self) - 16, y(self) - 96, text);
    // Reading dmg through the object index needs a live instance, hence the test.
    if (instance_exists(self, other, oPlayerDamage))
        draw_text(self, other, x(self) - 16, y(self) - 80,
                  Value("Dmg: ") + string(dmg(oPlayerDamage)));
}

} // namespace

void vtl_Object_oPlayer_Other_7(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (spr_looping(self) == 0) {
        spr_anim_end(self) = 1;
    } else {
        // Moves the loop past its opening frames. sound_step is then recomputed as steps since
        // frame 0, which the footsteps compare against: frame 2 at speed 0.2 is step 10. A speed
        // of 0 would divide by zero.
        image_index(self) += spr_loop_pos(self);
        if (image_speed(self) != 0)
            sound_step(self) = floor(image_index(self) / Value(image_speed(self)));
        else
            sound_step(self) = 0;
    }
    if (sprite_index(self) == sDudoToMagic)
        Call(vtl_Script_setSprite, self, other, sPlayerItem2(self), 0.2);
    if (sprite_index(self) == sDudoFromMagic)
        Call(vtl_Script_setSprite, self, other, sPlayerIdle(self), 0.1);
    if (sprite_index(self) == Value(sPlayerPreDash(self))) {
        Call(vtl_Script_setSprite, self, other, sPlayerDash(self), 0.1);
        // The burst follows the facing, -30 to the left and 30 to the right. In a cutscene the
        // pose still changes but the speed is left alone.
        if (!Cutscene(self, other)) x_vel(self) = facing(self) * 30;
        visible(self) = 0;
        alarm(self)[1] = 3;
    }
}

void vtl_Object_oPlayer_Other_4(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (warping(self) == 1) {
        cutscene(global) = 1;
        visible(self) = 0;
        a(self) = instance_create(self, other, xx(self), yy(self), oPlayerDecoy);
        x(self) = xx(self);
        y(self) = yy(self);
        // Both values are read before the With loop, since inside it self is the decoy and not the
        // player.
        const Value fall = sPlayerFall(self);
        const Value decoy = a(self);
        for (With w(self, other, decoy); w.Next();) {
            alpha(self) = -4;
            alpha_limit(self) = 1;
            Call(vtl_Script_setSpriteExt, self, other, fall, 0.3, 1, 2);
            alarm(self)[0] = 180;
        }
    }
    if (trans_to(global) > 0.5) alarm(self)[0] = 1;
    // Comes after the warp so that the ladder is tested at the position the warp may have set.
    LadderOnEntry(self, other);
}

void vtl_Object_oPlayer_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    blinkcolor(self) = make_colour_rgb(49, 37, 35);
    const bool winter = static_cast<bool>(instance_exists(self, other, oWinterOverlayFX));
    if (winter) draw_set_blend_mode(self, other, 1);
    Call(vtl_Script_pal_swap_set, self, other, my_shader(self), dudo_palettes, current_pal(self),
         true);
    // Flips every two counts of player_invul: 7 and 6 give 1 (hidden), 5 and 4 give 0 (shown), and
    // 0 gives 0, so the player is visible once it has run out.
    const Value blink = mod(floor(player_invul(global) * 0.5), 2);
    const Value frame = floor(image_index(self));
    draw_sprite_ext(self, other, sprite_index(self), frame, x(self), y(self), facing(self), 1, 0,
                    image_blend(self), 1 - blink);
    // The same frame again in red (255 in GameMaker's colour order), at the pulse's alpha. It
    // blinks out together with the body.
    draw_sprite_ext(self, other, sprite_index(self), frame, x(self), y(self), facing(self), 1, 0,
                    255, charge_alpha(self) - blink * charge_alpha(self));
    // The palette has to be reset before the glow, the splashes and the debug text are drawn, or
    // they would be recoloured too.
    Call(vtl_Script_pal_swap_reset, self, other);
    if (winter) draw_set_blend_mode(self, other, 0);
    Call(vtl_Script_scrBowChargingTimes, self, other);
    ChargePulse(self);
    if (buffer_charge(global) >= Value(charge2step(self))) {
        draw_set_blend_mode(self, other, 1);
        draw_sprite_ext(self, other, sprite_index(self), image_index(self), x(self), y(self),
                        facing(self), 1, 0, blinkcolor(self), image_alpha(self) * 0.5);
        draw_set_blend_mode(self, other, 0);
    }
    for (With w(self, other, oFxSplash); w.Next();) draw_self(self, other);
    if (sys_debug(global)) DebugOverlay(self, other);
}
