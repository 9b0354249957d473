// Collects what the consoles log (run-time error reports included) in a temporary file while
// it lives; nothing is printed on standard output meanwhile.
#pragma once

#include "Linux/Linux_CommandLine.h"

#include "support/TempDir.h"

#include <string>

class ErrorLog {
  public:
    ErrorLog() : m_saved(Runner_Options) {
        m_path = m_dir.File("log.txt");
        Runner_Options.headless = true;
        Runner_Options.hasOutputFile = true;
        Runner_Options.outputFile = m_path;
        Runner_Options.hasDebugOutputFile = true;
        Runner_Options.debugOutputFile = m_path;
    }
    ~ErrorLog() { Runner_Options = m_saved; }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::string Text() const { return ReadFileText(m_path); }
    bool Has(const std::string& text) const { return Text().find(text) != std::string::npos; }

  private:
    RunnerOptions m_saved;
    TempDir m_dir;
    std::string m_path;
};
