/*
 * Finds the pixel size of a PNG by checking its signature and IHDR and then hopping from chunk to
 * chunk until IEND. One walker serves both memory and files through a small read callback, and it
 * reports whatever size the header states. The engine's size limit is applied afterwards, so the
 * size queries can refuse a large picture while the problem queries repeat the walk and name its
 * size.
 */
#include "platform/files/PngInfo.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/render/PictureLimits.h"

namespace plat {

namespace {

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// PNG limits chunk lengths and picture sides to 2^31 - 1.
constexpr std::uint32_t kMaxValue = 0x7fffffffu;
constexpr const char* kUndecodable = "undecodable picture";

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Reads `n` bytes at `offset` into `out`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t n, unsigned char* out)>;

// The size the header states, whatever it is.
std::optional<PictureSize> walk(std::uint64_t total, const ReadAt& read) {
    unsigned char sig[8];
    if (total < 8 || !read(0, 8, sig) || std::memcmp(sig, kSignature.data(), 8) != 0) return std::nullopt;

    // IHDR: length, type, 13 data bytes, CRC over type and data.
    unsigned char ihdr[8 + 13 + 4];
    if (!read(8, sizeof ihdr, ihdr)) return std::nullopt;
    if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0) return std::nullopt;
    // Within `ihdr` the length is at 0, the type at 4, width at 8, height at 12 and the CRC at 21.
    // The CRC covers 17 bytes: type and data, not the length.
    if (crc32(0, ihdr + 4, 4 + 13) != be32(ihdr + 21)) return std::nullopt;
    const std::uint32_t w = be32(ihdr + 8), h = be32(ihdr + 12);
    // The upper limit also makes the casts to int at the end exact.
    if (w == 0 || h == 0 || w > kMaxValue || h > kMaxValue) return std::nullopt;

    bool sawData = false;
    // The chunk after IHDR starts at 8 + 25 = 33. An IDAT of 10 bytes there ends at 33 + 8 + 10 +
    // 4 = 55, and an empty IEND at 55 ends at 67, so the data must hold at least 67 bytes. Each
    // step moves on by 12 or more, so the loop ends.
    std::uint64_t at = 8 + sizeof ihdr;
    while (true) {
        unsigned char head[8];
        if (!read(at, 8, head)) return std::nullopt;
        const std::uint32_t len = be32(head);
        if (len > kMaxValue) return std::nullopt;
        // Added in 64 bits, so a large stated length cannot wrap round and pass the check against
        // `total`.
        const std::uint64_t end = at + 8 + std::uint64_t{len} + 4;
        if (end > total) return std::nullopt;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) sawData = true;
        // Bytes after IEND are ignored.
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            if (!sawData) return std::nullopt;
            return PictureSize{static_cast<int>(w), static_cast<int>(h)};
        }
        at = end;
    }
}

std::optional<PictureSize> walkBytes(std::string_view bytes) {
    return walk(bytes.size(), [&](std::uint64_t offset, std::size_t n, unsigned char* out) {
        // The offset is compared first because the unsigned subtraction would wrap if it lay past
        // the end.
        if (offset > bytes.size() || bytes.size() - offset < n) return false;
        std::memcpy(out, bytes.data() + offset, n);
        return true;
    });
}

std::optional<PictureSize> walkFile(const std::string& path) {
    // Non-blocking, so a FIFO under the name cannot stall; anything but a regular file is no picture.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Type and size are taken from the open descriptor, so they belong to the same file that is
    // read below, even if the name is pointed elsewhere meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    return walk(static_cast<std::uint64_t>(st.st_size), [&](std::uint64_t offset, std::size_t n, unsigned char* out) {
        std::size_t got = 0;
        // pread may return fewer bytes than asked for, so it is repeated. A result of 0 means the
        // file ended early, which fails the walk.
        while (got < n) {
            const ssize_t r = ::pread(fd, out + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += static_cast<std::size_t>(r);
        }
        return true;
    });
}

std::optional<PictureSize> fitting(std::optional<PictureSize> size) {
    if (size && !eng::pictureFits(size->width, size->height)) return std::nullopt;
    return size;
}

// A size within the limit also gives the general phrase, so this explains a failure and does not
// test for one.
std::string problem(std::optional<PictureSize> size) {
    if (size && !eng::pictureFits(size->width, size->height)) return eng::oversizedPicture(size->width, size->height);
    return kUndecodable;
}

}  // namespace

std::optional<PictureSize> pngSize(std::string_view bytes) { return fitting(walkBytes(bytes)); }
std::optional<PictureSize> pngFileSize(const std::string& path) { return fitting(walkFile(path)); }
std::string pngProblem(std::string_view bytes) { return problem(walkBytes(bytes)); }
std::string pngFileProblem(const std::string& path) { return problem(walkFile(path)); }

}  // namespace plat
