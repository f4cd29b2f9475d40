/*
 * Wires the engine's services together and drives them frame by frame. The constructor passes the
 * log, trace and file lookup to the services that use them and installs default audio, settings
 * and HTTP, which the setters can replace. A frame loop then calls tick for a frame, or
 * passQuietTime to cross a span that quietFor reported free of changes.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/render/ImageSource.h"
#include "engine/services/MemorySettings.h"
#include "engine/services/RecordingAudio.h"

namespace eng {

namespace {
Engine* g_current = nullptr;

// Fails every request at once (delivered on the next frame), for runs without a network back-end.
class OfflineHttp : public HttpClient {
public:
    explicit OfflineHttp(MainThreadQueue& q) : queue_(q) {}
    void send(const HttpRequest& request, Completion done) override {
        HttpResponse r;
        r.tag = request.tag;
        r.error = "no network back-end";
        // Posted rather than called here, so the completion runs from the queue in a later tick
        // and not inside send.
        queue_.post([done = std::move(done), r] { if (done) done(r); });
    }

private:
    MainThreadQueue& queue_;
};
}  // namespace

Engine::Engine() : input(std::make_unique<InputRouter>(&scenes)) {
    previous_ = g_current;
    g_current = this;
    trace.setTimeSource([this] { return scenes.time(); });
    log.setTrace(&trace);
    files.setLog(&log);
    textures.setFiles(&files);
    textures.setLog(&log);
    host.setTrace(&trace);
    scenes.setTrace(&trace);
    auto audio = std::make_unique<RecordingAudio>();
    audio->setTrace(&trace);
    audio->setFiles(&files);
    audio_ = std::move(audio);
    auto settings = std::make_unique<MemorySettings>();
    settings->setTrace(&trace);
    settings_ = std::move(settings);
    http_ = std::make_unique<OfflineHttp>(mainThread);
}

Engine::~Engine() {
    // Scenes leave while input, audio and the other services still exist.
    scenes.shutdown();
    // Engines nest: with B made after A, destroying B makes A current again.
    if (g_current == this) g_current = previous_;
}

Engine* Engine::current() { return g_current; }

// A null back-end is ignored in these three setters, because audio(), settings() and http()
// dereference their pointers directly.
void Engine::setAudio(std::unique_ptr<AudioOut> a) { if (a) audio_ = std::move(a); }
void Engine::setSettings(std::unique_ptr<SettingsStore> s) { if (s) settings_ = std::move(s); }
void Engine::setHttp(std::unique_ptr<HttpClient> h) { if (h) http_ = std::move(h); }
void Engine::setImageSource(std::unique_ptr<ImageSource> source) {
    images_ = std::move(source);
    textures.setSource(images_.get());
}

double Engine::quietFor() const {
    if (!mainThread.empty() || pointer.moving()) return 0.0;
    return std::min(scenes.quietFor(), audio_->quietFor());
}

void Engine::passQuietTime(double seconds) {
    scenes.passQuiet(seconds);
    audio_->update(static_cast<float>(seconds));
}

void Engine::tick(float dt) {
    if (!scenes.loopRunning() || scenes.ended()) return;
    // Posted work runs before the scenes, so what it changes there counts in this same frame.
    mainThread.runPending();
    pointer.update(dt);
    scenes.tick(dt);
    audio_->update(dt);
}

}  // namespace eng
