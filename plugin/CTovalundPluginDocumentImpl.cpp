/*
 * Implements the plug-in's document object. It makes one chart object and one undo-buffer object
 * on first request and keeps a reference to each until it is destroyed. Both getters return 0 off
 * the host thread or with a null out-pointer; otherwise they hand the caller a reference of its
 * own.
 */
#include "plugin/CTovalundPluginDocumentImpl.h"

#include "plugin/CTovalundPluginChartImpl.h"
#include "plugin/CTovalundPluginUndoBufferImpl.h"

CTovalundPluginDocumentImpl* CTovalundPluginDocumentImpl::Create(CTovalundDoc& doc) {
    return new CTovalundPluginDocumentImpl(doc);
}

CTovalundPluginDocumentImpl::~CTovalundPluginDocumentImpl() {
    if (undoBuffer_ != nullptr) {
        // Only the cached references are released; objects that plug-ins still hold stay alive.
        undoBuffer_->Release();
    }
    if (chart_ != nullptr) {
        chart_->Release();
    }
}

int32_t CTovalundPluginDocumentImpl::GetChart(ITovalundPluginChart** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    if (chart_ == nullptr) {
        chart_ = CTovalundPluginChartImpl::Create(*doc_); // the cache's reference
    }
    chart_->AddRef();
    *out = chart_;
    return 1;
}

int32_t CTovalundPluginDocumentImpl::GetUndoBuffer(ITovalundPluginUndoBuffer** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    if (undoBuffer_ == nullptr) {
        // As with the chart, the reference from `Create` belongs to the cache.
        undoBuffer_ = CTovalundPluginUndoBufferImpl::Create(*doc_);
    }
    undoBuffer_->AddRef();
    *out = undoBuffer_;
    return 1;
}
