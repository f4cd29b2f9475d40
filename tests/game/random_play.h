#pragma once
// The random player of the random-play and hostile-pack tests, and the game as the headless
// program starts it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/services/DesktopHost.h"
#include "platform/services/FileSettings.h"

namespace random_play {

namespace fs = std::filesystem;

// A comma-separated list of numbers from the environment, or from `fallback`.
inline std::vector<std::uint32_t> numbersFromEnv(const char* name, const char* fallback) {
    std::vector<std::uint32_t> out;
    std::stringstream list(std::getenv(name) ? std::getenv(name) : fallback);
    for (std::string s; std::getline(list, s, ',');)
        if (!s.empty()) out.push_back(static_cast<std::uint32_t>(std::stoul(s)));
    return out;
}

inline std::string fmt(float v) {
    std::ostringstream s;
    s << static_cast<int>(v);
    return s.str();
}

// The centres of the named, visible nodes on the screen: the places a child would touch.
inline void targets(const eng::Node* n, std::vector<eng::Vec2>& out) {
    if (!n->visible()) return;
    const eng::Rect box = n->worldBoundingBox();
    const eng::Vec2 c = box.center();
    if (!n->name().empty() && box.size.width > 0 && box.size.height > 0 && c.x >= 0 && c.y >= 0 && c.x <= 960 &&
        c.y <= 640)
        out.push_back(c);
    for (const auto& child : n->children()) targets(child.get(), out);
}

// The exit prompt's "yes" ends the game: the player keeps off it (quitting has its own scripts).
inline bool onYes(const eng::Node* scene, eng::Vec2 p) {
    const eng::Node* yes = scene->findDescendant("yes");
    for (const eng::Node* n = yes; n; n = n->parent())
        if (!n->visible()) return false;
    if (!yes) return false;
    const eng::Rect b = yes->worldBoundingBox();
    return p.x >= b.minX() && p.x <= b.maxX() && p.y >= b.minY() && p.y <= b.maxY();
}

class Player {
public:
    explicit Player(std::uint32_t seed) : rng_(seed) {}

    // The next action as script lines.
    std::string next(const eng::Node* scene) {
        std::vector<eng::Vec2> spots;
        targets(scene, spots);
        const eng::Vec2 a = touchPoint(scene, spots);
        const int kind = pick(100);
        if (kind < 40) return "tap " + at(a) + "\n";
        if (kind < 55) {
            // Drags end anywhere, a fifth of them off the screen.
            const bool off = pick(5) == 0;
            const eng::Vec2 b = off ? eng::Vec2{uniform(-150, 1110), uniform(-150, 790)}
                                    : (spots.empty() || pick(2) ? randomPoint() : spots[pick(spots.size())]);
            return "drag " + at(a) + " " + at(b) + " " + std::to_string(2 + pick(20)) + "\n";
        }
        if (kind < 63)
            return "down " + at(a) + "\nwait " + std::to_string(0.6 + pick(20) / 10.0) + "\nup " + at(a) + "\n";
        if (kind < 68) return "down " + at(a) + "\nframes " + std::to_string(1 + pick(6)) + "\ncancel " + at(a) + "\n";
        if (kind < 73) return "key back\n";
        if (kind < 76) return "key 7\n";
        return "wait " + std::to_string(0.1 + pick(15) / 10.0) + "\n";
    }

private:
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    eng::Vec2 randomPoint() { return {uniform(0, 960), uniform(0, 640)}; }
    static std::string at(eng::Vec2 p) { return fmt(p.x) + " " + fmt(p.y); }
    eng::Vec2 touchPoint(const eng::Node* scene, const std::vector<eng::Vec2>& spots) {
        for (;;) {
            const eng::Vec2 p = spots.empty() || pick(4) == 0 ? randomPoint() : spots[pick(spots.size())];
            const eng::Vec2 whole{static_cast<float>(static_cast<int>(p.x)), static_cast<float>(static_cast<int>(p.y))};
            if (!onYes(scene, whole)) return whole;
        }
    }
    std::mt19937 rng_;
};

// The game as `horsecare --headless --seed SEED --data-dir DIR` starts it.
struct HeadlessGame {
    eng::Engine engine;
    fs::path data;

    // `watch` sees the engine before the game starts, so a trace listener it adds hears the
    // main menu being built too.
    HeadlessGame(std::uint32_t seed, const fs::path& dataDir, const fs::path& pack = HORSECARE_BINARY_DIR "/pack",
                 const std::function<void(eng::Engine&)>& watch = {})
        : data(dataDir) {
        if (watch) watch(engine);
        engine.random.seed(seed);
        engine.files.setRoot(pack);
        fs::remove_all(data);
        auto settings = std::make_unique<plat::FileSettings>(data, &engine.log);
        settings->setTrace(&engine.trace);
        engine.setSettings(std::move(settings));
        plat::registerDesktopHost(engine.host);
        engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
        GameApplication::startHook()->launch();
    }
    ~HeadlessGame() {
        engine.scenes.shutdown();
        GameApplication::release();
    }
};

}  // namespace random_play
