/*
 * Implements the context a plug-in command receives. Each call checks that it runs on the host
 * thread and otherwise returns 0 or null. The document object is made on first request and kept,
 * with its own reference, until the context dies. Window, cursor and redraw requests go to the
 * view, and give 0 or null once it is detached.
 */
#include "plugin/CTovalundPluginContextImpl.h"

#include "editor/CTovalundDoc.h"
#include "plugin/CTovalundPluginDocumentImpl.h"
#include "plugin/PluginViewHost.h"

CTovalundPluginContextImpl* CTovalundPluginContextImpl::Create(CTovalundDoc& doc, IPluginViewHost* view) {
    return new CTovalundPluginContextImpl(doc, view);
}

CTovalundPluginContextImpl::~CTovalundPluginContextImpl() {
    if (document_ != nullptr) {
        // Drops only the context's own reference, so a plug-in that still holds the document keeps
        // it alive.
        document_->Release();
    }
}

int32_t CTovalundPluginContextImpl::GetDocument(ITovalundPluginDocument** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    if (document_ == nullptr) {
        // The reference from `Create` stays with the context; the `AddRef` below is the caller's.
        document_ = CTovalundPluginDocumentImpl::Create(*doc_);
    }
    document_->AddRef();
    *out = document_;
    return 1;
}

void* CTovalundPluginContextImpl::GetWindow() noexcept {
    if (!OnHostThread()) {
        return nullptr;
    }
    return view_ != nullptr ? view_->GetWindowHandle() : nullptr;
}

int32_t CTovalundPluginContextImpl::GetCursorTick() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return view_ != nullptr ? view_->GetCursorTick() : 0;
}

int32_t CTovalundPluginContextImpl::Refresh() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    // The curve cache is rebuilt even with no view. The result is 1 only when a view exists and
    // its redraw succeeds.
    ChuniChart::UpdateCurveCache(doc_->chart->notes);
    return view_ != nullptr && view_->RedrawNow() ? 1 : 0;
}
