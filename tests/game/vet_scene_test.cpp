// The vet visit driven through the scene's touch handlers with the real pictures of the pack:
// what the script driver cannot see, the drawing of the x-ray through its glass and the idle
// horse sounds.
#include <gtest/gtest.h>

#include "pack_scene_fixture.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "activities/GamePlaySceneHorseTreatment.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/input/InputRouter.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/render/DrawList.h"
#include "engine/services/RecordingAudio.h"
#include "platform/files/HeaderImageSource.h"

namespace {


struct Box {
    float left, bottom, right, top;
};

Box boxOf(const eng::DrawCommand& c) {
    Box b{c.v[0].x, c.v[0].y, c.v[0].x, c.v[0].y};
    for (const auto& v : c.v) {
        b.left = std::min(b.left, v.x);
        b.right = std::max(b.right, v.x);
        b.bottom = std::min(b.bottom, v.y);
        b.top = std::max(b.top, v.y);
    }
    return b;
}

// The quads of one clipped stretch of a frame: those that shape the stencil and those drawn
// through it.
struct ClippedDraw {
    std::vector<eng::DrawCommand> stencil;
    std::vector<eng::DrawCommand> content;
    int stretches = 0;
};

ClippedDraw clippedPart(const eng::DrawList& list) {
    ClippedDraw out;
    enum { Outside, Shaping, Using } where = Outside;
    for (const auto& c : list.commands()) {
        switch (c.kind) {
            case eng::DrawCommand::Kind::StencilBegin: where = Shaping; ++out.stretches; break;
            case eng::DrawCommand::Kind::StencilUse: where = Using; break;
            case eng::DrawCommand::Kind::StencilEnd: where = Outside; break;
            case eng::DrawCommand::Kind::Quad:
                if (where == Shaping) out.stencil.push_back(c);
                if (where == Using) out.content.push_back(c);
                break;
        }
    }
    return out;
}

using VetStep = GamePlaySceneHorseTreatment::Step;

struct VetScene : PackSceneTest<GamePlaySceneHorseTreatment> {
    GamePlaySceneHorseTreatment* vet = nullptr;

    void SetUp() override {
        OPEN_PACK_SCENE("HorseTreatment/xray/galss.png");
        vet = layer;
    }

    eng::DrawList frame() const {
        eng::DrawList list;
        scene->visit(list, eng::Affine::identity(), eng::DrawState{});
        return list;
    }
    // The x-ray button, ready 1 s in, brings the glass up; it is ready to drag 1 s later.
    void bringTheGlass() {
        run(1.1);
        ASSERT_EQ(vet->step, VetStep::XrayOffered);
        const eng::Vec2 button = vet->toolButtons[0]->worldBoundingBox().center();
        ASSERT_TRUE(vet->onTouchBegan(at(button)));
        vet->onTouchEnded(at(button));
        run(1.1);
        ASSERT_EQ(vet->step, VetStep::GlassOffered);
    }
    int played(const std::string& path) {
        const auto list = dynamic_cast<eng::RecordingAudio&>(engine.audio()).effectsPlayed();
        return static_cast<int>(std::count(list.begin(), list.end(), path));
    }
};

TEST_F(VetScene, TheXrayShowsOnlyThroughTheGlassWhereverItIsDragged) {
    ASSERT_NO_FATAL_FAILURE(bringTheGlass());

    ASSERT_TRUE(vet->onTouchBegan(at({320, 90})));
    ASSERT_EQ(vet->step, VetStep::Scanning);
    // Over the horse, at the top-left corner off the horse, over the x-ray button.
    for (const eng::Vec2 p : {eng::Vec2{480, 300}, eng::Vec2{60, 600}, eng::Vec2{114, 382}}) {
        SCOPED_TRACE(testing::Message() << "glass at " << p.x << ", " << p.y);
        vet->onTouchMoved(at(p));
        run(1.0 / 30);
        const auto draw = clippedPart(frame());
        ASSERT_EQ(draw.stretches, 1);
        // The stencil is the glass itself, where it is now.
        ASSERT_EQ(draw.stencil.size(), 1u);
        const Box s = boxOf(draw.stencil[0]);
        const eng::Rect glass = vet->xrayGlass->worldBoundingBox();
        EXPECT_NEAR(s.left, glass.origin.x, 0.01);
        EXPECT_NEAR(s.bottom, glass.origin.y, 0.01);
        EXPECT_NEAR(s.right - s.left, 184, 0.01);
        EXPECT_NEAR(s.top - s.bottom, 184, 0.01);
        // Through it, the x-ray picture in line with the horse, not moved with the glass.
        ASSERT_EQ(draw.content.size(), 1u);
        const Box c = boxOf(draw.content[0]);
        const eng::Rect horse = vet->horse->worldBoundingBox();
        EXPECT_NEAR(c.left, horse.origin.x, 0.01);
        EXPECT_NEAR(c.bottom, horse.origin.y, 0.01);
        EXPECT_NEAR(c.right - c.left, horse.size.width, 0.01);
        EXPECT_NEAR(c.top - c.bottom, horse.size.height, 0.01);
    }
    vet->onTouchEnded(at({114, 382}));
    // The stencil follows the glass home.
    run(0.4);
    const auto home = clippedPart(frame());
    ASSERT_EQ(home.stencil.size(), 1u);
    const Box s = boxOf(home.stencil[0]);
    EXPECT_NEAR((s.left + s.right) / 2, 320, 0.01);
    EXPECT_NEAR((s.bottom + s.top) / 2, 90, 0.01);
}

TEST_F(VetScene, TheHorseMakesOneOfItsTwoIdleSoundsEveryFiveSeconds) {
    auto idle = [this] { return played("sounds/HorseExpression/0.mp3") + played("sounds/HorseExpression/1.mp3"); };
    run(4.9);
    EXPECT_EQ(idle(), 0);
    run(0.2);
    EXPECT_EQ(idle(), 1);
    run(20);
    EXPECT_EQ(idle(), 5);
    EXPECT_EQ(played("sounds/treatmentstart.mp3"), 1);
}

// A glass that finished high over the horse sinks out of the picture, ring and all.
TEST_F(VetScene, AGlassFinishedHighSinksOutOfThePicture) {
    ASSERT_NO_FATAL_FAILURE(bringTheGlass());
    ASSERT_TRUE(vet->onTouchBegan(at({320, 90})));
    for (int i = 0; i < 250 && vet->step == VetStep::Scanning; ++i) vet->onTouchMoved(at({480, 600}));
    ASSERT_NE(vet->step, VetStep::GlassOffered);
    vet->onTouchEnded(at({480, 600}));
    run(1.05);
    EXPECT_LE(vet->xrayFrame->worldBoundingBox().origin.y + vet->xrayFrame->worldBoundingBox().size.height, 0);
    EXPECT_LE(vet->xrayGlass->worldBoundingBox().origin.y + vet->xrayGlass->worldBoundingBox().size.height, 0);
}

// In the corner the bandage button (at the top of its pulse) and the next button share no point:
// the bandage's lowest row bandages and stays, the point on the next button's rim below it leaves.
TEST_F(VetScene, TheBandageAndTheNextButtonNeverShareATap) {
    run(2.5);
    eng::Sprite* bandage = vet->toolButtons[3];
    vet->step = VetStep::BandageOffered;
    bandage->setScale(1.1f);
    const eng::Rect box = bandage->worldBoundingBox();
    const eng::Vec2 lowest{box.center().x, box.origin.y + 0.5f};
    engine.input->touchDown(0, lowest);
    engine.input->touchUp(0, lowest);
    EXPECT_NE(vet->step, VetStep::BandageOffered);
    EXPECT_FALSE(engine.scenes.inTransition());

    engine.input->touchDown(0, {866, 80});
    engine.input->touchUp(0, {866, 80});
    EXPECT_TRUE(engine.scenes.inTransition());
}

}  // namespace
