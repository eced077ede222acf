#include "chart/ChuniChartTvcf.h"
#include "chart/ChuniChartTvcfNames.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Builds the text in ASCII (every byte the writer emits is ASCII) and widens it at the end.
class TvcfWriter {
public:
    void Text(std::string_view text) { out_.append(text); }
    void Char(char c) { out_.push_back(c); }
    void Tab() { out_.push_back('\t'); }
    void EndLine() { out_.push_back('\n'); }

    void Int(int64_t value) {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    // Fixed notation with five decimals, the way a stream in fixed mode with precision 5 writes it. A
    // finite value that five decimals would change (a tempo of 123.456789, or a float's digits) is written
    // in the shortest fixed notation that reads back as the same value: what is copied is what is pasted.
    void Fixed5(double value) {
        char buffer[400];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 5);
        if (result.ec != std::errc()) {
            out_.append("0.00000");
            return;
        }
        double back = 0.0;
        std::from_chars(buffer, result.ptr, back);
        if (back == value || !std::isfinite(value)) {
            out_.append(buffer, result.ptr);
            return;
        }
        const auto exact = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        out_.append(buffer, exact.ec == std::errc() ? exact.ptr : result.ptr);
    }

    std::string& Bytes() { return out_; }

private:
    std::string out_;
};

template <size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int32_t code) {
    return code >= 0 && static_cast<size_t>(code) < N ? names[static_cast<size_t>(code)] : names[0];
}

void WriteNoteLine(TvcfWriter& w, const ChuniNote& note, size_t depth) {
    for (size_t i = 0; i < depth; ++i) {
        w.Char('.');
    }
    w.Char(NoteKind::IsValid(note.kind) ? kTvcfKindLetters[static_cast<size_t>(note.kind)] : '?');
    w.Tab();
    w.Text(NameOf(kTvcfLongAttributeNames, note.longAttribute));
    w.Tab();
    w.Text(NameOf(kTvcfDirectionNames, note.direction));
    w.Tab();
    w.Text(NameOf(kTvcfExtraFlagNames, note.extraFlag));
    w.Tab();
    w.Int(note.tick);
    w.Tab();
    w.Int(note.x);
    w.Tab();
    w.Int(note.width);
    w.Tab();
    w.Fixed5(note.height / 10.0);
    w.Tab();
    w.Int(note.timeline);
    w.Tab();
    w.Int(note.crushColour);
    w.Tab();
    w.Int(note.crushInterval);
    w.EndLine();
}

} // namespace

bool ChuniChartTvxcExporter::Export(std::u16string& text) {
    text.clear();
    if (!chart_) {
        return false;
    }
    const ChuniChart& chart = *chart_;
    TvcfWriter w;
    w.Bytes().reserve(256 + chart.notes.size() * 48);
    w.Text("TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\n");

    for (const auto& e : chart.beatEvents) {
        if (e->measure < 0) {
            continue;
        }
        w.Text("BEAT\t");
        w.Int(e->measure);
        w.Tab();
        w.Int(e->numerator);
        w.Tab();
        w.Int(e->denominator);
        w.EndLine();
    }
    for (const auto& e : chart.bpmEvents) {
        w.Text("BPM\t");
        w.Int(e->tick);
        w.Tab();
        w.Fixed5(e->bpm);
        w.EndLine();
    }
    for (const auto& e : chart.timelineEvents) {
        w.Text("TIL\t");
        w.Int(e->timeline);
        w.Tab();
        w.Int(e->tick);
        w.Tab();
        w.Fixed5(e->speed);
        w.EndLine();
    }
    for (const auto& e : chart.noteSpeedEvents) {
        w.Text("SPDMOD\t");
        w.Int(e->tick);
        w.Tab();
        w.Fixed5(e->speed);
        w.EndLine();
    }

    w.Text("BEGIN\tNOTES\n");
    // Pre-order with an explicit stack of (list, next index), so that a deep tree cannot exhaust the call
    // stack; the stack's size is the depth of the notes in the list on top.
    std::vector<std::pair<const ChuniNoteList*, size_t>> stack{{&chart.notes, 0}};
    while (!stack.empty()) {
        auto& [list, index] = stack.back();
        if (index >= list->size()) {
            stack.pop_back();
            continue;
        }
        const ChuniNote& note = *(*list)[index++];
        WriteNoteLine(w, note, stack.size() - 1);
        if (!note.children.empty()) {
            stack.emplace_back(&note.children, 0);
        }
    }

    const std::string& ascii = w.Bytes();
    text.resize(ascii.size());
    for (size_t i = 0; i < ascii.size(); ++i) {
        text[i] = static_cast<unsigned char>(ascii[i]);
    }
    return true;
}
