#pragma once

#include <filesystem>

class CTovalundDoc;

// Reads a .sus or .rvc chart into the document, replacing its chart (the document's import). Every
// failure throws `TovalundArchiveException` with cause badIndex; the document is then empty or as it was.
void ImportChartIntoDocument(CTovalundDoc& document, const std::filesystem::path& path);
