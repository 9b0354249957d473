// Dialogue script files: a conversation read from a text file of the "scripts" folder, one
// command a line, queued entry by entry in file order. The caller begins the conversation.
// Names of instances, scripts and sounds in the file are turned into values by
// stringToIndex.
#include "vtl.h"

#include <string>

using namespace vtl;

namespace {

const Var id("id"), x("x"), y("y"), working_directory("working_directory");

// The names a dialogue script may use, tested in this order, and what each stands for: the
// caller's id, x or y, or a fixed resource index.
enum class Named { Id, X, Y, Resource };
struct Name {
    const char* name;
    Named kind;
    int32_t resource;
};
const Name kNames[] = {
    {"self", Named::Id, 0},
    {"id", Named::Id, 0},
    {"x", Named::X, 0},
    {"y", Named::Y, 0},
    {"player", Named::Resource, oPlayer},
    {"oPlayer", Named::Resource, oPlayer},
    {"debugGiveAllItems", Named::Resource, debugGiveAllItems},
    {"sndDialogOpen", Named::Resource, sndDialogOpen},
    {"sndDialogClose", Named::Resource, sndDialogClose},
    {"sndDialogVoiceBoy1", Named::Resource, sndDialogVoiceBoy1},
    {"sndDialogVoiceGirl1", Named::Resource, sndDialogVoiceGirl1},
    {"sndDialogVoiceGirl2", Named::Resource, sndDialogVoiceGirl2},
    {"sndDialogVoiceGirl3", Named::Resource, sndDialogVoiceGirl3},
    {"sndDialogVoiceSystem", Named::Resource, sndDialogVoiceSystem},
    {"sndDialogVoiceMonster", Named::Resource, sndDialogVoiceMonster},
};

// What the reader keeps between lines: the speaker (target of the lines) and the box position.
struct Reader {
    CInstance* self;
    CInstance* other;
    Value speaker;
    Value box_x;
    Value box_y;
};

Value WordOf(Reader& r, const Value& line, int32_t n, int32_t rest = 0) {
    return Call(vtl_Script_string_word, r.self, r.other, line, n, rest);
}
Value IndexOf(Reader& r, const Value& name) {
    return Call(vtl_Script_stringToIndex, r.self, r.other, name);
}

void Speaker(Reader& r, const Value& line) {
    r.speaker = IndexOf(r, WordOf(r, line, 1));
}
void Offset(Reader& r, const Value& line) {
    r.box_x = x(r.self) + real(WordOf(r, line, 1));
    r.box_y = y(r.self) + real(WordOf(r, line, 2));
}
void Place(Reader& r, const Value& line) {
    r.box_x = real(WordOf(r, line, 1));
    r.box_y = real(WordOf(r, line, 2));
}
void Voice(Reader& r, const Value& line) {
    Call(vtl_Script_dialogPushVoice, r.self, r.other, IndexOf(r, WordOf(r, line, 1)));
}
void Line(Reader& r, const Value& line) {
    Call(vtl_Script_dialogPush, r.self, r.other, r.box_x, r.box_y, WordOf(r, line, 1, 1), r.speaker);
}
// A script the table does not know would run as script -1 when the conversation reaches it
// and end the game with a run-time error: it is reported here and not queued.
void RunScript(Reader& r, const Value& line) {
    const Value name = WordOf(r, line, 1);
    const Value script = IndexOf(r, name);
    if (script == -1) {
        show_debug_message(r.self, r.other, Value("Dialogue script names an unknown script: ") + name);
        return;
    }
    Call(vtl_Script_dialogPushScript, r.self, r.other, script);
}
void Wait(Reader& r, const Value& line) {
    Call(vtl_Script_dialogPushWait, r.self, r.other, real(WordOf(r, line, 1)));
}
void Style(Reader& r, const Value& line) {
    Call(vtl_Script_dialogPushStyle, r.self, r.other, real(WordOf(r, line, 1)));
}

// The command words (exact, case-sensitive) and what each does; other lines are skipped.
struct Command {
    const char* word;
    void (*act)(Reader&, const Value& line);
};
const Command kCommands[] = {
    {"id", Speaker},   {"obj", Speaker},  {"pos", Offset},      {"globalpos", Place},
    {"gpos", Place},   {"gps", Place},    {"vox", Voice},       {"voice", Voice},
    {"txt", Line},     {"scr", RunScript}, {"wait", Wait},      {"pause", Wait},
    {"style", Style},  {"sty", Style},
};

// The line as the file layer gives it, without its line end.
Value WithoutLineEnd(const Value& line) {
    std::string text = line.IsString() ? line.Text() : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return Value(text.c_str());
}

} // namespace

// stringToIndex(name): the value a dialogue script's name stands for; -1 for any other.
RValue* vtl_Script_stringToIndex(CInstance* self, CInstance* other, RValue* result, int argc,
                                 RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value name = s.Arg(0);
    for (const Name& n : kNames) {
        if (name != Value(n.name)) continue;
        switch (n.kind) {
        case Named::Id: return s.Return(id(self));
        case Named::X: return s.Return(x(self));
        case Named::Y: return s.Return(y(self));
        case Named::Resource: return s.Return(n.resource);
        }
    }
    return s.Return(-1);
}

// dialogParseFile(name): queues the entries of the dialogue script file `name` of the
// "scripts" folder; the lines are spoken by the caller at its position until the file says
// otherwise.
RValue* vtl_Script_dialogParseFile(CInstance* self, CInstance* other, RValue* result, int argc,
                                   RValue** argv) {
    Script s(__func__, result, argc, argv);
    const Value path = working_directory(self).Get() + "scripts\\" + s.Arg(0);
    if (!file_exists(self, other, path)) {
        show_debug_message(self, other, Value("File not found: ") + path);
        return s.Return();
    }
    show_debug_message(self, other, Value("File exists: ") + path);
    const Value file = file_text_open_read(self, other, path);
    Reader r{self, other, id(self), x(self), y(self)};
    while (!file_text_eof(self, other, file)) {
        const Value line = WithoutLineEnd(file_text_readln(self, other, file));
        const Value command = WordOf(r, line, 0);
        for (const Command& c : kCommands)
            if (command == Value(c.word)) {
                c.act(r, line);
                break;
            }
    }
    file_text_close(self, other, file);
    return s.Return();
}
