// Copy, cut and paste of notes and speed events as TVCF text through the clipboard.

#include "editor/CTovalundDoc.h"

#include "base/SafeMath.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartTvcf.h"
#include "editor/AppState.h"
#include "editor/UndoActions.h"
#include "editor/UndoBuffer.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

std::string EncodeClipboardText(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string DecodeClipboardText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto low = static_cast<unsigned char>(bytes[i]);
        const auto high = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

namespace {

// A tick moved by the base tick, when the result is a place in a chart (not before its start and not
// beyond the tick range).
std::optional<int32_t> Placed(int32_t tick, int32_t baseTick) {
    const int64_t placed = int64_t{tick} + baseTick;
    if (placed < 0 || placed > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<int32_t>(placed);
}

// Moves a pasted tree to the base tick; every tick of it can be placed there.
void PlacePastedTree(ChuniNote& root, int32_t baseTick) {
    root.tick = *Placed(root.tick, baseTick);
    ForEachNoteRecursive(root.children,
                         [baseTick](const ChuniNotePtr& n) { n->tick = *Placed(n->tick, baseTick); });
}

// Puts a pasted event into the chart with its value as it was copied, recorded: the event of the list at
// the same place (`samePlace`) takes the value, or a new event is added. Unlike the event edits of the
// dialogs, a tempo below 1 BPM is not raised and a tempo of 0 or below replaces the one in place: paste
// gives back what copy took.
template <class Event, class SamePlace, class Assign>
void PutPastedEvent(ChuniChart& chart, UndoBuffer& undo, std::vector<std::shared_ptr<Event>>& list,
                    SamePlace samePlace, Assign assign) {
    for (const auto& e : list) {
        if (samePlace(*e)) {
            auto record = undo.EventPropertyRecord(e);
            record->CaptureBefore(e);
            assign(*e);
            record->CaptureAfter(*e);
            undo.Register(record);
            return;
        }
    }
    auto e = ChuniChartObject::create<Event>();
    assign(*e);
    e->objectId = chart.DrawId();
    list.push_back(e);
    undo.Register(std::make_shared<UndoActionEventInsert<Event>>(e));
}

} // namespace

bool CTovalundDoc::CopyToClipboard(const std::vector<std::shared_ptr<ChuniChartObject>>& objects,
                                   int32_t baseTick) {
    auto copy = ChuniChart::Create();
    std::unordered_set<const ChuniChartObject*> seen;
    for (const auto& object : objects) {
        if (!object || !seen.insert(object.get()).second) {
            continue;
        }
        if (auto* note = dynamic_cast<const ChuniNote*>(object.get())) {
            // A piece of a tree is copied with its root, when the root is selected.
            if (note->parent.expired()) {
                copy->AddNote(note->Clone());
            }
        } else if (auto* bpm = dynamic_cast<const ChuniChartEventBPMChange*>(object.get())) {
            auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
            e->objectId = bpm->objectId;
            e->AssignValues(*bpm);
            copy->bpmEvents.push_back(std::move(e));
        } else if (auto* line = dynamic_cast<const ChuniChartEventTimeline*>(object.get())) {
            auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
            e->objectId = line->objectId;
            e->AssignValues(*line);
            copy->timelineEvents.push_back(std::move(e));
        } else if (auto* speed = dynamic_cast<const ChuniChartEventNoteSpeedModifier*>(object.get())) {
            auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
            e->objectId = speed->objectId;
            e->AssignValues(*speed);
            copy->noteSpeedEvents.push_back(std::move(e));
        }
        // Beat changes, measure breakers and reference images are not copied.
    }
    copy->ShiftAllTicks(WrapSub(0, baseTick));

    std::u16string text;
    if (!ChuniChartTvxcExporter(copy).Export(text)) {
        return false;
    }
    IClipboard* clipboard = services_.clipboard;
    return clipboard != nullptr && clipboard->SetData(kChartClipboardMimeType, EncodeClipboardText(text));
}

bool CTovalundDoc::CutToClipboard(const std::vector<std::shared_ptr<ChuniChartObject>>& objects,
                                  int32_t baseTick) {
    // What could not be put on the clipboard stays in the chart.
    if (!CopyToClipboard(objects, baseTick)) {
        return false;
    }
    return DeleteObjects(objects);
}

bool CTovalundDoc::PasteFromClipboard(int32_t baseTick, bool mirror, PasteLeftOut* leftOut) {
    PasteLeftOut ignored;
    PasteLeftOut& left = leftOut != nullptr ? *leftOut : ignored;
    left = {};
    IClipboard* clipboard = services_.clipboard;
    if (clipboard == nullptr || !clipboard->HasData(kChartClipboardMimeType)) {
        return false;
    }
    std::string bytes;
    if (!clipboard->GetData(kChartClipboardMimeType, bytes) || bytes.size() > kMaxChartClipboardBytes) {
        return false;
    }
    auto pasted = ChuniChart::Create();
    // Pasted ticks, tempos and speeds are read whole-number only: a tick that is no whole number in the
    // int32 range cannot be placed, and a tempo or speed that is not wholly a number reads as NaN, which the
    // value rules leave out (chart/ChartValueRules.h). Lanes, widths and heights are read as a chart file's
    // are. The reader leaves out the events and the note lines it builds no note of, and counts them; the
    // note values it leaves to the paste, which judges the lanes that come into the chart: the mirrored
    // ones for a mirrored paste.
    ChuniChartTvxcParser reader(DecodeClipboardText(bytes), TvcfNumberRule::Whole,
                                TvcfNoteValues::LeftToCaller);
    if (!reader.Parse(pasted, false)) {
        return false;
    }
    left.events = reader.Losses().eventsLeftOut;
    left.notes = reader.Losses().notesLeftOut;
    // Text of an older version gets the same conversions as an older file; a paste shows no notices.
    ProofreadFindingList notices;
    ChuniChartLegacyFixer::FixIfNeeded(pasted, notices);
    if (mirror) {
        for (const auto& root : pasted->notes) {
            root->Mirror(true);
        }
    }
    // A note with a value that the chart file would save as another value, or with a tick that cannot be
    // placed at the base tick, is left out with what stands on it, as a file reader leaves it out; a height
    // is held at the nearest value the file keeps.
    const NoteValueJudgement judged = JudgeNoteValues(
        pasted->notes, [baseTick](const ChuniNote& n) { return !Placed(n.tick, baseTick).has_value(); });
    left.notes += judged.notesLeftOut;
    left.valuesHeld = judged.valuesHeld;

    for (const auto& root : pasted->notes) {
        PlacePastedTree(*root, baseTick);
        ChuniChart::UpdateCurveCache(ChuniNoteList{root});
        chart->AddNote(root);
        root->noteId = chart->DrawId();
        chart->RenumberChildIds(root);
        auto record = std::make_shared<UndoActionNoteInsert>();
        record->SetNote(root);
        undoBuffer->Register(record);
    }
    // Events whose tick cannot be placed are left out, and tempos and speeds that are no finite number
    // (the reader has already left those out, by the same rule); every other value comes in as it is.
    for (const auto& e : pasted->bpmEvents) {
        auto tick = Placed(e->tick, baseTick);
        if (!tick || !IsAcceptableBpm(e->bpm)) {
            ++left.events;
        } else {
            PutPastedEvent(
                *chart, *undoBuffer, chart->bpmEvents, [&](const auto& x) { return x.tick == *tick; },
                [&](auto& x) {
                    x.tick = *tick;
                    x.bpm = e->bpm;
                });
        }
    }
    for (const auto& e : pasted->noteSpeedEvents) {
        auto tick = Placed(e->tick, baseTick);
        if (!tick || !IsAcceptableSpeed(e->speed)) {
            ++left.events;
        } else {
            PutPastedEvent(
                *chart, *undoBuffer, chart->noteSpeedEvents, [&](const auto& x) { return x.tick == *tick; },
                [&](auto& x) {
                    x.tick = *tick;
                    x.speed = e->speed;
                });
        }
    }
    // Timeline speeds land on the timeline being edited, whatever timeline they were copied from.
    const int32_t timeline = GetAppState().TimelineIndex;
    for (const auto& e : pasted->timelineEvents) {
        auto tick = Placed(e->tick, baseTick);
        if (!tick || !IsAcceptableSpeed(e->speed)) {
            ++left.events;
        } else {
            PutPastedEvent(
                *chart, *undoBuffer, chart->timelineEvents,
                [&](const auto& x) { return x.tick == *tick && x.timeline == timeline; },
                [&](auto& x) {
                    x.tick = *tick;
                    x.speed = e->speed;
                    x.timeline = timeline;
                });
        }
    }
    return true;
}
