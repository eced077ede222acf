#include "plugin/PluginModuleImage.h"

#include "base/FileIO.h"

#include <elf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// An open module file, read by position. Opened without waiting, and only when it is a regular file.
class ImageFile {
public:
    explicit ImageFile(const std::filesystem::path& path) : fd_(tov::OpenRegularFileForReading(path)) {
        struct stat info {};
        if (fd_ >= 0 && ::fstat(fd_, &info) == 0) {
            size_ = static_cast<uint64_t>(info.st_size);
            usable_ = true;
        }
    }
    ~ImageFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    bool Usable() const { return usable_; }
    uint64_t Size() const { return size_; }

    // Whether `length` bytes from `offset` lie inside the file.
    bool Holds(uint64_t offset, uint64_t length) const { return offset <= size_ && length <= size_ - offset; }

    bool Read(uint64_t offset, void* out, size_t length) const {
        if (!Holds(offset, length)) {
            return false;
        }
        auto* bytes = static_cast<char*>(out);
        while (length > 0) {
            const ssize_t got = ::pread(fd_, bytes, length, static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            bytes += got;
            offset += static_cast<uint64_t>(got);
            length -= static_cast<size_t>(got);
        }
        return true;
    }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    bool usable_ = false;
};

std::u16string Number(uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::u16string(digits, end);
}

// The end of a range that may run past every integer, as text.
std::u16string EndOf(uint64_t offset, uint64_t length) {
    return length > UINT64_MAX - offset ? u"beyond any file" : u"byte " + Number(offset + length);
}

std::u16string Lacks(const ImageFile& file, const std::u16string& what, uint64_t offset, uint64_t length) {
    return u"The module file is cut off or damaged: it has " + Number(file.Size()) + u" bytes, but " + what +
           u" runs to " + EndOf(offset, length) + u".";
}

} // namespace

bool ModuleImageIsWhole(const std::filesystem::path& path, std::u16string& problem) {
    problem.clear();
    const ImageFile file(path);
    Elf64_Ehdr header{};
    if (!file.Usable() || !file.Read(0, &header, sizeof header)) {
        return true; // too short for an ELF header, or unreadable: the loader refuses it by reading
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB) {
        return true;
    }

    // Program headers: the table, then the bytes of every segment (those the loader maps, and the ones it
    // reads through the mapping, such as notes and the dynamic section).
    if (header.e_phnum > 0) {
        if (header.e_phentsize != sizeof(Elf64_Phdr)) {
            return true; // the loader refuses a table of another entry size before it maps anything
        }
        const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
        if (!file.Holds(header.e_phoff, tableSize)) {
            problem = Lacks(file, u"its program header table", header.e_phoff, tableSize);
            return false;
        }
        std::vector<Elf64_Phdr> segments(header.e_phnum);
        if (!file.Read(header.e_phoff, segments.data(), tableSize)) {
            return true;
        }
        for (size_t i = 0; i < segments.size(); ++i) {
            const Elf64_Phdr& segment = segments[i];
            if (segment.p_filesz > 0 && !file.Holds(segment.p_offset, segment.p_filesz)) {
                problem = Lacks(file, u"its segment " + Number(i), segment.p_offset, segment.p_filesz);
                return false;
            }
        }
    }

    // Section headers: the table (its first entry gives the count when there are too many for the
    // header), then the bytes of every section that has bytes in the file.
    if (header.e_shoff == 0) {
        return true;
    }
    uint64_t count = header.e_shnum;
    if (count == 0) {
        Elf64_Shdr first{};
        if (header.e_shentsize != sizeof(Elf64_Shdr) || !file.Read(header.e_shoff, &first, sizeof first)) {
            problem = Lacks(file, u"its section header table", header.e_shoff, sizeof first);
            return false;
        }
        count = first.sh_size;
    }
    const uint64_t entry = header.e_shentsize;
    if (count > 0 &&
        (entry == 0 || count > UINT64_MAX / entry || !file.Holds(header.e_shoff, count * entry))) {
        problem = Lacks(file, u"its section header table", header.e_shoff,
                        entry == 0 || count > UINT64_MAX / entry ? UINT64_MAX : count * entry);
        return false;
    }
    if (entry != sizeof(Elf64_Shdr)) {
        return true; // sections of an unknown layout: the table at least lies inside the file
    }
    std::vector<Elf64_Shdr> sections(static_cast<size_t>(count));
    if (!file.Read(header.e_shoff, sections.data(), static_cast<size_t>(count * entry))) {
        return true;
    }
    for (size_t i = 0; i < sections.size(); ++i) {
        const Elf64_Shdr& section = sections[i];
        if (section.sh_type != SHT_NOBITS && section.sh_size > 0 &&
            !file.Holds(section.sh_offset, section.sh_size)) {
            problem = Lacks(file, u"its section " + Number(i), section.sh_offset, section.sh_size);
            return false;
        }
    }
    return true;
}
