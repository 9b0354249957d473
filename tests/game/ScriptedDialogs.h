// Answers the runner's modal dialogs (show_message, show_question, get_string, get_integer)
// from a queue of scripted answers and keeps what each dialog showed, so a game test can
// drive prompts without a person. Installed for the life of the object (one at a time); a
// prompt with no answer left is cancelled, a message is closed.
#pragma once

#include <string>
#include <vector>

class ScriptedDialogs {
  public:
    // One dialog shown: "message", "question" or "input"; its text with every "#" already a
    // line break, and an input's default text.
    struct Shown {
        std::string kind, text, initial;
    };

    ScriptedDialogs();
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    // The next input dialog is answered OK with `text`.
    void Type(std::string text);
    // The next input dialog is cancelled (a question answered No).
    void Cancel();
    // The dialogs shown so far, in order.
    const std::vector<Shown>& Seen() const;
    // The texts of the messages shown so far, in order.
    std::vector<std::string> Messages() const;
    // Answers still queued.
    size_t Left() const;
};
