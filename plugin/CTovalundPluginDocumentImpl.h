#pragma once

#include "plugin/PluginHostObject.h"

class CTovalundDoc;
class CTovalundPluginChartImpl;
class CTovalundPluginUndoBufferImpl;

// A plug-in's handle on the document. Keeps one chart object and one undo-buffer object, made on first
// request and handed out again (with one more reference) on later ones.
class CTovalundPluginDocumentImpl final
    : public PluginHostObject<CTovalundPluginDocumentImpl, ITovalundPluginDocument> {
public:
    static constexpr PluginHostKind kKind = PluginHostKind::Document;
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase, &IID_ITovalundPluginDocument,
                                                       nullptr};

    static CTovalundPluginDocumentImpl* Create(CTovalundDoc& doc);

    int32_t GetChart(ITovalundPluginChart** out) noexcept override;
    int32_t GetUndoBuffer(ITovalundPluginUndoBuffer** out) noexcept override;

private:
    friend class PluginHostObject<CTovalundPluginDocumentImpl, ITovalundPluginDocument>;
    explicit CTovalundPluginDocumentImpl(CTovalundDoc& doc) : doc_(&doc) {}
    ~CTovalundPluginDocumentImpl();

    CTovalundDoc* doc_;
    CTovalundPluginChartImpl* chart_ = nullptr;
    CTovalundPluginUndoBufferImpl* undoBuffer_ = nullptr;
};
