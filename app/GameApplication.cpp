#include "app/GameApplication.h"

#include "app/Settings.h"
#include "engine/core/Engine.h"
#include "promotion/Promotion.h"
#include "scenes/MainMenu.h"

namespace {
std::unique_ptr<GameApplication>& holder() {
    static std::unique_ptr<GameApplication> app;
    return app;
}
int g_live = 0;

// Asset folders where bare names are looked up, in this order, after the pack's root.
constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop", "promotion"};
constexpr float kFrameInterval = 1.0f / 30.0f;
}  // namespace

GameApplication::GameApplication() { ++g_live; }
GameApplication::~GameApplication() { --g_live; }

GameApplication* GameApplication::startHook() {
    if (eng::Engine* e = eng::Engine::current()) e->log.write(eng::LogLevel::Debug, "main", "start hook: creating the application");
    auto fresh = std::make_unique<GameApplication>();
    // The older object goes only after the new one is in place.
    std::unique_ptr<GameApplication> old = std::move(holder());
    holder() = std::move(fresh);
    old.reset();
    return holder().get();
}

GameApplication* GameApplication::instance() { return holder().get(); }
void GameApplication::release() { holder().reset(); }
int GameApplication::liveCount() { return g_live; }

GlContextRequest GameApplication::glContextRequest() const { return GlContextRequest{}; }

bool GameApplication::launch(const ViewMaker& makeView) {
    eng::Engine& engine = *eng::Engine::current();
    // The view, and no statistics overlay.
    if (makeView) makeView("thisGame");
    engine.scenes.setStatisticsShown(false);
    // Frame interval and design resolution (exact fit).
    engine.scenes.setFrameInterval(kFrameInterval);
    engine.scenes.setDesignSize({960, 640});
    // Search paths, each appended at the end.
    for (const char* dir : kSearchPaths) engine.files.appendSearchPath(dir);
    // The main menu.
    auto mainMenu = MainMenu::createScene();
    // Flags every run starts with.
    Settings settings;
    settings.write(settingsKeys::downloadBigBanner, false);
    settings.write(settingsKeys::downloadmoreapps, false);
    settings.write(settingsKeys::dDone, false);
    settings.write(settingsKeys::exitVisible, false);
    // The promotion feeds (asynchronous).
    Promotion::startFeeds();
    // The main menu, without a transition.
    engine.scenes.runFirst(mainMenu);
    return true;
}

void GameApplication::enterBackground() {
    if (eng::Engine* e = eng::Engine::current()) e->scenes.stopLoop();
}

void GameApplication::enterForeground() {
    if (eng::Engine* e = eng::Engine::current()) e->scenes.startLoop();
}
