#include "chart/ChartValueRules.h"

#include "base/TextHelpers.h"
#include "chart/ChartTreeRules.h"
#include "chart/ChuniChart.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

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

bool HasStorableCodesAndLanes(const ChuniNote& note) {
    return HasStorableCodes(note.kind, note.longAttribute, note.direction, note.extraFlag,
                            note.crushColour) &&
           FitsLaneOrWidth(note.x) && FitsLaneOrWidth(note.width);
}

bool HasStorableValues(const ChuniNote& note) {
    return HasStorableCodesAndLanes(note) && note.height >= 0 && note.height <= kMaxStoredHeight;
}

void DropMeaninglessInterval(ChuniNote& note) {
    if (!IsBeginOf(note, NoteKind::AIRCRUSH)) {
        note.crushInterval = 0;
    }
}

void SetHeightRead(ChuniNote& note, double tenths) {
    if (std::isnan(tenths)) {
        note.height = kDefaultHeight;
        note.workFlags |= ChuniNote::kWorkFlagHeightHeld;
        return;
    }
    const double whole = std::trunc(tenths);
    if (whole < 0.0 || whole > kMaxStoredHeight) {
        note.height = whole < 0.0 ? 0 : kMaxStoredHeight;
        note.workFlags |= ChuniNote::kWorkFlagHeightHeld;
        return;
    }
    note.height = static_cast<int32_t>(whole);
}

namespace {

// Leaves out the notes `leftOut` names, with what stands on them, and the begin notes that go with them:
// one whose every note below goes, where the clean-up after reading would take it without them. Every
// other note stays where it is.
void LeaveOutNotes(ChuniNoteList& roots, const std::function<bool(const ChuniNote&)>& leftOut) {
    struct Item {
        ChuniNotePtr note;
        size_t parent; // index of the holder in `items`, or kNone for a root
        size_t keptChildren;
        bool lostChild = false;
        bool goes = false;   // goes for a cause of its own
        bool staysIn = true; // neither it nor a note it stands on goes
    };
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<Item> items; // pre-order: every note after the notes above it
    WalkNotes(roots, kNone, [&items](const ChuniNotePtr& note, size_t& parent, size_t& childParent) {
        items.push_back({note, parent, note->children.size()});
        childParent = items.size() - 1;
        return NoteWalk::Descend;
    });
    // Children before the notes they stand on.
    bool any = false;
    for (size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        const ChuniNote& n = *item.note;
        const bool hasParent = item.parent != kNone;
        item.goes = leftOut(n) || (item.lostChild && item.keptChildren == 0 &&
                                   IsInvalidPlacement(n.kind, n.longAttribute, hasParent, false) &&
                                   !IsInvalidPlacement(n.kind, n.longAttribute, hasParent, true));
        if (item.goes && hasParent) {
            Item& parent = items[item.parent];
            parent.lostChild = true;
            --parent.keptChildren;
        }
        any = any || item.goes;
    }
    if (!any) {
        return;
    }
    // Only the notes that stay lose children: the others leave the chart with all they hold.
    std::unordered_set<const ChuniNote*> going;
    for (Item& item : items) {
        item.staysIn = !item.goes && (item.parent == kNone || items[item.parent].staysIn);
        if (item.goes) {
            going.insert(item.note.get());
        }
    }
    auto goes = [&going](const ChuniNotePtr& n) { return going.count(n.get()) != 0; };
    for (const Item& item : items) {
        if (item.lostChild && item.staysIn) {
            std::erase_if(item.note->children, goes);
        }
    }
    std::erase_if(roots, goes);
}

} // namespace

NoteValueJudgement JudgeNoteValues(ChuniNoteList& roots,
                                   const std::function<bool(const ChuniNote&)>& alsoLeaveOut) {
    NoteValueJudgement judged;
    auto leftOut = [&alsoLeaveOut](const ChuniNote& n) {
        return !HasStorableCodesAndLanes(n) || (alsoLeaveOut && alsoLeaveOut(n));
    };
    size_t before = 0;
    bool anyLeftOut = false;
    ForEachNoteRecursive(roots, [&](const ChuniNotePtr& n) {
        ++before;
        anyLeftOut = anyLeftOut || leftOut(*n);
    });
    if (anyLeftOut) {
        LeaveOutNotes(roots, leftOut);
    }
    size_t after = 0;
    ForEachNoteRecursive(roots, [&](const ChuniNotePtr& n) {
        ++after;
        if (n->height < 0 || n->height > kMaxStoredHeight) {
            n->height = n->height < 0 ? 0 : kMaxStoredHeight;
            n->workFlags |= ChuniNote::kWorkFlagHeightHeld;
        }
        if ((n->workFlags & ChuniNote::kWorkFlagHeightHeld) != 0) {
            n->workFlags &= ~ChuniNote::kWorkFlagHeightHeld;
            ++judged.valuesHeld;
        }
        DropMeaninglessInterval(*n);
    });
    judged.notesLeftOut = before - after;
    return judged;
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
