/*
 * Turns picture files and bytes into textures, either at once on the caller's thread or by
 * decoding in the background. A background load hands back a texture that knows its size but is
 * still pending, and queues a job holding a weak reference to it. Decoded pixels then wait in a
 * second queue until uploadDecoded() uploads them and attaches the handle, so pictures loaded this
 * way stay pending unless it is called repeatedly. One mutex guards both queues, the counters and
 * the stop flag.
 */
#include "platform/video/GlImageSource.h"

#include <SDL.h>

#include <algorithm>

#include <malloc.h>

#include "engine/core/Engine.h"
#include "platform/files/PngInfo.h"
#include "platform/services/CpuFeatures.h"
#include "platform/services/UsableCpus.h"
#include "platform/video/GlTextures.h"

namespace plat {

namespace {

// A browser page without threads decodes on its one thread, a picture at a time between frames.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif

// Returns null both for a picture that did not decode and for an upload that gave no handle, so a
// non-null result has its pixels.
eng::TexturePtr makeTexture(const std::string& name, std::optional<Picture> picture) {
    if (!picture) return nullptr;
    premultiply(*picture);
    const std::uint32_t handle = uploadTexture(*picture);
    if (handle == 0) return nullptr;
    return std::make_shared<eng::Texture>(name, picture->width, picture->height, handle, &releaseTexture);
}

double nowMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

GlImageSource::~GlImageSource() {
    {
        // Set under the lock so that a worker between testing its condition and going to sleep
        // cannot miss the wake-up. The joins come last, since workers use the members until they
        // return.
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    room_.notify_all();
    for (auto& t : workers_) t.join();
}

void GlImageSource::startWorkers() {
    if (!kWorkerThreads || !workers_.empty()) return;
    // One to four workers: 1 usable CPU is raised to 2 and gives 1 worker, 8 are cut to 5 and give
    // 4.
    const unsigned n = std::clamp(usableCpus(), 2u, 5u) - 1;
    settleCpuFeatures();  // the decoders' surfaces ask SDL about the CPU
    for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
}

void GlImageSource::decodeHere() {
    Job job;
    {
        std::lock_guard lock(mutex_);
        // Does nothing while a decoded picture still awaits upload, so at most one is held at a
        // time.
        if (!decoded_.empty() || jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
    }
    Decoded out;
    out.texture = job.texture;
    if (!job.texture.expired()) {
        out.picture = decodePictureFile(job.path);
        if (out.picture) premultiply(*out.picture);
    }
    out.name = job.path;
    std::lock_guard lock(mutex_);
    decoded_.push_back(std::move(out));
}

void GlImageSource::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_) {
            // SDL keeps per-thread state (its error text) for threads it did not start.
            lock.unlock();
            SDL_TLSCleanup();
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Counted from here, even while waiting for room below, so that uploadDecoded() does not
        // take the source for idle.
        ++decoding_;
        // Decoding holds a picture twice for a moment: large ones wait until the others are done.
        std::size_t bytes = 0;
        if (const auto t = job.texture.lock())
            bytes = std::size_t(std::max(0, t->width())) * std::size_t(std::max(0, t->height())) * 4;
        // With nothing else decoding, any size may go ahead; otherwise a picture larger than the
        // whole limit would wait for ever.
        room_.wait(lock, [&] { return stop_ || decodingBytes_ == 0 || decodingBytes_ + bytes <= kMaxDecodingBytes; });
        decodingBytes_ += bytes;
        const bool stopping = stop_;
        lock.unlock();
        Decoded out;
        out.texture = job.texture;
        // A texture nobody holds any more needs no pixels, nor one asked for while closing.
        if (!stopping && !job.texture.expired()) {
            out.picture = decodePictureFile(job.path);
            if (out.picture) premultiply(*out.picture);
        }
        out.name = job.path;
        lock.lock();
        decodingBytes_ -= bytes;
        room_.notify_all();
        // Leaves the count and enters the queue under one lock, so no other thread sees the
        // picture in neither place.
        --decoding_;
        decoded_.push_back(std::move(out));
        ready_.notify_all();
    }
}

eng::TexturePtr GlImageSource::load(const std::string& name, const std::string& path) {
    if (!glContextAlive()) {
        const auto size = pngFileSize(path);
        return size ? std::make_shared<eng::Texture>(name, size->width, size->height) : nullptr;
    }
    if (!background_) return makeTexture(name, decodePictureFile(path));
    // Only the size is read here, so the caller can lay things out before the pixels arrive; an
    // unreadable size queues no job.
    const auto size = pngFileSize(path);
    if (!size) return nullptr;
    auto texture = std::make_shared<eng::Texture>(name, size->width, size->height);
    texture->markPending();
    {
        std::lock_guard lock(mutex_);
        startWorkers();
        jobs_.push_back({texture, path});
    }
    wake_.notify_one();
    return texture;
}

eng::TexturePtr GlImageSource::loadBytes(const std::string& name, const std::string& bytes) {
    if (!glContextAlive()) {
        const auto size = pngSize(bytes);
        return size ? std::make_shared<eng::Texture>(name, size->width, size->height) : nullptr;
    }
    return makeTexture(name, decodePictureBytes(bytes));
}

std::string GlImageSource::problemWith(const std::string& path) { return pngFileProblem(path); }

std::size_t GlImageSource::pendingCount() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + decoding_ + decoded_.size();
}

// A positive budget returns when time is up or nothing is ready; zero or less blocks until every
// queued picture is handled.
void GlImageSource::uploadDecoded(double budgetMs) {
    const double start = nowMs();
    for (;;) {
        if (!kWorkerThreads) decodeHere();
        Decoded next;
        {
            std::unique_lock lock(mutex_);
            if (decoded_.empty()) {
                const bool idle = jobs_.empty() && decoding_ == 0;
                if (idle && uploadedSinceTrim_) {
                    // The decode buffers were freed into the workers' heaps; give them back.
                    uploadedSinceTrim_ = false;
#ifndef __EMSCRIPTEN__
                    malloc_trim(0);
#endif
                }
                if (budgetMs > 0 || idle) return;
                // Reached only with workers: without them decodeHere() has just filled the queue
                // or found no jobs, which counts as idle.
                ready_.wait(lock, [this] { return !decoded_.empty() || (jobs_.empty() && decoding_ == 0); });
                if (decoded_.empty()) return;
            }
            next = std::move(decoded_.front());
            decoded_.pop_front();
            uploadedSinceTrim_ = true;
        }
        if (auto texture = next.texture.lock()) {
            // A job skipped because its texture had expired never gets here, as a dead weak
            // reference cannot be locked again.
            const std::uint32_t handle = next.picture ? uploadTexture(*next.picture) : 0;
            if (handle != 0) {
                texture->attach(handle, &releaseTexture);
            } else {
                texture->abandon();
                if (eng::Engine* e = eng::Engine::current()) e->log.warning("undecodable picture \"" + texture->name() + "\"");
            }
        }
        // Tested after the upload, so each call handles at least one ready picture: with a budget
        // of 4 ms and 3 ms per picture, two go through.
        if (budgetMs > 0 && nowMs() - start >= budgetMs) return;
    }
}

}  // namespace plat
