// The sprite_*, background_*, sound_* and script_* built-ins, script_execute, and the asset
// lookups asset_get_index and asset_get_type: thin routines over the resource lists, the
// adding cores (Runner/Runner_AddResource.h) and the records' own operations.
//
// The resource group registers its families in this order: sprites, backgrounds, sounds,
// fonts, scripts with script_execute, paths, timelines, objects and rooms, then the asset
// lookups. Arguments are read with the argument getters: "int" truncates toward zero, an
// "int>0" flag is an int above 0 (0.9 is false), a "bool" is a real above 0.5. A routine
// that sets no result leaves it as the caller prepared it. Missing resources are non-fatal
// run-time errors where a built-in names one, else neutral results (-1, 0, "<undefined>").
#pragma once

// sprite_name .. sprite_prefetch_multi (first of the group).
void InitSpriteFunctions();
// background_name .. background_prefetch_multi (right after the sprites).
void InitBackgroundFunctions();
// sound_name .. sound_delete (right after the backgrounds, before the fonts).
void InitSoundResourceFunctions();
// script_name .. script_execute (right after the fonts, before the paths).
void InitScriptFunctions();
// asset_get_index, asset_get_type (last of the group, after the objects and rooms).
void InitAssetFunctions();
