// The dialogue queue: conversation scripts queue their entries (lines, waits, style and
// voice changes, script calls) as inactive `oDialog` instances on `sys_dialog_queue` and
// then call dialogBegin; the dialogue manager plays them one at a time. Local boxes are
// entries outside the queue that play by themselves; shopCreate queues the shop screen.
#include "vtl.h"

using namespace vtl;

namespace {

const Var x("x"), y("y"), active("active"), index("index"), text("text"), target("target"),
    diff_x("diff_x"), diff_y("diff_y"), style_shake("style_shake"), emoji_sprite("emoji_sprite"),
    emoji_index("emoji_index"), question("question"), timed("timed"), text_speed("text_speed"),
    text_buffer("text_buffer"), text_display("text_display"), empty("empty"), timer("timer"),
    hide("hide"), style("style"), runscript("runscript"), script("script"), args("args"),
    arg("arg"), setvoice("setvoice"), voice("voice"), dlocal("dlocal"), start("start"),
    talking("talking"), dt("dt"), d("d");
const Var dialog("dialog"), sys_dialog_queue("sys_dialog_queue"), sys_dialog_next("sys_dialog_next"),
    sys_dialog_index("sys_dialog_index"), sys_dialog_first("sys_dialog_first"),
    sys_dialog_last("sys_dialog_last"), sys_dialog_shake("sys_dialog_shake"),
    sys_dialog_voice("sys_dialog_voice");

constexpr double kNoone = -4;

void Enqueue(CInstance* self, CInstance* other, const Value& entry) {
    ds_queue_enqueue(self, other, sys_dialog_queue(global), entry);
}

// The caller remembers the target; an existing target gives the box its offset from it.
void MeasureOffset(CInstance* self, CInstance* other, const Value& entry, const Value& at_x,
                   const Value& at_y, const Value& to) {
    dt(self) = to;
    const Value held = dt(self);
    if (!instance_exists(self, other, held)) return;
    diff_x(entry) = at_x - x(held);
    diff_y(entry) = at_y - y(held);
}

// How a line is queued: whether it becomes the conversation's first and last line (so that
// it opens and closes the box with their sounds), and whether it takes the shake style.
struct LineKind {
    bool numbered;
    bool shaken;
};
constexpr LineKind kSpoken{true, true};  // dialogPush, dialogPushEmoji, dialogPushQuestion
constexpr LineKind kTimed{false, false}; // dialogPushTimed, dialogPushExt

// Queues a line at (x, y) with its text and target; `fields` sets the variant's own fields
// before it is numbered and queued.
template <class Fields>
void QueueLine(CInstance* self, CInstance* other, const LineKind& kind, const Value& at_x,
               const Value& at_y, const Value& words, const Value& to, Fields fields) {
    const Value entry = instance_create(self, other, at_x, at_y, oDialog);
    text(entry) = words;
    target(entry) = to;
    active(entry) = 0;
    fields(entry);
    if (kind.numbered) {
        if (sys_dialog_first(global) == -1) sys_dialog_first(global) = sys_dialog_index(global) - 1;
        sys_dialog_last(global) = sys_dialog_index(global) - 1;
    }
    MeasureOffset(self, other, entry, at_x, at_y, to);
    if (kind.shaken) style_shake(entry) = sys_dialog_shake(global);
    Enqueue(self, other, entry);
}

// Queues an entry that shows no box (wait, style, script, voice) at (0, 0).
template <class Fields>
void QueueHidden(CInstance* self, CInstance* other, Fields fields) {
    const Value entry = instance_create(self, other, 0, 0, oDialog);
    fields(entry);
    hide(entry) = 1;
    active(entry) = 0;
    Enqueue(self, other, entry);
}

// The local boxes: the argument positions of the target, the start delay (-1 none), the
// shake amplitude (-1 none) and the display time, after x, y and the text.
struct LocalBox {
    int32_t target;
    int32_t delay;
    int32_t amplitude;
    int32_t timer;
};
constexpr LocalBox kLocal{3, -1, -1, 4};           // dialogLocal(x, y, text, target, timer)
constexpr LocalBox kLocalDelay{3, 4, -1, 5};       // (x, y, text, target, delay, timer)
constexpr LocalBox kLocalStyle{4, -1, 3, 5};       // (x, y, text, amplitude, target, timer)
constexpr LocalBox kLocalDelayStyle{4, 5, 3, 6};   // (x, y, text, amplitude, target, delay, timer)

void ShowLocal(CInstance* self, CInstance* other, const Script& s, const LocalBox& box) {
    const Value at_x = s.Arg(0), at_y = s.Arg(1);
    d(self) = instance_create(self, other, at_x, at_y, oDialog);
    const Value entry = d(self);
    text(entry) = s.Arg(2);
    target(entry) = s.Arg(box.target);
    timer(entry) = s.Arg(box.timer);
    dlocal(entry) = 1;
    timed(entry) = 1;
    active(entry) = 0;
    if (box.delay >= 0) start(entry) = s.Arg(box.delay);
    MeasureOffset(self, other, entry, at_x, at_y, target(entry));
    sys_dialog_shake(global) = box.amplitude >= 0 ? s.Arg(box.amplitude) : Value(0);
}

} // namespace

// dialogInit(): the reveal state of a new entry (its create event gives the rest).
RValue* vtl_Script_dialogInit(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    active(self) = 0;
    text(self) = "";
    target(self) = -1;
    text_display(self) = "";
    text_buffer(self) = 0;
    text_speed(self) = 30;
    return s.Return();
}

// dialogBegin(): starts the queued conversation; the caller's talk request is answered.
RValue* vtl_Script_dialogBegin(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    sys_dialog_shake(global) = 0;
    dialog(global) = 1;
    sys_dialog_next(global) = 1;
    show_debug_message(self, other, "Begin, please");
    talking(self) = 0;
    return s.Return();
}

// dialogPush(x, y, text, target): a line.
RValue* vtl_Script_dialogPush(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueLine(self, other, kSpoken, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(3), [](const Value&) {});
    return s.Return();
}

// dialogPushEmoji(x, y, text, target, sprite, frame): a line with an emoji.
RValue* vtl_Script_dialogPushEmoji(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueLine(self, other, kSpoken, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(3), [&](const Value& entry) {
        emoji_sprite(entry) = s.Arg(4);
        emoji_index(entry) = s.Arg(5);
    });
    return s.Return();
}

// dialogPushQuestion(x, y, text, target): a line asking a question with two answers.
RValue* vtl_Script_dialogPushQuestion(CInstance* self, CInstance* other, RValue* result,
                                      int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueLine(self, other, kSpoken, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(3),
              [](const Value& entry) { question(entry) = 1; });
    return s.Return();
}

// dialogPushTimed(x, y, text, target): a line that closes by itself after its timer.
RValue* vtl_Script_dialogPushTimed(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueLine(self, other, kTimed, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(3),
              [](const Value& entry) { timed(entry) = 1; });
    return s.Return();
}

// dialogPushExt(x, y, text, speed, timed, target): a line with its own reveal speed.
RValue* vtl_Script_dialogPushExt(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueLine(self, other, kTimed, s.Arg(0), s.Arg(1), s.Arg(2), s.Arg(5), [&](const Value& entry) {
        text_speed(entry) = s.Arg(3);
        timed(entry) = s.Arg(4);
    });
    return s.Return();
}

// dialogPushWait(steps): a pause without a box.
RValue* vtl_Script_dialogPushWait(CInstance* self, CInstance* other, RValue* result, int argc,
                                  RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueHidden(self, other, [&](const Value& entry) {
        empty(entry) = 1;
        timer(entry) = s.Arg(0);
    });
    return s.Return();
}

// dialogPushStyle(amplitude): the lines queued from now on shake with the amplitude.
RValue* vtl_Script_dialogPushStyle(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueHidden(self, other, [](const Value& entry) { style(entry) = 1; });
    sys_dialog_shake(global) = s.Arg(0);
    return s.Return();
}

// dialogPushScript(script, arguments...): runs the script when the conversation reaches it.
RValue* vtl_Script_dialogPushScript(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueHidden(self, other, [&](const Value& entry) {
        runscript(entry) = 1;
        script(entry) = s.Arg(0);
        args(entry) = s.Count() - 1;
        for (int32_t i = 1; i < s.Count(); ++i) arg(entry)[i - 1] = s.Arg(i);
    });
    return s.Return();
}

// dialogPushVoice(sound): the voice of the lines that follow.
RValue* vtl_Script_dialogPushVoice(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    QueueHidden(self, other, [&](const Value& entry) {
        setvoice(entry) = 1;
        voice(entry) = s.Arg(0);
    });
    return s.Return();
}

// dialogTerminate(): breaks the conversation off: every entry, queued, playing or local, is
// gone at once.
RValue* vtl_Script_dialogTerminate(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    for (With w(self, other, oDialog); w.Next();) instance_destroy(self, other);
    ds_queue_clear(self, other, sys_dialog_queue(global));
    dialog(global) = 0;
    sys_dialog_voice(global) = -1;
    sys_dialog_first(global) = -1;
    sys_dialog_last(global) = -1;
    sys_dialog_index(global) = 0;
    sys_dialog_next(global) = 0;
    return s.Return();
}

// dialogTest(): a one-line conversation in the middle of the view.
RValue* vtl_Script_dialogTest(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    Call(vtl_Script_dialogPush, self, other, 160, 120, "This is the worst day in my life.", kNoone);
    Call(vtl_Script_dialogBegin, self, other);
    return s.Return();
}

// The local boxes: a line over an instance outside the conversation, shown for `timer`
// steps (after `delay` steps); the style variants set the shake of later queued lines.
RValue* vtl_Script_dialogLocal(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowLocal(self, other, s, kLocal);
    return s.Return();
}

RValue* vtl_Script_dialogLocalDelay(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowLocal(self, other, s, kLocalDelay);
    return s.Return();
}

RValue* vtl_Script_dialogLocalStyle(CInstance* self, CInstance* other, RValue* result, int argc,
                                    RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowLocal(self, other, s, kLocalStyle);
    return s.Return();
}

RValue* vtl_Script_dialogLocalDelayStyle(CInstance* self, CInstance* other, RValue* result,
                                         int argc, RValue** argv) {
    Script s(__func__, result, argc, argv);
    ShowLocal(self, other, s, kLocalDelayStyle);
    return s.Return();
}

// shopCreate(x, y): queues the shop screen; it opens when the conversation reaches it.
RValue* vtl_Script_shopCreate(CInstance* self, CInstance* other, RValue* result, int argc,
                              RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value shop = instance_create(self, other, s.Arg(0), s.Arg(1), oShop);
    Enqueue(self, other, shop);
    sys_dialog_next(global) = 1;
    return s.Return();
}
