/*
 * Turns a chart's findings into text rows for the findings pane and maps a row back to its note.
 * BuildProofreadPaneRows formats each note finding with its measure position, the kind label from
 * LongLabel and a message cached per code. ProofreadPaneModel keeps the rows of its bound document
 * until Rebuild runs again. NoteOfRow checks the row, the finding and the note's reachability
 * through IsNoteInChart before it hands the note out.
 */
#include "editor/ProofreadPaneModel.h"

#include "base/TextHelpers.h"
#include "editor/CTovalundDoc.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace {

std::u16string Number(int64_t value) {
    // Twenty-four chars hold any int64 in decimal (at most twenty digits and a sign), so the
    // conversion cannot run short, and its error code is ignored.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::u16string(buffer, end);
}

const char16_t* LongLabel(int32_t role, std::initializer_list<std::pair<int32_t, const char16_t*>> labels,
                          const char16_t* other) {
    for (const auto& [r, label] : labels) {
        if (r == role) {
            return label;
        }
    }
    return other;
}

} // namespace

std::u16string ProofreadKindLabel(int32_t kind, int32_t role) {
    switch (kind) {
    case NoteKind::TAP:
        return u"TAP";
    case NoteKind::ExTAP:
        return u"ExTAP";
    case NoteKind::FLICK:
        return u"FLICK";
    case NoteKind::DAMAGE:
        return u"DAMAGE";
    case NoteKind::HOLD:
        return LongLabel(role, {{LongAttribute::BG, u"HOLD BGN"}, {LongAttribute::EN, u"HOLD END"}},
                         u"HOLD ???");
    case NoteKind::SLIDE:
        return LongLabel(role,
                         {{LongAttribute::BG, u"SLIDE BGN"},
                          {LongAttribute::ST, u"SLIDE STP"},
                          {LongAttribute::LC, u"SLIDE CTR"},
                          {LongAttribute::CC, u"SLIDE CRV"},
                          {LongAttribute::EN, u"SLIDE END"}},
                         u"SLIDE ???");
    case NoteKind::AIR:
        return u"AIR";
    case NoteKind::AIRHOLD:
        // EN and EX share one end label here, as they do for AIRSLIDE.
        return LongLabel(role,
                         {{LongAttribute::BG, u"A-HOLD BGN"},
                          {LongAttribute::ST, u"A-HOLD ACT"},
                          {LongAttribute::EN, u"A-HOLD END"},
                          {LongAttribute::EX, u"A-HOLD END"}},
                         u"A-HOLD ???");
    case NoteKind::AIRSLIDE:
        return LongLabel(role,
                         {{LongAttribute::BG, u"A-SLIDE BGN"},
                          {LongAttribute::ST, u"A-SLIDE ACT"},
                          {LongAttribute::LC, u"A-SLIDE CTR"},
                          {LongAttribute::EN, u"A-SLIDE END"},
                          {LongAttribute::EX, u"A-SLIDE END"}},
                         u"A-SLIDE ???");
    case NoteKind::AIRCRUSH:
        return LongLabel(role,
                         {{LongAttribute::BG, u"A-CRUSH BGN"},
                          {LongAttribute::ST, u"A-CRUSH STP"},
                          {LongAttribute::LC, u"A-CRUSH ACT"},
                          {LongAttribute::EN, u"A-CRUSH END"}},
                         u"A-CRUSH ???");
    default:
        return u"???";
    }
}

std::u16string ProofreadFindingMessage(int32_t code, const ProofreadTextLookup& texts) {
    const uint32_t id = ProofreadFindingMessageId(code);
    // Id 0 means the code has no registered message.
    if (id == 0) {
        return kUnregisteredFindingText;
    }
    return texts ? texts(id) : std::u16string();
}

std::u16string MeasurePositionText(const ChuniChart& chart, int32_t tick) {
    const MeasurePosition at = chart.TickToMeasurePosition(tick);
    // The measure is widened before one is added, so the largest measure cannot overflow; measure
    // 0 with offset 240 gives "1' 240".
    return Number(int64_t{at.measure} + 1) + u"' " + Number(at.offset);
}

std::vector<ProofreadPaneRow> BuildProofreadPaneRows(const ChuniChart& chart,
                                                     const ProofreadFindingList& findings,
                                                     const ProofreadTextLookup& texts) {
    std::vector<ProofreadPaneRow> rows;
    if (findings.empty()) {
        // The row's finding stays kNoFinding, which NoteOfRow turns away through its bound check
        // on the finding index.
        ProofreadPaneRow row;
        row.message = texts ? texts(StringId::NoProblemsFound) : std::u16string();
        rows.push_back(std::move(row));
        return rows;
    }
    // One message per code, looked up once.
    std::vector<std::pair<int32_t, std::u16string>> messages;
    auto messageOf = [&](int32_t code) -> const std::u16string& {
        for (const auto& [c, text] : messages) {
            if (c == code) {
                return text;
            }
        }
        // The text is made once and appended; later findings with the same code reuse it.
        messages.emplace_back(code, ProofreadFindingMessage(code, texts));
        return messages.back().second;
    };
    rows.reserve(findings.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        const auto* note = dynamic_cast<const ChuniNote*>(findings[i].object.get());
        // Findings on anything but a note get no row, so row and finding indices part; row.finding
        // keeps the way back.
        if (note == nullptr) {
            continue;
        }
        ProofreadPaneRow row;
        row.position = MeasurePositionText(chart, note->tick);
        row.kind = ProofreadKindLabel(note->kind, note->longAttribute);
        row.x = Number(note->x);
        row.width = Number(note->width);
        row.message = messageOf(findings[i].code);
        row.finding = i;
        rows.push_back(std::move(row));
    }
    return rows;
}

bool IsNoteInChart(const ChuniChart& chart, const ChuniNote& note) {
    const ChuniNote* current = &note;
    // Charts hold far shallower trees than this bound, which only ends a walk round a loop of parent
    // links.
    for (int depth = 0; depth < kMaxNoteDepth * 4; ++depth) {
        const ChuniNotePtr parent = current->parent.lock();
        if (!parent) {
            // A note with no parent counts only if it stands in the root list.
            return std::any_of(chart.notes.begin(), chart.notes.end(),
                               [current](const ChuniNotePtr& root) { return root.get() == current; });
        }
        const bool held =
            std::any_of(parent->children.begin(), parent->children.end(),
                        [current](const ChuniNotePtr& child) { return child.get() == current; });
        // A parent link that the parent's child list no longer backs up means the note was taken
        // out.
        if (!held) {
            return false;
        }
        current = parent.get();
    }
    return false;
}

void ProofreadPaneModel::Rebuild() {
    rows_.clear();
    // Without a bound document or chart, the rows stay empty.
    if (bound_ != nullptr && bound_->chart) {
        rows_ = BuildProofreadPaneRows(*bound_->chart, bound_->findings, texts_);
    }
}

ChuniNotePtr ProofreadPaneModel::NoteOfRow(int64_t row) const {
    if (bound_ == nullptr || !bound_->chart || row < 0 || static_cast<uint64_t>(row) >= rows_.size()) {
        return nullptr;
    }
    const size_t finding = rows_[static_cast<size_t>(row)].finding;
    // The findings may have changed since the rows were built, so the index is checked again.
    if (finding >= bound_->findings.size()) {
        return nullptr;
    }
    auto note = std::dynamic_pointer_cast<ChuniNote>(bound_->findings[finding].object);
    // The note is handed out only while it can still be reached from the chart's roots, so a
    // deleted note leads nowhere.
    if (!note || !IsNoteInChart(*bound_->chart, *note)) {
        return nullptr;
    }
    return note;
}
