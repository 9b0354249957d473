// Test-only stand-ins for the input-code check and the bow-charge thresholds (see the .cpp).
#pragma once

// The second bow-charge stage the stand-in thresholds script gives the player.
double& PlayerChargeStage();
