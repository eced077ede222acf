#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Why the link's client calls its owner.
namespace SyncNotifyCode {
enum : int32_t {
    Connected = 0, // the simulator connected
    Received = 1,  // one received message was queued for TakeIncoming
    Ended = 99,    // the link ended (the simulator went, the socket failed, it never connected, or Stop)
};
}

// Called by the client's reader thread, once per event and in order. The owner turns each call into one
// call on its own (UI) thread; it must not call back into the client from inside.
using SyncNotify = std::function<void(int32_t code)>;

// Why a start of the link failed.
enum class SyncStartError : int32_t {
    None = 0,
    AlreadyStarted,
    Executable,   // the simulator's executable is missing or cannot be started
    SocketFolder, // the socket folder cannot be made, or is not a private folder of ours
    SocketPath,   // the socket's path is longer than a socket address holds
    Socket,       // the socket cannot be made, bound or listened on
    Resources,    // a descriptor or a thread of the link cannot be made
};

// What a start came to: true when the link started; else the reason, the socket folder it concerned
// (its bytes) and the cause as the system tells it.
struct SyncStartResult {
    SyncStartError error = SyncStartError::None;
    std::string socketFolder;
    std::string cause;
    explicit operator bool() const { return error == SyncStartError::None; }
};

// The link with the simulator as its owner, the sync dialog, sees it.
class ISyncClient {
public:
    virtual ~ISyncClient() = default;
    // Starts the simulator found below its root folder (the folder's own bytes) and the link's threads.
    // Fails when already started or when the link or the process cannot be made, and says why.
    virtual SyncStartResult Start(const std::filesystem::path& rootFolder, SyncNotify notify) = 0;
    // Ends the link and its threads; false when not started.
    virtual bool Stop() = 0;
    virtual bool IsStarted() const = 0;
    // Queues a message; a queued message of the same type is replaced and the new one goes last.
    // Nothing when not started.
    virtual void Send(RivelkaSyncMessage::BodyPtr body) = 0;
    // The oldest received message; null when none is queued or not started. Taken once per Received.
    virtual RivelkaSyncMessage::BodyPtr TakeIncoming() = 0;
};
