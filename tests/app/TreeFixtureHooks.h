#pragma once

// The hooks of the tree fixture plug-in module loaded by the editor: its program of steps, and its
// nested-loop step, which calls the test's `nestedLoopWork` while the plug-in's command waits.

#include "tests/plugin/fixtures/FixtureCall.h"

#include <dlfcn.h>

#include <filesystem>
#include <functional>

// What the test's nested loop does while the plug-in waits in it (the fixture calls a plain function).
inline std::function<void()> nestedLoopWork;

// The tree fixture module the editor loaded: its program and its nested-loop hook, set to run
// nestedLoopWork; both null when the editor has not loaded it.
struct TreeFixtureHooks {
    FixtureTree* tree = nullptr;
    void (**loop)() = nullptr;
};
inline TreeFixtureHooks LoadedTreeFixture(const std::filesystem::path& module) {
    TreeFixtureHooks hooks;
    if (void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        hooks.tree = static_cast<FixtureTree*>(dlsym(handle, "tov_fixture_tree"));
        hooks.loop = static_cast<void (**)()>(dlsym(handle, "tov_fixture_loop"));
        dlclose(handle);
    }
    if (hooks.tree == nullptr || hooks.loop == nullptr) {
        return {};
    }
    *hooks.loop = [] { nestedLoopWork(); };
    return hooks;
}
