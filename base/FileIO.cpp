#include "base/FileIO.h"

#include "base/TextHelpers.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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

namespace {
// Whether this user may open the file for writing, as the system judges it (permission bits, access lists,
// a read-only file system, an immutable file; root passes the bits).
bool MayOpenForWriting(const std::filesystem::path& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return true;
    }
    // A file that went away in between is no file this user is kept from writing.
    return errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY;
}
} // namespace

bool IsReadOnlyFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return false;
    }
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || !MayOpenForWriting(path);
}

namespace {
void SetError(std::string* error, const std::string& text) {
    if (error != nullptr) {
        *error = text;
    }
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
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

OutputTarget FindOutputTarget(const std::filesystem::path& path) {
    // The system's own bound on the links of one lookup: a longer chain is a loop.
    constexpr int kMaxLinks = 40;
    std::filesystem::path current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            return {OutputTargetKind::New, current};
        }
        if (S_ISLNK(info.st_mode)) {
            std::error_code ec;
            const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
            if (ec) {
                return {OutputTargetKind::NotAFile, current};
            }
            current = next.is_absolute() ? next : current.parent_path() / next;
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            return {OutputTargetKind::RegularFile, current};
        }
        return {S_ISDIR(info.st_mode) ? OutputTargetKind::Folder : OutputTargetKind::NotAFile, current};
    }
    return {OutputTargetKind::NotAFile, path};
}

namespace {
// Writes every byte, going on after interrupted and partial writes; false with errno set on failure. A
// write past the process's file-size limit raises SIGXFSZ, whose default is to end the program (leaving
// the temporary file behind): the signal is held back on this thread while it writes and taken away
// afterwards, so that the write fails (EFBIG) as on a full disk.
bool WriteAll(int fd, std::string_view bytes) {
    sigset_t limitSignal;
    sigemptyset(&limitSignal);
    sigaddset(&limitSignal, SIGXFSZ);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &limitSignal, &previous);
    bool ok = true;
    int failure = 0;
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            failure = errno;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    const timespec now{};
    while (sigtimedwait(&limitSignal, nullptr, &now) == SIGXFSZ) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = failure;
    return ok;
}

// Writes every byte, flushes them to disk and closes the file, which is closed whatever happens; false
// with `error` saying which step failed and why.
bool WriteSyncClose(int fd, std::string_view bytes, std::string* error) {
    const char* step = !WriteAll(fd, bytes) ? "write" : ::fsync(fd) != 0 ? "fsync" : nullptr;
    if (step != nullptr) {
        SetError(error, std::string(step) + ": " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        SetError(error, std::string("close: ") + std::strerror(errno));
        return false;
    }
    return true;
}
} // namespace

std::filesystem::path OutputFolder(const std::filesystem::path& path) {
    return FolderOf(FindOutputTarget(path).destination);
}

namespace {

// Errors by which a folder says that no file may be made in it, or that its names stay as they are (a
// sticky folder, a file mounted over a name).
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBUSY;
}

enum class ReplaceStep { Done, Failed, FolderRefused };

// Writes the bytes to a temporary file in the destination's folder and renames it over the destination.
// `result` is set where the step failed (the folder's refusal aside); no temporary file is left.
ReplaceStep ReplaceThroughTemporaryFile(const OutputTarget& place, std::string_view bytes,
                                        SaveFileResult& result, std::string* error) {
    const std::filesystem::path& destination = place.destination;
    const std::filesystem::path folder = FolderOf(destination);

    // A name the file system cannot hold is known before anything is made.
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && destination.filename().native().size() > static_cast<size_t>(nameMax)) {
        SetError(error, std::strerror(ENAMETOOLONG));
        result = SaveFileResult::CannotCreate;
        return ReplaceStep::Failed;
    }

    mode_t mode = 0666;
    struct stat existing {};
    const bool exists =
        place.kind == OutputTargetKind::RegularFile && ::stat(destination.c_str(), &existing) == 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string name = ".";
    name.append(TemporaryNameStem(destination.filename().native()));
    name.append(".tmp-XXXXXX");
    std::string pattern = (folder / name).native();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        const int failure = errno;
        SetError(error, std::strerror(failure));
        if (FolderRefuses(failure)) {
            return ReplaceStep::FolderRefused;
        }
        result = SaveFileResult::CannotCreate;
        return ReplaceStep::Failed;
    }
    auto fail = [&] {
        ::unlink(pattern.c_str());
        result = SaveFileResult::WriteFailed;
        return ReplaceStep::Failed;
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
        SetError(error, std::string("chmod: ") + std::strerror(errno));
        ::close(fd);
        return fail();
    }
    if (!WriteSyncClose(fd, bytes, error)) {
        return fail();
    }
    if (::rename(pattern.c_str(), destination.c_str()) != 0) {
        const int failure = errno;
        SetError(error, std::string("rename: ") + std::strerror(failure));
        ::unlink(pattern.c_str());
        if (FolderRefuses(failure)) {
            return ReplaceStep::FolderRefused;
        }
        result = failure == ENAMETOOLONG ? SaveFileResult::CannotCreate : SaveFileResult::WriteFailed;
        return ReplaceStep::Failed;
    }
    result = SaveFileResult::Ok;
    return ReplaceStep::Done;
}

// Writes the bytes into the existing file itself, truncating it first, as a console program's output is
// written where no file can be put in its place.
SaveFileResult WriteInPlace(const std::filesystem::path& destination, std::string_view bytes,
                            std::string* error) {
    int fd = -1;
    do {
        // Without waiting: a FIFO that took the file's place has no reader to wait for here.
        fd = ::open(destination.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return SaveFileResult::CannotCreate;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, "target is not a regular file");
        return SaveFileResult::NotAFile;
    }
    return WriteSyncClose(fd, bytes, error) ? SaveFileResult::Ok : SaveFileResult::WriteFailedInPlace;
}

} // namespace

namespace {
// Whether a name is text (UTF-8), as Qt's file dialogs need a name to show it.
bool IsTextName(const std::filesystem::path& path) {
    return WideToUtf8(PathDisplayText(path)) == path.native();
}
} // namespace

std::filesystem::path ProposedSaveFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path shown = std::filesystem::absolute(folder, error);
    if (error) {
        shown = folder;
    }
    while (!shown.empty()) {
        if (IsTextName(shown) && std::filesystem::is_directory(shown, error)) {
            break;
        }
        const std::filesystem::path above = shown.parent_path();
        shown = above == shown ? std::filesystem::path() : above;
    }
    return shown;
}

std::filesystem::path ProposedSavePath(const std::filesystem::path& wanted, std::u16string_view untitled,
                                       std::u16string_view extension) {
    std::filesystem::path proposal = wanted;
    std::error_code error;
    if (const std::filesystem::path absolute = std::filesystem::absolute(proposal, error); !error) {
        proposal = absolute;
    }
    const std::filesystem::path folder = ProposedSaveFolder(proposal.parent_path());

    std::u16string name = PathDisplayText(proposal.filename());
    std::erase(name, u'\uFFFD');
    const size_t dot = name.rfind(u'.');
    const std::u16string_view stem = std::u16string_view(name).substr(0, dot == 0 ? 0 : dot);
    if (stem.find_first_not_of(u'.') == std::u16string_view::npos) {
        // Nothing of the name is left to show.
        const std::u16string_view kept =
            dot == std::u16string::npos ? std::u16string_view() : std::u16string_view(name).substr(dot);
        name = std::u16string(untitled) + std::u16string(kept.size() > 1 ? kept : extension);
    }
    return folder / WideToPath(name);
}

SaveFileResult SaveFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  std::string* error) {
    const OutputTarget place = FindOutputTarget(target);
    if (place.kind == OutputTargetKind::Folder || place.kind == OutputTargetKind::NotAFile) {
        SetError(error, place.kind == OutputTargetKind::Folder ? "target is a folder"
                                                               : "target is not a regular file");
        return SaveFileResult::NotAFile;
    }
    if (place.kind == OutputTargetKind::RegularFile && IsReadOnlyFile(place.destination)) {
        SetError(error, "the file is read-only");
        return SaveFileResult::ReadOnly;
    }
    SaveFileResult result = SaveFileResult::WriteFailed;
    if (ReplaceThroughTemporaryFile(place, bytes, result, error) == ReplaceStep::FolderRefused) {
        return SaveFileResult::FolderNotWritable;
    }
    return result;
}

SaveFileResult WriteOutputFile(const std::filesystem::path& target, std::string_view bytes,
                               std::string* error) {
    const OutputTarget place = FindOutputTarget(target);
    switch (place.kind) {
    case OutputTargetKind::RegularFile:
        // What this user could not open for writing is not replaced behind their back.
        if (!MayOpenForWriting(place.destination)) {
            SetError(error, std::strerror(errno));
            return SaveFileResult::ReadOnly;
        }
        [[fallthrough]];
    case OutputTargetKind::New: {
        SaveFileResult result = SaveFileResult::WriteFailed;
        if (ReplaceThroughTemporaryFile(place, bytes, result, error) != ReplaceStep::FolderRefused) {
            return result;
        }
        // A file this user may write in a folder that takes no new file (or keeps its names): written
        // where it is. A new file cannot be made there at all.
        if (place.kind == OutputTargetKind::New) {
            return SaveFileResult::CannotCreate;
        }
        return WriteInPlace(place.destination, bytes, error);
    }
    case OutputTargetKind::Folder:
        SetError(error, "target is a folder");
        return SaveFileResult::CannotCreate;
    case OutputTargetKind::NotAFile:
        break;
    }
    // A FIFO or a device takes the bytes as they come; there is nothing to replace.
    int fd = -1;
    do {
        fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(error, std::strerror(errno));
        return SaveFileResult::CannotCreate;
    }
    if (!WriteAll(fd, bytes)) {
        SetError(error, std::string("write: ") + std::strerror(errno));
        ::close(fd);
        return SaveFileResult::WriteFailed;
    }
    if (::close(fd) != 0) {
        SetError(error, std::string("close: ") + std::strerror(errno));
        return SaveFileResult::WriteFailed;
    }
    return SaveFileResult::Ok;
}

} // namespace tov
