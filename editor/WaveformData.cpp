/*
 * Fills a waveform record from decoded music and builds the text of the tempo analysis's result
 * box.
 */
#include "editor/WaveformData.h"

#include "base/NumberText.h"

#include <utility>

void WaveformData::Assign(std::shared_ptr<const DecodedMusic> decoded, std::filesystem::path file) {
    Clear();
    if (!decoded || decoded->samples.empty() || decoded->sampleRate <= 0) {
        return;
    }
    // The rate is halved as an integer before it becomes a float, so an odd rate of 44101 gives
    // 22050.0.
    halfRate = static_cast<float>(decoded->sampleRate / 2);
    length = decoded->samples.size() * 2;
    music = std::move(decoded);
    source = std::move(file);
}

std::u16string FormatBpmAnalysis(const std::vector<int32_t>& bpms) {
    std::u16string text = u"BPM 自動解析結果\n";
    // Five proposals still give only four lines, ranked #1 to #4.
    for (size_t i = 0; i < bpms.size() && i < 4; ++i) {
        text += u'#';
        text += FormatIntW(static_cast<int64_t>(i) + 1);
        text += u": ";
        text += FormatIntW(bpms[i]);
        text += u'\n';
    }
    return text;
}
