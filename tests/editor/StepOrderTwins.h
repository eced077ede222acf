#pragma once

// Two documents given the same random edits through the document's own edit operations, each in its own
// undo group, with Undo and Redo steps between them: the first document steps as the editor does (the
// caller says how: the undo command, or the plug-in's Undo and Redo), its twin steps with the pass that puts
// the whole chart back in order after every step (pieces of every marked long note, every event list,
// every curve). After every step both charts must be the same, roots, pieces and events in their order,
// curve caches and re-sort marks included.

#include "editor/CTovalundDoc.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The chart in the lists' own order, with each note's re-sort mark and curve samples.
inline std::string OrderedPicture(const ChuniChart& chart) {
    return DumpChart(chart, {.listOrder = true, .workState = true});
}

class StepOrderTwins {
public:
    // How the first document takes a step: true when one was taken.
    using Stepper = std::function<bool(CTovalundDoc&, bool undo)>;

    StepOrderTwins() : doc(fakes.Services()), twin(twinFakes.Services()) {
        doc.NewDocument();
        twin.NewDocument();
    }

    // The twin's step: the records, then the pass over the whole chart.
    bool TwinStep(bool undo) {
        WholeChartOrder pass(twin);
        return undo ? twin.undoBuffer->UndoStep(&pass) : twin.undoBuffer->RedoStep(&pass);
    }

    // One random run of `operations` edits and steps; false (with `fault` set) at the first difference.
    bool Run(std::mt19937& random, int operations, const Stepper& step) {
        random_ = &random;
        for (int op = 0; op < operations; ++op) {
            const uint32_t what = Draw(10);
            std::string label;
            if (what < 6) {
                const uint32_t edits = 1 + Draw(3);
                label = "edit group";
                doc.undoBuffer->BeginGroup();
                twin.undoBuffer->BeginGroup();
                for (uint32_t e = 0; e < edits; ++e) {
                    const Edit edit = PlanEdit();
                    label += " " + edit.name;
                    edit.apply(doc);
                    edit.apply(twin);
                }
                doc.CommitUndoGroup();
                twin.CommitUndoGroup();
            } else {
                const bool undo = what < 8 || Draw(2) == 0;
                const uint32_t steps = 1 + Draw(4);
                for (uint32_t s = 0; s < steps; ++s) {
                    const bool took = step(doc, undo);
                    const bool twinTook = TwinStep(undo);
                    label = undo ? "undo" : "redo";
                    if (took != twinTook) {
                        fault = label + " was taken by one document only";
                        return false;
                    }
                    if (!Same(label)) {
                        return false;
                    }
                }
                continue;
            }
            if (!Same(label)) {
                return false;
            }
        }
        return true;
    }

    std::string fault;
    FakeServices fakes;
    FakeServices twinFakes;
    CTovalundDoc doc;
    CTovalundDoc twin;

private:
    class WholeChartOrder final : public UndoBuffer::StepFollowUp {
    public:
        explicit WholeChartOrder(CTovalundDoc& d) : doc_(d) {}
        bool After(const UndoGroup&, bool, bool) override {
            doc_.RestoreChartOrder();
            return true;
        }

    private:
        CTovalundDoc& doc_;
    };

    // An edit chosen on the first document, made on either by the same positions.
    struct Edit {
        std::string name;
        std::function<void(CTovalundDoc&)> apply;
    };

    uint32_t Draw(uint32_t n) { return static_cast<uint32_t>((*random_)() % n); }
    int32_t Tick() { return static_cast<int32_t>(Draw(64)) * 120; }

    // The notes in pre-order, roots in list order.
    static std::vector<ChuniNotePtr> Notes(const CTovalundDoc& d) {
        std::vector<ChuniNotePtr> all;
        ForEachNoteRecursive(d.chart->notes, [&all](const ChuniNotePtr& n) { all.push_back(n); });
        return all;
    }
    static ChuniNotePtr NoteAt(const CTovalundDoc& d, size_t at) {
        const auto all = Notes(d);
        return at < all.size() ? all[at] : nullptr;
    }
    static ChuniNotePtr RootAt(const CTovalundDoc& d, size_t at) {
        return at < d.chart->notes.size() ? d.chart->notes[at] : nullptr;
    }

    Edit PlanEdit() {
        const size_t notes = Notes(doc).size();
        const size_t roots = doc.chart->notes.size();
        const uint32_t kind = notes == 0 ? Draw(3) : Draw(17);
        const int32_t lane = static_cast<int32_t>(Draw(14));
        const int32_t width = 1 + static_cast<int32_t>(Draw(4));
        const int32_t tick = Tick();
        const size_t noteAt = notes == 0 ? 0 : Draw(static_cast<uint32_t>(notes));
        const size_t rootAt = roots == 0 ? 0 : Draw(static_cast<uint32_t>(roots));
        const uint32_t value = Draw(4);
        constexpr int32_t same = NOTE_VALUE_UNCHANGED;
        switch (kind) {
        case 0: {
            const int32_t k = value == 0 ? NoteKind::ExTAP : NoteKind::TAP;
            return {"tap",
                    [=](CTovalundDoc& d) { d.InsertNote(k, 0, 0, 0, lane, width, tick, 0, 0, nullptr); }};
        }
        case 1:
            return {"hold", [=](CTovalundDoc& d) {
                        d.InsertNote(NoteKind::HOLD, LongAttribute::BG, 0, 0, lane, width, tick, 0,
                                     240 + static_cast<int32_t>(value) * 120, nullptr);
                    }};
        case 2: {
            std::vector<SlideElement> points;
            const uint32_t count = 2 + value;
            for (uint32_t i = 0; i < count; ++i) {
                points.push_back({static_cast<int32_t>((lane + 3 * static_cast<int32_t>(i)) % 14), width,
                                  static_cast<int32_t>(i) * 120 + (i == 1 ? 0 : 60)});
            }
            return {"slide", [=](CTovalundDoc& d) { d.InsertSlide(points, 0, tick); }};
        }
        case 3:
            return {"air", [=](CTovalundDoc& d) {
                        if (ChuniNotePtr on = RootAt(d, rootAt)) {
                            d.InsertNote(NoteKind::AIR, 0, NoteDirection::U, 0, 0, 1, 0, 0, 0, on);
                        }
                    }};
        case 4:
            return {"relay", [=](CTovalundDoc& d) {
                        ChuniNotePtr on = RootAt(d, rootAt);
                        if (on && !on->children.empty()) {
                            d.InsertNote(on->kind, LongAttribute::ST, 0, 0, lane, width,
                                         on->tick + 1 + static_cast<int32_t>(value) * 37, 0, 0, on);
                        }
                    }};
        case 5:
        case 6:
            return {"delete", [=](CTovalundDoc& d) {
                        if (ChuniNotePtr n = NoteAt(d, noteAt)) {
                            d.DeleteObjects({n});
                        }
                    }};
        case 7:
        case 8:
        case 9:
            return {"move", [=](CTovalundDoc& d) {
                        if (ChuniNotePtr n = NoteAt(d, noteAt)) {
                            d.MoveNote(n, lane, n->tick + (static_cast<int32_t>(value) - 2) * 90, same, same,
                                       value % 2 == 0);
                        }
                    }};
        case 10:
            return {"values", [=](CTovalundDoc& d) {
                        ChuniNotePtr n = NoteAt(d, noteAt);
                        if (!n) {
                            return;
                        }
                        switch (value) {
                        case 0:
                            d.SetNoteDirection(n, lane % 4);
                            break;
                        case 1:
                            // A relay of a SLIDE becomes a control point, or back: the curve changes.
                            if (n->kind == NoteKind::SLIDE && n->parent.lock()) {
                                d.SetNoteLongAttribute(n, n->longAttribute == LongAttribute::CC
                                                              ? LongAttribute::ST
                                                              : LongAttribute::CC);
                            }
                            break;
                        case 2:
                            d.SetNoteExtra(n, lane % 2);
                            break;
                        default:
                            d.SetNoteTimeline(n, lane % 2);
                            break;
                        }
                    }};
        case 11:
            return {"mirror", [=](CTovalundDoc& d) {
                        // As the view's command does: the mirror, then the note's curves.
                        if (ChuniNotePtr n = RootAt(d, rootAt)) {
                            d.MirrorNote(n);
                            ChuniChart::UpdateCurveCache(ChuniNoteList{n});
                        }
                    }};
        case 12:
            return {"bpm", [=](CTovalundDoc& d) { d.SetBpmChange(tick * 4, 100.0 + lane); }};
        case 13:
            return {"speeds", [=](CTovalundDoc& d) {
                        d.SetTimelineSpeed(tick * 4, 0.5 + lane, 0);
                        d.SetNoteSpeedModifier(tick * 2, 1.0 + width);
                    }};
        case 14:
            // An event moved past others: its list is out of order until it is sorted.
            return {"move event", [=](CTovalundDoc& d) {
                        const auto& list = d.chart->bpmEvents;
                        if (!list.empty()) {
                            const auto e = list[rootAt % list.size()];
                            d.ModifyBpmChange(e, tick * 8 + 1, e->bpm);
                        }
                    }};
        case 15:
            // Flipped front to back, the pieces are put in their new order unrecorded: undo leaves them out
            // of order until they are sorted.
            return {"flip", [=](CTovalundDoc& d) {
                        if (ChuniNotePtr n = RootAt(d, rootAt)) {
                            d.FlipNotesInTime({n}, n->tick,
                                              n->tick + 240 + static_cast<int32_t>(value) * 240);
                        }
                    }};
        default:
            return {"delete event", [=](CTovalundDoc& d) {
                        EventsByKind events;
                        const auto& list = d.chart->bpmEvents;
                        if (list.size() > 1) {
                            events.bpmEvents.push_back(list[1 + rootAt % (list.size() - 1)]);
                        }
                        if (!d.chart->beatEvents.empty() && value == 0) {
                            d.SetBeatChange(lane, 3, 4);
                        }
                        d.DeleteEvent(events);
                    }};
        }
    }

    bool Same(const std::string& label) {
        const std::string mine = OrderedPicture(*doc.chart);
        const std::string theirs = OrderedPicture(*twin.chart);
        if (mine == theirs) {
            return true;
        }
        fault = "after " + label + " the chart is not what the pass over the whole chart gives:\n" + mine +
                "against\n" + theirs;
        return false;
    }

    std::mt19937* random_ = nullptr;
};
