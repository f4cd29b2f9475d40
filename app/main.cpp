// horsecare: the game's program. Opens the window and runs the game, or runs it headless in
// virtual time from a script (for tests and automation).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/GameApplication.h"
#include "engine/core/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/MemorySettings.h"
#include "platform/DesktopLoop.h"
#include "platform/input/VirtualPad.h"
#include "platform/files/AssetPack.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDir.h"
#include "platform/services/DesktopHost.h"
#include "platform/services/FileSettings.h"
#include "platform/services/LocaleLanguage.h"
#include "platform/services/LogOptions.h"
#include "platform/services/MixerAudio.h"
#include "platform/video/WindowOptions.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserLoop.h"
#include "platform/web/BrowserSettings.h"
#endif

#ifndef HORSECARE_VERSION
#define HORSECARE_VERSION "0"
#endif
#ifndef HORSECARE_PACK_DIR
#define HORSECARE_PACK_DIR ""
#endif
#ifndef HORSECARE_PACK_FROM_BIN
#define HORSECARE_PACK_FROM_BIN "../share/horsecare"
#endif
#ifndef HORSECARE_INSTALLED_PACK
#define HORSECARE_INSTALLED_PACK ""
#endif
#ifndef HORSECARE_BUILD_DIR
#define HORSECARE_BUILD_DIR ""
#endif
#ifndef HORSECARE_APP_ID
#define HORSECARE_APP_ID "horsecare"
#endif

namespace {

struct Options {
    bool headless = false;
    bool mute = false;
    bool verbose = false;
    std::string script;
    std::string trace;
    std::optional<std::uint32_t> seed;
    std::string dataDir;
    std::string assets;
    std::string lang;
    plat::WindowOptions window;
};

void printHelp() {
    std::printf(
        "Usage: horsecare [OPTION]...\n"
        "A touch game for young children about caring for a horse. The pointer acts as a finger.\n\n"
        "  --headless            run without a window, in virtual time (needs --script)\n"
        "  --script FILE         drive the game from a script (see docs/SCRIPTING.md)\n"
        "  --trace FILE          write every observable effect as JSON lines\n"
        "  --seed N              seed of the random source (default: from the clock)\n"
        "  --data-dir DIR        where the settings are kept (default: $HORSECARE_DATA_DIR,\n"
        "                        else $XDG_CONFIG_HOME/horsecare or ~/.config/horsecare)\n"
        "  --assets DIR          the asset pack (default: $HORSECARE_ASSETS, else the installed\n"
        "                        pack beside the program, else " HORSECARE_INSTALLED_PACK ")\n"
        "  --lang CODE           speak and letter in this language (de, fr, pt_BR...; default:\n"
        "                        from $LANGUAGE, $LC_ALL, $LC_MESSAGES, $LANG; else English)\n"
        "  --mute, --nosound     start with the audio device closed\n"
        "  --verbose             show debug log lines\n"
        "%s"
        "  --help                show this help and exit\n"
        "  --version             show the version and exit\n"
        "\n"
        "Controls: the mouse, a touch screen, the keyboard or a gamepad.\n"
        "  Keyboard: the arrow keys (or the numeric keypad) move the hand; hold Space or Enter\n"
        "            to touch, move while holding to drag, let go to lift the finger.\n"
        "  Gamepad:  the left stick or the d-pad moves the hand; hold A to touch; B is Escape.\n"
        "  Escape asks whether to leave the game (again: the question goes away);\n"
        "  F11 toggles fullscreen.\n",
        plat::windowOptionsHelp());
}

// Parses the command line; exits for --help, --version and bad options.
Options parse(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::vector<std::string> rest;
    std::string error;
    if (!plat::parseWindowOptions(args, o.window, rest, error)) {
        std::fprintf(stderr, "horsecare: %s\nTry 'horsecare --help'.\n", error.c_str());
        std::exit(2);
    }
    auto value = [&](std::size_t& i, const std::string& name) -> std::string {
        if (i + 1 >= rest.size() || rest[i + 1].empty()) {
            std::fprintf(stderr, "horsecare: %s needs a value\nTry 'horsecare --help'.\n", name.c_str());
            std::exit(2);
        }
        return rest[++i];
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        if (a == "--help" || a == "-h") {
            printHelp();
            std::exit(0);
        } else if (a == "--version") {
            std::printf("horsecare %s\n", HORSECARE_VERSION);
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--mute" || a == "--nosound") {
            o.mute = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--script") {
            o.script = value(i, a);
        } else if (a == "--trace") {
            o.trace = value(i, a);
        } else if (a == "--data-dir") {
            o.dataDir = value(i, a);
        } else if (a == "--assets") {
            o.assets = value(i, a);
        } else if (a == "--lang") {
            o.lang = value(i, a);
        } else if (a == "--seed") {
            const std::string v = value(i, a);
            char* end = nullptr;
            const unsigned long n = std::strtoul(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || v[0] == '-' || n > 0xffffffffUL) {
                std::fprintf(stderr, "horsecare: --seed needs a whole number from 0 to 4294967295, not '%s'\n", v.c_str());
                std::exit(2);
            }
            o.seed = static_cast<std::uint32_t>(n);
        } else {
            std::fprintf(stderr, "horsecare: unknown option '%s'\nTry 'horsecare --help'.\n", a.c_str());
            std::exit(2);
        }
    }
    if (o.headless && o.script.empty()) {
        std::fprintf(stderr, "horsecare: --headless needs --script FILE\n");
        std::exit(2);
    }
    return o;
}

plat::PackLookup findPack(const Options& o) {
    plat::PackPlaces places;
    if (!o.assets.empty()) {
        places.chosen = o.assets;
        places.chosenBy = "--assets";
    } else if (const char* env = std::getenv("HORSECARE_ASSETS"); env && *env) {
        places.chosen = env;
        places.chosenBy = "HORSECARE_ASSETS";
    }
    places.executable = plat::runningExecutable();
    places.fromBin = HORSECARE_PACK_FROM_BIN;
    places.installed = HORSECARE_INSTALLED_PACK;
    places.buildTree = HORSECARE_BUILD_DIR;
    places.buildPack = HORSECARE_PACK_DIR;
    return plat::findAssetPack(places);
}

// The language of the lines and lettering: --lang, else the desktop's; English when the pack
// has neither.
void chooseLanguage(const Options& o, eng::Engine& engine) {
    const auto choice = plat::chooseLanguage(o.lang, plat::localeLanguages(std::getenv),
                                             [&engine](const std::string& code) { return engine.files.hasLanguage(code); });
    if (!choice.missing.empty()) engine.log.warning("language " + choice.missing + " is not in the pack; playing in English");
    engine.files.setLanguage(choice.code == "en" ? std::string() : choice.code);
}

// Game queries of the script driver: stored settings and the music.
void addGameQueries(eng::ScriptRunner& runner, eng::Engine& engine) {
    runner.registerQuery("setting", [&engine](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (args.size() != 1) {
            error = "setting needs one key";
            return {};
        }
        auto* store = dynamic_cast<eng::MemorySettings*>(&engine.settings());
        if (!store) return {};
        const auto it = store->values().find(args[0]);
        if (it == store->values().end()) return "unset";
        std::string out;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) out = v ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::string>) out = v;
                else out = std::to_string(v);
            },
            it->second);
        return out;
    });
    // count TYPE [FIELD=VALUE ...]: how many trace events of that type (with those fields) happened.
    auto events = std::make_shared<std::vector<nlohmann::json>>();
    engine.trace.addListener([events](const nlohmann::json& e) { events->push_back(e); });
    runner.registerQuery("count", [events](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (args.empty()) {
            error = "count needs an event type";
            return {};
        }
        std::vector<std::pair<std::string, std::string>> wanted;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const auto eq = args[i].find('=');
            if (eq == std::string::npos) {
                error = "count filters are FIELD=VALUE, not '" + args[i] + "'";
                return {};
            }
            wanted.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
        }
        long n = 0;
        for (const auto& e : *events) {
            if (e.value("type", "") != args[0]) continue;
            bool match = true;
            for (const auto& [field, value] : wanted) {
                const auto it = e.find(field);
                if (it == e.end()) { match = false; break; }
                const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
                if (text != value) { match = false; break; }
            }
            if (match) ++n;
        }
        return std::to_string(n);
    });
    runner.registerQuery("music", [&engine](const std::vector<std::string>&, std::string&) {
        const std::string track = engine.audio().musicTrack();
        return track.empty() ? std::string("none") : track;
    });
    runner.registerQuery("volume", [&engine](const std::vector<std::string>&, std::string&) {
        return std::to_string(engine.audio().musicVolume());
    });
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);

    int status = 0;
    {
        eng::Engine engine;
        plat::setLogVerbosity(engine.log, options.verbose);
        engine.random.seed(options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr)));
        // Without a complete pack every scene would be blank: refuse to start instead.
        const plat::PackLookup pack = findPack(options);
        if (pack.root.empty()) {
            std::fprintf(stderr, "horsecare: %s\n", pack.error.c_str());
            return 1;
        }
        engine.files.setRoot(pack.root);
        engine.log.info("the asset pack in " + pack.root.string());

        const std::filesystem::path dataDir = plat::openSettingsDirectory(options.dataDir, &engine.log);
#ifdef __EMSCRIPTEN__
        auto settings = std::make_unique<plat::BrowserSettings>(dataDir, &engine.log);
#else
        auto settings = std::make_unique<plat::FileSettings>(dataDir, &engine.log);
#endif
        settings->setTrace(&engine.trace);
        engine.setSettings(std::move(settings));
        plat::registerDesktopHost(engine.host);
#ifndef __EMSCRIPTEN__
        engine.setHttp(std::make_unique<plat::CurlHttp>(engine.mainThread, &engine.trace));
#endif

        std::unique_ptr<plat::DesktopLoop> loop;
        if (options.headless) {
            // The recording audio stand-in stays; pictures carry their real sizes.
            engine.setImageSource(std::make_unique<plat::HeaderImageSource>());
        } else {
            plat::MixerAudio::Options audio;
            audio.openDevice = !options.mute;
            engine.setAudio(std::make_unique<plat::MixerAudio>(engine, audio));
        }

        std::unique_ptr<eng::ScriptRunner> runner;
        std::unique_ptr<plat::VirtualPad> pad;
        if (!options.script.empty()) {
            std::string why;
            const auto text = eng::ScriptRunner::readFile(options.script, &why);
            if (!text) {
                std::fprintf(stderr, "horsecare: cannot read the script '%s': %s\n", options.script.c_str(), why.c_str());
                return 2;
            }
            runner = std::make_unique<eng::ScriptRunner>(engine, *text, options.script);
            addGameQueries(*runner, engine);
        }
        if (!options.trace.empty()) {
            bool ok = false;
            if (runner) {
                ok = runner->writeTraceTo(options.trace);
            } else {
                auto file = std::make_shared<std::ofstream>(options.trace);
                ok = static_cast<bool>(*file);
                if (ok) engine.trace.addListener([file](const nlohmann::json& e) { *file << e.dump() << '\n'; });
            }
            if (!ok) {
                std::fprintf(stderr, "horsecare: cannot write the trace '%s'\n", options.trace.c_str());
                return 2;
            }
        }

#ifdef __EMSCRIPTEN__
        plat::sendTraceToPage(engine);
#endif
        // After the trace is set up, so that a fallback's log line is in it.
        chooseLanguage(options, engine);
        GameApplication* app = GameApplication::startHook();
        const GlContextRequest gl = app->glContextRequest();
        if (!options.headless) {
            plat::WindowOptions w = options.window;
            w.gl = {gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples};
            w.appId = HORSECARE_APP_ID;
            w.iconPath = (pack.root / "icons/horsecare-128.png").string();
            loop = std::make_unique<plat::DesktopLoop>(engine, w);
            loop->setLifecycleHooks([app] { app->enterBackground(); }, [app] { app->enterForeground(); });
        }
        std::string why;
        app->launch([&](const std::string&) {
            if (loop && !loop->open(&why)) {
                std::fprintf(stderr, "horsecare: cannot open the window: %s\n", why.c_str());
                std::exit(1);
            }
            // The hand's fingertip is at (20, 12) of its 72 x 88 picture, counted from the top-left.
            if (loop) loop->setPointerLook("pointer/hand.png", "pointer/hand-pressed.png", {20.0f / 72, 1 - 12.0f / 88});
        });

        if (runner) {
            if (loop) {
                runner->setScreenshotHook(loop->screenshotHook());
                runner->setFrameHook(loop->frameHook());
                // In the window the script's pad is a pad SDL makes, so its presses take a real pad's
                // way; they are handled at once, as they are headless.
                pad = std::make_unique<plat::VirtualPad>(engine.log);
                if (pad->plugged()) {
                    plat::VirtualPad* p = pad.get();
                    plat::DesktopLoop* l = loop.get();
                    runner->setPadHook({[p, l](eng::PointerKey k, bool down) { p->button(k, down), l->pumpEvents(); },
                                        [p, l](bool down) { p->back(down), l->pumpEvents(); },
                                        [p, l](eng::Vec2 v) { p->stick(v), l->pumpEvents(); }});
                }
            }
            status = runner->run();
        } else {
#ifdef __EMSCRIPTEN__
            plat::runInBrowser(*loop);
#else
            status = loop->run();
#endif
        }
        runner.reset();
        pad.reset();
        // Scenes go before the window and the engine's services they use.
        engine.scenes.shutdown();
        loop.reset();
        GameApplication::release();
    }
    return status;
}
