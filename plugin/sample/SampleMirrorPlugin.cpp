// A sample plug-in: mirrors every note of the chart left to right and puts a BPM of 150 at the edit
// cursor, as one undo step. It uses nothing of the editor but the plug-in header, which it includes as a
// plug-in's own copy beside it: it builds alone with the README's line, from a folder holding the two.

#include "TovalundPluginSdk.h"

#include <cstdint>

namespace {

constexpr double kBpm = 150.0;

// Releases an interface pointer when the scope ends.
template <class T>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        if (object != nullptr) {
            object->Release();
        }
    }
    T** Out() { return &object; }
    T* operator->() const { return object; }
    T* Get() const { return object; }

private:
    T* object = nullptr;
};

class MirrorCommand final : public ITovalundPluginCommand {
public:
    uint32_t AddRef() noexcept override { return ++count_; }
    uint32_t Release() noexcept override {
        const uint32_t count = --count_;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    int32_t QueryInterface(const TovalundGuid*, void**) noexcept override { return 0; }

    // No name of its own: the menu shows the title of the .ini file in the editor's language.
    int32_t GetName(char16_t*, int32_t) override { return 0; }

    int32_t Invoke(ITovalundPluginContext* context) override {
        Held<ITovalundPluginDocument> document;
        Held<ITovalundPluginChart> chart;
        Held<ITovalundPluginUndoBuffer> undo;
        if (!context->GetDocument(document.Out()) || !document->GetChart(chart.Out()) ||
            !document->GetUndoBuffer(undo.Out())) {
            return 0;
        }

        undo->BeginGroup();
        const int32_t count = chart->GetNoteCount();
        for (int32_t i = 0; i < count; ++i) {
            Held<ITovalundPluginNote> note;
            if (chart->GetNote(i, note.Out())) {
                note->Mirror(1); // the note and all its pieces
            }
        }

        PluginBpmValues values{};
        values.tick = context->GetCursorTick();
        values.bpm = kBpm;
        Held<ITovalundPluginEventBpm> existing;
        if (chart->GetBpm(values.tick, existing.Out())) {
            existing->SetValues(&values);
        } else {
            void* made = nullptr;
            if (chart->CreateEvent(&IID_ITovalundPluginEventBpm, &made)) {
                Held<ITovalundPluginEventBpm> bpm;
                *bpm.Out() = static_cast<ITovalundPluginEventBpm*>(made);
                bpm->SetValues(&values);
                chart->AddEvent(bpm.Get());
            }
        }
        undo->Commit();

        context->Refresh();
        return 1;
    }

private:
    ~MirrorCommand() = default;
    uint32_t count_ = 1;
};

} // namespace

TOVALUND_PLUGIN_EXPORT int32_t TovalundPluginGetInfo(PluginInfo* info) {
    info->sdkVersion = TOVALUND_PLUGIN_SDK_VERSION;
    return 1;
}

TOVALUND_PLUGIN_EXPORT int32_t TovalundPluginCommandCreate(ITovalundPluginCommand** command) {
    *command = new MirrorCommand();
    return 1;
}
