// Mallory's and Merlot's talks: each a fixed run of lines in its own voice; the first line
// stands 32 pixels below the speaker's origin, the others 48.
#include "conversation.h"

#include <initializer_list>

using namespace vtl;

namespace {

void FixedTalk(CInstance* self, CInstance* other, int32_t voice, const char* first,
               std::initializer_list<const char*> more) {
    Conversation c(self, other, Conversation::Below(48));
    if (!c.Asked()) return;
    c.Run(playerHop).Voice(voice).Wait(75).LineAt(first, 0, 32).Wait(25);
    for (const char* key : more) c.Line(key).Wait(25);
    c.Begin();
}

} // namespace

// mallory_1(): Mallory's talk.
RValue* vtl_Script_mallory_1(CInstance* self, CInstance* other, RValue* result, int argc,
                             RValue** argv) {
    Script s(__func__, result, argc, argv);
    FixedTalk(self, other, sndDialogVoiceGirl1, "mallory_dia01",
              {"mallory_dia02", "mallory_dia03", "mallory_dia04", "mallory_dia05"});
    return s.Return();
}

// merlot_1(): Merlot's talk.
RValue* vtl_Script_merlot_1(CInstance* self, CInstance* other, RValue* result, int argc,
                            RValue** argv) {
    Script s(__func__, result, argc, argv);
    FixedTalk(self, other, sndDialogVoiceBoy1, "merlot_dia01",
              {"merlot_dia02", "merlot_dia03", "merlot_dia04"});
    return s.Return();
}
