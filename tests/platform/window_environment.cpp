// Keeps the video system of the window tests up for the whole test program.
#include <SDL.h>
#include <gtest/gtest.h>

// The session bus library's own leak is suppressed for every test program
// (tools/sanitize/leak_suppressions.cpp).

namespace {

// Opening and closing the display and the GL driver for every window makes the drivers
// leave small allocations behind on each round; holding one reference for the whole program
// keeps them loaded, so the windows of the tests come and go cheaply.
class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
};

const auto* const g_video = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);

}  // namespace
