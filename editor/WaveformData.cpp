#include "editor/WaveformData.h"

#include "base/NumberText.h"

std::u16string FormatBpmAnalysis(const std::vector<int32_t>& bpms) {
    std::u16string text = u"BPM 自動解析結果\n";
    for (size_t i = 0; i < bpms.size() && i < 4; ++i) {
        text += u"#" + FormatIntW(static_cast<int64_t>(i) + 1) + u": " + FormatIntW(bpms[i]) + u"\n";
    }
    return text;
}
