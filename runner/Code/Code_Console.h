// The runner's consoles: every diagnostic text goes through one printf-style interface.
//
// Console_Main (progress and warnings) and Console_Debug (reported errors and diagnostics)
// print to standard output (unless -headless), to a connected remote debugger, and append
// to the log file named by -debugoutput (Console_Main) or -output (Console_Debug).
// TErrStreamConsole collects its text in memory (the error reporter builds reports with it).
#pragma once

#include <cstdint>

class tagIConsole {
public:
    virtual ~tagIConsole() = default;
    // Unused hook kept in the interface; both consoles accept and return true.
    virtual bool Reserved(int32_t a, int32_t b) { return true; }
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TConsole final : public tagIConsole {
public:
    // debugLog: append to the -debugoutput file (Console_Main); else to the -output file.
    explicit TConsole(bool debugLog) : m_debugLog(debugLog) {}
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

private:
    bool m_debugLog;
};

class TErrStreamConsole final : public tagIConsole {
public:
    static constexpr int32_t kInitialCapacity = 102400;
    static constexpr int kFormatBufferSize = 16384;

    TErrStreamConsole();
    ~TErrStreamConsole() override;
    TErrStreamConsole(const TErrStreamConsole&) = delete;
    TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

    // Appends the formatted text (cut to 16383 bytes), growing the block as needed.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

    const char* Text() const { return m_text; }
    int32_t Capacity() const { return m_capacity; }

private:
    int32_t m_capacity;
    char* m_text; // tracked block, NUL-terminated
};

extern tagIConsole* Console_Main;
extern tagIConsole* Console_Debug;
