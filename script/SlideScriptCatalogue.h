#pragma once

#include "script/ScriptInfo.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The slide scripts found at start-up, keyed by file title (the file name without ".lua"). Keys are
// ordered by their UTF-16 code units, case-sensitive, so "B" comes before "a"; that is the order in which
// the scripts are listed.
using SlideScriptCatalogue = std::map<std::u16string, ScriptInfo>;

// Clears the catalogue and fills it from the files in `programFolder`/scripts/`subfolder` whose names end
// in ".lua" in any ASCII case. Folders are skipped, and so are names that are not UTF-8 (they could not be
// opened again by a path held as text) and the scripts `ReadScriptHeader` skips. A file that cannot be
// opened keeps its entry, with its file title and no variables. A missing folder leaves the catalogue
// empty.
void LoadScripts(SlideScriptCatalogue& catalogue, const std::filesystem::path& programFolder,
                 std::u16string_view subfolder);

// The most a header read takes in: a script file longer than kMaxScriptFileBytes, one whose header lines
// (the "--" lines inside blocks) are longer than kMaxScriptHeaderBytes together, or one with a header
// line longer than kMaxScriptHeaderLineBytes is skipped. A header declares a handful of variables; every
// one becomes a row of controls in the script-slide dialog.
constexpr size_t kMaxScriptFileBytes = size_t{1} << 20;
constexpr size_t kMaxScriptHeaderBytes = size_t{64} << 10;
constexpr size_t kMaxScriptHeaderLineBytes = 4096;

enum class ScriptHeaderResult {
    Read,       // the header blocks were read (a file without a block leaves `info` as it was)
    CannotOpen, // the file could not be opened; `info` is left as it was
    Skipped,    // no regular file (a folder, FIFO or device), or beyond the limits above; `info` may
                // hold part of the header and is not to be listed
};

// Reads the header blocks of the file at `info.path` into its title and variables. Only a regular file
// is opened, without waiting, and only up to kMaxScriptFileBytes are read.
ScriptHeaderResult ReadScriptHeader(ScriptInfo& info);

// Splits at every ',' as line reading with ',' as the line end does: "a,,b" gives "a", "", "b"; a leading
// comma gives an empty first piece; a final comma adds no empty last piece; empty text gives nothing.
// Clears `out` first and returns the number of pieces.
size_t SplitNarrowString(std::vector<std::string>& out, std::string_view text);
