#include "base/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <system_error>

namespace tov {

ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::string& out, size_t limit) {
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ReadFileResult::CannotOpen;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        return ReadFileResult::CannotOpen;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0) {
        if (static_cast<unsigned long long>(size) > limit) {
            return ReadFileResult::TooLarge;
        }
        out.reserve(static_cast<size_t>(size));
    }
    // Read in blocks so that files whose size the system does not report (pipes) still work.
    char block[65536];
    while (in) {
        in.read(block, sizeof block);
        const std::streamsize got = in.gcount();
        if (got > 0) {
            if (out.size() + static_cast<size_t>(got) > limit) {
                out.clear();
                return ReadFileResult::TooLarge;
            }
            out.append(block, static_cast<size_t>(got));
        }
    }
    if (in.bad()) {
        out.clear();
        return ReadFileResult::ReadError;
    }
    return ReadFileResult::Ok;
}

namespace {
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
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
    name.append(destination.filename().string());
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
