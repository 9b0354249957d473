// The physics built-in functions (physics_world_*, physics_fixture_*, physics_apply_*,
// physics_joint_* and the rest), registered as one family.
#pragma once

// Registers the physics built-ins in their fixed order.
void InitPhysicsFunctions();
