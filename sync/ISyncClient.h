#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <cstdint>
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

// The link with the simulator as its owner, the sync dialog, sees it.
class ISyncClient {
public:
    virtual ~ISyncClient() = default;
    // Starts the simulator found below its root folder and the link's threads. False when already
    // started or when the link or the process cannot be made.
    virtual bool Start(const std::u16string& rootFolder, SyncNotify notify) = 0;
    // Ends the link and its threads; false when not started.
    virtual bool Stop() = 0;
    virtual bool IsStarted() const = 0;
    // Queues a message; a queued message of the same type is replaced and the new one goes last.
    // Nothing when not started.
    virtual void Send(RivelkaSyncMessage::BodyPtr body) = 0;
    // The oldest received message; null when none is queued or not started. Taken once per Received.
    virtual RivelkaSyncMessage::BodyPtr TakeIncoming() = 0;
};
