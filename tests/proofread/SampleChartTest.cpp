#include "chart/ChuniChartTvxc.h"
#include "proofread/ChuniChartProofreadFilterInvalidLong.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"
#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/NoteTreeRules.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace {

const std::filesystem::path kSample = std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc";

ChuniChartPtr ReadSample(std::string& bytes) {
    bytes = TempDir::Read(kSample);
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(bytes);
    EXPECT_TRUE(parser.Parse(chart, false));
    return chart;
}

// A regeneration check only: the bundled file is what tools/make_sample_chart makes today. It says nothing
// about whether the bytes are right, since both come from the same writer; the writer's byte-by-byte
// fixtures (tests/chart/TvxcFormatTest.cpp) guard that.
TEST(SampleChartRegeneration, TheBundledFileIsWhatItsProgramMakes) {
    TempDir dir;
    const auto made = dir / "sample.tvxc";
    const auto run = RunProgram(MAKE_SAMPLE_CHART_PATH, {made.string()}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ToHex(TempDir::Read(made)), ToHex(TempDir::Read(kSample)))
        << "data/sample.tvxc is stale: remake it with make_sample_chart";
}

// What the sample is for: every kind and shape, clean for export, and read and written back unchanged.
TEST(SampleChart, HoldsEveryKindAndShapeAndPassesTheChecks) {
    std::string bytes;
    const auto chart = ReadSample(bytes);
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");

    // Every kind, and every role of each long-note kind that the editor makes.
    std::set<std::pair<int32_t, int32_t>> shapes;
    ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr& n) {
        shapes.insert({n->kind, n->longAttribute});
    });
    for (int32_t kind = NoteKind::First; kind <= NoteKind::Last; ++kind) {
        EXPECT_TRUE(
            std::any_of(shapes.begin(), shapes.end(), [kind](const auto& s) { return s.first == kind; }))
            << "kind " << kind;
    }
    const std::pair<int32_t, int32_t> roles[] = {
        {NoteKind::HOLD, LongAttribute::ST},     {NoteKind::HOLD, LongAttribute::EN},
        {NoteKind::SLIDE, LongAttribute::ST},    {NoteKind::SLIDE, LongAttribute::LC},
        {NoteKind::SLIDE, LongAttribute::CC},    {NoteKind::SLIDE, LongAttribute::EN},
        {NoteKind::AIRHOLD, LongAttribute::ST},  {NoteKind::AIRHOLD, LongAttribute::EN},
        {NoteKind::AIRHOLD, LongAttribute::EX},  {NoteKind::AIRSLIDE, LongAttribute::ST},
        {NoteKind::AIRSLIDE, LongAttribute::LC}, {NoteKind::AIRSLIDE, LongAttribute::CC},
        {NoteKind::AIRSLIDE, LongAttribute::EN}, {NoteKind::AIRSLIDE, LongAttribute::EX},
        {NoteKind::AIRCRUSH, LongAttribute::ST}, {NoteKind::AIRCRUSH, LongAttribute::CC},
        {NoteKind::AIRCRUSH, LongAttribute::EN},
    };
    for (const auto& role : roles) {
        EXPECT_TRUE(shapes.contains(role)) << role.first << "/" << role.second;
    }
    bool headOnlyCrush = false;
    for (const auto& n : chart->notes) {
        headOnlyCrush =
            headOnlyCrush || (n->kind == NoteKind::AIRCRUSH && n->crushInterval == kCrushIntervalHeadOnly);
    }
    EXPECT_TRUE(headOnlyCrush);

    // A tempo change and a signature change; 32 measures.
    EXPECT_GE(chart->bpmEvents.size(), 2u);
    EXPECT_GE(chart->beatEvents.size(), 2u);
    EXPECT_EQ(chart->TickToMeasure(chart->lastTick), 31);

    // It passes the checks that guard an export to the simulator.
    ProofreadFindingList findings;
    ChuniChartProofreadFilterNoteWidthRivelka(chart).Check(findings);
    ChuniChartProofreadFilterInvalidLong(chart).Check(findings);
    ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
    EXPECT_TRUE(findings.empty()) << findings.size() << " findings, first code " << findings[0].code;

    // And it is written back byte for byte.
    std::ostringstream out;
    ChuniChartTvxcExporterV2 exporter(chart);
    ASSERT_TRUE(exporter.Export(out));
    EXPECT_EQ(out.str(), bytes);
}

} // namespace
