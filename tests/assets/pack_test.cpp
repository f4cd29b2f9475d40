// Checks the built asset pack against the asset manifest: every listed file is there (through
// the same lookup the game uses), pictures and sounds decode, looping sounds repeat without a
// seam, particle files are usable property lists, and every asset name the game's sources
// mention is in the pack.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/FileLookup.h"

namespace fs = std::filesystem;

namespace {

// The manifest comes from the source tree and the pack from the build tree, through two macros the
// build has to define as string literals.
const fs::path kManifest = fs::path(HORSECARE_SOURCE_DIR) / "tests" / "assets" / "pack-contents.tsv";
const fs::path kPack = fs::path(HORSECARE_BINARY_DIR) / "pack";
// These go to lookup_ in this order, after the root is set. The list has to agree with the folders
// the game searches, or a name could resolve here and not there.
const char* const kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};

// One manifest line: path is the name handed to the lookup, kind selects which checks apply, and
// loops marks sounds that must wrap cleanly.
struct Row {
    std::string path, kind;
    bool loops = false;
};

// Reads tab-separated rows of path, kind and an optional loop flag. A manifest that can't be
// opened gives an empty vector instead of an error; PackCheck::SetUp turns that into a failure.
std::vector<Row> readManifest() {
    std::vector<Row> rows;
    std::ifstream in(kManifest);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // With CRLF line endings the last column would otherwise read "yes\r" and the loop flag
        // would be lost.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The first line that is neither blank nor a # comment holds the column titles, so
        // comments may stand above it without being taken for the header.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string col;
        while (std::getline(ss, col, '\t')) cols.push_back(col);
        // Rows without both a path and a kind are dropped silently. A row of two columns is valid
        // and simply doesn't loop.
        if (cols.size() < 2 || cols[0].empty()) continue;
        rows.push_back({cols[0], cols[1], cols.size() >= 3 && cols[2] == "yes"});
    }
    return rows;
}

// Layout files are stored as JSON beside the name the game asks for.
std::vector<std::string> candidates(const Row& row) {
    // Order matters: the plain name is tried first and the .json name only when that doesn't
    // resolve. For "a.csb" the candidates are "a.csb" and "a.csb.json".
    if (row.kind == "layout") return {row.path, row.path + ".json"};
    return {row.path};
}

// Base fixture for checks on the manifest and pack. The rows and the lookup are static, so they
// are loaded once and shared by this suite and by SoundCheck, which derives from it.
class PackCheck : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and SoundCheck calls it again for its own suite. The
    // ready_ guard keeps the second call from reading the manifest again and appending the search
    // paths twice.
    static void SetUpTestSuite() {
        if (ready_) return;
        ready_ = true;
        rows_ = readManifest();
        lookup_.setRoot(kPack);
        for (const char* p : kSearchPaths) lookup_.appendSearchPath(p);
    }

    void SetUp() override {
        // The manifest is checked before the pack, so an unreadable manifest fails even on a
        // machine where the pack was not built, while a pack that is merely absent skips the test.
        ASSERT_FALSE(rows_.empty()) << "no files listed in " << kManifest;
        if (!fs::is_directory(kPack)) GTEST_SKIP() << "no asset pack at " << kPack << " (build target asset_pack)";
    }

    // Returns the first candidate name that resolves, or nullopt. Callers other than the presence
    // checks skip a nullopt, so that one absent file is not reported by several tests.
    static std::optional<fs::path> find(const Row& row) {
        for (const auto& name : candidates(row))
            if (auto p = lookup_.resolve(name)) return p;
        return std::nullopt;
    }

    // Copies the rows whose kind is in the list, keeping manifest order. A kind that no row has
    // gives an empty result, and a loop over it passes without checking anything;
    // ManifestIsReadable guards the main kinds against that.
    static std::vector<Row> rowsOf(std::initializer_list<const char*> kinds) {
        std::vector<Row> out;
        for (const auto& r : rows_)
            if (std::find(kinds.begin(), kinds.end(), r.kind) != kinds.end()) out.push_back(r);
        return out;
    }

    static inline bool ready_ = false;
    static inline std::vector<Row> rows_;
    static inline eng::FileLookup lookup_;
};

// Formats failures one per line and cuts the list at limit, so a badly broken pack keeps a
// readable log: 75 items print 60 lines and then "... and 15 more".
std::string joinLines(const std::vector<std::string>& items, std::size_t limit = 60) {
    std::string s;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i) s += "  " + items[i] + "\n";
    if (items.size() > limit) s += "  ... and " + std::to_string(items.size() - limit) + " more\n";
    return s;
}

TEST_F(PackCheck, ManifestIsReadable) {
    // Guards against a manifest that parses but comes out nearly empty, which would let the other
    // tests pass on almost no files.
    EXPECT_GT(rows_.size(), 100u);
    std::set<std::string> kinds;
    for (const auto& r : rows_) kinds.insert(r.kind);
    for (const char* k : {"image", "frame", "sound", "music", "particle", "layout"}) EXPECT_TRUE(kinds.count(k)) << k;
}

TEST_F(PackCheck, EveryListedFileIsInThePack) {
    // Grouped by kind so that each kind yields a single failure with its own count and its own
    // shortened list.
    std::map<std::string, std::vector<std::string>> missing;
    for (const auto& r : rows_)
        if (!find(r)) missing[r.kind].push_back(r.path);
    for (const auto& [kind, paths] : missing)
        ADD_FAILURE() << paths.size() << " " << kind << " file(s) missing from the pack:\n" << joinLines(paths);
}

// --- pictures -------------------------------------------------------------------------------

TEST_F(PackCheck, PicturesDecodeWithSensibleSizes) {
    std::vector<std::string> bad;
    for (const auto& r : rowsOf({"image", "frame", "texture"})) {
        auto p = find(r);
        if (!p) continue;  // reported by EveryListedFileIsInThePack
        // The caller owns the surface. A null one is recorded and skipped, and a loaded one
        // reaches SDL_FreeSurface whether or not its size is accepted.
        SDL_Surface* s = IMG_Load(p->c_str());
        if (!s) {
            bad.push_back(r.path + ": " + IMG_GetError());
            continue;
        }
        // Accepts 1 to 4096 pixels on each side, both ends included.
        if (s->w < 1 || s->h < 1 || s->w > 4096 || s->h > 4096)
            bad.push_back(r.path + ": size " + std::to_string(s->w) + "x" + std::to_string(s->h));
        SDL_FreeSurface(s);
    }
    EXPECT_TRUE(bad.empty()) << "pictures that do not decode:\n" << joinLines(bad);
}

// --- sounds ---------------------------------------------------------------------------------

class SoundCheck : public PackCheck {
protected:
    static void SetUpTestSuite() {
        PackCheck::SetUpTestSuite();
        // The final 0 means don't overwrite, so a driver already chosen in the environment is
        // kept. It has to be set before SDL_InitSubSystem, which picks the driver.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card needed
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
            // The device may open with other settings than those requested, so the real rate,
            // format and channel count are read back; decode() and the length checks work from
            // these.
            Mix_QuerySpec(&rate_, &format_, &channels_);
            open_ = true;
        }
    }
    static void TearDownTestSuite() {
        if (open_) Mix_CloseAudio();
        open_ = false;
    }
    // GTEST_SKIP in the base SetUp returns only from that function, hence the IsSkipped test;
    // without it a missing pack would go on to the audio assertions.
    void SetUp() override {
        PackCheck::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(open_) << "audio device could not be opened: " << Mix_GetError();
        // decode() reinterprets the chunk's bytes as signed 16-bit samples, so with another device
        // format it would produce noise.
        ASSERT_EQ(format_, AUDIO_S16SYS);
    }

    // Decoded samples of a file, first channel only, as floats in -1..1.
    static std::optional<std::vector<float>> decode(const fs::path& p, std::string* why) {
        // Mix_LoadWAV converts the file to the opened device's rate, format and channels, so the
        // audio must be open first and lengths are counted at rate_, not at the file's own rate.
        Mix_Chunk* c = Mix_LoadWAV(p.c_str());
        if (!c) {
            *why = Mix_GetError();
            return std::nullopt;
        }
        const auto* s = reinterpret_cast<const std::int16_t*>(c->abuf);
        // alen is in bytes. One second at 44100 Hz in stereo is 176400 bytes; divided by 2 bytes
        // and 2 channels, that gives 44100 frames.
        const std::size_t frames = c->alen / sizeof(std::int16_t) / static_cast<std::size_t>(channels_);
        std::vector<float> out(frames);
        // Samples are interleaved, so stepping by channels_ picks the first channel. Dividing by
        // 32768 maps -32768 to exactly -1 and 32767 to just under 1.
        for (std::size_t i = 0; i < frames; ++i) out[i] = s[i * static_cast<std::size_t>(channels_)] / 32768.0f;
        Mix_FreeChunk(c);
        return out;
    }

    static bool looping(const Row& r) { return r.loops; }

    static inline bool open_ = false;
    static inline int rate_ = 0, channels_ = 0;
    static inline Uint16 format_ = 0;
};

TEST_F(SoundCheck, EffectsAndMusicDecodeToAudibleSoundOfPlausibleLength) {
    std::vector<std::string> bad;
    for (const auto& r : rowsOf({"sound", "music"})) {
        auto p = find(r);
        if (!p) continue;
        std::string why;
        auto pcm = decode(*p, &why);
        if (!pcm) {
            bad.push_back(r.path + ": " + why);
            continue;
        }
        const double seconds = static_cast<double>(pcm->size()) / rate_;
        float peak = 0;
        std::size_t clipped = 0;
        for (float v : *pcm) {
            peak = std::max(peak, std::fabs(v));
            // At 0.999 a sample counts as clipped from a magnitude of 32736 upwards, slightly
            // below full scale, because lossy decoding rarely lands exactly on the limit.
            if (std::fabs(v) > 0.999f) ++clipped;
        }
        // Music must last at least 30 s, while an effect may be as short as 50 ms.
        const double minLength = r.kind == "music" ? 30.0 : 0.05;
        if (seconds < minLength || seconds > 120.0) bad.push_back(r.path + ": lasts " + std::to_string(seconds) + " s");
        if (peak < 0.05f) bad.push_back(r.path + ": nearly silent, peak " + std::to_string(peak));
        // Up to one sample in a thousand may be clipped: 30 s at 44100 Hz is 1323000 samples,
        // which allows 1323. The division is in integers, so under 1000 samples not one is
        // allowed.
        if (clipped > pcm->size() / 1000) bad.push_back(r.path + ": " + std::to_string(clipped) + " clipped samples");
        // Music, and sounds stored in a format other than their name says, must load both ways.
        if (r.kind == "music" || p->extension() == ".m4a") {
            // Mix_LoadMUS opens a file for streaming, a different route from the full decode
            // above, so success there doesn't prove success here.
            Mix_Music* m = Mix_LoadMUS(p->c_str());
            if (!m) bad.push_back(r.path + ": not playable as music: " + Mix_GetError());
            if (m) Mix_FreeMusic(m);
        }
    }
    EXPECT_TRUE(bad.empty()) << "sounds that fail:\n" << joinLines(bad);
}

// The sounds' generator records how many samples it synthesised; decoding must give exactly those
// back (an encoder's delay and padding kept by the decoder would shift and lengthen every loop).
TEST_F(SoundCheck, DecodedLengthsMatchWhatWasSynthesised) {
    std::ifstream in(fs::path(HORSECARE_BINARY_DIR) / "pack-cache" / "sounds" / "lengths.tsv");
    if (!in) GTEST_SKIP() << "no record of synthesised lengths beside the pack";
    std::vector<std::string> bad;
    std::string path;
    long frames = 0, rate = 0;
    int checked = 0;
    // Each record is a path up to the tab, then two numbers. std::ws eats the newline left after
    // the previous rate, which would otherwise become the first character of the next path.
    while (in >> std::ws && std::getline(in, path, '\t') && in >> frames >> rate) {
        auto p = lookup_.resolve(path);
        if (!p) continue;
        std::string why;
        auto pcm = decode(*p, &why);
        if (!pcm) continue;  // reported by the decode check
        ++checked;
        // Converts the recorded count to the device rate: 22050 frames made at 22050 Hz should
        // decode to 44100 frames on a 44100 Hz device.
        const double expected = static_cast<double>(frames) * rate_ / static_cast<double>(rate);
        // When the rates agree nothing is resampled and the count must match exactly. Otherwise
        // two samples either way are allowed for the resampler's rounding.
        if (std::fabs(static_cast<double>(pcm->size()) - expected) > (rate == rate_ ? 0.0 : 2.0))
            bad.push_back(path + ": " + std::to_string(pcm->size()) + " samples, made " + std::to_string(frames));
    }
    // Unresolved and undecodable entries are skipped, so an empty record, or one whose paths all
    // fail, would pass without this.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(bad.empty()) << "sounds whose decoded length differs:\n" << joinLines(bad);
}

// A loop that repeats with a gap or an offset (encoder delay, padding) jumps at the seam far more
// than the signal moves near it. The seam step is compared with the steepest step close by.
TEST_F(SoundCheck, LoopingSoundsRepeatWithoutASeam) {
    std::vector<std::string> bad;
    int loops = 0;
    for (const auto& r : rowsOf({"sound", "music"})) {
        if (!looping(r)) continue;
        auto p = find(r);
        if (!p) continue;
        std::string why;
        auto pcm = decode(*p, &why);
        // The minimum length also keeps the windows below inside the data: at 44100 Hz, w is 441,
        // so n - i - 1 stays far above zero.
        if (!pcm || pcm->size() < 4096) continue;  // reported by the decode check
        ++loops;
        const auto& x = *pcm;
        const std::size_t n = x.size(), w = static_cast<std::size_t>(rate_ / 100);  // 10 ms either side
        float near = 0;
        // The largest step between neighbouring samples, taken over the first and last 10 ms
        // together. It shows how fast this sound normally moves around the wrap.
        for (std::size_t i = 1; i < w; ++i) {
            near = std::max(near, std::fabs(x[i] - x[i - 1]));
            near = std::max(near, std::fabs(x[n - i] - x[n - i - 1]));
        }
        // On repeat the last sample is followed directly by the first, so this is the step heard
        // at the seam.
        const float seam = std::fabs(x[0] - x[n - 1]);
        // The fixed 0.01 keeps very quiet or smooth loops from failing on tiny steps. With a
        // steepest step of 0.02 the seam may jump by up to 0.05.
        if (seam > 2.0f * near + 0.01f)
            bad.push_back(r.path + ": seam step " + std::to_string(seam) + ", steepest step near it " + std::to_string(near));
        // A decoder that keeps the encoder's delay or padding adds silence where the loop wraps.
        // Rhythmic loops are silent between their beats too, so the quiet stretch across the wrap
        // may be as long as the longest quiet stretch inside, but not noticeably longer.
        const float quiet = 1e-3f;
        // head and tail are the quiet runs at the two ends, which join into one when the sound
        // repeats. Limiting tail to n - head keeps an entirely quiet sound from being counted
        // twice.
        std::size_t head = 0, tail = 0, inner = 0, run = 0;
        while (head < n && std::fabs(x[head]) < quiet) ++head;
        while (tail < n - head && std::fabs(x[n - 1 - tail]) < quiet) ++tail;
        // Only the part between the end runs is searched, so inner is the longest quiet stretch
        // the sound has by itself. A single louder sample resets the run.
        for (std::size_t i = head; i < n - tail; ++i) {
            run = std::fabs(x[i]) < quiet ? run + 1 : 0;
            inner = std::max(inner, run);
        }
        // The 10 ms window serves as the tolerance. At 44100 Hz, with an inner quiet run of 2000
        // samples, the wrap may have up to 2441.
        if (head + tail > inner + w)
            bad.push_back(r.path + ": " + std::to_string(head + tail) + " quiet samples across the wrap, at most " +
                          std::to_string(inner) + " inside");
    }
    EXPECT_GT(loops, 0) << "the manifest names no looping sound";
    EXPECT_TRUE(bad.empty()) << "loops that click:\n" << joinLines(bad);
}

// --- languages ------------------------------------------------------------------------------

// Every translated file stands in for an English one, and a lettered picture keeps the English
// picture's size, so the scenes' placements and hit tests hold in every language.
TEST(LanguageFiles, EachTranslationReplacesAnEnglishFileOfTheSameSize) {
    const fs::path langs = kPack / "lang";
    if (!fs::is_directory(langs)) GTEST_SKIP() << "no languages in the pack at " << langs;
    std::vector<std::string> bad;
    std::set<std::string> codes, lettered;
    for (const auto& dir : fs::directory_iterator(langs)) {
        codes.insert(dir.path().filename().string());
        for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
            if (!e.is_regular_file()) continue;
            // The path below the language folder is also the English file's path below the pack
            // root: lang/xx/mainMenu/Title.png is compared with mainMenu/Title.png.
            const fs::path rel = e.path().lexically_relative(dir.path());
            const fs::path english = kPack / rel;
            const std::string label = dir.path().filename().string() + "/" + rel.generic_string();
            if (!fs::is_regular_file(english)) {
                bad.push_back(label + ": no English file");
                continue;
            }
            // Other file types only need an English counterpart; sizes are compared for PNG files
            // alone.
            if (rel.extension() != ".png") continue;
            lettered.insert(rel.generic_string());
            SDL_Surface* a = IMG_Load(e.path().c_str());
            SDL_Surface* b = IMG_Load(english.c_str());
            // Either surface may be null here, so the sizes are read only once both are known to
            // have loaded, and each is freed separately afterwards.
            if (!a || !b) bad.push_back(label + ": does not decode");
            else if (a->w != b->w || a->h != b->h)
                bad.push_back(label + ": " + std::to_string(a->w) + "x" + std::to_string(a->h) + ", English " +
                              std::to_string(b->w) + "x" + std::to_string(b->h));
            if (a) SDL_FreeSurface(a);
            if (b) SDL_FreeSurface(b);
        }
    }
    EXPECT_GE(codes.size(), 5u);
    // Names two pictures that at least one language must supply, so language folders holding no
    // lettered pictures can't pass unnoticed.
    EXPECT_TRUE(lettered.count("mainMenu/Title.png") && lettered.count("exitMenu/panel.png"));
    EXPECT_TRUE(bad.empty()) << "translated files that do not fit:\n" << joinLines(bad);
}

// --- particle files -------------------------------------------------------------------------

TEST_F(PackCheck, ParticleFilesAreDictionariesWithTheirKeyFieldsAndTexture) {
    const char* const numeric[] = {"emitterType", "maxParticles", "duration", "particleLifespan", "angle", "speed",
                                   "startParticleSize", "finishParticleSize", "startColorAlpha", "finishColorAlpha",
                                   "blendFuncSource", "blendFuncDestination"};
    std::vector<std::string> bad;
    for (const auto& r : rowsOf({"particle"})) {
        auto p = find(r);
        if (!p) continue;
        pugi::xml_document doc;
        if (!doc.load_file(p->c_str())) {
            bad.push_back(r.path + ": not XML");
            continue;
        }
        pugi::xml_node dict = doc.child("plist").child("dict");
        if (!dict) {
            bad.push_back(r.path + ": no plist dict");
            continue;
        }
        std::map<std::string, std::string> values;
        // A plist dict is a flat run of key elements, each followed by its value element.
        // pugixml's default parsing drops comments and whitespace-only text, so the next sibling
        // of a key is its value. If a key is repeated, the last value wins.
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            values[k.text().get()] = k.next_sibling().text().get();
        for (const char* key : numeric) {
            auto it = values.find(key);
            if (it == values.end()) {
                bad.push_back(r.path + ": no " + key);
                continue;
            }
            char* end = nullptr;
            const double v = std::strtod(it->second.c_str(), &end);
            // end equal to the start means strtod found no number, as with empty text. isfinite
            // also turns away "nan" and "inf", which strtod accepts.
            if (end == it->second.c_str() || !std::isfinite(v)) bad.push_back(r.path + ": " + key + " = " + it->second);
        }
        if (values.count("maxParticles") && std::atoi(values["maxParticles"].c_str()) <= 0)
            bad.push_back(r.path + ": no particles");
        // Indexing the map adds an empty string for an absent key, so an absent texture name and
        // an empty one are treated alike. Embedded image data is accepted in place of a name but
        // is not decoded here.
        const std::string tex = values["textureFileName"];
        if (tex.empty() && values["textureImageData"].empty()) {
            bad.push_back(r.path + ": no texture");
        } else if (!tex.empty()) {
            auto texPath = lookup_.resolve(tex);
            SDL_Surface* s = texPath ? IMG_Load(texPath->c_str()) : nullptr;
            if (!s) bad.push_back(r.path + ": texture " + tex + " missing or undecodable");
            if (s) SDL_FreeSurface(s);
        }
    }
    EXPECT_TRUE(bad.empty()) << "particle files that fail:\n" << joinLines(bad);
}

// --- asset names in the game's sources ------------------------------------------------------

// The string literals of a C++ source, without comments and character literals (so a quote in
// '"' or in a comment doesn't pair up the wrong quotes). Raw strings are read as written.
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
            const std::size_t open = src.find('(', i + 2);
            if (open == std::string::npos) break;
            // A raw string ends only at its own delimiter. For R"tag(e".png)tag" the closing text
            // is )tag" and the quote after the e stays part of the literal.
            const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
            const std::size_t stop = src.find(close, open + 1);
            if (stop == std::string::npos) break;
            out.push_back(src.substr(open + 1, stop - open - 1));
            i = stop + close.size();
        } else if (c == '"' || c == '\'') {
            std::string text;
            ++i;
            // A newline also ends the literal, so a stray quote can spoil at most the rest of its
            // own line.
            while (i < n && src[i] != c && src[i] != '\n') {
                // Copies the backslash and lets the next line copy whatever follows it, so an
                // escaped quote doesn't end the literal.
                if (src[i] == '\\' && i + 1 < n) text += src[i++];
                text += src[i++];
            }
            // Steps over the closing quote or the newline. At the end of the input this leaves i
            // past n, which the outer loop's test handles.
            ++i;
            if (c == '"') out.push_back(text);
        } else {
            ++i;
        }
    }
    return out;
}

TEST(SourceScan, FindsStringLiteralsButNotCommentsOrCharacters) {
    struct Case {
        const char* src;
        std::vector<std::string> literals;
    };
    const Case cases[] = {
        {R"(play("sounds/nice.mp3"); show("a.png");)", {"sounds/nice.mp3", "a.png"}},
        {"// \"old.png\"\nx(\"new.png\"); /* \"gone.png\" */", {"new.png"}},
        {R"(char q = '"'; load("b.png"); char r = '"';)", {"b.png"}},
        {R"(s = "say \"hi\""; t = "c.png";)", {R"(say \"hi\")", "c.png"}},
        {R"x(raw = R"(d.png)"; tagged = R"tag(e".png)tag";)x", {"d.png", "e\".png"}},
        {"name = \"HorseTreatment/injection/\" + std::to_string(i) + \".png\";", {"HorseTreatment/injection/", ".png"}},
        {"unterminated = \"f.png", {"f.png"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(stringLiterals(c.src), c.literals) << c.src;
}

// Needs a non-empty string, because front() on an empty one is undefined; the caller tests for
// that first. Names with spaces, quotes or backslashes are not taken for assets.
bool looksLikeAssetName(const std::string& s) {
    static const std::regex asset(R"(^[^\s"\\]+\.(png|mp3|wav|plist|csb|m4a)$)");
    return s.front() != '.' && std::regex_match(s, asset);  // ".png" alone is a suffix being appended
}

// Every asset name in the game's sources must be in the pack. A name with a printf number
// ("Dressup/dress/t%i.png") stands for a numbered series: its member 0 or 1 must exist.
TEST_F(PackCheck, AssetNamesInTheGameSourcesAreInThePack) {
    static const std::regex number("%[0-9]*[di]");
    std::vector<std::string> missing;
    int scanned = 0;
    for (const char* dir : {"app", "scenes", "activities", "promotion"}) {
        const fs::path root = fs::path(HORSECARE_SOURCE_DIR) / dir;
        if (!fs::is_directory(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            const auto ext = e.path().extension();
            // Only .cpp and .h files are read, so a name that appears in another kind of source is
            // not checked.
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            ++scanned;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            for (const auto& name : stringLiterals(text.str())) {
                if (name.empty() || !looksLikeAssetName(name)) continue;
                // Giving .csb names the layout kind makes find() try the .json name as well. Other
                // names get an empty kind and are looked up just as written.
                Row row{name, name.ends_with(".csb") ? "layout" : "", false};
                bool found = false;
                if (std::regex_search(name, number)) {
                    for (const char* k : {"0", "1"}) {
                        // "Dressup/dress/t%i.png" is tried as t0.png and then t1.png, since a
                        // series may start at either. If a name holds several numbers, all of them
                        // get the same digit.
                        row.path = std::regex_replace(name, number, k);
                        found = found || find(row).has_value();
                    }
                } else {
                    found = find(row).has_value();
                }
                if (!found) missing.push_back(name + "  (" + fs::relative(e.path(), HORSECARE_SOURCE_DIR).string() + ")");
            }
        }
    }
    std::sort(missing.begin(), missing.end());
    // unique removes only neighbouring duplicates, hence the sort. The source path is part of the
    // text, so a name repeated in one file is listed once, but a name used in two files is listed
    // for both.
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    EXPECT_TRUE(missing.empty()) << "asset names in " << scanned << " source files that the pack lacks:\n"
                                 << joinLines(missing);
}

}  // namespace
