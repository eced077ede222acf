// Proofreading the 100,000-note benchmark chart: every rule in one run (the sixteen a full proofreading
// command can run, plus the width rule of the export gate), each rule on its own, the findings pane's
// rows for a run with many findings, and (where Qt is built) every rule followed by the real pane. The
// chart has EXLONG set so that every rule does its work.

#include "bench/BenchmarkChart.h"
#include "editor/ProofreadPaneModel.h"
#include "proofread/ProofreadRuleFactory.h"

#ifdef TOV_BENCH_PANE
#include "app/proofread/CPaneProofread.h"
#include "editor/CTovalundDoc.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QTreeView>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr size_t kNotes = 100000;

ChuniChartPtr ProofreadChart(bool twins) {
    auto chart = BuildBenchmarkChart(kNotes, {twins});
    chart->header.exLong = true;
    chart->header.exVersion = 0;
    return chart;
}

const ChuniChartPtr& Chart(bool twins) {
    static const ChuniChartPtr plain = ProofreadChart(false);
    static const ChuniChartPtr withTwins = ProofreadChart(true);
    return twins ? withTwins : plain;
}

size_t RunEveryRule(const ChuniChartPtr& chart, ProofreadFindingList& findings) {
    findings.clear();
    for (int32_t id : kProofreadRuleIds) {
        MakeProofreadRule(id, chart)->Check(findings);
    }
    return findings.size();
}

void BM_ProofreadEveryRule(benchmark::State& state) {
    const ChuniChartPtr& chart = Chart(state.range(0) != 0);
    ProofreadFindingList findings;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunEveryRule(chart, findings));
    }
    state.counters["findings"] = static_cast<double>(findings.size());
    state.counters["roots"] = static_cast<double>(chart->notes.size());
}
BENCHMARK(BM_ProofreadEveryRule)->ArgName("twins")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ProofreadOneRule(benchmark::State& state) {
    const ChuniChartPtr& chart = Chart(true);
    const auto id = static_cast<int32_t>(state.range(0));
    ProofreadFindingList findings;
    for (auto _ : state) {
        findings.clear();
        MakeProofreadRule(id, chart)->Check(findings);
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(findings.size());
}
BENCHMARK(BM_ProofreadOneRule)
    ->ArgName("rule")
    ->DenseRange(1, 4)
    ->DenseRange(6, 16)
    ->Arg(18)
    ->Arg(19)
    ->Unit(benchmark::kMillisecond);

// The pane's part after a run: the findings sorted by tick as the document sorts them, then one row of
// texts each. A run of every rule gives tens of thousands of findings (AIR-CRUSH lines 16 lanes wide break
// rule 1, and rule 11 forbids them).
void BM_ProofreadPaneRows(benchmark::State& state) {
    const ChuniChartPtr& chart = Chart(true);
    ProofreadFindingList all;
    RunEveryRule(chart, all);
    const ProofreadTextLookup texts = [](uint32_t) {
        return std::u16string(u"A message of the string table.");
    };
    size_t rows = 0;
    for (auto _ : state) {
        ProofreadFindingList findings = all;
        const ChuniChart& c = *chart;
        std::stable_sort(findings.begin(), findings.end(),
                         [&c](const ProofreadFinding& a, const ProofreadFinding& b) {
                             return c.GetObjectTick(a.object) < c.GetObjectTick(b.object);
                         });
        rows = BuildProofreadPaneRows(c, findings, texts).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ProofreadPaneRows)->Unit(benchmark::kMillisecond);

#ifdef TOV_BENCH_PANE
// The whole of what the user waits for: every rule over the chart, the findings sorted by tick as the
// document sorts them, then the real findings pane (offscreen, docked in a shown window) rebuilt and
// painted.
void BM_ProofreadEveryRuleAndThePane(benchmark::State& state) {
    if (QApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "bench_proofread";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    CTovalundDoc doc;
    doc.chart = Chart(true);
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("findings"), &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    window.setCentralWidget(new QWidget(&window));
    CPaneProofread pane([](uint32_t id) { return tov::JapaneseStringTable().Get(id); }, dock);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    pane.BindDocument(&doc);
    for (auto _ : state) {
        RunEveryRule(doc.chart, doc.findings);
        const ChuniChart& c = *doc.chart;
        std::stable_sort(doc.findings.begin(), doc.findings.end(),
                         [&c](const ProofreadFinding& a, const ProofreadFinding& b) {
                             return c.GetObjectTick(a.object) < c.GetObjectTick(b.object);
                         });
        pane.UpdateList();
        pane.List()->viewport()->repaint();
    }
    state.counters["findings"] = static_cast<double>(doc.findings.size());
    state.counters["rows"] = static_cast<double>(pane.Model().Rows().size());
    pane.BindDocument(nullptr);
}
BENCHMARK(BM_ProofreadEveryRuleAndThePane)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
