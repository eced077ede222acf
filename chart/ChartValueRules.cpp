#include "chart/ChartValueRules.h"

#include "base/TextHelpers.h"
#include "chart/ChuniChart.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {
bool FitsLaneOrWidth(int32_t value) {
    return value >= 0 && value <= kMaxStoredLaneOrWidth;
}
} // namespace

bool HasStorableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                      int32_t crushColour) {
    for (int32_t code : {kind, longAttribute, direction, extraFlag, crushColour}) {
        if (code < 0 || code > kMaxStoredCode) {
            return false;
        }
    }
    return true;
}

bool HasAcceptableCodes(int32_t kind, int32_t longAttribute, int32_t direction, int32_t extraFlag,
                        int32_t crushColour) {
    return kind <= kHighestAcceptableKind &&
           HasStorableCodes(kind, longAttribute, direction, extraFlag, crushColour);
}

bool HasStorableValues(const ChuniNote& note) {
    return HasStorableCodes(note.kind, note.longAttribute, note.direction, note.extraFlag,
                            note.crushColour) &&
           FitsLaneOrWidth(note.x) && FitsLaneOrWidth(note.width) && note.height >= 0 &&
           note.height <= kMaxStoredHeight;
}

bool TreeHasStorableValues(const ChuniNote& root) {
    return HasStorableValues(root) &&
           ForEachNoteWhile(root.children, [](const ChuniNotePtr& n) { return HasStorableValues(*n); });
}

void DropMeaninglessInterval(ChuniNote& note) {
    if (!IsBeginOf(note, NoteKind::AIRCRUSH)) {
        note.crushInterval = 0;
    }
}

size_t LeaveOutUnstorableTrees(ChuniNoteList& roots) {
    size_t leftOut = 0;
    size_t kept = 0;
    for (size_t i = 0; i < roots.size(); ++i) {
        ChuniNotePtr& root = roots[i];
        if (!TreeHasStorableValues(*root)) {
            leftOut += 1;
            ForEachNoteRecursive(root->children, [&leftOut](const ChuniNotePtr&) { ++leftOut; });
            continue;
        }
        DropMeaninglessInterval(*root);
        ForEachNoteRecursive(root->children, [](const ChuniNotePtr& n) { DropMeaninglessInterval(*n); });
        if (kept != i) {
            roots[kept] = std::move(root);
        }
        ++kept;
    }
    roots.resize(kept);
    return leftOut;
}

void KeepNoteInField(ChuniNote& note) {
    note.x = std::clamp(note.x, 0, kLaneCount - 1);
    note.width = std::clamp(note.width, 1, kLaneCount - note.x);
    note.height = std::clamp(note.height, 0, kMaxStoredHeight);
    DropMeaninglessInterval(note);
}

std::string StorableTextUtf8(std::u16string_view text) {
    std::string bytes = WideToUtf8(text);
    if (bytes.size() > kMaxStoredTextBytes) {
        size_t cut = kMaxStoredTextBytes;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.resize(cut);
    }
    return bytes;
}

bool KeepTextStorable(std::u16string& text) {
    // Every UTF-16 unit gives at most three bytes of UTF-8: a text of up to a third of the limit fits.
    if (text.size() <= kMaxStoredTextBytes / 3) {
        return false;
    }
    const std::string bytes = WideToUtf8(text);
    if (bytes.size() <= kMaxStoredTextBytes) {
        return false;
    }
    text = Utf8ToWide(StorableTextUtf8(text));
    return true;
}

bool IsAcceptableBpm(double bpm) {
    return std::isfinite(bpm);
}

bool IsAcceptableSpeed(double speed) {
    return std::isfinite(speed);
}

bool IsAcceptableBeat(int32_t measure, int32_t /*numerator*/, int32_t /*denominator*/) {
    return measure >= 0;
}
