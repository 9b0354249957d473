#include "IO/IO_Platform.h"

#include "Code/Code_Error.h"
#include "host/display/clipboard.h"
#include "host/system/system.h"

#include <cmath>
#include <string>

namespace {

#define QF_ROUTINE(name)                                                                           \
    void name([[maybe_unused]] RValue& result, CInstance*, CInstance*, [[maybe_unused]] int argc,  \
              [[maybe_unused]] RValue* args)

void SetPlatformReal(RValue& result, double d) {
    RValue_Release(result);
    result = RValue_Real(d);
}

// Levels -3 .. 3 in order; every other level is normal/normal.
constexpr int32_t kLowestLevel = -3;
constexpr ProgramPriority kPriorityLevels[] = {
    {SystemPriorityClass::Idle, SystemThreadPriority::Idle},             // -3
    {SystemPriorityClass::Normal, SystemThreadPriority::Lowest},         // -2
    {SystemPriorityClass::Normal, SystemThreadPriority::BelowNormal},    // -1
    {SystemPriorityClass::Normal, SystemThreadPriority::Normal},         // 0
    {SystemPriorityClass::Normal, SystemThreadPriority::AboveNormal},    // 1
    {SystemPriorityClass::High, SystemThreadPriority::Highest},          // 2
    {SystemPriorityClass::Realtime, SystemThreadPriority::TimeCritical}, // 3
};
constexpr int32_t kLevelCount = sizeof(kPriorityLevels) / sizeof(kPriorityLevels[0]);

} // namespace

QF_ROUTINE(F_ClipboardHasText) {
    SetPlatformReal(result, Clipboard_Backend()->hasText() ? 1 : 0);
}

QF_ROUTINE(F_ClipboardGetText) {
    std::string text;
    if (!Clipboard_Backend()->getText(&text)) text.clear();
    String_AssignValue(&result, text.c_str());
}

QF_ROUTINE(F_ClipboardSetText) {
    const char* text = argc >= 1 ? String_GetText(&args[0]) : nullptr;
    if (text == nullptr) {
        SetPlatformReal(result, 0);
        return;
    }
    Clipboard_Backend()->setText(text);
}

QF_ROUTINE(F_SetProgramPriority) {
    if (argc < 1) {
        RuntimeError_Report("Illegal argument count", false);
        return;
    }
    double level = std::nearbyint(Arg_GetReal(args, 0));
    // Levels outside the table give normal/normal; so do levels too large for 32 bits.
    Program_SetPriority(std::fabs(level) <= kLevelCount ? static_cast<int32_t>(level) : 0);
}

#undef QF_ROUTINE

ProgramPriority Program_PriorityOfLevel(int32_t level) {
    // In 64 bits: the largest levels would overflow the subtraction.
    int64_t index = static_cast<int64_t>(level) - kLowestLevel;
    if (index < 0 || index >= kLevelCount) index = -kLowestLevel;
    return kPriorityLevels[index];
}

void Program_SetPriority(int32_t level) {
    ProgramPriority p = Program_PriorityOfLevel(level);
    System_SetProcessPriority(p.processClass);
    System_SetThreadPriority(p.thread);
}

bool Splash_ShowVideo(const char*, bool) {
    return true;
}

bool Splash_ShowImage(const char*, int32_t) {
    return true;
}

bool Splash_ShowText(const char*, int32_t) {
    return true;
}
