// The skeleton animation built-ins (skeleton_animation_set ... skeleton_slot_data).
#pragma once

// Registration of the skeleton group, which follows the surfaces.
void InitSkeletonFunctions();
