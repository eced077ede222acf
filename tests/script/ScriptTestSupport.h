#pragma once

#include "base/TextHelpers.h"
#include "script/SlideScriptRunner.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

// Short budgets, so that a test of a looping or greedy script ends quickly.
inline ScriptBudget TestBudget() {
    ScriptBudget budget;
    budget.time = std::chrono::milliseconds(300);
    budget.memoryBytes = size_t{8} * 1024 * 1024;
    return budget;
}

inline bool operator==(const SlideElement& a, const SlideElement& b) {
    return a.lane == b.lane && a.width == b.width && a.tick == b.tick;
}

inline std::ostream& operator<<(std::ostream& out, const SlideElement& e) {
    return out << "{" << e.lane << "," << e.width << "," << e.tick << "}";
}

// Writes scripts into a private folder and loads them into runners with the test budget.
class ScriptFiles {
public:
    std::u16string Write(const std::string& name, const std::string& text) {
        return Utf8ToWide(dir_.Write(name, text).string());
    }
    // Writes the script and loads it into the runner; returns how loading ended.
    ScriptRunResult Load(SlideScriptRunner& runner, const std::string& text,
                         const std::string& name = "script.lua") {
        return runner.LoadFile(Write(name, text));
    }
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
};

inline std::string Narrow(const std::u16string& text) {
    return WideToUtf8(text);
}
