/*
 * Opens a file of any kind but a folder, keeps the size fstat reports for a regular file, and
 * hands the descriptor to ReadOpenedFile to read to its end; ReadAll closes the file, so each Open
 * serves one read.
 */
#include "base/InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tov {

InputFile::~InputFile() {
    Close();
}

void InputFile::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

ReadFileResult InputFile::Open(const std::filesystem::path& path) {
    Close();
    int fd = -1;
    // Retried while a signal cuts the open short, which can happen while it waits on a FIFO for a
    // writer.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno == EISDIR ? ReadFileResult::NotAFile : ReadFileResult::CannotOpen;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return ReadFileResult::CannotOpen;
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return ReadFileResult::NotAFile;
    }
    // Only a regular file's size says how much there is to read.
    reported_ = S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<unsigned long long>(info.st_size) : 0;
    fd_ = fd;
    return ReadFileResult::Ok;
}

ReadFileResult InputFile::ReadAll(std::string& out, size_t limit) {
    out.clear();
    if (fd_ < 0) {
        return ReadFileResult::CannotOpen;
    }
    const ReadFileResult result = ReadOpenedFile(fd_, reported_, out, limit);
    Close();
    return result;
}

} // namespace tov
