/*
 * Defines the shader, room and hook state error reports use.
 */
#include "Code/Code_ErrorContext.h"

const char* Shader_ErrorName = nullptr;
uint8_t Shader_ErrorStage = 0;

int32_t New_Room = -1;
bool Runner_ReturnToGame = false;

ErrorContextHooks ErrorContext_Hooks = {};
