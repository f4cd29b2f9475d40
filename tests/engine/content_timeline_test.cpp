/*
 * Checks keyframe timelines by playing them on real node trees with a fixed frame step and
 * comparing node state with values worked out from the keys. Layout and timeline come from the
 * same JSON text, written under a name ending in ".json" and loaded without that ending. A
 * timeline is attached to a tree with runAction, an animation is chosen by name with play, and
 * tick then moves time on. Frame numbers are positions on one axis shared by all animations of a
 * file, so "spin" begins at frame 100, not 0.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/Layout.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"

using testing_content::ContentTest;

namespace {

// Node "a" moves along x one unit per frame in "slide" (0-60); "b" turns in "spin" (100-160);
// "c" shows pictures and visibility by steps; "d" eases.
const char* kAnimated = R"({
  "root": {"name": "root", "children": [
    {"name": "a"}, {"name": "b"},
    {"type": "sprite", "name": "c", "image": "one.png"},
    {"name": "d"}
  ]},
  "timeline": {
    "fps": 60,
    "animations": [
      {"name": "slide", "start": 0, "end": 60},
      {"name": "spin", "start": 100, "end": 160},
      {"name": "steps", "start": 200, "end": 230},
      {"name": "ease", "start": 300, "end": 310}
    ],
    "tracks": [
      {"node": "a", "property": "position", "keys": [
        {"frame": 0, "value": [0, 5]}, {"frame": 60, "value": [60, 5]}]},
      {"node": "b", "property": "rotation", "keys": [
        {"frame": 100, "value": 0}, {"frame": 160, "value": 360}]},
      {"node": "c", "property": "image", "keys": [
        {"frame": 200, "value": "one.png"}, {"frame": 210, "value": "two.png"}]},
      {"node": "c", "property": "visible", "keys": [
        {"frame": 200, "value": true}, {"frame": 220, "value": false}]},
      {"node": "d", "property": "opacity", "keys": [
        {"frame": 300, "value": 0, "ease": "quadIn"}, {"frame": 310, "value": 100}]},
      {"node": "d", "property": "scale", "keys": [
        {"frame": 300, "value": 1, "ease": "hold"}, {"frame": 310, "value": [2, 3]}]}
    ]
  }
})";

}  // namespace

// Fixture that puts the shared layout on stage before each test. Tests load their own timeline
// objects, so play state never carries over from one test to the next.
class TimelineTest : public ContentTest {
protected:
    // The pictures and the layout text are written before load is called, because the layout names
    // "one.png" and its track switches to "two.png". The two pictures differ in size so that a
    // test can tell a real picture change from a mere change of name.
    void SetUp() override {
        picture("one.png", 10, 10);
        picture("two.png", 20, 20);
        write("anim.csb.json", kAnimated);
        root_node = eng::layout::load("anim.csb");
        scene = runWith(root_node);
    }
    // Gives a raw pointer into the tree that root_node keeps alive. The tests use the result
    // without a null check, so the name must be one of those in kAnimated.
    [[nodiscard]] eng::Node* node(const char* name) const { return root_node->findDescendant(name); }

    eng::NodePtr root_node;
    // Tests that bring a second tree add it here before ticking, beside root_node.
    std::shared_ptr<eng::Scene> scene;
};

TEST_F(TimelineTest, PlaysOnceFrameByFrameAndHoldsTheLastFrame) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    int finished = 0;
    // The callback gets the name of the animation that ended. Counting the calls, rather than
    // setting a flag, also catches an end that is reported twice.
    tl->setFinishedCallback([&](const std::string& name) {
        EXPECT_EQ(name, "slide");
        ++finished;
    });
    ASSERT_TRUE(tl->play("slide", false));
    EXPECT_EQ(node("a")->position(), eng::Vec2(0, 5));  // first frame at once
    for (int k = 1; k <= 10; ++k) {
        tick(1.0f / 60);
        // EXPECT_FLOAT_EQ allows only a few units in the last place, so rounding errors from
        // adding up steps of 1/60 s must not leak into the position.
        EXPECT_FLOAT_EQ(node("a")->position().x, static_cast<float>(k)) << "frame " << k;
    }
    // The game's 1/30 s frames advance two timeline frames each.
    tick(1.0f / 30);
    EXPECT_FLOAT_EQ(node("a")->position().x, 12.0f);
    // Forty steps of two frames would lead from frame 12 to 92. The animation must clamp at its
    // end, frame 60, and report the end once although the ticks go on.
    tick(1.0f / 30, 40);
    EXPECT_FLOAT_EQ(node("a")->position().x, 60.0f);
    EXPECT_FALSE(tl->playing());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tl->currentFrame(), 60);
    // "b" has no key in the range: untouched.
    EXPECT_FLOAT_EQ(node("b")->rotation(), 0.0f);
}

TEST_F(TimelineTest, EndsOnItsLastFrameAndTheLaterOfTwoKeysOnOneFrameWins) {
    // Of the two keys on frame 5 the later (50) counts: "x" slides to 50 by frame 5, then to 60.
    write("jump.csb.json", R"({"root": {"children": [{"name": "x"}]},
      "timeline": {"animations": [{"name": "go", "start": 0, "end": 10}],
                   "tracks": [{"node": "x", "property": "position", "keys": [
                     {"frame": 0, "value": [0, 0]}, {"frame": 5, "value": [10, 0]},
                     {"frame": 5, "value": [50, 0]}, {"frame": 10, "value": [60, 0]}]}]}})");
    auto tree = eng::layout::load("jump.csb");
    scene->addChild(tree);
    auto tl = eng::layout::loadTimeline("jump.csb");
    tree->runAction(tl);
    int finished = 0;
    tl->setFinishedCallback([&](const std::string&) { ++finished; });
    tl->play("go", false);
    eng::Node* x = tree->findDescendant("x");
    // Frame 4 lies four fifths of the way to frame 5: 50 * 4 / 5 = 40. Had the earlier key with
    // value 10 been the target, x would be 8 here.
    tick(1.0f / 60, 4);
    EXPECT_FLOAT_EQ(x->position().x, 40.0f);
    tick(1.0f / 60);
    EXPECT_FLOAT_EQ(x->position().x, 50.0f);
    // Frame 7 is two fifths of the way from 50 at frame 5 to 60 at frame 10, which gives 54. The
    // segment therefore starts from the later of the two keys as well.
    tick(1.0f / 60, 2);
    EXPECT_FLOAT_EQ(x->position().x, 54.0f);
    // Nine frames have now passed, one short of the end, so neither the playing flag nor the
    // counter may have changed yet.
    tick(1.0f / 60, 2);
    EXPECT_TRUE(tl->playing());
    EXPECT_EQ(finished, 0);
    tick(1.0f / 60);  // frame 10, the last: it ends in this very frame
    EXPECT_FLOAT_EQ(x->position().x, 60.0f);
    EXPECT_FALSE(tl->playing());
    EXPECT_EQ(finished, 1);
    // Ticks after the end must not report it again.
    tick(1.0f / 60, 3);
    EXPECT_EQ(finished, 1);
}

TEST_F(TimelineTest, LoopsWithItsRangeAsPeriod) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    tl->play("slide", true);
    tick(1.0f / 60, 59);
    EXPECT_FLOAT_EQ(node("a")->position().x, 59.0f);
    // Frame 60 is shown as frame 0: the period is end minus start, 60 frames and not 61. The last
    // key's value 60 is thus not seen while looping, unlike in a single play, which stops on it.
    tick(1.0f / 60);
    EXPECT_FLOAT_EQ(node("a")->position().x, 0.0f);
    tick(1.0f / 60, 3);
    EXPECT_FLOAT_EQ(node("a")->position().x, 3.0f);
    // After many cycles the phase is still exact.
    tick(1.0f / 60, 600);
    EXPECT_FLOAT_EQ(node("a")->position().x, 3.0f);
    EXPECT_TRUE(tl->playing());
}

TEST_F(TimelineTest, StepKeysEasingAndHolds) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    auto* c = dynamic_cast<eng::Sprite*>(node("c"));
    tl->play("steps", false);
    // Starting at 200, nine ticks reach frame 209, one before the picture key. Pictures cannot be
    // blended, so the old one stays until frame 210 exactly; the visible key at 220 works the same
    // way.
    tick(1.0f / 60, 9);
    EXPECT_EQ(c->pictureName(), "one.png");
    tick(1.0f / 60);
    EXPECT_EQ(c->pictureName(), "two.png");
    EXPECT_EQ(c->contentSize(), eng::Size(20, 20));
    EXPECT_TRUE(c->visible());
    tick(1.0f / 60, 10);
    EXPECT_FALSE(c->visible());

    // "steps" has only reached frame 220 of 230 here. Calling play again replaces it at once, and
    // the ticks that follow count from frame 300.
    tl->play("ease", false);
    // Frame 305 is half of the way from 300 to 310. The ease belongs to the key that opens the
    // segment, so quadIn gives 0.5 * 0.5 * 100 = 25, while "hold" on the scale track keeps 1 until
    // frame 310.
    tick(1.0f / 60, 5);
    EXPECT_EQ(node("d")->opacity(), 25);  // quadIn at half way: a quarter
    EXPECT_FLOAT_EQ(node("d")->scaleX(), 1.0f);  // held until the next key
    tick(1.0f / 60, 5);
    EXPECT_EQ(node("d")->opacity(), 100);
    // The first scale key is a single number and the second a pair, so one track may mix both
    // forms: 1 stands for both axes, [2, 3] sets x and y apart.
    EXPECT_FLOAT_EQ(node("d")->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node("d")->scaleY(), 3.0f);
}

TEST_F(TimelineTest, GotoFrameAndPauseShowsEveryTrackAndHolds) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    node("b")->setRotation(45);
    // Unlike play, this poses nodes from tracks outside any one animation's range. "b" is half way
    // through its keys, (130 - 100) / 60 * 360 = 180, which also overrides the 45 set by hand, and
    // "a" is posed though its keys end at 60.
    tl->gotoFrameAndPause(130);
    EXPECT_FLOAT_EQ(node("b")->rotation(), 180.0f);
    EXPECT_FLOAT_EQ(node("a")->position().x, 60.0f);  // past its last key: the last value
    tick(1.0f / 60, 30);
    EXPECT_FLOAT_EQ(node("b")->rotation(), 180.0f);
    // Paused before it runs: the pose shows when it is run.
    auto late = eng::layout::loadTimeline("anim.csb");
    late->gotoFrameAndPause(0);
    // "a" stood at 60 from the first timeline, so finding it at 0 without a tick in between shows
    // that runAction itself applies the stored pose.
    root_node->runAction(late);
    EXPECT_FLOAT_EQ(node("a")->position().x, 0.0f);
}

TEST_F(TimelineTest, TwoTimelinesFromOneFilePlayTogether) {
    auto first = eng::layout::loadTimeline("anim.csb");
    auto second = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(first);
    root_node->runAction(second);
    first->play("slide", true);
    second->play("spin", true);
    // Each timeline keeps its own clock: the first is at frame 30 and the second at 130, half of
    // its turn.
    tick(1.0f / 60, 30);
    EXPECT_FLOAT_EQ(node("a")->position().x, 30.0f);
    EXPECT_FLOAT_EQ(node("b")->rotation(), 180.0f);
    // Switching one leaves the other running.
    first->play("steps", false);
    // The second timeline goes on to frame 140, 40 / 60 * 360 = 240. "a" stays at 30 because its
    // track has no key within "steps", frames 200 to 230.
    tick(1.0f / 60, 10);
    EXPECT_FLOAT_EQ(node("b")->rotation(), 240.0f);
    EXPECT_FLOAT_EQ(node("a")->position().x, 30.0f);
}

TEST_F(TimelineTest, StopsWithItsNodeAndPlaysAgainOnIt) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    tl->play("slide", false);
    tick(1.0f / 60, 10);
    // Stopping takes the timeline off the node but leaves the pose as it was, so "a" stays at 10
    // through the next ten frames.
    root_node->stopAllActions();
    tick(1.0f / 60, 10);
    EXPECT_FLOAT_EQ(node("a")->position().x, 10.0f);
    EXPECT_EQ(root_node->runningActionCount(), 0u);
    // The test still holds the timeline, and play puts it back on the node it last ran on without
    // a second runAction. It starts over from frame 0, so five ticks give 5 and not 15.
    ASSERT_TRUE(tl->play("slide", false));
    EXPECT_EQ(root_node->runningActionCount(), 1u);
    tick(1.0f / 60, 5);
    EXPECT_FLOAT_EQ(node("a")->position().x, 5.0f);
}

TEST_F(TimelineTest, UnknownNamesAreLoggedAndChangeNothing) {
    auto tl = eng::layout::loadTimeline("anim.csb");
    root_node->runAction(tl);
    tl->play("slide", true);
    tick(1.0f / 60, 4);
    // A failed lookup must return before touching the play state; otherwise the loop begun above
    // would stop or restart instead of reaching frame 5.
    EXPECT_FALSE(tl->play("exitIn", false));
    EXPECT_TRUE(logged("no animation \"exitIn\""));
    tick(1.0f / 60);
    EXPECT_FLOAT_EQ(node("a")->position().x, 5.0f);  // the running animation goes on

    // A track for a node the tree lacks is skipped; the others still play.
    write("partial.csb.json", R"({"root": {"children": [{"name": "x"}]},
      "timeline": {"animations": [{"name": "go", "start": 0, "end": 10}],
                   "tracks": [{"node": "ghost", "property": "position", "keys": [{"frame": 0, "value": [1, 1]}]},
                              {"node": "x", "property": "position", "keys": [{"frame": 0, "value": [0, 0]},
                                                                             {"frame": 10, "value": [10, 0]}]},
                              {"node": "x", "property": "wobble", "keys": []}]}})");
    auto tree = eng::layout::load("partial.csb");
    scene->addChild(tree);
    auto t2 = eng::layout::loadTimeline("partial.csb");
    tree->runAction(t2);
    // Both messages are expected before play is called, so the bad tracks are reported by loading
    // or attaching the timeline and not first during playback.
    EXPECT_TRUE(logged("no node \"ghost\""));
    EXPECT_TRUE(logged("unknown property \"wobble\""));
    t2->play("go", false);
    tick(1.0f / 60, 10);
    EXPECT_FLOAT_EQ(tree->findDescendant("x")->position().x, 10.0f);
}

// A layout with a button and a looping animation, loaded from files and played headless through
// the engine's frame loop and input router.
TEST_F(ContentTest, LayoutWithButtonAndLoopingAnimationPlaysHeadless) {
    picture("misc/board.png", 100, 60);
    write("scenes/Board.csb.json", R"({
      "root": {"name": "BoardRoot", "size": [960, 640], "children": [
        {"type": "button", "name": "Board", "image": "board.png", "position": [480, 320]}]},
      "timeline": {"animations": [{"name": "Sway", "start": 0, "end": 40}],
                   "tracks": [{"node": "Board", "property": "rotation", "keys": [
                     {"frame": 0, "value": 0, "ease": "sineInOut"}, {"frame": 20, "value": 0},
                     {"frame": 10, "value": 5}, {"frame": 30, "value": -5}, {"frame": 40, "value": 0}]}]}})");
    // The layout and its picture lie in different folders but are named without them. Both search
    // paths must be added before load, or neither "Board.csb" nor "board.png" would be found by
    // its short name.
    engine_.files.appendSearchPath("misc");
    engine_.files.appendSearchPath("scenes");
    eng::NodePtr root = eng::layout::load("Board.csb");
    auto tl = eng::layout::loadTimeline("Board.csb");
    auto scene = runWith(root);
    root->runAction(tl);
    // The keys are listed as frames 0, 20, 10, 30, 40, so they have to be put in frame order
    // before use. Sorted, the rotation runs 0, 5, 0, -5, 0.
    ASSERT_TRUE(tl->play("Sway", true));

    auto* board = dynamic_cast<eng::Button*>(eng::layout::child(root.get(), "Board"));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->contentSize(), eng::Size(100, 60));
    std::vector<eng::TouchPhase> phases;
    // The vector is captured by reference, so it has to outlive every touch sent below.
    board->setTouchCallback([&](eng::Button* b, eng::TouchPhase p) {
        EXPECT_EQ(b, board);
        phases.push_back(p);
    });

    tick(1.0f / 30, 5);  // frame 10: the top of the sway
    EXPECT_FLOAT_EQ(board->rotation(), 5.0f);
    tick(1.0f / 30, 20);  // frame 50 = frame 10 of the second cycle
    EXPECT_FLOAT_EQ(board->rotation(), 5.0f);

    engine_.input->touchDown(1, {480, 320});
    engine_.input->touchMove(1, {490, 320});
    engine_.input->touchUp(1, {490, 320});
    // The second touch has its own id and starts off the button. It must add nothing, which is why
    // the whole list of phases is compared and not just its beginning.
    engine_.input->touchDown(2, {10, 10});  // outside the board
    engine_.input->touchUp(2, {10, 10});
    EXPECT_EQ(phases, (std::vector<eng::TouchPhase>{eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Ended}));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logs_.empty()) << logs_.front();
}
