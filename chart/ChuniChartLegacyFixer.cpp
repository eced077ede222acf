#include "chart/ChuniChartLegacyFixer.h"

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The place of a single AIR-CRUSH note made from an old relay point.
struct CrushPoint {
    int32_t x = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t tick = 0;
    int32_t timeline = 0;
};

// A one-tick, transparent AIR-CRUSH line with a note at its head only. It takes its ids from the chart's
// counter like every note inserted into a chart.
ChuniNotePtr MakeHeadOnlyAirCrush(ChuniChart& chart, const CrushPoint& at) {
    auto head = ChuniChartObject::create<ChuniNote>();
    head->noteId = chart.DrawId();
    head->kind = NoteKind::AIRCRUSH;
    head->longAttribute = LongAttribute::BG;
    head->x = at.x;
    head->width = at.width;
    head->height = at.height;
    head->tick = at.tick;
    head->timeline = at.timeline;
    head->crushColour = CrushColour::Transparent;
    head->crushInterval = kCrushIntervalHeadOnly;

    auto end = ChuniChartObject::create<ChuniNote>();
    end->noteId = chart.DrawId();
    end->kind = NoteKind::AIRCRUSH;
    end->longAttribute = LongAttribute::EN;
    end->x = at.x;
    end->width = at.width;
    end->height = at.height;
    end->tick = SaturatingAdd(at.tick, 1);
    end->timeline = at.timeline;
    head->AddChild(end);
    return head;
}

CrushPoint PointOf(const ChuniNote& note) {
    return {note.x, note.width, note.height, note.tick, note.timeline};
}

// The relay point P between the path points `from` and `to`, as the old format placed its crush note:
// the ticks and values enter as single-precision numbers, the ratio and each value are computed in
// double precision and rounded to single precision before use.
CrushPoint Interpolate(const ChuniNote& from, const ChuniNote& to, const ChuniNote& point) {
    const float fromTick = static_cast<float>(from.tick);
    const float toTick = static_cast<float>(to.tick);
    const float pointTick = static_cast<float>(point.tick);
    // A segment without length (never written by the editor) puts its points on its start.
    const double ratio = toTick == fromTick ? 0.0
                                            : (static_cast<double>(pointTick) - fromTick) /
                                                  (static_cast<double>(toTick) - fromTick);
    const double f = static_cast<float>(ratio);
    const auto lerp = [f](int32_t a, int32_t b) {
        return static_cast<double>(static_cast<float>(static_cast<double>(static_cast<float>(a)) * (1.0 - f) +
                                                      static_cast<double>(static_cast<float>(b)) * f));
    };
    CrushPoint p;
    p.x = TruncateToInt32(std::floor(lerp(from.x, to.x)));
    p.width = TruncateToInt32(std::ceil(lerp(from.width, to.width)));
    p.height = TruncateToInt32(std::round(lerp(from.height, to.height)));
    p.tick = point.tick;
    p.timeline = point.timeline;
    return p;
}

bool IsRelay(const ChuniNotePtr& note) {
    return note->longAttribute == LongAttribute::ST;
}

// Removes the relay points of a line. A line made of relay points only (never written by the editor)
// keeps its last one as its end, so that it does not lose every piece.
void RemoveRelayPoints(ChuniNote& line) {
    auto& children = line.children;
    if (std::all_of(children.begin(), children.end(), IsRelay)) {
        children.back()->longAttribute = LongAttribute::EN;
    }
    std::erase_if(children, IsRelay);
}

void FixAirCrushLine(ChuniChart& chart, const ChuniNotePtr& line, ChuniNoteList& added,
                     ProofreadFindingList& findings) {
    ChuniNote& r = *line;
    if (!IsBeginWithPieces(r, NoteKind::AIRCRUSH) || r.crushInterval != 0) {
        return;
    }
    const ChuniNotePtr lastPiece = LastPieceOf(r);
    if (!lastPiece) {
        return;
    }
    ChuniNote& last = *lastPiece;
    const bool headMarked = r.extraFlag == NoteExtraFlag::AT;
    const bool lastMarked = last.extraFlag == NoteExtraFlag::AT;

    // The crush notes were marked by relay points and by an end that carries the flag.
    bool hasMarks = false;
    bool even = true;
    int64_t spacing = 0;
    int64_t previous = r.tick;
    for (const auto& child : r.children) {
        const bool mark =
            child->longAttribute == LongAttribute::ST ||
            (child->longAttribute == LongAttribute::EN && child->extraFlag == NoteExtraFlag::AT);
        if (!mark) {
            continue;
        }
        const int64_t step = static_cast<int64_t>(child->tick) - previous;
        if (!hasMarks) {
            spacing = step;
            hasMarks = true;
        } else if (step != spacing) {
            even = false;
            break;
        }
        previous = child->tick;
    }
    // An interval is a positive tick count: marks that do not advance cannot become one.
    if (hasMarks && (spacing <= 0 || spacing > std::numeric_limits<int32_t>::max())) {
        even = false;
    }

    r.extraFlag = NoteExtraFlag::N;
    last.extraFlag = NoteExtraFlag::N;

    if (!hasMarks) {
        if (headMarked && !lastMarked) {
            r.crushInterval = kCrushIntervalHeadOnly;
            return;
        }
        if (!headMarked && lastMarked) {
            r.crushInterval = 0;
            added.push_back(MakeHeadOnlyAirCrush(chart, PointOf(last)));
            return;
        }
        if (!headMarked && !lastMarked) {
            return;
        }
        // Both marked without marks in between: replaced below.
    } else if (headMarked && lastMarked && even) {
        r.crushInterval = static_cast<int32_t>(spacing);
        RemoveRelayPoints(r);
        return;
    }

    // Replace the relay points by single notes placed on the path between the points around them.
    const ChuniNote* from = &r;
    std::vector<const ChuniNote*> pending;
    for (const auto& child : r.children) {
        if (child->longAttribute == LongAttribute::ST) {
            pending.push_back(child.get());
            continue;
        }
        for (const ChuniNote* point : pending) {
            added.push_back(MakeHeadOnlyAirCrush(chart, Interpolate(*from, *child, *point)));
        }
        pending.clear();
        from = child.get();
    }
    r.crushInterval = headMarked ? kCrushIntervalHeadOnly : 0;
    if (lastMarked) {
        added.push_back(MakeHeadOnlyAirCrush(chart, PointOf(last)));
    }
    RemoveRelayPoints(r);
    findings.push_back({line, ChuniChartLegacyFixer::kFindingUnevenAirCrushReplaced});
}

} // namespace

bool ChuniChartLegacyFixer::NeedsFixing(const ChuniChart& chart) {
    return chart.header.formatVersion < 1;
}

void ChuniChartLegacyFixer::ReplaceUnevenAirCrush(const ChuniChartPtr& chart,
                                                  ProofreadFindingList& findings) {
    if (!chart) {
        return;
    }
    ChuniNoteList added;
    // Only the roots present at the start are visited; the notes made here are appended afterwards.
    const ChuniNoteList roots = chart->notes;
    for (const auto& root : roots) {
        FixAirCrushLine(*chart, root, added, findings);
    }
    for (const auto& note : added) {
        chart->AddNote(note);
    }
}

void ChuniChartLegacyFixer::ReplaceRemovedExTapEffect(const ChuniChartPtr& chart,
                                                      ProofreadFindingList& findings) {
    if (!chart) {
        return;
    }
    for (const auto& note : chart->notes) {
        if (note->kind == NoteKind::ExTAP && note->direction == NoteDirection::OI) {
            note->direction = NoteDirection::C;
            findings.push_back({note, kFindingExTapEffectReplaced});
        }
    }
}

bool ChuniChartLegacyFixer::FixIfNeeded(const ChuniChartPtr& chart, ProofreadFindingList& findings) {
    if (!chart || !NeedsFixing(*chart)) {
        return false;
    }
    ReplaceUnevenAirCrush(chart, findings);
    ReplaceRemovedExTapEffect(chart, findings);
    return true;
}
