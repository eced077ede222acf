#pragma once

#include "sync/ISyncClient.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The link with the simulator over a Unix stream socket.
//
// Start makes a listening socket in a private folder (see SocketFolder and SocketPath), starts the
// simulator from its root folder with the socket's 32 digits on its command line, and runs three threads
// that share one mutex and one condition variable with the owner's thread:
// - the reader waits for the one peer (whose uid must be ours), closes and removes the listening socket,
//   then cuts the received bytes into frames and queues the messages the owner acts on, notifying it
//   of each (other frames are dropped unread); a queue grown past kMaxIncomingBytes ends the link;
// - the writer sends the queued outgoing messages, one frame each, outside the lock;
// - the watchdog ends the link when the simulator has not connected in time.
// Every wait is a poll or a condition wait that Stop wakes, so Stop returns at once.
class CRivelkaSyncClient : public ISyncClient {
public:
    struct Options {
        // How long the simulator has to connect.
        std::chrono::milliseconds connectTimeout{4000};
        // Reads the uid of the process at the other end of a connected socket; false when it cannot.
        // The link takes only a peer whose uid is our effective uid.
        std::function<bool(int fd, uid_t& uid)> peerUid = ReadPeerUid;
    };

    CRivelkaSyncClient();
    explicit CRivelkaSyncClient(Options options);
    // Stops a running link.
    ~CRivelkaSyncClient() override;
    CRivelkaSyncClient(const CRivelkaSyncClient&) = delete;
    CRivelkaSyncClient& operator=(const CRivelkaSyncClient&) = delete;

    // The simulator starts from the root folder's own bytes, with no descriptor of ours but 0, 1 and 2.
    SyncStartResult Start(const std::filesystem::path& rootFolder, SyncNotify notify) override;
    bool Stop() override;
    bool IsStarted() const override { return started_; }
    void Send(RivelkaSyncMessage::BodyPtr body) override;
    RivelkaSyncMessage::BodyPtr TakeIncoming() override;

    // Received messages wait for the owner in a queue of at most kMaxIncomingBytes, each counted as
    // kIncomingMessageBytes (its body of at most 64 bytes, its record and its notification). A message
    // that finds the queue full ends the link, as a frame longer than the reader takes does.
    static constexpr size_t kIncomingMessageBytes = 256;
    static constexpr size_t kMaxIncomingBytes = 1024 * 1024;

    // The private folder the sockets are made in: "$XDG_RUNTIME_DIR/tovalund" when XDG_RUNTIME_DIR names
    // an absolute, existing folder, else "/tmp/tovalund-<uid>".
    static std::string SocketFolder();
    // The socket of a link: the folder, "/vesko" and the 32 digits.
    static std::string SocketPath(const std::u16string& digits);
    // The SO_PEERCRED uid of a connected socket.
    static bool ReadPeerUid(int fd, uid_t& uid);

    // The socket path and the simulator's process id of the running link (empty and 0 when none).
    std::string GetSocketPath() const;
    pid_t GetProcessId() const;

    struct ClientState;

private:
    static void ReaderThread(std::shared_ptr<ClientState> state);
    static void WriterThread(std::shared_ptr<ClientState> state);
    static void WatchdogThread(std::shared_ptr<ClientState> state);

    Options options_;
    bool started_ = false;
    std::thread reader_;
    std::thread writer_;
    std::thread watchdog_;
    std::shared_ptr<ClientState> state_;
};
