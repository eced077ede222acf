#pragma once

// Checks shared by the fuzz targets: a failed check prints what broke and aborts, which libFuzzer
// reports as a finding with the input that caused it.

#include "chart/ChartTreeRules.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartTvxc.h"
#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadRuleFactory.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

inline const char* gFuzzTarget = "fuzz";

inline void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", gFuzzTarget, what);
        std::abort();
    }
}

inline void RequireRules(const ChuniChart& chart, const char* when) {
    const std::string broken = FindNoteTreeViolation(chart);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s: tree rule broken %s: %s\n", gFuzzTarget, when, broken.c_str());
        std::abort();
    }
}

inline size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

// Writes the chart as simulator chart text, with writer flags that vary with `variant` so that every
// writer path is taken, and reads it back: the text must read and keep the rules, and the notes that do
// not come back must be the ones the writer counted as left out.
inline void RequireRvcRoundTrip(const ChuniChartPtr& chart, size_t variant) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string written;
    Require(exporter.Export(written, variant % 2 == 1, variant % 3 == 0,
                            ChuniChartRvcExporter::kEditorCreatorLine, variant % 5 != 0),
            "export failed");
    auto back = ChuniChart::Create();
    ChuniChartRvcParser again(written);
    Require(again.Parse(back, false), "parse of written text failed");
    RequireRules(*back, "after writing and reading again");
    Require(CountNotes(chart->notes) - CountNotes(back->notes) == exporter.NotesLeftOut(),
            "the notes that do not read back are not the ones counted as left out");
}

// A fingerprint of every note's values and place in its tree, in pre-order.
inline uint64_t NoteFingerprint(const ChuniNoteList& notes) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](int64_t v) {
        hash ^= static_cast<uint64_t>(v);
        hash *= 1099511628211ull;
    };
    ForEachNoteRecursive(notes, [&](const ChuniNotePtr& n) {
        for (int64_t v :
             {int64_t{n->noteId}, int64_t{n->kind}, int64_t{n->longAttribute}, int64_t{n->direction},
              int64_t{n->extraFlag}, int64_t{n->crushColour}, int64_t{n->x}, int64_t{n->width},
              int64_t{n->height}, int64_t{n->tick}, int64_t{n->timeline}, int64_t{n->crushInterval},
              static_cast<int64_t>(n->children.size())}) {
            mix(v);
        }
    });
    return hash;
}

// Runs every proofreading rule on the chart, with its own header flags and with those that open the
// Ex long-note paths: no rule may change the chart, and every finding names a note and a known code.
inline void RequireProofreadRules(const ChuniChartPtr& chart) {
    const uint64_t before = NoteFingerprint(chart->notes);
    const size_t roots = chart->notes.size();
    const auto header = chart->header;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            chart->header.exLong = !header.exLong;
            chart->header.exVersion = 0;
        }
        for (int32_t id : kProofreadRuleIds) {
            ProofreadFindingList findings;
            auto rule = MakeProofreadRule(id, chart);
            Require(rule != nullptr, "a rule id without a rule");
            rule->Check(findings);
            for (const auto& f : findings) {
                Require(dynamic_cast<const ChuniNote*>(f.object.get()) != nullptr,
                        "a finding without a note");
                Require(ProofreadFindingMessageId(f.code) != 0, "a finding code without a message");
            }
        }
    }
    chart->header.exLong = header.exLong;
    chart->header.exVersion = header.exVersion;
    Require(chart->notes.size() == roots && NoteFingerprint(chart->notes) == before,
            "a rule changed the chart");
}

// The chart as simulator chart text, for comparing two reads.
inline std::u16string RvcTextOf(const ChuniChartPtr& chart) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    Require(exporter.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine, true),
            "export failed");
    return text;
}

// A text reader fed the converted text and the same reader fed the UTF-8 bytes line by line must read
// the same chart.
template <class Parser>
void RequireSameReadFromBytes(const ChuniChartPtr& fromText, std::string_view bytes, bool headerOnly) {
    auto fromBytes = ChuniChart::Create();
    Parser parser(bytes);
    Require(parser.Parse(fromBytes, headerOnly), "parse of the bytes failed");
    Require(RvcTextOf(fromBytes) == RvcTextOf(fromText) && fromBytes->notes.size() == fromText->notes.size(),
            "the bytes read otherwise than their text");
}

// A chart a reader gave, saved to the native file and read again: nothing is left out or held the second
// time, and every note comes back (the reader left out and held what a chart file does not keep, and
// counted it, the first time). Returns the chart read again.
inline ChuniChartPtr RequireNothingLostOnReopen(const ChuniChartPtr& chart) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 writer(chart);
    Require(writer.Export(out), "the file writer failed");
    const std::string file = out.str();
    auto again = ChuniChart::Create();
    ChuniChartTvxcParserV2 reader(file);
    Require(reader.Parse(again, false), "the file writer's output does not read back");
    Require(reader.Losses() == ChartReadLosses{}, "a saved chart loses notes or values when read again");
    Require(CountNotes(again->notes) == CountNotes(chart->notes),
            "a saved chart reads back with other notes");
    return again;
}
