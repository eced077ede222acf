#pragma once

#include <chrono>
#include <cstddef>

// What one run of a slide script may use: the top-level chunk when the script is loaded, each call of
// "main" with the reading of its points, and the close of the state with its finalizers each get the
// whole time. Memory counts everything the
// script's Lua state holds. Going over either ends the run with an error.
struct ScriptBudget {
    std::chrono::milliseconds time{2000};
    size_t memoryBytes = size_t{64} * 1024 * 1024;
};
