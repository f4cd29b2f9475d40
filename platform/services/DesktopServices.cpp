/*
 * Fills the engine's service slots for a desktop run. installDesktopServices() sets the log
 * verbosity first, so that it already holds for what opening the settings logs, then installs
 * settings, audio, HTTP and the host methods. installSettings() can also be used alone and picks
 * between a file and memory by whether a folder was found.
 */
#include "platform/services/DesktopServices.h"

#include <memory>

#include "engine/core/Engine.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDir.h"
#include "platform/services/DesktopHost.h"
#include "platform/services/FileSettings.h"
#include "platform/services/LogOptions.h"
#include "platform/services/MixerAudio.h"

namespace plat {

std::filesystem::path installSettings(eng::Engine& engine, const std::string& dataDir, bool savePerFrame) {
    const std::filesystem::path dir = openSettingsDirectory(dataDir, &engine.log);
    std::unique_ptr<eng::MemorySettings> settings;
    if (dir.empty()) {
        engine.log.write(eng::LogLevel::Warning, "settings",
                         "neither HOME nor XDG_CONFIG_HOME is set: the settings are kept for this run only");
        settings = std::make_unique<eng::MemorySettings>();
    } else {
        auto file = std::make_unique<FileSettings>(dir, &engine.log);
        // Done while the pointer still has the file type, before it moves into the more general
        // one.
        if (savePerFrame) file->saveOncePerFrame(engine.mainThread);
        settings = std::move(file);
    }
    // The trace has to be attached before the next line, which gives the settings away and leaves
    // this pointer null.
    settings->setTrace(&engine.trace);
    engine.setSettings(std::move(settings));
    return dir;
}

std::filesystem::path installDesktopServices(eng::Engine& engine, const DesktopServiceOptions& options) {
    setLogVerbosity(engine.log, options.verbose);
    const std::filesystem::path dir = installSettings(engine, options.dataDir);

    MixerAudio::Options audio;
    // Without a device the mixer is installed all the same.
    audio.openDevice = options.audioDevice;
    engine.setAudio(std::make_unique<MixerAudio>(engine, audio));

    engine.setHttp(std::make_unique<CurlHttp>(engine.mainThread, &engine.trace));
    registerDesktopHost(engine.host);
    return dir;
}

}  // namespace plat
