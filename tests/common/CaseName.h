// Readable names for table-driven tests: `ctest -N` and the test log show what each case is about
// instead of a number. A case names itself in a `name` (or `what`) field written as plain words.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

// Words as a test name: letters and digits kept, every other run of characters one underscore.
inline std::string TestNameOf(std::string_view words) {
    std::string name;
    for (char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("unnamed") : name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for cases with a `name` field.
struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
        return TestNameOf(tested.param.name);
    }
};

// The same for cases that describe themselves in a `what` field.
struct CaseWhat {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
        return TestNameOf(tested.param.what);
    }
};

} // namespace testing_support
