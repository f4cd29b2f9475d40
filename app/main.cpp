// horsecare: the game's program. Opens the window and runs the game, or runs it headless in
// virtual time from a script (for tests and automation).
#include <algorithm>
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
#include "app/Language.h"
#include "app/StartupMessages.h"
#include "engine/core/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/MemorySettings.h"
#include "engine/util/Excerpt.h"
#include "platform/DesktopLoop.h"
#include "platform/input/VirtualPad.h"
#include "platform/files/AssetPack.h"
#include "platform/files/HeaderImageSource.h"
#include "platform/files/PackPicture.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DesktopServices.h"
#include "platform/services/DesktopHost.h"
#include "platform/services/LocaleLanguage.h"
#include "platform/services/LogOptions.h"
#include "platform/services/MixerAudio.h"
#include "platform/video/GameWindow.h"
#include "platform/video/MessageWindow.h"
#include "platform/video/WindowOptions.h"
#ifdef __EMSCRIPTEN__
#include "platform/services/DataDir.h"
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
// This has to be a string literal, also when the build defines it: printHelp() joins it to the
// neighbouring literals at compile time.
#define HORSECARE_INSTALLED_PACK ""
#endif
#ifndef HORSECARE_BUILD_DIR
#define HORSECARE_BUILD_DIR ""
#endif
#ifndef HORSECARE_APP_ID
#define HORSECARE_APP_ID "horsecare"
#endif
#ifndef HORSECARE_GUIDE_FROM_BIN
#define HORSECARE_GUIDE_FROM_BIN "../share/doc/horsecare/GUIDE.md"
#endif
#ifndef HORSECARE_INSTALLED_GUIDE
#define HORSECARE_INSTALLED_GUIDE "/usr/share/doc/horsecare/GUIDE.md"
#endif

namespace {

// Filled by parse() and constant after that. An empty string means the option was not given, which
// works because parse() refuses empty values; the seed is optional instead, since 0 is a seed one
// may ask for.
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

// The player's guide of this installation (beside the program, as the pack is), else of the
// prefix the program was built for.
std::string guidePath() {
    const std::filesystem::path exe = plat::runningExecutable();
    std::error_code ec;
    if (!exe.empty()) {
        // The path is taken from the program's directory and tidied as text, without asking the
        // disk: /opt/game/bin and ../share/doc give /opt/game/share/doc.
        const std::filesystem::path beside = (exe.parent_path() / HORSECARE_GUIDE_FROM_BIN).lexically_normal();
        // With the error code given, a path that cannot be examined counts as no guide instead of
        // throwing, and the built-in path is used.
        if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
    }
    return HORSECARE_INSTALLED_GUIDE;
}

void printHelp() {
    // The whole text is one format string with two %s, filled in order by the window options' help
    // and the guide's path. A percent sign added to the text has to be doubled.
    std::printf(
        "Usage: horsecare [OPTION]...\n"
        "A touch game for young children about caring for a horse. The pointer acts as a finger.\n\n"
        "  --headless            run without a window, in virtual time (needs --script)\n"
        "  --script FILE         drive the game from a script (for tests and automation)\n"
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
        "  In the activity selection and the activities, Escape asks whether to leave the\n"
        "  game (again: the question goes away); F11 toggles fullscreen.\n"
        "\n"
        "The player's guide: %s\n",
        plat::windowOptionsHelp(), guidePath().c_str());
}

// A bad command line: one message, the hint, and status 2.
[[noreturn]] void badOption(const std::string& message) {
    // The message is an argument and not the format, so a percent sign typed by the user is
    // printed as it is.
    std::fprintf(stderr, "horsecare: %s\nTry 'horsecare --help'.\n", message.c_str());
    std::exit(2);
}

// Parses the command line; exits for --help, --version and bad options.
Options parse(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    std::vector<std::string> rest;
    std::string error;
    // The window options are taken out first and the loop below sees what is left in rest. A bad
    // window option therefore ends the program even when --help is also given.
    if (!plat::parseWindowOptions(args, o.window, rest, error)) badOption(error);
    // Returns the word after the option and moves the index onto it, so that the loop goes on
    // behind it: for "--lang de" at 0 the index becomes 1 and the loop continues at 2. The word is
    // taken as it stands, even if it begins with dashes.
    auto value = [&](std::size_t& i, const std::string& name) -> std::string {
        if (i + 1 >= rest.size() || rest[i + 1].empty()) badOption(name + " needs a value");
        return rest[++i];
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Refers to the element, not to the index, so it still names the option after value() has
        // moved i. An option given twice keeps its last value.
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
            // strtoul stops at the first character that is no digit, so "12x" leaves end at the x
            // and is refused. It accepts a minus sign and wraps the number round, so the sign is
            // checked separately.
            if (v.empty() || *end != '\0' || v[0] == '-' || n > 0xffffffffUL)
                badOption("--seed needs a whole number from 0 to 4294967295, not '" + eng::excerpt(v) + "'");
            o.seed = static_cast<std::uint32_t>(n);
        } else {
            badOption("unknown option '" + eng::excerpt(a) + "'");
        }
    }
    // Options that depend on each other are checked after the loop, so their order on the command
    // line does not matter.
    if (o.headless && o.script.empty()) badOption("--headless needs --script FILE");
    // A headless run draws nothing; a script ends without the loop's last frame (its own
    // screenshot line takes pictures), though it does pass a frame given by number.
    if (!o.window.screenshotPath.empty() && o.headless) badOption("--screenshot needs a window; it cannot be used with --headless");
    // Frame 0 stands for no frame given, which is why a script's run refuses it here and the next
    // check asks for a path only above 0.
    if (!o.window.screenshotPath.empty() && !o.script.empty() && o.window.screenshotFrame == 0)
        badOption("--screenshot with --script needs --screenshot-frame N; a script takes other pictures with its screenshot line");
    if (o.window.screenshotFrame > 0 && o.window.screenshotPath.empty()) badOption("--screenshot-frame needs --screenshot FILE");
    return o;
}

plat::PackLookup findPack(const Options& o) {
    plat::PackPlaces places;
    // The command line goes before the environment, and a HORSECARE_ASSETS that is set but empty
    // counts as not set. With neither, chosen stays as it was made and the places below are what
    // is left to look in.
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

// The language of the lines and lettering: --lang, else the one a grown-up chose in the game,
// else the desktop's; English when the pack has none of them.
void chooseLanguage(const Options& o, eng::Engine& engine) {
    const auto available = [&engine](const std::string& code) { return engine.files.hasLanguage(code); };
    // Worked out even when --lang is given, because setStart() is told the computer's language as
    // well as the one asked for.
    const auto computer = plat::chooseLanguage("", plat::localeLanguages(std::getenv), available);
    // With --lang the list of desktop languages is left empty, so a language the pack lacks leads
    // to English and not to the desktop's language.
    const auto asked = o.lang.empty() ? computer : plat::chooseLanguage(o.lang, {}, available);
    if (!asked.missing.empty()) engine.log.warning("language " + asked.missing + " is not in the pack; playing in English");
    gameLanguage::setStart(computer.code, o.lang.empty() ? std::nullopt : std::optional<std::string>(asked.code));
    // Read back after setStart(), because a language chosen in the game can take the place of the
    // computer's when --lang is absent.
    const std::string code = gameLanguage::atStart();
    // English is the empty language for the files, so "en" becomes "" while "de" is passed on as
    // it is. The "language" query turns it back.
    engine.files.setLanguage(code == "en" ? std::string() : code);
}

// A problem that keeps the game from starting: on stderr, and, unless a script drives the run
// (nobody would close the window), in a message window for whoever started it from the menu, in
// the desktop's language.
int cannotStart(const Options& o, StartupProblem problem, const std::string& detail) {
    std::fprintf(stderr, "horsecare: %s\n", detail.c_str());
    if (o.script.empty()) {
        // The choice is made among the languages of the messages, not those of the pack, since the
        // pack may be the very thing that was not found.
        const std::vector<std::string> known = startupMessageLanguages();
        const auto choice = plat::chooseLanguage(o.lang, plat::localeLanguages(std::getenv), [&known](const std::string& code) {
            return std::find(known.begin(), known.end(), code) != known.end();
        });
        const StartupMessage m = startupMessage(problem, choice.code);
        (void)plat::showErrorWindow(m.title, m.text + "\n\n" + detail);
    }
    // The caller passes this on as the exit status: 1 for a game that cannot start, against 2 for
    // a bad command line or a script or trace file that cannot be opened.
    return 1;
}

// Game queries of the script driver: stored settings and the music.
void addGameQueries(eng::ScriptRunner& runner, eng::Engine& engine) {
    // The queries hold a reference to the engine, so the runner has to go before the engine does;
    // main resets it first.
    runner.registerQuery("setting", [&engine](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (args.size() != 1) {
            error = "setting needs one key";
            return {};
        }
        auto* store = dynamic_cast<eng::MemorySettings*>(&engine.settings());
        // Another kind of store gives an empty answer without an error, while a missing key in
        // this one gives "unset", which tells it apart from a stored empty string.
        if (!store) return {};
        const auto it = store->values().find(args[0]);
        if (it == store->values().end()) return "unset";
        std::string out;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Bool needs its own branch, as to_string would make it "1" or "0". Strings need
                // theirs because to_string does not take them.
                if constexpr (std::is_same_v<T, bool>) out = v ? "true" : "false";
                else if constexpr (std::is_same_v<T, std::string>) out = v;
                else out = std::to_string(v);
            },
            it->second);
        return out;
    });
    // count TYPE [FIELD=VALUE ...]: how many trace events of that type (with those fields) happened.
    auto events = std::make_shared<std::vector<nlohmann::json>>();
    // Listener and query share the list, so it lives as long as either of them. Events from before
    // this call are not counted, and each later one is copied and kept for as long as the list
    // lives.
    engine.trace.addListener([events](const nlohmann::json& e) { events->push_back(e); });
    runner.registerQuery("count", [events](const std::vector<std::string>& args, std::string& error) -> std::string {
        if (args.empty()) {
            error = "count needs an event type";
            return {};
        }
        std::vector<std::pair<std::string, std::string>> wanted;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // Split at the first equals sign, so the value may contain more of them: "text=a=b"
            // asks for the field "text" with the value "a=b".
            const auto eq = args[i].find('=');
            if (eq == std::string::npos) {
                error = "count filters are FIELD=VALUE, not '" + args[i] + "'";
                return {};
            }
            wanted.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
        }
        // An event counts when its type and all the filters match; without filters the type alone
        // decides.
        long n = 0;
        for (const auto& e : *events) {
            if (e.value("type", "") != args[0]) continue;
            bool match = true;
            for (const auto& [field, value] : wanted) {
                const auto it = e.find(field);
                // A field the event does not have is a mismatch, even when the filter's value is
                // empty.
                if (it == e.end()) { match = false; break; }
                // Strings are compared bare, since dump() would put quotes round them. Other
                // values are compared as their JSON text, so step=3 matches the number 3 and
                // on=true the boolean.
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
    runner.registerQuery("language", [&engine](const std::vector<std::string>&, std::string&) {
        const std::string& code = engine.files.language();
        return code.empty() ? std::string("en") : code;
    });
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    // Without a display nothing could show the game or a message: say so and stop at once.
    if (std::string why; !options.headless && !plat::GameWindow::startVideo(&why)) {
        std::fprintf(stderr, "horsecare: %s\n", why.c_str());
        return 1;
    }

    // Declared outside the block so that it outlives the engine, which is destroyed at the block's
    // closing brace, before main returns.
    int status = 0;
    {
        // Declared first and so destroyed last, after the loop, runner and pad below, also on the
        // early returns.
        eng::Engine engine;
        plat::setLogVerbosity(engine.log, options.verbose);
        // Without --seed the clock gives the seed in whole seconds, so runs differ; a script that
        // needs the same random choices each time has to pass one.
        engine.random.seed(options.seed ? *options.seed : static_cast<std::uint32_t>(std::time(nullptr)));
        // Without a complete pack every scene would be blank: refuse to start instead.
        const plat::PackLookup pack = findPack(options);
        // Leaves before any window or service is set up. The damaged flag separates a pack that
        // was found but is not usable from none found at all.
        if (pack.root.empty()) return cannotStart(options, pack.damaged ? StartupProblem::BrokenPack : StartupProblem::NoPack, pack.error);
        engine.files.setRoot(pack.root);
        engine.log.info("the asset pack in " + pack.root.string());

#ifdef __EMSCRIPTEN__
        {
            const std::filesystem::path dataDir = plat::openSettingsDirectory(options.dataDir, &engine.log);
            auto settings = std::make_unique<plat::BrowserSettings>(dataDir, &engine.log);
            settings->setTrace(&engine.trace);
            engine.setSettings(std::move(settings));
        }
#else
        (void)plat::installSettings(engine, options.dataDir, true);
#endif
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
            // With --mute the mixer service is installed all the same and only its device stays
            // closed.
            audio.openDevice = !options.mute;
            engine.setAudio(std::make_unique<plat::MixerAudio>(engine, audio));
        }

        std::unique_ptr<eng::ScriptRunner> runner;
        std::unique_ptr<plat::VirtualPad> pad;
        if (!options.script.empty()) {
            std::string why;
            const auto text = eng::ScriptRunner::readFile(options.script, &why);
            if (!text) {
                std::fprintf(stderr, "horsecare: cannot read the script '%s': %s\n",
                             eng::excerpt(options.script).c_str(), why.c_str());
                // A script that cannot be read counts as a bad command line, hence 2 and no
                // message window.
                return 2;
            }
            runner = std::make_unique<eng::ScriptRunner>(engine, *text, options.script);
            // Registered before the language is chosen and the game launched, so that "count" sees
            // the events of both.
            addGameQueries(*runner, engine);
        }
        // The trace of a run without a script; a script's runner keeps its own.
        std::shared_ptr<std::ofstream> traceFile;
        if (!options.trace.empty()) {
            bool ok = false;
            if (runner) {
                ok = runner->writeTraceTo(options.trace);
            } else {
                // Opening empties a file that is already there. The stream does not throw on
                // failure, so its state is tested next.
                traceFile = std::make_shared<std::ofstream>(options.trace);
                ok = static_cast<bool>(*traceFile);
                // The listener holds its own share of the file, which keeps the stream alive for
                // events that come after the flush below.
                if (ok) engine.trace.addListener([f = traceFile](const nlohmann::json& e) { *f << e.dump() << '\n'; });
            }
            if (!ok) {
                std::fprintf(stderr, "horsecare: cannot write the trace '%s'\n", eng::excerpt(options.trace).c_str());
                return 2;
            }
        }

#ifdef __EMSCRIPTEN__
        plat::sendTraceToPage(engine);
#endif
        // After the trace is set up, so that a fallback's log line is in it.
        chooseLanguage(options, engine);
        GameApplication* app = GameApplication::startHook();
        // Asked for before the loop is made, because the buffer sizes are part of the options the
        // loop is built with.
        const GlContextRequest gl = app->glContextRequest();
        if (!options.headless) {
            plat::WindowOptions w = options.window;
            w.gl = {gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples};
            w.appId = HORSECARE_APP_ID;
            // Through the pack's guards like any picture; a bad one costs only the icon. Desktops
            // take icons of a few hundred pixels at most (a larger one breaks an X request).
            w.icon = plat::decodePackPicture(engine.files, engine.log, "icons/horsecare-128.png", 256);
            // The loop is made here, but its window opens only in the launch callback below.
            loop = std::make_unique<plat::DesktopLoop>(engine, w);
            // The hooks keep a plain pointer to the game, so the loop has to be gone before
            // GameApplication::release(), as it is at the end.
            loop->setLifecycleHooks([app] { app->enterBackground(); }, [app] { app->enterForeground(); });
        }
        std::string why;
        app->launch([&](const std::string&) {
            // The callback returns nothing to main, so a window that fails to open ends the
            // program from here with the status cannotStart() gives.
            if (loop && !loop->open(&why)) std::exit(cannotStart(options, StartupProblem::NoWindow, "cannot open the window: " + why));
            // The hand's fingertip is at (20, 12) of its 72 x 88 picture, counted from the top-left.
            const eng::Vec2 fingertip{20.0f / 72, 1 - 12.0f / 88};
            // The fingertip is given as fractions of the picture with y counted from the bottom,
            // about (0.278, 0.864). Without a loop the run is headless, and a missing hand picture
            // then just leaves the hand unset.
            if (loop) {
                loop->setPointerLook("pointer/hand.png", "pointer/hand-pressed.png", fingertip);
            } else if (const auto hand = engine.textures.get("pointer/hand.png")) {
                // Headless, the pose is still worked out, so scripts can check it.
                engine.pointer.setHand({{static_cast<float>(hand->width()), static_cast<float>(hand->height())}, fingertip});
            }
        });

        if (runner) {
            if (loop) {
                // These hooks come from the window's loop, so a headless run has none of them.
                runner->setScreenshotHook(loop->screenshotHook());
                runner->setFrameHook(loop->frameHook());
                // In the window the script's pad is a pad SDL makes, so its presses take a real pad's
                // way; they are handled at once, as they are headless.
                pad = std::make_unique<plat::VirtualPad>(engine.log);
                // If the pad could not be plugged in, no hook is set and the script runs on
                // without it.
                if (pad->plugged()) {
                    plat::VirtualPad* p = pad.get();
                    plat::DesktopLoop* l = loop.get();
                    // The lambdas copy plain pointers to the pad and the loop. Each one pumps the
                    // events right after its press, so that the game has handled it before the
                    // script's next step.
                    runner->setPadHook({[p, l](eng::PointerKey k, bool down) { p->button(k, down), l->pumpEvents(); },
                                        [p, l](bool down) { p->back(down), l->pumpEvents(); },
                                        [p, l](eng::Vec2 v) { p->stick(v), l->pumpEvents(); }});
                }
            }
            status = runner->run();
        } else {
#ifdef __EMSCRIPTEN__
            // No status comes back from the browser's loop, so it stays 0.
            plat::runInBrowser(*loop);
#else
            // The loop exists here: only a headless run lacks one, and parse() refuses --headless
            // without a script, which would have made a runner.
            status = loop->run();
#endif
        }
        // Lines may still be in the stream's buffer, so a full disk can show up only now. A write
        // that failed earlier leaves the stream in a failed state, which this test catches too.
        if (traceFile && !traceFile->flush()) {
            std::fprintf(stderr, "horsecare: cannot write the trace '%s' (is the disk full?)\n",
                         eng::excerpt(options.trace).c_str());
            // A failure of the run itself keeps its own status.
            if (status == 0) status = 1;
        }
        // The runner goes first because its hooks point into the pad and the loop.
        runner.reset();
        pad.reset();
        // Scenes go before the window and the engine's services they use.
        engine.scenes.shutdown();
        loop.reset();
        // Released after the loop, whose lifecycle hooks point to the game, and while the engine
        // still exists.
        GameApplication::release();
    }
    return status;
}
