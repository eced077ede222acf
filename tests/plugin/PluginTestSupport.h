#pragma once

// Helpers of the plug-in host's tests: a document with the host objects a plug-in would reach, a view
// stand-in, a reference holder, and plug-in folders put together from the fixture modules.

#include "editor/CTovalundDoc.h"
#include "plugin/CTovalundPluginContextImpl.h"
#include "plugin/CTovalundPluginNoteImpl.h"
#include "plugin/PluginHostObject.h"
#include "plugin/PluginViewHost.h"
#include "plugin/TovalundPluginSdk.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// The eleven values of the plug-in's note record, by position.
enum NoteValue : int32_t {
    Kind,
    Attribute,
    Direction,
    Extra,
    Colour,
    X,
    Width,
    Height,
    Tick,
    Timeline,
    Interval
};

// One reference to a plug-in interface, released when the holder goes (as a plug-in must).
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { Reset(); }

    void Reset() {
        if (object_ != nullptr) {
            object_->Release();
            object_ = nullptr;
        }
    }
    T** Out() {
        Reset();
        return &object_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    T* operator->() const { return object_; }
    T* Get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// The reference count of an object, read through AddRef and Release.
inline uint32_t CountOf(ITovalundPluginBase* object) {
    object->AddRef();
    return object->Release();
}

class FakePluginView : public IPluginViewHost {
public:
    void* GetWindowHandle() override { return window; }
    int32_t GetCursorTick() override { return cursorTick; }
    bool RedrawNow() override {
        ++redraws;
        return redrawAnswer;
    }
    void* window = reinterpret_cast<void*>(0x1234);
    int32_t cursorTick = 0;
    int redraws = 0;
    bool redrawAnswer = true;
};

// The document, chart and undo-buffer objects a context hands one plug-in run.
struct PluginRunObjects {
    explicit PluginRunObjects(ITovalundPluginContext* context) {
        context->GetDocument(document.Out());
        document->GetChart(chart.Out());
        document->GetUndoBuffer(undo.Out());
    }
    Ref<ITovalundPluginDocument> document;
    Ref<ITovalundPluginChart> chart;
    Ref<ITovalundPluginUndoBuffer> undo;
};

// A document (new chart: BPM 120, 4/4 and timeline speed 1 at the start) with the context, document,
// chart and undo-buffer objects of one plug-in run. Every test ends with no host object alive.
class PluginHostFixture : public EditorFixture {
public:
    PluginHostFixture() {
        *context.Out() = CTovalundPluginContextImpl::Create(doc, &pluginView);
        context->GetDocument(document.Out());
        document->GetChart(chart.Out());
        document->GetUndoBuffer(undo.Out());
    }
    void TearDown() override {
        undo.Reset();
        chart.Reset();
        document.Reset();
        context.Reset();
        EXPECT_EQ(PluginHostRegistry::LiveCount(), 0u) << "host objects left alive";
    }

    // A new note object of the chart's, not in the chart.
    Ref<ITovalundPluginNote>& NewNote(Ref<ITovalundPluginNote>& note) {
        EXPECT_EQ(chart->CreateNote(note.Out()), 1);
        return note;
    }
    // A note object for a note of the test's own making (as a slot would hand it out).
    ITovalundPluginNote* Wrap(const ChuniNotePtr& n) { return CTovalundPluginNoteImpl::Create(n, doc); }

    FakePluginView pluginView;
    Ref<ITovalundPluginContext> context;
    Ref<ITovalundPluginDocument> document;
    Ref<ITovalundPluginChart> chart;
    Ref<ITovalundPluginUndoBuffer> undo;
};

// A plug-in folder in a temporary place, filled with copies of the fixture modules and `.ini` files.
class PluginFolder {
public:
    PluginFolder() { std::filesystem::create_directory(path()); }
    std::filesystem::path path() const { return dir_.path() / "plugins"; }

    // `<name>.so` as a copy of the fixture module `fixture` (none when `fixture` is empty), and
    // `<name>.ini` with the text.
    void Add(std::string_view name, std::string_view fixture, std::string_view ini) const {
        if (!fixture.empty()) {
            std::filesystem::copy_file(std::filesystem::path(TOV_PLUGIN_FIXTURE_DIR) /
                                           (std::string(fixture) + ".so"),
                                       path() / (std::string(name) + ".so"));
        }
        WriteFile(std::string(name) + ".ini", ini);
    }
    // A fixture with an `.ini` whose title is the name.
    void AddTitled(std::string_view name, std::string_view fixture) const {
        Add(name, fixture, "[en_US]\ntitle=" + std::string(name) + "\n");
    }
    void WriteFile(const std::string& file, std::string_view bytes) const {
        std::ofstream out(path() / file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    TempDir dir_;
};
