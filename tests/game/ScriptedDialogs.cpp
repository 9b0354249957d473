/*
 * Serves the runner's dialogs from a table of callbacks that take answers from the front of a
 * queue and log what was shown. The constructor empties queue and log before it installs the
 * table, and the destructor sets the backend to null before it empties them again. Both are
 * file-wide because the callbacks capture nothing, so they belong to no single object.
 */
#include "ScriptedDialogs.h"

#include "IO/IO_Dialog.h"
#include "host/display/dialog.h"

#include <deque>

namespace {

struct ScriptedAnswer {
    int code;
    std::string text;
};
std::deque<ScriptedAnswer> g_scriptedAnswers;
std::vector<ScriptedDialogs::Shown> g_scriptedSeen;

// A std::string must not be built from a null pointer, so a null text is logged as "".
std::string ScriptedText(const char* text) {
    return text != nullptr ? text : "";
}
ScriptedAnswer NextScriptedAnswer() {
    // With the queue empty this answers cancel each time and takes nothing.
    if (g_scriptedAnswers.empty()) return {kDialogCancel, ""};
    ScriptedAnswer answer = g_scriptedAnswers.front();
    g_scriptedAnswers.pop_front();
    return answer;
}

const DialogBackend kScriptedDialogs = {
    "scripted",
    [] { return true; },
    [](const char*, const char* text) {
        // A message is logged but uses up no answer, so queued answers wait for the next question
        // or input.
        g_scriptedSeen.push_back({"message", ScriptedText(text), ""});
        return kDialogOk;
    },
    [](const char*, const char* text) {
        g_scriptedSeen.push_back({"question", ScriptedText(text), ""});
        // Questions draw on the same queue as inputs: an answer queued with Type counts as OK here
        // and its text is dropped.
        return NextScriptedAnswer().code;
    },
    [](const char*, const char* prompt, const char* initial, std::string* out) {
        g_scriptedSeen.push_back({"input", ScriptedText(prompt), ScriptedText(initial)});
        const ScriptedAnswer answer = NextScriptedAnswer();
        // On cancel the caller's string keeps what it held.
        if (answer.code == kDialogOk) *out = answer.text;
        return answer.code;
    },
    [](const char*, const char*, const char*, std::string*, std::string*) { return kDialogCancel; },
    [](bool, const char*, const char*, const char*, const char*, std::string*) {
        // This callback and the one above cancel without logging anything or using an answer.
        return kDialogCancel;
    },
};

} // namespace

ScriptedDialogs::ScriptedDialogs() {
    g_scriptedAnswers.clear();
    g_scriptedSeen.clear();
    Dialog_SetBackend(&kScriptedDialogs);
}

ScriptedDialogs::~ScriptedDialogs() {
    Dialog_SetBackend(nullptr);
    g_scriptedAnswers.clear();
    g_scriptedSeen.clear();
}

void ScriptedDialogs::Type(std::string text) {
    g_scriptedAnswers.push_back({kDialogOk, std::move(text)});
}

void ScriptedDialogs::Cancel() {
    g_scriptedAnswers.push_back({kDialogCancel, ""});
}

const std::vector<ScriptedDialogs::Shown>& ScriptedDialogs::Seen() const {
    return g_scriptedSeen;
}

std::vector<std::string> ScriptedDialogs::Messages() const {
    std::vector<std::string> texts;
    for (const Shown& shown : g_scriptedSeen)
        if (shown.kind == "message") texts.push_back(shown.text);
    return texts;
}

size_t ScriptedDialogs::Left() const {
    return g_scriptedAnswers.size();
}
