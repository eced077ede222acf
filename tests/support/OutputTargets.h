#pragma once

#include "tests/support/FifoReader.h"
#include "tests/support/TestIdentity.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The places an output may be named to, for tests of every writer of a file the user names: a regular
// file, a FIFO with a reader, a character device node (the null device's numbers), a folder, a symbolic
// link to each, and a link to nothing yet; and regular files that a user may not replace: a read-only
// file (no write bit), a link to one, a writable file in a read-only folder and a read-only file in one.
// Each place remembers what it was, so a test can tell that nothing but a regular file (or the new file a
// dangling link leads to) was replaced, and that a refused file was left as it was. The folder of a place
// is open to every user (a read-only one to none), so that the rows can be run as an unprivileged user
// too (tests/support/TestIdentity.h); `ExpectedOutcome` says what each writer does with each row.
enum class TargetKind { RegularFile, Fifo, Device, Folder };

struct TargetRow {
    const char* name;
    TargetKind kind;
    bool viaLink = false;
    bool dangling = false;       // a link to a file that is not there yet (kind RegularFile)
    bool readOnlyFile = false;   // the file has no write bit (kind RegularFile)
    bool readOnlyFolder = false; // the folder that holds the place has no write bit
};

inline const TargetRow kTargetRows[] = {
    {"regular file", TargetKind::RegularFile},
    {"FIFO with a reader", TargetKind::Fifo},
    {"character device", TargetKind::Device},
    {"folder", TargetKind::Folder},
    {"link to a regular file", TargetKind::RegularFile, true},
    {"link to a FIFO", TargetKind::Fifo, true},
    {"link to a character device", TargetKind::Device, true},
    {"link to a folder", TargetKind::Folder, true},
    {"link to nothing yet", TargetKind::RegularFile, true, true},
    {"read-only file", TargetKind::RegularFile, false, false, true},
    {"link to a read-only file", TargetKind::RegularFile, true, false, true},
    {"writable file in a read-only folder", TargetKind::RegularFile, false, false, false, true},
    {"read-only file in a read-only folder", TargetKind::RegularFile, false, false, true, true},
};

// How the writers replace a file. The console converter writes whatever its user could open for writing,
// as `cp` does (root any file), in place where the folder takes no new file; the editor replaces only a
// file its user may write and that has a write bit (also for root), and only through a new file beside
// it.
enum class WriterRule { Console, Editor };

enum class TargetOutcome {
    Written,        // a regular file replaced whole (or made), or a FIFO or device written into
    WrittenInPlace, // the file itself written into: the same file, the new contents
    NotAFile,       // refused: a folder (for the editor also a FIFO or device), left as it is
    ReadOnly,       // refused: a file the user may not write, left as it is
    FolderRefused,  // refused: no new file can be made in the folder; the file left as it is
};

inline TargetOutcome ExpectedOutcome(const TargetRow& row, WriterRule rule, bool asRoot) {
    if (row.kind == TargetKind::Folder ||
        (row.kind != TargetKind::RegularFile && rule == WriterRule::Editor)) {
        return TargetOutcome::NotAFile;
    }
    if (row.kind != TargetKind::RegularFile) {
        return TargetOutcome::Written;
    }
    if (row.readOnlyFile && (rule == WriterRule::Editor || !asRoot)) {
        return TargetOutcome::ReadOnly;
    }
    // Root makes names in any folder.
    if (row.readOnlyFolder && !asRoot) {
        return rule == WriterRule::Console ? TargetOutcome::WrittenInPlace : TargetOutcome::FolderRefused;
    }
    return TargetOutcome::Written;
}

inline const char* OutcomeName(TargetOutcome outcome) {
    switch (outcome) {
    case TargetOutcome::Written:
        return "written";
    case TargetOutcome::WrittenInPlace:
        return "written in place";
    case TargetOutcome::NotAFile:
        return "refused, no regular file";
    case TargetOutcome::ReadOnly:
        return "refused, read-only";
    case TargetOutcome::FolderRefused:
        return "refused, folder";
    }
    return "?";
}

class PlacedTarget {
public:
    // Makes `folder` and the row's place in it: the path given to a writer is `folder / name`; behind a
    // link the place itself is `folder / ("end-" + name)`, linked by a relative link. Null, with a line
    // saying why, where this system cannot make the place (device nodes need the right to make them,
    // and a file system that lets them be opened).
    static std::unique_ptr<PlacedTarget> Make(const TargetRow& row, const std::filesystem::path& folder,
                                              const std::string& name) {
        std::filesystem::create_directories(folder);
        std::string skipped;
        auto place = MakeIn(row, folder, name, skipped);
        if (place == nullptr) {
            std::cout << "[ SKIPPED  ] row \"" << row.name << "\": " << skipped << '\n';
        }
        return place;
    }

private:
    static std::unique_ptr<PlacedTarget> MakeIn(const TargetRow& row, const std::filesystem::path& folder,
                                                const std::string& name, std::string& skipped) {
        auto place = std::unique_ptr<PlacedTarget>(new PlacedTarget(row));
        place->named_ = folder / name;
        place->end_ = row.viaLink ? folder / ("end-" + name) : place->named_;
        // Open to every user, so that an unprivileged writer meets only the bits the row gives.
        ::chmod(folder.c_str(), 0777);
        place->folder_ = folder;
        switch (row.kind) {
        case TargetKind::RegularFile:
            if (!row.dangling) {
                std::ofstream(place->end_, std::ios::binary) << kOldContents;
                ::chmod(place->end_.c_str(), row.readOnlyFile ? 0444 : 0666);
            }
            break;
        case TargetKind::Fifo:
            place->reader_ = std::make_unique<FifoReader>(place->end_);
            break;
        case TargetKind::Device:
            if (::mknod(place->end_.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
                skipped =
                    std::string("no device node could be made here (mknod: ") + std::strerror(errno) + ")";
                return nullptr;
            }
            if (const int fd = ::open(place->end_.c_str(), O_WRONLY | O_CLOEXEC); fd >= 0) {
                ::close(fd);
            } else {
                skipped = "device nodes cannot be opened in this file system";
                std::filesystem::remove(place->end_);
                return nullptr;
            }
            break;
        case TargetKind::Folder:
            std::filesystem::create_directory(place->end_);
            break;
        }
        if (row.viaLink) {
            std::filesystem::create_symlink(place->end_.filename(), place->named_);
        }
        ::lstat(place->named_.c_str(), &place->namedBefore_);
        ::lstat(place->end_.c_str(), &place->endBefore_);
        if (row.readOnlyFolder) {
            ::chmod(folder.c_str(), 0555);
        }
        return place;
    }

public:
    static constexpr const char* kOldContents = "the old file";

    // The folder takes names again, so that it can be removed.
    ~PlacedTarget() { ::chmod(folder_.c_str(), 0755); }
    PlacedTarget(const PlacedTarget&) = delete;
    PlacedTarget& operator=(const PlacedTarget&) = delete;

    const TargetRow& Row() const { return row_; }
    // The path a writer is given, the place behind it and the folder that holds both.
    const std::filesystem::path& Named() const { return named_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::filesystem::path& End() const { return end_; }
    // Whether a writer is to write here: a regular file, or the new file a link leads to.
    bool TakesAFile() const { return row_.kind == TargetKind::RegularFile; }
    // What a writer wrote into the FIFO (empty for other places, and where none wrote).
    std::string FifoBytes() { return reader_ != nullptr ? reader_->Take() : std::string(); }
    // Whether no writer opened the FIFO (true for other places).
    bool FifoUntouched() { return reader_ == nullptr || reader_->Untouched(); }
    // The names the place's folder holds, sorted: the name given and, behind a link, the place's own.
    std::vector<std::string> Names() const {
        std::vector<std::string> names{named_.filename().string()};
        if (row_.viaLink) {
            names.push_back(end_.filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // What the regular file behind the name holds now.
    std::string FileBytes() const {
        std::ifstream in(end_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The name still is what it was (the same link, not a file put in its place), and the place behind it
    // too: a FIFO, device or folder the same node as before; where a file is written, a regular file.
    testing::AssertionResult KeptInPlace() const {
        struct stat named {};
        struct stat end {};
        if (::lstat(named_.c_str(), &named) != 0 || ::lstat(end_.c_str(), &end) != 0) {
            return testing::AssertionFailure() << "the name or the place behind it is gone";
        }
        if (row_.viaLink && (!S_ISLNK(named.st_mode) || named.st_ino != namedBefore_.st_ino)) {
            return testing::AssertionFailure() << "the link was replaced";
        }
        if (TakesAFile()) {
            return S_ISREG(end.st_mode) ? testing::AssertionSuccess()
                                        : testing::AssertionFailure() << "no regular file behind the name";
        }
        if (end.st_ino != endBefore_.st_ino || (end.st_mode & S_IFMT) != (endBefore_.st_mode & S_IFMT) ||
            end.st_rdev != endBefore_.st_rdev) {
            return testing::AssertionFailure() << "the FIFO, device or folder was replaced";
        }
        return testing::AssertionSuccess();
    }

    // What a writer that meets the place with `outcome` leaves: the new `contents` in a new file (or, in
    // place, in the same file, with its owner and permission bits), or the place exactly as it was.
    testing::AssertionResult Holds(TargetOutcome outcome, const std::string& contents) const {
        testing::AssertionResult kept = KeptInPlace();
        if (!kept) {
            return kept;
        }
        if (!TakesAFile()) {
            return testing::AssertionSuccess();
        }
        struct stat end {};
        ::stat(end_.c_str(), &end);
        const bool sameFile = !row_.dangling && end.st_ino == endBefore_.st_ino;
        const bool sameOwnerAndBits = end.st_uid == endBefore_.st_uid && end.st_mode == endBefore_.st_mode;
        switch (outcome) {
        case TargetOutcome::Written:
            if (FileBytes() != contents) {
                return testing::AssertionFailure() << "the file does not hold the output";
            }
            break;
        case TargetOutcome::WrittenInPlace:
            if (!sameFile || !sameOwnerAndBits) {
                return testing::AssertionFailure() << "not the same file, with its owner and bits";
            }
            if (FileBytes() != contents) {
                return testing::AssertionFailure() << "the file does not hold the output";
            }
            break;
        default:
            if (!sameFile || !sameOwnerAndBits || FileBytes() != kOldContents) {
                return testing::AssertionFailure() << "the refused file was changed";
            }
            break;
        }
        return testing::AssertionSuccess();
    }

private:
    explicit PlacedTarget(const TargetRow& row) : row_(row) {}

    TargetRow row_;
    std::filesystem::path folder_;
    std::filesystem::path named_;
    std::filesystem::path end_;
    std::unique_ptr<FifoReader> reader_;
    struct stat namedBefore_ {};
    struct stat endBefore_ {};
};

// Runs `write` (PlacedTarget&, TargetOutcome, Identity) for every row as every identity this run can take
// (the folders, the FIFOs and the devices only as the first: every user meets them alike), each place
// made in a folder of its own below `base` under the name `name`, with what `rule` makes of it.
template <class Write>
void ForEachPlacedTarget(const std::filesystem::path& base, const std::string& name, WriterRule rule,
                         Write write) {
    for (const Identity who : AvailableIdentities()) {
        SCOPED_TRACE(IdentityName(who));
        for (const TargetRow& row : kTargetRows) {
            if (who == Identity::Unprivileged && row.kind != TargetKind::RegularFile) {
                continue;
            }
            SCOPED_TRACE(row.name);
            auto place =
                PlacedTarget::Make(row, base / (IdentityName(who) + std::string(" ") + row.name), name);
            if (place == nullptr) {
                continue;
            }
            const TargetOutcome outcome = ExpectedOutcome(row, rule, who == Identity::Root);
            SCOPED_TRACE(OutcomeName(outcome));
            write(*place, outcome, who);
        }
    }
}
