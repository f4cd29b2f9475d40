// Touch dispatch order, claiming and swallowing, listeners bound to nodes, removal during
// dispatch, key and acceleration listeners, and input while the scene changes.
#include <gtest/gtest.h>

#include "input_fixture.h"

namespace {

using eng::Node;
using eng::Vec2;
using inputtest::Lines;
using inputtest::recorder;

using InputRouter = inputtest::Running;

// Each recorder gets false as its third argument, so it declines the touch. The search then goes
// on through the whole tree, and the journal shows the complete asking order.
TEST_F(InputRouter, SceneGraphListenersAreAskedFrontToBackInDrawOrder) {
    // Draw order: d (z -1 under a), a, c (same z as a, added later), b (z 1), e (child of b).
    auto a = child(layer, "a", 0);
    auto b = child(layer, "b", 1);
    auto c = child(layer, "c", 0);
    auto d = child(a.get(), "d", -1);
    auto e = child(b.get(), "e", 0);
    // Registered in an order unrelated to the drawing.
    for (const auto& n : {a, d, e, c, b}) input().addTouchListener(recorder(n->name(), &lines, false), n.get());

    // Asking order is the exact reverse of drawing. Node e is drawn last and is asked first; d
    // lies under its own parent a because of its negative z, so it comes after a.
    input().touchDown(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:e", "began:b", "began:c", "began:a", "began:d"}));

    // Changing a z-order changes the order at the next touch.
    lines.clear();
    // With d at 5 and a at 2, the layer draws c (0), b (1) with e on it, then a (2) with d on it.
    // Read backwards, that gives d, a, e, b, c.
    d->setLocalZ(5);
    a->setLocalZ(2);
    // A different finger id keeps this touch apart from finger 0, which was not lifted.
    input().touchDown(1, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:d", "began:a", "began:e", "began:b", "began:c"}));
}

// Three groups are asked in turn: negative priorities from the lowest up, then listeners bound to
// nodes, then zero and the positive priorities from the lowest up.
TEST_F(InputRouter, FixedPrioritiesSurroundTheSceneGraphListeners) {
    auto n = child(layer, "n");
    input().addTouchListenerWithPriority(recorder("p5", &lines, false), 5);
    input().addTouchListenerWithPriority(recorder("m1", &lines, false), -1);
    input().addTouchListener(recorder("graph", &lines, false), n.get());
    input().addTouchListenerWithPriority(recorder("m9", &lines, false), -9);
    // Same priority as p5 but registered later. Equal priorities keep their order of registration,
    // so p5b has to come out behind p5.
    input().addTouchListenerWithPriority(recorder("p5b", &lines, false), 5);
    input().addTouchListenerWithPriority(recorder("zero", &lines, false), 0);

    // Registration order was p5, m1, graph, m9, p5b, zero, so the expected list can't come from
    // registration order alone. Zero counts as a fixed priority and lands behind the node-bound
    // listener.
    input().touchDown(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:m9", "began:m1", "began:graph", "began:zero", "began:p5", "began:p5b"}));
}

// Claiming is the return value of onBegan and decides who hears the moves and the end. Swallowing
// matters only together with a claim: in the third case front swallows but declines, so back is
// still asked, and front hears nothing after its began.
TEST_F(InputRouter, ClaimingAndSwallowingDecideWhoHearsTheTouch) {
    struct Case {
        bool frontClaims, frontSwallows;
        Lines expected;
    } cases[] = {
        {true, true, {"began:front", "moved:front", "ended:front"}},
        {true, false, {"began:front", "began:back", "moved:front", "moved:back", "ended:front", "ended:back"}},
        {false, true, {"began:front", "began:back", "moved:back", "ended:back"}},
        {false, false, {"began:front", "began:back", "moved:back", "ended:back"}},
    };
    auto back = child(layer, "back", 0);
    auto front = child(layer, "front", 1);
    // Each case uses a finger id of its own, so that no state of an earlier touch can mix into the
    // next case.
    int id = 0;
    for (const auto& c : cases) {
        // Both listeners are registered anew for each case, since the flags under test are given
        // when the recorder is made. The two nodes stay the same throughout.
        input().removeAllListeners();
        // Back claims in every case, so if it is missing from an expected list, it was not asked
        // at all.
        input().addTouchListener(recorder("back", &lines, true, true), back.get());
        input().addTouchListener(recorder("front", &lines, c.frontClaims, c.frontSwallows), front.get());
        lines.clear();
        input().touchDown(id, {1, 1});
        input().touchMove(id, {2, 2});
        input().touchUp(id, {2, 2});
        EXPECT_EQ(lines, c.expected) << "front claims " << c.frontClaims << ", swallows " << c.frontSwallows;
        // Lifting the finger has to drop its claim, even when two listeners held the same touch.
        EXPECT_EQ(input().claimedTouchCount(), 0u);
        ++id;
    }
}

TEST_F(InputRouter, TouchCarriesItsStartPreviousAndCurrentPoints) {
    auto n = child(layer, "n");
    // Touches are stored by value, so each entry keeps the points as they were at its own event.
    std::vector<eng::Touch> seen;
    auto l = std::make_shared<eng::TouchListener>();
    l->onBegan = [&](const eng::Touch& t) { seen.push_back(t); return true; };
    l->onMoved = [&](const eng::Touch& t) { seen.push_back(t); };
    l->onEnded = [&](const eng::Touch& t) { seen.push_back(t); };
    input().addTouchListener(l, n.get());
    input().touchDown(3, {10, 20});
    input().touchMove(3, {15, 25});
    input().touchUp(3, {18, 30});
    // A move or up for a finger nobody claimed goes nowhere.
    input().touchMove(4, {1, 1});
    input().touchUp(4, {1, 1});
    // Three entries for finger 3 and none for finger 4, whose move and up came without a down
    // before them.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].id, 3);
    // The start stays at the point of the down through the whole touch, while previous is the
    // location of the event just before: the down at 10,20, a move to 15,25, then the up at 18,30.
    EXPECT_EQ(seen[2].start, (Vec2{10, 20}));
    EXPECT_EQ(seen[2].previous, (Vec2{15, 25}));
    EXPECT_EQ(seen[2].location, (Vec2{18, 30}));
}

// Claims are kept per finger id. Ending one finger must leave the other's claim alone, and a
// second down for an id still in use must not leave two claims behind.
TEST_F(InputRouter, TwoFingersAreTrackedApartAndASecondDownCancelsTheFirst) {
    auto n = child(layer, "n");
    input().addTouchListener(recorder("n", &lines, true, false), n.get());
    input().touchDown(1, {1, 1});
    input().touchDown(2, {5, 5});
    input().touchUp(1, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:n", "began:n", "ended:n"}));
    // Finger 1 has ended, so the one claim left is that of finger 2.
    EXPECT_EQ(input().claimedTouchCount(), 1u);
    lines.clear();
    input().touchDown(2, {6, 6});  // finger 2 is still down: its old touch ends first
    EXPECT_EQ(lines, (Lines{"cancelled:n", "began:n"}));
    lines.clear();
    // A cancel takes the place of the end: the claimer hears cancelled and no ended, and its claim
    // is dropped just as an up would drop it.
    input().touchCancel(2, {6, 6});
    EXPECT_EQ(lines, (Lines{"cancelled:n"}));
    EXPECT_EQ(input().claimedTouchCount(), 0u);
}

// A node-bound listener follows its node through three states: heard while the node is in the
// running scene, paused but still registered while it is outside, and dropped once the node is
// destroyed.
TEST_F(InputRouter, ListenersOfNodesOutsideTheRunningSceneArePausedAndGoWithTheirNode) {
    auto kept = child(layer, "kept");
    auto gone = child(layer, "gone");
    input().addTouchListener(recorder("kept", &lines, false), kept.get());
    input().addTouchListener(recorder("gone", &lines, false), gone.get());
    // A node in a scene that is not running.
    auto other = inputtest::sceneWithLayer("Other");
    auto elsewhere = child(other->mainLayer(), "elsewhere");
    // The raw pointer stays valid because the locals other and elsewhere hold the scene and its
    // node to the end of the test.
    input().addTouchListener(recorder("elsewhere", &lines, false), elsewhere.get());
    // The count covers paused listeners too, so the one in the scene that is not running is
    // included.
    EXPECT_EQ(input().listenerCount(), 3u);

    // The local pointer keeps the node alive after it leaves its parent, so its listener is paused
    // and not removed.
    kept->removeFromParent();
    input().touchDown(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:gone"})) << "a detached node and a node of another scene are paused";

    lines.clear();
    // Putting the node back into the running scene wakes its listener without a new registration.
    layer->addChild(kept, 9);
    gone->removeFromParent();
    gone.reset();  // the node is destroyed
    // Three listeners less the one of the destroyed node leaves kept and elsewhere.
    EXPECT_EQ(input().listenerCount(), 2u);
    input().touchDown(1, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:kept"}));
}

TEST_F(InputRouter, AClaimerWhoseNodeIsDestroyedMidTouchHearsNoMore) {
    auto n = child(layer, "n");
    input().addTouchListener(recorder("n", &lines), n.get());
    input().touchDown(0, {1, 1});
    n->removeFromParent();
    // The local pointer was the last owner once the node had left its parent, so this destroys a
    // node that still holds a claim on finger 0.
    n.reset();
    input().touchMove(0, {2, 2});
    input().touchUp(0, {2, 2});
    // The claimer gets no cancelled line either: its listener went with the node, and the later
    // move and up find nobody to deliver to.
    EXPECT_EQ(lines, (Lines{"began:n"}));
}

TEST_F(InputRouter, RemovingEveryListenerFromInsideDispatchIsSafeAndLaterListenersWork) {
    auto back = child(layer, "back", 0);
    auto front = child(layer, "front", 1);
    input().addTouchListener(recorder("back", &lines), back.get());
    auto purging = std::make_shared<eng::TouchListener>();
    // The callback empties the very list that is being walked, and then adds to it. The dispatch
    // must neither go on to listeners removed meanwhile nor pick up ones added meanwhile.
    purging->onBegan = [&](const eng::Touch&) {
        lines.push_back("purge");
        input().removeAllListeners();
        // Registered during dispatch: not asked about the touch under way.
        input().addTouchListener(recorder("late", &lines, false), front.get());
        // Declining would normally pass the touch on to back. Since back has just been removed,
        // the journal ends with the purge line.
        return false;
    };
    input().addTouchListener(purging, front.get());

    input().touchDown(0, {1, 1});
    input().touchUp(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"purge"}));
    // The one listener left is late, which was registered after the purge and so is not touched by
    // it.
    EXPECT_EQ(input().listenerCount(), 1u);

    lines.clear();
    input().touchDown(1, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:late"}));
}

// Both listeners claim the same finger without swallowing, and the first to hear the end removes
// them all. The second must then get neither ended nor cancelled.
TEST_F(InputRouter, PurgeInsideTouchEndedStopsTheOtherClaimersAndKeys) {
    auto a = child(layer, "a", 1);
    auto b = child(layer, "b", 0);
    auto l = recorder("a", &lines, true, false);
    l->onEnded = [&](const eng::Touch&) {
        lines.push_back("ended:a");
        input().removeAllListeners();
    };
    // Node a has the higher z, so it is asked first and also hears the end first. That puts its
    // purge ahead of b's turn.
    input().addTouchListener(l, a.get());
    input().addTouchListener(recorder("b", &lines, true, false), b.get());
    auto key = std::make_shared<eng::KeyListener>();
    key->onReleased = [&](int) { lines.push_back("key"); };
    input().addKeyListenerWithPriority(key, 3);

    input().touchDown(0, {1, 1});
    input().touchUp(0, {1, 1});
    // The purge covers every kind of listener, so the key released afterwards is heard by nobody.
    input().keyReleased(eng::keys::Back);
    EXPECT_EQ(lines, (Lines{"began:a", "began:b", "ended:a"}));
    EXPECT_EQ(input().listenerCount(), 0u);
}

TEST_F(InputRouter, AListenerCanRemoveItselfOrBeDisabled) {
    auto n = child(layer, "n", 1);
    auto m = child(layer, "m", 0);
    auto self = std::make_shared<eng::TouchListener>();
    // The lambda captures self by reference. Were the pointer captured by value, the listener
    // would own itself through its callback and would not be freed.
    self->onBegan = [&](const eng::Touch&) {
        lines.push_back("self");
        input().removeTouchListener(self.get());
        return true;  // a claim by a listener that just left counts for nothing
    };
    // A counted claim with this flag would keep the touch from m. That m is asked and hears the
    // end shows that the claim was discarded.
    self->swallows = true;
    input().addTouchListener(self, n.get());
    auto off = recorder("off", &lines);
    off->enabled = false;
    // At priority -1 this listener would be asked before the node-bound ones, so its absence from
    // the journal is due to the enabled flag and not to its place in the order.
    input().addTouchListenerWithPriority(off, -1);
    input().addTouchListener(recorder("m", &lines), m.get());

    input().touchDown(0, {1, 1});
    input().touchUp(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"self", "began:m", "ended:m"}));
}

// Four registrations are refused: a node without a shared owner, a null node, a null listener and
// a listener already registered. Each leaves a line in the log and the list unchanged.
TEST_F(InputRouter, BadRegistrationsAreRefusedWithoutHarm) {
    Node onStack;  // not owned by a shared pointer: cannot be watched
    auto n = child(layer, "n");
    const int before = engine.log.linesWritten();
    input().addTouchListener(recorder("stack", &lines), &onStack);
    input().addTouchListener(recorder("null", &lines), nullptr);
    input().addTouchListener(nullptr, n.get());
    auto twice = recorder("twice", &lines, false);
    input().addTouchListener(twice, n.get());
    input().addTouchListener(twice, n.get());
    EXPECT_EQ(input().listenerCount(), 1u);
    // The count is taken as a difference, because the engine may have logged before this point. At
    // least 4 leaves room for a refusal that writes more than one line.
    EXPECT_GE(engine.log.linesWritten() - before, 4);
    input().touchDown(0, {1, 1});
    // The listener registered twice answers once, which shows that the second registration did not
    // add a second entry.
    EXPECT_EQ(lines, (Lines{"began:twice"}));
}

TEST_F(InputRouter, KeyListenersHearEveryCodeInPriorityOrder) {
    auto n = child(layer, "n");
    // Builds a key listener that journals both directions. The name is captured by value because
    // the callbacks outlive the call that received it.
    auto record = [&](const std::string& name) {
        auto k = std::make_shared<eng::KeyListener>();
        k->onPressed = [this, name](int code) { lines.push_back("press:" + name + ":" + std::to_string(code)); };
        k->onReleased = [this, name](int code) { lines.push_back("release:" + name + ":" + std::to_string(code)); };
        return k;
    };
    input().addKeyListenerWithPriority(record("fixed"), 3);
    // Registered after the fixed one yet heard before it: the node-bound listener comes ahead of
    // priority 3, as with touches.
    input().addKeyListener(record("node"), n.get());
    input().keyPressed(eng::keys::Back);
    input().keyReleased(eng::keys::Back);
    input().keyReleased(eng::keys::Backspace);
    // Key callbacks return nothing, so there is no claiming, and both listeners hear every event.
    // A release is also delivered without a press before it, as code 7 shows.
    EXPECT_EQ(lines, (Lines{"press:node:6", "press:fixed:6", "release:node:6", "release:fixed:6", "release:node:7",
                            "release:fixed:7"}));
    // A paused node-bound key listener hears nothing; the fixed one still does.
    lines.clear();
    n->removeFromParent();
    input().keyReleased(42);
    EXPECT_EQ(lines, (Lines{"release:fixed:42"}));
}

TEST_F(InputRouter, AccelerationArrivesOnlyWithTheSwitchOn) {
    auto n = child(layer, "n");
    int samples = 0;
    auto l = std::make_shared<eng::AccelerationListener>();
    l->onAcceleration = [&](float, float, float, double) { ++samples; };
    input().addAccelerationListener(l, n.get());
    // This listener is here for the count alone: contact listeners are included in listenerCount
    // beside the other kinds.
    input().addContactListener(std::make_shared<eng::ContactListener>(eng::ContactListener{[] { return false; }}), n.get());
    EXPECT_EQ(input().listenerCount(), 2u);
    input().acceleration(0, 0, 1, 0);
    EXPECT_EQ(samples, 0);
    input().setAccelerometerEnabled(true);
    input().acceleration(0, 0, 1, 0);
    // One sample and not two: the sample sent while the switch was off was dropped and not kept
    // for later.
    EXPECT_EQ(samples, 1);
    frames(30);  // nothing produces samples by itself
    EXPECT_EQ(samples, 1);
}

// ---- input while the scene changes ----

TEST_F(InputRouter, NoInputReachesAnySceneDuringAFadeAndNewListenersWorkAfterIt) {
    auto oldNode = child(layer, "old");
    input().addTouchListener(recorder("old", &lines), oldNode.get());
    auto fixed = recorder("fixed", &lines, false);
    // Priority 1 places this listener behind the node-bound ones. It declines touches, but would
    // still write a began line if it were asked during the fade.
    input().addTouchListenerWithPriority(fixed, 1);
    int keysHeard = 0;
    auto key = std::make_shared<eng::KeyListener>();
    key->onReleased = [&](int) { ++keysHeard; };
    input().addKeyListenerWithPriority(key, 3);

    auto next = inputtest::sceneWithLayer("Next");
    auto newNode = child(next->mainLayer(), "new");
    // Registered while its scene is not yet running, so it is paused at first and has to wake by
    // itself once the scene takes over.
    input().addTouchListener(recorder("new", &lines), newNode.get());
    engine.scenes.replaceWithFade(next, 0.5f);

    // A fade of 0.5 s at 1/30 s a frame takes 15 frames, so after each of these 14 the fade must
    // still be under way.
    for (int f = 0; f < 14; ++f) {  // 15 frames of 1/30 s make the fade
        frames(1);
        ASSERT_TRUE(engine.scenes.inTransition());
        tap({1, 1});
        input().keyReleased(eng::keys::Back);
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(keysHeard, 0);

    frames(1);
    ASSERT_FALSE(engine.scenes.inTransition());
    tap({1, 1});
    input().keyReleased(eng::keys::Back);
    EXPECT_EQ(lines, (Lines{"began:new", "ended:new"})) << "the new scene's node swallows, the old one is gone";
    // The key listener survived the scene change, being bound to no node, and heard just the
    // release after the fade. The 14 earlier ones were dropped and not queued.
    EXPECT_EQ(keysHeard, 1);
}

TEST_F(InputRouter, ATouchClaimedBeforeAFadeIsCancelledOnceAndNeverEnds) {
    auto n = child(layer, "n");
    input().addTouchListener(recorder("n", &lines), n.get());
    // Claims without swallowing, so the node's listener can claim the same finger and both have to
    // be cancelled.
    auto fixed = recorder("fixed", &lines, true, false);
    input().addTouchListenerWithPriority(fixed, -1);
    input().touchDown(0, {1, 1});
    engine.scenes.replaceWithFade(inputtest::sceneWithLayer("Next"), 0.5f);
    frames(2);
    input().touchMove(0, {2, 2});
    input().touchMove(0, {3, 3});
    // Together with the 2 frames above this passes the 15 of the fade, so the up arrives in the
    // new scene with input open again. It still must not produce an ended line.
    frames(20);
    input().touchUp(0, {3, 3});
    // Cancels come in the order in which the touch was claimed, once for each claimer, although
    // two moves and an up follow.
    EXPECT_EQ(lines, (Lines{"began:fixed", "began:n", "cancelled:fixed", "cancelled:n"}));
}

TEST_F(InputRouter, ATouchWhoseListenerStartsAFadeIsCancelledAtOnce) {
    for (const bool onMove : {false, true}) {
        SCOPED_TRACE(onMove ? "fade from a move" : "fade from the down");
        // The pass before ended in the scene called Next, so each pass puts a fresh scene in place
        // and runs a frame before it starts.
        engine.scenes.replace(inputtest::sceneWithLayer("Main"));
        frames(1);
        lines.clear();
        // Two claimers that let the touch through: the first starts the fade.
        auto starter = recorder("starter", &lines, true, false);
        auto fade = [&] { engine.scenes.replaceWithFade(inputtest::sceneWithLayer("Next"), 0.5f); };
        if (onMove) {
            starter->onMoved = [&, fade](const eng::Touch&) {
                lines.push_back("moved:starter");
                fade();
            };
        } else {
            starter->onBegan = [&, fade](const eng::Touch&) {
                lines.push_back("began:starter");
                fade();
                return true;
            };
        }
        input().addTouchListenerWithPriority(starter, -2);
        input().addTouchListenerWithPriority(recorder("other", &lines, true, false), -1);
        input().touchDown(0, {1, 1});
        if (onMove) input().touchMove(0, {2, 2});
        // When the down starts the fade, the search for claimers is still completed: other is
        // asked and claims, and then both are cancelled.
        Lines expected = {"began:starter", "began:other"};
        // When a move starts the fade, other hears no move. Its next line is already the cancel.
        if (onMove) expected.push_back("moved:starter");
        expected.insert(expected.end(), {"cancelled:starter", "cancelled:other"});
        EXPECT_EQ(lines, expected) << "before any later event";
        frames(20);
        input().touchUp(0, {2, 2});
        EXPECT_EQ(lines, expected) << "and nothing after";
        // These listeners have fixed priorities and are bound to no scene, so they would stay on
        // into the next pass if they were not removed here.
        input().removeAllListeners();
    }
}

TEST_F(InputRouter, ATouchHeldThroughAWholeSceneChangeIsCancelledAtItsNextEvent) {
    // The fixed listener outlives the scene; its touch must not carry over into the new one.
    input().addTouchListenerWithPriority(recorder("fixed", &lines), 1);
    input().touchDown(0, {1, 1});
    // A change without a fade, and no input event falls between the replacement and the up below,
    // so the claim is still on record when the finger lifts.
    engine.scenes.replace(inputtest::sceneWithLayer("Next"));
    frames(1);
    // The claim belongs to the scene that has gone, so this up reaches the listener as a cancel
    // and no ended follows.
    input().touchUp(0, {1, 1});
    EXPECT_EQ(lines, (Lines{"began:fixed", "cancelled:fixed"}));
}

TEST_F(InputRouter, AButtonThatPurgesAndFadesOnReleaseLeavesTheOldSceneDeafAndReleased) {
    // The game's way to change scenes: purge, create the target (which registers), fade.
    std::weak_ptr<eng::Scene> oldScene = scene;
    auto button = child(layer, "button");
    auto l = recorder("button", &lines);
    std::shared_ptr<eng::Scene> next;
    // The order matters here: the purge comes first, so that it does not take away the listener
    // which the new scene registers right after it.
    l->onEnded = [&](const eng::Touch&) {
        lines.push_back("ended:button");
        input().removeAllListeners();
        next = inputtest::sceneWithLayer("Next");
        // The pointer returned by child is a temporary, but the node lives on because its parent
        // layer owns it.
        input().addTouchListener(recorder("new", &lines), child(next->mainLayer(), "new").get());
        engine.scenes.replaceWithFade(next, 0.5f);
    };
    input().addTouchListener(l, button.get());
    // The test gives up its own references to the scene and the button. From here on, only the
    // engine's hold decides how long the old scene lives, and the weak pointer can observe it.
    scene.reset();
    button.reset();

    tap({1, 1});
    EXPECT_EQ(lines, (Lines{"began:button", "ended:button"}));
    // One frame short of the 15 that the fade takes.
    frames(14);
    EXPECT_FALSE(oldScene.expired()) << "the old scene lives until the fade ends";
    frames(1);
    EXPECT_TRUE(oldScene.expired()) << "released at the end of the frame in which the fade ended";
    lines.clear();
    tap({1, 1});
    EXPECT_EQ(lines, (Lines{"began:new", "ended:new"}));
}

}  // namespace
