#pragma once

#include "base/FileIO.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tov {

// A file opened as a console program opens its input: a file of any kind but a folder (a regular file, a
// FIFO, a device, standard input by its name) is opened the plain way, which waits where the file makes
// it wait (a FIFO until a writer opens it), and read to its end. The size limit holds as for
// `ReadWholeFile`: what gives more than `limit` bytes is refused once they are seen. The editor, which must
// never wait, reads with `ReadWholeFile` instead.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // `Ok`, `CannotOpen` (missing, no permission) or `NotAFile` (a folder).
    ReadFileResult Open(const std::filesystem::path& path);
    // Reads what is left of the opened file; `out` is empty unless the result is `Ok`. Closes the file.
    ReadFileResult ReadAll(std::string& out, size_t limit = size_t{512} * 1024 * 1024);

private:
    void Close();

    int fd_ = -1;
    unsigned long long reported_ = 0;
};

} // namespace tov
