/*
 * Plays effects, speech and one music track through SDL_mixer, and still hands out ids and trace
 * records when no device is open. Effects are decoded into a cache limited by bytes; music streams
 * at first, and a looping track is decoded on a worker thread and then swapped for the copy in
 * memory. update() drops ended speech, moves the ducking and closes the device after a silent
 * spell, and the next play reopens it through wake(). Decoded data is in the device's format, so a
 * device that comes back with another one empties both caches.
 */
#include "platform/services/MixerAudio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Engine.h"
#include "engine/services/AudioTrace.h"
#include "engine/util/Excerpt.h"
#include "platform/services/CpuFeatures.h"
#include "platform/services/StderrCapture.h"

namespace plat {

// A file decoded whole, in the device's format, readable as a WAVE file (header and samples,
// without copying the samples): what SDL_mixer plays as music without converting.
struct DecodedTrack {
    Mix_Chunk* chunk = nullptr;
    std::array<std::uint8_t, 44> header{};
    DecodedTrack() = default;
    DecodedTrack(const DecodedTrack&) = delete;
    DecodedTrack& operator=(const DecodedTrack&) = delete;
    ~DecodedTrack() {
        if (chunk) Mix_FreeChunk(chunk);
    }
    // Needs a chunk; decodeWhole returns no track without one.
    [[nodiscard]] Sint64 size() const { return static_cast<Sint64>(header.size() + chunk->alen); }
};

namespace {
// std::clamp passes a NaN through, and rounding one to an integer gives no usable volume, so it
// counts as silence.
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

// Nothing is copied: `bytes` must stay alive and unchanged for as long as the reader is in use.
SDL_RWops* readerOf(const std::string& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// Null when the file's bytes cannot be decoded or would take more than `limit` bytes decoded.
std::shared_ptr<const DecodedTrack> decodeWhole(const std::string& file, std::size_t limit) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels)) return nullptr;
    // WAVE samples are little-endian, or unsigned when 8 bits wide. A device in any other format
    // would need a conversion, so its tracks are not kept in memory.
    const bool usable = format == AUDIO_S16LSB || format == AUDIO_U8 || format == AUDIO_S32LSB || format == AUDIO_F32LSB;
    auto t = std::make_shared<DecodedTrack>();
    t->chunk = Mix_LoadWAV_RW(readerOf(file), 1);
    // A chunk refused here is freed by the track's destructor. The last bound keeps the length
    // plus the 44 header bytes below 2^31.
    if (!usable || !t->chunk || t->chunk->alen == 0 || t->chunk->alen > limit || t->chunk->alen > 0x7FFFFF00u) return nullptr;
    // The writes below fill the header exactly: 12 bytes for RIFF and WAVE, 24 for the format
    // block and 8 for the head of the data block. A field added or left out moves everything
    // behind it.
    std::size_t at = 0;
    const auto bytes = [&](const char* text) { for (int k = 0; k < 4; ++k) t->header[at++] = static_cast<std::uint8_t>(text[k]); };
    // Shifting out the lowest byte first gives little-endian fields on any host.
    const auto u32 = [&](std::uint32_t v) { for (int k = 0; k < 4; ++k) t->header[at++] = static_cast<std::uint8_t>(v >> (8 * k)); };
    const auto u16 = [&](std::uint16_t v) { for (int k = 0; k < 2; ++k) t->header[at++] = static_cast<std::uint8_t>(v >> (8 * k)); };
    const auto bits = static_cast<std::uint16_t>(SDL_AUDIO_BITSIZE(format));
    // Bytes for one sample of every channel: 2 channels of 16 bits make 4, which at 44100 Hz is
    // 176400 bytes per second.
    const auto frame = static_cast<std::uint16_t>(channels * bits / 8);
    bytes("RIFF");
    // The RIFF length leaves out the 8 bytes up to and including itself, hence 36 of the 44 header
    // bytes plus the samples.
    u32(36 + t->chunk->alen);
    bytes("WAVE");
    bytes("fmt ");
    u32(16);
    u16(SDL_AUDIO_ISFLOAT(format) ? 3 : 1);  // PCM or IEEE float
    u16(static_cast<std::uint16_t>(channels));
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * frame);
    u16(frame);
    u16(bits);
    bytes("data");
    u32(t->chunk->alen);
    return t;
}

// Reads a decoded track as a file; it keeps the track alive until SDL_mixer closes it.
SDL_RWops* openDecoded(std::shared_ptr<const DecodedTrack> track) {
    struct Reader {
        std::shared_ptr<const DecodedTrack> track;
        Sint64 at = 0;
    };
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    // Owned by the SDL_RWops from here on. The close function deletes it and so lets go of the
    // track.
    rw->hidden.unknown.data1 = new Reader{std::move(track)};
    rw->size = [](SDL_RWops* r) { return static_cast<Reader*>(r->hidden.unknown.data1)->track->size(); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        auto* d = static_cast<Reader*>(r->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? d->at : d->track->size();
        const Sint64 to = base + offset;
        // Keeps the position between 0 and the size, the end included. The read function relies on
        // that when it subtracts the position from the size.
        if (to < 0 || to > d->track->size()) return SDL_SetError("seek outside the decoded track");
        return d->at = to;
    };
    rw->read = [](SDL_RWops* r, void* out, size_t size, size_t count) -> size_t {
        auto* d = static_cast<Reader*>(r->hidden.unknown.data1);
        if (size == 0) return 0;
        // Only whole items are delivered: with 10 bytes left, items of 4 and a count of 5, this is
        // 8 bytes and the call returns 2.
        const auto want = static_cast<Sint64>(std::min<std::size_t>(count, static_cast<std::size_t>(d->track->size() - d->at) / size) * size);
        auto* dst = static_cast<std::uint8_t*>(out);
        const auto head = static_cast<Sint64>(d->track->header.size());
        for (Sint64 done = 0; done < want;) {
            const Sint64 pos = d->at + done;
            // Header and samples lie in separate memory, so a read across the border takes two
            // rounds: 10 bytes from position 40 are 4 of the header, then 6 of the samples.
            const Sint64 n = pos < head ? std::min(want - done, head - pos) : want - done;
            const std::uint8_t* src = pos < head ? d->track->header.data() + pos : d->track->chunk->abuf + (pos - head);
            std::memcpy(dst + done, src, static_cast<std::size_t>(n));
            done += n;
        }
        d->at += want;
        return static_cast<size_t>(want) / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* r) -> int {
        delete static_cast<Reader*>(r->hidden.unknown.data1);
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}
}  // namespace

MixerAudio::MixerAudio(eng::Engine& engine) : MixerAudio(engine, Options{}) {}

MixerAudio::MixerAudio(eng::Engine& engine, Options options) : engine_(engine), options_(options) {
    // At least one channel, because nextId and channelOf divide by this number.
    options_.channels = std::clamp(options_.channels, 1, 256);
    channelIds_.assign(static_cast<std::size_t>(options_.channels), 0);
    generations_.assign(static_cast<std::size_t>(options_.channels), 0);
    // Without a device the object stays usable: open_ is false, and start() gives out ids of its
    // own.
    if (!options_.openDevice) return;

    // Before the device's thread and the music's decoder can ask SDL about the CPU at once.
    settleCpuFeatures();
    // The sound system's libraries print their own reasons when there is no device.
    StderrCapture capture;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(engine_, eng::LogLevel::Warning,
            withChatter(std::string("no audio device, playing silently: ") + SDL_GetError(), capture.text()));
        return;
    }
    sdlAudioInit_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (!openDevice(capture)) {
        log(engine_, eng::LogLevel::Warning,
            withChatter(std::string("cannot open the audio device, playing silently: ") + Mix_GetError(),
                        capture.text()));
        // sdlAudioInit_ is cleared along with this, so that the destructor does not shut the
        // subsystem down a second time.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return;
    }
    // Kept so that wake() can tell whether a reopened device can still use the cached sounds.
    Mix_QuerySpec(&deviceFormat_.rate, &deviceFormat_.format, &deviceFormat_.channels);
    applyMusicVolume();
}

bool MixerAudio::openDevice(StderrCapture& capture) {
    // The caller reports the failure, with Mix_GetError still holding the reason.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    if (const std::string chatter = capture.text(); !chatter.empty())
        log(engine_, eng::LogLevel::Debug, "audio device: " + chatter);
    open_ = true;
    // Opening the device brings SDL_mixer's default number of channels, so ours is set at each
    // opening.
    Mix_AllocateChannels(options_.channels);
    return true;
}

// Closes the device but keeps track_, musicLoops_ and the decoded sounds, from which wake()
// restores playback.
void MixerAudio::rest() {
    const bool goesOn = music_ && Mix_PlayingMusic() != 0;  // paused, not played to its end
    // The position has to be read before releaseMusic frees the track. -1 marks that there is
    // nothing to go on with.
    restAt_ = goesOn ? std::max(0.0, Mix_GetMusicPosition(music_)) : -1.0;
    Mix_HaltChannel(-1);
    releaseMusic();
    speechIds_.clear();
    Mix_CloseAudio();
    open_ = false;
    resting_ = true;
    silentFor_ = 0;
    log(engine_, eng::LogLevel::Debug, "nothing sounds: the audio device rests");
}

// playMusic passes false because it starts a track of its own right afterwards; the other callers
// want the former one back.
void MixerAudio::wake(bool withMusic) {
    if (!resting_) return;
    // Cleared before the attempt, so a device that fails to reopen is not tried again at every
    // sound.
    resting_ = false;
    StderrCapture capture;
    if (!openDevice(capture)) {
        log(engine_, eng::LogLevel::Warning,
            withChatter(std::string("cannot open the audio device again, playing silently: ") + Mix_GetError(),
                        capture.text()));
        return;
    }
    DeviceFormat now;
    Mix_QuerySpec(&now.rate, &now.format, &now.channels);
    if (now != deviceFormat_) {
        // Another device (or format): what was decoded for the old one is decoded again.
        freeEffects();
        decodedTracks_.clear();
        deviceFormat_ = now;
    }
    // No real volume is -1, so the next applyMusicVolume passes the level to the mixer whatever it
    // was before.
    heardVolume_ = -1;
    if (withMusic && !track_.empty() && restAt_ >= 0) startTrack(track_, musicLoops_, restAt_);
    applyMusicVolume();
}

MixerAudio::~MixerAudio() {
    // The worker uses this object and the open device, so it has to end before either is taken
    // down. A takeover it has posted finds alive_ expired.
    if (decoder_.joinable()) decoder_.join();
    if (open_) {
        Mix_HaltChannel(-1);
        releaseMusic();
    }
    decodedTracks_.clear();
    freeEffects();
    if (open_) Mix_CloseAudio();
    if (open_ || resting_) Mix_Quit();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::reportOnce(const std::string& name, const std::string& text) {
    // The set holds names, not texts: a file that has had one warning gets no other, even for a
    // different problem.
    if (reported_.insert(name).second) log(engine_, eng::LogLevel::Warning, text);
}

// Stands in for loading while no device is open: the file is looked up but not decoded, and both
// outcomes are remembered.
bool MixerAudio::findable(const std::string& name) {
    if (const auto it = findable_.find(name); it != findable_.end()) return it->second;
    const eng::FileLookup::Found f = engine_.files.find(name);
    const bool found = f.path.has_value();
    if (!found) reportOnce(name, eng::namedProblem(phraseOf(f.refused.empty() ? "missing" : f.refused), name));
    findable_[name] = found;
    return found;
}

Mix_Chunk* MixerAudio::chunk(const std::string& name) {
    // Effects let go of are no longer listed: what is listed is decoded, or cannot be.
    if (const auto it = chunks_.find(name); it != chunks_.end()) {
        // A running count of plays, not a time; trimEffects lets go of the lowest first.
        it->second.lastPlayed = ++plays_;
        return it->second.chunk;
    }
    Mix_Chunk* c = nullptr;
    std::string problem;
    if (const auto bytes = engine_.files.read(name, kMaxSoundFileBytes, problem)) {
        c = decodeEffect(name, *bytes);
    } else {
        reportOnce(name, eng::namedProblem(phraseOf(problem), name));
    }
    // Failures are cached too, so a broken file is not decoded again on every play.
    chunks_[name] = {c, ++plays_};
    if (c) {
        effectBytes_ += c->alen;
        // The new chunk is not on a channel yet and would look unused, so it is named as the one
        // to keep.
        trimEffects(c);
    }
    return c;
}

// Frees the effects played longest ago until the total fits the limit. Those on a sounding channel
// are passed over, since freeing a chunk stops it, so the total can stay above the limit for a
// while.
void MixerAudio::trimEffects(const Mix_Chunk* keep) {
    while (effectBytes_ > options_.effectsInMemoryBytes) {
        const auto sounding = [&](const Mix_Chunk* c) {
            for (int ch = 0; ch < options_.channels; ++ch)
                if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) return true;
            return false;
        };
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            const CachedEffect& e = it->second;
            // Passes over cached failures, the chunk to keep, and effects played later than the
            // best candidate so far.
            if (!e.chunk || e.chunk == keep || (oldest != chunks_.end() && oldest->second.lastPlayed < e.lastPlayed)) continue;
            if (!sounding(e.chunk)) oldest = it;
        }
        if (oldest == chunks_.end()) return;  // all of them sound now
        effectBytes_ -= oldest->second.chunk->alen;
        Mix_FreeChunk(oldest->second.chunk);
        chunks_.erase(oldest);
    }
}

// Cached failures are forgotten too, so those files are tried again at their next play.
void MixerAudio::freeEffects() {
    for (auto& [name, cached] : chunks_)
        if (cached.chunk) Mix_FreeChunk(cached.chunk);
    chunks_.clear();
    effectBytes_ = 0;
}

// Works back from the size in the device's format: 352800 bytes in 16-bit stereo at 44100 Hz are 2
// seconds. Gives 0 when the format is unknown.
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
        // An unknown duration comes back negative and passes; the check after decoding settles it.
        if (seconds > options_.maxEffectSeconds) return tooLong(seconds, capture.text());
    }
    // The first reader was closed with the probe, so the bytes get a new one.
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
    // A complaint does not keep the effect from being played.
    if (!chatter.empty())
        reportOnce(name, eng::namedProblem("the decoder complained about sound", name) + ": " + chatter);
    return c;
}

int MixerAudio::nextId(int channel) {
    // Ids carry the channel and how often it was used: a stale id no longer matches once the
    // channel started another effect. Always positive; 0 means "nothing played".
    const auto ch = static_cast<std::size_t>(channel);
    // Keeps the largest id within an int: with 16 channels the limit is 134217726, and the highest
    // id, on the last channel, is 2147483632.
    const unsigned limit = static_cast<unsigned>((INT32_MAX - options_.channels) / options_.channels);
    generations_[ch] = generations_[ch] >= limit ? 1 : generations_[ch] + 1;
    // With 16 channels the second use of channel 3 gives 2 * 16 + 3 + 1 = 36, from which channelOf
    // gets (36 - 1) % 16 = 3 again.
    const int id = static_cast<int>(generations_[ch]) * options_.channels + channel + 1;
    channelIds_[ch] = id;
    return id;
}

int MixerAudio::channelOf(int id) const {
    if (id <= 0) return -1;
    const int ch = (id - 1) % options_.channels;
    // The id must match as a whole. It still does after the effect has ended, until the channel is
    // used again, so effectPlaying asks the mixer as well.
    return channelIds_[static_cast<std::size_t>(ch)] == id ? ch : -1;
}

int MixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return start(path, loop, pitch, pan, gain, false);
}

int MixerAudio::playSpeech(const std::string& path, float gain) {
    const int id = start(path, false, 1.0f, 0.0f, gain, true);
    // Only ids that belong to a channel are listed; without a device speaking() stays false.
    if (id != 0 && open_) speechIds_.push_back(id);
    return id;
}

int MixerAudio::start(const std::string& path, bool loop, float pitch, float pan, float gain, bool speech) {
    int id = 0;
    // Has to come before the test of open_, since it may reopen a resting device. Music that was
    // going on resumes with it.
    wake(true);
    if (open_) {
        if (Mix_Chunk* c = chunk(path)) {
            const int ch = Mix_GroupAvailable(-1);
            if (ch >= 0 && ch < options_.channels) {
                const float p = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
                // Only the side away from the sound is turned down: a pan of 0.5 gives 128 on the
                // left and 255 on the right.
                const auto left = static_cast<Uint8>(std::lround(255.0f * (p > 0 ? 1.0f - p : 1.0f)));
                const auto right = static_cast<Uint8>(std::lround(255.0f * (p < 0 ? 1.0f + p : 1.0f)));
                Mix_SetPanning(ch, left, right);  // 255/255 removes the panning a former effect set
                Mix_Volume(ch, static_cast<int>(std::lround(clamp01(gain) * MIX_MAX_VOLUME)));
                // The id is made only once the effect plays, so a failed start returns 0 and does
                // not count as a use of the channel.
                if (Mix_PlayChannel(ch, c, loop ? -1 : 0) == ch) id = nextId(ch);
            } else {
                log(engine_, eng::LogLevel::Debug, "all effect channels busy, dropped " + path);
            }
        }
    } else if (findable(path)) {
        // A file that can be found gets a positive id even though nothing sounds, and the count
        // starts again at 1 before it would overflow.
        closedIds_ = closedIds_ >= INT32_MAX ? 1 : closedIds_ + 1;
        id = closedIds_;
    }
    // Failed plays are traced too, with id 0.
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
    // Runs after the ended lines are dropped, so the music starts to come back in the same frame.
    ducking_.advance(!speechIds_.empty(), seconds);
    applyMusicVolume();
    if (!silent()) {
        silentFor_ = 0;
        return;
    }
    silentFor_ += seconds;
    // The time is a sum of frame lengths; the slack accepts a sum that falls just short.
    if (silentFor_ >= kRestAfterSeconds - kRestSlack) rest();
}

bool MixerAudio::silent() const {
#ifdef __EMSCRIPTEN__
    // A page may reopen its audio only inside a touch: it never rests.
    return false;
#else
    // A running decoder counts as activity because it asks the open device for its format, so the
    // device must not close under it.
    if (!open_ || decoding_ || !speechIds_.empty() || ducking_.gain() < 1.0f || Mix_Playing(-1) != 0) return false;
    // Paused music counts as silence. Music turned down to nothing is paused by applyMusicVolume
    // and so lets the device rest.
    return !music_ || Mix_PlayingMusic() == 0 || Mix_PausedMusic() != 0;
#endif
}

double MixerAudio::quietFor() const {
    // Speech has to be seen ending and the ducking has to move on, so neither allows any wait
    // between frames.
    if (open_ && (!speechIds_.empty() || ducking_.gain() < 1.0f)) return 0.0;
    // Frames come when the device is due to rest; while only effects sound, now and then, to
    // see them end. The music heard needs no frames, and keeps the device awake.
#ifndef __EMSCRIPTEN__
    if (silent()) return std::max(0.0, kRestAfterSeconds - silentFor_);
    if (open_ && Mix_Playing(-1) != 0 && (!music_ || Mix_PausedMusic() != 0 || Mix_PlayingMusic() == 0)) return kRestAfterSeconds;
#endif
    return AudioOut::quietFor();
}

void MixerAudio::applyMusicVolume() {
    if (!open_) return;
    // Half volume with the ducking at 0.5 gives 0.5 * 0.5 * 128 = 32. A level that rounds to 0
    // pauses the track below.
    const int heard = static_cast<int>(std::lround(volume_ * ducking_.gain() * MIX_MAX_VOLUME));
    if (heard != heardVolume_) {
        Mix_VolumeMusic(heard);
        heardVolume_ = heard;
    }
    // A track nobody can hear is paused, so that the mixer does not decode or copy it for
    // nothing; it goes on from there when it is turned up again.
    if (!music_) return;
    // Asked of the mixer and not remembered, so a new track started at volume 0 is paused as well.
    const bool paused = Mix_PausedMusic() != 0;
    if (heard == 0 && !paused) Mix_PauseMusic();
    else if (heard > 0 && paused) Mix_ResumeMusic();
}

bool MixerAudio::effectPlaying(int id) const {
    if (!open_) return false;
    const int ch = channelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void MixerAudio::stopEffect(int id) {
    if (open_) {
        // A stale id finds no channel, so it cannot stop the effect that took its place. The call
        // is traced all the same.
        if (const int ch = channelOf(id); ch >= 0) Mix_HaltChannel(ch);
    }
    engine_.trace.emit("effectStop", {{"id", id}});
}

void MixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    engine_.trace.emit("effectsStopAll");
}

void MixerAudio::releaseMusic() {
    // The order matters: stop, free the track, then drop the bytes it was reading.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicBytes_.clear();  // only once nothing streams from it
    musicFromMemory_ = false;
}

bool MixerAudio::playFromMemory(const std::shared_ptr<const DecodedTrack>& track, bool loop, double seconds) {
    // The reader holds its own reference, so the track outlives its entry in decodedTracks_ if
    // that goes first.
    SDL_RWops* rw = openDecoded(track);
    Mix_Music* m = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    // Nothing has been released yet, so on a failure here the former track goes on streaming.
    if (!m) return false;
    releaseMusic();
    music_ = m;
    musicFromMemory_ = true;
    heardVolume_ = -1;
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) return false;
    if (seconds > 0) Mix_SetMusicPosition(seconds);
    applyMusicVolume();
    return true;
}

void MixerAudio::decodeInBackground(const std::string& path, std::string file) {
#ifdef __EMSCRIPTEN__
    // The page has one thread (and no exceptions to catch a refused one with): the track streams.
    (void)path;
    (void)file;
    return;
#endif
    // Assigning to a thread that is still joinable would end the program, so an earlier decoder is
    // waited for.
    if (decoder_.joinable()) decoder_.join();
    settleCpuFeatures();
    // The job owns its copy of the file, since musicBytes_ can be cleared while it runs. `start`
    // records which call to playMusic it belongs to.
    auto work = [this, path, file = std::move(file), start = musicStarts_, limit = options_.musicInMemoryBytes, alive = std::weak_ptr<int>(alive_)] {
        std::shared_ptr<const DecodedTrack> wav = decodeWhole(file, limit);
        // Cleared once decoding no longer needs the device, so that silence can count again.
        decoding_ = false;
        // The main thread takes it over at its next frame, if the audio and that start still exist.
        engine_.mainThread.post([this, path, start, alive, wav] {
            // Tested before any member is used, because the audio may be gone by the time the
            // queue runs.
            if (alive.expired() || !wav) return;
            // Kept even if another track plays by now, so the next looping start of this one comes
            // from memory.
            decodedTracks_[path] = wav;
            // Leaves things alone when another start or a stop came in between, when the music was
            // released for a rest, or when it already plays from memory.
            if (start != musicStarts_ || !music_ || musicFromMemory_) return;
            // Read from the streaming track just before the swap, so the copy goes on from the
            // same place.
            const double at = Mix_GetMusicPosition(music_);
            if (!playFromMemory(wav, musicLoops_, at)) reportOnce(path, "cannot play music " + path + " from memory: " + Mix_GetError());
        });
    };
    try {
        // Set before the thread exists; the other way round a quick worker could clear it first,
        // and the device would then never rest.
        decoding_ = true;
        decoder_ = std::thread(std::move(work));
    } catch (const std::system_error&) {
        decoding_ = false;
        // Without a thread to spare the track just streams.
        log(engine_, eng::LogLevel::Debug, "no thread to decode " + path + " into memory; it streams");
    }
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    // The name counts as the track even when it cannot be played, as it does headless.
    track_ = path;
    // Tells a decoder still working for an earlier start that its track must not take over.
    ++musicStarts_;
    musicLoops_ = loop;
    wake(false);
    if (open_) startTrack(path, loop, 0);
    else (void)findable(path);
    engine_.trace.emit("music", {{"path", path}, {"loop", loop}});
}

void MixerAudio::startTrack(const std::string& path, bool loop, double seconds) {
    releaseMusic();
    const auto decoded = decodedTracks_.find(path);
    std::string problem;
    // A track played once is streamed even when a decoded copy exists.
    if (decoded != decodedTracks_.end() && loop) {
        if (!playFromMemory(decoded->second, loop, seconds)) reportOnce(path, "cannot play music " + path + ": " + Mix_GetError());
    } else if (auto bytes = engine_.files.read(path, kMaxSoundFileBytes, problem)) {
        // The music reads from this member while it plays, so the bytes must be in place before
        // the reader is made and stay until releaseMusic.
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
    // playFromMemory starts its track itself, so only streamed music is started here.
    if (music_ && !musicFromMemory_) {
        heardVolume_ = -1;
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            reportOnce(path, "cannot play music " + path + ": " + Mix_GetError());
        } else {
            if (seconds > 0) Mix_SetMusicPosition(seconds);
            // Passes a copy, as the stream goes on reading musicBytes_ while the worker decodes.
            if (loop && decodedTracks_.find(path) == decodedTracks_.end()) decodeInBackground(path, musicBytes_);
        }
        applyMusicVolume();
    }
}

// The mixer counts a paused track as playing, so this stays true while musicPaused() is true.
bool MixerAudio::musicPlaying() const { return open_ && music_ && Mix_PlayingMusic() != 0; }
bool MixerAudio::musicPaused() const { return musicPlaying() && Mix_PausedMusic() != 0; }

void MixerAudio::stopMusic() {
    track_.clear();
    // With neither a track nor a position, a later wake() brings no music back.
    restAt_ = -1;
    ++musicStarts_;
    if (open_) releaseMusic();
    engine_.trace.emit("musicStop");
}

void MixerAudio::setMusicVolume(float volume) {
    volume_ = clamp01(volume);
    // Music turned down to nothing lets the device rest, so turning it up has to reopen it.
    // volume_ is set first because wake() applies it.
    if (volume_ > 0 && !track_.empty()) wake(true);
    applyMusicVolume();
    engine_.trace.emit("musicVolume", {{"volume", volume_}});
}

}  // namespace plat
