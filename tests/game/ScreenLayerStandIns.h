// Recording stand-ins for the page and overlay drawing scripts that the controller's menu
// layer runs while the game does not build them yet: the map, settings and controls pages,
// the area banner, the freeze message, the dialogue box and the prayer and shop screens.
// Each records its call (ScriptRecorder.h) and leaves a mark among the recorded built-in
// calls (BuiltinRecorder.h), named "script" with the script's name as its text and self's
// id as its argument, so a test reads in one list which layer came when.
#pragma once
