#pragma once

// Odd chart files that the converter's and the editor's tests both open, each with a value or a place a
// chart file does not keep.

#include "tests/chart/TvxcFileBytes.h"

#include <string>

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
