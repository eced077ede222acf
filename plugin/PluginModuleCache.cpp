#include "plugin/PluginModuleCache.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "plugin/PluginModuleImage.h"

#include <dlfcn.h>
#include <system_error>
#include <utility>

void* PluginModuleCache::Load(const std::filesystem::path& path, Failure& failure) {
    failure = Failure{};
    if (!path.is_absolute()) {
        failure.code = kInvalidPath;
        failure.text = u"The module path is not absolute.";
        return nullptr;
    }
    if (const auto it = loaded_.find(path); it != loaded_.end()) {
        return it->second;
    }
    // The loader opens the path itself and would wait on a FIFO there: only a regular file is handed over.
    std::error_code error;
    if (std::filesystem::exists(path, error) && !tov::IsRegularFile(path)) {
        failure.code = kBadModuleFormat;
        failure.text = PathLineText(path) + u": not a regular file";
        return nullptr;
    }
    // The loader maps the file's segments as its headers describe them, and a cut-off file makes it touch
    // pages the file does not have: the program would end inside dlopen.
    if (std::u16string problem; !ModuleImageIsWhole(path, problem)) {
        failure.code = kBadModuleFormat;
        failure.text = std::move(problem);
        return nullptr;
    }
    dlerror(); // forget an earlier message
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* text = dlerror();
        // The loader's one line names the file: its control characters are written out as the name's are.
        failure.text = ControlCharactersWritten(Utf8ToWide(text != nullptr ? text : ""));
        failure.code = std::filesystem::exists(path, error) ? kBadModuleFormat : kModuleNotFound;
        return nullptr;
    }
    loaded_.emplace(path, module);
    return module;
}

void* PluginModuleCache::FindSymbol(void* module, const char* name) {
    if (module == nullptr) {
        return nullptr;
    }
    return dlsym(module, name);
}
