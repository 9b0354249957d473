/*
 * Defines the audio steps as empty functions, so calling them does nothing.
 */
#include "Run/Run_AudioNeighbours.h"

void SoundTick() {}
void Audio_StopAll() {}
void Sound_End() {}
void Sound_FreeAll() {}
