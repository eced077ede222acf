#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// Loads plug-in modules, each path at most once, and never unloads them (a command object of a module
// may live until the program ends). Only absolute paths are loaded: a bare name would make the system
// look the module up on its library search path.
class PluginModuleCache {
public:
    struct Failure {
        // In the platform's error form: 0x8007007E when the file is missing, 0x800700C1 when the file is
        // there but is no loadable module for this program (also a module file that is shorter than its
        // headers say), 0x80070057 for a path that is not absolute.
        uint32_t code = 0;
        // The system's text (the dynamic loader's message).
        std::u16string text;
    };

    static constexpr uint32_t kModuleNotFound = 0x8007007Eu;
    static constexpr uint32_t kBadModuleFormat = 0x800700C1u;
    static constexpr uint32_t kInvalidPath = 0x80070057u;

    PluginModuleCache() = default;
    PluginModuleCache(const PluginModuleCache&) = delete;
    PluginModuleCache& operator=(const PluginModuleCache&) = delete;

    // The handle of the module, loading it on first use with every symbol resolved now and none made
    // visible to later modules; null with `failure` filled when it cannot be loaded. Failures are not
    // remembered: a later call tries again.
    void* Load(const std::filesystem::path& path, Failure& failure);
    // The address of an exported symbol, or null.
    static void* FindSymbol(void* module, const char* name);

private:
    std::map<std::filesystem::path, void*> loaded_;
};
