#pragma once

#include "chart/ChuniChart.h"

// Base of the chart readers: each is made for one input and fills a fresh chart.
class ChuniChartParser {
public:
    virtual ~ChuniChartParser() = default;
    // Reads the input into `chart` (only the header fields when `headerOnly`). False for an empty chart
    // pointer or input that cannot be used at all.
    virtual bool Parse(const ChuniChartPtr& chart, bool headerOnly) = 0;
    // What the last successful Parse left out for values that no chart file keeps or that mean nothing
    // (`ChuniChart::FinishAfterRead`).
    const ChartReadLosses& Losses() const { return losses_; }

protected:
    ChartReadLosses losses_;
};

// Base of the chart writers: each is made for one chart and writes it to a stream its caller gives.
class ChuniChartExporter {
public:
    explicit ChuniChartExporter(ChuniChartPtr chart) : chart_(std::move(chart)) {}
    virtual ~ChuniChartExporter() = default;

protected:
    ChuniChartPtr chart_;
};
