// The headless script driver: every command, every query, comparisons, exit statuses, the
// time limit, the end of the application, the trace file and the screenshot hook.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/actions/Composite.h"
#include "engine/actions/Transform.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Menu.h"
#include "input_fixture.h"

namespace {

using eng::ScriptRunner;
using inputtest::Lines;
using inputtest::picture;

// Each test hands a script to run() and then reads what came of it: the status, the failure text,
// the two output streams, and the journal into which the button and the layer's listener write.
// The button lies in front, so a tap on it leaves only "play" and not a touch on the layer.
class Script : public inputtest::Running {
protected:
    Script() {
        // A 100 x 50 button "play" at (408, 211) in a menu, and a sprite "star" with a
        // running action, below a node "box".
        play = eng::MenuImageItem::create(picture("play.png", 100, 50), picture("play-down.png", 100, 50),
                                          [this](eng::MenuItem*) { lines.push_back("play"); });
        play->setPosition(408, 211);
        auto menu = eng::Menu::create({play});
        layer->addChild(menu, 4, "menu");
        play->setName("play");
        box = child(layer, "box", 2);
        star = picture("star.png", 20, 20);
        star->setPosition(10, 20);
        // Rotation, scale, opacity and z are all given values of their own, so a query that read
        // the wrong property would show up.
        star->setRotation(30);
        star->setScale(0.75f);
        star->setOpacity(128);
        box->addChild(star, 7, "star");
        // The action never finishes, so the count of running actions stays 1. It also turns the
        // star by 3 degrees in each frame of 1/30 s: a test that expects a rotation of 30 must
        // read it before any frame has run. The centre stays put, as the star turns around it.
        star->runAction(std::make_shared<eng::RepeatForever>(std::make_shared<eng::RotateBy>(1.0, 90.0f)));
        // The layer's own touches, as touch:KIND:X,Y.
        auto l = std::make_shared<eng::TouchListener>();
        l->swallows = true;
        // Coordinates are rounded to whole units, halves away from zero, so 12.5 is written as 13.
        auto note = [this](const char* kind, const eng::Touch& t) {
            lines.push_back(std::string(kind) + ":" + std::to_string(std::lround(t.location.x)) + "," +
                            std::to_string(std::lround(t.location.y)));
        };
        // The lambdas copy note because it is a local of the constructor, while the listener goes
        // on being called after the constructor has returned.
        l->onBegan = [=](const eng::Touch& t) { note("down", t); return true; };
        l->onMoved = [=](const eng::Touch& t) { note("move", t); };
        l->onEnded = [=](const eng::Touch& t) { note("up", t); };
        l->onCancelled = [=](const eng::Touch& t) { note("cancel", t); };
        input().addTouchListener(l, layer);
    }
    // The streams are emptied for each run, but the engine and the journal are not: a second run
    // in the same test goes on from the frame count, the virtual time and the lines of the first.
    // The failure text is copied out because the runner is gone once this returns.
    int run(const std::string& text) {
        out.str("");
        err.str("");
        ScriptRunner r(engine, text, "t.script");
        r.setOutput(&out);
        r.setErrors(&err);
        if (configure) configure(r);
        const int status = r.run();
        failure = r.failure();
        return status;
    }

    std::shared_ptr<eng::MenuImageItem> play;
    std::shared_ptr<eng::Node> box;
    std::shared_ptr<eng::Sprite> star;
    std::ostringstream out, err;
    std::string failure;
    // Called just before the run, to set limits, hooks, queries or the trace. It stays in place
    // for later runs of the same test until it is replaced.
    std::function<void(ScriptRunner&)> configure;
};

// With a frame of 1/30 s, 0.5 s are 15 frames, and 3 more make 18. A wait of 0 takes none, while
// 0.01 s is rounded up to one whole frame and gives 19.
TEST_F(Script, WaitAndFramesAdvanceVirtualTimeByTheFrameInterval) {
    EXPECT_EQ(run("wait 0.5\nexpect time ~= 0.5 0.0001\nexpect frame == 15\n"
                  "frames 3\nexpect frame == 18\nwait 0\nexpect frame == 18\n"
                  "wait 0.01  # less than a frame still takes one\nexpect frame == 19\n"),
              ScriptRunner::Passed)
        << failure;
}

// Single down, move, up and cancel commands take no time, so they all fall into the same instant.
// Only the tap lets a frame pass between its down and its up, which gives the count of 1.
TEST_F(Script, TouchCommandsReachTheListenersInOrder) {
    EXPECT_EQ(run("down 10 20\nmove 30 40\nup 30 40\ndown 1 2\ncancel 1 2\ntap 5 6\n"), 0) << failure;
    EXPECT_EQ(lines, (Lines{"down:10,20", "move:30,40", "up:30,40", "down:1,2", "cancel:1,2", "down:5,6", "up:5,6"}));
    EXPECT_EQ(engine.scenes.frameCount(), 1u) << "a tap lasts one frame";
}

// Each of the 4 steps covers 25 by 12.5 units, written rounded: 12.5 as 13 and 37.5 as 38. The
// finger lifts in the frame of the last move, so the whole drag takes 4 frames and not 5.
TEST_F(Script, DragMovesOncePerFrameInEvenSteps) {
    EXPECT_EQ(run("drag 0 0 100 50 4\n"), 0) << failure;
    EXPECT_EQ(lines, (Lines{"down:0,0", "move:25,13", "move:50,25", "move:75,38", "move:100,50", "up:100,50"}));
    EXPECT_EQ(engine.scenes.frameCount(), 4u);
}

// A node can be given by its name alone or by a path through its parent, and mixed with plain
// coordinates in one command. The tap on the button goes to the menu and so appears as "play"
// without any coordinates.
TEST_F(Script, NodePointsAreTheCentresOfTheirBoxesInSceneCoordinates) {
    box->setPosition(100, 200);
    // star: 20 x 20 scaled 0.75 and turned 30 degrees around (10, 20) in box, so its centre
    // is at (110, 220) in the scene.
    EXPECT_EQ(run("tap @play\ntap @box/star\ndrag @star 0 0 1\n"), 0) << failure;
    EXPECT_EQ(lines, (Lines{"play", "down:110,220", "up:110,220", "down:110,220", "move:0,0", "up:0,0"}));
}

TEST_F(Script, NodeQueriesReadTheNodesProperties) {
    struct Case {
        std::string query, expected;
    } cases[] = {
        {"node @star x", "10"},
        {"node @box/star y", "20"},
        {"node star rotation", "30"},
        {"node @star scale", "0.75"},
        {"node @star opacity", "128"},
        {"node @star z", "7"},
        {"node @star image", "star.png"},
        {"node @star actions", "1"},
        {"node @star visible", "true"},
        {"node @star exists", "true"},
        {"node @nothing exists", "false"},
        {"node @nothing x", "(no node nothing)"},
        {"node @play image", "play.png"},
        {"node @play enabled", "true"},
        {"node @play selected", "false"},
        {"node @box image", ""},
        {"node @box enabled", "(not a menu item)"},
        {"scene", "Main"},
        {"time", "0"},
        {"ended", "false"},
        {"transition", "false"},
        {"listeners", "2"},
    };
    // The runner is given an empty script and never run; its queries are asked directly. As no
    // frame passes, time is still 0 and the star's rotation still 30.
    ScriptRunner r(engine, "");
    for (const auto& c : cases) {
        std::string error;
        const auto v = r.query(c.query, error);
        // A missing node or a node of the wrong kind still gives an answer, in words; no value at
        // all would mean that the query itself was malformed. The assert has to come before the
        // value is read.
        ASSERT_TRUE(v) << c.query << ": " << error;
        EXPECT_EQ(*v, c.expected) << c.query;
    }
}

// Both sides are compared as numbers where they can be, so 10 equals 10.0. With ~= the last number
// is the tolerance and is inclusive: 10.5 is within 0.5 of 10, and 10.6 is not. An answer in
// words, such as that for a missing node, fails an ordering with status 1 instead of making the
// script invalid.
TEST_F(Script, ComparisonsPassAndFailAsWritten) {
    struct Case {
        std::string line;
        int status;
    } cases[] = {
        {"expect scene == Main", 0},
        {"expect scene != Main", 1},
        {"expect scene == \"Main\"", 0},
        {"expect node @star x == 10", 0},
        {"expect node @star x == 10.0", 0},  // numbers compare as numbers
        {"expect node @star x != 10.5", 0},
        {"expect node @star x < 10.5", 0},
        {"expect node @star x < 10", 1},
        {"expect node @star x > 9.9", 0},
        {"expect node @star x > 10", 1},
        {"expect node @star x ~= 10.4 0.5", 0},
        {"expect node @star x ~= 10.6 0.5", 1},
        {"expect node @star x ~= 10.5 0.5", 0},  // the tolerance itself is within
        {"expect node @star x ~= 9.5 0.5", 0},
        {"expect node @star x ~= 10 0", 0},
        {"expect node @star x ~= 10.0005", 0},  // default tolerance 0.001
        {"expect node @star x ~= 10.01", 1},
        {"expect node @nothing x < 3", 1},      // no node: not a number
        {"expect node @star image == star.png", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), c.status) << c.line << "\n" << err.str();
}

TEST_F(Script, AFailedExpectStopsTheRunWithItsLineQueryAndActualValue) {
    EXPECT_EQ(run("# comment\n\nexpect scene == Main\nexpect node @star rotation ~= 90 0.5\ntap 1 1\n"), 1);
    EXPECT_NE(failure.find("t.script:4:"), std::string::npos) << failure;
    EXPECT_NE(failure.find("node @star rotation"), std::string::npos) << failure;
    EXPECT_NE(failure.find("actual: 30"), std::string::npos) << failure;
    EXPECT_TRUE(lines.empty()) << "nothing after the failure runs";
}

TEST_F(Script, ScriptsThatCannotBeParsedExitWithTwoBeforeAnythingRuns) {
    const std::string bad[] = {
        "jump 1 2",
        "wait",
        "wait -1",
        "wait soon",
        "wait 1e9",
        "frames 1.5",
        "tap 1",
        "tap 1 2 3",
        "tap @",
        "drag 0 0 10 10",
        "drag 0 0 10 10 0",
        "key",
        "key enter",
        "print",
        "print weather",
        "print node @star",
        "print node @star colour",
        "expect scene Main",
        "expect scene ==",
        "expect node @star x < ten",
        "expect node @star x ~= 1 -2",
        "expect scene == Main extra",
        "screenshot",
        "steer 1",
        "steer 1 2 wheel",
        "steer @star stick 3",
        "hold pad-x",
        "stick 2 0",
        "tap \"1 2",
    };
    for (const auto& line : bad) {
        // Cleared for each row, so that a tap which did run is blamed on the right line.
        lines.clear();
        EXPECT_EQ(run("tap 5 5\n" + line + "\n"), ScriptRunner::BadScript) << line;
        EXPECT_NE(failure.find("t.script:2:"), std::string::npos) << line << ": " << failure;
        EXPECT_TRUE(lines.empty()) << line << ": the tap on line 1 must not run";
    }
}

// Shared openings: an included file's commands run in its place (its own includes resolve from
// its folder); a failure inside it names the include line; a bad include stops the parse with the
// included file's own name and line.
TEST_F(Script, IncludedFilesRunInPlaceAndReportTheirOwnParseErrors) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("horsecare_include_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "openings");
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a script includes it.
    auto write = [&](const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; };
    write("openings/taps.script", "tap 1 2\ninclude more.script\n");
    write("openings/more.script", "# nested\ntap 3 4\nexpect frame == 99\n");
    write("openings/broken.script", "\nwait soon\n");
    write("openings/loop.script", "include loop.script\n");
    // The path passed here need not exist, as the text is given directly. It supplies the folder
    // that includes resolve from and the name that failures carry.
    auto runMain = [&](const std::string& text) {
        ScriptRunner r(engine, text, (dir / "main.script").string());
        r.setOutput(&out);
        r.setErrors(&err);
        const int status = r.run();
        failure = r.failure();
        return status;
    };

    EXPECT_EQ(runMain("tap 9 9\ninclude openings/taps.script\n"), ScriptRunner::Failed);
    EXPECT_EQ(lines, (Lines{"down:9,9", "up:9,9", "down:1,2", "up:1,2", "down:3,4", "up:3,4"}));
    EXPECT_NE(failure.find("main.script:2: expect failed: frame == 99"), std::string::npos) << failure;

    // Unlike a failed expect, a parse error inside an included file is reported with that file's
    // name and line. The file that includes itself is stopped by a limit on depth. One that cannot
    // be read is blamed on the line that asked for it.
    const std::pair<std::string, std::string> bad[] = {
        {"include openings/broken.script", "broken.script:2: wait needs"},
        {"include openings/missing.script", "main.script:2: cannot read"},
        {"include", "main.script:2: include needs one file"},
        {"include openings/loop.script", "loop.script:1: includes nested too deeply"},
    };
    for (const auto& [line, message] : bad) {
        lines.clear();
        EXPECT_EQ(runMain("tap 5 5\n" + line + "\n"), ScriptRunner::BadScript) << line;
        EXPECT_NE(failure.find(message), std::string::npos) << line << ": " << failure;
        EXPECT_TRUE(lines.empty()) << line;
    }
    std::filesystem::remove_all(dir);
}

// A script cannot make a run take unbounded memory or time: a file over the size limit and an
// include fan-out over the line limit are script errors, quoted lines are cut short, and a
// trace that cannot be written fails the run.
TEST_F(Script, ScriptsHaveLimitsAndShortMessages) {
    const auto dir = std::filesystem::temp_directory_path() / ("horsecare_limits_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; };
    std::string fan;
    // Ten includes of a file of ten lines. "frames 0" takes no time, so only the number of lines
    // matters.
    for (int i = 0; i < 10; ++i) fan += "include 2.script\n";
    write("1.script", fan);
    std::string leaf;
    for (int i = 0; i < 10; ++i) leaf += "frames 0\n";
    write("2.script", leaf);
    auto runMain = [&](const std::string& text, std::size_t lineLimit) {
        ScriptRunner r(engine, text, (dir / "main.script").string());
        r.setOutput(&out);
        r.setErrors(&err);
        r.setLineLimit(lineLimit);
        const int status = r.run();
        failure = r.failure();
        return status;
    };
    // The include lines count as well, and a file counts again each time it is included: 1 + 10 +
    // 10 * 10 = 121. Including it twice gives 2 + 2 * 110 = 222, over the limit of 200.
    EXPECT_EQ(runMain("include 1.script\n", 200), ScriptRunner::Passed) << failure;  // 121 lines
    EXPECT_EQ(runMain("include 1.script\ninclude 1.script\n", 200), ScriptRunner::BadScript);
    EXPECT_NE(failure.find("pass 200 lines"), std::string::npos) << failure;

    // A long line is quoted once, cut to a short prefix.
    const std::string longWord(200000, 'x');
    for (const std::string& line : {longWord, "wait " + longWord, "tap @" + longWord}) {
        err.str("");
        // Only "not passed" is asked, because the three differ: the first two cannot be parsed,
        // while the tap is well formed and fails only when its node is looked up.
        EXPECT_NE(runMain(line + "\n", ScriptRunner::kMaxScriptLines), ScriptRunner::Passed);
        EXPECT_LT(failure.size(), 1200u) << failure.substr(0, 200);
        EXPECT_LT(err.str().size(), 1200u);
    }

    // A file that claims more than the limit is not read at all (sparse: no disk is used).
    const auto big = dir / "big.script";
    write("big.script", "");
    // Extends the empty file to one byte past the limit without writing any content. Reading it
    // directly and including it must both be refused.
    std::filesystem::resize_file(big, ScriptRunner::kMaxScriptBytes + 1);
    std::string why;
    EXPECT_FALSE(ScriptRunner::readFile(big, &why));
    EXPECT_NE(why.find("more than"), std::string::npos) << why;
    EXPECT_EQ(runMain("include big.script\n", ScriptRunner::kMaxScriptLines), ScriptRunner::BadScript);
    std::filesystem::remove_all(dir);

    // On Linux this device can be opened, but every write to it fails as if the disk were full. So
    // writeTraceTo succeeds and the trouble appears only later; the script itself would have
    // passed. Where the device does not exist the check is left out.
    if (std::filesystem::exists("/dev/full")) {
        configure = [&](ScriptRunner& r) { ASSERT_TRUE(r.writeTraceTo("/dev/full")); };
        EXPECT_EQ(run("wait 0.1\ntap @play\n"), ScriptRunner::Failed);
        EXPECT_NE(failure.find("cannot write the trace file /dev/full"), std::string::npos) << failure;
        EXPECT_EQ(run("wait 0.1\nexpect frame == 99\n"), ScriptRunner::Failed);
        EXPECT_NE(failure.find("expect failed"), std::string::npos) << "the first failure is the one reported";
    }
}

// Two names may stand for one code, as back and escape do with 6, and a plain number is passed on
// as it is. The listener records releases, so each command has to let go of the key as well as
// press it.
TEST_F(Script, KeysAreDeliveredByNameOrCode) {
    std::vector<int> codes;
    auto k = std::make_shared<eng::KeyListener>();
    k->onReleased = [&](int code) { codes.push_back(code); };
    input().addKeyListenerWithPriority(k, 3);
    EXPECT_EQ(run("key back\nkey escape\nkey backspace\nkey 42\n"), 0) << failure;
    EXPECT_EQ(codes, (std::vector<int>{6, 6, 7, 42}));
}

TEST_F(Script, PrintWritesTheQueryAndItsValue) {
    EXPECT_EQ(run("print scene\nprint node @star image\n"), 0);
    EXPECT_EQ(out.str(), "scene = Main\nnode @star image = star.png\n");
}

// A registered query gets the words after its own name, here just "soundState". When it sets the
// error text, the line counts as a bad script and not as a failed expect. It has to be registered
// before the run, since queries are checked during parsing.
TEST_F(Script, RegisteredQueriesAnswerWithTheirArguments) {
    configure = [](ScriptRunner& r) {
        r.registerQuery("setting", [](const std::vector<std::string>& args, std::string& error) -> std::string {
            if (args.size() != 1) {
                error = "setting needs a key";
                return {};
            }
            return args[0] == "soundState" ? "true" : "";
        });
    };
    EXPECT_EQ(run("expect setting soundState == true\n"), 0) << failure;
    EXPECT_EQ(run("expect setting == true\n"), ScriptRunner::BadScript);
    EXPECT_NE(failure.find("setting needs a key"), std::string::npos) << failure;
}

TEST_F(Script, TouchesOnNodesNoFingerCanReachFail) {
    // The name of a node is looked up when the command runs, so an unknown one is a failed run and
    // not a bad script.
    EXPECT_EQ(run("tap @ghost\n"), ScriptRunner::Failed);
    EXPECT_NE(failure.find("ghost"), std::string::npos);

    // The star's centre is box + (10, 20); on the edge of the screen it can be touched, past it not.
    struct Case {
        float x, y;
        // Adding (10, 20) gives centres of (960, 640), exactly on the corner and still allowed,
        // then (1010, 320), (-1, 320) and (310, 641), each just or well past one edge.
        int status;
    } cases[] = {{950, 620, 0}, {1000, 300, 1}, {-11, 300, 1}, {300, 621, 1}};
    for (const Case& c : cases) {
        // In the drag the node is the end point, not the start. It must be checked before the
        // finger goes down, or a refused drag would leave a touch half done.
        for (const char* command : {"tap @box/star\n", "drag 1 1 @star 2\n", "down @star\n"}) {
            lines.clear();
            box->setPosition(c.x, c.y);
            EXPECT_EQ(run(command), c.status) << command << " at " << c.x << "," << c.y << ": " << failure;
            if (c.status == 0) continue;
            EXPECT_TRUE(lines.empty()) << command << ": no touch at all";
            EXPECT_NE(failure.find("t.script:1: node '"), std::string::npos) << failure;
            EXPECT_NE(failure.find("(" + std::to_string(static_cast<int>(c.x) + 10) + ", "), std::string::npos) << failure;
            EXPECT_NE(failure.find("outside the design area 960 x 640"), std::string::npos) << failure;
        }
    }
}

TEST_F(Script, TheRunStopsAtTheTimeLimit) {
    EXPECT_EQ(run("wait 1\n"), 0) << "the default limit is the script's length plus a margin";
    configure = [](ScriptRunner& r) { r.setTimeLimit(0.5); };
    EXPECT_EQ(run("wait 0.4\nwait 2\nexpect scene == Main\n"), ScriptRunner::TimedOut);
    EXPECT_NE(failure.find("t.script:2:"), std::string::npos) << failure;
    EXPECT_NE(failure.find("time limit"), std::string::npos) << failure;
}

TEST_F(Script, WhenTheAppEndsTimeStopsAndOnlyChecksRun) {
    // The "yes" of an exit prompt: the app ends with 0 while a tap is under way.
    play->setCallback([this](eng::MenuItem*) { engine.scenes.end(0); });
    EXPECT_EQ(run("tap @play\nwait 5\ntap 1 1\nexpect ended == true\nexpect exitstatus == 0\nprint time\n"), 0)
        << failure;
    // One frame, 1/30 s, for the tap that ended the app. The wait of 5 s added nothing, while
    // expect and print still answered.
    EXPECT_EQ(out.str(), "time = 0.0333333\n");
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(err.str().find("has ended"), std::string::npos);
}

TEST(ScriptEnd, TheAppsOwnStatusIsTheRunsStatusUnlessAnExpectFailed) {
    struct Case {
        int appStatus;
        std::string tail;
        int expected;
    } cases[] = {{0, "", 0}, {4, "", 4}, {4, "expect ended == false\n", 1}};
    for (const auto& c : cases) {
        // Every row needs an engine of its own, because ending one cannot be taken back. The app
        // has ended before the script starts, so its wait is passed over and only the expect in
        // the tail can change the status: 4 stays 4, but a failed expect turns it into 1.
        eng::Engine engine;
        engine.scenes.runFirst(inputtest::sceneWithLayer("Main"));
        engine.scenes.end(c.appStatus);
        std::ostringstream sink;
        ScriptRunner r(engine, "wait 1\n" + c.tail);
        r.setErrors(&sink);
        EXPECT_EQ(r.run(), c.expected) << c.appStatus << " " << c.tail;
    }
}

TEST_F(Script, TheTraceFileHoldsEveryEventWithItsVirtualTime) {
    const auto file = std::filesystem::path(HORSECARE_BINARY_DIR) / "script_runner_trace_test.jsonl";
    configure = [&](ScriptRunner& r) { ASSERT_TRUE(r.writeTraceTo(file)); };
    EXPECT_EQ(run("wait 0.1\ntap @play\nexpect scene == Main\n"), 0) << failure;
    // Read only after run() has returned and its runner is gone. Each line must be a JSON document
    // by itself; parse throws on a broken one, which fails the test.
    std::ifstream in(file);
    std::vector<nlohmann::json> records;
    for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
    // A down, an up, the expect and the closing record are the least this script can leave. The
    // assert also guards the indexing from the front and the back below.
    ASSERT_GE(records.size(), 4u);
    for (const auto& r : records) {
        EXPECT_TRUE(r.contains("t") && r["t"].is_number()) << r.dump();
        EXPECT_TRUE(r.contains("type")) << r.dump();
    }
    EXPECT_EQ(records[0]["type"], "input");
    EXPECT_EQ(records[0]["kind"], "down");
    // The tap comes after the wait, so its time is that of 3 frames of 1/30 s. The wait leaves no
    // record ahead of it.
    EXPECT_NEAR(records[0]["t"].get<double>(), 0.1, 1e-6);
    EXPECT_EQ(records[0]["x"], 408);
    EXPECT_EQ(records.back()["type"], "scriptEnd");
    EXPECT_EQ(records.back()["status"], 0);
    EXPECT_EQ(records[records.size() - 2]["type"], "expect");
    EXPECT_EQ(records[records.size() - 2]["ok"], true);
    std::filesystem::remove(file);
}

TEST_F(Script, ScreenshotsGoThroughTheHookOrAreSkippedWithAWarning) {
    EXPECT_EQ(run("screenshot a.png\n"), 0);
    EXPECT_NE(err.str().find("skipped"), std::string::npos);
    std::vector<std::string> shots;
    configure = [&](ScriptRunner& r) {
        r.setScreenshotHook([&](const std::string& f) { shots.push_back(f); return f != "bad.png"; });
    };
    EXPECT_EQ(run("screenshot a.png\nscreenshot bad.png\nscreenshot c.png\n"), ScriptRunner::Failed);
    EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "bad.png"}));
}

}  // namespace
