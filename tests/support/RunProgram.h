#pragma once

#include "tests/support/TestIdentity.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ProgramResult {
    int exitCode = -1; // -1 when the program did not exit by itself
    int signal = 0;    // the signal that ended it, if one did
    bool timedOut = false;
    // Why the program could not be started (empty when it ran).
    std::string notStarted;
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // The program is killed once this has passed, and the result says so: no test waits for ever.
    std::chrono::milliseconds limit{60000};
    // Signals the program starts with at their default action, though this process may ignore them.
    std::vector<int> defaultSignals;
    // Run as user and group 65534 with no other groups, when this process runs as root (otherwise it runs
    // as this process's user, who is unprivileged already).
    bool unprivileged = false;
};

// The environment of a program run as user 65534: this process's, with a runtime folder of that user's
// own in `scratch`. The one of the test run belongs to root, and a Qt program given another user's folder
// makes one of its own in the temporary folder, which stays there after the test.
inline std::vector<std::string> UnprivilegedEnvironment(const std::filesystem::path& scratch) {
    const std::filesystem::path runtime = scratch / ("runtime-" + std::to_string(kUnprivilegedId));
    std::error_code error;
    std::filesystem::create_directory(runtime, error);
    [[maybe_unused]] const int owned = ::chown(runtime.c_str(), kUnprivilegedId, kUnprivilegedId);
    ::chmod(runtime.c_str(), 0700);
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0) {
            environment.emplace_back(*entry);
        }
    }
    environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    return environment;
}

// Starts the program as user and group 65534: a child that opens the output files, drops its ids and runs
// the program with the environment `envp`. Only calls that are safe between fork and exec run in the child.
// The program's pid, or -1 with `notStarted` saying why.
inline pid_t StartUnprivileged(const std::string& program, char* const* argv, char* const* envp,
                               const std::filesystem::path& out, const std::filesystem::path& err,
                               const sigset_t& defaults, std::string& notStarted) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        notStarted = std::strerror(errno);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        int failure = 0;
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal) {
            if (::sigismember(&defaults, signal) == 1) {
                ::sigaction(signal, &standard, nullptr);
            }
        }
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0 ||
            ::setgroups(0, nullptr) != 0 || ::setgid(kUnprivilegedId) != 0 ||
            ::setuid(kUnprivilegedId) != 0) {
            failure = errno;
        } else {
            ::execve(program.c_str(), argv, envp);
            failure = errno;
        }
        [[maybe_unused]] const ssize_t told = ::write(report[1], &failure, sizeof failure);
        ::_exit(127);
    }
    ::close(report[1]);
    if (pid < 0) {
        notStarted = std::strerror(errno);
        ::close(report[0]);
        return -1;
    }
    int failure = 0;
    if (::read(report[0], &failure, sizeof failure) == static_cast<ssize_t>(sizeof failure)) {
        notStarted = "user " + std::to_string(kUnprivilegedId) + " cannot run " + program + ": " +
                     std::strerror(failure);
        ::waitpid(pid, nullptr, 0);
        ::close(report[0]);
        return -1;
    }
    ::close(report[0]);
    return pid;
}

// Runs a program with arguments (no shell), capturing its standard output and error through files in
// `scratch`.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const std::filesystem::path& scratch, const ProgramOptions& options = {}) {
    const auto outPath = scratch / "stdout.txt";
    const auto errPath = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : options.defaultSignals) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ProgramResult result;
    pid_t pid = 0;
    bool started = false;
    if (options.unprivileged && ::geteuid() == 0) {
        std::vector<std::string> environment = UnprivilegedEnvironment(scratch);
        std::vector<char*> envp;
        for (std::string& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        pid = StartUnprivileged(program, argv.data(), envp.data(), outPath, errPath, defaults,
                                result.notStarted);
        started = pid > 0;
    } else {
        started = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0;
    }
    if (started) {
        const auto deadline = std::chrono::steady_clock::now() + options.limit;
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                result.timedOut = true;
                kill(pid, SIGKILL);
                done = waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (done == pid) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        }
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    result.out = slurp(outPath);
    result.err = slurp(errPath);
    return result;
}
