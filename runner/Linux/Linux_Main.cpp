#include "Linux/Linux_Main.h"

#include "Base/Common.h"
#include "Code/Code_Console.h"
#include "Linux/Linux_CommandLine.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// Headless runs end with one line and exit code 1 instead of a crash dialog.
void HeadlessFaultHandler(int) {
    const char message[] = "Exception detected during the unit tests!\n";
    ssize_t ignored = write(STDOUT_FILENO, message, sizeof(message) - 1);
    (void)ignored;
    _exit(1);
}

void InstallHeadlessHandlers() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, HeadlessFaultHandler);
}

} // namespace

void Runner_PrintBanner() {
    Console_Main->Output("\n***************************************\n"
                         "*     Quillfen Games Runner v%d.%d(%d)[r%d]    *\n"
                         "***************************************\t \n",
                         kRunnerVersionMajor, kRunnerVersionMinor, kRunnerVersionBuild,
                         kRunnerVersionRevision);
}

int Runner_Main(int argc, const char* const* argv) {
    std::string commandLine = CommandLine_FromArgv(argc, argv);
    Runner_ParseCommandLine(commandLine);
    if (Runner_Options.headless) InstallHeadlessHandlers();
    CRC_InitTable();
    Runner_PrintBanner();
    return 0;
}
