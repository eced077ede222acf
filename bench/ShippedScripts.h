#pragma once

// The slide scripts that come with the editor, read from the source tree for the script benchmarks.

#include "script/SlideScriptCatalogue.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

// The shipped script of the key; the program ends when it is missing. The catalogue reads the scripts
// below a program folder (`scripts/slide`): here a folder of the run's own whose `scripts/slide` links to
// the source tree's `slide-scripts`, removed when the program ends.
inline const ScriptInfo& ShippedScript(const char16_t* key) {
    static const TempDir folder;
    static const SlideScriptCatalogue catalogue = [] {
        std::filesystem::create_directories(folder / "scripts");
        std::filesystem::create_directory_symlink(TOV_SOURCE_DIR "/slide-scripts",
                                                  folder / "scripts" / "slide");
        SlideScriptCatalogue loaded;
        LoadScripts(loaded, folder.path(), u"slide");
        return loaded;
    }();
    const auto it = catalogue.find(key);
    if (it == catalogue.end()) {
        std::fprintf(stderr, "the shipped scripts are missing\n");
        std::exit(1);
    }
    return it->second;
}
