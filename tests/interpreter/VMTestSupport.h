// Shared set-up of the interpreter tests: captured consoles, reported errors that return
// instead of ending the process, a hand-built value stack for calling one handler, and
// games whose code is assembled by qfpack and read through the loader.
#pragma once

#include "Code/Code_Console.h"
#include "Code/Code_Value.h"
#include "Code/VM_Exec.h"
#include "Code/VM_Handlers.h"
#include "Qfpack.h"
#include "Qfpack_Assembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Operand type codes of the instruction encoding: double, float, int32, int64, bool,
// variable, string.
enum : int { D = 0, F = 1, I = 2, L = 3, B = 4, V = 5, S = 6 };

class CCode;
class CInstance;
class QFObjectBase;

// Collects everything printed on a console.
class CaptureConsole final : public tagIConsole {
  public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    std::string text;
};

// Points both consoles at capture consoles; reports of run-time errors are logged there and
// return to the caller (as in a game that returns to another game) instead of ending the
// process. Error dialogs are off.
class ErrorCapture {
  public:
    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;
    // The logged reports so far ("ERROR!!! :: " lines with their text), then forgets them.
    std::string TakeErrors();
    const std::string& Main() const { return m_main.text; }
    const std::string& Debug() const { return m_debug.text; }
    void Clear();

  private:
    tagIConsole* m_oldMain;
    tagIConsole* m_oldDebug;
    CaptureConsole m_main;
    CaptureConsole m_debug;
};

// A value stack for one handler call: items are pushed in program order (a binary
// operator's left operand first) and the handler is called on the top.
class StackBuilder {
  public:
    StackBuilder();
    ~StackBuilder();
    StackBuilder& Double(double v) { return Raw(&v, 8); }
    StackBuilder& Float(float v) { return Raw(&v, 4); }
    StackBuilder& Int(int32_t v) { return Raw(&v, 4); }
    StackBuilder& Long(int64_t v) { return Raw(&v, 8); }
    StackBuilder& Bool(int32_t v) { return Raw(&v, 4); }
    StackBuilder& Var(const RValue& v) { return Raw(&v, 16); }
    StackBuilder& String(RefString* s) { return Raw(&s, sizeof(s)); }
    StackBuilder& Raw(const void* bytes, int size);

    // Calls `handler` with `word`; returns the new top.
    uint8_t* Call(VMHandler handler, uint32_t word);
    uint8_t* Top() const { return m_sp; }
    // Bytes between the new top and the original bottom.
    int Depth() const { return static_cast<int>(m_bottom - m_sp); }
    VMFrame& Frame() { return m_frame; }

    template <typename T> T Read(int offset = 0) const {
        T v;
        std::memcpy(&v, m_sp + offset, sizeof(T));
        return v;
    }
    RValue Value(int offset = 0) const { return Read<RValue>(offset); }

  private:
    uint8_t* m_block;
    uint8_t* m_bottom;
    uint8_t* m_sp;
    VMFrame m_frame{};
};

// Instruction words.
constexpr uint32_t Word(uint32_t opcode, int type1 = 0, int type2 = 0, uint32_t low = 0) {
    return opcode << 24 | static_cast<uint32_t>(type2) << 20 | static_cast<uint32_t>(type1) << 16 |
           low;
}

RValue StringValue(const char* text);
RefString* NewString(const char* text);
std::string TextOf(const RValue& v);

// A game whose code entries are assembly text, loaded through the loader's two passes.
struct AsmEntry {
    std::string name;
    std::string text;
    int arguments = 0;
};
struct AsmScript {
    std::string name;
    std::string entry;
};

class VMGameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the game with qfpack (byte code: `entries`, `scripts`, extra manifest members
    // in `extraByteCode` inside "bytecode") and loads it; registers the test built-ins
    // between the header pass and the data pass. Fails the test when it cannot.
    void Load(const std::vector<AsmEntry>& entries, const std::vector<AsmScript>& scripts = {},
              const std::string& extraByteCode = "");
    // The container bytes of such a game (no load).
    static std::vector<uint8_t> Build(const std::vector<AsmEntry>& entries,
                                      const std::vector<AsmScript>& scripts,
                                      const std::string& extraByteCode, std::string* error);
    // A code block over entry `name` (owned by the fixture).
    CCode* Code(const std::string& name);
    // Runs entry `name` through Code_Execute with self and other; returns the value left.
    RValue Run(const std::string& name, CInstance* self = nullptr, CInstance* other = nullptr);
    // The value of the test built-in variable test_var (42 at first).
    static double TestVar();
    // The disassembly of entry `name`.
    std::string Disassembly(const std::string& name);
    // A new instance (of no object, slots for every instance variable), owned here.
    CInstance* NewSelf();
    // The global variable of that name, or the real -12345 when there is none.
    RValue Global(const char* name);
    RValue InstanceVar(CInstance* self, const char* name);

    ErrorCapture console;
    // Load verifies the byte code as the loader does; tests of the handlers' own checks on
    // code the verifier refuses turn it off.
    bool verifyCode = true;
    std::vector<uint8_t> block;
    std::vector<CCode*> codes;
    std::vector<CInstance*> selves;
};
