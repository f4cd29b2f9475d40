// The desktop frame loop: window options, input translation, background and foreground,
// closing, and screenshots. The loop tests open a hidden window and skip without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <sys/wait.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <utility>

#include "engine/actions/Instant.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/script/ScriptRunner.h"
#include "platform/DesktopLoop.h"
#include "platform/files/Picture.h"
#include "platform/files/PngInfo.h"
#include "platform/video/GameWindow.h"
#include "platform/video/WindowOptions.h"
#include "render_support.h"

// Last: the X11 headers define macros (None, Bool, ...) that other headers use as names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

using namespace render_test;

namespace {

TEST(WindowOptions, CommandLineTable) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int width, height;
        bool fullscreen;
        std::vector<std::string> rest;
        std::string errorPart;  // part of the message for a bad option
    };
    const std::vector<Case> cases = {
        {{}, true, 960, 640, false, {}, ""},
        {{"--size", "1280x720"}, true, 1280, 720, false, {}, ""},
        {{"--size", "64X64"}, true, 64, 64, false, {}, ""},
        {{"--fullscreen"}, true, 960, 640, true, {}, ""},
        {{"--fullscreen", "--windowed"}, true, 960, 640, false, {}, ""},
        {{"--script", "a.txt", "--fullscreen", "--headless"},
         true,
         960,
         640,
         true,
         {"--script", "a.txt", "--headless"},
         ""},
        {{"--size"}, false, 0, 0, false, {}, "--size needs a value"},
        {{"--size", "1280"}, false, 0, 0, false, {}, "WIDTHxHEIGHT"},
        {{"--size", "x720"}, false, 0, 0, false, {}, "WIDTHxHEIGHT"},
        {{"--size", "12a0x720"}, false, 0, 0, false, {}, "WIDTHxHEIGHT"},
        {{"--size", "-960x640"}, false, 0, 0, false, {}, "between 64 and 8192"},
        {{"--size", "960x640x3"}, false, 0, 0, false, {}, "WIDTHxHEIGHT"},
        {{"--size", "10x10"}, false, 0, 0, false, {}, "between 64 and 8192"},
        {{"--size", "99999x640"}, false, 0, 0, false, {}, "between 64 and 8192"},
        {{"--size", "99999999999x640"}, false, 0, 0, false, {}, "WIDTHxHEIGHT"},
        {{"--screenshot"}, false, 0, 0, false, {}, "--screenshot needs a value"},
        {{"--screenshot", "s.png", "--screenshot-frame", "0"}, false, 0, 0, false, {}, "1 or more"},
        {{"--screenshot-frame", "ten"}, false, 0, 0, false, {}, "1 or more"},
        {{"--drawing", "vulkan"}, false, 0, 0, false, {}, "auto, gl or cpu"},
        {{"--drawing"}, false, 0, 0, false, {}, "--drawing needs a value"},
    };
    for (const Case& c : cases) {
        plat::WindowOptions o;
        std::vector<std::string> rest;
        std::string error;
        const bool ok = plat::parseWindowOptions(c.args, o, rest, error);
        const std::string what = ::testing::PrintToString(c.args);
        ASSERT_EQ(ok, c.ok) << what << ": " << error;
        if (ok) {
            EXPECT_EQ(o.width, c.width) << what;
            EXPECT_EQ(o.height, c.height) << what;
            EXPECT_EQ(o.fullscreen, c.fullscreen) << what;
            EXPECT_EQ(rest, c.rest) << what;
        } else {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << what << ": " << error;
        }
    }
    for (const auto& [name, drawing] : {std::pair{"gl", plat::Drawing::Gl}, std::pair{"cpu", plat::Drawing::Cpu},
                                        std::pair{"auto", plat::Drawing::Automatic}}) {
        plat::WindowOptions o;
        o.drawing = plat::Drawing::Gl == drawing ? plat::Drawing::Cpu : plat::Drawing::Gl;
        std::vector<std::string> rest;
        std::string error;
        ASSERT_TRUE(plat::parseWindowOptions({"--drawing", name}, o, rest, error)) << error;
        EXPECT_EQ(o.drawing, drawing) << name;
    }
    plat::WindowOptions o;
    std::vector<std::string> rest;
    std::string error;
    ASSERT_TRUE(plat::parseWindowOptions({"--stats", "--hidecursor", "--screenshot", "out.png", "--screenshot-frame", "12"},
                                         o, rest, error));
    EXPECT_TRUE(o.showStatistics);
    EXPECT_TRUE(o.hideCursor);
    EXPECT_EQ(o.screenshotPath, "out.png");
    EXPECT_EQ(o.screenshotFrame, 12);
    EXPECT_EQ(o.title, "horsecare");
}

// The coordinates are window pixels with y growing downwards. A which of SDL_TOUCH_MOUSEID marks a
// mouse event that SDL made from a finger; 0 stands for a real mouse here.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top-left corner, unlike
// the pixels of the mouse helpers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Only the key code is filled in and the scancode stays 0. Tests that need the physical key use
// scancode() below, which sets both.
SDL_Event key(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Every case runs with OpenGL drawing and with the CPU's.
class Loop : public ::testing::TestWithParam<plat::Drawing> {
protected:
    // The window is half the 960 x 640 design area each way, so one window pixel is two design
    // units in the tests that keep this size. The fixed interval of 1/30 second makes movement per
    // frame predictable. A failed open skips the test body, but TearDown still runs. Fixtures that
    // want a screenshot set screenshotPath and screenshotFrame before calling this, because the
    // options are handed to the loop here.
    void SetUp() override {
        writePng(dir.file("red.png"), makePicture(96, 64, [](int, int) { return Rgba{255, 0, 0, 255}; }));
        engine.files.setRoot(dir.path());
        engine.scenes.setFrameInterval(1.0f / 30.0f);
        plat::WindowOptions o;
        o.width = 480;
        o.height = 320;
        o.hidden = true;
        o.screenshotPath = screenshotPath;
        o.screenshotFrame = screenshotFrame;
        o.drawing = GetParam();
        loop = std::make_unique<plat::DesktopLoop>(engine, o);
        std::string why;
        if (!loop->open(&why)) GTEST_SKIP() << "no window: " << why;

        auto listener = std::make_shared<eng::TouchListener>();
        // The comma expression logs first and then returns true from the lambda.
        listener->onBegan = [this](const eng::Touch& t) { return log("began", t), true; };
        listener->onMoved = [this](const eng::Touch& t) { log("moved", t); };
        listener->onEnded = [this](const eng::Touch& t) { log("ended", t); };
        listener->onCancelled = [this](const eng::Touch& t) { log("cancelled", t); };
        engine.input->addTouchListenerWithPriority(listener, -1);
        auto keys = std::make_shared<eng::KeyListener>();
        keys->onPressed = [this](int code) { events << "pressed " << code << ";"; };
        keys->onReleased = [this](int code) { events << "released " << code << ";"; };
        engine.input->addKeyListenerWithPriority(keys, -1);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, which would take the events stream away before
        // the loop. Resetting here means that a listener called while the loop closes still has
        // its stream to write to.
        loop.reset();  // before the engine
    }

    // One entry reads like "began 0 240,480;". Whole coordinates print without a decimal point and
    // others with six significant digits, so 332.3333 appears as 332.333 in the expected strings.
    void log(const char* what, const eng::Touch& t) {
        events << what << " " << t.id << " " << t.location.x << "," << t.location.y << ";";
    }
    // Emptying the log with each read makes every comparison cover just the events since the last
    // one.
    std::string take() {
        std::string s = events.str();
        events.str("");
        return s;
    }
    // A scene with the red picture centred on the design point.
    void showSprite(float x, float y) {
        // The picture is found by its bare name because SetUp made the scratch folder the root of
        // the engine's files. The child's name "red" lets tests fetch the sprite again through
        // childByName.
        auto scene = eng::Scene::create();
        auto sprite = eng::Sprite::create("red.png");
        sprite->setPosition({x, y});
        scene->addChild(sprite, 0, "red");
        engine.scenes.runFirst(scene);
    }

    // Declared first, so it is destroyed last and the pictures outlive the engine and the loop. It
    // also exists before SetUp, which the derived fixtures rely on to build their screenshot
    // paths.
    TempDir dir;
    std::string screenshotPath;
    int screenshotFrame = 0;
    eng::Engine engine;
    std::unique_ptr<plat::DesktopLoop> loop;
    std::ostringstream events;
};

TEST_P(Loop, MouseIsTouchZeroInDesignUnits) {
    EXPECT_EQ(engine.scenes.viewSize().width, 480);
    EXPECT_EQ(engine.scenes.viewSize().height, 320);
    loop->handleEvent(mouseMotion(10, 10));  // not pressed: nothing
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 120, 80));
    loop->handleEvent(mouseMotion(240, 160));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 480, 0));
    EXPECT_EQ(take(), "began 0 240,480;moved 0 480,320;ended 0 960,640;");

    // Other buttons and the mouse events made from fingers are not touches.
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    loop->handleEvent(mouseMotion(2, 2, SDL_TOUCH_MOUSEID));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(take(), "");

    // Losing the focus while pressed cancels the touch.
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 320));
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 0, 320));
    EXPECT_EQ(take(), "began 0 0,0;cancelled 0 0,0;");

    // In a scripted run the script is the only pointer: the window's mouse is left out.
    (void)loop->frameHook();
    loop->handleEvent(mouseMotion(10, 10));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 120, 80));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 120, 80));
    EXPECT_EQ(take(), "");
    EXPECT_EQ(engine.pointer.position(), (eng::Vec2{0, 0}));
    // ... and so is the window's focus: another window taking it lets go of nothing the script
    // holds, and the X cursor leaving does not hide the pointer.
    engine.pointer.keyDown(eng::PointerInput::kKeyboard, eng::PointerKey::Finger);
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(engine.pointer.pressed());
    engine.pointer.keyUp(eng::PointerInput::kKeyboard, eng::PointerKey::Finger);
    EXPECT_EQ(take(), "began 0 0,0;ended 0 0,0;");
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_LEAVE));
    EXPECT_TRUE(engine.pointer.shown());
}

TEST_P(Loop, ResizingKeepsTheWholeDesignAreaUnderTheMouse) {
    SDL_SetWindowSize(loop->window()->handle(), 960, 320);
    // No frame runs in this test to read SDL's queue, so the size change is handed to the loop
    // directly.
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    ASSERT_EQ(loop->window()->windowSize().width, 960);
    EXPECT_EQ(engine.scenes.viewSize().width, 960);
    // The two axes now scale separately: 960 pixels for 960 units across, but 320 pixels for 640
    // units up. Window (480, 80) is therefore x = 480 and y = 640 - 80 * 2 = 480.
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 480, 80));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 960, 320));
    EXPECT_EQ(take(), "began 0 480,480;ended 0 960,0;");
}

// Touch 0 belongs to the mouse, so fingers take the lowest free id from 1 whatever SDL calls them:
// 77 becomes 1 and 78 becomes 2. The position (0.25, 0.5) is x = 0.25 * 960 = 240 and y = (1 -
// 0.5) * 640 = 320.
TEST_P(Loop, FingersAreTouchesFromOneUp) {
    loop->handleEvent(finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
    loop->handleEvent(finger(SDL_FINGERDOWN, 78, 0.5f, 0.0f));
    loop->handleEvent(finger(SDL_FINGERMOTION, 78, 0.5f, 0.25f));
    loop->handleEvent(finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
    loop->handleEvent(finger(SDL_FINGERDOWN, 79, 1.0f, 1.0f));  // takes the free id 1 again
    loop->handleEvent(finger(SDL_FINGERMOTION, 5, 0.1f, 0.1f));  // unknown finger
    EXPECT_EQ(take(), "began 1 240,320;began 2 480,640;moved 2 480,480;ended 1 240,320;began 1 960,0;");
    // Minimising cancels what is still down.
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Finger 78 still holds id 2 and finger 79 the reused id 1, so the cancels do not come in the
    // order of the touch ids. Each one carries the finger's last known position.
    EXPECT_EQ(take(), "cancelled 2 480,480;cancelled 1 960,0;");
}

TEST_P(Loop, BackKeysAndBackspace) {
    // Escape and the back key both arrive as code 6 and backspace as 7, while the last two keys
    // must leave no entry at all.
    const SDL_Keycode codes[] = {SDLK_ESCAPE, SDLK_AC_BACK, SDLK_BACKSPACE, SDLK_a, SDLK_RETURN};
    for (const SDL_Keycode c : codes) {
        loop->handleEvent(key(SDL_KEYDOWN, c));
        loop->handleEvent(key(SDL_KEYDOWN, c, true));  // held down: repeats are not new presses
        loop->handleEvent(key(SDL_KEYUP, c));
    }
    EXPECT_EQ(take(), "pressed 6;released 6;pressed 6;released 6;pressed 7;released 7;");
}

// The key code is looked up from the scancode in SDL's current layout, so both fields of the event
// name the same key.
SDL_Event scancode(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event e = key(type, SDL_GetKeyFromScancode(code), repeat);
    e.key.keysym.scancode = code;
    return e;
}

// The keyboard's finger through SDL's queue and the loop's frames: what each key sequence does to
// the pointer and which touches it makes (moves left out, only how many).
// Where the window shows regions of its back buffer, the buffer takes a new size only at a swap:
// after a resize, region copies of the new size would reach beyond it (an X error that ends the
// process). The frames after each change of size and the screenshot must show the whole window.
TEST_P(Loop, ResizedWindowsAreShownWholeAndTheirFramesKeepTheNewSize) {
    showSprite(720, 480);
    // Fetched once and moved in the loop below; the running scene keeps the node alive.
    eng::Node* red = engine.scenes.runningScene()->childByName("red");
    ASSERT_TRUE(loop->frame());
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{640, 400}, std::pair{1000, 700}}) {
        // The first size grows both ways, the second shrinks both and the third grows again, so a
        // buffer left at the previous size is wrong in either direction.
        SDL_SetWindowSize(loop->window()->handle(), w, h);
        loop->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
        for (int frame = 0; frame < 4; ++frame) {
            // The picture moves 10 units a frame, from 720 down to 690, so every frame has a
            // changed region to show and not just the first one after the resize.
            red->setPosition({720.0f - 10.0f * static_cast<float>(frame), 480});
            ASSERT_TRUE(loop->frame());
        }
        const std::string shot = dir.file("resized.png");
        ASSERT_TRUE(loop->screenshotHook()(shot));
        const auto p = plat::decodePictureFile(shot);
        ASSERT_TRUE(p);
        // Fatal checks, because the pixel positions below are computed from w and h and would lie
        // outside a smaller picture.
        ASSERT_EQ(p->width, w);
        ASSERT_EQ(p->height, h);
        // Design (690, 480), where the picture was left, and a corner outside the first size.
        EXPECT_TRUE(pixelNear(*p, 690 * w / 960, 160 * h / 640, {255, 0, 0, 255})) << w << "x" << h;
        EXPECT_TRUE(pixelNear(*p, w - 2, 2, {0, 0, 0, 255})) << w << "x" << h;
        EXPECT_TRUE(pixelNear(*p, 2, h - 2, {0, 0, 0, 255})) << w << "x" << h;
    }
}

// A window asked for larger than any display is refused with a message saying so (a window of
// 16384 x 16384 costs gigabytes); the same size left to the desktop is not checked.
// The smallest window the tests open, never shown.
plat::WindowOptions tinyHiddenWindow() {
    plat::WindowOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    return o;
}

TEST(WindowOptions, AWindowLargerThanTheLargestDisplayIsRefused) {
    plat::WindowOptions o = tinyHiddenWindow();
    std::string why;
    if (!plat::GameWindow::open(o, &why)) GTEST_SKIP() << "no window: " << why;
    SDL_Rect bounds{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0) << SDL_GetError();
    o.sizeChosen = true;
    o.width = std::min(bounds.w, 8192);
    o.height = std::min(bounds.h, 8192);
    EXPECT_TRUE(plat::GameWindow::open(o, &why)) << why;
    o.width = 8192;
    o.height = std::min(bounds.h, 8192);
    if (bounds.w >= 8192) GTEST_SKIP() << "a display of 8192 pixels or more";
    why.clear();
    EXPECT_FALSE(plat::GameWindow::open(o, &why));
    EXPECT_NE(why.find("larger than the largest display"), std::string::npos) << why;
    EXPECT_NE(why.find("--size"), std::string::npos) << why;
}

// An X error reported by Xlib ends the process at once: the exit handlers leave the broken
// display alone rather than wait on it.
TEST(WindowDeathTest, AnXErrorEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    plat::WindowOptions o = tinyHiddenWindow();
    {
        std::string why;
        if (!plat::GameWindow::open(o, &why)) GTEST_SKIP() << "no window: " << why;
        if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) GTEST_SKIP() << "not an X11 display";
    }
    EXPECT_EXIT(
        {
            // Shown: closing a shown window waits for the server to unmap it.
            o.hidden = false;
            auto window = plat::GameWindow::open(o);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (!window || !SDL_GetWindowWMInfo(window->handle(), &info)) std::_Exit(2);
            XDestroyWindow(info.info.x11.display, 0x1fffffff);  // no such window
            XSync(info.info.x11.display, False);
            std::_Exit(0);
        },
        [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 1; }, "BadWindow");
}

// Each case starts with the pointer at the design centre (480, 320) and no finger down. The events
// go through SDL's queue rather than handleEvent, because held keys move the pointer as frames
// pass.
TEST_P(Loop, TheKeyboardMovesThePointerAndHoldsTheFinger) {
    // All events of a step are queued together, then this many frames run; the first of them reads
    // the queue.
    struct Step {
        std::vector<SDL_Event> events;
        int frames = 1;
    };
    // The touches are written as in the log, except that a run of moves is shortened to its count.
    // The pointer is where it must stand after the last step.
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string touches;
        eng::Vec2 pointer;
    };
    const auto down = [](SDL_Scancode c) { return scancode(SDL_KEYDOWN, c); };
    const auto up = [](SDL_Scancode c) { return scancode(SDL_KEYUP, c); };
    // A held direction moves the pointer 5 units in its first frame and more in the next: two
    // frames of up give 5 + 7.333, so 320 becomes 332.333. A diagonal covers the same 5 units in
    // all, which is 5 / sqrt(2), about 3.54, on each axis. A tap is read in one frame and let go
    // in the next, so it moves by exactly one first step. Both finger keys may be down together;
    // the touch ends with the last of them, and a repeat does not begin another.
    const std::vector<Case> cases = {
        {"a tap of the keypad's 6 moves a little", {{{down(SDL_SCANCODE_KP_6)}}, {{up(SDL_SCANCODE_KP_6)}, 3}}, "", {485, 320}},
        {"the keypad's 1 goes down-left",
         {{{down(SDL_SCANCODE_KP_1)}}, {{up(SDL_SCANCODE_KP_1)}}},
         "",
         {480 - 5 / std::sqrt(2.0f), 320 - 5 / std::sqrt(2.0f)}},
        {"left and right cancel", {{{down(SDL_SCANCODE_LEFT), down(SDL_SCANCODE_RIGHT)}, 5}}, "", {480, 320}},
        {"enter taps where the pointer is",
         {{{down(SDL_SCANCODE_RETURN)}}, {{up(SDL_SCANCODE_RETURN)}}},
         "began 0 480,320;ended 0 480,320;",
         {480, 320}},
        {"hold space and move: a drag",
         {{{down(SDL_SCANCODE_SPACE), down(SDL_SCANCODE_UP)}, 2}, {{up(SDL_SCANCODE_UP), up(SDL_SCANCODE_SPACE)}}},
         "began 0 480,320;2 moves;ended 0 480,332.333;",
         {480, 332.333f}},
        {"space and the keypad's enter: the last one lifts",
         {{{down(SDL_SCANCODE_SPACE), down(SDL_SCANCODE_KP_ENTER)}},
          {{up(SDL_SCANCODE_SPACE), scancode(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, true)}},
          {{up(SDL_SCANCODE_KP_ENTER)}}},
         "began 0 480,320;ended 0 480,320;",
         {480, 320}},
        {"losing the focus lets go of the finger and the keys",
         {{{down(SDL_SCANCODE_SPACE), down(SDL_SCANCODE_RIGHT)}},
          {{windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, 3},
          {{up(SDL_SCANCODE_SPACE), up(SDL_SCANCODE_RIGHT)}}},
         "began 0 480,320;1 moves;cancelled 0 485,320;",
         {485, 320}},
    };
    for (const Case& c : cases) {
        // Clears fingers and keys left over from the previous case. The take() below then drops
        // whatever this and the mouse move wrote to the log.
        engine.pointer.cancelAll();
        engine.pointer.mouseMoved({480, 320});
        take();
        for (const Step& step : c.steps) {
            // Copied because SDL_PushEvent wants a pointer it may write to. It returns 1 when the
            // event was queued, 0 when a filter dropped it and a negative number on failure.
            for (SDL_Event e : step.events) ASSERT_EQ(SDL_PushEvent(&e), 1);
            for (int i = 0; i < step.frames; ++i) ASSERT_TRUE(loop->frame());
        }
        // Moves are counted rather than listed.
        std::string touches, all = take();
        int moves = 0;
        // Every entry ends with a semicolon, so find always succeeds and the text is cut into
        // whole entries. The count is written in front of the next entry that is not a move:
        // "moved ...;moved ...;ended ...;" becomes "2 moves;ended ...;".
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find(';', at);
            const std::string one = all.substr(at, end - at + 1);
            if (one.starts_with("moved")) {
                ++moves;
            } else {
                if (moves) touches += std::to_string(moves) + " moves;";
                moves = 0;
                touches += one;
            }
            at = end + 1;
        }
        EXPECT_EQ(touches, c.touches) << c.what;
        EXPECT_NEAR(engine.pointer.position().x, c.pointer.x, 0.01) << c.what;
        EXPECT_NEAR(engine.pointer.position().y, c.pointer.y, 0.01) << c.what;
        // A finger still down here would mean that a key's release was lost.
        EXPECT_FALSE(engine.pointer.pressed()) << c.what;
    }
}

// A pad through SDL's virtual joystick: plugged in while the loop runs, its stick moves the
// pointer, A holds the finger, B is the back key, and unplugging it lifts what it held.
TEST_P(Loop, APadIsPluggedInMovesThePointerAndLetsGoWhenUnplugged) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // the hidden window has no focus
    // The pad gets as many axes and buttons as SDL's controller constants count, so those
    // constants can serve directly as the indices in the calls below.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The test's own handle, needed to set the pad's state; the loop finds the pad by itself
    // through SDL's events.
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    engine.pointer.mouseMoved({480, 320});
    // Lets the loop notice the new pad before its stick moves, so that the next frame already
    // measures movement at full tilt.
    ASSERT_TRUE(loop->frame());
    take();

    // Full tilt to the right and a little up (y grows down on the stick): top speed.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(loop->frame());
    // The speed is in design units a second and a frame lasts 1/30 second. The margin of half a
    // unit leaves room for rounding on the way from the stick's integer range.
    EXPECT_NEAR(engine.pointer.position().x, 480 + engine.pointer.motion().topSpeed / 30, 0.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    // The most negative value is up on the stick, while design y grows upwards, so the pointer's y
    // must rise.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    ASSERT_TRUE(loop->frame());
    const eng::Vec2 at = engine.pointer.position();
    EXPECT_NEAR(at.y, 320 + engine.pointer.motion().topSpeed / 30, 0.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(engine.pointer.position(), at) << "a stick at rest leaves the pointer";
    // A tilt held when the focus goes no longer moves the pointer.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    ASSERT_TRUE(loop->frame());
    // The axis stays at -32768 from here on and is not sent again. The pointer may stand still in
    // the next frame only because the loop forgets the tilt.
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    const eng::Vec2 left = engine.pointer.position();
    ASSERT_TRUE(loop->frame());
    EXPECT_EQ(engine.pointer.position(), left);
    // Moving the stick again reads both axes afresh.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Going from one end to the other is a change of state, so SDL reports the axis again and the
    // pointer moves at full speed once more.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(loop->frame());
    EXPECT_NEAR(engine.pointer.position().x, left.x + engine.pointer.motion().topSpeed / 30, 0.5);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
    ASSERT_TRUE(loop->frame());
    // Back to a known place, because the touch expected at the end is written with the coordinates
    // of at.
    engine.pointer.mouseMoved(at);

    // A virtual pad holds a state rather than a queue of presses. Setting and clearing the button
    // with no frame in between would leave nothing to see, so each change gets its own frame.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 1);
    ASSERT_TRUE(loop->frame());
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, 0);
    ASSERT_TRUE(loop->frame());
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    ASSERT_TRUE(loop->frame());
    EXPECT_TRUE(engine.pointer.pressed());
    // Button A is still set when the pad goes, so the end of the touch has to come from the
    // unplugging itself.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    ASSERT_TRUE(loop->frame());
    EXPECT_FALSE(engine.pointer.pressed());
    // The log prints fractions while the cast drops them, so this comparison needs at to lie on
    // whole design units. Changing the top speed or the frame interval can break that.
    const std::string x = std::to_string(static_cast<int>(at.x)), y = std::to_string(static_cast<int>(at.y));
    EXPECT_EQ(take(), "pressed 6;released 6;began 0 " + x + "," + y + ";ended 0 " + x + "," + y + ";");
}

TEST_P(Loop, MinimisingStopsTheFrameLoopAndRestoringRestartsIt) {
    ASSERT_TRUE(loop->frame());
    const double t = engine.scenes.time();
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_FALSE(engine.scenes.loopRunning());
    // A loop in the background still returns true, which means carry on; only the scene clock
    // stands still.
    EXPECT_TRUE(loop->frame());
    EXPECT_EQ(engine.scenes.time(), t);
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_TRUE(engine.scenes.loopRunning());
    ASSERT_TRUE(loop->frame());
    EXPECT_GT(engine.scenes.time(), t);

    // With hooks the application decides; a restore without a minimise does nothing.
    int background = 0, foreground = 0;
    // With hooks set, the loop calls them instead of stopping the scenes itself. These only count,
    // which is why loopRunning is still true at the end.
    loop->setLifecycleHooks([&] { ++background; }, [&] { ++foreground; });
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second minimise without a restore in between must not call the hook again.
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(background, 1);
    EXPECT_EQ(foreground, 1);
    EXPECT_TRUE(engine.scenes.loopRunning());
}

TEST_P(Loop, ClosingTheWindowEndsWithStatusZero) {
    ASSERT_TRUE(loop->frame());
    loop->handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(engine.scenes.ended());
    EXPECT_EQ(engine.scenes.exitStatus(), 0);
    // Once the scenes have ended, frame() returns false, and run() returns the exit status at once
    // instead of waiting for further events.
    EXPECT_FALSE(loop->frame());
    EXPECT_EQ(loop->run(), 0);
}

TEST_P(Loop, FramesDrawTheSceneAndScreenshotsShowIt) {
    showSprite(240, 160);  // a 96 × 64 red picture in the lower-left quarter
    ASSERT_TRUE(loop->frame());
    // The one sprite is the whole scene, so anything above 1 would be extra drawing.
    EXPECT_EQ(loop->lastFrame().drawCalls, 1);
    EXPECT_EQ(loop->lastFrame().quads, 1);
    const std::string shot = dir.file("shot.png");
    ASSERT_TRUE(loop->screenshotHook()(shot));
    const auto p = plat::decodePictureFile(shot);
    ASSERT_TRUE(p);
    ASSERT_EQ(p->width, 480);
    ASSERT_EQ(p->height, 320);
    // Design (240, 160) is window (120, 240); the picture spans 48 × 32 window pixels.
    EXPECT_TRUE(pixelNear(*p, 120, 240, {255, 0, 0, 255}));
    // The picture covers x 96 to 144 and y 224 to 256 in the window. (140, 227) lies just inside
    // its upper right corner, (148, 240) just past its right edge.
    EXPECT_TRUE(pixelNear(*p, 120 + 20, 240 - 13, {255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(*p, 120 + 28, 240, {0, 0, 0, 255}));
    // This is where the picture's centre would land if the shot were turned by half: 480 - 120 and
    // 320 - 240.
    EXPECT_TRUE(pixelNear(*p, 360, 80, {0, 0, 0, 255}));
    // A missing folder makes the save return false; it is not created.
    EXPECT_FALSE(loop->saveScreenshot(dir.file("no/folder/shot.png")));
    if (GetParam() != plat::Drawing::Cpu) return;
    // What the CPU drew is in the window's own surface, upright and in its channel order.
    const SDL_Surface* surface = SDL_GetWindowSurface(loop->window()->handle());
    ASSERT_TRUE(surface);
    const auto shown = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0;
        // The pitch is the length of a row in bytes and may be more than the width times four. The
        // row is therefore found by bytes first, and only then read as 32-bit pixels.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y) * std::size_t(surface->pitch);
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &r, &g, &b);
        return Rgba{r, g, b, 255};
    };
    // The same four points as above, now compared exactly with the screenshot, so a flipped
    // surface or swapped channels would show.
    for (const auto& [x, y] : {std::pair{120, 240}, std::pair{140, 227}, std::pair{148, 240}, std::pair{360, 80}}) {
        const std::uint8_t* want = p->pixel(x, y);
        const Rgba got = shown(x, y);
        EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}), (std::array<int, 3>{want[0], want[1], want[2]})) << x << "," << y;
    }
}

// The drawn pointer: above the scene at the pointer, in its pressed look while held, hidden
// after a touch-screen touch and back with the mouse.
TEST_P(Loop, ThePointerIsDrawnAboveTheSceneInItsLook) {
    writePng(dir.file("up.png"), makePicture(20, 20, [](int, int) { return Rgba{0, 255, 0, 255}; }));
    writePng(dir.file("down.png"), makePicture(20, 20, [](int, int) { return Rgba{0, 0, 255, 255}; }));
    showSprite(240, 160);
    loop->setPointerLook("up.png", "down.png", {0, 1});  // the top-left corner points
    // Each call saves a fresh screenshot, and a failure to save or read it becomes a failed
    // assertion with its own message.
    const auto colourAt = [this](int x, int y, Rgba want) {
        const std::string shot = dir.file("pointer.png");
        if (!loop->saveScreenshot(shot)) return ::testing::AssertionFailure() << "no screenshot";
        const auto p = plat::decodePictureFile(shot);
        return p ? pixelNear(*p, x, y, want) : ::testing::AssertionFailure() << "no picture";
    };
    // Over the red picture at design (240, 160), window (120, 240): the 20-unit square is 10 pixels.
    loop->handleEvent(mouseMotion(120, 240));
    ASSERT_TRUE(loop->frame());
    // With its top-left corner at (120, 240), the green square covers 10 pixels to the right and
    // down, so (124, 244) is inside it. (116, 236) lies up and to the left, where only the red
    // picture is.
    EXPECT_TRUE(colourAt(124, 244, {0, 255, 0, 255}));
    EXPECT_TRUE(colourAt(116, 236, {255, 0, 0, 255})) << "the picture points with its top-left corner";
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 120, 240));
    // No frame runs between the press and the shot, so the screenshot itself must show the current
    // look, not the last frame drawn.
    EXPECT_TRUE(colourAt(124, 244, {0, 0, 255, 255}));
    loop->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 120, 240));
    loop->handleEvent(finger(SDL_FINGERDOWN, 1, 0.9f, 0.9f));
    // Red shows through at the point where the pointer was.
    EXPECT_TRUE(colourAt(124, 244, {255, 0, 0, 255})) << "hidden after a touch";
    loop->handleEvent(mouseMotion(121, 240));
    // The mouse has moved one pixel to the right, and the point that is checked moves with it.
    EXPECT_TRUE(colourAt(125, 244, {0, 255, 0, 255}));
}

TEST_P(Loop, ScriptScreenshotsGoThroughTheHook) {
    showSprite(480, 320);
    const std::string shot = dir.file("scripted.png");
    // The runner reads the commands from this text, one to a line; the path is the argument of the
    // second.
    eng::ScriptRunner runner(engine, "frames 2\nscreenshot " + shot + "\n");
    runner.setScreenshotHook(loop->screenshotHook());
    std::ostringstream out, err;
    runner.setOutput(&out);
    runner.setErrors(&err);
    // The runner's messages are collected in err, so a failing script explains itself in the
    // test's output.
    EXPECT_EQ(runner.run(), 0) << err.str();
    const auto size = plat::pngFileSize(shot);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 480);
    const auto p = plat::decodePictureFile(shot);
    ASSERT_TRUE(p);
    // Design (480, 320) is the centre of the window, (240, 160).
    EXPECT_TRUE(pixelNear(*p, 240, 160, {255, 0, 0, 255}));
}

TEST_P(Loop, ScriptedRunsDrawEveryFrameAndKeepNoDecodedPictures) {
    // A new picture every frame: each must be on the GPU when its frame is drawn, none left waiting.
    for (int i = 1; i <= 6; ++i)
        writePng(dir.file("p" + std::to_string(i) + ".png"), makePicture(32, 32, [](int, int) { return Rgba{0, 255, 0, 255}; }));
    showSprite(480, 320);
    std::vector<std::size_t> pending;
    std::vector<int> quads;
    engine.scenes.setAfterTick([&] {
        // The count is already 1 in the first tick, so frames 1 to 6 each add the picture with
        // their own number and frames 7 and 8 add none.
        const auto n = engine.scenes.frameCount();
        if (n <= 6) engine.scenes.runningScene()->addChild(eng::Sprite::create("p" + std::to_string(n) + ".png"));
    });
    eng::ScriptRunner runner(engine, "frames 8\n");
    const auto frame = loop->frameHook();
    // Wraps the loop's own hook: the frame is drawn first, so the numbers noted belong to the
    // frame just finished.
    runner.setFrameHook([&] {
        frame();
        pending.push_back(loop->picturesPending());
        quads.push_back(loop->lastFrame().quads);
    });
    std::ostringstream out, err;
    runner.setOutput(&out);
    runner.setErrors(&err);
    EXPECT_EQ(runner.run(), 0) << err.str();
    EXPECT_EQ(loop->framesDrawn(), 8u);
    // One entry a frame, all zero: a picture first used in a frame must not be left over for a
    // later one.
    EXPECT_EQ(pending, std::vector<std::size_t>(8, 0));
    // The red picture, plus one more for each picture added before the frame was drawn.
    EXPECT_EQ(quads, (std::vector<int>{2, 3, 4, 5, 6, 7, 7, 7}));
}

// Becomes the last part of the test's name. Names must be unique within an instantiation and all
// but Gl are called "cpu" here, so a third drawing in the lists below needs a name of its own.
std::string drawingName(const ::testing::TestParamInfo<plat::Drawing>& info) {
    return info.param == plat::Drawing::Gl ? "gl" : "cpu";
}
INSTANTIATE_TEST_SUITE_P(Drawings, Loop, ::testing::Values(plat::Drawing::Gl, plat::Drawing::Cpu), drawingName);

class LoopScreenshotAtEnd : public Loop {
protected:
    void SetUp() override {
        // Set before the base SetUp, which copies it into the loop's options. The frame number
        // keeps its default of 0, and the shot is then taken when run() finishes.
        screenshotPath = dir.file("end.png");
        Loop::SetUp();
    }
};

TEST_P(LoopScreenshotAtEnd, RunReturnsTheStatusAndLeavesTheLastFrame) {
    showSprite(480, 320);
    engine.scenes.setAfterTick([this] {
        // The first 3 is the frame that ends the run, the second the exit status. The ending frame
        // is still drawn, so three frames are counted below.
        if (engine.scenes.frameCount() == 3) engine.scenes.end(3);
    });
    EXPECT_EQ(loop->run(), 3);
    EXPECT_EQ(loop->framesDrawn(), 3u);
    const auto p = plat::decodePictureFile(dir.file("end.png"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(pixelNear(*p, 240, 160, {255, 0, 0, 255}));
}

TEST_P(Loop, SleepsWhileNothingChangesUntilWorkHandedOverWakesIt) {
    showSprite(480, 320);
    std::atomic<bool> ticked{false};
    engine.scenes.runningScene()->runAction(std::make_shared<eng::CallFunction>([&ticked] { ticked = true; }));
    std::thread other([this, &ticked] {
        while (!ticked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A loop that does not sleep draws about 15 frames meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        engine.mainThread.post([this] { engine.scenes.end(5); });
    });
    EXPECT_EQ(loop->run(), 5);
    other.join();
    // The first frames (until the picture is on show, and window events), then the one woken.
    EXPECT_LE(loop->framesDrawn(), 6u);
}

class LoopScreenshotOfFrame : public Loop {
protected:
    void SetUp() override {
        screenshotPath = dir.file("frame2.png");
        // Both fields have to be in place before the base SetUp builds the loop from them.
        screenshotFrame = 2;
        Loop::SetUp();
    }
};

TEST_P(LoopScreenshotOfFrame, TakesTheNumberedFrame) {
    showSprite(480, 320);
    // The picture leaves the screen after the second frame; the shot must still show it.
    engine.scenes.setAfterTick([this] {
        // From the third tick on the scene is black, so a shot taken one frame late would fail the
        // pixel check at the end.
        if (engine.scenes.frameCount() == 3) engine.scenes.runningScene()->childByName("red")->setVisible(false);
    });
    ASSERT_TRUE(loop->frame());
    // After the first frame there must be no file yet.
    EXPECT_FALSE(plat::pngFileSize(dir.file("frame2.png")));
    ASSERT_TRUE(loop->frame());
    ASSERT_TRUE(loop->frame());
    const auto p = plat::decodePictureFile(dir.file("frame2.png"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(pixelNear(*p, 240, 160, {255, 0, 0, 255}));
}

// An instantiation covers only the fixture it names, so derived fixtures do not inherit the one
// made for Loop. Without these two lines their tests would not run.
INSTANTIATE_TEST_SUITE_P(Drawings, LoopScreenshotAtEnd, ::testing::Values(plat::Drawing::Gl, plat::Drawing::Cpu), drawingName);
INSTANTIATE_TEST_SUITE_P(Drawings, LoopScreenshotOfFrame, ::testing::Values(plat::Drawing::Gl, plat::Drawing::Cpu), drawingName);

}  // namespace
