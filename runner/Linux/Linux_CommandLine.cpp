#include "Linux/Linux_CommandLine.h"

#include "Debug/Debug_Overlay.h"
#include "Debug/Debug_Remote.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

RunnerOptions Runner_Options;

namespace {

std::vector<std::string> g_parameters;

// What an option does with the settings; `Next` takes the following token ("" at the end).
struct OptionContext {
    RunnerOptions& options;
    const std::vector<std::string>& tokens;
    size_t& index;
    std::string Next() { return index < tokens.size() ? tokens[index++] : std::string(); }
};

using OptionHandler = void (*)(OptionContext&);

struct OptionEntry {
    const char* token;
    OptionHandler apply;
};

// Options in the order the runner documents them; tokens compare exactly.
const OptionEntry kOptions[] = {
    {"-debug", [](OptionContext& c) {
         if (!c.options.gameFile.empty()) return;
         c.options.debug = true;
         DebugOverlay_Flags = kDebugOverlayFrameRate;
     }},
    {"-trace", [](OptionContext& c) { c.options.trace = true; }},
    {"-ext", [](OptionContext& c) { c.options.externalCallsOff = true; }},
    {"-noerrors", [](OptionContext& c) { c.options.noErrors = true; }},
    {"-oldexec", [](OptionContext& c) { c.options.codeExecEnabled = false; }},
    {"-noaudio", [](OptionContext& c) { c.options.noAudio = true; }},
    {"-inawindow", [](OptionContext& c) { c.options.inAWindow = true; }},
    {"-game", [](OptionContext& c) { c.options.gameFile = c.Next(); }},
    {"-exit", [](OptionContext& c) { c.options.exitTarget = c.Next(); }},
    {"-dir", [](OptionContext& c) { c.options.directory = c.Next(); }},
    {"-record", [](OptionContext& c) { c.options.recordFile = c.Next(); }},
    {"-steam", [](OptionContext& c) { c.options.externalsDisabled = true; }},
    {"-software", [](OptionContext& c) { c.options.softwareVertexProcessing = true; }},
    {"-intel", [](OptionContext& c) { c.options.intelWorkarounds = true; }},
    {"-audiodebug", [](OptionContext&) { DebugOverlay_Flags |= kDebugOverlayAudio; }},
    {"-networkdebug", [](OptionContext& c) { c.options.networkDebug = true; }},
    {"-vanillaGFX", [](OptionContext& c) { c.options.vanillaGraphics = true; }},
    {"-playback", [](OptionContext& c) { c.options.playbackFile = c.Next(); }},
    {"-output", [](OptionContext& c) {
         c.options.outputFile = c.Next();
         c.options.hasOutputFile = true;
     }},
    {"-debugoutput", [](OptionContext& c) {
         c.options.debugOutputFile = c.Next();
         c.options.hasDebugOutputFile = true;
     }},
    {"-headless", [](OptionContext& c) { c.options.headless = true; }},
    {"-profiledump", [](OptionContext& c) {
         c.options.profileDumpFile = c.Next();
         c.options.profileMode = std::atoi(c.Next().c_str());
         c.options.hasProfileDump = true;
     }},
    {"-sleepmargin", [](OptionContext& c) {
         c.options.sleepMargin = std::atoi(c.Next().c_str());
         c.options.hasSleepMargin = true;
     }},
    {"-multivb", [](OptionContext& c) { c.options.multiVertexBuffers = true; }},
    {"-novb", [](OptionContext& c) { c.options.noVertexBuffers = true; }},
    {"-compresstextures", [](OptionContext& c) { c.options.compressTextures = true; }},
    {"-manualvsync", [](OptionContext& c) { c.options.manualVSync = true; }},
    {"-debugger", [](OptionContext& c) {
         if (c.options.debuggerPort == 0) c.options.debuggerPort = kDebugDefaultPort;
     }},
    {"-debuggerport", [](OptionContext& c) {
         const std::string text = c.Next();
         const int port = std::atoi(text.c_str());
         c.options.debuggerPort = port >= 1 && port <= 65535 ? port : 0;
         if (c.options.debuggerPort == 0)
             std::fprintf(stderr, "-debuggerport %s: not a port from 1 to 65535, the remote "
                                  "debugger stays off\n", text.c_str());
     }},
};

void ApplyPlayerLocator(RunnerOptions& options, const std::string& token) {
    std::string rest;
    if (token.rfind("vtplayer://", 0) == 0)
        rest = token.substr(std::strlen("vtplayer://"));
    else
        rest = token.substr(std::strlen("vtplayer:"));
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    options.playerLaunchArgs = rest;
}

} // namespace

const std::vector<std::string>& CommandLine_Parameters() { return g_parameters; }
void CommandLine_ClearParameters() { g_parameters.clear(); }

size_t CommandLine_NextToken(size_t position, const std::string& text, std::string& token) {
    token.clear();
    size_t n = text.size();
    while (position < n && static_cast<unsigned char>(text[position]) <= 32) ++position;
    bool quoted = false;
    while (position < n) {
        unsigned char c = static_cast<unsigned char>(text[position]);
        if (c <= 32 && !quoted) break;
        if (c == '"') {
            quoted = !quoted;
        } else if (token.size() < kCommandLineTokenSize - 1) {
            token.push_back(static_cast<char>(c));
        }
        ++position;
    }
    if (!token.empty() && g_parameters.size() < kCommandLineMaxParameters)
        g_parameters.push_back(token);
    return position;
}

namespace {

// Resets the settings (the game file probed beside the program survives) and the debug
// overlay's flags, then applies the options of `tokens` in order. With `stopAtEmpty` an empty token ends the options, as the
// end of a command-line text does.
void ApplyOptions(const std::vector<std::string>& tokens, bool stopAtEmpty) {
    RunnerOptions fresh;
    fresh.gameFile = Runner_Options.gameFile;
    Runner_Options = fresh;
    DebugOverlay_Flags = 0;
    RunnerOptions& options = Runner_Options;
    size_t index = 0;
    OptionContext context{options, tokens, index};
    while (index < tokens.size()) {
        const std::string& token = tokens[index++];
        if (token.empty()) {
            if (stopAtEmpty) break;
            continue;
        }
        if (token.rfind("vtplayer:", 0) == 0) {
            ApplyPlayerLocator(options, token);
            continue;
        }
        for (const OptionEntry& entry : kOptions) {
            if (token == entry.token) {
                entry.apply(context);
                break;
            }
        }
    }
}

} // namespace

void Runner_ParseCommandLine(const std::string& text) {
    g_parameters.clear();
    std::vector<std::string> tokens;
    std::string token;
    size_t position = 0;
    do {
        position = CommandLine_NextToken(position, text, token);
        tokens.push_back(token);
    } while (!token.empty());
    ApplyOptions(tokens, true);
}

void Runner_ParseArguments(const std::vector<std::string>& arguments) {
    g_parameters.clear();
    std::vector<std::string> tokens;
    for (const std::string& argument : arguments) {
        std::string token = argument.substr(0, kCommandLineTokenSize - 1);
        if (!token.empty() && g_parameters.size() < kCommandLineMaxParameters)
            g_parameters.push_back(token);
        tokens.push_back(token);
    }
    ApplyOptions(tokens, false);
}

std::string CommandLine_FromArgv(int argc, const char* const* argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line.push_back(' ');
        std::string arg = argv[i];
        bool needsQuotes = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (needsQuotes) line.push_back('"');
        line += arg;
        if (needsQuotes) line.push_back('"');
    }
    return line;
}
