#include "platform/services/MixerAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/services/AudioTrace.h"
#include "engine/util/Excerpt.h"
#include "platform/services/StderrCapture.h"

namespace plat {

namespace {
float clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

void log(eng::Engine& e, eng::LogLevel level, const std::string& text) { e.log.write(level, "audio", text); }

// A file's problem as the phrase of its one log line.
std::string phraseOf(const std::string& problem) {
    return problem == "missing" ? "missing sound" : problem + ": sound";
}

// What a library printed, appended to the line about it.
std::string withChatter(std::string line, const std::string& chatter) {
    return chatter.empty() ? line : line + " (it said: " + chatter + ")";
}

SDL_RWops* readerOf(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}
}  // namespace

MixerAudio::MixerAudio(eng::Engine& engine) : MixerAudio(engine, Options{}) {}

MixerAudio::MixerAudio(eng::Engine& engine, Options options) : engine_(engine), options_(options) {
    options_.channels = std::clamp(options_.channels, 1, 256);
    channelIds_.assign(static_cast<std::size_t>(options_.channels), 0);
    generations_.assign(static_cast<std::size_t>(options_.channels), 0);
    if (!options_.openDevice) return;

    // The sound system's libraries print their own reasons when there is no device.
    StderrCapture capture;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(engine_, eng::LogLevel::Warning,
            withChatter(std::string("no audio device, playing silently: ") + SDL_GetError(), capture.text()));
        return;
    }
    sdlAudioInit_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(engine_, eng::LogLevel::Warning,
            withChatter(std::string("cannot open the audio device, playing silently: ") + Mix_GetError(),
                        capture.text()));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return;
    }
    if (const std::string chatter = capture.text(); !chatter.empty())
        log(engine_, eng::LogLevel::Debug, "audio device: " + chatter);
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
    const eng::FileLookup::Found f = engine_.files.find(name);
    const bool found = f.path.has_value();
    if (!found) reportOnce(name, eng::namedProblem(phraseOf(f.refused.empty() ? "missing" : f.refused), name));
    findable_[name] = found;
    return found;
}

Mix_Chunk* MixerAudio::chunk(const std::string& name) {
    if (const auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string problem;
    if (const auto bytes = engine_.files.read(name, kMaxSoundFileBytes, problem)) {
        c = decodeEffect(name, *bytes);
    } else {
        reportOnce(name, eng::namedProblem(phraseOf(problem), name));
    }
    // Failures are cached too, so a broken file is not decoded again on every play.
    chunks_[name] = c;
    return c;
}

double MixerAudio::decodedSeconds(const Mix_Chunk& c) const {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) return 0;
    const double frameBytes = static_cast<double>(channels) * (SDL_AUDIO_BITSIZE(format) / 8);
    return static_cast<double>(c.alen) / frameBytes / rate;
}

Mix_Chunk* MixerAudio::decodeEffect(const std::string& name, const std::string& bytes) {
    const auto tooLong = [&](double seconds, const std::string& chatter) {
        reportOnce(name,
                   withChatter(eng::namedProblem("sound of " + std::to_string(std::lround(seconds)) +
                                                     " s, longer than an effect may be (" +
                                                     std::to_string(std::lround(options_.maxEffectSeconds)) + " s):",
                                                 name),
                               chatter));
        return nullptr;
    };
    StderrCapture capture;
    // The length first, from the stream's headers, so an hour of sound is never decoded whole.
    if (Mix_Music* probe = Mix_LoadMUS_RW(readerOf(bytes), 1)) {
        const double seconds = Mix_MusicDuration(probe);
        Mix_FreeMusic(probe);
        if (seconds > options_.maxEffectSeconds) return tooLong(seconds, capture.text());
    }
    Mix_Chunk* c = Mix_LoadWAV_RW(readerOf(bytes), 1);
    const std::string chatter = capture.text();
    if (!c) {
        reportOnce(name, withChatter(eng::namedProblem(std::string("undecodable sound (") + Mix_GetError() + ")", name),
                                     chatter));
        return nullptr;
    }
    // Headers can understate the length.
    if (const double seconds = decodedSeconds(*c); seconds > options_.maxEffectSeconds) {
        Mix_FreeChunk(c);
        return tooLong(seconds, chatter);
    }
    if (!chatter.empty())
        reportOnce(name, eng::namedProblem("the decoder complained about sound", name) + ": " + chatter);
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
        std::string problem;
        if (auto bytes = engine_.files.read(path, kMaxSoundFileBytes, problem)) {
            musicBytes_ = std::move(*bytes);
            StderrCapture capture;
            music_ = Mix_LoadMUS_RW(readerOf(musicBytes_), 1);
            const std::string chatter = capture.text();
            if (!music_) {
                reportOnce(path, withChatter(
                                     eng::namedProblem(std::string("undecodable music (") + Mix_GetError() + ")", path),
                                     chatter));
            } else if (!chatter.empty()) {
                reportOnce(path, eng::namedProblem("the decoder complained about music", path) + ": " + chatter);
            }
        } else {
            reportOnce(path, eng::namedProblem(phraseOf(problem), path));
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
        musicBytes_.clear();
    }
    engine_.trace.emit("musicStop");
}

void MixerAudio::setMusicVolume(float volume) {
    volume_ = clamp01(volume);
    applyMusicVolume();
    engine_.trace.emit("musicVolume", {{"volume", volume_}});
}

}  // namespace plat
