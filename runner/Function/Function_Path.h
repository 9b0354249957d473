// The path_* and timeline_* built-ins: queries and edits of path resources and timelines
// over the path list (Path/Path_Main.h) and the timeline list (Timeline/Timeline_Main.h).
//
// Both families belong to the resource group, which registers, in this order: sprites,
// backgrounds, sounds and fonts, scripts with script_execute, paths, timelines, objects and
// rooms, then the asset lookups. Routines read their arguments only when they were given
// as many as they need (otherwise they do nothing); missing resources are non-fatal
// run-time errors where a built-in names one, else neutral results. A routine that sets no
// result leaves it as the caller prepared it.
#pragma once

// Registers the path built-ins, in their fixed order.
void InitPathFunctions();
// Registers the timeline built-ins, in their fixed order (right after the path built-ins).
void InitTimelineFunctions();
