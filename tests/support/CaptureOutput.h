// Collects what the runner prints on standard output (the consoles) while it lives.
#pragma once

#include <string>

class CaptureOutput {
  public:
    CaptureOutput();
    ~CaptureOutput();
    CaptureOutput(const CaptureOutput&) = delete;
    CaptureOutput& operator=(const CaptureOutput&) = delete;

    // Everything printed so far.
    std::string Text();

  private:
    int m_savedFd;
    int m_fileFd;
};
