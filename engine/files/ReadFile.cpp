/*
 * Reads a regular file into memory and reports failure through a status and a message. The file is
 * opened first and then examined through its descriptor, so the checks and the reads concern the
 * same file. The size found there only sets the starting buffer; the loop reads on until the end
 * of the file or the limit.
 */
#include "engine/files/ReadFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {
FileRead failed(FileRead::Status status, std::string why) {
    FileRead r;
    r.status = status;
    r.why = std::move(why);
    return r;
}
}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::uint64_t maxBytes) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before its type could
    // be checked.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        return failed(err == ENOENT || err == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Unreadable,
                      std::strerror(err));
    }
    // Closes the descriptor on every return below, including the error paths.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(FileRead::Status::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return failed(FileRead::Status::NotRegular, "is not a regular file");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        return failed(FileRead::Status::TooLarge,
                      "is " + std::to_string(size) + " bytes, more than " + std::to_string(maxBytes));
    }
    FileRead r;
    r.bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    // A file that grows while it is read is cut at the limit; one that shrinks ends early.
    for (;;) {
        // A full buffer must grow before the next read, because a read of zero bytes returns 0 and
        // would look like the end. If a 100-byte file arrives in one read, the buffer grows to
        // 65636, the next read returns 0 and the result is trimmed to 100.
        if (got == r.bytes.size()) {
            if (r.bytes.size() >= maxBytes) break;
            r.bytes.resize(std::min<std::uint64_t>(maxBytes, r.bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            // A signal interrupted the read before any data came, so it is simply repeated.
            if (errno == EINTR) continue;
            return failed(FileRead::Status::Unreadable, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    r.bytes.resize(got);
    r.status = FileRead::Status::Ok;
    return r;
}

}  // namespace eng
