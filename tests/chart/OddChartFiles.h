#pragma once

// Odd chart files that the converter's and the editor's tests both open, each with a value or a place a
// chart file does not keep.

#include "tests/chart/TvxcFileBytes.h"

#include <string>
#include <vector>

struct OddChartFiles {
    // TVCF: an AIR-SLIDE end of height 7000.0 on the AIR-SLIDE begin, the AIR and the SLIDE below it, then
    // a TAP.
    std::string slide;
    // TVCF: a TAP of height -1.0.
    std::string tap;
    // TVCF: an AIR with no note to stand on, then a TAP.
    std::string air;
    // Native: a TAP, then a second meta chunk that reads the notes after it at height scale 1.0 (HSCL 0.0): a
    // TAP with an AIR on it and an AIR-SLIDE on the AIR, the AIR-SLIDE's begin of stored height 65535.
    std::string native;
};

inline OddChartFiles MakeOddChartFiles() {
    const std::string text = "TVCF0\nBEGIN\tHEADER\nBEAT\t0\t4\t4\nBPM\t0\t150.00000\nBEGIN\tNOTES\n";
    const std::string scaleTen = Hex("4853434c 03000000 0000000000002440");
    const std::string scaleZero = Hex("4853434c 03000000 0000000000000000");
    OddChartFiles files;
    files.slide =
        text + "s\tBG\tN\tN\t0\t0\t4\t8.00000\t0\t0\t0\n.s\tEN\tN\tN\t480\t2\t4\t8.00000\t0\t0\t0\n"
               "..a\tN\tU\tN\t480\t2\t4\t8.00000\t0\t0\t0\n...S\tBG\tN\tN\t480\t2\t4\t4.00000\t0\t0\t0\n"
               "....S\tEX\tN\tN\t960\t2\t4\t7000.00000\t0\t0\t0\nt\tN\tN\tN\t1920\t0\t4\t8.00000\t0\t0\t0\n";
    files.tap = text + "t\tN\tN\tN\t0\t0\t4\t-1.00000\t0\t0\t0\n";
    files.air = text + "a\tN\tU\tN\t0\t7\t3\t8.00000\t0\t0\t0\nt\tN\tN\tN\t120\t10\t4\t8.00000\t0\t0\t0\n";
    files.native = File(Chunk("meta", scaleTen + kEndItem) + Chunk("evnt", "") +
                        Chunk("dat2", Hex("01 00 00 00 00 00 04 00  5000 0000  00000000 00000000")) +
                        Chunk("meta", scaleZero + kEndItem) +
                        Chunk("dat2", Hex("01 00 00 00 00 00 04 00  5000 0000  e0010000 00000000"
                                          "07 00 02 00 00 00 04 00  5000 0000  e0010000 00000000"
                                          "09 01 00 00 00 00 04 00  ffff 0000  e0010000 00000000"
                                          "09 06 00 00 00 00 04 00  5000 0000  c0030000 00000000")));
    return files;
}

// TVCF files with a lane, a width or a height field that does not begin with a number, which reads as 0 as
// every number of the text does, with the note records a .rvc file of the chart holds; then heights that
// read as no number and as infinity, which are held.
struct FieldReadAsZeroFile {
    const char* name;
    std::string bytes;
    const char* outline; // kind.role@tick lane,width hheight of every note, a dot per level below the root
    const char* records; // the .rvc note records
    bool held;           // a height is held
    bool changedInRvc;   // a note is written to the .rvc file with other values
};

inline std::vector<FieldReadAsZeroFile> MakeFieldReadAsZeroFiles() {
    const std::string text =
        "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\nBEAT\t0\t4\t4\nBPM\t0\t120.00000\nBEGIN\tNOTES\n";
    const auto airHold = [&text](const char* height) {
        return text +
               "t\tN\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n.a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
               "..H\tBG\tN\tN\t480\t0\t4\t" +
               height + "\t0\t0\t0\n...H\tEN\tN\tN\t1440\t0\t4\t8.00000\t0\t0\t0\n";
    };
    return {
        // The AIR-HOLD begin of height 0 is an AIR-SLIDE, its end follows it.
        {"an AIR-HOLD begin of an empty height", airHold(""),
         "1.0@480 0,4 h80\n.7.0@480 0,4 h80\n..9.1@480 0,4 h0\n...9.5@1440 0,4 h80\n",
         "#0'480:t04\n#0'480:S0400N\n#960>s0428\n", false, false},
        {"a TAP of an empty lane with an AIR on it",
         text + "t\tN\tN\tN\t480\t\t4\t8.00000\t0\t0\t0\n.a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n",
         "1.0@480 0,4 h80\n.7.0@480 0,4 h80\n", "#0'480:t04\n#0'480:a04UCN\n", false, false},
        {"a SLIDE relay of an empty lane",
         text + "s\tBG\tN\tN\t0\t2\t4\t8.00000\t0\t0\t0\n.s\tST\tN\tN\t480\t\t6\t8.00000\t0\t0\t0\n"
                ".s\tEN\tN\tN\t960\t6\t2\t8.00000\t0\t0\t0\n",
         "6.1@0 2,4 h80\n.6.2@480 0,6 h80\n.6.5@960 6,2 h80\n", "#0'0:s24\n#480>s06\n#960>s62\n", false,
         false},
        // Held at the default: an AIR-HOLD.
        {"an AIR-HOLD begin of height nan", airHold("nan"),
         "1.0@480 0,4 h80\n.7.0@480 0,4 h80\n..8.1@480 0,4 h80\n...8.5@1440 0,4 h80\n",
         "#0'480:t04\n#0'480:H04N\n#960>s\n", true, false},
        // Held at the highest height kept: an AIR-SLIDE.
        {"an AIR-HOLD begin of height 1e999", airHold("1e999"),
         "1.0@480 0,4 h80\n.7.0@480 0,4 h80\n..9.1@480 0,4 h65535\n...9.5@1440 0,4 h80\n",
         "#0'480:t04\n#0'480:S04ZFN\n#960>s0428\n", true, true},
    };
}
