#pragma once

#include "base/TextHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

inline std::string Narrow(const std::u16string& text) {
    return WideToUtf8(text);
}
