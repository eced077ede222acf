#pragma once

#include "plugin/TovalundPluginSdk.h"

#include <cstddef>
#include <cstdint>

// The classes of the host's own objects that plug-ins hold.
enum class PluginHostKind : int32_t {
    Context,
    Document,
    UndoBuffer,
    Chart,
    Note,
    EventTimelineSpeed,
    EventNoteSpeedModifier,
    EventBpm,
    EventBeatChange,
};

// Every live host object by the address it is handed out under. The host tells its own objects from a
// plug-in's by this list alone: an object a plug-in passes in is never asked (its QueryInterface may
// answer anything), only looked up here, by its address as a plain value.
namespace PluginHostRegistry {
void Add(const void* object, PluginHostKind kind);
void Remove(const void* object);
// Whether the address is a live host object of that class.
bool IsHostObject(const void* object, PluginHostKind kind);
// How many host objects are alive (for tests and leak checks).
size_t LiveCount();
} // namespace PluginHostRegistry

// Interface identifiers are told apart by their first 8 bytes.
bool SameInterface(const TovalundGuid& a, const TovalundGuid& b);

// Reference counting and QueryInterface of a host class: `Derived` names its class (`kKind`) and the
// identifiers it answers (`kAnswers`, null-terminated). Objects are made with count 1 by `Create` and
// destroy themselves at their last Release; they are registered while they live.
template <class Derived, class Interface>
class PluginHostObject : public Interface {
public:
    PluginHostObject(const PluginHostObject&) = delete;
    PluginHostObject& operator=(const PluginHostObject&) = delete;

    uint32_t AddRef() noexcept final { return ++refCount_; }

    uint32_t Release() noexcept final {
        if (refCount_ == 0) {
            return 0;
        }
        const uint32_t count = --refCount_;
        if (count == 0) {
            delete static_cast<Derived*>(this);
        }
        return count;
    }

    int32_t QueryInterface(const TovalundGuid* iid, void** object) noexcept final {
        if (object == nullptr || iid == nullptr) {
            return 0;
        }
        for (const TovalundGuid* const* answer = Derived::kAnswers; *answer != nullptr; ++answer) {
            if (SameInterface(*iid, **answer)) {
                // One table serves every interface of the chain, so every answer is the same pointer.
                *object = static_cast<Interface*>(this);
                AddRef();
                return 1;
            }
        }
        return 0;
    }

    uint32_t RefCount() const { return refCount_; }

    // The object behind an address a plug-in passed in, when it is a live host object of this class;
    // null otherwise. The address is looked up as a plain value before it is converted to any class: a
    // plug-in may pass any value, also one that no object could have (say, not aligned for one), and
    // converting that would be undefined. Every interface of the chain starts at the object's address
    // (single inheritance), so the address a plug-in holds is the one registered.
    template <class Passed>
    static Derived* FromPlugin(Passed* object) {
        if (!PluginHostRegistry::IsHostObject(static_cast<const void*>(object), Derived::kKind)) {
            return nullptr;
        }
        return static_cast<Derived*>(object);
    }

protected:
    PluginHostObject() { PluginHostRegistry::Add(HandedOutAddress(), Derived::kKind); }
    ~PluginHostObject() { PluginHostRegistry::Remove(HandedOutAddress()); }

private:
    // The address under which the object is handed out (as its most derived interface).
    const void* HandedOutAddress() const { return static_cast<const Interface*>(this); }

    uint32_t refCount_ = 1;
};
