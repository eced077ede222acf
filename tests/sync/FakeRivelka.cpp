// A stand-in for the simulator, for tests only. The link's client starts it as it starts the real one:
// <root>/core/bin/app.exe --x --st=1 --rootdir=<root> --vesko=<32 digits>. It writes its arguments to
// <root>/argv.txt, one per line, and its process id to <root>/pid.txt, plays the scenario in
// <root>/scenario.txt and logs what happens to <root>/log.txt, one line per event, every frame it
// receives as "frame <type> <body in hex>".
//
// Scenario lines (blank lines and lines starting with '#' are skipped):
//   connect               connect to the editor's socket (made from the digits by the documented rule);
//                         a socket that is gone or refuses ends the program with exit code 4 at once
//   send <hex>            one write of the bytes (spaces between hex digits are allowed)
//   frame <type> [<hex>]  one write of a whole frame with that body
//   flood <n> <type> <length>  n frames of that type, each with a body of <length> zero bytes
//   sleep <ms>
//   waitfile <name>       wait until <root>/<name> exists
//   expect <type>         read frames until one of that type has come
//   drain <ms>            read frames for that long
//   waiteof               read frames until the editor closes the connection
//   exit <code>           end at once with that exit code
// Every wait gives up after 10 seconds and ends the program with exit code 4. First of all it logs every
// descriptor it was started with as "fd <number> <target>", then "started".

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWaitLimit = std::chrono::seconds(10);

std::string root;
std::ofstream logFile;
int connection = -1;
std::string received; // bytes not yet cut into frames

void Log(const std::string& line) {
    logFile << line << '\n';
    logFile.flush();
}

[[noreturn]] void Fail(const std::string& why) {
    Log("fail " + why);
    std::exit(4);
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string Unhex(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != ' ') {
            digits.push_back(c);
        }
    }
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The socket's path by the documented rule.
std::string SocketPath(const std::string& digits) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode)) {
        folder = std::string(runtime) + "/tovalund";
    } else {
        folder = "/tmp/tovalund-" + std::to_string(geteuid());
    }
    return folder + "/vesko" + digits;
}

// False when the editor's end is gone.
bool WriteAll(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            Log("write-failed");
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Logs every whole frame received so far; returns the types, in order.
std::vector<int> CutFrames() {
    std::vector<int> types;
    for (;;) {
        if (received.size() < 8) {
            return types;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(received.data());
        const int type = b[0] | (b[1] << 8);
        const uint32_t length = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<uint32_t>(b[7]) << 24);
        if (received.size() - 8 < length) {
            return types;
        }
        Log("frame " + std::to_string(type) + " " + Hex(received.substr(8, length)));
        types.push_back(type);
        received.erase(0, 8 + length);
    }
}

// Reads for up to `limit`; stops early when `until` says so. Returns false at the end of the stream.
template <typename Until>
bool ReadFrames(Clock::duration limit, Until until) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return true;
        }
        pollfd fd = {connection, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[65536];
        const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) {
            CutFrames();
            Log("eof");
            return false;
        }
        received.append(buffer, static_cast<size_t>(got));
        for (int type : CutFrames()) {
            if (until(type)) {
                return true;
            }
        }
    }
}

void Connect(const std::string& digits) {
    const std::string path = SocketPath(digits);
    const auto deadline = Clock::now() + kWaitLimit;
    while (Clock::now() < deadline) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            connection = fd;
            Log("connected " + path);
            return;
        }
        const int error = errno;
        close(fd);
        if (error == ENOENT || error == ECONNREFUSED) {
            break; // the socket exists before this program starts: the link is over
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Fail("connect " + path);
}

void NeedConnection(const std::string& command) {
    if (connection < 0) {
        Fail(command + " without a connection");
    }
}

} // namespace

// A frame's header for a body of `length` bytes.
std::string FrameHeader(int type, size_t length) {
    std::string header(8, '\0');
    header[0] = static_cast<char>(type & 0xFF);
    header[1] = static_cast<char>(type >> 8);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return header;
}

// The descriptors open at start, with what they refer to.
std::vector<std::string> InheritedDescriptors() {
    std::vector<std::string> lines;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return lines;
    }
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == dirfd(folder)) {
            continue;
        }
        char target[512] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        lines.push_back(std::string("fd ") + entry->d_name + " " + (n > 0 ? std::string(target, n) : "?"));
    }
    closedir(folder);
    return lines;
}

int main(int argc, char** argv) {
    const std::vector<std::string> descriptors = InheritedDescriptors();
    std::string digits;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rootdir=", 0) == 0) {
            root = a.substr(10);
        } else if (a.rfind("--vesko=", 0) == 0) {
            digits = a.substr(8);
        }
    }
    if (root.empty()) {
        return 2;
    }
    {
        std::ofstream(root + "/pid.txt") << getpid() << '\n';
        std::ofstream args(root + "/argv.txt");
        for (int i = 0; i < argc; ++i) {
            args << argv[i] << '\n';
        }
    }
    logFile.open(root + "/log.txt", std::ios::app);
    for (const std::string& line : descriptors) {
        Log(line);
    }
    Log("started");
    std::ifstream scenario(root + "/scenario.txt");
    std::string line;
    while (std::getline(scenario, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command.empty() || command[0] == '#') {
            continue;
        }
        std::string rest;
        std::getline(in, rest);
        if (command == "connect") {
            Connect(digits);
        } else if (command == "send") {
            NeedConnection(command);
            WriteAll(Unhex(rest));
        } else if (command == "frame") {
            NeedConnection(command);
            std::istringstream fields(rest);
            int type = 0;
            fields >> type;
            std::string hex;
            std::getline(fields, hex);
            const std::string body = Unhex(hex);
            WriteAll(FrameHeader(type, body.size()) + body);
        } else if (command == "flood") {
            NeedConnection(command);
            std::istringstream fields(rest);
            long count = 0;
            int type = 0;
            size_t length = 0;
            fields >> count >> type >> length;
            const std::string frame = FrameHeader(type, length) + std::string(length, '\0');
            // Small frames go many to a write.
            const long perWrite = std::max<long>(1, static_cast<long>(65536 / frame.size()));
            std::string batch;
            long sent = 0;
            for (; sent < count; sent += perWrite) {
                batch.clear();
                for (long k = sent; k < std::min(count, sent + perWrite); ++k) {
                    batch += frame;
                }
                if (!WriteAll(batch)) {
                    break;
                }
            }
            Log("flooded " + std::to_string(std::min(sent, count)));
        } else if (command == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(rest)));
        } else if (command == "waitfile") {
            const std::string file = root + "/" + rest.substr(rest.find_first_not_of(' '));
            const auto deadline = Clock::now() + kWaitLimit;
            while (access(file.c_str(), F_OK) != 0) {
                if (Clock::now() > deadline) {
                    Fail("waitfile " + file);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } else if (command == "expect") {
            NeedConnection(command);
            const int wanted = std::stoi(rest);
            bool seen = false;
            if (!ReadFrames(kWaitLimit, [&](int type) { return seen = seen || type == wanted; }) || !seen) {
                Fail("expect " + std::to_string(wanted));
            }
        } else if (command == "drain") {
            NeedConnection(command);
            ReadFrames(std::chrono::milliseconds(std::stoi(rest)), [](int) { return false; });
        } else if (command == "waiteof") {
            NeedConnection(command);
            if (ReadFrames(kWaitLimit, [](int) { return false; })) {
                Fail("waiteof");
            }
        } else if (command == "exit") {
            Log("exit");
            return std::stoi(rest);
        } else {
            Fail("unknown command " + command);
        }
    }
    Log("done");
    return 0;
}
