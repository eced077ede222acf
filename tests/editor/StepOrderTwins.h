#pragma once

// Two documents given the same random edits through the document's own edit operations, each in its own
// undo group, with Undo and Redo steps between them: the first document steps as the editor does (the
// caller says how: the undo command, or the plug-in's Undo and Redo), its twin steps with the pass that puts
// the whole chart back in order after every step (pieces of every marked long note, every event list,
// every curve). After every step both charts must be the same, roots, pieces and events in their order,
// curve caches and re-sort marks included.

#include "editor/CTovalundDoc.h"
#include "editor/ChartOrderAfterStep.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

// The chart in the lists' own order, with each note's re-sort mark and curve samples.
inline constexpr ChartDumpOptions kOrderedPicture{.listOrder = true, .workState = true};
inline std::string OrderedPicture(const ChuniChart& chart) {
    return DumpChart(chart, kOrderedPicture);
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
            if (what < 6) {
                const uint32_t edits = 1 + Draw(3);
                std::vector<Edit> planned;
                std::string label = "edit group";
                // Planned one after the other on the first document, as each finds it.
                if (!Group(label, [&](CTovalundDoc& d) {
                        for (uint32_t e = 0; e < edits; ++e) {
                            if (&d == &doc) {
                                planned.push_back(PlanEdit());
                                label += " " + planned.back().name;
                            }
                            planned[e].apply(d);
                        }
                    })) {
                    return false;
                }
                continue;
            }
            const bool undo = what < 8 || Draw(2) == 0;
            const uint32_t steps = 1 + Draw(4);
            for (uint32_t s = 0; s < steps; ++s) {
                if (!Step(step, undo)) {
                    return false;
                }
            }
        }
        return true;
    }

    // One edit group made the same way on both documents, the first document first; false (with `fault`
    // set) when the charts differ after it.
    bool Group(const std::string& label, const std::function<void(CTovalundDoc&)>& edit) {
        EditBoth(edit);
        return Same(label);
    }
    // The same, without comparing the charts: the edits and the commit are the same code on both.
    void EditBoth(const std::function<void(CTovalundDoc&)>& edit) {
        for (CTovalundDoc* d : {&doc, &twin}) {
            d->undoBuffer->BeginGroup();
            edit(*d);
            d->CommitUndoGroup();
        }
    }

    // One step on both documents; false (with `fault` set) when only one took it or the charts differ.
    bool Step(const Stepper& step, bool undo) {
        const std::string label = undo ? "undo" : "redo";
        if (step(doc, undo) != TwinStep(undo)) {
            fault = label + " was taken by one document only";
            return false;
        }
        return Same(label);
    }

    // Both charts filled with the same `total` notes or a few more, with no history: short notes, AIRs,
    // HOLDs, SLIDEs with two relays, and AIR-SLIDEs standing on a TAP.
    void Fill(size_t total) {
        for (CTovalundDoc* d : {&doc, &twin}) {
            std::mt19937 random(12345);
            ChuniChart& chart = *d->chart;
            size_t count = 0;
            auto make = [&](int32_t kind, int32_t attribute, int32_t tick, int32_t x) {
                auto n = MakeNote(kind, attribute, tick, x, 2);
                n->noteId = chart.DrawId();
                ++count;
                return n;
            };
            int32_t tick = 0;
            while (count < total) {
                tick += 30;
                const int32_t x = static_cast<int32_t>(random() % 12);
                const uint32_t shape = random() % 20;
                ChuniNotePtr root;
                if (shape < 12) {
                    root = make(NoteKind::TAP, 0, tick, x);
                } else if (shape < 14) {
                    root = make(NoteKind::TAP, 0, tick, x);
                    root->AddChild(make(NoteKind::AIR, 0, tick, x));
                } else if (shape < 16) {
                    root = make(NoteKind::HOLD, LongAttribute::BG, tick, x);
                    root->AddChild(make(NoteKind::HOLD, LongAttribute::EN, tick + 240, x));
                } else if (shape < 19) {
                    root = make(NoteKind::SLIDE, LongAttribute::BG, tick, x);
                    root->AddChild(make(NoteKind::SLIDE, LongAttribute::LC, tick + 80, (x + 2) % 12));
                    root->AddChild(make(NoteKind::SLIDE, LongAttribute::LC, tick + 160, (x + 3) % 12));
                    root->AddChild(make(NoteKind::SLIDE, LongAttribute::EN, tick + 240, (x + 4) % 12));
                } else {
                    root = make(NoteKind::TAP, 0, tick, x);
                    auto air = make(NoteKind::AIRSLIDE, LongAttribute::BG, tick, x);
                    air->AddChild(make(NoteKind::AIRSLIDE, LongAttribute::LC, tick + 60, x));
                    air->AddChild(make(NoteKind::AIRSLIDE, LongAttribute::LC, tick + 120, (x + 1) % 12));
                    air->AddChild(make(NoteKind::AIRSLIDE, LongAttribute::EX, tick + 240, (x + 2) % 12));
                    root->AddChild(air);
                }
                chart.AddNote(root);
            }
            ChuniChart::UpdateCurveCache(chart.notes);
        }
    }

    // Edits and steps on a chart filled with `total` notes that reach both ways of putting the chart in
    // order after a step: one-note steps and a step naming a share of the chart below the rule's (the pass
    // over what the step touched), a step naming most of the chart and one that empties it (the pass over
    // the whole chart); long notes whose pieces change order among them, in trees that steps take out and
    // put back. False (with `fault` set) at the first difference. `wholeChart` receives, for each step
    // taken, whether its pass goes over the whole chart by `StepOrderTakesWholeChart`.
    bool RunOnLargeChart(size_t total, const Stepper& step, std::vector<bool>& wholeChart) {
        Fill(total);
        auto steps = [&](std::initializer_list<bool> undos) {
            for (const bool undo : undos) {
                const auto& groups = doc.undoBuffer->Groups();
                const size_t at = groups.size() - doc.undoBuffer->UndoneCount() - (undo ? 1 : 0);
                const size_t records = at < groups.size() ? groups[at].actions.size() : 0;
                if (!Step(step, undo)) {
                    return false;
                }
                wholeChart.push_back(StepOrderTakesWholeChart(records, doc.chart->notes.size()));
            }
            return true;
        };
        // The first relay of the SLIDE at that root goes past the second: the pieces change order.
        auto swapRelays = [](CTovalundDoc& d, size_t rootAt) {
            const ChuniNotePtr root = RootAt(d, rootAt);
            if (root && root->kind == NoteKind::SLIDE && root->children.size() == 3) {
                const ChuniNotePtr relay = root->children[0];
                d.MoveNote(relay, relay->x, root->children[1]->tick + 7, NOTE_VALUE_UNCHANGED,
                           NOTE_VALUE_UNCHANGED, false);
            }
        };
        auto slideAt = [this](size_t from) {
            for (size_t at = from; at < doc.chart->notes.size(); ++at) {
                if (doc.chart->notes[at]->kind == NoteKind::SLIDE) {
                    return at;
                }
            }
            return size_t{0};
        };
        auto moveRoots = [](CTovalundDoc& d, const std::function<bool(size_t)>& which) {
            const ChuniNoteList roots = d.chart->notes;
            for (size_t at = 0; at < roots.size(); ++at) {
                if (which(at)) {
                    d.MoveNote(roots[at], (roots[at]->x + 1) % 12, roots[at]->tick + 1920,
                               NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, true);
                }
            }
        };
        auto deleteRoots = [](CTovalundDoc& d, const std::function<bool(size_t)>& which) {
            std::vector<std::shared_ptr<ChuniChartObject>> leaving;
            for (size_t at = 0; at < d.chart->notes.size(); ++at) {
                if (which(at)) {
                    leaving.push_back(d.chart->notes[at]);
                }
            }
            d.DeleteObjects(leaving);
        };
        // Places found on the first document before the edits, for both.
        const size_t middle = doc.chart->notes.size() / 2;
        const size_t slide = slideAt(middle);
        const size_t firstSlide = slideAt(0);
        const size_t earlySlide = slideAt(middle / 2);
        const int32_t tick = doc.chart->notes[middle]->tick + 15;
        EditBoth(
            [tick](CTovalundDoc& d) { d.InsertNote(NoteKind::TAP, 0, 0, 0, 14, 2, tick, 0, 0, nullptr); });
        if (!steps({true, false})) {
            return false;
        }
        EditBoth([&](CTovalundDoc& d) { swapRelays(d, slide); });
        if (!steps({true, false})) {
            return false;
        }
        // A sixteenth of the roots and their pieces, and the relays of some SLIDEs put out of order.
        EditBoth([&](CTovalundDoc& d) {
            moveRoots(d, [](size_t at) { return at % 16 == 0; });
            for (size_t at = firstSlide; at < d.chart->notes.size(); at += 97) {
                swapRelays(d, at);
            }
        });
        if (!steps({true, false})) {
            return false;
        }
        EditBoth([&](CTovalundDoc& d) {
            moveRoots(d, [](size_t at) { return at % 10 != 0; });
            swapRelays(d, earlySlide);
        });
        if (!steps({true, false})) {
            return false;
        }
        // A relay put past another and its SLIDE deleted with other roots: redo leaves the SLIDE's mark out
        // of the chart, undo puts it back.
        EditBoth([&](CTovalundDoc& d) {
            const ChuniNotePtr moved = RootAt(d, slide);
            swapRelays(d, slide);
            deleteRoots(d, [&](size_t at) { return at % 16 == 5 || RootAt(d, at) == moved; });
        });
        if (!steps({true, false, true, false})) {
            return false;
        }
        EditBoth([&](CTovalundDoc& d) { deleteRoots(d, [](size_t) { return true; }); });
        if (!steps({true, false, true})) {
            return false;
        }
        EditBoth(
            [tick](CTovalundDoc& d) { d.InsertNote(NoteKind::TAP, 0, 0, 0, 3, 2, tick + 1, 0, 0, nullptr); });
        return steps({true, true, true, false, false, false});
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
        if (SamePicture(*doc.chart, *twin.chart, kOrderedPicture)) {
            return true;
        }
        fault = "after " + label + " the chart is not what the pass over the whole chart gives:\n" +
                Apart(OrderedPicture(*doc.chart), OrderedPicture(*twin.chart));
        return false;
    }

    // Both pictures, or for large ones the lines around the first that differs.
    static std::string Apart(const std::string& mine, const std::string& theirs) {
        constexpr size_t kWhole = 20000;
        if (mine.size() + theirs.size() <= kWhole) {
            return mine + "against\n" + theirs;
        }
        const size_t differs =
            std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end()).first - mine.begin();
        auto around = [differs](const std::string& picture) {
            size_t from = differs;
            for (int lines = 0; from > 0 && lines < 4; --from) {
                lines += picture[from - 1] == '\n' ? 1 : 0;
            }
            return "... " + picture.substr(from, 1200) + " ...\n";
        };
        return around(mine) + "against\n" + around(theirs);
    }

    std::mt19937* random_ = nullptr;
};
