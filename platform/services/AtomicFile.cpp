/*
 * Replaces a file by writing a temporary neighbour and renaming it over the target, and clears
 * away such neighbours left by dead processes. Both functions rely on the same name pattern, so it
 * must change in both or in neither.
 */
#include "platform/services/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
// Temporaries are named "<target>.tmp-<pid>-<n>" so a later run can tell whose they were.
std::string temporaryPrefix(const std::filesystem::path& target) { return target.filename().string() + ".tmp-"; }

// Call it straight after the failing call, before anything else can change errno.
std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// write() may take only part of the data, so the loop goes on from where it stopped; a signal
// merely repeats the call.
bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& target, const std::string& contents, std::string& error) {
    // Shared by all calls in the process, so two threads writing the same target get different
    // temporary names.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::filesystem::path tmp =
        dir / (temporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(++counter));

    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errnoText("cannot create temporary file");
        return false;
    }
    bool ok = writeAll(fd, contents);
    if (!ok) error = errnoText("cannot write temporary file");
    // Synced before the rename; otherwise the new name could reach the disk ahead of the data and
    // leave a short file after a power loss.
    if (ok && ::fsync(fd) != 0) {
        error = errnoText("cannot sync temporary file");
        ok = false;
    }
    // The descriptor is closed in any case, but an earlier error keeps its text.
    if (::close(fd) != 0 && ok) {
        error = errnoText("cannot close temporary file");
        ok = false;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        error = errnoText("cannot replace file");
        ok = false;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is only durable once the folder entry is on disk.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure to sync the folder is not reported, since the new contents are already in place
    // under the target's name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// This process's own id counts as stale, because a leftover may carry a reused id. So call it
// while no write to this target is under way here.
void removeStaleTemporaries(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        // From "save.tmp-4120-3" the rest is "4120-3", and strtol stops at the dash, giving 4120.
        // Signal 0 sends nothing and just tests for the process; EPERM means it exists under
        // another user. A name without a number gives 0 and is removed.
        const pid_t pid = static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
        const bool alive = pid > 0 && pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM);
        if (!alive) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

}  // namespace plat
