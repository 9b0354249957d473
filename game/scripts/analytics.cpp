// Usage-analytics hit texts: a page view at start-up and one event per marked moment of
// play, composed as key=value pairs joined by ampersands. The texts are only composed: they
// are never sent, stored or written anywhere. Also the "#" splitter of sentence texts.
#include "vtl.h"

using namespace vtl;

namespace {

const Var unique_id("unique_id"), data("data"), d_pos("d_pos"), d_count("d_count"),
    array_sample("array_sample");

// The account the hits would belong to.
constexpr const char* kTrackingId = "TRACKING-ID";

Value Head(const char* type) {
    return Value("v=1&tid=") + kTrackingId + "&cid=" + string(unique_id(global)) + "&t=" + type;
}

bool Omitted(const Value& part) {
    return part.IsString() && part == Value("undefined");
}

} // namespace

RValue* vtl_Script_initAnalytics(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value hit = Head("pageview") + "&dp=%2F";
    (void)hit;
    return s.Return();
}

// sendAnalytics(category, action, value, label): value a number or "undefined", label a
// text or "undefined".
RValue* vtl_Script_sendAnalytics(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value category = s.Arg(0), action = s.Arg(1), value = s.Arg(2), label = s.Arg(3);
    Value hit = Head("event") + "&ec=" + string(category);
    hit += Value("&ea=") + string(action);
    if (!Omitted(value)) {
        if (is_real(value)) hit += Value("&ev=") + string(value);
        else show_debug_message(self, other, "ERROR: enter a number as value");
    }
    if (!Omitted(label)) hit += Value("&el=") + string(label);
    return s.Return();
}

// splitString(text): the pieces between the "#" marks, as an array. One character after
// each "#" but the last is dropped with it, as the sentence texts put a blank there.
RValue* vtl_Script_splitString(CInstance* self, CInstance* other, RValue* result, int argc,
                               RValue** argv) {
    Script s(__func__, result, argc, argv);
    data(self) = s.Arg(0);
    d_pos(self) = 0;
    d_count(self) = string_count("#", data(self));
    const int32_t count = d_count(self).Int();
    for (int32_t i = 0; i < count; ++i) {
        d_pos(self) = string_pos("#", data(self));
        array_sample(self)[i] = string_copy(data(self), 1, d_pos(self) - 1);
        const Value cut = i != count - 1 ? d_pos(self).Get() + 1 : d_pos(self).Get();
        data(self) = string_delete(data(self), 1, cut);
    }
    array_sample(self)[count] = data(self);
    return s.Return(array_sample(self));
}
