#include "base/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <system_error>

namespace tov {

namespace {

// Opens a regular file for reading, or answers why not. The open never waits: O_NONBLOCK makes a FIFO
// open at once (it is then refused by its type), and devices are refused before they are opened at all.
int OpenRegularFile(const std::filesystem::path& path, ReadFileResult& result, struct stat& info) {
    if (::stat(path.c_str(), &info) != 0) {
        result = ReadFileResult::CannotOpen;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        result = ReadFileResult::NotAFile;
        return -1;
    }
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        result = ReadFileResult::CannotOpen;
        return -1;
    }
    // The path may have been replaced between the two looks; the descriptor tells what was opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result = ReadFileResult::NotAFile;
        return -1;
    }
    result = ReadFileResult::Ok;
    return fd;
}

} // namespace

ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t limit) {
    out.clear();
    ReadFileResult result = ReadFileResult::Ok;
    struct stat info {};
    const int fd = OpenRegularFile(path, result, info);
    if (fd < 0) {
        return result;
    }
    result =
        ReadOpenedFile(fd, static_cast<unsigned long long>(std::max<off_t>(info.st_size, 0)), out, limit);
    ::close(fd);
    return result;
}

ReadFileResult ReadOpenedFile(int fd, unsigned long long reported, std::string& out, size_t limit) {
    out.clear();
    if (reported > limit) {
        return ReadFileResult::TooLarge;
    }
    // One byte more than the limit is room enough to learn that a file is too large. The buffer starts at
    // the reported size (plus that byte, so the end is seen without growing) and grows by doubling up to
    // that bound, never beyond it.
    const size_t bound = limit < std::numeric_limits<size_t>::max() ? limit + 1 : limit;
    std::string data;
    data.resize(static_cast<size_t>(
        std::min<unsigned long long>(std::max<unsigned long long>(reported + 1, 4096), bound)));
    size_t filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() >= bound) {
                return ReadFileResult::TooLarge;
            }
            data.resize(std::min(bound, data.size() > bound / 2 ? bound : data.size() * 2));
        }
        const ssize_t got = ::read(fd, data.data() + filled, data.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ReadFileResult::ReadError;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<size_t>(got);
    }
    if (filled > limit) {
        return ReadFileResult::TooLarge;
    }
    data.resize(filled);
    out = std::move(data);
    return ReadFileResult::Ok;
}

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int OpenRegularFileForReading(const std::filesystem::path& path) {
    ReadFileResult result = ReadFileResult::Ok;
    struct stat info {};
    return OpenRegularFile(path, result, info);
}

bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    if (::geteuid() == 0) {
        return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

namespace {
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

// The temporary file's name is the target's with a dot before and a suffix after, which would pass the
// file system's limit (255 bytes) for a target whose own name is near it: only the start of the name is
// taken, cut before a UTF-8 sequence so that the name stays readable.
constexpr size_t kTemporaryStemBytes = 64;

std::string TemporaryNameStem(const std::string& name) {
    if (name.size() <= kTemporaryStemBytes) {
        return name;
    }
    size_t end = kTemporaryStemBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}
} // namespace

SaveFileResult SaveFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  std::string* error) {
    std::error_code ec;
    std::filesystem::path destination = target;
    if (std::filesystem::is_symlink(target, ec)) {
        auto resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec) {
            destination = resolved;
        }
    }
    std::filesystem::path folder = destination.parent_path();
    if (folder.empty()) {
        folder = ".";
    }

    mode_t mode = 0666;
    struct stat existing {};
    const bool exists = ::stat(destination.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            SetError(error, "target is a folder");
            return SaveFileResult::CannotCreate;
        }
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string name = ".";
    name.append(TemporaryNameStem(destination.filename().string()));
    name.append(".tmp-XXXXXX");
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return SaveFileResult::CannotCreate;
    }
    auto fail = [&](const char* what) {
        SetError(error, std::string(what) + ": " + std::strerror(errno));
        ::close(fd);
        ::unlink(pattern.c_str());
        return SaveFileResult::WriteFailed;
    };
    // The replacement keeps the old file's owner and group where this user may give them: root keeps
    // both, another user at least a group of theirs; otherwise (the system refuses, or cannot map the
    // ids) the file becomes the saver's, and the save goes on.
    const bool foreign = exists && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid());
    if (foreign && ::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
        // Neither could be given: the file stays the saver's.
    }
    if (::fchmod(fd, mode) != 0) {
        return fail("chmod");
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail("write");
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0) {
        return fail("fsync");
    }
    if (::close(fd) != 0) {
        SetError(error, std::string("close: ") + std::strerror(errno));
        ::unlink(pattern.c_str());
        return SaveFileResult::WriteFailed;
    }
    if (::rename(pattern.c_str(), destination.c_str()) != 0) {
        SetError(error, std::string("rename: ") + std::strerror(errno));
        ::unlink(pattern.c_str());
        return SaveFileResult::WriteFailed;
    }
    return SaveFileResult::Ok;
}

} // namespace tov
