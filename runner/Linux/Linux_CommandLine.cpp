#include "Linux/Linux_CommandLine.h"

#include <cstdlib>
#include <cstring>

RunnerOptions Runner_Options;

namespace {

std::vector<std::string> g_parameters;

// What an option does with the settings; `next` fetches the following token.
struct OptionContext {
    RunnerOptions& options;
    size_t& position;
    const std::string& text;
    std::string Next() {
        std::string token;
        position = CommandLine_NextToken(position, text, token);
        return token;
    }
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
         c.options.debugOverlayFlags = 2;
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
    {"-audiodebug", [](OptionContext& c) { c.options.debugOverlayFlags |= 0x10; }},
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

void Runner_ParseCommandLine(const std::string& text) {
    // The game file probed beside the program survives the reset; the rest starts over.
    RunnerOptions fresh;
    fresh.gameFile = Runner_Options.gameFile;
    Runner_Options = fresh;
    g_parameters.clear();

    RunnerOptions& options = Runner_Options;
    size_t position = 0;
    std::string token;
    OptionContext context{options, position, text};
    while (true) {
        position = CommandLine_NextToken(position, text, token);
        if (token.empty()) break;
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
