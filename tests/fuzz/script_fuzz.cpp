// The script language: any text is parsed and, when it parses, run for at most two virtual
// seconds on a scene with a button and a sprite.
#include <sstream>

#include "FuzzSupport.h"
#include "engine/core/Sprite.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Menu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage stage;
    auto play = eng::MenuImageItem::create("play.png", "play-down.png", [](eng::MenuItem*) {});
    play->setName("play");
    play->setPosition(480, 320);
    stage.layer->addChild(eng::Menu::create({play}), 1, "menu");
    auto box = eng::Node::make();
    stage.layer->addChild(box, 2, "box");
    box->addChild(eng::Sprite::create("missing.png"), 0, "star");

    eng::ScriptRunner runner(stage.engine, fuzz::text(data, size), "fuzz.script");
    std::ostringstream out, err;
    runner.setOutput(&out);
    runner.setErrors(&err);
    runner.setTimeLimit(2.0);
    const int status = runner.run();
    FUZZ_CHECK(status >= 0);
    FUZZ_CHECK(status == eng::ScriptRunner::Passed || !runner.failure().empty() || stage.engine.scenes.ended());
    return 0;
}
