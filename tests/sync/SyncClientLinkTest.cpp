// The real link: socket, simulator process and threads, against the stand-in simulator.

#include "sync/CRivelkaSyncClient.h"
#include "sync/RivelkaSyncMessage.h"
#include "tests/sync/SyncLinkSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace RivelkaSyncMessage;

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

size_t ThreadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

CRivelkaSyncClient::Options ShortWatchdog(std::chrono::milliseconds timeout = 500ms) {
    CRivelkaSyncClient::Options options;
    options.connectTimeout = timeout;
    return options;
}

class SyncClientLinkTest : public ::testing::Test {
public:
    RuntimeFolder runtime;
    SimulatorRoot root;
    NotifyRecorder notes;
};

TEST_F(SyncClientLinkTest, TheSimulatorStartsWithItsArgumentsAndConnectsThroughAPrivateSocket) {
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
    const std::string digits = argv[4].substr(std::min<size_t>(argv[4].size(), 8));
    EXPECT_EQ(argv[4].rfind("--vesko=", 0), 0u) << argv[4];
    EXPECT_EQ(digits.size(), 32u) << argv[4];
    EXPECT_TRUE(std::all_of(digits.begin(), digits.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    })) << argv[4];

    // The socket, by the rule, in a folder open to us alone.
    const std::string socket = client.GetSocketPath();
    EXPECT_EQ(socket, (runtime.Path() / "tovalund").string() + "/vesko" + argv[4].substr(8));
    struct stat info {};
    ASSERT_EQ(stat((runtime.Path() / "tovalund").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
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
    EXPECT_FALSE(client.TakeIncoming());

    EXPECT_TRUE(client.Stop());
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 99}));
    EXPECT_TRUE(root.WaitForLog("eof")) << "the simulator sees the link close";
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(pid); })) << "the simulator is reaped";
    EXPECT_FALSE(client.Stop());
}

TEST_F(SyncClientLinkTest, FramesAreCutByTheirLengthWhateverPiecesTheyArriveIn) {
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
    root.Scenario("connect\nframe 1 0100000002000000\nsend 4200000001000001\nwaiteof\n");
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
    EXPECT_GE(std::chrono::steady_clock::now() - started, 4s);
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{99}));
    const std::string socket = client.GetSocketPath();
    EXPECT_TRUE(client.Stop());
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST_F(SyncClientLinkTest, ASimulatorThatExitsEndsTheLinkAndWhatItSentLastStillArrives) {
    // More than one read takes, written just before the simulator goes.
    BodyLoadChart big;
    big.text.assign(150 * 1024, u'x');
    root.Scenario("connect\nsend " + FrameHex(BodyHandshake()) + FrameHex(big) + FrameHex(BodyChartLoaded()) +
                  "\nexit 0\n");
    CRivelkaSyncClient client(ShortWatchdog(30s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const pid_t pid = client.GetProcessId();
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Ended));
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{0, 1, 1, 1, 99}));
    std::vector<int> types;
    while (BodyPtr message = client.TakeIncoming()) {
        types.push_back(message->GetType());
    }
    EXPECT_EQ(types, (std::vector<int>{TypeHandshake, TypeLoadChart, TypeChartLoaded}));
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
        simulator.Scenario("waitfile go\nconnect\nexpect " + last + "\ndrain 200\nexit 0\n");
        CRivelkaSyncClient client(ShortWatchdog(10s));
        ASSERT_TRUE(client.Start(simulator.Folder(), events.Callback()));
        for (const auto& body : c.sends) {
            client.Send(body);
        }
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
    };
    const std::vector<Case> cases = {
        {"no executable", false, ""},
        {"socket path too long", true, std::string(90, 'r')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir emptyRoot;
        SimulatorRoot simulator;
        simulator.Scenario("connect\n");
        const std::filesystem::path runtimeFolder = runtime.Path() / c.runtimeSuffix;
        std::filesystem::create_directories(runtimeFolder);
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        const std::string folder = emptyRoot.path().string();
        const std::u16string rootFolder =
            c.installSimulator ? simulator.Folder() : std::u16string(folder.begin(), folder.end());

        const size_t threads = ThreadCount();
        CRivelkaSyncClient client(ShortWatchdog(10s));
        EXPECT_FALSE(client.Start(rootFolder, notes.Callback()));
        EXPECT_FALSE(client.IsStarted());
        EXPECT_EQ(ThreadCount(), threads);
        EXPECT_FALSE(client.Stop());
        EXPECT_TRUE(notes.Codes().empty());
        EXPECT_FALSE(std::filesystem::exists(simulator.Path() / "argv.txt")) << "nothing was started";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(runtimeFolder / "tovalund", error)) {
            ADD_FAILURE() << "left behind: " << entry.path();
        }
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    }
}

TEST_F(SyncClientLinkTest, StopRightAfterStartReturnsAtOnce) {
    root.Scenario("sleep 300\nexit 0\n");
    CRivelkaSyncClient client; // the real four-second watchdog
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_TRUE(client.Stop());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    EXPECT_EQ(notes.Codes(), (std::vector<int32_t>{99}));
}

TEST_F(SyncClientLinkTest, APeerOfAnotherUserIsRefused) {
    root.Scenario("connect\nwaiteof\n");
    CRivelkaSyncClient::Options options = ShortWatchdog(1s);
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
    root.Scenario("connect\nframe 1 0100000002000000\nsleep 1500\nexit 0\n");
    CRivelkaSyncClient client(ShortWatchdog(10s));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    ASSERT_TRUE(notes.WaitFor(SyncNotifyCode::Received));
    // Far more than the socket holds: the writer is stuck in the middle of this frame.
    auto reload = std::make_shared<BodyReloadChart>();
    reload->text.assign(8 * 1024 * 1024, u'x');
    client.Send(reload);
    std::this_thread::sleep_for(200ms);
    client.Send(std::make_shared<BodySetCursor>(1.0));
    EXPECT_TRUE(client.TakeIncoming());
    EXPECT_TRUE(client.Stop());
    EXPECT_FALSE(root.LogHas("exit")) << "Send or Stop waited for the simulator";
}

TEST_F(SyncClientLinkTest, TheSocketFolderFollowsTheRuntimeFolder) {
    const std::string fallback = "/tmp/tovalund-" + std::to_string(geteuid());
    const std::string here = runtime.Path().string();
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
    setenv("XDG_RUNTIME_DIR", here.c_str(), 1);
    EXPECT_EQ(CRivelkaSyncClient::SocketPath(u"0123456789ABCDEF0123456789ABCDEF"),
              here + "/tovalund/vesko0123456789ABCDEF0123456789ABCDEF");
}

TEST_F(SyncClientLinkTest, AnExistingSocketFolderMustBeARealFolderOfOurs) {
    root.Scenario("exit 0\n");
    const std::filesystem::path folder = runtime.Path() / "tovalund";

    // Ours but open to others: narrowed.
    std::filesystem::create_directory(folder);
    chmod(folder.c_str(), 0755);
    CRivelkaSyncClient client(ShortWatchdog(100ms));
    ASSERT_TRUE(client.Start(root.Folder(), notes.Callback()));
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    client.Stop();

    // A link to somewhere else: refused.
    std::filesystem::remove_all(folder);
    TempDir elsewhere;
    std::filesystem::create_directory_symlink(elsewhere.path(), folder);
    EXPECT_FALSE(client.Start(root.Folder(), notes.Callback()));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
}

} // namespace
