#pragma once

#include <filesystem>
#include <string>

// Whether a module file holds what its headers promise: its program header table and the bytes of every
// segment, its section header table and the bytes of every section lie inside the file. The dynamic
// loader maps segments straight from the file, and the first touch of a mapped page that lies past the
// end of a cut-off file ends the program (SIGBUS) inside dlopen, before dlopen can answer. Such a file is
// refused here, and `problem` says what it lacks.
//
// Only 64-bit little-endian ELF files are judged. Anything else passes (true): the dynamic loader reads
// the header of such a file itself and refuses it without mapping anything. A file that cannot be opened
// or read passes too, and dlopen reports it.
bool ModuleImageIsWhole(const std::filesystem::path& path, std::u16string& problem);
