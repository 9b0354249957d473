// One entry of a conversation: a line in a speech box (plain, emoji, question, timed or
// local), a wait, a change of the shake style or of the speaking voice, or a script to run.
// The push scripts create entries inactive and queue them; the dialogue manager starts them
// one at a time. A finished entry hands back to the manager in the step after it finished
// and fades out. The box drawing of the menu scripts draws the entry from these fields.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), index("index"), text("text"),
    text_display("text_display"), text_buffer("text_buffer"), text_speed("text_speed"),
    target("target"), diff_x("diff_x"), diff_y("diff_y"), target_x("target_x"),
    target_y("target_y"), question("question"), answer("answer"), question_alpha("question_alpha"),
    timed("timed"), timer("timer"), empty("empty"), style("style"), style_shake("style_shake"),
    runscript("runscript"), script("script"), args("args"), arg("arg"), setvoice("setvoice"),
    voice("voice"), hide("hide"), emoji_sprite("emoji_sprite"), emoji_index("emoji_index"),
    dlocal("dlocal"), start("start"), alpha("alpha"), step("step"), line_spacing("line_spacing"),
    angry_max("angry_max"), angry_seed("angry_seed"), angry_step("angry_step"),
    text_shake_toggle("text_shake_toggle"), text_shake_step("text_shake_step"),
    skip_voice("skip_voice"), text_fx_x("text_fx_x"), text_fx_y("text_fx_y"),
    letter_count_prev("letter_count_prev");
const Var sys_dialog_index("sys_dialog_index"), sys_dialog_last("sys_dialog_last"),
    sys_dialog_next("sys_dialog_next"), sys_dialog_answer("sys_dialog_answer"),
    sys_dialog_voice("sys_dialog_voice");

constexpr double kNoone = -4;
constexpr double kLetterCost = 60; // reveal budget of one letter
constexpr double kFade = 0.1;      // box opacity change per step
constexpr int32_t kStepCycle = 60;

// The numeric start values of an entry, in the order the create event gives them (after
// the index, the texts and the position, which are not constants).
const VarValue kStartValues[] = {
    {&active, 0},        {&text_buffer, 0},   {&text_speed, 30},  {&target, kNoone},
    {&diff_x, 0},        {&diff_y, 0},        {&question, 0},     {&answer, 0},
    {&question_alpha, 0}, {&timed, 0},        {&timer, 60},       {&empty, 0},
    {&style, 0},         {&style_shake, 0},   {&runscript, 0},    {&script, -1},
    {&args, 0},          {&setvoice, 0},      {&voice, 0},        {&hide, 0},
    {&emoji_sprite, kNoone}, {&emoji_index, 0}, {&dlocal, 0},     {&start, 0},
    {&alpha, 0},         {&step, 0},          {&line_spacing, 14}, {&angry_max, 2},
    {&angry_seed, 0},    {&angry_step, 0},    {&text_shake_toggle, 0}, {&text_shake_step, 0},
    {&letter_count_prev, 0}, {&skip_voice, 0}, {&text_fx_x, 0}, {&text_fx_y, 0},
};

bool ConfirmOrCancel(CInstance* self, CInstance* other) {
    if (Call(vtl_Script_checkCancelPressed, self, other)) return true;
    return static_cast<bool>(Call(vtl_Script_checkConfirmPressed, self, other));
}

Value Approach(CInstance* self, CInstance* other, const Value& value, double to) {
    return Call(vtl_Script_approach, self, other, value, to, kFade);
}

// Runs the entry's script with the first `args` arguments; a count outside 0 to 4 runs
// nothing.
void RunScript(CInstance* self, CInstance* other) {
    const Value which = script(self);
    const auto a = [&](int32_t i) { return arg(self)[i].Get(); };
    switch (div(args(self), 1).Int()) {
    case 0: script_execute(self, other, which); break;
    case 1: script_execute(self, other, which, a(0)); break;
    case 2: script_execute(self, other, which, a(0), a(1)); break;
    case 3: script_execute(self, other, which, a(0), a(1), a(2)); break;
    case 4: script_execute(self, other, which, a(0), a(1), a(2), a(3)); break;
    default: break;
    }
}

bool TextComplete(CInstance* self) {
    return string_length(text_display(self)) >= string_length(text(self));
}

// A line of text: the reveal while letters remain, then the close, the question's choice or
// the timed line's count-down.
void RunLine(CInstance* self, CInstance* other) {
    if (!TextComplete(self)) {
        while (text_buffer(self) >= kLetterCost && !TextComplete(self)) {
            text_display(self) = string_copy(text(self), 1, string_length(text_display(self)) + 1);
            text_buffer(self) -= kLetterCost;
        }
        text_buffer(self) += text_speed(self);
        if (!timed(self) && ConfirmOrCancel(self, other)) text_display(self) = text(self);
        return;
    }
    if (!timed(self) && ConfirmOrCancel(self, other)) {
        if (index(self) == sys_dialog_last(global)) Call(vtl_Script_playSound, self, other, sndDialogClose);
        active(self) = 2;
    }
    if (question(self)) {
        question_alpha(self) = Approach(self, other, question_alpha(self), 1);
        bool flip = static_cast<bool>(Call(vtl_Script_checkUpPressed, self, other));
        if (!flip) flip = static_cast<bool>(Call(vtl_Script_checkDownPressed, self, other));
        if (flip) {
            Call(vtl_Script_playSound, self, other, sndUIchoice1);
            answer(self) = answer(self) == 0 ? 1 : 0;
        }
        if (Call(vtl_Script_checkCancelPressed, self, other)) answer(self) = 1;
    } else if (timed(self)) {
        if (timer(self) <= 0) active(self) = 2;
        else timer(self) -= 1;
    }
}

// One running step by kind; the kinds are tested in this order.
void Run(CInstance* self, CInstance* other) {
    if (style(self)) {
        active(self) = 2;
        return;
    }
    if (runscript(self)) {
        RunScript(self, other);
        active(self) = 2;
        return;
    }
    if (setvoice(self)) {
        sys_dialog_voice(global) = voice(self);
        active(self) = 2;
    } else if (empty(self)) {
        if (timer(self) <= 0) active(self) = 2;
        else timer(self) -= 1;
        return;
    } else {
        RunLine(self, other);
    }
    alpha(self) = Approach(self, other, alpha(self), 1);
}

} // namespace

void vtl_Object_oDialog_Create_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    Call(vtl_Script_dialogInit, self, other);
    SetValues(self, kStartValues);
    index(self) = sys_dialog_index(global);
    text(self) = "";
    text_display(self) = "";
    target_x(self) = x(self);
    target_y(self) = y(self);
    sys_dialog_index(global) += 1;
}

void vtl_Object_oDialog_Step_0(CInstance* self, CInstance* other) {
    Event e(__func__);
    if (active(self) == 1) {
        Run(self, other);
    } else if (active(self) == 2) {
        if (dlocal(self)) {
            active(self) = 3;
        } else {
            if (question(self)) sys_dialog_answer(global) = answer(self);
            sys_dialog_next(global) = 1;
            active(self) = 3;
        }
    }
    if (active(self) == 0 && dlocal(self) == 1) {
        if (start(self) <= 0) active(self) = 1;
        else start(self) -= 1;
    }
    const Value follows = target(self);
    const bool present = static_cast<bool>(instance_exists(self, other, follows));
    if (present && follows != kNoone) {
        target_x(self) = x(follows) + diff_x(self);
        target_y(self) = y(follows) - 16 + diff_y(self);
    }
    if (div(dlocal(self), 1).Real() >= 1 && !present && follows != kNoone) {
        show_debug_message(self, other, "rip dialog box");
        active(self) = 3;
    }
    if (active(self) == 3) {
        alpha(self) = Approach(self, other, alpha(self), 0);
        question_alpha(self) = Approach(self, other, question_alpha(self), 0);
        if (alpha(self) <= 0) {
            show_debug_message(self, other, "Destroyed");
            instance_destroy(self, other);
        }
    }
    step(self) += 1;
    if (step(self) >= kStepCycle) step(self) = 0;
}
