#pragma once

#include "chart/ChuniNote.h"
#include "plugin/PluginHostObject.h"

class CTovalundDoc;

// A plug-in's handle on one note: holds the note (alive also after it left the chart) and reaches the
// document for its undo buffer. Every changing slot leaves undo records.
class CTovalundPluginNoteImpl final
    : public PluginHostObject<CTovalundPluginNoteImpl, ITovalundPluginNoteInternal> {
public:
    static constexpr PluginHostKind kKind = PluginHostKind::Note;
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase, &IID_ITovalundPluginNote,
                                                       &IID_ITovalundPluginNoteInternal, nullptr};

    // A new object with count 1.
    static CTovalundPluginNoteImpl* Create(ChuniNotePtr note, CTovalundDoc& doc);
    // Stores a new object for the note through `out`; 0 when `out` is null.
    static int32_t HandOut(const ChuniNotePtr& note, CTovalundDoc& doc, ITovalundPluginNote** out);
    // The note behind an object a plug-in passed in; empty when the object is not one of the host's notes.
    static ChuniNotePtr NoteOf(ITovalundPluginNote* object);

    const ChuniNotePtr& Note() const { return note_; }

    int32_t GetId() noexcept override;
    void GetProperties(PluginNoteProperties* out) noexcept override;
    void SetProperties(const PluginNoteProperties* values) noexcept override;
    int32_t GetChildCount() noexcept override;
    int32_t GetChild(int32_t position, ITovalundPluginNote** out) noexcept override;
    int32_t GetParent(ITovalundPluginNote** out) noexcept override;
    int32_t AddChild(ITovalundPluginNote* child) noexcept override;
    int32_t RemoveChild(ITovalundPluginNote* child) noexcept override;
    int32_t Clone(ITovalundPluginNote** out) noexcept override;
    void CopyFrom(ITovalundPluginNote* other, int32_t resortParent) noexcept override;
    void CopyTo(ITovalundPluginNote* other) noexcept override;
    int32_t GetRoot(ITovalundPluginNote** out) noexcept override;
    void ShiftChildrenTick(int32_t delta) noexcept override;
    void Mirror(int32_t recursive) noexcept override;
    const void* GetInternal() noexcept override;

private:
    friend class PluginHostObject<CTovalundPluginNoteImpl, ITovalundPluginNoteInternal>;
    CTovalundPluginNoteImpl(ChuniNotePtr note, CTovalundDoc& doc);
    ~CTovalundPluginNoteImpl() = default;

    ChuniNotePtr note_;
    CTovalundDoc* doc_;
};

// The eleven values of a note as the plug-in record carries them, and back.
PluginNoteProperties ReadNoteProperties(const ChuniNote& note);
void WriteNoteProperties(const PluginNoteProperties& values, ChuniNote& note);
