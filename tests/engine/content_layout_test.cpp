/*
 * Checks how JSON layout files become node trees, using small files written by the tests
 * themselves. Well-formed input is compared property by property. Damaged input must still give a
 * usable node, with the problem reported in the log, because callers use the result of load
 * without a null check. The log is cleared between steps so that a line can be tied to the load
 * that caused it.
 */
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/Layout.h"
#include "engine/core/Sprite.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ColorRect.h"
#include "engine/nodes/ScrollView.h"

using testing_content::ContentTest;

namespace {

// Covers the forms a value can take: "scale" as one number for both axes or as a pair, and
// children with and without "z". The scroll view's children belong to its inner area, 2000 wide
// behind a 960 wide window, and the offset of -300 shows it already scrolled to the left.
const char* kLandscape = R"({
  "root": {"name": "root", "size": [960, 640], "children": [
    {"type": "color", "name": "sky", "size": [960, 640], "color": [120, 190, 255], "z": -1},
    {"type": "scrollview", "name": "ScrollView", "size": [960, 640], "inner": [2000, 640],
     "direction": "horizontal", "offset": [-300, 0], "children": [
      {"type": "sprite", "name": "Horse1", "image": "horse.png", "position": [400, 150], "scale": 0.5, "z": 2},
      {"type": "button", "name": "Button1", "image": "board.png", "position": [200, 300],
       "anchor": [0, 0], "scale": [2, 1], "rotation": 10, "opacity": 128, "tag": 7}
    ]},
    {"type": "node", "name": "hidden", "visible": false, "position": [1, 2], "z": 3}
  ]}
})";

}  // namespace

class LayoutTest : public ContentTest {};

TEST_F(LayoutTest, BuildsTheNodeTreeWithItsProperties) {
    picture("horse.png", 200, 100);
    picture("board.png", 50, 40);
    write("Landscape.csb.json", kLandscape);
    eng::NodePtr root = eng::layout::load("Landscape.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "root");
    EXPECT_EQ(root->contentSize(), eng::Size(960, 640));
    // Fatal on failure, since the lines below index into the children.
    ASSERT_EQ(root->children().size(), 3u);
    EXPECT_EQ(root->children()[0]->name(), "sky");  // z -1 first
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(root->children()[0]->color(), (eng::Color3{120, 190, 255}));
    EXPECT_TRUE(dynamic_cast<eng::ColorRect*>(root->children()[0].get()));

    auto* sv = dynamic_cast<eng::ScrollView*>(root->findDescendant("ScrollView"));
    ASSERT_TRUE(sv);
    EXPECT_EQ(sv->innerSize(), eng::Size(2000, 640));
    EXPECT_EQ(sv->offset(), eng::Vec2(-300, 0));
    // Content sits in the scrolled container yet is found by name from the root.
    auto* horse = dynamic_cast<eng::Sprite*>(root->findDescendant("Horse1"));
    ASSERT_TRUE(horse);
    EXPECT_EQ(horse->parent(), sv->container());
    EXPECT_EQ(horse->pictureName(), "horse.png");
    EXPECT_EQ(horse->contentSize(), eng::Size(200, 100));
    EXPECT_FLOAT_EQ(horse->scale(), 0.5f);
    EXPECT_EQ(horse->localZ(), 2);

    // The path leaves out the scroll view's container, so callers write paths as the file nests
    // the nodes and need not know of the extra level.
    auto* board = dynamic_cast<eng::Button*>(root->findPath("ScrollView/Button1"));
    ASSERT_TRUE(board);
    EXPECT_EQ(board->position(), eng::Vec2(200, 300));
    EXPECT_EQ(board->anchor(), eng::Vec2(0, 0));
    EXPECT_FLOAT_EQ(board->scaleX(), 2);
    EXPECT_FLOAT_EQ(board->scaleY(), 1);
    EXPECT_FLOAT_EQ(board->rotation(), 10);
    // 128 is the raw value from the file on a scale up to 255, not a percentage.
    EXPECT_EQ(board->opacity(), 128);
    EXPECT_EQ(board->tag(), 7);
    EXPECT_FALSE(root->findDescendant("hidden")->visible());
    EXPECT_TRUE(logs_.empty());
}

TEST_F(LayoutTest, NamesMapToJsonFilesThroughTheSearchPaths) {
    // ".json" is appended to a layout name, while a name that already ends in it stays as it is.
    EXPECT_EQ(eng::layout::fileFor("exitMenu.csb"), "exitMenu.csb.json");
    EXPECT_EQ(eng::layout::fileFor("Armatures/black.csb"), "Armatures/black.csb.json");
    EXPECT_EQ(eng::layout::fileFor("plain.json"), "plain.json");

    write("Armatures/black.csb.json", R"({"root": {"name": "shade"}})");
    write("Armatures/deep.csb.json", R"({"root": {"name": "deep"}})");
    engine_.files.appendSearchPath("Armatures");
    // The folder in the name already leads to the file from the asset root, with no search path
    // needed.
    EXPECT_EQ(eng::layout::load("Armatures/black.csb")->name(), "shade");
    EXPECT_EQ(eng::layout::load("deep.csb")->name(), "deep");  // bare name through a search path
}

TEST_F(LayoutTest, BrokenFilesGiveAnEmptyNodeAndALogLine) {
    const char* cases[] = {
        "",                                   // empty
        "{ \"root\": ",                        // cut short
        "[1, 2, 3]",                           // not an object
        "{\"nodes\": []}",                     // no root
        "{\"root\": 5}",                       // root is no node
        "{\"root\": {\"children\": [1, 2]}}",  // children that are no nodes (root itself loads)
    };
    int i = 0;
    for (const char* text : cases) {
        // Each case gets its own file, bad0.csb to bad5.csb, so no result can come from an earlier
        // case.
        const std::string name = "bad" + std::to_string(i++) + ".csb";
        write(name + ".json", text);
        // Cleared per case, otherwise the line logged by the first one would satisfy the check for
        // the rest.
        logs_.clear();
        eng::NodePtr n = eng::layout::load(name);
        // A failed load gives an empty node rather than null, so a scene can add it and carry on.
        ASSERT_TRUE(n) << text;
        EXPECT_TRUE(n->children().empty()) << text;
        EXPECT_FALSE(logs_.empty()) << text;
        // A timeline from the same file plays nothing, and says so.
        auto tl = eng::layout::loadTimeline(name);
        ASSERT_TRUE(tl);
        // play reports an unknown animation by returning false, which lets a caller go on without
        // waiting for its end.
        EXPECT_FALSE(tl->play("anything", false));
    }
    logs_.clear();
    eng::NodePtr missing = eng::layout::load("nowhere.csb");
    ASSERT_TRUE(missing);
    // The log names the file actually searched for, with ".json", and not the name passed in.
    EXPECT_TRUE(logged("nowhere.csb.json"));
}

TEST_F(LayoutTest, BadFieldsAreLoggedAndTheRestLoads) {
    // Each node mixes faults with usable data. A wrong type or count, as in "left" or [1], leaves
    // the property at its default, while a number out of range is clamped. An unknown type still
    // produces a node. The 1e300 is valid JSON but too large for a float, where it would become
    // infinite and spoil every position computed from it.
    write("odd.csb.json", R"({"root": {"children": [
        {"name": "a", "position": "left", "scale": [1], "opacity": 900, "visible": 1, "type": "hexagon"},
        {"name": "b", "position": [5, 6], "color": [1, 2]},
        {"name": "deep", "children": [{"name": "c", "position": [1e300, -1e300]}]}
    ]}})");
    eng::NodePtr root = eng::layout::load("odd.csb");
    eng::Node* a = root->findDescendant("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->position(), eng::Vec2(0, 0));
    EXPECT_EQ(a->opacity(), 255);  // clamped from 900
    EXPECT_TRUE(a->visible());
    // The bad "color" of this node does not cost it its valid position.
    EXPECT_EQ(root->findDescendant("b")->position(), eng::Vec2(5, 6));
    EXPECT_TRUE(std::isfinite(root->findDescendant("c")->position().x));
    EXPECT_TRUE(logged("\"position\" must be a pair of numbers"));
    EXPECT_TRUE(logged("unknown node type \"hexagon\""));
    EXPECT_TRUE(logged("\"color\" must be three numbers"));

    logs_.clear();
    // child returns null for a name it cannot find and logs that name, so callers must still check
    // the pointer.
    EXPECT_EQ(eng::layout::child(root.get(), "zebra"), nullptr);
    EXPECT_TRUE(logged("zebra"));
}

TEST_F(LayoutTest, DeepNestingIsRefusedWithoutCrashing) {
    std::string text = "{\"root\": ";
    // Builds 200 nodes, each the only child of the one before, around an empty innermost node. The
    // loader has to stop at a depth limit instead of recursing until the stack runs out.
    for (int i = 0; i < 200; ++i) text += "{\"children\": [";
    text += "{}";
    for (int i = 0; i < 200; ++i) text += "]}";
    text += "}";
    write("deep.csb.json", text);
    eng::NodePtr root = eng::layout::load("deep.csb");
    // Going over the limit still returns a root, as with other damaged files.
    ASSERT_TRUE(root);
    EXPECT_TRUE(logged("nested too deeply"));
}
