#pragma once

#include "plugin/TovalundPluginSdk.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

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
// answer anything), only looked up here, by its address as a plain value. The list is locked: a plug-in
// may release an object from another thread.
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
//
// Host objects work on the user-interface thread, the thread that made them (every slot that makes one
// runs there). A plug-in must not call them from another thread; when it does, every slot but AddRef and
// Release changes nothing and answers 0 (or nothing, or null), as a refused call does. AddRef and Release
// count from any thread (the count is atomic); an object whose last reference goes on another thread is
// destroyed there, and lets go of what it holds.
template <class Derived, class Interface>
class PluginHostObject : public Interface {
public:
    PluginHostObject(const PluginHostObject&) = delete;
    PluginHostObject& operator=(const PluginHostObject&) = delete;

    uint32_t AddRef() noexcept final { return refCount_.fetch_add(1) + 1; }

    uint32_t Release() noexcept final {
        uint32_t count = refCount_.load();
        do {
            if (count == 0) {
                return 0;
            }
        } while (!refCount_.compare_exchange_weak(count, count - 1));
        if (count == 1) {
            delete static_cast<Derived*>(this);
        }
        return count - 1;
    }

    int32_t QueryInterface(const TovalundGuid* iid, void** object) noexcept final {
        if (object == nullptr || iid == nullptr || !OnHostThread()) {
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

    uint32_t RefCount() const { return refCount_.load(); }

    // Whether the call comes on the thread the object works on (see above).
    bool OnHostThread() const noexcept { return std::this_thread::get_id() == thread_; }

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

    std::atomic<uint32_t> refCount_{1};
    const std::thread::id thread_ = std::this_thread::get_id();
};
