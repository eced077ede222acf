#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tov {

// How reading a file ended. `NotAFile` is a path that names no regular file (a folder, a FIFO, a device,
// a socket, also through links); callers show it as they show a file that cannot be opened.
enum class ReadFileResult { Ok, CannotOpen, NotAFile, TooLarge, ReadError };

// Reads a whole file as bytes. Only regular files are read: the type is looked at before the file is
// opened, and again on the opened descriptor, which is opened without waiting (a FIFO that took the
// file's place between the two looks cannot make the open wait for a writer). A file larger than
// `limit` bytes is refused without reading it; a file whose size the system does not report (files of
// /proc) is read up to `limit` bytes and refused as soon as it holds more. `out` is empty unless the
// result is `Ok`.
ReadFileResult ReadWholeFile(const std::filesystem::path& path, std::string& out,
                             size_t limit = size_t{512} * 1024 * 1024);

// Reads an opened file from where it stands to its end, as `ReadWholeFile` does: `reported` is the size
// the system gives for it (0 when it gives none), and more than `limit` bytes are refused as soon as they
// are seen. The descriptor stays open.
ReadFileResult ReadOpenedFile(int fd, unsigned long long reported, std::string& out, size_t limit);

// Whether the path names a regular file (links followed). The check to make before handing a path to a
// library that opens it itself and would wait on a FIFO or read a device without end.
bool IsRegularFile(const std::filesystem::path& path);

// Opens a regular file for reading as `ReadWholeFile` does, never waiting, for a library that reads from a
// descriptor: the descriptor (the caller closes it), or -1 for a path that names no regular file or
// cannot be opened.
int OpenRegularFileForReading(const std::filesystem::path& path);

// Whether the path names an existing file that the editor does not replace: one that this user may not
// open for writing (its permission bits, its access list, a read-only file system), and, for root, whom
// the system lets write anything, also a file with no write bit at all. False for a path that names
// nothing.
bool IsReadOnlyFile(const std::filesystem::path& path);

// What a path names as the place of an output. Symbolic links are followed to the end of their chain,
// also where the last one points to nothing yet: `destination` is then where the new file goes, and the
// links stay as they are.
enum class OutputTargetKind {
    New,         // nothing there yet (or nothing that can be looked at: creating it says why)
    RegularFile, // a regular file, replaced by a save
    Folder,      // a folder, never written
    NotAFile,    // a FIFO, a device, a socket, or links that never end: never replaced
};

struct OutputTarget {
    OutputTargetKind kind = OutputTargetKind::New;
    std::filesystem::path destination;
};

OutputTarget FindOutputTarget(const std::filesystem::path& path);

// The folder that holds the file behind a name (links followed, as `FindOutputTarget` follows them): the
// folder a save makes its temporary file in.
std::filesystem::path OutputFolder(const std::filesystem::path& path);

// The place a save dialog is proposed for a file that would go to `wanted`. Qt's file dialogs hold names as
// text: a folder whose name is not UTF-8, or one that does not exist, is not shown, and a byte that is not
// UTF-8 comes back from the dialog as U+FFFD, so that the file would go somewhere else than shown. The
// proposal is therefore `wanted` itself (made absolute) where its folder exists and both are UTF-8;
// otherwise the nearest existing folder above whose name is UTF-8, with the name of `wanted` less its bytes
// that are not UTF-8 and any U+FFFD. Where nothing of the name is left but its extension, the name is
// `untitled` with that extension (`extension` when it has none).
std::filesystem::path ProposedSavePath(const std::filesystem::path& wanted, std::u16string_view untitled,
                                       std::u16string_view extension);
// The folder a save dialog shows for `folder` by the same rule: the folder itself (made absolute) where it
// exists and its name is UTF-8, otherwise the nearest such folder above it.
std::filesystem::path ProposedSaveFolder(const std::filesystem::path& folder);

enum class SaveFileResult {
    Ok,
    CannotCreate,      // the file cannot be made (or opened), its name is too long ...: nothing written
    WriteFailed,       // writing failed: the old file is whole and no temporary file is left
    NotAFile,          // a folder, a FIFO, a device: left as it is
    ReadOnly,          // a file this user may not write: left as it is
    FolderNotWritable, // no file can be made in the file's folder, or it keeps its names: nothing written
    WriteFailedInPlace // writing into the file itself failed: it may be cut short
};

// Saves bytes atomically, as the editor saves: they go to a temporary file beside the target, which is
// flushed to disk and then renamed over the target. On any failure the temporary file is removed and the
// old target is left whole; a write that passes the process's file-size limit fails as on a full disk (the
// limit's signal is not let end the program). Only a regular file this user may write (`IsReadOnlyFile`)
// or a new file is written: a target that is a folder, a FIFO or a device is `NotAFile`, a read-only file
// `ReadOnly`, and both are left as they are; where the folder lets no file be made (or refuses the rename)
// the result is `FolderNotWritable` and nothing is written. A name longer than the file system takes is
// `CannotCreate` before anything is made. A symbolic link is followed (`FindOutputTarget`): the file it
// points to is written, made where it does not exist yet, and the link stays. An existing target's
// permission bits are kept, and its owner and group where this user may set them.
SaveFileResult SaveFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  std::string* error = nullptr);

// Writes an output as a console program writes one, to whatever this user could open for writing: a
// regular file is refused (`ReadOnly`) only when this user may not open it for writing (root may write a
// file without write bits, as `cp` does); it is replaced atomically as by `SaveFileAtomically` wherever its
// folder allows that, and otherwise written in place (a failed write then leaves it cut short:
// `WriteFailedInPlace`). A new file is made atomically. A FIFO or a device is opened for writing
// (waiting, as for any writer, until a FIFO has a reader) and the bytes written into it. A folder cannot be
// opened (`CannotCreate`).
SaveFileResult WriteOutputFile(const std::filesystem::path& target, std::string_view bytes,
                               std::string* error = nullptr);

} // namespace tov
