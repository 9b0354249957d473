// Names the instances of a parameterised test after the `what` text of their case: every
// character that is not a letter or a digit becomes '_'.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::ValuesIn(kCases), NameByWhat());
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

struct NameByWhat {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    }
};
