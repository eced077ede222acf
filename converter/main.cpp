#include "base/TextHelpers.h"
#include "converter/Converter.h"

#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    // The arguments are bytes: paths among them are kept byte for byte, whatever their encoding.
    for (int i = 1; i < argc; ++i) {
        arguments.push_back(PathBytesToWide(argv[i]));
    }
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string folder = ec ? std::string() : self.parent_path().string();
    const int code = ConverterMain(arguments, std::cout, std::cerr, folder);
    std::cout.flush();
    if (!std::cout) {
        return 1;
    }
    return code;
}
