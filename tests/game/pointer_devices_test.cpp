// Hut making's hammer dragged onto its nail in the real window by the mouse, by the keyboard
// alone and by a gamepad alone (SDL's virtual joystick), all through SDL's event queue: each
// leaves the scene in the same state.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "activities/GamePlaySceneHurtMaking.h"
#include "engine/core/Engine.h"
#include "engine/script/PointerCommands.h"
#include "engine/script/ScriptRunner.h"
#include "pack_scene_fixture.h"
#include "platform/DesktopLoop.h"
#include "platform/input/VirtualPad.h"

namespace {

using eng::Vec2;
using eng::PointerKey;

// Serves both as the engine's frame interval and as the step given to steering(), which have to
// agree for the pointer to stop on its target.
constexpr float kFrame = 1.0f / 30.0f;

// The hut up to the moment the hammer lies ready for the first nail.
constexpr const char* kUpToTheHammer = R"(
wait 2.5
tap @toolButtons1
wait 1
tap @toolButtons2
wait 1
tap @toolButtons3
wait 1
tap @toolButtons4
wait 5.1
tap @toolButtons5
wait 1
expect node @hammerIcon visible == true
expect node @nails1 y > 260
)";

enum class Device { Mouse, Keyboard, Pad };

// SetUp() brings the scene to the hammer by script, then each test sends one drag as SDL input and
// compares the outcome() text. Since the expected text is the same for all devices, a difference
// between them fails a test.
class HutInTheWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!usePack(engine, "hutmaking/PaintBrush.png")) GTEST_SKIP() << "no asset pack at " HORSECARE_BINARY_DIR;
        // The hidden test window never has the focus; pads must be heard all the same.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        engine.scenes.setFrameInterval(kFrame);
        plat::WindowOptions o;
        o.width = 480;
        o.height = 320;
        o.hidden = true;
        loop = std::make_unique<plat::DesktopLoop>(engine, o);
        std::string why;
        if (!loop->open(&why)) GTEST_SKIP() << "no window: " << why;
        // Listening starts before the scene runs, so the counts include the scripted prefix: one
        // knock at the end also means that none sounded before the drag.
        engine.trace.addListener([this](const nlohmann::json& e) {
            if (e.value("type", "") == "effect") ++effects[e.value("path", "")];
        });
        engine.scenes.runFirst(GamePlaySceneHurtMaking::createScene());
        eng::ScriptRunner prefix(engine, kUpToTheHammer, "prefix");
        ASSERT_EQ(prefix.run(), 0) << prefix.failure();
    }
    // The pad goes before the loop, and both before the engine they were built on. This also runs
    // after a skipped SetUp(), where either pointer may still be null.
    void TearDown() override {
        pad.reset();
        loop.reset();
    }

    // A node that is not found gives 0 for each coordinate, so the drag then misses and the
    // outcome text shows it.
    Vec2 centreOf(const std::string& node) {
        eng::ScriptRunner q(engine, "", "query");
        std::string error;
        const float x = std::stof(q.query("node @" + node + " x", error).value_or("0"));
        const float y = std::stof(q.query("node @" + node + " y", error).value_or("0"));
        return {x, y};
    }
    // A failed query gives "?", which ends up in the compared text and so fails the test visibly.
    std::string state(const std::string& node, const std::string& prop) {
        eng::ScriptRunner q(engine, "", "query");
        std::string error;
        return q.query("node @" + node + " " + prop, error).value_or("?");
    }
    // A failed ASSERT in a helper like this one leaves only the helper; its caller carries on.
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(loop->frame());
    }
    // SDL copies the event into its queue, so a local one will do. The result 1 means queued; 0
    // would mean that a filter dropped it.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Design point → window point (the 960 × 640 design area over the 480 × 320 window).
    static int wx(Vec2 p) { return static_cast<int>(p.x / 2); }
    // Design y grows upwards and window y downwards, hence the flip: design y 246 becomes (640 -
    // 246) / 2 = 197.
    static int wy(Vec2 p) { return static_cast<int>((640 - p.y) / 2); }

    void mouse(Uint32 type, Vec2 at) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = wx(at);
            e.motion.y = wy(at);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = wx(at);
            e.button.y = wy(at);
        }
        push(e);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        push(e);
    }
    void plugPad() {
        pad = std::make_unique<plat::VirtualPad>(engine.log);
        ASSERT_TRUE(pad->plugged()) << SDL_GetError();
        frames(1);  // the plug-in event
    }

    // Holds the direction keys or d-pad buttons, frame by frame, until the pointer is on the target.
    void steer(Vec2 target, const std::function<void(int axis, int way, bool down)>& hold) {
        // The direction now held on each axis: -1, 0 or 1. Events go out only when it changes, the
        // old direction released before the new one is pressed, as a hand on real keys would do.
        int heldX = 0, heldY = 0;
        // At most 300 frames, ten seconds of game time, so a pointer that never arrives fails the
        // test and does not hang it.
        for (int i = 0; i < 300; ++i) {
            const auto s = eng::pointer_script::steering(engine.pointer, target, kFrame);
            if (s.dx != heldX) {
                if (heldX) hold(0, heldX, false);
                if (s.dx) hold(0, s.dx, true);
                heldX = s.dx;
            }
            if (s.dy != heldY) {
                if (heldY) hold(1, heldY, false);
                if (s.dy) hold(1, s.dy, true);
                heldY = s.dy;
            }
            // Tested after the changes above, so releases due in the arriving round are sent
            // before the method returns.
            if (s.arrived) return;
            frames(1);
        }
        FAIL() << "the pointer did not reach " << target.x << "," << target.y;
    }

    void dragTheHammer(Device device) {
        const Vec2 from = centreOf("hammerIcon"), to = centreOf("nails1");
        switch (device) {
            case Device::Mouse:
                mouse(SDL_MOUSEMOTION, from);
                mouse(SDL_MOUSEBUTTONDOWN, from);
                frames(1);
                // Twenty moves with a frame after each, so the scene sees a drag and not a jump: i
                // = 10 is halfway, i = 20 the nail itself.
                for (int i = 1; i <= 20; ++i) {
                    mouse(SDL_MOUSEMOTION, from + (to - from) * (static_cast<float>(i) / 20));
                    frames(1);
                }
                mouse(SDL_MOUSEBUTTONUP, to);
                break;
            case Device::Keyboard: {
                auto arrows = [this](int axis, int way, bool down) {
                    // A negative way on the vertical axis means down, since steering works in
                    // design points, where y grows upwards.
                    key(axis == 0 ? (way < 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT)
                                  : (way < 0 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP),
                        down);
                };
                steer(from, arrows);
                key(SDL_SCANCODE_SPACE, true);
                // The press gets a frame of its own, so the finger is down on the icon before the
                // pointer starts to move.
                frames(1);
                steer(to, arrows);
                key(SDL_SCANCODE_SPACE, false);
                break;
            }
            case Device::Pad: {
                // Must come before the first button call, as `pad` is null until then. The other
                // two devices run with no virtual pad plugged in.
                plugPad();
                auto dpad = [this](int axis, int way, bool down) {
                    pad->button(axis == 0 ? (way < 0 ? PointerKey::Left : PointerKey::Right)
                                          : (way < 0 ? PointerKey::Down : PointerKey::Up),
                                down);
                };
                steer(from, dpad);
                pad->button(PointerKey::Finger, true);
                frames(1);
                steer(to, dpad);
                pad->button(PointerKey::Finger, false);
                break;
            }
        }
        // The release is still waiting at this point for all three devices; this frame lets the
        // loop handle it.
        frames(1);
    }

    // What the drag leaves behind, and what it is five seconds later.
    std::string outcome() {
        // This half is put into text before the 150 frames run, so it records the moment of the
        // drop. A sound never played reads as 0 knocks.
        std::string s = "hammer x " + state("hammer", "x") + ", knocks " +
                        std::to_string(effects["sounds/Hammerapply.mp3"]) + ", pointer down " +
                        (engine.pointer.pressed() ? "yes" : "no");
        frames(150);
        return s + "; then nail y " + state("nails1", "y") + ", hammer shown " + state("hammer", "visible") +
               ", icon shown " + state("hammerIcon", "visible");
    }

    // Declared first and so destroyed last, after the loop that works on it.
    eng::Engine engine;
    std::unique_ptr<plat::DesktopLoop> loop;
    std::map<std::string, int> effects;
    std::unique_ptr<plat::VirtualPad> pad;
};

// The prefix made sure that the nail stood above y 260, so 246 shows that it was driven in. The
// hammer is hidden again by then and its icon is back.
constexpr const char* kKnockedIn =
    "hammer x 92, knocks 1, pointer down no; then nail y 246, hammer shown false, icon shown true";

TEST_F(HutInTheWindow, TheMouseDragsTheHammerOntoTheNail) {
    dragTheHammer(Device::Mouse);
    EXPECT_EQ(outcome(), kKnockedIn);
}

TEST_F(HutInTheWindow, TheKeyboardAloneDragsTheHammerOntoTheNail) {
    dragTheHammer(Device::Keyboard);
    EXPECT_EQ(outcome(), kKnockedIn);
}

// The pad is plugged in only after the scene has played up to the hammer, so this also covers a
// pad connected in the middle of a game.
TEST_F(HutInTheWindow, APadAloneDragsTheHammerOntoTheNail) {
    dragTheHammer(Device::Pad);
    EXPECT_EQ(outcome(), kKnockedIn);
}

}  // namespace
