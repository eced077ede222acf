#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class IAppShell;

// One line of a box that tells counts: the text of `stringId`, whose insert %1 takes the count.
struct CountLine {
    size_t count;
    uint32_t stringId;
};

// The lines of the counts that are not 0, in the order given, in the active language, with CR LF between
// them; empty when every count is 0, so that a box tells only what happened.
std::u16string CountLines(IAppShell& app, std::initializer_list<CountLine> lines);
