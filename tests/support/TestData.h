#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

// The real-world chart files the project keeps beside the source tree (../shared/testdata).

inline std::filesystem::path TestDataPath(std::string_view relative = {}) {
    return std::filesystem::path(TOV_TESTDATA_DIR) / relative;
}

// True when the run says the files must be there (.ci/run sets TOV_REQUIRE_TESTDATA=1).
inline bool TestDataRequired() {
    const char* value = std::getenv("TOV_REQUIRE_TESTDATA");
    return value != nullptr && value[0] == '1';
}

// In a test body: when `required` does not exist, the test fails where the files are required and is
// skipped with the reason elsewhere.
#define TOV_NEED_TESTDATA(required)                                                                          \
    do {                                                                                                     \
        const std::filesystem::path tovNeeded = (required);                                                  \
        if (!std::filesystem::exists(tovNeeded)) {                                                           \
            if (TestDataRequired()) {                                                                        \
                FAIL() << "test data missing: " << tovNeeded << " (TOV_REQUIRE_TESTDATA=1)";                 \
            }                                                                                                \
            GTEST_SKIP() << "test data missing: " << tovNeeded;                                              \
        }                                                                                                    \
    } while (false)
