/*
 * Points the global consoles and the headless option at test values before each test, and puts the
 * old ones back afterwards. SetUp saves the globals before it overwrites them, so the two steps
 * must stay in that order. Both Take methods empty their console as they read it, so a test sees
 * just what was printed since the previous call.
 */
#include "ResourceFixture.h"

#include "support/BuiltinByName.h"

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
    // vsnprintf cuts longer output to 8191 characters and still terminates it.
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
    // Both replacement consoles are members of this fixture, so the globals must stop pointing at
    // them before it is destroyed.
    Console_Main = m_oldMain;
    Console_Debug = m_oldDebug;
}

RValue ResourceTest::CallValue(const char* name, const std::vector<RValue>& args) {
    return CallBuiltinByName(name, args);
}

std::vector<std::string> ResourceTest::TakeReports() {
    std::vector<std::string> reports = ErrorReports(debugConsole.text);
    debugConsole.text.clear();
    return reports;
}

std::string ResourceTest::TakeMainConsole() {
    std::string text = mainConsole.text;
    mainConsole.text.clear();
    return text;
}
