/*
 * Implements each interface the document calls outward through, using in-memory fields: every
 * override appends its arguments to a vector or bumps a counter, and returns whatever a public
 * answer field was preset to. Tests set those answer fields before driving the document and read
 * the recorded fields afterwards. The proofread pane, waveform pane and sync dialog are reachable
 * only through the shell, and only while its mainWindow flag is true. FakeServices holds one of
 * each service and hands their addresses to an EditorServices, so it must outlive the document it
 * serves; EditorFixture declares it before the document for that reason.
 */
#pragma once

// Stand-ins for the subsystems above the document (shell, panes, simulator link, playback, decoding):
// each records what the document asked of it.

#include "base/TextHelpers.h"
#include "editor/CTovalundDoc.h"
#include "editor/CTovalundViewState.h"
#include "editor/EditorServices.h"
#include "proofread/ChuniChartProofreadFilter.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A waveform record holding `frames` decoded at `rate` from `source`, as decoding leaves it.
inline WaveformData WaveformOf(std::vector<float> frames, int32_t rate = 44100,
                               std::filesystem::path source = "music.wav") {
    // The samples move into a shared DecodedMusic that Assign takes together with the source path;
    // the decoder below uses this for its eight frames of 0.25 at 44100 Hz.
    auto music = std::make_shared<DecodedMusic>();
    music->sampleRate = rate;
    music->samples = std::move(frames);
    WaveformData record;
    record.Assign(std::move(music), std::move(source));
    return record;
}

// Keeps the bound document and counts refreshes, hides and shows, so a test can check which of
// them the document asked for and how often.
class FakeProofreadPane : public IProofreadPane {
public:
    CTovalundDoc* GetBoundDocument() const override { return bound; }
    void BindDocument(CTovalundDoc* doc) override { bound = doc; }
    void UpdateList() override {
        ++updates;
        // Snapshots the findings count at refresh time; with no bound document the list counts as
        // empty instead of being read through a null pointer.
        listed = bound != nullptr ? bound->findings.size() : 0;
    }
    bool IsAutoHideMode() const override { return autoHide; }
    void Hide() override {
        visible = false;
        ++hides;
    }
    void ShowAndFocus() override {
        visible = true;
        ++shows;
    }

    CTovalundDoc* bound = nullptr;
    bool autoHide = false;
    bool visible = false;
    int updates = 0;
    int hides = 0;
    int shows = 0;
    size_t listed = 0;
};

// attaches keeps each detachOnly flag in call order, so a test can tell a detach from a full
// attach.
class FakeWaveformPane : public IWaveformPane {
public:
    void Redraw() override { ++redraws; }
    void AttachActiveView(bool detachOnly) override { attaches.push_back(detachOnly); }
    int redraws = 0;
    std::vector<bool> attaches;
};

class FakeSyncDialog : public ISyncDialog {
public:
    struct Play {
        double seconds = 0.0;
        double rate = 0.0;
    };
    void SendLoadChart(const std::u16string& folder) override { loads.push_back(folder); }
    bool IsHandshakeDone() const override { return handshakeDone; }
    // The request is recorded even when playAnswer is false, so a refused play still shows up in
    // plays.
    bool SendPlay(double startSeconds, double rate) override {
        plays.push_back({startSeconds, rate});
        return playAnswer;
    }
    void SendPause() override { ++pauses; }

    std::vector<std::u16string> loads;
    bool handshakeDone = false;
    bool playAnswer = true;
    std::vector<Play> plays;
    int pauses = 0;
};

// The string table of the shell, as far as the document uses it.
inline const std::map<uint32_t, std::u16string>& FakeStringTable() {
    // Built once on first use; GetResString answers an id missing here with an empty string.
    static const std::map<uint32_t, std::u16string> table = {
        {6, u"はい"},
        {7, u"いいえ"},
        {351, u"無題"},
        {352, u"出力に失敗しました。"},
        {353, u"楽曲 ID を設定する必要があります。"},
        {354, u"Rivelka Chart 規格に違反したノーツが見つかりました。\n詳しくは[校閲] "
              u"ウィンドウを確認してください。"},
        {384, u"出力に成功しました。"},
        {385, u"ファイルが現在他のアプリで使用中です。"},
        {415, u"ベジェ曲線禁止"},
        {524, u"今後このダイアログ ボックスを表示しない"},
        {565, u"互換モードを解除し、Rivelka NEXT 規格の譜面に変換しますか?"},
        {566, u"ノーツ幅制限から解放されたり、総ノーツ数が変化します。"},
        {577, u"廃止されたノーツ形式が譜面に含まれていたため、修正しました。"},
        {61697, u"ドキュメントを開けませんでした。"},
        {61698, u"ドキュメントの保存に失敗しました。"},
        {61728, u"予期しないファイル形式です。"},
        {9733, u"栞の識別子を作成できなかったため、栞を挿入しませんでした。"},
        {10122, u"このファイルは読み取り専用に設定されています。別のファイル名で保存してください。"},
        {10140, u"%1 個のノーツは .rvc 形式で表せないため、出力していません。"},
        {10150, u"保存先がフォルダー、FIFO、デバイスなど通常のファイルではないため、書き込みませんでした。"},
        {10170, u"%1 個のノーツは .rvc 形式で表せない値を持つため、値を変えて出力しました。"},
        {10171, u"判定点が %1 個を超えるため、%1 個で数えるのをやめました。"},
        {10183, u"読み取り専用"},
        {10184,
         u"下のフォルダーにはファイルを作れないため、書き込みませんでした。ファイルは、そのフォルダーに書いた"
         u"新しいファイルと置き換えて保存します。"},
        {10185, u"ノーツ %1 個は、譜面ファイルに保存できない値を持つか、譜面ファイルに置けない位置にあるか、"
                u"読み取れない形で書かれているため、読み込みませんでした。"},
        {10186, u"イベント %1 個は、意味をなさない値を持つため、読み込みませんでした。"},
        {10187, u"ノーツ %1 個の高さは、譜面ファイルに保存できる最も近い値に変えて読み込みました。"},
        {10192, u"ファイルは、ヘッダーに書かれた長さより %1 バイト短くなっています。続きが失われている"
                u"可能性があります。"},
        {10191,
         u"拡張機能 %1 の読み込み中にアプリが終了しました。\nこの拡張機能を無効にしました。[拡張機能の管理] "
         u"から再び有効にできます。"},
    };
    return table;
}

class FakeAppShell : public IAppShell {
public:
    struct Box {
        std::u16string text;
        uint32_t type = 0;
    };

    // An unknown id yields an empty string, which is why tests also check that a box's text is not
    // empty.
    std::u16string GetResString(uint32_t id) override {
        auto it = FakeStringTable().find(id);
        return it != FakeStringTable().end() ? it->second : std::u16string{};
    }
    // whileBoxShows runs before the box returns, letting a test inspect the document while the box
    // is open; the answer is always Ok, whatever the type.
    int32_t DoMessageBox(const std::u16string& text, uint32_t type) override {
        boxes.push_back({text, type});
        if (whileBoxShows) {
            whileBoxShows();
        }
        return MessageBoxButton::Ok;
    }
    int32_t ShowMessageBox(const std::u16string& content, const std::u16string& instruction, uint32_t type,
                           int32_t, bool, int32_t, const std::u16string&) override {
        // Instruction and content are joined with a newline into one recorded text; the trailing
        // unnamed arguments are ignored.
        boxes.push_back({instruction + u"\n" + content, type});
        return MessageBoxButton::Ok;
    }
    void RunMessageBox(CustomMessageBox& box) override {
        // The box is copied before the answer is written, so asked holds it as the document filled
        // it in.
        asked.push_back(box);
        box.pressed = answer;
        box.checked = answerChecked;
    }
    bool RunChartPropertySheet(ChuniChart& chart, const std::u16string& folder) override {
        // The folder is recorded even without a main window, in which case the call fails before
        // editInSheet can touch the chart.
        sheetFolders.push_back(folder);
        if (!mainWindow) {
            return false;
        }
        if (editInSheet) {
            editInSheet(chart);
        }
        return sheetAnswer;
    }
    bool RunProofreadDialog(const std::vector<ChuniChartProofreadFilter*>& rules,
                            std::vector<uint8_t>& checked) override {
        offeredRules = rules.size();
        // Cleared first, so these describe only the most recent offer.
        offeredIds.clear();
        offeredNames.clear();
        for (const auto* rule : rules) {
            offeredIds.push_back(rule->GetId());
            offeredNames.push_back(rule->GetName());
        }
        if (!mainWindow || !proofreadAnswer) {
            return false;
        }
        // Only the overlap is copied: with five checks and three answers, the first three are
        // overwritten and the last two keep the document's values.
        for (size_t i = 0; i < checked.size() && i < proofreadChecks.size(); ++i) {
            checked[i] = proofreadChecks[i];
        }
        return true;
    }
    bool HasMainWindow() const override { return mainWindow; }
    void UpdateFrameTitle() override { ++titleUpdates; }
    // A later selection for the same command replaces the earlier one.
    void SelectComboBoxItem(int32_t commandId, int32_t itemData) override { combos[commandId] = itemData; }
    std::filesystem::path ChooseSavePath(const std::filesystem::path& suggested) override {
        suggestedPaths.push_back(suggested);
        return savePathAnswer;
    }
    // Without a main window all three getters return null, letting a test run the document with no
    // frame.
    IProofreadPane* GetProofreadPane() override { return mainWindow ? &proofread : nullptr; }
    IWaveformPane* GetWaveformPane() override { return mainWindow ? &waveform : nullptr; }
    ISyncDialog* GetSyncDialog() override { return mainWindow ? &sync : nullptr; }

    bool mainWindow = true;
    std::vector<Box> boxes;
    // Runs while a box of DoMessageBox is up: what the user sees behind it.
    std::function<void()> whileBoxShows;
    std::vector<CustomMessageBox> asked;
    int32_t answer = 0;
    bool answerChecked = false;
    int titleUpdates = 0;
    std::map<int32_t, int32_t> combos;
    // Empty by default, which the document receives as the chosen path.
    std::filesystem::path savePathAnswer;
    std::vector<std::filesystem::path> suggestedPaths;
    std::vector<std::u16string> sheetFolders;
    std::function<void(ChuniChart&)> editInSheet;
    bool sheetAnswer = true;
    size_t offeredRules = 0;
    std::vector<int32_t> offeredIds;
    std::vector<std::u16string> offeredNames;
    bool proofreadAnswer = true;
    std::vector<uint8_t> proofreadChecks;
    FakeProofreadPane proofread;
    FakeWaveformPane waveform;
    FakeSyncDialog sync;
};

// The engine's document binding and stop, as the shell's engine does them.
class FakePlaybackEngine : public IPlaybackEngine {
public:
    // Does nothing for a null or unbound document; otherwise it stops playback, pushing code 2
    // only when notify is set, and drops the music and the binding.
    void ReleaseDocument(const CTovalundDoc* doc, bool notify) override {
        if (doc == nullptr || document != doc) {
            return;
        }
        if (playing) {
            if (notify) {
                notifications.push_back(2);
            }
            playing = false;
        }
        musicPath.clear();
        document = nullptr;
    }
    void BindDocument(CTovalundDoc* doc) override {
        // Switching to a different document, including from none, clears the music and counts
        // musicFreed; rebinding the same one keeps the music but still resets tick and combo.
        if (document != doc) {
            musicPath.clear();
            ++musicFreed;
        }
        document = doc;
        tick = 0;
        combo = 0;
        ++binds;
    }
    void Play(int32_t startTick, float rate) override {
        playing = true;
        tick = startTick;
        plays.push_back({startTick, rate});
    }
    void Stop() override {
        // Stopping while idle records nothing, and code 2 is recorded only while a document is
        // bound.
        if (!playing) {
            return;
        }
        if (document != nullptr) {
            notifications.push_back(2);
        }
        playing = false;
    }
    // Any code is recorded as given, including 2, so a test cannot tell it apart from the one Stop
    // and ReleaseDocument push.
    void Notify(int32_t code) override { notifications.push_back(code); }
    bool IsPlaying() const override { return playing; }

    struct PlayCall {
        int32_t tick = 0;
        float rate = 0.0f;
    };
    const CTovalundDoc* document = nullptr;
    bool playing = false;
    std::u16string musicPath;
    std::vector<int32_t> notifications;
    int32_t tick = 0;
    int32_t combo = 0;
    int binds = 0;
    int musicFreed = 0;
    std::vector<PlayCall> plays;
};

class FakeAudioDecoder : public IAudioDecoder {
public:
    bool DecodeAudioFile(const std::filesystem::path& path, WaveformData& out) override {
        // Cleared first, so a failed decode leaves an empty record; every path is recorded, even
        // an empty one.
        out.Clear();
        paths.push_back(path);
        // The check touches the real file system, so a test needs an existing file for decoding to
        // succeed.
        if (path.empty() || !std::filesystem::exists(path)) {
            return false;
        }
        out = WaveformOf(std::vector<float>(8, 0.25f), 44100, path);
        return true;
    }
    // Answers with `proposals` for any music, as if the analysis had found them.
    bool AnalyzeBpm(const WaveformData& waveform, std::vector<int32_t>& out) const override {
        // The counter is mutable because the method is const; it counts calls on empty waveforms
        // too.
        ++analyses;
        if (waveform.Empty()) {
            return false;
        }
        // Appends instead of replacing: an out holding {120} ends as {120, 150, 75, 225}.
        out.insert(out.end(), proposals.begin(), proposals.end());
        return true;
    }
    std::vector<std::filesystem::path> paths;
    std::vector<int32_t> proposals = {150, 75, 225};
    mutable int analyses = 0;
};

class FakeView : public IDocumentView {
public:
    // Only the hint is kept; the sender and the object are ignored.
    void OnUpdate(IDocumentView*, int32_t hint, ChuniChartObject*) override { hints.push_back(hint); }
    void OnInitialUpdate() override { ++initialUpdates; }
    // The state is handed out by address, so changes the document makes to it persist in this
    // object.
    CTovalundViewState* GetViewState() override { return &state; }
    std::vector<int32_t> hints;
    int initialUpdates = 0;
    CTovalundViewState state;
};

// The system clipboard in memory: one set of data at a time, as the system's clipboard holds it.
class FakeClipboard : public IClipboard {
public:
    bool HasData(std::string_view mimeType) override { return data.count(std::string(mimeType)) != 0; }
    // The write is counted even when it fails, and a failure leaves the earlier data in place.
    bool SetData(std::string_view mimeType, const std::string& bytes) override {
        ++writes;
        if (failWrites) {
            return false;
        }
        // A successful write drops every other format, so at most one format is held at a time.
        data.clear();
        data[std::string(mimeType)] = bytes;
        return true;
    }
    bool GetData(std::string_view mimeType, std::string& bytes) override {
        auto it = data.find(std::string(mimeType));
        // failReads hides the data without erasing it, so clearing the flag makes it readable
        // again.
        if (failReads || it == data.end()) {
            return false;
        }
        bytes = it->second;
        return true;
    }
    // The text under the chart format, decoded.
    std::u16string ChartText() const {
        auto it = data.find(std::string(kChartClipboardMimeType));
        // Empty when nothing is held under the chart format.
        return it != data.end() ? DecodeClipboardText(it->second) : std::u16string{};
    }
    // Bypasses both the write counter and failWrites, so text a test puts here is never counted as
    // the document's write.
    void SetChartText(std::u16string_view text) {
        data.clear();
        data[std::string(kChartClipboardMimeType)] = EncodeClipboardText(text);
    }

    std::map<std::string, std::string> data;
    bool failWrites = false;
    bool failReads = false;
    int writes = 0;
};

// Every fake wired into a document's services.
struct FakeServices {
    FakeAppShell app;
    FakePlaybackEngine playback;
    FakeAudioDecoder audio;
    FakeClipboard clipboard;
    // The struct holds only these members' addresses, so it stays valid only as long as this
    // FakeServices does.
    EditorServices Services() { return EditorServices{&app, &playback, &audio, &clipboard}; }
};
