// Start-up, the host bridge and the ad overlay, in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>

#include "app/GameApplication.h"
#include "app/Root.h"
#include "app/SettingsKeys.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/services/MemorySettings.h"
#include "engine/ui/Menu.h"
#include "game_fixture.h"
#include "platform/video/GameWindow.h"
#include "promotion/loadAd.h"

namespace {

// Runs the application object, its GL request, the ad overlay and the root object in process, on
// the engine of the shared game fixture. Host methods are replaced by recorders that note name and
// argument in call order, and a helper puts the overlay on a small running scene. The tests then
// let time pass and read the outcome from settings, nodes and the recorded calls.
struct AppTest : ::testing::Test, GameFixture {
    std::vector<std::pair<std::string, int>> hostCalls;
    void recordHost() {
        for (const char* m : {"loadAd", "showAd"}) {
            // Capturing the pointer m is fine because it points to a string literal. The recorder
            // throws if the call has no argument or its first one is not an int.
            engine.host.registerMethod(m, "(I)V", [this, m](const std::vector<eng::HostBridge::Value>& a) {
                hostCalls.emplace_back(m, std::get<int>(a.at(0)));
                return eng::HostBridge::Value{};
            });
        }
    }
    // Runs a scene with a layer and a menu and puts the ad overlay of `ad` on it.
    std::pair<eng::Node*, eng::Menu*> runSceneWithOverlay(loadAd& ad) {
        auto scene = eng::Scene::create();
        auto layer = eng::Node::make<eng::Layer>();
        scene->addChild(layer);
        engine.scenes.replace(scene);
        auto menu = eng::Menu::create();
        layer->addChild(menu);
        ad.loadInterAd(layer.get(), menu.get());
        // These are plain pointers: they stay valid only as long as the scene tree holds the layer
        // and the menu.
        return {layer.get(), menu.get()};
    }
};

// After the second call only its result is the current instance and one object is alive, so the
// first pointer is compared with null but never followed.
TEST_F(AppTest, TheStartHookLeavesExactlyOneApplication) {
    GameApplication* first = GameApplication::startHook();
    GameApplication* second = GameApplication::startHook();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GameApplication::instance(), second);
    EXPECT_EQ(GameApplication::liveCount(), 1);
    GameApplication::release();
    EXPECT_EQ(GameApplication::liveCount(), 0);
}

// The audio calls are counted after the sound setting is stored, and the count must be the same
// after going to the background and back.
TEST_F(AppTest, BackgroundStopsOnlyTheFrameLoop) {
    GameApplication app;
    engine.settings().setBool("soundState", true);
    const auto before = audio().calls().size();
    app.enterBackground();
    EXPECT_FALSE(engine.scenes.loopRunning());
    app.enterForeground();
    EXPECT_TRUE(engine.scenes.loopRunning());
    EXPECT_EQ(audio().calls().size(), before);
}

TEST_F(AppTest, TheGlRequestOpensAWindowWithTheBuffersTheGameDrawsWith) {
    const GlContextRequest gl = GameApplication().glContextRequest();
    plat::WindowOptions o;
    o.width = 96;
    o.height = 64;
    o.hidden = true;
    // Filled by position, so the order here must match the order of the fields in the window's GL
    // options.
    o.gl = {gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples};
    std::string why;
    const auto window = plat::GameWindow::open(o, &why);
    if (!window) {
        // Only the lack of a display excuses it, not a request the driver cannot meet.
        plat::WindowOptions plain;
        plain.hidden = true;
        const bool display = plat::GameWindow::open(plain) != nullptr;
        if (!display) GTEST_SKIP() << "no window: " << why;
        FAIL() << "the game's GL request cannot be met: " << why;
    }
    const plat::GlAttributes got = window->granted();
    // Clipped views (the x-ray glass) draw through the stencil; pictures blend in full colour.
    EXPECT_GE(got.stencil, 1);
    // The smallest of the three stands for all: each colour channel must have at least 8 bits.
    EXPECT_GE(std::min({got.red, got.green, got.blue}), 8);
}

TEST_F(AppTest, EveryKeyTheStartAndTheAdOverlayStoreIsInTheKeyTableOnce) {
    std::set<std::string_view> names;
    // Inserting a name a second time reports false, which is how a duplicate in the key table
    // shows up.
    for (const auto& k : settingsKeys::all) EXPECT_TRUE(names.insert(k.name).second) << k.name;
    GameApplication app;
    ASSERT_TRUE(app.launch());
    // Gives the start half a second to store its keys before the overlay adds its own.
    run(0.5);
    loadAd ad;
    runSceneWithOverlay(ad);
    run(0.5);
    const auto* stored = dynamic_cast<const eng::MemorySettings*>(&engine.settings());
    ASSERT_NE(stored, nullptr);
    // Makes sure there is something to check: with an empty store the loop below would pass
    // without testing anything.
    EXPECT_GE(stored->values().size(), 4u);
    for (const auto& [key, value] : stored->values()) EXPECT_TRUE(names.count(key)) << key << " is not in the table";
}

// The ad overlay, for a "useCase" never stored, 2 (the default) and 3.
struct OverlayCase {
    std::optional<int> useCase;
    bool overlayStays;
};

// The parameter interface is added beside AppTest, which already is a GoogleTest fixture, so the
// helpers above serve the parameterised test too.
class OverlayTest : public AppTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, AsksTheHostAndGoesAwayOnlyForUseCasesOneAndTwo) {
    recordHost();
    // Without a value the key is left unset, so that case runs on the default.
    if (GetParam().useCase) engine.settings().setInt("useCase", *GetParam().useCase);
    loadAd ad;
    const auto [layer, menu] = runSceneWithOverlay(ad);
    EXPECT_NE(layer->childByName("overlay"), nullptr);
    EXPECT_EQ(layer->childByName("overlay")->localZ(), 11);
    EXPECT_FALSE(menu->enabled());
    // The fallback is the opposite of the expected value, here and in the checks below, so a key
    // that was never stored fails the test.
    EXPECT_TRUE(engine.settings().getBool("isOnLoading", false));
    EXPECT_EQ(engine.settings().getInt("load", 0), 1);
    EXPECT_EQ(ad.barPosition, (eng::Vec2{480, 70}));

    run(0.2);
    if (GetParam().overlayStays) {
        EXPECT_NE(layer->childByName("overlay"), nullptr);
        EXPECT_TRUE(engine.settings().getBool("isOnLoading", false));
        EXPECT_FALSE(menu->enabled());
        // Comparing the whole list also proves that no showAd call was made.
        EXPECT_EQ(hostCalls, (std::vector<std::pair<std::string, int>>{{"loadAd", 2}}));
    } else {
        EXPECT_EQ(layer->childByName("overlay"), nullptr);
        EXPECT_FALSE(engine.settings().getBool("isOnLoading", true));
        EXPECT_TRUE(engine.settings().getBool("BigBannerload", false));
        EXPECT_TRUE(menu->enabled());
        // Both calls carry 2 whatever use case is stored, and loadAd must come first.
        EXPECT_EQ(hostCalls, (std::vector<std::pair<std::string, int>>{{"loadAd", 2}, {"showAd", 2}}));
    }
}

// Use case 1 behaves like 2 and like the unset key; only 3 keeps the overlay up and the menu
// disabled.
INSTANTIATE_TEST_SUITE_P(UseCases, OverlayTest,
                         ::testing::Values(OverlayCase{std::nullopt, false}, OverlayCase{2, false},
                                           OverlayCase{1, false}, OverlayCase{3, true}));

TEST_F(AppTest, RootIsMadeOnceAndKeepsItsFallbackIdWithoutTheHostMethod) {
    // No host in these tests offers "getUniqueID", whichever test makes Root first.
    engine.host.clear();
    // Clearing the bridge also removes any recorders, so asking for the id finds no method and the
    // fallback remains.
    Root* root = Root::get();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Root::RootObject, root);
    EXPECT_EQ(Root::get(), root);
    EXPECT_EQ(root->deviceId, "1234567890");
}

}  // namespace
