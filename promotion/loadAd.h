#pragma once
#include "app/Music.h"

namespace eng {
class Menu;
class ProgressBar;
class Sprite;
}  // namespace eng

// The service of the selection and the activity scenes: a Music that can also cover its scene
// with a short loading picture while it asks the host to load and show an interstitial ad.
class loadAd : public Music {
public:
    // Covers `layer` with the overlay; `menu`, when given, is disabled while it is up.
    void loadInterAd(eng::Node* layer, eng::Menu* menu);
    void showImage();

    eng::Node* ownerLayer = nullptr;
    eng::Menu* disabledMenu = nullptr;
    eng::Sprite* overlay = nullptr;
    eng::Sprite* strip = nullptr;
    eng::ProgressBar* loadingBar = nullptr;
    eng::Vec2 barPosition{0, 0};
};
