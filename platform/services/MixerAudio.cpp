#include "platform/services/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/services/AudioTrace.h"

namespace plat {

namespace {
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void log(eng::Engine& e, eng::LogLevel level, const std::string& text) { e.log.write(level, "audio", text); }
}  // namespace

MixerAudio::MixerAudio(eng::Engine& engine) : MixerAudio(engine, Options{}) {}

MixerAudio::MixerAudio(eng::Engine& engine, Options options) : engine_(engine), options_(options) {
    options_.channels = std::clamp(options_.channels, 1, 256);
    channelIds_.assign(static_cast<std::size_t>(options_.channels), 0);
    generations_.assign(static_cast<std::size_t>(options_.channels), 0);
    if (!options_.openDevice) return;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(engine_, eng::LogLevel::Warning, std::string("no audio device, playing silently: ") + SDL_GetError());
        return;
    }
    sdlAudioInit_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(engine_, eng::LogLevel::Warning, std::string("cannot open the audio device, playing silently: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return;
    }
    open_ = true;
    Mix_AllocateChannels(options_.channels);
    applyMusicVolume();
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        for (auto& [name, c] : chunks_) {
            if (c) Mix_FreeChunk(c);
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportOnce(const std::string& name, const std::string& text) {
    if (reported_.insert(name).second) log(engine_, eng::LogLevel::Warning, text);
}

bool MixerAudio::findable(const std::string& name) {
    if (const auto it = findable_.find(name); it != findable_.end()) return it->second;
    const bool found = engine_.files.resolve(name).has_value();
    if (!found) reportOnce(name, "sound not found: " + name);
    findable_[name] = found;
    return found;
}

Mix_Chunk* MixerAudio::chunk(const std::string& name) {
    if (const auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (const auto file = engine_.files.resolve(name)) {
        c = Mix_LoadWAV(file->c_str());
        if (!c) reportOnce(name, "cannot decode sound " + name + ": " + Mix_GetError());
    } else {
        reportOnce(name, "sound not found: " + name);
    }
    // Failures are cached too, so a broken file is not decoded again on every play.
    chunks_[name] = c;
    return c;
}

int MixerAudio::nextId(int channel) {
    // Ids carry the channel and how often it was used: a stale id no longer matches once the
    // channel started another effect. Always positive; 0 means "nothing played".
    const auto ch = static_cast<std::size_t>(channel);
    const unsigned limit = static_cast<unsigned>((INT32_MAX - options_.channels) / options_.channels);
    generations_[ch] = generations_[ch] >= limit ? 1 : generations_[ch] + 1;
    const int id = static_cast<int>(generations_[ch]) * options_.channels + channel + 1;
    channelIds_[ch] = id;
    return id;
}

int MixerAudio::channelOf(int id) const {
    if (id <= 0) return -1;
    const int ch = (id - 1) % options_.channels;
    return channelIds_[static_cast<std::size_t>(ch)] == id ? ch : -1;
}

int MixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return start(path, loop, pitch, pan, gain, false);
}

int MixerAudio::playSpeech(const std::string& path, float gain) {
    const int id = start(path, false, 1.0f, 0.0f, gain, true);
    if (id != 0 && open_) speechIds_.push_back(id);
    return id;
}

int MixerAudio::start(const std::string& path, bool loop, float pitch, float pan, float gain, bool speech) {
    int id = 0;
    if (open_) {
        if (Mix_Chunk* c = chunk(path)) {
            const int ch = Mix_GroupAvailable(-1);
            if (ch >= 0 && ch < options_.channels) {
                const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
                const auto left = static_cast<Uint8>(std::lround(255.0f * (p > 0 ? 1.0f - p : 1.0f)));
                const auto right = static_cast<Uint8>(std::lround(255.0f * (p < 0 ? 1.0f + p : 1.0f)));
                Mix_SetPanning(ch, left, right);  // 255/255 removes the panning a former effect set
                Mix_Volume(ch, static_cast<int>(std::lround(clamp01(gain) * MIX_MAX_VOLUME)));
                if (Mix_PlayChannel(ch, c, loop ? -1 : 0) == ch) id = nextId(ch);
            } else {
                log(engine_, eng::LogLevel::Debug, "all effect channels busy, dropped " + path);
            }
        }
    } else if (findable(path)) {
        closedIds_ = closedIds_ >= INT32_MAX ? 1 : closedIds_ + 1;
        id = closedIds_;
    }
    engine_.trace.emit("effect", eng::effectRecord(path, loop, pitch, pan, gain, id, speech));
    return id;
}

bool MixerAudio::speaking() const {
    return std::any_of(speechIds_.begin(), speechIds_.end(), [this](int id) { return effectPlaying(id); });
}

void MixerAudio::update(float seconds) {
    if (!open_) return;
    // Lines that ended (or whose channel went to another effect) no longer count.
    std::erase_if(speechIds_, [this](int id) { return !effectPlaying(id); });
    ducking_.advance(!speechIds_.empty(), seconds);
    applyMusicVolume();
}

void MixerAudio::applyMusicVolume() {
    if (!open_) return;
    const int heard = static_cast<int>(std::lround(volume_ * ducking_.gain() * MIX_MAX_VOLUME));
    if (heard == heardVolume_) return;
    Mix_VolumeMusic(heard);
    heardVolume_ = heard;
}

bool MixerAudio::effectPlaying(int id) const {
    if (!open_) return false;
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudio::stopEffect(int id) {
    if (open_) {
        if (const int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
    }
    engine_.trace.emit("effectStop", {{"id", id}});
}

void MixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    engine_.trace.emit("effectsStopAll");
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    // The name counts as the track even when it cannot be played, as it does headless.
    track_ = path;
    if (open_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        if (const auto file = engine_.files.resolve(path)) {
            music_ = Mix_LoadMUS(file->c_str());
            if (!music_) reportOnce(path, "cannot decode music " + path + ": " + Mix_GetError());
        } else {
            reportOnce(path, "sound not found: " + path);
        }
        if (music_) {
            heardVolume_ = -1;
            applyMusicVolume();
            if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
                reportOnce(path, "cannot play music " + path + ": " + Mix_GetError());
            }
        }
    } else {
        (void)findable(path);
    }
    engine_.trace.emit("music", {{"path", path}, {"loop", loop}});
}

bool MixerAudio::musicPlaying() const { return open_ && music_ && Mix_PlayingMusic() != 0; }

void MixerAudio::stopMusic() {
    track_.clear();
    if (open_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    engine_.trace.emit("musicStop");
}

void MixerAudio::setMusicVolume(float volume) {
    volume_ = clamp01(volume);
    applyMusicVolume();
    engine_.trace.emit("musicVolume", {{"volume", volume_}});
}

}  // namespace plat
