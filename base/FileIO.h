#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tov {

enum class ReadFileResult { Ok, CannotOpen, TooLarge, ReadError };

// Reads a whole file as bytes. Files larger than `limit` bytes are refused without reading them.
ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::string& out,
                             size_t limit = size_t{512} * 1024 * 1024);

enum class SaveFileResult { Ok, CannotCreate, WriteFailed };

// Saves bytes atomically: they go to a temporary file beside the target, which is flushed to disk and
// then renamed over the target. On any failure the temporary file is removed and the old target is left
// whole. A target that is a symbolic link is replaced through the link (the file it points to is
// written). An existing target's permission bits are kept.
SaveFileResult SaveFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  std::string* error = nullptr);

} // namespace tov
