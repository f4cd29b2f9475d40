/*
 * Creates the desktop back-ends and hands the settings, audio and HTTP objects over to the engine.
 * The log level comes first so that it already applies to messages from the settings takeover and
 * load. The folder must be settled before FileSettings is built, because its constructor reads the
 * file at once.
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

std::filesystem::path installDesktopServices(eng::Engine& engine, const DesktopServiceOptions& options) {
    setLogVerbosity(engine.log, options.verbose);
    const std::filesystem::path dir = openSettingsDirectory(options.dataDir, &engine.log);

    auto settings = std::make_unique<FileSettings>(dir, &engine.log);
    settings->setTrace(&engine.trace);
    engine.setSettings(std::move(settings));

    MixerAudio::Options audio;
    audio.openDevice = options.audioDevice;
    engine.setAudio(std::make_unique<MixerAudio>(engine, audio));

    engine.setHttp(std::make_unique<CurlHttp>(engine.mainThread, &engine.trace));
    registerDesktopHost(engine.host);
    return dir;
}

}  // namespace plat
