// The two endings that follow the Queen's fight. Each is a scene that one unseen speaker
// draws by itself: the Queen and Dudo as two figures (a sprite, a frame and frames per step,
// a place, a facing and an alpha each), under a hidden HUD and a hidden player sprite, on a
// clock of its own (`step`, with `queenstep` beside it for the Queen's glow). Neither scene
// ends by itself: its narration fires its user events.
//
// ending01_NPC, after her first form: a white flash, the Queen glowing with red after-images
// and Dudo on guard; she strikes, the scene slows to a fifth while Dudo walks off and falls,
// time resumes, the screen turns black at once, the narration runs with a last red line
// fading in and out, and the game returns to the title.
//
// ending02_NPC, after her last form: she breaks apart in explosions and death particles, a
// flash leaves her dark husk; Dudo kneels and prays in a glow while light gathers under the
// husk, collapses, the husk turns human, the screen fades slowly to black, "ACH_END" is
// granted, the narration runs and the staff roll follows.
#include "room_flashes.h"
#include "scripts/achievements.h"
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), id("id"), depth("depth"), visible("visible"), image_blend("image_blend"),
    image_angle("image_angle"), image_alpha("image_alpha"), room_width("room_width"),
    room_height("room_height"), view_xview("view_xview"), view_yview("view_yview"),
    talking("talking"), hud_visibility("hud_visibility");
const Var step("step"), endflag("endflag"), endflaga("endflaga"), rrdx("rrdx"), rrdy("rrdy"),
    queen_ii("queen_ii"), queen_is("queen_is"), queenspriteindex("queenspriteindex"),
    queenstep("queenstep"), queenfacing("queenfacing"), queenx("queenx"), queeny("queeny"),
    queena("queena"), queenmod("queenmod"), queenadd("queenadd"), dudo_ii("dudo_ii"),
    dudo_is("dudo_is"), dudospriteindex("dudospriteindex"), dudofacing("dudofacing"),
    dudox("dudox"), dudoy("dudoy"), dudoa("dudoa"), dudoadditive("dudoadditive"),
    finalText("finalText"), finalTextAlpha("finalTextAlpha"), death_step("death_step"),
    endstep("endstep"), xrandom("xrandom"), yrandom("yrandom");
const Var mytarget("mytarget"), sprite("sprite"), frame("frame"), angle("angle"), xscale("xscale"),
    yscale("yscale"), depthh("depthh"), clr("clr");
const Var cutscene("cutscene"), sys_debug("sys_debug");

constexpr double kWhite = 16777215, kBlack = 0, kRed = 255;
constexpr double kCentre = 1;
// The depth of a scene once its screen turns black: in front of everything of the room.
constexpr double kBlackDepth = -50;

// ---- What both scenes share ----------------------------------------------------------------

// On every step: the scene holds the player and hides the HUD.
void HoldScene(CInstance* self, CInstance* other) {
    cutscene(global) = 1;
    for (With w(self, other, oMain); w.Next();)
        hud_visibility(self) = 0;
}

// At creation: the player's leaf shields and spell effects left from the fight vanish.
void ClearFightLeftovers(CInstance* self, CInstance* other) {
    for (int32_t object : {oLeafShield, oLeafShield2, oDudoSpellBoss})
        DestroyAll(self, other, object);
}

void PlayAsPlayer(CInstance* self, CInstance* other, int32_t sound) {
    for (With w(self, other, oPlayer); w.Next();)
        Call(vtl_Script_playSound, self, other, sound);
}

// The white flash over the room, and the player sprite hidden behind the figures.
void FlashAndHidePlayer(CInstance* self, CInstance* other) {
    CreateRoomFlash(self, other, x(self), y(self), 2, "decreasing");
    for (With w(self, other, oPlayer); w.Next();)
        visible(self) = 0;
}

bool EndingAt(CInstance* self, double at) {
    return step(self) == at;
}
// Steps strictly between `after` and `before` where the clock mod `every` is 1.
bool EndingEvery(CInstance* self, double after, double before, double every) {
    return step(self) > after && step(self) < before && mod(step(self), every) == 1;
}

// The glow layers' jitter: x and y scale offsets rolled as spread - spread, x first.
void RollJitter(CInstance* self, double xSpread) {
    const Value right = random(xSpread);
    const Value left = random(xSpread);
    rrdx(self) = right - left;
    const Value down = random(0.1);
    const Value up = random(0.1);
    rrdy(self) = down - up;
}

// An after-image of the Queen where she stands, in `colour`; returns it.
Value QueenAfterimage(CInstance* self, CInstance* other, const Value& shown, const Value& at_frame,
                      double at_depth, const Value& colour) {
    const Value trail = instance_create(self, other, queenx(self), queeny(self), oTrailFx_BmAdd);
    mytarget(trail) = id(self);
    sprite(trail) = shown;
    frame(trail) = at_frame;
    angle(trail) = 0;
    xscale(trail) = queenfacing(self);
    yscale(trail) = 1;
    depthh(trail) = at_depth;
    clr(trail) = colour;
    return trail;
}

Value Frames(const Value& shown) {
    return sprite_get_number(shown);
}

// Dudo's frame advanced by his speed; true once it is past his sprite's last frame.
bool AdvanceDudo(CInstance* self) {
    dudo_ii(self) += dudo_is(self);
    return dudo_ii(self) >= Frames(dudospriteindex(self));
}
// Past the last frame: the sprite `holding` stops on its last frame, any other loops.
void DudoPastLastFrame(CInstance* self, int32_t holding) {
    if (dudospriteindex(self) == holding) {
        dudo_is(self) = 0;
        dudo_ii(self) = Frames(dudospriteindex(self)) - 1;
    } else {
        dudo_ii(self) = 0;
    }
}

void DrawFigure(CInstance* self, CInstance* other, const Value& shown, const Value& at_frame,
                const Value& at_x, const Value& at_y, const Value& xs, const Value& ys,
                const Value& rotation, const Value& alpha) {
    draw_sprite_ext(self, other, shown, at_frame, at_x, at_y, xs, ys, rotation, image_blend(self),
                    alpha);
}

void DrawQueen(CInstance* self, CInstance* other, const Value& xs, const Value& ys,
               const Value& rotation, const Value& alpha) {
    DrawFigure(self, other, queenspriteindex(self), queen_ii(self), queenx(self), queeny(self), xs,
               ys, rotation, alpha);
}

void DrawDudo(CInstance* self, CInstance* other, const Value& xs, const Value& ys,
              const Value& alpha) {
    DrawFigure(self, other, dudospriteindex(self), dudo_ii(self), dudox(self), dudoy(self), xs, ys,
               0, alpha);
}

// Black over the whole room (not only the view) at `alpha`; the colour is white again after.
void DrawBlack(CInstance* self, CInstance* other, const Value& alpha) {
    draw_set_alpha(self, other, alpha);
    draw_set_colour(self, other, kBlack);
    draw_rectangle(self, other, 0, 0, room_width(self), room_height(self), 0);
    draw_set_colour(self, other, kWhite);
}

// ---- The first ending --------------------------------------------------------------------

// The figures' start, after the talk flag, the clock, `endflag` and the jitter.
const VarValue kEnding1Figures[] = {
    {&queen_ii, 0},
    {&queen_is, 0.1},
    {&queenspriteindex, sQueen1Idle},
    {&queenstep, 0},
    {&queenfacing, -1},
    {&queenx, 896},
    {&queeny, 148},
    {&queena, 0},
    {&queenmod, 5},
    {&queenadd, 1},
    {&dudo_ii, 0},
    {&dudo_is, 0.1},
    {&dudospriteindex, sDudoDefensiveIdle},
    {&dudofacing, 1},
    {&dudox, 752},
    {&dudoy, 208},
    {&dudoa, 0},
    {&finalText, 0},
    {&finalTextAlpha, 0},
};

// The first ending's clock.
constexpr double kE1Flash = 1, kE1Show = 15, kE1Strike = 225, kE1Slow = 240, kE1WalkUntil = 780,
                 kE1Hit = 480, kE1Resume = 850, kE1Black = 1300, kE1Narration = 1350;
constexpr double kE1JitterSpread = 0.3;
constexpr double kSlowSpeed = 0.02, kNormalSpeed = 0.1;
constexpr double kSlowAfterimages = 50, kNormalAfterimages = 5;
constexpr double kWalkPerStep = 0.1;
constexpr double kFinalTextFade = 0.05;

void AdvanceEnding1Queen(CInstance* self) {
    queen_ii(self) += queen_is(self);
    if (queen_ii(self) < Frames(queenspriteindex(self))) return;
    queen_ii(self) = 0;
    if (queenspriteindex(self) == sQueenEndAttack) queenspriteindex(self) = sQueen1Idle;
}

void Ending1Timeline(CInstance* self, CInstance* other) {
    if (EndingAt(self, kE1Flash)) FlashAndHidePlayer(self, other);
    if (EndingAt(self, kE1Show)) {
        queena(self) = 0.9;
        dudoa(self) = 1;
    }
    if (EndingAt(self, kE1Strike)) {
        queenadd(self) = 0;
        queenspriteindex(self) = sQueenEndAttack;
        queen_ii(self) = 0;
    }
    if (EndingAt(self, kE1Slow)) {
        queenmod(self) = kSlowAfterimages;
        queen_is(self) = kSlowSpeed;
        dudo_is(self) = kSlowSpeed;
        dudo_ii(self) = 0;
        dudospriteindex(self) = sDudoWalk;
        dudofacing(self) = -1;
    }
    if (step(self) > kE1Slow && step(self) < kE1WalkUntil) dudox(self) -= kWalkPerStep;
    if (EndingAt(self, kE1Hit)) {
        dudo_ii(self) = 0;
        dudospriteindex(self) = sDudoEndingDeath;
        instance_create(self, other, dudox(self) - 12, dudoy(self) - 28, oFxHitEnding);
    }
    if (EndingAt(self, kE1Resume)) {
        queenmod(self) = kNormalAfterimages;
        dudo_is(self) = kNormalSpeed;
        queen_is(self) = kNormalSpeed;
        queenadd(self) = 1;
    }
    if (EndingAt(self, kE1Black)) {
        depth(self) = kBlackDepth;
        endflag(self) = 1;
        PlayAsPlayer(self, other, sndSuddenBlack);
    }
    if (EndingAt(self, kE1Narration)) {
        Call(vtl_Script_scrEndingAchievements, self, other);
        Call(vtl_Script_ending1_text, self, other);
    }
}

// ---- The second ending -------------------------------------------------------------------

const VarValue kEnding2Figures[] = {
    {&queen_ii, 0},   {&queen_is, 0.125}, {&queenspriteindex, sNothing},
    {&queenstep, 0},  {&queenfacing, 1},  {&queenx, 800},
    {&queeny, 112},   {&queena, 0},       {&queenmod, 5},
    {&dudo_ii, 0},    {&dudo_is, 0.1},    {&dudospriteindex, sDudoIdle},
    {&dudofacing, 1}, {&dudox, 752},      {&dudoy, 208},
    {&dudoa, 0},      {&dudoadditive, 0},
};

// The second ending's clock: the first rows count from the start, the husk's from its flash
// (`death_step`), the fade's from `endstep`.
constexpr double kDeathStep = 400, kEndStep = 1700;
constexpr double kParticlesBefore = 520, kExplosionsAfter = 1, kExplosionsBefore = 340;
// After the flash: the kneeling (640), the glow (670), the crest's sound (685), the prayer up
// to 1239, the collapse (1180), the husk turned human (1420) and its last pose (1540).
constexpr double kE2Kneel = 240, kE2Glow = 270, kE2Crest = 285, kE2PrayerBefore = 840,
                 kE2Collapse = 780, kE2Human = 1020, kE2Human2 = 1140;
constexpr double kE2Narration = 900; // after the fade began
constexpr double kE2JitterFrom = 60, kE2JitterSpread = 0.1;
constexpr double kParticlesPerBurst = 30, kGatherPerBurst = 4;
constexpr double kBlackPerFrame = 0.001;
// Where the light gathers under the husk, and where the husk lies.
constexpr double kGatherX = 880, kGatherY = 204, kHuskX = 880, kHuskY = 144;

void AdvanceEnding2Queen(CInstance* self) {
    queen_ii(self) += queen_is(self);
    if (queen_ii(self) < Frames(queenspriteindex(self))) return;
    if (queenspriteindex(self) == sQueenEndDeadHuman2)
        queen_ii(self) = Frames(queenspriteindex(self)) - 1;
    else
        queen_ii(self) = 0;
}

// This step's place of explosions and particles around the Queen: x first.
void RollBurstPlace(CInstance* self) {
    const Value right = random(100);
    const Value left = random(100);
    xrandom(self) = right - left;
    const Value high = random(32);
    const Value higher = random(100);
    yrandom(self) = 64 - high - higher;
}

void MakeAtQueen(CInstance* self, CInstance* other, int32_t object, double count) {
    const Value at_x = queenx(self) + xrandom(self), at_y = queeny(self) + yrandom(self);
    for (double n = 0; n < count; n += 1)
        instance_create(self, other, at_x, at_y, object);
}

void Ending2Breakup(CInstance* self, CInstance* other) {
    if (EndingAt(self, 1)) {
        PlayAsPlayer(self, other, sndQueenHurt);
        queena(self) = 1;
    }
    if (EndingEvery(self, 0, kParticlesBefore, 10))
        MakeAtQueen(self, other, oQueenDeathParticle, kParticlesPerBurst);
    if (EndingEvery(self, kExplosionsAfter, kExplosionsBefore, 5)) {
        Call(vtl_Script_shakeController, self, other, 0.6, 0.6, 5);
        Call(vtl_Script_shakeScreen, self, other, 12);
        PlayAsPlayer(self, other, sndRudodozExplosion);
        MakeAtQueen(self, other, oFxDarkExplosion, 2);
        MakeAtQueen(self, other, DevaIntroFx2, 1);
    }
    if (step(self) == death_step(self)) {
        Call(vtl_Script_shakeScreen, self, other, 120);
        PlayAsPlayer(self, other, sndRudodozAppear);
        FlashAndHidePlayer(self, other);
        queen_ii(self) = 0;
        queenspriteindex(self) = sQueenEndDeadDark;
        dudoa(self) = 1;
        queenx(self) = kHuskX;
        queeny(self) = kHuskY;
    }
}

void Ending2Prayer(CInstance* self, CInstance* other) {
    const Value start = death_step(self);
    if (step(self) == start + kE2Kneel) {
        dudo_ii(self) = 0;
        dudo_is(self) = 0.2;
        dudospriteindex(self) = sDudoToPraying;
    }
    if (step(self) == start + kE2Glow) {
        dudoadditive(self) = 1;
        instance_create(self, other, dudox(self), dudoy(self), oDudoSpellBoss);
    }
    const double after = (start + kE2Crest).Real(), before = (start + kE2PrayerBefore).Real();
    if (EndingEvery(self, after, before, 5)) {
        Call(vtl_Script_shakeScreen, self, other, 6);
        for (double n = 0; n < kGatherPerBurst; n += 1)
            instance_create(self, other, kGatherX, kGatherY, oAbsorbFx);
    }
    if (EndingEvery(self, after, before, 9)) PlayAsPlayer(self, other, sndFinalPrayer);
    if (step(self) == start + kE2Crest) PlayAsPlayer(self, other, sndZovizCrest1);
    if (EndingEvery(self, after, before, 120)) {
        instance_create(self, other, dudox(self) - 8, dudoy(self) - 24, chargefxring);
        instance_create(self, other, dudox(self), dudoy(self) - 16, oVeryBigRingFx);
    }
}

void Ending2Close(CInstance* self, CInstance* other) {
    const Value start = death_step(self);
    if (step(self) == start + kE2Collapse) {
        dudo_ii(self) = 0;
        dudospriteindex(self) = sDudoEndingDeath2;
    }
    if (step(self) == start + kE2Human) {
        DestroyAll(self, other, oDudoSpellBoss);
        QueenAfterimage(self, other, sQueenEndDeadHuman, 0, 0, make_colour_rgb(87, 204, 242));
        queen_ii(self) = 0;
        queen_is(self) = 0.1;
        queenspriteindex(self) = sQueenEndDeadHuman;
    }
    if (step(self) == start + kE2Human2) {
        queen_ii(self) = 0;
        queenspriteindex(self) = sQueenEndDeadHuman2;
    }
    if (step(self) == endstep(self)) endflag(self) = 1;
    if (step(self) == endstep(self) + kE2Narration) {
        Call(vtl_Script_scrEndingAchievements, self, other);
        GrantAchievement(self, other, "ACH_END");
        Call(vtl_Script_ending2_text, self, other);
    }
}

// Her last form as one figure of five layers at her frame, moving only by the jitter.
void DrawLastForm(CInstance* self, CInstance* other) {
    const Value facing = queenfacing(self);
    const Value wideX = (rrdx(self) + 1) * facing, wideY = rrdy(self) + 1;
    const Value nearX = (0.5 * rrdx(self) + 1) * facing, nearY = 0.5 * rrdy(self) + 1;
    for (int32_t layer : {sQueen2Back, sQueen2CageBack})
        DrawFigure(self, other, layer, queen_ii(self), queenx(self), queeny(self), wideX, wideY, 0,
                   queena(self));
    draw_set_blend_mode(self, other, 1);
    DrawFigure(self, other, sQueen2Heart, queen_ii(self), queenx(self), queeny(self), wideX, wideY,
               image_angle(self), queena(self) - 0.41);
    draw_set_blend_mode(self, other, 0);
    for (int32_t layer : {sQueen2CageFront, sQueen2Front})
        DrawFigure(self, other, layer, queen_ii(self), queenx(self), queeny(self), nearX, nearY,
                   image_angle(self), queena(self) - 0.31);
}

} // namespace

void vtl_Object_ending01_NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    ClearFightLeftovers(self, other);
    talking(self) = 0;
    step(self) = 0;
    endflag(self) = 0;
    RollJitter(self, kE1JitterSpread);
    SetValues(self, kEnding1Figures);
}

void vtl_Object_ending01_NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    HoldScene(self, other);
    AdvanceEnding1Queen(self);
    if (AdvanceDudo(self)) DudoPastLastFrame(self, sDudoEndingDeath);
    queenstep(self) += 1;
    step(self) += 1;
    if (mod(queenstep(self), queenmod(self) * 2) == 1) RollJitter(self, kE1JitterSpread);
    if (mod(queenstep(self), queenmod(self)) == 1) {
        const Value trail = QueenAfterimage(self, other, queenspriteindex(self), queen_ii(self), 3,
                                            make_colour_rgb(209, 31, 94));
        image_alpha(trail) = 0.5;
    }
    Ending1Timeline(self, other);
}

// The narration's end: the game stops and returns to the title.
void vtl_Object_ending01_NPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_gameStop, self, other);
}

// The narration shows the last red line, then hides it again.
void vtl_Object_ending01_NPC_Other_11(CInstance* self, CInstance*) {
    Event e(__func__);
    finalText(self) = finalText(self) <= 0.5 ? 1 : 0;
}

void vtl_Object_ending01_NPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    const Value facing = queenfacing(self);
    DrawQueen(self, other, facing, 1, 0, queena(self));
    draw_set_blend_mode(self, other, 1);
    if (queenadd(self) > 0.5) {
        DrawQueen(self, other, (rrdx(self) + 1) * facing, rrdy(self) + 1, image_angle(self),
                  queena(self) - 0.41);
        DrawQueen(self, other, (0.5 * rrdx(self) + 1) * facing, 0.5 * rrdy(self) + 1,
                  image_angle(self), queena(self) - 0.71);
    } else {
        DrawQueen(self, other, facing, 1, 0, queena(self) - 0.41);
    }
    draw_set_blend_mode(self, other, 0);
    DrawDudo(self, other, dudofacing(self), 1, dudoa(self));
    if (endflag(self) > 0.5) DrawBlack(self, other, 1);
    if (sys_debug(global) > 0.5)
        draw_text(self, other, dudox(self), dudoy(self) - 64, dudo_ii(self));

    if (finalText(self) == 1) {
        if (finalTextAlpha(self) < 1) finalTextAlpha(self) += kFinalTextFade;
        draw_set_halign(self, other, kCentre);
        draw_set_alpha(self, other, finalTextAlpha(self));
        draw_set_colour(self, other, kRed);
        draw_text(self, other, view_xview(self)[0] + 160, view_yview(self)[0] + 64,
                  Call(vtl_Script_stringGet, self, other, "ending_dia07"));
        draw_set_alpha(self, other, 1);
        draw_set_colour(self, other, kWhite);
    } else if (finalTextAlpha(self) > 0) {
        finalTextAlpha(self) -= kFinalTextFade;
    }
}

void vtl_Object_ending02_NPC_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    talking(self) = 0;
    step(self) = 0;
    endflag(self) = 0;
    endflaga(self) = 0;
    ClearFightLeftovers(self, other);
    RollJitter(self, 0.3);
    SetValues(self, kEnding2Figures);
}

void vtl_Object_ending02_NPC_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    event_inherited(self, other);
    HoldScene(self, other);
    AdvanceEnding2Queen(self);
    // The kneeling leads into the prayer loop; the collapse holds its last frame.
    if (AdvanceDudo(self)) {
        if (dudospriteindex(self) == sDudoToPraying) {
            dudo_ii(self) = 0;
            dudo_is(self) = 0.1;
            dudospriteindex(self) = sDudoPraying;
        } else {
            DudoPastLastFrame(self, sDudoEndingDeath2);
        }
    }
    queenstep(self) += 1;
    step(self) += 1;
    if (mod(queenstep(self), queenmod(self) * 2) == 1 && step(self) > kE2JitterFrom)
        RollJitter(self, kE2JitterSpread);
    death_step(self) = kDeathStep;
    endstep(self) = kEndStep;
    RollBurstPlace(self);
    Ending2Breakup(self, other);
    Ending2Prayer(self, other);
    Ending2Close(self, other);
}

// The narration's end: on to the staff roll.
void vtl_Object_ending02_NPC_Other_10(CInstance* self, CInstance* other) {
    Event e(__func__);
    room_goto(self, other, rmStaffRoll);
}

void vtl_Object_ending02_NPC_Draw_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (queenspriteindex(self) == sNothing)
        DrawLastForm(self, other);
    else
        DrawQueen(self, other, queenfacing(self), 1, 0, queena(self));
    DrawDudo(self, other, dudofacing(self), 1, dudoa(self));
    if (dudoadditive(self) == 1) {
        const Value facing = dudofacing(self);
        DrawDudo(self, other, (0.5 * rrdx(self) + 1) * facing, 0.5 * rrdy(self) + 1,
                 dudoa(self) - 0.72);
        draw_set_blend_mode(self, other, 1);
        DrawDudo(self, other, (1 + rrdx(self)) * facing, rrdy(self) + 1, dudoa(self) - 0.72);
        draw_set_blend_mode(self, other, 0);
    }
    if (endflag(self) == 1) {
        depth(self) = kBlackDepth;
        if (endflaga(self) < 1) endflaga(self) += kBlackPerFrame;
        // The drawing alpha is left at the fade's.
        DrawBlack(self, other, endflaga(self));
    }
}
