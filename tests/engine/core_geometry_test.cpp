// Transforms, bounding boxes, point conversion and draw order of the scene tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_support.h"
#include "engine/core/Layer.h"
#include "engine/render/DrawList.h"

namespace {

using coretest::Journal;
using coretest::probe;
using eng::Node;
using eng::Rect;
using eng::Vec2;

// Compares the lower-left corner and the size within a thousandth, since rotated boxes come from
// sines and cosines in float and do not hit whole numbers exactly. The text in what appears in the
// failure message and tells which table row or step went wrong.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    constexpr float tol = 1e-3f;
    EXPECT_NEAR(actual.minX(), expected.minX(), tol) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), tol) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, tol) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, tol) << what;
}

// One row of the bounding box table: the settings given to the node and the box they must produce.
struct BoxCase {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY;
    float rotation;
    // When set, the position names the node's lower-left corner instead of its anchor point, yet
    // scale still works about the anchor. With a centre anchor and scale 2, the plain box from
    // (200, 300) to (300, 350) grows about its centre (250, 325) and so begins at (150, 275).
    bool ignoreAnchor;
    Rect expected;  // in the parent's coordinates
};

// A 100x50 node at (200, 300); boxes worked out by hand. Positive rotation is clockwise on a
// y-up screen, so a quarter turn takes the node's +x edge downwards.
TEST(CoreGeometry, BoundingBoxFollowsAnchorScaleAndRotation) {
    const float h = 70.710678f;  // half the diagonal extent of a 100x100 square turned 45 degrees
    // A clockwise quarter turn maps an offset (x, y) from the anchor to (y, -x). For the
    // bottom-left anchor the offsets 0..100 by 0..50 become 0..50 by -100..0, which puts the box
    // at (200, 200) with size 50 x 100. The mirrored row shows that a negative scale must still
    // give a positive width: x runs from -100 to 0, so the box starts at 100.
    const BoxCase cases[] = {
        {"bottom-left anchor", {0, 0}, 1, 1, 0, false, {200, 300, 100, 50}},
        {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, false, {150, 275, 100, 50}},
        {"top-right anchor", {1, 1}, 1, 1, 0, false, {100, 250, 100, 50}},
        {"centre, scale 2", {0.5f, 0.5f}, 2, 2, 0, false, {100, 250, 200, 100}},
        {"centre, scale 2 x 0.5", {0.5f, 0.5f}, 2, 0.5f, 0, false, {100, 287.5f, 200, 25}},
        {"bottom-left, mirrored", {0, 0}, -1, 1, 0, false, {100, 300, 100, 50}},
        {"bottom-left, 90 clockwise", {0, 0}, 1, 1, 90, false, {200, 200, 50, 100}},
        {"bottom-left, 90 anticlockwise", {0, 0}, 1, 1, -90, false, {150, 300, 50, 100}},
        {"centre, 90", {0.5f, 0.5f}, 1, 1, 90, false, {175, 250, 50, 100}},
        {"centre, 180", {0.5f, 0.5f}, 1, 1, 180, false, {150, 275, 100, 50}},
        // Scale applies in the node's own axes before the turn: the 200-wide edge ends up vertical.
        {"bottom-left, scale 2 x 1, 90", {0, 0}, 2, 1, 90, false, {200, 100, 50, 200}},
        {"anchor ignored for position", {0.5f, 0.5f}, 1, 1, 0, true, {200, 300, 100, 50}},
        {"anchor ignored, scale 2 about the centre", {0.5f, 0.5f}, 2, 2, 0, true, {150, 275, 200, 100}},
    };
    for (const auto& c : cases) {
        // Each row gets a new node, so no setting from an earlier row can affect a later one.
        auto n = Node::make();
        n->setContentSize({100, 50});
        n->setPosition(200, 300);
        n->setAnchor(c.anchor);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        n->setAnchorIgnoredForPosition(c.ignoreAnchor);
        expectRect(n->boundingBox(), c.expected, c.what);
    }

    // At 45 degrees the corners lie straight left, right, above and below the centre, 70.71 away.
    // The box has to take in all four: two opposite corners alone would give a box without width
    // or height.
    auto square = Node::make();
    square->setContentSize({100, 100});
    square->setAnchor({0.5f, 0.5f});
    square->setPosition(200, 300);
    square->setRotation(45);
    expectRect(square->boundingBox(), {200 - h, 300 - h, 2 * h, 2 * h}, "square, 45");
}

TEST(CoreGeometry, ClockwiseTurnMovesPointsAsOnScreen) {
    // No anchor is set, so the turn is about the node's lower-left corner, which sits at the
    // position. (100, 0) becomes (0, -100) and lands on (200, 200); (0, 50) becomes (50, 0) and
    // lands on (250, 300). Without a parent, world coordinates are those the position is given in.
    auto n = Node::make();
    n->setContentSize({100, 50});
    n->setPosition(200, 300);
    n->setRotation(90);
    // Right of the origin goes down, above the origin goes right.
    const Vec2 right = n->convertToWorld({100, 0});
    const Vec2 up = n->convertToWorld({0, 50});
    EXPECT_NEAR(right.x, 200, 1e-4);
    EXPECT_NEAR(right.y, 200, 1e-4);
    EXPECT_NEAR(up.x, 250, 1e-4);
    EXPECT_NEAR(up.y, 300, 1e-4);
}

TEST(CoreGeometry, ChangingGeometryAfterUseUpdatesTheBox) {
    // The box is read after each setter on purpose. If a transform computed for one read were kept
    // and not renewed by the next setter, the following check would see the old box. The changes
    // add up: with the centre anchor, size 20 x 40 and scale 0.5 give 10 x 20 around (50, 50),
    // hence the corner (45, 40).
    auto n = Node::make();
    n->setContentSize({10, 10});
    n->setPosition(50, 50);
    expectRect(n->boundingBox(), {50, 50, 10, 10}, "first");
    n->setAnchor({0.5f, 0.5f});
    expectRect(n->boundingBox(), {45, 45, 10, 10}, "after anchor");
    n->setContentSize({20, 40});
    expectRect(n->boundingBox(), {40, 30, 20, 40}, "after size");
    n->setScale(0.5f);
    expectRect(n->boundingBox(), {45, 40, 10, 20}, "after scale");
    n->setPosition(0, 0);
    expectRect(n->boundingBox(), {-5, -10, 10, 20}, "after position");
}

TEST(CoreGeometry, WorldBoxComposesTheParentChain) {
    auto parent = Node::make();
    parent->setContentSize({10, 10});
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto child = Node::make();
    child->setContentSize({5, 5});
    child->setPosition(10, 20);
    parent->addChild(child);

    expectRect(child->boundingBox(), {10, 20, 5, 5}, "child in parent");
    // The parent's scale applies to the child's position as well as its size: 100 + 2 * 10 = 120,
    // 100 + 2 * 20 = 140, and 5 becomes 10.
    expectRect(child->worldBoundingBox(), {120, 140, 10, 10}, "scaled parent");

    // A quarter turn of the parent about its origin: (x, y) -> (y, -x).
    parent->setRotation(90);
    // After scaling, the child spans 20..30 by 40..50 from the parent's origin. The turn makes
    // that 40..50 by -30..-20, and adding (100, 100) gives the corner (140, 70).
    expectRect(child->worldBoundingBox(), {140, 70, 10, 10}, "scaled and turned parent");

    // Moving the grandparent moves the box; the child's own box is unchanged.
    auto root = Node::make();
    root->setPosition(-40, 30);
    // The parent is attached only after the child's world box has been read, so a new ancestor
    // must also take effect on nodes further down the tree.
    root->addChild(parent);
    expectRect(child->worldBoundingBox(), {100, 100, 10, 10}, "moved grandparent");
    expectRect(child->boundingBox(), {10, 20, 5, 5}, "child box unchanged");
}

TEST(CoreGeometry, ConvertToWorldAndBackRoundTrips) {
    auto root = Node::make();
    root->setPosition(13, -7);
    root->setRotation(-30);
    auto mid = Node::make();
    mid->setContentSize({80, 30});
    mid->setAnchor({0.25f, 0.75f});
    mid->setPosition(100, 50);
    // Unequal scales with one negative make the conversion more than a turn and a shift, so an
    // inverse that assumed equal or positive scales would fail here. No scale in the chain is
    // zero, as such a transform could not be undone.
    mid->setScale(1.5f, -0.75f);
    mid->setRotation(200);
    auto leaf = Node::make();
    leaf->setContentSize({10, 10});
    leaf->setAnchor({0.5f, 0.5f});
    leaf->setPosition(-20, 40);
    leaf->setRotation(33);
    leaf->setScale(3);
    root->addChild(mid);
    mid->addChild(leaf);

    // Points far outside the leaf's 10 x 10 area are included because conversion does not depend
    // on a point being inside the node. Large values lose more digits in float, hence the wider
    // tolerance of 2e-3.
    const Vec2 points[] = {{0, 0}, {10, 10}, {-123.5f, 456.25f}, {960, 640}};
    for (const Vec2 p : points) {
        const Vec2 back = leaf->convertToNode(leaf->convertToWorld(p));
        EXPECT_NEAR(back.x, p.x, 2e-3) << p.x << "," << p.y;
        EXPECT_NEAR(back.y, p.y, 2e-3) << p.x << "," << p.y;
        const Vec2 there = mid->convertToWorld(mid->convertToNode(p));
        EXPECT_NEAR(there.x, p.x, 2e-3);
        EXPECT_NEAR(there.y, p.y, 2e-3);
    }
    // The node's own centre lands on its position in its parent.
    const Vec2 centre = leaf->convertToWorld({5, 5});
    const Vec2 expected = mid->convertToWorld({-20, 40});
    EXPECT_NEAR(centre.x, expected.x, 1e-3);
    EXPECT_NEAR(centre.y, expected.y, 1e-3);
}

TEST(CoreGeometry, LayersAndScenesPutTheirBottomLeftCornerAtTheirPosition) {
    // Declared first, the engine is destroyed last and so outlives the layer and the scene.
    eng::Engine engine;
    auto layer = Node::make<eng::Layer>();
    ASSERT_TRUE(layer->init());
    EXPECT_EQ(layer->contentSize(), eng::Size(960, 640));
    layer->setPosition(30, 40);
    expectRect(layer->boundingBox(), {30, 40, 960, 640}, "layer");
    const Vec2 corner = layer->convertToWorld({0, 0});
    EXPECT_NEAR(corner.x, 30, 1e-4);
    EXPECT_NEAR(corner.y, 40, 1e-4);

    auto scene = eng::Scene::create();
    expectRect(scene->boundingBox(), {0, 0, 960, 640}, "scene");
    scene->addChild(layer);
    // A child of the layer at (10, 10) is at (40, 50) in the scene.
    auto child = Node::make();
    child->setPosition(10, 10);
    layer->addChild(child);
    const Vec2 w = child->convertToWorld({0, 0});
    EXPECT_NEAR(w.x, 40, 1e-4);
    EXPECT_NEAR(w.y, 50, 1e-4);
    // The layer is the scene's only direct child here; the plain node added later belongs to the
    // layer.
    EXPECT_EQ(scene->mainLayer(), layer.get());
}

TEST(CoreGeometry, RectEdgesCountAsInside) {
    // The numbers are x, y, width and height, so the far corner is (40, 60), the point tested
    // below as still inside.
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.contains({10, 20}));
    EXPECT_TRUE(r.contains({40, 60}));
    EXPECT_FALSE(r.contains({40.01f, 60}));
    EXPECT_FALSE(r.contains({9.99f, 30}));
    EXPECT_TRUE(r.intersects({40, 60, 5, 5}));  // touching corners
    EXPECT_FALSE(r.intersects({40.5f, 20, 5, 5}));
    EXPECT_TRUE(r.intersects({15, 25, 1, 1}));  // inside
    // None of the larger rectangle's corners lies in r, so testing those corners would miss the
    // overlap; the ranges on both axes have to be compared.
    EXPECT_TRUE(Rect(0, 0, 100, 100).intersects(r));  // around
}

// ---- draw order ----

std::vector<std::string> drawOrder(Node& root, Journal& journal) {
    // Probes add their lines to a journal shared by the whole tree, so it is emptied first and the
    // result holds just one pass.
    journal.clear();
    eng::DrawList list;
    // Starts at the root with no transform and a default state, so what a probe records comes from
    // the tree alone.
    root.visit(list, eng::Affine::identity(), eng::DrawState{});
    return journal.lines;
}

TEST(CoreDrawOrder, TiesKeepInsertionOrderAndNegativeZGoesBehindTheParent) {
    Journal j;
    auto parent = probe("P", &j);
    parent->addChild(probe("a", &j), 0);
    parent->addChild(probe("b", &j), 0);
    parent->addChild(probe("c", &j), -1);
    parent->addChild(probe("d", &j), 1);
    parent->addChild(probe("e", &j), 0);
    parent->addChild(probe("f", &j), -1);
    EXPECT_EQ(drawOrder(*parent, j),
              (std::vector<std::string>{"draw:c", "draw:f", "draw:P", "draw:a", "draw:b", "draw:e", "draw:d"}));
    // The list of children itself is in drawing order after the pass, with the parent left out:
    // first by z, then by the order of adding. "c" and "f" moved to the front but kept their order
    // between themselves.
    std::vector<std::string> names;
    for (const auto& c : parent->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "f", "a", "b", "e", "d"}));
}

TEST(CoreDrawOrder, SetLocalZResortsAndJoinsTheEndOfItsNewPeers) {
    Journal j;
    auto parent = probe("P", &j);
    auto a = probe("a", &j), b = probe("b", &j), c = probe("c", &j);
    parent->addChild(a, 0);
    parent->addChild(b, 0);
    parent->addChild(c, 0);
    EXPECT_EQ(drawOrder(*parent, j), (std::vector<std::string>{"draw:P", "draw:a", "draw:b", "draw:c"}));

    // The earlier pass has already put the children in order, so changing z must cause them to be
    // sorted again before the next one.
    b->setLocalZ(-2);
    EXPECT_EQ(drawOrder(*parent, j), (std::vector<std::string>{"draw:b", "draw:P", "draw:a", "draw:c"}));
    EXPECT_EQ(b->localZ(), -2);

    // Back to z 0: it now counts as the newest of the z-0 children.
    b->setLocalZ(0);
    EXPECT_EQ(drawOrder(*parent, j), (std::vector<std::string>{"draw:P", "draw:a", "draw:c", "draw:b"}));

    a->setLocalZ(5);
    EXPECT_EQ(drawOrder(*parent, j), (std::vector<std::string>{"draw:P", "draw:c", "draw:b", "draw:a"}));
}

TEST(CoreDrawOrder, HiddenSubtreesAreSkippedAndNestingKeepsOrder) {
    Journal j;
    auto root = probe("R", &j);
    auto a = probe("a", &j);
    auto a1 = probe("a1", &j);
    auto a0 = probe("a0", &j);
    a->addChild(a1, 1);
    a->addChild(a0, -1);
    root->addChild(a, 0);
    root->addChild(probe("b", &j), -3);
    // z is compared only among siblings: "a0" has -1 and goes behind its parent "a", yet still
    // comes after "R". The whole subtree of "a" is drawn as one block at the place of "a".
    EXPECT_EQ(drawOrder(*root, j), (std::vector<std::string>{"draw:b", "draw:R", "draw:a0", "draw:a", "draw:a1"}));
    // Hiding "a" drops "a0" too, although a child with negative z would be drawn before its
    // parent, so visibility has to be checked before any child is visited.
    a->setVisible(false);
    EXPECT_EQ(drawOrder(*root, j), (std::vector<std::string>{"draw:b", "draw:R"}));
}

TEST(CoreDrawOrder, OpacityAndTintCascadeOnlyWhenAsked) {
    Journal j;
    auto parent = probe("P", &j);
    auto child = probe("c", &j);
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    child->setOpacity(255);
    // The returned order is not needed; the pass is run so that each probe stores the state it was
    // drawn with in lastState.
    drawOrder(*parent, j);
    EXPECT_EQ(parent->lastState.opacity, 128);
    EXPECT_EQ(child->lastState.opacity, 255);
    EXPECT_EQ(child->lastState.color, eng::Color3::white());

    // The switches are on the parent, which decides whether its values reach its children. Opacity
    // is then multiplied in whole numbers, 128 * 128 / 255 = 64 with the fraction dropped, and
    // white tinted by red gives red.
    parent->setCascadesOpacity(true);
    parent->setCascadesColor(true);
    child->setOpacity(128);
    drawOrder(*parent, j);
    EXPECT_EQ(child->lastState.opacity, 128 * 128 / 255);
    EXPECT_EQ(child->lastState.color, (eng::Color3{255, 0, 0}));
}

TEST(CoreTree, LookupByNamePathAndTag) {
    auto root = Node::make();
    auto panel = Node::make();
    auto button = Node::make();
    auto label = Node::make();
    root->addChild(panel, 0, "panel");
    panel->addChild(button, 0, "button");
    button->addChild(label, 0, "label");
    // The third argument may be a name or a number; a number sets the tag.
    root->addChild(Node::make(), 0, 7);

    EXPECT_EQ(root->childByName("panel"), panel.get());
    // childByName looks at direct children only, so "button", one level further down, is not found
    // from the root, whereas findDescendant reaches "label" three levels down.
    EXPECT_EQ(root->childByName("button"), nullptr);
    EXPECT_EQ(root->findDescendant("label"), label.get());
    EXPECT_EQ(root->findPath("panel/button/label"), label.get());
    // "panel/label" leaves out the button between them and still matches, so a step of a path may
    // skip levels. An empty path finds nothing rather than the root itself.
    EXPECT_EQ(root->findPath("panel/label"), label.get());
    EXPECT_EQ(root->findPath("panel/nothing"), nullptr);
    EXPECT_EQ(root->findPath(""), nullptr);
    ASSERT_NE(root->childByTag(7), nullptr);
    EXPECT_EQ(root->childByTag(7)->tag(), 7);

    // Adding a node that has a parent moves it.
    root->addChild(label);
    EXPECT_EQ(label->parent(), root.get());
    EXPECT_TRUE(button->children().empty());
    // A node cannot become its own child.
    root->addChild(root);
    EXPECT_EQ(root->parent(), nullptr);
}

}  // namespace
