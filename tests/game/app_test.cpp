// Start-up, the host bridge and the ad overlay, in process.
#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "app/Root.h"
#include "app/SettingsKeys.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/ui/Menu.h"
#include "game_fixture.h"
#include "promotion/loadAd.h"

namespace {

struct AppTest : ::testing::Test, GameFixture {
    std::vector<std::pair<std::string, int>> hostCalls;
    void recordHost() {
        for (const char* m : {"loadAd", "showAd"}) {
            engine.host.registerMethod(m, "(I)V", [this, m](const std::vector<eng::HostBridge::Value>& a) {
                hostCalls.emplace_back(m, std::get<int>(a.at(0)));
                return eng::HostBridge::Value{};
            });
        }
    }
};

TEST_F(AppTest, TheStartHookLeavesExactlyOneApplication) {
    GameApplication* first = GameApplication::startHook();
    GameApplication* second = GameApplication::startHook();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(GameApplication::instance(), second);
    EXPECT_EQ(GameApplication::liveCount(), 1);
    GameApplication::release();
    EXPECT_EQ(GameApplication::liveCount(), 0);
}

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

TEST_F(AppTest, TheGlContextRequest) {
    const GlContextRequest gl = GameApplication().glContextRequest();
    EXPECT_EQ((std::vector<int>{gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil, gl.samples}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(AppTest, KeyTableHasEveryKeyOnce) {
    std::set<std::string_view> names;
    for (const auto& k : settingsKeys::all) EXPECT_TRUE(names.insert(k.name).second) << k.name;
    EXPECT_EQ(names.size(), 10u);
}

// The ad overlay, for a "useCase" never stored, 2 (the default) and 3.
struct OverlayCase {
    std::optional<int> useCase;
    bool overlayStays;
};

class OverlayTest : public AppTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, AsksTheHostAndGoesAwayOnlyForUseCasesOneAndTwo) {
    recordHost();
    if (GetParam().useCase) engine.settings().setInt("useCase", *GetParam().useCase);
    auto scene = eng::Scene::create();
    auto layer = eng::Node::make<eng::Layer>();
    scene->addChild(layer);
    engine.scenes.runFirst(scene);
    auto menu = eng::Menu::create();
    layer->addChild(menu);

    loadAd ad;
    ad.loadInterAd(layer.get(), menu.get());
    EXPECT_NE(layer->childByName("overlay"), nullptr);
    EXPECT_EQ(layer->childByName("overlay")->localZ(), 11);
    EXPECT_FALSE(menu->enabled());
    EXPECT_TRUE(engine.settings().getBool("isOnLoading", false));
    EXPECT_EQ(engine.settings().getInt("load", 0), 1);
    EXPECT_EQ(ad.barPosition, (eng::Vec2{480, 70}));

    run(0.2);
    if (GetParam().overlayStays) {
        EXPECT_NE(layer->childByName("overlay"), nullptr);
        EXPECT_TRUE(engine.settings().getBool("isOnLoading", false));
        EXPECT_FALSE(menu->enabled());
        EXPECT_EQ(hostCalls, (std::vector<std::pair<std::string, int>>{{"loadAd", 2}}));
    } else {
        EXPECT_EQ(layer->childByName("overlay"), nullptr);
        EXPECT_FALSE(engine.settings().getBool("isOnLoading", true));
        EXPECT_TRUE(engine.settings().getBool("BigBannerload", false));
        EXPECT_TRUE(menu->enabled());
        EXPECT_EQ(hostCalls, (std::vector<std::pair<std::string, int>>{{"loadAd", 2}, {"showAd", 2}}));
    }
}

INSTANTIATE_TEST_SUITE_P(UseCases, OverlayTest,
                         ::testing::Values(OverlayCase{std::nullopt, false}, OverlayCase{2, false},
                                           OverlayCase{1, false}, OverlayCase{3, true}));

TEST_F(AppTest, RootKeepsItsFallbackIdWithoutTheHostMethod) {
    // Root is made once per process; without "getUniqueID" its id stays the fallback.
    engine.host.clear();
    Root* root = Root::get();
    ASSERT_NE(root, nullptr);
    if (root == Root::RootObject) {
        EXPECT_EQ(root->deviceId, "1234567890");
    }
}

}  // namespace
