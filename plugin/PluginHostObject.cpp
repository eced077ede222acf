#include "plugin/PluginHostObject.h"

#include <cstring>
#include <unordered_map>

namespace {
// UI thread only, like every call of the plug-in interface. Never destroyed: a plug-in may release the
// host's objects while the program ends, after the function-local statics are gone.
std::unordered_map<const void*, PluginHostKind>& Live() {
    static auto* objects = new std::unordered_map<const void*, PluginHostKind>();
    return *objects;
}
} // namespace

namespace PluginHostRegistry {

void Add(const void* object, PluginHostKind kind) {
    Live()[object] = kind;
}

void Remove(const void* object) {
    Live().erase(object);
}

bool IsHostObject(const void* object, PluginHostKind kind) {
    if (object == nullptr) {
        return false;
    }
    const auto it = Live().find(object);
    return it != Live().end() && it->second == kind;
}

size_t LiveCount() {
    return Live().size();
}

} // namespace PluginHostRegistry

bool SameInterface(const TovalundGuid& a, const TovalundGuid& b) {
    return std::memcmp(&a, &b, 8) == 0;
}
