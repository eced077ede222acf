#include "plugin/PluginUndoActions.h"

#include "base/SafeMath.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>

void UndoActionTickShift::Shift(std::shared_ptr<ChuniChartObject> owner, int32_t& tick, int32_t delta) {
    const int32_t before = tick;
    tick = WrapAdd(tick, delta);
    entries_.push_back(Entry{std::move(owner), &tick, before, tick});
}

bool UndoActionTickShift::Undo(CTovalundDoc&) {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        *it->tick = it->before;
    }
    return true;
}

bool UndoActionTickShift::Redo(CTovalundDoc&) {
    for (const Entry& entry : entries_) {
        *entry.tick = entry.after;
    }
    return true;
}

void UndoActionRootOrder::Arrange(ChuniNoteList& roots, const ChuniNoteList& order) {
    std::unordered_map<const ChuniNote*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) {
        rank.emplace(order[i].get(), i);
    }
    std::vector<size_t> places;
    ChuniNoteList named;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (rank.count(roots[i].get()) != 0) {
            places.push_back(i);
            named.push_back(roots[i]);
        }
    }
    std::stable_sort(named.begin(), named.end(), [&rank](const ChuniNotePtr& a, const ChuniNotePtr& b) {
        return rank.at(a.get()) < rank.at(b.get());
    });
    for (size_t i = 0; i < places.size(); ++i) {
        roots[places[i]] = std::move(named[i]);
    }
}

bool UndoActionRootOrder::Undo(CTovalundDoc& doc) {
    if (when_ == When::OnUndo && doc.chart) {
        Arrange(doc.chart->notes, order_);
    }
    return true;
}

bool UndoActionRootOrder::Redo(CTovalundDoc& doc) {
    if (when_ == When::OnRedo && doc.chart) {
        Arrange(doc.chart->notes, order_);
    }
    return true;
}
