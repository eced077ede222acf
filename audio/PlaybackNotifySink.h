#pragma once

#include <cstdint>

class CTovalundDoc;

// Codes of the playback notifications.
namespace PlaybackNotify {
enum : int32_t {
    Started = 1,
    Stopped = 2,
    PositionChanged = 3,
    MusicPrepared = 4,
    StatusChanged = 5,
    StoppedByUser = 6,
    EndReached = 7,
};
}

// Where the playback engine reports to the user interface. Called on the UI thread or on the engine's
// step thread; the application queues each call for its loop (dropping a waiting one that says the same)
// and wakes the loop. `document` is the document being played (empty when none is bound).
class IPlaybackNotifySink {
public:
    virtual ~IPlaybackNotifySink() = default;
    virtual void NotifyPlayback(int32_t code, const CTovalundDoc* document) = 0;
};
