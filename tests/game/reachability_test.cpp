// Reachability, walked on purpose rather than left to random play: from the main menu, every
// board of the selection opens its activity; every activity's back, next and home buttons lead
// where its place in the activity table says; the exit prompt opens on the back key, "no" and
// the back key close it, and "yes" quits, in the selection and in the activities. One walk per
// row of the table, headless on the real pack, through the script driver in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "activities/Activities.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/script/ScriptRunner.h"
#include "random_play.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kSelection = "GamePlaySceneSelection";

// Where the row's back and forward buttons lead, and the forward button's name, from its place.
std::string before(std::size_t i) { return i == 0 ? kSelection : activities()[i - 1].name; }
std::string after(std::size_t i) { return i + 1 < activities().size() ? activities()[i + 1].name : kMainMenu; }
std::string forwardButton(std::size_t i) { return i + 1 < activities().size() ? "@nextButton" : "@homeButton"; }
// The selection's boards stand in the table's order: "Button1" opens the first row.
std::string boardName(std::size_t i) { return "Button" + std::to_string(i + 1); }

// The game as the headless program starts it, walked a few script lines at a time.
class Walk {
public:
    explicit Walk(const std::string& name)
        : game_(1, fs::temp_directory_path() / ("horsecare-walk-" + std::to_string(::getpid()) + "-" + name)) {}
    ~Walk() {
        std::error_code ec;
        fs::remove_all(game_.data, ec);
    }

    // Runs the lines; a failed expectation or a missing node fails the test with the driver's
    // message, and the walk goes no further.
    void run(const std::string& lines) {
        if (::testing::Test::HasFatalFailure()) return;
        std::ostringstream sink;
        eng::ScriptRunner runner(game_.engine, lines, "walk");
        runner.setOutput(&sink);
        runner.setErrors(&sink);
        ASSERT_EQ(runner.run(), 0) << runner.failure() << "\nin:\n" << lines;
    }

    // From the main menu to the selection, its boards taking a choice (they do from 4 s on).
    void toSelection() {
        run("tap @playButton\nwait 4.7\nexpect scene == " + std::string(kSelection) + "\n");
    }

    // The board is scrolled towards the middle of the screen (the landscape is wider than it)
    // and touched.
    void chooseBoard(std::size_t i) {
        const std::string name = boardName(i);
        for (int drags = 0; drags < 8 && !::testing::Test::HasFatalFailure(); ++drags) {
            const eng::Node* board = game_.engine.scenes.runningScene()->findDescendant(name);
            ASSERT_NE(board, nullptr) << "no board " << name << " in the selection";
            const int off = static_cast<int>(std::clamp(board->worldBoundingBox().center().x - 480.0f, -840.0f, 840.0f));
            if (std::abs(off) < 400) break;
            // Along the top, above the boards, so that no drag starts on one.
            run("drag " + std::to_string(480 + off / 2) + " 560 " + std::to_string(480 - off / 2) + " 560 10\nwait 0.5\n");
        }
        run("tap @" + name + "\nwait 2\nexpect scene == " + activities()[i].name + "\n");
    }

    // The back key opens the prompt over the scene; "no" or the back key again closes it.
    void promptOpensAndCloses(const std::string& scene) {
        run("key back\nframes 1\nexpect node @shade visible == true\ntap @no\nwait 0.2\n"
            "expect node @shade visible == false\nkey back\nframes 1\nexpect node @shade visible == true\n"
            "key back\nwait 0.2\nexpect node @shade visible == false\nexpect scene == " + scene + "\n");
    }

    // "yes" on the prompt ends the game with status 0.
    void quit() { run("key back\nwait 1\ntap @yes\nframes 1\nexpect ended == true\nexpect exitstatus == 0\n"); }

    void press(const std::string& button, const std::string& leadsTo) {
        run("tap " + button + "\nwait 0.6\nexpect scene == " + leadsTo + "\n");
    }

private:
    random_play::HeadlessGame game_;
};

TEST(Reachability, TheFrontScenesLeadToEachOther) {
    if (!fs::exists(HORSECARE_BINARY_DIR "/pack/mainMenu")) GTEST_SKIP() << "no asset pack";
    Walk walk("front");
    walk.run("frames 1\nexpect scene == " + std::string(kMainMenu) + "\n");
    walk.toSelection();
    walk.promptOpensAndCloses(kSelection);
    walk.press("@homeButton", kMainMenu);
    walk.toSelection();
    walk.quit();
}

class EveryActivity : public ::testing::TestWithParam<std::size_t> {};

// Board, prompt, back (and the way in again), forward, and the prompt's "yes" where that led.
TEST_P(EveryActivity, IsReachedAndLeadsOn) {
    if (!fs::exists(HORSECARE_BINARY_DIR "/pack/mainMenu")) GTEST_SKIP() << "no asset pack";
    const std::size_t i = GetParam();
    const Activity& a = activities()[i];
    Walk walk(a.name);
    walk.run("frames 1\n");
    walk.toSelection();
    walk.chooseBoard(i);
    walk.promptOpensAndCloses(a.name);

    walk.press("@backButton", before(i));
    if (i == 0) {
        walk.run("wait 4\n");
        walk.chooseBoard(i);
    } else {
        walk.press("@nextButton", a.name);
    }

    walk.press(forwardButton(i), after(i));
    if (after(i) == kMainMenu) walk.toSelection();
    walk.quit();
}

INSTANTIATE_TEST_SUITE_P(Reachability, EveryActivity, ::testing::Range(std::size_t{0}, activities().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& p) {
                             return std::string(activities()[p.param].name);
                         });

}  // namespace
