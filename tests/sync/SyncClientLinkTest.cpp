// The real link: socket, simulator process and threads, against the stand-in simulator.

#include "sync/CRivelkaSyncClient.h"
#include "sync/RivelkaSyncMessage.h"
#include "tests/sync/SyncLinkSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

using namespace RivelkaSyncMessage;

// WriteFrame returns the whole frame, header included. EXPECT_TRUE lets a body that cannot be
// encoded fail the test without aborting it.
std::string FrameBytes(const Body& body) {
    std::string frame;
    EXPECT_TRUE(WriteFrame(body, frame));
    return frame;
}

std::string FrameHex(const Body& body) {
    return HexOf(FrameBytes(body));
}

// A frame as the stand-in logs it: "<type> <body in hex>".
std::string Logged(const Body& body) {
    return std::to_string(body.GetType()) + " " + HexOf(FrameBytes(body).substr(Header::kSize));
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

size_t EntryCount(const char* folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

// The count includes the descriptor the directory iterator holds while it counts. Since that is
// the same on every call, two counts still compare.
size_t DescriptorCount() {
    return EntryCount("/proc/self/fd");
}

// A process's stat line, or nothing when the process ended before it could be read (a stream read of a
// vanished process's file fails with ESRCH, which the stream reports by throwing).
std::string ProcessStat(const std::string& pid) {
    // Opened with O_CLOEXEC so that a simulator started meanwhile by another thread does not
    // inherit it. Any read error other than EINTR ends the loop and returns what was read so far.
    const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string stat;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        stat.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return stat;
}

// Processes whose parent is this one, zombies too.
size_t ChildCount() {
    size_t count = 0;
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        ADD_FAILURE() << "/proc cannot be read";
        return 0;
    }
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        // Only all-digit names under /proc are processes. Entries such as self are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string stat = ProcessStat(name);
        // The command name in parentheses may itself hold spaces or ')', so the fields are taken
        // after the last ')'.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        // After ") " come the state and the parent's id.
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        std::string parent;
        fields >> state >> parent;
        // For example, "1234 (app.exe) Z 5678 ..." counts when this process's id is 5678, zombie
        // or not.
        count += parent == self ? 1 : 0;
    }
    closedir(proc);
    return count;
}

size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Only the connect timeout differs from the defaults. A short timeout makes a link that never
// connects end quickly; tests that need a live link pass seconds instead.
CRivelkaSyncClient::Options ShortWatchdog(std::chrono::milliseconds timeout = 500ms) {
    CRivelkaSyncClient::Options options;
    options.connectTimeout = timeout;
    return options;
}

// The fixture members are built before each test body and destroyed after any client that the body
// declares. A client's teardown therefore still finds its folders and its recorder.
class SyncClientLinkTest : public ::testing::Test {
public:
    RuntimeFolder runtime;
    SimulatorRoot root;
    NotifyRecorder notes;
};

TEST_F(SyncClientLinkTest, TheSimulatorStartsWithItsArgumentsAndConnectsThroughAPrivateSocket) {
    // waitfile go holds the simulator back from connecting. That lets the socket file and the
    // inherited descriptors be checked before any peer arrives.
    root.Scenario("waitfile go\nconnect\nframe 1 0100000002000000\nwaiteof\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const pid_t pid = client.GetProcessId();
    ASSERT_TRUE(WaitUntil([&] { return root.Argv().size() == 5; }));

    const std::vector<std::string> argv = root.Argv();
    EXPECT_EQ(argv[0], (root.Path() / "core" / "bin" / "app.exe").string());
    EXPECT_EQ(argv[1], "--x");
    EXPECT_EQ(argv[2], "--st=1");
    EXPECT_EQ(argv[3], "--rootdir=" + root.Path().string());
    // min keeps substr in range when the argument is shorter than the --vesko= prefix. A bad
    // argument then fails the checks below instead of throwing.
    const std::string digits = argv[4].substr(std::min<size_t>(argv[4].size(), 8));
    EXPECT_EQ(argv[4].rfind("--vesko=", 0), 0u) << argv[4];
    EXPECT_EQ(digits.size(), 32u) << argv[4];
    // Only upper-case hex digits pass.
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    })) << argv[4];

    // The socket, by the rule, in a folder open to us alone.
    const std::string socket = client.GetSocketPath();
    EXPECT_EQ(socket, (runtime.Path() / "tovalund").string() + "/vesko" + argv[4].substr(8));
    struct stat info {};
    ASSERT_EQ(stat((runtime.Path() / "tovalund").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Masking with 07777 keeps the setuid, setgid and sticky bits in the comparison, so only
    // exactly 0700 passes.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(lstat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // No socket of ours reached the simulator: every descriptor is closed on exec.
    ASSERT_TRUE(root.WaitForLog("started"));
    EXPECT_EQ(root.Log().find("socket:"), std::string::npos) << root.Log();
    EXPECT_EQ(root.Log().find("anon_inode:"), std::string::npos) << root.Log();

    root.Touch("go");
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Connected));
    EXPECT_NE(lstat(socket.c_str(), &info), 0) << "the socket file is gone once the peer is in";
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received));
    BodyPtr handshake = client.TakeIncoming();
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->GetType(), TypeHandshake);
    EXPECT_EQ(std::static_pointer_cast<BodyHandshake>(handshake)->value1, 2u);
    // One message was queued, and once the queue is empty TakeIncoming answers an empty pointer.
    EXPECT_FALSE(client.TakeIncoming());

    // The first Stop ends a running link and answers true. The second Stop below answers false,
    // since nothing is left to stop.
    EXPECT_TRUE(client.Stop());
    // One code for the connection, one for the handshake frame, and one for the end that Stop
    // brings.
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 99}));
    EXPECT_TRUE(root.WaitForLog("eof")) << "the simulator sees the link close";
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); })) << "the simulator is reaped";
    EXPECT_FALSE(client.Stop());
}

TEST_F(SyncClientLinkTest, FramesAreCutByTheirLengthWhateverPiecesTheyArriveIn) {
    // The Play frame's hex is cut after 10 and 30 characters, that is 5 and 15 bytes. The first
    // piece ends inside the 8-byte header, and the three pieces come 50 ms apart. The first send
    // carries two whole frames in one write.
    const std::string play = FrameHex(BodyPlay(2.0, 1.0));
    root.Scenario("connect\n"
                  "send " +
                  FrameHex(BodyHandshake()) + FrameHex(BodySetCursor(1.5)) +
                  "\n"
                  "send " +
                  play.substr(0, 10) + "\nsleep 50\nsend " + play.substr(10, 20) + "\nsleep 50\nsend " +
                  play.substr(30) + "\nframe 67\nwaiteof\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    // Waits for four received notifications, one per frame, before draining the queue. The
    // bodyless frame 67 comes in as TypeChartLoaded.
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received, 4));
    std::vector<int> types;
    std::vector<BodyPtr> messages;
    while (BodyPtr message = client.TakeIncoming()) {
        types.push_back(message->GetType());
        messages.push_back(message);
    }
    ASSERT_EQ(types, (std::vector<int>{TypeHandshake, TypeSetCursor, TypePlay, TypeChartLoaded}));
    EXPECT_EQ(std::static_pointer_cast<BodySetCursor>(messages[1])->time, 1.5);
    EXPECT_EQ(std::static_pointer_cast<BodyPlay>(messages[2])->startTime, 2.0);
    EXPECT_EQ(std::static_pointer_cast<BodyPlay>(messages[2])->rate, 1.0);
    client.Stop();
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 1, 1, 1, 99}));
}

TEST_F(SyncClientLinkTest, AHeaderAnnouncingMoreThanTheCapEndsTheLink) {
    // After a valid handshake, the raw bytes form only a header whose length field is above the
    // cap. No body follows.
    root.Scenario("connect\nframe 1 0100000002000000\nsend 4200000001000001\nwaiteof\n");
    // A 30-second watchdog means the end observed here can only come from the oversized header,
    // not from the timeout.
    CRivelkaSyncClient client(ShortWatchdog(30s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Ended));
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 99}));
    EXPECT_TRUE(root.WaitForLog("eof"));
    client.Stop();
}

// The one test that waits for the real four seconds.
TEST_F(SyncClientLinkTest, ASimulatorThatNeverConnectsEndsTheLinkAfterFourSeconds) {
    root.Scenario("exit 0\n");
    CRivelkaSyncClient client;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Ended));
    // Timed from before Start, so the wait covers the whole default connect timeout.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 4s);
    // Only the end code appears, because no peer ever connected.
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{99}));
    const std::string socket = client.GetSocketPath();
    EXPECT_TRUE(client.Stop());
    // The socket file is removed even though no peer ever came.
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(SyncClientLinkTest, ASimulatorThatExitsEndsTheLinkAndWhatItSentLastStillArrives) {
    // More than one read takes (a frame the editor passes over unread), written just before the
    // simulator goes.
    BodyLoadChart big;
    // 150 * 1024 UTF-16 units, so this frame is far larger than one 65536-byte read.
    big.text.assign(150 * 1024, u'x');
    root.Scenario("connect\nsend " + FrameHex(BodyHandshake()) + FrameHex(big) + FrameHex(BodyChartLoaded()) +
                  "\nexit 0\n");
    CRivelkaSyncClient client(ShortWatchdog(30s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const pid_t pid = client.GetProcessId();
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Ended));
    // Two received codes: the handshake and ChartLoaded. The LoadChart frame between them is
    // passed over and never queued.
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 1, 99}));
    std::vector<int> types;
    while (BodyPtr message = client.TakeIncoming()) {
        types.push_back(message->GetType());
    }
    EXPECT_EQ(types, (std::vector<int>{TypeHandshake, TypeChartLoaded}));
    client.Stop();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); }));
}

TEST_F(SyncClientLinkTest, QueuedMessagesOfOneTypeAreSentOnceTheNewestLast) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Body>> sends;
        std::vector<std::string> frames;
    };
    auto pause = [] { return std::make_shared<BodyPause>(); };
    auto cursor = [](double t) { return std::make_shared<BodySetCursor>(t); };
    // Three SetCursors leave only the last one, at 3. Pause then SetCursor keeps both, in order.
    // In Pause, SetCursor, Pause, the Pause is sent once and after SetCursor, where its newest
    // copy stood.
    const std::vector<Case> cases = {
        {"SetCursor three times", {cursor(1), cursor(2), cursor(3)}, {Logged(BodySetCursor(3))}},
        {"Pause, SetCursor", {pause(), cursor(1.5)}, {Logged(BodyPause()), Logged(BodySetCursor(1.5))}},
        {"Pause, SetCursor, Pause",
         {pause(), cursor(1.5), pause()},
         {Logged(BodySetCursor(1.5)), Logged(BodyPause())}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatorRoot simulator;
        NotifyRecorder events;
        // The simulator connects only once everything is queued, and reads until the last frame expected.
        const std::string last = c.frames.back().substr(0, c.frames.back().find(' '));
        // drain 200 keeps reading after the expected frame, so any extra frame the client sends is
        // logged and fails the comparison.
        simulator.Scenario("waitfile go\nconnect\nexpect " + last + "\ndrain 200\nexit 0\n");
        CRivelkaSyncClient client(ShortWatchdog(10s));
        ASSERT_TRUE(client.Start(simulator.Folder(), events.Callback()));
        for (const auto& body : c.sends) {
            client.Send(body);
        }
        // Everything is queued before the simulator may connect, so the client has the whole queue
        // to merge.
        simulator.Touch("go");
        ASSERT_TRUE(events.WaitFor(SyncNotifyCode::Ended));
        EXPECT_EQ(simulator.Frames(), c.frames);
        client.Stop();
    }
}

TEST_F(SyncClientLinkTest, WithoutTheSimulatorOrWithTooLongASocketPathStartFailsAndStartsNothing) {
    struct Case {
        const char* name;
        bool installSimulator;
        std::string runtimeSuffix; // a folder below the runtime folder to use instead
        SyncStartError error;
        std::string cause; // a part of the cause
    };
    // A root without core/bin/app.exe fails as Executable. A runtime folder 90 characters deeper
    // makes the socket path longer than a socket address holds.
    const std::vector<Case> cases = {
        {"no executable", false, "", SyncStartError::Executable, "/core/bin/app.exe: "},
        {"socket path too long", true, std::string(90, 'r'), SyncStartError::SocketPath,
         "a socket address holds 107"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir emptyRoot;
        SimulatorRoot simulator;
        simulator.Scenario("connect\n");
        const std::filesystem::path runtimeFolder =
            c.runtimeSuffix.empty() ? runtime.Path() : runtime.Path() / c.runtimeSuffix;
        std::filesystem::create_directories(runtimeFolder);
        // Each case points XDG_RUNTIME_DIR at its own folder, and the loop restores it at the end
        // of the case.
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        const std::filesystem::path rootFolder = c.installSimulator ? simulator.Path() : emptyRoot.path();

        // Counted before the client exists, so a thread that a failed Start left running would
        // show.
        const size_t threads = ThreadCount();
        CRivelkaSyncClient client(ShortWatchdog(10s));
        const SyncStartResult result = client.Start(rootFolder, notes.Callback());
        EXPECT_FALSE(result);
        EXPECT_EQ(result.error, c.error);
        // Even a failed start reports the socket folder it used.
        EXPECT_EQ(result.socketFolder, (runtimeFolder / "tovalund").string());
        EXPECT_NE(result.cause.find(c.cause), std::string::npos) << result.cause;
        EXPECT_FALSE(client.IsStarted());
        EXPECT_EQ(ThreadCount(), threads);
        EXPECT_FALSE(client.Stop());
        EXPECT_TRUE(notes.Codes().empty());
        EXPECT_FALSE(std::filesystem::exists(simulator.Path() / "argv.txt")) << "nothing was started";
        std::error_code error;
        // With the error_code form, a missing tovalund folder passes too; only entries left inside
        // it fail.
        for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder / "tovalund", error)) {
            ADD_FAILURE() << "left behind: " << entry.path();
        }
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
}

TEST_F(SyncClientLinkTest, StopRightAfterStartReturnsAtOnce) {
    // The simulator never connects, so Stop meets a link still waiting under the real watchdog.
    root.Scenario("sleep 300\nexit 0\n");
    CRivelkaSyncClient client; // the real four-second watchdog
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.Stop());
    // Stop must not wait out the watchdog, and one second is well below four.
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{99}));
}

TEST_F(SyncClientLinkTest, APeerOfAnotherUserIsRefused) {
    root.Scenario("connect\nwaiteof\n");
    CRivelkaSyncClient::Options options = ShortWatchdog(1s);
    // Reads the real peer uid and reports one more. The client therefore sees a peer of another
    // user and closes its connection.
    options.peerUid = [](int fd, uid_t& uid) {
        EXPECT_TRUE(CRivelkaSyncClient::ReadPeerUid(fd, uid));
        uid = uid + 1; // as if another user had connected
        return true;
    };
    CRivelkaSyncClient client(options);
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const std::string socket = client.GetSocketPath();
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Ended));
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{99})) << "never connected";
    EXPECT_TRUE(root.WaitForLog("eof")) << "its connection was closed";
    client.Stop();
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(SyncClientLinkTest, ASimulatorThatDoesNotReadBlocksNeitherSendNorStop) {
    // After its handshake the simulator stops reading but keeps the connection open for 1.5
    // seconds.
    root.Scenario("connect\nframe 1 0100000002000000\nsleep 1500\nexit 0\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received));
    // Far more than the socket holds: the writer is stuck in the middle of this frame.
    auto reload = std::make_shared<BodyReloadChart>();
    // 8 * 1024 * 1024 UTF-16 units, about 16 MiB of body, far beyond what the socket buffers hold.
    reload->text.assign(8 * 1024 * 1024, u'x');
    client.Send(reload);
    std::this_thread::sleep_for(200ms);
    // A second Send, made while the first frame is stuck, must also return at once.
    client.Send(std::make_shared<BodySetCursor>(1.0));
    // The handshake that arrived before the stall is still queued.
    EXPECT_TRUE(client.TakeIncoming());
    EXPECT_TRUE(client.Stop());
    EXPECT_FALSE(root.LogHas("exit")) << "Send or Stop waited for the simulator";
}

TEST_F(SyncClientLinkTest, TheSocketFolderFollowsTheRuntimeFolder) {
    const std::string fallback = "/tmp/tovalund-" + std::to_string(geteuid());
    const std::string here = runtime.Path().string();
    // The runtime folder is used only when the variable is set, absolute and names an existing
    // folder. Unset, empty, relative and missing values all fall back to the per-user folder under
    // /tmp.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {here.c_str(), here + "/tovalund"}, {nullptr, fallback},           {"", fallback},
        {"relative/folder", fallback},      {"/no/such/folder", fallback},
    };
    for (const auto& [value, folder] : cases) {
        if (value != nullptr) {
            setenv("XDG_RUNTIME_DIR", value, 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
        EXPECT_EQ(CRivelkaSyncClient::SocketFolder(), folder) << (value != nullptr ? value : "(unset)");
    }
    // Restored before SocketPath, whose folder follows the same variable.
    setenv("XDG_RUNTIME_DIR", here.c_str(), 1);
    EXPECT_EQ(CRivelkaSyncClient::SocketPath(u"0123456789ABCDEF0123456789ABCDEF"),
              here + "/tovalund/vesko0123456789ABCDEF0123456789ABCDEF");
}

TEST_F(SyncClientLinkTest, AnExistingSocketFolderMustBeARealFolderOfOurs) {
    root.Scenario("exit 0\n");
    const std::filesystem::path folder = runtime.Path() / "tovalund";

    // Ours but open to others: narrowed.
    std::filesystem::create_directory(folder);
    // A folder owned by this user but with wider rights is accepted, and Start narrows it to 0700.
    chmod(folder.c_str(), 0755);
    // The 100 ms watchdog ends the link quickly, since the simulator exits without connecting.
    CRivelkaSyncClient client(ShortWatchdog(100ms));
    ASSERT_TRUE(client.Start(root.Path(), notes.Callback()));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    client.Stop();
    std::filesystem::remove_all(folder);
    // A snapshot of the codes from the start above. The refused starts below must add none.
    const std::vector<int32_t> notified = notes.Codes();

    // Anything else is refused with its cause, and left as it was.
    TempDir elsewhere;
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string cause;
        std::function<void()> unchanged;
    };
    const std::vector<Case> cases = {
        {"a link to somewhere else",
         [&] { std::filesystem::create_directory_symlink(elsewhere.path(), folder); },
         "it is a symbolic link",
         [&] {
             EXPECT_TRUE(std::filesystem::is_symlink(folder));
             EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
         }},
        {"a file", [&] { WriteFile(folder, "kept"); }, "it is not a folder",
         [&] { EXPECT_EQ(TempDir::Read(folder), "kept"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The same client, already stopped, is started again for each case.
        const SyncStartResult result = client.Start(root.Path(), notes.Callback());
        EXPECT_EQ(result.error, SyncStartError::SocketFolder);
        EXPECT_EQ(result.socketFolder, folder.string());
        EXPECT_EQ(result.cause, c.cause);
        EXPECT_FALSE(client.IsStarted());
        c.unchanged();
        // remove deletes the link or the file itself, never what the link points to.
        std::filesystem::remove(folder);
    }
    EXPECT_EQ(notes.Codes(), notified) << "no link was started";
}

TEST_F(SyncClientLinkTest, NoDescriptorOfTheEditorsButTheStandardOnesReachesTheSimulator) {
    // One the editor inherited without close-on-exec, as from a shell or a desktop launcher.
    const int inherited = open("/dev/null", O_RDONLY);
    // Descriptors 0 to 2 are already open, so this one is 3 or above.
    ASSERT_GE(inherited, 3);
    root.Scenario("connect\nwaiteof\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(root.Path(), notes.Callback()));
    ASSERT_TRUE(root.WaitForLog("started"));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Connected)) << root.Log();
    client.Stop();
    close(inherited);

    std::vector<int> descriptors;
    std::istringstream log(root.Log());
    for (std::string line; std::getline(log, line);) {
        if (line.rfind("fd ", 0) == 0) {
            descriptors.push_back(std::stoi(line.substr(3)));
        }
    }
    EXPECT_FALSE(descriptors.empty()) << root.Log();
    for (int fd : descriptors) {
        EXPECT_LE(fd, 2) << root.Log();
    }
}

TEST_F(SyncClientLinkTest, APeerOfAnotherUidIsRefusedAndTheSimulatorThenLinks) {
    // The first peer is taken for another user's; the simulator connects after it.
    root.Scenario("waitfile go\nconnect\nframe 1 0100000002000000\nwaiteof\n");
    std::atomic<int> peers{0};
    CRivelkaSyncClient::Options options = ShortWatchdog(10s);
    options.peerUid = [&peers](int fd, uid_t& uid) {
        if (!CRivelkaSyncClient::ReadPeerUid(fd, uid)) {
            return false;
        }
        // Only the first peer is reported as another user's, and that peer is the test's own
        // connection. The simulator's connection after it passes.
        if (peers++ == 0) {
            uid = uid + 1;
        }
        return true;
    };
    CRivelkaSyncClient client(options);
    ASSERT_TRUE(client.Start(root.Path(), notes.Callback()));

    // The test connects before the simulator, standing in for a stranger. The simulator stays
    // behind its waitfile until go is touched.
    const int intruder = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(intruder, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, client.GetSocketPath().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(connect(intruder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The editor closes it: the read ends without data.
    pollfd wait = {intruder, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 10000), 1);
    char byte = 0;
    // recv answering 0 is end of stream: the client closed this connection without sending
    // anything.
    EXPECT_EQ(recv(intruder, &byte, 1, 0), 0);
    close(intruder);
    // Refusing a peer ends neither the wait nor the link, so no code is recorded.
    EXPECT_TRUE(notes.Codes().empty()) << "the link waits on";

    root.Touch("go");
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received)) << root.Log();
    BodyPtr handshake = client.TakeIncoming();
    ASSERT_TRUE(handshake);
    EXPECT_EQ(handshake->GetType(), TypeHandshake);
    // Two peers were checked: the test's connection and the simulator's.
    EXPECT_EQ(peers.load(), 2);
    client.Stop();
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 99}));
}

TEST_F(SyncClientLinkTest, AHundredStartsAndStopsLeaveNothingBehind) {
    // Stopped before the simulator connected, while it connects, and once linked.
    root.Scenario("connect\nframe 1 0100000002000000\nwaiteof\n");
    const std::filesystem::path sockets = runtime.Path() / "tovalund";
    // Simulators of earlier tests in this process end on their own, each reaped by a thread of its own:
    // count from a process that has none of them left.
    ASSERT_TRUE(WaitUntil([] { return ChildCount() == 0; })) << ChildCount() << " children before";
    // Waits until the thread count holds steady over 20 ms. Threads of earlier tests that are
    // still finishing then cannot skew the baseline.
    ASSERT_TRUE(WaitUntil([] {
        const size_t before = ThreadCount();
        std::this_thread::sleep_for(20ms);
        return ThreadCount() == before;
    }));
    const size_t descriptors = DescriptorCount();
    const size_t threads = ThreadCount();
    CRivelkaSyncClient client(ShortWatchdog(10s));
    // Rounds where round % 3 is 0 stop at once. Those at 1 stop after a millisecond, while the
    // simulator may be connecting. Those at 2 stop once the socket file is gone, which happens
    // when the peer is in, or once the simulator has ended.
    for (int round = 0; round < 100; ++round) {
        // Start accepts an empty callback, so no codes are recorded in this loop.
        ASSERT_TRUE(client.Start(root.Path(), {})) << "round " << round;
        if (round % 3 == 1) {
            std::this_thread::sleep_for(1ms);
        } else if (round % 3 == 2) {
            const pid_t pid = client.GetProcessId();
            ASSERT_TRUE(WaitUntil(
                [&] { return !std::filesystem::exists(client.GetSocketPath()) || ProcessGone(pid); }));
        }
        ASSERT_TRUE(client.Stop());
    }
    EXPECT_TRUE(WaitUntil([] { return ChildCount() == 0; })) << ChildCount() << " children";
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() == threads; })) << ThreadCount() << " threads";
    EXPECT_EQ(DescriptorCount(), descriptors);
    // Every socket file made by the hundred starts has been removed.
    EXPECT_TRUE(std::filesystem::is_empty(sockets));
}

TEST_F(SyncClientLinkTest, ASimulatorBelowAFolderWhoseNameIsNotUtf8Starts) {
    // The bytes \xFF\xFE are not valid UTF-8. The quote, semicolon and space must reach exec
    // unaltered as part of the path.
    const std::filesystem::path odd = root.Path() / "r\xFF\xFEg \"q\";x";
    std::filesystem::create_directories(odd / "core" / "bin");
    std::filesystem::create_symlink(FAKE_RIVELKA, odd / "core" / "bin" / "app.exe");
    WriteFile(odd / "scenario.txt", "connect\nframe 1 0100000002000000\nwaiteof\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(odd, notes.Callback()));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received));
    client.Stop();
    std::istringstream argv(TempDir::Read(odd / "argv.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(argv, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 5u);
    // native() compares raw bytes, because the name has no UTF-8 form.
    EXPECT_EQ(lines[0], (odd / "core" / "bin" / "app.exe").native());
    EXPECT_EQ(lines[3], "--rootdir=" + odd.native());
}

} // namespace
