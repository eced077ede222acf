#include "plugin/PluginHostObject.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {
// Objects are made on the UI thread, but a plug-in may release its last reference from another one.
// Never destroyed: a plug-in may release the host's objects while the program ends, after the
// function-local statics are gone.
struct LiveObjects {
    std::mutex lock;
    std::unordered_map<const void*, PluginHostKind> objects;
};
LiveObjects& Live() {
    static auto* live = new LiveObjects();
    return *live;
}
} // namespace

namespace PluginHostRegistry {

void Add(const void* object, PluginHostKind kind) {
    LiveObjects& live = Live();
    const std::lock_guard<std::mutex> guard(live.lock);
    live.objects[object] = kind;
}

void Remove(const void* object) {
    LiveObjects& live = Live();
    const std::lock_guard<std::mutex> guard(live.lock);
    live.objects.erase(object);
}

bool IsHostObject(const void* object, PluginHostKind kind) {
    if (object == nullptr) {
        return false;
    }
    LiveObjects& live = Live();
    const std::lock_guard<std::mutex> guard(live.lock);
    const auto it = live.objects.find(object);
    return it != live.objects.end() && it->second == kind;
}

size_t LiveCount() {
    LiveObjects& live = Live();
    const std::lock_guard<std::mutex> guard(live.lock);
    return live.objects.size();
}

} // namespace PluginHostRegistry

bool SameInterface(const TovalundGuid& a, const TovalundGuid& b) {
    return std::memcmp(&a, &b, 8) == 0;
}
