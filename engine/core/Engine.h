#pragma once
#include <memory>

#include "engine/files/FileLookup.h"
#include "engine/input/InputRouter.h"
#include "engine/input/PointerInput.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneController.h"
#include "engine/services/AudioOut.h"
#include "engine/services/HostBridge.h"
#include "engine/services/HttpClient.h"
#include "engine/services/SettingsStore.h"
#include "engine/util/Log.h"
#include "engine/util/MainThreadQueue.h"
#include "engine/util/Random.h"
#include "engine/util/Trace.h"

namespace eng {

// The process-wide context the game runs in: one per process (tests make their own). It is
// the only way code reaches the engine's services; `current()` is the one most recently made.
// Back-ends are plugged in by the program (desktop or headless); until then recording or
// in-memory stand-ins serve.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    [[nodiscard]] static Engine* current();

    Log log;
    Trace trace;
    Random random;
    MainThreadQueue mainThread;
    FileLookup files;
    TextureCache textures;
    HostBridge host;
    SceneController scenes;
    std::unique_ptr<InputRouter> input;
    // Mouse, touch screen, keyboard and pads as touches of `input`.
    PointerInput pointer{input, scenes};

    [[nodiscard]] AudioOut& audio() { return *audio_; }
    [[nodiscard]] SettingsStore& settings() { return *settings_; }
    [[nodiscard]] HttpClient& http() { return *http_; }
    void setAudio(std::unique_ptr<AudioOut> a);
    void setSettings(std::unique_ptr<SettingsStore> s);
    void setHttp(std::unique_ptr<HttpClient> h);
    void setImageSource(std::unique_ptr<ImageSource> source);

    // One frame of the game: work handed over by other threads, the pointer's motion, the
    // scenes, then the audio engine's frame (the music's ducking).
    void tick(float dt);
    // Seconds from now during which ticks would change nothing that shows on screen (nothing
    // moves by a pixel) and call nothing, so that a frame loop may sleep (see
    // eng::FrameSchedule): 0 while anything may change the next frame (work handed over, the
    // pointer moved by held keys, a fade, an action, particles);
    // else the time to the next due timer or waiting action; infinity when only input or work
    // handed over can change anything.
    [[nodiscard]] double quietFor() const;
    // Advances the game (the scenes and the audio engine's clock) over a quiet span (at most
    // quietFor()) in one step.
    void passQuietTime(double seconds);

private:
    std::unique_ptr<AudioOut> audio_;
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<ImageSource> images_;
    Engine* previous_ = nullptr;
};

}  // namespace eng
