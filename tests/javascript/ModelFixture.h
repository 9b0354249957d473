// Games with the script object model switched on (header info flag 0x8000), built with
// qfpack from assembly text and loaded through the loader's two passes, with the hooks and a
// few recording built-ins registered; and helpers that make script objects from C++.
#pragma once

#include "Javascript/JS_Object.h"
#include "interpreter/VMTestSupport.h"

#include <map>
#include <string>
#include <vector>

class QFObjectBase;

// A string value of the text (the caller releases it).
RValue Str(const char* text);
// The text of a string value ("" for others).
std::string Text(const RValue& v);
// An object value.
RValue Obj(QFObjectBase* object);

class ModelGameTest : public VMGameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds and loads the game (model on). In an entry's text, `{name}` stands for the byte
    // offset of the instruction under the label `@name:` (the positions that "@@try_hook@@"
    // takes). `extra` is further manifest text: top-level members (resource lists, for
    // instance), written after the scripts.
    void LoadModel(const std::vector<AsmEntry>& entries, const std::vector<AsmScript>& scripts = {},
                   const std::string& extra = "");
    // A script function object for script `name` ("[[Call_Script]]", "length").
    QFObjectBase* ScriptFunction(const std::string& name, double length);

  public:
    // What the recording built-ins saw: "show" prints its argument's text on a line of
    // `shown`; "show_arguments" shows the running code's argument count and first argument
    // there; "capture" keeps the running call's scope (locals) and arguments object;
    // "collect" runs a collection (Object_CollectGarbage) and gives its answer.
    static std::string shown;
    static QFObjectBase* capturedScope;
    static QFObjectBase* capturedArguments;
    // The function that "call_native" calls from native code, and the status it got.
    static QFObjectBase* nativeTarget;
    static int nativeStatus;
};

// A loaded model game (one entry, "noop") with the standard prototypes these tests need:
// Object.prototype (with toString and valueOf), Function.prototype, Boolean.prototype,
// Date.prototype (toString gives "date:" and the time value), Array.prototype with its
// methods, and the seven error prototypes chained to Error.prototype. The standard objects
// are put back as they were afterwards.
class StandardModelTest : public ModelGameTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the game the tests run: by default one entry, "noop".
    virtual void LoadGame();

    // The "message" of the value thrown last ("" when it is no object), and its "name"; the
    // report of an exception no handler took is cleared from the console.
    std::string ThrownMessage();
    std::string ThrownName();

  public:
    // A short text of a value: a string's text, a number in shortest form, "undefined",
    // "null", "true"/"false", "<object>", "<unset>", or "<kind N>".
    static std::string Describe(const RValue& v);
    // The elements of an array object described and joined with '|' (holes "<unset>").
    static std::string Elements(QFObjectBase* array);

  protected:
    JS_StandardObjects saved;
};

// Replaces `{label}` by the byte offset of `@label:` in assembly text.
std::string ResolveLabelOffsets(const std::string& text);
