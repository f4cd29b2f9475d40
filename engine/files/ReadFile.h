#pragma once
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

namespace eng {

// The whole content of a file, read without ever blocking: a FIFO, device or directory under the
// name is refused (opened non-blocking and checked after opening, so a file swapped in between
// is caught too), and so is a file larger than `maxBytes`.
struct FileRead {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable };
    Status status = Status::Missing;
    std::string bytes;  // the content when Ok
    std::string why;    // what went wrong, for a message ("is not a regular file", ...)
    [[nodiscard]] bool ok() const { return status == Status::Ok; }
};

[[nodiscard]] FileRead readRegularFile(const std::filesystem::path& file,
                                       std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

}  // namespace eng
