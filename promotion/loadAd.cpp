/*
 * Covers a layer with a loading overlay and asks Root to load ads; for use cases 1 and 2 it then
 * has them shown and takes the overlay away again. loadInterAd stores the layer and menu that
 * showImage works on, so it has to come first. The menu is disabled when the cover goes up and
 * enabled again once it is gone.
 */
#include "promotion/loadAd.h"

#include "app/Placing.h"
#include "app/Root.h"
#include "app/SettingsKeys.h"
#include "app/Steps.h"
#include "engine/core/Engine.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/ui/Menu.h"

using namespace steps;

void loadAd::loadInterAd(eng::Node* layer, eng::Menu* menu) {
    ownerLayer = layer;
    disabledMenu = menu;
    showImage();
}

void loadAd::showImage() {
    if (!ownerLayer) return;
    eng::Engine& engine = *eng::Engine::current();

    auto cover = eng::Sprite::create("promotion/Adloading/bg.png");
    cover->setPosition(0, 0);
    cover->setAnchor({0, 0});
    overlay = cover.get();
    ownerLayer->addChild(cover, 11, "overlay");

    settings.write(settingsKeys::BigBannerload, false);
    if (disabledMenu) disabledMenu->setEnabled(false);
    Root::get()->loadAds(2);

    barPosition = {engine.scenes.visibleSize().width / 2, 70};
    settings.write(settingsKeys::isOnLoading, true);

    strip = placeSprite(overlay, "promotion/Adloading/strip.png", barPosition, 3, "strip");

    auto bar = eng::ProgressBar::create("promotion/Adloading/bar.png");
    bar->setPosition(barPosition);
    bar->setBarChangeRate({1, 0});
    bar->setMidpoint({0, 0.5f});
    bar->setPercentage(0);
    // The bar stays invisible; it serves as the node that runs the timed sequence below.
    bar->setVisible(false);
    loadingBar = bar.get();
    overlay->addChild(bar, 5, "loadingBar");

    const int useCase = settings.read(settingsKeys::useCase);
    settings.write(settingsKeys::load, 1);
    if (useCase != 1 && useCase != 2) return;

    // Nominal timing: 1 ms wait, 1 ms to bring the bar to 100, loading flag cleared, 1 ms wait,
    // then the teardown.
    loadingBar->runAction(seq({wait(0.001), std::make_shared<eng::ProgressTo>(0.001, 100.0f), call([this] {
                                   settings.write(settingsKeys::isOnLoading, false);
                               }),
                               wait(0.001), call([this] {
                                   // The overlay goes with its actions; this sequence ends with it.
                                   eng::Menu* menu = disabledMenu;
                                   // Copies taken before the removal let the last two steps,
                                   // enabling the menu and writing the flag, run without reading
                                   // members.
                                   Settings store = settings;
                                   overlay->removeFromParent(true);
                                   overlay = nullptr;
                                   strip = nullptr;
                                   loadingBar = nullptr;
                                   if (menu) menu->setEnabled(true);
                                   store.write(settingsKeys::BigBannerload, true);
                               })}));
    // Runs on the owner layer, not the overlay, so removing the overlay does not take this action
    // with it.
    ownerLayer->runAction(seq({wait(0.001), call([] { Root::get()->showAds(2); })}));
}
