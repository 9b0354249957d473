// Recording stand-ins for the effect, sound, boss and palette scripts that the enemy and
// terrain code call while the game does not build them yet (createLeafsEffect,
// createOrbsEffect, playSoundExt, rudodoz_jiggle, pal_swap_set, pal_swap_reset): every call
// is kept in order with its script, self's id and arguments.
#pragma once

#include <string>
#include <vector>

struct ScriptCall {
    std::string script; // without the vtl_Script_ prefix
    double self;        // id of the instance that ran it
    std::vector<double> args;
};

std::vector<ScriptCall>& ScriptCalls();
// The recorded calls of one script, in order.
std::vector<ScriptCall> CallsOf(const std::string& script);
