#include <gtest/gtest.h>

#include <cstdlib>

#include "Linux/Linux_KeepDriverModules.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // CTest runs a suite as one process (cmake/SuiteTests.cmake); QF_TEST_FILTER, when set
    // and not empty, takes the place of the suite's filter so that one test of it can be run
    // through CTest (./test -R Suite.Test).
    if (const char* only = std::getenv("QF_TEST_FILTER"); only != nullptr && *only != '\0')
        GTEST_FLAG_SET(filter, only);
    return RUN_ALL_TESTS();
}
