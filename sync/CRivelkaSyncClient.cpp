#include "sync/CRivelkaSyncClient.h"

#include "base/Guid.h"
#include "base/TextHelpers.h"
#include "sync/SyncFrameReader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

extern char** environ;

using RivelkaSyncMessage::BodyPtr;

namespace {

// One file descriptor, closed when replaced or destroyed.
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() { Reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1) {
        if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Waits for a child that is still running on a thread of its own, so that it never stays a zombie and
// the caller does not wait.
void ReapLater(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    if (waitpid(pid, nullptr, WNOHANG) != 0) {
        return; // reaped now, or not ours any more
    }
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread: the child is reaped when this process ends.
    }
}

// What a failed system call tells: "<call>: <the system's text>".
std::string SystemCause(const std::string& call, int error) {
    return call + ": " + std::generic_category().message(error);
}

// Makes the folder with mode 0700 or checks an existing one: a real folder (not a link), ours, and
// open to nobody else (an existing folder of ours is narrowed to 0700). False with the cause otherwise.
bool MakePrivateFolder(const std::string& path, std::string& cause) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        cause = SystemCause("mkdir", errno);
        return false;
    }
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        cause = SystemCause("lstat", errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        cause = "it is a symbolic link";
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        cause = "it is not a folder";
        return false;
    }
    if (info.st_uid != geteuid()) {
        cause =
            "it belongs to uid " + std::to_string(info.st_uid) + ", not to uid " + std::to_string(geteuid());
        return false;
    }
    if ((info.st_mode & 07777) != 0700 && chmod(path.c_str(), 0700) != 0) {
        cause = SystemCause("chmod 0700", errno);
        return false;
    }
    return true;
}

int OpenProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Where a send or receive stands after a system call that may be retried.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

struct CRivelkaSyncClient::ClientState {
    std::mutex mutex;
    std::condition_variable condition;

    // Set before the threads start; only the reader changes one of them (it closes the listener).
    OwnedFd wake;     // eventfd, made readable once when the link is to end, and left so
    OwnedFd listener; // the listening socket, until the peer has connected
    OwnedFd process;  // pidfd of the simulator (may be invalid on old kernels)
    pid_t pid = 0;
    std::string socketPath;
    SyncNotify notify;
    std::chrono::steady_clock::time_point deadline;
    std::function<bool(int, uid_t&)> peerUid;

    // Guarded by the mutex.
    OwnedFd connection;        // the peer's socket; set once by the reader
    bool socketLinked = false; // the socket file still exists
    bool reaped = false;
    bool stop = false;      // the client asks the threads to end
    bool ended = false;     // the link is ending (any thread may set it)
    bool connected = false; // the simulator has connected
    std::deque<BodyPtr> incoming;
    size_t incomingBytes = 0; // counted as kIncomingMessageBytes a message
    std::deque<BodyPtr> outgoing;

    ~ClientState() {
        if (socketLinked) {
            unlink(socketPath.c_str());
        }
        if (!reaped) {
            ReapLater(pid);
        }
    }

    // Marks the link as ending and wakes every thread.
    void EndLink() {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        Wake();
        condition.notify_all();
    }

    void Wake() {
        const uint64_t one = 1;
        while (write(wake.Get(), &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    void Notify(int32_t code) {
        if (notify) {
            notify(code);
        }
    }

    // Reaps the simulator when it has ended; true when it has.
    bool ProcessEnded() {
        std::lock_guard lock(mutex);
        if (!reaped) {
            const pid_t result = waitpid(pid, nullptr, WNOHANG);
            reaped = result == pid || (result < 0 && errno == ECHILD);
        }
        return reaped;
    }
};

namespace {

using State = CRivelkaSyncClient::ClientState;

// Waits for the one peer; true with the connection stored when it came, false when the link ends first.
bool AcceptPeer(State& state) {
    for (;;) {
        pollfd fds[2] = {{state.listener.Get(), POLLIN, 0}, {state.wake.Get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0) {
            return false;
        }
        if (fds[0].revents & (POLLERR | POLLNVAL)) {
            return false;
        }
        OwnedFd peer(accept4(state.listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.Valid()) {
            if (errno == EINTR || WouldBlock(errno) || errno == ECONNABORTED) {
                continue;
            }
            return false;
        }
        uid_t uid = 0;
        if (!state.peerUid || !state.peerUid(peer.Get(), uid) || uid != geteuid()) {
            continue; // not ours: closed, and the link waits on for its own simulator
        }
        state.listener.Reset();
        std::lock_guard lock(state.mutex);
        if (state.socketLinked) {
            unlink(state.socketPath.c_str());
            state.socketLinked = false;
        }
        state.connection.Reset(peer.Release());
        return true;
    }
}

enum class ReadOutcome {
    Data,   // bytes were read (and every whole frame among them handed on)
    Empty,  // nothing to read at the moment
    Closed, // the peer closed its end
    Failed, // the socket failed, a frame is longer than the reader takes, or the owner's queue is full
};

// The reader holds only the frames the owner acts on, and of those no more than their fields.
SyncFrameReader::Keep IncomingFrameKeep(uint16_t type) {
    return {RivelkaSyncMessage::IsActedOnWhenReceived(type), RivelkaSyncMessage::kMaxActedBodyBytes};
}

// One read of what the socket holds; every whole frame is handed on as a message.
ReadOutcome ReadOnce(State& state, int fd, SyncFrameReader& frames) {
    char buffer[64 * 1024];
    ssize_t got = 0;
    do {
        got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        return ReadOutcome::Closed;
    }
    if (got < 0) {
        return WouldBlock(errno) ? ReadOutcome::Empty : ReadOutcome::Failed;
    }
    frames.Append(buffer, static_cast<size_t>(got));
    RivelkaSyncMessage::Header header;
    std::string body;
    for (;;) {
        const auto result = frames.Next(header, body);
        if (result == SyncFrameReader::Result::TooLong) {
            return ReadOutcome::Failed;
        }
        if (result == SyncFrameReader::Result::NeedMore) {
            return ReadOutcome::Data;
        }
        SyncStream stream = SyncStream::Reading(body);
        if (BodyPtr message = RivelkaSyncMessage::CreateBody(header, stream)) {
            {
                std::lock_guard lock(state.mutex);
                if (state.incomingBytes + CRivelkaSyncClient::kIncomingMessageBytes >
                    CRivelkaSyncClient::kMaxIncomingBytes) {
                    return ReadOutcome::Failed; // the owner does not keep up: the link ends
                }
                state.incoming.push_back(std::move(message));
                state.incomingBytes += CRivelkaSyncClient::kIncomingMessageBytes;
            }
            state.Notify(SyncNotifyCode::Received);
        }
    }
}

// Writes the whole frame; false when the socket failed or the link is ending.
bool SendFrame(State& state, int fd, const std::string& frame) {
    size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && !WouldBlock(errno)) {
            return false;
        }
        pollfd fds[2] = {{fd, POLLOUT, 0}, {state.wake.Get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            return false;
        }
    }
    return true;
}

} // namespace

CRivelkaSyncClient::CRivelkaSyncClient() : CRivelkaSyncClient(Options{}) {}

CRivelkaSyncClient::CRivelkaSyncClient(Options options) : options_(std::move(options)) {}

CRivelkaSyncClient::~CRivelkaSyncClient() {
    Stop();
}

std::string CRivelkaSyncClient::SocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        return std::string(runtime) + "/tovalund";
    }
    return "/tmp/tovalund-" + std::to_string(geteuid());
}

std::string CRivelkaSyncClient::SocketPath(const std::u16string& digits) {
    return SocketFolder() + "/vesko" + WideToUtf8(digits);
}

bool CRivelkaSyncClient::ReadPeerUid(int fd, uid_t& uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials) {
        return false;
    }
    uid = credentials.uid;
    return true;
}

std::string CRivelkaSyncClient::GetSocketPath() const {
    return state_ ? state_->socketPath : std::string();
}

pid_t CRivelkaSyncClient::GetProcessId() const {
    return state_ ? state_->pid : 0;
}

SyncStartResult CRivelkaSyncClient::Start(const std::filesystem::path& rootFolder, SyncNotify notify) {
    SyncStartResult result;
    result.socketFolder = SocketFolder();
    auto fail = [&result](SyncStartError error, std::string cause) {
        result.error = error;
        result.cause = std::move(cause);
        return result;
    };
    if (started_) {
        return fail(SyncStartError::AlreadyStarted, {});
    }
    GuidBytes guid{};
    CreateGuid(guid); // all zero when the random source fails
    const std::u16string digits = GuidToHexString(guid);

    auto state = std::make_shared<ClientState>();
    state->notify = std::move(notify);
    state->peerUid = options_.peerUid;
    state->socketPath = result.socketFolder + "/vesko" + WideToUtf8(digits);
    state->wake.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!state->wake.Valid()) {
        return fail(SyncStartError::Resources, SystemCause("eventfd", errno));
    }

    // The listening socket.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (state->socketPath.size() >= sizeof address.sun_path) {
        return fail(SyncStartError::SocketPath,
                    "the socket path is " + std::to_string(state->socketPath.size()) +
                        " bytes long; a socket address holds " + std::to_string(sizeof address.sun_path - 1));
    }
    if (std::string cause; !MakePrivateFolder(result.socketFolder, cause)) {
        return fail(SyncStartError::SocketFolder, std::move(cause));
    }
    std::memcpy(address.sun_path, state->socketPath.c_str(), state->socketPath.size() + 1);
    state->listener.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!state->listener.Valid()) {
        return fail(SyncStartError::Socket, SystemCause("socket", errno));
    }
    if (bind(state->listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return fail(SyncStartError::Socket, SystemCause("bind", errno));
    }
    state->socketLinked = true; // removed with the state from here on
    if (listen(state->listener.Get(), 1) != 0) {
        return fail(SyncStartError::Socket, SystemCause("listen", errno));
    }

    // The simulator: its executable below the root, the root and the digits as arguments, no shell. The
    // paths are the folder's own bytes, whatever they are.
    const std::filesystem::path executable = rootFolder / "core" / "bin" / "app.exe";
    std::vector<std::string> arguments = {executable.native(), "--x", "--st=1",
                                          "--rootdir=" + rootFolder.native(),
                                          "--vesko=" + WideToUtf8(digits)};
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // It gets no descriptor of ours but the three standard ones, whatever this process inherited.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return fail(SyncStartError::Resources, SystemCause("posix_spawn_file_actions_init", ENOMEM));
    }
    if (const int error = posix_spawn_file_actions_addclosefrom_np(&actions, 3); error != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return fail(SyncStartError::Resources,
                    SystemCause("posix_spawn_file_actions_addclosefrom_np", error));
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        state->reaped = true;
        return fail(SyncStartError::Executable, SystemCause(executable.native(), spawned));
    }
    state->pid = pid;
    state->process.Reset(OpenProcessFd(pid));
    state->deadline = std::chrono::steady_clock::now() + options_.connectTimeout;

    state_ = state;
    started_ = true;
    try {
        reader_ = std::thread(ReaderThread, state);
        writer_ = std::thread(WriterThread, state);
        watchdog_ = std::thread(WatchdogThread, state);
    } catch (const std::system_error& error) {
        Stop();
        return fail(SyncStartError::Resources, SystemCause("thread", error.code().value()));
    }
    return result;
}

bool CRivelkaSyncClient::Stop() {
    if (!started_) {
        return false;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->Wake();
    state_->condition.notify_all();
    for (std::thread* thread : {&reader_, &writer_, &watchdog_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
    state_.reset(); // closes the sockets, removes the socket file, reaps the simulator
    started_ = false;
    return true;
}

void CRivelkaSyncClient::Send(BodyPtr body) {
    if (!started_ || !body) {
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        const uint16_t type = body->GetType();
        std::erase_if(state_->outgoing, [type](const BodyPtr& queued) { return queued->GetType() == type; });
        state_->outgoing.push_back(std::move(body));
    }
    state_->condition.notify_all();
}

BodyPtr CRivelkaSyncClient::TakeIncoming() {
    if (!started_) {
        return nullptr;
    }
    std::lock_guard lock(state_->mutex);
    if (state_->incoming.empty()) {
        return nullptr;
    }
    BodyPtr message = std::move(state_->incoming.front());
    state_->incoming.pop_front();
    state_->incomingBytes -= kIncomingMessageBytes;
    return message;
}

void CRivelkaSyncClient::ReaderThread(std::shared_ptr<ClientState> state) {
    if (AcceptPeer(*state)) {
        {
            std::lock_guard lock(state->mutex);
            state->connected = true;
        }
        state->condition.notify_all();
        state->Notify(SyncNotifyCode::Connected);

        const int fd = state->connection.Get(); // stays open until the state goes
        SyncFrameReader frames(IncomingFrameKeep);
        bool processWatched = state->process.Valid();
        for (;;) {
            pollfd fds[3] = {{state->wake.Get(), POLLIN, 0}, {fd, POLLIN, 0}, {-1, 0, 0}};
            if (processWatched) {
                fds[2] = {state->process.Get(), POLLIN, 0};
            }
            // Without a process descriptor the simulator is looked at every 33 ms.
            if (poll(fds, 3, processWatched ? -1 : 33) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            if (fds[0].revents != 0) {
                break;
            }
            if (fds[1].revents != 0) {
                const ReadOutcome outcome = ReadOnce(*state, fd, frames);
                if (outcome == ReadOutcome::Closed || outcome == ReadOutcome::Failed) {
                    break;
                }
            }
            if (!processWatched || fds[2].revents != 0) {
                if (state->ProcessEnded()) {
                    // What it wrote before it went still counts (a bounded amount, should a process
                    // it started go on writing).
                    for (int reads = 0; reads < 1024 && ReadOnce(*state, fd, frames) == ReadOutcome::Data;
                         ++reads) {
                    }
                    break;
                }
                processWatched = false; // a descriptor that reports without an exit is not used again
            }
        }
        shutdown(fd, SHUT_RDWR);
    }
    state->EndLink();
    state->Notify(SyncNotifyCode::Ended);
}

void CRivelkaSyncClient::WriterThread(std::shared_ptr<ClientState> state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->condition.wait(lock, [&] {
            return state->stop || state->ended || (state->connected && !state->outgoing.empty());
        });
        if (state->stop || state->ended) {
            return; // messages still queued are not sent
        }
        BodyPtr message = std::move(state->outgoing.front());
        state->outgoing.pop_front();
        const int fd = state->connection.Get();
        lock.unlock();
        std::string frame;
        const bool sent = RivelkaSyncMessage::WriteFrame(*message, frame) && SendFrame(*state, fd, frame);
        lock.lock();
        if (!sent && !frame.empty()) {
            lock.unlock();
            state->EndLink();
            return;
        }
    }
}

void CRivelkaSyncClient::WatchdogThread(std::shared_ptr<ClientState> state) {
    std::unique_lock lock(state->mutex);
    const bool settled = state->condition.wait_until(
        lock, state->deadline, [&] { return state->connected || state->stop || state->ended; });
    lock.unlock();
    if (!settled) {
        state->EndLink(); // the simulator did not connect in time
    }
}
