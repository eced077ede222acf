// The chart view's reference images: the cache that follows the chart's events from frame to frame, and
// the reads of their files on the loader's thread.

#include "render/CChartRenderer.h"

#include "base/TextHelpers.h"
#include "render/ReferenceImageEntry.h"
#include "render/ReferenceImageLoader.h"

#include <filesystem>
#include <system_error>

namespace {

// What the file system says of the file, without opening it.
ReferenceImageFileStamp StampOf(const std::u16string& path) {
    ReferenceImageFileStamp stamp;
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
    return !referenceImageChecks_.empty();
}

std::vector<CChartRenderer::RefusedReferenceImage> CChartRenderer::TakeRefusedReferenceImages() {
    std::vector<RefusedReferenceImage> refused;
    refused.swap(refusedReferenceImages_);
    return refused;
}

ReferenceImageLoader& CChartRenderer::ImageLoader() {
    if (!referenceImageLoader_) {
        referenceImageLoader_ = std::make_unique<ReferenceImageLoader>(kMaxReferenceImageSide, [this] {
            if (referenceImageReady_) {
                referenceImageReady_();
            }
        });
    }
    return *referenceImageLoader_;
}

uint64_t CChartRenderer::CheckReferenceImage(const std::u16string& path) {
    const uint64_t ticket = ++lastReferenceImageTicket_;
    auto check = std::make_unique<ReferenceImageCheck>();
    check->path = path;
    check->stamp = StampOf(path);
    referenceImageChecks_.emplace(ticket, std::move(check));
    ImageLoader().Request(path, ticket);
    return ticket;
}

std::vector<CChartRenderer::CheckedReferenceImage> CChartRenderer::TakeCheckedReferenceImages() {
    TakeReferenceImageResults();
    std::vector<CheckedReferenceImage> checked;
    checked.swap(checkedReferenceImages_);
    return checked;
}

void CChartRenderer::TakeReferenceImageResults() {
    if (!referenceImageLoader_) {
        return;
    }
    for (ReferenceImageLoader::Result& result : referenceImageLoader_->TakeResults()) {
        const ReferenceImageProbe& probe = result.read.probe;
        if (auto check = referenceImageChecks_.find(result.ticket); check != referenceImageChecks_.end()) {
            const std::u16string path = check->second->path;
            // A picture that was read is kept, so that an event naming it by the next frame is drawn
            // without a second read; unused, it goes with that frame.
            if (!result.read.image.isNull() && referenceImageCache_.count(path) == 0) {
                auto entry = std::make_unique<ReferenceImageEntry>();
                entry->image = std::move(result.read.image);
                entry->headerSize = probe.size;
                entry->stamp = check->second->stamp;
                referenceImageCache_.emplace(path, std::move(entry));
            }
            checkedReferenceImages_.push_back({result.ticket, path, probe});
            referenceImageChecks_.erase(check);
            continue;
        }
        for (auto& [path, entry] : referenceImageCache_) {
            if (entry->pending && entry->ticket == result.ticket) {
                entry->pending = false;
                entry->image = std::move(result.read.image);
                entry->headerSize = probe.size;
                entry->tooLarge = probe.status == ReferenceImageProbe::Status::TooLarge;
                entry->failed = entry->image.isNull();
                if (entry->tooLarge) {
                    refusedReferenceImages_.push_back({path, probe.size.width(), probe.size.height()});
                }
                break;
            }
        }
    }
}

void CChartRenderer::UpdateReferenceImageCache() {
    // Files read since the last frame go to the entries still waiting for them.
    TakeReferenceImageResults();
    for (auto& [path, entry] : referenceImageCache_) {
        entry->useCount = 0;
    }
    // A path that could not be read keeps its entry and is read again only when its file changes (one look
    // at the file system per failed path and frame, no read of the file).
    auto load = [this](const std::u16string& path, ReferenceImageEntry& entry) {
        ++referenceImageLoads_;
        entry.stamp = StampOf(path);
        entry.image = QImage();
        entry.failed = false;
        entry.tooLarge = false;
        entry.pending = true;
        entry.ticket = ++lastReferenceImageTicket_;
        ImageLoader().Request(path, entry.ticket);
    };
    for (const auto& event : Chart()->referenceImages) {
        if (!event) {
            continue;
        }
        auto it = referenceImageCache_.find(event->path);
        if (it != referenceImageCache_.end()) {
            ReferenceImageEntry& entry = *it->second;
            if (entry.useCount++ == 0 && entry.failed && StampOf(event->path) != entry.stamp) {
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
