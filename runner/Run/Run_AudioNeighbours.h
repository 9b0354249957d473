// The audio steps that start-up, the frame loop and shutdown call. There is no audio
// module in this build yet: each step does nothing until it is joined, and then this
// header and its source are dropped for the audio module's own.
#pragma once

// The per-frame audio update (every frame tick).
void SoundTick();
// Stops every playing sound of the audio engine (game end).
void Audio_StopAll();
// Shuts the legacy sound device down (end of each game run).
void Sound_End();
// Frees the sounds (shutdown).
void Sound_FreeAll();
