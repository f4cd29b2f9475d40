// The layout reader: the node tree, and every animation of its timeline played and jumped into.
#include <algorithm>

#include "FuzzSupport.h"
#include "engine/content/Layout.h"

// Builds a node tree from the input and, if that works, parses a timeline from the same text,
// attaches it to the tree and plays it frame by frame. Input without a tree must come with an
// error text; input without a timeline ends quietly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Stage stage;
    const std::string json = fuzz::text(data, size);
    std::string error;
    eng::NodePtr root = eng::layout::build(json, "fuzz.csb.json", &error);
    if (!root) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    stage.layer->addChild(root);
    const auto timelineData = eng::layout::parseTimeline(json, "fuzz.csb.json");
    if (!timelineData) return 0;
    auto timeline = std::make_shared<eng::Timeline>(timelineData, "fuzz.csb.json");
    root->runAction(timeline);
    // Bounds the work per input: at most 8 animations of 12 + 2 frames, so 112 frames.
    const std::size_t played = std::min<std::size_t>(timelineData->animations.size(), 8);
    for (std::size_t i = 0; i < played; ++i) {
        const auto& a = timelineData->animations[i];
        timeline->play(a.name, i % 2 == 1);
        stage.frames(12);
        timeline->gotoFrameAndPause(a.end);
        timeline->resume();
        stage.frames(2);
    }
    timeline->play("no such animation", false);
    root->stopAllActions();
    root->removeFromParent();
    return 0;
}
