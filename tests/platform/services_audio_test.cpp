#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <thread>
#include <chrono>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/services/RecordingAudio.h"
#include "platform/services/MixerAudio.h"
#include "platform/services/StderrCapture.h"
#include "services_support.h"

using plat::MixerAudio;
using services_test::ScratchDir;
using services_test::TraceRecorder;
using services_test::writeFile;

namespace {

// A mono 16-bit PCM WAV of a sine tone, written byte by byte.
std::string sineWav(double seconds, int rate = 22050) {
    // The fraction is dropped: 2.0 s at 22050 Hz gives 44100 samples, hence 88200 bytes of data.
    const auto samples = static_cast<std::uint32_t>(seconds * rate);
    std::string out;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's byte order.
    const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    const auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>(v >> (8 * i))); };
    out += "RIFF";
    // The RIFF size leaves out its own eight-byte chunk header: 36 further header bytes plus the
    // data, 88236 for a two-second tone.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The cast goes through a signed type first, because converting a negative floating-point
        // value straight to an unsigned one is undefined.
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * std::numbers::pi * 440.0 / rate))));
    }
    return out;
}

// The recorder is built from the engine's trace, so engine_ must stay declared before rec_;
// members are destroyed in reverse, which lets the recorder go first.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it; a direct run gets it here
        engine_.files.setRoot(dir_.path());
        engine_.files.appendSearchPath("sounds");
        std::filesystem::create_directories(dir_.path() / "sounds");
        // Two seconds outlast the checks; a tone that ended by itself would make effectPlaying
        // false without any stop.
        writeFile(dir_.path() / "sounds" / "tap.wav", sineWav(2.0));
        writeFile(dir_.path() / "sounds" / "click.wav", sineWav(2.0));
        writeFile(dir_.path() / "sounds" / "broken.wav", "RIFF this is not a sound");
        const std::string wav = (dir_.path() / "sounds" / "tap.wav").string();
        const std::string mp3 = (dir_.path() / "sounds" / "tune.mp3").string();
        // Both a zero exit status and the file itself are required, so a machine without the
        // encoder skips the MP3 test instead of failing it.
        haveMp3_ = std::system(("lame --silent '" + wav + "' '" + mp3 + "' 2>/dev/null").c_str()) == 0 &&
                   std::filesystem::exists(mp3);
    }

    eng::Engine engine_;
    TraceRecorder rec_{engine_.trace};
    ScratchDir dir_;
    bool haveMp3_ = false;
};

TEST_F(MixerAudioTest, EffectsPlayAndStopThroughTheDevice) {
    MixerAudio audio(engine_);
    ASSERT_TRUE(audio.deviceOpen());
    const int a = audio.playEffect("tap.wav", false, 1.0f, -0.5f, 0.8f);
    ASSERT_GT(a, 0);
    EXPECT_TRUE(audio.effectPlaying(a));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.effectPlaying(a));

    // The channel a used is free again; a stale id must not stop what plays there now.
    const int b = audio.playEffect("click.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_GT(b, 0);
    // Ids must not be reused along with the channel, or the stale stop below would silence b.
    EXPECT_NE(b, a);
    audio.stopEffect(a);
    EXPECT_TRUE(audio.effectPlaying(b));
    // The folder may also be spelled out: this path resolves from the root, the bare names through
    // the search path.
    const int c = audio.playEffect("sounds/tap.wav", false, 2.0f, 1.0f, 5.0f);  // odd pitch and gain still play
    EXPECT_TRUE(audio.effectPlaying(c));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.effectPlaying(b));
    EXPECT_FALSE(audio.effectPlaying(c));
    for (int bad : {0, -1, 12345678}) audio.stopEffect(bad);  // unknown ids are ignored
}

TEST_F(MixerAudioTest, Mp3DecodesAsMusicAndAsEffect) {
    if (!haveMp3_) GTEST_SKIP() << "lame is not installed";
    MixerAudio audio(engine_);
    ASSERT_TRUE(audio.deviceOpen());
    audio.playMusic("tune.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.musicTrack(), "tune.mp3");
    EXPECT_FALSE(audio.musicPaused());
    audio.setMusicVolume(0.0f);  // muted: still the track, held where it is
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(audio.musicTrack(), "tune.mp3");
    audio.playMusic("tap.wav", false);  // a new start replaces the track, and is held while muted
    EXPECT_EQ(audio.musicTrack(), "tap.wav");
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_TRUE(audio.musicPaused());
    audio.setMusicVolume(0.5f);  // heard again: it goes on
    EXPECT_FALSE(audio.musicPaused());
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(audio.musicTrack(), "");
    EXPECT_GT(audio.playEffect("tune.mp3", false, 1, 0, 1), 0);
    EXPECT_EQ(rec_.warnings(), 0);
}

TEST_F(MixerAudioTest, DecodedEffectsStayWithinTheirBudgetExceptWhileTheySound) {
    writeFile(dir_.path() / "sounds" / "beep.wav", sineWav(2.0));
    MixerAudio::Options options;
    options.effectsInMemoryBytes = 1;  // room for the one just decoded, and for those sounding
    MixerAudio audio(engine_, options);
    ASSERT_TRUE(audio.deviceOpen());
    const int tap = audio.playEffect("tap.wav", true, 1, 0, 1);
    const std::size_t one = audio.effectBytes();
    ASSERT_GT(one, 0u);
    // Over the budget while the looped tap sounds: both are kept, and both sound.
    const int click = audio.playEffect("click.wav", false, 1, 0, 1);
    EXPECT_EQ(audio.effectBytes(), 2 * one);
    EXPECT_TRUE(audio.effectPlaying(tap));
    EXPECT_TRUE(audio.effectPlaying(click));
    // Once they are silent, a new effect lets go of them.
    audio.stopAllEffects();
    EXPECT_GT(audio.playEffect("beep.wav", false, 1, 0, 1), 0);
    EXPECT_EQ(audio.effectBytes(), one);
    // One let go of plays again, decoded anew; the others go while it is kept.
    audio.stopAllEffects();
    const int again = audio.playEffect("tap.wav", false, 1, 0, 1);
    EXPECT_GT(again, 0);
    EXPECT_TRUE(audio.effectPlaying(again));
    EXPECT_EQ(audio.effectBytes(), one);
    EXPECT_EQ(rec_.warnings(), 0);
}

// Runs the main thread's handed-over work until `done` (the decoding thread posts there).
template <class Done>
bool runMainThreadUntil(eng::Engine& engine, Done done) {
    for (int i = 0; i < 6000 && !done(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.mainThread.runPending();
    }
    return done();
}

TEST_F(MixerAudioTest, ALoopedTrackGoesOnFromMemoryOnceDecodedAndStartsFromThereLater) {
    if (!haveMp3_) GTEST_SKIP() << "lame is not installed";
    MixerAudio audio(engine_);
    ASSERT_TRUE(audio.deviceOpen());
    audio.playMusic("tune.mp3", true);
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_FALSE(audio.musicFromMemory());  // streams until decoded
    ASSERT_TRUE(runMainThreadUntil(engine_, [&] { return audio.musicFromMemory(); }));
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_EQ(audio.musicTrack(), "tune.mp3");
    audio.setMusicVolume(0.5f);
    EXPECT_TRUE(audio.musicPlaying());
    // A track played once is not kept; the decoded one starts from memory at once.
    audio.playMusic("tap.wav", false);
    EXPECT_FALSE(audio.musicFromMemory());
    audio.playMusic("tune.mp3", true);
    EXPECT_TRUE(audio.musicFromMemory());
    EXPECT_TRUE(audio.musicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.musicPlaying());
    EXPECT_EQ(rec_.warnings(), 0);
}

// Nothing sounding for a while closes the device (its thread would mix silence); the next
// sound opens it again, and a track paused because it was muted goes on where it was.
TEST_F(MixerAudioTest, TheDeviceRestsWhileNothingSoundsAndWakesForTheNextSound) {
    if (!haveMp3_) GTEST_SKIP() << "lame is not installed";
    MixerAudio audio(engine_);
    ASSERT_TRUE(audio.deviceOpen());
    const double rest = MixerAudio::kRestAfterSeconds;
    // A frame is wanted when the rest is due, none after it.
    EXPECT_DOUBLE_EQ(audio.quietFor(), rest);
    audio.update(static_cast<float>(rest / 2));
    EXPECT_DOUBLE_EQ(audio.quietFor(), rest / 2);
    audio.update(static_cast<float>(rest / 2));
    EXPECT_TRUE(audio.resting());
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_GT(audio.quietFor(), 1e9);

    // An effect wakes it, and keeps it awake while it sounds (looked at again now and then).
    const int effect = audio.playEffect("tap.wav", true, 1, 0, 1);
    EXPECT_FALSE(audio.resting());
    EXPECT_TRUE(audio.effectPlaying(effect));
    EXPECT_DOUBLE_EQ(audio.quietFor(), rest);
    audio.update(static_cast<float>(2 * rest));
    EXPECT_FALSE(audio.resting());
    audio.stopEffect(effect);

    // Music heard keeps it awake; muted, the track waits in the resting device.
    audio.playMusic("tune.mp3", true);
    ASSERT_TRUE(runMainThreadUntil(engine_, [&] { return audio.musicFromMemory(); }));
    audio.update(static_cast<float>(2 * rest));
    EXPECT_FALSE(audio.resting());
    EXPECT_GT(audio.quietFor(), 1e9);
    audio.setMusicVolume(0.0f);
    EXPECT_TRUE(audio.musicPaused());
    audio.update(static_cast<float>(rest));
    EXPECT_TRUE(audio.resting());
    EXPECT_EQ(audio.musicTrack(), "tune.mp3");
    audio.setMusicVolume(0.7f);
    EXPECT_FALSE(audio.resting());
    EXPECT_TRUE(audio.musicPlaying());
    EXPECT_FALSE(audio.musicPaused());
    EXPECT_TRUE(audio.musicFromMemory());  // decoded once, kept across the rest

    // A line starts the same way after a rest, and the music goes on with it.
    audio.setMusicVolume(0.0f);
    audio.update(static_cast<float>(rest));
    ASSERT_TRUE(audio.resting());
    audio.setMusicVolume(0.0f);  // still muted: it stays at rest
    EXPECT_TRUE(audio.resting());
    EXPECT_GT(audio.playSpeech("tap.wav", 1.0f), 0);
    EXPECT_TRUE(audio.speaking());
    EXPECT_TRUE(audio.musicPaused());
    EXPECT_EQ(rec_.warnings(), 0);
}

TEST_F(MixerAudioTest, ATrackTooLongForMemoryOrStoppedMeanwhileIsNotTakenOver) {
    // Waits for the decoding thread's report, then handles it.
    const auto takeReport = [this] {
        for (int i = 0; i < 6000 && engine_.mainThread.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const bool reported = !engine_.mainThread.empty();
        engine_.mainThread.runPending();
        return reported;
    };
    {
        MixerAudio::Options small;
        small.musicInMemoryBytes = 1000;  // less than the two seconds of tap.wav
        MixerAudio audio(engine_, small);
        ASSERT_TRUE(audio.deviceOpen());
        audio.playMusic("tap.wav", true);
        ASSERT_TRUE(takeReport());
        EXPECT_FALSE(audio.musicFromMemory());
        EXPECT_TRUE(audio.musicPlaying());
    }
    {
        MixerAudio audio(engine_);
        audio.playMusic("click.wav", true);
        audio.stopMusic();
        ASSERT_TRUE(takeReport());
        EXPECT_FALSE(audio.musicPlaying());
        EXPECT_FALSE(audio.musicFromMemory());
    }
    EXPECT_EQ(rec_.warnings(), 0);
}

TEST_F(MixerAudioTest, MissingOrBrokenFilesPlayNothingAndLogOncePerName) {
    // Closed first: the open device then logs only the broken file, the missing one being the
    // same problem in the same run.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "device open" : "device closed");
        rec_.events.clear();
        MixerAudio audio(engine_, {open, 16});
        ASSERT_EQ(audio.deviceOpen(), open);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(audio.playEffect("nothere.mp3", false, 1, 0, 1), 0);
            audio.playMusic("nothere.mp3", true);
        }
        // The track name is kept though nothing plays; only musicPlaying tells that the start
        // failed.
        EXPECT_EQ(audio.musicTrack(), "nothere.mp3");
        EXPECT_FALSE(audio.musicPlaying());
        if (open) {
            // Three attempts at the same undecodable file may add one warning only.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.playEffect("broken.wav", false, 1, 0, 1), 0);
            EXPECT_EQ(rec_.warnings(), 1);
        } else {
            EXPECT_EQ(rec_.warnings(), 1);
        }
    }
}

// An effect is decoded whole, so one longer than the limit is refused with one line; the
// same file still plays as music, which streams.
TEST_F(MixerAudioTest, EffectsLongerThanTheLimitAreRefusedOnce) {
    writeFile(dir_.path() / "sounds" / "short.wav", sineWav(0.5));
    MixerAudio audio(engine_, {true, 16, 1.0});
    ASSERT_TRUE(audio.deviceOpen());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.playEffect("tap.wav", false, 1, 0, 1), 0);
    EXPECT_GT(audio.playEffect("short.wav", false, 1, 0, 1), 0);
    audio.playMusic("tap.wav", false);
    EXPECT_TRUE(audio.musicPlaying());
    const auto logs = rec_.ofType("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].value("text", "").find("sound of 2 s, longer than an effect may be (1 s): \"tap.wav\""),
              std::string::npos)
        << logs[0].dump();
}

// What the decoder prints about a broken file ends up in the file's one log line, never on
// standard error of its own.
TEST_F(MixerAudioTest, DecoderChatterGoesIntoTheLogLine) {
    // A voice of the pack, whose stream header states its length: cut in half, the decoder warns.
    const auto voice = std::filesystem::path(HORSECARE_BINARY_DIR) / "pack/lang/de/sounds/bandagestr.mp3";
    if (!std::filesystem::exists(voice)) GTEST_SKIP() << "no asset pack";
    const std::string mp3 = services_test::readFile(voice);
    writeFile(dir_.path() / "sounds" / "cut.mp3", mp3.substr(0, mp3.size() / 2));
    MixerAudio audio(engine_, {true, 16});
    ASSERT_TRUE(audio.deviceOpen());
    std::string printed;
    {
        plat::StderrCapture outer;
        for (int i = 0; i < 2; ++i) {
            (void)audio.playEffect("cut.mp3", false, 1, 0, 1);
            audio.playMusic("cut.mp3", false);
        }
        printed = outer.text();
    }
    // Only the log's own lines reach standard error.
    for (std::size_t at = 0; at < printed.size();) {
        EXPECT_EQ(printed.compare(at, 1, "["), 0) << printed;
        const auto next = printed.find("; [", at);
        at = next == std::string::npos ? printed.size() : next + 2;
    }
    const auto logs = rec_.ofType("log");
    ASSERT_EQ(logs.size(), 1u) << "the effect and the music are one file, one problem";
    EXPECT_NE(logs[0].value("text", "").find("the decoder complained about sound \"cut.mp3\": "), std::string::npos)
        << logs[0].dump();
}

// Without a device, effects still get distinct positive ids and music keeps its name and volume,
// so callers need no special case; only effectPlaying reveals that nothing sounds.
TEST_F(MixerAudioTest, ClosedDeviceAnswersLikeAnOpenOne) {
    MixerAudio audio(engine_, {false, 32});
    EXPECT_FALSE(audio.deviceOpen());
    const int a = audio.playEffect("tap.wav", true, 1, 0, 1);
    const int b = audio.playEffect("tap.wav", false, 1, 0, 1);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_FALSE(audio.effectPlaying(a));
    audio.playMusic("tap.wav", true);
    audio.setMusicVolume(0.25f);
    EXPECT_EQ(audio.musicTrack(), "tap.wav");
    EXPECT_EQ(audio.musicVolume(), 0.25f);
    // Volume is held to 0..1, so 7 becomes 1.
    audio.setMusicVolume(7.0f);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
    // NaN needs its own handling, since every ordered comparison with it is false and a plain
    // clamp would pass it through.
    audio.setMusicVolume(std::nanf(""));
    EXPECT_EQ(audio.musicVolume(), 0.0f);
    EXPECT_EQ(rec_.warnings(), 0);
}

// While a spoken line sounds the music steps back, and comes back after it; what was set as
// the music volume stays what it reads. Effects don't duck. While a line sounds or the music
// fades, the audio wants every frame (a sleeping loop would leave the music stepped back).
TEST_F(MixerAudioTest, SpokenLinesDuckTheMusic) {
    writeFile(dir_.path() / "sounds" / "line.wav", sineWav(30.0));  // sounds for the whole test
    MixerAudio audio(engine_);
    ASSERT_TRUE(audio.deviceOpen());
    const float depth = std::pow(10.0f, eng::Ducking{}.shape().depthDb / 20.0f);
    audio.playMusic("tap.wav", true);
    const int effect = audio.playEffect("line.wav", false, 1, 0, 1);
    audio.update(1.0f);
    EXPECT_FALSE(audio.speaking());
    EXPECT_EQ(audio.duckGain(), 1.0f);
    EXPECT_GT(audio.quietFor(), 1e9);
    audio.stopEffect(effect);

    for (bool stopAll : {false, true}) {
        SCOPED_TRACE(stopAll ? "stopAllEffects" : "stopEffect");
        const int line = audio.playSpeech("line.wav", 1.0f);
        ASSERT_GT(line, 0);
        EXPECT_TRUE(audio.speaking());
        EXPECT_EQ(audio.quietFor(), 0.0);
        audio.update(0.05f);
        EXPECT_LT(audio.duckGain(), 1.0f);
        EXPECT_GT(audio.duckGain(), depth);
        audio.update(1.0f);
        EXPECT_NEAR(audio.duckGain(), depth, 1e-4f);
        audio.setMusicVolume(0.5f);
        EXPECT_EQ(audio.musicVolume(), 0.5f);
        if (stopAll) audio.stopAllEffects();
        else audio.stopEffect(line);
        EXPECT_FALSE(audio.speaking());
        audio.update(0.3f);
        EXPECT_LT(audio.duckGain(), 1.0f);
        EXPECT_EQ(audio.quietFor(), 0.0);  // still coming back up
        audio.update(5.0f);
        EXPECT_EQ(audio.duckGain(), 1.0f);
        EXPECT_GT(audio.quietFor(), 1e9);
        EXPECT_EQ(audio.musicVolume(), 0.5f);
        audio.setMusicVolume(1.0f);
    }
    // With the device closed nothing sounds, so nothing is ducked.
    MixerAudio closed(engine_, {false, 8});
    EXPECT_GT(closed.playSpeech("line.wav", 1.0f), 0);
    closed.update(1.0f);
    EXPECT_FALSE(closed.speaking());
    EXPECT_EQ(closed.duckGain(), 1.0f);
}

// The same calls give the same trace as the headless stand-in, ids aside.
TEST_F(MixerAudioTest, TraceMatchesTheRecordingStandIn) {
    const auto script = [](eng::AudioOut& a) {
        const int id = a.playEffect("tap.wav", false, 1.0f, 0.25f, 0.5f);
        a.playEffect("sounds/click.wav", true, 1.0f, 0.0f, 1.0f);
        a.playSpeech("tap.wav", 0.75f);
        a.stopEffect(id);
        a.stopAllEffects();
        a.playMusic("tap.wav", true);
        a.setMusicVolume(0.0f);
        a.setMusicVolume(-3.0f);
        a.stopMusic();
    };
    const auto withoutIds = [](std::vector<nlohmann::json> events) {
        for (auto& e : events) e.erase("id");
        return events;
    };
    eng::RecordingAudio recording;
    recording.setTrace(&engine_.trace);
    script(recording);
    const auto expected = withoutIds(rec_.events);
    ASSERT_EQ(expected.size(), 9u);
    EXPECT_EQ(expected[2]["speech"], true);  // a spoken line is an effect, marked as one
    EXPECT_FALSE(expected[1].contains("speech"));
    // Closed first: the open device then logs only the broken file, the missing one being the
    // same problem in the same run.
    for (bool open : {false, true}) {
        rec_.events.clear();
        MixerAudio audio(engine_, {open, 32});
        script(audio);
        EXPECT_EQ(withoutIds(rec_.events), expected) << (open ? "open" : "closed");
    }
}

}  // namespace
