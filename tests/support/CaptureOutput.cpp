/*
 * Points descriptor 1 at an unlinked temporary file while the object lives, and reads the output
 * back from that file.
 */
#include "support/CaptureOutput.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

CaptureOutput::CaptureOutput() {
    std::fflush(stdout);
    m_savedFd = dup(STDOUT_FILENO);
    char name[] = "/tmp/qfcapture-XXXXXX";
    m_fileFd = mkstemp(name);
    unlink(name);
    dup2(m_fileFd, STDOUT_FILENO);
}

CaptureOutput::~CaptureOutput() {
    std::fflush(stdout);
    dup2(m_savedFd, STDOUT_FILENO);
    close(m_savedFd);
    close(m_fileFd);
}

std::string CaptureOutput::Text() {
    std::fflush(stdout);
    std::string text;
    char buffer[4096];
    off_t at = 0;
    ssize_t n;
    // pread keeps its own offset, so the write position stays at the end and later output still
    // appends.
    while ((n = pread(m_fileFd, buffer, sizeof(buffer), at)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    return text;
}
