#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// A decoded picture: its pixel size and, when a GPU is present, the handle the renderer gave it.
// The handle is released by the back-end that made it when the last owner lets go.
class Texture {
public:
    using Releaser = void (*)(std::uint32_t handle);

    Texture(std::string name, int width, int height, std::uint32_t handle = 0, Releaser release = nullptr)
        : name_(std::move(name)), width_(width), height_(height), handle_(handle), release_(release) {}
    ~Texture() { if (release_ && handle_) release_(handle_); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] std::uint32_t handle() const { return handle_; }
    // A texture whose pixels are still being decoded: it has its size (hit tests work) but is
    // not drawn until the back-end attaches its GPU handle.
    [[nodiscard]] bool pending() const { return pending_; }
    void markPending() { pending_ = true; }
    void attach(std::uint32_t handle, Releaser release) {
        if (release_ && handle_) release_(handle_);
        handle_ = handle;
        release_ = release;
        pending_ = false;
    }
    // The pixels could not be decoded after all: the texture stays invisible.
    void abandon() { pending_ = false; }
    // Whether the picture keeps premultiplied alpha in its texels (the renderer's one convention).
    [[nodiscard]] bool premultiplied() const { return true; }

private:
    std::string name_;
    int width_;
    int height_;
    std::uint32_t handle_;
    Releaser release_;
    bool pending_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace eng
