// The chart view's reference images: the cache that follows the chart's events from frame to frame, the
// look at each file's header and the decodes on the loader's thread.

#include "render/CChartRenderer.h"

#include "base/TextHelpers.h"
#include "render/ReferenceImageEntry.h"
#include "render/ReferenceImageLoader.h"

#include <filesystem>
#include <system_error>

namespace {

CChartRenderer::ReferenceImageEntry::FileStamp StampOf(const std::u16string& path) {
    CChartRenderer::ReferenceImageEntry::FileStamp stamp;
    const std::filesystem::path file(WideToUtf8(path));
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return stamp;
    }
    const uintmax_t size = std::filesystem::file_size(file, ec);
    stamp.exists = true;
    stamp.modified = static_cast<int64_t>(modified.time_since_epoch().count());
    stamp.size = ec ? 0 : size;
    return stamp;
}

} // namespace

bool CChartRenderer::ReferenceImagesPending() const {
    for (const auto& [path, entry] : referenceImageCache_) {
        if (entry->pending) {
            return true;
        }
    }
    return false;
}

std::vector<CChartRenderer::RefusedReferenceImage> CChartRenderer::TakeRefusedReferenceImages() {
    std::vector<RefusedReferenceImage> refused;
    refused.swap(refusedReferenceImages_);
    return refused;
}

void CChartRenderer::UpdateReferenceImageCache() {
    // Pictures decoded since the last frame go to the entries still waiting for them.
    if (referenceImageLoader_) {
        for (ReferenceImageLoader::Result& result : referenceImageLoader_->TakeResults()) {
            for (auto& [path, entry] : referenceImageCache_) {
                if (entry->pending && entry->ticket == result.ticket) {
                    entry->pending = false;
                    entry->image = std::move(result.image);
                    entry->failed = entry->image.isNull();
                    break;
                }
            }
        }
    }
    for (auto& [path, entry] : referenceImageCache_) {
        entry->useCount = 0;
    }
    // A path that cannot be read keeps its entry and is read again only when its file changes (one
    // look at the file per failed path and frame) or the document was updated; one too large only when
    // its file changes.
    const bool retryAll = retryFailedReferenceImages_;
    retryFailedReferenceImages_ = false;
    auto load = [this](const std::u16string& path, ReferenceImageEntry& entry) {
        ++referenceImageLoads_;
        entry.stamp = StampOf(path);
        entry.image = QImage();
        const ReferenceImageProbe probe = ProbeReferenceImage(path);
        entry.headerSize = probe.size;
        entry.tooLarge = probe.status == ReferenceImageProbe::Status::TooLarge;
        entry.failed = probe.status != ReferenceImageProbe::Status::Ok;
        if (entry.tooLarge) {
            refusedReferenceImages_.push_back({path, probe.size.width(), probe.size.height()});
        }
        if (entry.failed) {
            return;
        }
        if (!referenceImageLoader_) {
            referenceImageLoader_ = std::make_unique<ReferenceImageLoader>(kMaxReferenceImageSide, [this] {
                if (referenceImageReady_) {
                    referenceImageReady_();
                }
            });
        }
        entry.pending = true;
        entry.ticket = ++lastReferenceImageTicket_;
        referenceImageLoader_->Request(path, entry.ticket);
    };
    for (const auto& event : Chart()->referenceImages) {
        if (!event) {
            continue;
        }
        auto it = referenceImageCache_.find(event->path);
        if (it != referenceImageCache_.end()) {
            ReferenceImageEntry& entry = *it->second;
            if (entry.useCount++ == 0 && entry.failed &&
                ((retryAll && !entry.tooLarge) || StampOf(event->path) != entry.stamp)) {
                load(event->path, entry);
            }
            continue;
        }
        auto entry = std::make_unique<ReferenceImageEntry>();
        load(event->path, *entry);
        entry->useCount = 1;
        referenceImageCache_.emplace(event->path, std::move(entry));
    }
    for (auto it = referenceImageCache_.begin(); it != referenceImageCache_.end();) {
        if (it->second->useCount == 0) {
            if (it->second->pending) {
                referenceImageLoader_->Forget(it->second->ticket);
            }
            it = referenceImageCache_.erase(it);
        } else {
            ++it;
        }
    }
}
