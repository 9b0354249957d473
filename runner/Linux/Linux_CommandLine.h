// The runner's command line: the tokenizer, the parameter list and the option settings.
#pragma once

#include <string>
#include <vector>

// Settings taken from the command line; reset at the start of every parse.
struct RunnerOptions {
    bool debug = false;            // -debug (only before a game file is named)
    bool trace = false;            // -trace: the interpreter prints every block and call
    bool externalCallsOff = false; // -ext: external library functions are not called
    bool noErrors = false;         // -noerrors: error dialogs are not shown
    bool codeExecEnabled = true;   // cleared by -oldexec: no event or script code runs
    bool noAudio = false;          // -noaudio
    bool inAWindow = false;        // -inawindow: the fullscreen option is overridden
    bool externalsDisabled = false; // -steam: external-function built-ins not registered
    bool softwareVertexProcessing = false; // -software
    bool intelWorkarounds = false; // -intel
    bool networkDebug = false;     // -networkdebug
    bool vanillaGraphics = false;  // -vanillaGFX
    bool headless = false;         // -headless
    bool multiVertexBuffers = false; // -multivb
    bool noVertexBuffers = false;  // -novb
    bool compressTextures = false; // -compresstextures
    bool manualVSync = false;      // -manualvsync
    bool hasSleepMargin = false;   // -sleepmargin N
    int sleepMargin = 0;           // milliseconds
    std::string gameFile;          // -game (or "game.qfd" beside the program)
    std::string exitTarget;        // -exit: the game to return to
    std::string directory;         // -dir (kept, unused)
    std::string recordFile;        // -record
    std::string playbackFile;      // -playback
    bool hasOutputFile = false;    // -output: Console_Debug's log
    std::string outputFile;
    bool hasDebugOutputFile = false; // -debugoutput: Console_Main's log
    std::string debugOutputFile;
    bool hasProfileDump = false;   // -profiledump FILE MODE
    std::string profileDumpFile;
    int profileMode = 0;
    std::string playerLaunchArgs;  // from a "vtplayer:" / "vtplayer://" token
    int debuggerPort = 0;          // -debugger (port 6509) or -debuggerport N: 0 off
};

extern RunnerOptions Runner_Options;

constexpr size_t kCommandLineMaxParameters = 100;
constexpr size_t kCommandLineTokenSize = 4096; // tokens hold at most 4,095 bytes

// The tokens of the last parse, in order (parameter_count / parameter_string read them).
const std::vector<std::string>& CommandLine_Parameters();
void CommandLine_ClearParameters();

// Scans the next token of `text` from `position` into `token` and appends a non-empty
// token to the parameter list. Bytes of value 32 or below separate tokens outside
// double quotes; a double quote toggles quoting and is not copied.
// Returns the position of the byte that ended the token.
size_t CommandLine_NextToken(size_t position, const std::string& text, std::string& token);

// Resets the settings and the debug overlay's flags (-debug sets them to the frame-rate
// display, -audiodebug adds the audio display), then applies every option of `text`
// (exact, case-sensitive).
void Runner_ParseCommandLine(const std::string& text);

// The same over arguments already split (the program's argv, or the next run's arguments
// after a game change): each argument is one token as it stands (at most 4,095 bytes;
// quotes and blanks are kept), so no argument can turn into options.
void Runner_ParseArguments(const std::vector<std::string>& arguments);

// Joins argv into one command line, quoting arguments that hold blanks.
std::string CommandLine_FromArgv(int argc, const char* const* argv);
