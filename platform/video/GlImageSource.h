#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/ImageSource.h"
#include "platform/files/Picture.h"

namespace plat {

// Pictures for a window: decoded, premultiplied and uploaded to the current GL context; the
// GPU texture is deleted when the last eng::Texture holding it goes. Without a current context
// (the window is closed) pictures keep their size but get no GPU handle.
//
// With background decoding on, a picture file is only measured when it is asked for (its
// texture is "pending": it has its size but is not drawn); worker threads decode it, and
// uploadDecoded() puts the decoded pictures onto the GPU on the GL thread. A scene made in one
// frame so costs that frame almost nothing, and its pictures arrive while the fade runs.
// Where there are no threads (a browser page), uploadDecoded() decodes them itself, one
// picture at a time within its budget.
class GlImageSource : public eng::ImageSource {
public:
    GlImageSource() = default;
    ~GlImageSource() override;
    GlImageSource(const GlImageSource&) = delete;
    GlImageSource& operator=(const GlImageSource&) = delete;

    [[nodiscard]] eng::TexturePtr load(const std::string& name, const std::string& path) override;
    [[nodiscard]] eng::TexturePtr loadBytes(const std::string& name, const std::string& bytes) override;
    [[nodiscard]] std::string problemWith(const std::string& path) override;

    void setBackgroundDecoding(bool on) { background_ = on; }
    // Uploads decoded pictures for about `budgetMs` milliseconds; with 0, waits for every
    // picture still being decoded and uploads them all. GL thread only.
    void uploadDecoded(double budgetMs);
    // Pictures asked for and not yet on the GPU.
    [[nodiscard]] std::size_t pendingCount() const;

private:
    struct Job {
        std::weak_ptr<eng::Texture> texture;
        std::string path;
    };
    struct Decoded {
        std::weak_ptr<eng::Texture> texture;
        std::optional<Picture> picture;
        std::string name;
    };
    void startWorkers();
    // Decodes the next job on this thread, when nothing decoded is waiting.
    void decodeHere();
    void work();

    bool background_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // workers: a job arrived, or stop
    std::condition_variable ready_; // GL thread: a picture was decoded
    std::condition_variable room_;  // workers: a decode ended, so a large one may start
    // Decoded pixels of the pictures being decoded at once; a larger picture decodes alone.
    static constexpr std::size_t kMaxDecodingBytes = std::size_t{32} << 20;
    std::size_t decodingBytes_ = 0;
    std::deque<Job> jobs_;
    std::deque<Decoded> decoded_;
    std::size_t decoding_ = 0;
    bool stop_ = false;
    bool uploadedSinceTrim_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace plat
