// What the error reporter reads from, and asks of, the modules around it: the event being
// run, the room-change request, the game-change return flag, the interpreter's position and
// the platform services that a report touches. The owning modules write these globals and
// install their routines in ErrorContext_Hooks; a hook left null is skipped (a name hook
// gives "<undefined>", the position hook "no interpreted code is running").
#pragma once

#include "Object/Object_Event.h" // event_object, event_type, event_number (-1: a shader
                                 // compile failure)

#include <cstdint>
#include <string>

// Beside event_type -1: the name of the shader that failed to compile and which stage
// failed (0 vertex, any other value fragment).
extern const char* Shader_ErrorName;
extern uint8_t Shader_ErrorStage;

// The room requested for the next frame: -1 none, -100 or -400 end the game, -200
// restart, -300 load a queued saved game, else a room index.
extern int32_t New_Room;

// Set when this game was started by a game change that names a game to return to; a
// fatal error then ends the game instead of the process.
extern bool Runner_ReturnToGame;

// Where interpreted code stands when an error is reported.
struct ErrorCodePosition {
    const char* codeName = nullptr; // the running code block's own name
    bool hasLineTable = false;      // the fields below are meaningful only with one
    int32_t line = -1;              // source line of the current instruction
    std::string directiveName;      // the name of a "#line" directive above it, or empty
    std::string sourceLine;         // the text of that source line
};

struct VMFrame;

// Routines of other modules that a report calls, each optional.
struct ErrorContextHooks {
    const char* (*objectName)(int32_t objectIndex);     // "<undefined>" when none
    const char* (*timelineName)(int32_t timelineIndex); // "<undefined>" when none
    // Fills `out` and returns true while interpreted code is running.
    bool (*codePosition)(ErrorCodePosition* out);
    // Stops the interpreter's running code (pc to the code size, call depth 0).
    void (*stopFrame)(VMFrame* frame);
    void (*gameEnd)();                // ends the running game in order
    void (*postQuit)();               // posts the quit message to the game window
    void (*ioClear)();                // clears all keyboard and mouse state
    void (*graphicsResetIfPending)(); // readies the display for a modal dialog
    void (*pumpMessages)();           // drains the window message queue
    // The remote debugger's pending message (null clears it) and its pause loop.
    void (*debugSetPendingMessage)(const char* text);
    int (*debugPauseLoop)();
};
extern ErrorContextHooks ErrorContext_Hooks;
