#include "DrawRecorder.h"

#include "Code/Code_Function.h"
#include "Graphics/Graphics_RenderState.h"
#include "Graphics/Graphics_Shader.h"
#include "support/RunnerHarness.h"
#include "vtl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const vtl::Var id("id");

// The recorded built-ins, each with the runner's routine it forwards to.
struct Hook {
    const char* name;
    TRoutine own;
    TRoutine runner;
};

int32_t g_frame = 0;

void Record(DrawCall::Kind kind, CInstance* self, int argc, const RValue* args) {
    DrawCall call{kind,
                  g_frame,
                  self != nullptr ? id(self).Real() : -1,
                  {},
                  BlendInForce(),
                  InterpolationInForce(),
                  ShaderInForce()};
    for (int i = 0; i < argc; ++i)
        call.args.push_back(vtl::Value(args[i]).Real());
    DrawCalls().push_back(call);
}

void Forward(size_t hook, RValue& result, CInstance* self, CInstance* other, int argc,
             RValue* args);

void SpriteExt(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Record(DrawCall::Kind::Sprite, self, argc, args);
    Forward(0, result, self, other, argc, args);
}
void BlendMode(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Record(DrawCall::Kind::Blend, self, argc, args);
    Forward(1, result, self, other, argc, args);
}
void Interpolation(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
    Record(DrawCall::Kind::Interpolation, self, argc, args);
    Forward(2, result, self, other, argc, args);
}

Hook g_hooks[] = {
    {"draw_sprite_ext", SpriteExt, nullptr},
    {"draw_set_blend_mode", BlendMode, nullptr},
    {"texture_set_interpolation", Interpolation, nullptr},
};

void Forward(size_t hook, RValue& result, CInstance* self, CInstance* other, int argc,
             RValue* args) {
    g_hooks[hook].runner(result, self, other, argc, args);
}

// A test sees the draws of its own games only.
const bool kClearsEachTest = Harness_AddNewTestHook([] {
    DrawCalls().clear();
    g_frame = 0;
});
// The game's tests look at what is drawn through these records and the built-in watches: the
// recording device keeps its log of every call only for the tests that read it, which ask
// for it (gfx::Recording_KeepLog).
const bool kNoDeviceLog = Harness_KeepDeviceLog(false);

} // namespace

void RecordDraws() {
    for (Hook& hook : g_hooks) {
        int index = -1;
        ASSERT_TRUE(Function_Find(hook.name, &index)) << hook.name;
        const char* name = nullptr;
        TRoutine routine = nullptr;
        int argCount = 0;
        bool flag = false;
        Function_GetInfo(index, &name, &routine, &argCount, &flag);
        // A second install in one boot keeps the runner's routine.
        if (routine != hook.own) hook.runner = routine;
        Function_Replace(hook.name, hook.own);
    }
    DrawCalls().clear();
    g_frame = 0;
}

std::vector<DrawCall>& DrawCalls() {
    static std::vector<DrawCall> calls;
    return calls;
}

void NextDrawFrame() {
    ++g_frame;
}

int32_t BlendInForce() {
    const uint32_t source = RenderState_Get(kRSSrcBlend),
                   destination = RenderState_Get(kRSDestBlend);
    if (source == 5 && destination == 6) return 0;
    if (source == 5 && destination == 2) return 1;
    return -1;
}

bool InterpolationInForce() {
    return Texture_GetInterpolation();
}

bool ShaderInForce() {
    return Shader_Pending() != nullptr;
}
