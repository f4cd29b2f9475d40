#include "platform/video/FrameRenderer.h"

#include "platform/video/GameWindow.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/SoftRenderer.h"

namespace plat {

std::unique_ptr<FrameRenderer> openRenderer(GameWindow& window, Drawing drawing, std::string* error) {
    auto drawOnCpu = [&window] {
        auto soft = std::make_unique<SoftRenderer>();
        soft->drawIntoWindow(window);
        return soft;
    };
    const bool cpu = window.showsCpuPictures() || drawing == Drawing::Cpu || (drawing == Drawing::Automatic && window.glIsSoftware());
    if (cpu && window.showCpuPictures(error)) return drawOnCpu();
    auto gl = std::make_unique<GlRenderer>();
    if (std::string why; !gl->init(&why)) {
        // A context that cannot draw the game's shaders: the CPU draws instead.
        gl.reset();
        if (!window.showCpuPictures(error)) return nullptr;
        window.setCpuReason("OpenGL cannot draw: " + why);
        return drawOnCpu();
    }
    // A back buffer that is shown by copying regions is never swapped away: the frame is kept there.
    if (window.showsRegions()) gl->setTarget(GlRenderer::Target::BackBuffer);
    return gl;
}

}  // namespace plat
