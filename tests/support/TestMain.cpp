#include <gtest/gtest.h>

#include "Linux/Linux_KeepDriverModules.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
