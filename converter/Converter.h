#pragma once

#include "chart/ChartFileTypes.h"

#include <ostream>
#include <string>
#include <vector>

// Options of one converter run.
struct ConverterOptions {
    int mode = 0; // 0 print the usage, 1 convert
    std::u16string input;
    std::u16string output;
    bool pretty = false;
    bool quiet = false;
    bool header = false;
};

// Reads the arguments after the program name, left to right.
void ParseCommandLine(ConverterOptions& options, const std::vector<std::u16string>& arguments);
void PrintUsage(std::ostream& out);
// Converts the input file to the output file; 0 on success, 1 on any failure with one line on `err`.
// `programFolder` is where the image writer finds its resources.
int RunConversion(const ConverterOptions& options, std::ostream& out, std::ostream& err,
                  const std::string& programFolder);
// The whole program: options, usage or conversion.
int ConverterMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err,
                  const std::string& programFolder);

// What the converter takes a file to be, by its extension as written (".RVC" is no chart file here).
ChartFileType FileTypeOfPath(const std::u16string& path);
