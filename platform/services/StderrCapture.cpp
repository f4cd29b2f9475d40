/*
 * Swaps file descriptor 2 for an in-memory file and back. The constructor keeps a duplicate of the
 * real one in saved_, restore() puts it back, and text() restores before it reads the file. A
 * member at -1 holds nothing, so the destructor after text() closes nothing twice.
 */
#include "platform/services/StderrCapture.h"

#include <cstdio>

#include <sys/mman.h>
#include <unistd.h>

#include "engine/util/Excerpt.h"

namespace plat {

StderrCapture::StderrCapture() {
#ifdef __EMSCRIPTEN__
    // The browser's console has no file descriptors to redirect: nothing is caught there.
    return;
#else
    // Text already buffered belongs to the real standard error, so it leaves before the switch.
    std::fflush(stderr);
    file_ = ::memfd_create("horsecare-stderr", MFD_CLOEXEC);
    if (file_ < 0) return;
    saved_ = ::dup(STDERR_FILENO);
    if (saved_ < 0 || ::dup2(file_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) ::close(saved_);
        saved_ = -1;
        ::close(file_);
        file_ = -1;
    }
#endif
}

StderrCapture::~StderrCapture() {
    restore();
    if (file_ >= 0) ::close(file_);
}

void StderrCapture::restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

std::string StderrCapture::text() {
    restore();
    if (file_ < 0) return {};
    std::string raw(4096, '\0');
    // Reads from offset 0 explicitly, since writing through the duplicated descriptor moved the
    // shared offset; at most 4096 bytes are taken.
    const ssize_t n = ::pread(file_, raw.data(), raw.size(), 0);
    ::close(file_);
    file_ = -1;
    raw.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string joined;
    std::size_t start = 0;
    while (start < raw.size()) {
        std::size_t end = raw.find('\n', start);
        if (end == std::string::npos) end = raw.size();
        std::string line = raw.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        // A decoder that opens a stream twice says the same twice.
        if (!line.empty() && joined.find(line) == std::string::npos) joined += (joined.empty() ? "" : "; ") + line;
        start = end + 1;
    }
    return eng::excerpt(joined, 3 * eng::kExcerptBytes);
}

}  // namespace plat
