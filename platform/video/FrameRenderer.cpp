#include "platform/video/FrameRenderer.h"

#include "platform/video/GameWindow.h"
#include "platform/video/GlRenderer.h"
#include "platform/video/SoftRenderer.h"

namespace plat {

std::unique_ptr<FrameRenderer> openRenderer(GameWindow& window, Drawing drawing, std::string* error) {
    const bool cpu = drawing == Drawing::Cpu || (drawing == Drawing::Automatic && window.glIsSoftware());
    if (cpu && window.showCpuPictures(error)) {
        auto soft = std::make_unique<SoftRenderer>();
        soft->drawIntoWindow(window);
        return soft;
    }
    auto gl = std::make_unique<GlRenderer>();
    if (!gl->init(error)) return nullptr;
    // A back buffer that is shown by copying regions is never swapped away: the frame is kept there.
    if (window.showsRegions()) gl->setTarget(GlRenderer::Target::BackBuffer);
    return gl;
}

}  // namespace plat
