// The drawing actions (in the current colour, alpha, font and alignment), the score, lives
// and health displays, the high-score table, the particle actions over the actions' own
// particle state, and the CD actions.
#include "Function/Function_Action.h"
#include "Function/Function_Action_Routines.h"

#include "Background/Background_Class.h"
#include "Background/Background_Main.h"
#include "Code/Code_Error.h"
#include "Function/Function_Dialog.h"
#include "Function/Function_Math.h"
#include "Function/Function_Text.h"
#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Text.h"
#include "Particle/Particle_Effect.h"
#include "Particle/Particle_Main.h"
#include "Platform/MemoryManager.h"
#include "Room/Room_Class.h"
#include "Run/Run_Step.h"
#include "Sound/Sound_MCI.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace ActionRoutines {

namespace {

constexpr uint32_t kActionWhite = 0xFFFFFF;

// The back colours of action_draw_health by menu code (0 is "none", drawn black when shown
// at all); codes outside the list are black.
constexpr uint32_t kActionBackColours[] = {
    0,        0,        8421504, 12632256, 0xFFFFFF, 128,      0x8000,   32896,    0x800000,
    0x800080, 0x808000, 255,     65280,    0xFFFF,   0xFF0000, 0xFF00FF, 0xFFFF00,
};

uint32_t ActionBackColour(int32_t code) {
    return code >= 0 && code < static_cast<int32_t>(std::size(kActionBackColours))
               ? kActionBackColours[code]
               : 0;
}

// The bar colours (minimum, middle, maximum) by menu code: 0 red to yellow to green, 1
// black to gray to white, 3 .. 17 the plain colours 2 .. 16 of the back list; 2 and the
// rest black.
void ActionBarColours(int32_t code, uint32_t* minimum, uint32_t* middle, uint32_t* maximum) {
    if (code == 0) {
        *minimum = 255, *middle = 0xFFFF, *maximum = 65280;
    } else if (code == 1) {
        *minimum = 0, *middle = 8421504, *maximum = 0xFFFFFF;
    } else {
        const uint32_t c = code >= 3 && code <= 17 ? kActionBackColours[code - 1] : 0;
        *minimum = *middle = *maximum = c;
    }
}

// A text drawn by an action: the value's printed text in a block of its own. Its "#" marks
// stay: the text drawer turns them into line breaks (and "\#" into "#") itself, so a
// second rewrite here would break lines at escaped marks.
class ActionText {
  public:
    explicit ActionText(const RValue* value) : m_text(Value_ToNewText(value)) {}
    ~ActionText() { MemoryManager::Free(m_text); }
    ActionText(const ActionText&) = delete;
    ActionText& operator=(const ActionText&) = delete;
    char* Get() { return m_text; }

  private:
    char* m_text;
};

// action_draw_score and action_draw_life: the caption followed by the number.
void ActionDrawCaptioned(CInstance* self, RValue* args, int32_t number) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    ActionText caption(&args[2]);
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", number);
    std::string text = caption.Get() != nullptr ? caption.Get() : "";
    text += digits;
    Graphics_DrawText(RelativeX(self, x), RelativeY(self, y), text.data(), -1, -1);
}

// The first four arguments as two corners, relative to self while the flag is set.
struct ActionCorners {
    float x1, y1, x2, y2;
};
ActionCorners ActionReadCorners(CInstance* self, RValue* args) {
    const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
    const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
    return {RelativeX(self, x1), RelativeY(self, y1), RelativeX(self, x2), RelativeY(self, y2)};
}

// ---- The actions' particle state ----

bool ActionSlotInRange(int32_t n) {
    return n >= 0 && n < kActionParticleSlots;
}

int32_t ActionEnsureSystem() {
    if (ActionParticles.system == -1) ActionParticles.system = Particle_SystemCreate();
    return ActionParticles.system;
}

// The particle type of slot n, made when the slot is empty; -1 for a number outside the
// table.
int32_t ActionEnsureType(int32_t n) {
    if (!ActionSlotInRange(n)) return -1;
    ActionEnsureSystem();
    if (ActionParticles.types[n] == -1) ActionParticles.types[n] = Particle_TypeCreate();
    return ActionParticles.types[n];
}

// The type a secondary slot names: -1 (no particles) when empty or outside the table.
int32_t ActionTypeSlot(int32_t n) {
    return ActionSlotInRange(n) ? ActionParticles.types[n] : -1;
}

// action_partemit_burst and _stream: the emitter must have been made.
void ActionEmit(RValue* args, bool burst) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    const int32_t type = Arg_GetInt32(args, 1);
    const int32_t number = Arg_GetInt32(args, 2);
    if (!ActionSlotInRange(emitter)) return;
    const int32_t system = ActionEnsureSystem();
    const int32_t handle = ActionParticles.emitters[emitter];
    if (handle == -1) {
        RuntimeError_Report("The particle emitter must first be created.", false);
        return;
    }
    if (burst)
        ParticleEmitter_Burst(system, handle, ActionTypeSlot(type), number);
    else
        ParticleEmitter_SetStream(system, handle, ActionTypeSlot(type), number);
}

} // namespace

// ---- Score, lives, health and the high-score table ----

ACTION_ROUTINE(F_ActionDrawScore) {
    ActionDrawCaptioned(self, args, Run_Score);
}

ACTION_ROUTINE(F_ActionDrawLife) {
    ActionDrawCaptioned(self, args, Run_Lives);
}

// `lives` copies of the sprite's first frame in a row, one sprite width apart.
ACTION_ROUTINE(F_ActionDrawLifeImages) {
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t index = Arg_GetInt32(args, 2);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) return;
    const float left = RelativeX(self, x), top = RelativeY(self, y);
    for (int32_t i = 0; i < Run_Lives; ++i)
        SpriteDraw(sprite, 0, left + static_cast<float>(i) * static_cast<float>(sprite->width), top,
                   1, 1, 0, kActionWhite, 1);
}

ACTION_ROUTINE(F_ActionDrawHealth) {
    const ActionCorners c = ActionReadCorners(self, args);
    const int32_t back = Arg_GetInt32(args, 4);
    const int32_t bar = Arg_GetInt32(args, 5);
    uint32_t minimum, middle, maximum;
    ActionBarColours(bar, &minimum, &middle, &maximum);
    Draw_Healthbar(c.x1, c.y1, c.x2, c.y2, static_cast<float>(Run_Health), ActionBackColour(back),
                   minimum, middle, maximum, 0, back != 0, true);
}

// The table in the 200 x 200 box around the room's centre.
ACTION_ROUTINE(F_ActionHighscoreShow) {
    if (Run_Room == nullptr) return;
    const int32_t cx = Run_Room->width / 2, cy = Run_Room->height / 2;
    Highscore_Draw(cx - 100, cy - 100, cx + 100, cy + 100);
}

// ---- Particles ----

ACTION_ROUTINE(F_ActionPartSystCreate) {
    const float depth = Arg_GetFloat(args, 0);
    const int32_t system = ActionEnsureSystem();
    ParticleSystem_Clear(system);
    ParticleSystem_SetDepth(system, depth);
    for (int32_t i = 0; i < kActionParticleSlots; ++i) {
        ActionParticles.types[i] = -1;
        ActionParticles.emitters[i] = -1;
    }
}

ACTION_ROUTINE(F_ActionPartSystDestroy) {
    if (ActionParticles.system < 0) return;
    ParticleSystem_Destroy(ActionParticles.system);
    ActionParticles.system = -1;
}

ACTION_ROUTINE(F_ActionPartSystClear) {
    if (ActionParticles.system >= 0) ParticleSystem_ClearParticles(ActionParticles.system);
}

ACTION_ROUTINE(F_ActionPartTypeCreateOld) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const int32_t shape = Arg_GetInt32(args, 1);
    const float sizeMin = Arg_GetFloat(args, 2), sizeMax = Arg_GetFloat(args, 3);
    const int32_t colour1 = Arg_GetInt32(args, 4), colour2 = Arg_GetInt32(args, 5);
    if (type == -1) return;
    ParticleType_SetShape(type, shape);
    ParticleType_SetSize(type, sizeMin, sizeMax, 0, 0);
    ParticleType_SetColour2(type, colour1, colour2);
}

ACTION_ROUTINE(F_ActionPartTypeCreate) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const int32_t shape = Arg_GetInt32(args, 1);
    const int32_t sprite = Arg_GetInt32(args, 2);
    const float sizeMin = Arg_GetFloat(args, 3), sizeMax = Arg_GetFloat(args, 4);
    const float increment = Arg_GetFloat(args, 5);
    if (type == -1) return;
    ParticleType_SetShape(type, shape);
    ParticleType_SetSprite(type, sprite, true, false, false);
    ParticleType_SetSize(type, sizeMin, sizeMax, increment, 0);
}

// Changing colours blend from the first to the second over the life; else each particle
// takes a mix of the two.
ACTION_ROUTINE(F_ActionPartTypeColour) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const int32_t changing = Arg_GetInt32(args, 1);
    const int32_t colour1 = Arg_GetInt32(args, 2), colour2 = Arg_GetInt32(args, 3);
    const float alpha1 = Arg_GetFloat(args, 4), alpha2 = Arg_GetFloat(args, 5);
    if (type == -1) return;
    if (changing != 0)
        ParticleType_SetColour2(type, colour1, colour2);
    else
        ParticleType_SetColourMix(type, colour1, colour2);
    ParticleType_SetAlpha2(type, alpha1, alpha2);
}

ACTION_ROUTINE(F_ActionPartTypeLife) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const int32_t lifeMin = Arg_GetInt32(args, 1), lifeMax = Arg_GetInt32(args, 2);
    if (type != -1) ParticleType_SetLife(type, lifeMin, lifeMax);
}

// The friction slows the particles: a negative speed increment.
ACTION_ROUTINE(F_ActionPartTypeSpeed) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const float speedMin = Arg_GetFloat(args, 1), speedMax = Arg_GetFloat(args, 2);
    const float directionMin = Arg_GetFloat(args, 3), directionMax = Arg_GetFloat(args, 4);
    const float friction = Arg_GetFloat(args, 5);
    if (type == -1) return;
    ParticleType_SetSpeed(type, speedMin, speedMax, -friction, 0);
    ParticleType_SetDirection(type, directionMin, directionMax, 0, 0);
}

ACTION_ROUTINE(F_ActionPartTypeGravity) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const float amount = Arg_GetFloat(args, 1), direction = Arg_GetFloat(args, 2);
    if (type != -1) ParticleType_SetGravity(type, amount, direction);
}

// Only the main type is made; an empty secondary slot means no secondary particles.
ACTION_ROUTINE(F_ActionPartTypeSecondary) {
    const int32_t type = ActionEnsureType(Arg_GetInt32(args, 0));
    const int32_t stepType = Arg_GetInt32(args, 1), stepNumber = Arg_GetInt32(args, 2);
    const int32_t deathType = Arg_GetInt32(args, 3), deathNumber = Arg_GetInt32(args, 4);
    if (type == -1) return;
    ParticleType_SetStep(type, stepNumber, ActionTypeSlot(stepType));
    ParticleType_SetDeath(type, deathNumber, ActionTypeSlot(deathType));
}

// The region is in room pixels as given (the action has no relative form).
ACTION_ROUTINE(F_ActionPartEmitCreate) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    const int32_t shape = Arg_GetInt32(args, 1);
    const float xmin = Arg_GetFloat(args, 2), xmax = Arg_GetFloat(args, 3);
    const float ymin = Arg_GetFloat(args, 4), ymax = Arg_GetFloat(args, 5);
    if (!ActionSlotInRange(emitter)) return;
    const int32_t system = ActionEnsureSystem();
    int32_t& handle = ActionParticles.emitters[emitter];
    if (handle == -1) handle = ParticleEmitter_Create(system);
    ParticleEmitter_SetRegion(system, handle, xmin, xmax, ymin, ymax, shape, kParticleDistrLinear);
}

ACTION_ROUTINE(F_ActionPartEmitDestroy) {
    const int32_t emitter = Arg_GetInt32(args, 0);
    if (!ActionSlotInRange(emitter)) return;
    const int32_t system = ActionEnsureSystem();
    int32_t& handle = ActionParticles.emitters[emitter];
    if (handle < 0) return;
    ParticleEmitter_Destroy(system, handle);
    handle = -1;
}

ACTION_ROUTINE(F_ActionPartEmitBurst) {
    ActionEmit(args, true);
}

ACTION_ROUTINE(F_ActionPartEmitStream) {
    ActionEmit(args, false);
}

// ---- CD audio ----

ACTION_ROUTINE(F_ActionCdPlay) {
    const int32_t first = Arg_GetInt32(args, 0), last = Arg_GetInt32(args, 1);
    CD_Play(first, last);
}
ACTION_ROUTINE(F_ActionCdStop) {
    CD_Stop();
}
ACTION_ROUTINE(F_ActionCdPause) {
    CD_Pause();
}
ACTION_ROUTINE(F_ActionCdResume) {
    CD_Resume();
}
ACTION_ROUTINE(F_ActionCdPresent) {
    Action_Answer(result, CD_Present());
}
ACTION_ROUTINE(F_ActionCdPlaying) {
    Action_Answer(result, CD_Playing());
}

// ---- Drawing ----

ACTION_ROUTINE(F_ActionDrawSprite) {
    const int32_t index = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    int32_t frame = Arg_GetInt32(args, 3);
    CSprite* sprite = Sprite_Data(index);
    if (sprite == nullptr) {
        RuntimeError_Report("Trying to draw a non-existing sprite.", false);
        return;
    }
    if (frame < 0) frame = self != nullptr ? static_cast<int32_t>(self->imageIndex) : 0;
    SpriteDraw(sprite, frame, RelativeX(self, x), RelativeY(self, y), 1, 1, 0, kActionWhite, 1);
}

// Tiled both ways over the room when `tiled` is above 0.
ACTION_ROUTINE(F_ActionDrawBackground) {
    const int32_t index = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const bool tiled = Arg_GetReal(args, 3) > 0;
    CBackground* background = Background_Data(index);
    if (background == nullptr) {
        RuntimeError_Report("Trying to draw a non-existing background.", false);
        return;
    }
    const float width = Run_Room != nullptr ? static_cast<float>(Run_Room->width) : 0;
    const float height = Run_Room != nullptr ? static_cast<float>(Run_Room->height) : 0;
    background->DrawTiled(RelativeX(self, x), RelativeY(self, y), 1, 1, tiled, tiled, 0, 0, width,
                          height, kActionWhite, 1);
}

ACTION_ROUTINE(F_ActionDrawText) {
    ActionText text(&args[0]);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    Graphics_DrawText(RelativeX(self, x), RelativeY(self, y), text.Get(), -1, -1);
}

ACTION_ROUTINE(F_ActionDrawTextTransformed) {
    ActionText text(&args[0]);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const float xscale = Arg_GetFloat(args, 3), yscale = Arg_GetFloat(args, 4);
    const float angle = Arg_GetFloat(args, 5);
    Graphics_DrawTextTransformed(RelativeX(self, x), RelativeY(self, y), text.Get(), -1, -1, xscale,
                                 yscale, angle);
}

ACTION_ROUTINE(F_ActionDrawVariable) {
    ActionText text(&args[0]);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    Graphics_DrawText(RelativeX(self, x), RelativeY(self, y), text.Get(), -1, -1);
}

ACTION_ROUTINE(F_ActionDrawRectangle) {
    const ActionCorners c = ActionReadCorners(self, args);
    Draw_Rectangle(c.x1, c.y1, c.x2, c.y2, Arg_GetReal(args, 4) > 0);
}

// Corner colours go top-left, top-right, bottom-right, bottom-left.
ACTION_ROUTINE(F_ActionDrawGradientHor) {
    const ActionCorners c = ActionReadCorners(self, args);
    const uint32_t left = static_cast<uint32_t>(Arg_GetInt32(args, 4));
    const uint32_t right = static_cast<uint32_t>(Arg_GetInt32(args, 5));
    Draw_RectangleColour(c.x1, c.y1, c.x2, c.y2, left, right, right, left, false);
}

ACTION_ROUTINE(F_ActionDrawGradientVert) {
    const ActionCorners c = ActionReadCorners(self, args);
    const uint32_t top = static_cast<uint32_t>(Arg_GetInt32(args, 4));
    const uint32_t bottom = static_cast<uint32_t>(Arg_GetInt32(args, 5));
    Draw_RectangleColour(c.x1, c.y1, c.x2, c.y2, top, top, bottom, bottom, false);
}

ACTION_ROUTINE(F_ActionDrawEllipse) {
    const ActionCorners c = ActionReadCorners(self, args);
    Draw_Ellipse(c.x1, c.y1, c.x2, c.y2, Arg_GetReal(args, 4) > 0);
}

ACTION_ROUTINE(F_ActionDrawEllipseGradient) {
    const ActionCorners c = ActionReadCorners(self, args);
    const uint32_t centre = static_cast<uint32_t>(Arg_GetInt32(args, 4));
    const uint32_t edge = static_cast<uint32_t>(Arg_GetInt32(args, 5));
    Draw_EllipseColour(c.x1, c.y1, c.x2, c.y2, centre, edge, false);
}

ACTION_ROUTINE(F_ActionDrawLine) {
    const ActionCorners c = ActionReadCorners(self, args);
    Draw_Line(c.x1, c.y1, c.x2, c.y2);
}

ACTION_ROUTINE(F_ActionDrawArrow) {
    const ActionCorners c = ActionReadCorners(self, args);
    Draw_Arrow(c.x1, c.y1, c.x2, c.y2, Arg_GetFloat(args, 4));
}

ACTION_ROUTINE(F_ActionColour) {
    Draw_SetColour(static_cast<uint32_t>(Arg_GetInt32(args, 0)));
}

ACTION_ROUTINE(F_ActionFont) {
    const int32_t font = Arg_GetInt32(args, 0), align = Arg_GetInt32(args, 1);
    Draw_SetFont(font);
    Draw_SetHAlign(align);
}

// `above` picks the effect system above the instances, else the one below them.
ACTION_ROUTINE(F_ActionEffect) {
    const int32_t kind = Arg_GetInt32(args, 0);
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    const int32_t size = Arg_GetInt32(args, 3);
    const uint32_t colour = static_cast<uint32_t>(Arg_GetInt32(args, 4));
    const bool above = Arg_GetBool(args, 5);
    Effect_Create(!above, kind, RelativeX(self, x), RelativeY(self, y), size, colour);
}

} // namespace ActionRoutines
