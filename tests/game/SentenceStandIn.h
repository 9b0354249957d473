// A sentence look-up for the tests: `vtl_Script_stringGet(key)` answers with the text a test
// put under the key, and "" for a key without one (as the game's look-up does for a missing
// key). It stands in for the game's sentence script while that script is not built.
#pragma once

#include <map>
#include <string>

std::map<std::string, std::string>& Sentences();
