/*
 * Builds progress bars, clipping nodes, buttons and scroll views in code and checks them from
 * outside: by the draw commands a visit leaves in a list, or by what touches sent through the
 * engine's input do to them. Drawing needs only a node, an identity transform and an empty list,
 * so the drawing checks read vertices straight after a change, without advancing a frame.
 * Behaviour over time goes through the fixture, which runs a scene and ticks it by a given step a
 * given number of times. Most expected numbers follow from the sizes and positions set a few lines
 * above them, so changing one means working out the others again.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/ColorRect.h"
#include "engine/nodes/ProgressBar.h"
#include "engine/nodes/ScrollView.h"
#include "engine/render/DrawList.h"

using eng::DrawCommand;
using eng::TouchPhase;
using testing_content::ContentTest;

namespace {
// The texture is built straight from a size and a handle. The handle is what a draw command
// reports, so a test that must tell two pictures apart gives each its own, as the clipping test
// does with 3 and 4.
eng::TexturePtr tex(int w, int h, std::uint32_t handle = 9) { return std::make_shared<eng::Texture>("t.png", w, h, handle); }
}  // namespace

// The expected rectangles are fractions of the picture. On an axis with rate 1 the filled length
// is the percentage, on an axis with rate 0 it stays whole, and the empty rest is shared out
// around the midpoint. With midpoint 1 and 25 percent the length is 0.25 and the start 1 * (1 -
// 0.25) = 0.75; with midpoint 0.5 and 50 percent the start is 0.25.
TEST(ProgressBar, FilledPartFollowsMidpointAndRate) {
    struct Case {
        eng::Vec2 mid, rate;
        float percent;
        eng::Rect expected;
    };
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, 0, {0, 0, 0, 1}},         // loading bar, empty
        {{0, 0.5f}, {1, 0}, 40, {0, 0, 0.4f, 1}},     // fills from the left
        {{0, 0.5f}, {1, 0}, 100, {0, 0, 1, 1}},
        {{0, 0}, {1, 1}, 100, {0, 0, 1, 1}},          // nail, standing
        {{0, 0}, {1, 1}, 50, {0, 0, 0.5f, 0.5f}},     // driven half way: towards the lower-left corner
        {{1, 1}, {1, 1}, 25, {0.75f, 0.75f, 0.25f, 0.25f}},
        {{0.5f, 0.5f}, {1, 0}, 50, {0.25f, 0, 0.5f, 1}},  // grows from the middle
        {{0, 0.5f}, {1, 0}, 250, {0, 0, 1, 1}},       // clamped percentages
        {{0, 0.5f}, {1, 0}, -3, {0, 0, 0, 1}},
    };
    // A new bar for each row, so no percentage or midpoint carries over from the row before.
    for (const auto& c : cases) {
        auto bar = eng::ProgressBar::withTexture(tex(200, 20));
        bar->setMidpoint(c.mid);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        const eng::Rect r = bar->filledFraction();
        EXPECT_NEAR(r.minX(), c.expected.minX(), 1e-5) << c.percent;
        EXPECT_NEAR(r.minY(), c.expected.minY(), 1e-5) << c.percent;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-5) << c.percent;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-5) << c.percent;
    }
}

// Half of a 200 x 20 bar with both rates at 1 is a 100 x 10 quad in the lower-left corner.
// Position and texture coordinates have to shrink together; if only the vertices did, the whole
// picture would be squeezed into the smaller quad.
TEST(ProgressBar, DrawsOnlyTheFilledPartWithMatchingTextureCoordinates) {
    auto bar = eng::ProgressBar::withTexture(tex(200, 20));
    bar->setPosition(100, 10);  // anchored at its centre: spans 0..200, 0..20
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 1});
    bar->setPercentage(50);
    eng::DrawList list;
    bar->visit(list, eng::Affine::identity(), {});
    ASSERT_EQ(list.size(), 1u);
    // Vertex 0 is the lower-left corner of the quad and vertex 3 the upper-right one, so these two
    // are enough to pin down the rectangle.
    const auto& v = list.commands()[0].v;
    EXPECT_FLOAT_EQ(v[0].x, 0);
    EXPECT_FLOAT_EQ(v[3].x, 100);
    EXPECT_FLOAT_EQ(v[3].y, 10);
    EXPECT_FLOAT_EQ(v[3].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);  // bottom row of the picture
    // The v coordinate runs downwards from the top of the picture: the bottom edge is 1 and the
    // upper edge of the filled half is 1 - 10/20 = 0.5.
    EXPECT_FLOAT_EQ(v[3].v, 0.5f);

    // An empty bar adds no command at all, not a quad without area. It is drawn into a second list
    // because the first still holds the earlier quad.
    bar->setPercentage(0);
    eng::DrawList none;
    bar->visit(none, eng::Affine::identity(), {});
    EXPECT_EQ(none.size(), 0u);
}

class NodesTest : public ContentTest {};

// Three ticks of 0.5 s are half of the 3 s action, so the bar is half way from 100 to 50, at 75.
// The very first tick already counts towards the action's time.
TEST_F(NodesTest, ProgressActionsChangeThePercentageOverTime) {
    auto bar = eng::ProgressBar::withTexture(tex(10, 10));
    bar->setPercentage(100);
    auto scene = runWith(bar);
    bar->runAction(std::make_shared<eng::ProgressFromTo>(3.0, 100, 50));
    tick(0.5f, 3);
    EXPECT_NEAR(bar->percentage(), 75, 1e-3);
    // Four more ticks bring the total to 3.5 s, past the end of the action; the percentage must
    // stop exactly on 50 and not run on.
    tick(0.5f, 4);
    EXPECT_FLOAT_EQ(bar->percentage(), 50);
    // Only a target is given here, so the start is whatever the bar shows when the action begins:
    // from 50 to 100, half of the second gives 75.
    bar->runAction(std::make_shared<eng::ProgressTo>(1.0, 100));
    tick(0.5f);
    EXPECT_NEAR(bar->percentage(), 75, 1e-3);
}

// Children are drawn by rising z, so the glass at 2 comes out as a plain quad before the clipping
// node at 14. The latter then writes its stencil between StencilBegin and StencilUse and its
// content between StencilUse and StencilEnd. A renderer depends on that order to know which quads
// shape the mask and which are cut by it.
TEST_F(NodesTest, ClippingWrapsStencilAndContentInMarkers) {
    auto glass = eng::Sprite::withTexture(tex(50, 50, 3));
    glass->setPosition(100, 100);
    auto clip = eng::ClippingNode::create(glass);
    clip->setAlphaThreshold(0.0f);
    auto picture = eng::Sprite::withTexture(tex(400, 400, 4));
    picture->setPosition(200, 200);
    clip->addChild(picture, 1);
    auto scene = eng::Scene::create();
    scene->addChild(glass, 2);  // the stencil is also shown by itself, elsewhere in the tree
    scene->addChild(clip, 14);

    // Every call visits the scene into a new list, so a change to the glass shows in the next call
    // without a tick.
    auto frame = [&] {
        eng::DrawList list;
        scene->visit(list, eng::Affine::identity(), {});
        return list;
    };
    const eng::DrawList list = frame();
    std::vector<DrawCommand::Kind> kinds;
    for (const auto& c : list.commands()) kinds.push_back(c.kind);
    using K = DrawCommand::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Quad, K::StencilBegin, K::Quad, K::StencilUse, K::Quad, K::StencilEnd}));
    EXPECT_EQ(list.commands()[2].texture, 3u);
    EXPECT_EQ(list.commands()[4].texture, 4u);
    // The glass is 50 wide and centred on x 100, so its left edge is at 100 - 25 = 75. After the
    // move to 300 the same sum gives 275.
    EXPECT_FLOAT_EQ(list.commands()[2].v[0].x, 75);

    // The stencil moves with the glass.
    glass->setPosition(300, 100);
    EXPECT_FLOAT_EQ(frame().commands()[2].v[0].x, 275);

    // A hidden stencil lets nothing through (the content is drawn into an empty stencil).
    glass->setVisible(false);
    const eng::DrawList hidden = frame();
    // Hiding the glass takes away two of the six commands, its own quad in the scene and the one
    // in the stencil. The markers and the content stay, which moves StencilUse up to index 1.
    ASSERT_EQ(hidden.size(), 4u);
    EXPECT_EQ(hidden.commands()[1].kind, K::StencilUse);
}

// The board is 100 x 50 around (200, 200) and so covers x 150 to 250 and y 175 to 225. The
// listener on the layer lies behind it and counts the touches the board lets through.
TEST_F(NodesTest, ButtonDeliversEveryEventOfItsTouches) {
    auto layer = eng::Node::make();
    auto behind = std::make_shared<eng::TouchListener>();
    int behindBegan = 0;
    behind->onBegan = [&](const eng::Touch&) { ++behindBegan; return true; };
    auto board = eng::Node::make<eng::Button>();
    board->setTexture(tex(100, 50));
    board->setPosition(200, 200);
    layer->addChild(board, 1);
    auto scene = runWith(layer);
    engine_.input->addTouchListener(behind, layer.get());

    std::vector<TouchPhase> phases;
    // Without a callback the touch goes on to the layer.
    engine_.input->touchDown(1, {200, 200});
    engine_.input->touchUp(1, {200, 200});
    EXPECT_EQ(behindBegan, 1);

    // From here on the board claims touches that begin on it, and a claimed touch stays with it
    // until it ends or is cancelled, wherever the finger goes.
    board->setTouchCallback([&](eng::Button*, TouchPhase p) { phases.push_back(p); });
    engine_.input->touchDown(2, {240, 210});
    engine_.input->touchMove(2, {500, 500});  // dragged off: still delivered
    engine_.input->touchUp(2, {500, 500});
    engine_.input->touchDown(3, {200, 200});
    engine_.input->touchCancel(3, {200, 200});
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Began,
                                               TouchPhase::Cancelled}));
    EXPECT_EQ(behindBegan, 1);  // swallowed

    // Each row puts the button into a state, or picks a point, where it must refuse a touch, and
    // undo restores it. (260, 200) is 10 units past the right edge; a scale of 0 leaves a
    // transform that cannot be inverted to find the point inside the button.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
        eng::Vec2 at;
    };
    const Case refused[] = {
        {"outside", [] {}, [] {}, {260, 200}},
        {"disabled", [&] { board->setEnabled(false); }, [&] { board->setEnabled(true); }, {200, 200}},
        {"hidden parent", [&] { layer->setVisible(false); }, [&] { layer->setVisible(true); }, {200, 200}},
        {"scaled to nothing", [&] { board->setScale(0); }, [&] { board->setScale(1); }, {201, 201}},
    };
    for (const auto& c : refused) {
        phases.clear();
        c.set();
        engine_.input->touchDown(9, c.at);
        engine_.input->touchUp(9, c.at);
        // Undone before the check, so the next row starts from a working button even if this one
        // fails.
        c.undo();
        EXPECT_TRUE(phases.empty()) << c.what;
    }
}

// The window is 960 wide over 2400 of content, and the board covers x 200 to 400 and y 250 to 350
// at offset 0. Drags at y 100 therefore miss the board and test the scrolling alone.
class ScrollViewTest : public ContentTest {
protected:
    void SetUp() override {
        sv = eng::ScrollView::create({960, 640}, {2400, 640});
        sv->setDirection(eng::ScrollView::Direction::Horizontal);
        board = eng::Node::make<eng::Button>();
        board->setTexture(tex(200, 100));
        board->setPosition(300, 300);
        sv->addContent(board, 1, "Button1");
        scene = runWith(sv);
    }
    // A frame passes before every move because the view's speed depends on time as well as
    // distance; moves without ticks would all fall into one instant. The last step lands exactly
    // on the end point, so lifting there adds no further distance.
    void drag(int id, eng::Vec2 from, eng::Vec2 to, int steps) {
        engine_.input->touchDown(id, from);
        for (int i = 1; i <= steps; ++i) {
            tick(1.0f / 60);
            engine_.input->touchMove(id, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        }
        engine_.input->touchUp(id, to);
    }

    std::shared_ptr<eng::ScrollView> sv;
    std::shared_ptr<eng::Button> board;
    std::shared_ptr<eng::Scene> scene;
};

TEST_F(ScrollViewTest, DragScrollsAlongItsDirectionOnly) {
    EXPECT_EQ(sv->offset(), eng::Vec2(0, 0));
    // The lowest offset brings the content's right edge to the window's: 960 - 2400 = -1440.
    EXPECT_EQ(sv->minOffset(), eng::Vec2(-1440, 0));
    drag(1, {800, 100}, {500, 300}, 30);  // slow drag: little glide
    // Read before any further tick, so only the finger's own 300 units are in the offset. The 200
    // units of vertical movement are dropped.
    EXPECT_FLOAT_EQ(sv->offset().x, -300);
    EXPECT_FLOAT_EQ(sv->offset().y, 0);
    // Content moved with it: the board is now at x 0 on screen.
    EXPECT_NEAR(board->worldBoundingBox().center().x, 0, 1e-3);
}

TEST_F(ScrollViewTest, BouncesPastAnEndAndSpringsBack) {
    drag(1, {100, 100}, {500, 100}, 20);  // pull right at the left end
    EXPECT_GT(sv->offset().x, 0);
    EXPECT_LT(sv->offset().x, 400);  // rubber band: less than the finger moved
    // Two seconds of frames are enough for the spring to settle, and it has to end on the bound
    // itself, not merely near it.
    tick(1.0f / 60, 120);
    EXPECT_FLOAT_EQ(sv->offset().x, 0);
    EXPECT_FALSE(sv->moving());

    // Without bounce the same pull is held at the bound while the finger is still moving.
    sv->setBounceEnabled(false);
    drag(2, {100, 100}, {500, 100}, 20);
    EXPECT_FLOAT_EQ(sv->offset().x, 0);
}

TEST_F(ScrollViewTest, FlickGlidesOnAndComesToRestWithinBounds) {
    drag(1, {900, 100}, {700, 100}, 4);  // fast: 200 units in 4 frames
    const float atRelease = sv->offset().x;
    // 200 units in 4 frames of 1/60 s is about 3000 units a second; the bound is loose so that
    // smoothing of the speed does not matter.
    EXPECT_LT(sv->velocity().x, -1000);
    tick(1.0f / 60, 10);
    EXPECT_LT(sv->offset().x, atRelease - 50);
    tick(1.0f / 60, 600);
    EXPECT_FALSE(sv->moving());
    EXPECT_GE(sv->offset().x, sv->minOffset().x);
    EXPECT_LE(sv->offset().x, 0);

    // A flick towards the far end stops at it.
    sv->scrollTo({-1400, 0});
    // The content starts 40 units short of its end at -1440 and is flung 400 units towards it, so
    // it must be stopped by the bound and not by running out of speed.
    drag(2, {900, 100}, {500, 100}, 3);
    tick(1.0f / 60, 600);
    EXPECT_FLOAT_EQ(sv->offset().x, -1440);
}

TEST_F(ScrollViewTest, AFingerOnAButtonIsHeldBackUntilItIsClearWhetherItScrolls) {
    using P = TouchPhase;
    const float frame = 1.0f / 60;
    // At offset -100 the board covers x 100 to 300 on screen, so a finger at (250, 300) starts on
    // it. The scrolled column is relative to that offset.
    struct Case {
        const char* what;
        std::function<void()> gesture;
        std::vector<P> phases;  // what the button hears
        float scrolled;         // how far the content moved
    };
    const std::vector<Case> cases = {
        {"a swipe from the board scrolls and never reaches it", [this] { drag(1, {250, 300}, {50, 300}, 6); }, {}, -200},
        {"a tap reaches it when the finger lifts",
         [&] {
             engine_.input->touchDown(1, {250, 300});
             tick(frame);
             engine_.input->touchUp(1, {250, 300});
         },
         {P::Began, P::Ended}, 0},
        {"a finger that rests, wobbling a little, reaches it after the hold-back",
         [&] {
             engine_.input->touchDown(1, {250, 300});
             tick(frame);
             // The wobble already moves the content by 5, yet the button hears no Moved for it,
             // because the move came before its Began.
             engine_.input->touchMove(1, {255, 303});
             tick(frame, 12);  // 0.2 s
             engine_.input->touchUp(1, {255, 303});
         },
         {P::Began, P::Ended}, 5},
        {"a cancelled touch within the hold-back reaches nothing",
         [&] {
             engine_.input->touchDown(1, {250, 300});
             tick(frame);
             engine_.input->touchCancel(1, {250, 300});
             tick(frame, 12);
         },
         {}, 0},
    };
    for (const auto& c : cases) {
        sv->scrollTo({-100, 0});
        // The callback refers to this row's vector, so it is set again in every row and once more
        // after the loop, ahead of the next touch.
        std::vector<P> phases;
        board->setTouchCallback([&](eng::Button*, P p) { phases.push_back(p); });
        c.gesture();
        EXPECT_EQ(phases, c.phases) << c.what;
        EXPECT_FLOAT_EQ(sv->offset().x, -100 + c.scrolled) << c.what;
    }

    // Resting first, then dragging: the button has the touch from the end of the hold-back on
    // and hears every later move, while the view scrolls.
    sv->scrollTo({-100, 0});
    std::vector<P> phases;
    board->setTouchCallback([&](eng::Button*, P p) { phases.push_back(p); });
    engine_.input->touchDown(2, {250, 300});
    // Six frames are 0.1 s and three more make 0.15 s, so the default hold-back has to run out
    // between the two.
    tick(frame, 6);
    EXPECT_TRUE(phases.empty());
    EXPECT_FALSE(board->pressed());
    tick(frame, 3);
    ASSERT_EQ(phases, std::vector<P>{P::Began});
    EXPECT_TRUE(board->pressed());
    for (int i = 1; i <= 10; ++i) {
        tick(frame);
        engine_.input->touchMove(2, {250.0f - 20.0f * static_cast<float>(i), 300});
    }
    engine_.input->touchUp(2, {50, 300});
    EXPECT_FLOAT_EQ(sv->offset().x, -300);
    // One Began, ten Moved and one Ended. The ten moves of 20 units also scroll the content by
    // 200, from -100 to -300: both get the same finger.
    EXPECT_EQ(phases.size(), 12u);
    EXPECT_EQ(phases.back(), P::Ended);

    // Held down by the keyboard or a pad, the pointer presses at once.
    phases.clear();
    sv->scrollTo({-100, 0});
    engine_.input->touchDown(3, {250, 300}, eng::TouchOrigin::Keys);
    // No frame passes between the touch and this check, so Began must have been sent from within
    // touchDown itself.
    EXPECT_EQ(phases, std::vector<P>{P::Began});
    engine_.input->touchUp(3, {250, 300});

    // Without a hold-back every touch goes on at once.
    sv->setTouchHoldBack(0, 0);
    phases.clear();
    engine_.input->touchDown(4, {250, 300});
    EXPECT_EQ(phases, std::vector<P>{P::Began});
    engine_.input->touchUp(4, {250, 300});
}

// At offset -1000 the board's centre is at x -700. The touch hits the board's own box but lies
// outside the window, and the window decides. At -250 the board spans -50 to 150, and the point at
// 50 is in both.
TEST_F(ScrollViewTest, OnlyThePartOfAButtonInsideTheWindowCanBeTouched) {
    std::vector<TouchPhase> phases;
    board->setTouchCallback([&](eng::Button*, TouchPhase p) { phases.push_back(p); });
    // Scrolled out of the window, the board cannot be touched.
    sv->scrollTo({-1000, 0});
    engine_.input->touchDown(2, {300 - 1000, 300});
    engine_.input->touchUp(2, {300 - 1000, 300});
    EXPECT_TRUE(phases.empty());
    // Where it is now on screen, it can.
    sv->scrollTo({-250, 0});
    engine_.input->touchDown(3, {50, 300});
    engine_.input->touchUp(3, {50, 300});
    EXPECT_EQ(phases.size(), 2u);
}

// addChild on the view hands the child to the inner container, keeping its name and z. Its
// position is then in content coordinates, which is why scrolling leaves the stored value alone
// and changes only where it appears.
TEST_F(ScrollViewTest, ChildrenAddedToTheViewMoveIntoItsContent) {
    auto flare = eng::Node::make();
    sv->addChild(flare, 1, "flare");
    flare->setPosition(-100, -100);
    sv->scrollTo({-500, 0});
    tick(1.0f / 60);
    EXPECT_EQ(flare->parent(), sv->container());
    EXPECT_EQ(flare->position(), eng::Vec2(-100, -100));
    EXPECT_EQ(flare->localZ(), 1);
    EXPECT_EQ(sv->findDescendant("flare"), flare.get());
    // Placed at the board, it sits on the board on screen.
    flare->setPosition(board->position());
    // Points in a node count from its lower-left corner, so (100, 50) is the middle of the 200 x
    // 100 board, the point its position refers to.
    EXPECT_EQ(flare->convertToWorld({0, 0}), board->convertToWorld({100, 50}));
}

TEST_F(ScrollViewTest, ClipsToItsWindowWhenAsked) {
    auto window = eng::ScrollView::create({300, 200}, {900, 200});
    window->setPosition(50, 60);
    window->addContent(eng::ColorRect::create({900, 200}, eng::Color3::white()));
    eng::DrawList list;
    window->visit(list, eng::Affine::identity(), {});
    // Begin, the window's quad as stencil, use, the content's quad, end. The stencil spans x 50 to
    // 350, the window's 300 units from its position, although the content is 900 wide. With
    // clipping off only the content's quad is left.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.commands()[0].kind, DrawCommand::Kind::StencilBegin);
    EXPECT_FLOAT_EQ(list.commands()[1].v[0].x, 50);
    EXPECT_FLOAT_EQ(list.commands()[1].v[3].x, 350);
    EXPECT_EQ(list.commands()[2].kind, DrawCommand::Kind::StencilUse);
    EXPECT_EQ(list.commands()[4].kind, DrawCommand::Kind::StencilEnd);
    window->setClippingEnabled(false);
    eng::DrawList plain;
    window->visit(plain, eng::Affine::identity(), {});
    EXPECT_EQ(plain.size(), 1u);
}
