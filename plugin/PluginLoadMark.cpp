#include "plugin/PluginLoadMark.h"

#include "base/NumberText.h"
#include "plugin/PluginSettings.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether a process of that id runs (one that may not be signalled runs too).
bool ProcessRuns(int32_t id) {
    if (id <= 0 || id == static_cast<int32_t>(getpid())) {
        return false; // this process has set no mark yet: one with its id is an earlier process's
    }
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

} // namespace

void PluginLoadMark::Set(std::u16string_view moduleName) {
    std::u16string value(moduleName);
    value += u';';
    value += FormatIntW(static_cast<int64_t>(getpid()));
    store_.WriteString(kPluginSettingsSection, kPluginLoadingKey, value);
    store_.Flush();
}

void PluginLoadMark::Clear() {
    store_.Remove(kPluginSettingsSection, kPluginLoadingKey);
    store_.Flush();
}

std::optional<std::u16string> PluginLoadMark::TakeLeftOver() {
    const std::optional<std::u16string> value = store_.ReadString(kPluginSettingsSection, kPluginLoadingKey);
    if (!value) {
        return std::nullopt;
    }
    const size_t split = value->rfind(u';');
    std::u16string name = value->substr(0, split);
    if (split != std::u16string::npos) {
        int32_t process = 0;
        if (ParseInt32Exact(std::u16string_view(*value).substr(split + 1), process) && ProcessRuns(process)) {
            return std::nullopt;
        }
    }
    Clear();
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}
