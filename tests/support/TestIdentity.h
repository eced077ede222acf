#pragma once

#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

// The users a test runs a writer as: root, whom the system lets write any file and make names in any
// folder, and an unprivileged user, who may write only what the permission bits give them. Tests run as
// root here and in CI; the unprivileged user is then user and group 65534 ("nobody"). Where the tests run
// as another user, that user is the unprivileged one and nothing runs as root.
enum class Identity { Root, Unprivileged };

inline constexpr uid_t kUnprivilegedId = 65534;

inline const char* IdentityName(Identity who) {
    return who == Identity::Root ? "as root" : "as an unprivileged user";
}

inline bool TestsRunAsRoot() {
    return ::geteuid() == 0;
}

// The identities this run can take, root first; a line says why root is not among them.
inline std::vector<Identity> AvailableIdentities() {
    if (TestsRunAsRoot()) {
        return {Identity::Root, Identity::Unprivileged};
    }
    std::cout << "[ SKIPPED  ] the rows as root: the tests do not run as root\n";
    return {Identity::Unprivileged};
}

// For its lifetime, the file system judges this thread's file operations as the unprivileged user's: the
// thread's file-system user and group ids become 65534, and the system drops the capabilities that let
// root pass the permission bits with them (and gives them back when the ids return to 0). The process
// keeps its own ids, so other threads (Qt's, a FIFO's reader) go on as they were. The supplementary groups
// stay root's: places made for such a test give the same bits to owner, group and others. For root, or
// where the tests do not run as root (they are then unprivileged already), nothing changes.
class FileAccessAs {
public:
    explicit FileAccessAs(Identity who) {
        if (who == Identity::Unprivileged && TestsRunAsRoot()) {
            previousGroup_ = static_cast<gid_t>(::setfsgid(kUnprivilegedId));
            previousUser_ = static_cast<uid_t>(::setfsuid(kUnprivilegedId));
            active_ = true;
        }
    }
    ~FileAccessAs() {
        if (active_) {
            ::setfsuid(previousUser_);
            ::setfsgid(previousGroup_);
        }
    }
    FileAccessAs(const FileAccessAs&) = delete;
    FileAccessAs& operator=(const FileAccessAs&) = delete;

    // Whether the thread's file operations now run as the unprivileged user (false where nothing had to
    // change).
    static bool Unprivileged() {
        // An id the system refuses changes nothing and answers the current one.
        return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) != 0;
    }

private:
    bool active_ = false;
    uid_t previousUser_ = 0;
    gid_t previousGroup_ = 0;
};
