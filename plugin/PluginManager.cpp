/*
 * Owns the record list, the module cache and the optional load mark, and hands the shell's
 * requests to the loader functions. `Scan` builds the list and loads it. `ApplyChecks` and
 * `LoadPlugins` load what was newly switched on. The menu and run requests map command ids back to
 * list positions through `RecordOf`.
 */
#include "plugin/PluginManager.h"

#include "base/TextHelpers.h"
#include "editor/EditorServices.h"
#include "platform/StringTable.h"
#include "plugin/PluginCommandRunner.h"
#include "plugin/PluginLoader.h"
#include "plugin/PluginSettings.h"
#include "resource/StringIds.h"

// Must come before `Scan` for a left-over mark to be found and for loads to be marked; a null
// store drops the mark.
void PluginManager::UseProfile(tov::ISettingsStore* store) {
    store_ = store;
    if (store != nullptr) {
        mark_.emplace(*store);
    } else {
        mark_.reset();
    }
}

void PluginManager::Scan(const std::filesystem::path& pluginFolder, const std::u16string& languageCode,
                         const std::vector<std::u16string>& enabledNames) {
    // A copy, so the caller's list keeps the name that is struck out below.
    std::vector<std::u16string> names = enabledNames;
    if (mark_) {
        if (const std::optional<std::u16string> ended = mark_->TakeLeftOver()) {
            // `std::erase` removes every equal entry, so duplicates go too.
            std::erase(names, *ended);
            // `store_` is non-null here: `mark_` only exists after `UseProfile` got a store.
            store_->WriteString(kPluginSettingsSection, kPluginsKey, JoinPluginsValue(names));
            store_->Flush();
            if (shell_ != nullptr) {
                // The module's file name, on the one line of the main instruction.
                const std::u16string inserts[] = {PathLineText(WideToPath(*ended))};
                shell_->DoMessageBox(
                    tov::FormatMessageText(shell_->GetResString(StringId::PluginLoadEndedEditor), inserts),
                    MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
            }
        }
    }
    records_ = ScanPluginFolder(pluginFolder, languageCode, names);
    LoadPlugins();
}

void PluginManager::LoadPlugins() {
    ::LoadPlugins(records_, modules_, shell_, mark_ ? &*mark_ : nullptr);
}

void PluginManager::ApplyChecks(const std::vector<bool>& checked) {
    // Extra checks are ignored; with fewer checks, the later records keep their state.
    for (size_t i = 0; i < records_.size() && i < checked.size(); ++i) {
        records_[i].enabled = checked[i];
    }
    LoadPlugins();
}

std::vector<std::u16string> PluginManager::EnabledNames() const {
    std::vector<std::u16string> names;
    for (const PluginRecord& record : records_) {
        if (record.enabled) {
            names.push_back(record.name);
        }
    }
    return names;
}

std::vector<PluginManager::MenuItem> PluginManager::MenuItems() {
    std::vector<MenuItem> items;
    for (size_t i = 0; i < records_.size() && i < kMenuLimit; ++i) {
        PluginRecord& record = records_[i];
        if (!record.enabled || !record.command) {
            continue;
        }
        MenuItem item;
        // The id comes from the list position, not from the item count, so skipped records leave
        // gaps: record 2 always gets `kFirstCommandId + 2`.
        item.commandId = kFirstCommandId + static_cast<int32_t>(i);
        std::u16string error;
        if (!record.command.GetName(item.text, error)) {
            item.text = record.title;
            // The flag is set before the box is shown, so each record's name failure is reported
            // at most once; an empty error means the command simply gave no name.
            if (!error.empty() && !record.nameFailureReported && shell_ != nullptr) {
                record.nameFailureReported = true;
                shell_->DoMessageBox(FormatPluginCommandFailure(record, error), PluginErrorBoxType());
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

const PluginRecord* PluginManager::RecordOf(int32_t commandId) const {
    // Range-checked before subtracting, so a negative index never reaches `size_t`.
    if (commandId < kFirstCommandId || commandId >= kFirstCommandId + static_cast<int32_t>(kMenuLimit)) {
        return nullptr;
    }
    const auto index = static_cast<size_t>(commandId - kFirstCommandId);
    if (index >= records_.size()) {
        return nullptr;
    }
    const PluginRecord& record = records_[index];
    // A loaded record that was switched off cannot run, even though it keeps its command.
    return record.enabled && record.command ? &record : nullptr;
}

bool PluginManager::CanRun(int32_t commandId) const {
    return RecordOf(commandId) != nullptr;
}

bool PluginManager::RunCommand(int32_t commandId, CTovalundDoc& doc, IPluginViewHost* view) {
    const PluginRecord* record = RecordOf(commandId);
    if (record == nullptr) {
        return false;
    }
    return RunPluginCommand(*record, doc, view, shell_);
}
