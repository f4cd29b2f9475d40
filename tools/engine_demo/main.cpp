// A two-scene program on the engine alone, driven headless by a script: a menu scene whose
// play button fades to a second scene, whose back button fades back. It shows how a program
// wires the script driver, and the CTest scripts drive it end to end.
//
//   engine_demo --headless --script FILE [--trace FILE] [--time-limit SECONDS]
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Menu.h"

namespace {

int g_presses = 0;

std::shared_ptr<eng::Sprite> box(const std::string& name, int w, int h) {
    return eng::Sprite::withTexture(std::make_shared<eng::Texture>(name, w, h));
}

std::shared_ptr<eng::MenuImageItem> button(const std::string& name, eng::Vec2 at, eng::MenuItem::Callback cb) {
    auto item = eng::MenuImageItem::create(box(name + ".png", 160, 80), box(name + "-pressed.png", 160, 80),
                                           [cb](eng::MenuItem* sender) {
                                               ++g_presses;
                                               cb(sender);
                                           });
    item->setName(name);
    item->setPosition(at);
    return item;
}

std::shared_ptr<eng::Scene> makeMenuScene();
std::shared_ptr<eng::Scene> makeSecondScene();

// Leaves the running scene the way the game does: purge every listener, make the target
// (which registers its own), fade to it.
void goTo(std::shared_ptr<eng::Scene> (*make)()) {
    eng::Engine& e = *eng::Engine::current();
    e.input->removeAllListeners();
    e.scenes.replaceWithFade(make(), 0.5f);
}

// The first scene: a pointer that follows touches outside the buttons, play and quit.
class MenuLayer : public eng::Layer {
public:
    bool init() override {
        setName("DemoMenu");
        pointer_ = box("pointer.png", 20, 20);
        addChild(pointer_, 1, "pointer");
        auto play = button("play", {480, 320}, [](eng::MenuItem* sender) {
            sender->setEnabled(false);
            goTo(makeSecondScene);
        });
        auto quit = button("quit", {860, 60}, [](eng::MenuItem*) { eng::Engine::current()->scenes.end(0); });
        addChild(eng::Menu::create({play, quit}), 4, "menu");
        auto touches = std::make_shared<eng::TouchListener>();
        touches->swallows = true;
        touches->onBegan = [this](const eng::Touch& t) {
            pointer_->setPosition(t.location);
            return true;
        };
        touches->onMoved = [this](const eng::Touch& t) { pointer_->setPosition(t.location); };
        eng::Engine::current()->input->addTouchListener(touches, this);
        return true;
    }

private:
    std::shared_ptr<eng::Sprite> pointer_;
};

// The second scene: back fades to a new menu scene; the back key shows and hides a prompt.
class SecondLayer : public eng::Layer {
public:
    bool init() override {
        setName("DemoSecond");
        prompt_ = box("prompt.png", 400, 200);
        prompt_->setPosition(480, 320);
        prompt_->setVisible(false);
        addChild(prompt_, 10, "prompt");
        auto back = button("back", {100, 560}, [](eng::MenuItem* sender) {
            sender->setEnabled(false);
            goTo(makeMenuScene);
        });
        addChild(eng::Menu::create({back}), 4, "menu");
        auto keys = std::make_shared<eng::KeyListener>();
        keys->onReleased = [this](int code) {
            if (code == eng::keys::Back || code == eng::keys::Backspace) prompt_->setVisible(!prompt_->visible());
        };
        eng::Engine::current()->input->addKeyListenerWithPriority(keys, 3);
        return true;
    }

private:
    std::shared_ptr<eng::Sprite> prompt_;
};

template <class L>
std::shared_ptr<eng::Scene> makeScene() {
    auto scene = eng::Scene::create();
    auto layer = eng::Node::make<L>();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

std::shared_ptr<eng::Scene> makeMenuScene() { return makeScene<MenuLayer>(); }
std::shared_ptr<eng::Scene> makeSecondScene() { return makeScene<SecondLayer>(); }

int usage() {
    std::cerr << "usage: engine_demo --headless --script FILE [--trace FILE] [--time-limit SECONDS]\n";
    return eng::ScriptRunner::BadScript;
}

}  // namespace

int main(int argc, char** argv) {
    std::string script, trace;
    double limit = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--headless") continue;
        if (a == "--script" && hasValue) {
            script = argv[++i];
        } else if (a == "--trace" && hasValue) {
            trace = argv[++i];
        } else if (a == "--time-limit" && hasValue) {
            char* end = nullptr;
            limit = std::strtod(argv[++i], &end);
            if (*end != '\0' || limit <= 0) return usage();
        } else {
            std::cerr << "engine_demo: unknown option '" << a << "'\n";
            return usage();
        }
    }
    if (script.empty()) return usage();
    const auto text = eng::ScriptRunner::readFile(script);
    if (!text) {
        std::cerr << "engine_demo: cannot read the script " << script << "\n";
        return eng::ScriptRunner::BadScript;
    }

    eng::Engine engine;
    engine.scenes.setFrameInterval(1.0f / 30.0f);
    eng::ScriptRunner runner(engine, *text, script);
    if (!trace.empty() && !runner.writeTraceTo(trace)) return eng::ScriptRunner::BadScript;
    if (limit > 0) runner.setTimeLimit(limit);
    runner.registerQuery("presses", [](const std::vector<std::string>& args, std::string& error) {
        if (!args.empty()) error = "presses takes no words";
        return std::to_string(g_presses);
    });
    engine.scenes.runFirst(makeMenuScene());
    return runner.run();
}
