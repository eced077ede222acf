/*
 * A pen double-click on an event marker or on certain long-note pieces edits it. PressDoubleClick
 * only arms the gesture. AfterStart then either toggles the note's attribute or interval in one
 * undo group, or ends the gesture and asks for the event's new value through the document's value
 * dialogs, applying the answer in a group of its own.
 */
#include "view/TovalundViewMouseActionNoteDblClk.h"

#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "view/CTovalundView.h"
#include "view/GestureHelpers.h"

namespace {
bool IsLineKind(int32_t kind) {
    return kind == NoteKind::SLIDE || kind == NoteKind::AIRSLIDE;
}
bool IsRelayOrControl(int32_t attribute) {
    return attribute == LongAttribute::ST || attribute == LongAttribute::LC;
}
} // namespace

bool TovalundViewMouseActionNoteDblClk::CanStartDoubleClick(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                            uint32_t /*keyFlags*/) {
    if (GetAppState().Tool != CommandId::ToolPen || !hit.hit || !hit.object) {
        return false;
    }
    switch (hit.kind) {
    case CHART_HIT_TIMELINE:
    case CHART_HIT_NOTE_SPEED:
    case CHART_HIT_BPM:
    case CHART_HIT_BEAT:
        return true;
    // Every event marker qualifies. A note qualifies only if it is an AIR-CRUSH begin or end, a
    // standing long note's end, or a SLIDE or AIR-SLIDE relay or control point.
    case CHART_HIT_NOTE: {
        const ChuniNotePtr note = HitNote(hit);
        if (!note) {
            return false;
        }
        const int32_t a = note->longAttribute;
        return (note->kind == NoteKind::AIRCRUSH && (a == LongAttribute::BG || a == LongAttribute::EN)) ||
               (IsStandingLongKind(note->kind) && IsEndAttribute(a)) ||
               (IsLineKind(note->kind) && IsRelayOrControl(a));
    }
    default:
        return false;
    }
}

bool TovalundViewMouseActionNoteDblClk::PressDoubleClick(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    armed = true;
    return false;
}

void TovalundViewMouseActionNoteDblClk::AfterStart() {
    // Without a preceding double-click press, AfterStart does nothing.
    if (!armed) {
        return;
    }
    if (hit.kind == CHART_HIT_NOTE) {
        ToggleNote();
    } else {
        EditEvent();
    }
}

void TovalundViewMouseActionNoteDblClk::ToggleNote() {
    CTovalundDoc& doc = view->GetDocument();
    const ChuniNotePtr note = HitNote(hit);
    doc.undoBuffer->BeginGroup();
    const int32_t a = note->longAttribute;
    // An AIR-CRUSH begin switches between interval 0 and the current snap. An AIR-CRUSH end
    // switches its begin between kCrushIntervalHeadOnly and the snap, and does nothing if the
    // begin is gone.
    if (note->kind == NoteKind::AIRCRUSH && a == LongAttribute::BG) {
        doc.SetNoteInterval(note, note->crushInterval != 0 ? 0 : CurrentSnap());
    } else if (note->kind == NoteKind::AIRCRUSH && a == LongAttribute::EN) {
        if (const ChuniNotePtr begin = note->parent.lock()) {
            doc.SetNoteInterval(begin, begin->crushInterval == kCrushIntervalHeadOnly
                                           ? CurrentSnap()
                                           : kCrushIntervalHeadOnly);
        }
    } else if (IsEndAttribute(a)) {
        // EN becomes EX and any other end attribute becomes EN; on lines, ST becomes LC and
        // anything else becomes ST.
        doc.SetNoteLongAttribute(note, a == LongAttribute::EN ? LongAttribute::EX : LongAttribute::EN);
    } else {
        doc.SetNoteLongAttribute(note, a == LongAttribute::ST ? LongAttribute::LC : LongAttribute::ST);
    }
    view->Host().Invalidate();
    // The gesture's own group is committed at the button-up.
    doc.CommitUndoGroup();
}

void TovalundViewMouseActionNoteDblClk::EditEvent() {
    // The view and the hit are kept as locals so that nothing after EndMouseAction reads the
    // gesture's members.
    CTovalundView* v = view;
    const ChartHitInfo start = hit;
    // A dialog runs its own event loop and takes the mouse: the gesture ends first, with its (empty)
    // group, so that no edit made meanwhile can fall into it.
    v->EndMouseAction(0, ClientPoint{});
    CTovalundDoc& doc = v->GetDocument();
    IValueDialogs* dialogs = doc.Services().valueDialogs;
    if (dialogs == nullptr) {
        return;
    }
    // Each edit gets its own undo group, and the views are told of a chart edit only when the
    // group holds changes.
    auto apply = [&](auto&& edit) {
        doc.undoBuffer->BeginGroup();
        edit();
        if (doc.undoBuffer->HasPendingChanges()) {
            doc.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
        }
        doc.CommitUndoGroup();
    };
    if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(start.object)) {
        // An empty answer from a dialog leaves the event unchanged.
        if (const auto speed = dialogs->AskTimelineSpeed(static_cast<float>(line->speed))) {
            // The setters take the event's tick (with its timeline, or the measure for a time
            // signature) rather than the object itself.
            apply([&] { doc.SetTimelineSpeed(line->tick, *speed, line->timeline); });
        }
    } else if (auto noteSpeed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(start.object)) {
        if (const auto speed = dialogs->AskNoteSpeed(static_cast<float>(noteSpeed->speed))) {
            apply([&] { doc.SetNoteSpeedModifier(noteSpeed->tick, *speed); });
        }
    } else if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(start.object)) {
        if (const auto value = dialogs->AskBpm(static_cast<float>(bpm->bpm))) {
            apply([&] { doc.SetBpmChange(bpm->tick, *value); });
        }
    } else if (auto beat = std::dynamic_pointer_cast<ChuniChartEventBeatChange>(start.object)) {
        if (const auto value = dialogs->AskBeat(IValueDialogs::Beat{beat->numerator, beat->denominator})) {
            apply([&] { doc.SetBeatChange(beat->measure, value->numerator, value->denominator); });
        }
    }
}
