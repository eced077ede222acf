/*
 * Holds files_ newest first, each file once after lexical normalisation, never more than
 * capacity_. Captions are derived from it. Load and Save map the list to numbered slots in the
 * profile's recent-files section.
 */
#include "app/RecentFileList.h"

#include "app/AppProfile.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"

#include <algorithm>

namespace {
// Index 0 is the slot named "File1".
std::u16string SlotName(size_t index) {
    return Utf8ToWide("File" + std::to_string(index + 1));
}
} // namespace

void RecentFileList::Add(const std::filesystem::path& file) {
    if (file.empty()) {
        return;
    }
    // Normalising first makes "a/./b" and "a/b" one entry. Example with capacity 4 and [a,b,c,d]:
    // Add(c) gives [c,a,b,d], and Add(e) gives [e,a,b,c], dropping the oldest.
    std::filesystem::path normal = file.lexically_normal();
    files_.erase(std::remove(files_.begin(), files_.end(), normal), files_.end());
    files_.insert(files_.begin(), std::move(normal));
    if (files_.size() > capacity_) {
        files_.resize(capacity_);
    }
}

void RecentFileList::Remove(size_t index) {
    if (index < files_.size()) {
        files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

std::u16string RecentFileList::DisplayName(size_t index) const {
    if (index >= files_.size()) {
        return {};
    }
    std::u16string name = PathDisplayText(files_[index].filename());
    if (name.size() > kDisplayChars) {
        // Example: a 40-unit name whose 30th unit is a high surrogate is cut to 29 units, keeping
        // the pair whole.
        size_t cut = kDisplayChars;
        // Never between the two halves of a surrogate pair.
        if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) {
            --cut;
        }
        name.resize(cut);
    }
    // A TAB would start the entry's shortcut column and other control characters show as nothing or
    // boxes: they are written out.
    return ControlCharactersWritten(name);
}

std::u16string RecentFileList::MenuCaption(size_t index) const {
    if (index >= files_.size()) {
        return {};
    }
    const size_t number = index + 1;
    std::u16string caption = FormatIntW(static_cast<int64_t>(number));
    // Examples: entry 3 starts "&3 ", entry 10 "1&0 ", and entry 12 "12 " with no mnemonic.
    if (number <= 9) {
        caption.insert(0, 1, u'&');
    } else if (number == 10) {
        caption = u"1&0";
    }
    caption += u' ';
    for (const char16_t c : DisplayName(index)) {
        caption += c;
        // Doubling keeps a name like "R&D.chart" from underlining "D"; it shows as "R&&D.chart".
        if (c == u'&') {
            caption += u'&';
        }
    }
    return caption;
}

void RecentFileList::Load(const tov::ISettingsStore& store) {
    files_.clear();
    for (size_t i = 0; i < capacity_; ++i) {
        const std::u16string text = ReadProfilePath(store, ProfileSection::RecentFiles, SlotName(i));
        if (text.empty()) {
            continue;
        }
        const std::filesystem::path file = WideToPath(text).lexically_normal();
        if (std::find(files_.begin(), files_.end(), file) == files_.end()) {
            files_.push_back(file);
        }
    }
}

void RecentFileList::Save(tov::ISettingsStore& store) const {
    // Slots from the list's size up to File16 are removed, so a shorter list leaves no stale names
    // behind.
    for (size_t i = 0; i < kMaxSlots; ++i) {
        if (i < files_.size()) {
            WriteProfilePath(store, ProfileSection::RecentFiles, SlotName(i), PathToWide(files_[i]));
        } else {
            store.Remove(ProfileSection::RecentFiles, SlotName(i));
        }
    }
}
