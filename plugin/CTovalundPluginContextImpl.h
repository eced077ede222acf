#pragma once

#include "plugin/PluginHostObject.h"

class CTovalundDoc;
class CTovalundPluginDocumentImpl;
class IPluginViewHost;

// What a plug-in command receives: the document and the view the command was picked in. Keeps one
// document object, made on first request. The view is known only while the command runs.
class CTovalundPluginContextImpl final
    : public PluginHostObject<CTovalundPluginContextImpl, ITovalundPluginContext> {
public:
    static constexpr PluginHostKind kKind = PluginHostKind::Context;
    static constexpr const TovalundGuid* kAnswers[] = {&IID_ITovalundPluginBase, &IID_ITovalundPluginContext,
                                                       nullptr};

    // A new context with count 1. `view` may be null (no window, cursor at 0, nothing redrawn).
    static CTovalundPluginContextImpl* Create(CTovalundDoc& doc, IPluginViewHost* view);

    // Forgets the view; called when the command returns, so that a plug-in that kept the context never
    // reaches a view that is gone.
    void DetachView() { view_ = nullptr; }

    int32_t GetDocument(ITovalundPluginDocument** out) noexcept override;
    void* GetWindow() noexcept override;
    int32_t GetCursorTick() noexcept override;
    int32_t Refresh() noexcept override;

private:
    friend class PluginHostObject<CTovalundPluginContextImpl, ITovalundPluginContext>;
    CTovalundPluginContextImpl(CTovalundDoc& doc, IPluginViewHost* view) : doc_(&doc), view_(view) {}
    ~CTovalundPluginContextImpl();

    CTovalundDoc* doc_;
    IPluginViewHost* view_;
    CTovalundPluginDocumentImpl* document_ = nullptr;
};
