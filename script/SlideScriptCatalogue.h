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
// opened again by a path held as text). A missing folder leaves the catalogue empty.
void LoadScripts(SlideScriptCatalogue& catalogue, const std::filesystem::path& programFolder,
                 std::u16string_view subfolder);

// Reads the header blocks of the file at `info.path` into its title and variables. False only when the
// file cannot be opened; a file without a block leaves `info` as it was.
bool ReadScriptHeader(ScriptInfo& info);

// Splits at every ',' as line reading with ',' as the line end does: "a,,b" gives "a", "", "b"; a leading
// comma gives an empty first piece; a final comma adds no empty last piece; empty text gives nothing.
// Clears `out` first and returns the number of pieces.
size_t SplitNarrowString(std::vector<std::string>& out, std::string_view text);
