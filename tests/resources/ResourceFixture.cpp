#include "ResourceFixture.h"

#include "Code/Code_Error.h"
#include "Code/Code_Function.h"
#include "Function/Function_Path.h"
#include "Linux/Linux_CommandLine.h"
#include "Path/Path_Main.h"
#include "Timeline/Timeline_Main.h"

#include <cstdarg>
#include <cstdio>

void KeepingConsole::Output(const char* format, ...) {
    if (format == nullptr) return;
    char buffer[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    text += buffer;
}

std::string Result::Text() const {
    const char* text = String_GetText(&value);
    return text != nullptr ? text : "";
}

bool Result::IsUndefined() const {
    return value.kind == VALUE_UNDEFINED;
}

void ResourceTest::SetUp() {
    m_oldMain = Console_Main;
    m_oldDebug = Console_Debug;
    Console_Main = &mainConsole;
    Console_Debug = &debugConsole;
    m_oldHeadless = Runner_Options.headless;
    Runner_Options.headless = true;
    Error_Abort = false;
    Path_FreeAll();
    TimeLine_Init();
    Function_FreeAll();
    InitPathFunctions();
    InitTimelineFunctions();
}

void ResourceTest::TearDown() {
    Path_FreeAll();
    TimeLine_FreeAll();
    Function_FreeAll();
    Error_Abort = false;
    Runner_Options.headless = m_oldHeadless;
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
}

RValue ResourceTest::CallValue(const char* name, const std::vector<RValue>& args) {
    RValue result = RValue_Undefined();
    int id = -1;
    if (!Function_Find(name, &id)) {
        ADD_FAILURE() << name << " is not registered";
        return result;
    }
    const char* found = nullptr;
    TRoutine routine = nullptr;
    int argCount = 0;
    bool flag = false;
    Function_GetInfo(id, &found, &routine, &argCount, &flag);
    std::vector<RValue> copies = args;
    routine(result, nullptr, nullptr, static_cast<int>(copies.size()), copies.data());
    for (RValue& v : copies)
        RValue_Release(v);
    return result;
}

std::vector<std::string> ResourceTest::TakeReports() {
    std::vector<std::string> reports;
    const std::string marker = "ERROR!!! :: ";
    const std::string& text = debugConsole.text;
    size_t at = text.find(marker);
    while (at != std::string::npos) {
        size_t next = text.find(marker, at + marker.size());
        std::string report =
            text.substr(at + marker.size(),
                        next == std::string::npos ? std::string::npos : next - at - marker.size());
        reports.push_back(report);
        at = next;
    }
    debugConsole.text.clear();
    return reports;
}

std::string ResourceTest::TakeMainConsole() {
    std::string text = mainConsole.text;
    mainConsole.text.clear();
    return text;
}
